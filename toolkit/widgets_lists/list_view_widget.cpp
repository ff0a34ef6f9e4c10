/*
 * Places a list object in a toolkit window and passes the window's events on to it. Create
 * measures the header, makes the list through NewListObject and names the widget as its owner;
 * after that, drawing, keys, drags, activation and idling reach the list through the List...
 * forwarders. GetAreas is where bounds are split into header and list area, so creation, drawing,
 * clicks and resizing agree on the split. Rows are found with ListGetRelative, where -1 is both
 * the starting point before the first row and the answer for no row.
 */
#include "toolkit/widgets_lists/list_view_widget.h"

#include <algorithm>
#include <cstring>

#include "foundation/text/port_saver.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "toolkit/looks/look_parts.h"
#include "toolkit/ports/port_geometry.h"
#include "toolkit/text/wrapped_text.h"
#include "toolkit/widgets_lists/list_objects.h"
#include "toolkit/widgets_text/edit_text.h"
#include "toolkit/widgets_text/widget_drawing.h"
#include "toolkit/windows/toolkit_window.h"

namespace {

constexpr int16_t kListViewMinimumShown = 20;  // pixels, both ways
// Characters in one title; the buffers in DrawContent are a byte longer, for the PString's length
// byte.
constexpr int16_t kListViewTitleRoom = 63;

// Right and bottom edges are exclusive, so rectangles that merely touch do not meet: one ending at
// 16 and one starting at 16 give false.
bool ListViewMeets(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool ListViewInside(Point p, const Rect& r) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

}  // namespace

ListViewWidget::ListViewWidget(ListOwnerProc proc, int32_t kindOfList, int32_t flags, bool header)
    : ownerProc(proc), listKind(kindOfList), listFlags(flags), hasHeader(header ? 1 : 0) {
  kind = kKindListView;
  acceptsFocus = 1;
  trackCursor = 1;
  frameStyle = kFrameLook;
}

// The widget owns the list it made in Create, so the list lasts exactly as long as the widget.
ListViewWidget::~ListViewWidget() { DisposeListObject(list); }

// Either pointer may be null when the caller needs one area. With bounds.top 100 and headerHeight
// 16 the header ends at 116 and the list starts at 117, so pixel row 116 belongs to neither.
void ListViewWidget::GetAreas(Rect* header, Rect* listArea) const {
  Rect h = bounds, l = bounds;
  if (hasHeader) {
    h.bottom = int16_t(bounds.top + headerHeight);
    l.top = int16_t(h.bottom + 1);
    // In a widget shorter than its header the list area becomes empty instead of turning upside
    // down.
    if (l.top > l.bottom) l.top = l.bottom;
  } else {
    h.bottom = h.top;
  }
  if (header) *header = h;
  if (listArea) *listArea = l;
}

bool ListViewWidget::Create(const void*, const ItemStyle*) {
  WindowPtr window = WidgetGetOwnerData();
  {
    PortSaver port(window ? reinterpret_cast<GrafPtr>(window) : CurrentPort());
    UseWidgetFont(*this);  // the port keeps the widget's font, as the list draws with the port's
    FontInfo info{};
    GetFontMetrics(&info);
    // Must be set before GetAreas is called below, which reads it. Ascent 9, descent 2 and leading
    // 1 give 16.
    headerHeight = int16_t(info.ascent + info.descent + info.leading + 4);
  }
  Rect listArea;
  GetAreas(nullptr, &listArea);
  list = NewListObject(listKind, &listArea, listFlags, window, ownerProc, this);
  if (list && ListNeedsNoScrollBarRedraw(window)) list->redrawScrollBar = 0;
  return list != nullptr;
}

// Both sides have to reach the minimum: 20 by 20 is shown, 300 by 19 is not.
bool ListViewWidget::IsShown() {
  return bounds.right - bounds.left >= kListViewMinimumShown && bounds.bottom - bounds.top >= kListViewMinimumShown;
}

void ListViewWidget::DrawContent() {
  Rect header, listArea;
  GetAreas(&header, &listArea);
  const Rect box = PortVisibleBounds(CurrentPort());
  if (hasHeader && ListViewMeets(header, box)) {
    WidgetDrawingScope scope;
    FillWithWindowBack(header);
    UseWidgetFont(*this);
    FontInfo info{};
    GetFontMetrics(&info);
    // Keeps the descent and two of the four extra pixels of headerHeight below the baseline: a
    // header bottom of 116 and a descent of 2 give 112.
    const int16_t baseline = int16_t(header.bottom - info.descent - 2);
    uint8_t first[kListViewTitleRoom + 1] = {}, second[kListViewTitleRoom + 1] = {};
    GetHeaderTexts(first, second, kListViewTitleRoom);
    int16_t edges[4];
    // The titles take their places from the list's own columns, so each is cut to the width of the
    // column under it.
    ListGetColumnEdges(list, &edges[0], &edges[1], &edges[2], &edges[3]);
    MovePenTo(edges[0], baseline);
    DrawTruncatedPString(first, int16_t(edges[1] - edges[0]));
    if (second[0]) {
      MovePenTo(edges[2], baseline);
      DrawTruncatedPString(second, int16_t(edges[3] - edges[2]));
    }
  }
  if (ListViewMeets(listArea, box)) ListDraw(list, true);
}

void ListViewWidget::DrawFrame() {
  Rect listArea;
  GetAreas(nullptr, &listArea);
  Rect r = listArea;
  // The scroll bars lie outside the list area, so the frame grows to enclose those that are
  // present.
  if (horizontalBar) r.bottom = int16_t(r.bottom + ScrollBarWidth());
  if (verticalBar) r.right = int16_t(r.right + ScrollBarWidth());
  RGBColor fore, back;
  GetForeRGB(&fore);
  GetBackRGB(&back);
  if (frameStyle == kFrameBlack) {
    SetForeRGB(&kWidgetBlack);
    Rect outside{int16_t(r.top - 1), int16_t(r.left - 1), int16_t(r.bottom + 1), int16_t(r.right + 1)};
    OutlineRect(&outside);
  } else if (frameStyle == kFrameLook) {
    LookPart part{};
    part.kind = kLookDrawPart;
    part.subKind = 8;
    part.variant = 4;
    part.state = 2;
    part.objectType = 23;
    part.bounds = Rect{int16_t(r.top + 1), int16_t(r.left + 1), int16_t(r.bottom - 1), int16_t(r.right - 1)};
    part.foreColor = kToolkitFrameForeColor;
    part.backColor = kToolkitFrameBackColor;
    DialogLookRoutine(&part);
  }
  SetForeRGB(&fore);
  SetBackRGB(&back);
}

// Other codes answer false without reaching the list; for these five the answer is the list's own.
bool ListViewWidget::DoCommand(intptr_t code, int32_t, int32_t) {
  int16_t command;
  switch (code) {
    case kCommandCut: command = 0; break;
    case kCommandCopy: command = 1; break;
    case kCommandPaste: command = 2; break;
    case kCommandClear: command = 3; break;
    case kCommandSelectAll: command = 4; break;
    default: return false;
  }
  return ListEditCommand(list, command);
}

void ListViewWidget::AdjustCursor(Point where, int16_t modifiers) {
  if (!ListTrackCursor(list, where)) Widget::AdjustCursor(where, modifiers);
}

bool ListViewWidget::Idle() {
  // A set flag is used up by one idle call: the bar is hidden before the list idles, and later
  // calls skip this step.
  if (changed) {
    ListHideScrollBar(list);
    changed = 0;
  }
  ListIdle(list);
  return false;
}

void ListViewWidget::Click(Point where, int16_t modifiers, bool mouseUp) {
  if (mouseUp) return;
  // Tested before the header is ruled out, so a control-click on the header also opens the context
  // click, and the list does not see it.
  if (modifiers & kControlKey) {
    ContextClick(where);
    return;
  }
  Rect listArea;
  GetAreas(nullptr, &listArea);
  if (!ListViewInside(where, listArea)) return;  // the header takes no clicks
  bool dragStarted = false;
  if (ListClick(list, where, uint16_t(modifiers), &dragStarted)) DoubleClick(where, modifiers);
  // The list merely reports that a drag began; starting it is left to the window's handler, and
  // nothing starts when allowsDrag is 0 or there is no handler.
  if (dragStarted && allowsDrag && owner && owner->handler) owner->handler->StartDrag(where, this);
}

void ListViewWidget::BeginDrag(Point where, DragTracker* tracker) {
  if (tracker) tracker->AddFlavour(kDragFlavourText);
  ListBeginDrag(list, where);
}

void ListViewWidget::DrawDragFeedback(Point where, DragTracker*, bool) { ListDragTo(list, where); }

void ListViewWidget::EndDrag(Point, DragTracker*) { ListEndDrag(list); }

// False means an unknown flavour. A known one answers true even when there is no drag row, the row
// cannot be read or memory runs out; *data is then null and *length 0, so callers must test the
// data. A block that is returned passes to the caller, as nothing here frees it.
bool ListViewWidget::GetDragData(FourCharCode flavour, void** data, int32_t* length) {
  if (flavour != kDragFlavourFieldValue && flavour != kDragFlavourText) return false;
  *data = nullptr;
  *length = 0;
  const int32_t row = ListGetRelative(list, -1, kDragRow);
  if (row == -1) return true;
  if (flavour == kDragFlavourFieldValue) {
    ListRowInfo info{};
    if (!ListGetRowInfo(list, row, &info)) return true;
    Ptr block = AllocBlock(4);
    if (!block) return true;
    std::memcpy(block, &info.value1, 4);  // in-process: machine order
    *data = block;
    *length = 4;
    return true;
  }
  char text[kListOwnerTextRoom + 1] = {};
  ListRowInfo info{};
  info.text = text;
  info.textLength = kListOwnerTextRoom;
  if (!ListGetRowInfo(list, row, &info)) return true;
  Ptr block = AllocBlock(kListDragTextBytes);
  if (!block) return true;
  // The length reported by the owner procedure is limited to the block: 100 characters become 80,
  // a negative length 0.
  const int32_t count = std::clamp<int32_t>(info.textLength, 0, kListDragTextBytes);
  std::memcpy(block, text, size_t(count));
  *data = block;
  *length = count;
  return true;
}

bool ListViewWidget::HandleKey(int16_t character, int16_t modifiers) {
  return ListKey(list, character, uint16_t(modifiers));
}

void ListViewWidget::SetBounds(const Rect* rect, bool redraw) {
  if (!rect) return;
  if (rect->top == bounds.top && rect->left == bounds.left && rect->bottom == bounds.bottom &&
      rect->right == bounds.right)
    return;
  // The base class goes first because GetAreas works from the widget's new bounds.
  Widget::SetBounds(rect, redraw);
  Rect listArea;
  GetAreas(nullptr, &listArea);
  ListSetBounds(list, &listArea);
}

void ListViewWidget::MarkChanged() {}

bool ListViewWidget::DoubleClick(Point, int16_t) {
  // Starting from -1 makes the next selected row the first one; with nothing selected the window
  // is told -1.
  if (owner) owner->Notify(this, 2, ListGetRelative(list, -1, kNextSelected), reinterpret_cast<intptr_t>(list));
  return true;
}

bool ListViewWidget::Hit(Point, int16_t) { return false; }

// Window activation goes to the list as level 1 and keyboard focus as level 0, so the two reach it
// as separate states.
void ListViewWidget::ActivateChanged(bool windowActive) { ListActivate(list, windowActive, 1); }

void ListViewWidget::FocusChanged(bool hasFocus) { ListActivate(list, hasFocus, 0); }

OSErr ListViewWidget::SaveState(ItemStream* stream) {
  int16_t edges[4];
  ListGetColumnEdges(list, &edges[0], &edges[1], &edges[2], &edges[3]);
  const int32_t width = bounds.right - bounds.left;
  // A second column starting at 110 in a widget with left 10 and width 200 is saved as 50. An
  // empty width saves 0 and avoids dividing by zero.
  const int16_t percent = width > 0 ? int16_t((edges[2] - bounds.left) * 100 / width) : int16_t(0);
  return stream->WriteShort(&percent);
}

OSErr ListViewWidget::RestoreState(ItemStream* stream) {
  int16_t percent = 0;
  // The value has to be read even though it is dropped, so that whatever follows on the stream is
  // read from the right position.
  return stream->ReadShort(&percent);
}

void ListViewWidget::GetHeaderTexts(StringPtr first, StringPtr second, int16_t) {
  if (first) first[0] = 0;
  if (second) second[0] = 0;
}

void ListViewWidget::InvalidateHeader() {
  Rect header;
  GetAreas(&header, nullptr);
  if (!hasHeader || header.bottom <= header.top) return;
  WindowPtr window = WidgetGetOwnerData();
  if (!window) return;
  // InvalRect works on the current port, which need not be this window's when a title changes.
  PortSaver port(reinterpret_cast<GrafPtr>(window));
  InvalRect(&header);
}

// *row is changed even on failure, becoming -1 when the relation leads nowhere, so a loop can pass
// the same variable back in. A text that is not null is emptied first and is therefore a valid
// PString on each return.
bool ListViewWidget::GetRowText(int32_t* row, int16_t relation, StringPtr text, int16_t maximum) {
  *row = ListGetRelative(list, *row, relation);
  if (text) text[0] = 0;
  if (*row == -1) return false;
  char buffer[kListOwnerTextRoom + 1] = {};
  ListRowInfo info{};
  info.text = buffer;
  info.textLength = kListOwnerTextRoom;
  if (!ListGetRowInfo(list, *row, &info)) return false;
  if (text) {
    // A PString's length byte holds at most 255, so maximum is limited first: 40 characters with
    // maximum 31 give 31, and a negative maximum gives an empty string.
    const int32_t count = std::clamp<int32_t>(info.textLength, 0, std::clamp<int32_t>(maximum, 0, 255));
    text[0] = uint8_t(count);
    std::memcpy(text + 1, buffer, size_t(count));
  }
  return true;
}

int32_t ListViewWidget::SelectedRow() { return ListGetRelative(list, -1, kNextSelected); }
