// Bounds that keep one client, or one address, from starving the others:
// the connections one client (one link) may hold, the connection processes
// that may wait for a login (server-wide and per peer address) and the time a
// connection has to log in.
//
// Contract: the values come from section "QZServer" of "QZ.INI"
// (ReadConnectionLimits; a value below 1 keeps the default). A connection
// past a bound is refused before any process is made for it: it reads the
// refusal (-12) and is closed. A connection process that has not logged in
// within the time is asked to close, and ends the normal way.
#pragma once

#include <cstdint>

struct ConnectionLimits {
  int32_t connectionsPerClient;     // CLIENTCONNECTIONS
  int32_t waitingLogins;            // WAITINGLOGINS
  int32_t waitingLoginsPerAddress;  // WAITINGLOGINSPERADDRESS
  int32_t loginSeconds;             // LOGINSECONDS
};

constexpr ConnectionLimits kDefaultConnectionLimits = {64, 1000, 200, 30};

void ReadConnectionLimits();
void SetConnectionLimits(const ConnectionLimits& limits);
const ConnectionLimits& CurrentConnectionLimits();

// True when a new connection of `clientKey` on `component` must be refused.
bool ConnectionOverLimits(int16_t component, int32_t clientKey);
// Asks the connection processes whose login time has run out to close;
// answers how many were asked.
int32_t CloseLateLogins(uint32_t nowTicks);
