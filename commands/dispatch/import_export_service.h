// What the import and export commands ask of the import/export subsystem,
// which lies above the command library and installs its entries from the
// program's main. Without them every import and export answers OK 0, as a
// server without import and export would.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct ImportExportService {
  // documentName: a PString; kind: 0 text, 2 DIF, 3 SYLK.
  void (*importFromCommand)(ConstStringPtr documentName, int16_t table, uint8_t kind);
  void (*exportFromCommand)(ConstStringPtr documentName, int16_t table, uint8_t kind);
  // Commands 665 and 666: settings is the BLOB parameter's handle (null when
  // it gave none); true when the command ran to its end.
  uint8_t (*importData)(ConstStringPtr documentName, Handle settings, uint8_t interactive);
  uint8_t (*exportData)(ConstStringPtr documentName, Handle settings, uint8_t interactive);
};

// Null restores none. The table is copied.
void InstallImportExportService(const ImportExportService* service);
const ImportExportService& ImportExportServices();

// Registers commands 665 and 666 (84 to 87, 167 and 168 are form commands).
void RegisterImportExportCommands();
