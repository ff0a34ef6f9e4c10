/*
 * Reads and changes the settings of an existing chart on behalf of the language's chart commands.
 * A command number is turned into a handler, which gets the document, a result slot and an array
 * of pointers to the caller's parameters. The handler finds the chart from p[1], then reads or
 * writes fields at fixed offsets of the chart's record, or passes the work to the engine, and
 * answers 0 or an error code. Numeric outputs are set to kNoValue before the first step that can
 * fail. A change that took effect ends in a full layout through ApplyChartChange or in a lighter
 * marking. The record is a movable block, so a raw pointer into it must be taken again after
 * anything that may move memory.
 */
#include "chart/engine/chart_settings_commands.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>

#include "chart/chart_memory.h"
#include "chart/document/chart_objects.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_services.h"
#include "chart/engine/chart_create_commands.h"
#include "chart/engine/chart_dates.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_language_styles.h"
#include "foundation/text/date_rec.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/text/message_strings.h"
#include "language/language.h"
#include "platform/mem/handles.h"

using namespace chart_layout;

namespace {

using namespace chart_language;

// Stands for "nothing to report" in outputs. In many inputs it leaves the stored setting alone,
// either by an explicit test or because it falls outside the accepted range.
constexpr int16_t kNoValue = -32000;
// Text outputs are preset with string 1 of this resource, so a handler that fails early still
// leaves a defined string behind.
constexpr int16_t kDefaultTextResource = 14501;

// These four accessors answer the caller's own variable, so the same call reads an input and
// writes an output. They check neither the index nor the pointer: a handler must use the index and
// type that its command's parameter list has at that place.
int16_t& Integer(void** p, int n) { return *static_cast<int16_t*>(p[n]); }
int32_t& Long(void** p, int n) { return *static_cast<int32_t*>(p[n]); }
double& Real(void** p, int n) { return *static_cast<double*>(p[n]); }
// A string has its length in byte 0 and its characters from byte 1, hence the limit of 255
// characters wherever a text is copied out.
uint8_t* String(void** p, int n) { return static_cast<uint8_t*>(p[n]); }

// The chart object named by parameter 2 and its record.
int16_t FindChart(ChartDocument* document, void** p, Handle* object, Handle* chart) {
  *chart = nullptr;
  // The object is handed back as well as the record, because marking a change and recomputing
  // bounds work on the object, while the settings live in the record.
  if (const OSErr error = ResolveChartObject(document, kChartKind, Long(p, 1), object)) return int16_t(error);
  *chart = SlotHandle(SlotIn(*object, kChartRecordSlot));
  // An object whose record slot is empty is refused here, so after an answer of 0 the handlers can
  // use the record without testing it again.
  return *chart == nullptr ? kObjectWrongKind : 0;
}

bool Is2D(Handle chart) { return ChartIs2D(chart); }

// Declared early because the label code needs it; the definition stands with the axis titles.
int32_t AxisBlock(Handle chart, int16_t axis, int32_t first2D, int32_t first3D, int32_t bytes);
int32_t LabelBlock(Handle chart, int16_t axis) {
  return AxisBlock(chart, axis, kChart2DLabels, kChart3DLabels, kLabelBytes);
}

// The language codes of stored positions 1 and 2 of an axis's labels.
void LabelCodes(ChartDocument* document, Handle chart, int16_t axis, int16_t codes[2]) {
  // The language names a side by a code from 1 to 4, while the record keeps only 0, 1 or 2. Which
  // two codes belong to stored 1 and 2 depends on how the axis runs: 3 and 1 for an axis drawn
  // across, 2 and 4 for an upright one.
  bool across;  // drawn horizontally
  if (Is2D(chart)) {
    const bool horizontal = IsChartHorizontal(document, chart);
    // A horizontal 2-D chart swaps its axes: axis 0 runs across only when the chart is not
    // horizontal, the other axis only when it is.
    across = axis == 0 ? !horizontal : horizontal;
  } else if (axis == 1) {
    // The series axis of a 3-D chart takes the codes of an upright axis in the opposite order, so
    // stored 1 is code 4 here and not 2.
    codes[0] = 4, codes[1] = 2;
    return;
  } else {
    across = axis == 0;
  }
  if (across) codes[0] = 3, codes[1] = 1;
  else codes[0] = 2, codes[1] = 4;
}

// Steps: the category axis, and the series axis of a 3-D chart.
bool HasStep(Handle chart, int16_t axis) { return axis == 0 || (axis == 1 && !Is2D(chart)); }
// Both functions answer the series axis's place for anything but axis 0, so HasStep has to be
// asked first. A value axis has no step, and writing one for it would overwrite the series step.
int32_t StepAt(int16_t axis) { return axis == 0 ? kChartCategoryStep : kChartSeriesStep; }
int32_t AutoStepAt(int16_t axis) { return axis == 0 ? kChartAutoCategoryStep : kChartAutoSeriesStep; }

// Parameters: p[2] axis, p[3] position, p[4] orientation, p[5] format text, p[6] step.
int16_t GetAxisLabels(ChartDocument* document, intptr_t*, void** p) {
  Integer(p, 3) = kNoValue, Integer(p, 4) = kNoValue, Integer(p, 6) = kNoValue;
  GetIndexedString(String(p, 5), kDefaultTextResource, 1);
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  const int16_t axis = Integer(p, 2);
  const int32_t at = LabelBlock(chart, axis);
  // This test must come before the record is read, as a bad axis yields a negative offset.
  if (at < 0) return kChartBadAxis;
  int16_t codes[2];
  LabelCodes(document, chart, axis, codes);
  const uint8_t* r = Bytes(chart);
  const uint8_t stored = r[at + kLabelPosition];
  // Example: on the category axis of a 2-D chart that is not horizontal the codes are {3, 1}, so
  // stored 1 is reported as 3 and stored 2 as 1. A stored value above 2 has no code and gives
  // kNoValue.
  Integer(p, 3) = stored == 0 ? 0 : stored <= 2 ? codes[stored - 1] : kNoValue;
  Integer(p, 4) = r[at + kLabelOrientation];
  Handle format = SlotHandle(Bytes(chart) + at + kLabelFormat);
  uint8_t* text = String(p, 5);
  // From here on the preset string is dropped: labels without a format report an empty text.
  text[0] = 0;
  if (format != nullptr) {
    const int32_t n = std::min<int32_t>(HandleByteSize(format), 255);
    std::memcpy(text + 1, *format, size_t(n));
    text[0] = uint8_t(n);
  }
  // -1 reports an automatic step, and also an axis that has no step at all.
  Integer(p, 6) = !HasStep(chart, axis) || r[AutoStepAt(axis)] != 0 ? int16_t(-1) : int16_t(r[StepAt(axis)]);
  return 0;
}

int16_t SetAxisLabels(ChartDocument* document, intptr_t*, void** p) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  const int16_t axis = Integer(p, 2), position = Integer(p, 3), orientation = Integer(p, 4), step = Integer(p, 6);
  const int32_t at = LabelBlock(chart, axis);
  if (at < 0) return kChartBadAxis;
  int16_t codes[2];
  LabelCodes(document, chart, axis, codes);
  // The text of the format first: the one step that may fail.
  uint8_t block[6];
  // The six format bytes are worked on in a local copy, so a text that cannot be turned into codes
  // leaves the record as it was. It also avoids handing out a pointer into a block that may move
  // during the call.
  std::memcpy(block, Bytes(chart) + at + 12, 6);
  if (const int16_t error = FormatCodesFromText(document, String(p, 5), block)) return error;
  // Taken only now, after the call that may move the record.
  uint8_t* r = Bytes(chart);
  std::memcpy(r + at + 12, block, 6);
  // The reverse of the mapping in GetAxisLabels. A code that does not fit the axis's direction
  // changes nothing, and in a 3-D chart only 0 and the first code are accepted, so 2 is not stored
  // there.
  if (position == 0) r[at + kLabelPosition] = 0;
  else if (position == codes[0]) r[at + kLabelPosition] = 1;
  else if (position == codes[1] && Is2D(chart)) r[at + kLabelPosition] = 2;
  if (orientation >= 0 && orientation <= 5) r[at + kLabelOrientation] = uint8_t(orientation);
  if (HasStep(chart, axis)) {
    // -1 switches the automatic step on and keeps the stored number. Any other value switches it
    // off, and zero or a negative one is stored as 1, since a step must advance.
    r[AutoStepAt(axis)] = step == -1 ? 1 : 0;
    if (step != -1) r[StepAt(axis)] = uint8_t(step > 0 ? step : 1);
  }
  ApplyChartChange(document, object);
  return 0;
}

// The automatic flags as the language orders them: minimum, maximum,
// major, minor.
constexpr int32_t kAutoOrder[4] = {0, 1, 3, 2};

// Where a linear scale lives: the value axis's in the head, or the X scale
// an XY chart keeps at the start of its own part (644): its kind, flags,
// limits and units at the same distances as the XY part lays them out.
struct ScalePlace {
  // Byte offsets from the start of the record. The scale kind is one byte, the flags are four
  // bytes in the order minimum, maximum, minor, major, the limits and unit counts are reals, and
  // the unit kinds are 16-bit numbers.
  int32_t kind, flags, minimum, maximum, major, minor, majorKind, minorKind;
};
// Initialisers follow the struct's order, with major before minor in both pairs.
constexpr ScalePlace kValueScale{kChartScaleKind, kChartAutoFlags,  kChartAxisMin,    kChartAxisMax,
                                 kChartMajorCount, kChartMinorCount, kChartMajorKind, kChartMinorKind};
constexpr int32_t kXScalePart = kChart2DBytes;
// In the XY part the minor unit (48, 50) lies before the major one (60, 62), the reverse of the
// struct's order, so the offsets do not rise along the list.
constexpr ScalePlace kXScale{kXScalePart + 0,  kXScalePart + 4,  kXScalePart + 28, kXScalePart + 38,
                             kXScalePart + 62, kXScalePart + 50, kXScalePart + 60, kXScalePart + 48};
// The same kind codes as the automatic scale uses. The number commands serve kind 0 and the date
// commands kind 2; a logarithmic scale (1) is answered with kChartNotServed by both.
constexpr uint8_t kDateScale = 2;

// The type is kept as a signed byte, so it is widened through int8_t wherever it is compared or
// reported.
bool IsXY(Handle chart) { return int8_t(Bytes(chart)[kChartType]) == 8; }
bool HasXScale(Handle chart) { return IsXY(chart) && HandleByteSize(chart) > kXScale.minor + 8; }

// Serves both the value axis and the X axis. Flags go to p[2] to p[5] and numbers to p[6] to p[9],
// each group as minimum, maximum, major, minor.
int16_t ReadScale(ChartDocument* document, void** p, bool x) {
  for (int i = 2; i <= 5; ++i) Integer(p, i) = kNoValue;
  for (int i = 6; i <= 9; ++i) Real(p, i) = kNoValue;
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  // Must come before the kind byte is read: without an X scale, that offset holds something else
  // or lies past the end of the record.
  if (x && !HasXScale(chart)) return kChartBadType;
  const ScalePlace& at = x ? kXScale : kValueScale;
  const uint8_t* r = Bytes(chart);
  if (r[at.kind] != 0) return kChartNotServed;
  // kAutoOrder turns the language's order into the stored one: p[4], the major flag, comes from
  // flag byte 3, and p[5], the minor flag, from byte 2.
  for (int i = 0; i < 4; ++i) Integer(p, 2 + i) = r[at.flags + kAutoOrder[i]] != 0 ? 1 : 0;
  const int32_t places[4] = {at.minimum, at.maximum, at.major, at.minor};
  for (int i = 0; i < 4; ++i) Real(p, 6 + i) = chart_layout::Real(r, places[i]);
  return 0;
}

// All tests stand before the first write, so a refused call leaves the record untouched.
int16_t WriteScale(ChartDocument* document, void** p, bool x) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  const ScalePlace& at = x ? kXScale : kValueScale;
  // The X scale's kind byte is checked before the type (a chart of another
  // type holds something else there).
  if (at.kind < HandleByteSize(chart) && Bytes(chart)[at.kind] != 0) return kChartNotServed;
  if (x && !HasXScale(chart)) return kChartBadType;
  const double major = Real(p, 8), minor = Real(p, 9);
  // Both units must be positive even when they are automatic and will not be stored. Written as
  // !(x > 0), the test also turns away a NaN.
  if (!(major > 0) || !(minor > 0) || major == kNoValue || minor == kNoValue) return kChartBadUnit;
  uint8_t* r = Bytes(chart);
  // A negative flag, kNoValue included, keeps the stored one; a positive one is stored as 1.
  for (int i = 0; i < 4; ++i)
    if (Integer(p, 2 + i) >= 0) r[at.flags + kAutoOrder[i]] = Integer(p, 2 + i) > 0 ? 1 : 0;
  const int32_t places[4] = {at.minimum, at.maximum, at.major, at.minor};
  // The flags are already updated here, so they decide which numbers count. Example: with flags
  // -1, 0, 1, 1 and a minimum that was automatic, the minimum stays automatic and its number is
  // ignored, the given maximum is stored, and both units are ignored.
  for (int i = 0; i < 4; ++i) {
    const double v = Real(p, 6 + i);
    if (r[at.flags + kAutoOrder[i]] == 0 && v != kNoValue) PutReal(r, places[i], v);
  }
  ApplyChartChange(document, object);
  return 0;
}

// A date scale: limits as dates, units as a kind (1 days to 4 years, kept
// as 2 to 5) and a whole count.
DateRec& Date(void** p, int n) { return *static_cast<DateRec*>(p[n]); }

// Flags go to p[2] to p[5], the limits as dates to p[6] and p[7], then the major kind and count to
// p[8] and p[9] and the minor ones to p[10] and p[11].
int16_t ReadDateScale(ChartDocument* document, void** p, bool x) {
  for (int i = 2; i <= 5; ++i) Integer(p, i) = kNoValue;
  for (int i = 6; i <= 7; ++i) Date(p, i) = DateRec{kNoValue, kNoValue, kNoValue};
  for (int i = 8; i <= 11; ++i) Integer(p, i) = kNoValue;
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  if (x && !HasXScale(chart)) return kChartBadType;
  const ScalePlace& at = x ? kXScale : kValueScale;
  const uint8_t* r = Bytes(chart);
  if (r[at.kind] != kDateScale) return kChartNotServed;
  for (int i = 0; i < 4; ++i) Integer(p, 2 + i) = r[at.flags + kAutoOrder[i]] != 0 ? 1 : 0;
  const int32_t limits[2] = {at.minimum, at.maximum};
  for (int i = 0; i < 2; ++i) {
    // Limits are reals even on a date scale, so a part of a day is cut off before the conversion.
    const double day = std::trunc(chart_layout::Real(r, limits[i]));
    // Clamped first, because converting a double outside the 32-bit range to an integer is
    // undefined.
    const int32_t dayNumber = int32_t(std::clamp(day, double(INT32_MIN), double(INT32_MAX)));
    DateRec& date = Date(p, 6 + i);
    DateFromDayNumber(document, dayNumber, &date.day, &date.month, &date.year);
  }
  const int32_t kinds[2] = {at.majorKind, at.minorKind}, counts[2] = {at.major, at.minor};
  for (int i = 0; i < 2; ++i) {
    const int16_t kind = S16(r, kinds[i]);
    // The stored kinds lie one above the language's: 2 (days) is reported as 1 and 5 (years) as 4.
    // The plain number unit, kUnitNumber, has no date kind and gives kNoValue.
    Integer(p, 8 + 2 * i) = kind >= kDateUnitDays && kind <= kDateUnitYears ? int16_t(kind - 1) : kNoValue;
    const double count = std::trunc(chart_layout::Real(r, counts[i]));
    // Cut to a whole number and kept within 16 bits: 2.7 is reported as 2, and 40000 as 32767.
    Integer(p, 9 + 2 * i) = int16_t(std::clamp(count, -32768.0, 32767.0));
  }
  return 0;
}

// Takes the parameters as ReadDateScale lays them out. It cannot turn another scale into a date
// scale: the kind byte must already say dates.
int16_t WriteDateScale(ChartDocument* document, void** p, bool x) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  if (x && !HasXScale(chart)) return kChartBadType;
  const ScalePlace& at = x ? kXScale : kValueScale;
  if (Bytes(chart)[at.kind] != kDateScale) return kChartNotServed;
  uint8_t* r = Bytes(chart);
  for (int i = 0; i < 4; ++i)
    if (Integer(p, 2 + i) >= 0) r[at.flags + kAutoOrder[i]] = Integer(p, 2 + i) > 0 ? 1 : 0;
  const int32_t limits[2] = {at.minimum, at.maximum};
  for (int i = 0; i < 2; ++i) {
    // The flag has just been updated, so a limit that is or becomes automatic ignores the date
    // given for it.
    if (r[at.flags + kAutoOrder[i]] != 0) continue;
    const DateRec& date = Date(p, 6 + i);
    const int32_t day = DayNumberFromDate(document, date.day, date.month, date.year);
    // A day number of 1 is not taken as a limit; the stored one stays.
    if (day != 1) PutReal(r, limits[i], day);
  }
  // Major first, as the language orders the flags.
  const int32_t kinds[2] = {at.majorKind, at.minorKind}, counts[2] = {at.major, at.minor};
  for (int i = 0; i < 2; ++i) {
    // kAutoOrder[2] is the major flag and kAutoOrder[3] the minor one, matching the order of kinds
    // and counts.
    if (r[at.flags + kAutoOrder[2 + i]] != 0) continue;
    const int16_t kind = Integer(p, 8 + 2 * i), count = Integer(p, 9 + 2 * i);
    // Kind and count are judged separately, so a caller can change one and pass kNoValue for the
    // other.
    if (kind >= 1 && kind <= 4) Put16(r, kinds[i], kind + 1);
    if (count != kNoValue) PutReal(r, counts[i], count);
  }
  ApplyChartChange(document, object);
  return 0;
}

// Thin entries for the command table; the last argument chooses between the value axis and the X
// axis of an XY chart.
int16_t GetDateScale(ChartDocument* document, intptr_t*, void** p) { return ReadDateScale(document, p, false); }
int16_t SetDateScale(ChartDocument* document, intptr_t*, void** p) { return WriteDateScale(document, p, false); }
int16_t GetXDateScale(ChartDocument* document, intptr_t*, void** p) { return ReadDateScale(document, p, true); }
int16_t SetXDateScale(ChartDocument* document, intptr_t*, void** p) { return WriteDateScale(document, p, true); }

// The same pairing for linear scales.
int16_t GetValueScale(ChartDocument* document, intptr_t*, void** p) { return ReadScale(document, p, false); }
int16_t SetValueScale(ChartDocument* document, intptr_t*, void** p) { return WriteScale(document, p, false); }
int16_t GetXScale(ChartDocument* document, intptr_t*, void** p) { return ReadScale(document, p, true); }
int16_t SetXScale(ChartDocument* document, intptr_t*, void** p) { return WriteScale(document, p, true); }

int16_t Get3DView(ChartDocument* document, intptr_t*, void** p) {
  Real(p, 2) = kNoValue, Real(p, 3) = kNoValue;
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  if (Is2D(chart)) return kChartNotServed;
  // Angles are kept as fixed-point numbers with 16 fraction bits: 1998848 / 65536 is 30.5 degrees.
  Real(p, 2) = S32(Bytes(chart), kChartRotation) / 65536.0;
  Real(p, 3) = S32(Bytes(chart), kChartElevation) / 65536.0;
  return 0;
}

int16_t Set3DView(ChartDocument* document, intptr_t*, void** p) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  if (Is2D(chart)) return kChartNotServed;
  const int32_t places[2] = {kChartRotation, kChartElevation};
  for (int i = 0; i < 2; ++i) {
    const double degrees = Real(p, 2 + i);
    // Both ends count as valid. An angle outside 0 to 90, kNoValue included, leaves the stored
    // one, so one angle can be set without the other. The fraction is cut off at 1/65536 degree.
    if (degrees >= 0 && degrees <= 90) Put32(Bytes(chart), places[i], uint32_t(int32_t(std::trunc(degrees * 65536))));
  }
  ApplyChartChange(document, object);
  return 0;
}

int16_t GetSelectedElement(ChartDocument* document, intptr_t*, void** p) {
  Integer(p, 2) = kNoValue, Long(p, 3) = kNoValue;
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  // The engine writes straight into the caller's two variables, and its answer is the command's
  // answer.
  return GetChartSelection(document, &Integer(p, 2), &Long(p, 3), chart);
}

int16_t ReloadData(ChartDocument* document, intptr_t*, void** p) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  bool changed = false;
  const int16_t error = ReloadChartData(document, Integer(p, 2) != 0, object, &changed);
  // Tested before the error is returned: a reload that fails after changing something is still
  // laid out, so the picture agrees with the record, and the caller still gets the error.
  if (changed) ApplyChartChange(document, object);
  return error;
}

// The type is the command's function result and not a parameter, hence the result slot.
int16_t GetType(ChartDocument* document, intptr_t* result, void** p) {
  *result = kNoValue;
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  *result = int8_t(Bytes(chart)[kChartType]);
  return 0;
}

int16_t SetType(ChartDocument* document, intptr_t*, void** p) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  const int16_t type = Integer(p, 2);
  // A chart stays 2-D or 3-D for good here; the new code must belong to the same family, as the
  // two kinds of record are laid out differently.
  if (Is2D(chart) ? !IsChart2DCode(type) : !IsChart3DCode(type)) return kChartBadType;
  // Asking for the present type is a success that skips the conversion, the layout and the changed
  // marks.
  if (type == int8_t(Bytes(chart)[kChartType])) return 0;
  if (const int16_t error = ChangeChartType(document, type, chart)) return error;
  ApplyChartChange(document, object);
  return 0;
}

int16_t SetPieSlice(ChartDocument* document, intptr_t*, void** p) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  // Type 6 alone has slices to move.
  if (int8_t(Bytes(chart)[kChartType]) != 6) return kChartNotServed;
  if (const int16_t error = SetPieSliceOffset(document, Integer(p, 2), Integer(p, 3), chart)) return error;
  ApplyChartChange(document, object);
  return 0;
}

// The frame as (left, top, right, bottom).
int16_t GetFrame(ChartDocument* document, intptr_t*, void** p) {
  for (int i = 2; i <= 5; ++i) Integer(p, i) = kNoValue;
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  const Rect r = RectAt(Bytes(chart), kChartFrameRect);
  Integer(p, 2) = r.left, Integer(p, 3) = r.top, Integer(p, 4) = r.right, Integer(p, 5) = r.bottom;
  return 0;
}

int16_t SetFrame(ChartDocument* document, intptr_t*, void** p) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  // A Rect lists top, left, bottom, right while the parameters come as left, top, right, bottom,
  // so each pair is swapped.
  PutRect(Bytes(chart), kChartFrameRect, Rect{Integer(p, 3), Integer(p, 2), Integer(p, 5), Integer(p, 4)});
  ApplyChartChange(document, object);
  return 0;
}


// The record's block (labels, titles or grid lines) of an axis code.
int32_t AxisBlock(Handle chart, int16_t axis, int32_t first2D, int32_t first3D, int32_t bytes) {
  // Blocks of one sort lie one after another. A 2-D record holds two, for axis 0 and then axis 2,
  // and has no axis 1. A 3-D record holds three in the order 0, 2, 1, so its series axis is found
  // at first3D + 2 * bytes. An unknown axis gives -1, which callers must test before using the
  // offset.
  if (Is2D(chart)) return axis == 0 ? first2D : axis == 2 ? first2D + bytes : -1;
  switch (axis) {
    case 0: return first3D;
    case 1: return first3D + 2 * bytes;
    case 2: return first3D + bytes;
    default: return -1;
  }
}

// The language codes of a title's stored positions 1 and 2.
void TitleCodes(ChartDocument* document, Handle chart, int16_t axis, int16_t codes[2]) {
  // A 3-D chart never counts as horizontal here, so its axis 0 takes codes 3 and 1 and both others
  // 2 and 4. For the series axis this differs from LabelCodes, which gives 4 and 2.
  const bool horizontal = Is2D(chart) && IsChartHorizontal(document, chart);
  const bool across = axis == 0 ? !horizontal : horizontal;
  if (across) codes[0] = 3, codes[1] = 1;
  else codes[0] = 2, codes[1] = 4;
}

// Parameters: p[2] axis, p[3] position, p[4] orientation, p[5] text.
int16_t GetAxisTitle(ChartDocument* document, intptr_t*, void** p) {
  Integer(p, 3) = kNoValue, Integer(p, 4) = kNoValue;
  GetIndexedString(String(p, 5), kDefaultTextResource, 1);
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  const int16_t axis = Integer(p, 2);
  const int32_t at = AxisBlock(chart, axis, kChart2DTitles, kChart3DTitles, kTitleBytes);
  if (at < 0) return kChartBadAxis;
  int16_t codes[2];
  TitleCodes(document, chart, axis, codes);
  const uint8_t stored = Bytes(chart)[at + kTitlePosition];
  Integer(p, 3) = stored == 0 ? 0 : stored <= 2 ? codes[stored - 1] : kNoValue;
  Integer(p, 4) = Bytes(chart)[at + kTitleOrientation];
  uint8_t* text = String(p, 5);
  text[0] = 0;
  if (Handle h = SlotHandle(Bytes(chart) + at + kTitleText)) {
    // Longer titles are cut, as the length has to fit in the string's first byte.
    const int32_t n = std::min<int32_t>(HandleByteSize(h), 255);
    std::memcpy(text + 1, *h, size_t(n));
    text[0] = uint8_t(n);
  }
  return 0;
}

int16_t SetAxisTitle(ChartDocument* document, intptr_t*, void** p) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  const int16_t axis = Integer(p, 2), position = Integer(p, 3), orientation = Integer(p, 4);
  const int32_t at = AxisBlock(chart, axis, kChart2DTitles, kChart3DTitles, kTitleBytes);
  if (at < 0) return kChartBadAxis;
  const uint8_t* title = String(p, 5);
  // The new text is allocated before the old one is released, so a lack of memory leaves the old
  // title in place.
  Handle text = NewChartHandle(title[0]);
  if (text == nullptr) return ChartMemoryError();
  std::memcpy(*text, title + 1, title[0]);
  FreeSlotHandle(Bytes(chart) + at + kTitleText);
  // The slot takes over the new handle, so it must not be released here.
  SetSlotHandle(Bytes(chart) + at + kTitleText, text);
  int16_t codes[2];
  TitleCodes(document, chart, axis, codes);
  uint8_t* r = Bytes(chart);
  // Both codes are accepted for 2-D and 3-D charts alike, unlike the labels, where a 3-D chart
  // refuses the second. Any other code keeps the position.
  if (position == 0) r[at + kTitlePosition] = 0;
  else if (position == codes[0]) r[at + kTitlePosition] = 1;
  else if (position == codes[1]) r[at + kTitlePosition] = 2;
  if (orientation >= 0 && orientation <= 3) r[at + kTitleOrientation] = uint8_t(orientation);
  ApplyChartChange(document, object);
  return 0;
}

int16_t ShowGridLines(ChartDocument* document, intptr_t*, void** p) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  // 0 addresses the minor lines and 1 the major ones.
  const int16_t kind = Integer(p, 3);
  if (kind != 0 && kind != 1) return kChartBadGridKind;
  const int32_t at = AxisBlock(chart, Integer(p, 2), kChart2DGrids, kChart3DGrids, kGridBytes);
  if (at < 0) return kChartBadAxis;
  Bytes(chart)[at + (kind == 0 ? kGridMinorShown : kGridMajorShown)] = Integer(p, 4) != 0 ? 1 : 0;
  // No layout is run for grid lines; the object, the document and the record are only marked as
  // changed.
  if (document != nullptr) document->modified = 1;
  MarkChanged(document, object);
  Bytes(chart)[kChartChanged] = 1;
  return 0;
}

// The axis record of a 2-D chart's axis 0 or 2.
int16_t AxisOf(Handle chart, int16_t axis, int32_t* at) {
  // A 3-D chart is refused before the axis is looked at, so even a valid axis code gets
  // kChartNotServed there. In a 2-D record the axis 2 record follows directly on that of axis 0.
  if (!Is2D(chart)) return kChartNotServed;
  if (axis != 0 && axis != 2) return kChartBadAxis;
  *at = kChart2DAxes + (axis == 2 ? kAxisBytes : 0);
  return 0;
}

int16_t GetAxis(ChartDocument* document, intptr_t*, void** p) {
  Integer(p, 3) = kNoValue, Integer(p, 4) = kNoValue, Real(p, 5) = kNoValue, Integer(p, 6) = kNoValue;
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  int32_t at = 0;
  if (const int16_t error = AxisOf(chart, Integer(p, 2), &at)) return error;
  const uint8_t* r = Bytes(chart);
  Integer(p, 3) = r[at + kAxisMinorTick];
  Integer(p, 4) = r[at + kAxisMajorTick];
  // The crossing differs in type: for axis 0 it is a value kept as a real, for axis 2 a category
  // number kept in 16 bits. One real parameter carries both.
  Real(p, 5) = Integer(p, 2) == 0 ? chart_layout::Real(r, kChartCrossingValue) : S16(r, kChartCrossingCategory);
  Integer(p, 6) = r[at + kAxisReversed];
  return 0;
}

int16_t SetAxis(ChartDocument* document, intptr_t*, void** p) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  int32_t at = 0;
  if (const int16_t error = AxisOf(chart, Integer(p, 2), &at)) return error;
  uint8_t* r = Bytes(chart);
  const int16_t minor = Integer(p, 3), major = Integer(p, 4), reversed = Integer(p, 6);
  const double crossing = Real(p, 5);
  // Tick styles outside 0 to 3 are ignored, so kNoValue leaves them alone.
  if (minor >= 0 && minor <= 3) r[at + kAxisMinorTick] = uint8_t(minor);
  if (major >= 0 && major <= 3) r[at + kAxisMajorTick] = uint8_t(major);
  if (crossing != kNoValue) {
    // A category is cut to a whole number and clamped to 16 bits before it is stored; a value is
    // stored as given.
    if (Integer(p, 2) == 0) PutReal(r, kChartCrossingValue, crossing);
    else Put16(r, kChartCrossingCategory, int16_t(std::clamp(std::trunc(crossing), -32768.0, 32767.0)));
  }
  if (reversed >= 0) r[at + kAxisReversed] = uint8_t(reversed);
  ApplyChartChange(document, object);
  return 0;
}

// Legend placements 1 to 8 as (horizontal, vertical) placement bytes.
constexpr uint8_t kPlacements[9][2] = {{0, 0}, {1, 2}, {1, 4}, {3, 2}, {3, 4}, {1, 3}, {3, 3}, {2, 1}, {2, 5}};

int16_t GetLegend(ChartDocument* document, intptr_t*, void** p) {
  for (int i = 2; i <= 8; ++i) Integer(p, i) = kNoValue;
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  const uint8_t* l = Bytes(chart) + kChartLegend;
  Integer(p, 2) = l[kLegendShown], Integer(p, 3) = l[kLegendStacked];
  Integer(p, 4) = l[kLegendReverse], Integer(p, 5) = l[kLegendBoxRight];
  // Looks the two placement bytes up in the table: 3 and 2 give code 3. Code 0, a freely placed
  // legend, is known by the horizontal byte alone. The rows differ from one another, so at most
  // one matches, and without a match the output stays kNoValue.
  for (int16_t code = 0; code <= 8; ++code)
    if (l[kLegendHPlace] == kPlacements[code][0] && (code == 0 || l[kLegendVPlace] == kPlacements[code][1]))
      Integer(p, 6) = code;
  const Rect box = RectAt(l, kLegendRect);
  Integer(p, 7) = box.left, Integer(p, 8) = box.top;
  return 0;
}

int16_t SetLegend(ChartDocument* document, intptr_t*, void** p) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  uint8_t* l = Bytes(chart) + kChartLegend;
  const int32_t flags[4] = {kLegendShown, kLegendStacked, kLegendReverse, kLegendBoxRight};
  // As with the scale flags, a negative value keeps what is stored.
  for (int i = 0; i < 4; ++i)
    if (Integer(p, 2 + i) >= 0) l[flags[i]] = Integer(p, 2 + i) > 0 ? 1 : 0;
  const int16_t placement = Integer(p, 6);
  // Any placement outside 0 to 8 leaves the placement and the box alone; p[7] and p[8] are read
  // for placement 0 only.
  if (placement >= 1 && placement <= 8) {
    l[kLegendHPlace] = kPlacements[placement][0];
    l[kLegendVPlace] = kPlacements[placement][1];
  } else if (placement == 0) {
    l[kLegendHPlace] = 0;
    l[kLegendVPlace] = 0;
    Rect box = RectAt(l, kLegendRect);
    // The box is moved and keeps its size. Example: left 10, top 20, right 60, bottom 50 moved to
    // (30, 25) gives dh 20 and dv 5, so right becomes 80 and bottom 55.
    const int16_t dh = int16_t(Integer(p, 7) - box.left), dv = int16_t(Integer(p, 8) - box.top);
    box = Rect{int16_t(box.top + dv), int16_t(box.left + dh), int16_t(box.bottom + dv), int16_t(box.right + dh)};
    PutRect(l, kLegendRect, box);
  }
  Bytes(chart)[kChartChanged] = 1;
  if (document != nullptr) document->modified = 1;
  MarkChanged(document, object);
  // The bounds are brought up to date without a new layout. The chart's own come first, then those
  // of its object, then those of the selection.
  UpdateChartBounds(document, chart);
  RecomputeObjectBounds(document, object);
  if (document != nullptr && document->selection != nullptr) RecomputeObjectBounds(document, document->selection);
  return 0;
}

int16_t GetDepth(ChartDocument* document, intptr_t*, void** p) {
  Integer(p, 2) = kNoValue, Integer(p, 3) = kNoValue;
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  return GetChartDepth(document, &Integer(p, 2), &Integer(p, 3), chart);
}

int16_t SetDepth(ChartDocument* document, intptr_t*, void** p) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  int16_t dh = Integer(p, 2), dv = Integer(p, 3);
  int16_t oldH = 0, oldV = 0;
  // The present depth is read first to stand in for a component outside -100 to 100: with dh =
  // kNoValue and dv = 15 only the vertical depth changes.
  if (const int16_t error = GetChartDepth(document, &oldH, &oldV, chart)) return error;
  if (dh < -100 || dh > 100) dh = oldH;
  if (dv < -100 || dv > 100) dv = oldV;
  if (const int16_t error = SetChartDepth(document, dh, dv, chart)) return error;
  ApplyChartChange(document, object);
  return 0;
}


int16_t GetValueLabelsCommand(ChartDocument* document, intptr_t*, void** p) {
  for (int i = 2; i <= 4; ++i) Integer(p, i) = kNoValue;
  GetIndexedString(String(p, 5), kDefaultTextResource, 1);
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  // The engine fills the caller's variables directly; on success its values replace the presets.
  return GetValueLabels(document, &Integer(p, 2), &Integer(p, 3), &Integer(p, 4), String(p, 5), chart);
}

int16_t SetValueLabelsCommand(ChartDocument* document, intptr_t*, void** p) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  // The values go to the engine as given, and the chart is laid out only when it accepts them.
  if (const int16_t error = SetValueLabels(document, Integer(p, 2), Integer(p, 3), Integer(p, 4), String(p, 5), chart))
    return error;
  ApplyChartChange(document, object);
  return 0;
}

int16_t GetTips(ChartDocument* document, intptr_t*, void** p) {
  for (int i = 2; i <= 5; ++i) Integer(p, i) = kNoValue;
  GetIndexedString(String(p, 6), kDefaultTextResource, 1);
  String(p, 7)[0] = 0;
  String(p, 8)[0] = 0;
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  // The block points at the caller's three strings, so the chart type's handler writes the texts
  // in place. Only the four settings come back inside the block and have to be copied out below.
  ChartTipsBlock block{{0, 0, 0, 0}, String(p, 6), String(p, 7), String(p, 8)};
  if (const int16_t error = CallChartTypeHandler(document, ChartMsgGetTips, reinterpret_cast<intptr_t>(&block),
                                                 nullptr, chart))
    return error;
  for (int i = 0; i < 4; ++i) Integer(p, 2 + i) = block.settings[i];
  return 0;
}

int16_t SetTips(ChartDocument* document, intptr_t*, void** p) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  // The same block in the other direction: the settings are narrowed to bytes and the strings are
  // passed by pointer.
  ChartTipsBlock block{{uint8_t(Integer(p, 2)), uint8_t(Integer(p, 3)), uint8_t(Integer(p, 4)), uint8_t(Integer(p, 5))},
                       String(p, 6), String(p, 7), String(p, 8)};
  if (const int16_t error = CallChartTypeHandler(document, ChartMsgSetTips, reinterpret_cast<intptr_t>(&block),
                                                 nullptr, chart))
    return error;
  SetObjectChanged(true, object);
  return 0;
}


// Element styles. The language gives a style as a pattern index (1 none,
// 2 solid background, 3 solid colour, 4 to 36 an entry of the pattern
// table), a colour as red + 256 x green + 65536 x blue and a width in points.
constexpr int16_t kChartNothingToSet = 45;
constexpr int16_t kChartShortPicture = 8;
// A picture value of the language has six bytes after the picture itself. Reading appends them as
// zeros and writing strips them, so the chart stores the bare picture.
constexpr int32_t kPictureTrailer = 6;
// Counted with the trailer: the shortest accepted value of 17 bytes leaves an 11-byte picture, and
// the stripped size can never be negative.
constexpr int32_t kSmallestPicture = 17;

// A style applied without a new layout: the document and the chart marked
// changed, both bounds drawn again.
void MarkStyleChanged(ChartDocument* document, Handle object, Handle chart) {
  if (document != nullptr) document->modified = 1;
  Bytes(chart)[kChartChanged] = 1;
  MarkChanged(document, object);
}

int16_t SetElementLineCommand(ChartDocument* document, intptr_t*, void** p) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  LineStyle line;
  // The flags tell the engine which fields of the style are given; the others keep the element's
  // present setting. Here 4 means the colour and 8 the width, and StyleOfIndex supplies the bits
  // for the pattern.
  int16_t flags = StyleOfIndex(Integer(p, 4), &line);
  if (Long(p, 5) >= 0) line.colour = ColourOfLanguage(Long(p, 5)), flags |= 4;
  const double width = Real(p, 6);
  // Widths are kept in 1/1024 point: 1.5 becomes 1536. The upper limit of 16 gives 16384, which
  // still fits in 16 bits.
  if (width >= 0 && width <= 16) line.width = int16_t(std::trunc(width * 1024)), flags |= 8;
  if (flags == 0) return kChartNothingToSet;
  // Marks the chart only when the engine reports that something was set; otherwise the command
  // still answers 0.
  if (SetElementLine(document, flags, Integer(p, 2), Long(p, 3), &line, chart) != 0)
    MarkStyleChanged(document, object, chart);
  return 0;
}

int16_t SetElementFillCommand(ChartDocument* document, intptr_t*, void** p) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  FillStyle fill;
  // Works as for lines, with the same bit 4 for the colour but no width.
  int16_t flags = StyleOfIndex(Integer(p, 4), &fill);
  if (Long(p, 5) >= 0) fill.colour = ColourOfLanguage(Long(p, 5)), flags |= 4;
  if (flags == 0) return kChartNothingToSet;
  if (SetElementFill(document, flags, Integer(p, 2), Long(p, 3), &fill, chart) != 0)
    MarkStyleChanged(document, object, chart);
  return 0;
}

int16_t SetElementTextCommand(ChartDocument* document, intptr_t*, void** p) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  TextStyleSpec text;
  int16_t flags = 0;
  const int16_t font = Integer(p, 4), size = Integer(p, 5), style = Integer(p, 6);
  const int32_t colour = Long(p, 7);
  // The bits of a text style have their own meaning: 1 font, 2 face, 4 size, 8 colour. They must
  // not be mixed up with those of lines and fills, where 4 is the colour.
  if (font >= 1) text.font = font, flags |= 1;
  if (size >= 4) text.size = size, flags |= 4;
  // The face is a set of five style bits, hence the limit of 31.
  if (style >= 0 && style <= 31) text.face = uint8_t(style), flags |= 2;
  if (colour >= 0) {
    // Multiplying by 257 repeats the byte in both halves of the 16-bit component: 255 becomes
    // 65535 and 128 becomes 32896 (0x8080). Full intensity stays full, and the getter gets the
    // byte back by a shift of 8.
    text.red = uint16_t((colour & 0xFF) * 257);
    text.green = uint16_t(((colour >> 8) & 0xFF) * 257);
    text.blue = uint16_t(((colour >> 16) & 0xFF) * 257);
    flags |= 8;
  }
  if (flags == 0) return kChartNothingToSet;
  // Unlike a line or a fill, a new font or size alters the room the text takes, so the chart is
  // laid out again.
  if (SetElementText(document, flags, Integer(p, 2), Long(p, 3), &text, chart) != 0) ApplyChartChange(document, object);
  return 0;
}

int16_t GetElementLineCommand(ChartDocument* document, intptr_t*, void** p) {
  Integer(p, 4) = kNoValue, Long(p, 5) = kNoValue, Real(p, 6) = kNoValue;
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  LineStyle line;
  // An element without a line is no error: the outputs keep kNoValue and the answer is 0. The fill
  // and text getters do the same.
  if (!GetElementLine(document, Integer(p, 2), Long(p, 3), &line, chart)) return 0;
  Integer(p, 4) = IndexOfStyle(line);
  Long(p, 5) = LanguageColour(line.colour);
  // Back from 1/1024 point: 1536 gives 1.5.
  Real(p, 6) = line.width / 1024.0;
  return 0;
}

int16_t GetElementFillCommand(ChartDocument* document, intptr_t*, void** p) {
  Integer(p, 4) = kNoValue, Long(p, 5) = kNoValue;
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  FillStyle fill;
  if (!GetElementFill(document, Integer(p, 2), Long(p, 3), &fill, chart)) return 0;
  Integer(p, 4) = IndexOfStyle(fill);
  Long(p, 5) = LanguageColour(fill.colour);
  return 0;
}

int16_t GetElementTextCommand(ChartDocument* document, intptr_t*, void** p) {
  Integer(p, 4) = kNoValue, Integer(p, 5) = kNoValue, Integer(p, 6) = kNoValue, Long(p, 7) = kNoValue;
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  TextStyleSpec text;
  if (!GetElementText(document, Integer(p, 2), Long(p, 3), &text, chart)) return 0;
  Integer(p, 4) = text.font, Integer(p, 5) = text.size, Integer(p, 6) = text.face;
  // The upper byte of each component goes back into the language's order, with red lowest.
  Long(p, 7) = int32_t(text.red >> 8) | int32_t(text.green >> 8) << 8 | int32_t(text.blue >> 8) << 16;
  return 0;
}

// A text value of the language: its length, then the characters' handle.
struct LanguageText {
  int16_t length;
  Handle text;
};

// Series names are the legend entries' texts.
uint8_t* LegendEntry(Handle chart, int16_t n) {
  // Entries count from 1. No list or a number outside it gives null. The answer points into the
  // entries' own block, so it must be looked up again after an allocation.
  Handle entries = SlotHandle(Bytes(chart) + kChartLegend + kLegendEntries);
  return entries == nullptr || n < 1 || n > StyleListCount(entries) ? nullptr : StyleItem(entries, n, kLegendEntryBytes);
}

int16_t GetSeriesName(ChartDocument* document, intptr_t* result, void** p) {
  // The result slot holds the address of the text value to fill, and may hold null.
  auto* out = reinterpret_cast<LanguageText*>(*result);
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  const uint8_t* entry = LegendEntry(chart, Integer(p, 2));
  Handle name = entry == nullptr ? nullptr : SlotHandle(entry + kLegendEntryText);
  // A missing series or name gives an empty text and no error. Longer names are cut at 32767, the
  // most the 16-bit length can tell.
  const int32_t n = name == nullptr ? 0 : std::min<int32_t>(HandleByteSize(name), 32767);
  // Even an empty name gets a handle. It comes from AllocHandle, unlike the chart's own texts,
  // which NewChartHandle makes, because it goes to the language and not into the record.
  Handle copy = AllocHandle(n);
  if (copy == nullptr) return ChartMemoryError();
  if (n > 0) std::memcpy(*copy, *name, size_t(n));
  // The caller becomes the owner of the copy; with nowhere to put it, it is released at once.
  if (out != nullptr) {
    out->length = int16_t(n);
    out->text = copy;
  } else {
    FreeHandle(copy);
  }
  return 0;
}

int16_t SetSeriesName(ChartDocument* document, intptr_t*, void** p) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  const auto* given = static_cast<const LanguageText*>(p[3]);
  // An unknown series is passed over with answer 0, before anything is allocated.
  if (LegendEntry(chart, Integer(p, 2)) == nullptr) return 0;
  // The stated length is trusted only as far as the handle reaches: a length of 10 with a 4-byte
  // handle copies 4 bytes, and a negative one copies none.
  const int32_t n = given->text == nullptr ? 0 : std::clamp<int32_t>(given->length, 0, HandleByteSize(given->text));
  Handle copy = NewChartHandle(n);
  if (copy == nullptr) return ChartMemoryError();
  if (n > 0) std::memcpy(*copy, *given->text, size_t(n));
  // Looked up a second time because the allocation may have moved the block of entries.
  uint8_t* entry = LegendEntry(chart, Integer(p, 2));
  FreeSlotHandle(entry + kLegendEntryText);
  SetSlotHandle(entry + kLegendEntryText, copy);
  entry[kLegendEntryCustom] = 1;
  Bytes(chart)[kChartChanged] = 1;
  if (document != nullptr) document->modified = 1;
  UpdateChartBounds(document, chart);
  RecomputeObjectBounds(document, object);
  MarkChanged(document, object);
  return 0;
}

int16_t GetElementPicture(ChartDocument* document, intptr_t* result, void** p) {
  *result = 0;
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  Handle picture = nullptr;
  if (const int16_t error = GetSeriesPicture(document, Integer(p, 2), Long(p, 3), &picture, chart)) return error;
  // An element without a picture is a success with result 0.
  if (picture == nullptr) return 0;
  const int32_t n = HandleByteSize(picture);
  // The size covers the picture and its trailer. Zeroed memory fills the trailer, so only the
  // picture bytes have to be copied. The caller receives a copy of its own and never the chart's
  // handle.
  Handle copy = AllocZeroedHandle(n + kPictureTrailer);
  if (copy == nullptr) return ChartMemoryError();
  std::memcpy(*copy, *picture, size_t(n));
  *result = reinterpret_cast<intptr_t>(copy);
  return 0;
}

int16_t SetElementPicture(ChartDocument* document, intptr_t*, void** p) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  Handle given = *static_cast<Handle*>(p[4]);
  const int32_t size = given == nullptr ? 0 : HandleByteSize(given);
  // Also catches a null handle, whose size was taken as 0.
  if (size < kSmallestPicture) return kChartShortPicture;
  Handle copy = NewChartHandle(size - kPictureTrailer);
  if (copy == nullptr) return ChartMemoryError();
  std::memcpy(*copy, *given, size_t(size - kPictureTrailer));
  const int16_t kind = Integer(p, 2);
  const int32_t id = Long(p, 3);
  const int16_t error = SetSeriesPicture(document, 0, kind, id, copy, chart);
  // The chart owns the copy only when the element now shows it.
  // When the element cannot be read back, the copy may be the chart's:
  // it is left to it rather than freed under it.
  Handle shown = nullptr;
  // Reading the element back decides who owns the copy, since the answer of the setter alone does
  // not show whether the handle was kept.
  const int16_t readBack = GetSeriesPicture(document, kind, id, &shown, chart);
  if (readBack == 0 && shown != copy) DisposeChartHandle(copy);
  // The setter's error goes first, then that of the read-back. Both are reported only after the
  // ownership of the copy is settled.
  if (error != 0) return error;
  if (readBack != 0) return readBack;
  // If the element shows another picture, the copy is already released and the command ends with 0
  // and no changed mark.
  if (shown == copy) MarkStyleChanged(document, object, chart);
  return 0;
}

bool NumberArray(const TaggedValue* a) {
  // Relies on the numeric array tags lying next to each other, from the real array to the longint
  // array.
  return a != nullptr && a->tag >= kTagRealArray && a->tag <= kTagLongintArray;
}

int16_t GetOptionsCommand(ChartDocument* document, intptr_t*, void** p) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  auto* array = static_cast<TaggedValue*>(p[2]);
  if (!NumberArray(array)) return kChartBadArrayKind;
  Handle options = nullptr;
  if (const int16_t error = GetChartOptions(document, &options, chart)) return error;
  // The options block starts with a 16-bit count, and value i follows at byte 2 * i. A negative
  // count is read as none, as is a chart without options.
  const int16_t n = options == nullptr ? 0 : std::max<int16_t>(S16(Bytes(options), 0), 0);
  // The array keeps its kind and is resized even to 0, so no elements of an earlier call remain.
  int16_t error = int16_t(ResizeArrayValue(array, array->tag, n, 0));
  // The size test guards against a count larger than the block: with a count of 3 in a block of 6
  // bytes, i = 2 needs 6 bytes and is read, while i = 3 would need 8 and ends the loop.
  for (int16_t i = 1; error == 0 && i <= n && 2 + 2 * i <= HandleByteSize(options); ++i) {
    TaggedValue element{};
    element.tag = kTagInteger;
    SetValueInteger(&element, S16(Bytes(options), 2 * i));
    error = SetArrayElement(array, i, -1, &element);
  }
  // The options block belongs to this handler and is released whether or not the array could be
  // filled.
  if (options != nullptr) DisposeChartHandle(options);
  return error;
}

int16_t SetOptionsCommand(ChartDocument* document, intptr_t*, void** p) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  const auto* array = static_cast<const TaggedValue*>(p[2]);
  if (!NumberArray(array)) return kChartBadArrayKind;
  Handle options = nullptr;
  // The present options are the starting point, so those beyond the end of a shorter array, or
  // with no usable element, keep their values.
  if (const int16_t error = GetChartOptions(document, &options, chart)) return error;
  if (options == nullptr) return 0;
  // Bounded by the stated count, the array's size and the values the block has room for, whichever
  // is smallest.
  const int32_t n = std::min<int32_t>({S16(Bytes(options), 0), ValueArraySize(array), (HandleByteSize(options) - 2) / 2});
  for (int32_t i = 1; i <= n; ++i) {
    TaggedValue element{};
    if (GetArrayElement(array, i, -1, &element) != 0) continue;
    const double v = std::trunc(ValueAsNumber(&element));
    // A number that does not fit in 16 bits, such as 40000, is skipped and not clamped.
    if (v >= -32768 && v <= 32767) Put16(Bytes(options), 2 * i, int16_t(v));
  }
  const int16_t error = SetChartOptions(document, options, chart);
  // The block is released here after the setter has run, on success and on failure alike.
  DisposeChartHandle(options);
  if (error != 0) return error;
  ApplyChartChange(document, object);
  return 0;
}

}  // namespace

void ApplyChartChange(ChartDocument* document, Handle object) {
  Handle chart = SlotHandle(SlotIn(object, kChartRecordSlot));
  if (document != nullptr) document->modified = 1;
  // Marked before the record is tested, so an object without a record still counts as changed.
  MarkChanged(document, object);
  if (chart == nullptr) return;
  // The layout has to come first, as the object's bounds are computed from its outcome. The
  // selection follows last, because its bounds may take in this object.
  LayoutChart(document, chart);
  RecomputeObjectBounds(document, object);
  if (document != nullptr && document->selection != nullptr) RecomputeObjectBounds(document, document->selection);
}

// Answers null for a number not listed here, which the caller must test before calling. A new
// handler has no effect until it gets a case in this switch.
ChartCommandHandler ChartSettingsCommandHandler(int16_t command) {
  switch (command) {
    case 29: return ReloadData;
    case 30: return GetAxisLabels;
    case 35: return SetElementLineCommand;
    case 36: return SetElementFillCommand;
    case 37: return SetElementTextCommand;
    case 42: return GetDateScale;
    case 43: return SetDateScale;
    case 89: return GetElementLineCommand;
    case 90: return GetElementFillCommand;
    case 91: return GetElementTextCommand;
    case 94: return GetSeriesName;
    case 95: return SetSeriesName;
    case 96: return GetElementPicture;
    case 97: return SetElementPicture;
    case 114: return GetXDateScale;
    case 115: return SetXDateScale;
    case 31: return SetAxisLabels;
    case 32: return ShowGridLines;
    case 33: return GetAxis;
    case 34: return SetAxis;
    case 38: return GetLegend;
    case 39: return SetLegend;
    case 40: return GetValueScale;
    case 41: return SetValueScale;
    case 44: return GetAxisTitle;
    case 45: return SetAxisTitle;
    case 46: return GetDepth;
    case 47: return SetDepth;
    case 48: return Get3DView;
    case 49: return Set3DView;
    case 50: return GetSelectedElement;
    case 86: return GetOptionsCommand;
    case 87: return SetOptionsCommand;
    case 92: return GetType;
    case 93: return SetType;
    case 98: return SetPieSlice;
    case 108: return GetValueLabelsCommand;
    case 109: return SetValueLabelsCommand;
    case 110: return GetFrame;
    case 111: return SetFrame;
    case 112: return GetXScale;
    case 113: return SetXScale;
    case 116: return GetTips;
    case 117: return SetTips;
    default: return nullptr;
  }
}
