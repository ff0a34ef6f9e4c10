// Bounds that keep one visitor, or a crowd of idle connections, from locking
// the web port: the connections the web processes may hold at once, in all
// and from one peer address, and the time a connection has to send its whole
// request header.
//
// Contract: the values come from section "QZServer" of "QZ.INI"
// (ReadWebConnectionLimits, called with the web settings at each start; a
// value below 1 keeps the default; all connections are held to
// kWebConnectionsMost, and one address to no more than all). A connection
// past a bound gets the 503 refusal at its hand-off and is closed before any
// process takes it, so its socket is free again at once. A web process whose
// header has not come within the time is asked to close (CloseLateWebRequests,
// from the web server process): its read gives up, and the connection is
// closed without a reply and without a log line, as any unreadable request.
#pragma once

#include <cstdint>

#include "network/network.h"

struct WebConnectionLimits {
  int32_t connections;             // WEBCONNECTIONS
  int32_t connectionsPerAddress;   // WEBCONNECTIONSPERADDRESS
  int32_t requestSeconds;          // WEBREQUESTSECONDS
};

// The web port never takes more than half of the TCP/IP component's socket
// table: the client port keeps the rest, and a refusal always finds a socket
// to be accepted on and answered.
constexpr int32_t kWebConnectionsMost = kSocketTableMax / 2;
constexpr WebConnectionLimits kDefaultWebConnectionLimits = {128, 32, 20};

void ReadWebConnectionLimits();
void SetWebConnectionLimits(const WebConnectionLimits& limits);
const WebConnectionLimits& CurrentWebConnectionLimits();
// The header's time, in ticks.
uint32_t WebRequestTicks();

// True when one more connection from `peer` (IPv4, host order; 0 when the
// transport does not say) would pass a bound.
bool WebConnectionOverLimits(uint32_t peer);
// Asks the web processes whose header read has lasted past the time to
// close; answers how many were asked.
int32_t CloseLateWebRequests(uint32_t nowTicks);
