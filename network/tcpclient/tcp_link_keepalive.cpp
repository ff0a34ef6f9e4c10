#include "network/tcpclient/tcp_link_parts.h"

namespace tcplink {

bool SendControl(TcpLink* link) {
  int16_t r = link->socket->Send(link->control, link->controlLength);
  link->controlSending = r == 1;
  return r >= 0;
}

void KeepAlive(TcpLink* link) {
  if (!link->periodTicks || !link->socket) return;
  const uint32_t now = CurrentTicks();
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
  if (now - link->keepAliveSince >= link->periodTicks) DropLink(link);
}

void Sweep(TcpLink* link) {
  link->sweep = false;
  for (TcpConnection* conn = link->firstActive; conn;) {
    TcpConnection* next = conn->next;
    if (conn->state == kClosed || conn->state == kPeerClosed || conn->state == kDead) {
      UnlinkActive(link, conn);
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
  if (!link->firstActive && link->pending.empty()) {
    CloseSocket(link);
    link->result = kLinkDead;
  }
}

// A client's link holds a socket of the table that every client shares:
// one that carries no connection (never opened one, or its connections were
// refused or late to log in) is not kept past the time to log in.
void DropEmptyLink(TcpLink* link) {
  if (link->openedHere || !link->socket) return;
  const uint32_t now = CurrentTicks();
  if (link->firstActive || !link->pending.empty()) {
    link->emptySince = now;
    return;
  }
  const bool sent = link->sendQueue.empty() && !link->sending;
  const uint32_t allowed = tcpShared.emptyLinkTicks;
  if ((link->dropWhenEmpty && sent) || (allowed != 0 && now - link->emptySince > allowed)) DropLink(link);
}

int32_t PumpLink(TcpLink* link, NetComponentBlock* block, bool poll) {
  link->result = kLinkQuiet;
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
  RunSend(link);
  KeepAlive(link);
  if (link->sweep && link->result != kLinkDead) Sweep(link);
  DropEmptyLink(link);
  if (!link->socket && !link->firstActive && link->pending.empty()) link->result = kLinkDead;
  return link->result;
}

}  // namespace tcplink
