// Web sessions through a real web server and curl: the start of a session
// and its redirection, the access check against the users and the web
// authentication method, methods called in a session, the time-out, and
// the session numbers.
#include "web/sessions/web_sessions.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "language/values/value_ops.h"
#include "language/variables/language_state.h"
#include "language/variables/variables.h"
#include "tests/web/pages/dynamic_pages_fixture.h"
#include "tests/web/web_test_accounts.h"
#include "shell/processes/process_services.h"
#include "web/server/session_dispatch.h"
#include "web/server/web_connection.h"
#include "web/sessions/web_session_limits.h"

namespace {

std::string SessionsTestText(const char* name) {
  TaggedValue v;
  MakeUndefinedValue(&v);
  Str255 n = {uint8_t(std::strlen(name))};
  std::memcpy(n + 1, name, n[0]);
  GetInterprocessVariable(n, &v);
  std::string text;
  if (v.tag == kTagText && ValueTextHandle(&v)) text.assign(*ValueTextHandle(&v), ValueTextLength(&v));
  return text;
}

const std::vector<TestMethod> kSessionMethods = {
    {"Auth", {"<>vAuthName:=$5", "<>vAuthPass:=$6", "$0:=($5=\"guest\")"}},
    {"Connect", {"<>vConnUrl:=$1"}},
    {"Hello", {"<>vHello:=\"[\"+$1+\"]\""}},
    {"ShowQ", {"<>vShownQ:=vQ"}},
    {"Barred", {"<>vBarred:=\"ran\""}, 0x08},
    {"COMPILER_WEB", {"<>vCompiled:=\"ran\""}},
};

class WebSessionsTest : public DynamicPagesTest {
 protected:
  void SetUp() override {
    DynamicPagesTest::SetUp();
    // What earlier tests' methods left in the interprocess variables.
    ClearVariableTable(&InterprocessVariables);
    WebNoContext = 0;
    InstallWebSessions();
    UseMethods(kSessionMethods);
    Start();
  }
  void TearDown() override {
    DynamicPagesTest::TearDown();
    SetWebSessionLimits(kDefaultWebSessionLimits);
    RemoveWebSessions();
    DatabaseMethodTable = {0, 0, 0, 0, 0, 0};
    for (Handle h : PositiveUsers) FreeHandle(h);
    PositiveUsers.clear();
    WebDvPass = WebQuzenPass = 0;
    WebGenUser = 0;
    WebCookies = 1;
    xtimeoutw = 18000;
  }
  static int16_t MethodId(ConstStringPtr name) {
    MethodEntry entry;
    const int16_t n = FindMethodByName(ProjectMethods, ProjectMethodCount, name, 1);
    return n > 0 && GetMethodEntry(ProjectMethods, n, &entry) ? entry.id : 0;
  }
  // The session number of a redirection to the session's home.
  static int32_t RedirectedSession(const CurlReply& reply) {
    std::smatch m;
    const std::string location = Header(reply, "Location");
    if (!std::regex_match(location, m, std::regex("/QZHome/%23%23([0-9]+)\\.([0-9]+)"))) return 0;
    return int32_t(std::stol(m[1]));
  }
};

TEST_F(WebSessionsTest, TheFirstRequestStartsASessionAndIsSentToItsHome) {
  const CurlReply first = Curl("/");
  ASSERT_EQ(first.status, 302) << first.head;
  EXPECT_EQ(first.head.rfind("HTTP/1.0 302 Moved Temporarily\r\n", 0), 0u) << first.head;
  const int32_t number = RedirectedSession(first);
  ASSERT_GT(number, 0) << first.head;
  const int32_t index = FindSessionProcess(number);
  ASSERT_GT(index, 0);
  EXPECT_EQ(GetProcessType(int16_t(index)), kProcessTypeWebSession);
  EXPECT_EQ(webServer.SessionCount, 1);

  // A second visitor gets a session of its own.
  const CurlReply second = Curl("/");
  const int32_t other = RedirectedSession(second);
  ASSERT_GT(other, 0) << second.head;
  EXPECT_NE(other, number);
  EXPECT_NE(FindSessionProcess(other), index);
  EXPECT_EQ(FindSessionProcess(0), 0);
  EXPECT_EQ(FindSessionProcess(-2), -2);
}

TEST_F(WebSessionsTest, AFileSentAsItIsStartsNoSession) {
  sandbox_.WriteFile("C/db/site/look.css", "p { color: red }");
  sandbox_.WriteFile("C/db/site/page.htm", "<HTML>tagged</HTML>");
  const int32_t processes = ProcessSlotCount();
  for (int i = 0; i < 5; ++i) {
    const CurlReply plain = Curl("/look.css?v=2");
    ASSERT_EQ(plain.status, 200) << plain.head;
    EXPECT_EQ(plain.body, "p { color: red }");
  }
  EXPECT_EQ(webServer.SessionCount, 0);
  // A page that may hold QZ tags, a missing file and the root still start
  // one, as before.
  for (const char* url : {"/page.htm", "/nothing.css", "/"}) {
    const int32_t before = webServer.SessionCount;
    Curl(url);
    EXPECT_EQ(webServer.SessionCount, before + 1) << url;
  }
  EXPECT_LE(ProcessSlotCount(), processes + 3 + 2);  // the sessions and a pool process or two
}

TEST_F(WebSessionsTest, SessionsPastTheirBoundsAreRefusedWith503) {
  SetWebSessionLimits({3, 2});
  auto from = [&](const char* address) { return Curl("/", {"--interface", address}).status; };
  EXPECT_EQ(from("127.0.0.1"), 302);
  EXPECT_EQ(from("127.0.0.1"), 302);
  EXPECT_EQ(from("127.0.0.1"), 503);  // this address's two
  EXPECT_EQ(from("127.0.0.2"), 302);
  EXPECT_EQ(from("127.0.0.2"), 503);  // all three
  EXPECT_EQ(webServer.SessionCount, 3);
  // A file sent as it is needs no session, so the bound does not touch it.
  sandbox_.WriteFile("C/db/site/look.css", "p {}");
  EXPECT_EQ(Curl("/look.css", {"--interface", "127.0.0.1"}).status, 200);
}

TEST_F(WebSessionsTest, SessionBoundsComeFromTheIniFile) {
  struct Case {
    const char* ini;
    WebSessionLimits expected;
  } cases[] = {
      {"WEBSESSIONS=50\nWEBSESSIONSPERADDRESS=5\n", {50, 5}},
      {"WEBSESSIONS=0\nWEBSESSIONSPERADDRESS=-1\n", kDefaultWebSessionLimits},
      {"WEBSESSIONS=10\nWEBSESSIONSPERADDRESS=40\n", {10, 10}},
  };
  for (const Case& c : cases) {
    sandbox_.WriteFile("C/Windows/QZ.INI", std::string("[QZServer]\n") + c.ini);
    ReadWebSessionLimits();
    EXPECT_EQ(CurrentWebSessionLimits().sessions, c.expected.sessions) << c.ini;
    EXPECT_EQ(CurrentWebSessionLimits().sessionsPerAddress, c.expected.sessionsPerAddress) << c.ini;
  }
}

TEST_F(WebSessionsTest, TheSessionsHomeIsTheHomePageWithItsLinksInTheSession) {
  // Links carry the marker (with relative URLs they would not).
  WebCookies = 0;
  sandbox_.WriteFile("C/db/site/index.html",
                     "<HTML><A HREF=\"next.html\">next</A><IMG SRC=\"logo.gif\">"
                     "<A HREF=\"http://other.example/x\">out</A></HTML>");
  const CurlReply first = Curl("/");
  const int32_t number = RedirectedSession(first);
  ASSERT_GT(number, 0) << first.head;
  const CurlReply home = Curl(Header(first, "Location"));
  ASSERT_EQ(home.status, 200) << home.head;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(home.body, m, std::regex("HREF=\"/QZfile/next\\.html/%23%23([0-9]+)\\.([0-9]+)\"")))
      << home.body;
  EXPECT_EQ(std::stol(m[1]), number);
  EXPECT_NE(home.body.find("SRC=\"/QZBin/logo.gif\""), std::string::npos) << home.body;
  EXPECT_NE(home.body.find("HREF=\"http://other.example/x\""), std::string::npos) << home.body;
  // The link leads to the page, still in the session.
  sandbox_.WriteFile("C/db/site/next.html", "<HTML>the next page</HTML>");
  const CurlReply next = Curl(m[0].str().substr(6, m[0].str().size() - 7));
  EXPECT_EQ(next.status, 200) << next.head;
  EXPECT_NE(next.body.find("the next page"), std::string::npos) << next.body;
  EXPECT_EQ(webServer.SessionCount, 1);
  WebCookies = 1;
}

TEST_F(WebSessionsTest, WithoutPasswordsEveryVisitorRunsAsTheGenericUser) {
  WebGenUser = 7;
  DatabaseMethodTable.webConnection = MethodId(reinterpret_cast<ConstStringPtr>("\x07" "Connect"));
  const CurlReply reply = Curl("/", {"-u", "ann:anything"});
  const int32_t index = FindSessionProcess(RedirectedSession(reply));
  ASSERT_GT(index, 0) << reply.head;
  int16_t user = -1;
  GetProcessUser(int16_t(index), &user, nullptr, nullptr, nullptr);
  EXPECT_EQ(user, 7);
  // The web connection method ran in the session with the URL as $1.
  EXPECT_EQ(SessionsTestText("vConnUrl"), "/");
}

TEST_F(WebSessionsTest, PasswordsAreCheckedAgainstTheUsers) {
  PositiveUsers = {WebTestAccount("Designer", "d-pass"), WebTestAccount("ann", "ann pw")};
  WebDvPass = 1;
  WebQuzenPass = 1;
  const CurlReply wrong = Curl("/", {"-u", "ann:nope"});
  EXPECT_EQ(wrong.status, 401) << wrong.head;
  EXPECT_NE(wrong.head.find("WWW-Authenticate: Basic realm=\"Base.qzs\"\r\n"), std::string::npos) << wrong.head;
  EXPECT_EQ(webServer.RefusedLogins, 1);
  const CurlReply unknown = Curl("/", {"-u", "zed:ann pw"});
  EXPECT_EQ(unknown.status, 401) << unknown.head;
  const CurlReply none = Curl("/");
  EXPECT_EQ(none.status, 401) << none.head;
  EXPECT_EQ(webServer.RefusedLogins, 1);
  // A name is never a pattern: "@" and "a@" name no account, even with the
  // right password of the one they would match.
  for (const char* credentials : {"@:d-pass", "a@:ann pw"}) {
    const CurlReply pattern = Curl("/", {"-u", credentials});
    EXPECT_EQ(pattern.status, 401) << credentials << "\n" << pattern.head;
  }
  EXPECT_EQ(webServer.RefusedLogins, 1);
  // The refused sessions end.
  EXPECT_TRUE(PassUntil([] { return LiveProcessCount() <= 2; }));

  const CurlReply right = Curl("/", {"-u", "ANN:ann pw"});  // names compare without case
  const int32_t index = FindSessionProcess(RedirectedSession(right));
  ASSERT_GT(index, 0) << right.head;
  int16_t user = 0;
  GetProcessUser(int16_t(index), &user, nullptr, nullptr, nullptr);
  EXPECT_EQ(user, 2);
}

TEST_F(WebSessionsTest, TheAuthenticationMethodDecidesForNamesThatAreNoAccount) {
  PositiveUsers = {WebTestAccount("Designer", "d-pass"), WebTestAccount("ann", "ann pw")};
  WebDvPass = 1;
  WebQuzenPass = 1;
  DatabaseMethodTable.webAuthentication = MethodId(reinterpret_cast<ConstStringPtr>("\x04" "Auth"));
  const CurlReply guest = Curl("/", {"-u", "guest:secret"});
  EXPECT_EQ(guest.status, 302) << guest.head;
  EXPECT_EQ(SessionsTestText("vAuthName"), "guest");
  EXPECT_EQ(SessionsTestText("vAuthPass"), "secret");
  const CurlReply other = Curl("/", {"-u", "someone:secret"});
  EXPECT_EQ(other.status, 401) << other.head;
  // A known account's password is checked here; the method gets none.
  const CurlReply ann = Curl("/", {"-u", "ann:ann pw"});
  EXPECT_EQ(SessionsTestText("vAuthName"), "ann");
  EXPECT_EQ(SessionsTestText("vAuthPass"), "");
  EXPECT_EQ(ann.status, 401) << ann.head;  // the method says no to ann
}

TEST_F(WebSessionsTest, AMethodUrlRunsTheMethodInTheSessionWithTheRestOfTheUrl) {
  const int32_t number = RedirectedSession(Curl("/"));
  ASSERT_GT(number, 0);
  const std::string marker = "/%23%23" + std::to_string(number) + ".0";
  Curl("/QZMethod/Hello/extra/part" + marker);
  EXPECT_EQ(SessionsTestText("vHello"), "[/extra/part]");
  // The query of a method URL reaches the session's variables first.
  Curl("/QZMETHOD/ShowQ" + marker + "?vQ=from%20the%20query");
  EXPECT_EQ(SessionsTestText("vShownQ"), "from the query");
  Curl("/QZMETHOD/ShowQ" + marker + "?vQ=second");
  EXPECT_EQ(SessionsTestText("vShownQ"), "second");
  // A visitor's first request may be a GET form's: its query is not part of
  // the method's name nor of $1.
  Curl("/QZMethod/ShowQ?vQ=first");
  EXPECT_EQ(SessionsTestText("vShownQ"), "first");
  Curl("/QZMethod/Hello?vQ=x");
  EXPECT_EQ(SessionsTestText("vHello"), "[]");
  // A method barred from URLs, and one that does not exist, are not found.
  const CurlReply barred = Curl("/QZMethod/Barred" + std::string("/%23%23") + std::to_string(number) + ".1");
  EXPECT_EQ(barred.status, 404) << barred.head;
  EXPECT_EQ(SessionsTestText("vBarred"), "");
  // A request that failed ends its session.
  EXPECT_TRUE(PassUntil([&] { return FindSessionProcess(number) == 0; }));
}

TEST_F(WebSessionsTest, SessionlessRequestsAreCheckedTheSameWay) {
  WebNoContext = 1;
  WebDvPass = 1;
  WebQuzenPass = 1;
  PositiveUsers = {WebTestAccount("Designer", "d-pass")};
  DatabaseMethodTable.webAuthentication = MethodId(reinterpret_cast<ConstStringPtr>("\x04" "Auth"));
  const CurlReply refused = Curl("/QZACTION/Hello/x", {"-u", "nobody:pw"});
  EXPECT_EQ(refused.status, 401) << refused.head;
  EXPECT_EQ(SessionsTestText("vHello"), "");
  Curl("/QZACTION/Hello/x", {"-u", "guest:pw"});
  EXPECT_EQ(SessionsTestText("vHello"), "[/x]");
  // A posted form runs COMPILER_WEB (a refused one does not).
  Curl("/QZACTION/Hello/y", {"-u", "nobody:pw", "--data", "vPosted=after"});
  EXPECT_EQ(SessionsTestText("vCompiled"), "");
  Curl("/QZACTION/Hello/y", {"-u", "guest:pw", "--data", "vPosted=after"});
  EXPECT_EQ(SessionsTestText("vCompiled"), "ran");
}

TEST_F(WebSessionsTest, AStalePageIsAnsweredOnceAndItsRequestStillReachesTheSession) {
  const int32_t number = RedirectedSession(Curl("/"));
  const int32_t index = FindSessionProcess(number);
  ASSERT_GT(index, 0);
  const CurlReply stale = Curl("/QZdisprec/5/%23%23" + std::to_string(number) + ".7");
  EXPECT_EQ(WebFieldsOf(int16_t(index))->SessionEvent.Number, 5);
  EXPECT_EQ(WebFieldsOf(int16_t(index))->SessionEvent.Kind, kSessionKindRecord);
  // One reply only: one status line, nothing after the page.
  const std::string all = stale.head + "\r\n" + stale.body;
  EXPECT_EQ(all.find("HTTP/1.0", 1), std::string::npos) << all;
  EXPECT_NE(stale.status, 0);
  EXPECT_NE(stale.status, 302);
}

TEST_F(WebSessionsTest, APageLinkOfAListChoosesTheFirstRecordShown) {
  const int32_t number = RedirectedSession(Curl("/"));
  const int32_t index = FindSessionProcess(number);
  ASSERT_GT(index, 0);
  // Page 3 of 20 records a page starts at record 40; the session lives on.
  const CurlReply reply = Curl("/QZDisplaySel/3/%23%23" + std::to_string(number) + ".0");
  EXPECT_NE(reply.status, 404) << reply.head;
  ASSERT_EQ(FindSessionProcess(number), index);
  EXPECT_EQ(WebFieldsOf(int16_t(index))->ListFirstRecord, 40);
  // A page number that is no page leaves the first record as it was.
  for (const char* page : {"0", "-2147483648", "x"}) {
    Curl("/QZDisplaySel/" + std::string(page) + "/%23%23" + std::to_string(number) + ".0");
    ASSERT_EQ(FindSessionProcess(number), index) << page;
    EXPECT_EQ(WebFieldsOf(int16_t(index))->ListFirstRecord, 40) << page;
  }
}

Handle handedCode = nullptr;
int16_t handedBlocks = 0;
Handle handedParams = nullptr;

void SessionsHandedEntry() {
  SessionProcessMain();
  EndProcess(int16_t(-currentProcess));
  ExitToScheduler();
}

TEST_F(WebSessionsTest, AMethodHandedToANewSessionProcessRunsAtItsFirstRequest) {
  MethodEntry entry;
  ASSERT_TRUE(GetMethodEntry(ProjectMethods, FindMethodByName(ProjectMethods, ProjectMethodCount,
                                                               reinterpret_cast<ConstStringPtr>("\x05" "Hello"), 1),
                             &entry));
  handedCode = LoadFormCCQZ(entry.id, &handedBlocks, nullptr);
  ASSERT_NE(handedCode, nullptr);
  handedParams = MemNewHandle(2 * kTaggedValueSize);
  auto* slots = reinterpret_cast<TaggedValue*>(*handedParams);
  MakeUndefinedValue(&slots[0]);
  MakeUndefinedValue(&slots[1]);
  SetValueTextBytes(&slots[1], "handed", 6);
  WebSessionProcessEntry handOver = {};
  handOver.takeOver = [](Handle* params, int16_t* count, Handle* code, int16_t* blocks) {
    *params = handedParams;
    *count = 1;
    *code = handedCode;
    *blocks = handedBlocks;
    handedParams = handedCode = nullptr;
  };
  InstallWebSessionProcessEntry(&handOver);
  const int16_t index = NewProcess(SessionsHandedEntry, -1, 256 * 1024, nullptr, 0, kProcessTypeUnset);
  ASSERT_GT(index, 0);
  // No check of a visitor: the process waits for its first request at once.
  ASSERT_TRUE(PassUntil([&] { return WebFieldsOf(index)->SessionHandshake.Waiting != 0; }));
  EXPECT_EQ(SessionsTestText("vHello"), "");
  WebConnectionFields* s = WebFieldsOf(index);
  s->SessionHandshake.Busy = 1;
  s->SessionHandshake.Waiting = 0;
  ASSERT_TRUE(PassUntil([&] { return WebFieldsOf(index)->SessionHandshake.Busy == 0; }));
  EXPECT_EQ(SessionsTestText("vHello"), "[handed]");
  InstallWebSessionProcessEntry(nullptr);
}

TEST_F(WebSessionsTest, ASessionLeftAloneEnds) {
  xtimeoutw = 120;
  const int32_t number = RedirectedSession(Curl("/"));
  ASSERT_GT(number, 0);
  const int32_t index = FindSessionProcess(number);
  EXPECT_GT(index, 0);
  // A request that only touches the session starts its time-out again.
  for (int i = 0; i < 80; ++i) Pass();
  webSessionServices.resetIdle(index);
  for (int i = 0; i < 80; ++i) Pass();
  EXPECT_EQ(FindSessionProcess(number), index);
  EXPECT_TRUE(PassUntil([&] { return FindSessionProcess(number) == 0; }, 400));
}

TEST(WebSessionNumbersTest, DrawnNumbersArePositiveAndDistinct) {
  // Each number drawn is in use from then on, as a started session's is:
  // 10,000 draws never repeat one (by chance alone a repeat among 10,000
  // 31-bit numbers is about 2% likely, so the draw must avoid them).
  std::set<int32_t> seen;
  auto inUse = [](int32_t number, void* data) { return static_cast<std::set<int32_t>*>(data)->count(number) != 0; };
  for (int i = 0; i < 10000; ++i) {
    const int32_t n = DrawSessionNumberAvoiding(inUse, &seen);
    ASSERT_GT(n, 0);
    ASSERT_TRUE(seen.insert(n).second) << n;
  }
  EXPECT_GT(DrawSessionNumber(), 0);
}

TEST(WebSessionNumbersTest, ANumberInUseIsDrawnAgain) {
  // The first draws are all "in use": the draw goes on until one is free.
  int refused = 0;
  auto firstFiveInUse = [](int32_t, void* data) { return ++*static_cast<int*>(data) <= 5; };
  EXPECT_GT(DrawSessionNumberAvoiding(firstFiveInUse, &refused), 0);
  EXPECT_EQ(refused, 6);
}

// Numbers in session URLs past 32 bits are held at their end: a wrapped
// number would name a real page, record or picture.
TEST(WebSessionUrlNumbersTest, NumbersPastThirtyTwoBitsAreNeverWrapped) {
  struct Case {
    const char* url;
    int32_t listPage;  // the list page's answer (page - 1); no session is touched
    int32_t layout;    // b of "a-b"
  } cases[] = {
      {"/3/1-7", 2, 7},
      {"/4294967297/1-4294967297", INT32_MAX - 1, INT32_MAX},
      {"/-2147483648/1--2147483649", INT32_MIN, INT32_MIN},
      {"/x/1-", -1, 0},
  };
  for (const Case& c : cases) {
    const size_t length = std::strlen(c.url);
    Handle url = MemNewHandle(int32_t(length));
    std::memcpy(*url, c.url, length);
    int32_t position = -1;
    EXPECT_EQ(SetListPage(url, &position), c.listPage) << c.url;
    EXPECT_EQ(LayoutNumberFromUrl(url, &position), c.layout) << c.url;
    MemDisposeHandle(url);
  }
}

TEST(WebSessionParamsTest, TheParameterBlockHoldsTheUrlAndEmptyCredentials) {
  Handle url = MemNewHandle(4);
  std::memcpy(*url, "/a/b", 4);
  int16_t count = 0;
  Handle params = MakeWebMethodParams(url, &count);
  ASSERT_NE(params, nullptr);
  EXPECT_EQ(count, 6);
  ASSERT_EQ(HandleByteSize(params), 7 * kTaggedValueSize);
  const auto* slots = reinterpret_cast<const TaggedValue*>(*params);
  EXPECT_EQ(slots[0].tag, kTagUndefined);
  ASSERT_EQ(slots[1].tag, kTagText);
  EXPECT_EQ(std::string(*ValueTextHandle(&slots[1]), ValueTextLength(&slots[1])), "/a/b");
  EXPECT_EQ(slots[5].tag, kTagText);
  EXPECT_EQ(ValueTextLength(&slots[6]), 0);
  DisposeWebMethodParams(params, count);
  MemDisposeHandle(url);
  EXPECT_EQ(LockSession(0), 0);
  EXPECT_EQ(LockSession(-2), 0);
}

}  // namespace

// The session lock and acting with a session's user, between processes.
#include "shell/processes/process_table.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/scheduler.h"

namespace {

int16_t lockSession = 0;
int16_t lockStay = 1;
int16_t lockHolderRelease = 1;
uint8_t lockHolderGot = 0;
int16_t lockContenderGot = -1;
int16_t lockUserInGuard = -1;
int16_t lockUserAfter = -1;

void SessionsLockSessionEntry() {
  CurrentProcessContext->webFlag = 1;
  CurrentProcessContext->request.userNumber = 9;
  while (lockStay && !CurrentProcessContext->abortRequested) {
    WaitOnFlag(&lockStay);
    DelayProcess(currentProcess, 30);
    Yield();
  }
  WaitOnFlag(nullptr);
  EndProcess(int16_t(-currentProcess));
  ExitToScheduler();
}

void SessionsLockHolderEntry() {
  lockHolderGot = LockSession(lockSession);
  while (lockHolderRelease) {
    WaitOnFlag(&lockHolderRelease);
    DelayProcess(currentProcess, 30);
    Yield();
  }
  WaitOnFlag(nullptr);
  UnlockSession(lockSession);
  EndProcess(int16_t(-currentProcess));
  ExitToScheduler();
}

void SessionsLockContenderEntry() {
  CurrentProcessContext->request.userNumber = 5;
  lockContenderGot = LockSession(lockSession);
  {
    SessionUserGuard guard(lockSession);
    lockUserInGuard = CurrentProcessContext->request.userNumber;
  }
  lockUserAfter = CurrentProcessContext->request.userNumber;
  UnlockSession(lockSession);
  EndProcess(int16_t(-currentProcess));
  ExitToScheduler();
}

class WebSessionLockTest : public WebServerTest {};

TEST_F(WebSessionLockTest, ASecondHolderWaitsForTheFirstAndActsWithTheSessionsUser) {
  lockStay = 1;
  lockHolderRelease = 1;
  lockHolderGot = 0;
  lockContenderGot = -1;
  lockSession = NewProcess(SessionsLockSessionEntry, -1, 256 * 1024, nullptr, 0, kProcessTypeUnset);
  ASSERT_GT(lockSession, 0);
  ASSERT_GT(NewProcess(SessionsLockHolderEntry, -1, 256 * 1024, nullptr, 0, kProcessTypeUnset), 0);
  ASSERT_TRUE(PassUntil([] { return lockHolderGot != 0; }));
  EXPECT_EQ(lockHolderGot, kSessionLocked);
  ASSERT_GT(NewProcess(SessionsLockContenderEntry, -1, 256 * 1024, nullptr, 0, kProcessTypeUnset), 0);
  for (int i = 0; i < 50; ++i) Pass();
  EXPECT_EQ(lockContenderGot, -1);  // still waiting
  lockHolderRelease = 0;
  ASSERT_TRUE(PassUntil([] { return lockContenderGot != -1; }));
  EXPECT_EQ(lockContenderGot, kSessionLocked);
  EXPECT_EQ(lockUserInGuard, 9);
  EXPECT_EQ(lockUserAfter, 5);
  EXPECT_EQ(WebFieldsOf(lockSession)->SessionOwner, 0);
  lockStay = 0;
}

}  // namespace
