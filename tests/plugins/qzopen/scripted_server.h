// A scripted server behind a fake network component for QZOpen's session
// tests: the replies are queued in advance, in the server's byte order, and
// every byte QZOpen writes is kept for the checks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/endian.h"
#include "plugins/qzopen/remote_session.h"
#include "plugins/qzopen/session_table.h"

namespace qzopen {
namespace {

// The other end of the connection: what it will send, what it was sent.
struct ScriptedServer {
  bool otherOrder = false;
  std::vector<uint8_t> toSend;
  std::vector<uint8_t> received;
  // One entry for each write call, which keeps the boundaries that the joined bytes in received
  // lose.
  std::vector<int32_t> writeLengths;
  bool closed = false;
  int32_t opens = 0;
  int32_t openResult = 0;  // c_Open's answer

  void U16(uint16_t v) {
    uint8_t b[2];
    if (otherOrder) StoreBE16(b, v); else StoreLE16(b, v);
    toSend.insert(toSend.end(), b, b + 2);
  }
  void U32(uint32_t v) {
    uint8_t b[4];
    if (otherOrder) StoreBE32(b, v); else StoreLE32(b, v);
    toSend.insert(toSend.end(), b, b + 4);
  }
  // Both words read the same in either byte order, so they can be understood before the order is
  // agreed.
  void Accept() { U16(otherOrder ? 0 : 0xFFFF); }
  // A reply is a two-byte status, a four-byte length and then the data.
  void Reply(int16_t status, const std::vector<uint8_t>& data) {
    U16(uint16_t(status));
    U32(uint32_t(data.size()));
    toSend.insert(toSend.end(), data.begin(), data.end());
  }
  // Queues a header alone, so a test can announce a length that does not match what follows.
  void ReplyHeader(int16_t status, int32_t length) {
    U16(uint16_t(status));
    U32(uint32_t(length));
  }
  // The handshake's block and the login's own answer.
  void Handshake(uint32_t version, uint32_t mask = 0) {
    std::vector<uint8_t> block(16, 0);
    if (otherOrder) {
      StoreBE16(block.data(), 0);
      StoreBE32(block.data() + 2, version);
    } else {
      StoreLE16(block.data(), 0xFFFF);
      StoreLE32(block.data() + 2, version);
    }
    // The mask is stored little-endian in both cases, unlike the version before it.
    StoreLE32(block.data() + 10, mask);
    Reply(0, block);
  }
  void Login(int16_t status = 0) { Reply(status, std::vector<uint8_t>(status == 0 ? 16 : 0, 7)); }
};

// The component entry is a plain function, so it reaches the current test's server through this
// pointer, which must be set before any call.
ScriptedServer* gServer = nullptr;
size_t gReadAt = 0;

void FakeComponent(NetComponentBlock* b) {
  ScriptedServer& s = *gServer;
  switch (b->selector) {
    case c_Init: b->context = 77; b->result = 0; return;
    case c_SetOption: b->result = -10050; return;
    case c_DeInit: case c_Idle: b->result = 0; return;
    case c_FindAddr: b->address = 5; b->result = 0; return;
    // The connection number is filled in even when openResult reports a failure.
    case c_Open: ++s.opens; b->connection = 9; b->result = s.openResult; return;
    case c_Close: s.closed = true; b->result = 0; return;
    // Both write selectors append to one stream, so received shows the bytes as if sent in one
    // piece.
    case c_WriteBegin: case c_Write: {
      const auto* p = static_cast<const uint8_t*>(b->buffer);
      s.received.insert(s.received.end(), p, p + b->length);
      s.writeLengths.push_back(b->length);
      b->result = 0;
      return;
    }
    case c_Read: {
      // A read is all or nothing. With 10 bytes queued and 6 read, asking for 6 more fails and
      // leaves the position at 6.
      if (gReadAt + size_t(b->length) > s.toSend.size()) {
        b->result = -10001;
        return;
      }
      std::memcpy(b->buffer, s.toSend.data() + gReadAt, size_t(b->length));
      gReadAt += size_t(b->length);
      b->result = 0;
      return;
    }
    default: b->result = -10001; return;
  }
}

class OpenSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gServer = &server_;
    gReadAt = 0;
    SetComponentEntry(FakeComponent);
  }
  void TearDown() override {
    // Closing comes first, while the fake entry and gServer are still in place; FakeComponent
    // dereferences gServer on every call.
    if (session_ != nullptr) (void)SessionClose(session_);
    SetReplyLengthLimit(kDefaultReplyLimit);
    ResetComponentEntry();
    gServer = nullptr;
  }
  static void Login(uint8_t body[kLoginBodySize], const char* password = "secret") {
    LoginFields f{};
    f.user[0] = 4;
    std::memcpy(f.user + 1, "Anna", 4);
    f.password[0] = uint8_t(std::strlen(password));
    std::memcpy(f.password + 1, password, f.password[0]);
    EncodeLoginBody(f, body);
  }
  // All three answers are queued before SessionOpen runs, because the fake fails a read at once
  // when bytes are lacking. The 5 and 77 match the address and context that FakeComponent hands
  // out.
  int16_t Open(uint32_t version = 1798, uint32_t mask = 0) {
    server_.Accept();
    server_.Handshake(version, mask);
    server_.Login();
    uint8_t body[kLoginBodySize];
    Login(body);
    return SessionOpen(5, kTcpComponentKind, 77, body, &session_);
  }
  // Forgets what the login wrote, so checks start at the next request.
  void Sent() {
    // Only the record of writes is dropped; queued replies and the read position stay as they are.
    server_.received.clear();
    server_.writeLengths.clear();
  }
  ScriptedServer server_;
  RemoteSession* session_ = nullptr;
};

// The requests the client wrote, cut at their headers (this machine's order
// unless `otherOrder`).
struct SentRequest {
  int16_t code;
  std::vector<uint8_t> body;
};
inline std::vector<SentRequest> SentRequests(const ScriptedServer& server) {
  std::vector<SentRequest> out;
  const std::vector<uint8_t>& b = server.received;
  // Stops when less than a whole header is left, so a partial header at the end yields no request.
  for (size_t at = 0; at + kHeaderSize <= b.size();) {
    const int16_t code = int16_t(server.otherOrder ? LoadBE16(b.data() + at) : LoadLE16(b.data() + at));
    int32_t length = int32_t(server.otherOrder ? LoadBE32(b.data() + at + 2) : LoadLE32(b.data() + at + 2));
    // A negative length counts as no body; converted to size_t it would become huge and swallow
    // the rest.
    if (length < 0) length = 0;
    at += kHeaderSize;
    // The body is clipped to what was written: a header announcing 10 bytes with 4 left gives a
    // body of 4.
    const size_t n = std::min(size_t(length), b.size() - at);
    out.push_back({code, std::vector<uint8_t>(b.begin() + long(at), b.begin() + long(at + n))});
    at += n;
  }
  return out;
}

}  // namespace
}  // namespace qzopen
