// QZOpen's sessions against a scripted server (scripted_server.h).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "framework/core/host/entry_codes.h"
#include "plugins/qzopen/commands.h"
#include "plugins/qzopen/qzopen_host.h"
#include "plugins/qzopen/remote_session.h"
#include "plugins/qzopen/request_builders.h"
#include "plugins/qzopen/session_table.h"
#include "plugins/qzopen/wire_values.h"
#include "tests/plugins/qzopen/scripted_server.h"

namespace qzopen {
namespace {

TEST_F(OpenSessionTest, AcceptanceChoosesTheByteOrderOfTheHandshake) {
  for (bool other : {false, true}) {
    SCOPED_TRACE(other);
    server_ = ScriptedServer{};
    server_.otherOrder = other;
    gReadAt = 0;
    ASSERT_EQ(Open(), 0);
    // The handshake's header: code 44 and the body's length in the server's order.
    const uint8_t* h = server_.received.data();
    EXPECT_EQ(other ? LoadBE16(h) : LoadLE16(h), 44);
    EXPECT_EQ(other ? LoadBE32(h + 2) : LoadLE32(h + 2), uint32_t(kLoginBodySize));
    // Its body carries the reserved user name and no password; the API byte is set.
    const uint8_t* probe = h + kHeaderSize;
    EXPECT_EQ(std::memcmp(probe + kLoginSlotSize, kHandshakeUserName, 4), 0);
    EXPECT_EQ(probe[2 * kLoginSlotSize], 0);
    EXPECT_EQ(probe[kLoginApiByte], 1);
    // The real login follows with the caller's block.
    const uint8_t* login = probe + kLoginBodySize + kHeaderSize;
    EXPECT_EQ(std::memcmp(login + 2 * kLoginSlotSize + 1, "secret", 6), 0);
    EXPECT_EQ(session_->swap, other);
    EXPECT_EQ(session_->serverVersion, 1798u);
    ASSERT_EQ(SessionClose(session_), 0);
    session_ = nullptr;
  }
}

TEST_F(OpenSessionTest, RefusalsAndOldServersOpenNoSession) {
  struct Case {
    bool refuse;
    uint32_t version;
    int16_t login;
    int16_t expected;
  } cases[] = {
      {true, 0, 0, -12},
      {false, 1360, 0, kErrServerTooOld},
      {false, 1361, 0, 0},
      {false, 1798, int16_t(55558 - 65536), -9978},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    server_ = ScriptedServer{};
    gReadAt = 0;
    if (c.refuse) {
      server_.U16(uint16_t(-12));
    } else {
      server_.Accept();
      server_.Handshake(c.version);
      server_.Login(c.login);
    }
    uint8_t body[kLoginBodySize];
    Login(body);
    EXPECT_EQ(SessionOpen(5, kTcpComponentKind, 77, body, &session_), c.expected);
    EXPECT_EQ(session_ != nullptr, c.expected == 0);
    EXPECT_EQ(server_.closed, c.expected != 0);
    if (session_ != nullptr) (void)SessionClose(session_);
    session_ = nullptr;
  }
}

TEST_F(OpenSessionTest, UnservedRequestAndTheReplyBound) {
  ASSERT_EQ(Open(), 0);
  server_.ReplyHeader(0, -1);
  int32_t count = 5;
  EXPECT_EQ(RequestTableRecordCount(session_, 1, &count), kErrNotServed);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(session_->Free());

  // A length past the bound closes the session before anything is allocated.
  server_.ReplyHeader(0, INT32_MAX);
  EXPECT_EQ(RequestTableRecordCount(session_, 1, &count), kErrNoMemory);
  EXPECT_TRUE(server_.closed);
  EXPECT_EQ(RequestTableRecordCount(session_, 1, &count), kErrNoSession);
}

TEST_F(OpenSessionTest, RepliesUpToTheBufferSizeLandInTheReceiveBuffer) {
  ASSERT_EQ(Open(), 0);
  for (int32_t size : {kSessionBufferSize, kSessionBufferSize + 1}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> data(size_t(size), 0);
    StoreLE32(data.data(), uint32_t(size));
    std::memset(session_->receiveBuffer.get(), 0, 4);
    server_.Reply(0, data);
    int32_t count = 0;
    ASSERT_EQ(RequestTableRecordCount(session_, 1, &count), 0);
    EXPECT_EQ(count, size);
    EXPECT_EQ(LoadLE32(session_->receiveBuffer.get()), size == kSessionBufferSize ? uint32_t(size) : 0u);
  }
}

TEST_F(OpenSessionTest, WordMaskCoversWholeWordsAndLeavesTheCallersBlock) {
  const uint32_t mask = 0x5A5A5A5A;
  ASSERT_EQ(Open(1798, mask), 0);
  Sent();
  uint8_t body[7] = {1, 2, 3, 4, 5, 6, 7};
  const std::vector<uint8_t> before(body, body + 7);
  server_.Reply(0, {});
  ASSERT_EQ(SessionSendRequest(44, body, 7, session_, nullptr), 0);
  ASSERT_EQ(server_.received.size(), size_t(kHeaderSize + 7));
  const uint8_t* wire = server_.received.data() + kHeaderSize;
  EXPECT_EQ(LoadLE32(wire), LoadLE32(body) ^ mask);
  EXPECT_EQ(std::vector<uint8_t>(wire + 4, wire + 7), std::vector<uint8_t>(body + 4, body + 7));
  EXPECT_EQ(std::vector<uint8_t>(body, body + 7), before);
}

TEST_F(OpenSessionTest, AsynchronousSessionRefusesASecondRequest) {
  ASSERT_EQ(Open(), 0);
  ASSERT_EQ(SessionSetAsync(session_), 0);
  std::vector<uint8_t> data(4);
  StoreLE32(data.data(), 12);
  server_.Reply(0, data);
  int32_t count = 0;
  ASSERT_EQ(RequestTableRecordCount(session_, 1, &count), 0);
  Sent();
  int32_t other = 0;
  EXPECT_EQ(RequestTableRecordCount(session_, 2, &other), kErrBusy);
  EXPECT_TRUE(server_.received.empty());
  EXPECT_EQ(SessionClearAsync(session_), kErrBusy);
  int16_t r;
  while ((r = SessionPoll(session_)) == 1) {
  }
  EXPECT_EQ(r, 0);
  EXPECT_EQ(count, 12);
  EXPECT_EQ(SessionClearAsync(session_), 0);
}

TEST_F(OpenSessionTest, SortLevelsBeyondTheBufferGoInABlockOfTheirOwn) {
  ASSERT_EQ(Open(), 0);
  for (int16_t levels : {int16_t(106), int16_t(107)}) {
    SCOPED_TRACE(levels);
    Sent();
    std::vector<SortLevel> sort(size_t(levels), SortLevel{2, 1, false});
    sort.back().descending = true;
    std::memset(session_->sendBuffer.get(), 0xEE, 8);
    server_.Reply(0, {});
    ASSERT_EQ(RequestSelectionSort(session_, 1, levels, sort.data()), 0);
    const int32_t length = kQueryHeaderSize + levels * kQueryItemSize;
    ASSERT_EQ(server_.writeLengths.size(), 2u);
    EXPECT_EQ(server_.writeLengths[1], length);
    EXPECT_EQ(length, levels == 106 ? 10180 : 10276);
    const uint8_t* body = server_.received.data() + kHeaderSize;
    EXPECT_EQ(LoadLE16(body), uint16_t(levels));
    EXPECT_EQ(body[kQueryHeaderSize + 4], kSortAscending);
    EXPECT_EQ(body[length - kQueryItemSize + 4], kSortDescending);
    EXPECT_EQ(session_->sendBuffer.get()[0] == 0xEE, levels == 107);
  }
}

TEST_F(OpenSessionTest, OlderServersTakeAtMostThirtyQueryItems) {
  for (uint32_t version : {1363u, 1364u}) {
    SCOPED_TRACE(version);
    server_ = ScriptedServer{};
    gReadAt = 0;
    if (session_ != nullptr) (void)SessionClose(session_);
    session_ = nullptr;
    ASSERT_EQ(Open(version), 0);
    Sent();
    std::vector<uint8_t> block(kQueryHeaderSize + 31 * kQueryItemSize, 0);
    StoreLE16(block.data(), 31);
    StoreLE16(block.data() + 2, 1);
    std::vector<uint8_t> found(4);
    StoreLE32(found.data(), 3);
    server_.Reply(0, found);
    int32_t n = 0;
    EXPECT_EQ(RequestQueryItems(session_, 35, block.data(), &n), version == 1363 ? kErrTooManyItems : 0);
    EXPECT_EQ(server_.received.empty(), version == 1363);
    if (version == 1364) {
      EXPECT_EQ(n, 3);
      // Items of table 0 were given the block's table.
      EXPECT_EQ(LoadLE16(block.data() + kQueryHeaderSize + 2), 1);
    }
  }
}

TEST_F(OpenSessionTest, ServerOfTheOtherOrderGetsReversedFieldsAndRealsStayExtended) {
  server_.otherOrder = true;
  ASSERT_EQ(Open(), 0);
  Sent();
  uint8_t extended[kExtendedSize];
  DoubleToExtended(2.5, extended);
  server_.Reply(0, std::vector<uint8_t>(extended, extended + kExtendedSize));
  uint8_t value[kExtendedSize];
  ASSERT_EQ(RequestAggregate(session_, 103, 3, 4, value), 0);
  double d = 0;
  std::memcpy(&d, value, sizeof d);
  EXPECT_EQ(d, 2.5);
  const uint8_t* body = server_.received.data() + kHeaderSize;
  EXPECT_EQ(LoadBE16(server_.received.data()), 103);
  EXPECT_EQ(LoadBE16(body), 4);
  EXPECT_EQ(LoadBE16(body + 2), 3);
  EXPECT_EQ(LoadBE32(body + 14), 0xFFFFFFFFu);
}

// A record's values from a server of the other order: offsets, types and
// integers reversed, the real in the extended form, text with a 32-bit
// length; a list whose offset points past its block is refused whole.
TEST_F(OpenSessionTest, RecordValuesFromTheOtherOrder) {
  server_.otherOrder = true;
  ASSERT_EQ(Open(), 0);
  std::vector<uint8_t> list(16, 0);
  auto be16 = [&](uint16_t v) { list.push_back(uint8_t(v >> 8)); list.push_back(uint8_t(v)); };
  auto be32 = [&](uint32_t v) { be16(uint16_t(v >> 16)); be16(uint16_t(v)); };
  const uint32_t offsets[4] = {16, 22, 28, 40};
  for (int i = 0; i < 4; ++i) StoreBE32(list.data() + 4 * i, offsets[i]);
  be16(kWireLongint); be32(70000);
  be16(kWireAlpha); list.insert(list.end(), {3, 'A', 'd', 'a'});
  be16(kWireReal);
  uint8_t real[kExtendedSize];
  DoubleToExtended(-0.5, real);
  list.insert(list.end(), real, real + kExtendedSize);
  be16(kWireText); be32(0);
  server_.Reply(0, list);
  uint8_t fields[12] = {};
  StoreLE16(fields, 4);
  StoreLE16(fields + 2, 1);
  for (int i = 0; i < 4; ++i) StoreLE16(fields + 4 + 2 * i, uint16_t(i + 1));
  Handle values = nullptr;
  uint8_t locked = 9;
  ASSERT_EQ(RequestRecordValues(session_, 52, fields, &values, &locked), 0);
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(locked, 0);
  EXPECT_EQ(LoadLE16(fields), 4);  // the caller's block is back in its order
  const auto* bytes = reinterpret_cast<const uint8_t*>(*values);
  const int32_t size = HandleByteSize(values);
  WireValue v;
  ASSERT_EQ(ValueListGet(bytes, size, 4, 1, &v), 0);
  EXPECT_EQ(v.type, kWireLongint);
  EXPECT_EQ(LoadLE32(v.fixed), 70000u);
  ASSERT_EQ(ValueListGet(bytes, size, 4, 2, &v), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.alpha + 1), v.alpha[0]), "Ada");
  ASSERT_EQ(ValueListGet(bytes, size, 4, 3, &v), 0);
  double d = 0;
  std::memcpy(&d, v.fixed, sizeof d);
  EXPECT_EQ(d, -0.5);
  ASSERT_EQ(ValueListGet(bytes, size, 4, 4, &v), 0);
  EXPECT_EQ(v.type, kWireText);
  EXPECT_EQ(v.size, 0);
  EXPECT_EQ(v.data, nullptr);
  FreeHandle(values);

  StoreBE32(list.data() + 12, uint32_t(list.size()));
  server_.Reply(int16_t(kStatusLocked), list);
  StoreLE16(fields, 4);
  EXPECT_EQ(RequestRecordValues(session_, 52, fields, &values, &locked), kErrBadList);
  EXPECT_EQ(values, nullptr);
}

TEST(OpenWireValues, ExtendedRealsBothWays) {
  struct Case {
    double value;
    uint8_t bytes[kExtendedSize];
  } cases[] = {
      {1.0, {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
      {0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {-2.0, {0xC0, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0}},
      {0.75, {0x3F, 0xFE, 0xC0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    uint8_t out[kExtendedSize];
    DoubleToExtended(c.value, out);
    EXPECT_EQ(std::memcmp(out, c.bytes, kExtendedSize), 0);
    EXPECT_EQ(ExtendedToDouble(out), c.value);
  }
  uint8_t pi[kExtendedSize];
  DoubleToExtended(3.141592653589793, pi);
  EXPECT_EQ(ExtendedToDouble(pi), 3.141592653589793);
}

// A value list to send, for a server of the other order: count, keys,
// types and numbers reversed, the used length in the trailer as it is; a
// type without wire form leaves the list as it was.
TEST(OpenWireValues, ValueListForTheOtherOrder) {
  Handle list = ValueListNew(true, 2);
  ASSERT_NE(list, nullptr);
  WireValue integer;
  integer.type = kWireInteger;
  StoreLE16(integer.fixed, 0x0102);
  ASSERT_EQ(ValueListAppend(true, list, 7, integer), 0);
  WireValue text;
  text.type = kWireText;
  text.size = 2;
  text.data = AllocHandle(2);
  std::memcpy(*text.data, "hi", 2);
  // A locked list grows and stays locked.
  LockHandle(list);
  ASSERT_EQ(ValueListAppend(true, list, 8, text), 0);
  EXPECT_NE(GetHandleFlags(list) & kHandleLocked, 0);
  UnlockHandle(list);
  FreeHandle(text.data);
  WireValue none;
  none.type = 5;
  EXPECT_EQ(ValueListAppend(true, list, 9, none), kErrNoWireForm);
  const std::vector<uint8_t> expected = {0, 2, 0, 7, 0, 8, 1, 2, 0, 8, 0, 2, 0, 0, 0, 2, 'h', 'i', 18, 0, 0, 0};
  ASSERT_EQ(HandleByteSize(list), int32_t(expected.size()));
  const auto* bytes = reinterpret_cast<const uint8_t*>(*list);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + expected.size()), expected);
  EXPECT_EQ(ValueListUsed(list), 18);
  FreeHandle(list);
}

// The host's assistant as the host answers it: the name zero-terminated in
// the text field, the handle field the address of a variable holding the
// address of the chosen address text (-1 after a cancel).
const char* gAssistantName = "";
intptr_t gAssistantChoice = -1;
int16_t gAssistantCode = 0;

int16_t gBusyDuringAssistant = -1;

void AssistantHost(int16_t code, EntryParamBlock* block) {
  gAssistantCode = code;
  gBusyDuringAssistant = Globals() != nullptr ? Globals()->pluginBusy : -1;
  std::memset(block->text, 0, sizeof block->text);
  std::memcpy(block->text, gAssistantName, std::strlen(gAssistantName));
  block->handle = &gAssistantChoice;
}

TEST_F(OpenSessionTest, TheAssistantsChoiceIsLookedUp) {
  KeepHost(AssistantHost);
  static char address[256] = "127.0.0.1:19812";
  gAssistantName = "Office";
  gAssistantChoice = reinterpret_cast<intptr_t>(address);
  Str255 name;
  intptr_t found = 0;
  EXPECT_EQ(ChooseServerWithAssistant(name, &found, kTcpComponentKind, 77), 0);
  EXPECT_EQ(gAssistantCode, HostWireCode(EX_CONNECTION_ASSISTANT));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Office");
  EXPECT_EQ(found, 5);

  gAssistantName = "";
  gAssistantChoice = -1;
  EXPECT_EQ(ChooseServerWithAssistant(name, &found, kTcpComponentKind, 77), kErrAssistantCancelled);
  EXPECT_EQ(name[0], 0);
  EXPECT_EQ(found, 0);
  KeepHost(nullptr);
}

class OpenSessionTableTest : public OpenSessionTest {
 protected:
  void SetUp() override {
    OpenSessionTest::SetUp();
    ASSERT_TRUE(GlobalsCreate());
    ASSERT_EQ(ComponentsInit(true, kTcpComponentKind), 0);
    connection_ = ConnectionAdd(kTcpComponentKind, 5);
  }
  void TearDown() override {
    GlobalsRelease();
    OpenSessionTest::TearDown();
  }
  int16_t OpenNumbered(int32_t* number, int16_t loginStatus = 0) {
    server_.Accept();
    server_.Handshake(1798);
    server_.Login(loginStatus);
    uint8_t user[256] = "\x04" "Anna";
    std::memcpy(password_, "\x06secret", 7);
    return SessionTableOpen(connection_, number, SessionLogin{user, password_, nullptr, nullptr});
  }
  int32_t connection_ = 0;
  uint8_t password_[256] = {};
};

TEST_F(OpenSessionTableTest, WrongPasswordLeavesTheTableAndEmptiesThePassword) {
  int32_t number = -1;
  EXPECT_EQ(OpenNumbered(&number, int16_t(55558 - 65536)), -9978);
  EXPECT_TRUE(Globals()->sessions.empty());
  EXPECT_EQ(password_[0], 0);
  EXPECT_EQ(ConnectionFind(connection_)->sessionCount, 0);
}

TEST_F(OpenSessionTableTest, SessionNumbersAreNeverReused) {
  int32_t a = -1, b = -1, c = -1;
  ASSERT_EQ(OpenNumbered(&a), 0);
  ASSERT_EQ(OpenNumbered(&b), 0);
  EXPECT_EQ(ConnectionFind(connection_)->sessionCount, 2);
  ASSERT_EQ(SessionTableClose(SessionTableFind(a, nullptr)), 0);
  ASSERT_EQ(OpenNumbered(&c), 0);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 2);
  RemoteSession* found = nullptr;
  EXPECT_EQ(SessionTableFind(a, &found), 0);
  EXPECT_EQ(SessionTableFind(c, &found), 2);
  EXPECT_NE(found, nullptr);
  EXPECT_EQ(SessionTableOpen(99, &c, SessionLogin{}), kErrNoConnection);
}

// A server is kept only once a connection to it opened and closed again;
// one that does not answer leaves no connection and its error.
TEST_F(OpenSessionTableTest, FindServerTriesTheServerFirst) {
  int16_t kind = kTcpComponentKind;
  uint8_t address[256] = "\x0f" "127.0.0.1:19812";
  int32_t reference = -1;
  void* params[] = {&kind, address, &reference};
  const size_t before = Globals()->connections.size();
  ASSERT_EQ(RunCommand(7, Params{params}), 0);
  EXPECT_EQ(server_.opens, 1);
  EXPECT_TRUE(server_.closed);
  EXPECT_EQ(Globals()->connections.size(), before + 1);
  ASSERT_NE(ConnectionFind(reference), nullptr);
  EXPECT_EQ(ConnectionFind(reference)->name[0], 15);

  server_.openResult = -23;
  EXPECT_EQ(RunCommand(7, Params{params}), -23);
  EXPECT_EQ(server_.opens, 2);
  EXPECT_EQ(reference, 0);
  EXPECT_EQ(Globals()->connections.size(), before + 1);
  kind = 3;
  EXPECT_EQ(RunCommand(7, Params{params}), 10129);
}

int32_t gAlertsShown = 0;
void CountAlert(ConstStringPtr, ConstStringPtr) { ++gAlertsShown; }

// The assistant's choice becomes a connection; while it runs the plug-in
// is busy. An empty choice is a cancel: no connection, the outputs reset,
// and no alert even with the error alert on.
TEST_F(OpenSessionTableTest, ChooseServerThroughTheAssistant) {
  KeepHost(AssistantHost);
  SetAlertShower(CountAlert);
  Globals()->alertFlag = 1;
  static char address[256] = "127.0.0.1:19812";
  gAssistantName = "Office";
  gAssistantChoice = reinterpret_cast<intptr_t>(address);
  int16_t kind = kTcpComponentKind, unused = 0;
  uint8_t name[256] = {};
  int32_t reference = -1;
  void* params[] = {&kind, name, &reference, &unused};
  const size_t before = Globals()->connections.size();
  ASSERT_EQ(RunCommand(6, Params{params}), 0);
  EXPECT_EQ(gBusyDuringAssistant, 1);
  EXPECT_EQ(Globals()->pluginBusy, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Office");
  ASSERT_NE(ConnectionFind(reference), nullptr);
  EXPECT_EQ(ConnectionFind(reference)->address, 5);

  gAssistantName = "";
  gAssistantChoice = -1;
  EXPECT_EQ(RunCommand(6, Params{params}), kErrAssistantCancelled);
  EXPECT_EQ(name[0], 0);
  EXPECT_EQ(reference, 0);
  EXPECT_EQ(Globals()->connections.size(), before + 1);
  EXPECT_EQ(gAlertsShown, 0);
  SetAlertShower(nullptr);
  KeepHost(nullptr);
}

// While a long request waits with the option on, the process yields to
// the host; a command on the same session meanwhile is refused as busy,
// while the poll is still answered. After it the session is free again.
int32_t gYieldSession = -1;
int16_t gBusyAnswer = 0, gPollAnswer = -1;
int32_t gPolled = -9;
void YieldingHost(int16_t code, EntryParamBlock* block) {
  if (code != HostWireCode(EX_PROCESS_SCHEDULE) || gBusyAnswer != 0) return;
  int16_t table = 1;
  int32_t count = 5;
  void* counting[] = {&gYieldSession, &table, &count};
  gBusyAnswer = RunCommand(15, Params{counting});
  void* polling[] = {&gYieldSession, &gPolled};
  gPollAnswer = RunCommand(101, Params{polling});
}

TEST_F(OpenSessionTableTest, AWaitingSessionRefusesOtherCommandsButAnswersItsPoll) {
  ASSERT_EQ(OpenNumbered(&gYieldSession), 0);
  Globals()->checkFlag = 0;
  int32_t option = 5;
  void* setOption[] = {&option, &gYieldSession};
  ASSERT_EQ(RunCommand(73, Params{setOption}), 0);
  KeepHost(YieldingHost);
  Sent();
  server_.Reply(0, {});
  int16_t table = 1;
  void* deleting[] = {&gYieldSession, &table};
  EXPECT_EQ(RunCommand(26, Params{deleting}), 0);
  EXPECT_EQ(gBusyAnswer, kErrBusySession);
  EXPECT_EQ(gPollAnswer, 0);
  EXPECT_EQ(gPolled, 1);
  // One request went out: the refused command sent nothing.
  const std::vector<SentRequest> sent = SentRequests(server_);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].code, 16);
  EXPECT_EQ(Globals()->sessions[0].busy, 0);
  KeepHost(nullptr);
}

}  // namespace
}  // namespace qzopen
