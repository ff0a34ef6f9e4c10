// The import-data and export-data commands (665 and 666): a run whose
// settings come from an optional settings BLOB (the settings stream of
// import_export_settings.h). The import also writes its settings back into
// the BLOB, so that a first call with an empty BLOB leaves a description of
// the run that a second call reads again.
//
// Both entries own one ImportExportSettings from start to end, set OK to 0
// first and to the run's result at its end, and answer true when the
// command ran to its end. An empty document name or the interactive form
// (no BLOB parameter, or the "*" marker) raises run-time error 67: the
// server has no interactive form of these commands. The settings handle is
// the caller's; only the import changes it (resized through a handle
// stream).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// settings: null when the BLOB parameter gave no handle; an empty handle for
// an empty BLOB.
uint8_t ImportDataEntry(ConstStringPtr documentName, Handle settings, uint8_t interactive);
uint8_t ExportDataEntry(ConstStringPtr documentName, Handle settings, uint8_t interactive);
