// The web server of the running QZServer on a qzdb database with sessions
// kept ("WebNoContext" off): pages of the web folder with QZ tags reached in
// a session, a method through /QZACTION/, and a published method called by
// python3-zeep from the WSDL the server writes.
#include <gtest/gtest.h>

#include "platform/testkit/outside_programs.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

class WebTest : public ServedDatabaseTest {};

TEST_F(WebTest, PagesWithTagsAndActionMethodsAreServed) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  const std::string structure = MakeDatabase("shop.qzdb");
  sandbox_.WriteFile("db/WebFolder/index.html",
                     "<html><body><p><!--#QZSCRIPT/Greeting--></p><a href=\"tags.shtml\">more</a></body></html>");
  sandbox_.WriteFile("db/WebFolder/tags.shtml", "<html><body><p>[<!--#QZVAR 6*7-->]</p></body></html>");
  ASSERT_NO_FATAL_FAILURE(Serve(structure));

  // A visit starts a session at the home page, whose tags are expanded and
  // whose links carry the session's marker.
  const WebReply home = Fetch("/", {"-L"});
  EXPECT_EQ(home.status, 200) << home.head << home.body;
  EXPECT_NE(home.body.find("<p>Hello from the shop</p>"), std::string::npos) << home.body;
  const std::string linkStart = "<a href=\"";
  const size_t at = home.body.find(linkStart);
  ASSERT_NE(at, std::string::npos) << home.body;
  const std::string link = home.body.substr(at + linkStart.size(), home.body.find('"', at + linkStart.size()) -
                                                                       at - linkStart.size());
  EXPECT_EQ(link.rfind("/QZfile/tags.shtml/%23%23", 0), 0u) << link;
  // The link leads to the page in the same session, tags expanded.
  const WebReply page = Fetch(link);
  EXPECT_EQ(page.status, 200) << page.head << page.body;
  EXPECT_EQ(page.body.rfind("<html><body><p>[42]</p></body></html>", 0), 0u) << page.body;

  // The rest of the URL past the method's name is its $1.
  const WebReply action = Fetch("/QZACTION/Hello/world");
  EXPECT_EQ(action.status, 200) << action.head << action.body;
  EXPECT_EQ(action.body.rfind("<p>hello /world</p>", 0), 0u) << action.body;
  // A method not offered to the web is answered as a missing one.
  EXPECT_EQ(Fetch("/QZACTION/TransactionCheck").status, 404);
  EXPECT_EQ(Fetch("/QZACTION/Nowhere").status, 404);
  ASSERT_NO_FATAL_FAILURE(Stop());
}

TEST_F(WebTest, ZeepCallsAPublishedMethodFromTheWsdl) {
  QZ_REQUIRE_PYTHON_MODULES("zeep", "python3-zeep");
  // Add's parameters come from the declarations of its text, as qzdb
  // stored them.
  const std::string structure = MakeDatabase("shop.qzdb");
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  // The SOAP encoding schema comes from the tree's copy: tests have no network.
  sandbox_.WriteFile("client.py",
                     "import sys, zeep, zeep.transports\n"
                     "class Local(zeep.transports.Transport):\n"
                     "    def load(self, url):\n"
                     "        if url.rstrip('/') == 'http://schemas.xmlsoap.org/soap/encoding':\n"
                     "            return open(sys.argv[2], 'rb').read()\n"
                     "        return super().load(url)\n"
                     "client = zeep.Client(sys.argv[1], transport=Local())\n"
                     "print('add', client.service.Add(40, 2))\n"
                     "print('add', client.service.Add(-7, 0))\n");
  int status = -1;
  const std::string out = testkit::RunProgram(SettingsWords() + " /usr/bin/python3 " +
                                                  ShellWord(sandbox_.Path("client.py")) + " " +
                                                  ShellWord(WebBase() + "/QZWSDL") + " " +
                                                  ShellWord(SOAP_ENCODING_SCHEMA) + " 2>&1",
                                              &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "add 42\nadd -7\n");
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
