// The XML DOM commands run from methods: documents parsed from a text, a
// BLOB and a file, walked and read into variables of several kinds, the
// reference errors (never a crash for a stale or forged reference), parse
// and validation errors, and closing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/fs/win_file_dialogs.h"
#include "platform/mem/handles.h"
#include "tests/commands/dispatch/library_method_fixture.h"
#include "tests/web/soap/program_memory.h"
#include "web/xml/xml_dom_commands.h"
#include "web/xml/xml_library.h"

// The XML library (Xerces-C 3.2.4) keeps about 120 bytes of every external
// DTD it reads (inside its prolog scan, whatever resolver or grammar setting
// is used); this program's leaks are still all reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:xercesc_3_2::XMLScanner::scanProlog\n"; }

namespace {

// The fixture packs one edge case per element: white space and a comment stand before the first
// person, the salaries use a comma and then a dot as separator, and the second name mixes plain
// text with a CDATA section. The entity's own &amp; is expanded only when &co; is read, so firm
// yields "Acme & Co".
const char kPeople[] =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
    "<!DOCTYPE people [<!ENTITY co \"Acme &amp; Co\">]>\n"
    "<people count=\"2\" kind=\"staff\">\n"
    "  <!-- the staff -->\n"
    "  <person id=\"7\"><name>Ann</name><salary>1234,5</salary><born>2/3/2001</born><boss>True</boss>"
    "<firm>&co;</firm></person>\n"
    "  <person id=\"9\"><name>Bob <![CDATA[<the second>]]></name><salary>99.25</salary></person>\n"
    "  <note>x</note>\n"
    "</people>\n";

// The fixture runs real method text through the interpreter with the XML commands registered.
// Tests pass data in and out through process variables, since these outlive a single run, and must
// close each document they open.
class XmlDomCommandsTest : public LibraryMethodTest {
 protected:
  void SetUp() override {
    LibraryMethodTest::SetUp();
    memory_.reset(new ProgramLifetimeMemory);
    ASSERT_TRUE(StartXmlLibrary());
    RegisterXmlCommands();
    startHandles_ = 0;
  }
  // Takes things down in the reverse order of SetUp: the library stops before memory_ is released,
  // and the base fixture goes last. The count of open documents is read first, while the library
  // is still running.
  void TearDown() override {
    EXPECT_EQ(OpenXmlDocumentCount(), 0) << "a test left a document open";
    // Clears the mark the last test here sets, even when that test stops early, so later tests
    // find the library usable again.
    MarkXmlLibraryNotLoaded(false);
    StopXmlLibrary();
    memory_.reset();
    LibraryMethodTest::TearDown();
    // The interpreter fixture leaves its own test dispatcher behind; the web
    // suites after this one run real methods.
    InstallCommandDispatcher(nullptr);
  }
  static void SetText(const char* name, const std::string& text) {
    SetVariableTo(name, [&](TaggedValue* v) { SetValueTextBytes(v, text.data(), int32_t(text.size())); });
  }
  // The new handle is stored in the variable's value and is not freed here; the size is set on the
  // value as well as on the handle.
  static void SetBlob(const char* name, const std::string& bytes) {
    SetVariableTo(name, [&](TaggedValue* v) {
      Handle h = AllocHandle(int32_t(bytes.size()));
      std::memcpy(*h, bytes.data(), bytes.size());
      v->tag = kTagBlob;
      SetValueDataSize(v, uint32_t(bytes.size()));
      SetValueDataHandle(v, h);
    });
  }
  // A text value is read by its stored length, so its bytes come back unchanged, and a null handle
  // reads as an empty string. A value of another kind goes through the base fixture's Text
  // conversion.
  static std::string TextOf(const char* name) {
    TaggedValue v;
    GetProcessVariable(P(name), &v);
    if (v.tag == kTagText) {
      Handle h = ValueTextHandle(&v);
      return h ? std::string(*h, size_t(ValueTextLength(&v))) : std::string();
    }
    return Text(v);
  }
  // Runs the lines; the error they stopped on (0 none) and OK afterwards.
  struct Outcome {
    int error;
    double ok;
  };
  // OK is fetched by a second, one-line method, because a runtime error ends the first before it
  // could copy OK itself. The error is saved and zeroed between the two runs, so callers must use
  // the returned Outcome: LastRuntimeError no longer holds the code.
  Outcome RunLines(const std::vector<std::string>& lines) {
    LastRuntimeError = 0;
    TaggedValue r = Run(Lines(lines));
    ClearValue(&r);
    const int error = LastRuntimeError;
    LastRuntimeError = 0;
    TaggedValue ok = Run(Lines({"$0:=OK"}));
    const double okValue = Number(ok);
    ClearValue(&ok);
    return {error, okValue};
  }
  // Checks the runtime error only. OK is left to the tests, which copy it into a variable right
  // after the command of interest, before a later command can change it. A failed ASSERT here
  // leaves just this helper, so the calling test goes on to its own expectations.
  void RunOk(const std::vector<std::string>& lines) {
    const Outcome o = RunLines(lines);
    ASSERT_EQ(o.error, 0);
  }
  int32_t startHandles_;
  std::unique_ptr<ProgramLifetimeMemory> memory_;
};

TEST_F(XmlDomCommandsTest, ADocumentIsWalkedAndReadIntoVariablesOfTheirKinds) {
  SetText("vXml", kPeople);
  // The receiving variable's kind decides the conversion, so it is given a kind beforehand: a
  // longint here, and a real, a date and a boolean by the assignments inside the method. The
  // attribute count="2" therefore arrives as the number 2.
  SetVariableTo("vLong", [](TaggedValue* v) { MakeLongintValue(v, 0); });
  RunOk({"vRoot:=XML PARSE SOURCE(vXml)", "vOk:=OK", "XML ELEMENT NAME(vRoot;vRootName)",
         "vPerson:=XML FIRST CHILD(vRoot;vName;vText)", "vFirstOk:=OK", "vPeople:=XML COUNT CHILDREN(vRoot;\"person\")",
         "vAttrs:=XML COUNT ATTRIBUTES(vRoot)", "XML ATTRIBUTE BY NAME(vRoot;\"kind\";vKind)", "XML ATTRIBUTE BY NAME(vRoot;\"count\";vLong)", "XML ATTRIBUTE AT(vRoot;2;vAName;vAValue)",
         "vSecond:=XML CHILD BY NAME(vRoot;\"person\";2)", "vBob:=XML CHILD BY NAME(vSecond;\"name\";1;vBobName)",
         "vAnn:=XML FIRST CHILD(vPerson)", "vSal:=XML NEXT SIBLING(vAnn)", "vReal:=0.0", "XML ELEMENT VALUE(vSal;vReal)",
         "vBorn:=XML NEXT SIBLING(vSal)", "vDate:=!00/00/00!", "XML ELEMENT VALUE(vBorn;vDate)", "vBoss:=XML NEXT SIBLING(vBorn)",
         "vBool:=FALSE", "XML ELEMENT VALUE(vBoss;vBool)", "vFirm:=XML NEXT SIBLING(vBoss)", "XML ELEMENT VALUE(vFirm;vFirmText)",
         "vEnd:=XML NEXT SIBLING(vFirm;vEndName)", "vEndOk:=OK", "vNote:=XML CHILD BY NAME(vRoot;\"note\";1)",
         "vVersion:=XML DOCUMENT INFO(vRoot;5)", "vEncoding:=XML DOCUMENT INFO(vRoot;4)", "vDocType:=XML DOCUMENT INFO(vRoot;3)",
         "vNone:=XML DOCUMENT INFO(vRoot;9)", "XML CLOSE DOCUMENT(vRoot)", "vClosed:=OK"});
  EXPECT_EQ(Variable("vOk"), 1);
  // A reference is a text of 16 hex digits, eight for the document and eight for the element
  // within it.
  EXPECT_EQ(TextOf("vRoot").size(), 16u);
  EXPECT_EQ(TextOf("vRootName"), "people");
  // The white space and the comment ahead of the first person are skipped: first child means first
  // child element.
  EXPECT_EQ(TextOf("vName"), "person");
  EXPECT_EQ(TextOf("vText"), "");  // a person holds elements, no text of its own
  EXPECT_EQ(Variable("vFirstOk"), 1);
  // The name filter leaves out the note element, which is the root's third child element.
  EXPECT_EQ(Variable("vPeople"), 2);
  EXPECT_EQ(Variable("vAttrs"), 2);
  EXPECT_EQ(TextOf("vKind"), "staff");
  EXPECT_EQ(Variable("vLong"), 2);
  EXPECT_EQ(TextOf("vAName"), "kind");  // attributes come in name order
  EXPECT_EQ(TextOf("vAValue"), "staff");
  // The text node "Bob " and the CDATA section after it are joined into one value, with the space
  // between them kept.
  EXPECT_EQ(TextOf("vBobName"), "Bob <the second>");
  EXPECT_DOUBLE_EQ(Variable("vReal"), 1234.5);  // "," as the last non-digit is the separator
  TaggedValue date;
  GetProcessVariable(P("vDate"), &date);
  ASSERT_EQ(date.tag, kTagDate);
  EXPECT_EQ(ValueDate(&date).year, 2001);
  // The text 2/3/2001 is read month first, giving February 3.
  EXPECT_EQ(ValueDate(&date).month, 2);
  EXPECT_EQ(ValueDate(&date).day, 3);
  TaggedValue boss;
  GetProcessVariable(P("vBool"), &boss);
  EXPECT_EQ(boss.tag, kTagBoolean);
  EXPECT_EQ(TextOf("vFirmText"), "Acme & Co");  // through the entity reference
  // Walking past the last sibling is no runtime error: the element half of the reference is zero,
  // the name is empty and OK is 0. A search by name or position that finds nothing raises an error
  // instead.
  EXPECT_EQ(TextOf("vEnd").substr(8), "00000000");
  EXPECT_EQ(TextOf("vEndName"), "");
  EXPECT_EQ(Variable("vEndOk"), 0);
  EXPECT_NE(TextOf("vNote").substr(8), "00000000");
  EXPECT_EQ(TextOf("vVersion"), "1.0");
  EXPECT_EQ(TextOf("vEncoding"), "ISO-8859-1");
  EXPECT_EQ(TextOf("vDocType"), "people");
  EXPECT_EQ(TextOf("vNone"), "");
  EXPECT_EQ(Variable("vClosed"), 1);
}

// A text holds the language's characters whatever encoding it declares; a
// BLOB holds the bytes of a document in the encoding it declares.
TEST_F(XmlDomCommandsTest, TextsParseWithEveryCharacterAbove127) {
  // All 128 characters from 128 to 255, used both as attribute value and as element content. Taken
  // as UTF-8 these bytes are malformed, since the run opens with continuation bytes, so the parse
  // succeeds only if the text's declaration, or the UTF-8 default without one, is overridden.
  std::string all;
  for (int c = 128; c <= 255; ++c) all += char(c);
  const std::string body = "<r a=\"" + all + "\">" + all + "</r>";
  for (const std::string& declaration : {std::string(), std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
                                         std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")}) {
    SCOPED_TRACE(declaration);
    SetText("vXml", (declaration + body).c_str());
    RunOk({"vRoot:=XML PARSE SOURCE(vXml)", "vOk:=OK", "vValue:=\"\"", "XML ELEMENT VALUE(vRoot;vValue)",
           "XML ATTRIBUTE BY NAME(vRoot;\"a\";vAttr)", "XML CLOSE DOCUMENT(vRoot)"});
    EXPECT_EQ(Variable("vOk"), 1);
    EXPECT_EQ(TextOf("vValue"), all);
    EXPECT_EQ(TextOf("vAttr"), all);
  }
  // e acute as ISO 8859-1's byte 233 is the system's 142.
  SetBlob("vBlob", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\xe9</r>");
  RunOk({"vRoot:=XML PARSE SOURCE(vBlob)", "vValue:=\"\"", "XML ELEMENT VALUE(vRoot;vValue)", "XML CLOSE DOCUMENT(vRoot)"});
  EXPECT_EQ(TextOf("vValue"), "caf\x8e");
}

TEST_F(XmlDomCommandsTest, BlobsFilesAndRepeatedParsesGiveDocumentsOfTheirOwn) {
  SetBlob("vBlob", "<a><b>blob</b></a>");
  sandbox_.WriteFile("C/doc.xml", "<a><b>file</b></a>");
  RunOk({"vR1:=XML PARSE SOURCE(vBlob)", "vT1:=\"\"", "$e:=XML FIRST CHILD(vR1;vN;vT1)", "vR2:=XML PARSE SOURCE(vBlob)",
         "vR3:=XML PARSE FILE(\"doc.xml\")", "$e:=XML FIRST CHILD(vR3;vN;vT3)", "vR4:=XML PARSE FILE(\"C:\\\\doc.xml\")",
         "vOk4:=OK", "vUri:=XML DOCUMENT INFO(vR4;6)"});
  EXPECT_EQ(TextOf("vT1"), "blob");
  EXPECT_EQ(TextOf("vT3"), "file");
  // Parsing the same BLOB twice gives two separate documents, each needing its own close.
  EXPECT_NE(TextOf("vR1"), TextOf("vR2"));
  EXPECT_EQ(Variable("vOk4"), 1);
  EXPECT_NE(TextOf("vUri").find("doc.xml"), std::string::npos);
  EXPECT_EQ(OpenXmlDocumentCount(), 4);
  RunOk({"XML CLOSE DOCUMENT(vR1)", "XML CLOSE DOCUMENT(vR2)", "XML CLOSE DOCUMENT(vR3)", "XML CLOSE DOCUMENT(vR4)"});
  // An empty path asks for the file, with the import's title; a cancelled
  // chooser parses nothing.
  win::QueueFileDialogAnswer("C:\\doc.xml", 1);
  RunOk({"vR5:=XML PARSE FILE(\"\")", "vOk5:=OK", "$e:=XML FIRST CHILD(vR5;vN;vT5)", "XML CLOSE DOCUMENT(vR5)",
         "vR6:=XML PARSE FILE(\"\")", "vOk6:=OK"});
  EXPECT_EQ(win::LastFileDialogRequest().title, "Import data XML");
  EXPECT_EQ(Variable("vOk5"), 1);
  EXPECT_EQ(TextOf("vT5"), "file");
  EXPECT_EQ(Variable("vOk6"), 0);
  // Cancelling raises no runtime error; it shows as OK 0 and a reference of sixteen zeros.
  EXPECT_EQ(TextOf("vR6"), "0000000000000000");
  EXPECT_EQ(OpenXmlDocumentCount(), 0);
}

TEST_F(XmlDomCommandsTest, BadReferencesAndFailedSearchesRaiseTheirCodes) {
  SetText("vXml", "<r a=\"1\"><c>one</c><d/></r>");
  RunOk({"vRoot:=XML PARSE SOURCE(vXml)", "vChild:=XML FIRST CHILD(vRoot)"});
  const std::string root = TextOf("vRoot");
  // Keeps the live document's half and swaps the element half for a number that document has not
  // given out.
  SetText("vForged", root.substr(0, 8) + "0000FFFF");
  // Well formed, but its document half, 7FFFFFF0, matches no open document.
  SetText("vUnknown", "7FFFFFF000000001");
  struct Case {
    std::string line;
    int error;
  };
  // The codes separate the causes. 9925 is a malformed reference or an unknown element in a live
  // document, 9926 an unknown document. 9928 means no child has the name, while 9929 means the
  // name exists but the position does not: there is one c, counted from 1, so both 2 and 0 fail.
  // 9930 and 9931 do the same for attributes by name and by position, and 9927 refuses a close
  // through an element other than the root.
  const std::vector<Case> cases = {
      {"$x:=XML FIRST CHILD(\"\")", 9925},
      {"$x:=XML FIRST CHILD(\"not a reference at all\")", 9925},
      {"$x:=XML FIRST CHILD(vForged)", 9925},
      {"$x:=XML FIRST CHILD(vUnknown)", 9926},
      {"$x:=XML CHILD BY NAME(vRoot;\"c\";2)", 9929},
      {"$x:=XML CHILD BY NAME(vRoot;\"c\";0)", 9929},
      {"$x:=XML CHILD BY NAME(vRoot;\"zz\";1)", 9928},
      {"XML ATTRIBUTE BY NAME(vRoot;\"b\";$v)", 9930},
      {"XML ATTRIBUTE AT(vRoot;2;$n;$v)", 9931},
      {"XML CLOSE DOCUMENT(vChild)", 9927},
  };
  for (const Case& c : cases) {
    const Outcome o = RunLines({c.line});
    EXPECT_EQ(o.error, c.error) << c.line;
    EXPECT_EQ(o.ok, 0) << c.line;
  }
  // The document is still open after the refused close; a closed one's
  // references read as not registered.
  EXPECT_EQ(OpenXmlDocumentCount(), 1);
  RunOk({"XML CLOSE DOCUMENT(vRoot)"});
  EXPECT_EQ(RunLines({"$x:=XML FIRST CHILD(vRoot)"}).error, 9926);
  // The child's reference dies with its document, though only the root's was passed to the close.
  EXPECT_EQ(RunLines({"$x:=XML FIRST CHILD(vChild)"}).error, 9926);
}

TEST_F(XmlDomCommandsTest, ParseAndValidationErrorsKeepNoDocumentAndNameThePlace) {
  // The DTD allows exactly one c inside r. The good file obeys it; the bad one is well formed but
  // holds an undeclared d, so it fails only because validation is requested.
  sandbox_.WriteFile("C/people.dtd", "<!ELEMENT r (c)><!ELEMENT c (#PCDATA)>");
  sandbox_.WriteFile("C/good.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"people.dtd\">\n<r><c>1</c></r>");
  sandbox_.WriteFile("C/bad.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"people.dtd\">\n<r><d/></r>");
  SetText("vTruncated", "<r>\n<c>one</c>\n<c>tw");
  SetText("vFetch", "<!DOCTYPE r [<!ENTITY e SYSTEM \"http://127.0.0.1:1/x\">]><r>&e;</r>");
  struct Case {
    std::string line;
    int error;
  };
  // Malformed text, an invalid document, a missing file and an unresolved entity share one code.
  // The bad file is tried with the DTD passed as an argument and with the one its DOCTYPE names.
  const std::vector<Case> cases = {
      {"vRef:=XML PARSE SOURCE(vTruncated)", 9935},
      {"vRef:=XML PARSE FILE(\"bad.xml\";TRUE;\"people.dtd\")", 9935},
      {"vRef:=XML PARSE FILE(\"bad.xml\";TRUE)", 9935},
      {"vRef:=XML PARSE FILE(\"missing.xml\")", 9935},
      {"vRef:=XML PARSE SOURCE(vFetch)", 9935},  // an entity on a URL is never fetched
  };
  for (const Case& c : cases) {
    SetText("vRef", "x");
    const Outcome o = RunLines({c.line});
    EXPECT_EQ(o.error, c.error) << c.line;
    EXPECT_EQ(o.ok, 0) << c.line;
    EXPECT_EQ(OpenXmlDocumentCount(), 0) << c.line;
  }
  // A valid document is kept, with nothing reported.
  RunOk({"vGood:=XML PARSE FILE(\"good.xml\";TRUE;\"people.dtd\")", "vOk:=OK", "XML PARSE ERROR(vGood;vMsg;vLine;vCol)",
         "XML CLOSE DOCUMENT(vGood)", "vOwn:=XML PARSE FILE(\"good.xml\";TRUE)", "vOwnOk:=OK", "XML CLOSE DOCUMENT(vOwn)"});
  EXPECT_EQ(Variable("vOk"), 1);
  EXPECT_EQ(Variable("vOwnOk"), 1);  // the DOCTYPE's own DTD, found beside the document
  EXPECT_EQ(Variable("vLine"), 0);  // nothing was reported
}

TEST_F(XmlDomCommandsTest, WithoutTheLibraryEveryCommandSaysSo) {
  MarkXmlLibraryNotLoaded(true);
  SetText("vXml", "<r/>");
  // The references have the right form although no document is open, so getting 9932 rather than
  // 9926 shows that the library check comes before the lookup.
  for (const std::string line : {"vRef:=XML PARSE SOURCE(vXml)", "$x:=XML FIRST CHILD(\"0000000100000001\")",
                                 "XML CLOSE DOCUMENT(\"0000000100000001\")"}) {
    const Outcome o = RunLines({line});
    EXPECT_EQ(o.error, 9932) << line;
    EXPECT_EQ(o.ok, 0) << line;
  }
  EXPECT_EQ(OpenXmlDocumentCount(), 0);
}

// Needs neither the library nor the fixture, because encoding and decoding work on plain text and
// numbers.
TEST(ElementReferenceTest, ReferencesAreSixteenUpperCaseHexDigits) {
  EXPECT_EQ(ElementReferenceText(0x1A, 0xBEEF0001), "0000001ABEEF0001");
  uint32_t entry = 0, element = 0;
  // Only the first 16 characters count; the four after them are ignored.
  EXPECT_TRUE(DecodeElementReference("0000001ABEEF0001tail", 20, &entry, &element));
  EXPECT_EQ(entry, 0x1Au);
  EXPECT_EQ(element, 0xBEEF0001u);
  // The G stands in the element half, yet the entry, left at 0x1A by the call before, is set to 0
  // too: a failed decode does not hand back the half it could read.
  EXPECT_FALSE(DecodeElementReference("0000001ABEEF00G1", 16, &entry, &element));
  EXPECT_EQ(entry, 0u);
  // Fewer than 16 characters are refused rather than padded.
  EXPECT_FALSE(DecodeElementReference("0001", 4, &entry, &element));
}

}  // namespace
