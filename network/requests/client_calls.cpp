/*
 * Keeps a list of named clients in memory, each with its own queue of message copies. Number
 * lookups go through FindClientQueue, while a message is spread by name, so one message can land
 * in several queues. A queued handle leaves its queue either through TakeClientCall or through
 * FreeCalls, which frees it.
 */
#include "network/requests/client_calls.h"

#include <cstring>
#include <deque>

#include "foundation/text/text_compare.h"
#include "platform/mem/handles.h"

namespace {

struct ClientQueue {
  RegisteredClient client;
  std::deque<Handle> calls;  // owned, oldest first
};

std::vector<ClientQueue>& Clients() {
  static std::vector<ClientQueue> clients;
  return clients;
}

// The pointer leads into the vector and holds only until a client is added or removed.
ClientQueue* FindClientQueue(int32_t number) {
  for (ClientQueue& q : Clients())
    if (q.client.number == number) return &q;
  return nullptr;
}

void FreeCalls(ClientQueue* q) {
  for (Handle h : q->calls) FreeHandle(h);
  q->calls.clear();
}

}  // namespace

void RegisterClient(ConstStringPtr name, int32_t number) {
  if (FindClientQueue(number)) return;
  ClientQueue q{};
  q.client.number = number;
  // A longer name is cut: a length byte of 40 is stored as 31, which fills the Str31 exactly.
  q.client.name[0] = uint8_t(name[0] > 31 ? 31 : name[0]);
  std::memcpy(q.client.name + 1, name + 1, q.client.name[0]);
  Clients().push_back(std::move(q));
}

void UnregisterClient(int32_t number) {
  auto& clients = Clients();
  for (auto it = clients.begin(); it != clients.end(); ++it)
    if (it->client.number == number) {
      // The deque holds bare handles that its destructor does not free, so they must go before the
      // erase.
      FreeCalls(&*it);
      clients.erase(it);
      return;
    }
}

std::vector<RegisteredClient> RegisteredClients() {
  std::vector<RegisteredClient> out;
  for (const ClientQueue& q : Clients()) out.push_back(q.client);
  return out;
}

int16_t QueueClientCall(Handle message) {
  if (!message || HandleByteSize(message) < kClientCallHeaderSize) return 0;
  Str31 addressed;
  const uint8_t* at = reinterpret_cast<const uint8_t*>(*message) + kClientCallNameOffset;
  addressed[0] = uint8_t(at[0] > 31 ? 31 : at[0]);
  std::memcpy(addressed + 1, at + 1, addressed[0]);
  const int32_t size = HandleByteSize(message);
  for (ClientQueue& q : Clients()) {
    // Names need not be unique, since only the number is checked at registration, so the search
    // goes on after a match.
    if (ComparePStrTextMode1(q.client.name, addressed) != kTextsEqual) continue;
    Handle copy = AllocHandle(size);
    if (!copy) continue;  // that client misses the call; the others get theirs
    std::memcpy(*copy, *message, size_t(size));
    q.calls.push_back(copy);
  }
  return 1;
}

Handle TakeClientCall(int32_t number) {
  ClientQueue* q = FindClientQueue(number);
  if (!q || q->calls.empty()) return nullptr;
  Handle h = q->calls.front();
  q->calls.pop_front();
  return h;
}

int32_t ClientCallCount(int32_t number) {
  ClientQueue* q = FindClientQueue(number);
  return q ? int32_t(q->calls.size()) : 0;
}

void ReleaseRegisteredClients() {
  for (ClientQueue& q : Clients()) FreeCalls(&q);
  Clients().clear();
}
