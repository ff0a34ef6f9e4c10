// The set operations on lists of grid ranges. Both keep the list's ranges
// pairwise disjoint when they were so before; the union merges neighbours
// that share a full side so that a selection grown cell by cell or run by
// run stays a few ranges.
//
// Open ends are kGridOpenEnd, the largest int32: sums that step past an end
// are taken in 64 bits, and a part beyond an open end never exists because
// nothing lies past it.
#include <algorithm>

#include "framework/controls/grid/vgrid.h"

namespace {

// The list gets its own copy; a failed allocation loses the cells, so it is
// reported where it can be: nothing else of the operation is undone.
void AppendCopy(const VGridRange& range, VChainListPtrOf<VGridRange*>& list) {
  if (VGridRange* copy = new VGridRange(range)) list.Append(copy);
}

// Takes the range at the position out of the list without deleting it.
VGridRange* TakeOut(VChainListPtrOf<VGridRange*>& list, int32_t position) {
  VGridRange* range = list.GetAt(position);
  list.RemoveAt(position, true);
  return range;
}

// The parts of outer around inner (inner lies within outer's rows and
// columns where they overlap): left and right parts span outer's rows, top
// and bottom parts inner's columns. fn(part) for each part that exists.
template <typename F>
void PartsAround(const VGridRange& outer, const VGridRange& inner, F fn) {
  if (outer.left < inner.left) fn(VGridRange(outer.left, outer.top, inner.left - 1, outer.bottom));
  if (outer.top < inner.top) fn(VGridRange(inner.left, outer.top, inner.right, inner.top - 1));
  if (outer.bottom > inner.bottom) fn(VGridRange(inner.left, inner.bottom + 1, inner.right, outer.bottom));
  if (outer.right > inner.right) fn(VGridRange(inner.right + 1, outer.top, outer.right, outer.bottom));
}

// Whether two spans touch or overlap: a.end + 1 >= b.start and b.end >=
// a.start - 1.
bool SpansTouch(int32_t aStart, int32_t aEnd, int32_t bStart, int32_t bEnd) {
  return int64_t(aEnd) + 1 >= bStart && int64_t(bEnd) >= int64_t(aStart) - 1;
}

}  // namespace

VGridRange VGridRange::Intersection(const VGridRange& other) const {
  if (!Overlaps(other)) return VGridRange(0, 0, 0, 0);
  return VGridRange(std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                    std::min(bottom, other.bottom));
}

void VGridRange::CopyList(const VChainListOf<VGridRange*>& from, VChainListPtrOf<VGridRange*>& to) {
  for (int32_t i = 1; i <= from.GetCount(); ++i) AppendCopy(*from.GetAt(i), to);
}

void VGridRange::AddToList(const VGridRange& range, VChainListPtrOf<VGridRange*>& list) {
  if (range.IsEmpty()) return;
  // Ranges the new one covers are dropped first.
  for (int32_t i = list.GetCount(); i >= 1; --i) {
    if (range.Contains(*list.GetAt(i))) list.RemoveAt(i, false);
  }
  for (int32_t i = 1; i <= list.GetCount(); ++i) {
    const VGridRange& p = *list.GetAt(i);
    if (p.Contains(range)) return;
    const bool sameRows = p.top == range.top && p.bottom == range.bottom;
    const bool sameColumns = p.left == range.left && p.right == range.right;
    if ((sameRows && SpansTouch(p.left, p.right, range.left, range.right)) ||
        (sameColumns && SpansTouch(p.top, p.bottom, range.top, range.bottom))) {
      VGridRange* merged = TakeOut(list, i);
      merged->left = std::min(merged->left, range.left);
      merged->right = std::max(merged->right, range.right);
      merged->top = std::min(merged->top, range.top);
      merged->bottom = std::max(merged->bottom, range.bottom);
      AddToList(*merged, list);
      delete merged;
      return;
    }
    if (p.Overlaps(range)) {
      // Only the cells outside p are new; each part may merge on its own.
      const VGridRange inside = p;
      const VGridRange cut = range.Intersection(inside);
      // Left and right parts span the range's rows, top and bottom parts its
      // columns (their corners overlap the sides, which the union absorbs).
      if (range.left < cut.left) AddToList(VGridRange(range.left, range.top, cut.left - 1, range.bottom), list);
      if (range.top < cut.top) AddToList(VGridRange(range.left, range.top, range.right, cut.top - 1), list);
      if (range.right > cut.right) AddToList(VGridRange(cut.right + 1, range.top, range.right, range.bottom), list);
      if (range.bottom > cut.bottom) AddToList(VGridRange(range.left, cut.bottom + 1, range.right, range.bottom), list);
      return;
    }
  }
  AppendCopy(range, list);
}

void VGridRange::SubtractFromList(const VGridRange& range, VChainListPtrOf<VGridRange*>& list) {
  VGridRange rest = range;
  int32_t i = 1;
  while (!rest.IsEmpty() && i <= list.GetCount()) {
    VGridRange& p = *list.GetAt(i);
    if (rest.Contains(p)) {
      VGridRange* gone = TakeOut(list, i);
      const VGridRange inner = *gone;
      delete gone;
      PartsAround(rest, inner, [&](const VGridRange& part) { SubtractFromList(part, list); });
      return;
    }
    if (p.Contains(rest)) {
      VGridRange* outer = TakeOut(list, i);
      PartsAround(*outer, rest, [&](const VGridRange& part) { AppendCopy(part, list); });
      delete outer;
      return;
    }
    if (!p.Overlaps(rest)) {
      ++i;
      continue;
    }
    const bool sameRows = p.top == rest.top && p.bottom == rest.bottom;
    const bool sameColumns = p.left == rest.left && p.right == rest.right;
    if (sameRows || sameColumns) {
      // The overlap is cut off both; what is left of rest goes on walking.
      int32_t& restStart = sameRows ? rest.left : rest.top;
      int32_t& restEnd = sameRows ? rest.right : rest.bottom;
      int32_t& pStart = sameRows ? p.left : p.top;
      int32_t& pEnd = sameRows ? p.right : p.bottom;
      if (restStart < pStart) {
        const int32_t restLast = restEnd;
        restEnd = pStart - 1;
        pStart = restLast + 1;
      } else {
        const int32_t restFirst = restStart;
        restStart = pEnd + 1;
        pEnd = restFirst - 1;
      }
      if (p.IsEmpty()) list.RemoveAt(i, false);
      else ++i;
      continue;
    }
    const VGridRange cut = rest.Intersection(p);
    SubtractFromList(cut, list);
    PartsAround(rest, cut, [&](const VGridRange& part) { SubtractFromList(part, list); });
    return;
  }
}
