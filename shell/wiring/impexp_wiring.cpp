// Import and export: the commands' service, the forms a run by form reads
// its columns from, the web's character maps and the user process entry.
#include "impexp/runs/form_columns.h"
#include "impexp/runs/import_export_runs.h"
#include "impexp/support/character_maps.h"
#include "impexp/support/user_process_entry.h"
#include "shell/wiring/wiring_parts.h"
#include "web/server/web_settings.h"

void WireImportExport() {
  InstallImportExport();
  // Import and export by form read the process's chosen input and output forms.
  InstallImportExportFormServices(&FormColumnsOfForms());
  // The ASCII map editor of the Database Properties edits the web maps.
  InstallWebAsciiMaps(WebInTable, WebOutTable);
  InstallUserProcessEntry();
}
