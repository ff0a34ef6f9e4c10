// The WSDL document as real tools read it: xmllint checks it is well formed
// and valid WSDL 1.1, python3-zeep builds a client from it and calls
// published methods, SOAP::Lite reads a SOAP-encoded text array; and the
// document's own edge cases (no method, the Host value, no XML library).
#include <gtest/gtest.h>

#include <limits.h>
#include <unistd.h>

#include <filesystem>

#include "foundation/resources/res_neighbours.h"
#include "tests/web/soap/soap_server_fixture.h"

namespace {

// A committed schema copy, found from the test program up.
std::string TestSchemaPath(const std::string& file) {
  char self[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::filesystem::path at = n > 0 ? std::filesystem::path(std::string(self, size_t(n))).parent_path()
                                   : std::filesystem::current_path();
  for (; !at.empty(); at = at.parent_path()) {
    const std::filesystem::path candidate = at / "tests/web/soap/data" / file;
    if (std::filesystem::exists(candidate)) return candidate.string();
    if (at == at.root_path()) break;
  }
  return std::string();
}

class WsdlTest : public SoapServerTest {
 protected:
  CurlReply Wsdl(const std::vector<std::string>& extra = {}) { return Curl("/QZWSDL", extra); }
};

TEST_F(WsdlTest, XmllintAcceptsTheDocumentAsWsdl) {
  Start();
  const CurlReply wsdl = Wsdl();
  ASSERT_EQ(wsdl.status, 200) << wsdl.head;
  EXPECT_EQ(Header(wsdl, "Content-Type"), "text/xml");
  EXPECT_EQ(Header(wsdl, "Content-Length"), std::to_string(wsdl.body.size()));
  EXPECT_NE(wsdl.head.find("Pragma: no-cache\r\n"), std::string::npos);
  sandbox_.WriteFile("doc.wsdl", wsdl.body);
  const std::string schema = TestSchemaPath("wsdl11.xsd");
  ASSERT_FALSE(schema.empty());
  int code = -1;
  const std::string wellFormed = Run({"xmllint", "--noout", sandbox_.Path("doc.wsdl")}, &code);
  EXPECT_EQ(code, 0) << wellFormed << wsdl.body;
  const std::string valid = Run({"xmllint", "--noout", "--schema", schema, sandbox_.Path("doc.wsdl")}, &code);
  EXPECT_EQ(code, 0) << valid << wsdl.body;
  // One complex type for the text array, the messages of each method, and
  // the endpoint on this server's port.
  EXPECT_NE(wsdl.body.find("<complexType name=\"ArrayOfstring\""), std::string::npos);
  EXPECT_NE(wsdl.body.find("\t\t<part name=\"Quzen_arg0\" type=\"tns:ArrayOfstring\"/>\n"), std::string::npos);
  EXPECT_NE(wsdl.body.find("\t<message name=\"DescribeRequest\">\n\t\t<part name=\"Quzen_arg1\" type=\"xsd:int\"/>"),
            std::string::npos);
  EXPECT_NE(wsdl.body.find("<soap:address location=\"http://127.0.0.1:" + std::to_string(webPortForTest) +
                           "/QZSOAP/\"/>"),
            std::string::npos)
      << wsdl.body;
  EXPECT_NE(wsdl.body.find("<documentation>no documentation is available</documentation>"), std::string::npos);
  EXPECT_EQ(wsdl.body.find("Hidden"), std::string::npos);
}

TEST_F(WsdlTest, ZeepCallsPublishedMethodsThroughTheWsdl) {
  Start();
  // The encoding schema comes from the local copy: the tests have no network.
  sandbox_.WriteFile("client.py",
                     "import sys, datetime, zeep, zeep.transports\n"
                     "class Local(zeep.transports.Transport):\n"
                     "    def load(self, url):\n"
                     "        if url.rstrip('/') == 'http://schemas.xmlsoap.org/soap/encoding':\n"
                     "            return open(sys.argv[2], 'rb').read()\n"
                     "        return super().load(url)\n"
                     "client = zeep.Client(sys.argv[1], transport=Local())\n"
                     "print('add', client.service.Add(40, 2))\n"
                     "print('describe', client.service.Describe(21, 'caf\\u00e9 & co', True, "
                     "datetime.date(2026, 2, 28)))\n"
                     "print('describe', client.service.Describe(-3, '', False, datetime.date(1999, 12, 31)))\n"
                     "bare = zeep.Client(sys.argv[3], transport=Local())\n"
                     "print('bare', bare.service.Add(1, 2))\n");
  // The WSDL an HTTP/1.0 client gets without Host leads zeep to the server.
  sandbox_.WriteFile("bare.wsdl", Curl("/QZWSDL", {"-0", "-H", "Host:"}).body);
  int code = -1;
  const std::string out = Run({"/usr/bin/python3", sandbox_.Path("client.py"), Base() + "/QZWSDL",
                               TestSchemaPath("soap-encoding.xsd"), sandbox_.Path("bare.wsdl")},
                              &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("add 42\n"), std::string::npos) << out;
  EXPECT_NE(out.find("describe 42|caf\xC3\xA9 & co|yes|2026-2-28\n"), std::string::npos) << out;
  EXPECT_NE(out.find("describe -6||no|1999-12-31\n"), std::string::npos) << out;
  EXPECT_NE(out.find("bare 3\n"), std::string::npos) << out;
}

TEST_F(WsdlTest, SoapLiteReadsATextArray) {
  Start();
  sandbox_.WriteFile("client.pl",
                     "use SOAP::Lite;\n"
                     "my $r = SOAP::Lite->proxy($ARGV[0])->uri('urn:QZ-Tests')->Items();\n"
                     "die $r->faultstring if $r->fault;\n"
                     "print join(',', @{$r->result}), \"\\n\";\n");
  int code = -1;
  const std::string out = Run({"perl", sandbox_.Path("client.pl"), Base() + "/QZSOAP/"}, &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out, "one,a<b,three\n");
}

TEST_F(WsdlTest, TheDocumentsEdgeCases) {
  Start();
  // The Host value is written escaped, and with its own port kept as given.
  const CurlReply host = Wsdl({"-H", "Host: a\"b<c>:81"});
  EXPECT_NE(host.body.find("location=\"http://a&quot;b&lt;c&gt;:81/QZSOAP/\""), std::string::npos) << host.body;
  // Without a Host header: the address and port the request arrived at.
  const CurlReply bare = Wsdl({"-0", "-H", "Host:"});
  EXPECT_NE(bare.body.find("location=\"http://127.0.0.1:" + std::to_string(webPortForTest) + "/QZSOAP/\""),
            std::string::npos)
      << bare.body;
  int code = -1;
  sandbox_.WriteFile("host.wsdl", host.body);
  Run({"xmllint", "--noout", sandbox_.Path("host.wsdl")}, &code);
  EXPECT_EQ(code, 0);

  // SOAP off: not found.
  vSoapAllow = 0;
  EXPECT_EQ(Wsdl().status, 404);
  vSoapAllow = 1;
  // Without the XML library: 500 and no body.
  MarkXmlLibraryNotLoaded(true);
  const CurlReply unloaded = Wsdl();
  EXPECT_NE(unloaded.head.find("HTTP/1.1 500 XML parser not Loaded\r\n"), std::string::npos) << unloaded.head;
  EXPECT_TRUE(unloaded.body.empty());
  MarkXmlLibraryNotLoaded(false);

  // No method offered: the head, the apology and the end, nothing more.
  DisposePublishedMethodTable();
  UseMethods({{"Plain", {"$0:=1"}, 0x00}});
  CreatePublishedMethodTable();
  const CurlReply none = Wsdl();
  EXPECT_NE(none.body.find("<!-- Sorry, no methods have been published on this server -->\n</definitions>\n"),
            std::string::npos)
      << none.body;
  EXPECT_EQ(none.body.find("<types>"), std::string::npos);
  EXPECT_EQ(none.body.find("<service"), std::string::npos);
  sandbox_.WriteFile("none.wsdl", none.body);
  Run({"xmllint", "--noout", sandbox_.Path("none.wsdl")}, &code);
  EXPECT_EQ(code, 0);
}

// A client saves a method's new text and its new description: the server
// hears of the description through its listener and the WSDL follows.
TEST_F(WsdlTest, AChangedMethodShowsInTheWsdl) {
  ASSERT_TRUE(AddResourceListener(kDeclarationsType, OnDeclarationsResourceChanged));
  Start();
  const std::string before = Wsdl().body;
  EXPECT_NE(before.find("\t<message name=\"AddRequest\">\n\t\t<part name=\"Quzen_arg1\" type=\"xsd:int\"/>"),
            std::string::npos)
      << before;
  MethodEntry entry;
  ASSERT_TRUE(GetMethodEntry(ProjectMethods, 1, &entry));
  const std::string text = "DECLARE LONGINT($0)\rDECLARE TEXT($1)\rDECLARE LONGINT($2)\r$0:=$2\r";
  Handle blocks = nullptr;
  std::vector<LineProblem> problems;
  ASSERT_EQ(ParseMethodText(nullptr, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), &blocks,
                            &problems),
            0);
  ASSERT_TRUE(problems.empty());
  int16_t id = entry.id;
  ASSERT_EQ(SaveFormCCQZ(StructureFileRefNum, &id, blocks, int16_t(StatementCount(blocks)), nullptr), 0);
  DisposeStatementBlocks(blocks);
  ASSERT_EQ(id, entry.id);
  // The client's copy of the description, written as the design side does.
  PublishedMethodTable clientSide;
  PublishedMethod written;
  written.id = entry.id;
  clientSide.ReadMethodDeclarations(&written, true);
  const std::string after = Wsdl().body;
  EXPECT_NE(after.find("\t<message name=\"AddRequest\">\n\t\t<part name=\"Quzen_arg1\" type=\"xsd:string\"/>"),
            std::string::npos)
      << after;
  // A removed description takes the method out of the table and the WSDL.
  Handle stored = RFGetResource(kDeclarationsType, entry.id, true);
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(RFRemoveResource(stored), 0);
  FreeHandle(stored);
  EXPECT_EQ(gPublishedMethods->FindByName("Add"), nullptr);
  EXPECT_EQ(Wsdl().body.find("AddRequest"), std::string::npos);
  RemoveResourceListener(kDeclarationsType, OnDeclarationsResourceChanged);
}

}  // namespace
