// The small requests a client asks of the server besides the login: the
// notification switch and poll, broadcast items for the other clients, a
// process's description, the password table's version, an immediate cache
// flush, the database log's file, the per-process table mask and query limit,
// and the structure's compiled-code state.
//
// Contract: each works on CurrentProcessContext, reads its body (a body
// shorter than its layout is answered kStatusBadBody and changes nothing,
// except request 46, which never fails) and answers once. Binary fields are
// little-endian. What they need of other parts of the server comes through
// login_services.h.
#pragma once

#include <cstdint>

#include "network/requests/request_headers.h"

constexpr int16_t kNotificationsOnValue = -4444;
constexpr int16_t kStructureFileValue = -32000;
// An item block never grows past this: a client cannot make the server hold
// items without bound for clients that never collect them.
constexpr int32_t kMaxBroadcastBlock = 65536;
constexpr int32_t kProcessInfoSize = 66;
constexpr int32_t kTableMaskSize = 32;
constexpr int32_t kLogPathSlotSize = 256;
constexpr uint32_t kFlushNowExtraTicks = 5000;

void ServeNotificationsOn(int32_t argument);     // 34
void ServeNotificationsPoll(int32_t argument);   // 41
void ServeBroadcastItems(int32_t argument);      // 163
void ServeProcessInfo(int32_t argument);         // 46
void ServePasswordVersion(int32_t argument);     // 78
void ServeCacheFlush(int32_t argument);          // 38
void ServeLogSelect(int32_t argument);           // 111
void ServeTableMaskSet(int32_t argument);        // 130
void ServeQueryLimitSet(int32_t argument);       // 150
void ServeStructureCodeState(int32_t argument);  // 192

// Whether table n (0..255) is marked in a 32-byte table mask: the bytes read
// as one big-endian number, table n its bit n.
bool TableMaskBit(const uint8_t* mask, int16_t table);
