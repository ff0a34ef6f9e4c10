// StructureHeader: the structure file's 'PRQZ' 0 resource, the header of the
// open structure and its list of tables, viewed in place in its handle
// (machine order; the resource-file manager converts files of the other
// order).
//
//   +0 table count, +2 flags word (bit 7 of byte +2: transactions during data
//   entry), +6 log-required byte, +7 login asks the name, +9 trigger switch,
//   +44 autosave interval (32-bit ticks), +48 design group (32-bit), +56
//   progress display, +66 client-API group, +68 web port (0 = 80), +70 sorted
//   users, +71 web auto-start, +72 structure version.
//   Table n's 14-byte entry at 64 + 14 n (table 1 at +78): +0 the 'FIQZ' id of
//   its definition, +2 three 16-bit access groups, +8 four bytes, +12 table
//   flag, +13 invisible byte.
// Invariant: the handle holds at least 78 + 14 x count bytes, count 0..255.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kHeaderTablesStart = 78;
constexpr int32_t kHeaderEntrySize = 14;
constexpr int16_t kMaxTables = 255;

constexpr int32_t kHeaderTableCount = 0;
constexpr int32_t kHeaderFlags = 2;
constexpr int32_t kHeaderAutosave = 44;
constexpr int32_t kHeaderWebPort = 68;
constexpr int32_t kHeaderWebAutoStart = 71;
constexpr int32_t kHeaderVersion = 72;
constexpr int32_t kHeaderPlatformLook = 74;
constexpr uint8_t kStructureVersion = 1;
constexpr int32_t kDefaultAutosaveTicks = 54000;

constexpr int32_t kEntryDescriptorId = 0;
constexpr int32_t kEntryAccessGroups = 2;
constexpr int32_t kEntryTableFlag = 12;
constexpr int32_t kEntryInvisible = 13;

// A new header with no tables and the defaults of a new structure.
Handle NewStructureHeaderData();
int16_t HeaderTableCount(Handle header);
inline int32_t HeaderEntryOffset(int16_t table) { return 64 + kHeaderEntrySize * table; }
int16_t HeaderDescriptorId(Handle header, int16_t table);
// Appends a table's entry (count + 1); false when the handle cannot grow.
bool AppendHeaderEntry(Handle header, int16_t descriptorId);
// 0 when a header's bytes keep the invariant; -10502 otherwise.
OSErr CheckStructureHeader(const uint8_t* bytes, int32_t size);
