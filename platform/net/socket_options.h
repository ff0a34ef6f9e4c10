// Socket options by their Windows level and option numbers, mapped to the
// system's. Only the options the system sets are known; any other option
// answers WSAENOPROTOOPT, an unknown level WSAEINVAL, a value shorter than
// 4 bytes (or a null one) WSAEFAULT. Values are 32-bit integers; getsockopt
// writes 4 bytes and sets *optionLength to 4.
#pragma once

#include <cstdint>

#include "platform/net/sockets.h"

namespace ws {

constexpr int32_t kSolSocket = 0xFFFF;
constexpr int32_t kSoBroadcast = 0x20;  // level kSolSocket
constexpr int32_t kTcpNoDelay = 1;      // level kIpProtoTcp

int32_t setsockopt(SOCKET s, int32_t level, int32_t option, const char* value, int32_t valueLength);
int32_t getsockopt(SOCKET s, int32_t level, int32_t option, char* value, int32_t* valueLength);

}  // namespace ws
