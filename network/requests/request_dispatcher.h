// RequestDispatch: hands the current connection's request to the handler of
// its code, through one table indexed by code.
//
// Contract: works on CurrentProcessContext (request code, length and body
// already read). Every request gets exactly one reply: from its handler, or
// {status 0, length -1} ("not served") for a code outside 1..195, a code
// without a handler, and any code but the fixed pre-login set while the
// connection has no user. Before anything else a request waits (yielding)
// while another process holds the server's transaction; the holder's own
// requests pass.
#pragma once

#include <cstdint>

#include "engine/engine.h"

// Reads the body of the current context and replies once. The argument tells
// apart the codes that share one handler.
using RequestHandler = void (*)(int32_t argument);

struct RequestEntry {
  const char* name;        // as the request log shows it; null: no such code
  RequestHandler handler;  // null: not served yet
  int32_t argument;
  bool preLogin;           // served before the connection has a user
};

// The entry of a code; null outside 0..kLastRequestCode.
const RequestEntry* RequestEntryOf(int16_t code);

void RequestDispatch();

// The process whose transaction is open, 0 when none (the engine's gate).
inline int16_t& transactionHolder = TransactionHolder;
// Set by every dispatched request but the notification poll; the scheduler
// reads and clears it.
extern uint8_t requestActivity;
// The error a handler leaves for the request (cleared at each request).
extern int16_t requestSaveError;
// The compiled-mode flag, computed when the database opens.
extern int32_t compiledModeFlag;

// Statistics, kept while netMonitoring is on: requests and bytes since the
// previous snapshot, which is taken at most every 180 ticks.
struct RequestStatistics {
  int32_t requestCount;
  uint32_t snapshotTick;
  int32_t snapshot[3];  // requests, bytes received, bytes sent
};
extern RequestStatistics requestStatistics;
constexpr uint32_t kRequestSnapshotTicks = 180;
