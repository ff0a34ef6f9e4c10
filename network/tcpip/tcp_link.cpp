/*
 * Carries many connections over one TCP socket, as frames with a 12-byte header that names the
 * connection by id. The host's calls mark a block as waiting (result 1) and queue a frame;
 * PumpLinks moves bytes on every link and writes the block's result when the operation ends. A
 * link has one send state and one receive state, so frames go out and come in one after another. A
 * connection is in its link's active list, in its pending list until the host has taken it, or
 * among the context's orphans once the link is gone. The host holds tokens, not pointers.
 */
#include "network/tcpip/tcp_link.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "network/component/net_registry.h"
#include "network/ssl/ssl_service.h"
#include "network/tcpip/net_address_record.h"
#include "network/tcpip/tcp_component.h"
#include "network/tcpip/tcp_socket.h"
#include "network/tcpip/winsock_binding.h"
#include "platform/base/endian.h"
#include "platform/base/ref_table.h"
#include "platform/time/clock.h"

namespace {

// Receive states of a link.
enum : int16_t {
  // An opened link goes from connecting to identification to header. An accepted link starts at
  // header, since the opening side sends no identification. RunReceive reads nothing in
  // kRecvConnecting or kRecvDead.
  kRecvConnecting = 1,
  kRecvIdentification = 2,
  kRecvHeader = 3,
  kRecvSkip = 5,
  kRecvDead = 6,
  kRecvData = 7,
  kRecvProof = 8,
};
// Send states of a link.
enum : int16_t {
  // An accepted link starts by sending its identification, an opened one by connecting. The latter
  // then rests in kSendNothing, with its open frames queued, until the server's record has been
  // read.
  kSendIdentification = 0,
  kSendConnecting = 1,
  kSendNothing = 2,
  kSendNext = 3,
  kSendBusy = 8,
};
// Connection states and send stages.
enum : int16_t {
  // A connection does one thing at a time: Read and WriteBegin start from kIdle, and Write from
  // kIdle or after WriteBegin. kPeerClosed and kDead wait for the owner's close.
  kIdle = 0,
  kReading = 1,
  kOpening = 2,
  kClosing = 3,
  kClosed = 4,
  kWriting = 6,
  kPeerClosed = 7,
  kDead = 9,
};
// Tells FinishSend what the frame in sendBuffer was. kStageShortWrite is a frame that lies ready
// but is not queued until the next Write.
enum : int16_t {
  kStageNone = 0,
  kStageOpen = 2,
  kStageClose = 3,
  kStageShortWrite = 5,
  kStageData = 6,
  kStageFailed = 8,
};
// Link pump answers.
constexpr int32_t kLinkDead = 0;
// Activity makes PumpLinks run another pass, a dead link is freed there, and an answered one ends
// the call with a connection for the host.
constexpr int32_t kLinkQuiet = 1;
constexpr int32_t kLinkActive = 44;
constexpr int32_t kLinkAnswered = -1;
// Bounds one PumpLinks call, so that a link which always has traffic cannot hold the caller for
// good.
constexpr int32_t kMaxPasses = 16;
constexpr uint16_t kHostVersionReadTimeout = 1648;
constexpr uint32_t kReestablishMarker = 1111;
constexpr int32_t kReestablishTries = 400;

// One data frame for a connection. Its bytes go straight into the waiting
// reader's buffer, or into `store` as they arrive (never more than has come),
// or nowhere.
struct ReceivedChunk {
  int32_t length = 0;
  int32_t received = 0;
  // Points into memory the host lends for the length of the read, so DetachReader must clear it
  // when the read is given up.
  uint8_t* data = nullptr;  // the reader's buffer
  std::vector<uint8_t> store;
  bool keep = false;        // the bytes go into store
  bool complete = false;
  ReceivedChunk* next = nullptr;
};

}  // namespace

// One logical connection of a link. Its token stays valid after the link has gone, so that the
// owner can still close it; FreeConnection ends both.
struct TcpConnection {
  TcpLink* link = nullptr;
  int16_t receiving = 0;
  int16_t sendStage = kStageNone;
  int16_t state = kIdle;
  uint8_t sendBuffer[kConnectionBufferSize];
  int32_t sendCount = 0;
  int32_t sendPhase = 0;          // 0 the buffer, 1 the rest of the caller's data
  int32_t callerOffset = 0;       // caller's bytes already in the buffer when some are left
  const uint8_t* callerData = nullptr;
  int32_t callerLength = 0;
  ReceivedChunk* firstChunk = nullptr;
  ReceivedChunk* lastChunk = nullptr;
  // The host's block, to be answered later. It has to stay in place until its result is no longer
  // 1.
  NetComponentBlock* waiting = nullptr;
  int32_t savedPeriod = -1;       // seconds; -1 none
  // Set to 0 once the close frame is out, so that the number is free again while the object waits
  // for Sweep.
  uint16_t id = 0;
  TcpConnection* next = nullptr;
  uint32_t token = 0;
  bool closeAfterSend = false;    // the owner closed while its frame was going out
};

// One socket with its connections. It owns the socket, the active and pending connections and
// their unread chunks. The context's list holds the link, so UnlinkLink must come before FreeLink.
struct TcpLink {
  TcpComponentContext* context = nullptr;
  TcpSocket* socket = nullptr;
  uint8_t header[kFrameHeaderSize] = {};
  uint32_t skipRemaining = 0;
  std::deque<TcpConnection*> sendQueue;
  // Set when a connection has ended. Freeing waits until Sweep at the end of PumpLink, when no
  // send or receive step holds the pointer any more.
  bool sweep = false;
  int16_t receiveState = kRecvHeader;
  int16_t sendState = kSendIdentification;
  int32_t result = kLinkQuiet;
  uint16_t nextId = 1;
  uint32_t periodTicks = 0;
  uint32_t lastActivity = 0;
  bool openedHere = false;
  uint8_t control[kFrameHeaderSize] = {};
  int32_t controlLength = 0;
  bool controlSending = false;
  int32_t keepAliveStage = 0;     // 0 none, 1 sending, -1 one sent, -2 a further period passed
  uint32_t keepAliveSince = 0;
  TcpConnection* firstActive = nullptr;
  TcpConnection* sending = nullptr;
  TcpConnection* receivingConnection = nullptr;
  // Connections the peer has opened and the host has not yet been given. They can already receive
  // data.
  std::vector<TcpConnection*> pending;  // most recent last
  uint8_t identification[kIdentificationSize] = {};
  NetAddressRecord peerAddress = {};
  int32_t protocol = 0;           // of the socket this side opened
  TcpLink* previous = nullptr;
  TcpLink* next = nullptr;
  uint32_t peerIPv4 = 0;
  bool reestablished = false;
  bool awaitingTakeover = false;  // a proven type-66 link waits for the host's accept
  uint8_t proof[kReestablishProofSize] = {};
  int64_t buffered = 0;           // bytes held in chunks this link allocated
  uint32_t token = 0;
};

namespace {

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

// An orphan has no link to show its context, so it has to be found in this context's own list. A
// token from another context gives null.
TcpConnection* ConnectionOf(TcpComponentContext* c, int32_t token) {
  auto* conn = static_cast<TcpConnection*>(Connections().Lookup(uint32_t(token)));
  if (!conn) return nullptr;
  if (conn->link) return conn->link->context == c ? conn : nullptr;
  return std::find(c->orphans.begin(), c->orphans.end(), conn) != c->orphans.end() ? conn : nullptr;
}

// Clears the pointer, so a block is answered once; without a waiting block nothing happens.
void Answer(TcpConnection* conn, int32_t result) {
  if (!conn->waiting) return;
  conn->waiting->result = result;
  conn->waiting = nullptr;
}

void Activity(TcpLink* link) { link->result = kLinkActive; }

// Numbers are big-endian: id 3 with value 300 gives the bytes type, 0, 0, 3, 0, 0, 1, 44, followed
// by the markers 1, 2, 3, 4.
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

// Gives back the bytes that the receive step counted while it grew the store. A chunk read
// straight into the reader's buffer has an empty store and changes nothing.
void FreeChunk(TcpLink* link, ReceivedChunk* chunk) {
  if (link) link->buffered -= int64_t(chunk->store.size());
  delete chunk;
}

// Clears the link's queue and its two current pointers, but not the active or pending list. The
// caller takes the connection off those, or a freed pointer stays in the list.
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

// Walks by the address of the next pointer, so the first entry needs no case of its own.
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
  // The link is read first because conn->link is cleared below, while the chunks are still counted
  // on it and its context receives the orphan. The caller takes the connection off the active
  // list.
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
  // With data null and keep false the rest of the frame is still read, but into nowhere, so the
  // next header is found in its place.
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
    // The removed chunk may have been the last one, so the tail is looked up again; complete
    // chunks stay and can still be read.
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
  // Leaves the link itself in place for PumpLinks or FreeLink to remove, since callers up the
  // stack still use it.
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
        // Its owner has closed it already and no block waits, so nobody is left to tell.
        FreeConnection(conn);
        break;
      case kClosing:
        // With the socket gone the connection is closed in any case, so a waiting close succeeds.
        Answer(conn, 0);
        FreeConnection(conn);
        break;
      case kIdle:
      case kPeerClosed:
        // Nothing is under way here, so no block is written; the owner finds out at its next call.
        Orphan(conn);
        break;
      default:
        conn->sendStage = kStageFailed;
        Answer(conn, kTcpErrBroken);
        Orphan(conn);
        break;
    }
  }
  // The host has not been given these tokens, so they are freed instead of waiting as orphans for
  // a close.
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

// ---- Re-establishment (opening side) ----

// A short pause between tries, so the re-establishing loops do not spin; they
// are bounded by tries as well as by ticks (a virtual clock may stand still).
void PauseBriefly() {
  ws::timeval pause = {0, 50000};
  Winsock().select(0, nullptr, nullptr, nullptr, &pause);
}

// Send answers 0 for done, 1 for not yet and less than 0 for failure. After a 1 it is called again
// with the same data and length.
bool SendBlocking(TcpSocket* socket, const uint8_t* data, int32_t length) {
  for (int32_t tries = 0; tries < kReestablishTries; ++tries) {
    int16_t r = socket->Send(data, length);
    if (r == 0) return true;
    if (r < 0) return false;
    PauseBriefly();
  }
  return false;
}

// Runs to its end inside the caller, connecting and sending in bounded loops. On false the link is
// unusable and the caller must drop or free it.
bool Reestablish(TcpLink* link) {
  CloseSocket(link);
  link->socket = new TcpSocket;
  if (link->socket->SetUp(link->peerAddress.family, ws::kSockStream, link->protocol, tcpShared.sslService) != 0) {
    return false;
  }
  int16_t r = 1;
  for (int32_t tries = 0; r == 1 && tries < kReestablishTries; ++tries) {
    r = link->socket->ConnectStep(link->peerAddress);
    if (r == 1) PauseBriefly();
  }
  if (r != 0) return false;
  uint8_t frame[kFrameHeaderSize + kReestablishProofSize];
  EncodeHeader(frame, kFrameReestablish, 1, 0);
  // Overwrites the big-endian value field with the marker in little-endian order: 1111 is 0x0457,
  // stored as 57 04 00 00.
  StoreLE32(frame + 4, kReestablishMarker);
  std::memcpy(frame + kFrameHeaderSize, link->proof, kReestablishProofSize);
  if (!SendBlocking(link->socket, frame, int32_t(sizeof frame))) return false;
  link->lastActivity = CurrentTicks();
  link->keepAliveStage = 0;
  tcpShared.reconnectHappened = true;
  // Whatever was under way on the old socket is lost: the owners hear so.
  link->sendQueue.clear();
  link->sending = nullptr;
  link->controlSending = false;
  RestartReceiving(link);
  for (TcpConnection* conn = link->firstActive; conn; conn = conn->next) {
    conn->sendPhase = 0;
    if (conn->state == kOpening || conn->state == kClosing || conn->closeAfterSend) {
      // The peer has not heard of these yet: their frames go again.
      const bool opening = conn->state == kOpening;
      conn->state = opening ? kOpening : kClosing;
      conn->sendStage = opening ? kStageOpen : kStageClose;
      conn->closeAfterSend = false;
      EncodeHeader(conn->sendBuffer, opening ? kFrameOpen : kFrameClose, conn->id, 0);
      conn->sendCount = kFrameHeaderSize;
      link->sendQueue.push_back(conn);
    } else if (conn->state == kReading || conn->state == kWriting) {
      // The operation cannot be continued on the new socket. Its owner gets an error of its own
      // and, with the connection idle again, can go on using it.
      conn->state = kIdle;
      conn->sendStage = kStageNone;
      Answer(conn, kTcpErrReestablished);
    }
  }
  // The server greets the new socket with its identification record; it is
  // read past whole, never taken for frame headers.
  link->receiveState = kRecvSkip;
  // Must follow RestartReceiving, which sets the receive state to headers.
  link->skipRemaining = kIdentificationSize;
  link->sendState = kSendNext;
  return true;
}

// A send or receive error: re-established when this side opened the link and
// the switch allows it, else dropped.
void LinkBroke(TcpLink* link) {
  // An accepted link is dropped at once, because the peer is the one that connects again.
  if (link->openedHere && tcpShared.reconnect && Reestablish(link)) return;
  DropLink(link);
}

// ---- Sending ----

void QueueCloseFrame(TcpConnection* conn) {
  // Prepares the frame but leaves queueing to the caller. It overwrites sendBuffer, so no frame of
  // this connection may be half sent at this point.
  conn->state = kClosing;
  conn->sendStage = kStageClose;
  conn->sendPhase = 0;
  conn->closeAfterSend = false;
  EncodeHeader(conn->sendBuffer, kFrameClose, conn->id, 0);
  conn->sendCount = kFrameHeaderSize;
}

void FinishSend(TcpLink* link, TcpConnection* conn) {
  Activity(link);
  link->sending = nullptr;
  link->sendState = kSendNext;
  conn->sendPhase = 0;
  conn->sendCount = 0;
  if (conn->closeAfterSend) {
    // The waiting block is the close's by now, so it is answered after the close frame and not
    // here. Going to the front keeps the close right behind the frame it waited for.
    QueueCloseFrame(conn);
    link->sendQueue.push_front(conn);
    return;
  }
  switch (conn->sendStage) {
    case kStageOpen:
    case kStageData:
      conn->state = kIdle;
      conn->sendStage = kStageNone;
      Answer(conn, 0);
      break;
    case kStageClose:
      // The close is done as soon as its frame is out; no answer from the peer is awaited.
      conn->id = 0;
      conn->state = kClosed;
      conn->sendStage = kStageNone;
      Answer(conn, 0);
      link->sweep = true;
      break;
    default:
      break;
  }
}

// 0 finished, 1 not yet, -1 failed.
int16_t SendConnection(TcpLink* link, TcpConnection* conn) {
  // sendPhase remembers how far the frame has got. When the second Send answers 1, the next call
  // resumes there and does not send the buffer again.
  if (conn->sendPhase == 0) {
    int16_t r = link->socket->Send(conn->sendBuffer, conn->sendCount);
    if (r != 0) return r;
    if (conn->sendStage == kStageData && conn->callerOffset > 0) conn->sendPhase = 1;
  }
  if (conn->sendPhase == 1) {
    int16_t r = link->socket->Send(conn->callerData + conn->callerOffset, conn->callerLength - conn->callerOffset);
    if (r != 0) return r;
  }
  return 0;
}

void RunSend(TcpLink* link) {
  if (!link->socket) return;
  if (link->sendState == kSendIdentification) {
    int16_t r = link->socket->Send(link->identification, kIdentificationSize);
    if (r == 1) return;
    // Only an accepted link sends an identification, and such a link is not re-established, so it
    // is dropped directly.
    if (r < 0) {
      DropLink(link);
      return;
    }
    Activity(link);
    link->sendState = kSendNext;
  }
  if (link->sendState == kSendConnecting) {
    int16_t r = link->socket->ConnectStep(link->peerAddress);
    if (r == 1) return;
    if (r != 0) {
      DropLink(link);
      return;
    }
    link->sendState = kSendNothing;
    link->receiveState = kRecvIdentification;
    return;
  }
  // Comes before the queue: a control frame that is half out must be finished first, or a
  // connection's bytes would land inside it.
  if (link->controlSending) {
    int16_t r = link->socket->Send(link->control, link->controlLength);
    if (r == 1) return;
    link->controlSending = false;
    if (r < 0) {
      LinkBroke(link);
      return;
    }
    Activity(link);
    // The wait for a sign of life starts when the frame has left, not when it was made.
    if (link->keepAliveStage == 1) {
      link->lastActivity = CurrentTicks();
      link->keepAliveStage = -1;
    }
  }
  while (link->socket && (link->sendState == kSendNext || link->sendState == kSendBusy)) {
    if (link->sendState == kSendNext) {
      if (link->sendQueue.empty()) return;
      link->sending = link->sendQueue.front();
      link->sendQueue.pop_front();
      link->sendState = kSendBusy;
    }
    TcpConnection* conn = link->sending;
    int16_t r = SendConnection(link, conn);
    // The state stays kSendBusy, so the next call goes on with this same connection before it
    // takes another from the queue.
    if (r == 1) return;
    if (r < 0) {
      // The owner is answered here and the state made idle, so that LinkBroke does not treat the
      // write as still under way.
      conn->sendStage = kStageFailed;
      conn->state = kIdle;
      Answer(conn, kTcpErrBroken);
      link->sending = nullptr;
      link->sendState = kSendNext;
      LinkBroke(link);
      return;
    }
    FinishSend(link, conn);
  }
}

// Sends at once when it can, so the block may be answered before this returns. Callers therefore
// set waiting and result 1 first; doing it afterwards would overwrite the answer.
void Queue(TcpLink* link, TcpConnection* conn) {
  link->sendQueue.push_back(conn);
  RunSend(link);
}

// ---- Receiving ----

void Deliver(TcpConnection* conn) {
  ReceivedChunk* chunk = conn->firstChunk;
  NetComponentBlock* block = conn->waiting;
  conn->state = kIdle;
  // A read has to ask for exactly one frame. A read of 100 against a frame of 120 fails with the
  // mismatch error, and the frame is used up all the same.
  if (chunk->length == block->length) {
    // Without keep the bytes are in the reader's buffer already and there is nothing to copy.
    if (chunk->keep && chunk->length > 0) std::memcpy(block->buffer, chunk->store.data(), size_t(chunk->length));
    Answer(conn, 0);
  } else {
    Answer(conn, kTcpErrLengthMismatch);
  }
  conn->firstChunk = chunk->next;
  if (!conn->firstChunk) conn->lastChunk = nullptr;
  FreeChunk(conn->link, chunk);
}

void ChunkComplete(TcpLink* link, TcpConnection* conn) {
  conn->lastChunk->complete = true;
  conn->receiving = 0;
  link->receivingConnection = nullptr;
  // With a reader waiting the frame is handed over now; otherwise it stays in the list for the
  // next Read.
  if (conn->state == kReading && conn->firstChunk == conn->lastChunk) Deliver(conn);
}

// Starts receiving a data frame of `length` bytes for a known connection.
void StartChunk(TcpLink* link, TcpConnection* conn, uint32_t length) {
  auto* chunk = new ReceivedChunk;
  chunk->length = int32_t(length);
  // Decides where the bytes go. A waiting read of 100 takes a frame of 100 straight into its
  // buffer; for a frame of 120 nothing is kept and Deliver reports the mismatch; with no reader
  // the frame is stored. A read that comes halfway through gets it from the store.
  NetComponentBlock* reader = conn->state == kReading && !conn->firstChunk ? conn->waiting : nullptr;
  if (reader && reader->length == int32_t(length)) {
    chunk->data = static_cast<uint8_t*>(reader->buffer);
  } else if (!reader) {
    chunk->keep = true;
  }
  (conn->lastChunk ? conn->lastChunk->next : conn->firstChunk) = chunk;
  conn->lastChunk = chunk;
  conn->receiving = 1;
  link->receivingConnection = conn;
  // An empty frame has no bytes to wait for, so the link stays at headers.
  if (length == 0) {
    ChunkComplete(link, conn);
  } else {
    link->receiveState = kRecvData;
  }
}

void PeerClosed(TcpLink* link, TcpConnection* conn) {
  conn->sendStage = kStageNone;
  Answer(conn, kTcpErrState);
  conn->state = kPeerClosed;
  link->sweep = true;
  auto it = std::find(link->pending.begin(), link->pending.end(), conn);
  if (it != link->pending.end()) {
    // The host does not know a pending connection, so it goes at once; an active one is left for
    // Sweep to orphan.
    link->pending.erase(it);
    FreeConnection(conn);
  }
}

void NewPending(TcpLink* link, uint16_t id) {
  if (ConnectionCount(link) >= kMaxLinkConnections) {
    // Refused with a close frame at once: the peer's open ends instead of
    // waiting for an answer that never comes.
    TcpConnection* refused = NewConnection(link, id);
    // Put in the active list without being shown to the host, so that Sweep finds and frees it
    // once its close frame is out.
    refused->next = link->firstActive;
    link->firstActive = refused;
    QueueCloseFrame(refused);
    Queue(link, refused);
    return;
  }
  link->pending.push_back(NewConnection(link, id));
  if (id >= link->nextId) link->nextId = uint16_t(id + 1);
}

void SkipData(TcpLink* link, uint32_t length) {
  if (length == 0) return;
  link->skipRemaining = length;
  link->receiveState = kRecvSkip;
}

// Every completed read shows the peer is there.
void NoteRead(TcpLink* link) {
  link->lastActivity = CurrentTicks();
  link->keepAliveStage = 0;
  Activity(link);
}

// A complete 12-byte header. False when the link must be dropped.
bool TakeHeader(TcpLink* link) {
  const uint8_t* h = link->header;
  // One matching marker is enough; none means the stream is out of step, and
  // every later header would be read from the middle of some frame.
  if (!MarkersAccepted(h)) return false;
  uint8_t type = h[0];
  const uint16_t id = LoadBE16(h + 2);
  const uint32_t value = LoadBE32(h + 4);
  if (type == kFrameKeepAlive) type = kFrameKeepAliveReceived;
  if (type == kFrameKeepAliveReceived) {
    // Takes over the peer's period when it is shorter and answers without delay: with 3600 ticks
    // here and 1800 received, the period becomes 1800 and lastActivity lies 1801 ticks back. An
    // equal period changes nothing, so two sides do not answer each other endlessly.
    if (value != 0 && (link->periodTicks == 0 || value < link->periodTicks)) {
      const uint32_t now = CurrentTicks();
      link->periodTicks = value;
      link->keepAliveStage = 1;
      link->keepAliveSince = now;
      link->lastActivity = now - value - 1;
    }
    return true;
  }
  if (type == kFrameReestablish) {
    // Only as the first frame of an accepted link, and only with its proof.
    if (link->openedHere || ConnectionCount(link) > 0 || link->reestablished) return false;
    link->reestablished = true;
    link->receiveState = kRecvProof;
    return true;
  }
  // Only data frames have bytes after the header; in other types the value is not a length. The
  // limit is tested before StartChunk turns the length into a signed number.
  const uint32_t length = type == kFrameData ? value : 0;
  if (length > uint32_t(kMaxFrameLength)) return false;
  // Id 0 is not looked up, since it belongs to closed connections that still wait for Sweep.
  if (TcpConnection* conn = id ? FindKnown(link, id) : nullptr) {
    if (type == kFrameClose) {
      PeerClosed(link, conn);
    } else if (type == kFrameData && conn->state != kClosing && conn->state != kClosed &&
               conn->state != kPeerClosed) {
      StartChunk(link, conn, length);
    } else {
      // The connection no longer takes data, but the bytes must still be read past to reach the
      // next header.
      SkipData(link, length);
    }
    return true;
  }
  if (type == kFrameOpen && id != 0) {
    NewPending(link, id);
  } else {
    SkipData(link, length);
  }
  return true;
}

// One step of the receive state; answers true when it may be repeated.
bool ReceiveStep(TcpLink* link) {
  TcpSocket* s = link->socket;
  // A read that answers 1 leaves the state as it is, so the next pump repeats the same read.
  int16_t r = 1;
  switch (link->receiveState) {
    case kRecvIdentification: {
      r = s->ReadExactly(link->identification, kIdentificationSize);
      if (r != 0) break;
      NoteRead(link);
      const uint8_t* id = link->identification;
      if (LoadBE32(id) != uint32_t(kIdentificationSize) || LoadBE32(id + 4) != uint32_t(kFramedProtocolVersion) ||
          id[8] > 62) {
        DropLink(link);
        return false;
      }
      link->receiveState = kRecvHeader;
      // Lets the waiting open frames go; the second RunSend in PumpLink sends them in the same
      // pass.
      link->sendState = kSendNext;
      break;
    }
    case kRecvHeader:
      r = s->ReadExactly(link->header, kFrameHeaderSize);
      if (r != 0) break;
      NoteRead(link);
      if (!TakeHeader(link)) {
        DropLink(link);
        return false;
      }
      break;
    case kRecvSkip: {
      // A long skip is read in pieces of at most the socket's buffer; the state changes when the
      // count reaches 0.
      const int32_t piece = int32_t(std::min<uint32_t>(link->skipRemaining, kSocketBufferSize));
      r = s->ReadExactly(nullptr, piece);
      if (r != 0) break;
      NoteRead(link);
      if ((link->skipRemaining -= uint32_t(piece)) == 0) link->receiveState = kRecvHeader;
      break;
    }
    case kRecvData: {
      TcpConnection* conn = link->receivingConnection;
      if (!conn) {
        DropLink(link);
        return false;
      }
      ReceivedChunk* chunk = conn->lastChunk;
      const int32_t piece = std::min(chunk->length - chunk->received, kSocketBufferSize);
      uint8_t* into = chunk->data ? chunk->data + chunk->received : nullptr;
      if (chunk->keep) {
        // Grows the store piece by piece, not by the length the header announced. When the read
        // below is repeated, the store is already large enough and the piece is not counted a
        // second time.
        if (int32_t(chunk->store.size()) < chunk->received + piece) {
          // The bound covers the unread data of all connections of the link together, and passing
          // it ends the whole link.
          if (link->buffered + piece > kMaxLinkBuffered) {
            DropLink(link);
            return false;
          }
          chunk->store.resize(size_t(chunk->received + piece));
          link->buffered += piece;
        }
        into = chunk->store.data() + chunk->received;
      }
      r = s->ReadExactly(into, piece);
      if (r != 0) break;
      NoteRead(link);
      if ((chunk->received += piece) < chunk->length) break;
      link->receiveState = kRecvHeader;
      ChunkComplete(link, conn);
      break;
    }
    case kRecvProof:
      r = s->ReadExactly(link->proof, kReestablishProofSize);
      if (r != 0) break;
      NoteRead(link);
      // The re-established connection waits, with nothing more read, until
      // the host has decided who takes the socket.
      link->receiveState = kRecvHeader;
      // Stops reading until LinkTakeover clears it. The connection with id 1, the id the opening
      // side put into its frame, is what brings the link to the host's notice.
      link->awaitingTakeover = true;
      NewPending(link, 1);
      break;
    default:
      return false;
  }
  if (r < 0) {
    LinkBroke(link);
    return false;
  }
  return r == 0 && !link->awaitingTakeover;
}

void RunReceive(TcpLink* link) {
  while (link->socket && link->receiveState != kRecvConnecting && link->receiveState != kRecvDead &&
         !link->awaitingTakeover && ReceiveStep(link)) {
  }
}

// ---- Keep-alive and sweeping ----

bool SendControl(TcpLink* link) {
  // A frame sent in part is no failure: controlSending hands the rest to RunSend.
  int16_t r = link->socket->Send(link->control, link->controlLength);
  link->controlSending = r == 1;
  return r >= 0;
}

void KeepAlive(TcpLink* link) {
  // With a period of 3600 ticks, a silent peer is sent a frame after 60 seconds, passes to stage
  // -2 after 120 and is dropped after 180. A completed read sets the stage back to 0 in NoteRead.
  // Period 0 switches all this off.
  if (!link->periodTicks || !link->socket) return;
  const uint32_t now = CurrentTicks();
  // Stage 1 goes on whatever the time, because its frame is not out yet. The unsigned difference
  // stays right when the tick count wraps.
  if (link->keepAliveStage != 1 && now - link->lastActivity <= link->periodTicks) return;
  if (link->keepAliveStage == -1) {
    link->lastActivity = now;
    link->keepAliveStage = -2;
    return;
  }
  if (link->keepAliveStage == -2) {
    link->lastActivity = now;
    DropLink(link);
    return;
  }
  if (link->keepAliveStage == 0) {
    link->keepAliveStage = 1;
    link->keepAliveSince = now;
  }
  // A frame of a connection half sent must be finished first.
  if (link->sendState == kSendNext && !link->controlSending) {
    // Carries this side's period, which the peer takes over when its own is longer or off.
    EncodeHeader(link->control, kFrameKeepAlive, 0, link->periodTicks);
    link->controlLength = kFrameHeaderSize;
    if (!SendControl(link)) {
      DropLink(link);
      return;
    }
    if (!link->controlSending) {
      link->lastActivity = now;
      link->keepAliveStage = -1;
      return;
    }
  }
  // Reached while the frame cannot get out; after a whole period of that the link is given up.
  if (now - link->keepAliveSince >= link->periodTicks) DropLink(link);
}

void Sweep(TcpLink* link) {
  link->sweep = false;
  for (TcpConnection* conn = link->firstActive; conn;) {
    // Read before UnlinkActive, which clears the connection's own next pointer.
    TcpConnection* next = conn->next;
    if (conn->state == kClosed || conn->state == kPeerClosed || conn->state == kDead) {
      UnlinkActive(link, conn);
      // A closed connection is finished with its owner and is freed. The others are still known to
      // the host by token and wait as orphans for its close.
      if (conn->state == kClosed) {
        FreeConnection(conn);
      } else {
        auto& q = link->sendQueue;
        q.erase(std::remove(q.begin(), q.end(), conn), q.end());
        Orphan(conn);
      }
    }
    conn = next;
  }
  // The link ends with its last connection. An accepted link that has had none yet is not touched,
  // since the sweep flag is set by a connection's end.
  if (!link->firstActive && link->pending.empty()) {
    CloseSocket(link);
    link->result = kLinkDead;
  }
}

int32_t PumpLink(TcpLink* link, NetComponentBlock* block, bool poll) {
  link->result = kLinkQuiet;
  // Hands out one connection per call, the latest first, and returns before any sending or
  // reading. c_Listen polls this way.
  if (poll && !link->pending.empty()) {
    TcpConnection* conn = link->pending.back();
    link->pending.pop_back();
    conn->next = link->firstActive;
    link->firstActive = conn;
    block->connection = int32_t(conn->token);
    block->link = int32_t(link->token);
    return kLinkAnswered;
  }
  RunSend(link);
  RunReceive(link);
  // The second round sends what reading has released, such as open frames after the
  // identification.
  RunSend(link);
  KeepAlive(link);
  if (link->sweep && link->result != kLinkDead) Sweep(link);
  if (!link->socket && !link->firstActive && link->pending.empty()) link->result = kLinkDead;
  return link->result;
}

// ---- Operations of the host ----

TcpLink* NewLink(TcpComponentContext* c) {
  auto* link = new TcpLink;
  link->context = c;
  link->token = Links().Register(link);
  link->periodTicks = uint32_t(c->keepAliveSeconds) * 60;
  link->lastActivity = CurrentTicks();
  return link;
}

// Starts at 1 because 0 means no id; with 1, 2 and 4 in use it gives 3. Callers test the number of
// connections first, which leaves a free id to find.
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
  TcpLink* link = c->firstLink;
  // An ordinary open shares a link this side opened to the same address, if its socket is alive.
  // Re-establishing also accepts one that has lost its socket.
  while (link && !(link->openedHere && (again || link->socket) && SameNetAddress(link->peerAddress, *address))) {
    link = link->next;
  }
  // Restores the link and its connections without adding one, and on success leaves the block's
  // result as it came.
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
      // The link is not in the context's list yet, so it is freed without UnlinkLink.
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
  // Both point at the name in the link's own record, a length byte and its text. On a new link it
  // is filled when the server's greeting arrives, and it lasts as long as the link.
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
  // The link is gone, so no close frame can be sent; the object and its token end here at once.
  if (conn->state == kDead || !link) {
    auto& o = c->orphans;
    o.erase(std::remove(o.begin(), o.end(), conn), o.end());
    if (link) UnlinkActive(link, conn);
    FreeConnection(conn);
    return;
  }
  if (conn->state == kPeerClosed) {
    // The peer has ended it already, so no frame is needed and Sweep frees it.
    conn->state = kClosed;
    link->sweep = true;
    return;
  }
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
  // A frame that is queued but not begun is withdrawn, which frees sendBuffer for the close frame.
  q.erase(std::remove(q.begin(), q.end(), conn), q.end());
  QueueCloseFrame(conn);
  Queue(link, conn);
}

void ApplyReadTimeout(TcpConnection* conn, const NetComponentBlock* block) {
  TcpLink* link = conn->link;
  if (!link || tcpShared.hostVersion < kHostVersionReadTimeout) return;
  // On a read the activity field carries a timeout for the whole link. With a period of 60
  // seconds, a read with 10 saves 60 and sets 600 ticks, and a later read with 0 restores 3600. A
  // negative value changes nothing.
  const int32_t seconds = int32_t(block->activity);
  if (seconds > 0) {
    // Saved at the first timeout only, so a second one does not replace the link's own period.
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
  // A frame still on its way is delivered by ChunkComplete instead.
  if (conn->firstChunk && conn->firstChunk->complete) Deliver(conn);
}

void Write(TcpConnection* conn, NetComponentBlock* block) {
  // After WriteBegin this frame is put behind the short one in the same buffer, and both go out
  // together.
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
  // With room for 1000 bytes and 1500 to write, 1000 are copied and SendConnection takes the last
  // 500 from the caller's memory, which must stay until the answer. An offset of 0 means no rest
  // follows.
  conn->callerOffset = fits < block->length ? fits : 0;
  conn->sendPhase = 0;
  conn->state = kWriting;
  conn->sendStage = kStageData;
  conn->waiting = block;
  block->result = 1;
  Queue(conn->link, conn);
}

// Copies a short frame into the buffer and queues nothing; the next Write sends it. The block is
// done at once and its memory free again, but until that Write a Read is refused as busy.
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
  // Gives the length the next Read must ask for, since a read has to match its frame. A frame
  // still arriving counts as nothing yet.
  if (conn->firstChunk && conn->firstChunk->complete) return conn->firstChunk->length;
  return conn->state == kPeerClosed || conn->state == kDead ? -1 : 0;
}

}  // namespace

// Reestablish sends these bytes as they stand, so they have to be set while the link is still up.
void SetLinkReestablishProof(int32_t link, const uint8_t* proof) {
  auto* l = static_cast<TcpLink*>(Links().Lookup(uint32_t(link)));
  if (l && proof) std::memcpy(l->proof, proof, kReestablishProofSize);
}

uint32_t LinkPeerAddress(TcpComponentContext* context, int32_t link) {
  const TcpLink* l = LinkOf(context, link);
  // Also 0 for a link opened from this side, as the address is recorded for accepted links alone.
  return l ? l->peerIPv4 : 0;
}

// The link takes over the socket and deletes it when it closes. The caller still has to append the
// link to the context.
TcpLink* NewAcceptedLink(TcpComponentContext* context, TcpSocket* socket, uint32_t peerAddress) {
  TcpLink* link = NewLink(context);
  link->socket = socket;
  link->peerIPv4 = peerAddress;
  link->sendState = kSendIdentification;
  link->receiveState = kRecvHeader;
  uint8_t* id = link->identification;
  StoreBE32(id, kIdentificationSize);
  StoreBE32(id + 4, kFramedProtocolVersion);
  // The name is cut at 62 bytes, the most the opening side accepts: "Server" gives a length byte
  // of 6 and the text in bytes 9 to 14.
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
    UnlinkLink(c, link);
    FreeLink(link);
  }
  // Comes after the links, because freeing them can add orphans to this list.
  for (TcpConnection* conn : c->orphans) FreeConnection(conn);
  c->orphans.clear();
}

void LinkOperation(TcpComponentContext* c, NetComponentBlock* block) {
  if (block->selector == c_Open) {
    Open(c, block);
    return;
  }
  if (block->connection == 0) {
    block->result = kTcpErrState;
    return;
  }
  TcpConnection* conn = ConnectionOf(c, block->connection);
  if (!conn) {
    // An unknown token tells a poll the same as an ended connection, -1, not an error code.
    block->result = block->selector == somethingToRead ? -1 : kTcpErrBroken;
    return;
  }
  switch (block->selector) {
    case c_Close: Close(c, conn, block); return;
    case c_Read: Read(conn, block); return;
    case c_Write: Write(conn, block); return;
    case c_WriteBegin: WriteBegin(conn, block); return;
    case somethingToRead: block->result = SomethingToRead(conn); return;
    default: return;
  }
}

int32_t LinkTakeover(TcpComponentContext* c, NetComponentBlock* block) {
  TcpLink* fresh = LinkOf(c, block->link);
  if (!fresh || !fresh->awaitingTakeover) return 0;
  // Cleared whatever the outcome: if no older link fits, this one starts reading and serves as an
  // ordinary link.
  fresh->awaitingTakeover = false;
  // The greeting must be out whole, because the opening side reads past it before the first frame
  // and the older link does not send it again.
  if (!fresh->socket || fresh->sendState != kSendNext) return 0;
  SessionToken shown;
  std::memcpy(shown.bytes, fresh->proof, kReestablishProofSize);
  const int16_t component = FindNetComponent(kProtocolTcpIp);
  for (TcpLink* older = c->firstLink; older; older = older->next) {
    // Address and side are compared first, so the token is checked just against accepted links of
    // the same peer.
    if (older == fresh || older->peerIPv4 != fresh->peerIPv4 || older->openedHere) continue;
    if (!CheckSessionToken(component, int32_t(older->token), shown)) continue;
    CloseSocket(older);
    older->socket = fresh->socket;
    // The socket now belongs to the older link; left here, FreeLink would delete it too.
    fresh->socket = nullptr;
    // A frame half sent on the old socket goes again whole on the new one.
    if (older->sending) {
      older->sending->sendPhase = 0;
      older->sendQueue.push_front(older->sending);
      older->sending = nullptr;
    }
    older->sendState = kSendNext;
    older->controlSending = false;
    RestartReceiving(older);
    older->lastActivity = CurrentTicks();
    older->keepAliveStage = 0;
    UnlinkLink(c, fresh);
    // If the host has already been given this link's connection, it becomes an orphan that the
    // host still has to close.
    FreeLink(fresh);
    return 1;
  }
  return 0;
}

int32_t PumpLinks(TcpComponentContext* c, NetComponentBlock* block, bool poll) {
  for (int32_t pass = 0; pass < kMaxPasses; ++pass) {
    bool activity = false;
    for (TcpLink* link = c->firstLink; link;) {
      TcpLink* next = link->next;
      const int32_t r = PumpLink(link, block, poll);
      // Stops at once, so that the block's connection and link are not overwritten by a further
      // one.
      if (r == kLinkAnswered) return 0;
      if (r == kLinkDead) {
        UnlinkLink(c, link);
        FreeLink(link);
        activity = true;
        // Freeing ends this pass and the next one starts at the head of the list again.
        break;
      }
      if (r == kLinkActive) {
        activity = true;
        if (block->activity == kIdleUnknown) block->activity = 1;
      }
      link = next;
    }
    if (!activity) break;
  }
  // kIdleUnknown is the host's question whether anything moved, answered 1 or 0; another value in
  // the field is left alone.
  if (block->activity == kIdleUnknown) block->activity = 0;
  return 1;
}
