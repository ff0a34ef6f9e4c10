// Published methods: the parameters read from a method's declarations, the
// stored descriptions and the table rebuilt from them, the walks over the
// method list (names a WSDL cannot carry are logged), and the hash buckets.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "tests/framework/core/object/framework_memory.h"
#include "tests/web/pages/dynamic_pages_fixture.h"
#include "web/soap/published_methods.h"

namespace {

std::string Describe(const PublishedMethod& m) {
  std::string out;
  for (int32_t i = 0; i < m.count; ++i) {
    const SoapParameter* p = m.At(i);
    out += (p->direction == kSoapDirectionOut ? "out " : "in ") + p->GetSoapName() + " " + p->GetVariableName() + " " +
           std::to_string(int(p->tag)) + " $" + std::to_string(p->dollar) + ";";
  }
  return out;
}

// A literal with its zero bytes.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

std::string BodyText(Handle h) {
  std::string s(*h, size_t(HandleByteSize(h)));
  for (char& c : s)
    if (c == 0) c = '|';
  return s;
}

class PublishedMethodsTest : public DynamicPagesTest {
 protected:
  void TearDown() override {
    DisposePublishedMethodTable();
    DynamicPagesTest::TearDown();
  }
  FrameworkMemory memory_;
};

const std::vector<TestMethod> kPublishedMethods = {
    {"Sum", {"DECLARE LONGINT($0)", "DECLARE TEXT($1)", "DECLARE DATE($2)", "$0:=1"}, 0x06},
    {"Named", {"SOAP DECLARATION($1;9;2;\"count\")", "SOAP DECLARATION(vResult;9;2)", "SOAP REQUEST INFO($2)"}, 0x06},
    {"has space", {"DECLARE TEXT($1)"}, 0x06},
    {"9lives", {"DECLARE TEXT($1)"}, 0x06},
    {"Hidden", {"DECLARE REAL($1)"}, 0x02},
    {"Private", {"DECLARE REAL($1)"}, 0x00},
};

TEST_F(PublishedMethodsTest, DeclarationsReadFromTheText) {
  UseMethods(kPublishedMethods);
  CreatePublishedMethodTable();
  ASSERT_NE(gPublishedMethods, nullptr);
  PublishedMethodTable& table = *gPublishedMethods;
  for (int32_t n = 1; n <= 5; ++n) {
    MethodEntry entry;
    ASSERT_TRUE(GetMethodEntry(ProjectMethods, int16_t(n), &entry));
    table.MethodChanged(entry.id, true);
  }
  PublishedMethod* sum = table.FindByName("sum");
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(Describe(*sum), "out Quzen_arg0 $0 9 $0;in Quzen_arg1 $1 2 $1;in Quzen_arg2 $2 4 $2;");
  Handle body = sum->BuildDeclarations();
  EXPECT_EQ(BodyText(body).substr(0, 20), "OUT|Quzen_arg0|$0|9|");
  EXPECT_EQ(BodyText(body).back(), '|');
  FreeHandle(body);
  EXPECT_EQ(sum->HighestInputNumber(), 2);
  EXPECT_NE(sum->FindInputBySoapName("QUZEN_ARG1"), nullptr);
  EXPECT_EQ(sum->FindInputBySoapName("Quzen_arg0"), nullptr);

  // A SOAP declaration of $1 with the output constant still gives an input;
  // a variable declared as output is bound to it by name.
  PublishedMethod* named = table.FindByName("Named");
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(Describe(*named), "in count $1 9 $1;out vResult vResult 9 $-1;");

  EXPECT_EQ(table.FindByName("Private"), nullptr);
  ASSERT_NE(table.FindByName("has space"), nullptr);  // callable, though not in the WSDL

  // The walks: every published method, and only the WSDL ones with XML names.
  std::vector<int32_t> published, wsdl;
  for (int32_t n = table.FirstPublished(); n > 0; n = table.NextPublished()) published.push_back(n);
  EXPECT_EQ(published, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(table.CollectWsdlTypes());
  EXPECT_EQ(table.wsdlErrorLog,
            "\tThe method \"has space\" could not be published because its name is not conform to the XML specs for "
            "tags.\n\tThe method \"9lives\" could not be published because its name is not conform to the XML specs "
            "for tags.\n");
  for (int32_t n = table.FirstWsdlMethod(); n > 0; n = table.NextWsdlMethod()) wsdl.push_back(n);
  EXPECT_EQ(wsdl, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(table.arrayTags[0], 9);
  EXPECT_EQ(table.arrayTags[1], 2);
  EXPECT_EQ(table.arrayTags[2], 4);
  EXPECT_EQ(table.arrayTags[3], kFreeArrayTagSlot);

  // What is stored reads back the same at the next open.
  ASSERT_EQ(RFUpdateFile(StructureFileRefNum), 0);
  const std::string sumBefore = Describe(*sum), namedBefore = Describe(*named);
  CreatePublishedMethodTable();
  ASSERT_NE(gPublishedMethods, nullptr);
  ASSERT_NE(gPublishedMethods->FindByName("Sum"), nullptr);
  EXPECT_EQ(Describe(*gPublishedMethods->FindByName("Sum")), sumBefore);
  EXPECT_EQ(Describe(*gPublishedMethods->FindByName("Named")), namedBefore);
  // A removed description drops the entry; a changed one refreshes it.
  MethodEntry entry;
  ASSERT_TRUE(GetMethodEntry(ProjectMethods, 2, &entry));
  OnDeclarationsResourceChanged(kDeclarationsType, entry.id, 3);
  EXPECT_EQ(gPublishedMethods->FindByName("Named"), nullptr);
  OnDeclarationsResourceChanged(kDeclarationsType, entry.id, 1);
  ASSERT_NE(gPublishedMethods->FindByName("Named"), nullptr);
  EXPECT_EQ(Describe(*gPublishedMethods->FindByName("Named")), namedBefore);
}

TEST_F(PublishedMethodsTest, ASavedCommentRefreshesOnlyAPublishedMethod) {
  RefreshPublishedMethod(1, 0);  // no table yet: nothing
  UseMethods(kPublishedMethods);
  CreatePublishedMethodTable();
  ASSERT_NE(gPublishedMethods, nullptr);
  MethodEntry named, hidden;
  ASSERT_TRUE(GetMethodEntry(ProjectMethods, 2, &named));
  ASSERT_TRUE(GetMethodEntry(ProjectMethods, 6, &hidden));
  gPublishedMethods->Remove(named.id);
  RefreshPublishedMethod(named.id, 0);
  ASSERT_NE(gPublishedMethods->FindByName("Named"), nullptr);
  EXPECT_EQ(gPublishedMethods->FindByName("Named")->id, named.id);
  RefreshPublishedMethod(hidden.id, 0);
  EXPECT_EQ(gPublishedMethods->FindByName("Private"), nullptr);
  RefreshPublishedMethod(-2, 0);       // the structure's automatic comment is no method
  RefreshPublishedMethod(70000, 0);    // no method number
  EXPECT_NE(gPublishedMethods->FindByName("Sum"), nullptr);
}

TEST_F(PublishedMethodsTest, BucketsAndDescriptions) {
  PublishedMethodTable table;
  for (int16_t id : {1, 44, -87}) {
    PublishedMethod* m = new PublishedMethod;
    ASSERT_NE(m, nullptr);
    m->id = id;
    EXPECT_EQ(table.Insert(m), 1);
  }
  PublishedMethod* previous = nullptr;
  ASSERT_NE(table.Find(44, &previous), nullptr);
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(previous->id, -87);
  table.Remove(1);
  EXPECT_EQ(table.Find(1, nullptr), nullptr);
  EXPECT_NE(table.Find(44, nullptr), nullptr);
  EXPECT_NE(table.Find(-87, nullptr), nullptr);
  table.Remove(-87);
  EXPECT_NE(table.Find(44, nullptr), nullptr);

  // Descriptions: stray texts are skipped, names are cut at 255 bytes, a body
  // that stops short keeps what it read.
  struct Case { std::string body; std::string expected; };
  const std::string longName(300, 'n');
  const Case cases[] = {
      {Bytes("\0"), ""},
      {Bytes("IN\0a\0$3\0009\0\0"), "in a $3 9 $3;"},
      {Bytes("junk\0OUT\0r\0vR\00030\0\0"), "out r vR 30 $-1;"},
      {Bytes("IN\0") + longName + Bytes("\0$1\0002\0\0"), "in " + longName.substr(0, 255) + " $1 2 $1;"},
      {Bytes("IN\0b"), "in b $-1 0 $-1;"},
  };
  for (const Case& c : cases) {
    PublishedMethod m;
    Handle h = AllocHandle(int32_t(c.body.size()));
    std::memcpy(*h, c.body.data(), c.body.size());
    m.ReadDeclarations(h);
    FreeHandle(h);
    EXPECT_EQ(Describe(m), c.expected);
  }

  // The array-tag set records each tag once, in the order first seen.
  EXPECT_EQ(table.AddArrayTag(18), kFreeArrayTagSlot);
  EXPECT_EQ(table.AddArrayTag(18), 18);
  EXPECT_EQ(table.arrayTags[0], 18);
}

TEST(XmlNames, Table) {
  struct Case { const char* name; bool ok; };
  const Case cases[] = {{"Sum", true},  {"a-b.c_9", true}, {"", false},      {"9x", false},
                        {"a b", false}, {"_a", false},     {"\xe9t\xe9", false}, {"x\xe9", false}};
  for (const Case& c : cases) {
    Str255 name;
    name[0] = uint8_t(std::strlen(c.name));
    std::memcpy(name + 1, c.name, name[0]);
    EXPECT_EQ(IsXmlName(name), c.ok) << c.name;
  }
}

}  // namespace
