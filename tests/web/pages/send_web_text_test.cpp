// SEND WEB TEXT from methods called by URL, fetched with curl: the text goes
// out with its tags expanded, an empty text drops the waiting page, and
// outside a web connection nothing is sent and OK is 0.
#include <gtest/gtest.h>

#include "language/variables/variables.h"
#include "tests/web/pages/dynamic_pages_fixture.h"
#include "web/http/url_decode.h"

namespace {

const std::vector<TestMethod> kMethods = {
    {"Hello", {"vWho:=\"world\"", "SEND WEB TEXT(\"<p>hello <!--QZVAR vWho--></p>\")"}},
    {"Dropped", {"SEND WEB TEXT(\"<p>first</p>\")", "SEND WEB TEXT(\"\")", "vDroppedOk:=OK"}},
    // Every character above 127, in order, by the way $1 names.
    {"Chars",
     {"vAll:=\"\"", "For ($i;128;255)", "vAll:=vAll+CHARACTER($i)", "End for",
      "If ($1=\"/send\")", "SEND WEB TEXT(vAll)", "End if",
      "If ($1=\"/var\")", "SEND WEB TEXT(\"<!--QZVAR vAll-->\")", "End if",
      "If ($1=\"/html\")", "SEND WEB TEXT(\"<!--#QZHTMLVAR vAll-->\")", "End if",
      "If ($1=\"/back\")", "<>vBack:=vIn", "SEND WEB TEXT(\"back\")", "End if"}},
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

// The web bytes of the characters 128 to 255 as a page shows them: numeric
// references (QZVAR escapes them) read back as their bytes.
std::string WebBytesOf(const std::string& body) {
  std::string bytes;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body.compare(i, 2, "&#") == 0) {
      const size_t end = body.find(';', i);
      bytes += char(std::stoi(body.substr(i + 2, end - i - 2)));
      i = end;
    } else if (body[i] != '\r' && body[i] != '\n') {
      bytes += body[i];
    }
  }
  return bytes;
}

std::string Inward(const std::string& web) {
  Handle h = MemNewHandle(int32_t(web.size()));
  std::memcpy(*h, web.data(), web.size());
  Handle in = ConvertPageText(h);
  std::string text(*in, size_t(HandleByteSize(in)));
  MemDisposeHandle(h);
  MemDisposeHandle(in);
  return text;
}

// Each path gives every character once, as the web character set writes it
// (the system's 167 is ISO 8859-1's 0xDF), so that reading it inward gives
// the characters back; posted back, the same bytes arrive as the same text.
TEST_F(SendWebTextTest, EveryCharacterAbove127ReachesThePageOnceConverted) {
  std::string all;
  for (int c = 128; c <= 255; ++c) all += char(c);
  const struct {
    unsigned char internal, web;
  } known[] = {{0xA7, 0xDF}, {0x8E, 0xE9}, {0xCB, 0xC0}, {0xAF, 0xD8}, {0xF2, 0xDA}, {0x83, 0xC9}, {0x84, 0xD1}};
  for (const char* path : {"/send", "/var", "/html"}) {
    SCOPED_TRACE(path);
    const CurlReply reply = Curl(std::string("/QZACTION/Chars") + path);
    ASSERT_EQ(reply.status, 200) << reply.head;
    const std::string web = WebBytesOf(reply.body);
    ASSERT_EQ(web.size(), 128u) << reply.body;
    for (const auto& k : known) EXPECT_EQ(uint8_t(web[k.internal - 128]), k.web) << int(k.internal);
    EXPECT_EQ(Inward(web), all);
    std::string posted = "vIn=";
    char escape[4];
    for (char c : web) {
      std::snprintf(escape, sizeof escape, "%%%02X", uint8_t(c));
      posted += escape;
    }
    const CurlReply back = Curl("/QZACTION/Chars/back", {"--data", posted});
    ASSERT_EQ(back.status, 200) << back.head << back.body;
    EXPECT_EQ(back.body, "back\r\n");
    TaggedValue v;
    MakeUndefinedValue(&v);
    GetInterprocessVariable(reinterpret_cast<ConstStringPtr>("\x05vBack"), &v);
    ASSERT_EQ(v.tag, kTagText);
    EXPECT_EQ(std::string(*ValueTextHandle(&v), ValueTextLength(&v)), all);
  }
}

}  // namespace
