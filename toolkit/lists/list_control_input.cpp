// The list control's clicks, keys, type-ahead, in-place editing, drags and
// the cursor. Click and the tracking loops read the mouse through the
// toolbox's polling calls, so a scripted mouse drives them in tests.
#include <algorithm>
#include <cstring>

#include "foundation/text/message_strings.h"
#include "platform/gfx/pattern.h"
#include "platform/gfx/raster_ops.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/events.h"
#include "platform/text/script_system.h"
#include "platform/text/text_order.h"
#include "platform/time/clock.h"
#include "toolkit/lists/list_control.h"
#include "toolkit/looks/look_drawing.h"

namespace {

// Click sorts the mouse position with InternalHit and passes it on to selection, editing, the
// divider, the scroll bar or expanding; Key does the same for characters, with an open editor
// taking those that do not navigate or close it. The editor's state is editRecord, editRow and
// editingSecondColumn, set together by BeginEdit and cleared together by EndEdit. Opening and
// storing an edit run the owner procedure, which may delete rows, so a row number held across
// either is tested again with Exists. A drag starts with Click setting dragRow, followed by
// BeginDrag, DragTo and EndDrag.
constexpr uint32_t kDragHoldTicks = 30;
constexpr uint32_t kTypeAheadTicks = 60;
// Has to exceed the double-click time, since it is used to date a click back beyond it.
constexpr uint32_t kThirdClickTicks = 100;
constexpr int16_t kDividerCursor = 500;
constexpr int16_t kTextCursor = 1;

// Makes the window's port current for mouse points and drawing.
class WindowPort {
 public:
  // A null window leaves the current port in place. Unlike the drawing code's port helper this
  // sets no font.
  explicit WindowPort(WindowPtr window) : saved_(CurrentPort()) {
    if (window) SetCurrentPort(reinterpret_cast<GrafPtr>(window));
  }
  ~WindowPort() { SetCurrentPort(saved_); }

 private:
  GrafPtr saved_;
};

bool SamePoint(Point a, Point b) { return a.h == b.h && a.v == b.v; }

// Whether the typed text ends in the first byte of a double-byte character.
bool EndsInFirstByte(const char* text, int32_t length) {
  // The kind of a byte depends on the bytes before it, so the text is passed from its start.
  return DoubleByteSystem && length > 0 && ByteKindInScript(text, length - 1, kSystemScript) == kByteFirst;
}

// Drawing a second time at the same x removes the line, so calls must come in pairs with nothing
// redrawn beneath in between.
void XorVerticalLine(int16_t x, const Rect& bounds) {
  PenState pen;
  SavePenState(&pen);
  SetPenMode(gfx::kPatXor);
  SetPenPattern(&gfx::kGrayPattern);
  MovePenTo(x, bounds.top);
  DrawLineTo(x, int16_t(bounds.bottom - 1));
  RestorePenState(&pen);
}

void XorOutline(RgnHandle region) {
  PenState pen;
  SavePenState(&pen);
  // Set explicitly because the port's pen may have another size, and both drawings must cover the
  // same pixels to cancel out.
  SetPenSize(1, 1);
  SetPenMode(gfx::kPatXor);
  SetPenPattern(&gfx::kGrayPattern);
  OutlineRegion(region);
  RestorePenState(&pen);
}

}  // namespace

// Answers 0 outside, 1 empty area, 2 first text, 3 expand picture, 4 scroll bar, 5 divider, 6
// second text and 7 icon. Parts 2, 3, 6 and 7 come with a row; the others leave it at -1. The
// scroll bar and divider are tested before the rows because they take precedence over them.
int16_t ListControl::InternalHit(Point point, int32_t* row) {
  *row = -1;
  if (!looks::Inside(point, bounds)) return 0;
  if (scrollBar && scrollBar->visible && looks::Inside(point, scrollBar->rect)) return 4;
  bool twoColumns = styleFlags & kListTwoColumns;
  if (twoColumns && looks::Inside(point, dividerRect)) return 5;
  Rect area = RowsArea();
  if (!looks::Inside(point, area) || rowHeight <= 0) return 1;
  // The point is inside the area, so this cannot be negative. With area top 14, offset 32 and rows
  // of 16, a point at 50 gives 68 / 16, the row with index 4.
  int32_t index = (point.v - area.top + scrollOffset) / rowHeight;
  int32_t found = NextVisible(-1);
  for (; found != -1 && index > 0; --index) found = NextVisible(found);
  if (found == -1) return 1;
  int16_t top = 0;
  RowTop(found, &top);
  ListRowPlace place = Place(found, top);
  ListControlRow record = At(found);
  bool children = record.firstChild != -1 || (record.flags & kRowHasChildren);
  *row = found;
  if (!(styleFlags & kListFlat) && children && looks::Inside(point, place.picture)) return 3;
  if (place.icon.right > place.icon.left && looks::Inside(point, place.icon)) return 7;
  // A column counts over its full width, not just where its text is, so a click to the right of a
  // short text still hits the row.
  if (twoColumns && point.h >= place.secondLeft) return 6;
  if (point.h >= place.textLeft && point.h < place.textRoom) return 2;
  *row = -1;
  return 1;
}

int32_t ListControl::HitTest(Point point, int16_t* part) {
  int32_t row = -1;
  int16_t inner = InternalHit(point, &row);
  // Indexed by InternalHit's answer, so both numberings must change together. The scroll bar is
  // reported as no part at all.
  static constexpr int16_t kOuter[8] = {kListHitNone, kListHitNone, kListHitText, kListHitExpand,
                                        kListHitNone, kListHitDivider, kListHitSecondText, kListHitIcon};
  if (part) *part = kOuter[inner];
  return row;
}

bool ListControl::Click(Point point, uint16_t modifiers, bool* dragStarted) {
  bool ignored = false;
  if (!dragStarted) dragStarted = &ignored;
  *dragStarted = false;
  WindowPort port(window);
  int32_t row = -1;
  int16_t part = InternalHit(point, &row);
  switch (part) {
    case 4: ClickScrollBar(point); return false;
    case 5: DragDivider(point); return false;
    case 3:
      EndEdit(false);
      if (Exists(row)) ClickExpand(row);  // the owner may have dropped it on the store
      return false;
    case 1: {
      EndEdit(false);
      // Goes through the records rather than the visible order, so that selected rows inside
      // collapsed ones are cleared too.
      for (int32_t each = 0; each < rows.GetCount(); ++each) {
        ListControlRow record = At(each);
        if (!Exists(each) || !(record.flags & kRowSelected)) continue;
        record.flags &= ~kRowSelected;
        PutRow(each, record);
        RedrawRow(each);
      }
      uint32_t now = CurrentTicks();
      // The marker -2 is no row number, so a click on a row followed by one in the empty area does
      // not count as double.
      bool twice = lastClickRow == -2 && now - lastClickTicks < DoubleClickTicks();
      lastClickRow = -2;
      lastClickTicks = now;
      return twice;
    }
    case 2: case 6: case 7: return ClickRowText(row, part, point, modifiers, dragStarted);
    default: return false;
  }
}

bool ListControl::ClickRowText(int32_t row, int16_t part, Point point, uint16_t modifiers,
                               bool* dragStarted) {
  // A click in the open editor moves its insertion point or, with shift, extends its selection;
  // the edit goes on.
  if (editRecord && looks::Inside(point, editRecord->viewRect)) {
    TextEditClick(point, (modifiers & kShiftKey) != 0, editRecord);
    return false;
  }
  EndEdit(false);
  // Storing the edited text may have made the owner delete the clicked row.
  if (!Exists(row) || !(styleFlags & kListSelectable)) return false;
  uint32_t now = CurrentTicks();
  bool second = part == 6;
  ListControlRow record = At(row);
  // True when this very cell is the whole selection: the same column, the first selected row, and
  // none after it.
  bool onlySelected = (record.flags & kRowSelected) && ((record.flags & kRowSecondColumn) != 0) == second &&
                      GetRelative(-1, kNextSelected) == row && GetRelative(row, kNextSelected) == -1;
  bool willEdit = false;
  if (!onlySelected) {
    // A newly selected second column opens for editing at once; a first column needs another click
    // when it is already selected.
    if (SelectRow(row, modifiers, second) && second) willEdit = true;
  } else if (lastClickRow == row && now - lastClickTicks < DoubleClickTicks()) {
    // A third quick click starts anew rather than making a second double click.
    lastClickTicks = now - kThirdClickTicks;
    return true;
  } else {
    // Clicking the icon of a selected row leaves the text closed.
    willEdit = part != 7;
  }
  lastClickRow = row;
  lastClickTicks = now;
  if (part == 2) {
    // A move, or a long hold, makes this click a drag instead of an edit.
    while (MouseStillDown()) {
      Point at{};
      GetMousePoint(&at);
      if (!SamePoint(at, point) || CurrentTicks() - now > kDragHoldTicks) {
        *dragStarted = true;
        // BeginDrag takes the row from here.
        dragRow = row;
        return false;
      }
    }
  }
  if (willEdit) BeginEdit(row);
  return false;
}

bool ListControl::SelectRow(int32_t row, uint16_t modifiers, bool secondColumn) {
  if (!Exists(row)) return false;
  ListControlRow record = At(row);
  auto setColumn = [&](ListControlRow* r) {
    if (secondColumn) r->flags |= kRowSecondColumn;
    else r->flags &= ~kRowSecondColumn;
  };
  // Toggles this row and leaves the others selected. The column is stored per row, so rows may be
  // selected in different columns.
  if ((styleFlags & kListMultiple) && (modifiers & kCommandKey)) {
    record.flags ^= kRowSelected;
    setColumn(&record);
    PutRow(row, record);
    RedrawRow(row);
    // After a toggle the row may be off or one of several, and the caller must then not open an
    // editor.
    return (record.flags & kRowSelected) && GetRelative(-1, kNextSelected) == row &&
           GetRelative(row, kNextSelected) == -1;
  }
  for (int32_t each = 0; each < rows.GetCount(); ++each) {
    if (each == row || !Exists(each)) continue;
    ListControlRow other = At(each);
    // Rows that were not selected are neither written nor redrawn.
    if (!(other.flags & kRowSelected)) continue;
    other.flags &= ~kRowSelected;
    PutRow(each, other);
    RedrawRow(each);
  }
  record.flags |= kRowSelected;
  setColumn(&record);
  PutRow(row, record);
  RedrawRow(row);
  return true;
}

bool ListControl::ClickScrollBar(Point point) {
  ControlHandle control = nullptr;
  int16_t part = FindControlPart(point, window, &control);
  // Another control may lie under the point.
  if (!control || control != scrollBar || part == 0) return false;
  if (part == kInThumbPart) {
    if (TrackControlPart(control, point, nullptr) == 0) return false;
    // The bar counts in rows, and multiplying by the height keeps the offset on a row boundary.
    // The thumb moves the list once on release, while the arrows and page areas scroll during the
    // press through the action procedure.
    scrollOffset = GetControlRecordValue(control) * rowHeight;
    UpdateScrollBar();
    if (updateLevel == 0) Draw(true);
    return true;
  }
  return TrackControlPart(control, point, &ListScrollAction) != 0;
}

void ListControl::DragDivider(Point point) {
  // Keeps the divider under the same spot of the mouse: grabbed at 102 with its left at 100, it
  // goes to 148 when the mouse is at 150.
  int16_t grab = int16_t(point.h - dividerRect.left);
  int16_t lowest = int16_t(bounds.left + 20);
  int16_t highest = int16_t(bounds.right - 6);
  int16_t x = dividerRect.left;
  XorVerticalLine(int16_t(x + 1), bounds);
  while (MouseStillDown()) {
    Point at{};
    GetMousePoint(&at);
    // In a very narrow control the right limit falls below the left one; the maximum keeps the
    // range valid for clamp, and the left limit wins.
    int16_t moved = std::clamp<int16_t>(int16_t(at.h - grab), lowest, std::max(lowest, highest));
    if (moved == x) continue;
    XorVerticalLine(int16_t(x + 1), bounds);
    x = moved;
    XorVerticalLine(int16_t(x + 1), bounds);
  }
  XorVerticalLine(int16_t(x + 1), bounds);
  if (x == dividerRect.left) return;
  // Stored before the owner is told, so that it finds the new position in place.
  dividerRect.left = x;
  dividerRect.right = int16_t(x + 3);
  ListOwnerBlock block{};
  // The notification concerns no row.
  block.row = -1;
  NotifyOwner(&block, kListDividerMoved);
  if (updateLevel == 0) Draw(false);
}

void ListControl::ClickExpand(int32_t row) {
  if (treeLines) {
    ExpandRow(row, 2);
    return;
  }
  int16_t top = 0;
  RowTop(row, &top);
  Rect picture = Place(row, top).picture;
  // Drawn pressed (inverted) while the mouse is inside.
  bool inside = true;
  InvertRectArea(&picture);
  while (MouseStillDown()) {
    Point at{};
    GetMousePoint(&at);
    bool now = looks::Inside(at, picture);
    // Inverts just on crossing the edge; doing so on every pass would make the picture flicker.
    if (now == inside) continue;
    InvertRectArea(&picture);
    inside = now;
  }
  // After a release outside, the loop has already turned the picture back, and the row stays as it
  // was.
  if (inside) {
    InvertRectArea(&picture);
    ExpandRow(row, 2);
  }
}

bool ListControl::BeginEdit(int32_t row) {
  if (!(styleFlags & kListEditable) || !Exists(row) || !window) return false;
  EndEdit(false);
  if (!Exists(row)) return false;
  ListControlRow record = At(row);
  // The column comes from the row's own flag, which SelectRow set, so selecting a cell decides
  // which text is edited.
  bool second = (styleFlags & kListTwoColumns) && (record.flags & kRowSecondColumn);
  if (second && (record.flags & kRowSecondLocked)) return false;
  ListOwnerBlock block{};
  FillOwnerBlock(row, &block);
  if (NotifyOwner(&block, second ? kListEditSecond : kListEditFirst)) return false;
  int16_t top = 0;
  // The owner may have deleted or hidden the row while deciding.
  if (!Exists(row) || !RowTop(row, &top)) return false;
  WindowPort port(window);
  SetTextFont(fontNumber);
  SetTextSize(fontSize);
  SetTextStyle(0);
  ListRowPlace place = Place(row, top);
  Rect area = second ? place.secondText : place.text;
  // The view takes the text's height but the column's full width, so there is room to type beyond
  // the present text.
  Rect view{area.top, second ? place.secondLeft : place.textLeft, area.bottom,
            second ? place.secondRoom : place.textRoom};
  // One line: the text never wraps inside the column.
  Rect destination = view;
  destination.right = int16_t(view.left + 4000);
  char buffer[kListOwnerTextRoom];
  int16_t length = ColumnText(row, second, buffer);
  TextEditRecord* te = TextEditNewStyled(&destination, &view);
  if (!te) return false;
  // The three fields are set only once the record exists, so a failed creation leaves no half-open
  // editor.
  editRecord = te;
  editRow = row;
  editingSecondColumn = second ? 1 : 0;
  TextEditSetText(buffer, length, te);
  // With everything selected, the first typed character replaces the old text.
  TextEditSelect(0, length, te);
  TextEditActivate(te);
  // Draws the editor as well, because editRow already names this row.
  RedrawRow(row);
  return true;
}

void ListControl::EndEdit(bool cancel) {
  if (!editRecord) return;
  // Taken out first: the owner may delete or redraw rows while it is told.
  TextEditRecord* te = editRecord;
  int32_t row = editRow;
  bool second = editingSecondColumn != 0;
  // An EndEdit called from inside the notification finds no record and returns at once.
  editRecord = nullptr;
  editRow = -1;
  editingSecondColumn = 0;
  char text[255];
  int32_t length = std::min<int32_t>(te->teLength, 255);
  Handle characters = TextEditTextHandle(te);
  // Copied before the record is disposed of, and by length, since the bytes have no terminator.
  if (length > 0 && characters && *characters) std::memcpy(text, *characters, size_t(length));
  TextEditDispose(te);
  if (cancel || !Exists(row)) {
    RedrawRow(row);
    return;
  }
  ListOwnerBlock block{};
  // The owner gets the row's present description with just the edited column's text replaced.
  FillOwnerBlock(row, &block);
  if (second) {
    block.info.secondText = text;
    block.info.secondTextLength = int16_t(length);
  } else {
    block.info.text = text;
    block.info.textLength = int16_t(length);
  }
  // A refusal leaves the old text in the row, and the redraw below brings it back.
  if (!NotifyOwner(&block, kListStoreText) && Exists(row)) {
    // The owner may have rewritten the text in place (a canonical form).
    length = std::clamp<int32_t>(second ? block.info.secondTextLength : block.info.textLength, 0, 255);
    TakeBackFlags(row, block.info.flags);
    // Read after TakeBackFlags, because writing back an earlier copy would undo the flags it has
    // just stored.
    ListControlRow record = At(row);
    record.value1 = block.info.value1;
    int32_t& id = second ? record.secondTextId : record.textId;
    // When there is no stored text to replace, one is added, and its new id reaches the row
    // through PutRow.
    if (!texts.Replace(id, text, length)) id = texts.Add(text, length);
    PutRow(row, record);
  }
  RedrawRow(row);
}

bool ListControl::EditorKey(int16_t character, uint16_t) {
  WindowPort port(window);
  if (character == kTextEditTab) return true;
  if (character == 127) {
    // Forward delete without a selection first selects the next character: at 3 in a text of 5 it
    // takes 3 to 4. At the end of the text nothing is selected, so nothing goes.
    if (editRecord->selStart == editRecord->selEnd && editRecord->selEnd < editRecord->teLength)
      TextEditSelect(editRecord->selStart, editRecord->selStart + 1, editRecord);
    TextEditDelete(editRecord);
  } else {
    TextEditKey(character, editRecord);
  }
  // The first column's frame is as wide as its text, so it is redrawn after each key; the second
  // column's frame has a fixed width.
  if (!editingSecondColumn) GrowEditorFrame();
  return true;
}

void ListControl::GrowEditorFrame() {
  if (!editRecord || updateLevel > 0) return;
  WindowPort port(window);
  // Keeps the frame out of the scroll bar and the control's border.
  ListClipScope clip(RowsArea());
  DrawEditor();
}

// Collects quick keystrokes and selects the row that equals them or, failing that, the one whose
// text follows them most closely in text order.
void ListControl::TypeAhead(char character) {
  uint32_t now = CurrentTicks();
  // The second byte of a double-byte character always joins its first.
  bool pending = EndsInFirstByte(typeAheadChars, typeAheadLength);
  if (typeAheadLength > 0 && (pending || now - typeAheadTicks <= kTypeAheadTicks)) {
    // Once 15 bytes are held, further characters are dropped, though they still extend the time
    // for typing.
    if (typeAheadLength < sizeof typeAheadChars) typeAheadChars[typeAheadLength++] = character;
    else if (pending) --typeAheadLength;  // no room for its second byte: half a character goes too
  } else {
    typeAheadChars[0] = character;
    typeAheadLength = 1;
  }
  typeAheadTicks = now;
  if (EndsInFirstByte(typeAheadChars, typeAheadLength)) return;  // waits for the second byte
  int32_t taken = -1, candidate = -1;
  char candidateText[kListOwnerTextRoom];
  int16_t candidateLength = 0;
  char text[kListOwnerTextRoom];
  // Searches in the order of row numbers, including rows inside collapsed ones, so the rows need
  // not be sorted.
  for (int32_t row = 0; row < rows.GetCount() && taken == -1; ++row) {
    if (!Exists(row)) continue;
    int16_t length = ColumnText(row, false, text);
    if (EqualText(text, typeAheadChars, length, typeAheadLength)) {
      taken = row;
      break;
    }
    int16_t order = CompareTextOrder(text, typeAheadChars, length, typeAheadLength);
    if (order < 0) continue;
    if (order == 0) {
      taken = row;
      break;
    }
    // With Apple, Melon and Kiwi and a typed b, Apple sorts before it, Melon becomes the
    // candidate, and Kiwi replaces it as the nearer one.
    if (candidate == -1 || CompareTextOrder(text, candidateText, length, candidateLength) < 0) {
      candidate = row;
      candidateLength = length;
      // The text buffer is reused for the next row, so the best text so far needs its own copy.
      std::memcpy(candidateText, text, size_t(length));
    }
  }
  if (taken == -1) taken = candidate;
  if (taken == -1) return;
  RevealRow(taken, false);
  SelectRow(taken, 0, false);
}

bool ListControl::Key(int16_t character, uint16_t modifiers) {
  bool command = modifiers & kCommandKey;
  int32_t selected = GetRelative(-1, kNextSelected);
  switch (character) {
    // Scrolls back by the rows now above the view: 48 pixels in rows of 16 make -3. This and the
    // page keys leave the selection and an open editor alone.
    case 1: ScrollBy(-(scrollOffset / std::max<int16_t>(rowHeight, 1))); return true;
    case 4: RevealRow(PreviousVisible(-1), false); return true;
    // A control too low for a full row still moves by one.
    case 11: ScrollBy(-std::max(1, RowsThatFit())); return true;
    case 12: ScrollBy(std::max(1, RowsThatFit())); return true;
    case 3: case 13:
      if (editRecord) {
        EndEdit(false);
        return true;
      }
      if ((styleFlags & kListEditable) && selected != -1) return BeginEdit(selected);
      return false;
    case 27:
      // Without an editor, Escape is left for the caller to use.
      if (!editRecord) return false;
      EndEdit(true);
      return true;
    default: break;
  }
  // From here on an open editor takes the keys, so arrows and Backspace act on its text and not on
  // the rows.
  if (editRecord) return EditorKey(character, modifiers);
  switch (character) {
    case 8: case 127:
      if (!(styleFlags & kListDeleteKeys)) return false;
      DeleteSelectedRows();
      return true;
    case 28: case 29: {
      if (selected == -1) return false;
      ListControlRow record = At(selected);
      if (command) {
        bool expanded = record.flags & kRowExpanded;
        bool children = record.firstChild != -1 || (record.flags & kRowHasChildren);
        if (character == 28 && expanded) ExpandRow(selected, 0);
        if (character == 29 && !expanded && children) ExpandRow(selected, 1);
        return true;
      }
      // Without the command key both horizontal arrows do the same: they switch the selection to
      // the other column.
      if (!(styleFlags & kListTwoColumns) || (record.flags & kRowSecondLocked)) return false;
      record.flags ^= kRowSecondColumn;
      PutRow(selected, record);
      RedrawRow(selected);
      return true;
    }
    case 30: case 31: {
      // Moving up or down stays in the column that was selected.
      bool second = selected != -1 && (At(selected).flags & kRowSecondColumn);
      int32_t target = character == 30 ? PreviousVisible(selected) : NextVisible(selected);
      // At either end the key is used up without effect.
      if (target == -1) return true;
      // Passing no modifiers makes the target the sole selection whatever keys are held.
      SelectRow(target, 0, second);
      RevealRow(target, false);
      return true;
    }
    default: break;
  }
  bool printable = character >= 32 && character <= 255 && character != 127;
  // Command, option and control combinations are left to the caller, such as for menu keys.
  if (!printable || (modifiers & (kCommandKey | kOptionKey | kControlKey))) return false;
  TypeAhead(char(character));
  return true;
}

void ListControl::Idle() {
  if (!editRecord) return;
  WindowPort port(window);
  TextEditIdle(editRecord);
}

void ListControl::Activate(bool active) {
  // Losing activation stores the edit rather than dropping it; activation does not reopen one.
  if (!active) EndEdit(false);
}

bool ListControl::EditCommand(int16_t command) {
  // Answering false lets the caller offer the command elsewhere.
  if (!editRecord) return false;
  WindowPort port(window);
  // A clipboard that refuses the text, or a paste past the text's room,
  // leaves the cell as it was, which the user sees.
  switch (command) {
    case 0: (void)TextEditCut(editRecord); break;
    case 1: (void)TextEditCopy(editRecord); break;
    case 2: (void)TextEditPaste(editRecord); break;
    case 3: TextEditDelete(editRecord); break;
    case 4: TextEditSelect(0, editRecord->teLength, editRecord); break;
    default: return false;
  }
  if (!editingSecondColumn) GrowEditorFrame();
  return true;
}

bool ListControl::TrackCursor(Point point) {
  if ((styleFlags & kListTwoColumns) && looks::Inside(point, dividerRect)) {
    SetCursorShape(FetchResource(FourCC("CURS"), kDividerCursor));
    return true;
  }
  if (editRecord && looks::Inside(point, editRecord->viewRect)) {
    SetCursorShape(LoadCursorResource(kTextCursor));
    return true;
  }
  // The caller then chooses the cursor.
  return false;
}

bool ListControlBase::StartDragOutline(Point point) {
  if (!dragRegion) dragRegion = NewRegion();
  // Needs dragRow set beforehand. After a failure the region stays allocated until EndDragOutline
  // frees it.
  if (!dragRegion || !GetRowRegion(dragRow, dragRegion)) return false;
  dragPoint = point;
  // Nothing is drawn until the first move, which therefore has no old outline to remove.
  dragOutlineShown = 0;
  return true;
}

void ListControlBase::MoveDragOutline(Point point) {
  if (!dragRegion) return;
  WindowPort port(window);
  if (dragOutlineShown) XorOutline(dragRegion);
  // Shifts by the distance from the last point, not from the start: from 100, 40 to 107, 38 it
  // moves 7 right and 2 up.
  OffsetRegion(dragRegion, int16_t(point.h - dragPoint.h), int16_t(point.v - dragPoint.v));
  dragPoint = point;
  XorOutline(dragRegion);
  dragOutlineShown = 1;
}

void ListControlBase::EndDragOutline() {
  if (dragRegion) {
    WindowPort port(window);
    // Removes the outline before its region is freed. Calling this after a failed start, or twice,
    // does no harm.
    if (dragOutlineShown) XorOutline(dragRegion);
    FreeRegion(dragRegion);
    dragRegion = nullptr;
  }
  dragOutlineShown = 0;
}

// The row may have been deleted since the click that set dragRow.
bool ListControl::BeginDrag(Point point) { return Exists(dragRow) && StartDragOutline(point); }

void ListControl::DragTo(Point point) { MoveDragOutline(point); }

void ListControl::EndDrag() { EndDragOutline(); }
