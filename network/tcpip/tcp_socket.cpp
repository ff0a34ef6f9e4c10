#include "network/tcpip/tcp_socket.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "network/ssl/ssl_service.h"
#include "network/tcpip/winsock_binding.h"
#include "platform/net/socket_options.h"
#include "platform/net/wsa_errors.h"
#include "platform/time/clock.h"
#include "shell/shell.h"

namespace {

// The system's maximum: the kernel cuts a larger backlog to its own limit. A
// short queue drops bursts of connections, whose clients then wait for a
// greeting that never comes.
constexpr int32_t kListenBacklog = 0x7FFFFFFF;
constexpr int32_t kDiscardPiece = 512;

bool IsSecureProtocol(int32_t protocol) {
  return protocol == kIpProtoSecureRaw || protocol == kIpProtoSecureFramed;
}

uint16_t Swap(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }

}  // namespace

TcpSocket::~TcpSocket() { Close(); }

ws::SOCKET TcpSocket::Descriptor() const {
  if (secure_) return secure_->UnderlyingSocket();
  return SocketOfEntry(entry_);
}

bool TcpSocket::LastWasWouldBlock() const {
  return secure_ ? secure_->LastError() == kSslWouldBlock : SocketLastError() == ws::WSAEWOULDBLOCK;
}

int32_t TcpSocket::SendSome(const uint8_t* data, int32_t length) {
  if (secure_) return secure_->Send(data, length);
  int32_t n = Winsock().send(Descriptor(), reinterpret_cast<const char*>(data), length, 0);
  if (n < 0) NoteSocketError();
  return n;
}

int32_t TcpSocket::ReceiveSome(uint8_t* data, int32_t length) {
  if (secure_) return secure_->Receive(data, length);
  int32_t n = Winsock().recv(Descriptor(), reinterpret_cast<char*>(data), length, 0);
  if (n < 0) NoteSocketError();
  return n;
}

int16_t TcpSocket::SetUp(int16_t family, int32_t type, int32_t protocol, SslServiceObject* ssl) {
  Close();
  family_ = family;
  protocol_ = protocol;
  connecting_ = false;
  if (IsSecureProtocol(protocol)) {
    SslSocket* made = ssl ? ssl->CreateSslSocket() : nullptr;
    if (!made) return kTcpErrState;
    secure_ = made;
    service_ = ssl;
    if (made->Initialize() != 0 || made->CreateSocket() != 0 ||
        (protocol == kIpProtoSecureFramed && made->SetOption(kSslOptionFramedLink) != 0)) {
      Close();
      return kTcpErrState;
    }
    if (made->SetNonBlocking(1) != 0) return kTcpErrBroken;
    WatchSchedulerSocket(int32_t(Descriptor()));
    return 0;
  }
  entry_ = SocketTableCreate(family, type == kSockListener ? ws::kSockStream : type, protocol);
  if (entry_ < 0) return kTcpErrState;
  SetOptions(type);
  uint32_t on = 1;
  if (Winsock().ioctlsocket(Descriptor(), ws::kFionbio, &on) != 0) {
    NoteSocketError();
    return kTcpErrBroken;
  }
  // Work on the socket ends the scheduler's idle sleep at once.
  WatchSchedulerSocket(int32_t(Descriptor()));
  return 0;
}

void TcpSocket::SetOptions(int32_t type) {
  const WinsockCalls& w = Winsock();
  int32_t on = 1;
  ws::SOCKET s = Descriptor();
  w.setsockopt(s, ws::kIpProtoTcp, ws::kTcpNoDelay, reinterpret_cast<const char*>(&on), 4);
  if (type == ws::kSockDgram) {
    w.setsockopt(s, ws::kSolSocket, ws::kSoBroadcast, reinterpret_cast<const char*>(&on), 4);
  }
}

int16_t TcpSocket::BindAndListen(int32_t, uint16_t port, int16_t family, uint32_t address) {
  if (!address) address = SocketLayerAnyAddress();
  if (secure_) {
    // The web listener's certificate and key come from the files; the
    // client/server listener's from the structure first.
    const bool web = protocol_ == kIpProtoSecureRaw;
    SslCertificate* certificate = web ? service_->CertificateFromFile() : service_->ServerCertificate();
    SslRsaKey* key = web ? service_->PrivateKeyFromFile() : service_->ServerPrivateKey();
    int32_t r = secure_->Bind(port, address);
    if (r == 0) r = secure_->Listen(certificate, key, kListenBacklog);
    if (certificate) service_->DestroyCertificate(certificate);
    if (key) service_->DestroyRsaKey(key);
    if (r != 0) return kTcpErrBroken;
    boundPort_ = port;
    return 0;
  }
  ws::sockaddr_in a = {};
  a.sin_family = family;
  a.sin_port = Swap(port);
  a.sin_addr.s_addr = address;
  ws::SOCKET s = Descriptor();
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
  a.sin_port = Swap(port);
  a.sin_addr.s_addr = SocketLayerAnyAddress();
  if (Winsock().bind(Descriptor(), reinterpret_cast<const ws::sockaddr*>(&a), int32_t(sizeof a)) != 0) {
    NoteSocketError();
    return -1;
  }
  boundPort_ = port;
  return 0;
}

int32_t TcpSocket::SendDatagram(const uint8_t* data, int32_t length, const ws::sockaddr_in& to) {
  if (reject) return 0;
  const int32_t n = Winsock().sendto(Descriptor(), reinterpret_cast<const char*>(data), length, 0,
                                     reinterpret_cast<const ws::sockaddr*>(&to), int32_t(sizeof to));
  if (n >= 0) return n;
  return NoteSocketError() == ws::WSAEWOULDBLOCK ? 1 : -1;
}

int32_t TcpSocket::ReceiveDatagram(uint8_t* buffer, int32_t length, ws::sockaddr_in* from) {
  ws::sockaddr_in sender = {};
  int32_t size = int32_t(sizeof sender);
  const int32_t n = Winsock().recvfrom(Descriptor(), reinterpret_cast<char*>(buffer), length, 0,
                                       reinterpret_cast<ws::sockaddr*>(&sender), &size);
  if (from) *from = sender;
  if (n >= 0) return n;
  const int32_t e = NoteSocketError();
  if (e == ws::WSAEWOULDBLOCK) return kDatagramNone;
  return e == ws::WSAEMSGSIZE ? kDatagramTooLong : -1;
}

uint32_t TcpSocket::LocalAddress() {
  ws::sockaddr_in a = {};
  int32_t length = int32_t(sizeof a);
  if (Winsock().getsockname(Descriptor(), reinterpret_cast<ws::sockaddr*>(&a), &length) != 0) return 0;
  return a.sin_addr.s_addr;
}

uint16_t TcpSocket::LocalPort() {
  ws::sockaddr_in a = {};
  int32_t length = int32_t(sizeof a);
  if (Winsock().getsockname(Descriptor(), reinterpret_cast<ws::sockaddr*>(&a), &length) != 0) return 0;
  return Swap(a.sin_port);
}

namespace {

bool descriptorsShortNoted = false;

// Errors that concern one connection, or a shortage that passes, leave the
// listener open: the next pass tries again. Closing it would stop the server
// from taking any connection until it restarts.
bool AcceptErrorPasses(int32_t e) {
  switch (e) {
    case ws::WSAEWOULDBLOCK:
    case ws::WSAENOBUFS:
    case ws::WSAECONNABORTED:
    case ws::WSAECONNRESET:
    case ws::WSAEINTR:
      return true;
    case ws::WSAEMFILE:
      // The waiting connection stays queued until a descriptor is free; said
      // once for each shortage so the log is not flooded on every pass.
      if (!descriptorsShortNoted) {
        std::fprintf(stderr, "QZServer: too many open files; new connections wait until some close\n");
        descriptorsShortNoted = true;
      }
      return true;
    default:
      return false;
  }
}

}  // namespace

TcpSocket* TcpSocket::Accept(ws::sockaddr_in* peer, int16_t* error) {
  *error = 0;
  if (secure_) {
    SslSocket* made = secure_->Accept();
    if (!made) {
      if (secure_->LastError() != kSslWouldBlock) *error = kTcpErrState;
      return nullptr;
    }
    auto* accepted = new TcpSocket;
    accepted->family_ = family_;
    accepted->protocol_ = protocol_;
    accepted->secure_ = made;
    accepted->service_ = service_;
    int32_t length = int32_t(sizeof *peer);
    // The admission by address needs the peer even under TLS.
    if (reject || ws::getpeername(accepted->Descriptor(), reinterpret_cast<ws::sockaddr*>(peer), &length) != 0) {
      delete accepted;
      return nullptr;
    }
    WatchSchedulerSocket(int32_t(accepted->Descriptor()));
    return accepted;
  }
  int32_t length = int32_t(sizeof *peer);
  ws::SOCKET s = Winsock().accept(Descriptor(), reinterpret_cast<ws::sockaddr*>(peer), &length);
  if (s == ws::kInvalidSocket) {
    const int32_t e = NoteSocketError();
    if (!AcceptErrorPasses(e)) *error = kTcpErrState;
    return nullptr;
  }
  descriptorsShortNoted = false;
  int32_t index = reject ? -1 : SocketTableAdopt(s, ws::kIpProtoTcp);
  if (index < 0) {
    Winsock().closesocket(s);
    return nullptr;
  }
  auto* accepted = new TcpSocket;
  accepted->family_ = family_;
  accepted->protocol_ = ws::kIpProtoTcp;
  accepted->entry_ = index;
  uint32_t on = 1;
  Winsock().ioctlsocket(s, ws::kFionbio, &on);
  accepted->SetOptions(ws::kSockStream);
  WatchSchedulerSocket(int32_t(s));
  return accepted;
}

int16_t TcpSocket::ConnectStep(const NetAddressRecord& address) {
  const uint32_t now = CurrentTicks();
  if (!connecting_) {
    connecting_ = true;
    connectStart_ = now;
    if (secure_) {
      // The TLS handshake goes on inside the first sends and receives.
      int32_t r = secure_->Connect(Swap(address.port), address.address);
      connecting_ = false;
      return r == 0 || secure_->LastError() == kSslWouldBlock ? 0 : -1;
    }
  }
  if (now - connectStart_ > kConnectLimitTicks) {
    Close();
    return 2;
  }
  ws::sockaddr_in a = SocketAddressOf(address);
  if (Winsock().connect(Descriptor(), reinterpret_cast<const ws::sockaddr*>(&a), int32_t(sizeof a)) == 0) {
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
  if (!IsOpen()) return -1;
  while (sent_ < length) {
    int32_t n = SendSome(data + sent_, length - sent_);
    if (n <= 0) {
      if (n < 0 && LastWasWouldBlock()) {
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
  int32_t n = ReceiveSome(buffer_, kSocketBufferSize);
  if (n > 0) {
    count_ = n;
    position_ = 0;
    return 0;
  }
  if (n < 0 && LastWasWouldBlock()) {
    if (nonBlocking) wouldBlock = true;
    return 1;
  }
  return -1;
}

int16_t TcpSocket::ReadExactly(uint8_t* buffer, int32_t length) {
  if (!IsOpen()) return -1;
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
  if (!IsOpen()) return -1;
  if (position_ == count_ && Refill() < 0) return -1;
  return count_ - position_;
}

void TcpSocket::Close() {
  if (IsOpen()) UnwatchSchedulerSocket(int32_t(Descriptor()));
  if (secure_) {
    service_->DestroySslSocket(secure_);
    secure_ = nullptr;
  } else if (entry_ > 0) {
    const WinsockCalls& w = Winsock();
    ws::SOCKET s = Descriptor();
    w.shutdown(s, ws::kSdSend);
    // Whatever the peer still sends is read and dropped, without waiting.
    char piece[kDiscardPiece];
    while (w.recv(s, piece, kDiscardPiece, 0) > 0) {
    }
    w.closesocket(s);
    SocketTableRelease(entry_);
  }
  entry_ = -1;
  count_ = position_ = delivered_ = sent_ = 0;
  connecting_ = false;
}
