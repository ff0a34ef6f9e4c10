// The import and export runs of the language's commands: the settings
// record, the file and the format object for one command, the records moved
// a batch at a time through the columns' arrays, the progress with its stop
// flag, and the result in OK and "DOCUMENT".
//
// An export never writes over the target in place: it writes a temporary
// file beside it and renames it over the target once the run is complete,
// so a failed creation or a failed write leaves the old file untouched. An
// empty selection creates no file. A stop ends an import at a record
// boundary (the records stored before it stay) and an export after the
// current record (its file is kept with what was written); OK is 0 then.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class ImportExportSettings;
class ImportExportFormat;

// documentName: a PString (a name without a backslash is taken in the
// database's folder; empty: the file dialog, which answers cancelled here).
void ImportFromCommand(ConstStringPtr documentName, int16_t tableNumber, uint8_t kind);
void ExportFromCommand(ConstStringPtr documentName, int16_t tableNumber, uint8_t kind);

// The document's path: a name without a backslash lies in the database's
// folder; a name with one is used as it is.
void ImportExportDocumentPath(ConstStringPtr name, StringPtr path);

// Installs the commands' entries into the command library's service.
void InstallImportExport();

int16_t RunExport(ImportExportSettings* settings, ImportExportFormat* writer);
int16_t LoadBatch(ImportExportFormat* format, int32_t first, int32_t count);
