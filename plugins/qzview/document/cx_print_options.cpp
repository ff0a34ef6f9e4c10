/*
 * Shifts ranges of columns and rows as lines come and go, and copies, measures and streams the
 * print settings that hold such ranges. The four insert and delete functions reduce to helpers
 * that see only a low and a high line: left and right for columns, top and bottom for rows.
 * Writing and reading mirror each other field by field, so a change of order must be made in both.
 * Setting and reading texts keep one rule: a stored text is never empty, and an absent one is
 * null.
 */
#include "plugins/qzview/document/cx_print_options.h"

#include <algorithm>

#include "framework/framework.h"
#include "plugins/qzview/model/cx_text_layout.h"

namespace {

// Lines moved by an insertion stop one short of the end marker.
int32_t Grown(int32_t line, int32_t count) {
  if (line == kCXLastLine) return line;
  // The 64-bit sum cannot overflow, and the cap keeps an ordinary line from turning into the end
  // marker: 2147483640 grown by 10 gives 2147483646.
  return int32_t(std::clamp<int64_t>(int64_t(line) + count, INT32_MIN, kCXLastLine - 1));
}

int32_t Shrunk(int32_t line, int32_t count) {
  if (line == kCXLastLine) return line;
  return int32_t(std::max<int64_t>(int64_t(line) - count, INT32_MIN));
}

void InsertLines(int32_t* low, int32_t* high, int32_t at, int32_t count) {
  // With 3 lines inserted, 2..5 becomes 2..8 at 5, stays 2..5 at 6, and moves to 5..8 at 1.
  if (*low <= at) {
    if (*high >= at) *high = Grown(*high, count);
  } else {
    *low = Grown(*low, count);
    *high = Grown(*high, count);
  }
}

// Answers false when the range is gone.
bool DeleteLines(int32_t* low, int32_t* high, int32_t at, int32_t count) {
  // The last deleted line, in 64 bits because at + count may pass the 32-bit range. Taking 3..8:
  // deleting 1..2 gives 1..6, 5..6 gives 3..6, and 8..10 gives 3..7.
  const int64_t last = int64_t(at) + count - 1;
  if (last < *low) {
    *low = Shrunk(*low, count);
    *high = Shrunk(*high, count);
  } else if (*high < at) {
    // wholly before: unchanged
  } else if (last < *high) {
    // The range's start is itself deleted, so its first surviving line lands on `at`: deleting
    // 2..4 from 3..8 gives 2..5.
    if (*low >= at) *low = at;
    *high = Shrunk(*high, count);
  } else if (*low >= at) {
    return false;
  } else {
    *high = at - 1;
  }
  return true;
}

template <typename F>
void DeleteInRanges(CXRangeList* list, F lines) {
  // Ranges that are gone are first reset, then erased together, so nothing is erased while the
  // loop runs. Ranges that were empty beforehand go too.
  for (CXRange& range : *list)
    if (!lines(&range)) range = CXRange{};
  std::erase_if(*list, [](const CXRange& range) { return range.IsEmpty(); });
}

}  // namespace

CXRange CXOffsetRange(const CXRange& range, int32_t columns, int32_t rows) {
  // Only right and bottom honour the end marker. Offsets may be negative, and the result is held
  // to the 32-bit range, not to the sheet's first line.
  auto moved = [](int32_t line, int32_t by, bool end) {
    if (by == 0 || (end && line == kCXLastLine)) return line;
    return int32_t(std::clamp<int64_t>(int64_t(line) + by, INT32_MIN, kCXLastLine - 1));
  };
  return CXRange{moved(range.left, columns, false), moved(range.top, rows, false), moved(range.right, columns, true),
                 moved(range.bottom, rows, true)};
}

void InsertColumnsInRanges(CXRangeList* list, int32_t at, int32_t count) {
  if (count <= 0) return;
  for (CXRange& range : *list) InsertLines(&range.left, &range.right, at, count);
}

void InsertRowsInRanges(CXRangeList* list, int32_t at, int32_t count) {
  if (count <= 0) return;
  for (CXRange& range : *list) InsertLines(&range.top, &range.bottom, at, count);
}

void DeleteColumnsInRanges(CXRangeList* list, int32_t at, int32_t count) {
  // Returning here also skips the removal of empty ranges.
  if (count <= 0) return;
  DeleteInRanges(list, [&](CXRange* r) { return DeleteLines(&r->left, &r->right, at, count); });
}

void DeleteRowsInRanges(CXRangeList* list, int32_t at, int32_t count) {
  if (count <= 0) return;
  DeleteInRanges(list, [&](CXRange* r) { return DeleteLines(&r->top, &r->bottom, at, count); });
}

void WriteRangeList(const CXRangeList& list, VStream* stream) {
  stream->PutWord(1);
  stream->PutLong(int32_t(list.size()));
  for (const CXRange& range : list) range.Write(stream);
}

void ReadRangeList(CXRangeList* list, VStream* stream) {
  CXReadVersion(stream, 1);
  const int32_t count = stream->ReadLong();
  // Checked before the loop, so a damaged count fails before any range is appended.
  CXCheckCount(stream, count, 16);
  for (int32_t i = 0; i < count; ++i) {
    CXRange range;
    range.Read(stream);
    CXCheckStream(stream);
    list->push_back(range);
  }
}

// --- print options ---------------------------------------------------------------

CXPrintOptions::CXPrintOptions() { attributes.Clear(); }

CXPrintOptions::~CXPrintOptions() = default;

// The copy constructor relies on this too, so a new member must be added here or copies keep its
// default.
CXPrintOptions& CXPrintOptions::operator=(const CXPrintOptions& other) {
  if (this == &other) return *this;
  for (int32_t i = 0; i < kTextCount; ++i) SetText(Text(i), other.texts_[i].get());
  attributes = other.attributes;
  ranges = other.ranges;
  leftMargin = other.leftMargin;
  topMargin = other.topMargin;
  rightMargin = other.rightMargin;
  bottomMargin = other.bottomMargin;
  firstColumn = other.firstColumn;
  lastColumn = other.lastColumn;
  firstRow = other.firstRow;
  lastRow = other.lastRow;
  printHeaders = other.printHeaders;
  centre = other.centre;
  usedPartOnly = other.usedPartOnly;
  separatorLines = other.separatorLines;
  printGrid = other.printGrid;
  return *this;
}

void CXPrintOptions::SetText(Text which, const VString* text) {
  if (!text || text->GetLength() <= 0) {
    texts_[which].reset();
    return;
  }
  // The copy is complete before the old string is released, so the argument may be the member's
  // own text.
  auto copy = std::make_unique<VUniString>();
  copy->SetString(text);
  texts_[which] = std::move(copy);
}

bool CXPrintOptions::GetText(Text which, VString* text) const {
  if (!texts_[which]) {
    text->Clear();
    return false;
  }
  text->SetString(texts_[which].get());
  return true;
}

bool CXPrintOptions::UsesPageCount() const {
  for (const auto& text : texts_) {
    if (!text) continue;
    // Characters count from 1. Stopping one short of the length keeps i + 1 inside the text, and a
    // one-character text is skipped.
    for (int32_t i = 1; i < text->GetLength(); ++i)
      if (text->GetUniChar(i) == '#' && text->GetUniChar(i + 1) == 'P') return true;
  }
  return false;
}

namespace {

int16_t BandHeight(const CXPrintOptions& options, CXPrintOptions::Text first, const CXSheetDocument* document,
                   VPort* port) {
  bool any = false;
  // Relies on the left, centre and right texts of a band being consecutive in the enum.
  for (int32_t i = 0; i < 3; ++i) any = any || options.HasText(CXPrintOptions::Text(first + i));
  if (!any || !port) return 0;
  CXCellAttributes resolved;
  options.attributes.Resolve(document, &resolved, true, 0);
  // Changes the port's text style, which is not restored here. The height is one line, whatever
  // the texts hold.
  CXApplyTextStyle(resolved.text, document, port, true, 1, false);
  return port->GetLineHeight();
}

}  // namespace

int16_t CXPrintOptions::HeaderHeight(const CXSheetDocument* document, VPort* port) const {
  return BandHeight(*this, kHeaderLeft, document, port);
}

int16_t CXPrintOptions::FooterHeight(const CXSheetDocument* document, VPort* port) const {
  return BandHeight(*this, kFooterLeft, document, port);
}

void CXPrintOptions::Write(VStream* stream) const {
  stream->PutWord(1);
  for (int16_t margin : {leftMargin, topMargin, rightMargin, bottomMargin}) stream->PutWord(margin);
  for (uint8_t flag : {separatorLines, printHeaders, printGrid, centre, usedPartOnly}) stream->PutByte(flag);
  for (int32_t line : {firstRow, lastRow, firstColumn, lastColumn}) stream->PutLong(line);
  WriteRangeList(ranges, stream);
  attributes.Write(stream, false);
  for (const auto& text : texts_) {
    if (text) stream->WriteObject(text.get(), true);
    else stream->PutLong(0);
  }
}

void CXPrintOptions::Read(VStream* stream) {
  CXReadVersion(stream, 1);
  for (int16_t* margin : {&leftMargin, &topMargin, &rightMargin, &bottomMargin}) *margin = stream->ReadShortValue();
  for (uint8_t* flag : {&separatorLines, &printHeaders, &printGrid, &centre, &usedPartOnly}) *flag = stream->ReadByte();
  for (int32_t* line : {&firstRow, &lastRow, &firstColumn, &lastColumn}) *line = stream->ReadLong();
  CXCheckStream(stream);
  // ReadRangeList appends, so the old ranges must go first.
  ranges.clear();
  ReadRangeList(&ranges, stream);
  attributes.Read(stream, false);
  // All texts are dropped before the first is read, so a failure part-way leaves the remaining
  // ones absent instead of stale.
  for (auto& text : texts_) text.reset();
  for (auto& text : texts_) {
    const int32_t kind = stream->ReadLong();
    CXCheckStream(stream);
    // A zero stands for an absent text, as Write puts it.
    if (kind == 0) continue;
    if (kind != kValueKindString) throw CXLanguageErrorKind{kCXErrorDamagedStream};
    stream->ReadLong();  // the string's storage kind
    auto read = std::make_unique<VUniString>();
    read->ReadFromStream(stream, 0);
    CXCheckStream(stream);
    if (read->GetLength() > 0) text = std::move(read);
  }
}
