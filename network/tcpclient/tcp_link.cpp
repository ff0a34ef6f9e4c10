#include "network/tcpclient/tcp_link.h"

#include "network/tcpclient/tcp_link_parts.h"

namespace tcplink {

RefTable& Links() {
  static RefTable table;
  return table;
}
RefTable& Connections() {
  static RefTable table;
  return table;
}

TcpLink* LinkOf(TcpComponentContext* c, int32_t token) {
  auto* link = static_cast<TcpLink*>(Links().Lookup(uint32_t(token)));
  return link && link->context == c ? link : nullptr;
}

TcpConnection* ConnectionOf(TcpComponentContext* c, int32_t token) {
  auto* conn = static_cast<TcpConnection*>(Connections().Lookup(uint32_t(token)));
  if (!conn) return nullptr;
  if (conn->link) return conn->link->context == c ? conn : nullptr;
  return std::find(c->orphans.begin(), c->orphans.end(), conn) != c->orphans.end() ? conn : nullptr;
}

void Answer(TcpConnection* conn, int32_t result) {
  if (!conn->waiting) return;
  conn->waiting->result = result;
  conn->waiting = nullptr;
}

void Activity(TcpLink* link) { link->result = kLinkActive; }

void EncodeHeader(uint8_t* out, uint8_t type, uint16_t id, uint32_t value) {
  out[0] = type;
  out[1] = 0;
  StoreBE16(out + 2, id);
  StoreBE32(out + 4, value);
  out[8] = 1;
  out[9] = 2;
  out[10] = 3;
  out[11] = 4;
}

bool MarkersAccepted(const uint8_t* h) { return h[8] == 1 || h[9] == 2 || h[10] == 3 || h[11] == 4; }

void FreeChunk(TcpLink* link, ReceivedChunk* chunk) {
  if (link) link->buffered -= int64_t(chunk->store.size());
  delete chunk;
}

void FreeConnection(TcpConnection* conn) {
  TcpLink* link = conn->link;
  while (ReceivedChunk* chunk = conn->firstChunk) {
    conn->firstChunk = chunk->next;
    FreeChunk(link, chunk);
  }
  if (link) {
    auto& q = link->sendQueue;
    q.erase(std::remove(q.begin(), q.end(), conn), q.end());
    if (link->sending == conn) link->sending = nullptr;
    if (link->receivingConnection == conn) link->receivingConnection = nullptr;
  }
  Connections().Release(conn->token);
  delete conn;
}

TcpConnection* NewConnection(TcpLink* link, uint16_t id) {
  auto* conn = new TcpConnection;
  conn->link = link;
  conn->id = id;
  conn->token = Connections().Register(conn);
  return conn;
}

TcpConnection* FindActive(TcpLink* link, uint16_t id) {
  for (TcpConnection* c = link->firstActive; c; c = c->next) {
    if (c->id == id) return c;
  }
  return nullptr;
}

TcpConnection* FindKnown(TcpLink* link, uint16_t id) {
  if (TcpConnection* c = FindActive(link, id)) return c;
  for (TcpConnection* c : link->pending) {
    if (c->id == id) return c;
  }
  return nullptr;
}

int32_t ConnectionCount(TcpLink* link) {
  int32_t n = int32_t(link->pending.size());
  for (TcpConnection* c = link->firstActive; c; c = c->next) ++n;
  return n;
}

void UnlinkActive(TcpLink* link, TcpConnection* conn) {
  for (TcpConnection** p = &link->firstActive; *p; p = &(*p)->next) {
    if (*p == conn) {
      *p = conn->next;
      conn->next = nullptr;
      return;
    }
  }
}

// The connection's link is gone: it waits for its owner's close.
void Orphan(TcpConnection* conn) {
  TcpLink* link = conn->link;
  while (ReceivedChunk* chunk = conn->firstChunk) {
    conn->firstChunk = chunk->next;
    FreeChunk(link, chunk);
  }
  conn->lastChunk = nullptr;
  conn->state = kDead;
  conn->link = nullptr;
  link->context->orphans.push_back(conn);
}

// A chunk being received into a reader's buffer that the reader gave up:
// the rest of its bytes are dropped instead.
void DetachReader(TcpConnection* conn) {
  conn->waiting = nullptr;
  for (ReceivedChunk* chunk = conn->firstChunk; chunk; chunk = chunk->next) chunk->data = nullptr;
}

// A frame half received on a socket that is gone will never be completed:
// its chunk is dropped and the link reads headers again.
void RestartReceiving(TcpLink* link) {
  for (TcpConnection* conn = link->firstActive; conn; conn = conn->next) {
    for (ReceivedChunk** p = &conn->firstChunk; *p;) {
      if (!(*p)->complete) {
        ReceivedChunk* gone = *p;
        *p = gone->next;
        FreeChunk(link, gone);
      } else {
        p = &(*p)->next;
      }
    }
    conn->lastChunk = conn->firstChunk;
    while (conn->lastChunk && conn->lastChunk->next) conn->lastChunk = conn->lastChunk->next;
    conn->receiving = 0;
  }
  link->receivingConnection = nullptr;
  link->receiveState = kRecvHeader;
}

void CloseSocket(TcpLink* link) {
  delete link->socket;
  link->socket = nullptr;
}

// Closes the socket and settles every connection of the link.
void DropLink(TcpLink* link) {
  CloseSocket(link);
  link->receiveState = kRecvDead;
  link->sendState = kSendNext;
  link->sendQueue.clear();
  link->sending = nullptr;
  link->receivingConnection = nullptr;
  while (TcpConnection* conn = link->firstActive) {
    link->firstActive = conn->next;
    conn->next = nullptr;
    switch (conn->state) {
      case kClosed:
        FreeConnection(conn);
        break;
      case kClosing:
        Answer(conn, 0);
        FreeConnection(conn);
        break;
      case kIdle:
      case kPeerClosed:
        Orphan(conn);
        break;
      default:
        conn->sendStage = kStageFailed;
        Answer(conn, kTcpErrBroken);
        Orphan(conn);
        break;
    }
  }
  for (TcpConnection* conn : link->pending) FreeConnection(conn);
  link->pending.clear();
  link->result = kLinkDead;
}

void FreeLink(TcpLink* link) {
  if (link->socket || link->firstActive || !link->pending.empty()) DropLink(link);
  Links().Release(link->token);
  delete link;
}

void UnlinkLink(TcpComponentContext* c, TcpLink* link) {
  (link->previous ? link->previous->next : c->firstLink) = link->next;
  (link->next ? link->next->previous : c->lastLink) = link->previous;
  link->previous = link->next = nullptr;
}



TcpLink* NewLink(TcpComponentContext* c) {
  auto* link = new TcpLink;
  link->context = c;
  link->token = Links().Register(link);
  link->periodTicks = uint32_t(c->keepAliveSeconds) * 60;
  link->lastActivity = CurrentTicks();
  return link;
}

uint16_t SmallestFreeId(TcpLink* link) {
  uint16_t id = 1;
  while (FindKnown(link, id)) ++id;
  return id;
}

void Open(TcpComponentContext* c, NetComponentBlock* block) {
  auto* address = reinterpret_cast<const NetAddressRecord*>(block->address);
  if (!address) {
    block->result = kTcpErrState;
    return;
  }
  const bool again = block->length == kOpenReestablish;
  // A link whose connections are all closing goes away with the last of
  // them, on the server's side too: a new connection goes on a new link, or
  // it would be lost with the old one.
  auto carriesOpenConnection = [](TcpLink* l) {
    for (TcpConnection* conn = l->firstActive; conn; conn = conn->next)
      if (conn->state != kClosing && conn->state != kClosed && conn->state != kPeerClosed && conn->state != kDead)
        return true;
    return false;
  };
  TcpLink* link = c->firstLink;
  while (link && !(link->openedHere && (again || (link->socket && carriesOpenConnection(link))) &&
                   SameNetAddress(link->peerAddress, *address))) {
    link = link->next;
  }
  if (again) {
    if (!link || !Reestablish(link)) {
      if (link) {
        UnlinkLink(c, link);
        FreeLink(link);
      }
      block->result = kTcpErrState;
    }
    return;
  }
  if (!link) {
    link = NewLink(c);
    link->openedHere = true;
    link->receiveState = kRecvConnecting;
    link->sendState = kSendConnecting;
    link->peerAddress = *address;
    SslServiceObject* ssl = tcpShared.sslService;
    link->protocol = ssl && ssl->SecureOpening() ? kIpProtoSecureFramed : address->protocol;
    link->socket = new TcpSocket;
    if (link->socket->SetUp(address->family, ws::kSockStream, link->protocol, ssl) != 0 ||
        link->socket->ConnectStep(*address) < 0) {
      FreeLink(link);
      block->result = kTcpErrState;
      return;
    }
    AppendLink(c, link);
  }
  link->periodTicks = uint32_t(c->keepAliveSeconds) * 60;
  link->lastActivity = CurrentTicks();
  if (ConnectionCount(link) >= kMaxLinkConnections) {
    block->result = kTcpErrState;
    return;
  }
  TcpConnection* conn = NewConnection(link, SmallestFreeId(link));
  conn->next = link->firstActive;
  link->firstActive = conn;
  conn->state = kOpening;
  conn->sendStage = kStageOpen;
  EncodeHeader(conn->sendBuffer, kFrameOpen, conn->id, 0);
  conn->sendCount = kFrameHeaderSize;
  block->data = &link->identification[8];
  block->name = &link->identification[8];
  block->connection = int32_t(conn->token);
  block->link = int32_t(link->token);
  conn->waiting = block;
  block->result = 1;
  Queue(link, conn);
}

void Close(TcpComponentContext* c, TcpConnection* conn, NetComponentBlock* block) {
  TcpLink* link = conn->link;
  if (conn->state == kDead || !link) {
    auto& o = c->orphans;
    o.erase(std::remove(o.begin(), o.end(), conn), o.end());
    if (link) UnlinkActive(link, conn);
    FreeConnection(conn);
    return;
  }
  if (conn->state == kPeerClosed) {
    conn->state = kClosed;
    link->sweep = true;
    return;
  }
  if (block->length == kCloseDroppingLink && !link->openedHere) link->dropWhenEmpty = true;
  if (conn->state == kClosing || conn->state == kClosed) return;
  // Whoever waited on this connection has given up: its block is not written.
  DetachReader(conn);
  conn->waiting = block;
  block->result = 1;
  if (link->sending == conn) {
    if (conn->sendPhase == 1) {
      // The caller's data is no longer there to finish the frame with.
      DropLink(link);
      return;
    }
    // The frame under way goes out whole before the close frame.
    conn->closeAfterSend = true;
    return;
  }
  auto& q = link->sendQueue;
  q.erase(std::remove(q.begin(), q.end(), conn), q.end());
  QueueCloseFrame(conn);
  Queue(link, conn);
}

void ApplyReadTimeout(TcpConnection* conn, const NetComponentBlock* block) {
  TcpLink* link = conn->link;
  if (!link || tcpShared.hostVersion < kHostVersionReadTimeout) return;
  const int32_t seconds = int32_t(block->activity);
  if (seconds > 0) {
    if (conn->savedPeriod < 0) conn->savedPeriod = int32_t(link->periodTicks / 60);
    link->periodTicks = uint32_t(seconds) * 60;
    link->lastActivity = CurrentTicks();
  } else if (seconds == 0 && conn->savedPeriod >= 0) {
    link->periodTicks = uint32_t(conn->savedPeriod) * 60;
    conn->savedPeriod = -1;
  }
}

void Read(TcpConnection* conn, NetComponentBlock* block) {
  ApplyReadTimeout(conn, block);
  if (conn->state == kDead || conn->state == kPeerClosed) {
    block->result = kTcpErrBroken;
    return;
  }
  if (conn->state != kIdle) {
    block->result = kTcpErrReadBusy;
    return;
  }
  if (block->length < 0 || (block->length > 0 && !block->buffer)) {
    block->result = kTcpErrState;
    return;
  }
  conn->waiting = block;
  conn->state = kReading;
  block->result = 1;
  if (conn->firstChunk && conn->firstChunk->complete) Deliver(conn);
}

void Write(TcpConnection* conn, NetComponentBlock* block) {
  const bool shortWaits = conn->state == kWriting && conn->sendStage == kStageShortWrite;
  if ((conn->state != kIdle && !shortWaits) || !conn->link || block->length < 0 ||
      (block->length > 0 && !block->buffer)) {
    block->result = kTcpErrState;
    return;
  }
  if (!shortWaits) conn->sendCount = 0;
  const int32_t room = kConnectionBufferSize - conn->sendCount - kFrameHeaderSize;
  const int32_t fits = std::min(room, block->length);
  EncodeHeader(conn->sendBuffer + conn->sendCount, kFrameData, conn->id, uint32_t(block->length));
  if (fits > 0) std::memcpy(conn->sendBuffer + conn->sendCount + kFrameHeaderSize, block->buffer, size_t(fits));
  conn->sendCount += kFrameHeaderSize + fits;
  conn->callerData = static_cast<const uint8_t*>(block->buffer);
  conn->callerLength = block->length;
  conn->callerOffset = fits < block->length ? fits : 0;
  conn->sendPhase = 0;
  conn->state = kWriting;
  conn->sendStage = kStageData;
  conn->waiting = block;
  block->result = 1;
  Queue(conn->link, conn);
}

void WriteBegin(TcpConnection* conn, NetComponentBlock* block) {
  if (conn->state != kIdle || !conn->link || block->length < 0 || block->length >= kShortWriteLimit ||
      (block->length > 0 && !block->buffer)) {
    block->result = kTcpErrState;
    return;
  }
  EncodeHeader(conn->sendBuffer, kFrameData, conn->id, uint32_t(block->length));
  if (block->length > 0) std::memcpy(conn->sendBuffer + kFrameHeaderSize, block->buffer, size_t(block->length));
  conn->sendCount = kFrameHeaderSize + block->length;
  conn->state = kWriting;
  conn->sendStage = kStageShortWrite;
}

int32_t SomethingToRead(TcpConnection* conn) {
  if (conn->firstChunk && conn->firstChunk->complete) return conn->firstChunk->length;
  return conn->state == kPeerClosed || conn->state == kDead ? -1 : 0;
}

}  // namespace tcplink

void SetLinkReestablishProof(int32_t link, const uint8_t* proof) {
  auto* l = static_cast<TcpLink*>(tcplink::Links().Lookup(uint32_t(link)));
  if (l && proof) std::memcpy(l->proof, proof, kReestablishProofSize);
}

bool TcpLinkWithoutConnection(const TcpLink* link) {
  return !link->openedHere && link->socket && !link->firstActive && link->pending.empty();
}

uint32_t TcpLinkPeer(const TcpLink* link) { return link->peerIPv4; }

const TcpLink* TcpNextLink(const TcpLink* link) { return link->next; }

uint32_t LinkPeerAddress(TcpComponentContext* context, int32_t link) {
  const TcpLink* l = tcplink::LinkOf(context, link);
  return l ? l->peerIPv4 : 0;
}

TcpLink* NewAcceptedLink(TcpComponentContext* context, TcpSocket* socket, uint32_t peerAddress) {
  TcpLink* link = tcplink::NewLink(context);
  link->socket = socket;
  link->peerIPv4 = peerAddress;
  link->emptySince = CurrentTicks();
  link->sendState = tcplink::kSendIdentification;
  link->receiveState = tcplink::kRecvHeader;
  uint8_t* id = link->identification;
  StoreBE32(id, kIdentificationSize);
  StoreBE32(id + 4, kFramedProtocolVersion);
  const size_t n = std::min<size_t>(std::strlen(context->publicationName), 62);
  id[8] = uint8_t(n);
  std::memcpy(id + 9, context->publicationName, n);
  return link;
}

void AppendLink(TcpComponentContext* c, TcpLink* link) {
  link->previous = c->lastLink;
  link->next = nullptr;
  (c->lastLink ? c->lastLink->next : c->firstLink) = link;
  c->lastLink = link;
}

void FreeAllLinks(TcpComponentContext* c) {
  while (TcpLink* link = c->firstLink) {
    tcplink::UnlinkLink(c, link);
    tcplink::FreeLink(link);
  }
  for (TcpConnection* conn : c->orphans) tcplink::FreeConnection(conn);
  c->orphans.clear();
}

void LinkOperation(TcpComponentContext* c, NetComponentBlock* block) {
  if (block->selector == c_Open) {
    tcplink::Open(c, block);
    return;
  }
  if (block->connection == 0) {
    block->result = kTcpErrState;
    return;
  }
  TcpConnection* conn = tcplink::ConnectionOf(c, block->connection);
  if (!conn) {
    block->result = block->selector == somethingToRead ? -1 : kTcpErrBroken;
    return;
  }
  switch (block->selector) {
    case c_Close: tcplink::Close(c, conn, block); return;
    case c_Read: tcplink::Read(conn, block); return;
    case c_Write: tcplink::Write(conn, block); return;
    case c_WriteBegin: tcplink::WriteBegin(conn, block); return;
    case somethingToRead: block->result = tcplink::SomethingToRead(conn); return;
    default: return;
  }
}

int32_t PumpLinks(TcpComponentContext* c, NetComponentBlock* block, bool poll) {
  for (int32_t pass = 0; pass < tcplink::kMaxPasses; ++pass) {
    bool activity = false;
    for (TcpLink* link = c->firstLink; link;) {
      TcpLink* next = link->next;
      const int32_t r = tcplink::PumpLink(link, block, poll);
      if (r == tcplink::kLinkAnswered) return 0;
      if (r == tcplink::kLinkDead) {
        tcplink::UnlinkLink(c, link);
        tcplink::FreeLink(link);
        activity = true;
        break;
      }
      if (r == tcplink::kLinkActive) {
        activity = true;
        if (block->activity == kIdleUnknown) block->activity = 1;
      }
      link = next;
    }
    if (!activity) break;
  }
  if (block->activity == kIdleUnknown) block->activity = 0;
  return 1;
}
