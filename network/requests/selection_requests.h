// Selection requests: a client reads the size, position and records of its
// connection process's selection of a table, moves the position, replaces
// the selection by a record bitmap or reads it as one, removes records from
// it and deletes the records of a selection.
//
// Contract: each handler reads the body of the current request and replies
// once (ReplyToClient), in the server's byte order. A body shorter than its
// layout, or whose counts do not fit it, answers kStatusBadBody and changes
// nothing; tables, positions and counts are checked against the structure
// and the selection before use. Statuses: 55564 bad table, 55568 position
// out of range, 55560 a deletion or removal during a backup outside a
// transaction, -108 no memory, the engine's deletion error (55550 a record
// another process holds; those records go into the set "LockedSet").
#pragma once

#include <cstdint>

constexpr int16_t kStatusTableNotValid = int16_t(55564 - 65536);
constexpr int16_t kStatusFieldNotValid = int16_t(55565 - 65536);
constexpr int16_t kStatusPositionOutOfRange = int16_t(55568 - 65536);
constexpr int16_t kStatusBackupOutsideTransaction = int16_t(55560 - 65536);
constexpr int32_t kSelectionStateSize = 20;
constexpr int32_t kSelectionStatePerTable = 12;

// A table of the structure with a state in the running process.
bool TableInUse(int16_t table);
// 55560 while a backup runs and the process has no transaction, else 0.
int16_t BackupRefusal();

void ServeSelectionState(int32_t);         // 23
void ServeSelectionSetPosition(int32_t);   // 49
void ServeSelectionFindRecord(int32_t);    // 21
void ServeSelectionRecords(int32_t);       // 37
void ServeSelectionFromBitmap(int32_t);    // 19
void ServeSelectionToBitmap(int32_t);      // 20
void ServeSelectionRemovePosition(int32_t);  // 40
void ServeSelectionDeleteMarked(int32_t);  // 39
void ServeSelectionDelete(int32_t);        // 16
