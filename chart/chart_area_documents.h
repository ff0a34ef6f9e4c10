// The documents of a chart area in a form, tied to data by the area's name:
//
// - a picture or BLOB field named like the area followed by "_" in the
//   table of the area's form holds the document of the current record: it
//   is read when the area opens and when another record is loaded, and
//   written back on its own when the area is deactivated after a change;
// - without such a field the document is read from the file named like the
//   field followed by ".QZCT", else from the file of that name alone;
// - each area may report its life (created, closing, activated,
//   deactivated) to a project method.
//
// A field's value is a picture of the objects with the chart document
// behind it (chart/document/chart_embedded.h) and the 6-byte trailer of the
// old value; a value without a chart document is shown as one picture
// object.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"

constexpr int16_t kChartFieldPicture = 3;
constexpr int16_t kChartFieldBlob = 30;
constexpr int16_t kChartLoadAlertList = 14510;
constexpr int16_t kChartLoadAlertItem = 5;
constexpr int16_t kChartLoadAlert = 14532;
constexpr char kAutoSaveErrorForm[] = "ct_AutoSaveError";
constexpr const char* kChartFileExtension = ".QZCT";

// The ways of an automatic save and of its error dialog.
enum : uint8_t {
  kAutoSaveCancelled = 0,
  kAutoSavePicture = 0x01,
  kAutoSaveData = 0x02,
  kAutoSaveFile = 0x04,
};
// The document's save mode (a stored setting): 0 picture and data, 1 the
// picture only, 2 the data only.
inline uint8_t& AreaSaveMode(ChartDocument* d) { return d->settings[1522 - 763]; }

// The document-file work these routines hand on. The program's file layer
// installs its own; until then each has a plain default here: opening
// reads the file (or the handle) with the document reader, saving writes
// the document's own file or, without one, the area's field name with the
// chart extension in the current folder, resetting empties the document,
// copying between areas takes the settings and a copy of the objects, and
// closing asks nothing.
struct ChartAreaFileCalls {
  // Reads the chart document of the file `name` (or of `source` when
  // given) into the document, replacing what it held; keepOpen keeps the
  // file as the document's own.
  OSErr (*openChartFile)(ChartDocument* document, bool retitle, bool keepOpen, int16_t volume, ConstStringPtr name,
                         Handle source);
  OSErr (*saveOrSaveAs)(ChartDocument* document);
  void (*resetDocument)(ChartDocument* document);
  // Mode 3: the settings and the objects of `from` into `to`.
  void (*copyChartBetweenAreas)(ChartDocument* from, ChartDocument* to, int16_t mode);
  // Before a changed document closes: true to go on; *cancelled when the
  // user keeps it open. The default asks nothing and goes on.
  bool (*askSaveChanges)(ChartDocument* document, bool fromMenu, bool* cancelled);
};
// Null puts the defaults back; a null member keeps its default.
void InstallChartAreaFileCalls(const ChartAreaFileCalls* calls);
const ChartAreaFileCalls& ChartAreaFiles();

// The area's field name: its name (at most 254 characters) and "_".
void AreaFieldName(const ChartDocument* d, StringPtr out);
// The number of the field of that name in the document's table (exact
// comparison, fields from 1), 0 when none.
int16_t FindAreaField(const ChartDocument* d);

void LoadAreaDocument(ChartDocument* d, bool newArea);
// Reads the chart document a handle holds (the handle stays the caller's).
void LoadChartFromHandle(ChartDocument* d, bool resetFirst, Handle handle);
// The file, and the host's storage when documents live there; the last
// error, 0 when a document was loaded.
OSErr LoadByName(ChartDocument* d);
// A chart object refreshed from its data source, groups searched; true when
// anything was refreshed.
bool RefreshLinkedCharts(ChartDocument* d, Handle list);

// Writes a changed document back into its field; on a failure the user
// chooses another way, a file, or nothing, and the change stays pending.
void AutoSaveArea(ChartDocument* d);
// The form ct_AutoSaveError: the way chosen (kAutoSavePicture, Data, File),
// 0 when cancelled. `tried` holds the ways that failed already.
uint8_t AutoSaveErrorDialog(ChartDocument* d, uint8_t tried);

// Reports the document's notification state to the notification method;
// true when the state is one the mask asks for (whether or not a method is
// named).
bool NotifyAreaState(Handle document);
