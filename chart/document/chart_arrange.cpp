/*
 * Carries out the arranging commands on a document's objects: grouping, stacking order, alignment,
 * rotation and size. Stacking is the order of the page's object list, whose end is the front, and
 * reordering only permutes its entries; links keep member lists of their own, which are changed
 * along with the page. The commands broadly run in one order: check that there is something to do,
 * keep what undo needs, invalidate the old area, make the change, then set flags for the redraw.
 * Groups are handled by recursion through their member lists.
 */
#include "chart/document/chart_arrange.h"

#include <vector>

#include "chart/chart_alerts.h"
#include "chart/chart_memory.h"
#include "chart/document/chart_attributes.h"
#include "chart/document/chart_geometry.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_view_geometry.h"
#include "chart/engine/chart_layouts.h"

namespace chart_arrange_detail {


using chart_layout::Put16;
using chart_layout::Put32;
using chart_layout::S16;
using chart_layout::U32;

constexpr int32_t kArrangeListHeader = 2;
constexpr int32_t kArrangeFlags = 2;
constexpr int32_t kArrangeAngle = 28;
constexpr int32_t kArrangeShortestSide = 1024;

// Entries count from 1 and take four bytes each after the header: entry 1 is at offset 2, entry 3
// at offset 10. Nothing checks n, so callers must keep it between 1 and the list's count.
uint8_t* EntrySlot(Handle list, int32_t n) { return Bytes(list) + kArrangeListHeader + 4 * (n - 1); }

void SetFlagBits(Handle object, uint16_t bits, bool on) {
  const uint16_t flags = ObjectFlags(object);
  Put16(Bytes(object), kArrangeFlags, on ? (flags | bits) : (flags & ~bits));
}

bool IsSelected(Handle object) { return object != nullptr && (ObjectFlags(object) & kObjectSelected) != 0; }

int16_t AngleOf(Handle object) { return S16(Bytes(object), kArrangeAngle); }

Handle MembersOf(Handle group) { return SlotHandle(SlotIn(group, kGroupMemberList)); }

// Works on a shifted copy of the bounds, so a move can be tested before anything is changed.
bool BoundsTouchPage(const DocRect& page, const ObjectRect& r, int32_t dh, int32_t dv) {
  const DocRect moved{r.top + dv, r.left + dh, r.bottom + dv, r.right + dh};
  return DocRectsTouch(&moved, &page);
}

// A group passes only when each member, at any depth, would still touch the page; one stray member
// refuses the move for the whole group. A group without members is judged by its own bounds.
bool TouchesAfterMove(ChartDocument* d, const DocRect& page, Handle object, int32_t dh, int32_t dv) {
  if (ObjectKind(object) == kGroupKind) {
    Handle members = MembersOf(object);
    for (int32_t n = 1; n <= ListCount(members); ++n)
      if (!TouchesAfterMove(d, page, ListEntry(members, n), dh, dv)) return false;
    return ListCount(members) > 0 || BoundsTouchPage(page, GetObjectBounds(d, object), dh, dv);
  }
  return BoundsTouchPage(page, GetObjectBounds(d, object), dh, dv);
}

// The tokens of a list in a new order: the entries are only permuted, so
// every token keeps naming its object.
std::vector<uint32_t> Tokens(Handle list) {
  std::vector<uint32_t> tokens;
  for (int32_t n = 1; n <= ListCount(list); ++n) tokens.push_back(U32(EntrySlot(list, n), 0));
  return tokens;
}
void PutTokens(Handle list, const std::vector<uint32_t>& tokens) {
  for (size_t i = 0; i < tokens.size(); ++i) Put32(EntrySlot(list, int32_t(i) + 1), 0, tokens[i]);
}

// Selected entries moved to the end (front) or the start (back), each side
// in its order. False when they already are there.
bool MoveSelectedToEnd(Handle list, bool toFront) {
  std::vector<uint32_t> selected, others;
  const std::vector<uint32_t> tokens = Tokens(list);
  for (int32_t n = 1; n <= ListCount(list); ++n)
    (IsSelected(ListEntry(list, n)) ? selected : others).push_back(tokens[size_t(n - 1)]);
  // With capitals for selected entries, A b C d becomes b d A C for the front and A C b d for the
  // back.
  std::vector<uint32_t> order = toFront ? others : selected;
  order.insert(order.end(), toFront ? selected.begin() : others.begin(), toFront ? selected.end() : others.end());
  // An unchanged order is not written back, and the false result keeps ReorderLinks from flagging
  // the links as changed.
  if (order == tokens) return false;
  PutTokens(list, order);
  return true;
}

// One step: forward walks from the front end, swapping each selected entry
// with the unselected one just in front of it; backward the other way.
bool StepSelected(Handle list, bool forward) {
  std::vector<uint32_t> tokens = Tokens(list);
  const int32_t count = int32_t(tokens.size());
  std::vector<bool> selected(tokens.size());
  for (int32_t n = 1; n <= count; ++n) selected[size_t(n - 1)] = IsSelected(ListEntry(list, n));
  bool moved = false;
  // The selection flags travel with the tokens, so later comparisons in the walk see the list as
  // it now stands.
  auto swap = [&](int32_t a, int32_t b) {
    std::swap(tokens[size_t(a)], tokens[size_t(b)]);
    const bool t = selected[size_t(a)];
    selected[size_t(a)] = selected[size_t(b)];
    selected[size_t(b)] = t;
    moved = true;
  };
  if (forward) {
    // Starting at the front end lets a run of selected entries move together: in A B c, B passes c
    // first, then A does, giving c A B. Walking the other way would carry one entry along several
    // places in a single step.
    for (int32_t i = count - 2; i >= 0; --i)
      if (selected[size_t(i)] && !selected[size_t(i + 1)]) swap(i, i + 1);
  } else {
    for (int32_t i = 1; i < count; ++i)
      if (selected[size_t(i)] && !selected[size_t(i - 1)]) swap(i, i - 1);
  }
  if (moved) PutTokens(list, tokens);
  return moved;
}

// Every selected entry after every unselected one (front), or before.
bool SelectedAtEnd(Handle list, bool toFront) {
  // Only a mixed order fails: going to the front, an unselected entry after a selected one; going
  // to the back, a selected entry after an unselected one. A list with all or none selected counts
  // as already in place.
  bool seenOther = false, seenSelected = false;
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    const bool selected = IsSelected(ListEntry(list, n));
    if (toFront && !selected && seenSelected) return false;
    if (!toFront && selected && seenOther) return false;
    seenSelected = seenSelected || selected;
    seenOther = seenOther || !selected;
  }
  return true;
}

// Tells whether StepSelected would swap anything, without touching the list. For c A B with A and
// B selected, forward is false and backward is true.
bool HasMovableNeighbour(Handle list, bool forward) {
  const int32_t count = ListCount(list);
  for (int32_t n = 1; n <= count; ++n) {
    if (!IsSelected(ListEntry(list, n))) continue;
    const int32_t other = forward ? n + 1 : n - 1;
    if (other >= 1 && other <= count && !IsSelected(ListEntry(list, other))) return true;
  }
  return false;
}

// Links with two or more members that hold selected objects are reordered
// as the page was.
// The link's member list from before the step, kept once for its undo.
void KeepLinkMembers(ChartDocument* d, Handle link) {
  // A copy already in the slot is the older state, the one undo has to return to, so a later
  // change must not replace it.
  if (SlotHandle(SlotIn(link, kLinkPreviousObjects)) != nullptr) return;
  Handle copy = nullptr;
  if (CopyChartObjectList(d, SlotHandle(SlotIn(link, kLinkObjects)), &copy) == 0)
    SetSlotHandle(SlotIn(link, kLinkPreviousObjects), copy);
}

void ReorderLinks(ChartDocument* d, bool oneStep, bool forward) {
  for (Handle link = d->links; link != nullptr; link = NextLink(link)) {
    Handle members = SlotHandle(SlotIn(link, kLinkObjects));
    if (ListCount(members) < 2 || CountSelected(members) == 0) continue;
    // The copy has to be taken before the reordering, which works on the link's own list in place.
    KeepLinkMembers(d, link);
    const bool changed = oneStep ? StepSelected(members, forward) : MoveSelectedToEnd(members, forward);
    if (changed) d->linksChanged = 1;
  }
}

// In the links, each entry of the group gives way to the group's members.
void ExpandGroupInLinks(ChartDocument* d, Handle group) {
  // A link holding X, G, Y, where G groups A and B, ends up holding X, A, B, Y. The group's own
  // member list is only read here, so several links can be expanded from it.
  Handle members = MembersOf(group);
  for (Handle link = d->links; link != nullptr; link = NextLink(link)) {
    Handle list = SlotHandle(SlotIn(link, kLinkObjects));
    const int32_t count = ListCount(list);
    int32_t found = 0;
    for (int32_t n = 1; n <= count; ++n) found += ListEntry(list, n) == group ? 1 : 0;
    if (found == 0) continue;
    Handle expanded = nullptr;
    if (NewChartObjectList(0, &expanded) != 0) continue;
    bool failed = false;
    // The replacement is built completely before the link is touched. If an append fails, the
    // partial list is dropped and the link keeps its old entries, group included.
    for (int32_t n = 1; n <= count && !failed; ++n) {
      Handle entry = ListEntry(list, n);
      if (entry != group) {
        failed = AppendToChartObjectList(entry, expanded) != 0;
        continue;
      }
      for (int32_t m = 1; m <= ListCount(members) && !failed; ++m)
        failed = AppendToChartObjectList(ListEntry(members, m), expanded) != 0;
    }
    if (failed) {
      DisposeListShell(&expanded);
      continue;
    }
    KeepLinkMembers(d, link);
    // The old list leaves its slot before the new one goes in. Just the list itself is disposed
    // of, because its objects live on as entries of the expanded one.
    Handle old = TakeSlotHandle(SlotIn(link, kLinkObjects));
    DisposeListShell(&old);
    SetSlotHandle(SlotIn(link, kLinkObjects), expanded);
    d->linksChanged = 1;
  }
}

// Code 1 is the left edge, 2 the middle, 3 the right edge. The middle is summed in 64 bits, since
// two large coordinates could overflow 32.
int32_t ReferenceH(const ObjectRect& r, int16_t code) {
  switch (code) {
    case 1: return r.left;
    case 2: return int32_t((int64_t(r.left) + r.right) / 2);
    case 3: return r.right;
    default: return 0;
  }
}
// The same codes for the vertical axis: 1 top, 2 middle, 3 bottom.
int32_t ReferenceV(const ObjectRect& r, int16_t code) {
  switch (code) {
    case 1: return r.top;
    case 2: return int32_t((int64_t(r.top) + r.bottom) / 2);
    case 3: return r.bottom;
    default: return 0;
  }
}

void AlignOffset(ChartDocument* d, Handle object, int16_t h, int16_t v, int32_t targetH, int32_t targetV,
                 int32_t* dh, int32_t* dv) {
  // Code 0 leaves its axis alone. Otherwise the offset is what brings the object's reference onto
  // the target: a left edge at 340 with target 100 gives -240.
  const ObjectRect r = GetObjectBounds(d, object);
  *dh = h == 0 ? 0 : targetH - ReferenceH(r, h);
  *dv = v == 0 ? 0 : targetV - ReferenceV(r, v);
}

// Turns a member about (cx, cy) by the change of its group's angle.
void TurnAbout(ChartDocument* d, Handle object, int32_t cx, int32_t cy, int32_t delta) {
  // Members get the change of angle, not the final angle, so they keep their angles relative to
  // one another.
  SetObjectAngle(NormaliseAngle(AngleOf(object) + delta), object);
  if (ObjectKind(object) == kGroupKind) {
    Handle members = MembersOf(object);
    // The same centre is passed down to every level, so members of nested groups turn about the
    // outermost group's centre. The nested group's bounds can be recomputed only once its members
    // have moved.
    for (int32_t n = 1; n <= ListCount(members); ++n) TurnAbout(d, ListEntry(members, n), cx, cy, delta);
    RecomputeObjectBounds(d, object);
    return;
  }
  // A single object is moved by the difference between its old and its rotated centre; its own
  // angle was set above. Mind the order: GetObjectCentre gives vertical first, while MoveObject
  // takes horizontal first.
  int32_t v = 0, h = 0;
  GetObjectCentre(object, &v, &h);
  DocPoint centre{v, h};
  RotateDocPoint(&centre, cx, cy, delta);
  MoveObject(d, centre.x - h, centre.y - v, object);
  DropCachedDrawing(d, object);
}

// A new side keeping the named edge or the centre, within the limits.
void ApplySide(int16_t code, int32_t side, int32_t* low, int32_t* high) {
  // The limits apply before the edges are placed, so the kept edge stays exact even when the side
  // is clamped. For edges 1000 and 5000 and a new side of 2000, code 1 gives 1000 to 3000, code 2
  // gives 2000 to 4000, and code 3 gives 3000 to 5000.
  if (side < kArrangeShortestSide) side = kArrangeShortestSide;
  if (side > kChartLongestSide) side = kChartLongestSide;
  switch (code) {
    case 1: *high = *low + side; break;
    case 2: {
      // The high edge is then set from the new low one, so an odd side keeps its full length
      // although its half is truncated.
      const int64_t centre = (int64_t(*low) + *high) / 2;
      *low = int32_t(centre - side / 2);
      *high = *low + side;
      break;
    }
    case 3: *low = *high - side; break;
    default: break;
  }
}

// Vertical codes name the top (1) or the bottom (3) edge; the top is the
// higher value, so as (low, high) sides the two swap.
int16_t VerticalSideCode(int16_t code) { return code == 1 ? 3 : code == 3 ? 1 : code; }

}  // namespace chart_arrange_detail

using namespace chart_arrange_detail;

DocRect ChartPageRect(ChartDocument* d) {
  DocRect page{};
  GetDocumentFrame(d, &page);
  return page;
}

bool ObjectTouchesPage(ChartDocument* d, Handle object) {
  return object != nullptr && TouchesAfterMove(d, ChartPageRect(d), object, 0, 0);
}

// Tests one common shift for the whole list and moves nothing. An empty list passes.
bool MoveKeepsOnPage(ChartDocument* d, int32_t dh, int32_t dv, Handle list) {
  const DocRect page = ChartPageRect(d);
  for (int32_t n = 1; n <= ListCount(list); ++n)
    if (!TouchesAfterMove(d, page, ListEntry(list, n), dh, dv)) return false;
  return true;
}

void FailOffPage(ChartDocument* d) { ChartErrorAlert(d, kChartOffPage); }

int16_t NormaliseAngle(int32_t angle) {
  // The remainder keeps the sign of its operand, so negative angles need the correction: -450
  // leaves -90, which becomes 270. The result is within 0 to 359.
  angle %= 360;
  if (angle < 0) angle += 360;
  return int16_t(angle);
}

// The result in angle counts only when this returns true: a mismatch can leave the first member's
// angle behind, and a group without members returns false without writing it.
bool MembersShareAngle(Handle group, int16_t* angle) {
  Handle members = MembersOf(group);
  bool any = false;
  for (int32_t n = 1; n <= ListCount(members); ++n) {
    Handle m = ListEntry(members, n);
    int16_t a = AngleOf(m);
    if (ObjectKind(m) == kGroupKind) {
      int16_t inner = 0;
      // A nested group must agree inside as well as with its own angle; its angle alone would not
      // show members turned separately.
      if (!MembersShareAngle(m, &inner) || inner != a) return false;
    }
    if (any && a != *angle) return false;
    *angle = a;
    any = true;
  }
  return any;
}

void GroupSelection(ChartDocument* d) {
  Handle selected = SelectionMembers(d);
  if (ListCount(selected) < 2) return;
  FinishUndo(d);
  MarkChartModified(d);
  Handle members = nullptr;
  if (CopyChartObjectList(d, selected, &members) != 0) return;
  Handle group = nullptr;
  // Once this succeeds the copied list belongs to the group as its member list; on failure it is
  // still owned here and has to be disposed of.
  if (NewGroupObject(d, members, &group) != 0) {
    DisposeListShell(&members);
    return;
  }
  SetObjectId(TakeNextObjectId(d), group);
  Handle saved = nullptr;
  // The page's order is copied before the entries are taken out. If the copy fails, the grouping
  // goes ahead but no undo action is begun.
  if (CopyChartObjectList(d, d->objects, &saved) == 0) BeginUndoAction(d, kChartUndoGroup);
  Handle page = d->objects;
  int32_t first = 0, last = 0, taken = 0;
  for (int32_t n = 1; n <= ListCount(page); ++n) {
    if (!IsSelected(ListEntry(page, n))) continue;
    if (first == 0) first = n;
    last = n;
    ++taken;
  }
  // The group takes the place of the rearmost selected object, and the other selected slots are
  // emptied and then closed up. With B and D selected, a B c D e becomes a G c e.
  for (int32_t n = first + 1; n <= last; ++n)
    if (IsSelected(ListEntry(page, n))) TakeSlotHandle(EntrySlot(page, n));
  SetSlotHandle(EntrySlot(page, first), group);
  CompactChartObjectList(page);
  (void)taken;
  // Selection passes from the members to the group, and must do so before RebuildSelection, or the
  // members would still count as selected.
  for (int32_t n = 1; n <= ListCount(members); ++n) SetFlagBits(ListEntry(members, n), kObjectSelected, false);
  SetFlagBits(group, kObjectSelected, true);
  if (saved != nullptr) {
    // UngroupSelection puts the same mark on the groups it dissolves. In both cases the group is
    // in just one of two lists, the page's or the one kept for undo.
    SetFlagBits(group, kObjectMark15, true);
    d->undo.savedList = saved;
  }
  RebuildSelection(d);
  InvalidateObject(d, group);
  d->lastActionKind = 10;
}

void UngroupSelection(ChartDocument* d) {
  FinishUndo(d);
  Handle page = d->objects;
  Handle selected = SelectionMembers(d);
  if (ListCount(selected) == 0) return;
  // Mark 14 notes what was selected at the start, so the passes below do not depend on selection
  // flags that change on the way.
  for (int32_t n = 1; n <= ListCount(selected); ++n) SetFlagBits(ListEntry(selected, n), kObjectMark14, true);
  int32_t total = 0;
  bool anyGroup = false;
  // The new length is counted first, as the list is created at full size: a marked group counts
  // its members, anything else counts one. X, a group of three and Y make five.
  for (int32_t n = 1; n <= ListCount(page); ++n) {
    Handle object = ListEntry(page, n);
    const bool marked = (ObjectFlags(object) & kObjectMark14) != 0 && ObjectKind(object) == kGroupKind;
    anyGroup = anyGroup || marked;
    total += marked ? ListCount(MembersOf(object)) : 1;
  }
  Handle expanded = nullptr;
  // If no group is selected, the result would be too long, or the list cannot be created, the page
  // and the undo record stay as they are and only the marks are cleared below.
  if (anyGroup && total <= kObjectListLongest && NewChartObjectList(total, &expanded) == 0) {
    MarkChartModified(d);
    BeginUndoAction(d, kChartUndoUngroup);
    int32_t at = 0;
    for (int32_t n = 1; n <= ListCount(page); ++n) {
      Handle object = ListEntry(page, n);
      if ((ObjectFlags(object) & kObjectMark14) == 0 || ObjectKind(object) != kGroupKind) {
        SetSlotHandle(EntrySlot(expanded, ++at), object);
        continue;
      }
      ExpandGroupInLinks(d, object);
      const bool wasSelected = IsSelected(object);
      InvalidateObject(d, object);
      Handle members = MembersOf(object);
      // The members go in where the group was and in their own order, so the stacking on the page
      // looks the same. Only one level is opened; a nested group arrives whole.
      for (int32_t m = 1; m <= ListCount(members); ++m) {
        Handle member = ListEntry(members, m);
        SetSlotHandle(EntrySlot(expanded, ++at), member);
        if (wasSelected) SetFlagBits(member, kObjectSelected, true);
      }
      SetFlagBits(object, kObjectSelected, false);
      SetFlagBits(object, kObjectMark15, true);
    }
    // The old list is not disposed of: the undo record takes it over, and the expanded list
    // becomes the page's.
    d->undo.savedList = page;
    d->objects = expanded;
    RebuildSelection(d);
  }
  for (int32_t n = 1; n <= ListCount(d->objects); ++n) SetObjectMark14(false, ListEntry(d->objects, n));
  for (int32_t n = 1; n <= ListCount(page); ++n)
    if (expanded == nullptr) SetObjectMark14(false, ListEntry(page, n));
}

void BringToFrontOrBack(ChartDocument* d, bool toFront) {
  Handle page = d->objects;
  Handle selected = SelectionMembers(d);
  // Leaving here when the order is already right avoids an undo step that would change nothing.
  if (ListCount(selected) == 0 || SelectedAtEnd(page, toFront)) return;
  Handle saved = nullptr;
  // The copy is made before any other change, so when it fails the document and its present undo
  // action are untouched.
  if (CopyChartObjectList(d, page, &saved) != 0) return;
  MarkChartModified(d);
  FinishUndo(d);
  InvalidateObjects(d, selected);
  SetListChanged(true, selected);
  d->changeMask |= 1;
  BeginUndoAction(d, kChartUndoFrontBack);
  // The direction is kept beside the saved order: 1 for front, 0 for back.
  d->undo.numbers[0] = toFront ? 1 : 0;
  d->undo.savedList = saved;
  (void)MoveSelectedToEnd(page, toFront);
  // Links follow the same selection flags as the page, so their members take the same relative
  // order.
  ReorderLinks(d, false, toFront);
  d->needsRedraw = 1;
}

void MoveOneStep(ChartDocument* d, bool forward) {
  Handle page = d->objects;
  // A selection may be at the end already, or have only selected neighbours ahead; nothing could
  // swap then, and no undo step is made.
  if (!HasMovableNeighbour(page, forward)) return;
  Handle saved = nullptr;
  if (CopyChartObjectList(d, page, &saved) != 0) return;
  MarkChartModified(d);
  FinishUndo(d);
  Handle selected = SelectionMembers(d);
  InvalidateObjects(d, selected);
  SetListChanged(true, selected);
  d->changeMask |= 1;
  BeginUndoAction(d, kChartUndoOneStep);
  d->undo.numbers[0] = forward ? 1 : 0;
  d->undo.savedList = saved;
  (void)StepSelected(page, forward);
  ReorderLinks(d, true, forward);
  d->needsRedraw = 1;
}

uint32_t AlignSelection(ChartDocument* d, int16_t horizontal, int16_t vertical, int32_t targetH, int32_t targetV) {
  Handle selected = SelectionMembers(d);
  if (ListCount(selected) == 0) return 0;
  // Positions must be saved before the first object moves; afterwards the old ones are gone.
  SaveAttributesForUndo(d, kAttributePosition, kAttributeMaskAll);
  for (int32_t n = ListCount(selected); n >= 1; --n) {
    Handle object = ListEntry(selected, n);
    int32_t dh = 0, dv = 0;
    AlignOffset(d, object, horizontal, vertical, targetH, targetV, &dh, &dv);
    // Objects already on the target are neither redrawn nor marked as changed.
    if (dh == 0 && dv == 0) continue;
    InvalidateObject(d, object);
    MarkChanged(d, object);
    MoveObject(d, dh, dv, object);
    // The first invalidation covers the place the object leaves, this one the place it arrives at.
    InvalidateObject(d, object);
  }
  return kRedrawPositions;
}

// A dry run of AlignSelection with the same AlignOffset, so the test and the move cannot disagree.
// Each object has an offset of its own, which is why the single shift of MoveKeepsOnPage would not
// do.
bool AlignKeepsOnPage(ChartDocument* d, int16_t horizontal, int16_t vertical, int32_t targetH, int32_t targetV,
                      Handle list) {
  const DocRect page = ChartPageRect(d);
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    int32_t dh = 0, dv = 0;
    AlignOffset(d, object, horizontal, vertical, targetH, targetV, &dh, &dv);
    if (!TouchesAfterMove(d, page, object, dh, dv)) return false;
  }
  return true;
}

int16_t AlignSelectionToItself(ChartDocument* d, int16_t horizontal, int16_t vertical) {
  Handle selected = SelectionMembers(d);
  if (ListCount(selected) == 0) return 0;
  // The targets come from the bounds of the whole selection and are fixed before anything moves.
  // Selected objects spanning 100 to 900 across all get the left target 100, the middle 500 or the
  // right 900.
  const ObjectRect all = GetObjectBounds(d, d->selection);
  const int32_t targetH = ReferenceH(all, horizontal), targetV = ReferenceV(all, vertical);
  // All or nothing: one object that would leave the page stops the alignment for the rest, with an
  // alert and the error code as result.
  if (!AlignKeepsOnPage(d, horizontal, vertical, targetH, targetV, selected)) {
    FailOffPage(d);
    return kChartOffPage;
  }
  MarkChartModified(d);
  d->changeMask |= AlignSelection(d, horizontal, vertical, targetH, targetV);
  UpdateSelectionBounds(d);
  return 0;
}

uint32_t RotateSelection(ChartDocument* d, int16_t angle, bool absolute) {
  Handle selected = SelectionMembers(d);
  if (ListCount(selected) == 0) return 0;
  Handle copy = nullptr;
  if (CopyChartObjectList(d, selected, &copy) != 0) copy = nullptr;
  FinishUndo(d);
  // An absolute angle overwrites old angles that may all differ, so each object's rotation is
  // saved. A relative turn is recorded by its angle and the list it applied to, so only that case
  // keeps the copy.
  if (absolute) {
    DisposeListShell(&copy);
    SaveAttributesForUndo(d, kAttributeRotation, kAttributeMaskAll);
  } else if (copy != nullptr) {
    BeginUndoAction(d, kChartUndoRotate);
    d->undo.numbers[0] = angle;
    d->undo.savedList = copy;
  }
  MarkChartModified(d);
  RotateList(d, angle, absolute, selected);
  d->changeMask |= kRedrawRotation;
  UpdateSelectionBounds(d);
  return kRedrawRotation;
}

void TurnObject(ChartDocument* d, int16_t angle, bool absolute, Handle object) {
  const int16_t old = AngleOf(object);
  // A relative turn wraps round: 350 plus 20 gives 10. For a group the members then receive 10 -
  // 350 = -340, the same turn as 20 once normalised.
  const int16_t turned = NormaliseAngle(absolute ? int32_t(angle) : int32_t(old) + angle);
  if (ObjectKind(object) == kGroupKind) {
    int32_t cv = 0, ch = 0;
    // The centre is read before any member turns, as all of them have to go round the same point.
    // It arrives vertical first and is passed on horizontal first.
    GetObjectCentre(object, &cv, &ch);
    Handle members = MembersOf(object);
    for (int32_t m = 1; m <= ListCount(members); ++m) TurnAbout(d, ListEntry(members, m), ch, cv, turned - old);
    SetObjectAngle(turned, object);
    RecomputeObjectBounds(d, object);
  } else {
    SetObjectAngle(turned, object);
    DropCachedDrawing(d, object);
  }
}

void RotateList(ChartDocument* d, int16_t angle, bool absolute, Handle list) {
  for (int32_t n = ListCount(list); n >= 1; --n) {
    Handle object = ListEntry(list, n);
    // Invalidated both before and after the turn, because a rotated object can cover a different
    // area.
    InvalidateObject(d, object);
    TurnObject(d, angle, absolute, object);
    MarkChanged(d, object);
    InvalidateObject(d, object);
  }
}

uint32_t ResizeObjectToSize(ChartDocument* d, bool absolute, int16_t horizontal, int16_t vertical, int32_t width,
                            int32_t height, Handle object) {
  ObjectRect r = GetStoredBounds(object);
  // Vertical values grow upwards, so the height is top minus bottom.
  const int32_t presentW = r.right - r.left, presentH = r.top - r.bottom;
  // A relative change is added in 64 bits and held between 0 and the longest side. An absolute
  // value passes unchanged, and a negative one leaves its side alone through the tests below.
  auto wanted = [absolute](int32_t present, int32_t value) {
    if (absolute) return value;
    const int64_t sum = int64_t(present) + value;
    return sum < 0 ? 0 : int32_t(sum > kChartLongestSide ? kChartLongestSide : sum);
  };
  int32_t newW = wanted(presentW, width), newH = wanted(presentH, height);
  // A side of zero length stays zero, so a flat object keeps its flatness; this also keeps the
  // division by presentW below from dividing by zero.
  const bool changeW = horizontal != 0 && presentW != 0 && newW >= 0;
  const bool changeH = vertical != 0 && presentH != 0 && newH >= 0;
  int16_t common = 0;
  // True for a group unless its members, nested ones included, all share the group's own angle.
  // Stretching one axis would distort members turned differently, so width and height then change
  // in proportion.
  const bool keepProportions = ObjectKind(object) == kGroupKind &&
                               !(MembersShareAngle(object, &common) && common == AngleOf(object));
  if (keepProportions) {
    if (changeW) {
      ApplySide(horizontal, newW, &r.left, &r.right);
      // The ratio uses the width after its limits, not the one asked for, so the height follows
      // what was really applied. Going from 4000 to 6000 gives 0x18000, or 1.5 in 16.16 form, and
      // a height of 2000 becomes 3000.
      const Fixed ratio = Fixed((int64_t(r.right - r.left) << 16) / presentW);
      if (vertical != 0 && presentH != 0)
        ApplySide(VerticalSideCode(vertical), int32_t((int64_t(presentH) * ratio) >> 16), &r.bottom, &r.top);
    } else if (changeH) {
      ApplySide(VerticalSideCode(vertical), newH, &r.bottom, &r.top);
    }
  } else {
    if (changeW) ApplySide(horizontal, newW, &r.left, &r.right);
    if (changeH) ApplySide(VerticalSideCode(vertical), newH, &r.bottom, &r.top);
  }
  const ObjectRect old = GetStoredBounds(object);
  // Compared after the limits, so a request that is clamped back to the present size reports no
  // change and causes no redraw.
  if (r.top == old.top && r.left == old.left && r.bottom == old.bottom && r.right == old.right) return 0;
  InvalidateObject(d, object);
  SetObjectBoundsTo(d, r, object);
  MarkChanged(d, object);
  InvalidateObject(d, object);
  return kRedrawSizes;
}

uint32_t ResizeSelectionTo(ChartDocument* d, bool absolute, int16_t horizontal, int16_t vertical, int32_t width,
                           int32_t height, Handle list) {
  uint32_t flags = 0;
  for (int32_t n = ListCount(list); n >= 1; --n)
    flags |= ResizeObjectToSize(d, absolute, horizontal, vertical, width, height, ListEntry(list, n));
  // The document is marked as modified only if at least one object really changed size.
  if (flags != 0) {
    MarkChartModified(d);
    d->changeMask |= flags;
    UpdateSelectionBounds(d);
  }
  return flags;
}

uint32_t ScaleObjectBy(ChartDocument* d, Handle object, Fixed horizontalFactor, Fixed verticalFactor,
                       int16_t horizontal, int16_t vertical) {
  int32_t w = 0, h = 0;
  GetObjectSize(object, &w, &h);
  // The factors are 16.16 fixed point: 0x8000 turns 4000 into 2000. The 64-bit product prevents
  // overflow, and the shift rounds down.
  const int32_t newW = int32_t((int64_t(w) * horizontalFactor) >> 16);
  const int32_t newH = int32_t((int64_t(h) * verticalFactor) >> 16);
  if (newW == w && newH == h) return 0;
  // The scaled sizes go in as absolute values, so the anchor codes and side limits apply as for a
  // typed size; code 0 leaves its axis alone whatever the factor.
  return ResizeObjectToSize(d, true, horizontal, vertical, newW, newH, object);
}
