#include "web/server/web_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory/mem_wrappers.h"
#include "foundation/resources/resource_values.h"
#include "tests/foundation/resources/res_fixture.h"
#include "platform/fs/shell_execute.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "tests/web/http/http_test_util.h"
#include "web/http/web_request.h"
#include "web/server/reply_writing.h"
#include "web/server/web_log.h"
#include "web/server/web_page_cache.h"
#include "web/server/web_path.h"

namespace {

TEST(WebSettings, ADatabaseWithoutWebResourcesLoadsTheDefaults) {
  WebMaxTasks = 5;
  LoadWebSettings();
  EXPECT_EQ(WebMaxTasks, 32000);
  EXPECT_EQ(WebIdleMax, 10);
  EXPECT_EQ(WebIdleKeep, 0);
  EXPECT_EQ(MaxRequestSize, 2147483647);
  EXPECT_EQ(xtimeoutw, 18000);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(WebHomePage + 1), WebHomePage[0]), "index.html");
  EXPECT_EQ(WebListenAddress, 0u);
  EXPECT_EQ(WebNoContext, 1);
  for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(WebInTable[i], i);
}

int16_t settingsDatabase = 0;

class WebSettingsStored : public ResFileTest {
 protected:
  void SetUp() override {
    ResFileTest::SetUp();
    settingsDatabase = Create("base.qzs");
    ResourceValueServices services{};
    services.structureFile = [] { return settingsDatabase; };
    InstallResourceValueServices(&services);
  }
  void TearDown() override {
    InstallResourceValueServices(nullptr);
    ResFileTest::TearDown();
    LoadWebSettings();  // the defaults again for the other tests
  }
};

TEST_F(WebSettingsStored, SettingsGoToTheDatabaseAndComeBack) {
  LoadWebSettings();
  const uint8_t loopback[4] = {127, 0, 0, 1};
  WebListenAddress = WebListenAddressOfBytes(loopback);
  WebMaxTasks = 5;
  WebIdleMax = 8;
  WebCache = 65536;
  WebLog = 1;
  WebCharSet = 6;
  WebExtChars = 1;
  std::memcpy(WebPath, "\x04site", 5);
  std::memcpy(WebHomePage, "\x09home.html", 10);
  ASSERT_EQ(SaveWebSettings(), 0);
  EXPECT_EQ(WebMaxTasks, 10);  // clamped before it is stored

  uint8_t stored[4] = {};
  ASSERT_EQ(ResReadBytes(FourCC("webl"), -1, stored, 4, true), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(stored), 4), std::string("\x7F\0\0\x01", 4));

  WebListenAddress = 0;
  WebMaxTasks = WebIdleMax = WebCache = WebLog = WebCharSet = WebExtChars = 0;
  WebPath[0] = WebHomePage[0] = 0;
  LoadWebSettings();
  EXPECT_EQ(std::memcmp(&WebListenAddress, loopback, 4), 0);
  EXPECT_EQ(WebMaxTasks, 10);
  EXPECT_EQ(WebIdleMax, 8);
  EXPECT_EQ(WebCache, 65536);
  EXPECT_EQ(WebLog, 1);
  EXPECT_EQ(WebCharSet, 6);
  EXPECT_EQ(WebExtChars, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(WebPath + 1), WebPath[0]), "site");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(WebHomePage + 1), WebHomePage[0]), "home.html");
}

TEST(WebSettings, ProcessLimitsAreClamped) {
  struct Case {
    int32_t maxTasks, idleMax, idleKeep;
    int32_t wantMax, wantIdleMax, wantKeep;
  } cases[] = {
      {5, 10, 0, 10, 10, 0},
      {12, 20, 0, 12, 12, 0},
      {12, 20, 15, 12, 12, 12},
      {40000, 10, 3, 32000, 10, 3},
  };
  for (const Case& c : cases) {
    WebMaxTasks = c.maxTasks;
    WebIdleMax = c.idleMax;
    WebIdleKeep = c.idleKeep;
    ClampWebProcessLimits();
    EXPECT_EQ(WebMaxTasks, c.wantMax);
    EXPECT_EQ(WebIdleMax, c.wantIdleMax);
    EXPECT_EQ(WebIdleKeep, c.wantKeep);
  }
  WebMaxTasks = 32000;
  WebIdleMax = 10;
  WebIdleKeep = 0;
}

TEST(WebSettings, ListenAddressBytesAreNetworkOrder) {
  const uint8_t bytes[4] = {127, 0, 0, 1};
  const uint32_t address = WebListenAddressOfBytes(bytes);
  EXPECT_EQ(std::memcmp(&address, bytes, 4), 0);  // what a sockaddr_in holds
}

TEST(WebSettings, MimeTypesByName) {
  struct Case {
    const char* name;
    const char* type;
    int32_t kind;
  } cases[] = {
      {"INDEX.HTM", "text/html", 16},         {"a.shtml", "text/html", 144},
      {"photo.jfif", "image/jpeg", 0},        {"readme", "", 0},
      {"text/html", "text/html", 16},         {"a.htm.htm", "", 0},
      {"x/pic.GIF", "image/gif", 32},         {"feed.xml", "text/xml", 208},
      {"run.cgi", "", 1024},                  {"app.exe", "", 256},
      {"s.css", "text/css", 0},               {"a.tar", "application/x-tar", 0},
      {"application/octet-stream", "application/octet-stream", 0},
  };
  for (const Case& c : cases) {
    Handle name = HandleOf(c.name);
    char type[64];
    EXPECT_EQ(GetMimeType(name, type), c.kind) << c.name;
    EXPECT_STREQ(type, c.type) << c.name;
    MemDisposeHandle(name);
  }
}

TEST(WebSettings, UrlClassesDecideSessionsAndMethods) {
  struct Case {
    const char* url;
    int16_t method;
    int32_t noContext;
    int16_t wantMethod;
    int32_t wantIndex;
    int32_t wantSessionless;
    uint8_t wantKeep;
  } cases[] = {
      {"/qzmethod/x", kMethodGet, 1, kMethodGet, 0, 0, 1},
      {"/QZSSI/x", kMethodPost, 1, kMethodPost, 0, 1, 0},
      {"/QZHome", kMethodPost, 1, kMethodGet, 0, 0, 0},
      {"/cgi/x.cgi", kMethodGet, 1, kMethodGet, 0, 1, 0},
      {"/cgi/x.cgi", kMethodGet, 0, kMethodGet, 0, 0, 0},
      {"/a/cgi-bin/x", kMethodPost, 0, kMethodPost, 0, 1, 0},
      {"/applet/Test.class", kMethodGet, 0, kMethodGet, 0, 1, 0},
      {"/QZBin/a.gif", kMethodGet, 1, kMethodGet, -2, 0, 0},
      {"/QZStats", kMethodGet, 0, kMethodGet, 0, 1, 0},
      {"/page.html", kMethodPost, 1, kMethodGet, 0, 1, 0},
      {"/x", kMethodHead, 0, kMethodHead, 0, 1, 0},
  };
  for (const Case& c : cases) {
    WebNoContext = c.noContext;
    WebRequest request;
    WebRequestInit(&request);
    request.Sessionless = c.noContext;
    Handle url = HandleOf(c.url);
    int16_t method = c.method;
    int32_t index = 0;
    int32_t page = 0;
    uint8_t keep = 9;
    ClassifyUrl(url, &method, &index, &page, &keep, &request);
    EXPECT_EQ(method, c.wantMethod) << c.url;
    EXPECT_EQ(index, c.wantIndex) << c.url;
    EXPECT_EQ(request.Sessionless, c.wantSessionless) << c.url << " " << c.noContext;
    EXPECT_EQ(keep, c.wantKeep) << c.url;
    MemDisposeHandle(url);
  }
  WebNoContext = 1;
}

std::vector<std::string> wsOpened, wsLogged;
bool WsLaunch(const std::string& target) {
  wsOpened.push_back(target);
  return true;
}
void WsLog(const std::string& line) { wsLogged.push_back(line); }

// The address goes to the desktop's opener as its one argument, whatever
// it holds; an option-like one is refused and a server without a display
// only logs it.
TEST(WebSettings, TheBrowserReceivesTheAddressAsOneArgument) {
  wsOpened.clear();
  wsLogged.clear();
  win::SetDocumentLauncher(WsLaunch);
  win::SetShellLogSink(WsLog);
  unsetenv("WAYLAND_DISPLAY");
  setenv("DISPLAY", ":0", 1);
  const std::vector<std::string> addresses = {"http://example.org/a b?q=\"x\";$(touch /tmp/qz)`id`&y=1",
                                              "MAILTO:someone@example.org"};
  for (const std::string& a : addresses) OpenUrlInBrowser(a.c_str());
  EXPECT_EQ(wsOpened, addresses);
  wsOpened.clear();
  OpenUrlInBrowser("--version");
  OpenUrlInBrowser("");
  EXPECT_TRUE(wsOpened.empty());
  EXPECT_EQ(wsLogged.size(), 2u);
  unsetenv("DISPLAY");
  wsLogged.clear();
  OpenUrlInBrowser("http://example.org/");
  EXPECT_TRUE(wsOpened.empty());
  ASSERT_EQ(wsLogged.size(), 1u);
  EXPECT_NE(wsLogged[0].find("http://example.org/"), std::string::npos);
  win::SetDocumentLauncher(nullptr);
  win::SetShellLogSink(nullptr);
}

TEST(WebPaths, NormalizedFormsStayBeneathTheRoot) {
  struct Case {
    std::string path;
    int16_t error;
    const char* name;
  } cases[] = {
      {"a/b.html", 0, "a/b.html"},
      {"/a/./b.html", 0, "a/b.html"},
      {"../../x", 0, "x"},
      {"a/__/__/x", 0, "x"},
      {"//etc/passwd", 0, "etc/passwd"},
      {"a/..\\x", -43, ""},
      {"C:/x", -43, ""},
      {std::string("x\0.html", 7), -43, ""},
      {"a/", -43, ""},
      {"a/..", -43, ""},
      {"", -43, ""},
      {std::string(300, 'a'), -43, ""},
  };
  for (const Case& c : cases) {
    Str255 name;
    EXPECT_EQ(NormalizeWebPath(c.path.data(), int32_t(c.path.size()), name), c.error) << c.path;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), c.name) << c.path;
  }
}

TEST(ReplyWriting, StatusPagesByNumber) {
  struct Case {
    int16_t page;
    const char* status;
  } cases[] = {{45, "404 Not Found"}, {46, "500 Internal Server Error"}, {52, "500 Internal Server Error"},
               {53, "504 Gateway Timeout"}, {54, "403 Forbidden"}, {55, "502 Bad Gateway"},
               {56, "503 Service Unavailable"}, {44, "200 OK"}, {49, "200 OK"}};
  for (const Case& c : cases) EXPECT_STREQ(StatusOfPage(c.page), c.status) << c.page;
}

TEST(ReplyWriting, HtmlContentTypeNamesTheCharacterSet) {
  const int16_t program = OpenProgramResources();
  const int32_t saved = WebCharSet;
  struct Case {
    int32_t charSet;
    const char* line;
  } cases[] = {{0, "Content-Type: text/html;Charset=ISO-8859-1\r\n"},
               {4, "Content-Type: text/html\r\n"},
               {6, "Content-Type: text/html;Charset=ISO-8859-2\r\n"},
               {200, "Content-Type: text/html\r\n"}};
  for (const Case& c : cases) {
    WebCharSet = c.charSet;
    MemStream stream;
    MemStreamOpen(&stream, 0, 1);
    WriteHtmlContentType(&stream);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(MemStreamLock(&stream)), size_t(stream.length)), c.line);
    MemStreamDispose(&stream);
  }
  WebCharSet = saved;
  if (program >= 0) CloseResourceFile(program);
}

TEST(WebLog, BasicAuthorizationIsTakenFromTheHeaderOnly) {
  struct Case {
    std::string request;
    const char* user;
    const char* password;
  } cases[] = {
      {"GET / HTTP/1.0\r\nAuthorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n", "Aladdin", "open sesame"},
      {"GET / HTTP/1.0\r\nauthorization: basic   dXNlcjo=\r\n\r\n", "user", ""},
      {"GET / HTTP/1.0\r\nAuthorization: Basic bm9jb2xvbg==\r\n\r\n", "", ""},
      {"GET / HTTP/1.0\r\nAuthorization: Digest x\r\n\r\n", "", ""},
      {"GET / HTTP/1.0\r\nAuthorization: Digest x\r\nX-Note: basic YTpi\r\n\r\n", "a", "b"},
      // A body behind the header never counts.
      {"POST / HTTP/1.0\r\n\r\nAuthorization: Basic YTpi", "", ""},
      {"GET / HTTP/1.0\r\n\r\n", "", ""},
  };
  for (const Case& c : cases) {
    MemStream request;
    MemStreamOpen(&request, 0, 1);
    MemStreamWrite(&request, c.request.data(), int32_t(c.request.size()));
    Str255 user, password;
    DecodeBasicAuthorization(&request, user, password);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(user + 1), user[0]), c.user) << c.request;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(password + 1), password[0]), c.password) << c.request;
    MemStreamDispose(&request);
  }
}

TEST(WebLog, OffsetKeepsItsMinutesAndStatusComesFromTheReply) {
  char text[6];
  WebLogOffsetText(-5 * 3600, text);
  EXPECT_STREQ(text, "-0500");
  WebLogOffsetText(19800, text);
  EXPECT_STREQ(text, "+0530");
  WebLogOffsetText(0, text);
  EXPECT_STREQ(text, "+0000");

  struct Case {
    std::string reply;
    int16_t status;
    int32_t length;
  } cases[] = {{"HTTP/1.0 404 Not Found\r\nContent-Length: 12\r\n\r\n", 404, 12},
               {"HTTP/1.0 304 Not Modified\r\n\r\n", 304, 0},
               {"NOBLANKS\r\n\r\n", 200, 0}};
  for (const Case& c : cases) {
    WebLogEntry entry = {};
    entry.Enabled = 1;
    entry.Status = 200;
    MemStream reply;
    MemStreamOpen(&reply, 0, 1);
    MemStreamWrite(&reply, c.reply.data(), int32_t(c.reply.size()));
    MemStreamTrim(&reply);
    GetReplyStatusAndLength(&entry, &reply);
    EXPECT_EQ(entry.Status, c.status) << c.reply;
    EXPECT_EQ(entry.Length, c.length) << c.reply;
    MemStreamDispose(&reply);
  }
}

PageCacheKey KeyOf(const char* name) {
  PageCacheKey key = {};
  key.volume = 3;
  key.folder = 7;
  key.name[0] = uint8_t(std::strlen(name));
  std::memcpy(key.name + 1, name, key.name[0]);
  return key;
}

TEST(PageCache, BudgetAndOrderByHits) {
  PageCache cache = {};
  cache.enabled = 1;
  PageCacheKey a = KeyOf("a.html");
  PageCacheAdd(&a, "aaaa", 4, &cache);
  EXPECT_EQ(cache.count, 0);  // a budget of 0 keeps nothing

  cache.maximum = 1500;
  const std::string big(1300, 'x');
  PageCacheKey b = KeyOf("b.html");
  PageCacheAdd(&b, big.data(), 1300, &cache);
  EXPECT_EQ(cache.count, 0);  // larger than the cache
  PageCacheAdd(&a, "aaaa", 4, &cache);
  PageCacheAdd(&b, big.data(), 400, &cache);
  EXPECT_EQ(cache.count, 2);
  EXPECT_EQ(cache.used, ((4 + 293) & ~3) + ((400 + 293) & ~3));
  // Two hits move b ahead of a.
  PageCacheKey probe = KeyOf("B.HTML");
  const uint8_t* data = nullptr;
  int32_t length = 0;
  PageCacheFind(&probe, &data, &length, &cache);
  PageCacheFind(&probe, &data, &length, &cache);
  EXPECT_EQ(length, 400);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(cache.first->key.name + 1), cache.first->key.name[0]), "b.html");
  // Room for a third entry is made from the end with the fewest hits.
  PageCacheKey c = KeyOf("c.html");
  PageCacheAdd(&c, big.data(), 400, &cache);
  EXPECT_EQ(PageCacheLookup(&a, &cache), nullptr);
  EXPECT_NE(PageCacheLookup(&b, &cache), nullptr);
  EXPECT_NE(PageCacheLookup(&c, &cache), nullptr);
  PageCacheFreeAll(&cache);
  EXPECT_EQ(cache.count, 0);
  EXPECT_EQ(cache.used, 0);
}

}  // namespace
