// The requests that read, hold, write, add, remove and name resources of the
// server's resource files, and those that read or add table definitions.
//
// Contract: each handler works on CurrentProcessContext, reads its body and
// answers once with ReplyToClient (binary fields little-endian). Most bodies
// start with an 8-byte resource address {16-bit file, 32-bit type, 16-bit
// id}; the file -32000 is the structure file. The named file is current only
// for the handler's work; the previous current file is current again before
// the reply. A body shorter than its layout answers kStatusBadBody and
// changes nothing.
//
// What a client may reach: open resource files other than the data file and
// its segments (those answer -4, unknown file). The users' and passwords'
// resources ('PAQZ') are never sent: a get answers one byte 0 in place of
// their data. Adding, replacing or removing the users' and passwords'
// resources ('PAQZ', 'PWxx', 'dusr') is kept for the designer and the
// administrator (users 1 and 2, or user 0 of a database without passwords);
// others get kStatusAccessRefused. A replaced definition, structure header,
// table name list or method list is checked before it takes the place of the
// one the server works with (-10502 when it is not sound), and a resource
// the open structure works with in place cannot be removed (-50).
//
// Table requests (table_definition_requests.cpp) check table numbers
// against the structure; a definition from a client is checked whole, its
// field offsets are the server's own and an index a field keeps keeps the
// server's number.
//
// Statuses: the resource manager's error (-5 unknown resource, -3 not a
// resource, -4 unknown file), -108 no memory, -1 catalogue not available,
// 55560 during a backup or under the structure-change lock, 55564 bad table,
// -4444 held by another process.
#pragma once

#include <cstdint>

#include "network/network.h"
#include "platform/base/types.h"

constexpr int32_t kResourceAddressSize = 8;
constexpr int32_t kResourceNameBlockSize = 38;
constexpr int32_t kCatalogueChunkSize = 10240;
constexpr int16_t kStatusHeldElsewhere = -4444;
constexpr int16_t kStatusDuringBackup = int16_t(55560 - 65536);
constexpr int16_t kStatusAccessRefused = int16_t(55545 - 65536);
constexpr int16_t kStatusNoCatalogue = -1;

// Set whenever a client changed a resource of the structure.
extern uint8_t serverStructureChanged;

// The structure-change lock, set and cleared by packages: while it is set the
// requests that change structure resources (25, 26, 29, 75, 77, 82) answer
// 55560 and change nothing.
// (SetStructureChangeLock: network/network.h.)
constexpr int16_t kStatusStructureLocked = int16_t(55560 - 65536);
bool StructureChangeLocked();

void ServeResourceGet(int32_t argument);         // 24, 42 (argument 1: hold it)
void ServeResourceGetIndexed(int32_t argument);  // 30
void ServeResourceCatalogue(int32_t argument);   // 32
void ServeResourceUniqueId(int32_t argument);    // 33
void ServeResourceRelease(int32_t argument);     // 43
void ServeResourceHolder(int32_t argument);      // 45
void ServeResourceIdByName(int32_t argument);    // 168
void ServeResourceName(int32_t argument);        // 169
void ServeResourceSetName(int32_t argument);     // 170
void ServeResourceAdd(int32_t argument);         // 25
void ServeResourceReplace(int32_t argument);     // 26
void ServeResourceRemove(int32_t argument);      // 29
void ServeTableDefinition(int32_t argument);     // 50
void ServeTableNames(int32_t argument);          // 99
void ServeTableCreate(int32_t argument);         // 66
void ServeTableCreateDefined(int32_t argument);  // 67
void ServeTableDefinitionRebuild(int32_t argument);  // 68

// Whether the subtable fields of a definition lead, at most 32 levels deep
// and without a cycle, only to subtable definitions of the structure.
bool SubtableLinksSound(Handle descriptor);

// Queues a notification {type, id, file, kind} for every client group but
// the server's; the sender's own group too when includeSender is set. The
// program's engine host routes the engine's structure changes here.
void NotifyClientGroups(ResType type, int16_t id, int16_t file, uint8_t kind, bool includeSender);
