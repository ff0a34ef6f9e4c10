// The SOAP client commands run from methods reached by URL: a call to our
// own /QZSOAP over loopback, and calls to a small Python service with fixed
// replies (a fault, a redirection, a chunked reply, a multi-reference array,
// an echo of the request) whose results and errors the method reports.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>

#include "language/values/value_ops.h"
#include "language/variables/variables.h"
#include "tests/web/soap/program_memory.h"
#include "tests/web/soap/soap_server_fixture.h"
#include "web/soap/soap_client.h"

namespace {

// Each test fetches a /QZACTION page with curl; the page's method makes the SOAP call and sends
// back one short line, which the test compares. The calls go either to the server under test or to
// a Python child process that picks its reply by path. The fixture publishes the methods, starts
// the child and learns its port from a file; a test must call Begin before its first request,
// because that starts the server and stores both addresses in the variables the methods read.
// Failures reach the page through the error method Caught, so results and errors share one text
// form. The script binds port 0, which lets the system choose a free port.
const char kServiceScript[] = R"(import socket, sys, threading, os
from xml.sax.saxutils import escape
srv = socket.socket()
srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
srv.bind(('127.0.0.1', 0))
srv.listen(16)
with open(sys.argv[1] + '.tmp', 'w') as f:
    f.write(str(srv.getsockname()[1]))
os.rename(sys.argv[1] + '.tmp', sys.argv[1])
ENV = ('<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope '
       'xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" '
       'xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/" '
       'xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">'
       '<SOAP-ENV:Body>%s</SOAP-ENV:Body></SOAP-ENV:Envelope>')
def reply(c, status, body, chunked=False, extra=''):
    data = body.encode()
    if chunked:
        half = len(data) // 2
        c.sendall(('HTTP/1.1 %s\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n%s\r\n' % (status, extra)).encode()
                  + b'%x\r\n' % half + data[:half] + b'\r\n' + b'%x\r\n' % (len(data) - half) + data[half:] + b'\r\n0\r\n\r\n')
    else:
        c.sendall(('HTTP/1.1 %s\r\nContent-Type: text/xml\r\nContent-Length: %d\r\n%s\r\n' % (status, len(data), extra)).encode() + data)
def handle(c):
    try:
        data = b''
        while b'\r\n\r\n' not in data:
            d = c.recv(4096)
            if not d:
                return
            data += d
        head, _, rest = data.partition(b'\r\n\r\n')
        n = 0
        for h in head.split(b'\r\n')[1:]:
            if h.lower().startswith(b'content-length:'):
                n = int(h.split(b':')[1])
        while len(rest) < n:
            d = c.recv(4096)
            if not d:
                break
            rest += d
        path = head.split(b' ')[1].decode()
        if path == '/fault':
            reply(c, '500 Internal Server Error', ENV % '<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode>'
                  '<faultstring>bad &lt;input&gt;</faultstring></SOAP-ENV:Fault>')
        elif path == '/brokenfault':
            reply(c, '500 Internal Server Error', 'not xml at all')
        elif path == '/moved':
            reply(c, '302 Found', '', extra='Location: http://elsewhere.example/svc\r\n')
        elif path == '/results':
            reply(c, '200 OK', ENV % ('<ns:GetResponse xmlns:ns="urn:t"><total xsi:type="xsd:float">12.5</total>'
                  '<flag xsi:type="xsd:boolean">False</flag><flag2 xsi:type="xsd:boolean">0</flag2>'
                  '<yes xsi:type="xsd:boolean">true</yes></ns:GetResponse>'), chunked=True)
        elif path == '/multiref':
            reply(c, '200 OK', ENV % ('<ns:GetResponse xmlns:ns="urn:t"><return href="#id1"/></ns:GetResponse>'
                  '<SOAP-ENC:Array id="id1" SOAP-ENC:arrayType="xsd:int[3]"><item>1</item><item>20</item>'
                  '<item>300</item></SOAP-ENC:Array>'))
        elif path == '/echo':
            reply(c, '200 OK', ENV % ('<ns:EchoResponse xmlns:ns="urn:t"><req xsi:type="xsd:string">%s</req>'
                  '</ns:EchoResponse>' % escape((head + b'\r\n\r\n' + rest).decode('utf-8', 'replace'))))
        else:
            reply(c, '404 Not Found', 'none')
    except OSError:
        pass
    finally:
        c.close()
while True:
    c, _ = srv.accept()
    threading.Thread(target=handle, args=(c,), daemon=True).start()
)";

// "T" or "F" for a boolean variable, added to $t.
std::vector<std::string> Flag(const std::string& name) {
  // The five strings are source lines of a method, so the test of the variable happens when the
  // method runs, not here. Each use adds exactly one letter to $t, which keeps the letters in the
  // order of the calls.
  return {"If (" + name + ")", "$t:=$t+\"T\"", "Else", "$t:=$t+\"F\"", "End if"};
}

// The list starts from kSoapMethods because CallOwn needs Add to be there as a service. The order
// of the entries gives the method numbers that SetUp walks.
std::vector<TestMethod> ClientMethods() {
  std::vector<TestMethod> methods = kSoapMethods;
  // A raised error ends the method after its error method: that one reports.
  const std::string info = "SOAP INFO(0)+\"|\"+SOAP INFO(3)+\"|\"+SOAP INFO(1)+\"|\"+SOAP INFO(2)";
  // The page reads vNote, then error, fault kind, text and status, split by bars. A service fault
  // gives "caught:|9910|Client Fault|bad <input>|500", where the empty first field is vNote. A
  // calling method that wants to pass on partial results must put them in vNote before the step
  // that fails.
  methods.push_back({"Caught", {"SEND WEB HTML(\"caught:\"+vNote+\"|\"+" + info + ")"}});
  // This has to be the first line of each calling method: an error raised before it would not
  // reach Caught, and the page would lack the report the tests compare.
  const std::string start = "SET ERROR METHOD(\"Caught\")";
  // 0x28 is 40 and 0x2 is 2, so Add answers 42. The result is asked for as "quzen_arg0" although
  // the parameter is published as Quzen_arg0, which also covers matching without regard to case.
  methods.push_back({"CallOwn",
                     {start, "vNote:=\"\"", "vA:=0x28", "vB:=0x2", "SOAP ADD ARGUMENT(\"Quzen_arg1\";vA)",
                      "SOAP ADD ARGUMENT(\"Quzen_arg2\";vB)",
                      "SOAP CALL(<>vOwn+\"/QZSOAP\";\"A_WebService#Add\";\"Add\";\"urn:QZ-Tests\")", "vSum:=0x0",
                      "SOAP GET RESULT(vSum;\"quzen_arg0\")", "SEND WEB HTML(TO TEXT(vSum)+\"|\"+SOAP INFO(0))"}});
  // $1 is what follows the method name in the URL, slash included: /QZACTION/CallPy/fault makes
  // the call go to the service's /fault. One method thus serves all the paths of the status test.
  // The last line runs only if neither the call nor the read raised an error.
  methods.push_back({"CallPy",
                     {start, "vNote:=\"\"", "vR:=\"\"", "SOAP CALL(<>vPy+$1;\"urn:t#Get\";\"Get\";\"urn:t\")",
                      "SOAP GET RESULT(vR;\"total\";*)", "SEND WEB HTML(" + info + "+\"|\"+vR)"}});
  // Each flag starts with the opposite of the value expected from the service, so a read that left
  // the variable alone would show up as a wrong letter. The star keeps the results for the next
  // read; the read of total has no star, and clears them.
  std::vector<std::string> flags = {start,
                                    "vNote:=\"\"",
                                    "SOAP CALL(<>vPy+\"/results\";\"urn:t#Get\";\"Get\";\"urn:t\")",
                                    "vF1:=TRUE",
                                    "SOAP GET RESULT(vF1;\"FLAG\";*)",
                                    "vF2:=TRUE",
                                    "SOAP GET RESULT(vF2;\"flag2\";*)",
                                    "vF3:=FALSE",
                                    "SOAP GET RESULT(vF3;\"yes\";*)",
                                    "vTotal:=0.0",
                                    "SOAP GET RESULT(vTotal;\"total\")",
                                    "$t:=TO TEXT(vTotal)+\"|\""};
  // The letters are added in the order vF1, vF2, vF3, so the replies False, 0 and true give "FFT"
  // after the total.
  for (const char* f : {"vF1", "vF2", "vF3"})
    for (const std::string& line : Flag(f)) flags.push_back(line);
  // The next read is meant to fail, and then only Caught writes the page. Copying $t to vNote
  // beforehand is what carries "12.5|FFT" into that report.
  flags.push_back("vNote:=$t");
  flags.push_back("vR:=\"\"");
  flags.push_back("SOAP GET RESULT(vR;\"total\")");  // cleared by the read before
  methods.push_back({"CallFlags", flags});
  // The array starts with no elements, so its size of 3 comes from the reply. The items 1, 20 and
  // 300 add up to 321, a sum in which a lost or repeated item changes a digit.
  methods.push_back({"CallArray",
                     {start, "vNote:=\"\"", "ARRAY LONGINT(aL;0)",
                      "SOAP CALL(<>vPy+\"/multiref\";\"urn:t#Get\";\"Get\";\"urn:t\")", "SOAP GET RESULT(aL;\"return\")",
                      "SEND WEB HTML(TO TEXT(SIZE OF ARRAY(aL))+\":\"+TO TEXT(aL{1}+aL{2}+aL{3}))"}});
  // The text holds a less-than sign and a tab, two characters that the envelope must write as
  // references, and the array has both a fraction and whole numbers. The page returns the whole
  // request as the service saw it.
  methods.push_back({"CallEcho",
                     {start, "vNote:=\"\"", "vA:=0x5", "vB:=\"x<y\"+CHARACTER(9)+\"z\"", "ARRAY REAL(aR;3)",
                      "aR{1}:=1.5", "aR{2}:=2", "aR{3}:=3", "SOAP ADD ARGUMENT(\"a\";vA)", "SOAP ADD ARGUMENT(\"b\";vB)",
                      "SOAP ADD ARGUMENT(\"r\";aR)", "SOAP SET AUTHENTICATION(\"ann\";\"s3cret\")",
                      "SOAP CALL(<>vPy+\"/echo\";\"urn:t#Echo\";\"Echo\";\"urn:t\")", "vReq:=\"\"",
                      "SOAP GET RESULT(vReq;\"req\")", "SEND WEB HTML(vReq)"}});
  // The fifth parameter selects mode 2, and the result is then read without a name, since the
  // variable receives the XML of the Body's element and not a single parameter.
  methods.push_back({"CallRaw",
                     {start, "vNote:=\"\"", "SOAP CALL(<>vPy+\"/results\";\"urn:t#Get\";\"Get\";\"urn:t\";2)",
                      "SOAP GET RESULT(vX)", "SEND WEB BLOB(vX;\"text/xml\")"}});
  // The root of the /multiref reply is the envelope, whose attributes are its four namespace
  // declarations, so the count is 4. The name and count are taken before the document is closed,
  // as the reference is of no use afterwards.
  methods.push_back({"ParseUrl",
                     {start, "vNote:=\"\"", "vRef:=XML PARSE FILE(<>vPy+\"/multiref\")", "XML ELEMENT NAME(vRef;vName)",
                      "vCount:=XML COUNT ATTRIBUTES(vRef)", "XML CLOSE DOCUMENT(vRef)",
                      "SEND WEB HTML(vName+\"|\"+TO TEXT(vCount)+\"|\"+TO TEXT(OK))"}});
  // The page would say "read" if the file URL were accepted. The note "other" shows that the error
  // came from this method's own run.
  methods.push_back({"ParseOtherUrl", {start, "vNote:=\"other\"", "vRef:=XML PARSE FILE(\"file:///etc/hostname\")",
                                      "SEND WEB HTML(\"read\")"}});
  // The method ends at the argument itself: "a b" has a space, so no call follows.
  methods.push_back({"CallBadArgument", {start, "vNote:=\"\"", "vA:=0x5", "SOAP ADD ARGUMENT(\"a b\";vA)"}});
  // Here the method name is at fault, since an XML name cannot begin with a digit. The address is
  // a working one, so a status other than 0 would reveal that a request had gone out.
  methods.push_back({"CallBadMethod", {start, "vNote:=\"\"", "SOAP CALL(<>vPy+\"/echo\";\"x\";\"1abc\";\"urn:t\")"}});
  return methods;
}

// The body without the line end the reply adds.
std::string Body(const CurlReply& reply) {
  // Only line ends at the tail are dropped; those inside the body stay, which the echo test relies
  // on when it compares several lines.
  std::string body = reply.body;
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
  return body;
}

// Adds the Python child and the calling methods to the SOAP server fixture. The child belongs to
// one test: SetUp spawns it and TearDown stops it.
class SoapClientTest : public SoapServerTest {
 protected:
  void SetUp() override {
    SoapServerTest::SetUp();
    // This replaces the method list that the base SetUp installed, so the declarations must be
    // read again for every method below; the table would otherwise describe the earlier list.
    UseMethods(ClientMethods());
    for (int16_t n = 1; n <= ProjectMethodCount; ++n) {
      MethodEntry entry;
      ASSERT_TRUE(GetMethodEntry(ProjectMethods, n, &entry));
      gPublishedMethods->MethodChanged(entry.id, true);
    }
    // The sandbox must exist before this, which is why the base SetUp runs first.
    sandbox_.WriteFile("service.py", kServiceScript);
    const std::string portFile = sandbox_.Path("port");
    std::vector<std::string> words = {"/usr/bin/python3", sandbox_.Path("service.py"), portFile};
    std::vector<char*> argv;
    // argv points into the strings of words, so words must stay unchanged until the spawn, and the
    // list needs its closing null pointer.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&service_, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    // Waits up to 1000 times 20 ms, about 20 seconds. The script writes the number to a temporary
    // name and renames it, so a file that can be read here already holds the complete port. It
    // listens before writing, so connections are accepted from then on.
    for (int i = 0; i < 1000 && Sandbox::ReadFile(portFile).empty(); ++i) usleep(20000);
    // A file that never appeared reads as empty, atoi gives 0, and the next check stops the test.
    const int port = std::atoi(Sandbox::ReadFile(portFile).c_str());
    ASSERT_GT(port, 0);
    servicePort_ = port;
  }
  // Starts the server; the methods find both services' addresses.
  void Begin() {
    Start();
    // The first byte of the name is its length, 3 for vPy and 4 for vOwn; a renamed variable needs
    // a new length byte.
    SetText("\x03vPy", "http://127.0.0.1:" + std::to_string(servicePort_));
    SetText("\x04vOwn", Base());
  }
  void TearDown() override {
    // The test for a positive number matters when SetUp stopped before the spawn: kill with
    // process 0 would signal the whole process group, the test program included.
    if (service_ > 0) {
      kill(service_, SIGTERM);
      int status = 0;
      // Waiting collects the ended child, so no zombie stays behind for the following tests.
      waitpid(service_, &status, 0);
    }
    ForgetSoapClients();
    SoapServerTest::TearDown();
  }
  // The name is a length-prefixed string, while the text is passed with its size. After the call
  // the variable owns the text, so the local value must not be disposed of here.
  static void SetText(const char* name, const std::string& text) {
    TaggedValue v;
    MakeUndefinedValue(&v);
    SetValueTextBytes(&v, text.data(), int32_t(text.size()));
    SetInterprocessVariable(reinterpret_cast<ConstStringPtr>(name), &v);  // takes the text
  }
  pid_t service_ = 0;
  int servicePort_ = 0;
};

TEST_F(SoapClientTest, AMethodCallsOurOwnServiceOverLoopback) {
  Begin();
  // The outer request is still open while its method calls the same server, so the server has to
  // go on serving during a method's SOAP call; otherwise neither request could finish.
  const CurlReply reply = Curl("/QZACTION/CallOwn");
  EXPECT_EQ(reply.status, 200) << reply.head;
  EXPECT_EQ(Body(reply), "42|0");
}

TEST_F(SoapClientTest, FaultsRedirectionsAndStatusesAreKeptForGetInfo) {
  Begin();
  struct Case {
    std::string path;
    std::string report;  // error|fault kind|text|status
  };
  // 9910 goes with a fault that could be read, and 9912 with the other failures. Their text ends
  // with the detail at hand: the status line for /nothing, the Location for /moved, which is not
  // followed, and the body for /brokenfault. The /results reply comes in two chunks, so reading
  // 12.5 also proves that they are joined.
  const std::vector<Case> cases = {
      {"/fault", "caught:|9910|Client Fault|bad <input>|500"},
      {"/results", "0|||200|12.5"},
      {"/nothing", "caught:|9912||The SOAP service answered with an unexpected status or an incomplete fault : "
                   "HTTP/1.1 404 Not Found|404"},
      {"/moved", "caught:|9912||The SOAP service answered with a redirection : http://elsewhere.example/svc|302"},
      {"/brokenfault", "caught:|9912||The SOAP service answered with an unexpected status or an incomplete fault : "
                       "not xml at all|500"},
  };
  for (const Case& c : cases) EXPECT_EQ(Body(Curl("/QZACTION/CallPy" + c.path)), c.report) << c.path;
}

TEST_F(SoapClientTest, ResultsAreReadByNameAndClearedAfterReading) {
  Begin();
  // "False" and "0" read as false, "true" as true; a second read of a result
  // that the first read cleared finds nothing.
  EXPECT_EQ(Body(Curl("/QZACTION/CallFlags")),
            "caught:12.5|FFT|9914||The SOAP reply holds no result of that name : total|200");
  // In mode 2 the Body's one element comes back as XML in a BLOB.
  const std::string raw = Body(Curl("/QZACTION/CallRaw"));
  // Searching backwards from position 0 can only match at the start, so this is a prefix test:
  // nothing may come before the element.
  EXPECT_EQ(raw.rfind("<ns:GetResponse", 0), 0u) << raw;
  EXPECT_NE(raw.find(">12.5</total>"), std::string::npos) << raw;
  EXPECT_EQ(raw.find("Envelope"), std::string::npos) << raw;
  // A multi-reference array fills a longint array.
  EXPECT_EQ(Body(Curl("/QZACTION/CallArray")), "3:321");
}

TEST_F(SoapClientTest, TheEnvelopeCarriesTypedEscapedArgumentsAndTheHeaders) {
  Begin();
  // The service echoes the request inside an XML text, so its CR LF read as LF.
  const std::string sent = Body(Curl("/QZACTION/CallEcho"));
  // The service escapes the request before putting it into its reply, so after parsing, the text
  // is again what was sent. Sequences such as &lt; below are therefore the client's own escaping.
  for (const char* line :
       {"POST /echo HTTP/1.1\n", "User-Agent: QZ built-in SOAP Client\n", "Content-Type: text/xml; charset=utf-8\n",
        "Connection: Close\n", "SoapAction: \"urn:t#Echo\"\n", "Authorization: Basic YW5uOnMzY3JldA==\n"})
    EXPECT_NE(sent.find(line), std::string::npos) << line << sent;
  EXPECT_NE(sent.find("<mns:Echo xmlns:mns=\"urn:t\">\n<a xsi:type=\"xsd:int\">5</a>\n"
                      "<b xsi:type=\"xsd:string\">x&lt;y&#9;z</b>\n"),
            std::string::npos)
      << sent;
  // Items are numbered from 0 although the array's elements start at 1, so aR{1} becomes item0.
  // Whole numbers are written without a decimal point.
  EXPECT_NE(sent.find("<r SOAP-ENC:arrayType=\"xsd:float[3]\">\n\t<item0>1.5</item0>\n\t<item1>2</item1>\n"
                      "\t<item2>3</item2>\n</r>\n</mns:Echo>"),
            std::string::npos)
      << sent;
  // The client's envelope declares the 1999 schema namespace, while the service's replies use the
  // 2001 one; the types in those replies are understood all the same.
  EXPECT_NE(sent.find("xmlns:xsd=\"http://www.w3.org/1999/XMLSchema\""), std::string::npos) << sent;
  EXPECT_EQ(sent.find("<?xml"), std::string::npos) << sent;
}

TEST_F(SoapClientTest, TheDomReadsHttpDocumentsAndNoOtherUrls) {
  // Declared before any document is parsed, and destroyed at the end of the test, so the fixture's
  // own memory is current again when TearDown runs.
  ProgramLifetimeMemory memory;
  Begin();
  EXPECT_EQ(Body(Curl("/QZACTION/ParseUrl")), "SOAP-ENV:Envelope|4|1");
  // Only the start is compared, as the error details that follow are not the subject here.
  EXPECT_EQ(Body(Curl("/QZACTION/ParseOtherUrl")).rfind("caught:other|", 0), 0u);
}

TEST_F(SoapClientTest, BadNamesAreRefusedAndNothingIsSent) {
  Begin();
  // The offending name closes the text, which tells the two refusals apart.
  EXPECT_EQ(Body(Curl("/QZACTION/CallBadArgument")),
            "caught:|9914||A SOAP argument or method name is not a valid XML name : a b|0");
  // Status 0: no request went out.
  EXPECT_EQ(Body(Curl("/QZACTION/CallBadMethod")),
            "caught:|9914||A SOAP argument or method name is not a valid XML name : 1abc|0");
}

}  // namespace
