// The list control's rows: the tree kept in the row array, insertion and
// deletion, expansion, row information, relations and scrolling. Drawing is
// in list_control_draw.cpp, clicks, keys and editing in list_control_input.cpp.
#include "toolkit/lists/list_control.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/text_drawing.h"
#include "toolkit/ports/port_geometry.h"
#include "toolkit/ports/shell_globals.h"

// The base protocol: every operation does nothing.
int32_t ListControlBase::InsertRow(int32_t, int32_t, const ListRowInfo*) { return -1; }
void ListControlBase::SetBounds(const Rect*) {}
void ListControlBase::Draw(bool) {}
void ListControlBase::RevealRow(int32_t, bool) {}
int32_t ListControlBase::CountRows() { return 0; }
// The out parameter is optional but set when given, so a caller can read it even though the base
// handles nothing.
bool ListControlBase::Click(Point, uint16_t, bool* dragStarted) {
  if (dragStarted) *dragStarted = false;
  return false;
}
int32_t ListControlBase::GetRelative(int32_t, int16_t) { return -1; }
int32_t ListControlBase::HitTest(Point, int16_t* part) {
  if (part) *part = kListHitNone;
  return -1;
}
bool ListControlBase::GetRowInfo(int32_t, ListRowInfo*) { return false; }
void ListControlBase::SetRowInfo(int32_t, const ListRowInfo*) {}
bool ListControlBase::Key(int16_t, uint16_t) { return false; }
void ListControlBase::Idle() {}
void ListControlBase::DeleteChildren(int32_t) {}
void ListControlBase::DeleteRow(int32_t) {}
bool ListControlBase::TrackCursor(Point) { return false; }
void ListControlBase::Activate(bool) {}
void ListControlBase::BeginUpdate(bool) {}
bool ListControlBase::EditCommand(int16_t) { return false; }
void ListControlBase::ExpandRow(int32_t, int16_t) {}
bool ListControlBase::BeginDrag(Point) { return false; }
void ListControlBase::DragTo(Point) {}
void ListControlBase::EndDrag() {}
int16_t ListControlBase::GetIndent() { return 0; }
void ListControlBase::SetIndent(int16_t) {}
bool ListControlBase::GetRowRegion(int32_t, RgnHandle) { return false; }
void ListControlBase::GetColumnEdges(int16_t edges[4]) { std::fill(edges, edges + 4, int16_t(0)); }
void ListControlBase::HideScrollBar() {}
ControlHandle ListControlBase::GetScrollBar() { return nullptr; }
void ListControlBase::Attach(WindowPtr) {}

// The depth is raised around the call, so code the owner calls back into can tell that a
// notification is running. The list is touched again after the owner returns, so the owner must
// not delete it from inside the call.
bool ListControlBase::NotifyOwner(ListOwnerBlock* block, int16_t code) {
  if (!ownerProc) return false;
  ++notifyDepth;
  bool answer = ownerProc(block, this, code);
  --notifyDepth;
  return answer;
}

ListControl::ListControl(bool withTreeLines) {
  fontNumber = ShellGlobals.defaultFontNumber;
  // A default size of 0 or less falls back to 12.
  fontSize = ShellGlobals.defaultFontSize > 0 ? ShellGlobals.defaultFontSize : int16_t(12);
  treeLines = withTreeLines ? 1 : 0;
  indent = withTreeLines ? 20 : 16;
  // Both pictures are owned here and deleted in the destructor. With false, a missing colour icon
  // draws nothing instead of its plain version.
  expandPictures[0] = new PixmapRef(withTreeLines ? 858 : 140, false);
  expandPictures[1] = new PixmapRef(withTreeLines ? 859 : 141, false);
}

ListControl::~ListControl() {
  // Any update ends; nothing is drawn while the editor and the rows go, as
  // the window may be closing.
  updateLevel = 1;
  EndEdit(true);
  // Owners that asked for delete notices still get one per row here, so the owner procedure must
  // still be callable when the list is destroyed.
  DeleteRow(-1);
  updateLevel = 0;
  if (dragRegion) FreeRegion(dragRegion);
  dragRegion = nullptr;
  if (scrollBar) DisposeControlRecord(scrollBar);
  scrollBar = nullptr;
  ReleaseBuffer();
  delete expandPictures[0];
  delete expandPictures[1];
}

// Rows count from 0 and the array from 1, so row 4 is at position 5. A deleted row keeps its slot,
// marked by kFreeRow as its parent, so a range test alone is not enough.
bool ListControl::Exists(int32_t row) const {
  return row >= 0 && row < rows.GetCount() && rows.GetAt(row + 1).parent != kFreeRow;
}

// Answers a copy: changes reach the array only through PutRow, and a copy held across a call that
// edits the tree goes stale. A row out of range gives a free record with links of -1, which ends
// walks along children or siblings.
ListControlRow ListControl::At(int32_t row) const {
  if (row < 0 || row >= rows.GetCount()) return ListControlRow{kFreeRow, -1, -1, -1, -1, 0, 0, 0, 0};
  return rows.GetAt(row + 1);
}

void ListControl::PutRow(int32_t row, const ListControlRow& record) { rows.SetAt(record, row + 1); }

int32_t ListControl::Depth(int32_t row) const {
  int32_t depth = 0;
  // A damaged parent chain stops at the array's size rather than looping.
  for (int32_t up = At(row).parent; up >= 0 && depth < rows.GetCount(); up = At(up).parent) ++depth;
  return depth;
}

void ListControl::ComputeRowHeight() {
  // Without a window there is no port to measure the font in, so the old height stays.
  if (!window) return;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(reinterpret_cast<GrafPtr>(window));
  SetTextFont(fontNumber);
  SetTextSize(fontSize);
  SetTextStyle(0);
  FontInfo info{};
  GetFontMetrics(&info);
  SetCurrentPort(saved);
  int16_t height = int16_t(info.ascent + info.descent + info.leading);
  if (styleFlags & kListEditable) height = int16_t(height + 4);
  // Heights are made even and at least 16. Ascent 12, descent 3 and leading 2 give 17; an editable
  // list adds 4 for 21, rounded up to 22.
  if (height & 1) ++height;
  int16_t previous = rowHeight;
  rowHeight = std::max<int16_t>(height, 16);
  // The offset stays a whole number of rows: the same row stays first, as
  // far as the rows that now fit allow.
  if (previous > 0 && previous != rowHeight) {
    // Dividing first gives the row number: offset 48 at height 16 is row 3, which becomes 66 at
    // height 22.
    scrollOffset = scrollOffset / previous * rowHeight;
    UpdateScrollBar();
  }
  descent = info.descent;
  // Whatever the ascent and descent leave over goes above the text: 22 - 12 - 3 gives a margin of
  // 7.
  topMargin = int16_t(rowHeight - info.ascent - info.descent);
}

void ListControl::Attach(WindowPtr w) {
  window = w;
  ComputeRowHeight();
  Rect barRect{bounds.top, int16_t(bounds.right - ScrollBarWidth()), bounds.bottom, bounds.right};
  // Made once, so attaching again keeps the first scroll bar. The control carries the list as its
  // reference value, from which ListScrollAction gets it back.
  if (!scrollBar && window)
    scrollBar = NewControlRecord(window, &barRect, reinterpret_cast<ConstStringPtr>("\0"), true, 0, 0, 0,
                                 kScrollBarDefinition, reinterpret_cast<intptr_t>(this));
  int16_t divider = int16_t(bounds.left + (bounds.right - bounds.left) * 2 / 3);
  dividerRect = Rect{bounds.top, divider, bounds.bottom, int16_t(divider + 3)};
  UpdateScrollBar();
}

void ListControl::SetBounds(const Rect* rect) {
  // The old width and divider are measured before bounds is overwritten, as the proportion could
  // not be recovered afterwards.
  int32_t oldWidth = bounds.right - bounds.left;
  int32_t oldDivider = dividerRect.left - bounds.left;
  bounds = *rect;
  int32_t width = bounds.right - bounds.left;
  // The divider keeps its share of the width: 200 of 300 becomes 300 of 450. With no earlier width
  // it starts at two thirds.
  int32_t divider = oldWidth > 0 ? oldDivider * width / oldWidth : width * 2 / 3;
  int16_t x = int16_t(bounds.left + divider);
  if (x - bounds.left < 20) x = int16_t(bounds.left + 20);
  if (width < 6) x = int16_t(bounds.right - 6);
  if (x < bounds.left) x = bounds.left;
  dividerRect = Rect{bounds.top, x, bounds.bottom, int16_t(x + 3)};
  ReleaseBuffer();
  if (scrollBar) {
    MoveControlRecord(scrollBar, int16_t(bounds.right - ScrollBarWidth()), bounds.top);
    SizeControlRecord(scrollBar, ScrollBarWidth(), int16_t(bounds.bottom - bounds.top));
  }
  UpdateScrollBar();
  if (updateLevel == 0) Draw(false);
}

// Counts whole rows only, with 4 pixels held back for the frame of the area: a height of 100 with
// rows of 16 fits 96 / 16 = 6. The answer is 0 while the row height is unknown, which spares
// callers a division by zero.
int32_t ListControl::RowsThatFit() const {
  return rowHeight > 0 ? std::max(0, (bounds.bottom - bounds.top - 4) / rowHeight) : 0;
}

// The offset is kept in pixels, the control's value in rows. With 20 shown rows and 6 that fit,
// the maximum is 14, so an offset left at row 16 is pulled back to row 14.
void ListControl::UpdateScrollBar() {
  int32_t maximum = std::max(0, visibleRowCount - RowsThatFit());
  int32_t value = rowHeight > 0 ? scrollOffset / rowHeight : 0;
  if (value > maximum) {
    value = maximum;
    scrollOffset = value * rowHeight;
  }
  // The offset above is corrected even during an update; only the control waits, until the
  // outermost update ends.
  if (!scrollBar || updateLevel > 0) return;
  // Control values are 16 bits wide, so they stop at 32767 while the offset itself may go further.
  maximum = std::min<int32_t>(maximum, INT16_MAX);
  SetControlRecordMaximum(scrollBar, int16_t(maximum));
  SetControlRecordValue(scrollBar, int16_t(std::min<int32_t>(value, INT16_MAX)));
}

// Takes the count from before a change, so inserting or deleting under a collapsed row costs no
// redraw.
void ListControl::VisibleCountChanged(int32_t before) {
  if (visibleRowCount == before) return;
  UpdateScrollBar();
  if (updateLevel == 0) Draw(false);
}

void ListControl::HideScrollBar() {
  if (scrollBar) HideControlRecord(scrollBar);
}

ControlHandle ListControl::GetScrollBar() { return scrollBar; }

// False opens an update and true closes one. Updates nest, and just the close that brings the
// level to 0 brings the scroll bar up to date; the rows are not redrawn here, so the caller does
// that.
void ListControl::BeginUpdate(bool end) {
  if (!end) {
    ++updateLevel;
    return;
  }
  // An unmatched close leaves the level at 0 instead of making it negative.
  if (updateLevel > 0) --updateLevel;
  if (updateLevel > 0) return;
  if (scrollBar) HiliteControlRecord(scrollBar, 0);
  UpdateScrollBar();
}

void ListControl::ScrollBy(int32_t count) {
  int32_t maximum = std::max(0, visibleRowCount - RowsThatFit());
  // Counts in rows, positive downwards, and stops at both ends: with a maximum of 14 rows of 16
  // pixels, offset 208 plus 5 rows would be 288 and is held at 224.
  int32_t offset = std::clamp(scrollOffset + count * rowHeight, 0, maximum * rowHeight);
  if (offset == scrollOffset) return;
  scrollOffset = offset;
  if (scrollBar) SetControlRecordValue(scrollBar, int16_t(std::min<int32_t>(offset / rowHeight, INT16_MAX)));
  if (updateLevel == 0) Draw(true);
}

void ListScrollAction(ControlHandle control, int16_t part) {
  auto* list = reinterpret_cast<ListControl*>(control->refCon);
  if (!list) return;
  // At least one row, so the page areas still scroll a list too short to fit any.
  int32_t page = std::max(1, list->RowsThatFit());
  switch (part) {
    case kInUpArrowPart: list->ScrollBy(-1); break;
    case kInDownArrowPart: list->ScrollBy(1); break;
    case kInPageUpPart: list->ScrollBy(-page); break;
    case kInPageDownPart: list->ScrollBy(page); break;
    default: break;
  }
}

// Answers the new row's number, or -1 with the tree unchanged. A previous of -1 puts the row first
// among its siblings; a parent of -1 means the top level.
int32_t ListControl::InsertRow(int32_t parent, int32_t previous, const ListRowInfo* info) {
  if (parent != -1 && !Exists(parent)) return -1;
  if (previous != -1 && !Exists(previous)) return -1;
  // A previous row under another parent is ignored, and the new row goes first.
  if (previous != -1 && At(previous).parent != parent) previous = -1;
  int32_t row = -1;
  // The lowest free slot is used again, so the number of a deleted row may later name a different
  // one. The free count spares the scan when no slot is free.
  for (int32_t i = 0; freeRows_ > 0 && i < rows.GetCount(); ++i)
    if (rows.GetAt(i + 1).parent == kFreeRow) {
      row = i;
      --freeRows_;
      break;
    }
  ListControlRow record{parent, -1, -1, -1, -1, 0, 0, 0, 0};
  if (info) {
    // A row without a stored text keeps the id -1, and the owner is asked for the text when it is
    // needed.
    if (info->text) record.textId = texts.Add(info->text, info->textLength);
    if (info->secondText && (styleFlags & kListTwoColumns))
      record.secondTextId = texts.Add(info->secondText, info->secondTextLength);
    // Such a row shows children inserted later at once, with no ExpandRow and no notice to the
    // owner.
    if (info->flags & kInfoExpanded) record.flags |= kRowExpanded;
    if (info->flags & kInfoSecondLocked) record.flags |= kRowSecondLocked;
    if (info->flags & (kInfoHasChildren | kInfoDeclaredChildren)) record.flags |= kRowHasChildren;
    record.value1 = info->value1;
    record.value2 = info->value2;
    record.value3 = info->value3;
  }
  if (row < 0) {
    row = rows.GetCount();
    // Append answers the position counted from 1, so any other value is a failure. It is handled
    // before any linking, so just the two texts need to be taken back.
    if (rows.Append(record) != row + 1) {
      texts.Remove(record.textId);
      texts.Remove(record.secondTextId);
      return -1;
    }
  }
  // Link after the previous sibling, else first among the parent's children.
  if (previous != -1) {
    ListControlRow before = At(previous);
    // The new row takes over the old link before the sibling is pointed at it: with A followed by
    // C, inserting B after A makes B point at C, then A at B. The other order would lose C.
    record.nextSibling = before.nextSibling;
    before.nextSibling = row;
    PutRow(previous, before);
  } else if (parent != -1) {
    ListControlRow owner = At(parent);
    record.nextSibling = owner.firstChild;
    owner.firstChild = row;
    PutRow(parent, owner);
  } else {
    record.nextSibling = firstRow;
    firstRow = row;
  }
  int32_t before = visibleRowCount;
  uint32_t upFlags = parent == -1 ? 0 : At(parent).flags;
  // The parent must be both expanded and shown: an expanded row inside a collapsed one still hides
  // its children.
  if (parent == -1 || ((upFlags & kRowExpanded) && (upFlags & kRowVisible))) {
    record.flags |= kRowVisible;
    ++visibleRowCount;
  }
  PutRow(row, record);
  VisibleCountChanged(before);
  return row;
}

int32_t ListControl::CountRows() {
  int32_t count = 0;
  // Counts hidden rows as well; the array's own count would include free slots.
  for (int32_t i = 0; i < rows.GetCount(); ++i) count += rows.GetAt(i + 1).parent != kFreeRow;
  return count;
}

// Takes the row out of its parent's child list or the top level, but leaves its record and own
// links in place. The row therefore still exists, and its values can be read until FreeRecord.
void ListControl::Unlink(int32_t row) {
  ListControlRow record = At(row);
  if (record.parent >= 0 && Exists(record.parent) && At(record.parent).firstChild == row) {
    ListControlRow owner = At(record.parent);
    owner.firstChild = record.nextSibling;
    PutRow(record.parent, owner);
    return;
  }
  if (record.parent < 0 && firstRow == row) {
    firstRow = record.nextSibling;
    return;
  }
  int32_t sibling = record.parent >= 0 ? At(record.parent).firstChild : firstRow;
  // No link leads back to the previous sibling, so the list is searched from its start; the guard
  // ends the search in a damaged chain.
  for (int32_t guard = 0; sibling != -1 && guard <= rows.GetCount(); ++guard) {
    ListControlRow each = At(sibling);
    if (each.nextSibling == row) {
      each.nextSibling = record.nextSibling;
      PutRow(sibling, each);
      return;
    }
    sibling = each.nextSibling;
  }
}

// Expects the row to be unlinked and childless, since nothing here repairs links that lead to it.
void ListControl::FreeRecord(int32_t row) {
  ListControlRow record = At(row);
  if (record.flags & kRowVisible) --visibleRowCount;
  texts.Remove(record.textId);
  texts.Remove(record.secondTextId);
  // Remembered rows are forgotten, as the slot may soon hold another row under the same number.
  if (dragRow == row) dragRow = -1;
  if (lastClickRow == row) lastClickRow = -1;
  ListControlRow freed{kFreeRow, -1, -1, -1, -1, 0, 0, 0, 0};
  // The slot is marked and not removed, so the numbers of all other rows stay valid.
  PutRow(row, freed);
  ++freeRows_;
}

// Deletes the row and everything below it, deepest first, without recursion.
// Each row leaves the tree before the owner hears of it, so rows the owner
// deletes meanwhile (even every row) never reach it again; a row the owner
// already took away is not freed twice, and the walk ends when the subtree's
// root is gone. The walk takes at most as many rows as there were, so an
// owner that inserts below the row whenever it is told cannot keep it going.
void ListControl::DeleteSubtree(int32_t row) {
  for (int32_t budget = rows.GetCount(); Exists(row) && budget > 0; --budget) {
    // Follows first children down to a leaf, starting again from the root each time: if row 0 has
    // children 1 and 2, and 1 has child 3, the order is 3, 1, 2, 0.
    int32_t leaf = row;
    for (int32_t guard = 0; At(leaf).firstChild != -1 && guard < rows.GetCount(); ++guard)
      leaf = At(leaf).firstChild;
    Unlink(leaf);
    if ((styleFlags & kListNotifyDelete) && ownerProc) {
      ListOwnerBlock block{};
      // Filled before the record is freed, so the owner still gets the row's three values.
      FillOwnerBlock(leaf, &block);
      NotifyOwner(&block, kListRowDeleted);
    }
    if (Exists(leaf)) FreeRecord(leaf);
    if (leaf == row) return;
  }
}

void ListControl::DeleteChildren(int32_t row) {
  if (!Exists(row)) return;
  EndEdit(false);
  int32_t before = visibleRowCount;
  // The first child is read anew on each pass, because the owner may change the list meanwhile. If
  // the owner deletes the row itself, its freed record has no first child and the loop ends.
  for (int32_t budget = rows.GetCount(); At(row).firstChild != -1 && budget > 0; --budget)
    DeleteSubtree(At(row).firstChild);
  VisibleCountChanged(before);
}

// A row of -1 deletes everything and scrolls back to the top; otherwise the row goes with all
// below it.
void ListControl::DeleteRow(int32_t row) {
  EndEdit(false);
  int32_t before = visibleRowCount;
  if (row == -1) {
    // As many passes as there were rows, so the walk ends even when the
    // owner inserts a row whenever it is told of one; what such an owner
    // leaves goes with the array, untold.
    for (int32_t budget = rows.GetCount(); firstRow != -1 && budget > 0; --budget) DeleteSubtree(firstRow);
    firstRow = -1;
    rows.RemoveAll(true);
    // The free slots went with the array, so the count must follow, or InsertRow would look for
    // slots that are not there.
    freeRows_ = 0;
    texts.RemoveAll();
    visibleRowCount = 0;
    scrollOffset = 0;
  } else {
    if (!Exists(row)) return;
    DeleteSubtree(row);
  }
  VisibleCountChanged(before);
}

void ListControl::DeleteSelectedRows() {
  // Holds back drawing, so many deletions end in one redraw.
  ++updateLevel;
  int32_t before = visibleRowCount;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    // Deleting moves no other row, so counting upwards skips none. Existence is tested each time,
    // as a selected row may already have gone with its ancestor.
    if (Exists(i) && (At(i).flags & kRowSelected)) DeleteRow(i);
  }
  --updateLevel;
  // After the level is lowered, since the control is not updated while an update is open.
  UpdateScrollBar();
  if (updateLevel == 0 && before != visibleRowCount) Draw(false);
}

// Sets or clears the visible flag below the row: set only where every row
// between is expanded.
void ListControl::SetSubtreeVisible(int32_t row, bool visible) {
  // An explicit stack instead of recursion, so a deep tree cannot exhaust the call stack. The
  // given row keeps its own flag; only rows below it change.
  std::vector<int32_t> pending;
  for (int32_t child = At(row).firstChild; child != -1; child = At(child).nextSibling)
    pending.push_back(child);
  while (!pending.empty()) {
    int32_t each = pending.back();
    pending.pop_back();
    ListControlRow record = At(each);
    bool was = record.flags & kRowVisible;
    // The count moves only when the flag flips, which keeps it equal to the number of rows marked
    // visible.
    if (visible && !was) {
      record.flags |= kRowVisible;
      ++visibleRowCount;
    } else if (!visible && was) {
      record.flags &= ~kRowVisible;
      --visibleRowCount;
    }
    PutRow(each, record);
    // A collapsed child is shown, but what lies below it stays hidden.
    if (visible && !(record.flags & kRowExpanded)) continue;
    if (!visible && !was) continue;  // nothing below an unshown row is shown
    for (int32_t child = record.firstChild; child != -1; child = At(child).nextSibling)
      pending.push_back(child);
  }
}

// Mode 1 expands, 2 toggles and any other value collapses. A row already in the wanted state is
// left alone and the owner hears nothing.
void ListControl::ExpandRow(int32_t row, int16_t mode) {
  if (row == -1) {
    // The top level as it was: the owner may delete or insert rows while it
    // is told of each one.
    std::vector<int32_t> top;
    for (int32_t each = firstRow; each != -1 && int32_t(top.size()) < rows.GetCount(); each = At(each).nextSibling)
      top.push_back(each);
    ++updateLevel;
    // A noted row may have been deleted, and its number given to a row under another parent, hence
    // both tests.
    for (int32_t each : top)
      if (Exists(each) && At(each).parent == -1) ExpandRow(each, mode);
    --updateLevel;
    UpdateScrollBar();
    if (updateLevel == 0) Draw(false);
    return;
  }
  if (!Exists(row)) return;
  bool expanded = At(row).flags & kRowExpanded;
  bool expand = mode == 2 ? !expanded : mode == 1;
  if (expand == expanded) return;
  ListOwnerBlock block{};
  if (expand) {
    FillOwnerBlock(row, &block);
    NotifyOwner(&block, kListWillExpand);  // the owner may insert the children now
    if (!Exists(row)) return;                 // the owner deleted it
  } else if (editRow >= 0) {
    // Closes the editor whichever row it is on, before rows that may include the edited one are
    // hidden.
    EndEdit(false);
  }
  // Read only after the owner was told: children it inserted have changed this record, and writing
  // back an earlier copy would cut them off.
  ListControlRow record = At(row);
  if (expand) record.flags |= kRowExpanded;
  else record.flags &= ~kRowExpanded;
  PutRow(row, record);
  // Under a collapsed ancestor only the expanded flag changes; the rows below appear when that
  // ancestor is expanded.
  if (record.flags & kRowVisible) SetSubtreeVisible(row, expand);
  UpdateScrollBar();
  if (!expand) {
    // Filled again after the change, so the owner sees the row as collapsed.
    FillOwnerBlock(row, &block);
    NotifyOwner(&block, kListCollapsed);
  }
  if (updateLevel == 0) Draw(false);
}

void ListControl::FillOwnerBlock(int32_t row, ListOwnerBlock* block) const {
  block->row = row;
  block->info = ListRowInfo{};
  if (!Exists(row)) return;
  ListControlRow r = At(row);
  ListRowInfo& info = block->info;
  if (r.flags & kRowSelected) info.flags |= kInfoSelected;
  if (r.flags & kRowExpanded) info.flags |= kInfoExpanded;
  // Children really present and children merely declared are reported apart; a declared row can
  // have none yet, for the owner to insert when it expands.
  if (r.firstChild != -1) info.flags |= kInfoHasChildren;
  if (r.flags & kRowSecondLocked) info.flags |= kInfoSecondLocked;
  if (r.flags & kRowHasChildren) info.flags |= kInfoDeclaredChildren;
  info.value1 = r.value1;
  info.value2 = r.value2;
  info.value3 = r.value3;
}

// The buffer must have room for kListOwnerTextRoom characters. Answers the text's length, 0 when
// neither the list nor the owner has one.
int16_t ListControl::ColumnText(int32_t row, bool second, char* buffer) {
  if (!Exists(row)) return 0;
  int32_t id = second ? At(row).secondTextId : At(row).textId;
  int32_t length = 0;
  if (id >= 0 && texts.Get(id, buffer, kListOwnerTextRoom, &length)) return int16_t(length);
  // Texts the owner keeps are asked for each time.
  ListOwnerBlock block{};
  FillOwnerBlock(row, &block);
  // The owner is given a place for both texts, though one is wanted; the other lands here and is
  // dropped.
  char other[kListOwnerTextRoom];
  block.info.text = second ? other : buffer;
  block.info.secondText = second ? buffer : other;
  if (!NotifyOwner(&block, kListNeedTexts)) return 0;
  TakeBackFlags(row, block.info.flags);
  int16_t answer = second ? block.info.secondTextLength : block.info.textLength;
  // The owner's length is not taken on trust: a negative one becomes 0 and one beyond the buffer
  // is cut to its size.
  return std::clamp<int16_t>(answer, 0, kListOwnerTextRoom);
}

// Accepts just the children and locked flags from the owner. Selection and expansion are ignored,
// since expanding must also update the visible flags and count.
void ListControl::TakeBackFlags(int32_t row, int32_t flags) {
  // The owner may have deleted the row while it was being asked.
  if (!Exists(row)) return;
  ListControlRow record = At(row);
  if (flags & (kInfoHasChildren | kInfoDeclaredChildren)) record.flags |= kRowHasChildren;
  else record.flags &= ~kRowHasChildren;
  if (flags & kInfoSecondLocked) record.flags |= kRowSecondLocked;
  else record.flags &= ~kRowSecondLocked;
  PutRow(row, record);
}

// On entry, text and secondText are the caller's buffers, each with room for kListOwnerTextRoom
// characters, or null when that text is not wanted.
bool ListControl::GetRowInfo(int32_t row, ListRowInfo* info) {
  if (!Exists(row) || !info) return false;
  ListControlRow r = At(row);
  ListOwnerBlock block{};
  FillOwnerBlock(row, &block);
  char* firstBuffer = info->text;
  char* secondBuffer = info->secondText;
  int32_t length = 0;
  block.info.text = firstBuffer;
  block.info.secondText = secondBuffer;
  if (firstBuffer && texts.Get(r.textId, firstBuffer, kListOwnerTextRoom, &length))
    block.info.textLength = int16_t(length);
  if (secondBuffer && texts.Get(r.secondTextId, secondBuffer, kListOwnerTextRoom, &length))
    block.info.secondTextLength = int16_t(length);
  // Asked even when the texts are stored, so the owner can replace what was filled in from the
  // store.
  if (NotifyOwner(&block, kListNeedTexts)) TakeBackFlags(row, block.info.flags);
  block.info.textLength = std::clamp<int16_t>(block.info.textLength, 0, kListOwnerTextRoom);
  block.info.secondTextLength = std::clamp<int16_t>(block.info.secondTextLength, 0, kListOwnerTextRoom);
  if (!firstBuffer) block.info.textLength = 0;
  if (!secondBuffer) block.info.secondTextLength = 0;
  *info = block.info;
  return true;
}

// Changes values, texts and the children mark; the selected, expanded and locked flags in info are
// ignored. A null text leaves the old one as it is.
void ListControl::SetRowInfo(int32_t row, const ListRowInfo* info) {
  if (!Exists(row) || !info) return;
  ListControlRow record = At(row);
  record.value1 = info->value1;
  record.value2 = info->value2;
  record.value3 = info->value3;
  if (info->flags & (kInfoHasChildren | kInfoDeclaredChildren)) record.flags |= kRowHasChildren;
  else record.flags &= ~kRowHasChildren;
  if (info->text) {
    // When there is nothing to replace, the text is added and the row takes its new id.
    if (!texts.Replace(record.textId, info->text, info->textLength))
      record.textId = texts.Add(info->text, info->textLength);
  }
  if (info->secondText && (styleFlags & kListTwoColumns)) {
    if (!texts.Replace(record.secondTextId, info->secondText, info->secondTextLength))
      record.secondTextId = texts.Add(info->secondText, info->secondTextLength);
  }
  PutRow(row, record);
  RedrawRow(row);
}

// Goes to the first child of an open row, else the next sibling, else up to the nearest ancestor
// that has one. With A open over B and C, and D after A, the order is A, B, C, D: from C the walk
// climbs to A and takes D.
int32_t ListControl::NextInOrder(int32_t row) const {
  ListControlRow r = At(row);
  if ((r.flags & kRowExpanded) && (r.flags & kRowVisible) && r.firstChild != -1) return r.firstChild;
  for (int32_t guard = 0; guard <= rows.GetCount(); ++guard) {
    if (r.nextSibling != -1) return r.nextSibling;
    if (r.parent < 0) return -1;
    r = At(r.parent);
  }
  return -1;
}

int32_t ListControl::NextVisible(int32_t row) const {
  // -1 starts the walk, and the first top-level row needs no test, as top-level rows are shown
  // from insertion on.
  if (row == -1) return firstRow;
  if (!Exists(row)) return -1;
  // From a row that a collapsed ancestor hides, the walk passes over its
  // hidden siblings and climbs to the next shown row.
  int32_t next = NextInOrder(row);
  for (int32_t guard = 0; next != -1 && !(At(next).flags & kRowVisible) && guard < rows.GetCount(); ++guard)
    next = NextInOrder(next);
  return next;
}

int32_t ListControl::PreviousVisible(int32_t row) const {
  // Before a row that a collapsed ancestor hides comes that ancestor: every
  // row between them lies below it, hidden too.
  if (Exists(row) && !(At(row).flags & kRowVisible)) {
    int32_t up = At(row).parent;
    for (int32_t guard = 0; up >= 0 && !(At(up).flags & kRowVisible) && guard < rows.GetCount(); ++guard)
      up = At(up).parent;
    return up >= 0 ? up : -1;
  }
  int32_t previous = -1;
  // There are no backward links, so the walk starts at the top and remembers the row before; the
  // cost grows with the number of shown rows.
  for (int32_t each = NextVisible(-1); each != -1; each = NextVisible(each)) {
    if (each == row) return previous;
    previous = each;
  }
  // For -1 the answer is the last shown row.
  return row == -1 ? previous : -1;
}

// Position among the shown rows, counted from 0, or -1 for a row that is hidden or does not exist.
int32_t ListControl::VisibleIndex(int32_t row) const {
  int32_t index = 0;
  for (int32_t each = NextVisible(-1); each != -1; each = NextVisible(each), ++index)
    if (each == row) return index;
  return -1;
}

int32_t ListControl::GetRelative(int32_t row, int16_t relation) {
  bool exists = Exists(row);
  ListControlRow r = At(row);
  switch (relation) {
    case kNextSelected:
      // Goes by row number, not by place in the tree, so starting from -1 and passing each answer
      // back in visits every selected row once.
      for (int32_t i = row + 1; i < rows.GetCount(); ++i) {
        if (Exists(i) && (At(i).flags & kRowSelected)) return i;
      }
      return -1;
    case kFirstChild: return row == -1 ? firstRow : exists ? r.firstChild : -1;
    case kNextSibling: return row == -1 ? firstRow : exists ? r.nextSibling : -1;
    case kNextVisible: return row == -1 || exists ? NextVisible(row) : -1;
    case kDragRow: return dragRow;
    case kNextExisting:
      for (int32_t i = row + 1; i < rows.GetCount(); ++i)
        if (Exists(i)) return i;
      return -1;
    default: return -1;
  }
}

void ListControl::RevealRow(int32_t row, bool startEditing) {
  int32_t index = VisibleIndex(row);
  // A row inside a collapsed one has no index and is left hidden; its ancestors are not expanded
  // here.
  if (index < 0) return;
  // At least 1, else a row already at the top of a very low list would be scrolled past.
  int32_t fit = std::max(1, RowsThatFit());
  int32_t top = scrollOffset / rowHeight;
  // Scrolls no further than needed. With row 10 on top and 6 that fit, index 7 scrolls by -3, and
  // index 18 by 18 - 10 - 6 + 1 = 3, which makes it the last whole row.
  if (index < top) ScrollBy(index - top);
  else if (index >= top + fit) ScrollBy(index - top - fit + 1);
  if (startEditing) BeginEdit(row);
}

bool ListControl::GetRowRegion(int32_t row, RgnHandle region) {
  if (!region) return false;
  Rect empty{};
  // Emptied first, so a false answer for a row without a place leaves an empty region, not the old
  // one.
  SetRectRegion(region, &empty);
  int16_t top = 0;
  if (!RowTop(row, &top)) return false;
  ListRowPlace place = Place(row, top);
  SetRectRegion(region, &place.text);
  // A row without an icon has an icon rectangle of no width, and the region is then the text
  // alone.
  if (place.icon.right > place.icon.left) {
    RgnHandle iconRegion = NewRegion();
    SetRectRegion(iconRegion, &place.icon);
    UnionRegion(region, iconRegion, region);
    FreeRegion(iconRegion);
  }
  return true;
}

// Left and right edge of the first column, then of the second. For bounds from 0 to 300 with the
// divider at 200 these are 3, 200, 205 and 298; with one column 3, 298, 298 and 298, which leaves
// the second column no width.
void ListControl::GetColumnEdges(int16_t edges[4]) {
  edges[0] = int16_t(bounds.left + 3);
  if (styleFlags & kListTwoColumns) {
    edges[1] = dividerRect.left;
    edges[2] = int16_t(dividerRect.left + 5);
    edges[3] = int16_t(bounds.right - 2);
    return;
  }
  edges[1] = edges[2] = edges[3] = int16_t(bounds.right - 2);
}
