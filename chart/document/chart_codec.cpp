/*
 * Holds the tables that say where the numbers lie in each stored chart block, and the helpers that
 * reverse them when a block comes from the other byte order. TurnBlock walks a table and hands its
 * fields to TurnField, which turns a 16-bit run, a 32-bit run or a fill. Turning is its own
 * inverse, so a block must be turned exactly once. Reals stay outside the tables and are converted
 * separately between 80-bit extended form and double.
 */
#include "chart/document/chart_codec.h"

#include <cmath>
#include <cstring>

namespace chart_codec {

namespace {

using T = Turn;

// Counts the fields with sizeof, so a table can gain an entry without a second number to keep in
// step. The Layout is visible to other units through its extern declaration in the header, while
// the field array stays private here.
#define CHART_LAYOUT(name, bytes, ...)                          \
  constexpr Field name##Fields[] = {__VA_ARGS__};               \
  const Layout name{bytes, name##Fields, int32_t(sizeof(name##Fields) / sizeof(Field))};

}  // namespace

// The document settings: the numbers among bytes the page set-up and the
// chart types give meaning to; the colour tables (211-738) are opaque.
CHART_LAYOUT(kSettings, 762, {1, 6, T::k16}, {7, 16, T::k32}, {29, 24, T::k32}, {53, 8, T::k16}, {61, 8, T::k32},
             {69, 16, T::k32}, {104, 2, T::k16}, {107, 4, T::k32}, {111, 8, T::k32}, {119, 2, T::k16},
             {123, 6, T::k16}, {133, 16, T::kFill}, {149, 14, T::kShortFill}, {163, 4, T::k32}, {169, 4, T::k32},
             {173, 2, T::k16}, {175, 8, T::k32}, {183, 4, T::k16}, {187, 24, T::k16}, {739, 16, T::k32})
CHART_LAYOUT(kPrintRecord, 120, {0, 8, T::k16}, {8, 8, T::k16}, {16, 8, T::k16}, {32, 6, T::k16}, {38, 8, T::k16},
             {46, 8, T::k16})
// Flags (2), id (4), style (8), bounds (12) and angle (28).
CHART_LAYOUT(kObjectHead, 30, {2, 2, T::k16}, {4, 4, T::k32}, {8, 4, T::k32}, {12, 16, T::k32}, {28, 2, T::k16})
CHART_LAYOUT(kTextObject, 76, {74, 2, T::k16})
CHART_LAYOUT(kPictureObject, 62, {58, 4, T::k16})
CHART_LAYOUT(kImageObject, 98, {62, 4, T::k16}, {66, 8, T::k16}, {82, 8, T::k32})
CHART_LAYOUT(kRectangleObject, 64, {30, 16, T::kFill}, {46, 14, T::kShortFill}, {60, 4, T::k32})
CHART_LAYOUT(kPolygonObject, 64, {30, 16, T::kFill}, {46, 14, T::kShortFill})
CHART_LAYOUT(kArcObject, 80, {30, 16, T::kFill}, {46, 14, T::kShortFill}, {60, 16, T::k32}, {76, 4, T::k16})
CHART_LAYOUT(kLineObject, 64, {30, 16, T::kFill}, {48, 16, T::k32})
CHART_LAYOUT(kTextRecord, 18, {2, 16, T::k16})
CHART_LAYOUT(kTextRun, 20, {0, 4, T::k32}, {4, 6, T::k16}, {12, 2, T::k16}, {14, 6, T::k16})
CHART_LAYOUT(kTextReference, 14, {0, 12, T::k16})
CHART_LAYOUT(kChartHead, 226, {4, 4, T::k32}, {8, 24, T::k16}, {36, 8, T::k16}, {88, 2, T::k16}, {100, 2, T::k16})
CHART_LAYOUT(kLegend, 64, {6, 8, T::k16}, {14, 16, T::kFill}, {30, 14, T::kShortFill}, {44, 6, T::k16},
             {54, 6, T::k16})
CHART_LAYOUT(kShortFillEntry, 14, {0, 14, T::kShortFill})
CHART_LAYOUT(kFillEntry, 16, {0, 16, T::kFill})
CHART_LAYOUT(kTypedArrayHead, 8, {0, 4, T::k16}, {4, 4, T::k32})
CHART_LAYOUT(kItemText, 10, {0, 6, T::k16})
CHART_LAYOUT(kAxisRecord, 30, {2, 16, T::kFill}, {18, 2, T::k16}, {20, 8, T::k16})
CHART_LAYOUT(kGridRecord, 18, {2, 16, T::kFill})
CHART_LAYOUT(kLabelRecord, 26, {2, 6, T::k16}, {18, 8, T::k16})
CHART_LAYOUT(kWallRecord, 30, {0, 16, T::kFill}, {16, 14, T::kShortFill})
CHART_LAYOUT(kView3D, 136, {0, 136, T::k32})
CHART_LAYOUT(kLink, 36, {0, 4, T::k32})
CHART_LAYOUT(kEmbeddedHeader, 64, {0, 36, T::k32})
// The tails' single numbers, by record offset.
CHART_LAYOUT(kTail2D, 644, {336, 4, T::k16}, {340, 16, T::kFill}, {356, 14, T::kShortFill}, {398, 2, T::k16})
CHART_LAYOUT(kTail3D, 938, {334, 8, T::k32}, {708, 2, T::k16})

#undef CHART_LAYOUT

void TurnFillSpec(uint8_t* spec, bool full) {
  // The kind is a single byte, so it reads the same in both orders and can be tested before
  // anything is turned.
  if (spec[0] == 1) Swap16InPlace(spec + 6);
  // The short form ends right before this value. In kRectangleObject the short fill covers bytes
  // 46 to 59, and turning here would damage the number that starts at 60.
  if (full) Swap16InPlace(spec + 14);
}

void TurnField(uint8_t* block, const Field& field) {
  uint8_t* p = block + field.offset;
  switch (field.turn) {
    case Turn::kNone:
      break;
    case Turn::k16:
      Swap16Run(p, field.width);
      break;
    case Turn::k32:
      Swap32Run(p, field.width);
      break;
    case Turn::kFill:
      TurnFillSpec(p, true);
      break;
    case Turn::kShortFill:
      TurnFillSpec(p, false);
      break;
  }
}

void TurnBlock(uint8_t* block, int32_t stored, const Layout& layout) {
  for (int32_t i = 0; i < layout.count; ++i) {
    const Field& f = layout.fields[i];
    // A field that crosses the stored end is left alone as a whole. With 20 bytes stored,
    // kAxisRecord turns the fields ending at 18 and 20 and skips the one ending at 28.
    if (int64_t(f.offset) + f.width <= stored) TurnField(block, f);
  }
}

// Extended80: sign and 15-bit exponent (bias 16383), then a 64-bit mantissa
// whose top bit is the explicit integer bit.
void Extended80ToDouble(const uint8_t* source, uint8_t* destination) {
  // Both parts are loaded before the result is written, which is what lets source and destination
  // share a slot.
  const uint16_t head = LoadBE16(source);
  const uint64_t mantissa = LoadBE64(source + 2);
  const bool negative = (head & 0x8000) != 0;
  const int32_t exponent = head & 0x7FFF;
  double d;
  if (exponent == 0x7FFF) {
    // The shift drops the explicit integer bit, so the fraction bits alone decide between infinity
    // and NaN.
    d = (mantissa << 1) == 0 ? HUGE_VAL : std::nan("");
  } else if (mantissa == 0) {
    d = 0.0;
  } else {
    // The mantissa counts as an integer with 63 fraction bits. For 1.0 the exponent is 16383 and
    // the mantissa 2^63, so the scale is -63 and the result 1. Values beyond a double's range
    // become infinity or zero.
    d = std::ldexp(double(mantissa), exponent - 16383 - 63);
  }
  if (negative) d = -d;
  std::memcpy(destination, &d, 8);
}

void DoubleToExtended80(const uint8_t* source, uint8_t* destination) {
  double d;
  std::memcpy(&d, source, 8);
  uint16_t head = std::signbit(d) ? 0x8000 : 0;
  uint64_t mantissa = 0;
  const double a = std::fabs(d);
  if (std::isnan(a)) {
    head |= 0x7FFF;
    mantissa = 0xC000000000000000ULL;
  } else if (std::isinf(a)) {
    head |= 0x7FFF;
    mantissa = 0x8000000000000000ULL;
  } else if (a != 0.0) {
    int e = 0;
    const double m = std::frexp(a, &e);  // a = m * 2^e, 0.5 <= m < 1
    // As m is at least 0.5 and below 1, the product lies from 2^63 up to below 2^64: it fits, and
    // the integer bit is set. For 1.0, m is 0.5 and e is 1, giving 2^63 and a stored exponent of
    // 16383.
    mantissa = uint64_t(std::ldexp(m, 64));
    head |= uint16_t(e - 1 + 16383);
  }
  // The destination needs room for 10 bytes, two more than the double that was read.
  uint8_t out[10];
  StoreBE16(out, head);
  StoreBE64(out + 2, mantissa);
  std::memcpy(destination, out, 10);
}

int32_t TypedElementTurnWidth(int16_t kind) {
  switch (kind) {
    case 4:
    case 8:
      return 2;
    case 9:
    case 11:
      return 4;
    default:
      return 0;
  }
}

}  // namespace chart_codec
