#include "network/tcpclient/tcp_link_parts.h"

namespace tcplink {

void QueueCloseFrame(TcpConnection* conn) {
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
  if (link->controlSending) {
    int16_t r = link->socket->Send(link->control, link->controlLength);
    if (r == 1) return;
    link->controlSending = false;
    if (r < 0) {
      LinkBroke(link);
      return;
    }
    Activity(link);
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
    if (r == 1) return;
    if (r < 0) {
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

void Queue(TcpLink* link, TcpConnection* conn) {
  link->sendQueue.push_back(conn);
  RunSend(link);
}

}  // namespace tcplink
