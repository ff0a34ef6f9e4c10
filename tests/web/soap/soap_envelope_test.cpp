// Envelopes read with the SAX2 reader: responses, arrays (inline and by
// multi-reference), faults of both SOAP versions, content the reader does not
// take, hostile XML (DOCTYPE, external entities, huge array counts) and a run
// over mutated envelopes.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "tests/framework/core/object/framework_memory.h"
#include "web/soap/soap_envelope.h"
#include "web/xml/xml_library.h"

namespace {

// Each test hands an XML text to the reader and checks what it kept: the wrapper element's name,
// the parameter slots, the fault, or the state and messages for content it refuses. Parse puts
// most bodies between this head and the tail, so that a test shows only the part it is about;
// whole documents go in unwrapped. The Header element is there to prove that its content never
// becomes a parameter.
const char kHead[] =
    "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
    "<SOAP-ENV:Header><h>ignored</h></SOAP-ENV:Header><SOAP-ENV:Body>";
const char kTail[] = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

// The XML library is started and stopped around every test. Readers are held by variables of the
// test body, so they are gone before TearDown stops the library.
class SoapEnvelopeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartXmlLibrary()); }
  void TearDown() override { StopXmlLibrary(); }

  // The caller owns the reader. The null check is an EXPECT because an ASSERT cannot be used in a
  // function that returns a value; a null result still reaches the caller.
  std::unique_ptr<SoapEnvelopeReader> Parse(const std::string& body, bool wrap = true) {
    const std::string xml = wrap ? kHead + body + kTail : body;
    SoapEnvelopeReader* reader = ParseSoapEnvelope(xml.data(), int32_t(xml.size()));
    EXPECT_NE(reader, nullptr);
    return std::unique_ptr<SoapEnvelopeReader>(reader);
  }
  FrameworkMemory memory_;
};

// Wrapper and parameter names are lowered to small letters, which is why lookups by name can
// ignore case, while the namespace keeps its spelling. Slots follow the order of the elements.
TEST_F(SoapEnvelopeTest, ResponsesAndArrays) {
  auto r = Parse("<m:addResponse xmlns:m=\"urn:Calc\"><Result xsi:type=\"xsd:int\">5</Result>"
                 "<Other xsi:type=\"xsd:dateTime\">x</Other></m:addResponse>");
  EXPECT_EQ(r->ErrorState(), kSoapReadOk) << r->Messages();
  EXPECT_EQ(r->WrapperName(), "addresponse");
  EXPECT_EQ(r->WrapperNamespace(), "urn:Calc");  // as received
  ASSERT_EQ(r->ParameterCount(), 2);
  EXPECT_EQ(r->Slot(0).name, "result");
  EXPECT_EQ(r->Slot(0).tag, 9);
  EXPECT_EQ(r->Slot(0).value, "5");
  EXPECT_EQ(r->Slot(1).tag, 11);

  r = Parse("<m:r xmlns:m=\"urn:x\"><return SOAP-ENC:arrayType=\"xsd:string[2]\"><item>a</item><item>b</item>"
            "<item>beyond</item></return></m:r>");
  EXPECT_EQ(r->ErrorState(), kSoapReadOk) << r->Messages();
  ASSERT_EQ(r->ParameterCount(), 1);
  EXPECT_TRUE(r->Slot(0).isArray);
  EXPECT_EQ(r->Slot(0).tag, 18);
  // The declared size wins over the content: with string[2] the third item is dropped.
  EXPECT_EQ(r->Slot(0).count, 2);
  EXPECT_EQ(r->Slot(0).items, (std::vector<std::string>{"a", "b"}));

  // The parameter only refers to id0, and the array stands beside the wrapper. Its type and items
  // must land in the slot of the reference, which keeps the name "return", and the second Body
  // element must not replace the wrapper's name.
  r = Parse("<m:r xmlns:m=\"urn:x\"><return href=\"#id0\"/></m:r>"
            "<multiRef id=\"id0\" SOAP-ENC:arrayType=\"xsd:int[2]\">stray<item>1</item><item>2</item></multiRef>");
  EXPECT_EQ(r->ErrorState(), kSoapReadOk) << r->Messages();
  EXPECT_EQ(r->WrapperName(), "r");
  EXPECT_EQ(r->Slot(0).name, "return");
  EXPECT_TRUE(r->Slot(0).isArray);
  EXPECT_EQ(r->Slot(0).tag, 16);
  EXPECT_EQ(r->Slot(0).items, (std::vector<std::string>{"1", "2"}));
  // The text "stray" lies in the array but outside an item, so it goes neither into the items nor
  // into the value.
  EXPECT_EQ(r->Slot(0).value, "");
}

TEST_F(SoapEnvelopeTest, Faults) {
  auto r = Parse("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server.Processing</faultcode>"
                 "<faultstring>it broke</faultstring></SOAP-ENV:Fault>");
  // The namespace prefix and the part after the dot do not count: SOAP-ENV:Server.Processing is a
  // server fault.
  EXPECT_EQ(r->FaultKind(), kSoapFaultServer);
  EXPECT_EQ(r->FaultString(), "it broke");
  r = Parse("<SOAP-ENV:Fault><Code><Value>env:Sender</Value></Code><Reason><Text>bad</Text></Reason>"
            "</SOAP-ENV:Fault>");
  // SOAP 1.2 says Sender where 1.1 says Client, and nests the code and the text one level deeper;
  // both versions end in the same kind and string.
  EXPECT_EQ(r->FaultKind(), kSoapFaultClient);
  EXPECT_EQ(r->FaultString(), "bad");
}

TEST_F(SoapEnvelopeTest, RefusedAndUnsupportedContent) {
  struct Case { std::string xml; bool wrap; int32_t state; const char* message; };
  // Nested elements give the state for unsupported content, as the XML itself is sound. In the
  // third case the wrapper is never closed, so the tail's Body end tag does not match. A document
  // type is refused whatever it holds, be it an external file, an external DTD or nested entities,
  // and empty input counts as not well formed.
  const Case cases[] = {
      {"<m:r xmlns:m=\"u\"><p><a>1</a></p></m:r>", true, kSoapUnsupported, "Complex types are not parsed"},
      {"<m:r xmlns:m=\"u\"><p SOAP-ENC:arrayType=\"xsd:int[1]\"><item><x>1</x></item></p></m:r>", true,
       kSoapUnsupported, "Struct and bidimensionnals Arrays"},
      {"<m:r xmlns:m=\"u\"><p>1</p>", true, kSoapNotWellFormed, "error at line 1, column "},
      {"<!DOCTYPE e [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><e>&x;</e>", false, kSoapNotWellFormed, "DOCTYPE"},
      {"<!DOCTYPE e SYSTEM \"http://127.0.0.1:9/x.dtd\"><e/>", false, kSoapNotWellFormed, "DOCTYPE"},
      {"<!DOCTYPE e [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><e>&b;&b;</e>", false,
       kSoapNotWellFormed, "DOCTYPE"},
      {"<e>&undeclared;</e>", false, kSoapNotWellFormed, "error at line"},
      {"", false, kSoapNotWellFormed, "error at line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    auto r = Parse(c.xml, c.wrap);
    EXPECT_EQ(r->ErrorState(), c.state);
    // Messages are searched for a part only, since the rest holds details such as the column.
    EXPECT_NE(r->Messages().find(c.message), std::string::npos) << r->Messages();
    EXPECT_EQ(r->Messages().find("root:"), std::string::npos);
  }
}

TEST_F(SoapEnvelopeTest, ArrayCountsAreBounded) {
  auto r = Parse("<m:r xmlns:m=\"u\"><p SOAP-ENC:arrayType=\"xsd:int[2000000000]\"><item>7</item></p></m:r>");
  EXPECT_EQ(r->ErrorState(), kSoapReadOk);
  // The count is cut to the limit, but only items that arrived are stored, so count and the size
  // of items can differ: here one item stands against the limit.
  EXPECT_EQ(r->Slot(0).count, kSoapArrayItemsMax);
  EXPECT_EQ(r->Slot(0).items, (std::vector<std::string>{"7"}));
  // A number too large for 32 bits stops at the maximum instead of wrapping round, and brackets in
  // the wrong order give 0.
  EXPECT_EQ(ArrayCountFromType("xsd:int[99999999999999]"), INT32_MAX);
  EXPECT_EQ(ArrayCountFromType("xsd:int]3["), 0);
  EXPECT_EQ(ArrayCountFromType("xsd:int[3]"), 3);
}

// There are 100 slots, so p99 to p104 all fall on slot 99. It ends up with the name of the last
// one, p104, but the value of the first, 99. The count still says 105, so it must not be taken as
// a bound for slots when Overflow is true.
TEST_F(SoapEnvelopeTest, TooManyParametersShareTheLastSlot) {
  std::string body = "<m:r xmlns:m=\"u\">";
  for (int i = 0; i < 105; ++i) body += "<p" + std::to_string(i) + ">" + std::to_string(i) + "</p" + std::to_string(i) + ">";
  body += "</m:r>";
  auto r = Parse(body);
  EXPECT_TRUE(r->Overflow());
  EXPECT_EQ(r->ParameterCount(), 105);
  EXPECT_EQ(r->Slot(98).value, "98");
  EXPECT_EQ(r->Slot(99).name, "p104");
  EXPECT_EQ(r->Slot(99).value, "99");
}

TEST_F(SoapEnvelopeTest, TypeNames) {
  struct Case { const char* name; uint8_t scalar; uint8_t array; };
  // An array type is not always the array form of its scalar: dateTime is 11 alone but shares 16
  // with int in arrays. An unknown name such as anyType falls back to 2, as for a string.
  const Case cases[] = {{"xsd:boolean", 6, 22}, {"xsd:int", 9, 16},    {"xsd:unsignedInt", 9, 16},
                        {"xsd:dateTime", 11, 16}, {"xsd:double", 1, 14}, {"xsd:date", 4, 17},
                        {"xsd:string", 2, 18},  {"xsd:base64Binary", 30, 2}, {"anyType", 2, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(SoapTypeFromName(c.name, false), c.scalar) << c.name;
    EXPECT_EQ(SoapTypeFromName(c.name, true), c.array) << c.name;
  }
}

TEST_F(SoapEnvelopeTest, MutatedEnvelopesNeverCrash) {
  const std::string seed = std::string(kHead) +
                           "<m:r xmlns:m=\"u\"><a xsi:type=\"xsd:int\">1</a><b href=\"#i\"/></m:r>"
                           "<multiRef id=\"i\" SOAP-ENC:arrayType=\"xsd:string[3]\"><item>x</item></multiRef>" +
                           kTail;
  // The fixed seed gives the same number sequence each time, so a failing round can be repeated.
  std::mt19937 random(49);
  // The zero byte written at the end is part of the choice; the minus 1 where it is used leaves
  // out only the terminator that the compiler adds.
  const char alphabet[] = "<>/\"=&;#[]:x \0";
  for (int round = 0; round < 300; ++round) {
    std::string xml = seed;
    for (int edits = 1 + int(random() % 6); edits > 0; --edits) {
      const size_t at = random() % xml.size();
      // One edit overwrites a byte, removes 1 to 8 bytes, or copies in a piece of up to 40 bytes
      // from elsewhere in the text.
      switch (random() % 3) {
        case 0: xml[at] = alphabet[random() % (sizeof alphabet - 1)]; break;
        case 1: xml.erase(at, 1 + random() % 8); break;
        default: xml.insert(at, xml.substr(random() % xml.size(), 1 + random() % 40)); break;
      }
      // An empty text would make the next edit divide by zero when it picks a position.
      if (xml.empty()) xml = "<";
    }
    std::unique_ptr<SoapEnvelopeReader> r(ParseSoapEnvelope(xml.data(), int32_t(xml.size())));
    // Any state is accepted, since a mutation may leave valid XML; only a reader must come back.
    ASSERT_NE(r, nullptr);
  }
}

TEST_F(SoapEnvelopeTest, NotLoadedAndFaultToSend) {
  // With the library marked as not loaded there is no reader at all, in contrast to bad XML, which
  // gives a reader with an error state. The mark must be taken back before the next parse.
  MarkXmlLibraryNotLoaded(true);
  EXPECT_EQ(ParseSoapEnvelope("<a/>", 4), nullptr);
  MarkXmlLibraryNotLoaded(false);
  auto r = Parse("<m:r xmlns:m=\"u\"/>");
  r->SetFaultToSend(kSoapFaultClient, nullptr);
  // A fault without a text is not recorded, so the kind stays 0.
  EXPECT_EQ(r->FaultKindToSend(), 0);
}

}  // namespace
