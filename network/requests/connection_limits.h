// Bounds that keep one client, or one address, from starving the others:
// the connections one client (one link) may hold, the connection processes
// that may wait for a login (server-wide and per peer address) and the time a
// connection has to log in.
//
// Contract: the values come from section "QZServer" of "QZ.INI"
// (ReadConnectionLimits; a value below 1 keeps the default; waiting logins
// are held to kWaitingLoginsMost, and one address to no more than all). A
// connection past a bound is refused before any process is made for it: it
// reads the refusal (-12) and is closed with its link when that carries no
// other connection. A connection process that has not logged in within the
// time is asked to close, and ends the normal way, its link with it. The
// TCP/IP component holds links that carry no connection to the same bounds
// and the same time (SetTcpEmptyLinkBounds).
#pragma once

#include <cstdint>

#include "network/tcpclient/winsock_binding.h"

struct ConnectionLimits {
  int32_t connectionsPerClient;     // CLIENTCONNECTIONS
  int32_t waitingLogins;            // WAITINGLOGINS
  int32_t waitingLoginsPerAddress;  // WAITINGLOGINSPERADDRESS
  int32_t loginSeconds;             // LOGINSECONDS
};

// The sockets of the TCP/IP component's table that waiting clients may never
// take: the listeners, raw web connections and the links of logged-in
// clients keep them.
constexpr int32_t kSocketsKeptFromWaitingLogins = 64;
// Links without a connection and connections without a login are each held
// to the bounds, so together they never pass the rest of the table.
constexpr int32_t kWaitingLoginsMost = (kSocketTableMax - kSocketsKeptFromWaitingLogins) / 2;
constexpr ConnectionLimits kDefaultConnectionLimits = {64, 192, 48, 30};

void ReadConnectionLimits();
void SetConnectionLimits(const ConnectionLimits& limits);
const ConnectionLimits& CurrentConnectionLimits();

// True when a new connection of `clientKey` on `component` must be refused.
bool ConnectionOverLimits(int16_t component, int32_t clientKey);
// Asks the connection processes whose login time has run out to close;
// answers how many were asked.
int32_t CloseLateLogins(uint32_t nowTicks);
