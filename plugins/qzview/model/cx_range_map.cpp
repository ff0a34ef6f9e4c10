/*
 * Keeps attribute records for rectangles of cells and for single lines, and finds the record that
 * applies at a place. The range map's entries form one list; setting or resetting a range cuts the
 * entries it overlaps and adds the pieces back, which keeps them disjoint. Lookups can go through
 * an index whose item numbers are list positions, so an operation that moves, resizes or removes
 * entries calls Changed() to drop it until BuildIndex() runs again. The line maps hold a list
 * sorted by line number, with a retained record for each line.
 */
#include "plugins/qzview/model/cx_range_map.h"

#include <algorithm>

#include "plugins/qzview/model/cx_sheet_document.h"
#include "plugins/qzview/model/cx_styles.h"

namespace {

CXIndexRect IndexRect(const CXRange& range) { return CXIndexRect{range.top, range.left, range.bottom, range.right}; }

}  // namespace

const CXRangeAttributes* CXRangeAttributeMap::FindAt(int32_t column, int32_t row) const {
  if (index_) {
    // The index takes the row first, the reverse of this method's parameters. It answers the
    // smallest item number, which is the same entry the walk below would meet first.
    const int32_t position = index_->FindItem(row, column);
    return position > 0 && position <= Count() ? &At(position) : nullptr;
  }
  for (const CXRangeAttributes& entry : entries_) {
    if (entry.range.Contains(column, row)) return &entry;
  }
  return nullptr;
}

void CXRangeAttributeMap::BuildIndex() {
  if (index_) return;
  auto index = std::make_unique<CXRangeIndex>();
  index->AddMany(entries_.data(), 1, Count(), [](const CXRangeAttributes& entry) { return IndexRect(entry.range); });
  index_ = std::move(index);
}

void CXRangeAttributeMap::Add(const CXRangeAttributes& entry) {
  // Appended before the index is fed, so that Count() is already the new entry's position. Overlap
  // with other entries is not checked here.
  entries_.push_back(entry);
  // The new entry is the last position: the index takes it as it is.
  if (index_) index_->Add(IndexRect(entry.range), Count());
}

void CXRangeAttributeMap::RemoveAt(int32_t position) {
  if (position < 1 || position > Count()) return;
  entries_.erase(entries_.begin() + (position - 1));
  // Entries behind the removed one have moved down a position, so the index's item numbers no
  // longer fit. A refused position returns earlier and leaves the index in place.
  Changed();
}

void CXRangeAttributeMap::Clear() {
  entries_.clear();
  Changed();
}

void CXRangeAttributeMap::CopyFrom(const CXRangeAttributeMap& other) {
  entries_ = other.entries_;
  Changed();
}

void CXRangeAttributeMap::InsertColumns(int32_t at, int32_t count) {
  // The index holds its own copies of the sides, so moving the ranges makes it stale even though
  // no position changes.
  for (CXRangeAttributes& entry : entries_) entry.range.InsertColumns(at, count);
  Changed();
}

void CXRangeAttributeMap::InsertRows(int32_t at, int32_t count) {
  for (CXRangeAttributes& entry : entries_) entry.range.InsertRows(at, count);
  Changed();
}

void CXRangeAttributeMap::DeleteColumns(int32_t first, int32_t count) {
  for (CXRangeAttributes& entry : entries_) entry.range.DeleteColumns(first, count);
  std::erase_if(entries_, [](const CXRangeAttributes& entry) { return entry.range.IsEmpty(); });
  Changed();
}

void CXRangeAttributeMap::DeleteRows(int32_t first, int32_t count) {
  for (CXRangeAttributes& entry : entries_) entry.range.DeleteRows(first, count);
  std::erase_if(entries_, [](const CXRangeAttributes& entry) { return entry.range.IsEmpty(); });
  Changed();
}

bool CXRangeAttributeMap::Extract(const CXRange& range, CXRange* overlap, CXCellAttributes* attributes) {
  auto at = std::find_if(entries_.begin(), entries_.end(),
                         [&](const CXRangeAttributes& entry) { return entry.range.Overlaps(range); });
  if (at == entries_.end()) return false;
  // A copy, because the erase below invalidates `at`. With an entry over rows 1 to 10 and a range
  // over rows 4 to 6 of the same columns, rows 1 to 3 and 7 to 10 go to the end of the list and
  // rows 4 to 6 are given out.
  const CXRangeAttributes entry = *at;
  entries_.erase(at);
  CXRange parts[4];
  const int32_t n = CXSplitAround(entry.range, range, parts);
  for (int32_t i = 0; i < n; ++i) entries_.push_back(CXRangeAttributes{parts[i], entry.attributes});
  Changed();
  *overlap = entry.range.Intersection(range);
  *attributes = entry.attributes;
  return true;
}

void CXRangeAttributeMap::Set(const CXSheetDocument* document, const CXCellAttributes& neutral,
                              std::vector<WorkItem> work) {
  // Items are taken from the back, so where two given items overlap, the one nearer the front is
  // applied last. The loop ends because each Extract takes an overlap out of the entries, leaving
  // less for the remaining work to meet.
  while (!work.empty()) {
    WorkItem item = work.back();
    work.pop_back();
    CXRange overlap;
    CXCellAttributes under;
    if (!Extract(item.range, &overlap, &under)) {
      if (!item.attributes.Matches(neutral)) Add(CXRangeAttributes{item.range, item.attributes});
      continue;
    }
    // A style found in the document's list clears the old record before the item is laid over it.
    // Without a document or a matching style, the id is dropped from the item and its other
    // attributes are still applied.
    if (item.attributes.styleId != kCXIdUndefined) {
      const CXStyleList* styles = document ? document->Styles() : nullptr;
      if (styles && styles->Find(uint16_t(item.attributes.styleId))) under.Clear();
      else item.attributes.styleId = kCXIdUndefined;
    }
    under.Apply(item.attributes);
    // Nothing of the old record shows through, so the item goes back whole. Its overlap is already
    // out of the list, and once no entry overlaps it, it is added as one rectangle instead of
    // several pieces.
    if (under.Matches(item.attributes)) {
      work.push_back(item);
      continue;
    }
    CXRange parts[4];
    // The merged record holds for the overlap only; the rest of the item returns to the work list,
    // where it may meet other entries.
    const int32_t n = CXSplitAround(item.range, overlap, parts);
    for (int32_t i = 0; i < n; ++i) work.push_back(WorkItem{parts[i], item.attributes});
    if (!under.Matches(neutral)) Add(CXRangeAttributes{overlap, under});
  }
}

void CXRangeAttributeMap::SetRange(const CXSheetDocument* document, const CXCellAttributes& neutral,
                                   const CXRange& range, const CXCellAttributes& attributes) {
  Set(document, neutral, std::vector<WorkItem>{WorkItem{range, attributes}});
}

void CXRangeAttributeMap::ResetRange(const CXCellAttributes& neutral, const CXRange& range, uint16_t mask) {
  auto at = std::find_if(entries_.begin(), entries_.end(),
                         [&](const CXRangeAttributes& entry) { return entry.range.Overlaps(range); });
  if (at == entries_.end()) return;
  const CXRangeAttributes entry = *at;
  entries_.erase(at);
  CXRange parts[4];
  int32_t n = CXSplitAround(entry.range, range, parts);
  for (int32_t i = 0; i < n; ++i) entries_.push_back(CXRangeAttributes{parts[i], entry.attributes});
  Changed();
  // Now the other way round: the parts of the range outside this entry, each searched for further
  // entries. The pieces kept above lie outside the range, so the recursion cannot meet them again.
  n = CXSplitAround(range, entry.range, parts);
  for (int32_t i = 0; i < n; ++i) ResetRange(neutral, parts[i], mask);
  CXCellAttributes result = entry.attributes;
  result.Reset(mask);
  // A record that matches the neutral one after the reset is not stored, which leaves those cells
  // without an entry.
  if (!result.Matches(neutral)) Add(CXRangeAttributes{entry.range.Intersection(range), result});
}

namespace {

bool VisitBlocks(const std::vector<CXRangeAttributes>& entries, CXSheetDocument* document, const CXRange& range,
                 void* context, void* data, bool withDefaults) {
  auto at = std::find_if(entries.begin(), entries.end(),
                         [&](const CXRangeAttributes& entry) { return entry.range.Overlaps(range); });
  if (at == entries.end()) {
    return withDefaults && document->VisitRange(range, document->DefaultAttributes(0), context, data);
  }
  // The result true means the visitor asked to stop, and it passes up through every level of the
  // recursion. The entry is read again after this call, so the list must not change during a
  // visit.
  if (document->VisitRange(at->range.Intersection(range), at->attributes, context, data)) return true;
  CXRange parts[4];
  const int32_t n = CXSplitAround(range, at->range, parts);
  for (int32_t i = 0; i < n; ++i) {
    if (VisitBlocks(entries, document, parts[i], context, data, withDefaults)) return true;
  }
  return false;
}

}  // namespace

bool CXRangeAttributeMap::Visit(CXSheetDocument* document, const CXRange& range, void* context, void* data,
                                bool withDefaults) const {
  if (range.IsEmpty()) return false;
  return VisitBlocks(entries_, document, range, context, data, withDefaults);
}

void CXRangeAttributeMap::Write(VStream* stream) const {
  stream->PutWord(1);
  stream->PutLong(Count());
  for (const CXRangeAttributes& entry : entries_) {
    entry.range.Write(stream);
    entry.attributes.Write(stream, false);
  }
}

void CXRangeAttributeMap::Read(VStream* stream) {
  CXReadVersion(stream, 1);
  const int32_t count = stream->ReadLong();
  // The count comes from the stream, so it is checked against a size per entry before the loop
  // uses it.
  CXCheckCount(stream, count, 16 + kCXAttributesStreamSize);
  for (int32_t i = 0; i < count; ++i) {
    CXRangeAttributes entry;
    entry.range.Read(stream);
    entry.attributes.Read(stream, false);
    // Entries are added to those the map already has, in the order Write put them out, so
    // positions survive a round trip into an empty map.
    Add(entry);
  }
}

// --- line maps ---------------------------------------------------------------

CXLineAttributeMap::~CXLineAttributeMap() {
  for (Line& line : lines_) CXSharedAttributes::Release(line.attributes);
}

void CXLineAttributeMap::Clear() {
  for (Line& line : lines_) CXSharedAttributes::Release(line.attributes);
  lines_.clear();
}

CXSharedAttributes* CXLineAttributeMap::Find(int32_t line) const {
  auto at = std::lower_bound(lines_.begin(), lines_.end(), line,
                             [](const Line& entry, int32_t wanted) { return entry.line < wanted; });
  return at != lines_.end() && at->line == line ? at->attributes : nullptr;
}

void CXLineAttributeMap::Add(int32_t line, CXSharedAttributes* attributes) {
  auto at = std::lower_bound(lines_.begin(), lines_.end(), line,
                             [](const Line& entry, int32_t wanted) { return entry.line < wanted; });
  // Leaves before the retain, so a refused duplicate does not raise the record's count.
  if (at != lines_.end() && at->line == line) return;
  CXSharedAttributes::Retain(attributes);
  lines_.insert(at, Line{line, attributes});
}

void CXLineAttributeMap::RemoveLines(int32_t first, int32_t count) {
  std::erase_if(lines_, [&](Line& entry) {
    // The last line is computed in 64 bits: first 5 with count 2147483647 ends at 2147483651, past
    // the 32-bit range. A count of 0 removes nothing, and lines behind the block keep their
    // numbers.
    if (entry.line < first || entry.line > int64_t(first) + count - 1) return false;
    CXSharedAttributes::Release(entry.attributes);
    entry.attributes = nullptr;
    return true;
  });
}
