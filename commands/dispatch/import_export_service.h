// What the import and export commands ask of the import/export subsystem,
// which lies above the command library and installs its entries from the
// program's main. Without them every import and export answers OK 0, as a
// server without import and export would.
#pragma once

#include <cstdint>

#include "commands/commands.h"
#include "platform/base/types.h"

// ImportExportService and InstallImportExportService: commands/commands.h.
const ImportExportService& ImportExportServices();

// Registers commands 665 and 666 (84 to 87, 167 and 168 are form commands).
void RegisterImportExportCommands();
