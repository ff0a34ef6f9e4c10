// The HTTP client against a small local Python server: bodies by length,
// chunks (with extensions) and close, an interim 100 head, the proxy and its
// bypass list, and the bounds on a reply that is too large or never ends.
// The URL, header and proxy rules are checked without a network.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>

#include "tests/web/server/web_server_fixture.h"
#include "web/http/http_body_parts.h"
#include "web/http/http_client.h"
#include "web/xml/xml_library.h"

namespace {

const char kServerScript[] = R"(import socket, sys, threading
srv = socket.socket()
srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
srv.bind(('0.0.0.0', 0))
srv.listen(16)
with open(sys.argv[1] + '.tmp', 'w') as f:
    f.write(str(srv.getsockname()[1]))
import os
os.rename(sys.argv[1] + '.tmp', sys.argv[1])
def handle(c):
    try:
        data = b''
        while b'\r\n\r\n' not in data:
            d = c.recv(4096)
            if not d:
                return
            data += d
        head, _, rest = data.partition(b'\r\n\r\n')
        lines = head.split(b'\r\n')
        line = lines[0].decode()
        n = 0
        for h in lines[1:]:
            if h.lower().startswith(b'content-length:'):
                n = int(h.split(b':')[1])
        while len(rest) < n:
            d = c.recv(4096)
            if not d:
                break
            rest += d
        target = line.split(' ')[1]
        path = target.split('/', 3)[-1] if target.startswith('http://') else target[1:]
        echo = (line + '|' + rest.decode()).encode()
        if path == 'length':
            c.sendall(b'HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n' % len(echo) + echo)
        elif path == 'chunked':
            c.sendall(b'HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n5;ext=1\r\nefghi\r\n'
                      b'1A;name="v"\r\n' + b'z' * 26 + b'\r\n0\r\n\r\n')
        elif path == 'close':
            c.sendall(b'HTTP/1.0 200 OK\r\nServer: t\r\n\r\nline one\r\nlast line without end')
        elif path == 'continue':
            c.sendall(b'HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 4\r\nX-A: b\r\n\r\ndone')
        elif path == 'empty':
            c.sendall(b'HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n')
        elif path == 'huge':
            c.sendall(b'HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\nabc')
        elif path == 'hugechunk':
            c.sendall(b'HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFF\r\nabc')
        elif path == 'endless':
            c.sendall(b'HTTP/1.1 200 OK\r\n')
            while True:
                c.sendall(b'X-More: ' + b'y' * 100 + b'\r\n')
    except OSError:
        pass
    finally:
        c.close()
while True:
    c, _ = srv.accept()
    threading.Thread(target=handle, args=(c,), daemon=True).start()
)";

// The proxy settings are globals shared by all tests in the process, so they are reset both before
// and after each one.
class HttpClientTest : public WebServerTest {
 protected:
  void SetUp() override {
    WebServerTest::SetUp();
    ASSERT_TRUE(StartXmlLibrary());
    SoapUseProxy = true;
    // The address is a Pascal string, so a zero length byte means that no proxy is set.
    SoapProxyAddress[0] = 0;
    ProxyBypassList.clear();
  }
  void TearDown() override {
    // The process id stays 0 when no server was started, and kill with 0 would signal the test's
    // own process group.
    if (server_ > 0) {
      kill(server_, SIGTERM);
      int status = 0;
      waitpid(server_, &status, 0);
    }
    SoapProxyAddress[0] = 0;
    SoapProxyPort = 80;
    ProxyBypassList.clear();
    StopXmlLibrary();
    WebServerTest::TearDown();
  }
  // Starts the Python server; answers its port.
  int StartServer() {
    sandbox_.WriteFile("server.py", kServerScript);
    const std::string portFile = sandbox_.Path("port");
    std::vector<std::string> words = {"/usr/bin/python3", sandbox_.Path("server.py"), portFile};
    std::vector<char*> argv;
    // Taken by reference, because the pointers must lead into the strings in words, which outlive
    // the spawn call.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&server_, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    // Waits up to 500 times 20 ms, about ten seconds, for the port file. If it never appears the
    // answer is 0, which is why callers check for a port above 0 first.
    for (int i = 0; i < 500 && Sandbox::ReadFile(portFile).empty(); ++i) usleep(20000);
    return std::atoi(Sandbox::ReadFile(portFile).c_str());
  }
  // One exchange: the status (or the error when negative) and the body.
  int32_t Ask(const std::string& url, std::string* body, std::string* head = nullptr, bool post = false,
              const std::string& sent = "") {
    HttpRequest request(url.c_str(), false, post ? "text/xml; charset=utf-8" : nullptr, true, false, true);
    HttpBodyParts parts;
    // The first part is reserved for the request line and headers, which WriteRequestText puts
    // there, so it is added before any body.
    parts.AddStreamPart(kPartSentAsIs);
    if (!sent.empty()) MemStreamWriteCString(parts.AddStreamPart(kPartToConvert), sent.c_str());
    // Conversion has to come before the request text, because Content-Length counts the converted
    // bytes: "<caf\x8E/>" is 7 bytes in Mac Roman and 8 in UTF-8.
    EXPECT_EQ(parts.ConvertPartsToUtf8(), 0);
    request.bodyParts = &parts;
    EXPECT_EQ(request.WriteRequestText(post), 0);
    const int16_t error = request.Exchange();
    body->assign(request.replyBody ? request.replyBody : "", size_t(request.replyBodyLength));
    if (head && request.replyHead.handle)
      head->assign(*request.replyHead.handle, size_t(MemStreamLength(&request.replyHead)));
    // An empty body is a null pointer with length 0, never an allocated block of no bytes.
    EXPECT_EQ(request.replyBody == nullptr, request.replyBodyLength == 0);
    return error != 0 ? error : request.GetStatusCode();
  }
  pid_t server_ = 0;
};

std::string FirstPartText(HttpBodyParts* parts) {
  const void* bytes;
  int32_t length;
  HttpBodyParts::PartData(parts->FirstPart(), &bytes, &length);
  return std::string(static_cast<const char*>(bytes), size_t(length));
}

TEST_F(HttpClientTest, UrlsGiveTheRequestLineAndTheHeaders) {
  HttpRequest request("http://u:pw@Host.example:8080/svc/x.asmx", false, "text/xml; charset=utf-8", false, false,
                      true);
  EXPECT_EQ(request.host, "Host.example");
  EXPECT_EQ(request.port, 8080);
  EXPECT_EQ(request.path, "svc/x.asmx");
  EXPECT_FALSE(request.UsesProxy());
  HttpBodyParts parts;
  parts.AddStreamPart(kPartSentAsIs);
  MemStreamWriteCString(parts.AddStreamPart(kPartSentAsIs), "<x/>");
  request.bodyParts = &parts;
  ASSERT_EQ(request.AddHeader("SOAPAction", "\"a#b\""), 0);
  // A value with a line end would start a header of its own, so it is refused, and the full text
  // compared below shows no trace of it.
  EXPECT_NE(request.AddHeader("X-Bad", "a\r\nSet-Cookie: 1"), 0);
  ASSERT_EQ(request.WriteRequestText(true), 0);
  // The user and password in the URL become the Basic authorization and are left out of Host.
  // Content-Length is 4, the size of "<x/>" alone; the part holding the headers is not counted.
  EXPECT_EQ(FirstPartText(&parts),
            "POST /svc/x.asmx HTTP/1.1\r\nAuthorization: Basic dTpwdw==\r\nUser-Agent: QZ built-in SOAP Client\r\n"
            "Content-Type: text/xml; charset=utf-8\r\nHost: Host.example:8080\r\nConnection: Close\r\n"
            "SOAPAction: \"a#b\"\r\nContent-Length: 4\r\n\r\n");

  HttpRequest secure("https://h/x", false, nullptr, false, true, false);
  EXPECT_EQ(secure.port, 443);
  EXPECT_EQ(secure.secure, 1);
  // The scheme's own port is left out of Host; any other is written.
  for (const auto& [url, line] : std::vector<std::pair<const char*, const char*>>{
           {"http://h/x", "Host: h\r\n"},
           {"http://h:80/x", "Host: h\r\n"},
           {"https://h/x", "Host: h\r\n"},
           {"https://h:80/x", "Host: h:80\r\n"},
           {"http://h:443/x", "Host: h:443\r\n"}}) {
    HttpRequest hosted(url, false, nullptr, false, false, true);
    HttpBodyParts hostedParts;
    hostedParts.AddStreamPart(kPartSentAsIs);
    hosted.bodyParts = &hostedParts;
    ASSERT_EQ(hosted.WriteRequestText(false), 0);
    EXPECT_NE(FirstPartText(&hostedParts).find(line), std::string::npos) << url << "\n" << FirstPartText(&hostedParts);
  }
  HttpRequest bare("bare", false, nullptr, false, false, false);
  HttpBodyParts bareParts;
  bareParts.AddStreamPart(kPartSentAsIs);
  bare.bodyParts = &bareParts;
  ASSERT_EQ(bare.WriteRequestText(false), 0);
  // Without a path the request asks for "/"; 16 characters are exactly this first line with its
  // line end.
  EXPECT_EQ(FirstPartText(&bareParts).substr(0, 16), "GET / HTTP/1.1\r\n");
}

TEST_F(HttpClientTest, ProxyRules) {
  struct Match {
    const char* text;
    const char* pattern;
    bool matches;
  };
  // A star also matches nothing. In "abcbd" against "a*bd" the first "b" is followed by "c", so
  // the match has to go back and let the star take "bc". "*.b.com" needs the dot and therefore
  // misses the bare "b.com".
  for (const Match& m : std::vector<Match>{{"a.b.com", "*.b.com", true},   {"b.com", "*.b.com", false},
                                           {"abc", "a?c", true},          {"abc", "a*", true},
                                           {"abc", "*c**", true},         {"abcbd", "a*bd", true},
                                           {"ABC", "abc", false},         {"", "*", true},
                                           {"x", "", false}}) {
    EXPECT_EQ(WildcardMatch(m.text, m.pattern), m.matches) << m.text << " " << m.pattern;
  }
  std::vector<std::string> patterns = {"*.Intra.Example"};
  // The pattern's capitals are ignored but the host's are not: the host is compared as it is
  // given.
  EXPECT_TRUE(HostBypassesProxy("srv.intra.example", &patterns));
  EXPECT_FALSE(HostBypassesProxy("SRV.INTRA.EXAMPLE", &patterns));

  setenv("http_proxy", "http://p1:8080/", 1);
  setenv("no_proxy", "a.com, .b.org", 1);
  std::string port, host;
  std::vector<std::string> bypass;
  EXPECT_EQ(ReadProxySettings(&port, &host, &bypass), 0);
  EXPECT_EQ(host, "p1");
  EXPECT_EQ(port, "8080");
  // A plain name in no_proxy yields two patterns, the host itself and its subdomains, while a name
  // with a leading dot yields only the subdomains.
  EXPECT_EQ(bypass, (std::vector<std::string>{"a.com", "*.a.com", "*.b.org"}));
  setenv("http_proxy", "p3", 1);
  EXPECT_EQ(ReadProxySettings(&port, &host, &bypass), 0);
  EXPECT_EQ(host, "p3");
  EXPECT_EQ(port, "80");
  // Copies the environment's settings into the globals that the requests created below consult.
  LoadProxySettings();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(SoapProxyAddress + 1), SoapProxyAddress[0]), "p3");
  EXPECT_EQ(SoapProxyPort, 80);
  HttpRequest viaProxy("http://far.example/x", false, nullptr, false, false, false);
  EXPECT_TRUE(viaProxy.UsesProxy());
  HttpRequest bypassed("http://www.a.com/x", false, nullptr, false, false, false);
  EXPECT_FALSE(bypassed.UsesProxy());
  HttpRequest local("http://localhost/x", false, nullptr, false, false, false);
  EXPECT_FALSE(local.UsesProxy());
  // The exception for localhost also depends on the case, so this spelling goes through the proxy.
  HttpRequest capitals("http://LOCALHOST/x", false, nullptr, false, false, false);
  EXPECT_TRUE(capitals.UsesProxy());
  // The environment belongs to the whole process, so later tests would otherwise see this proxy.
  unsetenv("http_proxy");
  unsetenv("no_proxy");
  EXPECT_EQ(ReadProxySettings(&port, &host, &bypass), 1);
}

TEST_F(HttpClientTest, RepliesAreReadWhicheverWayTheirBodyEnds) {
  const int port = StartServer();
  ASSERT_GT(port, 0);
  const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
  std::string body, head;
  EXPECT_EQ(Ask(base + "length", &body, nullptr, true, "<caf\x8E/>"), 200);  // Mac Roman
  EXPECT_EQ(body, "POST /length HTTP/1.1|<caf\xC3\xA9/>");
  EXPECT_EQ(Ask(base + "chunked", &body), 200);
  EXPECT_EQ(body, "abcdefghi" + std::string(26, 'z'));
  EXPECT_EQ(Ask(base + "close", &body), 200);
  EXPECT_EQ(body, "line one\r\nlast line without end");
  // The interim 100 head is passed over: status, head and body all come from the 201 that follows
  // it.
  EXPECT_EQ(Ask(base + "continue", &body, &head), 201);
  EXPECT_EQ(body, "done");
  EXPECT_EQ(head.rfind("HTTP/1.1 201 Created\r\n", 0), 0u) << head;
  EXPECT_EQ(Ask(base + "empty", &body), 204);
  EXPECT_TRUE(body.empty());
  // Past the bounds nothing is kept.
  EXPECT_EQ(Ask(base + "huge", &body), kHttpReplyTooLarge);
  EXPECT_TRUE(body.empty());
  // FFFFFFFF would be -1 as a signed 32-bit number, so this also checks that a huge chunk size is
  // not taken for a negative one.
  EXPECT_EQ(Ask(base + "hugechunk", &body), kHttpReplyTooLarge);
  EXPECT_TRUE(body.empty());
  // This reply's head never reaches a blank line, so only a limit on the head's size can end the
  // read.
  EXPECT_EQ(Ask(base + "endless", &body), kHttpReplyTooLarge);
  // Failed exchanges must close their connections as well as successful ones.
  EXPECT_EQ(OpenOutgoingConnections, 0);

  HttpRequest request((base + "continue").c_str(), false, nullptr, false, false, false);
  HttpBodyParts parts;
  parts.AddStreamPart(kPartSentAsIs);
  request.bodyParts = &parts;
  ASSERT_EQ(request.WriteRequestText(false), 0);
  ASSERT_EQ(request.Exchange(), 0);
  char* value = nullptr;
  // The header is found in any case, and the value comes in a new array that the caller has to
  // delete.
  ASSERT_TRUE(request.GetReplyHeader("x-a", &value));
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(value, "b");
  delete[] value;
  Str255 line;
  request.GetStatusLine(line);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(line + 1), line[0]), "HTTP/1.1 201 Created");
}

TEST_F(HttpClientTest, TheProxyCarriesRequestsExceptForBypassedHosts) {
  const int port = StartServer();
  ASSERT_GT(port, 0);
  // The first byte is the length, 9. The literal is split because the hexadecimal escape would
  // otherwise swallow the digits of the address; 10 bytes leave out the terminator.
  std::memcpy(SoapProxyAddress, "\x09" "127.0.0.1", 10);
  SoapProxyPort = port;
  // The server listens on all addresses, so it gets this request with or without the proxy. Only
  // the echoed request line tells the two apart: the whole URL when sent to a proxy, the bare path
  // when sent directly.
  const std::string url = "http://127.0.0.2:" + std::to_string(port) + "/length";
  std::string body;
  EXPECT_EQ(Ask(url, &body), 200);
  EXPECT_EQ(body, "GET " + url + " HTTP/1.1|");
  // The star covers the final "2", so the same URL now skips the proxy that is still set.
  ProxyBypassList = {"127.0.0.*"};
  EXPECT_EQ(Ask(url, &body), 200);
  EXPECT_EQ(body, "GET /length HTTP/1.1|");
}

}  // namespace
