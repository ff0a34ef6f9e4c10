#include "network/tcpip/raw_connections.h"

#include <algorithm>

#include "network/ssl/ssl_service.h"
#include "network/tcpip/tcp_component.h"
#include "network/tcpclient/tcp_socket.h"
#include "platform/base/ref_table.h"
#include "platform/time/clock.h"

namespace {

constexpr int32_t kBacklog = 5;

// Raw connections have their own tokens, so no framed handle passes for one.
RefTable& RawTokens() {
  static RefTable table;
  return table;
}

// Milliseconds, compared by unsigned difference so that the counter's wrap
// never looks like a stall.
uint32_t Now() { return CurrentMilliseconds(); }

void Append(TcpComponentContext* c, RawConnection* r) {
  const int32_t k = r->secure ? kRawSecure : kRawPlain;
  r->previous = c->lastRaw[k];
  r->next = nullptr;
  if (c->lastRaw[k]) c->lastRaw[k]->next = r;
  else c->firstRaw[k] = r;
  c->lastRaw[k] = r;
}

void Unlink(TcpComponentContext* c, RawConnection* r) {
  const int32_t k = r->secure ? kRawSecure : kRawPlain;
  if (r->previous) r->previous->next = r->next;
  else c->firstRaw[k] = r->next;
  if (r->next) r->next->previous = r->previous;
  else c->lastRaw[k] = r->previous;
}

RawConnection* NewRaw(TcpComponentContext* c, TcpSocket* socket, bool secure) {
  auto* r = new RawConnection{};
  r->socket = socket;
  socket->nonBlocking = true;
  r->secure = secure ? 1 : 0;
  r->owner = c;
  r->token = RawTokens().Register(r);
  Append(c, r);
  return r;
}

void Answer(RawConnection* r, int32_t result) {
  if (r->waiting) r->waiting->result = result;
  r->waiting = nullptr;
}

// Unlinks and frees; a waiting block answers `result` first.
void FreeRaw(RawConnection* r, int32_t result) {
  Answer(r, result);
  Unlink(r->owner, r);
  RawTokens().Release(r->token);
  delete r->socket;
  delete r;
}

RawConnection* Member(TcpComponentContext* c, int32_t handle) {
  auto* r = static_cast<RawConnection*>(RawTokens().Lookup(uint32_t(handle)));
  return r && r->owner == c ? r : nullptr;
}

void Complete(RawConnection* r) {
  r->state = kRawIdle;
  r->progressTime = 0;
  Answer(r, 0);
}

// Nothing moved in this step: the connection fails once it has been stuck
// for the stall limit since its last progress.
bool Stalled(RawConnection* r) {
  r->socket->wouldBlock = false;
  return Now() - r->progressTime >= kRawStallSeconds * 1000;
}

enum StepResult { kNothing, kProgress, kCompleted, kFailed, kLineTooLong };

// Moves up to `want` buffered bytes into the read's buffer.
StepResult TakeBuffered(RawConnection* r, int32_t want, int32_t* taken) {
  *taken = 0;
  const int32_t n = r->socket->Buffered();
  if (n < 0) return kFailed;
  const int32_t take = std::min(n, want);
  if (take == 0) return kNothing;
  auto* buffer = static_cast<uint8_t*>(r->waiting->buffer);
  if (r->socket->ReadExactly(buffer + r->done, take) != 0) return kFailed;
  r->done += take;
  *taken = take;
  return kProgress;
}

StepResult ReadExact(RawConnection* r) {
  int32_t taken = 0;
  StepResult s = TakeBuffered(r, r->asked - r->done, &taken);
  if (s == kProgress && r->done == r->asked) return kCompleted;
  return s;
}

// Never waits: whatever is there, possibly nothing.
StepResult ReadAvailable(RawConnection* r) {
  int32_t taken = 0;
  StepResult s = TakeBuffered(r, std::min(-r->asked, kRawLineLimit), &taken);
  if (s == kFailed) return s;
  r->waiting->length = r->done;
  return kCompleted;
}

// One byte at a time, so that nothing after the line end is consumed.
StepResult ReadLine(RawConnection* r) {
  auto* buffer = static_cast<uint8_t*>(r->waiting->buffer);
  bool moved = false;
  for (;;) {
    const int32_t n = r->socket->Buffered();
    if (n < 0) return kFailed;
    if (n == 0) return moved ? kProgress : kNothing;
    if (r->done == kRawLineLimit) return kLineTooLong;
    if (r->socket->ReadExactly(buffer + r->done, 1) != 0) return kFailed;
    ++r->done;
    moved = true;
    if (r->done >= 2 && buffer[r->done - 2] == '\r' && buffer[r->done - 1] == '\n') {
      r->waiting->length = r->done;
      return kCompleted;
    }
  }
}

StepResult Write(RawConnection* r) {
  const int16_t s = r->socket->Send(static_cast<const uint8_t*>(r->waiting->buffer), r->waiting->length);
  return s == 0 ? kCompleted : s == 1 ? kNothing : kFailed;
}

// A connect step; true when the connection is gone.
bool ConnectStep(RawConnection* r, bool* activity) {
  const int16_t s = r->socket->ConnectStep(r->peer);
  if (s == 1) return false;
  *activity = true;
  if (s == 0) {
    Complete(r);
    return false;
  }
  FreeRaw(r, kTcpErrBroken);
  return true;
}

// One step of a connection; true when it saw activity.
bool Step(RawConnection* r) {
  bool activity = false;
  if (r->state == kRawConnecting) {
    ConnectStep(r, &activity);
    return activity;
  }
  if (r->state != kRawReading && r->state != kRawWriting) return false;
  StepResult s = r->state == kRawWriting ? Write(r)
                 : r->asked > 0         ? ReadExact(r)
                 : r->asked < 0         ? ReadAvailable(r)
                                        : ReadLine(r);
  // A line is bounded in time as a whole: a peer that trickles its bytes
  // would otherwise hold the connection and its process for ever.
  const bool lineLate = r->state == kRawReading && r->asked == 0 && Now() - r->readStart >= kRawLineSeconds * 1000;
  switch (s) {
    case kCompleted: Complete(r); return true;
    case kFailed: FreeRaw(r, kTcpErrBroken); return false;
    case kLineTooLong:
      r->waiting->length = r->done;
      r->state = kRawIdle;
      r->progressTime = 0;
      Answer(r, kTcpErrRawLineTooLong);
      return true;
    case kProgress:
      if (lineLate) {
        FreeRaw(r, kTcpErrBroken);
        return false;
      }
      r->progressTime = Now();
      r->socket->wouldBlock = false;
      return false;
    case kNothing:
      if (Stalled(r) || lineLate) FreeRaw(r, kTcpErrBroken);
      return false;
  }
  return false;
}

// The pump of one list: answers the token of a new connection (reported in
// +12 and +16), else 0; sets *activity when an operation completed.
uint32_t Pump(TcpComponentContext* c, int32_t family, NetComponentBlock* block, bool* activity) {
  for (;;) {
    bool pass = false;
    for (RawConnection* r = c->firstRaw[family]; r;) {
      RawConnection* next = r->next;
      if (r->state == kRawNew) {
        r->state = kRawIdle;
        if (!r->outgoing) {
          block->connection = int32_t(r->token);
          block->link = int32_t(r->token);
          return r->token;
        }
      } else if (Step(r)) {
        pass = true;
      }
      r = next;
    }
    if (!pass) return 0;
    *activity = true;
  }
}

// Takes at most one connection from a listener; -10001 (the listener closed)
// when it failed.
int32_t AcceptStep(TcpComponentContext* c, TcpSocket** listener, bool secure, NetComponentBlock* block) {
  if (!*listener) return 0;
  ws::sockaddr_in peer = {};
  int16_t error = 0;
  TcpSocket* socket = (*listener)->Accept(&peer, &error);
  if (error != 0) {
    delete *listener;
    *listener = nullptr;
    return error;
  }
  if (!socket) return 0;
  if (!TcpAdmitted(c, peer.sin_addr.s_addr)) {
    const uint8_t refusal[8] = {};
    socket->Send(refusal, 8);
    delete socket;
    return 0;
  }
  NewRaw(c, socket, secure);
  block->address = intptr_t(peer.sin_addr.s_addr);
  block->data = reinterpret_cast<void*>(uintptr_t(socket->LocalAddress()));
  return 0;
}

int16_t MakeListener(TcpSocket** listener, int32_t protocol, uint16_t port, uint32_t address) {
  auto* socket = new TcpSocket;
  int16_t r = socket->SetUp(ws::kAfInet, kSockListener, protocol, tcpShared.sslService);
  if (r == 0) r = socket->BindAndListen(kBacklog, port, ws::kAfInet, address);
  if (r != 0) {
    delete socket;
    return r;
  }
  *listener = socket;
  return 0;
}

// The +44 convention of the idle calls: 1 for activity, else 0, only when
// the caller preset it.
void ReportActivity(NetComponentBlock* block, bool preset, bool activity) {
  if (preset) block->activity = activity ? 1 : 0;
}

}  // namespace

void RawPublish(TcpComponentContext* c, NetComponentBlock* block) {
  if (!c->rawListener) {
    block->result = MakeListener(&c->rawListener, ws::kIpProtoTcp, c->rawPort, c->rawAddress);
  }
  SslServiceObject* ssl = tcpShared.sslService;
  if (!ssl || !ssl->SecureWebListener() || c->secureRawListener) return;
  const int16_t secure =
      MakeListener(&c->secureRawListener, kIpProtoSecureRaw, c->secureRawPort, c->secureRawAddress);
  if (tcpShared.hostFlag) block->secondResult = secure;
  else block->result = secure;
}

void RawUnpublish(TcpComponentContext* c, NetComponentBlock*) {
  delete c->rawListener;
  c->rawListener = nullptr;
  if (tcpShared.sslService) {
    delete c->secureRawListener;
    c->secureRawListener = nullptr;
  }
}

void RawListen(TcpComponentContext* c, NetComponentBlock* block) {
  block->connection = 0;
  block->link = 0;
  const bool preset = block->activity == kIdleUnknown;
  bool activity = false;
  int32_t error = AcceptStep(c, &c->rawListener, false, block);
  uint32_t found = Pump(c, kRawPlain, block, &activity);
  if (!found && tcpShared.sslService) {
    const int32_t secureError = AcceptStep(c, &c->secureRawListener, true, block);
    if (!error) error = secureError;
    found = Pump(c, kRawSecure, block, &activity);
  }
  ReportActivity(block, preset, activity);
  block->result = found ? 0 : error;
}

void RawIdle(TcpComponentContext* c, NetComponentBlock* block) {
  const bool preset = block->activity == kIdleUnknown;
  bool activity = false;
  Pump(c, kRawPlain, block, &activity);
  if (tcpShared.sslService) Pump(c, kRawSecure, block, &activity);
  ReportActivity(block, preset, activity);
}

void RawIdleSecure(TcpComponentContext* c, NetComponentBlock* block) {
  if (!tcpShared.sslService) return;
  bool activity = false;
  // The framed pump has already answered +44 when it was preset.
  Pump(c, kRawSecure, block, &activity);
  if (activity && block->activity == 0) block->activity = 1;
}

void RawOperation(TcpComponentContext* c, NetComponentBlock* block) {
  RawConnection* r = Member(c, block->connection);
  if (block->selector == c_AltOpen) {
    block->result = r ? 0 : 1;
    block->optionValue = r ? r->secure : 0;
    return;
  }
  if (!r) {
    block->result = kTcpErrBroken;
    return;
  }
  switch (block->selector) {
    case c_AltClose: FreeRaw(r, kTcpErrBroken); return;
    case c_AltRead:
      if (!block->buffer) {
        block->result = kTcpErrState;
        return;
      }
      if (r->state != kRawIdle) {
        block->result = kTcpErrRawReadBusy;
        return;
      }
      r->state = kRawReading;
      r->asked = block->length;
      r->done = 0;
      break;
    case c_AltWrite:
      if (r->state != kRawIdle) {
        block->result = kTcpErrRawWriteBusy;
        return;
      }
      r->state = kRawWriting;
      break;
    default: return;
  }
  r->waiting = block;
  r->progressTime = Now();
  r->readStart = r->progressTime;
  block->result = 1;
}

void RawConnect(TcpComponentContext* c, NetComponentBlock* block) {
  if (block->activity) tcpShared.sslService = reinterpret_cast<SslServiceObject*>(block->activity);
  SslServiceObject* ssl = block->activity ? tcpShared.sslService : nullptr;
  const auto* address = reinterpret_cast<const NetAddressRecord*>(block->address);
  if (!address) {
    block->result = kTcpErrState;
    return;
  }
  int32_t protocol = kIpProtoSecureRaw;
  if (!ssl) {
    SslServiceObject* known = tcpShared.sslService;
    protocol = known && known->SecureOpening() ? kIpProtoSecureFramed : address->protocol;
    ssl = known;
  }
  auto* socket = new TcpSocket;
  if (socket->SetUp(ws::kAfInet, ws::kSockStream, protocol, ssl) != 0) {
    delete socket;
    block->result = kTcpErrState;
    return;
  }
  RawConnection* r = NewRaw(c, socket, protocol == kIpProtoSecureRaw);
  r->outgoing = 1;
  r->state = kRawConnecting;
  r->peer = *address;
  r->waiting = block;
  r->progressTime = Now();
  block->connection = int32_t(r->token);
  block->link = int32_t(r->token);
  block->result = 1;
  bool activity = false;
  Pump(c, r->secure ? kRawSecure : kRawPlain, block, &activity);
}

void FreeRawConnections(TcpComponentContext* c) {
  delete c->rawListener;
  delete c->secureRawListener;
  c->rawListener = c->secureRawListener = nullptr;
  for (int32_t k : {kRawPlain, kRawSecure}) {
    while (c->firstRaw[k]) FreeRaw(c->firstRaw[k], kTcpErrBroken);
  }
}

uint16_t RawListenerPort(int32_t contextToken) {
  TcpComponentContext* c = TcpContextOf(contextToken);
  return c && c->rawListener ? c->rawListener->LocalPort() : 0;
}
