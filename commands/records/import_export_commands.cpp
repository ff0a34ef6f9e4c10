// Commands 665 and 666:
// import and export with a settings BLOB (document name; BLOB variable or
// field, or "*"; "*"). The runs belong to the import/export subsystem,
// reached through its installed service.
#include <cstring>
#include "platform/base/install_slots.h"

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/dispatch_command.h"
#include "commands/dispatch/import_export_service.h"
#include "engine/engine.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "foundation/text/error_reporting.h"

namespace {

ImportExportService gImportExport = {};

// The data commands' parameters: the document name, the settings handle of
// the BLOB parameter and the interactive flag (the name alone, or "*" in
// position 2 or 3). An empty BLOB is handed as a new empty handle, which
// goes back into the BLOB when the command ran; a parameter that holds no
// BLOB gives no handle.
void RunDataCommand(CommandFrame* f, bool importing) {
  SetOKValue(0);
  Str255 name = {0};
  CommandParamTextIfGiven(f, 1, name);
  const uint8_t interactive =
      f->count < 2 || CommandParamIsKeyword(f, 2) || (f->count >= 3 && CommandParamIsKeyword(f, 3)) ? 1 : 0;
  Handle settings = nullptr;
  TaggedValue held;
  MakeUndefinedValue(&held);
  bool fresh = false;
  if (!interactive) {
    settings = GetParamBlobHandle(f, 2, &held);
    if (LastRuntimeError != 0) return;
    if (!settings && held.tag == kTagBlob) {
      settings = AllocHandle(0);
      fresh = settings != nullptr;
    }
  }
  auto entry = importing ? gImportExport.importData : gImportExport.exportData;
  const uint8_t ran = entry ? entry(name, settings, interactive) : 0;
  if (!settings) return;
  if (!ran) {
    if (fresh) FreeHandle(settings);
    return;
  }
  // The stream resized the handle in place: the value learns its new size.
  if (fresh) StoreBlobInParam(f, 2, settings);
  else StoreHandleInParamValue(f, 2, settings, kTagBlob, &held);
}

void CMD_IMPORT_WITH_SETTINGS(CommandFrame* f) { RunDataCommand(f, true); }
void CMD_EXPORT_WITH_SETTINGS(CommandFrame* f) { RunDataCommand(f, false); }

}  // namespace

static InstallSlot importExportServiceSlot("InstallImportExportService", SlotNeed::kRequired);
void InstallImportExportService(const ImportExportService* service) {
  importExportServiceSlot.Fill(service != nullptr);
  gImportExport = service ? *service : ImportExportService{};
}

const ImportExportService& ImportExportServices() { return gImportExport; }

void RegisterImportExportCommands() {
  SetCommandImplementation(665, CMD_IMPORT_WITH_SETTINGS);
  SetCommandImplementation(666, CMD_EXPORT_WITH_SETTINGS);
}
