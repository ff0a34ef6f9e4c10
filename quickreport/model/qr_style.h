// QRStyle: the text style of one line of a quick report (a column's title,
// its detail line, a break line, a header or footer band), and QRAccumulator,
// the totals of one break line.
//
// Colours are 0x00BBGGRR (red in the low byte), as the document stores them.
// An accumulator is a fixed record updated in place: count (every value, also
// an undefined one), and minimum, maximum and sum of the defined values.
#pragma once

#include <cstdint>
#include <string>

constexpr uint8_t kFaceBold = 1;
constexpr uint8_t kFaceItalic = 2;
constexpr uint8_t kFaceUnderline = 4;

constexpr int16_t kMixedFontNumber = int16_t(64536 - 65536);
constexpr int32_t kMixedBackground = int32_t(0x8FFFFFFF);

struct QRStyle {
  int32_t color = 0;
  int32_t background = 0xFFFFFF;
  int32_t alternateBackground = -1;  // -1: every row takes the background
  int16_t fontNumber = 1;
  int16_t size = 12;
  int16_t alignment = 0;  // 0 default (by the line's data), 9 right, 10 left, 11 centre
  uint8_t face = 0;
  std::string fontName;  // Mac set, at most 63 characters

  QRStyle();
  // A negative alternate background becomes -1; the name is the number's.
  QRStyle(int16_t fontNumber, int16_t size, int16_t alignment, uint8_t face, int32_t color, int32_t background,
          int32_t alternateBackground);
  void SetFontNameFromNumber();
  bool operator==(const QRStyle& other) const = default;
};

// For showing a selection of cells: what differs becomes "mixed".
void MergeStyle(QRStyle* into, const QRStyle& other);
// The drawing side of an alignment code: 0 left, 1 centre, 2 right.
int16_t AlignmentSide(int16_t code);

// The program's undefined real: the quiet NaN whose high word is 0x7FF8FFFF
// and low word 20.
double UndefinedReal();
bool IsUndefinedReal(double x);

constexpr uint8_t kTotalSum = 1;
constexpr uint8_t kTotalAverage = 2;
constexpr uint8_t kTotalMinimum = 4;
constexpr uint8_t kTotalMaximum = 8;
constexpr uint8_t kTotalCount = 0x10;

struct QRAccumulator {
  int32_t count = 0;
  double minimum = 1.6e308;
  double maximum = UndefinedReal();
  double sum = 0;
};

void ResetAccumulator(QRAccumulator* a);
void AccumulateValue(QRAccumulator* a, double x);
double AccumulatorAverage(const QRAccumulator& a);
void MergeAccumulator(QRAccumulator* into, const QRAccumulator& from);
