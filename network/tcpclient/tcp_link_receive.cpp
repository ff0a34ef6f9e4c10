#include "network/tcpclient/tcp_link_parts.h"

namespace tcplink {

void Deliver(TcpConnection* conn) {
  ReceivedChunk* chunk = conn->firstChunk;
  NetComponentBlock* block = conn->waiting;
  conn->state = kIdle;
  if (chunk->length == block->length) {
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
  if (conn->state == kReading && conn->firstChunk == conn->lastChunk) Deliver(conn);
}

// Starts receiving a data frame of `length` bytes for a known connection.
void StartChunk(TcpLink* link, TcpConnection* conn, uint32_t length) {
  auto* chunk = new ReceivedChunk;
  chunk->length = int32_t(length);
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
    link->pending.erase(it);
    FreeConnection(conn);
  }
}

void NewPending(TcpLink* link, uint16_t id) {
  if (ConnectionCount(link) >= kMaxLinkConnections) {
    // Refused with a close frame at once: the peer's open ends instead of
    // waiting for an answer that never comes.
    TcpConnection* refused = NewConnection(link, id);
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
  const uint32_t length = type == kFrameData ? value : 0;
  if (length > uint32_t(kMaxFrameLength)) return false;
  if (TcpConnection* conn = id ? FindKnown(link, id) : nullptr) {
    if (type == kFrameClose) {
      PeerClosed(link, conn);
    } else if (type == kFrameData && conn->state != kClosing && conn->state != kClosed &&
               conn->state != kPeerClosed) {
      StartChunk(link, conn, length);
    } else {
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
        if (int32_t(chunk->store.size()) < chunk->received + piece) {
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

}  // namespace tcplink
