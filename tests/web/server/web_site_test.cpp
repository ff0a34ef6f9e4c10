// A site served from a web folder, checked with curl: paths that never leave
// the folder, files with the page cache and 304, the statistics page behind
// Basic authorization, and the web log.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/engine.h"
#include "foundation/memory/mem_wrappers.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/volumes.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "tests/web/server/web_server_fixture.h"
#include "tests/web/web_test_accounts.h"
#include "web/http/http_date.h"
#include "web/server/reply_writing.h"
#include "web/server/session_dispatch.h"
#include "web/server/url_dispatch.h"
#include "web/server/web_connection.h"
#include "web/server/web_log.h"
#include "web/server/web_page_cache.h"
#include "web/server/web_settings.h"

extern char** environ;

namespace {

const char kSecret[] = "SECRET-OUTSIDE-THE-WEB-FOLDER";

class WebSiteTest : public WebServerTest {
 protected:
  void SetUp() override {
    WebServerTest::SetUp();
    program_ = OpenProgramResources();
    dbFolder_ = sandbox_.Path("C/db");
    web_ = dbFolder_ + "/site";
    sandbox_.WriteFile("C/db/secret.txt", kSecret);
    sandbox_.WriteFile("C/secret.txt", kSecret);
    sandbox_.WriteFile("C/db/site/index.html", "<HTML>home</HTML>");
    sandbox_.WriteFile("C/db/site/page.html", "<HTML><BODY>a page</BODY></HTML>");
    sandbox_.WriteFile("C/db/site/sub/notes.txt", "notes");
    ASSERT_EQ(symlink("../secret.txt", (web_ + "/link.html").c_str()), 0);
    ASSERT_EQ(symlink("..", (web_ + "/up").c_str()), 0);
    std::string windows;
    ASSERT_EQ(WindowsFromNativePath(dbFolder_ + "/Base.qzs", &windows), 0);
    (void)SpecFromNativePath(windows.c_str(), &StructureFileSpec);  // -43: not made yet, but the FileSpec names it
    ASSERT_GT(StructureFileSpec.folderId, 0);
    WebServerHooks hooks = {};
    hooks.webPort = TestWebPort;
    hooks.loadSettings = [] {
      const uint8_t* name = reinterpret_cast<const uint8_t*>("\x04site");
      std::memcpy(WebPath, name, 5);
      WebPath[0] = 4;
    };
    InstallWebServerHooks(&hooks);
    WebCache = 1 << 20;
    WebLog = 0;
  }
  void TearDown() override {
    WebServerTest::TearDown();
    ReleaseUsersAndGroups();
    StructureFileSpec = {};
    WebCache = 0;
    WebLog = 0;
    WebPath[0] = 0;
    ForgetWebFolderPath();
    if (program_ >= 0) CloseResourceFile(program_);
  }

  // A user with a stored (scrambled) password; user 1 is the Designer.
  static void AddUser(const char* name, const char* password) {
    PositiveUsers.push_back(WebTestAccount(name, password));
  }

  int16_t program_ = -1;
  std::string dbFolder_;
  std::string web_;
};

TEST_F(WebSiteTest, TraversalProbesGetNotFoundAndNeverAByteFromOutside) {
  Start();
  const char* probes[] = {
      "/../secret.txt",      "/%2e%2e/secret.txt",  "/%2E%2e%2fsecret.txt", "/%252e%252e/secret.txt",
      "/..%5csecret.txt",    "/__/secret.txt",      "/_/C:/db/secret.txt",  "//etc/passwd",
      "/x%00.html",          "/link.html",          "/up/secret.txt",       "/../../secret.txt",
      "/sub/../../secret.txt", "/C:/secret.txt",    "/sub/",
  };
  for (const char* prefix : {"", "/QZBin", "/QZfile"}) {
    for (const char* probe : probes) {
      const std::string url = std::string(prefix) + probe;
      const CurlReply reply = Curl(url);
      EXPECT_EQ(reply.status, 404) << url;
      EXPECT_EQ(reply.body.find(kSecret), std::string::npos) << url;
      EXPECT_EQ(reply.body.find("root:"), std::string::npos) << url;
    }
  }
  // Inside the folder the same forms reach the files.
  EXPECT_EQ(Curl("/sub/../page.html").body, "<HTML><BODY>a page</BODY></HTML>");
  EXPECT_EQ(Curl("/QZBin/sub/notes.txt").body, "notes");
  EXPECT_EQ(Curl("/SUB/Notes.TXT").body, "notes");
}

TEST_F(WebSiteTest, PageGetsItsHeadersThenNotModified) {
  Start();
  const CurlReply first = Curl("/page.html");
  ASSERT_EQ(first.status, 200) << first.head;
  EXPECT_EQ(first.head.substr(0, 17), "HTTP/1.0 200 OK\r\n");
  EXPECT_EQ(Header(first, "Content-Type"), "text/html");
  EXPECT_EQ(Header(first, "Content-Length"), "32");
  EXPECT_EQ(first.body, "<HTML><BODY>a page</BODY></HTML>");
  const std::regex rfc1123(R"([A-Z][a-z]{2}, \d\d [A-Z][a-z]{2} \d{4} \d\d:\d\d:\d\d GMT)");
  EXPECT_TRUE(std::regex_match(Header(first, "Date"), rfc1123)) << first.head;
  const std::string modified = Header(first, "Last-Modified");
  EXPECT_TRUE(std::regex_match(modified, rfc1123)) << first.head;
  struct stat info;
  ASSERT_EQ(stat((web_ + "/page.html").c_str(), &info), 0);
  Str255 expected;
  FormatHttpDateAt(info.st_mtime, expected);
  EXPECT_EQ(modified, std::string(reinterpret_cast<char*>(expected + 1), expected[0]));

  Str255 later;
  FormatHttpDateAt(info.st_mtime + 3600, later);
  const std::string since = "If-Modified-Since: " + std::string(reinterpret_cast<char*>(later + 1), later[0]);
  const CurlReply second = Curl("/page.html", {"-H", since});
  EXPECT_EQ(second.status, 304);
  EXPECT_EQ(second.body, "");
  EXPECT_NE(Header(second, "Server"), "");
  EXPECT_NE(Header(second, "Date"), "");
  EXPECT_EQ(Header(second, "Content-Length"), "");
  EXPECT_EQ(Header(second, "Last-Modified"), "");
  // An earlier date gets the page again.
  Str255 earlier;
  FormatHttpDateAt(info.st_mtime - 3600, earlier);
  const CurlReply third =
      Curl("/page.html", {"-H", "If-Modified-Since: " + std::string(reinterpret_cast<char*>(earlier + 1), earlier[0])});
  EXPECT_EQ(third.status, 200);
}

TEST_F(WebSiteTest, FirstReadIntoTheCacheIsAlwaysWholeAndLargeImagesStayOut) {
  sandbox_.WriteFile("C/db/site/big.gif", std::string(200000, 'g'));
  sandbox_.WriteFile("C/db/site/small.gif", std::string(100000, 's'));
  Start();
  const CurlReply page = Curl("/page.html", {"-H", "If-Modified-Since: Fri, 01 Jan 2100 00:00:00 GMT"});
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(Curl("/big.gif").body.size(), 200000u);
  const CurlReply small = Curl("/small.gif");
  EXPECT_EQ(small.body.size(), 100000u);
  EXPECT_EQ(Header(small, "Content-Type"), "image/gif");
  std::vector<std::string> cached;
  for (PageCacheEntry* e = ThePageCache.first; e; e = e->next) {
    cached.emplace_back(reinterpret_cast<char*>(e->key.name + 1), e->key.name[0]);
  }
  std::sort(cached.begin(), cached.end());
  EXPECT_EQ(cached, (std::vector<std::string>{"page.html", "small.gif"}));
}

TEST_F(WebSiteTest, ACachedPageChangedOnDiskIsReadAgainAfterTheRecheck) {
  Start();
  EXPECT_EQ(Curl("/page.html").body, "<HTML><BODY>a page</BODY></HTML>");
  sandbox_.WriteFile("C/db/site/page.html", "<HTML>changed</HTML>");
  struct utimbuf times = {1000000000, 1000000000};
  ASSERT_EQ(utime((web_ + "/page.html").c_str(), &times), 0);
  AdvanceClock(int64_t(61) * 1000000);
  EXPECT_EQ(Curl("/page.html").body, "<HTML>changed</HTML>");
}

TEST_F(WebSiteTest, StatisticsNeedTheDesignerOrAdministrator) {
  AddUser("Designer", "secret");
  AddUser("Administrator", "admin");
  Start();
  const CurlReply refused = Curl("/QZSTATS");
  EXPECT_EQ(refused.status, 401);
  EXPECT_EQ(Header(refused, "WWW-Authenticate"), "Basic realm=\"Base.qzs\"");
  EXPECT_EQ(webServer.RefusedLogins, 0);

  EXPECT_EQ(Curl("/QZSTATS", {"-u", "Designer:wrong"}).status, 401);
  EXPECT_EQ(webServer.RefusedLogins, 1);
  EXPECT_EQ(Curl("/QZSTATS", {"-u", "Nobody:secret"}).status, 401);
  EXPECT_EQ(webServer.RefusedLogins, 1);

  Curl("/page.html");
  const CurlReply stats = Curl("/QZSTATS", {"-u", "administrator:admin"});
  ASSERT_EQ(stats.status, 200) << stats.head;
  EXPECT_EQ(Header(stats, "Content-Type"), "text/plain");
  EXPECT_EQ(Header(stats, "Content-Length"), std::to_string(stats.body.size()));
  EXPECT_NE(stats.body.find("Refused logins: 1\r\n"), std::string::npos) << stats.body;
  EXPECT_NE(stats.body.find("Page\tHits\r\npage.html\t1\r\n"), std::string::npos) << stats.body;
  EXPECT_EQ(Curl("/QZCACHECLEAR", {"-u", "Designer:secret"}).status, 200);
  EXPECT_EQ(ThePageCache.count, 0);
}

TEST_F(WebSiteTest, TheWebLogKeepsOneCommonLogLinePerRequestFlushedAtStop) {
  WebLog = 1;
  Start();
  Curl("/page.html", {"-u", "Ann Lee:pw"});
  Curl("/missing.html");
  StopWebServer();
  const std::string log = Sandbox::ReadFile(dbFolder_ + "/WebLog.txt");
  const std::regex line(
      R"(127\.0\.0\.1 - (\S+) \[\d\d/[A-Z][a-z]{2}/\d{4}:\d\d:\d\d:\d\d [+-]\d{4}\] "GET (\S+) HTTP/1\.1" (\d+) (\d+)\n)");
  std::vector<std::string> users, urls, statuses, lengths;
  for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) {
    users.push_back((*it)[1]);
    urls.push_back((*it)[2]);
    statuses.push_back((*it)[3]);
    lengths.push_back((*it)[4]);
  }
  EXPECT_EQ(users, (std::vector<std::string>{"Ann_Lee", "-"})) << "[" << log << "]";
  EXPECT_EQ(urls, (std::vector<std::string>{"/page.html", "/missing.html"}));
  EXPECT_EQ(statuses, (std::vector<std::string>{"200", "404"}));
  EXPECT_EQ(lengths, (std::vector<std::string>{"32", "0"}));
  EXPECT_EQ(log.find("pw"), std::string::npos);
}

TEST_F(WebSiteTest, TheWebFolderIsMadeWithItsHomePageWhenMissing) {
  WebServerHooks hooks = {};
  hooks.webPort = TestWebPort;
  hooks.loadSettings = [] {
    std::memcpy(WebPath, "\x05" "fresh", 6);
  };
  InstallWebServerHooks(&hooks);
  Start();
  struct stat info;
  EXPECT_EQ(stat((dbFolder_ + "/fresh").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(Curl("/page.html").status, 404);
  const CurlReply home = Curl("/");
  EXPECT_EQ(home.status, 200);
  EXPECT_NE(home.body.find("index.html of the database's web folder"), std::string::npos) << home.body;
}

// What a stand-in CGI program printed, and a redirection a method left.
std::string cgiOutputForTest;
std::string redirectForTest;

int16_t CgiStandIn(const char*) {
  Handle output = MemNewHandle(int32_t(cgiOutputForTest.size()));
  std::memcpy(*output, cgiOutputForTest.data(), cgiOutputForTest.size());
  const int16_t result = ReplyFromCgiOutput(output);
  MemDisposeHandle(output);
  return result;
}

int16_t MethodLeavingARedirection(Handle) {
  WebConnectionFields* f = CurrentWebFields();
  f->RedirectTarget = MemNewHandle(int32_t(redirectForTest.size()));
  std::memcpy(*f->RedirectTarget, redirectForTest.data(), redirectForTest.size());
  return 0;
}

TEST_F(WebSiteTest, CgiOutputBecomesTheReply) {
  webUrlHandlers.runCgiRequest = CgiStandIn;
  Start();
  struct Case {
    std::string output;
    int status;
    std::string location;
    std::string contentType;
    std::string body;
  } cases[] = {
      {"Location: /elsewhere.html\r\nX-Other: 1\r\n\r\nignored", 302, "/elsewhere.html", "", ""},
      {"Content-Type: text/plain\n\nplain body", 200, "", "text/plain", "plain body"},
      {"Status: 403 Not yours\r\nServer: fake\r\n\r\nno", 403, "", "text/html;Charset=ISO-8859-1", "no"},
      {"no header end at all", 502, "", "text/html;Charset=ISO-8859-1", ""},
  };
  for (const Case& c : cases) {
    cgiOutputForTest = c.output;
    const CurlReply reply = Curl("/cgi-bin/prog.cgi");
    EXPECT_EQ(reply.status, c.status) << c.output;
    EXPECT_EQ(Header(reply, "Location"), c.location) << c.output;
    EXPECT_EQ(Header(reply, "Content-Type"), c.contentType) << c.output;
    EXPECT_EQ(reply.body, c.body) << c.output;
    EXPECT_EQ(Header(reply, "X-Other"), "") << c.output;
    EXPECT_EQ(reply.head.find("fake"), std::string::npos) << c.output;
  }
  ResetWebUrlHandlers();
}

TEST_F(WebSiteTest, ARedirectionThatWouldSplitTheHeaderIsRefused) {
  webUrlHandlers.runWebMethod = MethodLeavingARedirection;
  Start();
  redirectForTest = "/next.html";
  const CurlReply moved = Curl("/QZACTION/go");
  EXPECT_EQ(moved.status, 302);
  EXPECT_EQ(Header(moved, "Location"), "/next.html");
  redirectForTest = "/next.html\r\nSet-Cookie: stolen=1";
  const CurlReply refused = Curl("/QZACTION/go");
  EXPECT_EQ(refused.status, 500);
  EXPECT_EQ(Header(refused, "Set-Cookie"), "");
  ResetWebUrlHandlers();
}

// A session process stand-in: session number 77 at index 5.
WebConnectionFields* fakeSession = nullptr;
int32_t fakeLocks = 0;
bool fakeRefusesLock = false;
int32_t fakeEndRequests = 0;
std::vector<WebSessionAction> fakeActions;

int32_t FindFakeSession(int32_t number) { return number == 77 ? 5 : 0; }
WebConnectionFields* FakeSessionFields(int32_t index) { return index == 5 ? fakeSession : nullptr; }
int16_t LockFakeSession(int32_t) {
  if (fakeRefusesLock) return -1;
  ++fakeLocks;
  return 0;
}
void UnlockFakeSession(int32_t) { --fakeLocks; }
void EndFakeSession(int32_t) { ++fakeEndRequests; }
int16_t FakeSessionAction(WebSessionAction action, int32_t, Handle, Point) {
  fakeActions.push_back(action);
  // An action that answers after page 44 went out sends nothing more.
  if (action == WebSessionAction::kMenuItem) return sendStatusPage(45);
  return 0;
}

// The session's side of a posted event: takes it, notes it and frees the
// poster.
bool fakeSessionRuns = false;
std::vector<std::string> fakeEvents;

void FakeSessionProcess() {
  ProcessContext* context = CurrentProcessContext;
  context->creatorWaits = 0;
  while (fakeSessionRuns && !context->abortRequested) {
    WebSessionHandshake& handshake = fakeSession->SessionHandshake;
    if (handshake.Busy && handshake.Waiting == 0 && fakeSession->SessionEvent.Received) {
      const MemStream* body = fakeSession->SessionEvent.Received;
      fakeEvents.push_back(std::to_string(fakeSession->SessionEvent.Kind) + " " +
                           std::to_string(fakeSession->SessionEvent.Method) + " " +
                           std::string(*body->handle, size_t(body->length)));
      handshake.Waiting = 1;
      handshake.Busy = 0;
    }
    Yield();
  }
  EndProcess(int16_t(-currentProcess));
  ExitToScheduler();
}

int16_t FakeFindMethod(ConstStringPtr name, int16_t* group) {
  *group = 0;
  return name[0] == 4 && std::memcmp(name + 1, "DoIt", 4) == 0 ? 12 : 0;
}

class WebSessionSiteTest : public WebSiteTest {
 protected:
  void SetUp() override {
    WebSiteTest::SetUp();
    fakeSession = new WebConnectionFields{};
    fakeSession->OwnSessionNumber = 77;
    fakeSession->request.PageNumber = 3;
    fakeSession->OldestAcceptedPage = -1;
    std::memcpy(fakeSession->HomePage, "\x09page.html", 10);
    fakeLocks = fakeEndRequests = 0;
    fakeRefusesLock = false;
    fakeActions.clear();
    webSessionServices.findSession = FindFakeSession;
    webSessionServices.fieldsOf = FakeSessionFields;
    webSessionServices.lockSession = LockFakeSession;
    webSessionServices.unlockSession = UnlockFakeSession;
    webSessionServices.askToEnd = EndFakeSession;
    webSessionServices.action = FakeSessionAction;
    webSessionServices.findMethod = FakeFindMethod;
    fakeSession->SessionHandshake.Waiting = 1;
    fakeEvents.clear();
  }
  void TearDown() override {
    fakeSessionRuns = false;
    WebSiteTest::TearDown();
    ResetWebSessionServices();
    MemDisposeHandle(fakeSession->RedirectTarget);
    MemDisposeHandle(fakeSession->request.Query);
    delete fakeSession;
    fakeSession = nullptr;
  }
};

TEST_F(WebSessionSiteTest, SessionWordsReachTheirActions) {
  Start();
  const CurlReply home = Curl("/QZHome/%23%2377.3");
  EXPECT_EQ(home.status, 200);
  EXPECT_EQ(home.body, "<HTML><BODY>a page</BODY></HTML>\r\n");
  EXPECT_EQ(fakeLocks, 0);

  // Links of a page served to the session name files from the web folder.
  sandbox_.WriteFile("C/db/site/sub/links.html", "<A HREF=\"notes.txt\">n</A><A HREF=\"../page.html\">p</A>");
  const CurlReply links = Curl("/QZframe/sub/links.html/%23%2377.3");
  EXPECT_EQ(links.body,
            "<A HREF=\"/QZBin/sub/notes.txt\">n</A><A HREF=\"/QZfile/page.html/%23%2377.3\">p</A>\r\n");

  // An out-of-date page number gets page 44; the menu item still runs and
  // its own reply is kept out.
  const CurlReply stale = Curl("/QZmenu/2/%23%2377.1");
  EXPECT_EQ(stale.status, 200);
  EXPECT_EQ(stale.head.find("404"), std::string::npos) << stale.head;
  EXPECT_EQ(fakeActions, (std::vector<WebSessionAction>{WebSessionAction::kMenuItem}));

  // The current page number goes up on both sides.
  fakeActions.clear();
  Curl("/QZdisprec/1/%23%2377.3");
  EXPECT_EQ(fakeSession->request.PageNumber, 4);
  EXPECT_EQ(fakeActions, (std::vector<WebSessionAction>{WebSessionAction::kRecordByNumber}));

  const CurlReply action = Curl("/QZACTION/go/%23%2377.4");
  EXPECT_EQ(action.status, 302);
  EXPECT_EQ(Header(action, "Location"), "/QZACTION/go");
  EXPECT_EQ(fakeEndRequests, 1);

  fakeRefusesLock = true;
  EXPECT_EQ(Curl("/QZHome/%23%2377.4").status, 500);
  EXPECT_EQ(fakeEndRequests, 2);
  // An unknown session is no session: the URL is looked for as a file.
  EXPECT_EQ(Curl("/QZmenu/2/%23%2399.1").status, 404);
}

TEST_F(WebSiteTest, TunnelledRequestsAreServedOnlyWhenAllowedAndWellFormed) {
  Start();
  const std::string header = "GET /inner.html?a=1 HTTP/1.0\r\n\r\n";
  const std::string page = "<P>inner</P>";
  const std::string good = std::to_string(header.size()) + "\t0\t" + std::to_string(page.size()) + "\t" + header + page;
  auto post = [&](const std::string& body) {
    return Ask("POST /QZSSI HTTP/1.0\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  };
  EXPECT_EQ(post(good).substr(0, 24), "HTTP/1.0 403 Forbidden\r\n");
  WebAllowQZConnect = 1;
  const std::string served = post(good);
  EXPECT_EQ(served.substr(0, 17), "HTTP/1.0 200 OK\r\n");
  EXPECT_EQ(served.substr(served.size() - page.size() - 2), page + "\r\n");
  const std::string malformed[] = {
      "0\t0\t3\tabc",                                      // no header
      std::to_string(header.size()) + "\t0\t0\t" + header,  // no page
      "5\t0\t5\tabc",                                      // parts longer than the body
      "3\t0\t99999999999\tabc",                            // a length past 32 bits
      "x\t0\t1\ta",
      std::to_string(header.size()) + "\t0\t" + std::to_string(page.size()) + "\t" + header + page + "more",
  };
  for (const std::string& body : malformed) EXPECT_EQ(post(body).substr(0, 24), "HTTP/1.0 403 Forbidden\r\n") << body;
  WebAllowQZConnect = 0;
}

TEST_F(WebSessionSiteTest, PostedFormsBecomeEventsOfTheSession) {
  Start();
  fakeSessionRuns = true;
  ASSERT_NE(NewProcess(FakeSessionProcess, 1, 256 * 1024, reinterpret_cast<ConstStringPtr>("\x04" "fake"), 0, 0), 0);
  const CurlReply entry = Curl("/QZdataentry/%23%2377.3", {"--data", "a=1&b=2"});
  EXPECT_EQ(entry.status, 200);
  const CurlReply method = Curl("/QZmethod/DoIt/%23%2377.4", {"--data", "x=9"});
  EXPECT_EQ(method.status, 200);
  EXPECT_EQ(fakeEvents, (std::vector<std::string>{"3 0 a=1&b=2", "10 12 x=9"}));
  EXPECT_EQ(fakeSession->request.PageNumber, 5);
  EXPECT_EQ(fakeSession->SessionHandshake.Busy, 0);
  // The session had the posted query for the request ("x=9" above); it goes
  // with the request, so a later one never sees it again.
  EXPECT_EQ(fakeSession->request.Query, nullptr);
}

TEST_F(WebSiteTest, BlankAndTestPages) {
  Start();
  const CurlReply blank = Curl("/QZBLANK");
  EXPECT_EQ(blank.status, 200);
  EXPECT_EQ(Header(blank, "Content-Length"), "78");
  EXPECT_EQ(blank.body.size(), 78u);
  EXPECT_EQ(Header(blank, "Content-Type"), "text/html;Charset=ISO-8859-1");
  const CurlReply test = Curl("/QZWEBTEST", {"-A", "Probe/1"});
  EXPECT_EQ(Header(test, "Content-Type"), "text/plain");
  EXPECT_NE(test.body.find("User-Agent:Probe/1 @ 127.0.0.1"), std::string::npos) << test.body;
}

TEST_F(WebSiteTest, APostBodyIsReadAsItArrivesAndNeverSizedFromItsHeader) {
  MaxRequestSize = 4096;
  Start();
  // A claimed length past the limit is refused before anything is read.
  const std::string claimed = "POST /QZACTION/m HTTP/1.0\r\nContent-Length: 2000000000\r\n\r\nabc";
  const std::string refused = Ask(claimed);
  EXPECT_EQ(refused.substr(0, 35), "HTTP/1.0 500 Internal Server Error\r");
  // Within the limit the body is read; no handler answers it yet.
  const std::string posted = Ask("POST /QZACTION/m HTTP/1.0\r\nContent-Length: 3\r\n\r\nabc");
  EXPECT_EQ(posted.substr(0, 22), "HTTP/1.0 404 Not Found");
  MaxRequestSize = 2147483647;
}

}  // namespace
