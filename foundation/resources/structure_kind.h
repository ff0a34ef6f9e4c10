// What a resource file holds, judged by its resources: 0 not a structure (or
// an interpreted one whose compiled code is missing), 1 an interpreted
// structure, 2 a structure with compiled code. Both routines switch the
// resource-file manager's current file for their work and restore it.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

// The hooks around loading the compiled code resources 'MX86' and 'XXQZ'.
Handle ResLoadBegin(Handle resource);
void ResLoadEnd();

// The kind of an open manager file: no 'VART' 0 gives 0; then no 'CCQZ'
// gives 1; then at least one 'MX86' gives 2, else 0.
int16_t StructureKind(int16_t refNum);
// Opens the file read-only, classifies it and closes it. *value (when not
// null) := the first 32-bit number of its 'QZQZ' 4, 0 without it. 0 when the
// file cannot be opened.
int16_t FileStructureKind(const FileSpec* spec, int32_t* value);
