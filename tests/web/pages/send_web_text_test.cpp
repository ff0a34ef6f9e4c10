// SEND WEB TEXT from methods called by URL, fetched with curl: the text goes
// out with its tags expanded, an empty text drops the waiting page, and
// outside a web connection nothing is sent and OK is 0.
#include <gtest/gtest.h>

#include "tests/web/pages/dynamic_pages_fixture.h"

namespace {

const std::vector<TestMethod> kMethods = {
    {"Hello", {"vWho:=\"world\"", "SEND WEB TEXT(\"<p>hello <!--QZVAR vWho--></p>\")"}},
    {"Dropped", {"SEND WEB TEXT(\"<p>first</p>\")", "SEND WEB TEXT(\"\")", "vDroppedOk:=OK"}},
};

class SendWebTextTest : public DynamicPagesTest {
 protected:
  void SetUp() override {
    DynamicPagesTest::SetUp();
    UseMethods(kMethods);
    Start();
  }
};

TEST_F(SendWebTextTest, TextGoesOutWithItsTagsExpanded) {
  const CurlReply reply = Curl("/QZACTION/Hello");
  EXPECT_EQ(reply.status, 200) << reply.head;
  EXPECT_NE(reply.body.find("<p>hello world</p>"), std::string::npos) << reply.body;
  EXPECT_NE(reply.head.find("Content-Type: text/html"), std::string::npos) << reply.head;
}

TEST_F(SendWebTextTest, AnEmptyTextDropsThePage) {
  const CurlReply reply = Curl("/QZACTION/Dropped");
  EXPECT_EQ(reply.status, 404) << reply.head;
  EXPECT_EQ(reply.body.find("first"), std::string::npos) << reply.body;
}

}  // namespace
