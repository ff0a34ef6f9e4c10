#include "plugins/qzopen/remote_session.h"

#include <cstring>
#include <new>

#include "network/tcpclient/tcp_client.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "plugins/qzopen/qzopen_host.h"
#include "plugins/qzopen/request_builders.h"
#include "plugins/qzopen/wire_values.h"

namespace qzopen {
namespace {

constexpr int16_t kLoginCode = 44;

NetComponentEntry gEntry = TcpClientEntry;
int32_t gReplyLimit = kDefaultReplyLimit;

// Bodies that the builders compose in place: sent from where they are.
bool ComposedInPlace(int16_t code) {
  switch (code) {
    case 9: case 22: case 35: case 36: case 44: case 49: case 52: case 54: case 55: case 64: case 65:
    case 83: case 84: case 85: case 86: case 91: case 92: case 93: case 94: case 97:
    case 103: case 104: case 105: case 106: case 122: case 123: case 124:
      return true;
    default: return false;
  }
}

// Replies small enough for the receive buffer are read there for these.
bool ReplyFitsBuffer(int16_t code) {
  switch (code) {
    case 9: case 11: case 12: case 13: case 16: case 17: case 18: case 22: case 23: case 35: case 36:
    case 38: case 49: case 51: case 53: case 83: case 84: case 85: case 86: case 88: case 92: case 93:
    case 95: case 96: case 97: case 101: case 102: case 103: case 104: case 105: case 106: case 122:
    case 123: case 124: case 127:
      return true;
    default: return false;
  }
}

void Touch(RemoteSession* s) { s->lastActivity = CoarseTicks(); }

// A synchronous step: the block filled by the caller, then idled until it
// is no longer pending.
int32_t Step(RemoteSession* s, NetComponentBlock* b, bool touch) {
  NetCall(s->componentKind, b, s->componentContext);
  if (touch) Touch(s);
  while (b->result > 0) SessionIdle(s->componentKind, s, s->componentContext);
  return b->result;
}

int32_t SyncTransfer(RemoteSession* s, int32_t selector, void* buffer, int32_t length) {
  NetComponentBlock b{};
  b.selector = selector;
  b.connection = s->connection;
  b.buffer = buffer;
  b.length = length;
  b.activity = selector == c_Read ? 0 : 1;
  return Step(s, &b, true);
}

// Starts an asynchronous step on the session's exchange block.
int32_t StartTransfer(RemoteSession* s, int32_t selector, void* buffer, int32_t length) {
  NetComponentBlock& b = s->exchange;
  b = NetComponentBlock{};
  b.selector = selector;
  b.connection = s->connection;
  b.buffer = buffer;
  b.length = length;
  b.activity = selector == c_Read ? 0 : 1;
  NetCall(s->componentKind, &b, s->componentContext);
  return b.result;
}

void CloseConnection(RemoteSession* s) {
  if (!s->open) return;
  NetComponentBlock b{};
  b.selector = c_Close;
  b.connection = s->connection;
  (void)Step(s, &b, true);
  s->open = false;
}

void FreeReplyData(RemoteSession* s) {
  if (s->reply != nullptr) FreeHandle(s->reply);
  s->reply = nullptr;
  s->replyData = nullptr;
  s->replyInBuffer = false;
}

void Store32(RemoteSession* s, int i, const uint8_t* at) {
  if (s->results[i] == nullptr) return;
  const uint32_t v = s->Convert32(LoadLE32(at));
  std::memcpy(s->results[i], &v, 4);
}

void Store16(RemoteSession* s, int i, const uint8_t* at) {
  if (s->results[i] == nullptr) return;
  const uint16_t v = s->Convert16(LoadLE16(at));
  std::memcpy(s->results[i], &v, 2);
}

// What the reply yields, by request code; answers the exchange's result.
int16_t Complete(RemoteSession* s, int16_t result) {
  const int32_t length = s->replyData != nullptr ? s->replyLength : 0;
  const uint8_t* data = s->replyData;
  const int16_t code = s->requestCode;
  bool keep = false;
  switch (code) {
    case 23: {
      const int32_t values = length / 4 < 4 ? length / 4 : 4;
      for (int i = 0; i < 4; ++i) {
        if (i < values) Store32(s, i, data + 4 * i);
        else if (s->results[i] != nullptr) std::memset(s->results[i], 0, 4);
      }
      break;
    }
    case 18: case 88: case 127:
      if (result == 0 && length >= 4) Store32(s, 0, data);
      break;
    case 51: case 84: case 101: case 102:
      if (result == 0) {
        if (length >= 2) Store16(s, 0, data);
        else result = kErrNoData;
      }
      break;
    case 126:
      if (result == 0) {
        if (length >= 6 && s->results[0] != nullptr) {
          auto* out = static_cast<uint8_t*>(s->results[0]);
          for (int i = 0; i < 3; ++i) StoreLE16(out + 2 * i, s->Convert16(LoadLE16(data + 2 * i)));
        } else {
          result = kErrNoData;
        }
      }
      break;
    case 103: case 104: case 105: case 106:
      if (result == 0 && length >= kExtendedSize && s->results[0] != nullptr) {
        auto* out = static_cast<uint8_t*>(s->results[0]);
        std::memcpy(out, data, kExtendedSize);
        (void)ConvertValue(kWireReal, s->swap, out, kFromWire);
      }
      break;
    case 35: case 97:
      if (result == 0 && length >= 4) Store32(s, 0, data);
      if (s->items != nullptr) ConvertQueryItems(s->itemCount, s->items, s->swap, kFromWire);
      break;
    case 52: case 64: {
      // The field block goes back to this machine's order; the reply's
      // value list is converted once it was checked against its block.
      const int16_t n = s->itemCount;
      if (s->items != nullptr && s->swap) Swap16Run(s->items, code == 52 ? 2 * n + 4 : 4 * n + 4);
      if (s->results[0] != nullptr) *static_cast<uint8_t*>(s->results[0]) = result == kStatusLocked ? 1 : 0;
      if (result == kStatusLocked) result = 0;
      if (result == 0 && s->reply != nullptr) {
        result = ConvertReceivedList(n, s->swap, reinterpret_cast<uint8_t*>(*s->reply), s->replyLength);
      }
      if (result == 0 && s->reply != nullptr && s->results[1] != nullptr) {
        UnlockHandle(s->reply);
        *static_cast<Handle*>(s->results[1]) = s->reply;
        s->reply = nullptr;
        s->replyData = nullptr;
      }
      break;
    }
    case 91:
      if (result == 0 && s->reply == nullptr) result = kErrNoData;
      if (result == 0) {
        auto* rows = reinterpret_cast<uint8_t*>(*s->reply);
        if (s->rowTypes.empty() || ConvertRows(s->swap, s->rowTypes.data(), rows, s->replyLength, kFromWire) !=
                                       s->replyLength)
          result = kErrNoData;
      }
      if (result == 0 && s->results[0] != nullptr) {
        UnlockHandle(s->reply);
        *static_cast<Handle*>(s->results[0]) = s->reply;
        s->reply = nullptr;
        s->replyData = nullptr;
      }
      s->rowTypes.clear();
      break;
    case 16: case 92:
      if (length > 0 && result == 0) result = kErrUnexpectedData;
      if (code == 92 && s->body != nullptr) (void)ConvertRows(s->swap, nullptr, s->body, s->bodyLength, kFromWire);
      break;
    case 54: case 55:
      break;
    case 9: case 11: case 12: case 13: case 17: case 22: case 36: case 38: case 49: case 53: case 83:
    case 85: case 86: case 93: case 95: case 96: case 122: case 123: case 124:
      break;
    default:
      keep = true;
      break;
  }
  s->items = nullptr;
  s->itemCount = 0;
  // A caller's block that the builder locked is unlocked again; one the
  // caller had locked stays so.
  if (s->callerBlock != nullptr) UnlockHandle(s->callerBlock);
  s->callerBlock = nullptr;
  if (!keep || result != 0 || s->replyInBuffer) {
    FreeReplyData(s);
  } else if (s->reply != nullptr) {
    UnlockHandle(s->reply);
  }
  return result;
}

// The end of every exchange, well or not.
int16_t Finish(RemoteSession* s, int16_t result) {
  if (s->wordMask != 0 && s->body != nullptr && s->bodyLength > 0) XorWords(s->body, s->bodyLength, s->wordMask);
  s->state = kStateIdle;
  result = Complete(s, result);
  if (s->bodyBlock != nullptr) FreeHandle(s->bodyBlock);
  s->bodyBlock = nullptr;
  s->body = nullptr;
  s->bodyLength = 0;
  return result;
}

void FreeSession(RemoteSession* s) {
  FreeReplyData(s);
  if (s->bodyBlock != nullptr) FreeHandle(s->bodyBlock);
  delete s;
}

}  // namespace

uint16_t RemoteSession::Convert16(uint16_t v) const { return swap ? ByteSwap16(v) : v; }
uint32_t RemoteSession::Convert32(uint32_t v) const { return swap ? ByteSwap32(v) : v; }

void SetComponentEntry(NetComponentEntry entry) { gEntry = entry; }
void ResetComponentEntry() { gEntry = TcpClientEntry; }
void SetReplyLengthLimit(int32_t bytes) { gReplyLimit = bytes; }

void XorWords(uint8_t* bytes, int32_t length, uint32_t mask) {
  for (int32_t i = 0; i + 4 <= length; i += 4) StoreLE32(bytes + i, LoadLE32(bytes + i) ^ mask);
}

void NetCall(int16_t, NetComponentBlock* block, int32_t context) {
  if (context != -1) block->context = context;
  gEntry(block);
}

void SessionIdle(int16_t kind, RemoteSession* session, int32_t context) {
  NetComponentBlock idle{};
  idle.selector = c_Idle;
  NetCall(kind, &idle, context);
  if (session != nullptr && session->idleRoutine != nullptr &&
      CoarseTicks() - session->lastActivity > session->idleTimeout)
    session->idleRoutine(session->idleValue);
}

int16_t SessionOpen(intptr_t address, int16_t kind, int32_t context, uint8_t login[kLoginBodySize],
                    RemoteSession** out) {
  *out = nullptr;
  NetComponentBlock open{};
  open.selector = c_Open;
  open.address = address;
  open.activity = 0;
  NetCall(kind, &open, context);
  while (open.result > 0) SessionIdle(kind, nullptr, context);
  if (open.result < 0) return int16_t(open.result);

  auto* s = new (std::nothrow) RemoteSession;
  if (s != nullptr) {
    s->sendBuffer.reset(new (std::nothrow) uint8_t[kSessionBufferSize]());
    s->receiveBuffer.reset(new (std::nothrow) uint8_t[kSessionBufferSize]());
  }
  if (s == nullptr || !s->sendBuffer || !s->receiveBuffer) {
    NetComponentBlock close{};
    close.selector = c_Close;
    close.connection = open.connection;
    NetCall(kind, &close, context);
    while (close.result > 0) SessionIdle(kind, nullptr, context);
    delete s;
    return kErrNoMemory;
  }
  s->componentKind = kind;
  s->componentContext = context;
  s->connection = open.connection;
  s->open = true;

  auto fail = [&](int16_t error) {
    CloseConnection(s);
    FreeSession(s);
    return error;
  };

  uint8_t acceptance[2] = {};
  const int32_t read = SyncTransfer(s, c_Read, acceptance, 2);
  if (read < 0) return fail(int16_t(read));
  const uint16_t word = LoadLE16(acceptance);
  if (word != 0 && word != 0xFFFF) return fail(int16_t(word));
  s->swap = word == 0;

  login[kLoginApiByte] = 1;
  // The handshake: the caller's block under the reserved user name. It
  // carries no password.
  uint8_t probe[kLoginBodySize];
  std::memcpy(probe, login, kLoginBodySize);
  std::memset(probe + kLoginSlotSize, 0, 2 * kLoginSlotSize);
  std::memcpy(probe + kLoginSlotSize, kHandshakeUserName, sizeof kHandshakeUserName - 1);
  Handle reply = nullptr;
  int16_t error = SessionSendRequest(kLoginCode, probe, kLoginBodySize, s, &reply);
  if (error == 0 && (reply == nullptr || HandleByteSize(reply) < kHandshakeBlockSize)) error = kErrNoData;
  if (error != 0) {
    if (reply != nullptr) FreeHandle(reply);
    return fail(error);
  }
  const HandshakeBlock h = DecodeHandshakeBlock(reinterpret_cast<const uint8_t*>(*reply));
  FreeHandle(reply);
  s->swap = h.platformWord == 0;
  s->serverVersion = s->Convert32(h.version);
  s->wordMask = h.wordMask;
  if (uint16_t(s->serverVersion & 0xFFFF) < kMinServerVersion) return fail(kErrServerTooOld);

  reply = nullptr;
  error = SessionSendRequest(kLoginCode, login, kLoginBodySize, s, &reply);
  // The login's answer (the session's token on our servers) is not needed.
  if (reply != nullptr) FreeHandle(reply);
  if (error != 0) return fail(error);
  *out = s;
  return 0;
}

int16_t SessionClose(RemoteSession* s) {
  if (s == nullptr) return kErrNoSession;
  int16_t result = 0;
  if (s->open) {
    NetComponentBlock b{};
    b.selector = c_Close;
    b.connection = s->connection;
    result = int16_t(Step(s, &b, true));
    s->open = false;
  }
  FreeSession(s);
  return result;
}

int16_t SessionSendRequest(int16_t code, void* body, int32_t length, RemoteSession* s, Handle* reply) {
  if (reply != nullptr) *reply = nullptr;
  if (s == nullptr) return kErrNoSession;
  if (!s->open || !s->Free()) {
    // A body block a builder made for this request is not sent, and a
    // caller's block it locked is unlocked.
    if (s->state == kStateIdle && s->bodyBlock != nullptr) {
      FreeHandle(s->bodyBlock);
      s->bodyBlock = nullptr;
    }
    if (s->state == kStateIdle && s->callerBlock != nullptr) {
      UnlockHandle(s->callerBlock);
      s->callerBlock = nullptr;
    }
    return s->open ? kErrBusy : kErrNoSession;
  }
  StoreLE16(s->header, s->Convert16(uint16_t(code)));
  StoreLE32(s->header + 2, s->Convert32(uint32_t(length)));
  s->requestCode = code;
  s->bodyLength = length > 0 ? length : 0;
  s->deferredError = 0;
  s->state = kStateHeaderSent;
  s->body = nullptr;
  if (length > 0 && body != nullptr) {
    if (ComposedInPlace(code)) {
      s->body = static_cast<uint8_t*>(body);
    } else if (length <= kSessionBufferSize) {
      if (body != s->sendBuffer.get()) std::memcpy(s->sendBuffer.get(), body, size_t(length));
      s->body = s->sendBuffer.get();
    } else {
      s->bodyBlock = AllocHandle(length);
      if (s->bodyBlock == nullptr) return Finish(s, kErrNoMemory);
      LockHandle(s->bodyBlock);
      std::memcpy(*s->bodyBlock, body, size_t(length));
      s->body = reinterpret_cast<uint8_t*>(*s->bodyBlock);
    }
  } else {
    s->bodyLength = 0;
  }
  int32_t first = 0;
  if (s->body != nullptr) {
    s->exchange = NetComponentBlock{};
    s->exchange.selector = c_WriteBegin;
    s->exchange.connection = s->connection;
    s->exchange.buffer = s->header;
    s->exchange.length = kHeaderSize;
    s->exchange.activity = 1;
    NetCall(s->componentKind, &s->exchange, s->componentContext);
    first = s->exchange.result;
  } else {
    first = SyncTransfer(s, c_Write, s->header, kHeaderSize);
    s->exchange.result = first;
  }
  if (first < 0) return Finish(s, int16_t(first));
  if (s->async) return 0;
  int16_t result;
  while ((result = SessionPoll(s)) == 1) {
  }
  if (reply != nullptr) *reply = TakeReply(s);
  return result;
}

int16_t SessionPoll(RemoteSession* s) {
  if (s == nullptr) return kErrNoSession;
  Touch(s);
  if (s->state != kStateHeaderSent) SessionIdle(s->componentKind, s, s->componentContext);
  const int32_t r = s->exchange.result;
  switch (s->state) {
    case kStateIdle: return 0;
    case kStateHeaderSent: {
      if (r > 0) return 1;
      if (r < 0) return Finish(s, int16_t(r));
      s->state = kStateBodySent;
      if (s->body != nullptr) {
        if (s->wordMask != 0) XorWords(s->body, s->bodyLength, s->wordMask);
        const int32_t started = StartTransfer(s, c_Write, s->body, s->bodyLength);
        if (started < 0) return Finish(s, int16_t(started));
      }
      return 1;
    }
    case kStateBodySent: {
      if (r > 0) return 1;
      if (r < 0) return Finish(s, int16_t(r));
      s->state = kStateReplyHeader;
      const int32_t started = StartTransfer(s, c_Read, s->replyHeader, kHeaderSize);
      if (started < 0) return Finish(s, int16_t(started));
      return 1;
    }
    case kStateReplyHeader: {
      if (r > 0) return 1;
      if (r < 0) return Finish(s, int16_t(r));
      s->replyStatus = int16_t(s->Convert16(LoadLE16(s->replyHeader)));
      s->replyLength = int32_t(s->Convert32(LoadLE32(s->replyHeader + 2)));
      if (s->replyLength == -1) return Finish(s, kErrNotServed);
      if (s->replyLength <= 0) {
        s->replyLength = 0;
        return Finish(s, s->replyStatus < 0 ? s->replyStatus : 0);
      }
      if (s->replyLength > gReplyLimit) {
        // Nothing is allocated for it, and the connection cannot be read
        // on past it: the session is closed.
        s->replyLength = 0;
        const int16_t result = Finish(s, kErrNoMemory);
        CloseConnection(s);
        return result;
      }
      if (ReplyFitsBuffer(s->requestCode) && s->replyLength <= kSessionBufferSize) {
        s->replyData = s->receiveBuffer.get();
        s->replyInBuffer = true;
      } else {
        s->reply = AllocZeroedHandle(s->replyLength);
        if (s->reply == nullptr) {
          // Read it anyway, piece by piece through the receive buffer, so
          // the connection stays in step.
          s->deferredError = kErrNoMemory;
          s->replyData = s->receiveBuffer.get();
          s->replyInBuffer = true;
        } else {
          LockHandle(s->reply);
          s->replyData = reinterpret_cast<uint8_t*>(*s->reply);
        }
      }
      s->state = kStateReplyBody;
      s->drainLeft = s->replyLength;
      const int32_t piece = s->deferredError != 0 && s->drainLeft > kSessionBufferSize ? kSessionBufferSize : s->drainLeft;
      s->drainLeft -= piece;
      const int32_t started = StartTransfer(s, c_Read, s->replyData, piece);
      if (started < 0) return Finish(s, int16_t(started));
      return 1;
    }
    case kStateReplyBody: {
      if (r > 0) return 1;
      if (r < 0) return Finish(s, int16_t(r));
      if (s->drainLeft > 0) {
        const int32_t piece = s->drainLeft > kSessionBufferSize ? kSessionBufferSize : s->drainLeft;
        s->drainLeft -= piece;
        const int32_t started = StartTransfer(s, c_Read, s->replyData, piece);
        if (started < 0) return Finish(s, int16_t(started));
        return 1;
      }
      if (s->deferredError != 0) {
        s->replyData = nullptr;
        return Finish(s, s->deferredError);
      }
      if (s->wordMask != 0) XorWords(s->replyData, s->replyLength, s->wordMask);
      return Finish(s, s->replyStatus < 0 ? s->replyStatus : 0);
    }
    default: return Finish(s, kErrNoSession);
  }
}

int16_t SessionSetAsync(RemoteSession* s) {
  if (s == nullptr) return kErrNoSession;
  if (s->async) return s->state != kStateIdle ? kErrBusy : 0;
  s->async = true;
  s->state = kStateIdle;
  return 0;
}

int16_t SessionClearAsync(RemoteSession* s) {
  if (s == nullptr) return kErrNoSession;
  if (s->async && s->state != kStateIdle) return kErrBusy;
  s->async = false;
  return 0;
}

int16_t SessionInfo(const RemoteSession* s, SessionInfoRecord* info) {
  if (s == nullptr) return kErrNoSession;
  info->serverVersion = s->serverVersion;
  info->swap = s->swap ? 1 : 0;
  return 0;
}

Handle TakeReply(RemoteSession* s) {
  Handle h = s->reply;
  s->reply = nullptr;
  s->replyData = nullptr;
  return h;
}

}  // namespace qzopen
