// The record layer's result codes and the engine's reported-error word.
//
// Calls answer a negative OSErr; the codes that the language and the request
// server report as 16-bit engine numbers are also left in
// EngineReportedError, which the call-back dispatcher clears after each
// operation.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

extern uint16_t EngineReportedError;

constexpr OSErr kRecordDeleted = -10011;      // deleted or not a valid record
constexpr OSErr kRecordOutOfRange = -10503;   // reported as 55033
constexpr OSErr kRecordDamaged = -10502;      // reported as 55034
constexpr uint16_t kReportedOutOfRange = 55033;
constexpr uint16_t kReportedBadStored = 55034;
constexpr uint16_t kReportedBadTable = 55564;
constexpr OSErr kTableNotValid = int16_t(55564 - 65536);

// Record numbers with a meaning of their own.
constexpr int32_t kNoRecord = -1;
constexpr int32_t kNewRecord = -3;
constexpr int32_t kEndOfDeletedChain = 17000000;
constexpr int32_t kFirstTransactionRecord = 18000000;
