// Stream and datagram sockets behind the Windows Sockets calls the system
// uses, over the machine's BSD sockets. Names, argument order, numbers and
// address records are the Windows ones; the calls convert to and from the
// system's own at this boundary.
//
// A SOCKET is a small integer (the system's descriptor); INVALID_SOCKET and
// SOCKET_ERROR are -1. Failures set the thread's error (wsa_errors.h). Sockets
// are never inherited by child processes, a send never raises SIGPIPE, a
// non-blocking connect under way answers WSAEWOULDBLOCK, an accepted socket
// takes the listener's non-blocking mode, and a datagram longer than the
// receive buffer answers WSAEMSGSIZE (the buffer holds its start), as the
// callers expect of Windows Sockets. A stream socket may bind a port that
// closed connections still hold (TIME_WAIT), as on Windows.
//
// Address records (in the caller's memory; ports and addresses in network
// byte order): family 2 (IPv4, 16 bytes) and 23 (IPv6, 28 bytes). A length
// below the family's size answers WSAEFAULT; so does an out length too small
// for the address, before anything is accepted or received.
#pragma once

#include <cstdint>

namespace ws {

using SOCKET = int32_t;
constexpr SOCKET kInvalidSocket = -1;   // INVALID_SOCKET
constexpr int32_t kSocketError = -1;    // SOCKET_ERROR

// Families, types, protocols (the system's macros own the usual names).
constexpr int16_t kAfInet = 2;
constexpr int16_t kAfInet6 = 23;
constexpr int32_t kSockStream = 1;
constexpr int32_t kSockDgram = 2;
constexpr int32_t kIpProtoTcp = 6;
constexpr int32_t kIpProtoUdp = 17;
constexpr uint32_t kInaddrAny = 0;
constexpr uint32_t kInaddrNone = 0xFFFFFFFF;
// shutdown()
constexpr int32_t kSdReceive = 0;
constexpr int32_t kSdSend = 1;
constexpr int32_t kSdBoth = 2;
// send/recv flags
constexpr int32_t kMsgOob = 1;
constexpr int32_t kMsgPeek = 2;
constexpr int32_t kMsgDontRoute = 4;
// ioctlsocket()
constexpr int32_t kFionbio = int32_t(0x8004667Eu);

struct sockaddr {
  uint16_t sa_family;
  char sa_data[14];
};

struct in_addr {
  uint32_t s_addr;  // network order
};

struct sockaddr_in {
  int16_t sin_family;
  uint16_t sin_port;  // network order
  in_addr sin_addr;
  char sin_zero[8];
};

struct sockaddr_in6 {
  int16_t sin6_family;
  uint16_t sin6_port;  // network order
  uint32_t sin6_flowinfo;
  uint8_t sin6_addr[16];
  uint32_t sin6_scope_id;
};

static_assert(sizeof(sockaddr) == 16 && sizeof(sockaddr_in) == 16 && sizeof(sockaddr_in6) == 28);

struct WSADATA {
  uint16_t wVersion;      // low byte major, high byte minor
  uint16_t wHighVersion;
  char szDescription[257];
  char szSystemStatus[129];
};

constexpr int32_t kFdSetSize = 64;
struct fd_set {
  uint32_t fd_count;
  SOCKET fd_array[kFdSetSize];
};

struct timeval {
  int32_t tv_sec;
  int32_t tv_usec;
};

// Answers 0 or the error itself (WSAEFAULT without data, WSAVERNOTSUPPORTED
// below version 1); each success wants one WSACleanup.
int32_t WSAStartup(uint16_t versionRequested, WSADATA* data);
// WSANOTINITIALISED when there was no start left to undo.
int32_t WSACleanup();

SOCKET socket(int32_t af, int32_t type, int32_t protocol);
int32_t bind(SOCKET s, const sockaddr* name, int32_t nameLength);
int32_t listen(SOCKET s, int32_t backlog);
SOCKET accept(SOCKET s, sockaddr* address, int32_t* addressLength);
int32_t connect(SOCKET s, const sockaddr* name, int32_t nameLength);
int32_t send(SOCKET s, const char* buffer, int32_t length, int32_t flags);
int32_t recv(SOCKET s, char* buffer, int32_t length, int32_t flags);
int32_t sendto(SOCKET s, const char* buffer, int32_t length, int32_t flags, const sockaddr* to,
               int32_t toLength);
int32_t recvfrom(SOCKET s, char* buffer, int32_t length, int32_t flags, sockaddr* from,
                 int32_t* fromLength);
// The sets are rewritten to hold only the sockets that are ready; answers
// their total count, 0 on time-out. `nfds` is ignored. A failed non-blocking
// connect shows in the exception set. A null timeout waits without limit.
int32_t select(int32_t nfds, fd_set* readSet, fd_set* writeSet, fd_set* exceptSet,
               const timeval* timeout);
int32_t shutdown(SOCKET s, int32_t how);
// WSAENOTSOCK for a descriptor that is not a socket (it stays open).
int32_t closesocket(SOCKET s);
int32_t getsockname(SOCKET s, sockaddr* name, int32_t* nameLength);
// The connected peer's address; WSAENOTCONN without one.
int32_t getpeername(SOCKET s, sockaddr* name, int32_t* nameLength);
// Only kFionbio (argument non-zero: non-blocking); other commands WSAEINVAL.
int32_t ioctlsocket(SOCKET s, int32_t command, uint32_t* argument);

}  // namespace ws
