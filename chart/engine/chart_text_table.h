// Chart data from plain text: tab-separated fields in return-separated
// lines, as pasted from a sheet or received through a text link. A field
// ends at a tab (9) or a return (13); a line ends at a return, and a return
// followed by a line feed (10) is one line end. Returns at the very end of
// the text are ignored.
//
// The text is outside input: every position is checked against the length
// before it is read, the shape (line and field counts) is checked against
// the limits before any array is made, and a bad table answers its error
// (56 a data column holds text, 57 the text is empty, ragged or outside the
// limits) with every array it made freed and the outputs null. Arrays are
// the engine's value lists (chart_lists.h); the caller owns what it gets.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/base/types.h"

constexpr int16_t kTextTableHoldsText = 56;
constexpr int16_t kTextTableBadShape = 57;

// Kinds of a parsed field (the value lists' types).
constexpr int16_t kParsedText = 0;
constexpr int16_t kParsedReal = 1;
constexpr int16_t kParsedDate = 4;
constexpr int16_t kParsedInteger = 8;
constexpr int16_t kParsedLong = 9;

struct ParsedValue {
  int16_t kind;
  union {
    uint8_t text[256];  // length-prefixed
    double real;
    int16_t date[3];  // day, month, year as the date parser gives them
    int16_t integer;
    int32_t longValue;
  } value;
};

// Lines and fields per line counted; the first line whose field count
// differs from the line before stops the count with *regular false and that
// line's field count and number. An empty text is not regular.
bool CheckTextShape(int32_t length, const uint8_t* text, int32_t* columns, int32_t* lines);
// The position after the next tab of the line; -1 when the line or the text
// ends first.
int32_t NextFieldInLine(int32_t length, const uint8_t* text, int32_t position);
// The position after the next line end; -1 when there is none.
int32_t NextLine(int32_t length, int32_t position, const uint8_t* text);
// The column-th field from position (1 is position itself); -1 when
// position is at or past the end, position itself when fewer tabs follow.
int32_t FieldStart(int32_t position, int32_t length, int32_t column, const uint8_t* text);
// Characters up to the next tab, return or end; -1 at or past the end.
int32_t FieldLength(int32_t position, int32_t length, const uint8_t* text);
// The field as a length-prefixed string cut to 255 characters; empty for -1.
void GetField(const uint8_t* text, int32_t length, int32_t position, StringPtr field);

// False for an empty field. A date comes first, then a number (real when it
// holds the package's decimal separator, else integer, long integer or real
// by its size), then text.
bool ParseFieldValue(ConstStringPtr field, ParsedValue* value);
// The kind that every present field of a column (column > 0, down from the
// start line) or of a line (column 0, along from the start field) fits:
// a date among numbers, or any text, makes it text. False when every field
// is empty; *maxLength covers every field scanned.
bool ScanColumnType(int32_t start, int32_t column, int32_t length, const uint8_t* text, int16_t* maxLength,
                    int16_t* kind);
// Between real, integer and long integer (truncating toward zero; a long
// keeps its low 16 bits as an integer); text or a date becomes 0 as a
// number; any other conversion leaves the value alone.
void ConvertParsedValue(int16_t kind, ParsedValue* value);
void ClearParsedValue(ParsedValue* value);

// The first column holds the category labels, the first line the series
// names, every other column a series: 2 to 32767 columns and lines. The
// series list gets one entry per column from the second, its source column
// and values list set.
int16_t ReadTextTable(Handle text, Handle* series, Handle* categories, Handle* names);
// The values of each series of the list (from the second line), the
// category labels of a column and the series names from the first line.
int16_t ReadColumns(const uint8_t* text, int32_t length, int32_t categoryColumn, int32_t dataLines, Handle series,
                    Handle* categories, Handle* names);
// Two label columns and a value column of a table of 1 to 32766 fields per
// line and 2 to 32766 lines.
int16_t ReadThreeColumns(Handle text, int32_t firstColumn, int32_t secondColumn, int32_t valueColumn,
                         Handle* firstLabels, Handle* secondLabels, Handle* values);
