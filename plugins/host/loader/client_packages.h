// What a client connection learns of the packages and exchanges with them:
// the client's copy of the package table (each package enabled for the
// client only when its user belongs to the package's access group, adjusted
// by the packages through selector -201), the command table, pieces of data
// read from and written to a package (selectors -205, -206, -207) and the
// reload of a package's access group.
//
// Wire forms (machine order, little-endian): a package as a 350-byte record
// and a command as a 76-byte entry, at the offsets of the host's records.
// Fields that hold addresses in memory (the data slot, theme lists, module
// and entry) go as 0, the module of a built-in as -1: an address of this
// run means nothing to a client and is not for it to see.
//
// The client's copy lives in the connection process's context
// (request.packageTable, in-memory records) until the process ends; while a
// selector -201 or -202 goes out for that process, the copy stands in for
// the host's table.
#pragma once

#include <cstdint>
#include <vector>

#include "network/network.h"
#include "plugins/host/loader/package_tables.h"

// The piece selectors (-205, -206, -207) are the requests' (package_requests.h).
constexpr int32_t kClientPackageRecordSize = 350;
constexpr int32_t kClientCommandEntrySize = 76;
constexpr ResType kPackageGroupType = FourCC("grac");

void EncodePackageRecord(const PackageRecord& p, uint8_t* out);
void EncodeCommandEntry(const CommandEntry& e, uint8_t* out);

// Request 60: builds (or renews) the current process's copy, tells the
// packages, and answers the copy's records; nothing without packages.
void ClientPackageTable(std::vector<uint8_t>* reply);
// Request 61: every command entry as the host keeps it.
void ClientCommandTable(std::vector<uint8_t>* reply);
// Requests 109 and 110: one call of the package with that id with an 18-byte
// piece block; false (nothing called) when no package has the id.
bool CallPackagePiece(int16_t packageId, int16_t selector, uint8_t* block, intptr_t* result);
// Request 132: the access group of every package with that id from its
// 'grac' resource (same id) of the current resource chain, when there is one.
void ReloadPackageGroup(int16_t packageId);

// The process's copy while it stands in for the host's table; null when the
// process holds none or one that no longer matches the table.
PackageRecord* ClientPackageCopy();
