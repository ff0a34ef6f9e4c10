/*
 * Keeps the border lines of a sheet as ranges in two separate lists, one for horizontal and one
 * for vertical edges. New lines go through Set, which cuts the range free of older entries before
 * it adds its own; the none line only cuts, and so serves as the eraser for clearing and moving.
 * Lookups take the first entry that holds the cell. Whatever changes a list also resets its index
 * slot, since an index describes the list as it was when built. Streams hold the horizontal list
 * first, then the vertical one.
 */
#include "plugins/qzview/model/cx_border.h"

#include <algorithm>

#include "framework/framework.h"
#include "plugins/qzview/model/cx_sheet_document.h"

CXBorderLine CXBorderLine::FromColour(uint8_t type, int32_t colour) {
  // The triple 1, 2, 3 stands for "no colour", and GetColour turns it back into -1. Other colours
  // are split by bytes: 0x804020 gives red 32, green 64, blue 128.
  if (colour == -1) return CXBorderLine{type, 1, 2, 3};
  return CXBorderLine{type, uint8_t(colour & 0xFF), uint8_t((colour >> 8) & 0xFF), uint8_t((colour >> 16) & 0xFF)};
}

int32_t CXBorderLine::GetColour() const {
  if (red == 1 && green == 2 && blue == 3) return -1;
  return red + green * 256 + blue * 65536;
}

void CXBorderLine::Mirror() {
  if (type == 8) type = 9;
  else if (type == 9) type = 8;
}

CXBorderLine CXBorderLine::Default() { return FromColour(kCXLineNone, GetStandardColor(10)); }

bool CXBorderSet::Differs(const CXBorderSet& other) const {
  for (int32_t i = 0; i < 6; ++i) {
    if (!(lines[i] == other.lines[i])) return true;
  }
  return false;
}

namespace {

CXBorderLine LineAt(const std::vector<CXBorderEntry>& list, int32_t column, int32_t row) {
  for (const CXBorderEntry& entry : list) {
    if (entry.range.Contains(column, row)) return entry.line;
  }
  // An edge without an entry answers the undefined line, type 255, and not kCXLineNone. The
  // drawing code relies on this only in that both types give a join offset of 0.
  return CXBorderLine{};
}

}  // namespace

CXBorderLine CXBorderMap::HorizontalLineAt(int32_t column, int32_t row) const { return LineAt(horizontal_, column, row); }
CXBorderLine CXBorderMap::VerticalLineAt(int32_t column, int32_t row) const { return LineAt(vertical_, column, row); }

void CXBorderMap::Set(std::vector<CXBorderEntry>* list, const CXRange& range, const CXBorderLine& line) {
  // The search starts afresh after each cut because erasing and appending invalidate the
  // iterators. It ends because the pieces put back lie outside the range and cannot be found
  // again. An empty range overlaps nothing, so it changes nothing.
  for (;;) {
    auto at = std::find_if(list->begin(), list->end(),
                           [&](const CXBorderEntry& entry) { return entry.range.Overlaps(range); });
    if (at == list->end()) break;
    // Copied before the erase, since its line and range are still needed for the pieces.
    const CXBorderEntry entry = *at;
    list->erase(at);
    CXRange parts[4];
    const int32_t n = CXSplitAround(entry.range, range, parts);
    for (int32_t i = 0; i < n; ++i) list->push_back(CXBorderEntry{entry.line, parts[i]});
  }
  // Setting column 3 inside an entry over columns 1..5 of one row leaves 1..2 and 4..5 with the
  // old line and adds 3 with the new one. With kCXLineNone only the gap remains.
  if (line.type != kCXLineNone && !range.IsEmpty()) list->push_back(CXBorderEntry{line, range});
}

void CXBorderMap::SetHorizontal(const CXRange& range, const CXBorderLine& line) {
  Set(&horizontal_, range, line);
  horizontalIndex_ = nullptr;
}

void CXBorderMap::SetVertical(const CXRange& range, const CXBorderLine& line) {
  Set(&vertical_, range, line);
  verticalIndex_ = nullptr;
}

void CXBorderMap::ApplySet(const CXRange& range, const CXBorderSet& set) {
  const int32_t l = range.left, t = range.top, r = range.right, b = range.bottom;
  // One pass per direction: outer, inner and outer lines over the first
  // line, the lines between and the line after the range.
  auto apply = [](const CXBorderLine& first, const CXBorderLine& inner, const CXBorderLine& last, int32_t low,
                  int32_t high, auto put) {
    // The closing edge of the block is stored on the line after it. For a block that reaches
    // kCXLastLine the two coincide.
    const int32_t after = CXNextLine(high);
    // Neighbouring edges with equal lines are put as one entry, which keeps the list short. For
    // columns 2..4, three equal lines make one put over 2..5; three different ones make 2..2, 3..4
    // and 5..5. An undefined line is not put, so the edges it stands for keep what they have.
    if (first == inner && inner == last) {
      if (first.IsDefined()) put(low, after, first);
    } else if (first == inner) {
      if (first.IsDefined()) put(low, high, first);
      if (last.IsDefined()) put(after, after, last);
    } else if (inner == last) {
      if (first.IsDefined()) put(low, low, first);
      if (inner.IsDefined()) put(low + 1, after, inner);
    } else {
      if (first.IsDefined()) put(low, low, first);
      // A block one line wide has no edges between its lines.
      if (inner.IsDefined() && low + 1 <= high) put(low + 1, high, inner);
      if (last.IsDefined()) put(after, after, last);
    }
  };
  apply(set.lines[CXBorderSet::kLeft], set.lines[CXBorderSet::kInnerVertical], set.lines[CXBorderSet::kRight], l, r,
        [&](int32_t from, int32_t to, const CXBorderLine& line) { SetVertical(CXRange{from, t, to, b}, line); });
  apply(set.lines[CXBorderSet::kTop], set.lines[CXBorderSet::kInnerHorizontal], set.lines[CXBorderSet::kBottom], t, b,
        [&](int32_t from, int32_t to, const CXBorderLine& line) { SetHorizontal(CXRange{l, from, r, to}, line); });
}

namespace {

// The one line on the edges of `edges`, or the undefined line when they
// carry different lines; edges without an entry carry `none`.
CXBorderLine CommonLine(const std::vector<CXBorderEntry>& list, const CXRange& edges, const CXBorderLine& none) {
  // Kept apart from `common`, whose initial undefined value could not be told from a line already
  // met.
  bool met = false;
  CXBorderLine common;
  auto meet = [&](const CXBorderLine& line) {
    if (!met) {
      common = line;
      met = true;
      return true;
    }
    return line == common;
  };
  // The edges that no entry has covered yet. Each overlapping entry is cut out of them, and
  // whatever is left at the end counts as carrying `none`. With edges on rows 1..10 and a single
  // entry on rows 1..4, rows 5..10 remain, so a drawn line there meets `none` and the answer is
  // undefined.
  std::vector<CXRange> uncovered{edges};
  for (const CXBorderEntry& entry : list) {
    if (!entry.range.Overlaps(edges)) continue;
    if (!meet(entry.line)) return CXBorderLine{};
    std::vector<CXRange> left;
    for (const CXRange& rest : uncovered) {
      if (!rest.Overlaps(entry.range)) {
        left.push_back(rest);
        continue;
      }
      CXRange parts[4];
      const int32_t n = CXSplitAround(rest, entry.range, parts);
      left.insert(left.end(), parts, parts + n);
    }
    uncovered.swap(left);
  }
  if (!uncovered.empty() && !meet(none)) return CXBorderLine{};
  return common;
}

}  // namespace

void CXBorderMap::QuerySet(const CXRange& range, CXBorderSet* set) const {
  *set = CXBorderSet{};
  const CXBorderLine none = CXBorderLine::FromColour(kCXLineNone, GetStandardColor(10));
  const int32_t l = range.left, t = range.top, r = range.right, b = range.bottom;
  set->lines[CXBorderSet::kLeft] = CommonLine(vertical_, CXRange{l, t, l, b}, none);
  // With a single column there are no inner edges, and the line stays undefined, which ApplySet
  // passes over. Rows are handled alike below.
  if (r > l) set->lines[CXBorderSet::kInnerVertical] = CommonLine(vertical_, CXRange{l + 1, t, r, b}, none);
  set->lines[CXBorderSet::kRight] = CommonLine(vertical_, CXRange{CXNextLine(r), t, CXNextLine(r), b}, none);
  set->lines[CXBorderSet::kTop] = CommonLine(horizontal_, CXRange{l, t, r, t}, none);
  if (b > t) set->lines[CXBorderSet::kInnerHorizontal] = CommonLine(horizontal_, CXRange{l, t + 1, r, b}, none);
  set->lines[CXBorderSet::kBottom] = CommonLine(horizontal_, CXRange{l, CXNextLine(b), r, CXNextLine(b)}, none);
}

void CXBorderMap::InsertColumns(int32_t at, int32_t count) {
  for (CXBorderEntry& entry : vertical_) {
    // An entry that ends on the insertion column keeps its place, so its line stays on the left of
    // the first new column. With 2 columns inserted at 5, entries 5..5 and 3..5 stay, 5..7 becomes
    // 7..9 and 3..7 becomes 3..9. Horizontal entries have no such exception: 3..5 grows to 3..7.
    if (entry.range.right != at) entry.range.InsertColumns(at, count);
  }
  for (CXBorderEntry& entry : horizontal_) entry.range.InsertColumns(at, count);
  horizontalIndex_ = verticalIndex_ = nullptr;
}

void CXBorderMap::InsertRows(int32_t at, int32_t count) {
  for (CXBorderEntry& entry : horizontal_) {
    if (entry.range.bottom != at) entry.range.InsertRows(at, count);
  }
  for (CXBorderEntry& entry : vertical_) entry.range.InsertRows(at, count);
  horizontalIndex_ = verticalIndex_ = nullptr;
}

namespace {

void DropEmpty(std::vector<CXBorderEntry>* list) {
  // A deletion that swallows an entire entry leaves its high bound below its low one; such entries
  // are removed here.
  std::erase_if(*list, [](const CXBorderEntry& entry) { return entry.range.IsEmpty(); });
}

}  // namespace

void CXBorderMap::DeleteRows(int32_t first, int32_t count) {
  for (CXBorderEntry& entry : vertical_) entry.range.DeleteRows(first, count);
  for (CXBorderEntry& entry : horizontal_) {
    // The line above the first deleted row stays, so horizontal entries normally lose the rows
    // from first + 1 on. An entry starting just after the deleted rows must instead move back by
    // the full count, or its first edge would be lost. Deleting row 3 keeps an entry on row 3,
    // moves one on row 4 to 3, and one on row 5 to 4.
    if (entry.range.top == first + count) entry.range.DeleteRows(first, count);
    else entry.range.DeleteRows(first + 1, count);
  }
  DropEmpty(&vertical_);
  DropEmpty(&horizontal_);
  horizontalIndex_ = verticalIndex_ = nullptr;
}

void CXBorderMap::DeleteColumns(int32_t first, int32_t count) {
  for (CXBorderEntry& entry : horizontal_) entry.range.DeleteColumns(first, count);
  for (CXBorderEntry& entry : vertical_) {
    if (entry.range.left == first + count) entry.range.DeleteColumns(first, count);
    else entry.range.DeleteColumns(first + 1, count);
  }
  DropEmpty(&vertical_);
  DropEmpty(&horizontal_);
  horizontalIndex_ = verticalIndex_ = nullptr;
}

void CXBorderMap::ClearRange(const CXRange& range) {
  const CXBorderLine none{kCXLineNone, 0, 0, 0};
  // One row more than the range, because the bottom edges of its last row are stored there; the
  // vertical call takes one column more for the same reason.
  SetHorizontal(CXRange{range.left, range.top, range.right, CXNextLine(range.bottom)}, none);
  SetVertical(CXRange{range.left, range.top, CXNextLine(range.right), range.bottom}, none);
}

namespace {

// The pieces of the list's lines inside `cut`, which are taken out.
std::vector<CXBorderEntry> CutOut(std::vector<CXBorderEntry>* list, const CXRange& cut) {
  std::vector<CXBorderEntry> pieces;
  for (const CXBorderEntry& entry : *list) {
    // The pieces are copies clipped to `cut`; the caller clears the area itself by setting the
    // none line over it.
    if (entry.range.Overlaps(cut)) pieces.push_back(CXBorderEntry{entry.line, entry.range.Intersection(cut)});
  }
  return pieces;
}

int32_t Shifted(int32_t line, int32_t by) {
  if (line == kCXLastLine) return line;
  // Computed in 64 bits and held below kCXLastLine, so that a numbered line never becomes the open
  // end. Results below 1 are possible here and are cut off against the sheet afterwards.
  return int32_t(std::clamp<int64_t>(int64_t(line) + by, -kCXLastLine, kCXLastLine - 1));
}

}  // namespace

void CXBorderMap::MoveBorders(const CXSheetDocument* document, const CXRange& source, int32_t destinationColumn,
                              int32_t destinationRow, int16_t moveKind) {
  const CXRange horizontalCut{source.left, source.top, source.right, CXNextLine(source.bottom)};
  const CXRange verticalCut{source.left, source.top, CXNextLine(source.right), source.bottom};
  std::vector<CXBorderEntry> horizontal = CutOut(&horizontal_, horizontalCut);
  std::vector<CXBorderEntry> vertical = CutOut(&vertical_, verticalCut);
  const CXBorderLine none{kCXLineNone, 0, 0, 0};
  // The pieces are collected before the source is cleared, and the source is cleared before they
  // are placed, because source and destination may overlap. At the destination, edges that no
  // piece lands on keep their lines.
  SetHorizontal(horizontalCut, none);
  SetVertical(verticalCut, none);
  // Whole columns move along the columns only, whole rows along the rows.
  int32_t dc = destinationColumn - source.left;
  // Moving columns 2..3 to column 5 gives dc = 3, and the closing edge stored on column 4 goes to
  // column 7.
  int32_t dr = destinationRow - source.top;
  if (moveKind == 1 || moveKind == 4) dr = 0;
  if (moveKind == 2 || moveKind == 3) dc = 0;
  const int32_t lastColumn = document ? document->LastColumn() : kCXLastLine;
  const int32_t lastRow = document ? document->LastRow() : kCXLastLine;
  const CXRange sheet{1, 1, lastColumn, lastRow};
  auto place = [&](std::vector<CXBorderEntry>& pieces, bool isHorizontal) {
    for (CXBorderEntry& rest : pieces) {
      CXRange moved{Shifted(rest.range.left, dc), Shifted(rest.range.top, dr), Shifted(rest.range.right, dc),
                    Shifted(rest.range.bottom, dr)};
      // The closing edges lie one past the sheet's last line.
      CXRange bounds = sheet;
      if (isHorizontal) bounds.bottom = CXNextLine(bounds.bottom);
      else bounds.right = CXNextLine(bounds.right);
      moved = moved.Intersection(bounds);
      if (moved.IsEmpty()) continue;
      if (isHorizontal) SetHorizontal(moved, rest.line);
      else SetVertical(moved, rest.line);
    }
  };
  place(horizontal, true);
  place(vertical, false);
}

// The two results come in holding the extent found so far and only grow, so the caller must set
// them first.
void CXBorderMap::UsedExtent(const CXSheetDocument* document, const CXRange* range, int32_t* lastColumn,
                             int32_t* lastRow) const {
  const CXRange whole{1, 1, kCXLastLine, kCXLastLine};
  const CXRange& within = range ? *range : whole;
  for (const auto* list : {&horizontal_, &vertical_}) {
    for (const CXBorderEntry& entry : *list) {
      if (entry.line.type == kCXLineNone || !entry.range.Overlaps(within)) continue;
      *lastColumn = std::max(*lastColumn, std::min(entry.range.right, within.right - 1));
      *lastRow = std::max(*lastRow, std::min(entry.range.bottom, within.bottom - 1));
    }
  }
}

void CXBorderMap::Clear() {
  horizontal_.clear();
  vertical_.clear();
  horizontalIndex_ = verticalIndex_ = nullptr;
}

void CXBorderMap::CopyFrom(const CXBorderMap& other) {
  horizontal_ = other.horizontal_;
  vertical_ = other.vertical_;
  // The other map's index is not taken over; this map's slots start empty for the new lists.
  horizontalIndex_ = verticalIndex_ = nullptr;
}

namespace {

void WriteList(VStream* stream, const std::vector<CXBorderEntry>& list) {
  stream->PutLong(int32_t(list.size()));
  for (const CXBorderEntry& entry : list) {
    stream->PutByte(entry.line.type);
    stream->PutByte(entry.line.red);
    stream->PutByte(entry.line.green);
    stream->PutByte(entry.line.blue);
    entry.range.Write(stream);
  }
}

std::vector<CXBorderEntry> ReadList(VStream* stream) {
  const int32_t count = stream->ReadLong();
  // An entry takes 20 bytes: type, three colour bytes and a range of four longs. The check comes
  // before the vector is made, so a damaged count cannot ask for a huge allocation.
  CXCheckCount(stream, count, 20);
  std::vector<CXBorderEntry> list(static_cast<size_t>(count));
  for (CXBorderEntry& entry : list) {
    entry.line.type = stream->ReadByte();
    entry.line.red = stream->ReadByte();
    entry.line.green = stream->ReadByte();
    entry.line.blue = stream->ReadByte();
    entry.range.Read(stream);
  }
  // The reads in the loop are not tested one by one; a failure among them shows up here, before
  // the list is handed out.
  CXCheckStream(stream);
  return list;
}

}  // namespace

void CXBorderMap::Write(VStream* stream) const {
  stream->PutWord(1);
  WriteList(stream, horizontal_);
  WriteList(stream, vertical_);
}

void CXBorderMap::Read(VStream* stream) {
  CXReadVersion(stream, 1);
  // Both lists are read completely before the map is touched, so a throw leaves it unchanged. The
  // entries are added to what the map already holds, and by way of the setters: empty ranges and
  // none lines drop out, and a later entry cuts an earlier one.
  const std::vector<CXBorderEntry> horizontal = ReadList(stream);
  const std::vector<CXBorderEntry> vertical = ReadList(stream);
  for (const CXBorderEntry& entry : horizontal) SetHorizontal(entry.range, entry.line);
  for (const CXBorderEntry& entry : vertical) SetVertical(entry.range, entry.line);
}
