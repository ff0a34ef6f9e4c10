// The requests by which a client builds its own copy of the database's
// definitions: one resource of the structure with its attributes (56), the
// id of a named resource (63), the structure's stamp (117) and the whole
// structure file (121).
//
// Contract: each handler works on CurrentProcessContext and answers once with
// ReplyToClient (little-endian); 121 then streams the file after its reply.
// A body shorter than its layout answers kStatusBadBody.
//
// Secrets never leave: 56 answers one byte 0 in place of the data of the
// accounts ('PAQZ') and of the password keys ('PHQZ'), as request 24 does.
// 121 sends a copy of the structure file, not the file itself: the same
// resources with their ids, names, attributes and stamps, without 'PHQZ',
// and with every password slot of 'PAQZ' reduced to the marker (or nothing
// when the account has no password); a 'PAQZ' that cannot be read is left
// out. The copy is written anew, so no freed space of the structure (old
// keys, old passwords) comes along. Its 4-byte length is the copy's; the
// copy follows in 512-byte pieces, the last holding the remainder; an API
// client gets only the length.
//
// Statuses: the resource manager's error (-5 not found, -4 no structure),
// -108 no memory, file errors of the copy.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

constexpr int32_t kStructurePieceSize = 512;
constexpr ResType kStructureStampType = FourCC("QZQZ");

void ServeStructureResource(int32_t argument);  // 56
void ServeResourceIdOfName(int32_t argument);   // 63
void ServeStructureStamp(int32_t argument);     // 117
void ServeStructureFile(int32_t argument);      // 121

// The bytes of a resource file equal to the open structure's but for the
// secrets above; 0 or an error (nothing in `bytes` then).
OSErr CopyStructureWithoutSecrets(std::vector<uint8_t>* bytes);
