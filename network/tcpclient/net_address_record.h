// NetAddressRecord: the address of a server as the TCP/IP component hands it
// to the host (c_FindAddr's +20) and keeps it in a link to re-open it.
//
// Contract: an in-process record owned by whoever asked for it (c_FindAddr
// 'dele' frees one the component made). Port and address are in network
// order; the first sixteen bytes are the socket address itself.
#pragma once

#include <cstdint>

#include "platform/net/sockets.h"

struct NetAddressRecord {
  int16_t family;     // 2
  uint16_t port;      // network order
  uint32_t address;   // IPv4, network order
  uint8_t zero[8];
  int32_t protocol;   // 6, or a secure protocol
  int32_t reserved;
  uint16_t portAgain; // network order, as in the second field
  uint16_t pad;
  int32_t spare;
};

// A TCP record for an address and port, both in network order.
NetAddressRecord MakeNetAddressRecord(uint32_t address, uint16_t port);
// The socket address part, for the socket calls.
ws::sockaddr_in SocketAddressOf(const NetAddressRecord& record);
// Same family, port and IPv4 address.
bool SameNetAddress(const NetAddressRecord& a, const NetAddressRecord& b);
