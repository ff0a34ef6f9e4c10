#include "network/tcpip/tcp_socket.h"

#include <algorithm>
#include <cstring>

#include "network/tcpip/winsock_binding.h"
#include "platform/net/socket_options.h"
#include "platform/net/wsa_errors.h"
#include "platform/time/clock.h"

namespace {

constexpr int32_t kListenBacklog = 5;
constexpr int32_t kDiscardPiece = 512;

bool IsWouldBlock(int32_t error) { return error == ws::WSAEWOULDBLOCK; }

}  // namespace

TcpSocket::~TcpSocket() { Close(); }

int16_t TcpSocket::SetUp(int16_t family, int32_t type, int32_t protocol) {
  Close();
  family_ = family;
  entry_ = SocketTableCreate(family, type == kSockListener ? ws::kSockStream : type, protocol);
  if (entry_ < 0) return kTcpErrState;
  SetOptions(type);
  connecting_ = false;
  uint32_t on = 1;
  if (Winsock().ioctlsocket(SocketOfEntry(entry_), ws::kFionbio, &on) != 0) {
    NoteSocketError();
    return kTcpErrBroken;
  }
  return 0;
}

void TcpSocket::SetOptions(int32_t type) {
  const WinsockCalls& w = Winsock();
  int32_t on = 1;
  ws::SOCKET s = SocketOfEntry(entry_);
  w.setsockopt(s, ws::kIpProtoTcp, ws::kTcpNoDelay, reinterpret_cast<const char*>(&on), 4);
  if (type == ws::kSockDgram) {
    w.setsockopt(s, ws::kSolSocket, ws::kSoBroadcast, reinterpret_cast<const char*>(&on), 4);
  }
}

int16_t TcpSocket::BindAndListen(int32_t, uint16_t port, int16_t family, uint32_t address) {
  ws::sockaddr_in a = {};
  a.sin_family = family;
  a.sin_port = uint16_t((port >> 8) | (port << 8));
  a.sin_addr.s_addr = address ? address : SocketLayerAnyAddress();
  ws::SOCKET s = SocketOfEntry(entry_);
  if (Winsock().bind(s, reinterpret_cast<const ws::sockaddr*>(&a), int32_t(sizeof a)) != 0) {
    NoteSocketError();
    return kTcpErrBroken;
  }
  boundPort_ = port;
  if (Winsock().listen(s, kListenBacklog) != 0) {
    NoteSocketError();
    return kTcpErrBroken;
  }
  return 0;
}

int16_t TcpSocket::BindToPort(uint16_t port) {
  ws::sockaddr_in a = {};
  a.sin_family = family_;
  a.sin_port = uint16_t((port >> 8) | (port << 8));
  a.sin_addr.s_addr = SocketLayerAnyAddress();
  if (Winsock().bind(SocketOfEntry(entry_), reinterpret_cast<const ws::sockaddr*>(&a), int32_t(sizeof a)) != 0) {
    NoteSocketError();
    return -1;
  }
  boundPort_ = port;
  return 0;
}

uint32_t TcpSocket::LocalAddress() {
  ws::sockaddr_in a = {};
  int32_t length = int32_t(sizeof a);
  if (Winsock().getsockname(SocketOfEntry(entry_), reinterpret_cast<ws::sockaddr*>(&a), &length) != 0) return 0;
  return a.sin_addr.s_addr;
}

uint16_t TcpSocket::LocalPort() {
  ws::sockaddr_in a = {};
  int32_t length = int32_t(sizeof a);
  if (Winsock().getsockname(SocketOfEntry(entry_), reinterpret_cast<ws::sockaddr*>(&a), &length) != 0) return 0;
  return uint16_t((a.sin_port >> 8) | (a.sin_port << 8));
}

TcpSocket* TcpSocket::Accept(ws::sockaddr_in* peer, int16_t* error) {
  *error = 0;
  int32_t length = int32_t(sizeof *peer);
  ws::SOCKET s = Winsock().accept(SocketOfEntry(entry_), reinterpret_cast<ws::sockaddr*>(peer), &length);
  if (s == ws::kInvalidSocket) {
    int32_t e = NoteSocketError();
    if (!IsWouldBlock(e) && e != ws::WSAENOBUFS) *error = kTcpErrState;
    return nullptr;
  }
  int32_t index = reject ? -1 : SocketTableAdopt(s, ws::kIpProtoTcp);
  if (index < 0) {
    Winsock().closesocket(s);
    return nullptr;
  }
  auto* accepted = new TcpSocket;
  accepted->family_ = family_;
  accepted->entry_ = index;
  uint32_t on = 1;
  Winsock().ioctlsocket(s, ws::kFionbio, &on);
  accepted->SetOptions(ws::kSockStream);
  return accepted;
}

int16_t TcpSocket::ConnectStep(const NetAddressRecord& address) {
  const uint32_t now = CurrentTicks();
  if (!connecting_) {
    connecting_ = true;
    connectStart_ = now;
  }
  if (now - connectStart_ > kConnectLimitTicks) {
    Close();
    return 2;
  }
  ws::sockaddr_in a = SocketAddressOf(address);
  if (Winsock().connect(SocketOfEntry(entry_), reinterpret_cast<const ws::sockaddr*>(&a), int32_t(sizeof a)) == 0) {
    connecting_ = false;
    return 0;
  }
  int32_t e = NoteSocketError();
  if (e == ws::WSAEISCONN) {
    connecting_ = false;
    return 0;
  }
  if (e == ws::WSAEINVAL || (e >= ws::WSAEWOULDBLOCK && e <= ws::WSAEALREADY)) return 1;
  return -1;
}

int16_t TcpSocket::Send(const uint8_t* data, int32_t length) {
  if (entry_ <= 0) return -1;
  ws::SOCKET s = SocketOfEntry(entry_);
  while (sent_ < length) {
    int32_t n = Winsock().send(s, reinterpret_cast<const char*>(data) + sent_, length - sent_, 0);
    if (n < 0) {
      if (IsWouldBlock(NoteSocketError())) {
        if (nonBlocking) wouldBlock = true;
        return 1;
      }
      sent_ = 0;
      return -1;
    }
    sent_ += n;
  }
  sent_ = 0;
  return 0;
}

int16_t TcpSocket::Refill() {
  int32_t n = Winsock().recv(SocketOfEntry(entry_), reinterpret_cast<char*>(buffer_), kSocketBufferSize, 0);
  if (n > 0) {
    count_ = n;
    position_ = 0;
    return 0;
  }
  if (n < 0 && IsWouldBlock(NoteSocketError())) {
    if (nonBlocking) wouldBlock = true;
    return 1;
  }
  return -1;
}

int16_t TcpSocket::ReadExactly(uint8_t* buffer, int32_t length) {
  if (entry_ <= 0) return -1;
  while (delivered_ < length) {
    if (position_ == count_) {
      int16_t r = Refill();
      if (r != 0) {
        if (r < 0) delivered_ = 0;
        return r;
      }
    }
    int32_t take = std::min(length - delivered_, count_ - position_);
    if (buffer) std::memcpy(buffer + delivered_, buffer_ + position_, size_t(take));
    delivered_ += take;
    position_ += take;
  }
  delivered_ = 0;
  return 0;
}

int32_t TcpSocket::Buffered() {
  if (entry_ <= 0) return -1;
  if (position_ == count_ && Refill() < 0) return -1;
  return count_ - position_;
}

void TcpSocket::Close() {
  if (entry_ <= 0) return;
  const WinsockCalls& w = Winsock();
  ws::SOCKET s = SocketOfEntry(entry_);
  w.shutdown(s, ws::kSdSend);
  // Whatever the peer still sends is read and dropped, without waiting.
  char piece[kDiscardPiece];
  while (w.recv(s, piece, kDiscardPiece, 0) > 0) {
  }
  w.closesocket(s);
  SocketTableRelease(entry_);
  entry_ = -1;
  count_ = position_ = delivered_ = sent_ = 0;
  connecting_ = false;
}
