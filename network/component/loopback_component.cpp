/*
 * Answers the component's selectors from process memory: connections with a byte queue for each
 * direction, peer addresses, a protocol code and a reject switch, all shared by the entry and the
 * client functions. A client connects first, a listen poll then hands its number to the server
 * side, and reads and writes name that number. Bytes the client sends are offered at once to a
 * waiting read, while the server's writes collect until the client takes them. Nothing is locked,
 * so calls must not overlap across threads.
 */
#include "network/component/loopback_component.h"

#include <cstring>
#include <deque>
#include <map>

namespace {

struct LoopConnection {
  int32_t clientKey = 0;
  bool announced = false;
  bool serverClosed = false;
  bool clientGone = false;
  std::deque<uint8_t> toServer;
  std::vector<uint8_t> toClient;
  std::vector<uint8_t> begun;             // c_WriteBegin's bytes
  // At most one read waits per connection. The block stays the caller's and must remain valid
  // until its result is written or c_Close drops it.
  NetComponentBlock* pendingRead = nullptr;
};

// Closed connections stay here until LoopbackReset, so the client can still take what the server
// wrote before closing.
std::map<int32_t, LoopConnection> connections;
std::map<int32_t, uint32_t> peerAddresses;  // by client key
// Numbers start at 1 because c_Listen answers 0 when nobody is waiting.
int32_t nextConnection = 1;
int16_t protocol = kLoopbackProtocol;
// The first byte is the length of the text, 8 for "Loopback", and has to change with it.
unsigned char componentName[] = "\x08Loopback";
// While set, a new client is closed at once instead of announced.
bool rejecting = false;

// Completes a pending read when its bytes are there or the peer has gone.
void ServePendingRead(LoopConnection& c) {
  NetComponentBlock* block = c.pendingRead;
  if (!block) return;
  // This comes before the queue is looked at, so a read fails after a hang-up even if enough bytes
  // are queued.
  if (c.clientGone || c.serverClosed) {
    c.pendingRead = nullptr;
    block->result = kLoopbackClosed;
    return;
  }
  // A read gets all its bytes or none: with 6 queued and 10 wanted, the 6 stay queued until 4 more
  // arrive.
  if (c.toServer.size() < size_t(block->length)) return;
  auto* out = static_cast<uint8_t*>(block->buffer);
  for (int32_t i = 0; i < block->length; ++i) {
    out[i] = c.toServer.front();
    c.toServer.pop_front();
  }
  c.pendingRead = nullptr;
  block->result = 0;
}

LoopConnection* Find(int32_t connection) {
  auto it = connections.find(connection);
  return it == connections.end() ? nullptr : &it->second;
}

}  // namespace

void LoopbackSetProtocol(int16_t code) { protocol = code; }

void LoopbackReset() {
  // Pending blocks are not touched: their processes' stacks may be gone.
  connections.clear();
  peerAddresses.clear();
  nextConnection = 1;
  protocol = kLoopbackProtocol;
  rejecting = false;
}

void LoopbackComponentEntry(NetComponentBlock* block) {
  LoopConnection* c = nullptr;
  switch (block->selector) {
    case c_Init:
      block->context = 1;
      block->name = componentName;
      block->optionValue = protocol;
      block->result = 0;
      return;
    case c_Idle:
      for (auto& [id, each] : connections) ServePendingRead(each);
      block->activity = 0;
      block->result = 0;
      return;
    case c_Listen:
      block->result = 0;
      if (block->length == kListenAccept) return;  // always a new client
      for (auto& [id, each] : connections) {
        // The map is ordered by number and numbers only rise until a reset, so the client that
        // connected first is reported first.
        if (!each.announced && !each.serverClosed) {
          each.announced = true;
          if (rejecting) {
            each.serverClosed = true;
            // The poll goes on after a rejected client: with three waiting, one poll closes all
            // three and answers connection 0.
            continue;
          }
          block->connection = id;
          block->link = each.clientKey;
          return;
        }
      }
      block->connection = 0;
      return;
    case c_ToggleReject:
      rejecting = block->optionValue != 0;
      block->result = 0;
      return;
    case c_Close:
      if ((c = Find(block->connection)) != nullptr) {
        // Whoever waited on a read has abandoned it: its block is not written.
        c->serverClosed = true;
        c->pendingRead = nullptr;
      }
      block->result = 0;
      return;
    case c_Read:
      c = Find(block->connection);
      // A second read while one is waiting is refused, and the first keeps waiting.
      if (!c || c->serverClosed || c->pendingRead) {
        block->result = kLoopbackClosed;
        return;
      }
      c->pendingRead = block;
      // Pending is set before the attempt, which overwrites it when the read can finish now; the
      // other way round, a finished read would be marked pending again.
      block->result = 1;
      ServePendingRead(*c);
      return;
    case c_WriteBegin:
    case c_Write: {
      c = Find(block->connection);
      if (!c || c->serverClosed || c->clientGone || block->length < 0) {
        block->result = kLoopbackClosed;
        return;
      }
      auto* data = static_cast<const uint8_t*>(block->buffer);
      std::vector<uint8_t>& target = block->selector == c_WriteBegin ? c->begun : c->toClient;
      // The held bytes must go in before the new ones: c_WriteBegin with "AB" and then c_Write
      // with "CD" gives the client "ABCD".
      if (block->selector == c_Write) {
        c->toClient.insert(c->toClient.end(), c->begun.begin(), c->begun.end());
        c->begun.clear();
      }
      target.insert(target.end(), data, data + block->length);
      block->result = 0;
      return;
    }
    case c_GetOption: {
      // It cannot encrypt; of the options it knows only the peer's address.
      auto known = peerAddresses.find(block->link);
      if (block->optionCode == kOptionPeerAddress && known != peerAddresses.end()) {
        block->optionValue = intptr_t(known->second);
        block->result = 0;
        return;
      }
      block->result = kNetErrUnknownOption;
      return;
    }
    default:
      block->result = 0;
      return;
  }
}

void LoopbackSetPeerAddress(int32_t clientKey, uint32_t address) { peerAddresses[clientKey] = address; }

int32_t LoopbackConnect(int32_t clientKey) {
  int32_t id = nextConnection++;
  connections[id].clientKey = clientKey;
  return id;
}

void LoopbackSend(int32_t connection, const void* data, int32_t length) {
  LoopConnection* c = Find(connection);
  if (!c || length <= 0) return;
  auto* bytes = static_cast<const uint8_t*>(data);
  c->toServer.insert(c->toServer.end(), bytes, bytes + length);
  ServePendingRead(*c);
}

std::vector<uint8_t> LoopbackReceive(int32_t connection) {
  LoopConnection* c = Find(connection);
  if (!c) return {};
  std::vector<uint8_t> out;
  // The swap empties the queue, so each byte is handed out once. Bytes held by c_WriteBegin are
  // not among them until a c_Write follows.
  out.swap(c->toClient);
  return out;
}

bool LoopbackServerClosed(int32_t connection) {
  LoopConnection* c = Find(connection);
  // An unknown number counts as closed, which includes every connection from before a reset.
  return !c || c->serverClosed;
}

void LoopbackHangUp(int32_t connection) {
  LoopConnection* c = Find(connection);
  if (!c) return;
  c->clientGone = true;
  // Serving here ends a waiting read at once instead of at the next c_Idle.
  ServePendingRead(*c);
}
