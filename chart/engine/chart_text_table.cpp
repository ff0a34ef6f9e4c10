/*
 * Builds typed value lists from a tabbed text in two passes: the first scans the fields to settle
 * each list's kind and longest text, the second parses every field again and stores it in the list
 * made in between. Positions are byte offsets into one buffer, and a negative answer from a
 * stepping function ends the loop that called it. ReadTextTable and ReadThreeColumns trim the text
 * and check its shape first, and the length and line count found there govern all later reading.
 * The decimal separator comes from gChart; this code keeps no state of its own.
 */
#include "chart/engine/chart_text_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/chart_globals.h"
#include "chart/engine/chart_dates.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "platform/mem/handles.h"

using namespace chart_layout;

namespace {

constexpr uint8_t kTableTab = 9;
constexpr uint8_t kTableReturn = 13;
constexpr uint8_t kTableLineFeed = 10;
constexpr int32_t kTableMostLines = 32767;
// Column numbers and the series count pass through int16_t, so 32767 is the largest that fits. The
// loop over series in ReadTextTable then ends with s at 32767, without overflowing.
constexpr int32_t kTableMostColumns = 32767;
constexpr int32_t kThreeColumnsMost = 32766;
// The length byte of a Str255 can count no further.
constexpr int16_t kTableFieldMost = 255;

// Falls back to a point when there are no chart globals or their separator is 0.
uint8_t TableSeparator() {
  return gChart != nullptr && gChart->decimalSeparator != 0 ? uint8_t(gChart->decimalSeparator) : '.';
}

// The length without the returns (and a line feed after a return) at the end.
int32_t TableTrimmedLength(const uint8_t* text, int32_t length) {
  // Works backwards one line end at a time: "a", return, line feed, return has length 4, then 3,
  // then 1. A line feed with no return before it belongs to the field and stays.
  while (length > 0) {
    if (text[length - 1] == kTableReturn) --length;
    else if (text[length - 1] == kTableLineFeed && length >= 2 && text[length - 2] == kTableReturn) length -= 2;
    else break;
  }
  return length;
}

bool TableDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// A whole field that reads as a number: a sign, digits with at most one
// separator, an exponent; *separator tells whether the separator was there.
bool TableNumberText(ConstStringPtr field, bool* separator) {
  // The separator is fetched per field, so a changed setting takes effect with the next field
  // parsed.
  const uint8_t sep = TableSeparator();
  int32_t i = 1;
  const int32_t end = field[0];
  *separator = false;
  if (i <= end && (field[i] == '+' || field[i] == '-')) ++i;
  int32_t digits = 0;
  for (; i <= end && TableDigit(field[i]); ++i) ++digits;
  if (i <= end && field[i] == sep) {
    *separator = true;
    for (++i; i <= end && TableDigit(field[i]); ++i) ++digits;
  }
  // Digits on either side of the separator count together, so "5." and ".5" pass with a point as
  // separator, while "." and "-" fail here.
  if (digits == 0) return false;
  if (i <= end && (field[i] == 'e' || field[i] == 'E')) {
    ++i;
    if (i <= end && (field[i] == '+' || field[i] == '-')) ++i;
    int32_t exponent = 0;
    for (; i <= end && TableDigit(field[i]); ++i) ++exponent;
    // An exponent letter needs digits after it: "1e" is text, "1e3" a number.
    if (exponent == 0) return false;
  }
  // Characters left over, such as a trailing space or a second separator, make the whole field
  // text.
  return i > end;
}

// Expects a field that TableNumberText accepted. The separator becomes a point because strtod
// wants one in the default C locale; 255 characters and the closing zero fill the buffer exactly.
double TableNumberValue(ConstStringPtr field) {
  char buffer[256];
  std::memcpy(buffer, field + 1, field[0]);
  buffer[field[0]] = 0;
  const char sep = char(TableSeparator());
  for (int i = 0; i < field[0]; ++i)
    if (buffer[i] == sep) buffer[i] = '.';
  return std::strtod(buffer, nullptr);
}

// Clamps before the cast, because casting a double outside the range of T is undefined. The
// negated comparison sends NaN to the low limit.
template <typename T>
T TableTruncate(double v, double low, double high) {
  if (!(v >= low)) return T(low);  // NaN too
  if (v > high) return T(high);
  return T(std::trunc(v));
}

// The scan of one column (or line) as ScanColumnType combines its values.
struct TableColumnScan {
  bool found = false;
  bool settled = false;  // text: nothing more is parsed
  bool dateSeen = false;
  bool numberSeen = false;
  // Has a meaning for the column once found is true; until then it is just the starting value.
  int16_t kind = kParsedInteger;
  // Keeps growing after settled is set, since the item size of a text list comes from it.
  int16_t maxLength = 0;
};

// Merges one field into the scan. The kind only widens: 12, 40000 and 1.5 in turn give integer,
// long and real, and a date after them gives text. Empty fields change neither the kind nor found.
void TableScanField(TableColumnScan* scan, const uint8_t* text, int32_t length, int32_t position) {
  int32_t n = FieldLength(position, length, text);
  if (n < 0) n = 0;
  // The same cut as in GetField, so the longest length matches what is stored later.
  if (n > kTableFieldMost) n = kTableFieldMost;
  if (n > scan->maxLength) scan->maxLength = int16_t(n);
  if (scan->settled) return;
  Str255 field;
  GetField(text, length, position, field);
  ParsedValue value;
  if (!ParseFieldValue(field, &value)) return;
  const int16_t v = value.kind;
  if (!scan->found) {
    scan->found = true;
    scan->kind = v;
  } else {
    switch (v) {
      case kParsedText: scan->kind = kParsedText; break;
      // A real takes over from integer and long, but cannot share a column with a date.
      case kParsedReal: scan->kind = scan->dateSeen ? kParsedText : kParsedReal; break;
      case kParsedDate:
        if (scan->numberSeen) scan->kind = kParsedText;
        break;
      // An integer fits a long or real column as it stands, so the kind is not lowered.
      case kParsedInteger:
        if (scan->dateSeen) scan->kind = kParsedText;
        break;
      case kParsedLong:
        if (scan->dateSeen) scan->kind = kParsedText;
        else if (scan->kind != kParsedReal) scan->kind = kParsedLong;
        break;
      default: break;
    }
  }
  // Set for the first field too, which does not pass through the switch; later fields are compared
  // against these flags.
  if (v == kParsedDate) scan->dateSeen = true;
  if (v == kParsedReal || v == kParsedInteger || v == kParsedLong) scan->numberSeen = true;
  if (scan->kind == kParsedText) scan->settled = true;
}

// Dates count as numeric here, so a column of dates is accepted as a value column and text is
// refused.
bool TableNumericKind(int16_t kind) {
  return kind == kParsedReal || kind == kParsedDate || kind == kParsedInteger || kind == kParsedLong;
}

// A value stored into a list item of the list's kind.
void TableStoreValue(const ParsedValue& value, Handle list, int32_t index) {
  uint8_t* item = ValueItemAddress(list, index);
  if (item == nullptr) return;
  // The list's kind picks the union member, not value.kind, so the value must already be
  // converted, as TableStoreField does.
  switch (ValueListType(list)) {
    case kParsedReal: PutReal(item, 0, value.value.real); break;
    case kParsedInteger: Put16(item, 0, value.value.integer); break;
    case kParsedLong: Put32(item, 0, uint32_t(value.value.longValue)); break;
    case kParsedDate:
      // Day, month and year lie at byte offsets 0, 2 and 4 of the item.
      for (int k = 0; k < 3; ++k) Put16(item, 2 * k, value.value.date[k]);
      break;
    default: break;
  }
}

// A field as a list item: a text list takes the field's characters (cut to
// the item), any other list its parsed value in the list's kind, zero when
// the field is empty.
void TableStoreField(const uint8_t* text, int32_t length, int32_t position, Handle list, int32_t index) {
  Str255 field;
  GetField(text, length, position, field);
  const int16_t kind = ValueListType(list);
  // Text lists skip the parser, so a field like "007" keeps its zeros in a column that turned out
  // to be text.
  if (kind == kParsedText) {
    uint8_t* item = ValueItemAddress(list, index);
    if (item == nullptr) return;
    // One byte of the item holds the length.
    const int32_t room = ValueListItemSize(list) - 1;
    const uint8_t n = uint8_t(field[0] < room ? field[0] : room);
    item[0] = n;
    std::memcpy(item + 1, field + 1, n);
    return;
  }
  ParsedValue value;
  if (ParseFieldValue(field, &value)) {
    // Brings the field to the kind its column settled on: 12 in a real column is stored as 12.0.
    ConvertParsedValue(kind, &value);
  } else {
    // The kind is set first because ClearParsedValue keeps it and zeroes the rest.
    value.kind = kind;
    ClearParsedValue(&value);
  }
  TableStoreValue(value, list, index);
}

// The starts of fields 1..count of the line at `line`; fields the line does
// not have start at the line itself (as FieldStart answers).
void TableFieldStarts(const uint8_t* text, int32_t length, int32_t line, std::vector<int32_t>* starts) {
  const int32_t count = int32_t(starts->size()) - 1;
  int32_t p = line;
  // Entry 0 is unused, so starts holds one element more than the columns wanted. For "a", tab, "b"
  // at offset 0 and three columns, entries 1 to 3 become 0, 2 and 0.
  bool short_line = false;
  for (int32_t c = 1; c <= count; ++c) {
    (*starts)[size_t(c)] = short_line ? line : p;
    if (short_line) continue;
    const int32_t next = NextFieldInLine(length, text, p);
    if (next < 0) short_line = true;
    else p = next;
  }
}

// A label list typed by a scan: text (elements of the longest field + 1
// bytes) when the scan found nothing or text.
int16_t TableNewLabels(const TableColumnScan& scan, int32_t count, Handle* list) {
  const int16_t kind = scan.found ? scan.kind : kParsedText;
  return NewValueList(nullptr, scan.found ? scan.maxLength : 0, kind, count, list);
}

// Takes the addresses of the outputs; a null address is skipped, which lets ReadTextTable pass
// two.
void TableDisposeAll(Handle* a, Handle* b, Handle* c) {
  for (Handle* h : {a, b, c})
    if (h != nullptr) DisposeValueList(h);
}

// Checks the text of a handle: its length without the returns at the end
// and its shape within the limits.
int16_t TableCheckHandle(Handle text, int32_t mostColumns, int32_t mostLines, int32_t leastColumns,
                         const uint8_t** bytes, int32_t* length, int32_t* columns, int32_t* lines) {
  *bytes = nullptr;
  *length = 0;
  if (text == nullptr || *text == nullptr) return kTextTableBadShape;
  *bytes = Bytes(text);
  *length = TableTrimmedLength(*bytes, HandleByteSize(text));
  // A text of nothing but line ends trims to length 0 and is refused here.
  if (*length == 0) return kTextTableBadShape;
  if (!CheckTextShape(*length, *bytes, columns, lines)) return kTextTableBadShape;
  // Two lines are the least because the first holds the heads, which guarantees at least one data
  // line to the readers.
  if (*columns < leastColumns || *columns > mostColumns || *lines < 2 || *lines > mostLines)
    return kTextTableBadShape;
  return 0;
}

}  // namespace

bool CheckTextShape(int32_t length, const uint8_t* text, int32_t* columns, int32_t* lines) {
  *columns = 0;
  *lines = 0;
  if (text == nullptr || length <= 0) return false;
  // previous stays -1 until a line has ended, so the first line has nothing to match.
  int32_t line = 1, fields = 1, previous = -1;
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] == kTableTab) {
      ++fields;
      continue;
    }
    if (text[i] != kTableReturn) continue;
    if (previous >= 0 && fields != previous) {
      *columns = fields;
      *lines = line;
      return false;
    }
    previous = fields;
    int32_t next = i + 1;
    if (next < length && text[next] == kTableLineFeed) ++next;
    // A line end that closes the text does not start another, empty line.
    if (next >= length) {
      *columns = fields;
      *lines = line;
      return true;
    }
    ++line;
    fields = 1;
    // The loop's own ++i then lands on the first byte of the next line.
    i = next - 1;
  }
  *columns = fields;
  *lines = line;
  // The last line has no return to trigger the comparison, so it is compared here.
  return previous < 0 || fields == previous;
}

// A tab as the last byte gives a position equal to length. That is an empty last field, which is
// why loops also test against length and GetField answers an empty string for it.
int32_t NextFieldInLine(int32_t length, const uint8_t* text, int32_t position) {
  if (position < 0) return -1;
  for (int32_t i = position; i < length; ++i) {
    if (text[i] == kTableTab) return i + 1;
    if (text[i] == kTableReturn) return -1;
  }
  return -1;
}

// Can answer length itself when the text ends with a line end; callers therefore test line <
// length before reading.
int32_t NextLine(int32_t length, int32_t position, const uint8_t* text) {
  if (position < 0) return -1;
  for (int32_t i = position; i < length; ++i) {
    if (text[i] != kTableReturn) continue;
    int32_t next = i + 1;
    if (next < length && text[next] == kTableLineFeed) ++next;
    return next;
  }
  return -1;
}

int32_t FieldStart(int32_t position, int32_t length, int32_t column, const uint8_t* text) {
  if (position < 0 || position >= length) return -1;
  int32_t p = position;
  // Column 3 of "a", tab, "b", tab, "c" steps from 0 to 2 to 4.
  for (int32_t k = 1; k < column; ++k) {
    const int32_t next = NextFieldInLine(length, text, p);
    // Answers the original position, not the last one reached, so a missing column reads as the
    // first field.
    if (next < 0) return position;
    p = next;
  }
  return p;
}

// 0 means an empty field, which is different from -1 for no position to read.
int32_t FieldLength(int32_t position, int32_t length, const uint8_t* text) {
  if (position < 0 || position >= length) return -1;
  int32_t i = position;
  while (i < length && text[i] != kTableTab && text[i] != kTableReturn) ++i;
  return i - position;
}

// The caller's buffer must have room for 256 bytes.
void GetField(const uint8_t* text, int32_t length, int32_t position, StringPtr field) {
  field[0] = 0;
  int32_t n = FieldLength(position, length, text);
  if (n <= 0) return;
  if (n > kTableFieldMost) n = kTableFieldMost;
  field[0] = uint8_t(n);
  std::memcpy(field + 1, text + position, size_t(n));
}

bool ParseFieldValue(ConstStringPtr field, ParsedValue* value) {
  // Clears the whole union, so the bytes that the chosen member does not cover are zero.
  std::memset(value, 0, sizeof *value);
  if (field[0] == 0) return false;
  int16_t day = 0, month = 0, year = 0;
  // Tried before numbers, so a field that reads as both is a date.
  if (ParseDateText(nullptr, field, &day, &month, &year)) {
    value->kind = kParsedDate;
    value->value.date[0] = day;
    value->value.date[1] = month;
    value->value.date[2] = year;
    return true;
  }
  bool separator = false;
  if (TableNumberText(field, &separator)) {
    const double v = TableNumberValue(field);
    // Digits that overflow a double, as in "1e999", give infinity and fall through to text.
    if (std::isfinite(v)) {
      const bool whole = std::trunc(v) == v;
      // With a point as separator "12.0" is real despite its whole value. "1e3" is integer 1000,
      // "40000" a long, and "3000000000" real because it exceeds 32 bits.
      if (separator || !whole || v < -2147483648.0 || v > 2147483647.0) {
        value->kind = kParsedReal;
        value->value.real = v;
      } else if (v >= -32768.0 && v <= 32767.0) {
        value->kind = kParsedInteger;
        value->value.integer = int16_t(v);
      } else {
        value->kind = kParsedLong;
        value->value.longValue = int32_t(v);
      }
      return true;
    }
  }
  value->kind = kParsedText;
  // The extra byte is the length; together they fit the 256 bytes of the member.
  std::memcpy(value->value.text, field, size_t(field[0]) + 1);
  return true;
}

bool ScanColumnType(int32_t start, int32_t column, int32_t length, const uint8_t* text, int16_t* maxLength,
                    int16_t* kind) {
  // When every field is empty the outputs are integer and length 0, so the answer has to be
  // checked before the kind is used.
  TableColumnScan scan;
  if (column > 0) {
    for (int32_t line = start; line >= 0 && line < length; line = NextLine(length, line, text))
      TableScanField(&scan, text, length, FieldStart(line, length, column, text));
  } else {
    for (int32_t p = start; p >= 0 && p < length; p = NextFieldInLine(length, text, p))
      TableScanField(&scan, text, length, p);
  }
  *maxLength = scan.maxLength;
  *kind = scan.kind;
  return scan.found;
}

void ConvertParsedValue(int16_t kind, ParsedValue* value) {
  const int16_t from = value->kind;
  if (from == kind) return;
  if (kind != kParsedReal && kind != kParsedInteger && kind != kParsedLong) return;
  double number = 0;
  switch (from) {
    case kParsedReal: number = value->value.real; break;
    case kParsedInteger: number = value->value.integer; break;
    case kParsedLong: number = value->value.longValue; break;
    default: break;  // text and dates count 0
  }
  // Saved before the union is cleared, because all members share the same bytes.
  const int32_t longValue = from == kParsedLong ? value->value.longValue : 0;
  std::memset(&value->value, 0, sizeof value->value);
  value->kind = kind;
  // To integer, the long 70000 keeps its low 16 bits and becomes 4464, while the real 70000.0 is
  // clamped to 32767.
  if (kind == kParsedReal) value->value.real = number;
  else if (kind == kParsedLong) value->value.longValue = TableTruncate<int32_t>(number, -2147483648.0, 2147483647.0);
  else if (from == kParsedLong) value->value.integer = int16_t(uint16_t(uint32_t(longValue) & 0xFFFF));
  else value->value.integer = TableTruncate<int16_t>(number, -32768.0, 32767.0);
}

void ClearParsedValue(ParsedValue* value) {
  const int16_t kind = value->kind;
  std::memset(value, 0, sizeof *value);
  value->kind = kind;
}

// The series list must already carry its source columns. Value lists are attached to it as they
// are made, so after an error they remain with the series, and ReadTextTable disposes of that
// list.
int16_t ReadColumns(const uint8_t* text, int32_t length, int32_t categoryColumn, int32_t dataLines, Handle series,
                    Handle* categories, Handle* names) {
  *categories = nullptr;
  *names = nullptr;
  const int16_t count = SeriesCount(series);
  const int32_t first = NextLine(length, 0, text);
  if (first < 0 || dataLines < 1) return kTextTableBadShape;
  // The fields the table reads, found once per line: a wide table is walked
  // once, not once per column.
  int32_t widest = categoryColumn;
  // Sizes the starts array to the rightmost column read, so every source column is a valid index
  // into it.
  for (int16_t s = 1; s <= count; ++s) widest = std::max<int32_t>(widest, S16(SeriesEntry(series, s), kSeriesSource));
  if (widest < 1) return kTextTableBadShape;
  std::vector<int32_t> starts(size_t(widest) + 1, 0);
  // 1. The kind of each series from its column's values.
  std::vector<TableColumnScan> scans(size_t(count) + 1);
  for (int32_t line = first; line >= 0 && line < length; line = NextLine(length, line, text)) {
    TableFieldStarts(text, length, line, &starts);
    for (int16_t s = 1; s <= count; ++s) {
      const int16_t column = S16(SeriesEntry(series, s), kSeriesSource);
      // A source below 1 names no column; its series still gets an integer list, but nothing is
      // stored in it.
      if (column >= 1) TableScanField(&scans[size_t(s)], text, length, starts[size_t(column)]);
    }
  }
  for (int16_t s = 1; s <= count; ++s) {
    const TableColumnScan& scan = scans[size_t(s)];
    // A column with no values at all becomes integer and is filled with zeros by TableStoreField.
    const int16_t kind = scan.found ? scan.kind : kParsedInteger;
    if (!TableNumericKind(kind)) return kTextTableHoldsText;
    Handle values = nullptr;
    if (int16_t error = NewValueList(nullptr, 0, kind, dataLines, &values)) return error;
    SetSlotHandle(SeriesEntry(series, s) + kSeriesValues, values);
  }
  // 2. The values, line by line.
  int32_t index = 1;
  // The index test keeps the writing within the dataLines items allocated, however many lines the
  // text has.
  for (int32_t line = first; line >= 0 && line < length && index <= dataLines;
       line = NextLine(length, line, text), ++index) {
    TableFieldStarts(text, length, line, &starts);
    for (int16_t s = 1; s <= count; ++s) {
      const int16_t column = S16(SeriesEntry(series, s), kSeriesSource);
      if (column >= 1) TableStoreField(text, length, starts[size_t(column)], SeriesValues(series, s), index);
    }
  }
  // 3. The category labels.
  TableColumnScan labels;
  for (int32_t line = first; line >= 0 && line < length; line = NextLine(length, line, text))
    TableScanField(&labels, text, length, FieldStart(line, length, categoryColumn, text));
  if (int16_t error = TableNewLabels(labels, dataLines, categories)) return error;
  index = 1;
  for (int32_t line = first; line >= 0 && line < length && index <= dataLines;
       line = NextLine(length, line, text), ++index)
    TableStoreField(text, length, FieldStart(line, length, categoryColumn, text), *categories, index);
  // 4. The series names from the first line.
  TableColumnScan heads;
  // FieldStart answers 0 when the first line has one field, and p > 0 then skips the loop. The
  // head of column 1 takes no part in the scan of the names.
  for (int32_t p = FieldStart(0, length, 2, text); p > 0 && p < length; p = NextFieldInLine(length, text, p))
    TableScanField(&heads, text, length, p);
  if (int16_t error = TableNewLabels(heads, count, names)) {
    DisposeValueList(categories);
    return error;
  }
  TableFieldStarts(text, length, 0, &starts);
  for (int16_t s = 1; s <= count; ++s) {
    const int16_t column = S16(SeriesEntry(series, s), kSeriesSource);
    // Names are indexed by series, not by column, so name s belongs to entry s of the series list.
    if (column >= 1) TableStoreField(text, length, starts[size_t(column)], *names, s);
  }
  return 0;
}

int16_t ReadTextTable(Handle text, Handle* series, Handle* categories, Handle* names) {
  *series = *categories = *names = nullptr;
  const uint8_t* bytes = nullptr;
  int32_t length = 0, columns = 0, lines = 0;
  // Two columns are the least: one of labels and one series.
  if (int16_t error =
          TableCheckHandle(text, kTableMostColumns, kTableMostLines, 2, &bytes, &length, &columns, &lines))
    return error;
  if (int16_t error = NewSeriesList(nullptr, int16_t(columns - 1), series)) {
    *series = nullptr;
    return error;
  }
  // Four columns give three series, reading columns 2, 3 and 4.
  for (int16_t s = 1; s <= columns - 1; ++s) SetSeriesSource(*series, s, int16_t(s + 1));
  // Passes the trimmed length; with the original one, returns at the end would count as further
  // lines.
  const int16_t error = ReadColumns(bytes, length, 1, lines - 1, *series, categories, names);
  if (error != 0) {
    // Frees whatever was finished before the error, so the caller has nothing to dispose of.
    DisposeSeriesList(nullptr, series);
    TableDisposeAll(categories, names, nullptr);
    *series = nullptr;
  }
  return error;
}

int16_t ReadThreeColumns(Handle text, int32_t firstColumn, int32_t secondColumn, int32_t valueColumn,
                         Handle* firstLabels, Handle* secondLabels, Handle* values) {
  *firstLabels = *secondLabels = *values = nullptr;
  const uint8_t* bytes = nullptr;
  int32_t length = 0, columns = 0, lines = 0;
  if (int16_t error =
          TableCheckHandle(text, kThreeColumnsMost, kThreeColumnsMost, 1, &bytes, &length, &columns, &lines))
    return error;
  // A column the table does not have would read another one's fields.
  for (int32_t c : {firstColumn, secondColumn, valueColumn})
    if (c < 1 || c > columns) return kTextTableBadShape;
  const int32_t dataLines = lines - 1;
  const int32_t first = NextLine(length, 0, bytes);
  // Keeps the order of out and scans: 0 and 1 are labels, 2 the values. All three arrays are
  // indexed by the same k.
  const int32_t wanted[3] = {firstColumn, secondColumn, valueColumn};
  Handle* out[3] = {firstLabels, secondLabels, values};
  std::vector<int32_t> starts(size_t(columns) + 1, 0);
  TableColumnScan scans[3];
  for (int32_t line = first; line >= 0 && line < length; line = NextLine(length, line, bytes)) {
    TableFieldStarts(bytes, length, line, &starts);
    for (int k = 0; k < 3; ++k) TableScanField(&scans[k], bytes, length, starts[size_t(wanted[k])]);
  }
  int16_t error = 0;
  for (int k = 0; k < 2 && error == 0; ++k) error = TableNewLabels(scans[k], dataLines, out[k]);
  if (error == 0) {
    const int16_t kind = scans[2].found ? scans[2].kind : kParsedInteger;
    // Labels may be of any kind, but a text column cannot serve as values.
    error = TableNumericKind(kind) ? NewValueList(nullptr, 0, kind, dataLines, values) : kTextTableHoldsText;
  }
  if (error != 0) {
    TableDisposeAll(firstLabels, secondLabels, values);
    return error;
  }
  int32_t index = 1;
  for (int32_t line = first; line >= 0 && line < length && index <= dataLines;
       line = NextLine(length, line, bytes), ++index) {
    TableFieldStarts(bytes, length, line, &starts);
    // Item index of all three lists comes from the same line, which ties each value to its pair of
    // labels.
    for (int k = 0; k < 3; ++k) TableStoreField(bytes, length, starts[size_t(wanted[k])], *out[k], index);
  }
  return 0;
}
