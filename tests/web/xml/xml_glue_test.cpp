// The XML glue: scopes made and deleted as elements start and end (and the
// ones a stopped parse leaves), errors passed to the listener with their
// place, the one-text entity resolvers and the parse-error text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/util/SecurityManager.hpp>

#include "foundation/text/message_strings.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/object/framework_memory.h"
#include "web/xml/xml_glue.h"
#include "web/xml/xml_library.h"

namespace {

// What every scope saw, in order; scopes count themselves alive.
struct Journal {
  std::vector<std::string> events;
  int alive = 0;
};

class JournalScope : public ElementScope {
 public:
  JournalScope(Journal* journal, std::string name) : journal_(journal), name_(std::move(name)) { ++journal_->alive; }
  ~JournalScope() override {
    journal_->events.push_back("end " + name_);
    --journal_->alive;
  }
  ElementScope* StartChild(const std::string& name) override {
    journal_->events.push_back("start " + name);
    // Elements named "plain" get the handler's default scope.
    return name == "plain" ? nullptr : new JournalScope(journal_, name);
  }
  void AddAttribute(const std::string& name, const std::string& value) override {
    journal_->events.push_back(name_ + "@" + name + "=" + value);
  }
  void AddCharacters(const char* characters, int32_t length) override {
    journal_->events.push_back(name_ + ":" + std::string(characters, size_t(length)));
  }

 private:
  Journal* journal_;
  std::string name_;
};

struct Complaints : XmlErrorListener {
  std::vector<std::string> seen;
  void Error(const std::string&, int64_t line, int64_t column, const std::string& message) override {
    seen.push_back("error " + std::to_string(line) + "," + std::to_string(column));
  }
  void FatalError(const std::string&, int64_t line, int64_t column, const std::string& message) override {
    seen.push_back("fatal " + std::to_string(line) + "," + std::to_string(column));
  }
};

struct NoAttributes : xercesc::AttributeList {
  XMLSize_t getLength() const override { return 0; }
  const XMLCh* getName(const XMLSize_t) const override { return nullptr; }
  const XMLCh* getType(const XMLSize_t) const override { return nullptr; }
  const XMLCh* getValue(const XMLSize_t) const override { return nullptr; }
  const XMLCh* getType(const XMLCh* const) const override { return nullptr; }
  const XMLCh* getValue(const XMLCh* const) const override { return nullptr; }
  const XMLCh* getValue(const char* const) const override { return nullptr; }
};

class XmlGlueTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartXmlLibrary()); }
  void TearDown() override { StopXmlLibrary(); }

  // Parses the text with the handler (validating when asked, entities
  // answered by the resolver).
  void Parse(const std::string& xml, ScopeSaxHandler* handler, xercesc::EntityResolver* resolver = nullptr) {
    xercesc::SecurityManager security;
    xercesc::SAXParser parser;
    parser.setSecurityManager(&security);
    parser.setDocumentHandler(handler);
    parser.setErrorHandler(handler);
    if (resolver) {
      parser.setEntityResolver(resolver);
      parser.setValidationScheme(xercesc::SAXParser::Val_Always);
    }
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "test", false);
    parser.parse(source);
  }

  FrameworkMemory memory_;
};

TEST_F(XmlGlueTest, ScopesFollowTheElements) {
  Journal journal;
  JournalScope root(&journal, "root");
  Complaints complaints;
  {
    ScopeSaxHandler handler(&root, &complaints);
    Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a k=\"1\" j=\"caf\xC3\xA9\"><b>x</b><plain><c/></plain></a>",
          &handler);
    EXPECT_EQ(handler.Current(), &root);
  }
  EXPECT_TRUE(complaints.seen.empty());
  const std::vector<std::string> expected = {"start a", "a@k=1", "a@j=caf\x8E", "start b", "b:x", "end b", "start plain", "end a"};
  EXPECT_EQ(journal.events, expected);
  EXPECT_EQ(journal.alive, 1);

  // A document cut short: its fatal error has a place, and the scopes it
  // left open go with the handler; the root stays.
  journal.events.clear();
  {
    ScopeSaxHandler handler(&root, &complaints);
    Parse("<a>\n<b>\n<c>", &handler);
    EXPECT_EQ(journal.alive, 4);
  }
  EXPECT_EQ(journal.alive, 1);
  ASSERT_EQ(complaints.seen.size(), 1u);
  EXPECT_EQ(complaints.seen[0].substr(0, 8), "fatal 3,");
}

TEST_F(XmlGlueTest, EndOfDocumentLeavesTheRoot) {
  Journal journal;
  JournalScope root(&journal, "root");
  ScopeSaxHandler handler(&root, nullptr);
  NoAttributes none;
  const XMLCh a[] = {'a', 0}, b[] = {'b', 0};
  handler.startElement(a, none);
  handler.startElement(b, none);
  EXPECT_EQ(journal.alive, 3);
  handler.endDocument();
  EXPECT_EQ(journal.alive, 1);
  EXPECT_EQ(handler.Current(), &root);
  handler.endElement(a);  // nothing above the root: the root stays
  EXPECT_EQ(handler.Current(), &root);
}

TEST_F(XmlGlueTest, ResolversAnswerWithTheirOneText) {
  char path[] = "/tmp/qz_glue_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string dtd = "<!ELEMENT a (b)><!ELEMENT b (#PCDATA)>";
  ASSERT_EQ(write(fd, dtd.data(), dtd.size()), ssize_t(dtd.size()));
  close(fd);
  // Any entity asked for is answered with the resolver's one file.
  FileEntityResolver files(path);
  const XMLCh other[] = {'x', '.', 'd', 't', 'd', 0};
  std::unique_ptr<xercesc::InputSource> answer(files.resolveEntity(nullptr, other));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(std::string(path), std::string(answer->getSystemId(), answer->getSystemId() + 19));
  unlink(path);

  // The DOM resolver: an inline text, a file, and a URL it leaves to the
  // program's own client.
  DomEntityResolver inlineText("<?xml version=\"1.0\"?>" + dtd);
  std::unique_ptr<xercesc::DOMLSInput> one(inlineText.resolveResource(nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_NE(one, nullptr);
  DomEntityResolver file("/tmp/some.dtd");
  std::unique_ptr<xercesc::DOMLSInput> two(file.resolveResource(nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_NE(two, nullptr);
  DomEntityResolver url("http://example.invalid/a.dtd");
  EXPECT_EQ(url.resolveResource(nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);

  Handle block = AllocHandle(4);
  ASSERT_NE(block, nullptr);
  std::unique_ptr<xercesc::DOMLSInput> wrapped(WrapMemoryBlock(block));
  ASSERT_NE(wrapped, nullptr);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wrapped->getSystemId())), u"Blob");
  wrapped.reset();
  FreeHandle(block);
}

TEST_F(XmlGlueTest, ParseErrorText) {
  std::u16string text;
  const XMLCh message[] = {'b', 'a', 'd', 0};
  FormatParseError(&text, 12, 7, message);
  // The words come from the program's texts (list 440, items 9 and 14).
  auto word = [](int16_t item) {
    Str255 w;
    GetIndexedString(w, 440, item);
    std::u16string out;
    for (int i = 1; i <= w[0]; ++i) out.push_back(char16_t(w[i]));
    return out;
  };
  EXPECT_EQ(text, u"bad : " + word(9) + u" 12," + word(14) + u" 7.");
}

}  // namespace
