// Host names and IPv4 address texts in the Windows Sockets shape.
//
// gethostbyname and gethostbyaddr answer a host entry that lives in the
// calling thread until its next lookup; only IPv4 (family 2) is served.
// A name that does not resolve answers null with WSAHOST_NOT_FOUND
// (WSATRY_AGAIN, WSANO_RECOVERY, WSANO_DATA for the other resolver answers).
// Lookups wait for the system's resolver.
#pragma once

#include <cstdint>

#include "platform/net/sockets.h"

namespace ws {

struct hostent {
  char* h_name;
  char** h_aliases;       // always empty
  int16_t h_addrtype;     // kAfInet
  int16_t h_length;       // 4
  char** h_addr_list;     // null-terminated; each points at 4 bytes in network order
};

// WSAEFAULT when the name and its zero do not fit in `length` bytes.
int32_t gethostname(char* name, int32_t length);
// A null or empty name is this machine's own name; a dotted address
// resolves to itself.
hostent* gethostbyname(const char* name);
// `address`: `length` (4) bytes in network order of family `type` (kAfInet).
hostent* gethostbyaddr(const char* address, int32_t length, int32_t type);
// Dotted text -> IPv4 address in network order; kInaddrNone when the text is
// not an address (so is "255.255.255.255", as on Windows).
uint32_t inet_addr(const char* text);

}  // namespace ws
