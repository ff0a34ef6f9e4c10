// A web server with SOAP on, over a structure whose project methods are
// published, and helpers to post envelopes with curl and to run the real
// clients (xmllint, python3-zeep, SOAP::Lite) against it.
#pragma once

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/framework/core/object/framework_memory.h"
#include "tests/web/pages/dynamic_pages_fixture.h"
#include "web/soap/published_methods.h"
#include "web/xml/xml_library.h"

// The fixture turns these method texts into a running SOAP service: SetUp installs them, builds
// the table of published methods, reads each method's declarations and switches SOAP on with a
// fixed namespace and service name. Tests then post envelopes with curl or run outside clients,
// and TearDown puts the global settings back. The last value of a method decides its visibility:
// 0x06 can be called and is listed in the WSDL, 0x02 can be called but is not listed, and 0x00 is
// not published.
inline const std::vector<TestMethod> kSoapMethods = {
    {"Add", {"DECLARE LONGINT($0)", "DECLARE LONGINT($1)", "DECLARE LONGINT($2)", "$0:=$1+$2"}, 0x06},
    {"Describe",
     {"DECLARE TEXT($0)", "DECLARE LONGINT($1)", "DECLARE TEXT($2)", "DECLARE BOOLEAN($3)", "DECLARE DATE($4)",
      "$b:=\"no\"", "If ($3)", "$b:=\"yes\"", "End if",
      "$0:=TO TEXT($1*2)+\"|\"+$2+\"|\"+$b+\"|\"+TO TEXT(DATE YEAR($4))+\"-\"+TO TEXT(DATE MONTH($4))+\"-\"+"
      "TO TEXT(DATE DAY($4))"},
     0x06},
    {"Items",
     {"SOAP DECLARATION($0;18;2)", "ARRAY TEXT(aItems;3)", "aItems{1}:=\"one\"", "aItems{2}:=\"a<b\"",
      "aItems{3}:=\"three\"", "$0:=->aItems"},
     0x06},
    {"Nothing", {"vNothing:=1"}, 0x06},
    {"Broken", {"DECLARE LONGINT($0)", "ARRAY LONGINT(aNone;2)", "$0:=aNone{7}"}, 0x06},
    {"Refuse", {"If (IN SOAP CALL)", "SOAP SEND FAULT(1;\"no <thanks>\"+CHARACTER(9)+\"today\")", "End if"}, 0x06},
    {"Hidden", {"DECLARE LONGINT($0)", "$0:=7"}, 0x00},
    {"Rounded", {"DECLARE LONGINT($0)", "$0:=7.6"}, 0x02},
};

// The table must exist before the methods are read into it, and it is disposed of only after the
// base TearDown has run.
class SoapServerTest : public DynamicPagesTest {
 protected:
  void SetUp() override {
    DynamicPagesTest::SetUp();
    ASSERT_TRUE(StartXmlLibrary());
    UseMethods(kSoapMethods);
    CreatePublishedMethodTable();
    ASSERT_NE(gPublishedMethods, nullptr);
    // The declarations read from each method's text, as saving it does.
    for (int16_t n = 1; n <= ProjectMethodCount; ++n) {
      MethodEntry entry;
      ASSERT_TRUE(GetMethodEntry(ProjectMethods, n, &entry));
      // The entry's id is passed on, not the loop number, because the table is keyed by id.
      gPublishedMethods->MethodChanged(entry.id, true);
    }
    vSoapAllow = 1;
    // Thirteen bytes are the length byte, 0x0c for 12, and the 12 characters, without the closing
    // zero.
    std::memcpy(vSoapNamespace, "\x0curn:QZ-Tests", 13);
    // The literal is split because A is a hexadecimal digit and would otherwise be read as part of
    // the escape.
    std::memcpy(vSoapServiceName, "\x0c" "A_WebService", 13);
  }
  void TearDown() override {
    DynamicPagesTest::TearDown();
    DisposePublishedMethodTable();
    // These settings are globals that outlive the fixture, so a later test would find SOAP still
    // on.
    vSoapAllow = 0;
    vSoapNamespace[0] = 0;
    MarkXmlLibraryNotLoaded(false);
    StopXmlLibrary();
  }

  // Posts an envelope to the path with a SOAPAction.
  CurlReply Post(const std::string& path, const std::string& body, const std::vector<std::string>& extra = {}) {
    // The body goes through a file, and --data-binary sends it byte for byte, line ends included.
    sandbox_.WriteFile("envelope.xml", body);
    std::vector<std::string> words = {"-X", "POST", "-H", "SOAPAction: \"A_WebService#x\"", "-H",
                                      "Content-Type: text/xml; charset=utf-8", "--data-binary",
                                      "@" + sandbox_.Path("envelope.xml")};
    words.insert(words.end(), extra.begin(), extra.end());
    return Curl(path, words);
  }

  // Runs a program while the scheduler passes; its standard output.
  std::string Run(const std::vector<std::string>& command, int* exitCode) {
    const std::string out = sandbox_.Path("run.out");
    // The shell runs its $0 with the remaining words as arguments, so the command needs no quoting
    // of its own. Error output goes into the same file and is part of the returned text.
    std::vector<std::string> words = {"sh", "-c", "\"$0\" \"$@\" >'" + out + "' 2>&1"};
    words.insert(words.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    EXPECT_EQ(posix_spawnp(&child, "sh", nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    // The client talks to the server in this very process, so a blocking wait would stop both; the
    // wait polls while the scheduler passes. A program ended by a signal reports -1.
    EXPECT_TRUE(PassUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, 200000));
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return Sandbox::ReadFile(out);
  }

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(webPortForTest); }

  FrameworkMemory memory_;
};

// An envelope calling method `name` of namespace `space` with the given
// argument elements (already written).
inline std::string Envelope(const std::string& name, const std::string& space, const std::string& arguments) {
  // Name, namespace and arguments go in unescaped, so a caller must write special characters as
  // references itself.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body>"
         "<ns:" + name + " xmlns:ns=\"" + space + "\">" + arguments + "</ns:" + name +
         "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}
