/*
 * Creates charts from a table's records, from arrays, from a cross tabulation or through a form,
 * and reloads a chart's data from its table. A command checks its parameters before it builds
 * anything, then gathers three lists (series, categories, series names) and hands them to
 * MakeChart, which makes the record, wraps it in an object and places it. Until a chart owns the
 * lists, the code that built them must dispose them on failure. ReloadChartData uses the same
 * readers with the table and fields kept in the chart, and ChartCreationCommandHandler maps
 * command numbers to the functions.
 */
#include "chart/engine/chart_create_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/chart_host.h"
#include "chart/chart_dialogs.h"
#include "chart/chart_host_call.h"
#include "chart/document/chart_objects.h"
#include "chart/engine/chart_creation.h"
#include "chart/engine/chart_from_records.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/forms/chart_creation_dialog.h"
#include "foundation/foundation.h"
#include "foundation/text/message_strings.h"
#include "language/language.h"

using namespace chart_layout;

namespace {

// Lists are indexed with int16_t, so lengths checked against this limit can be narrowed without
// loss.
constexpr int32_t kLongestArray = 32767;
constexpr int16_t kFieldNameLength = 31;
// A bit number, not a mask: it is shifted by, so it selects 0x0100.
constexpr int16_t kUnavailableFieldBit = 8;
constexpr int16_t kHostNotServed = -1;

// Parameters arrive as pointers. A missing one reads as 0, which the range checks on type,
// orientation, table and field then refuse.
int16_t Integer(void** parameters, int n) {
  const auto* p = static_cast<const int16_t*>(parameters[n]);
  return p == nullptr ? int16_t(0) : *p;
}
const TaggedValue* Array(void** parameters, int n) { return static_cast<const TaggedValue*>(parameters[n]); }
int32_t ElementCount(const TaggedValue* array) { return array == nullptr ? 0 : std::max(ValueArrayCount(array), 0); }

// Less than the 18000 bytes the creation needs. A host that does not serve
// the question does not hold the command back.
bool StackIsShort() {
  int32_t left = 0;
  const int16_t error = ChartStackLeft(kChartStackNeeded, &left);
  if (error == kHostNotServed) return false;
  // An error other than kHostNotServed counts as too little stack, so the command stops when the
  // answer is unclear.
  return error != 0 || left < kChartStackNeeded;
}

bool ValidType(int16_t type) { return (type >= 1 && type <= 8) || (type >= 100 && type <= 105); }

// The checks every creation command starts with after the stack.
int16_t CheckTypeAndOrientation(int16_t type, int16_t orientation) {
  if (!ValidType(type)) return kChartBadType;
  if (orientation < 1 || orientation > 3) return kChartBadOrientation;
  return 0;
}

// Tables are numbered from 1. A failed question to the host, a number out of range and an
// invisible table all give the same error.
int16_t CheckTable(int16_t table) {
  int16_t count = 0;
  if (ChartTableCount(&count) != 0 || table < 1 || table > count) return kChartBadTable;
  uint8_t visible = 0;
  if (ChartTableInfo(table, &visible, nullptr) != 0 || !visible) return kChartBadTable;
  return 0;
}

// Takes all the types IsValueType takes, and 0, 2, 6 and 11 besides, so a field fit for values can
// serve as a category too.
bool IsCategoryType(int16_t type) {
  return type == 0 || type == 1 || type == 2 || type == 4 || type == 6 || type == 8 || type == 9 || type == 11;
}
bool IsValueType(int16_t type) { return type == 1 || type == 8 || type == 9 || type == 4; }

// Range and availability (7), then the kind of values the field must give.
int16_t CheckField(int16_t table, int16_t field, bool values) {
  int16_t count = 0;
  if (ChartFieldCount(table, &count) != 0 || field < 1 || field > count) return kChartBadField;
  int16_t type = -1, flags = 0;
  if (ChartFieldInfo(table, field, &type, &flags, nullptr, false) != 0) return kChartBadField;
  // With flags of 0x0100, (256 >> 8) & 1 is 1 and the field is refused, before its type is looked
  // at.
  if ((flags >> kUnavailableFieldBit) & 1) return kChartBadField;
  if (values) return IsValueType(type) ? 0 : kChartNotValueField;
  return IsCategoryType(type) ? 0 : kChartNotCategoryField;
}

// The value type a list takes for an array kind; -1 for a kind that lists
// hold no values of.
int16_t ValueTypeOfKind(uint8_t kind) {
  switch (kind) {
    case kTagRealArray: return kValueReal;
    case kTagIntegerArray: return kValueInteger;
    case kTagLongintArray: return kValueLong;
    case kTagDateArray: return kValueDate;
    case kTagTextArray: return kValueText;
    case kTagFixedStringArray: return kValueAlpha;
    case kTagBooleanArray: return kValueBoolean;
    default: return -1;
  }
}

// A value list of `count` elements of the array from element `first`, each
// element keeping its type.
int16_t ListFromArray(ChartDocument* document, const TaggedValue* array, int32_t first, int32_t count, Handle* list) {
  *list = nullptr;
  const int16_t type = ValueTypeOfKind(array->tag);
  int16_t textLength = 0;
  // Fixed strings need a length for the new list. It comes from the word at the start of the
  // element block, less one: 32 gives 31. A missing block leaves 0, which the clamp raises to 1.
  if (type == kValueAlpha) {
    const Handle elements = ValueArrayElements(array);
    int16_t size = 0;
    if (elements != nullptr && HandleByteSize(elements) >= 2) std::memcpy(&size, *elements, 2);
    textLength = int16_t(std::clamp<int32_t>(size - 1, 1, 255));
  }
  Handle made = nullptr;
  if (const int16_t error = NewValueList(document, textLength, type, count, &made)) return error;
  for (int32_t n = 1; n <= count; ++n) {
    TaggedValue element{};
    MakeUndefinedValue(&element);
    // An element that cannot be read is skipped, and its place in the list stays as NewValueList
    // made it, so later elements keep their positions.
    if (GetArrayElement(array, first + n - 1, -1, &element) != 0) {
      ClearValue(&element);
      continue;
    }
    ChartFieldValue value{};
    // Set directly so that the element keeps the type kValueInteger, which a list made for an
    // integer array requires in the test below.
    if (element.tag == kTagInteger) {
      value.type = kValueInteger;
      value.value.integer = ValueInteger(&element);
    } else {
      ChartValueFromResult(&element, &value);
    }
    if (value.type == ValueListType(made)) {
      FieldToValueItem(&value, n, made);
      // A text element's copy now belongs to the list.
      if (element.tag == kTagText) SetValueTextHandle(&element, nullptr);
    }
    // Runs after the text handle has been detached; clearing the element first would free
    // characters the list still uses.
    ClearValue(&element);
  }
  *list = made;
  return 0;
}

// A list of field names, one per series of the list.
int16_t FieldNames(ChartDocument* document, int16_t table, Handle series, Handle* names) {
  const int16_t count = SeriesCount(series);
  if (const int16_t error = NewValueList(document, kFieldNameLength, kValueAlpha, count, names)) return error;
  for (int16_t s = 1; s <= count; ++s) {
    ChartFieldValue value{};
    value.type = kValueAlpha;
    int16_t type = 0, flags = 0;
    (void)ChartFieldInfo(table, S16(SeriesEntry(series, s), kSeriesSource), &type, &flags, value.value.alpha, false);
    FieldToValueItem(&value, s, *names);
  }
  return 0;
}

// The values of each series' field over the table's selection: grouped by
// equal categories and summed, or one category per record.
int16_t ReadRecordSeries(ChartDocument* document, bool grouped, int16_t table, int16_t categoryField, Handle series,
                         Handle* categories) {
  // The grouped reader takes the selection by itself; only the record-by-record one needs its
  // size, so that is asked for below.
  if (grouped) return ChartDataFromSelection(document, table, categoryField, series, categories);
  int32_t selected = 0;
  const int16_t error = ChartSelectionSize(table, &selected);
  return error != 0 ? error : ReadSeriesByField(document, table, selected, categoryField, series, categories);
}

// Takes the addresses of the handles, any of which may still be null, because the callers use it
// wherever building stopped.
void DisposeLists(ChartDocument* document, Handle* series, Handle* categories, Handle* names) {
  DisposeSeriesList(document, series);
  DisposeValueList(categories);
  DisposeValueList(names);
}

// Makes and places the chart over the lists (taken over on success,
// disposed on failure); the new object's id into the result.
int16_t MakeChart(ChartDocument* document, intptr_t* result, int16_t type, int16_t orientation, int16_t table,
                  int16_t field1, int16_t field2, int16_t field3, Handle series, Handle categories, Handle names,
                  uint8_t grouped = 0) {
  Handle chart = nullptr;
  // The lists are passed by value, so whether `chart` was set is what tells who owns them when
  // this fails.
  int16_t error = CreateChart(document, type, orientation, grouped, 0, table, field1, field2, field3, series,
                              categories, names, &chart);
  if (error != 0) {
    // Once the record is made it owns the lists.
    if (chart != nullptr) DisposeChartRecord(document, &chart);
    else DisposeLists(document, &series, &categories, &names);
    return error;
  }
  Handle object = nullptr;
  error = NewChartObjectForRecord(document, chart, &object);
  if (error != 0) {
    // The record owns the three lists by now, so disposing it is enough and disposing them
    // separately would free them twice.
    DisposeChartRecord(document, &chart);
    return error;
  }
  error = PlaceNewChart(document, orientation, &object);
  if (error != 0) return error;
  *result = ObjectId(object);
  return 0;
}

// `*result` starts as the no-value answer and is replaced by the object's id only when the chart
// has been placed. The function's own return value is the error.
int16_t ChartFromRecordsCommand(ChartDocument* document, intptr_t* result, void** parameters) {
  *result = kChartNoValueResult;
  if (StackIsShort()) return kChartStackShort;
  if (document == nullptr) return kChartNotOpen;
  const int16_t type = Integer(parameters, 1), orientation = Integer(parameters, 2);
  const int16_t group = Integer(parameters, 3), table = Integer(parameters, 4), categoryField = Integer(parameters, 5);
  const TaggedValue* fields = Array(parameters, 6);
  if (int16_t error = CheckTypeAndOrientation(type, orientation)) return error;
  if (int16_t error = CheckTable(table)) return error;
  if (int16_t error = CheckField(table, categoryField, false)) return error;
  // A range test on the tags, so it relies on the real, integer and longint array tags lying next
  // to each other in that order.
  if (fields == nullptr || fields->tag < kTagRealArray || fields->tag > kTagLongintArray) return kChartBadArrayKind;
  const int32_t count = ElementCount(fields);
  if (count > kLongestArray) return kChartArrayTooLong;
  if (count == 0) return kChartTooFewSeries;
  if (ValueArrayElements(fields) == nullptr) return kChartNoElements;
  // Every field is checked before the first list is made, so these early returns have nothing to
  // dispose.
  for (int32_t n = 1; n <= count; ++n)
    if (int16_t error = CheckField(table, FieldNumberOfElement(fields, n), true)) return error;

  Handle series = nullptr, categories = nullptr, names = nullptr;
  int16_t error = NewSeriesList(document, int16_t(count), &series);
  // The sources go in first, because both the reading of the values and the field names work from
  // them.
  for (int32_t n = 1; error == 0 && n <= count; ++n) SetSeriesSource(series, int16_t(n), FieldNumberOfElement(fields, n));
  if (error == 0) error = ReadRecordSeries(document, group != 0, table, categoryField, series, &categories);
  if (error == 0) error = FieldNames(document, table, series, &names);
  if (error != 0) {
    DisposeLists(document, &series, &categories, &names);
    return error;
  }
  return MakeChart(document, result, type, orientation, table, categoryField, 0, 0, series, categories, names,
                   group != 0 ? 1 : 0);
}

int16_t ChartFromArraysCommand(ChartDocument* document, intptr_t* result, void** parameters) {
  *result = kChartNoValueResult;
  if (StackIsShort()) return kChartStackShort;
  if (document == nullptr) return kChartNotOpen;
  const int16_t type = Integer(parameters, 1), orientation = Integer(parameters, 2);
  if (int16_t error = CheckTypeAndOrientation(type, orientation)) return error;
  const TaggedValue* arrays[3] = {Array(parameters, 3), Array(parameters, 4), Array(parameters, 5)};
  // The arrays are categories, series names and values in that order. The first two may be of any
  // kind a list can hold, the third only within the tag range from real to date. Its length is not
  // checked here, as it follows from the other two.
  for (int k = 0; k < 3; ++k) {
    const TaggedValue* a = arrays[k];
    const bool kindOk = a != nullptr && (k < 2 ? ValueTypeOfKind(a->tag) >= 0
                                               : a->tag >= kTagRealArray && a->tag <= kTagDateArray);
    if (!kindOk) return kChartBadArrayKind;
    const int32_t count = ElementCount(a);
    if (count > kLongestArray && k < 2) return kChartArrayTooLong;
    if (count == 0 && k < 2) return k == 0 ? kChartNoCategories : kChartTooFewSeries;
  }
  const int32_t categoryCount = ElementCount(arrays[0]), seriesCount = ElementCount(arrays[1]);
  // Each series needs one value per category: 4 categories and 3 series call for exactly 12
  // values. The product cannot overflow, as 32767 * 32767 is 1073676289.
  if (ElementCount(arrays[2]) != categoryCount * seriesCount) return kChartTooFewSeries;
  for (const TaggedValue* a : arrays)
    if (ValueArrayElements(a) == nullptr) return kChartNoElements;

  Handle series = nullptr, categories = nullptr, names = nullptr;
  int16_t error = ListFromArray(document, arrays[0], 1, categoryCount, &categories);
  if (error == 0) error = ListFromArray(document, arrays[1], 1, seriesCount, &names);
  if (error == 0) error = NewSeriesList(document, int16_t(seriesCount), &series);
  for (int32_t s = 0; error == 0 && s < seriesCount; ++s) {
    Handle values = nullptr;
    // Values lie series by series, and elements count from 1. With 4 categories, the third series
    // (s = 2) starts at 2 * 4 + 1 = 9 and takes elements 9 to 12.
    error = ListFromArray(document, arrays[2], s * categoryCount + 1, categoryCount, &values);
    // From here the series list holds the values, so a failure in a later round frees them
    // together with `series`.
    if (error == 0) SetSlotHandle(SeriesEntry(series, int16_t(s + 1)) + kSeriesValues, values);
  }
  if (error != 0) {
    DisposeLists(document, &series, &categories, &names);
    return error;
  }
  // Table and fields are 0, which marks the chart as having no source; ReloadChartData leaves such
  // a chart alone.
  return MakeChart(document, result, type, orientation, 0, 0, 0, 0, series, categories, names);
}

// One category per distinct category value, one series per distinct series
// value, each crossing the sum of the values that meet there; on failure no
// list is left.
int16_t CrossTabulation(ChartDocument* document, int16_t table, int16_t categoryField, int16_t seriesField,
                        int16_t valueField, Handle* series, Handle* categories, Handle* names) {
  int32_t selected = 0;
  Handle values = nullptr;
  int16_t error = ChartSelectionSize(table, &selected);
  if (error == 0)
    error = ReadThreeFields(document, table, selected, categoryField, seriesField, valueField, categories, names,
                            &values);
  // Passes on the value list along with the duty to clean up, so the disposal below is for failed
  // reading only.
  if (error == 0) return CrossTabulateLists(document, categories, names, &values, series);
  DisposeValueList(&values);
  DisposeLists(document, series, categories, names);
  return error;
}

}  // namespace

int16_t CrossTabulateLists(ChartDocument* document, Handle* categories, Handle* names, Handle* valueList,
                           Handle* series) {
  // Takes over the value list and clears the caller's handle at once. The list is disposed here
  // whether or not the tabulation succeeds, so the caller must not use it again.
  Handle values = *valueList, categoryMap = nullptr, seriesMap = nullptr;
  *valueList = nullptr;
  const int32_t records = ValueListCount(values);
  int16_t error = MakeGroups(document, &categoryMap, *categories);
  // The limit is tested after MakeGroups, so it applies to the categories that remain then and not
  // to the number of records. The names are treated the same way.
  if (error == 0 && ValueListCount(*categories) > kLongestArray) error = kChartTooManyCategories;
  if (error == 0) error = MakeGroups(document, &seriesMap, *names);
  if (error == 0 && ValueListCount(*names) > kLongestArray) error = kChartTooManySeriesNames;
  if (error == 0)
    error = PivotByGroups(document, records, ValueListCount(*names), categoryMap, seriesMap, series, values);
  // The maps serve the pivot alone and go on both paths. The categories and names stay with the
  // caller on success.
  DisposeChartHandle(categoryMap);
  DisposeChartHandle(seriesMap);
  DisposeValueList(&values);
  if (error != 0) DisposeLists(document, series, categories, names);
  return error;
}

namespace {

// Three fields are used: categories and series names must be category fields, the third must give
// values. All three are kept in the chart, so that a reload can tabulate again.
int16_t ChartFromCrossTabCommand(ChartDocument* document, intptr_t* result, void** parameters) {
  *result = kChartNoValueResult;
  if (StackIsShort()) return kChartStackShort;
  if (document == nullptr) return kChartNotOpen;
  const int16_t type = Integer(parameters, 1), orientation = Integer(parameters, 2);
  const int16_t table = Integer(parameters, 5);
  const int16_t categoryField = Integer(parameters, 6), seriesField = Integer(parameters, 7);
  const int16_t valueField = Integer(parameters, 8);
  if (int16_t error = CheckTypeAndOrientation(type, orientation)) return error;
  if (int16_t error = CheckTable(table)) return error;
  if (int16_t error = CheckField(table, categoryField, false)) return error;
  if (int16_t error = CheckField(table, seriesField, false)) return error;
  if (int16_t error = CheckField(table, valueField, true)) return error;

  Handle categories = nullptr, names = nullptr, series = nullptr;
  if (int16_t error = CrossTabulation(document, table, categoryField, seriesField, valueField, &series, &categories,
                                      &names))
    return error;
  return MakeChart(document, result, type, orientation, table, categoryField, seriesField, valueField, series,
                   categories, names);
}

// The creation form on the given table; the result is the form's outcome
// (0 made, 20 cancelled, or the error that stopped the chart).
int16_t ChartCreationFormCommand(ChartDocument* document, intptr_t* result, void** parameters) {
  if (StackIsShort()) {
    *result = kChartStackShort;
    return 0;
  }
  if (document == nullptr) {
    *result = kChartNotOpen;
    return kChartNotOpen;
  }
  int32_t id = 0;
  // The new object's id is dropped, because this command answers with the outcome and not with the
  // chart.
  const int16_t outcome = MakeChartFromCreationForm(document, Integer(parameters, 1), &id);
  *result = outcome;
  // Cancelling is reported in the result but is no error of the command. Other failures appear in
  // both places.
  return outcome == kChartCancelled ? int16_t(0) : outcome;
}

}  // namespace

int16_t ReloadChartData(ChartDocument* document, bool ask, Handle object, bool* changed) {
  *changed = false;
  Handle chart = object == nullptr ? nullptr : SlotHandle(SlotIn(object, kChartRecordSlot));
  if (chart == nullptr) return 0;
  if (ask) {
    Str255 question;
    GetIndexedString(question, kChartAlertTexts, kReloadQuestion);
    if (!ChartHostConfirm(question)) return kChartCancelled;
  }
  // The source is the one recorded when the chart was made. The table is checked again below, as
  // it may no longer be there or visible.
  const int16_t table = S16(Bytes(chart), kChartSourceTable);
  if (table == 0) return 0;
  if (int16_t error = CheckTable(table)) return error;
  const int16_t field1 = S16(Bytes(chart), kChartSourceField1), field2 = S16(Bytes(chart), kChartSourceField2),
                field3 = S16(Bytes(chart), kChartSourceField3);
  Handle series = nullptr, categories = nullptr, names = nullptr;
  int16_t error = 0;
  // The flag tells how the chart was built: set, the series come from a field's values and need
  // the cross tabulation; clear, each series has a field of its own.
  if (Bytes(chart)[kChartSeriesFieldFlag] != 0) {
    error = CrossTabulation(document, table, field1, field2, field3, &series, &categories, &names);
  } else {
    // The same fields again, read as the chart was made (grouped or not).
    Handle old = SlotHandle(Bytes(chart) + kChartSeriesList);
    // The sources are checked before a new list exists, so a series without a field can return at
    // once with nothing to free.
    const int16_t count = SeriesCount(old);
    for (int16_t s = 1; s <= count; ++s)
      if (S16(SeriesEntry(old, s), kSeriesSource) < 1) return kChartBadField;
    error = NewSeriesList(document, count, &series);
    // The old list is fetched from the chart again in each round, so no pointer into the record is
    // held across the allocation above.
    for (int16_t s = 1; error == 0 && s <= count; ++s)
      SetSeriesSource(series, s, S16(SeriesEntry(SlotHandle(Bytes(chart) + kChartSeriesList), s), kSeriesSource));
    if (error == 0)
      error = ReadRecordSeries(document, Bytes(chart)[kChartSourceFlag1] != 0, table, field1, series, &categories);
    if (error == 0) error = FieldNames(document, table, series, &names);
    if (error != 0) DisposeLists(document, &series, &categories, &names);
  }
  // Both branches have disposed their lists if they failed, and the chart still shows its former
  // data.
  if (error != 0) return error;
  error = SetChartData(document, series, categories, names, chart);
  // The chart owns the lists only once it shows them.
  if (SlotHandle(Bytes(chart) + kChartSeriesList) != series) DisposeLists(document, &series, &categories, &names);
  else *changed = true;
  // `*changed` follows from who owns the lists and not from this error, so a caller should look at
  // both.
  return error;
}

int16_t FieldNumberOfElement(const TaggedValue* array, int32_t n) {
  const double value = ValueArrayGetNumber(array, n);
  // Converting a double outside the range of int16_t is undefined, so it is clamped first: 40000
  // becomes 32767.
  const double clamped = std::clamp(value, -32768.0, 32767.0);
  // Reals are rounded to the nearest field number, so 2.6 means field 3 and 2.9999 is not taken
  // for 2. In integer arrays the value is whole already.
  return int16_t(array->tag == kTagRealArray ? std::round(clamped) : std::trunc(clamped));
}

// The only way to the command functions from outside, as they are local to this file. A null
// answer means that the number is not a creation command.
ChartCommandHandler ChartCreationCommandHandler(int16_t command) {
  switch (command) {
    case 26: return ChartFromRecordsCommand;
    case 27: return ChartFromArraysCommand;
    case 28: return ChartFromCrossTabCommand;
    case 500: return ChartCreationFormCommand;
    default: return nullptr;
  }
}
