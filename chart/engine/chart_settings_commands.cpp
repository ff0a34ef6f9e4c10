#include "chart/engine/chart_settings_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/document/chart_objects.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_record.h"
#include "foundation/text/message_strings.h"
#include "platform/mem/handles.h"

using namespace chart_layout;

namespace {

constexpr int16_t kNoValue = -32000;
constexpr int16_t kDefaultTextResource = 14501;

int16_t& Integer(void** p, int n) { return *static_cast<int16_t*>(p[n]); }
int32_t& Long(void** p, int n) { return *static_cast<int32_t*>(p[n]); }
double& Real(void** p, int n) { return *static_cast<double*>(p[n]); }
uint8_t* String(void** p, int n) { return static_cast<uint8_t*>(p[n]); }

// The chart object named by parameter 2 and its record.
int16_t FindChart(ChartDocument* document, void** p, Handle* object, Handle* chart) {
  *chart = nullptr;
  if (const OSErr error = ResolveChartObject(document, kChartKind, Long(p, 1), object)) return int16_t(error);
  *chart = SlotHandle(SlotIn(*object, kChartRecordSlot));
  return *chart == nullptr ? kObjectWrongKind : 0;
}

bool Is2D(Handle chart) { return ChartIs2D(chart); }

// The label block of an axis code (0 category, 1 series of a 3-D chart,
// 2 value), or -1.
int32_t LabelBlock(Handle chart, int16_t axis) {
  if (Is2D(chart)) return axis == 0 ? kChart2DLabels : axis == 2 ? kChart2DLabels + kLabelBytes : -1;
  switch (axis) {
    case 0: return kChart3DLabels;
    case 1: return kChart3DLabels + 2 * kLabelBytes;
    case 2: return kChart3DLabels + kLabelBytes;
    default: return -1;
  }
}

// The language codes of stored positions 1 and 2 of an axis's labels.
void LabelCodes(ChartDocument* document, Handle chart, int16_t axis, int16_t codes[2]) {
  bool across;  // drawn horizontally
  if (Is2D(chart)) {
    const bool horizontal = IsChartHorizontal(document, chart);
    across = axis == 0 ? !horizontal : horizontal;
  } else if (axis == 1) {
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
int32_t StepAt(int16_t axis) { return axis == 0 ? kChartCategoryStep : kChartSeriesStep; }
int32_t AutoStepAt(int16_t axis) { return axis == 0 ? kChartAutoCategoryStep : kChartAutoSeriesStep; }

int16_t GetAxisLabels(ChartDocument* document, intptr_t*, void** p) {
  Integer(p, 3) = kNoValue, Integer(p, 4) = kNoValue, Integer(p, 6) = kNoValue;
  GetIndexedString(String(p, 5), kDefaultTextResource, 1);
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  const int16_t axis = Integer(p, 2);
  const int32_t at = LabelBlock(chart, axis);
  if (at < 0) return kChartBadAxis;
  int16_t codes[2];
  LabelCodes(document, chart, axis, codes);
  const uint8_t* r = Bytes(chart);
  const uint8_t stored = r[at + kLabelPosition];
  Integer(p, 3) = stored == 0 ? 0 : stored <= 2 ? codes[stored - 1] : kNoValue;
  Integer(p, 4) = r[at + kLabelOrientation];
  Handle format = SlotHandle(Bytes(chart) + at + kLabelFormat);
  uint8_t* text = String(p, 5);
  text[0] = 0;
  if (format != nullptr) {
    const int32_t n = std::min<int32_t>(HandleByteSize(format), 255);
    std::memcpy(text + 1, *format, size_t(n));
    text[0] = uint8_t(n);
  }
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
  std::memcpy(block, Bytes(chart) + at + 12, 6);
  if (const int16_t error = FormatCodesFromText(document, String(p, 5), block)) return error;
  uint8_t* r = Bytes(chart);
  std::memcpy(r + at + 12, block, 6);
  if (position == 0) r[at + kLabelPosition] = 0;
  else if (position == codes[0]) r[at + kLabelPosition] = 1;
  else if (position == codes[1] && Is2D(chart)) r[at + kLabelPosition] = 2;
  if (orientation >= 0 && orientation <= 5) r[at + kLabelOrientation] = uint8_t(orientation);
  if (HasStep(chart, axis)) {
    r[AutoStepAt(axis)] = step == -1 ? 1 : 0;
    if (step != -1) r[StepAt(axis)] = uint8_t(step > 0 ? step : 1);
  }
  ApplyChartChange(document, object);
  return 0;
}

// The automatic flags as the language orders them: minimum, maximum,
// major, minor.
constexpr int32_t kAutoOrder[4] = {0, 1, 3, 2};

int16_t GetValueScale(ChartDocument* document, intptr_t*, void** p) {
  for (int i = 2; i <= 5; ++i) Integer(p, i) = kNoValue;
  for (int i = 6; i <= 9; ++i) Real(p, i) = kNoValue;
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  const uint8_t* r = Bytes(chart);
  if (r[kChartScaleKind] != 0) return kChartNotServed;
  for (int i = 0; i < 4; ++i) Integer(p, 2 + i) = r[kChartAutoFlags + kAutoOrder[i]] != 0 ? 1 : 0;
  Real(p, 6) = chart_layout::Real(r, kChartAxisMin);
  Real(p, 7) = chart_layout::Real(r, kChartAxisMax);
  Real(p, 8) = chart_layout::Real(r, kChartMajorCount);
  Real(p, 9) = chart_layout::Real(r, kChartMinorCount);
  return 0;
}

int16_t SetValueScale(ChartDocument* document, intptr_t*, void** p) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  if (Bytes(chart)[kChartScaleKind] != 0) return kChartNotServed;
  const double major = Real(p, 8), minor = Real(p, 9);
  if (!(major > 0) || !(minor > 0) || major == kNoValue || minor == kNoValue) return kChartBadUnit;
  uint8_t* r = Bytes(chart);
  for (int i = 0; i < 4; ++i)
    if (Integer(p, 2 + i) >= 0) r[kChartAutoFlags + kAutoOrder[i]] = Integer(p, 2 + i) > 0 ? 1 : 0;
  const int32_t places[4] = {kChartAxisMin, kChartAxisMax, kChartMajorCount, kChartMinorCount};
  for (int i = 0; i < 4; ++i) {
    const double v = Real(p, 6 + i);
    if (r[kChartAutoFlags + kAutoOrder[i]] == 0 && v != kNoValue) PutReal(r, places[i], v);
  }
  ApplyChartChange(document, object);
  return 0;
}

int16_t Get3DView(ChartDocument* document, intptr_t*, void** p) {
  Real(p, 2) = kNoValue, Real(p, 3) = kNoValue;
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  if (Is2D(chart)) return kChartNotServed;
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
    if (degrees >= 0 && degrees <= 90) Put32(Bytes(chart), places[i], uint32_t(int32_t(std::trunc(degrees * 65536))));
  }
  ApplyChartChange(document, object);
  return 0;
}

int16_t GetSelectedElement(ChartDocument* document, intptr_t*, void** p) {
  Integer(p, 2) = kNoValue, Long(p, 3) = kNoValue;
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
  return GetChartSelection(document, &Integer(p, 2), &Long(p, 3), chart);
}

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
  if (Is2D(chart) ? !IsChart2DCode(type) : !IsChart3DCode(type)) return kChartBadType;
  if (type == int8_t(Bytes(chart)[kChartType])) return 0;
  if (const int16_t error = ChangeChartType(document, type, chart)) return error;
  ApplyChartChange(document, object);
  return 0;
}

int16_t SetPieSlice(ChartDocument* document, intptr_t*, void** p) {
  Handle object = nullptr, chart = nullptr;
  if (const int16_t error = FindChart(document, p, &object, &chart)) return error;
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
  PutRect(Bytes(chart), kChartFrameRect, Rect{Integer(p, 3), Integer(p, 2), Integer(p, 5), Integer(p, 4)});
  ApplyChartChange(document, object);
  return 0;
}

}  // namespace

void ApplyChartChange(ChartDocument* document, Handle object) {
  Handle chart = SlotHandle(SlotIn(object, kChartRecordSlot));
  if (document != nullptr) document->modified = 1;
  MarkChanged(document, object);
  if (chart == nullptr) return;
  LayoutChart(document, chart);
  RecomputeObjectBounds(document, object);
  if (document != nullptr && document->selection != nullptr) RecomputeObjectBounds(document, document->selection);
}

ChartCommandHandler ChartSettingsCommandHandler(int16_t command) {
  switch (command) {
    case 30: return GetAxisLabels;
    case 31: return SetAxisLabels;
    case 40: return GetValueScale;
    case 41: return SetValueScale;
    case 48: return Get3DView;
    case 49: return Set3DView;
    case 50: return GetSelectedElement;
    case 92: return GetType;
    case 93: return SetType;
    case 98: return SetPieSlice;
    case 110: return GetFrame;
    case 111: return SetFrame;
    default: return nullptr;
  }
}
