/*
 * Carries out the chart menus' commands on the one selected chart: changing its type, reading its
 * data again, opening its settings forms and, with no chart selected, creating one. A handler
 * takes the item from the low half of the menu choice, finds the chart through SelectedChartObject
 * and hands over to a form or to one of the change routines. Changes that succeed are marked,
 * close their undo step and are then applied to the object, in that order. The small mapping
 * functions translate between menu items, type codes and axes, and answer 0 or -1 when there is no
 * match.
 */
#include "chart/chart_data_sources.h"

#include "chart/chart_alerts.h"
#include "chart/chart_editing_calls.h"
#include "chart/chart_menu_state.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/engine/chart_create_commands.h"
#include "chart/engine/chart_creation.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_settings_commands.h"
#include "platform/mem/handles.h"

namespace {

using chart_layout::Put16;
using chart_layout::Put8;
using chart_layout::PutReal;
using chart_layout::Real;

constexpr int16_t kTypeChangeQuestion = 8;  // STR# 14510
constexpr int16_t kConfirmAlert = 14531;
constexpr int16_t kLongestSeries = 32767;
constexpr int16_t kTooManyValues = 28;

// The document asks before a 2-D chart changes type.
bool DataSourcesConfirmTypeChange(ChartDocument* d) { return d->settings[852 - 763] != 0; }

// The common gate for the commands: null for no object as well as for an object that is not a
// chart, so callers need only one test.
Handle DataSourcesRecord(Handle object) {
  if (object == nullptr || ObjectKind(object) != kChartKind) return nullptr;
  return SlotHandle(SlotIn(object, kChartRecordSlot));
}

// The type is kept in one signed byte; the highest code used here, 105, still fits below 127.
int16_t DataSourcesType(Handle record) { return int16_t(int8_t(Bytes(record)[kChartType])); }


// Only the low 16 bits count: a choice of 0x00050003 is item 3.
int16_t DataSourcesItem(int32_t choice) { return int16_t(choice & 0xFFFF); }

int16_t DataSourcesForm(ChartDocument* d, Handle object, const char* form, int16_t axis) {
  return ChartEditing().runChartForm(d, object, form, axis);
}

}  // namespace

// The 2-D menu has its own order, and type 5 has no item in it. The 3-D items run straight on from
// 100, so item 3 is type 102.
int16_t ChartTypeOfMenuItem(bool twoD, int16_t item) {
  static constexpr int16_t k2D[] = {1, 2, 4, 6, 3, 7, 8};
  if (twoD) return item >= 1 && item <= 7 ? k2D[item - 1] : 0;
  return item >= 1 && item <= 6 ? int16_t(99 + item) : 0;
}

// Types 4 and 5 share item 3, so going from type 5 to its item and back gives 4.
int16_t MenuItemOfChartType(int16_t type) {
  static constexpr int16_t kItems[] = {1, 2, 5, 3, 3, 4, 6, 7};
  if (type >= 1 && type <= 8) return kItems[type - 1];
  if (type >= 100 && type <= 105) return int16_t(type - 99);
  return 0;
}

// Closes the gap between the 2-D and 3-D codes: 1 to 8 stay as they are and 100 to 105 become 9 to
// 14. ChartTypeOfIndex undoes it, and 0 stands for no type in both.
int16_t ChartTypeIndex(int16_t type) {
  if (type >= 1 && type <= 8) return type;
  if (type >= 100 && type <= 105) return int16_t(type - 91);
  return 0;
}

int16_t ChartTypeOfIndex(int16_t index) {
  if (index >= 1 && index <= 8) return index;
  if (index >= 9 && index <= 14) return int16_t(index + 91);
  return 0;
}

bool IsChartableFieldType(int16_t t) {
  switch (t) {
    case 0: case 1: case 2: case 4: case 6: case 8: case 9: case 11: return true;
    default: return false;
  }
}

int16_t NumericFieldKind(int16_t t) {
  if (t == 1 || t == 8 || t == 9) return 1;
  // A 0 does not mean that the field cannot be charted: types 0, 2, 6 and 11 pass
  // IsChartableFieldType and still answer 0 here.
  return t == 4 ? 2 : 0;
}

// In 3-D the second and third items are crossed: item 2 is axis 2 and item 3 is axis 1. Axis 0 is
// valid, so callers must test for a negative answer, not for zero.
int16_t AxisForMenuItem(bool twoD, int16_t item) {
  if (twoD) return item == 1 ? 0 : item == 2 ? 1 : -1;
  switch (item) {
    case 1: return 0;
    case 2: return 2;
    case 3: return 1;
    default: return -1;
  }
}

Handle SelectedChartObject(ChartDocument* d) {
  if (d == nullptr) return nullptr;
  Handle found = nullptr;
  for (int32_t n = 1; n <= ListCount(d->objects); ++n) {
    Handle object = ListEntry(d->objects, n);
    if (object == nullptr || (ObjectFlags(object) & kObjectSelected) == 0) continue;
    // A second selected object of any kind ends the search with null, so a chart selected together
    // with, say, a text does not count.
    if (found != nullptr) return nullptr;
    found = object;
  }
  return DataSourcesRecord(found) != nullptr ? found : nullptr;
}

int16_t ChangeChartObjectType(ChartDocument* d, int16_t type, Handle object) {
  Handle record = DataSourcesRecord(object);
  if (d == nullptr || record == nullptr) return kObjectWrongKind;
  // Asking for the type the chart already has succeeds without marking a change or closing an undo
  // step.
  if (DataSourcesType(record) == type) return 0;
  d->needsRedraw = 1;
  UpdateChartPalette(d);
  // On failure the document is not marked as modified and the undo step is not finished, but the
  // redraw flag and the palette update above have already taken effect.
  if (const int16_t error = ChangeChartType(d, type, record)) return error;
  MarkChartModified(d);
  FinishUndo(d);
  ApplyChartChange(d, object);
  UpdateSelectionBounds(d);
  d->menusDirty = 1;
  RefreshMenus(d);
  return 0;
}

int16_t ChangeChartTypeFromMenu(ChartDocument* d, Handle object, int16_t item) {
  Handle record = DataSourcesRecord(object);
  if (d == nullptr || record == nullptr) return kObjectWrongKind;
  const bool twoD = ChartIs2D(record);
  int16_t type = 0;
  // Item 0 asks the user through the type chooser, and backing out of it is no error. Any other
  // item is looked up in the menu for the chart's own dimension, and an unknown one does nothing.
  if (item != 0) {
    type = ChartTypeOfMenuItem(twoD, item);
    if (type == 0) return 0;
  } else if (!ChartEditing().chooseChartType(d, object, &type)) {
    return 0;
  }
  if (type == DataSourcesType(record)) return 0;
  // Only 2-D charts ask, and only if the document's setting says so. An answer other than 1
  // returns kChartCancelled without an error alert.
  if (twoD && DataSourcesConfirmTypeChange(d) && ChartAlertItem(d, kConfirmAlert, kTypeChangeQuestion) != 1)
    return kChartCancelled;
  const int16_t error = ChangeChartObjectType(d, type, object);
  ChartErrorAlert(d, error);
  return error;
}

int16_t UpdateChartData(ChartDocument* d, bool confirm, Handle object) {
  Handle record = DataSourcesRecord(object);
  if (d == nullptr || record == nullptr) return kObjectWrongKind;
  // A chart made from arrays has no table to read again.
  if (chart_layout::S16(Bytes(record), kChartSourceTable) < 1) return 0;
  bool changed = false;
  const int16_t error = ReloadChartData(d, confirm, object, &changed);
  // The flag decides here, not the error, so a reload that altered the chart and then failed is
  // still recorded and redrawn before its error is returned.
  if (changed) {
    MarkChartModified(d);
    FinishUndo(d);
    ApplyChartChange(d, object);
    UpdateSelectionBounds(d);
  }
  return error;
}

int16_t UpdateChartDataShowingErrors(ChartDocument* d, bool confirm, Handle object) {
  const int16_t error = UpdateChartData(d, confirm, object);
  ChartErrorAlert(d, error);
  return error;
}

void ApplyVariantDefaults(ChartDocument* d, Handle object, int16_t v) {
  Handle record = DataSourcesRecord(object);
  if (record == nullptr) return;
  // This pointer goes straight into the record's block, which a type change may move or resize.
  // The two cases that change the type therefore return without writing through it again.
  uint8_t* r = Bytes(record);
  const int32_t size = HandleByteSize(record);
  // Offsets past the record belong to a type part this record does not have.
  const auto put8 = [r, size](int32_t at, int32_t value) {
    if (at < size) Put8(r, at, value);
  };
  const auto put16 = [r, size](int32_t at, int32_t value) {
    if (at + 2 <= size) Put16(r, at, value);
  };
  switch (DataSourcesType(record)) {
    // The variants form two rows of three: the byte at 645 follows the place in the row and the
    // one at 644 marks the second row. Variant 5 sets both to 1.
    case 1:
      put16(336, -10);
      put16(338, 10);
      if (v == 2 || v == 5) put8(645, 1);
      if (v == 3 || v == 6) put8(645, 2);
      if (v >= 4 && v <= 6) put8(644, 1);
      break;
    case 2:
      put16(336, -10);
      put16(338, 10);
      // Places the value halfway between the reals at 68 and 78: 0 and 100 give 50.
      if (v == 2 || v == 4) PutReal(r, 388, (Real(r, 68) + Real(r, 78)) / 2);
      if (v == 3 || v == 4 || v == 7 || v == 8) put8(648, 1);
      // Variant 7 gets 648 = 1 from the line above, then 649 = 1 and 650 = 100; variant 6 gets 649
      // = 2 and 650 = 100 and leaves 648 alone.
      if (v >= 5 && v <= 8) {
        put8(649, v == 5 || v == 7 ? 1 : 2);
        put16(650, 100);
      }
      break;
    case 4:
      // Variant 2 is a type of its own, so it goes through the full type change, with its own undo
      // step and redraw.
      if (v == 2) {
        (void)ChangeChartObjectType(d, 5, object);
        return;
      }
      if (v == 3) put8(650, 0);
      break;
    case 8:
      if (v == 1) {
        put8(750, 1);
        put8(751, 0);
        put8(752, 0);
      }
      if (v == 2) (void)ChangeChartObjectType(d, 7, object);
      return;
    // The 3-D variants set a flag of the type's own part (after the
    // 938-byte common part): the column's tops only, the surface's tops
    // only, the triangle's flip and the spike's square markers.
    case 100:
      if (v == 2) put8(944, 1);
      break;
    case 103:
      if (v == 2) put8(939, 1);
      break;
    case 104:
      if (v == 2) put8(938, 1);
      break;
    case 105:
      if (v == 2) put16(938, 1);
      break;
    default: break;
  }
}

int16_t NewChart(ChartDocument* d, bool showErrors) {
  if (d == nullptr) return kChartNotOpen;
  int16_t type = 0, variant = 1;
  Handle series = nullptr, categories = nullptr, names = nullptr;
  int16_t error = ChartEditing().graphCreation(d, &type, &variant, &series, &categories, &names);
  // For a 2-D type only the first series is measured, before any record is built; 32767 values
  // pass and one more gives error 28.
  if (error == 0 && IsChart2DCode(type)) {
    Handle first = SeriesValues(series, 1);
    if (first != nullptr && ValueListCount(first) > kLongestSeries) error = kTooManyValues;
  }
  Handle chart = nullptr;
  if (error == 0)
    error = CreateChart(d, type, 2, 0, 0, 0, 0, 0, 0, series, categories, names, &chart);
  // With no record made, the three lists are still held here and must be freed. Once a record
  // exists they are left to it.
  if (error != 0 && chart == nullptr) {
    DisposeSeriesList(d, &series);
    DisposeValueList(&categories);
    DisposeValueList(&names);
  }
  Handle object = nullptr;
  if (error == 0) {
    error = NewChartObjectForRecord(d, chart, &object);
    // The object now holds the record. Clearing the local handle keeps the disposal below from
    // freeing it, so that line acts only when a record was left without an object.
    if (error == 0) chart = nullptr;
  }
  if (chart != nullptr) DisposeChartRecord(d, &chart);
  if (error == 0) error = PlaceNewChart(d, 2, &object);
  if (error == 0 && object != nullptr) {
    // The variant comes after placing because it may change the type, and that works on an object
    // already in the document.
    ApplyVariantDefaults(d, object, variant);
    ApplyChartChange(d, object);
  }
  if (showErrors) ChartErrorAlert(d, error);
  return error;
}

void ChartMenuHandler(ChartDocument* d, int32_t choice) {
  if (d == nullptr) return;
  const int16_t item = DataSourcesItem(choice);
  Handle object = SelectedChartObject(d);
  // Without a single selected chart, item 1 creates one and the rest do nothing. With one
  // selected, the same item opens the type chooser instead.
  if (object == nullptr) {
    if (item == 1) (void)NewChart(d);
    return;
  }
  Handle record = DataSourcesRecord(object);
  // Items above 1000 name a type directly: 1003 is item 3 of the type menu, which is type 4 for a
  // 2-D chart.
  if (item > 1000) {
    (void)ChangeChartTypeFromMenu(d, object, int16_t(item - 1000));
    return;
  }
  switch (item) {
    case 1: (void)ChangeChartTypeFromMenu(d, object, 0); break;
    case 5: (void)DataSourcesForm(d, object, "ct_Legend", 0); break;
    case 6: (void)DataSourcesForm(d, object, ChartIs2D(record) ? "ct_Depth" : "ct_3DView", 0); break;
    case 7: (void)DataSourcesForm(d, object, "ct_Values", 0); break;
    case 8: (void)DataSourcesForm(d, object, DataSourcesType(record) == 8 ? "ct_TipsXY" : "ct_Tips", 0); break;
    case 9: {
      const Rect from = chart_layout::RectAt(Bytes(record), kChartFrameRect);
      // The chart is marked and redrawn only if the dialog reports a change, so cancelling leaves
      // no undo step.
      if (RunChartOptionsDialog(d, &from, record)) {
        MarkChartModified(d);
        FinishUndo(d);
        ApplyChartChange(d, object);
      }
      break;
    }
    case 11: (void)UpdateChartDataShowingErrors(d, true, object); break;
    default: break;
  }
}

void AxisMenuHandler(ChartDocument* d, int32_t choice) {
  Handle object = SelectedChartObject(d);
  if (object == nullptr) return;
  Handle record = DataSourcesRecord(object);
  const int16_t item = DataSourcesItem(choice);
  // The last argument is the axis: 0 and 1 in 2-D; 0, 2 and 1 for the three 3-D items, the same
  // crossing as in AxisForMenuItem. A type 8 chart gets the values form for both of its axes.
  if (ChartIs2D(record)) {
    if (item == 1)
      (void)DataSourcesForm(d, object, DataSourcesType(record) == 8 ? "ct_2DAxisValues" : "ct_2DAxisCategory", 0);
    else if (item == 2)
      (void)DataSourcesForm(d, object, "ct_2DAxisValues", 1);
  } else if (item == 1 || item == 2) {
    (void)DataSourcesForm(d, object, "ct_3DAxisCatSeries", item == 1 ? 0 : 2);
  } else if (item == 3) {
    (void)DataSourcesForm(d, object, "ct_3DAxisValues", 1);
  }
}

void GridMenuHandler(ChartDocument* d, int32_t choice) {
  Handle object = SelectedChartObject(d);
  if (object == nullptr) return;
  // SelectedChartObject answers only objects with a chart record, so the record needs no test of
  // its own. An item without an axis gives -1 and opens no form.
  const int16_t axis = AxisForMenuItem(ChartIs2D(DataSourcesRecord(object)), DataSourcesItem(choice));
  if (axis >= 0) (void)DataSourcesForm(d, object, "ct_GridLines", axis);
}

void TitlesMenuHandler(ChartDocument* d, int32_t choice) {
  Handle object = SelectedChartObject(d);
  if (object == nullptr) return;
  // In a 3-D chart item 2 opens the titles of axis 2, in a 2-D chart those of axis 1.
  const int16_t axis = AxisForMenuItem(ChartIs2D(DataSourcesRecord(object)), DataSourcesItem(choice));
  if (axis >= 0) (void)DataSourcesForm(d, object, "ct_Titles", axis);
}
