// Resource names, kept in each file's name list 'NAM#' 128: a 32-bit type
// count, then per type its type, a 32-bit name count and 34-byte entries (a
// 16-bit id and a 32-byte length-prefixed name of at most 31 characters), in
// machine order in memory. A resource without an entry has no name. A list
// whose counts pass its size is read only as far as it holds.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

int16_t RFGetNamedResourceID(ResType type, ConstStringPtr name, bool skipExistenceCheck);
void RFGetResourceName(ResType type, int16_t id, StringPtr name, bool includeHidden);
void RFSetResourceName(ResType type, int16_t id, ConstStringPtr name, bool includeHidden);
// 32 zero-filled bytes per id of the type in the current file, each a name.
Handle RFResourceNames(ResType type, bool includeHidden);

// Takes (type, id) out of the name list found by a get; used by removal.
void RFDropResourceName(ResType type, int16_t id);
