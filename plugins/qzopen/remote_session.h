// A session on another QZServer: one logged-in connection carried by the
// network component, the login exchange that opens it, and the exchange of
// one numbered request with its reply (six-byte headers, the other
// server's byte order, the connection's word mask), synchronously or one
// request at a time in the background.
//
// Everything here runs on the calling process's thread. Numbers on the wire
// are written in this machine's (little-endian) order and reversed when the
// other server uses the other order (the swap flag); the server never
// converts. The word mask is an obfuscation agreed at the login, not
// encryption: it only keeps bodies from being readable at a glance.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "network/component/net_component_block.h"
#include "network/requests/login_codec.h"
#include "platform/base/types.h"

namespace qzopen {

constexpr int32_t kSessionBufferSize = 10240;
constexpr int32_t kHeaderSize = 6;
// A reply longer than this is refused (the session is then closed).
constexpr int32_t kDefaultReplyLimit = 64 * 1024 * 1024;
constexpr uint16_t kMinServerVersion = 1361;

constexpr int16_t kErrNoMemory = -32004;
constexpr int16_t kErrNoSession = -32003;
constexpr int16_t kErrUnexpectedData = -32002;
constexpr int16_t kErrBusy = -32001;
constexpr int16_t kErrNoData = -10001;
constexpr int16_t kErrServerTooOld = -9956;
constexpr int16_t kErrNotServed = -9800;
constexpr int16_t kStatusLocked = -4444;

enum ExchangeState : int16_t {
  kStateIdle = 0,
  kStateHeaderSent = 1,
  kStateBodySent = 2,
  kStateReplyHeader = 3,
  kStateReplyBody = 4,
};

using IdleRoutine = void (*)(int32_t value);

struct RemoteSession {
  IdleRoutine idleRoutine = nullptr;
  int32_t idleValue = 0;
  uint32_t idleTimeout = 0;     // 16 ms units
  uint32_t lastActivity = 0;    // 16 ms units
  int16_t componentKind = 0;
  int32_t componentContext = 0;
  int32_t connection = 0;
  bool open = false;            // false once the connection was closed
  bool swap = false;
  uint32_t wordMask = 0;
  bool async = false;
  int16_t state = kStateIdle;
  int16_t requestCode = 0;
  uint8_t* body = nullptr;
  int32_t bodyLength = 0;
  Handle bodyBlock = nullptr;   // a body that got a block of its own
  Handle reply = nullptr;       // reply data in a block of its own
  NetComponentBlock exchange{};
  uint8_t header[kHeaderSize] = {};
  uint8_t replyHeader[kHeaderSize] = {};
  int16_t replyStatus = 0;
  int32_t replyLength = 0;
  void* results[4] = {};
  int32_t scratch[4] = {};      // results a builder keeps in the session
  uint32_t serverVersion = 0;
  int16_t deferredError = 0;
  int16_t itemCount = 0;
  uint8_t* items = nullptr;
  std::unique_ptr<uint8_t[]> sendBuffer;
  std::unique_ptr<uint8_t[]> receiveBuffer;
  uint8_t* replyData = nullptr;
  bool replyInBuffer = false;
  int32_t drainLeft = 0;        // reply bytes still to read
  std::vector<int16_t> rowTypes;  // the columns of a selection's values
  Handle callerBlock = nullptr;   // a caller's block a builder locked for the body

  // True when a builder may send: synchronous, or asynchronous and idle.
  bool Free() const { return !async || state == kStateIdle; }
  uint16_t Convert16(uint16_t v) const;
  uint32_t Convert32(uint32_t v) const;
};

// The component every step calls: the TCP/IP client by default.
void SetComponentEntry(NetComponentEntry entry);
void ResetComponentEntry();
// The longest reply accepted (kDefaultReplyLimit until set).
void SetReplyLengthLimit(int32_t bytes);

// Fills the block's context (unless `context` is -1) and calls the
// component.
void NetCall(int16_t kind, NetComponentBlock* block, int32_t context);
// One c_Idle to the component, then the session's idle routine when due.
void SessionIdle(int16_t kind, RemoteSession* session, int32_t context);

// Opens a connection to `address` and logs in with `login` (the body of the
// login request; its API-client byte is set to 1 here). On failure
// `*session` is null and the error is answered: the component's, the
// server's refusal (-12), kErrServerTooOld, kErrNoMemory, or the status of
// the login (a wrong password: -9978).
int16_t SessionOpen(intptr_t address, int16_t kind, int32_t context, uint8_t login[kLoginBodySize],
                    RemoteSession** session);
// Closes the connection and frees the session; answers c_Close's result.
int16_t SessionClose(RemoteSession* session);

// Sends one request (the session free); answers 0 or an error. A
// synchronous session runs the whole exchange; when the completion keeps the
// reply block `*reply` receives it and the caller owns it. An asynchronous
// session returns after the first step; SessionPoll does the rest.
int16_t SessionSendRequest(int16_t code, void* body, int32_t length, RemoteSession* session, Handle* reply);
// Advances the exchange by one step: 1 running, 0 finished well, else the
// error.
int16_t SessionPoll(RemoteSession* session);

int16_t SessionSetAsync(RemoteSession* session);
int16_t SessionClearAsync(RemoteSession* session);

struct SessionInfoRecord {
  uint32_t serverVersion;
  uint8_t swap;
};
int16_t SessionInfo(const RemoteSession* session, SessionInfoRecord* info);

// The reply block the last exchange kept (ownership passes to the caller).
Handle TakeReply(RemoteSession* session);

// XORs every whole 32-bit word with the mask (the last 1 to 3 bytes stay).
void XorWords(uint8_t* bytes, int32_t length, uint32_t mask);

}  // namespace qzopen
