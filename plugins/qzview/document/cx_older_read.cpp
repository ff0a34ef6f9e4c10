// Documents of the sheet's earlier generation, read only. The file is read
// whole and walked as chunks (a tag, a 32-bit length, the data); every
// offset, index and count inside a chunk is checked against that chunk, so
// a damaged file gives an error and nothing is read outside it. The file is
// first read into a scratch document: a failing file leaves the document as
// it was.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/framework.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_native_form.h"
#include "plugins/qzview/model/cx_cell.h"
#include "plugins/qzview/model/cx_formula_cell.h"

namespace {
namespace older_read {

constexpr uint32_t kSignature = FourCC("QZss");
constexpr int32_t kSheetColumns = 256;
constexpr int32_t kSheetRows = 8190;
// Only a REC of exactly this length has its separator line flag read.
constexpr int32_t kLatestRecordLength = 630;
constexpr int16_t kOlderSelectAdd = 1;
constexpr int16_t kBadSignature = 21;
constexpr int16_t kBadChunk = 25;
constexpr int16_t kNoMemory = 18;

// The code travels as an exception up to ReadOlderDocument, which turns it into a number before
// raising it.
[[noreturn]] void Fail(int16_t code) { throw CXLanguageErrorKind{code}; }

// Bounds-checked numbers in the file's byte order.
class Bytes {
 public:
  // Unswapped means high byte first. The data is not copied, so the buffer must outlive this
  // reader.
  Bytes(const uint8_t* data, int64_t size, bool swapped) : data_(data), size_(size), swapped_(swapped) {}
  bool Swapped() const { return swapped_; }
  int64_t Size() const { return size_; }
  // Every read passes through this check. The sums are in 64 bits, so a 32-bit length from the
  // file cannot wrap round and slip through; a count of 0 at the very end is allowed.
  const uint8_t* At(int64_t at, int64_t count) const {
    if (at < 0 || count < 0 || at + count > size_) Fail(kBadChunk);
    return data_ + at;
  }
  uint8_t U8(int64_t at) const { return *At(at, 1); }
  uint16_t U16(int64_t at) const {
    const uint8_t* p = At(at, 2);
    // Bytes 12 34 read as 0x1234 unswapped and as 0x3412 swapped.
    return swapped_ ? uint16_t(p[1] << 8 | p[0]) : uint16_t(p[0] << 8 | p[1]);
  }
  int16_t S16(int64_t at) const { return int16_t(U16(at)); }
  uint32_t U32(int64_t at) const {
    // Each byte is widened before its shift, since a byte of 0x80 or more moved up by 24 would not
    // fit a signed int.
    const uint8_t* p = At(at, 4);
    return swapped_ ? uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]
                    : uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  }
  int32_t S32(int64_t at) const { return int32_t(U32(at)); }

 private:
  const uint8_t* data_;
  int64_t size_;
  bool swapped_;
};

// Lengths in the file are unsigned 32-bit values; held in 64 bits they stay positive and the end
// cannot wrap.
struct Chunk {
  uint32_t tag = 0;
  int64_t at = 0;  // first byte of the data
  int64_t length = 0;
  int64_t End() const { return at + length; }
};

// A length-prefixed text at `offset` of a block; it must lie inside it.
void BlockText(const Bytes& bytes, const Chunk& block, int64_t offset, VString* text) {
  // An offset equal to the length is refused because even an empty text needs its length byte. In
  // a 10-byte block a text at 6 may have 3 characters, 6 + 1 + 3 = 10, but not 4.
  if (offset < 0 || offset >= block.length) Fail(kBadChunk);
  const int64_t length = bytes.U8(block.at + offset);
  if (offset + 1 + length > block.length) Fail(kBadChunk);
  text->SetFromBytes(bytes.At(block.at + offset + 1, length), 0, int32_t(length), kCharSetMac);
}

// Adding a half before the cast rounds a positive size to the nearest pixel instead of down.
int32_t PointsToPixels(int32_t points) { return int32_t(double(points) * kCXStoredDotsPerInch / 72.0 + 0.5); }

// A range stored as top, left (0-based), bottom, right (1-based).
CXRange RangeAt(const Bytes& bytes, int64_t at) {
  const int32_t top = bytes.S16(at), left = bytes.S16(at + 2);
  const int32_t bottom = bytes.S16(at + 4), right = bytes.S16(at + 6);
  // Only the 0-based edges are raised: stored 0, 0, 5, 3 gives left 1, top 1, right 3, bottom 5.
  return CXRange{left + 1, top + 1, right, bottom};
}

// The six attribute fields of the fixed part as an 18-byte record of the
// older style records (font, size, style, second byte, text colour,
// background colour, alignment); without a background colour, white.
void AttributeFields(const Bytes& bytes, int64_t at, bool withBackground, bool withAlignment, uint8_t record[18]) {
  std::memset(record, 0, 18);
  // The record is laid out high byte first whatever the file's order, because the values were
  // already put right when they were read.
  auto put16 = [&](int32_t to, uint16_t value) { record[to] = uint8_t(value >> 8), record[to + 1] = uint8_t(value); };
  auto put32 = [&](int32_t to, uint32_t value) {
    for (int32_t i = 0; i < 4; ++i) record[to + i] = uint8_t(value >> (24 - 8 * i));
  };
  put16(0, bytes.U16(at));
  // Here the size sits in the low byte of its word, but the record wants it in the high byte: 12
  // becomes 0x0C00.
  put16(2, uint16_t(bytes.U16(at + 2) << 8));
  record[4] = bytes.U8(at + 4);
  record[5] = bytes.U8(at + 5);
  put32(6, bytes.U32(at + 6));
  put32(10, withBackground ? bytes.U32(at + 10) : 0x00FFFFFFu);
  // The fields before the alignment take 2 + 2 + 1 + 1 + 4 = 10 bytes, and 4 more where a
  // background colour is stored.
  const int64_t after = at + (withBackground ? 14 : 10);
  record[14] = withAlignment ? bytes.U8(after) : 0;
}

void ToAttributes(CXDocument* document, const uint8_t record[18], bool withAlignment, CXCellAttributes* out) {
  uint8_t formats[12];
  std::memset(formats, 0xFF, sizeof formats);
  CXCellAttributes converted;
  converted.ConvertOld(document, record, formats);
  // Number formats and protection are not taken from these fields, so whatever the conversion gave
  // for them is put back to neutral values before the result is applied.
  converted.formats = CXFormatIds{};
  converted.locked = 0;
  // The record held 0 for an alignment that was not stored. Replacing what the conversion made of
  // it by the values of a fresh attribute set keeps that 0 from counting as a choice.
  if (!withAlignment) {
    const CXCellAttributes inherit;
    converted.horizontal = inherit.horizontal;
    converted.vertical = inherit.vertical;
    converted.rotation = inherit.rotation;
  }
  out->Apply(converted);
}

// The chunks after REC, each checked to lie inside the file.
std::vector<Chunk> ListChunks(const Bytes& bytes, int64_t from) {
  std::vector<Chunk> chunks;
  // Each turn moves on by at least the 8 bytes of tag and length, so empty chunks cannot stall the
  // loop. Fewer than 8 bytes left over at the end fail in the number reads.
  for (int64_t at = from; at < bytes.Size();) {
    Chunk chunk;
    chunk.tag = bytes.U32(at);
    chunk.length = bytes.U32(at + 4);
    chunk.at = at + 8;
    if (chunk.End() > bytes.Size()) Fail(kBadChunk);
    chunks.push_back(chunk);
    at = chunk.End();
  }
  return chunks;
}

// Walks the chunk list in its fixed order.
class ChunkWalk {
 public:
  // Only a reference is kept; the chunk vector must stay alive and unchanged as long as the walk
  // and the chunks it hands out.
  explicit ChunkWalk(const std::vector<Chunk>& chunks) : chunks_(chunks) {}
  // The array of five is a four-letter tag and its terminator. A missing chunk or one out of order
  // fails here, so each Expect also checks the file's structure.
  const Chunk& Expect(const char (&tag)[5]) {
    if (next_ >= chunks_.size() || chunks_[next_].tag != FourCC(tag)) Fail(kBadChunk);
    return chunks_[next_++];
  }
  bool NextIs(const char (&tag)[5]) const { return next_ < chunks_.size() && chunks_[next_].tag == FourCC(tag); }
  size_t Position() const { return next_; }
  // The first chunk of the tag from `from` on.
  const Chunk* Find(const char (&tag)[5], size_t from) const {
    // Looks ahead without moving the walk, so the same chunk can still be expected in its turn.
    for (size_t i = from; i < chunks_.size(); ++i)
      if (chunks_[i].tag == FourCC(tag)) return &chunks_[i];
    return nullptr;
  }

 private:
  const std::vector<Chunk>& chunks_;
  size_t next_ = 0;
};

// A count-prefixed list of entries (count, 2 bytes, then the entries): the
// count is checked against the chunk's length.
int32_t EntryCount(const Bytes& bytes, const Chunk& chunk, int32_t entrySize, bool wideCount = false) {
  // A chunk without data is an empty list and has no count to read.
  if (chunk.length == 0) return 0;
  const int64_t count = wideCount ? int64_t(bytes.S32(chunk.at)) : int64_t(bytes.S16(chunk.at));
  const int64_t head = wideCount ? 6 : 4;
  // With 8-byte entries a chunk of 20 bytes holds at most two: 4 + 2 * 8 = 20. Callers can then
  // step through the entries without checking each one against the chunk.
  if (count < 0 || head + count * entrySize > chunk.length) Fail(kBadChunk);
  return int32_t(count);
}

std::vector<CXRange> RangesOf(const Bytes& bytes, const Chunk& chunk) {
  std::vector<CXRange> ranges;
  const int32_t count = EntryCount(bytes, chunk, 8);
  for (int32_t i = 0; i < count; ++i) ranges.push_back(RangeAt(bytes, chunk.at + 4 + int64_t(i) * 8));
  return ranges;
}

// A range wholly outside comes out with its edges crossed, so callers test for an empty range
// before using the result.
CXRange ClipToSheet(CXRange range, int32_t columns, int32_t rows) {
  range.left = std::max(range.left, 1);
  range.top = std::max(range.top, 1);
  range.right = std::min(range.right, columns);
  range.bottom = std::min(range.bottom, rows);
  return range;
}

}  // namespace older_read
}  // namespace

int16_t CXDocument::MapOlderFormatNumber(const uint8_t* formatTexts, int32_t length, int32_t number) {
  // Numbers up to 18 stay as they are, 19 to 39 become 1 to 21, and from 40 on they count the
  // texts, 40 being the first. The caller tells the two lower groups apart by the number it passed
  // in, since their results overlap.
  if (number <= 0) return 0;
  if (number <= 18) return int16_t(number);
  if (number <= 39) return int16_t(number - 18);
  // The texts before the one wanted are passed over by their length bytes.
  int32_t at = 0;
  for (int32_t i = 0; i < number - 40; ++i) {
    // Checked before each length byte is read, because the lengths passed over come from the file
    // and may lead beyond the end.
    if (at >= length) throw CXLanguageErrorKind{older_read::kBadChunk};
    at += 1 + formatTexts[at];
  }
  if (at >= length || at + 1 + formatTexts[at] > length) throw CXLanguageErrorKind{older_read::kBadChunk};
  VUniString text;
  text.SetFromBytes(formatTexts + at + 1, 0, formatTexts[at], kCharSetMac);
  // A text the document already has keeps its id, so styles that share a format do not add it
  // twice.
  const int16_t known = formats_.IdOf(&text);
  return known != 0 ? known : formats_.Add(&text);
}

void CXDocument::ReadOlderDocument(VStream* stream) {
  // Everything from the current position to the stream's end is taken as the document.
  const int32_t size = stream->GetSize() - stream->GetPosition();
  std::vector<uint8_t> data;
  try {
    data.resize(size_t(std::max(size, 0)));
  } catch (const std::bad_alloc&) {
    RaiseError(older_read::kNoMemory);
  }
  if (size > 0 && stream->ReadBytes(data.data(), size) != 0) RaiseError(kCXErrorFileFailed);
  // Turns both kinds of failure into a code, so that the scratch document is gone before an error
  // is raised. Other exceptions pass through.
  auto attempt = [&](CXDocument* into) -> int16_t {
    try {
      into->ReadOlderContent(data.data(), int64_t(data.size()));
    } catch (const CXLanguageErrorKind& error) {
      return error.code;
    } catch (const std::bad_alloc&) {
      return older_read::kNoMemory;
    }
    return 0;
  };
  int16_t code = 0;
  {
    CXDocument scratch(nullptr, nullptr);
    // The mark keeps the trial run from changing the entry bar of an area.
    scratch.scratch_ = 1;
    code = attempt(&scratch);
  }
  // The same bytes are decoded again into the real document, which is cleared only in this second
  // run.
  if (code == 0) code = attempt(this);
  if (code != 0) RaiseError(code);
  SetChanged();
}

void CXDocument::ReadOlderContent(const uint8_t* data, int64_t size) {
  using namespace older_read;
  // The head: the signature in either byte order, a 0, 'REC ' and its length.
  if (size < 8) Fail(kBadSignature);
  // The order is not known yet, so the signature is read high byte first; if it matches only when
  // turned round, all later numbers are read swapped.
  const uint32_t signature = Bytes(data, size, false).U32(0);
  if (signature != kSignature && signature != CXReversedTag(kSignature)) Fail(kBadSignature);
  const Bytes bytes(data, size, signature != kSignature);
  if (bytes.U32(4) != 0) Fail(kBadSignature);
  if (size < 16 || bytes.U32(8) != FourCC("REC ")) Fail(kBadChunk);
  const int64_t recordLength = bytes.U32(12);
  if (recordLength < 1 || 16 + recordLength > size) Fail(kBadChunk);
  // The data starts at 16, after the signature, the zero, the tag and the length, four bytes each.
  const Chunk rec{FourCC("REC "), 16, recordLength};

  ClearDocument();
  // The sheet gets its full size before anything is placed on it. The counts read back afterwards
  // are the limits for all later lines, ranges and cells.
  SetColumnCount(kSheetColumns, true);
  SetRowCount(kSheetRows, true);
  const int32_t columns = GetColumnCount(), rows = GetRowCount();

  // The fixed part of REC.
  const int32_t version = bytes.S16(rec.at);
  const bool recent = version >= 15;
  const int32_t attributeSize = recent ? 14 : 10;
  // Recent records hold a background colour in each of three attribute groups, 3 * 4 = 12 bytes,
  // which is the difference between 490 and 478.
  const int64_t fixedEnd = recent ? 490 : 478;
  if (recordLength < fixedEnd) Fail(kBadChunk);
  // From here the position moves by the size of each field plus the bytes passed over. In a recent
  // record it reaches the last attribute group at 476 and ends at 476 + 14 = 490; in an older one
  // at 468 + 10 = 478. Any changed step shifts all fields after it.
  int64_t at = rec.at + 62;
  SetColumnHeaderHeight(bytes.S16(at));
  SetRowHeaderWidth(bytes.S16(at + 2));
  at += 4;
  uint8_t record[18];
  AttributeFields(bytes, at, recent, false, record);
  ToAttributes(this, record, false, &defaults_[1]);
  at += attributeSize + 78;
  const bool entryBarShown = bytes.S16(at) != 0;
  at += 2 + 60;
  // A current cell outside the sheet becomes the nearest inside it.
  const int32_t currentRow = std::clamp(bytes.S16(at) + 1, 1, rows);
  const int32_t currentColumn = std::clamp(bytes.S16(at + 2) + 1, 1, columns);
  at += 4 + 76;
  AttributeFields(bytes, at, recent, true, record);
  ToAttributes(this, record, true, &defaults_[0]);
  at += attributeSize + 1 + 1;
  SetColumnWidth(int16_t(PointsToPixels(bytes.S16(at))), 0, false);
  SetRowHeight(int16_t(PointsToPixels(bytes.S16(at + 2))), 0, false);
  at += 4;
  // One byte holds several switches: 0x0A, for example, turns on the grid and centring and leaves
  // printed headers and the used-part limit off.
  const uint8_t options = bytes.U8(at);
  store_.display.gridShown = (options & 0x02) != 0 ? 1 : 0;
  store_.print.printHeaders = (options & 0x04) != 0 ? 1 : 0;
  store_.print.centre = (options & 0x08) != 0 ? 1 : 0;
  store_.print.usedPartOnly = (options & 0x10) != 0 ? 1 : 0;
  at += 1 + 7;
  {
    // The grid line colour, lightened: each component c becomes
    // 127 + c - c / 2.
    const uint32_t stored = bytes.U32(at);
    uint32_t colour = 0;
    for (int32_t shift = 0; shift < 24; shift += 8) {
      const uint32_t c = (stored >> shift) & 0xFF;
      // A component of 0 becomes 127 and 255 stays 255, since 255 / 2 is 127, so the result lies
      // in the upper half of the scale. The top byte of the stored value is dropped.
      colour |= std::min<uint32_t>(127 + c - c / 2, 255) << shift;
    }
    store_.display.horizontalColour = store_.display.verticalColour = int32_t(colour);
  }
  at += 4;
  // Two values the document default attributes take: their text and
  // background colours (-1: as they are).
  if (const int32_t colour = bytes.S32(at); colour != kCXColourUndefined)
    defaults_[0].text.textColour = CXColourPair{colour, colour};
  // These come after the attribute group was applied to the same defaults, so a colour given here
  // wins over the one from the group.
  if (const int32_t colour = bytes.S32(at + 4); colour != kCXColourUndefined)
    defaults_[0].background = CXColourPair{colour, colour};
  at += 8 + 84 + 1 + 1 + 18;
  store_.print.topMargin = int16_t(PointsToPixels(bytes.S16(at)));
  store_.print.leftMargin = int16_t(PointsToPixels(bytes.S16(at + 2)));
  store_.print.bottomMargin = int16_t(PointsToPixels(bytes.S16(at + 4)));
  store_.print.rightMargin = int16_t(PointsToPixels(bytes.S16(at + 6)));
  at += 8 + 24;
  AttributeFields(bytes, at, recent, false, record);
  ToAttributes(this, record, false, &store_.print.attributes);
  if (recordLength == kLatestRecordLength && fixedEnd + 140 <= recordLength)
    store_.print.separatorLines = bytes.U8(rec.at + fixedEnd + 137) != 0 ? 1 : 0;
  // Both defaults stay unlocked; protection is applied further down to ranges of cells.
  defaults_[0].locked = 0;
  defaults_[1].locked = 0;

  // The whole list is checked before any chunk is used, and it is kept in a variable because the
  // walk refers to it.
  const std::vector<Chunk> chunks = ListChunks(bytes, rec.End());
  ChunkWalk walk(chunks);

  // Column widths and row heights of lines that exist.
  for (bool columnSizes : {true, false}) {
    // The file has the column sizes first, so the loop must run with true before false.
    const Chunk& sizes = columnSizes ? walk.Expect("CDIM") : walk.Expect("LDIM");
    const int32_t count = EntryCount(bytes, sizes, 4);
    for (int32_t i = 0; i < count; ++i) {
      const int64_t entry = sizes.at + 4 + int64_t(i) * 4;
      const int32_t line = bytes.S16(entry) + 1;
      // Held between 0 and 32000 before the cast, as a large stored size could pass the 16-bit
      // range and turn negative.
      const int16_t pixels = int16_t(std::clamp(PointsToPixels(bytes.S16(entry + 2)), 0, 32000));
      if (line < 1 || line > (columnSizes ? columns : rows)) continue;
      if (columnSizes) SetColumnWidth(pixels, line, false);
      else SetRowHeight(pixels, line, false);
    }
  }

  for (const CXRange& range : RangesOf(bytes, walk.Expect("SEL "))) {
    const CXRange clipped = ClipToSheet(range, columns, rows);
    if (clipped.IsEmpty()) continue;
    VGridRange grid(clipped.left, clipped.top, clipped.right, clipped.bottom);
    Select(&grid, older_read::kOlderSelectAdd, currentColumn, currentRow, false);
  }
  {
    const std::vector<CXRange> printRanges = RangesOf(bytes, walk.Expect("PARA"));
    // One range over the whole sheet stands for no print range.
    const bool wholeSheet = printRanges.size() == 1 && printRanges[0].left == 1 && printRanges[0].top == 1 &&
                            printRanges[0].right == columns && printRanges[0].bottom == rows;
    if (!wholeSheet)
      for (const CXRange& range : printRanges) store_.print.ranges.push_back(range);
  }
  // Only kept for now: the open areas are exceptions to a lock over the whole sheet, which is set
  // after the cells and styles.
  const std::vector<CXRange> openAreas = RangesOf(bytes, walk.Expect("OARA"));
  const size_t afterOpenAreas = walk.Position();

  // The styles and their number formats, before the cells.
  const Chunk* formatTexts = walk.Find("FMT#", afterOpenAreas);
  // In the file the styles stand behind the cells and the format texts further on still. Both are
  // looked up ahead here, and the walk passes them later in their turn.
  const Chunk* styles = walk.Find("FMT ", afterOpenAreas);
  if (!styles) Fail(kBadChunk);
  // One id for each style record, also for those that make no style, so that style number n is
  // found at n - 1.
  std::vector<uint16_t> styleIds;
  {
    // A style record: a length-prefixed name, the attribute record (20
    // bytes, 14 before version 15) and the six format numbers.
    const int32_t count = EntryCount(bytes, *styles, 1);
    const int64_t attributeBytes = recent ? 20 : 14;
    int64_t entry = styles->at + 4;
    for (int32_t i = 0; i < count; ++i) {
      VUniString name;
      BlockText(bytes, *styles, entry - styles->at, &name);
      entry += 1 + bytes.U8(entry);
      // The 12 bytes are the six 16-bit format numbers. Of these only the first is used, and the
      // step over all of them leads to the next name.
      if (entry + attributeBytes + 12 > styles->End()) Fail(kBadChunk);
      uint8_t stored[18];
      std::memset(stored, 0, sizeof stored);
      auto put16 = [&](int32_t to, uint16_t value) { stored[to] = uint8_t(value >> 8), stored[to + 1] = uint8_t(value); };
      put16(0, bytes.U16(entry));
      put16(2, bytes.U16(entry + 2));
      stored[4] = bytes.U8(entry + 4);
      stored[5] = bytes.U8(entry + 5);
      for (int32_t k = 0; k < 2; ++k) {
        // Before version 15 there is just one colour; the second is then white.
        const uint32_t value = k == 0 || recent ? bytes.U32(entry + 6 + 4 * k) : 0x00FFFFFFu;
        for (int32_t b = 0; b < 4; ++b) stored[6 + 4 * k + b] = uint8_t(value >> (24 - 8 * b));
      }
      const int64_t tail = recent ? entry + 14 : entry + 10;
      stored[14] = bytes.U8(tail);
      stored[15] = bytes.U8(tail + 1);
      put16(16, bytes.U16(tail + 2));
      entry += attributeBytes;
      uint8_t formats[12];
      std::memset(formats, 0, sizeof formats);
      CXCellAttributes attributes;
      attributes.ConvertOld(this, stored, formats);
      CXFormatIds ids;
      const int32_t numeric = bytes.S16(entry);
      // Numbers from 40 on need the texts, so without that chunk they become 0, no format, where
      // the lookup would fail. Lower numbers are worked out without any text.
      const int32_t mapped =
          formatTexts ? MapOlderFormatNumber(bytes.At(formatTexts->at, formatTexts->length),
                                             int32_t(formatTexts->length), numeric)
                      : (numeric >= 40 ? 0 : MapOlderFormatNumber(nullptr, 0, numeric));
      // Number 25 maps to 7 and is set as date and time format 7, while 7 itself maps to 7 as a
      // numeric format. The stored number has to decide, not the mapped one.
      if (numeric >= 19 && numeric <= 39) ids.dateTime = int16_t(mapped);
      else if (mapped > 0) ids.numeric = int16_t(mapped);
      attributes.formats = ids;
      entry += 12;
      uint16_t id = kCXNoStyle;
      // A style without a name, or one that equals the document's default, makes no entry; ranges
      // that use it are skipped later.
      if (!attributes.Equals(defaults_[0]) && name.GetLength() > 0) {
        id = styles_.Add(&name);
        styles_.SetAttributes(id, attributes);
      }
      styleIds.push_back(id);
    }
  }

  // The cells.
  const Chunk& texts = walk.Expect("STR#");
  const Chunk& cells = walk.Expect("DATA");
  {
    // Later versions widened the count to 32 bits, which also moves the first entry from 4 to 6.
    const int32_t count = EntryCount(bytes, cells, 18, version > 9);
    const int64_t first = cells.at + (version > 9 ? 6 : 4);
    for (int32_t i = 0; i < count; ++i) {
      const int64_t entry = first + int64_t(i) * 18;
      const int32_t row = bytes.S16(entry), column = bytes.S16(entry + 2);
      // One number holds three things: -1 is a cell without content, the sign bit marks a formula,
      // and the low 24 bits are the offset into the texts. So 0x80000010 is a formula at 16 and
      // 0x00000010 a text at 16.
      const int32_t reference = bytes.S32(entry + 6);
      // Must come before the sign is tested, as -1 would otherwise pass for a formula.
      if (reference == -1) continue;
      if (column < 0 || column >= columns || row < 0 || row >= rows) continue;
      const int64_t offset = int64_t(uint32_t(reference) & 0xFFFFFFu);
      if (offset >= texts.length) Fail(kBadChunk);
      const int64_t length = bytes.U8(texts.at + offset);
      if (offset + 1 + length > texts.length) Fail(kBadChunk);
      const uint8_t* body = bytes.At(texts.at + offset + 1, length);
      CXCell* cell = nullptr;
      if (reference < 0) {
        auto* formula = new CXFormulaCell();
        (void)formula->CompileOlder(this, body, int32_t(length), column + 1, row + 1, bytes.Swapped());
        cell = formula;
      } else if (length == 1 && body[0] >= '0' && body[0] <= '9') {
        // A single digit is turned into its number directly, without the general conversion.
        cell = new CXValueCell(new VReal(body[0] - '0'));
      } else {
        auto* text = new VUniString();
        text->SetFromBytes(body, 0, int32_t(length), kCharSetMac);
        // A number when the text reads as one, else the text as stored
        // (never a formula, a date or a text with its quote taken off).
        CXCell* number = nullptr;
        if (length > 0 && body[0] != '=') {
          // The conversion gets a copy, so that the text itself is at hand unchanged if no number
          // comes of it.
          auto* copy = new VUniString();
          copy->SetString(text);
          if (MakeCellFromValue(column + 1, row + 1, copy, &number, false) && number &&
              number->GetValueKind() != kValueKindReal) {
            // A result that is not a real number is thrown away again, and the cell falls back to
            // the stored text.
            delete number;
            number = nullptr;
          }
        }
        if (number) {
          delete text;
          cell = number;
        } else {
          cell = new CXValueCell(text);
        }
      }
      if (cell) CommitCellValue(column + 1, row + 1, cell);
    }
  }
  // Read ahead above; this only moves the walk past it to the ranges.
  walk.Expect("FMT ");
  {
    const Chunk& styled = walk.Expect("FMTR");
    const int32_t count = EntryCount(bytes, styled, 10);
    for (int32_t i = 0; i < count; ++i) {
      const int64_t entry = styled.at + 4 + int64_t(i) * 10;
      const CXRange range = ClipToSheet(RangeAt(bytes, entry), columns, rows);
      const int32_t number = bytes.S16(entry + 8);
      // Style numbers count from 1. An entry with a number outside the list is passed over and
      // does not fail the file.
      if (number < 1 || number > int32_t(styleIds.size()) || styleIds[size_t(number - 1)] == kCXNoStyle) continue;
      if (range.IsEmpty()) continue;
      CXCellAttributes attributes;
      // Just the style id is set in an otherwise fresh attribute set; the look itself comes from
      // the style.
      attributes.styleId = int16_t(styleIds[size_t(number - 1)]);
      ApplyAttributeSet(range, attributes);
    }
  }
  // Protection: everything outside the open areas.
  {
    CXCellAttributes locked, open;
    locked.locked = 1;
    open.locked = 0;
    // The lock must go over the whole sheet first and the open areas after it; the other way round
    // nothing would stay open.
    ApplyAttributeSet(CXRange{1, 1, columns, rows}, locked);
    for (const CXRange& range : openAreas) {
      const CXRange clipped = ClipToSheet(range, columns, rows);
      if (!clipped.IsEmpty()) ApplyAttributeSet(clipped, open);
    }
  }
  walk.Expect("FMT#");

  // Cell names and header labels, addressed by offset into NAM#.
  {
    // Names and header labels share this one block of texts, so it is held while both lists are
    // read.
    const Chunk& names = walk.Expect("NAM#");
    const Chunk& named = walk.Expect("NAME");
    const int32_t count = EntryCount(bytes, named, 8);
    for (int32_t i = 0; i < count; ++i) {
      const int64_t entry = named.at + 4 + int64_t(i) * 8;
      VUniString name;
      BlockText(bytes, names, bytes.S32(entry), &name);
      const int32_t row = bytes.S16(entry + 4) + 1, column = bytes.S16(entry + 6) + 1;
      if (column >= 1 && column <= columns && row >= 1 && row <= rows && IsValidName(&name))
        AddCellName(column, row, &name);
    }
    // Its content is not used, but the walk has to pass it to reach the labels.
    walk.Expect("LINK");
    const Chunk& labels = walk.Expect("CRNM");
    const int32_t labelCount = EntryCount(bytes, labels, 8);
    for (int32_t i = 0; i < labelCount; ++i) {
      const int64_t entry = labels.at + 4 + int64_t(i) * 8;
      auto text = std::make_unique<VUniString>();
      BlockText(bytes, names, bytes.S32(entry), text.get());
      const int32_t row = bytes.S16(entry + 4), column = bytes.S16(entry + 6);
      // A row of -1 marks a column label, a column of -1 a row label: row -1 with column 3 labels
      // column 4. With neither at -1 the entry is skipped, and with both the line comes out as 0
      // and is skipped too.
      const bool forColumn = row == -1;
      const int32_t line = (forColumn ? column : row) + 1;
      if ((!forColumn && column != -1) || line < 1 || line > (forColumn ? columns : rows)) continue;
      auto& headers = forColumn ? store_.columnHeaders : store_.rowHeaders;
      // A later label for the same line replaces the earlier one, so each line has one text at
      // most.
      headers.erase(std::remove_if(headers.begin(), headers.end(), [&](const CXHeaderText& h) { return h.line == line; }),
                    headers.end());
      headers.push_back(CXHeaderText{line, std::move(text)});
    }
  }

  // Pictures and lines over the sheet.
  {
    const Chunk& objects = walk.Expect("OBJS");
    // From version 9 an entry has 4 more bytes at its end, the table and field numbers read below.
    const int32_t entrySize = version >= 9 ? 28 : 24;
    const int32_t count = EntryCount(bytes, objects, entrySize);
    for (int32_t i = 0; i < count; ++i) {
      const int64_t entry = objects.at + 4 + int64_t(i) * entrySize;
      const CXRange range = RangeAt(bytes, entry);
      const uint8_t side = bytes.U8(entry + 8), type = bytes.U8(entry + 9);
      const int64_t body = entry + 10;
      if (type == 7) {
        // Each picture object takes the next PICT chunk, even if a host link replaces the picture;
        // leaving it out would put the walk out of step.
        const Chunk& picture = walk.Expect("PICT");
        // The scales are fixed-point numbers with 16 fraction bits: 0x00018000 is 1.5.
        const double horizontal = bytes.S32(body + 4) / 65536.0, vertical = bytes.S32(body + 8) / 65536.0;
        const int16_t table = version >= 9 ? bytes.S16(body + 14) : 0;
        const int16_t field = version >= 9 ? bytes.S16(body + 16) : 0;
        // The picture's size word and frame in machine order, the rest as stored.
        std::vector<uint8_t> pict(bytes.At(picture.at, picture.length), bytes.At(picture.at, picture.length) + picture.length);
        // The five words take 10 bytes. They are copied in as plain integers since reading them
        // has already settled the byte order.
        if (pict.size() > 10)
          for (int32_t w = 0; w < 5; ++w) {
            const uint16_t value = bytes.U16(picture.at + 2 * w);
            std::memcpy(pict.data() + 2 * w, &value, 2);
          }
        auto* made = new VPICTPicture(pict.data(), int32_t(pict.size()));
        const int32_t column = std::clamp(range.left, 1, columns), row = std::clamp(range.top, 1, rows);
        CXPictureObject* object = nullptr;
        if (table != 0 || field != 0) {
          // With a table or field number the object shows the host's picture through a link, and
          // the one built from the chunk is dropped.
          delete made;
          object = new CXPictureObject(column, row, new VHostLink(table, field, false));
        } else {
          const int32_t naturalWidth = PointsToPixels(made->GetWidth());
          const int32_t naturalHeight = PointsToPixels(made->GetHeight());
          object = new CXPictureObject(column, row, made);
          // The picture's own size is converted to pixels and then scaled, 100 pixels at 1.5
          // giving 150, and limited so that it fits 16 bits.
          object->width = int16_t(std::clamp(int32_t(naturalWidth * horizontal), 0, 32000));
          object->height = int16_t(std::clamp(int32_t(naturalHeight * vertical), 0, 32000));
        }
        object->locked = 1;
        store_.pictures.Append(object);
      } else if (type <= 5) {
        const int32_t colour = bytes.S32(body);
        // Line kinds above 6 are taken as 6.
        const uint8_t firstKind = std::min<uint8_t>(bytes.U8(body + 4), 6);
        const uint8_t secondKind = std::min<uint8_t>(bytes.U8(body + 5), 6);
        const CXRange over = ClipToSheet(range, columns, rows);
        if (over.IsEmpty()) continue;
        const CXBorderLine first = CXBorderLine::FromColour(firstKind, colour);
        const CXBorderLine second = CXBorderLine::FromColour(secondKind, colour);
        CXBorderSet set;
        // Starting from blank lines leaves just the sides named below with a line of this object's
        // own.
        for (CXBorderLine& line : set.lines) line = CXBorderLine{};
        // Type 4 draws one side, the other types up to 5 a full frame. In both cases the first
        // kind belongs to the horizontal edges and the second to the vertical ones.
        if (type == 4) {
          if (side == 0) set.lines[CXBorderSet::kTop] = first;
          else if (side == 1) set.lines[CXBorderSet::kBottom] = first;
          else if (side == 2) set.lines[CXBorderSet::kLeft] = second;
          else if (side == 3) set.lines[CXBorderSet::kRight] = second;
        } else {
          set.lines[CXBorderSet::kTop] = set.lines[CXBorderSet::kBottom] = first;
          set.lines[CXBorderSet::kLeft] = set.lines[CXBorderSet::kRight] = second;
        }
        store_.borders.ApplySet(over, set);
      }
      // Any other kind of object is passed over.
    }
  }

  // Header and footer texts.
  for (int32_t i = 0; i < CXPrintOptions::kTextCount; ++i) {
    // There is one chunk for each text, present even if empty; an empty one leaves the text as it
    // is.
    const Chunk& text = walk.Expect("HDR ");
    if (text.length == 0) continue;
    VUniString value;
    BlockText(bytes, text, 0, &value);
    store_.print.SetText(CXPrintOptions::Text(i), &value);
  }

  // Files up to version 4 lack this chunk, and expecting it there would refuse them. Its ranges
  // are added to the selection like those of the earlier chunk.
  if (version > 4) {
    for (const CXRange& range : RangesOf(bytes, walk.Expect("OUTP"))) {
      const CXRange clipped = ClipToSheet(range, columns, rows);
      if (clipped.IsEmpty()) continue;
      VGridRange grid(clipped.left, clipped.top, clipped.right, clipped.bottom);
      Select(&grid, older_read::kOlderSelectAdd, currentColumn, currentRow, false);
    }
  }

  // The classic print record: orientation, scale and the margins corrected
  // by the paper's edges.
  if (walk.NextIs("PREF")) {
    const Chunk& print = walk.Expect("PREF");
    // The last edge is read from bytes 22 and 23, so the record needs at least 24.
    if (print.length > 23) {
      const int32_t pageBottom = bytes.S16(print.at + 12), pageRight = bytes.S16(print.at + 14);
      const int32_t paperTop = bytes.S16(print.at + 16), paperLeft = bytes.S16(print.at + 18);
      const int32_t paperBottom = bytes.S16(print.at + 20), paperRight = bytes.S16(print.at + 22);
      // The sums are made in 32 bits and limited before they are narrowed to 16.
      auto margin = [](int32_t value) { return int16_t(std::clamp(value, -32000, 32000)); };
      store_.print.leftMargin = margin(store_.print.leftMargin - paperLeft);
      store_.print.topMargin = margin(store_.print.topMargin - paperTop);
      // With a right margin of 10, a page edge at 780 and a paper edge at 800, the margin becomes
      // 10 + 800 - 780 = 30.
      store_.print.rightMargin = margin(store_.print.rightMargin + paperRight - pageRight);
      store_.print.bottomMargin = margin(store_.print.bottomMargin + paperBottom - pageBottom);
      // Orientation and scale lie further in, the scale in bytes 114 and 115; a shorter record
      // still corrects the margins but makes no print record.
      if (print.length >= 116) {
        auto record = std::make_unique<VPrintRecord>();
        record->SetLandscape(bytes.S16(print.at + 98) == 2 ? 1 : 0);
        const int16_t scale = bytes.S16(print.at + 114);
        // A scale of 0 or less is not taken, and the new record keeps the one it was made with.
        if (scale > 0) record->SetScale(scale);
        store_.printRecord = std::move(record);
      }
    }
  }

  // Set last, once the cells and the selection are in place.
  SetCurrentCellQuietly(currentColumn, currentRow);
  if (area_ && !scratch_) area_->ShowEntryBar(entryBarShown);
  SetChanged();
}
