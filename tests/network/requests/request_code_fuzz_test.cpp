// Every request code from 0 to 196, with malformed bodies, sent by a real
// TCP client through the built-in TCP/IP component to a logged-in
// connection of an open database. Each answer must carry a status the
// protocol knows, a code without a handler must answer "not served", and the
// server must answer a ping after every request and at the end; the
// sanitizers catch any read past a body and any leak.
#include <random>
#include <set>
#include <string>
#include <vector>

#include "database_fixture.h"
#include "engine/engine.h"
#include "network/lifetime/server_run.h"
#include "network/requests/client_messages.h"
#include "network/requests/engine_service_requests.h"
#include "network/requests/named_selection_requests.h"
#include "network/requests/process_requests.h"
#include "network/tcpip/tcp_component.h"
#include "shell/users/password_hashes.h"
#include "tests/network/tcpip/tcp_test_support.h"

namespace {

// Every code the fuzz sends; the test fails when one of 0..196 is missing.
const int16_t kFuzzedCodes[] = {
    0, RQ_CLOSE, RQ_RECORD_LOAD, RQ_RECORD_LOAD_SELECT, RQ_RECORD_SAVE, RQ_SELECTED_RECORD, RQ_SELECTED_RECORD_SET,
    RQ_SELECTION_SIZE_SET, RQ_RECORD_DELETE, RQ_RECORD_DELETE_CURRENT, RQ_RECORD_UNLOAD, RQ_TRANSACTION_START,
    RQ_TRANSACTION_VALIDATE, RQ_TRANSACTION_CANCEL, RQ_NAMED_FLAG_SET, RQ_NAMED_FLAG_CLEAR, RQ_SELECTION_DELETE,
    RQ_SELECT_ALL, RQ_TABLE_RECORD_COUNT, RQ_SELECTION_FROM_BITMAP, RQ_SELECTION_TO_BITMAP,
    RQ_SELECTION_FIND_RECORD, RQ_SELECT_ONE_RECORD, RQ_SELECTION_STATE, RQ_RESOURCE_GET, RQ_RESOURCE_ADD,
    RQ_RESOURCE_REPLACE, 27, 28, RQ_RESOURCE_REMOVE, RQ_RESOURCE_GET_INDEXED, 31, RQ_RESOURCE_CATALOGUE,
    RQ_RESOURCE_UNIQUE_ID, RQ_NOTIFICATIONS_ON, RQ_QUERY_ITEMS, RQ_SELECTION_SORT, RQ_SELECTION_RECORDS,
    RQ_CACHE_FLUSH, RQ_SELECTION_DELETE_MARKED, RQ_SELECTION_REMOVE_POSITION, RQ_NOTIFICATIONS_POLL,
    RQ_RESOURCE_GET_HELD, RQ_RESOURCE_RELEASE, RQ_LOGIN, RQ_RESOURCE_HOLDER, RQ_PROCESS_INFO, RQ_INDEX_DELETE,
    RQ_INDEX_BUILD, RQ_SELECTION_SET_POSITION, RQ_TABLE_DEFINITION, RQ_TABLE_COUNT, RQ_RECORD_FIELD_VALUES,
    RQ_RECORD_UNLOCK_CURRENT, RQ_RECORD_SAVE_FIELDS, RQ_RECORD_CREATE_FIELDS, RQ_STRUCTURE_RESOURCE, 57, 58, 59,
    RQ_PACKAGE_TABLE, RQ_COMMAND_TABLE, 62, RQ_RESOURCE_ID_OF_NAME, RQ_CURRENT_RECORD_VALUES, RQ_FIELD_NUMBERS,
    RQ_TABLE_CREATE, RQ_TABLE_CREATE_DEFINED, RQ_TABLE_DEFINITION_REBUILD, RQ_PROCESS_LIST, 70, 71,
    RQ_PASSWORDS_IN_USE, RQ_PASSWORD_CHECK, RQ_USER_GROUP_LIST, RQ_USER_GROUP_STORE, RQ_USER_GET,
    RQ_GROUPS_REPLACE, RQ_PASSWORD_VERSION, RQ_RECORD_FIND_BY_KEY, RQ_NEGATIVE_GROUPS_REPLACE,
    RQ_USERS_RESOURCE_GET, RQ_USERS_RESOURCE_PUT, RQ_NAMED_SELECTION_COPY, RQ_NAMED_SELECTION_USE,
    RQ_NAMED_SELECTION_CLEAR, RQ_NAMED_SELECTION_CUT, 87, RQ_SEQUENCE_NEXT, RQ_RECORD_GOTO, RQ_RECORDS_LOAD_PAGE,
    RQ_SELECTION_VALUES, RQ_VALUES_TO_RECORDS, RQ_RELATE_MANY, RQ_DISTINCT_VALUES_TEXT, RQ_TABLE_READ_ONLY,
    RQ_TABLE_READ_WRITE, RQ_QUERY_ITEMS_IN_SELECTION, 98, RQ_TABLE_NAMES, 100, RQ_CLIENT_COUNT,
    RQ_USER_PROCESS_COUNT, RQ_FIELD_SUM, RQ_FIELD_AVERAGE, RQ_FIELD_MIN, RQ_FIELD_MAX, RQ_DATABASE_FILE_GET,
    RQ_DATABASE_FILE_PUT, RQ_SEGMENT_READ, RQ_SEGMENT_WRITE, RQ_LOG_SELECT, RQ_BACKUP_START, RQ_BACKUP_START_ALT,
    RQ_SELECTION_RANGE_BITMAP, RQ_INDEX_BUILD_CANCEL, RQ_BACKUP_BLOCK, RQ_STRUCTURE_STAMP, 118, 119, 120,
    RQ_STRUCTURE_FILE, RQ_RELATION_LOOKUP, RQ_SELECTION_REDUCE, RQ_SELECT_BY_INDEX_RANGE, RQ_RECORD_LOCK_HOLDER,
    RQ_SERVER_DATE, RQ_SERVER_TIME, RQ_AUTO_RELATIONS, RQ_SELECTION_AS_LIST, RQ_TABLE_MASK_SET,
    RQ_SELECTION_ADD_RECORD, RQ_PACKAGE_GROUP_RELOAD, RQ_DATABASE_FILE_EXISTS, RQ_SEQUENCE_STATE, RQ_RECORD_LOCK,
    RQ_RECORD_LOCK_TO_READ, RQ_RECORD_LOCK_TO_WRITE, 138, 139, RQ_REFUSED, RQ_CURRENT_RECORD_TEXTS,
    RQ_TRANSACTION_NEW_COUNT, RQ_PLUGIN_FOLDER_LIST, RQ_PLUGIN_FILE_GET, 145, RQ_PROCESS_START, RQ_PROCESS_FIND,
    RQ_PROCESS_SET_VARIABLES, RQ_PROCESS_GET_VARIABLES, RQ_QUERY_LIMIT_SET, RQ_QUERY_DESTINATION,
    RQ_SET_HAS_RECORD, RQ_SET_COUNT, RQ_SET_FROM_SELECTION, RQ_SET_CREATE_EMPTY, RQ_SET_ADD_REMOVE, RQ_SET_STORE,
    RQ_SET_GET, RQ_SET_CLEAR, RQ_SET_CURRENT, RQ_SET_COMBINE, RQ_SET_COPY, RQ_BROADCAST_ITEMS, RQ_SET_LIST,
    RQ_NAMED_SELECTION_LIST, RQ_DISTINCT_VALUES_ARRAY, RQ_SET_TABLE, RQ_RESOURCE_ID_BY_NAME, RQ_RESOURCE_NAME,
    RQ_RESOURCE_SET_NAME, RQ_RECORDS_TO_SELECTION, RQ_DATABASE_PARAMETER, RQ_MESSAGE_REGISTER,
    RQ_MESSAGE_UNREGISTER, RQ_MESSAGE_RECEIVERS, RQ_MESSAGE_POST, RQ_MESSAGE_RECEIVE, 178, RQ_PASSWORD_MODULE_CALL,
    RQ_PASSWORD_MODULE_IN_GROUP, RQ_PASSWORD_MODULE_ENTRIES, RQ_PASSWORD_MODULE_PRIVILEGED,
    RQ_NAMED_SELECTION_RECORDS, RQ_QUERY_BY_VALUE, 185, 186, RQ_INSTALLATION_OWNER, 188,
    RQ_RECORDS_LOAD_PAGE_TRACKED, RQ_SEGMENT_FULL, 191, RQ_STRUCTURE_CODE_STATE, RQ_COMPILED_MODE,
    RQ_PROCESS_SERIAL, RQ_PING, 196};

// The statuses the protocol answers with: success, the Mac-style errors, the
// system's own codes (55000 to 55999), the named-set statuses, the stream,
// folder and framework codes, and the few fixed markers of the handlers.
bool KnownStatus(int16_t status) {
  const int32_t unsignedReading = uint16_t(status);
  if (status >= -260 && status <= 0) return true;
  if (unsignedReading >= 55000 && unsignedReading <= 55999) return true;
  if (status <= kStatusSetBase && status > kStatusSetBase - 100) return true;
  for (int16_t fixed : {-4444, -5000, -10502, 1, 3, 4, 5, 100, 213, 218}) {
    if (status == fixed) return true;
  }
  return false;
}

class RequestCodeFuzzTest : public DatabaseRequestsTest {
 protected:
  NetworkServerOptions ServerOptions() const override {
    NetworkServerOptions options;
    options.component = TcpComponentEntry;
    options.virtualClock = false;
    options.readSchedulerSettings = false;
    return options;
  }
  void SetUp() override {
    SetSocketLayerAnyAddress(LoopbackAddress());
    // Port 0: the system picks a free one.
    sandbox_.WriteFile("C/Windows/tcp.opt", std::string("VERS\0\0\0\x04\0\0\x06\x50PORT\0\0\0\x02\0\0", 22));
    DatabaseRequestsTest::SetUp();
    if (HasFatalFailure()) return;
    // The bodies' wrong passwords would make their address wait ever longer;
    // those waits are tested on their own.
    SetLoginDelays({0, 0, 0});
    // A check of a missing account costs a key derivation too: a cheap one.
    SetPasswordIterations(1000);
    ASSERT_EQ(NcPublish(reinterpret_cast<ConstStringPtr>("\x04" "Fuzz"), 1), 0);
    port_ = TcpListenerPort(NcSlot(1)->context);
    ASSERT_NE(port_, 0);
    // The scheduler polls the components while a database process is set;
    // negative, it hands nothing over to one.
    databaseProcess = -1;
  }
  void TearDown() override {
    client_.reset();
    Pump([] { return false; }, 20);
    databaseProcess = 0;
    ReleaseWhatRequestsLeft();
    SetPasswordIterations(0);
    DatabaseRequestsTest::TearDown();
    SetSocketLayerAnyAddress(0);
  }

  // Runs the server until `done` or the passes run out; the clock moves a
  // tick a pass, then in growing steps of at most ten seconds (short of the
  // link's time-outs) so that a request that sleeps for its ticks ends;
  // pending connections are accepted and queued index jobs carried out.
  bool Pump(const std::function<bool()>& done, int32_t passes = 3000) {
    int64_t step = 1000000 / 60;
    for (int32_t pass = 0; pass < passes; ++pass) {
      Passes(1);
      // The test stands for the database process: it takes what the
      // scheduler's poll found.
      if (pendingComponent != 0) {
        acceptComponent = pendingComponent;
        acceptConnection = pendingConnection;
        acceptClientKey = pendingClientKey;
        pendingComponent = 0;
        AcceptConnection(acceptComponent);
        acceptComponent = 0;
      }
      // The input decides the answers; only a crash, a leak or a hang counts.
      if (IndexJobCount > 0) (void)IndexingProcessEntry();
      if (done()) return true;
      AdvanceClock(step);
      if (pass > 20 && step < 10 * 1000000) step = step * 3 / 2;
      // The sockets need a little real time now and then.
      if (pass % 4 == 3) usleep(20);
    }
    return false;
  }
  // The data frames of the current connection gathered into `stream_`; a
  // close frame marks the connection gone.
  void Collect() {
    client_->Take();
    Bytes& r = client_->received;
    while (r.size() >= 12) {
      const uint8_t type = r[0];
      const uint32_t length = type == kFrameData ? LoadBE32(&r[4]) : 0;
      if (r.size() < 12 + length) break;
      if (type == kFrameData && LoadBE16(&r[2]) == link_) {
        stream_.insert(stream_.end(), r.begin() + 12, r.begin() + 12 + length);
      }
      if (type == kFrameClose && LoadBE16(&r[2]) == link_) closed_ = true;
      r.erase(r.begin(), r.begin() + 12 + ptrdiff_t(length));
    }
  }
  void Send(int16_t code, const Bytes& body) {
    Bytes header(kRequestHeaderSize);
    EncodeRequestHeader({code, int32_t(body.size())}, header.data());
    client_->Send(Frame(kFrameData, link_, kRequestHeaderSize, header));
    if (!body.empty()) client_->Send(Frame(kFrameData, link_, uint32_t(body.size()), body));
  }
  // A new link with one connection, logged in; the previous link goes.
  void Open() {
    client_ = std::make_unique<RawClient>(port_);
    ASSERT_TRUE(client_->Connected());
    ASSERT_TRUE(Pump([&] {
      client_->Take();
      return client_->received.size() >= 72;
    }));
    client_->received.erase(client_->received.begin(), client_->received.begin() + 72);
    stream_.clear();
    closed_ = false;
    client_->Send(Frame(kFrameOpen, link_, 0));
    ASSERT_TRUE(Pump([&] {
      Collect();
      return stream_.size() >= 2;
    })) << "no acceptance";
    ASSERT_EQ(Bytes(stream_.begin(), stream_.begin() + 2), (Bytes{0xFF, 0xFF}));
    stream_.clear();
    Send(RQ_LOGIN, LoginBody("anyone", ""));
    ASSERT_TRUE(Pump([&] {
      Collect();
      return stream_.size() >= size_t(kReplyHeaderSize);
    })) << "no login answer";
    ASSERT_EQ(StatusOf(stream_), 0);
    Pump([] { return false; }, 2);
    Collect();
    stream_.clear();
  }
  // Sends one request and a ping; the answer to the request, or empty when
  // the connection closed (the ping's answer is then not awaited).
  bool Survives(int16_t code, const Bytes& body, Bytes* answer) {
    stream_.clear();
    Send(code, body);
    if (!closed_) Send(RQ_PING, {});
    const Bytes ping = {0, 0, 1, 0, 0, 0, 1};
    const bool ended = Pump([&] {
      Collect();
      return closed_ || (stream_.size() >= ping.size() && std::equal(ping.begin(), ping.end(), stream_.end() - 7));
    });
    *answer = stream_;
    return ended;
  }

  static std::vector<Bytes> MalformedBodies(std::mt19937& random) {
    std::vector<Bytes> bodies = {{}, {0xFF}, Bytes(6, 0), Bytes(42, 0xFF)};
    for (size_t size : {2, 4, 8, 34, 43, 80, 300}) {
      Bytes b(size);
      for (uint8_t& byte : b) byte = uint8_t(random());
      bodies.push_back(b);
    }
    // Counts and lengths at their largest where a body would carry them.
    Bytes counts(64, 0);
    for (size_t i = 0; i + 4 <= counts.size(); i += 4) StoreLE32(counts.data() + i, 0x7FFFFFF0);
    bodies.push_back(counts);
    // A process start block asking for many parameters, and a variable
    // exchange naming this connection's process with a huge count.
    Bytes start(76, 0);
    start[0] = 1, start[1] = 'M', start[32] = 1, start[33] = 'P';
    StoreLE32(start.data() + 64, 0x7FFFFFFF);
    StoreLE16(start.data() + 72, 0x7FFF);
    bodies.push_back(start);
    return bodies;
  }

  uint16_t port_ = 0;
  std::unique_ptr<RawClient> client_;
  const uint16_t link_ = 1;
  Bytes stream_;
  bool closed_ = false;
};

TEST_F(RequestCodeFuzzTest, EveryCodeWithMalformedBodiesIsAnsweredAndTheServerGoesOn) {
  std::set<int16_t> listed(std::begin(kFuzzedCodes), std::end(kFuzzedCodes));
  for (int16_t code = 0; code <= kLastRequestCode + 1; ++code) ASSERT_TRUE(listed.count(code)) << code << " missing";

  std::mt19937 random(125);
  transactionGateTicks = 30;
  for (int16_t code : kFuzzedCodes) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const RequestEntry* entry = RequestEntryOf(code);
    const bool served = entry && entry->handler;
    for (const Bytes& body : MalformedBodies(random)) {
      if (closed_) {
        ASSERT_NO_FATAL_FAILURE(Open());
      }
      Bytes answer;
      ASSERT_TRUE(Survives(code, body, &answer)) << code << " with " << body.size() << " bytes";
      ASSERT_GE(answer.size(), size_t(kReplyHeaderSize)) << code << " with " << body.size() << " bytes";
      const ReplyHeader reply = DecodeReplyHeader(answer.data());
      if (!served) {
        EXPECT_EQ(Bytes(answer.begin(), answer.begin() + kReplyHeaderSize), kNotServed) << code;
      } else {
        EXPECT_TRUE(KnownStatus(reply.status)) << code << " answered " << reply.status;
      }
    }
  }
  ASSERT_NO_FATAL_FAILURE(Open());
  Bytes answer;
  ASSERT_TRUE(Survives(RQ_PING, {}, &answer));
  EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 7), (Bytes{0, 0, 1, 0, 0, 0, 1}));
}

}  // namespace
