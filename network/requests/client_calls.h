// Registered clients and the method calls queued for them.
//
// A client registers under a name (at most 31 characters) with a number the
// server keeps with it (its client key); the list keeps registration order.
// QueueClientCall copies a call message and queues the copy for every
// registered client whose name equals the client name the message carries
// at byte 32 (a PString in 32 bytes, after the method name), compared as the
// language compares texts; a message that no client matches is dropped. A
// client collects its calls oldest first.
//
// Ownership: the list owns the queued copies; TakeClientCall hands one to
// the caller. All of it is changed only by code that does not yield.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

constexpr int32_t kClientCallNameOffset = 32;
constexpr int32_t kClientCallHeaderSize = 134;

struct RegisteredClient {
  Str31 name;
  int32_t number;
};

// Registers a client; nothing when one with that number is registered.
void RegisterClient(ConstStringPtr name, int32_t number);
// Removes the client of that number and drops its queued calls.
void UnregisterClient(int32_t number);
// The registered clients in registration order.
std::vector<RegisteredClient> RegisteredClients();
// Queues copies of the message (which stays the caller's); 1 (the message
// was handled, even when dropped). A message shorter than the call header
// is refused with 0.
int16_t QueueClientCall(Handle message);
// The oldest call queued for the client, now the caller's; null for none.
Handle TakeClientCall(int32_t number);
// Calls waiting for the client.
int32_t ClientCallCount(int32_t number);
// Forgets every client and frees every queued call.
void ReleaseRegisteredClients();
