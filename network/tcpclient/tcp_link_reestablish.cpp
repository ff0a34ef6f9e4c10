#include "network/tcpclient/tcp_link_parts.h"

namespace tcplink {

// A short pause between tries, so the re-establishing loops do not spin; they
// are bounded by tries as well as by ticks (a virtual clock may stand still).
void PauseBriefly() {
  ws::timeval pause = {0, 50000};
  Winsock().select(0, nullptr, nullptr, nullptr, &pause);
}

bool SendBlocking(TcpSocket* socket, const uint8_t* data, int32_t length) {
  for (int32_t tries = 0; tries < kReestablishTries; ++tries) {
    int16_t r = socket->Send(data, length);
    if (r == 0) return true;
    if (r < 0) return false;
    PauseBriefly();
  }
  return false;
}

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
      conn->state = kIdle;
      conn->sendStage = kStageNone;
      Answer(conn, kTcpErrReestablished);
    }
  }
  // The server greets the new socket with its identification record; it is
  // read past whole, never taken for frame headers.
  link->receiveState = kRecvSkip;
  link->skipRemaining = kIdentificationSize;
  link->sendState = kSendNext;
  return true;
}

// A send or receive error: re-established when this side opened the link and
// the switch allows it, else dropped.
void LinkBroke(TcpLink* link) {
  if (link->openedHere && tcpShared.reconnect && Reestablish(link)) return;
  DropLink(link);
}

}  // namespace tcplink
