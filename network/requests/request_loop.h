// RequestLoop: the entry routine of a client connection's process, and the
// routines through which request handlers read from and answer the client.
//
// Contract: all of this works on CurrentProcessContext. ReplyToClient is
// called once per request; it first pushes what waits for the client (the
// shutdown notice, notifications, broadcast items), then the ReplyHeader and
// the data. Bodies are masked with the connection's word mask; headers,
// pushed messages and raw data never are. A read or write failure, and an
// announced body length that is negative or beyond kMaxRequestBody, marks
// the connection for closing; the loop then ends after the current request.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

// What the loop calls of its neighbours. A null routine means the neighbour
// is absent: no connection or disconnection method, an unserved request is
// answered {0, -1}.
struct RequestLoopHooks {
  void (*dispatch)();
  // Runs the database's connection method (kind 5) or disconnection method
  // (kind 7) with the three longint parameters; answers the result as a
  // longint (0 when undefined). Absent when the method is not defined.
  bool (*methodDefined)(int16_t kind);
  int32_t (*runDatabaseMethod)(int16_t kind, int32_t clientKey, int32_t connection,
                               int32_t protocolCode);
  // The administration window is asked to refresh.
  void (*refreshAdministration)();
  // A request's line in the request log.
  void (*logRequest)(int16_t requestCode, int32_t bodyLength, int32_t bytesOut, int32_t milliseconds);
  // The backup fed by this process is told that its requester is gone.
  void (*requesterGone)(int16_t processNumber);
  // The client's message receiver is removed with its group.
  void (*unregisterMessageReceiver)(int16_t group);
  // After each request: shows the process's pending window once it is due.
  void (*flushPendingWindow)();
};
void InstallRequestLoopHooks(const RequestLoopHooks* hooks);

constexpr int16_t kConnectionMethodKind = 5;
constexpr int16_t kDisconnectionMethodKind = 7;
constexpr int32_t kRefusalPauseTicks = 300;
constexpr int32_t kClientGoneKey = -4444;

// The global last network result (first failure of the current reply) and
// the last close error.
extern int16_t lastNetworkResult;
extern int16_t lastNetworkCloseError;

[[noreturn]] void RequestLoop();
// Starts a connection process running RequestLoop for a pending connection.
// When no process can be made the client reads the 2-byte error (-108 for
// memory) and the connection is closed. Answers the process number or 0.
int16_t StartRequestProcess(int16_t component, int32_t connection, int32_t clientKey);
// Answers a connection for which no process is made with `answer` (the
// refusal -12, or an error) and closes it.
void RefuseConnection(int16_t component, int32_t connection, int16_t answer);

void ReplyToClient(const void* data, int32_t length, int16_t status);
// A reply without data.
inline void ReplyEmpty(int16_t status = 0) { ReplyToClient(nullptr, 0, status); }
void WriteMoreToClient(const void* data, int32_t length);
// The same, answering the write's result: a streamed reply stops at the
// first failure rather than read the rest for a connection that is gone.
int16_t SendMoreToClient(const void* data, int32_t length);
// The streamed reply of a network client (no reply header, no word mask):
// the 32-bit data length as 4 raw bytes, then the data. A failure goes as
// the 4 raw bytes of the error widened as a signed value (negative; a
// positive code goes as -1), so the sign of the first 4 bytes tells them
// apart.
void StreamReplyToClient(const void* data, int32_t length);
void StreamFailureToClient(int16_t error);
int16_t ReadFromClient(void* buffer, int32_t length);
void CloseClientConnection();

void XorWordMask(void* buffer, int32_t length, uint32_t mask);
// Appends the client's key (and component) to an interprocess name so that
// interprocess objects are shared by one client's connections only.
void QualifyClientName(ConstStringPtr name, StringPtr result);
// The text QualifyClientName appends for the current client: "_" key "."
// component for a network client, "." key for an API client.
std::string ClientNameSuffix();
void KillClientProcess(int16_t processNumber);
