/*
 * Checks stream data and does the arithmetic of cell ranges. A reader takes the version first,
 * tests a count against the bytes left before it makes room for the entries, and looks at the
 * stream's error once more at the end. Columns and rows share the same two helpers, which work on
 * one low/high pair at a time. kCXLastLine serves as an open end that an insertion leaves in
 * place, as does a deletion that stops before it.
 */
#include "plugins/qzview/model/cx_base.h"

#include <algorithm>

int16_t CXReadVersion(VStream* stream, int16_t newest) {
  int16_t version = 0;
  if (stream->ReadShort(&version) != 0) throw CXLanguageErrorKind{kCXErrorDamagedStream};
  if (version > newest) throw CXLanguageErrorKind{kCXErrorNewerVersion};
  return version;
}

void CXCheckCount(VStream* stream, int32_t count, int32_t bytesEach) {
  CXCheckStream(stream);
  if (count < 0) throw CXLanguageErrorKind{kCXErrorDamagedStream};
  const int32_t size = stream->GetSize();
  const int32_t position = stream->GetPosition();
  if (size < 0 || position < 0) return;  // a stream that cannot tell
  // The product is taken in 64 bits: 300,000,000 entries of 20 bytes make 6,000,000,000, more than
  // 32 bits hold.
  if (int64_t(count) * bytesEach > int64_t(size) - position) throw CXLanguageErrorKind{kCXErrorDamagedStream};
}

void CXCheckStream(VStream* stream) {
  if (stream->GetError() != 0) throw CXLanguageErrorKind{kCXErrorDamagedStream};
}

CXRange CXRange::Intersection(const CXRange& other) const {
  // Disjoint ranges would otherwise give an inverted block; the all-zero one makes these empty
  // answers compare equal.
  if (!Overlaps(other)) return CXRange{};
  return CXRange{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                 std::min(bottom, other.bottom)};
}

namespace {

void InsertLines(int32_t* low, int32_t* high, int32_t at, int32_t count) {
  auto moved = [count](int32_t line) {
    if (line == kCXLastLine) return line;
    // A numbered line stops one short of kCXLastLine, or it would turn into the open end.
    return int32_t(std::min<int64_t>(int64_t(line) + count, kCXLastLine - 1));
  };
  // Two lines inserted at 4 turn 4..6 into 6..8 and 3..5 into 3..7.
  if (*low >= at) {
    *low = moved(*low);
    *high = moved(*high);
  } else if (*high >= at) {
    *high = moved(*high);
  }
}

void DeleteLines(int32_t* low, int32_t* high, int32_t first, int32_t count) {
  // In 64 bits: deleting to the end passes the largest count.
  const int64_t last = int64_t(first) + count - 1;
  auto back = [&](int32_t line, bool isHigh) {
    if (line < first) return line;
    if (line > last) return line == kCXLastLine ? line : line - count;
    // A low bound inside the deleted lines lands on the line that follows them, a high bound on
    // the one before them. Deleting 5..6 turns 3..8 into 3..6, and 5..6 into 5..4, which is empty.
    return isHigh ? first - 1 : first;
  };
  const int32_t newLow = back(*low, false);
  const int32_t newHigh = back(*high, true);
  *low = newLow;
  *high = newHigh;
}

}  // namespace

void CXRange::InsertColumns(int32_t at, int32_t count) { InsertLines(&left, &right, at, count); }
void CXRange::InsertRows(int32_t at, int32_t count) { InsertLines(&top, &bottom, at, count); }
void CXRange::DeleteColumns(int32_t first, int32_t count) { DeleteLines(&left, &right, first, count); }
void CXRange::DeleteRows(int32_t first, int32_t count) { DeleteLines(&top, &bottom, first, count); }

void CXRange::Write(VStream* stream) const {
  stream->PutLong(left);
  stream->PutLong(top);
  stream->PutLong(right);
  stream->PutLong(bottom);
}

void CXRange::Read(VStream* stream) {
  left = stream->ReadLong();
  top = stream->ReadLong();
  right = stream->ReadLong();
  bottom = stream->ReadLong();
}

// The two ranges must overlap; the border map tests that before each call.
int32_t CXSplitAround(const CXRange& outer, const CXRange& inner, CXRange parts[4]) {
  int32_t n = 0;
  auto add = [&](const CXRange& part) {
    if (!part.IsEmpty()) parts[n++] = part;
  };
  if (inner.left > outer.left) add(CXRange{outer.left, outer.top, inner.left - 1, outer.bottom});
  if (inner.right < outer.right) add(CXRange{inner.right + 1, outer.top, outer.right, outer.bottom});
  // The pieces above and below keep to the shared columns, so they do not overlap the side pieces.
  const int32_t l = std::max(outer.left, inner.left);
  const int32_t r = std::min(outer.right, inner.right);
  if (inner.top > outer.top) add(CXRange{l, outer.top, r, inner.top - 1});
  if (inner.bottom < outer.bottom) add(CXRange{l, inner.bottom + 1, r, outer.bottom});
  return n;
}
