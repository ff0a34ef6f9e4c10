/*
 * Sends login requests over loopback connections and checks the reply bytes together with what a
 * login leaves in the process context, such as the user number and the word mask. Client starts a
 * connection process and takes its greeting; LogIn or Exchange then carries the body, and the
 * installed services decide who the user is. The installation is global, so a test picks its
 * services before its first login. A handshake has to come before any masked body, since its reply
 * carries the mask used from then on.
 */
#include "network/requests/login_requests.h"

#include "login_fixture.h"
#include "platform/base/endian.h"

namespace {

TEST_F(LoginRequestsTest, WithoutPasswordSystemEveryLoginSucceedsAsUserZeroWithAToken) {
  InstallLoginServices(nullptr);
  int16_t process = 0;
  const int32_t c = Client(11, &process);
  const SessionToken token = LogIn(c, LoginBody("anyone", "anything"));
  const ProcessContext* context = LiveProcessContext(process);
  EXPECT_EQ(context->request.userNumber, 0);
  EXPECT_EQ(context->request.loggedIn, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(context->name + 1), context->name[0]), "Client process");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(context->request.stationName + 1),
                        context->request.stationName[0]),
            "Station 7");
  EXPECT_TRUE(CheckSessionToken(1, 11, token));
  SessionToken other = token;
  // One flipped bit must already be enough for the token to be refused.
  other.bytes[15] ^= 1;
  EXPECT_FALSE(CheckSessionToken(1, 11, other));
  EXPECT_FALSE(CheckSessionToken(1, 12, token)) << "another client's key";

  const SessionToken second = LogIn(c, LoginBody("anyone", "anything"));
  EXPECT_FALSE(CheckSessionToken(1, 11, token)) << "a new login replaces the token";
  EXPECT_TRUE(CheckSessionToken(1, 11, second));

  EXPECT_EQ(Exchange(c, RQ_CLOSE), Reply(0));
  Passes();
  EXPECT_FALSE(CheckSessionToken(1, 11, second)) << "forgotten with the client's last connection";
}

TEST_F(LoginRequestsTest, PasswordLoginsAnswerTheirStatus) {
  UseServices(true);
  // The designer is named through the password: its letters stand in the user name with an x after
  // each, so sxexcxrxextx spells secret. axbxcxdx spells abcd in the same way, but abcd is not
  // user 1's password. The short body of 100 bytes ends before the API flag at 128.
  struct Case {
    const char* name;
    Bytes body;
    int16_t status;
    int16_t user;
  } cases[] = {
      {"unknown user, told as a wrong password", LoginBody("bob", "pw"), kLoginWrongPassword, -1},
      {"wrong password", LoginBody("ann", "nope"), kLoginWrongPassword, -1},
      {"right", LoginBody("ann", "pw"), 0, 5},
      {"designer named through the password", LoginBody("sxexcxrxextx", "secret"), 0, 1},
      {"designer pattern, wrong password", LoginBody("axbxcxdx", "abcd"), kLoginWrongPassword, -1},
      {"API client in the API group", LoginBody("ann", "pw", true), 0, 5},
      {"short body", Bytes(100, 0), kStatusBadBody, -1},
  };
  for (const Case& k : cases) {
    int16_t process = 0;
    const int32_t c = Client(20, &process);
    const Bytes reply = Exchange(c, RQ_LOGIN, k.body);
    // Decoding the header below needs that many bytes, hence the fatal check.
    ASSERT_GE(reply.size(), size_t(kReplyHeaderSize)) << k.name;
    EXPECT_EQ(DecodeReplyHeader(reply.data()).status, k.status) << k.name;
    EXPECT_EQ(reply.size(), size_t(kReplyHeaderSize + (k.status == 0 ? kSessionTokenSize : 0))) << k.name;
    EXPECT_EQ(LiveProcessContext(process)->request.userNumber, k.user) << k.name;
    // Key 20 is used again by the next case, so this connection is closed and the scheduler run
    // before it starts.
    Exchange(c, RQ_CLOSE);
    Passes();
  }
}

TEST_F(LoginRequestsTest, ApiClientsNeedTheStructureAndTheGroup) {
  UseServices(true);
  int16_t process = 0;
  const int32_t c = Client(21, &process);
  // A designer who is not in the API group.
  EXPECT_EQ(Exchange(c, RQ_LOGIN, LoginBody("sxexcxrxextx", "secret", true)), Reply(kLoginApiNotInGroup));
  EXPECT_EQ(LiveProcessContext(process)->request.userNumber, -1);
  EXPECT_EQ(FakeServices::lastUser, -1) << "the refused user does not stay the process's";
  // The fake reads this value at each call, so no new installation is needed. ann has the right
  // password and is in group 3, which leaves the setting as the reason for the refusal.
  FakeServices::settings = kStructureRefusesApiClients;
  EXPECT_EQ(Exchange(c, RQ_LOGIN, LoginBody("ann", "pw", true)), Reply(kLoginApiNotAllowed));
  EXPECT_EQ(LiveProcessContext(process)->request.userNumber, -1);
  EXPECT_EQ(LiveProcessContext(process)->request.apiClient, 1);
  EXPECT_EQ(FakeServices::refreshes, 2) << "every login refreshes the administration window";
}

TEST_F(LoginRequestsTest, HandshakeAnswersItsBlockThenMasksTheConnection) {
  UseServices(true);
  compiledModeFlag = 0;
  int16_t process = 0;
  const int32_t c = Client(22, &process);
  const std::string name(reinterpret_cast<const char*>(kHandshakeUserName + 1), kHandshakeUserName[0]);
  const Bytes reply = Exchange(c, RQ_LOGIN, LoginBody(name, ""));
  ASSERT_EQ(reply.size(), size_t(kReplyHeaderSize + kHandshakeBlockSize)) << "no user: no token";
  const uint8_t* block = reply.data() + kReplyHeaderSize;
  EXPECT_EQ(int16_t(LoadLE16(block)), -1);
  EXPECT_EQ(LoadLE32(block + 2), 0xF0010706u);
  EXPECT_EQ(LoadLE32(block + 6), 0xF0010700u);
  const uint32_t mask = LoadLE32(block + 10);
  EXPECT_EQ(mask & kWordMaskPattern, kWordMaskPattern);
  EXPECT_EQ(block[14], 0);
  EXPECT_EQ(LiveProcessContext(process)->request.wordMask, int32_t(mask));
  EXPECT_EQ(LiveProcessContext(process)->request.userNumber, -1);

  // From now on bodies travel masked both ways.
  Bytes body(kLoginBodySize);
  const Bytes plain = LoginBody("ann", "pw");
  body = plain;
  // Only the body is masked. Exchange writes the header in clear, and the reply's header is
  // likewise left out of the unmasking below.
  XorWordMask(body.data(), int32_t(body.size()), mask);
  const Bytes login = Exchange(c, RQ_LOGIN, body);
  ASSERT_EQ(login.size(), size_t(kReplyHeaderSize + kSessionTokenSize));
  EXPECT_EQ(LiveProcessContext(process)->request.userNumber, 5);
  Bytes version = Exchange(c, RQ_PASSWORD_VERSION);
  ASSERT_EQ(version.size(), size_t(kReplyHeaderSize + 4));
  // XOR undoes itself, so the same call unmasks. It starts at the first data byte, where the mask
  // starts too.
  XorWordMask(version.data() + kReplyHeaderSize, 4, mask);
  EXPECT_EQ(LoadLE32(version.data() + kReplyHeaderSize), 0x01020304u);
}

TEST_F(LoginRequestsTest, WithoutPasswordSystemTheHandshakeAlsoLogsIn) {
  InstallLoginServices(nullptr);
  int16_t process = 0;
  const int32_t c = Client(23, &process);
  const std::string name(reinterpret_cast<const char*>(kHandshakeUserName + 1), kHandshakeUserName[0]);
  const Bytes reply = Exchange(c, RQ_LOGIN, LoginBody(name, ""));
  // A token is added to the handshake block because there is a user now, number 0; with passwords
  // in use the block came alone.
  EXPECT_EQ(reply.size(), size_t(kReplyHeaderSize + kHandshakeBlockSize + kSessionTokenSize));
  EXPECT_EQ(LiveProcessContext(process)->request.userNumber, 0);
}

TEST_F(LoginRequestsTest, BeforeLoginNoStructureUserOrFileData) {
  int16_t process = 0;
  const int32_t c = Client(24, &process);
  const Bytes notLoggedIn = Reply(kStatusNotLoggedIn);
  // The bodies are empty, which the handler of the first code refuses with kStatusBadBody once the
  // client is logged in, as the last check shows. The login is therefore looked at before the
  // body.
  for (int16_t code : {RQ_RESOURCE_GET, RQ_RESOURCE_CATALOGUE, RQ_STRUCTURE_RESOURCE, RQ_STRUCTURE_FILE,
                       RQ_USER_GROUP_LIST, RQ_PLUGIN_FILE_GET, RQ_RESOURCE_SET_NAME}) {
    EXPECT_EQ(Exchange(c, code), notLoggedIn) << code;
  }
  EXPECT_EQ(Exchange(c, RQ_TABLE_DEFINITION), kNotServed);
  // The 2 comes from the fake structureCodeState, least significant byte first.
  EXPECT_EQ(Exchange(c, RQ_STRUCTURE_CODE_STATE), Reply(0, {2, 0, 0, 0})) << "still served";
  LogIn(c, LoginBody("ann", "pw"));
  EXPECT_EQ(Exchange(c, RQ_RESOURCE_GET), Reply(kStatusBadBody)) << "after the login: the handler's answer";
}

}  // namespace
