// The report writer's small system helpers: the standard file dialog for a
// file to save, and printing on a named printer by making it
// this server's default printer for a job and putting the old default back.
// Printer names are counted texts in the Mac character set; the layer takes
// them in the Windows set.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

// What a file dialog chose: the file and the script of its name.
struct VTFileRecord {
  FileSpec file;
  int16_t script;
};

constexpr int16_t kVTDialogCancelled = -128;

// A file to save, offered under `defaultName` with the prompt as the
// dialog's title and `extension` (three characters, or empty) as its kind.
// 0 when one was chosen, -128 when cancelled (`out` untouched).
int16_t VTAskFileToSave(ConstStringPtr defaultName, VTFileRecord* out, ConstStringPtr prompt, const char* extension);

// Makes `name` the default printer, the old default's name (at most 254
// characters, terminated) into `previous`. An empty name changes nothing
// and empties `previous`. Nothing is reported: VTCheckPrinterName tells
// whether a name is usable.
void VTSwitchDefaultPrinter(ConstStringPtr name, char* previous);
// Makes the printer of the terminated name the default again: 1 done, 0 not.
int32_t VTRestoreDefaultPrinter(const char* name);
// 0 when the name is empty, when there is no default to come back to, or
// when the printer can be the default; else the error of the refusal
// (1801, no such printer). The default printer is as before afterwards.
int32_t VTCheckPrinterName(ConstStringPtr name);
