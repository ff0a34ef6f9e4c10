// Bounds on the session processes a crowd of visitors can make: the sessions
// alive at once, in all and started from one peer address.
//
// Contract: the values come from section "QZServer" of "QZ.INI"
// (ReadWebSessionLimits, called with the web settings at each start; a value
// below 1 keeps the default; one address is held to no more than all). A
// request that would start a session past a bound gets the 503 status page
// (56), as when the web processes are at WebMaxTasks, and no process is made.
// A session counts from its start until it is finishing (timed out, refused
// or asked to end).
#pragma once

#include <cstdint>

struct WebSessionLimits {
  int32_t sessions;             // WEBSESSIONS
  int32_t sessionsPerAddress;   // WEBSESSIONSPERADDRESS
};

// A session process holds a stack and its context (some tens of KB once
// touched): a thousand stay within a few tens of MB.
constexpr WebSessionLimits kDefaultWebSessionLimits = {1000, 100};

void ReadWebSessionLimits();
void SetWebSessionLimits(const WebSessionLimits& limits);
const WebSessionLimits& CurrentWebSessionLimits();

// Sessions alive and not finishing: in all, and of those started for `peer`
// (IPv4, host order; 0 counts none).
void CountWebSessions(uint32_t peer, int32_t* all, int32_t* fromPeer);
// True when one more session for `peer` would pass a bound.
bool WebSessionOverLimits(uint32_t peer);
// Notes the address a new session was started for.
void SetWebSessionPeer(int32_t sessionIndex, uint32_t peer);
