// The file-type table: four-character file types with their three-letter
// file name extensions and descriptions, which the file dialogs show and
// match. Built on first use from the layer's table of the program's own
// types and every 'ExtW' resource of the open resource files; extended by
// MAP FILE TYPE and by the 'ExtW' records of each plug-in loaded. The first
// declaration of a type holds; the whole table goes to the layer at each
// change.
//
// An 'ExtW' resource is a run of 40-byte records: the type (big-endian),
// the extension (3 bytes, zero-filled) and a 33-byte zero-terminated
// description in the Mac character set. An extension becomes part of file
// names, so one holding "\", "/", ":" or "." is refused.
#pragma once

#include <cstdint>

#include "commands/commands.h"
#include "platform/base/types.h"

constexpr int32_t kFileTypeRecordSize = 40;

// Reads the open files' 'ExtW' resources once, before the table's first use.
void BuildFileTypeTable();
// extension: up to 3 characters, zero-filled (4 bytes); description: 33
// bytes, a zero-terminated text. False (nothing changed) for an extension
// that is empty or could leave a file name.
bool AddFileTypeMapping(OSType type, const uint8_t* extension, const uint8_t* description);
bool FileTypeExtensionUsable(const uint8_t* extension, int32_t length);
// AddFileTypesOfCurrentFile: commands/commands.h.
