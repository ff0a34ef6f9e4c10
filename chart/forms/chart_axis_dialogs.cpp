/*
 * Runs the modal forms that edit a chart's axes, reached through the shared chart editing call
 * table. The form name and the axis number are turned into a plan, which says where in the chart
 * record the values lie and which dialog objects show them; the other steps follow that plan.
 * Values go into a dialog record before the form opens, while check boxes, limits and enabled
 * states are set on the open form. Hits keep entries and their automatic boxes in step, and only a
 * confirmed form is written back. Form names it does not know are passed to the handler that was
 * installed before it.
 */
#include "chart/forms/chart_axis_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/chart_editing_calls.h"
#include "chart/chart_memory.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_view_geometry.h"
#include "chart/engine/chart_create_commands.h"
#include "chart/engine/chart_dates.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_settings_commands.h"
#include "chart/forms/chart_type_dialog.h"
#include "chart/types/chart_xy.h"
#include "foundation/text/date_rec.h"
#include "foundation/text/message_strings.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"

using namespace chart_layout;

namespace {

constexpr int16_t kAxisFormTitles = 14507;
constexpr int16_t kAxisFormKind = 5;  // movable modal
constexpr int16_t kFormatFirstLineList = 14512;
constexpr int16_t kFormatFirstLineItem = 16;
constexpr int16_t kMarksMenu = 14543;
constexpr int16_t kUnitsMenu = 14545;
constexpr int16_t kOrientationMenu = 14546;
constexpr int16_t kPlacesAcross = 14556;
constexpr int16_t kPlacesAlong = 14557;
constexpr int16_t kPlaces3DCategory = 14558;
constexpr int16_t kPlaces3DSeries = 14560;
constexpr int16_t kFirstUnitKind = 2;  // item 1 of the units menu: days
constexpr int16_t kLastUnitKind = 5;
constexpr int16_t kFixedCrossingMark = 5;

// The kind selects the record fields and the dialog objects in use. The two values kinds share the
// scale code, and the category and series kinds share the frequency code.
enum class AxisFormKind { Category2D, Values2D, CatSeries3D, Values3D };

// Where a value scale lies: the value axis's in the head, the X axis's of an
// XY chart in the type's part. Flags in the order minimum, maximum, minor,
// major.
struct AxisScalePlace {
  // All members are byte offsets from the start of the chart record, not values. `flags` is the
  // first of four consecutive bytes, so the flag of entry k is at flags + k. The byte at `kind` is
  // 1 for a log scale and 2 for dates.
  int32_t kind, flags, minimum, maximum, minorKind, minor, majorKind, major;
};
constexpr AxisScalePlace kHeadScale{kChartScaleKind, kChartAutoFlags,  kChartAxisMin,    kChartAxisMax,
                                    kChartMinorKind, kChartMinorCount, kChartMajorKind, kChartMajorCount};
// The offsets already include kXYPart, so both places work from the same base pointer. This one
// may be used only when the record reaches kXYRecordBytes, which AxisPlanFor checks.
constexpr AxisScalePlace kXYXScale{kXYPart + kXYScaleKind,  kXYPart + kXYAutoFlags,   kXYPart + kXYAxisMin,
                                   kXYPart + kXYAxisMax,    kXYPart + kXYMinorKind,   kXYPart + kXYMinorCount,
                                   kXYPart + kXYMajorKind,  kXYPart + kXYMajorCount};

// What one run of a form edits and through which objects.
struct AxisPlan {
  AxisFormKind kind;
  int16_t axis;
  bool xAxis;              // the X axis of an XY chart
  int32_t label;           // the axis-label block
  int32_t block;           // the 2-D axis block, -1 on 3-D forms
  AxisScalePlace scale;    // values forms
  // `places` is how many items of `placesMenu` count as positions: codes 0 to places - 1.
  // `titleItem` is the string's number in the kAxisFormTitles list.
  int16_t placesMenu, places, titleItem;
  const char *position, *orientation, *format, *text;
};

// The automatic check boxes and entries of a scale, in the flags' order.
const char* const kAutoBoxes[4] = {"vChMin", "vChMax", "vChMinor", "vChMajor"};
// Index k must mean the same here, in kAutoBoxes and in the flag bytes: 0 and 1 are the limits, 2
// and 3 the units. Loops over units therefore add 2 to their own index.
const char* const kScaleEntries[4] = {"vEdMin", "vEdMax", "vEdMinor", "vEdMajor"};

// Returns false when the form does not fit the chart's dimension, type or axis. The plan is built
// in a local and copied out only at the end, so a refused call leaves the caller's plan as it was.
bool AxisPlanFor(ChartDocument* d, Handle chart, const char* form, int16_t axis, AxisPlan* plan) {
  const uint8_t* r = Bytes(chart);
  const bool twoD = ChartIs2D(chart);
  const bool horizontal = twoD && IsChartHorizontal(d, chart);
  const int16_t type = int16_t(int8_t(r[kChartType]));
  AxisPlan p{};
  p.axis = axis, p.block = -1, p.scale = kHeadScale, p.places = 3;
  // These are the names most of the forms use; the branches below replace only those that differ
  // on their own form.
  p.position = "vLiPos", p.orientation = "vLiOrient", p.format = "vLiFormat", p.text = "vMessage";
  if (std::strcmp(form, "ct_2DAxisCategory") == 0) {
    if (!twoD || axis != 0) return false;
    p.kind = AxisFormKind::Category2D;
    p.placesMenu = horizontal ? kPlacesAlong : kPlacesAcross;
    p.titleItem = 5;
  } else if (std::strcmp(form, "ct_2DAxisValues") == 0) {
    if (!twoD || axis < 0 || axis > 1) return false;
    p.xAxis = axis == 0;
    // Axis 0 has a value scale only on chart type 8. The size test comes first in time to every
    // use of kXYXScale, whose offsets would lie past the end of a shorter record.
    if (p.xAxis && (type != 8 || HandleByteSize(chart) < kXYRecordBytes)) return false;
    p.kind = AxisFormKind::Values2D;
    if (p.xAxis) p.scale = kXYXScale;
    // A horizontal chart exchanges the two position menus between its category and value axes. The
    // X axis of an XY chart lies where a category axis would, so it takes that axis's menu.
    p.placesMenu = horizontal || p.xAxis ? kPlacesAcross : kPlacesAlong;
    p.titleItem = p.xAxis ? 40 : 6;
  } else if (std::strcmp(form, "ct_3DAxisCatSeries") == 0) {
    if (twoD || (axis != 0 && axis != 2)) return false;
    p.kind = AxisFormKind::CatSeries3D;
    p.position = "vPosition", p.orientation = "vOrient", p.format = "vFormat", p.text = "vName";
    p.placesMenu = axis == 0 ? kPlaces3DCategory : kPlaces3DSeries;
    p.places = 2;
    p.titleItem = axis == 0 ? 5 : 8;
  } else if (std::strcmp(form, "ct_3DAxisValues") == 0) {
    if (twoD || axis != 1) return false;
    p.kind = AxisFormKind::Values3D;
    p.orientation = "vOrientation", p.text = "vEdLabels";
    p.placesMenu = horizontal ? kPlacesAlong : kPlacesAcross;
    p.titleItem = 7;
  } else {
    return false;
  }
  // Label blocks and axis blocks lie in arrays indexed by axis: axis 1 of a 2-D chart has its
  // label at kChart2DLabels + kLabelBytes. A 3-D chart has no axis block here, so `block` stays -1
  // and must be tested before use.
  p.label = (twoD ? kChart2DLabels : kChart3DLabels) + axis * kLabelBytes;
  if (twoD) p.block = kChart2DAxes + axis * kAxisBytes;
  *plan = p;
  return true;
}

bool IsValuesForm(const AxisPlan& p) { return p.kind == AxisFormKind::Values2D || p.kind == AxisFormKind::Values3D; }
bool HasFrequency(const AxisPlan& p) {
  return p.kind == AxisFormKind::Category2D || p.kind == AxisFormKind::CatSeries3D;
}
// Axis 2 has the series step; the other axis with a frequency is the category axis, 0.
int32_t FrequencyAt(const AxisPlan& p) { return p.axis == 2 ? kChartSeriesStep : kChartCategoryStep; }
int32_t AutoFrequencyAt(const AxisPlan& p) { return p.axis == 2 ? kChartAutoSeriesStep : kChartAutoCategoryStep; }
// The unit kind pop-ups: on the 2-D form beside the mark pop-ups.
const char* MajorUnitList(const AxisPlan& p) { return p.kind == AxisFormKind::Values2D ? "vLiMajU" : "vLiMajor"; }
const char* MinorUnitList(const AxisPlan& p) { return p.kind == AxisFormKind::Values2D ? "vLiMinU" : "vLiMinor"; }

void FillFromMenu(ChartDialog dialog, const char* name, int16_t menu, int32_t item) {
  ChartDlgFillList(dialog, name, FourCC("MENU"), menu);
  ChartDlgSetLong(dialog, name, item);
}

// A date entry's day number, and the date of a day number.
double DayNumberOfEntry(ChartDocument* d, ChartDialog dialog, const char* name) {
  // The date crosses the dialog calls as six raw bytes. This copy and the one in ShowDayNumber
  // rely on DateRec having exactly that size.
  uint8_t bytes[6];
  ChartDlgGetDate(dialog, name, bytes);
  DateRec date;
  std::memcpy(&date, bytes, sizeof date);
  return DayNumberFromDate(d, date.day, date.month, date.year);
}
void ShowDayNumber(ChartDocument* d, ChartDialog dialog, const char* name, double dayNumber) {
  DateRec date{};
  // The cast drops a fraction of a day: 41000.75 is shown as the date of day 41000.
  DateFromDayNumber(d, int32_t(dayNumber), &date.day, &date.month, &date.year);
  uint8_t bytes[6];
  std::memcpy(bytes, &date, sizeof bytes);
  ChartDlgSetDate(dialog, name, bytes);
}

// Makes a length-prefixed string of the label's format text. A missing handle gives an empty
// string, and a longer text is cut to 255 bytes, the most that the length byte can hold.
void LabelFormatText(const uint8_t* r, const AxisPlan& p, Str255 text) {
  text[0] = 0;
  Handle h = SlotHandle(r + p.label + kLabelFormat);
  if (h == nullptr) return;
  const int32_t n = std::min<int32_t>(HandleByteSize(h), 255);
  if (n > 0) std::memcpy(text + 1, *h, size_t(n));
  text[0] = uint8_t(n);
}

// The objects' values from the record, set in the record's own context.
void FillAxisForm(ChartDocument* d, ChartDialog record, Handle chart, const AxisPlan& p) {
  const uint8_t* r = Bytes(chart);
  const uint8_t position = r[p.label + kLabelPosition];
  // Codes count from 0 and menu items from 1, so code 1 selects item 2. A code outside the plan's
  // places shows item 1.
  FillFromMenu(record, p.position, p.placesMenu, position < p.places ? position + 1 : 1);
  FillFromMenu(record, p.orientation, kOrientationMenu, AxisItemOfOrientation(r[p.label + kLabelOrientation]));
  Str255 text;
  LabelFormatText(r, p, text);
  FillChartFormatList(record, p.format, p.text, text);
  Str255 title;
  GetIndexedString(title, kAxisFormTitles, p.titleItem);
  ChartDlgSetText(record, "vTitle", title);
  if (HasFrequency(p)) ChartDlgSetLong(record, "vFreq", r[FrequencyAt(p)]);
  // Read from the head's scale kind whatever the plan's scale is, because the category form's
  // crossing value depends on it. A value scale tests its own kind further down.
  const bool dates = r[kChartScaleKind] == 2;
  switch (p.kind) {
    case AxisFormKind::Category2D:
      if (dates) ShowDayNumber(d, record, "vCross", Real(r, kChartCrossingValue));
      else ChartDlgSetReal(record, "vCross", Real(r, kChartCrossingValue));
      FillFromMenu(record, "vMarks", kMarksMenu, r[p.block + kAxisMajorTick] + 1);
      break;
    case AxisFormKind::Values2D:
      // Here the crossing is a 16-bit category number, unlike the real value or day number on the
      // category form.
      if (!p.xAxis) ChartDlgSetReal(record, "vCross", S16(r, kChartCrossingCategory));
      FillFromMenu(record, "vLiMajor", kMarksMenu, r[p.block + kAxisMajorTick] + 1);
      FillFromMenu(record, "vLiMinor", kMarksMenu, r[p.block + kAxisMinorTick] + 1);
      break;
    default: break;
  }
  if (!IsValuesForm(p)) return;
  const AxisScalePlace& s = p.scale;
  const uint8_t kind = r[s.kind];
  for (int k = 0; k < 2; ++k) {
    const double stored = Real(r, k == 0 ? s.minimum : s.maximum);
    // A log scale stores its limits as exponents of ten: a stored 3 is shown as 1000, and
    // WriteScale turns 1000 back into 3. The units below are shown as stored on every scale.
    if (kind == 2) ShowDayNumber(d, record, kScaleEntries[k], stored);
    else ChartDlgSetReal(record, kScaleEntries[k], kind == 1 ? std::pow(10.0, stored) : stored);
  }
  ChartDlgSetReal(record, "vEdMinor", Real(r, s.minor));
  ChartDlgSetReal(record, "vEdMajor", Real(r, s.major));
  // Unit kinds 2 to 5 are menu items 1 to 4, so kind 3 selects item 2. Any other stored kind shows
  // item 1 instead of an item the menu lacks.
  const auto unitItem = [](int16_t unit) {
    return unit >= kFirstUnitKind && unit <= kLastUnitKind ? unit - kFirstUnitKind + 1 : 1;
  };
  FillFromMenu(record, MinorUnitList(p), kUnitsMenu, unitItem(S16(r, s.minorKind)));
  FillFromMenu(record, MajorUnitList(p), kUnitsMenu, unitItem(S16(r, s.majorKind)));
}

// The entry limits of the 2-D value form on a log scale: both units
// automatic and fixed, the limits at least the floor (an entry below it
// raised to it); off the log scale the limits go and the units are free.
void ApplyLogLimits(ChartDialog dialog, bool log) {
  if (log) {
    // The boxes are set before they are disabled below, because the user cannot change them while
    // the log scale is on. WriteScale then finds both units automatic and leaves their stored
    // numbers alone.
    ChartDlgSetLong(dialog, "vChMajor", 1);
    ChartDlgSetLong(dialog, "vChMinor", 1);
  }
  for (const char* name : {"vEdMin", "vEdMax"}) {
    if (!log) {
      ChartDlgClearMinimum(dialog, name);
      continue;
    }
    ChartDlgSetMinimumReal(dialog, name, kLogScaleFloor);
    // The minimum is set first, then an entry of zero or less, which has no logarithm, is replaced
    // at once. Positive entries are left as they are by this line.
    if (ChartDlgGetReal(dialog, name) <= 0) ChartDlgSetReal(dialog, name, kLogScaleFloor);
  }
  for (const char* name : {"vChMajor", "vChMinor"}) ChartDlgEnable(dialog, name, log ? 0 : 1);
  for (const char* name : {"vEdMajor", "vEdMinor"}) ChartDlgSetObjectFlag(dialog, name, log ? 0 : 1);
}

// A unit typed by hand is at least the floor; an automatic one is free.
void ApplyUnitLimits(ChartDialog dialog) {
  for (int k = 2; k < 4; ++k) {
    if (ChartDlgGetLong(dialog, kAutoBoxes[k]) == 0) ChartDlgSetMinimumReal(dialog, kScaleEntries[k], kLogScaleFloor);
    else ChartDlgClearMinimum(dialog, kScaleEntries[k]);
  }
}

// The check boxes and the objects' states, in one update batch.
void SetAxisFormBoxes(ChartDialog dialog, Handle chart, const AxisPlan& p) {
  const uint8_t* r = Bytes(chart);
  ChartDlgBeginUpdate(dialog);
  // A list's selected line does not survive the opening of the form.
  Str255 text;
  LabelFormatText(r, p, text);
  ChartDlgSetLong(dialog, p.format, ChartFormatLineOf(text));
  if (p.block >= 0) ChartDlgSetLong(dialog, "vReverse", r[p.block + kAxisReversed] != 0 ? 1 : 0);
  if (HasFrequency(p)) ChartDlgSetLong(dialog, "vChFreq", r[AutoFrequencyAt(p)] != 0 ? 1 : 0);
  if (IsValuesForm(p)) {
    const uint8_t kind = r[p.scale.kind];
    for (int k = 0; k < 4; ++k) ChartDlgSetLong(dialog, kAutoBoxes[k], r[p.scale.flags + k] != 0 ? 1 : 0);
    ChartDlgSetLong(dialog, "vLog", kind == 1 ? 1 : 0);
    // A date scale cannot be made logarithmic, so the box is disabled for it, and the unit pop-ups
    // are shown for dates only.
    ChartDlgEnable(dialog, "vLog", kind == 2 ? 0 : 1);
    for (const char* name : {MajorUnitList(p), MinorUnitList(p)}) {
      ChartDlgShowObject(dialog, name, kind == 2 ? 1 : 0);
      if (p.kind == AxisFormKind::Values3D) ChartDlgEnable(dialog, name, kind == 2 ? 1 : 0);
    }
    if (p.kind == AxisFormKind::Values2D) {
      // The order matters: a log scale ticks both automatic unit boxes, and ApplyUnitLimits then
      // reads those boxes to decide whether the unit entries need a minimum.
      ApplyLogLimits(dialog, kind == 1);
      ApplyUnitLimits(dialog);
      if (p.xAxis) ChartDlgSetObjectFlag(dialog, "vCross", 0);
    }
  }
  ChartDlgEndUpdate(dialog);
}

// Runs after each hit that does not end the form. Touching a frequency or scale entry clears its
// automatic box, since otherwise WriteAxisForm would store the value as automatic.
void AxisFormHit(ChartDialog dialog, const AxisPlan& p, ConstStringPtr hit) {
  if (ChartDlgHitIs(hit, p.format)) {
    TakeChartFormatLine(dialog, p.format, p.text);
  } else if (HasFrequency(p) && ChartDlgHitIs(hit, "vFreq")) {
    ChartDlgSetLong(dialog, "vChFreq", 0);
  } else if (IsValuesForm(p)) {
    for (int k = 0; k < 4; ++k)
      if (ChartDlgHitIs(hit, kScaleEntries[k])) ChartDlgSetLong(dialog, kAutoBoxes[k], 0);
    if (p.kind == AxisFormKind::Values2D && ChartDlgHitIs(hit, "vLog"))
      ApplyLogLimits(dialog, ChartDlgGetLong(dialog, "vLog") != 0);
  }
  // Done for every hit on this form, because the boxes may have changed by a direct click, by an
  // entry above or by the log switch.
  if (p.kind == AxisFormKind::Values2D) ApplyUnitLimits(dialog);
}

// A pop-up's item as a code from 0, or the present code when the item is
// outside 1..count.
uint8_t ItemCode(ChartDialog dialog, const char* name, int32_t count, uint8_t present) {
  // With a count of 4, item 3 gives code 2, while item 0 or 5 keeps the code already in the
  // record.
  const int32_t item = ChartDlgGetLong(dialog, name);
  return item >= 1 && item <= count ? uint8_t(item - 1) : present;
}

void WriteScale(ChartDocument* d, ChartDialog dialog, uint8_t* r, const AxisPlan& p) {
  const AxisScalePlace& s = p.scale;
  // The kind is settled before the limits are read, because it decides how their entries are
  // understood. A date scale stays one whatever the log box holds.
  if (r[s.kind] != 2) r[s.kind] = ChartDlgGetLong(dialog, "vLog") != 0 ? 1 : 0;
  const uint8_t kind = r[s.kind];
  const int32_t limits[2] = {s.minimum, s.maximum};
  for (int k = 0; k < 2; ++k) {
    const bool automatic = ChartDlgGetLong(dialog, kAutoBoxes[k]) != 0;
    r[s.flags + k] = automatic ? 1 : 0;
    // An automatic limit changes its flag only; the number in the record stays. The units below
    // follow the same rule.
    if (automatic) continue;
    double value;
    if (kind == 2) {
      value = DayNumberOfEntry(d, dialog, kScaleEntries[k]);
    } else {
      value = ChartDlgGetReal(dialog, kScaleEntries[k]);
      // The logarithm of nothing above 0 is no scale: the floor instead.
      if (kind == 1) value = std::log10(value > 0 ? value : kLogScaleFloor);
    }
    PutReal(r, limits[k], value);
  }
  const int32_t units[2] = {s.minor, s.major}, unitKinds[2] = {s.minorKind, s.majorKind};
  const char* lists[2] = {MinorUnitList(p), MajorUnitList(p)};
  for (int k = 0; k < 2; ++k) {
    const bool automatic = ChartDlgGetLong(dialog, kAutoBoxes[k + 2]) != 0;
    r[s.flags + k + 2] = automatic ? 1 : 0;
    if (automatic) continue;
    if (kind == 2) {
      const int32_t item = ChartDlgGetLong(dialog, lists[k]);
      // The reverse of the fill: item 2 becomes kind 3. With no valid item selected the present
      // kind stays, though the unit's number is still written.
      if (item >= 1 && item <= kLastUnitKind - kFirstUnitKind + 1) Put16(r, unitKinds[k], kFirstUnitKind + item - 1);
    }
    PutReal(r, units[k], ChartDlgGetReal(dialog, kScaleEntries[k + 2]));
  }
}

// Needs a plan with an axis block, so it is called for the 2-D forms only; with a block of -1 it
// would write outside the axis blocks.
void WriteReversed(ChartDialog dialog, uint8_t* r, const AxisPlan& p) {
  r[p.block + kAxisReversed] = ChartDlgGetLong(dialog, "vReverse") != 0 ? 1 : 0;
  r[p.block + kAxisFixedCrossing] = kFixedCrossingMark;
}

// Drops the fraction toward zero and holds the result in 16 bits: 2.9 gives 2, -2.9 gives -2 and
// 40000 gives 32767. The range is tested on the double, since converting an out-of-range double to
// an integer is undefined.
int16_t ClampedShort(double v) {
  const double t = std::trunc(v);
  if (!(t >= -32768.0)) return -32768;  // NaN too
  return t > 32767.0 ? int16_t(32767) : int16_t(t);
}

int16_t WriteAxisForm(ChartDocument* d, ChartDialog dialog, Handle chart, const AxisPlan& p) {
  // The format first: the one step that may fail, before anything changes.
  Str255 text;
  ChartDlgGetText(dialog, p.text, text);
  uint8_t format[6];
  // The six format bytes are worked on in a copy, so a text that is refused leaves the record's
  // own codes untouched.
  std::memcpy(format, Bytes(chart) + p.label + 12, sizeof format);
  if (const int16_t error = FormatCodesFromText(d, text, format)) return error;
  // The lock keeps `r` valid across the dialog calls that follow. It is taken after the one early
  // return, so each lock meets its unlock at the end.
  LockChartHandle(chart);
  uint8_t* r = Bytes(chart);
  std::memcpy(r + p.label + 12, format, sizeof format);
  r[p.label + kLabelPosition] = ItemCode(dialog, p.position, p.places, r[p.label + kLabelPosition]);
  const int16_t orientation = AxisOrientationOfItem(ChartDlgGetLong(dialog, p.orientation));
  // A negative result means that no valid item was selected, and the stored orientation stays.
  if (orientation >= 0) r[p.label + kLabelOrientation] = uint8_t(orientation);
  if (HasFrequency(p)) {
    r[AutoFrequencyAt(p)] = ChartDlgGetLong(dialog, "vChFreq") != 0 ? 1 : 0;
    const int32_t step = ChartDlgGetLong(dialog, "vFreq");
    // The step is one byte and is kept from 1 to 255: 0 becomes 1, and 300 becomes 255 where a
    // bare cast would store 44. It is written even when the automatic box is ticked.
    r[FrequencyAt(p)] = uint8_t(step < 1 ? 1 : step > 255 ? 255 : step);
  }
  switch (p.kind) {
    case AxisFormKind::Category2D:
      PutReal(r, kChartCrossingValue, r[kChartScaleKind] == 2 ? DayNumberOfEntry(d, dialog, "vCross")
                                                              : ChartDlgGetReal(dialog, "vCross"));
      r[p.block + kAxisMajorTick] = ItemCode(dialog, "vMarks", 4, r[p.block + kAxisMajorTick]);
      WriteReversed(dialog, r, p);
      break;
    case AxisFormKind::Values2D:
      // The X axis of an XY chart has no category to cross at.
      if (!p.xAxis) Put16(r, kChartCrossingCategory, ClampedShort(ChartDlgGetReal(dialog, "vCross")));
      r[p.block + kAxisMajorTick] = ItemCode(dialog, "vLiMajor", 4, r[p.block + kAxisMajorTick]);
      r[p.block + kAxisMinorTick] = ItemCode(dialog, "vLiMinor", 4, r[p.block + kAxisMinorTick]);
      WriteReversed(dialog, r, p);
      WriteScale(d, dialog, r, p);
      break;
    case AxisFormKind::Values3D: WriteScale(d, dialog, r, p); break;
    default: break;
  }
  UnlockChartHandle(chart);
  return 0;
}

// A copy of the whole call table as it stood before installation; AxisFormsCall needs its
// runChartForm entry for the forms it does not run itself.
ChartEditingCalls gAxisFormsBefore{};
bool gAxisFormsInstalled = false;

bool IsAxisFormName(const char* form) {
  for (const char* name : {"ct_2DAxisCategory", "ct_2DAxisValues", "ct_3DAxisCatSeries", "ct_3DAxisValues"})
    if (std::strcmp(form, name) == 0) return true;
  return false;
}

// A null form name goes to the earlier handler too, and the test for it must come first because
// strcmp may not be given null.
int16_t AxisFormsCall(ChartDocument* d, Handle object, const char* form, int16_t axis) {
  if (form != nullptr && IsAxisFormName(form)) return RunAxisForm(d, object, form, axis);
  return gAxisFormsBefore.runChartForm(d, object, form, axis);
}

}  // namespace

int16_t ChartFormatLineOf(ConstStringPtr text) {
  if (text == nullptr || text[0] == 0) return 1;
  for (int16_t n = 1; n < kChartFormatLines; ++n) {
    ConstStringPtr name = ChartFormatName(n);
    if (name != nullptr && name[0] == text[0] && std::memcmp(name + 1, text + 1, text[0]) == 0) return int16_t(n + 1);
  }
  return 1;
}

// Lines must go in by this order, the extra line and then formats from 1 up, because
// ChartFormatLineOf and TakeChartFormatLine work with line numbers alone.
void FillChartFormatList(ChartDialog dialog, const char* list, const char* textObject, ConstStringPtr text) {
  ChartDlgNewTextArray(dialog, list);
  Str255 line;
  GetIndexedString(line, kFormatFirstLineList, kFormatFirstLineItem);
  ChartDlgSetTextElement(dialog, list, -1, line);
  for (int16_t n = 1; n < kChartFormatLines; ++n) ChartDlgSetTextElement(dialog, list, -1, ChartFormatName(n));
  ChartDlgSetLong(dialog, list, ChartFormatLineOf(text));
  ChartDlgSetText(dialog, textObject, text);
}

void TakeChartFormatLine(ChartDialog dialog, const char* list, const char* textObject) {
  const int32_t line = ChartDlgGetLong(dialog, list);
  Str255 text;
  text[0] = 0;
  if (line > 1 && line <= kChartFormatLines) ChartDlgGetTextElement(dialog, list, line, text);
  ChartDlgSetText(dialog, textObject, text);
}

int16_t AxisOrientationOfItem(int32_t item) {
  // The menu has codes 2 and 3 in exchanged places: item 3 is code 3 and item 4 is code 2. This
  // table and kItems below are inverses and must be changed together.
  static constexpr int16_t kCodes[6] = {0, 1, 3, 2, 4, 5};
  return item >= 1 && item <= 6 ? kCodes[item - 1] : int16_t(-1);
}

int16_t AxisItemOfOrientation(int16_t code) {
  static constexpr int16_t kItems[6] = {1, 2, 4, 3, 5, 6};
  return code >= 0 && code <= 5 ? kItems[code] : int16_t(1);
}

// Returns 0 once the change is applied, kChartCancelled when the form is cancelled or does not
// open, and otherwise an error code. The checks run before any dialog is made, so a refused call
// leaves the port and the record alone.
int16_t RunAxisForm(ChartDocument* d, Handle object, const char* form, int16_t axis) {
  if (form == nullptr || !IsAxisFormName(form)) return kChartNotAvailable;
  if (object == nullptr || ObjectKind(object) != kChartKind) return kObjectWrongKind;
  Handle chart = SlotHandle(SlotIn(object, kChartRecordSlot));
  if (chart == nullptr) return kObjectWrongKind;
  AxisPlan plan;
  if (!AxisPlanFor(d, chart, form, axis, &plan)) return kChartBadAxis;
  const GrafPtr port = CurrentPort();
  const ChartDialog record = ChartDlgNew();
  intptr_t context = 0;
  // The fill sets its values inside the new record's context, and the context saved here is given
  // back before the form opens with that record.
  ChartDlgEnterContext(record, &context);
  FillAxisForm(d, record, chart, plan);
  ChartDlgLeaveContext(record, context);
  const Rect anywhere{0, 0, 0, 0};
  const uint8_t noTitle[1] = {0};
  const ChartDialog dialog = ChartDlgOpen(form, noTitle, &anywhere, 1, kAxisFormKind, 0, record);
  if (dialog == 0) {
    SetCurrentPort(port);
    return kChartCancelled;
  }
  // Must follow the opening, since it works on the open form's objects, and must precede the modal
  // loop, so that limits and automatic boxes are right at the first hit.
  SetAxisFormBoxes(dialog, chart, plan);
  Str255 hit;
  uint8_t cancelled = 0;
  while (!ChartDlgModal(dialog, hit, &cancelled)) AxisFormHit(dialog, plan, hit);
  int16_t error = 0;
  if (!cancelled) {
    MarkChartModified(d);
    FinishUndo(d);
    error = WriteAxisForm(d, dialog, chart, plan);
  }
  ChartDlgClose(dialog);
  // The port is restored before the result is examined, so the cancelled, failed and successful
  // paths all leave the caller's port current.
  SetCurrentPort(port);
  if (cancelled) return kChartCancelled;
  if (error != 0) return error;
  InvalidateObject(d, object);
  ApplyChartChange(d, object);
  InvalidateObject(d, object);
  return 0;
}

void InstallAxisForms() {
  ChartEditingCalls& calls = ChartEditing();
  // Calling this again while the handler is in place saves nothing. Otherwise AxisFormsCall would
  // be stored as its own predecessor, and an unknown form name would make it call itself without
  // end.
  if (!gAxisFormsInstalled || calls.runChartForm != AxisFormsCall) {
    gAxisFormsBefore = calls;
    calls.runChartForm = AxisFormsCall;
    gAxisFormsInstalled = true;
  }
  calls.chooseChartType = ChooseChartTypeOfObject;
}
