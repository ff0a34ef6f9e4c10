// TcpSocket: one non-blocking socket of the TCP/IP component with its receive
// buffer and the bookkeeping of a send or read that has to be resumed.
//
// Contract: every operation answers at once: 0 done, 1 not done yet (call
// again later with the same arguments), -1 failed; SocketLastError tells why.
// A TcpSocket owns its socket and closes it when destroyed. Reads are served
// from a 6000-byte buffer refilled by the socket's receives; a read or send
// that stops halfway keeps its progress for the next call. Sockets of the
// secure protocols 25 and 26 are socket objects of the SSL library, made and
// destroyed through the SSL service object; the TLS handshake runs inside
// their first sends and receives.
#pragma once

#include <cstdint>

#include "network/tcpclient/net_address_record.h"

class SslServiceObject;
class SslSocket;

constexpr int32_t kSocketBufferSize = 6000;
// A connect that has not finished after this long is given up (ticks).
constexpr uint32_t kConnectLimitTicks = 1200;
// Type 3 asks for a stream socket that will listen.
constexpr int32_t kSockListener = 3;
constexpr int32_t kIpProtoSecureRaw = 25;
constexpr int32_t kIpProtoSecureFramed = 26;
constexpr int32_t kDatagramNone = -2;
constexpr int32_t kDatagramTooLong = -3;

// Component results of socket set-up and listening.
constexpr int16_t kTcpErrState = -10001;
constexpr int16_t kTcpErrBroken = -10002;

// Who hears of the sockets that may bring work (made, connected, accepted)
// and of their closing: the server's scheduler, so that its idle sleep ends
// when one is ready. Null (the default, and a plug-in's) tells no one.
void SetTcpSocketWatch(void (*watch)(int32_t fd), void (*unwatch)(int32_t fd));

class TcpSocket {
 public:
  TcpSocket() = default;
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Creates the socket non-blocking, TCP_NODELAY on (and broadcast for
  // datagram sockets): -10001 no socket, -10002 not non-blocking, else 0.
  // A secure protocol needs the SSL service object (else -10001).
  int16_t SetUp(int16_t family, int32_t type, int32_t protocol, SslServiceObject* ssl = nullptr);
  // Binds to `address` (network order; 0 any) and `port` (host order), then
  // listens with the system's maximum backlog: -10002 on failure, else 0.
  int16_t BindAndListen(int32_t backlog, uint16_t port, int16_t family, uint32_t address);
  int16_t BindToPort(uint16_t port);
  // The IPv4 address this connected socket is bound to (network order), or 0.
  uint32_t LocalAddress();
  // The port this socket is bound to (host order), or 0.
  uint16_t LocalPort();
  void SetOptions(int32_t type);

  // A new connection or null. *error is 0 when none is waiting (or the reject
  // flag closed it at once, or the one waiting was aborted, or descriptors
  // ran short: it is taken on a later call) and -10001 when the listener
  // failed. `peer` receives the peer's address.
  TcpSocket* Accept(ws::sockaddr_in* peer, int16_t* error);
  // 0 connected, 1 in progress, 2 gave up after kConnectLimitTicks (the socket
  // is closed), -1 failed.
  int16_t ConnectStep(const NetAddressRecord& address);
  int16_t Send(const uint8_t* data, int32_t length);
  // Exactly `length` bytes into `buffer` (skipped when it is null).
  int16_t ReadExactly(uint8_t* buffer, int32_t length);
  // Datagram sockets. Send: the count sent, 0 while the reject flag is set
  // (nothing is sent), 1 would block, -1 failed. Receive: the count, or
  // kDatagramNone when none waits, kDatagramTooLong for one longer than the
  // buffer (it is dropped), -1 failed. `from` receives the sender's address.
  int32_t SendDatagram(const uint8_t* data, int32_t length, const ws::sockaddr_in& to);
  int32_t ReceiveDatagram(uint8_t* buffer, int32_t length, ws::sockaddr_in* from);
  // Bytes received and not yet delivered; refills the buffer when it is
  // empty without waiting. -1 when the peer closed or the socket failed.
  int32_t Buffered();
  void Close();
  bool IsOpen() const { return entry_ > 0 || secure_; }
  bool IsSecure() const { return secure_ != nullptr; }

  bool wouldBlock = false;   // the last call stopped before it was done
  bool nonBlocking = false;  // report would-block (raw connections)
  bool reject = false;       // accepted connections are closed at once

 private:
  // One receive into the empty buffer: 0 got bytes, 1 would block, -1 closed
  // or failed.
  int16_t Refill();
  // The system's descriptor, plain or under the SSL object.
  ws::SOCKET Descriptor() const;
  // Counts of the socket's own send and receive, -1 with the error noted.
  int32_t SendSome(const uint8_t* data, int32_t length);
  int32_t ReceiveSome(uint8_t* data, int32_t length);
  bool LastWasWouldBlock() const;

  uint8_t buffer_[kSocketBufferSize];
  int32_t count_ = 0;       // bytes in the buffer
  int32_t position_ = 0;    // bytes of the buffer already delivered
  int32_t delivered_ = 0;   // bytes of the current read already delivered
  int32_t sent_ = 0;        // bytes of the current send already sent
  uint16_t boundPort_ = 0;
  uint32_t connectStart_ = 0;  // ticks
  bool connecting_ = false;
  int32_t entry_ = -1;      // socket table index of a plain socket
  SslSocket* secure_ = nullptr;
  SslServiceObject* service_ = nullptr;  // made secure_, destroys it
  int32_t protocol_ = 0;
  int16_t family_ = ws::kAfInet;
};
