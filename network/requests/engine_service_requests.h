// The requests that reach the engine's shared services for a connection:
// named flags, the index job queue, field numbers by name, relations and
// index selections, field statistics, the selection's form, the database
// parameters and the data segments' full marks.
//
// Contract: each handler works on CurrentProcessContext, reads its body and
// answers once with ReplyToClient (93 to a network client only on a refused
// body); binary fields are little-endian. A body shorter than its layout
// answers -50, a table outside the structure 55564, a field outside its
// table 55565; an answered error changes nothing.
//
// 14: {32-byte name (length byte + at most 31 characters), 32-bit ticks,
//      16-bit mode}: mode 1 takes the flag (16-bit 0 held by this process
//      now, 1 held elsewhere), any other mode answers its holder's number.
// 15: {32-byte name, 6 bytes not used}: releases the flag.
// 47: {16-bit index, or -(index + 10) to wait for the queue}: 55566 for an
//      index that does not exist.
// 48: {16-bit 'FIQZ' id of a table, 16-bit field or -(field + 10) to wait,
//      16-bit job value, 16-bit option}.
// 115: {40-byte job key}.
// 65: {16-bit n, n x {32-byte table name, 32-byte field name}} answers
//      {16-bit n, 16-bit 0, n x {16-bit table, 16-bit field}}, 55555 when a
//      pair names nothing (it stays 0, 0).
// 93: {16-bit not used, 16-bit field, 16-bit table}.
// 124: {32-bit n, 16-bit table (negated: from the index's end), 16-bit
//      field}: 55566 when the field's index cannot be taken.
// 103..106: {16-bit field, 16-bit table, 10-byte start value, 32-bit record
//      left out (-1 none)} answer a 10-byte real; 55567 a field not numeric.
// 129: {16-bit table}. 172: {8-bit set, 8-bit spare, 16-bit selector,
//      32-bit value, 32-bit not used} answers the 32-bit value. 190: none,
//      answers 1 byte, 1 when a data segment is full.
#pragma once

#include <cstdint>

// Ticks a request waits at the transaction gate of another process's
// transaction before it answers kStatusTransactionBusy (a setting).
extern int32_t transactionGateTicks;
constexpr int32_t kDefaultTransactionGateTicks = 60 * 60;
// Another process's transaction held the gate past the time limit.
constexpr int16_t kStatusTransactionBusy = int16_t(55556 - 65536);
// Waits while another process holds the transaction gate, at most
// transactionGateTicks; false when the time ran out.
bool WaitForTransactionGate();
// Held around a log-file switch by the administration's new log file (a log
// backup's switch is told by the installed services): a new transaction
// waits for its end, so that the switch's wait for no transaction ends.
extern uint8_t logFileSwitchHeld;
bool LogFileSwitchInProgress();
// Waits while a log-file switch is in progress, at most transactionGateTicks;
// false when the time ran out.
bool WaitForLogFileSwitch();

void ServeNamedFlagSet(int32_t argument);      // 14
void ServeNamedFlagClear(int32_t argument);    // 15
void ServeIndexDelete(int32_t argument);       // 47
void ServeIndexBuild(int32_t argument);        // 48
void ServeIndexBuildCancel(int32_t argument);  // 115
void ServeFieldNumbers(int32_t argument);      // 65
void ServeRelateMany(int32_t argument);        // 93
void ServeSelectByIndexRange(int32_t argument);// 124
void ServeFieldStatistic(int32_t mode);        // 103..106 (mode 1 sum, 2 average, 4 minimum, 3 maximum)
void ServeSelectionAsList(int32_t argument);   // 129
void ServeDatabaseParameter(int32_t argument); // 172
void ServeSegmentFull(int32_t argument);       // 190
