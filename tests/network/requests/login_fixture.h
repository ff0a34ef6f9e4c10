// The fixture of the login and server request tests: the loopback component,
// a scheduler, connection processes running the request loop, and a fake of
// what the requests need of users, the structure and the administration.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "network/component/loopback_component.h"
#include "network/component/net_registry.h"
#include "network/component/net_wrappers.h"
#include "network/lifetime/connection_groups.h"
#include "network/requests/login_requests.h"
#include "network/requests/login_services.h"
#include "network/requests/login_throttle.h"
#include "network/requests/request_codes.h"
#include "network/requests/request_dispatcher.h"
#include "network/requests/request_headers.h"
#include "network/requests/request_loop.h"
#include "network/requests/session_tokens.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "tests/network/server_fixture.h"

using Bytes = std::vector<uint8_t>;

// Read as a reply header this is status 0 and a length of -1. Reply() cannot make it, since it
// takes the length from the data, so a request that is not served stays distinct from an empty
// success.
inline const Bytes kNotServed = {0, 0, 0xFF, 0xFF, 0xFF, 0xFF};

inline Bytes Reply(int16_t status, const Bytes& data = {}) {
  Bytes wire(kReplyHeaderSize);
  EncodeReplyHeader({status, int32_t(data.size())}, wire.data());
  wire.insert(wire.end(), data.begin(), data.end());
  return wire;
}

// The text fields of a login body are 32 bytes apart, so a text must keep to 31 characters; a
// longer one would run into the next field.
inline void PutText(Bytes* body, size_t offset, const std::string& text) {
  (*body)[offset] = uint8_t(text.size());
  std::memcpy(body->data() + offset + 1, text.data(), text.size());
}

// Length-prefixed strings at 0, 32, 64 and 96 (station, user, password, process name) and the API
// client flag at 128.
inline Bytes LoginBody(const std::string& user, const std::string& password, bool api = false) {
  Bytes body(kLoginBodySize, 0);
  PutText(&body, 0, "Station 7");
  PutText(&body, 32, user);
  PutText(&body, 64, password);
  PutText(&body, 96, "Client process");
  body[128] = api ? 1 : 0;
  return body;
}

// A password system of two users: 1 the designer ("secret"), 5 "ann" ("pw"),
// who is in the API group 3.
struct FakeServices {
  // The lambdas below capture nothing, so what they record has to be static. It outlasts a test:
  // SetUp resets only refreshes and settings.
  static inline int refreshes = 0;
  static inline int16_t lastUser = 0;
  static inline int16_t maskProcess = 0;
  static inline uint8_t mask[32] = {};
  static inline int32_t queryLimit = 0;
  static inline uint32_t flushBack = 0;
  static inline std::string logPath;
  static inline bool stopped = false;
  static inline uint16_t settings = 0;

  static LoginServices Make(bool passwords) {
    LoginServices s = {};
    // Left empty without a password system; the other services are filled in either way.
    if (passwords) s.passwordSystemInUse = [] { return true; };
    // Only ann is known by name. The designer, user 1, is not found this way, so a designer's
    // login has to be recognised by another route and then pass checkUserPassword as user 1.
    s.userNumberByName = [](ConstStringPtr name) -> int16_t {
      return std::string(reinterpret_cast<const char*>(name + 1), name[0]) == "ann" ? 5 : -1;
    };
    s.checkUserPassword = [](int16_t user, ConstStringPtr password) {
      const std::string p(reinterpret_cast<const char*>(password + 1), password[0]);
      return (user == 1 && p == "secret") || (user == 5 && p == "pw");
    };
    s.setProcessUser = [](int16_t user) { lastUser = user; };
    s.userInGroup = [](int16_t user, int16_t group) { return user == 5 && group == 3; };
    s.apiGroup = []() -> int16_t { return 3; };
    s.structureSettings = []() { return settings; };
    s.passwordChangeCounter = []() -> int32_t { return 0x01020304; };
    s.structureCodeState = []() -> int32_t { return 2; };
    s.refreshAdministration = [] { ++refreshes; };
    s.setTableMask = [](int16_t process, const uint8_t* m) {
      maskProcess = process;
      std::memcpy(mask, m, 32);
    };
    s.setQueryLimit = [](int16_t, int32_t limit) { queryLimit = limit; };
    s.autoSaveInterval = []() -> int32_t { return 2; };
    s.wakeCacheFlush = [](uint32_t back) { flushBack = back; };
    s.selectLogFile = [](const char* path) -> int16_t {
      logPath = path;
      return -120;
    };
    s.stopLog = [] { stopped = true; };
    return s;
  }
};

class LoginRequestsTest : public NetworkServerTest {
 protected:
  void SetUp() override {
    RequestLoopHooks hooks = {};
    hooks.dispatch = RequestDispatch;
    ASSERT_NO_FATAL_FAILURE(StartServer(hooks, ServerOptions()));
    FakeServices::refreshes = 0;
    FakeServices::settings = 0;
    UseServices(false);
    // Login failures are kept outside the fixture; those of an earlier test would otherwise count
    // against the logins of this one.
    ForgetLoginFailures();
  }
  void TearDown() override {
    // The server stops first, while its connection processes can still call the services. These
    // are withdrawn afterwards, because the installed address is that of a member of this fixture.
    StopServer();
    SetLoginDelays(kDefaultLoginDelays);
    ForgetLoginFailures();
    InstallLoginServices(nullptr);
    ForgetAllSessionTokens();
  }
  // The loopback component on the virtual clock unless a test says otherwise.
  virtual NetworkServerOptions ServerOptions() const { return {}; }
  void UseServices(bool passwords) {
    services_ = FakeServices::Make(passwords);
    InstallLoginServices(&services_);
  }
  static int32_t Client(int32_t key, int16_t* process) {
    const int32_t c = LoopbackConnect(key);
    *process = StartRequestProcess(1, c, key);
    Passes();
    // A new connection greets with two bytes 0xFF. Taking them here keeps them out of the reply
    // that the first Exchange returns.
    EXPECT_EQ(LoopbackReceive(c), (Bytes{0xFF, 0xFF}));
    return c;
  }
  static Bytes Exchange(int32_t c, int16_t code, const Bytes& body = {}) {
    Bytes wire(kRequestHeaderSize);
    EncodeRequestHeader({code, int32_t(body.size())}, wire.data());
    wire.insert(wire.end(), body.begin(), body.end());
    LoopbackSend(c, wire.data(), int32_t(wire.size()));
    // The connection process runs only when the scheduler does, so the reply is there only after
    // these passes. Whatever arrived is returned in one piece, including data streamed behind the
    // announced length.
    Passes();
    return LoopbackReceive(c);
  }
  // Logs in and answers the token the reply carried.
  static SessionToken LogIn(int32_t c, const Bytes& body) {
    const Bytes reply = Exchange(c, RQ_LOGIN, body);
    SessionToken token{};
    EXPECT_EQ(reply.size(), size_t(kReplyHeaderSize + kSessionTokenSize));
    // EXPECT does not stop the function, so the size is tested again before the copy; a short
    // reply would otherwise be read past its end.
    if (reply.size() == size_t(kReplyHeaderSize + kSessionTokenSize)) {
      std::memcpy(token.bytes, reply.data() + kReplyHeaderSize, kSessionTokenSize);
    }
    return token;
  }

  LoginServices services_ = {};
};

