// The TCP/IP component's hold on Windows Sockets: the library bound by name
// at the first start, the table of the sockets the component made, and the
// host-name helpers.
//
// Contract: SocketLayerStart binds and starts the library on its first call
// only and counts every call; SocketLayerStop undoes one start and releases
// the library with the last. The table holds at most kSocketTableMax sockets
// (entry 0 is never used); the rest of the component holds table indices,
// never the system's handles. After every socket call the library's error
// number is kept as SocketLastError. Nothing here blocks except the host-name
// lookups, which wait for the system's resolver.
#pragma once

#include <cstdint>

#include "network/network.h"
#include "platform/net/host_names.h"
#include "platform/net/sockets.h"

constexpr int32_t kSocketTableSize = 512;
static_assert(kSocketTableMax == kSocketTableSize - 1, "entry 0 is never used");

// The library's functions, bound by name; a missing one is null.
struct WinsockCalls {
  ws::hostent* (*gethostbyname)(const char*);
  int32_t (*getsockopt)(ws::SOCKET, int32_t, int32_t, char*, int32_t*);
  ws::SOCKET (*socket)(int32_t, int32_t, int32_t);
  int32_t (*closesocket)(ws::SOCKET);
  int32_t (*shutdown)(ws::SOCKET, int32_t);
  int32_t (*bind)(ws::SOCKET, const ws::sockaddr*, int32_t);
  int32_t (*getsockname)(ws::SOCKET, ws::sockaddr*, int32_t*);
  int32_t (*sendto)(ws::SOCKET, const char*, int32_t, int32_t, const ws::sockaddr*, int32_t);
  int32_t (*recvfrom)(ws::SOCKET, char*, int32_t, int32_t, ws::sockaddr*, int32_t*);
  int32_t (*listen)(ws::SOCKET, int32_t);
  int32_t (*connect)(ws::SOCKET, const ws::sockaddr*, int32_t);
  ws::SOCKET (*accept)(ws::SOCKET, ws::sockaddr*, int32_t*);
  int32_t (*send)(ws::SOCKET, const char*, int32_t, int32_t);
  int32_t (*recv)(ws::SOCKET, char*, int32_t, int32_t);
  int32_t (*ioctlsocket)(ws::SOCKET, int32_t, uint32_t*);
  uint32_t (*inet_addr)(const char*);
  ws::hostent* (*gethostbyaddr)(const char*, int32_t, int32_t);
  int32_t (*WSAGetLastError)();
  int32_t (*WSACleanup)();
  int32_t (*WSAStartup)(uint16_t, ws::WSADATA*);
  int32_t (*select)(int32_t, ws::fd_set*, ws::fd_set*, ws::fd_set*, const ws::timeval*);
  int32_t (*setsockopt)(ws::SOCKET, int32_t, int32_t, const char*, int32_t);
  int32_t (*gethostname)(char*, int32_t);
};

// 0 started; -1 the library is missing or would not start (SocketLastError
// tells why: 10051 no library or no WSAStartup).
int16_t SocketLayerStart();
void SocketLayerStop();
bool SocketLayerStarted();
// The bound functions; only valid while started.
const WinsockCalls& Winsock();
int32_t SocketLastError();
// Reads the library's error into SocketLastError; answers it.
int32_t NoteSocketError();
void ClearSocketError();

// A new socket in a free table entry: its index, or -1 (the table full gives
// WSAENOBUFS, 10055).
int32_t SocketTableCreate(int32_t family, int32_t type, int32_t protocol);
// Puts a socket made elsewhere (accepted) into a free entry: its index, or -1
// when the table is full (the socket is then the caller's to close).
int32_t SocketTableAdopt(ws::SOCKET socket, int32_t protocol);
// The system's socket of an entry, or kInvalidSocket.
ws::SOCKET SocketOfEntry(int32_t index);
// Frees the entry; the caller has closed the socket.
void SocketTableRelease(int32_t index);
int32_t SocketTableUsed();

// The address that "any address" binds to. The system's any address unless a
// test keeps its servers on the loopback address (network order).
void SetSocketLayerAnyAddress(uint32_t address);
uint32_t SocketLayerAnyAddress();

// IPv4 address (network order) of a text of digits and dots, else -1.
uint32_t NumericAddress(const char* text);
// Family 2 only, no tab in the text; a first address of 255.255.255.255
// counts as none.
const ws::hostent* HostLookup(const char* text, int16_t family);
// This machine's IPv4 addresses in host order; answers how many were stored.
int32_t InterfaceAddresses(uint32_t* addresses, int32_t capacity);
