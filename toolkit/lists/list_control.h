// The toolkit's tree-list control: rows of one or two text columns arranged
// as a tree, with expand pictures and optional dotted tree lines, single or
// multiple selection, in-place editing of either column, a movable column
// divider, an icon column, a vertical scroll bar, keyboard navigation with
// type-ahead, and drag detection.
//
// The control does not know what its rows mean: texts it does not keep and
// every change go through the owner procedure (ListOwnerProc), which answers
// the numbered notifications below. ListControlBase is the protocol an
// owner talks to; its own operations do nothing and answer -1, false or 0.
// Inside a notification the owner may insert, change and delete rows (even
// all of them); it must not delete the control itself there, as the control
// goes on with its work when the owner procedure returns.
//
// Invariants of ListControl:
// - a row's number is its index in `rows`; a free record has parent -2 and
//   is reused by the next insertion;
// - a row has the visible flag exactly when every ancestor is expanded, and
//   visibleRowCount counts those rows;
// - scrollOffset is a multiple of rowHeight between 0 and the scroll bar's
//   maximum times rowHeight.
// Trees are walked with explicit stacks or parent links, never by recursion,
// so a deep tree cannot exhaust a process stack. The row and text arrays take
// their blocks from the framework's memory manager (gMemoryMgr); when none
// can be had, InsertRow answers -1.
//
// Drawing goes to the window through an off-screen buffer of the rows area
// that the control keeps until it is resized; when the current port is not
// the window's (a picture, a page), the rows are drawn straight into it.
#pragma once

#include <cstdint>

#include "framework/core/values/varray_list.h"
#include "framework/root/vobject.h"
#include "platform/qd/qd_types.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/text_edit.h"
#include "platform/tbx/window_records.h"
#include "toolkit/icons/resource_cache.h"
#include "toolkit/lists/list_text_store.h"

// styleFlags.
constexpr uint8_t kListEditable = 0x01;       // rows 4 pixels higher; Return edits
constexpr uint8_t kListSelectable = 0x02;
constexpr uint8_t kListMultiple = 0x04;       // with the command key
constexpr uint8_t kListTwoColumns = 0x08;
constexpr uint8_t kListDeleteKeys = 0x10;     // Backspace and Delete remove selected rows
constexpr uint8_t kListNotifyDelete = 0x20;
constexpr uint8_t kListIconColumn = 0x40;
constexpr uint8_t kListFlat = 0x80;           // no expand pictures, no indentation

// ListControlRow::flags.
constexpr uint32_t kRowExpanded = 0x01;
constexpr uint32_t kRowSelected = 0x02;
constexpr uint32_t kRowVisible = 0x04;
constexpr uint32_t kRowHasChildren = 0x08;    // declared by the owner
constexpr uint32_t kRowSecondLocked = 0x10;   // second column not editable
constexpr uint32_t kRowSecondColumn = 0x20;   // selection or edit in the second column

// ListRowInfo::flags.
constexpr int32_t kInfoSelected = 0x01;
constexpr int32_t kInfoExpanded = 0x02;
constexpr int32_t kInfoHasChildren = 0x04;
constexpr int32_t kInfoSecondLocked = 0x08;
constexpr int32_t kInfoDeclaredChildren = 0x20;

// Owner notification codes.
enum : int16_t {
  kListCollapsed = 0,
  kListWillExpand = 1,
  kListEditFirst = 2,
  kListEditSecond = 3,
  kListNeedTexts = 4,
  kListStoreText = 5,
  kListRowDeleted = 6,
  kListDividerMoved = 7,
};

// Parts answered by HitTest.
enum : int16_t {
  kListHitNone = 0,
  kListHitText = 1,
  kListHitExpand = 2,
  kListHitDivider = 3,
  kListHitSecondText = 4,
  kListHitIcon = 5,
};

// Room of the text buffers handed to the owner with kListNeedTexts.
constexpr int16_t kListOwnerTextRoom = 128;

// A row's description between the control and its owner. A text pointer
// may be null (no text); lengths are in bytes.
struct ListRowInfo {
  int16_t textLength = 0;
  char* text = nullptr;
  int16_t secondTextLength = 0;
  char* secondText = nullptr;
  int32_t flags = 0;
  int32_t value1 = 0;
  int32_t value2 = 0;
  int32_t value3 = 0;
};

struct ListOwnerBlock {
  int32_t row;
  ListRowInfo info;
};

class ListControlBase;
// Answers true to refuse (codes 2, 3, 5) or when it filled texts (code 4). On
// code 5 an owner that accepts may rewrite the text in place, length too.
using ListOwnerProc = bool (*)(ListOwnerBlock* block, ListControlBase* control, int16_t code);

class ListControlBase : public VObject {
 public:
  ListControlBase() = default;
  ~ListControlBase() override = default;
  ListControlBase(const ListControlBase&) = delete;
  ListControlBase& operator=(const ListControlBase&) = delete;

  virtual int32_t InsertRow(int32_t parent, int32_t previous, const ListRowInfo* info);
  virtual void SetBounds(const Rect* rect);
  virtual void Draw(bool contentsOnly);
  virtual void RevealRow(int32_t row, bool startEditing);
  virtual int32_t CountRows();
  // Answers whether the click was a double click.
  virtual bool Click(Point point, uint16_t modifiers, bool* dragStarted);
  virtual int32_t GetRelative(int32_t row, int16_t relation);
  virtual int32_t HitTest(Point point, int16_t* part);
  virtual bool GetRowInfo(int32_t row, ListRowInfo* info);
  virtual void SetRowInfo(int32_t row, const ListRowInfo* info);
  virtual bool Key(int16_t character, uint16_t modifiers);
  virtual void Idle();
  virtual void DeleteChildren(int32_t row);
  virtual void DeleteRow(int32_t row);
  virtual bool TrackCursor(Point point);
  virtual void Activate(bool active);
  virtual void BeginUpdate(bool end);
  virtual bool EditCommand(int16_t command);
  virtual void ExpandRow(int32_t row, int16_t mode);
  virtual bool BeginDrag(Point point);
  virtual void DragTo(Point point);
  virtual void EndDrag();
  virtual int16_t GetIndent();
  virtual void SetIndent(int16_t indent);
  virtual bool GetRowRegion(int32_t row, RgnHandle region);
  virtual void GetColumnEdges(int16_t edges[4]);
  virtual void HideScrollBar();
  virtual ControlHandle GetScrollBar();
  virtual void Attach(WindowPtr window);

  // Runs the owner procedure, counting the nesting; false without one.
  bool NotifyOwner(ListOwnerBlock* block, int16_t code);

 protected:
  // The drag outline: the dragged row's region, drawn by inversion in the
  // window and moved with the mouse. Start fails when the row has no region.
  bool StartDragOutline(Point point);
  void MoveDragOutline(Point point);
  void EndDragOutline();

 public:
  WindowPtr window = nullptr;
  uint8_t styleFlags = 0;
  ListOwnerProc ownerProc = nullptr;
  void* ownerObject = nullptr;  // what the owner procedure serves (a list widget), not owned
  Rect bounds{};
  int32_t dragRow = -1;
  RgnHandle dragRegion = nullptr;
  Point dragPoint{};
  int16_t notifyDepth = 0;
  int16_t updateLevel = 0;
  uint8_t dragOutlineShown = 0;
  uint8_t redrawScrollBar = 1;
};

struct ListControlRow {
  int32_t parent;        // -1 top level; -2 a free record
  int32_t textId;        // -1 none
  int32_t secondTextId;  // -1 none
  int32_t nextSibling;
  int32_t firstChild;
  uint32_t flags;
  int32_t value1;
  int32_t value3;
  int32_t value2;
};

constexpr int32_t kFreeRow = -2;

// Relations of GetRelative.
enum : int16_t {
  kNextSelected = 0,
  kFirstChild = 1,
  kParentRow = 2,
  kRootRow = 3,
  kNextSibling = 4,
  kPreviousSibling = 5,
  kNextVisible = 6,
  kPreviousVisible = 7,
  kDragRow = 8,
  kNextExisting = 9,
};

// Where a row's parts lie, in the window's local coordinates.
struct ListRowPlace {
  Rect row;
  Rect picture;     // the expand picture's square
  Rect text;        // the first column's text area (as wide as its text)
  Rect secondText;  // empty without two columns
  Rect icon;        // empty without an icon
  int16_t textLeft;
  int16_t textRoom;     // the first column's right limit
  int16_t secondLeft;
  int16_t secondRoom;
  int16_t baseline;
};

class ListControl : public ListControlBase {
 public:
  explicit ListControl(bool withTreeLines);
  ~ListControl() override;

  int32_t InsertRow(int32_t parent, int32_t previous, const ListRowInfo* info) override;
  void SetBounds(const Rect* rect) override;
  void Draw(bool contentsOnly) override;
  void RevealRow(int32_t row, bool startEditing) override;
  int32_t CountRows() override;
  bool Click(Point point, uint16_t modifiers, bool* dragStarted) override;
  int32_t GetRelative(int32_t row, int16_t relation) override;
  int32_t HitTest(Point point, int16_t* part) override;
  bool GetRowInfo(int32_t row, ListRowInfo* info) override;
  void SetRowInfo(int32_t row, const ListRowInfo* info) override;
  bool Key(int16_t character, uint16_t modifiers) override;
  void Idle() override;
  void DeleteChildren(int32_t row) override;
  void DeleteRow(int32_t row) override;
  bool TrackCursor(Point point) override;
  void Activate(bool active) override;
  void BeginUpdate(bool end) override;
  bool EditCommand(int16_t command) override;
  void ExpandRow(int32_t row, int16_t mode) override;
  bool BeginDrag(Point point) override;
  void DragTo(Point point) override;
  void EndDrag() override;
  bool GetRowRegion(int32_t row, RgnHandle region) override;
  void GetColumnEdges(int16_t edges[4]) override;
  void HideScrollBar() override;
  ControlHandle GetScrollBar() override;
  void Attach(WindowPtr window) override;

  // Selects the row in the clicked column; answers whether it is now the
  // only selected row.
  bool SelectRow(int32_t row, uint16_t modifiers, bool secondColumn);
  bool BeginEdit(int32_t row);
  // Closes the editor, storing its text through the owner unless `cancel`.
  void EndEdit(bool cancel);
  // The row after `row` (-1: the first) in the visible order; -1 at the end.
  int32_t NextVisible(int32_t row) const;
  int32_t PreviousVisible(int32_t row) const;
  // The row's place in the visible order, -1 for a row that is not shown.
  int32_t VisibleIndex(int32_t row) const;
  // The bounds inset by 2, top and left rounded up to even numbers, less the
  // scroll bar's width while it shows.
  Rect RowsArea() const;
  // Rows of the visible order that fit into the control.
  int32_t RowsThatFit() const;
  void ScrollBy(int32_t rows);
  // Whether the number names a row that is not a free record.
  bool Exists(int32_t row) const;
  // A copy of the row's record; a free record for a number outside the array.
  ListControlRow At(int32_t row) const;

  PixmapRef* expandPictures[2] = {nullptr, nullptr};  // collapsed, expanded
  GrafPtr offscreen = nullptr;
  ListTextStore texts;
  VArrayListOf<ListControlRow> rows;
  ControlHandle scrollBar = nullptr;
  Rect dividerRect{};
  uint8_t typeAheadLength = 0;
  char typeAheadChars[15] = {};
  uint32_t typeAheadTicks = 0;
  TextEditRecord* editRecord = nullptr;
  int32_t editRow = -1;
  int32_t visibleRowCount = 0;
  int32_t firstRow = -1;
  int32_t lastClickRow = -1;  // -2 the empty area
  uint32_t lastClickTicks = 0;
  int32_t scrollOffset = 0;
  int16_t fontNumber = 0;  // the application's list font (ShellGlobals) at construction
  int16_t fontSize = 12;
  int16_t rowHeight = 16;
  int16_t topMargin = 0;
  int16_t descent = 0;
  int16_t indent = 16;
  uint8_t treeLines = 0;
  uint8_t editingSecondColumn = 0;

 private:
  int32_t freeRows_ = 0;  // free records, so that inserting looks for one only when there is one

  void PutRow(int32_t row, const ListControlRow& record);
  int32_t Depth(int32_t row) const;
  // The row after `row` in the depth-first order, descending only into shown
  // expanded rows.
  int32_t NextInOrder(int32_t row) const;
  void ComputeRowHeight();
  void UpdateScrollBar();
  void VisibleCountChanged(int32_t before);
  void RedrawRow(int32_t row);
  void FillOwnerBlock(int32_t row, ListOwnerBlock* block) const;
  // The text of a column: from `texts`, else asked of the owner.
  int16_t ColumnText(int32_t row, bool second, char* buffer);
  // The owner's flags after a notification: declared children and a locked
  // second column.
  void TakeBackFlags(int32_t row, int32_t flags);
  void FreeRecord(int32_t row);
  void Unlink(int32_t row);
  void DeleteSubtree(int32_t row);
  void DeleteSelectedRows();
  void SetSubtreeVisible(int32_t row, bool visible);
  int16_t InternalHit(Point point, int32_t* row);
  bool ClickScrollBar(Point point);
  void DragDivider(Point point);
  void ClickExpand(int32_t row);
  bool ClickRowText(int32_t row, int16_t part, Point point, uint16_t modifiers, bool* dragStarted);
  void TypeAhead(char character);
  void DrawRows();
  void DrawRow(int32_t row, int16_t top);
  void DrawTreeLines(int32_t row, int16_t top, const Rect& picture);
  void DrawEditor();
  bool EditorKey(int16_t character, uint16_t modifiers);
  void GrowEditorFrame();
  // The off-screen buffer over the rows area, made again when the area
  // changed; null when it cannot be had (then drawing goes to the window).
  GrafPtr Buffer(const Rect& area);
  void ReleaseBuffer();
  ListRowPlace Place(int32_t row, int16_t top);
  // The top of a row of the visible order; false when it is not shown or
  // lies beyond the 16-bit coordinates (so it is never drawn in view).
  bool RowTop(int32_t row, int16_t* top) const;
};

// The text as a column of `room` pixels shows it in the current port: whole
// when it fits, else the leading characters whose right edge lies within the
// room less three periods, then three periods; never longer than the text
// (at most kListOwnerTextRoom characters, the first 128 measured). Answers
// the length written to `out`.
int16_t ListFitText(const char* text, int16_t length, int16_t room, char* out);

// The current port's clip narrowed to `rect` within the clip the caller set,
// and put back when the scope ends: the list never draws beyond either.
class ListClipScope {
 public:
  explicit ListClipScope(const Rect& rect);
  ~ListClipScope();
  ListClipScope(const ListClipScope&) = delete;
  ListClipScope& operator=(const ListClipScope&) = delete;

 private:
  RgnHandle saved_;
};

// Scroll-bar action: scrolls the list that the control's refCon names.
void ListScrollAction(ControlHandle control, int16_t part);
