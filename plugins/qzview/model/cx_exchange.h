// Small conversions the sheet's exchange formats share: reading SYLK lines
// and splitting their records into fields, numbers and line-break escapes
// inside them, day numbers of dates, the format numbers of the exchange
// formats, their 64-colour palette, the older documents' attribute records,
// and the extent a SYLK text covers before it is placed.
//
// Numbers read from a record saturate at 2147483647; a coordinate past the
// largest the sheet can address is the caller's to refuse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "framework/core/values/vvalue.h"
#include "plugins/qzview/model/cx_base.h"

// The longest SYLK line read; a longer one is refused as memory the reader
// will not take (error 100).
constexpr size_t kCXSylkLongestLine = size_t(1) << 20;
// The largest column or row a SYLK record may address.
constexpr int32_t kCXSylkLastLine = 268435455;

// Lines of a SYLK text held in memory: each ends at CR (or at the end), a
// LF at its start is dropped.
class CXSylkLines {
 public:
  CXSylkLines(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // False at the end of the text. Throws 100 for a line longer than
  // kCXSylkLongestLine.
  bool Next(std::string* line);

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// The field before the first single ";" (a doubled one is passed over); the
// record keeps the rest, or is emptied when there is no single ";". True
// when the field is not empty.
bool CXSylkNextField(std::string* record, std::string* field);
// ";;" inside a field becomes ";".
void CXSylkUndoubleSemicolons(std::string* field);
// The decimal digits at the start, removed (saturating at 2147483647); 0
// and nothing removed when the text starts with none.
int32_t CXSylkLeadingNumber(std::string* text);
// The first character, removed; 0 for an empty text.
char CXSylkFirstChar(std::string* text);
// CR <-> ESC, space, ":" (ESC, space, "=" also reads as CR).
void CXSylkBreaksToEscapes(std::string* text);
void CXSylkEscapesToBreaks(std::string* text);
// The range a SYLK text covers when placed at the offsets: from (column
// offset + 1, row offset + 1) to the largest column and row of its F and C
// records. False (the range untouched) when it is not SYLK.
bool CXSylkScanExtent(const uint8_t* data, size_t size, int32_t columnOffset, int32_t rowOffset, CXRange* range);

// Day numbers: 1 January 1900 is day 1, 1900 counted as a leap year. False
// for a year before 1900 or a negative day or month.
bool CXSylkDayNumber(const VDateRecord& date, int32_t* number);
// The date of a day number from 1 on.
VDateRecord CXSylkDateOfDay(int32_t number);

// A font of a SYLK text's P records: name, colour, size in points, style
// bits (1 bold, 2 italic, 4 underline, 8 outline, 16 shadow).
struct CXSylkFont {
  std::string name;
  int32_t colour = 0;
  int32_t size = 0;
  uint16_t style = 0;
};
// The style letters of a P or F record's "S" field as style bits.
uint16_t CXSylkStyleBits(const std::string& letters);

// The numeric and date formats of an exchange format code (1-18 numeric,
// 19-39 date and time), and of a picture type of another producer.
std::pair<int16_t, int16_t> CXExchangeFormatCode(int32_t code);
std::pair<int16_t, int16_t> CXExchangeTypeFormats(int32_t type);
// The standard colour of a format kind (10 to 16, or 0).
int16_t CXExchangeStyleCode(int32_t kind);
// Colour 1 to 64 of the exchange palette (R + 256 G + 65536 B), 0 outside.
int32_t CXExchangePaletteColour(int32_t index);

// An older document's attribute record into the 20-byte form: copied from
// version 15 on, else expanded from its 14 bytes. Swapped when the stored
// order differs from the machine's.
void CXConvertOlderAttributeRecord(const uint8_t* stored, int32_t version, bool swap, uint8_t out[20]);
