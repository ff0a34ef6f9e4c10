/*
 * Breaks SYLK text into lines, fields and numbers, and maps dates, styles, formats, colours and
 * older attribute records between their exchange and sheet forms. CXSylkLines keeps the reading
 * position and hands out one record at a time; CXSylkNextField, CXSylkFirstChar and
 * CXSylkLeadingNumber then each take what they return off the front of the string they are given.
 * Calls therefore go from line to field to letter to number, as CXSylkScanExtent shows. Doubled
 * semicolons may be undoubled only after the split into fields. The mapping functions keep no
 * state and work from their arguments and constant tables.
 */
#include "plugins/qzview/model/cx_exchange.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t kCXExchangeOutOfMemory = 100;

// The exchange palette, red, green, blue per colour 1 to 64.
constexpr uint8_t kCXExchangePalette[64][3] = {
    {0, 0, 0},       {255, 255, 255}, {255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {255, 255, 0},
    {255, 0, 255},   {0, 255, 255},   {0, 0, 0},       {255, 255, 255}, {255, 0, 0},     {0, 255, 0},
    {0, 0, 255},     {255, 255, 0},   {255, 0, 255},   {0, 255, 255},   {132, 0, 0},     {0, 132, 0},
    {0, 0, 132},     {132, 132, 0},   {132, 0, 132},   {0, 132, 0},     {198, 198, 198}, {132, 132, 132},
    {155, 155, 255}, {155, 48, 99},   {255, 255, 206}, {206, 255, 255}, {99, 0, 99},     {255, 132, 132},
    {0, 101, 206},   {206, 206, 255}, {0, 0, 132},     {255, 0, 255},   {255, 255, 0},   {0, 255, 255},
    {132, 0, 132},   {132, 0, 0},     {0, 132, 0},     {0, 0, 255},     {0, 206, 255},   {206, 255, 255},
    {206, 255, 206}, {255, 255, 156}, {156, 206, 255}, {255, 155, 206}, {206, 155, 255}, {255, 206, 155},
    {50, 100, 255},  {50, 206, 206},  {155, 206, 0},   {255, 206, 0},   {255, 155, 0},   {255, 100, 0},
    {100, 100, 155}, {150, 150, 150}, {0, 50, 100},    {50, 155, 100},  {0, 50, 0},      {50, 50, 0},
    {155, 50, 0},    {155, 50, 100},  {50, 50, 155},   {50, 50, 50},
};

// Lengths for a common year; the date functions add February's leap day themselves.
constexpr int32_t kCXMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The first field of the next record of the text, and the record's rest.
bool CXSylkRecordKind(std::string* record, std::string* kind) {
  if (!CXSylkNextField(record, kind)) return false;
  return true;
}

void CXSwap16At(uint8_t* at) { std::swap(at[0], at[1]); }
// Works byte by byte because the 32-bit values of the attribute record lie at offsets 6 and 10,
// which need not be aligned.
void CXSwap32At(uint8_t* at) {
  std::swap(at[0], at[3]);
  std::swap(at[1], at[2]);
}

}  // namespace

// A line ends at a carriage return, and a line feed is dropped only at the start of the next line,
// so CR LF counts as one break. Text that ends in CR LF yields one last empty line, which callers
// must tolerate.
bool CXSylkLines::Next(std::string* line) {
  line->clear();
  if (at_ >= size_) return false;
  if (data_[at_] == '\n') ++at_;
  const uint8_t* start = data_ + at_;
  const void* end = std::memchr(start, '\r', size_ - at_);
  const size_t length = end ? size_t(static_cast<const uint8_t*>(end) - start) : size_ - at_;
  // Checked before the copy, so an overlong line is never allocated.
  if (length > kCXSylkLongestLine) throw CXLanguageErrorKind{kCXExchangeOutOfMemory};
  line->assign(reinterpret_cast<const char*>(start), length);
  at_ += length + (end ? 1 : 0);
  return true;
}

// Splits at the first semicolon that is not doubled: "a;;b;c" gives "a;;b" and leaves "c". The
// result is false for an empty field even when more of the record follows, so it does not signal
// the record's end; an empty record does.
bool CXSylkNextField(std::string* record, std::string* field) {
  size_t at = 0;
  while (true) {
    at = record->find(';', at);
    if (at == std::string::npos) break;
    if (at + 1 < record->size() && (*record)[at + 1] == ';') {
      // Steps over the pair, so of three semicolons in a row the third one separates.
      at += 2;
      continue;
    }
    break;
  }
  if (at == std::string::npos) {
    *field = std::move(*record);
    // A moved-from string has unspecified contents, and callers loop until the record is empty.
    record->clear();
  } else {
    *field = record->substr(0, at);
    record->erase(0, at + 1);
  }
  return !field->empty();
}

// Each pair becomes one semicolon, so "a;;b" turns into "a;b". Run before the split, it would make
// text look like a separator.
void CXSylkUndoubleSemicolons(std::string* field) {
  std::string out;
  out.reserve(field->size());
  for (size_t i = 0; i < field->size(); ++i) {
    out += (*field)[i];
    if ((*field)[i] == ';' && i + 1 < field->size() && (*field)[i + 1] == ';') ++i;
  }
  *field = std::move(out);
}

// Takes the digits off the front: "12AB" returns 12 and leaves "AB". Without a leading digit it
// returns 0 and leaves the text alone.
int32_t CXSylkLeadingNumber(std::string* text) {
  int64_t number = 0;
  size_t at = 0;
  while (at < text->size() && (*text)[at] >= '0' && (*text)[at] <= '9') {
    // Held at kCXLastLine after each digit, so a long run of digits stays there instead of
    // overflowing.
    number = std::min<int64_t>(number * 10 + ((*text)[at] - '0'), kCXLastLine);
    ++at;
  }
  if (at == 0) return 0;
  text->erase(0, at);
  if (text->size() > 1000) text->resize(1000);
  return int32_t(number);
}

// Returns 0 for an empty field, which matches no field letter.
char CXSylkFirstChar(std::string* text) {
  if (text->empty()) return 0;
  const char first = (*text)[0];
  text->erase(0, 1);
  return first;
}

void CXSylkBreaksToEscapes(std::string* text) {
  std::string out;
  for (char c : *text) {
    if (c == '\r') out += "\x1B :";
    else out += c;
  }
  *text = std::move(out);
}

// Accepts "=" as well as the ":" that CXSylkBreaksToEscapes writes; an incomplete escape is copied
// unchanged.
void CXSylkEscapesToBreaks(std::string* text) {
  std::string out;
  for (size_t i = 0; i < text->size(); ++i) {
    if ((*text)[i] == '\x1B' && i + 2 < text->size() && (*text)[i + 1] == ' ' &&
        ((*text)[i + 2] == ':' || (*text)[i + 2] == '=')) {
      out += '\r';
      i += 2;
    } else {
      out += (*text)[i];
    }
  }
  *text = std::move(out);
}

// Starts from the single cell after the offsets and only grows. With a column offset of 2 and a
// row offset of 0, the record "C;Y3;X4" moves the right edge to 6 and the bottom to 3. Without a
// leading ID record the range is not touched.
bool CXSylkScanExtent(const uint8_t* data, size_t size, int32_t columnOffset, int32_t rowOffset, CXRange* range) {
  CXSylkLines lines(data, size);
  std::string line, kind, field;
  if (!lines.Next(&line) || !CXSylkRecordKind(&line, &kind) || kind != "ID") return false;
  CXRange extent{columnOffset + 1, rowOffset + 1, columnOffset + 1, rowOffset + 1};
  auto reach = [](int32_t offset, int32_t number, int32_t* edge) {
    const int64_t at = int64_t(offset) + number;
    *edge = int32_t(std::max<int64_t>(*edge, std::min<int64_t>(at, kCXLastLine)));
  };
  while (lines.Next(&line)) {
    if (!CXSylkRecordKind(&line, &kind)) continue;
    if (kind == "E") break;
    const bool format = kind == "F";
    if (!format && kind != "C") continue;
    // Tests the remaining text, not the field result, so an empty field does not cut the record
    // short.
    while (!line.empty()) {
      CXSylkNextField(&line, &field);
      const char letter = CXSylkFirstChar(&field);
      if (letter == 'X' || (format && letter == 'C')) reach(columnOffset, CXSylkLeadingNumber(&field), &extent.right);
      else if (letter == 'Y' || (format && letter == 'R')) reach(rowOffset, CXSylkLeadingNumber(&field), &extent.bottom);
    }
  }
  *range = extent;
  return true;
}

// Counts 1 January 1900 as day 1 and every fourth year as a leap year, 1900 included, so 1 March
// 1900 is 31 + 29 + 1 = 61. A month or day of 0 adds nothing.
bool CXSylkDayNumber(const VDateRecord& date, int32_t* number) {
  if (date.year < 1900 || date.day < 0 || date.month < 0) return false;
  const int32_t years = date.year - 1900;
  int32_t days = 365 * years + years / 4;
  // years / 4 leaves out the leap year that opened the current cycle; from the cycle's second year
  // on, its extra day has passed. 1 January 1901 is 365 + 1 + 1 = 367.
  if (date.year % 4 != 0) days += 1;
  for (int32_t month = 1; month < date.month && month <= 12; ++month)
    days += kCXMonthDays[month - 1] + (month == 2 && date.year % 4 == 0 ? 1 : 0);
  *number = days + date.day;
  return true;
}

VDateRecord CXSylkDateOfDay(int32_t number) {
  // Day 1 is 1 January 1900, the first day of a four-year cycle of 1461
  // days whose first year is a leap year.
  const int32_t cycles = (number - 1) / 1461;
  int32_t rest = (number - 1) % 1461;
  int32_t year = 1900 + 4 * cycles;
  // Three lengths are enough, since what remains after them falls in the cycle's fourth year.
  for (int32_t length : {366, 365, 365}) {
    if (rest < length) break;
    rest -= length;
    ++year;
  }
  int16_t month = 1;
  // Day 61 leaves a rest of 60; January and February take 31 and 29, which gives 1 March. December
  // takes whatever remains.
  for (; month < 12; ++month) {
    const int32_t length = kCXMonthDays[month - 1] + (month == 2 && year % 4 == 0 ? 1 : 0);
    if (rest < length) break;
    rest -= length;
  }
  return VDateRecord{int16_t(rest + 1), month, int16_t(year)};
}

// Letters may repeat or come in any order, and unknown ones are ignored; "DI" gives 3.
uint16_t CXSylkStyleBits(const std::string& letters) {
  uint16_t bits = 0;
  for (char c : letters) {
    if (c == 'D' || c == 'B') bits |= 1;
    else if (c == 'I') bits |= 2;
    else if (c == 'U') bits |= 4;
    else if (c == 'O') bits |= 8;
    else if (c == 'H') bits |= 16;
  }
  return bits;
}

// At most one half of the pair is nonzero. The second half is renumbered from 1, so 19 becomes 1
// and 39 becomes 21.
std::pair<int16_t, int16_t> CXExchangeFormatCode(int32_t code) {
  if (code >= 1 && code <= 18) return {int16_t(code), 0};
  if (code >= 19 && code <= 39) return {0, int16_t(code - 18)};
  return {0, 0};
}

// Types 15 to 18, 30 and those outside 1 to 35 fall through to the pair of zeros.
std::pair<int16_t, int16_t> CXExchangeTypeFormats(int32_t type) {
  if (type == 1) return {1, 0};
  if (type == 2 || type == 4) return {3, 0};
  if (type == 3) return {6, 0};
  if (type >= 5 && type <= 12) return {12, 0};
  if (type == 13 || type == 14) return {7, 0};
  if (type == 19) return {0, 4};
  if (type >= 20 && type <= 22) return {0, 5};
  if (type == 23 || type == 24) return {0, 21};
  if (type == 25) return {0, 18};
  if (type == 26 || type == 28 || type == 29 || type == 31) return {0, 17};
  if (type == 27) return {0, 14};
  if (type == 32) return {0, 11};
  if (type >= 33 && type <= 35) return {0, 12};
  return {0, 0};
}

// Kinds 8 to 11 share the codes of 0, 2, 3 and 4; kind 1 gets 0, like an unknown kind.
int16_t CXExchangeStyleCode(int32_t kind) {
  switch (kind) {
    case 0: case 8: return 10;
    case 2: case 9: return 11;
    case 3: case 10: return 12;
    case 4: case 11: return 13;
    case 5: return 14;
    case 6: return 15;
    case 7: return 16;
    default: return 0;
  }
}

// Red is the lowest byte, so colour 5, pure blue, gives 65536 * 255 = 16711680. An index out of
// range gives 0, the same as black.
int32_t CXExchangePaletteColour(int32_t index) {
  if (index < 1 || index > 64) return 0;
  const uint8_t* rgb = kCXExchangePalette[index - 1];
  return int32_t(rgb[0]) + 256 * int32_t(rgb[1]) + 65536 * int32_t(rgb[2]);
}

// Needs 20 stored bytes from version 15 on and 14 before that. The older layout lacks the 32-bit
// value at 10, which is filled with white, and what followed it moves up by four bytes.
void CXConvertOlderAttributeRecord(const uint8_t* stored, int32_t version, bool swap, uint8_t out[20]) {
  if (version >= 15) {
    std::memcpy(out, stored, 20);
  } else {
    // The 14 stored bytes end with the 16-bit value at 12: the second
    // value of the expanded record has nothing to come from and stays 0.
    std::memset(out, 0, 20);
    std::memcpy(out, stored, 10);
    const uint32_t white = 16777215;
    std::memcpy(out + 10, &white, 4);
    out[14] = stored[10];
    out[15] = stored[11];
    std::memcpy(out + 16, stored + 12, 2);
  }
  if (swap) {
    CXSwap16At(out + 0);
    CXSwap16At(out + 2);
    CXSwap16At(out + 16);
    CXSwap16At(out + 18);
    CXSwap32At(out + 6);
    // The white filled in for older versions is already in the machine's byte order, so only a
    // stored value is swapped.
    if (version >= 15) CXSwap32At(out + 10);
  }
}
