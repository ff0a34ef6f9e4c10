// Named sets as documents of type 'SETT' (creator 'QZ06'): the set's block
// exactly as named_sets.h lays it out, head then bitmap, little-endian.
//
// Choosing the document (a save dialog for an empty name) and raising the
// language's run-time errors (32 on a failed save, 31 on a failed load, 5
// without a table) are the caller's; these calls take a resolved file.
//
// Errors: 39 no such set (save); the file calls' codes; kBadSetBlock for a
// document whose head does not match its length (nothing is changed then);
// 55564 a table without a state; -108 memory.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

constexpr OSType kSetDocumentType = 0x53455454;  // 'SETT'

// Writes the set to the document, replacing an existing file.
OSErr SaveSetToDocument(ConstStringPtr setName, const FileSpec* document);
// Reads a 'SETT' document into the named set of the table (replacing it);
// the document's bits stay as they were saved, under the given name and table.
OSErr LoadSetFromDocument(const FileSpec* document, ConstStringPtr setName, int16_t table);
