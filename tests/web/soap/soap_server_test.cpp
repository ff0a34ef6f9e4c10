// The SOAP server as a client sees it through curl: calls answered with
// response envelopes, the faults of each refused request, the array sent by
// reference, Basic credentials, and hostile envelopes.
#include <gtest/gtest.h>

#include "platform/text/charsets.h"
#include "tests/web/soap/soap_server_fixture.h"
#include "tests/web/web_test_accounts.h"

namespace {

// Finds the first open marker and the first close marker after it, and returns what lies between.
// For "<a>1</a>" with "<a>" and "</a>", a is 0 and b is 4, so one character from index 3 comes
// back: "1". The two sentinels tell a failed comparison whether the opening marker was absent or
// never closed.
std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  const size_t a = text.find(open);
  if (a == std::string::npos) return "<none>";
  const size_t b = text.find(close, a + open.size());
  return b == std::string::npos ? "<open>" : text.substr(a + open.size(), b - a - open.size());
}

TEST_F(SoapServerTest, CallsAnswerWithTheResponseEnvelope) {
  Start();
  // The second argument's element name is in lower case. The expected 42 needs both 40 and 2, so
  // argument names must be read without regard to case.
  const CurlReply add = Post("/QZSOAP", Envelope("Add", "urn:Mixed-Case", "<Quzen_arg1 xsi:type=\"xsd:int\">40</Quzen_arg1>"
                                                                          "<quzen_arg2 xsi:type=\"xsd:int\">2</quzen_arg2>"));
  EXPECT_EQ(add.status, 200) << add.head << add.body;
  EXPECT_EQ(Header(add, "Content-type"), "text/xml");
  EXPECT_EQ(Header(add, "Content-Length"), std::to_string(add.body.size()));
  EXPECT_NE(add.head.find(kServerLine), std::string::npos);
  // The namespace comes back as it was sent.
  EXPECT_NE(add.body.find("<ns1:AddResponse xmlns:ns1=\"urn:Mixed-Case\""), std::string::npos) << add.body;
  EXPECT_NE(add.body.find("\t<Quzen_arg0 xsi:type=\"xsd:int\">42</Quzen_arg0>\n"), std::string::npos) << add.body;
  // A real given to a result declared longint answers as the declared type.
  const CurlReply rounded = Post("/QZSOAP", Envelope("Rounded", "urn:QZ-Tests", ""));
  EXPECT_NE(rounded.body.find("\t<Quzen_arg0 xsi:type=\"xsd:int\">8</Quzen_arg0>\n"), std::string::npos)
      << rounded.body;
  // The closing tag is exactly 20 characters, so the body must end with it, without even a newline
  // after it.
  EXPECT_EQ(add.body.substr(add.body.size() - 20), "</SOAP-ENV:Envelope>");

  // A path that goes on after /QZSOAP/ is still served, and the arguments carry no xsi:type, so
  // each text has to be converted to the type the method expects.
  const CurlReply describe = Post(
      "/QZSOAP/any", Envelope("describe", "urn:QZ-Tests",
                              "<Quzen_arg1>21</Quzen_arg1><Quzen_arg2>caf\xC3\xA9 &amp; co</Quzen_arg2>"
                              "<Quzen_arg3>TRUE</Quzen_arg3><Quzen_arg4>2026-02-28</Quzen_arg4>"));
  EXPECT_EQ(describe.status, 200) << describe.body;
  // The 21 comes back doubled, TRUE as yes, and the date without leading zeros. The ampersand is
  // unescaped on the way in and escaped again on the way out, so the reply shows &amp; once and
  // not &amp;amp;.
  EXPECT_EQ(Between(describe.body, "<Quzen_arg0 xsi:type=\"xsd:string\">", "</Quzen_arg0>"),
            "42|caf\xC3\xA9 &amp; co|yes|2026-2-28");

  // No out parameter: an empty response element.
  const CurlReply nothing = Post("/QZSOAP", Envelope("Nothing", "urn:QZ-Tests", ""));
  EXPECT_EQ(nothing.status, 200);
  EXPECT_NE(nothing.body.find("<ns1:NothingResponse xmlns:ns1=\"urn:QZ-Tests\" SOAP-ENV:encodingStyle="
                              "\"http://schemas.xmlsoap.org/soap/encoding/\">\n</ns1:NothingResponse>"),
            std::string::npos)
      << nothing.body;
}

// Every character above 127 of the system's set arrives as UTF-8 in an
// argument and comes back the same in the result.
TEST_F(SoapServerTest, EveryCharacterAbove127TravelsInAndBack) {
  Start();
  std::string all;
  // The counter is an int because an 8-bit one would wrap before it could pass 255 and the loop
  // would not end.
  for (int c = 128; c <= 255; ++c) all += char(c);
  const std::string utf8 = MacToUtf8(all);
  const CurlReply reply = Post("/QZSOAP", Envelope("describe", "urn:QZ-Tests",
                                                   "<Quzen_arg1>1</Quzen_arg1><Quzen_arg2>" + utf8 +
                                                       "</Quzen_arg2><Quzen_arg3>TRUE</Quzen_arg3>"
                                                       "<Quzen_arg4>2026-02-28</Quzen_arg4>"));
  EXPECT_EQ(reply.status, 200) << reply.body;
  // The text sent is also the text expected, so the conversions in and out must be exact inverses
  // for all 128 characters.
  EXPECT_EQ(Between(reply.body, "<Quzen_arg0 xsi:type=\"xsd:string\">", "</Quzen_arg0>"),
            "2|" + utf8 + "|yes|2026-2-28");
}

// Each connection carries one reply; an HTTP/1.1 client keeps a connection
// open unless the reply says it closes, and its next call on the closed
// connection would be lost. Python's http.client reuses one connection object
// for three calls, reconnecting only when told.
TEST_F(SoapServerTest, AKeepAliveClientIsToldTheConnectionCloses) {
  Start();
  const CurlReply add = Post("/QZSOAP", Envelope("Add", "urn:QZ-Tests", "<Quzen_arg1>1</Quzen_arg1><Quzen_arg2>2</Quzen_arg2>"));
  EXPECT_EQ(Header(add, "Connection"), "close") << add.head;
  // The request holds 40 and 2 but no 42, so the script's search for >42< can match only a
  // computed result, not an echo of the arguments.
  sandbox_.WriteFile("envelope.xml", Envelope("Add", "urn:QZ-Tests", "<Quzen_arg1>40</Quzen_arg1><Quzen_arg2>2</Quzen_arg2>"));
  // On a reply marked as closing, http.client drops its socket and the next request opens a new
  // one. Without that header the second request would go out on the old connection. Each body is
  // read to its end first, as reuse of a connection requires.
  sandbox_.WriteFile("client.py",
                     "import sys, http.client\n"
                     "body = open(sys.argv[2], 'rb').read()\n"
                     "c = http.client.HTTPConnection('127.0.0.1', int(sys.argv[1]), timeout=30)\n"
                     "for k in range(3):\n"
                     "    c.request('POST', '/QZSOAP', body, {'Content-Type': 'text/xml', 'SOAPAction': '\"x\"'})\n"
                     "    r = c.getresponse()\n"
                     "    print(r.status, b'>42<' in r.read())\n");
  int code = -1;
  const std::string out = Run({"/usr/bin/python3", sandbox_.Path("client.py"), std::to_string(webPortForTest),
                               sandbox_.Path("envelope.xml")},
                              &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out, "200 True\n200 True\n200 True\n");
}

TEST_F(SoapServerTest, ATextArrayTravelsByReference) {
  Start();
  const CurlReply items = Post("/QZSOAP", Envelope("Items", "urn:QZ-Tests", ""));
  EXPECT_EQ(items.status, 200) << items.body;
  // The result element holds only an href. The array follows the response element, still inside
  // the Body, under the id that the href names. Its declared length is 3, its items are numbered
  // from 1, and a<b arrives escaped.
  EXPECT_NE(items.body.find("\t<Quzen_arg0 href=\"#ref-1\"/></ns1:ItemsResponse>\n<SOAP-ENC:Array id=\"ref-1\" "
                            "SOAP-ENC:arrayType=\"xsd:string[3]\"><item1>one</item1>\n<item2>a&lt;b</item2>\n"
                            "<item3>three</item3>\n</SOAP-ENC:Array></SOAP-ENV:Body>"),
            std::string::npos)
      << items.body;
}

TEST_F(SoapServerTest, RefusedRequestsGetTheirFaults) {
  // The body of 1000 spaces meets this limit exactly and is refused for its size. An envelope that
  // expects some other fault has to stay below 1000 bytes, or it would get the size fault instead.
  MaxRequestSize = 1000;
  Start();
  // The code is the part of the fault code after "SOAP-ENV:", and the text is the start of the
  // fault string, where an empty one accepts any wording. An empty code marks a request that only
  // has to be answered, with any status but 0.
  struct Case {
    std::string path, body, code, text;
  };
  const std::string padded = Envelope("Add", "urn:QZ-Tests", "");
  // The path is matched as a prefix: /QZSOAPX passes that check and fails on the method name,
  // while /x/QZSOAP is refused for its path although Add is published. Hidden must get the same
  // words as Nope, so the reply doesn't tell the two apart.
  const std::vector<Case> cases = {
      {"/QZSOAP", Envelope("Nope", "urn:QZ-Tests", ""), "Client", "No such function is published on this server."},
      {"/QZSOAP", Envelope("Hidden", "urn:QZ-Tests", ""), "Client", "No such function is published on this server."},
      {"/QZSOAPX", Envelope("Nope", "urn:QZ-Tests", ""), "Client", "No such function is published on this server."},
      {"/x/QZSOAP", Envelope("Add", "urn:QZ-Tests", ""), "Client", "SOAP Urls must start with /QZSOAP"},
      {"/QZSOAP", std::string(1000, ' '), "Client", "Request too big. Processing denied."},
      {"/QZSOAP", "", "Client", "No XML was provided."},
      {"/QZSOAP", "<a><b></a>", "Client", "error at line 1, column 9: "},
      {"/QZSOAP", "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><x>&e;</x>", "Client", ""},
      {"/QZSOAP",
       Envelope("Add", "urn:QZ-Tests",
                "<Quzen_arg1 xsi:type=\"SOAP-ENC:Array\" xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
                "SOAP-ENC:arrayType=\"xsd:int[2000000000]\"><i>1</i></Quzen_arg1>"),
       "", ""},
      {"/QZSOAP", Envelope("Refuse", "urn:QZ-Tests", ""), "Client", "no &lt;thanks&gt;&#009;today"},
      {"/QZSOAP", Envelope("Broken", "urn:QZ-Tests", ""), "Server", "&lt;!--/QZSOAP/broken--&gt; : Error "},
      {"/QZSOAP", "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body/>"
                  "</SOAP-ENV:Envelope>", "Client", "Bad Request."},
  };
  for (const Case& c : cases) {
    const CurlReply reply = Post(c.path, c.body);
    if (c.code.empty()) {
      // A huge declared count is only a bound: the call goes on.
      EXPECT_NE(reply.status, 0) << c.body;
      continue;
    }
    EXPECT_EQ(reply.status, 500) << c.path << " " << c.body << "\n" << reply.head << reply.body;
    EXPECT_NE(reply.head.find("HTTP/1.1 500 Server Internal Error.\r\n"), std::string::npos) << reply.head;
    EXPECT_EQ(Between(reply.body, "<faultcode>", "</faultcode>"), "SOAP-ENV:" + c.code) << c.body;
    // A search backwards from position 0 can match only at position 0, which makes this a prefix
    // test. Parser messages go on after the column number, so equality would not do.
    EXPECT_EQ(Between(reply.body, "<faultstring>", "</faultstring>").rfind(c.text, 0), 0u)
        << c.body << "\n" << reply.body;
  }
  // The limit is a global that outlives the test. The checks above are EXPECT, not ASSERT, so a
  // failure still reaches this line.
  MaxRequestSize = 2147483647;

  // From here on the envelope is well formed and names a published method, so the fault can come
  // only from the state of the server.
  vSoapAllow = 0;
  const CurlReply off = Post("/QZSOAP", padded);
  EXPECT_EQ(Between(off.body, "<faultstring>", "</faultstring>"), "SOAP is not activated on this Server.");
  vSoapAllow = 1;
  MarkXmlLibraryNotLoaded(true);
  const CurlReply unloaded = Post("/QZSOAP", padded);
  // The cause lies with the server and not with the request, hence Server where most of the
  // refusals above say Client.
  EXPECT_EQ(Between(unloaded.body, "<faultcode>", "</faultcode>"), "SOAP-ENV:Server");
  EXPECT_EQ(Between(unloaded.body, "<faultstring>", "</faultstring>"), "Xerces dll not loaded.");
  MarkXmlLibraryNotLoaded(false);
}

TEST_F(SoapServerTest, TheLimitIsExclusive) {
  const std::string body = Envelope("Add", "urn:QZ-Tests", "<Quzen_arg1>1</Quzen_arg1>");
  // With a body of n bytes, a limit of n + 1 lets it through and a limit of n refuses it. The
  // second limit is set while the server runs and must hold for the very next request.
  MaxRequestSize = int32_t(body.size()) + 1;
  Start();
  EXPECT_EQ(Post("/QZSOAP", body).status, 200);
  MaxRequestSize = int32_t(body.size());
  EXPECT_EQ(Between(Post("/QZSOAP", body).body, "<faultstring>", "</faultstring>"),
            "Request too big. Processing denied.");
  MaxRequestSize = 2147483647;
}

TEST_F(SoapServerTest, CredentialsAreChecked) {
  // The list holds handles that this test allocates, so they are freed at its end.
  PositiveUsers = {WebTestAccount("Designer", "d-pass"), WebTestAccount("ann", "ann pw")};
  WebDvPass = 1;
  WebQuzenPass = 1;
  Start();
  const std::string body = Envelope("Add", "urn:QZ-Tests", "<Quzen_arg1>1</Quzen_arg1>");
  const CurlReply none = Post("/QZSOAP", body);
  EXPECT_EQ(none.status, 401) << none.head;
  // Only a request without credentials gets the challenge. Wrong ones are answered 403 without it,
  // so the client is not asked to try again.
  EXPECT_NE(none.head.find("WWW-Authenticate: Basic realm=\"Base.qzs\"\r\n"), std::string::npos) << none.head;
  EXPECT_TRUE(none.body.empty());
  const CurlReply wrong = Post("/QZSOAP", body, {"-u", "ann:nope"});
  EXPECT_EQ(wrong.status, 403) << wrong.head;
  EXPECT_EQ(wrong.head.find("WWW-Authenticate"), std::string::npos);
  // An unknown name with a valid password of another user gets the same status as a known name
  // with a wrong password.
  const CurlReply unknown = Post("/QZSOAP", body, {"-u", "zed:ann pw"});
  EXPECT_EQ(unknown.status, 403);
  const CurlReply right = Post("/QZSOAP", body, {"-u", "ann:ann pw"});
  EXPECT_EQ(right.status, 200) << right.body;
  EXPECT_NE(right.body.find(">1</Quzen_arg0>"), std::string::npos);
  // The other tests here post without credentials and expect answers, so both settings go back to
  // 0. The list is cleared after its handles are freed, so no stale handle stays in the global.
  WebDvPass = 0;
  WebQuzenPass = 0;
  for (Handle h : PositiveUsers) FreeHandle(h);
  PositiveUsers.clear();
}

}  // namespace
