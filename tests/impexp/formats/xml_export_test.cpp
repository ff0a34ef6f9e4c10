// XML export as xmllint reads it: a table exported with its DTD inside, in a
// file of its own or referred to, in UTF-8, UTF-16 and Latin-1, checked
// valid; the names made XML names; and a DTD file that cannot be written.
#include "impexp/formats/xml_format.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "impexp/runs/import_export_column.h"
#include "tests/impexp/formats/xml_run_fixture.h"

namespace {

class XmlExportTest : public XmlRunTest {
 protected:
  void AddRows() {
    Row a = MakeRow(1);
    a.name = "Caf\x8E <&> \"q\"";  // Mac e-acute and the markup characters
    a.notes = "line one\rline \xA5 two";  // a bullet, outside Latin-1
    AddRow(a);
    AddRow(MakeRow(2));
  }
};

TEST_F(XmlExportTest, ATableWithItsDtdInsideIsValidInEachEncoding) {
  struct Case {
    const char* encoding;
    std::string start;  // the file's first bytes
    std::string name;   // the first Name element as written
  } cases[] = {
      {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n",
       "\t\t<Name>Caf\xC3\xA9 &lt;&amp;&gt; &quot;q&quot;</Name>\r\n"},
      {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n",
       "\t\t<Name>Caf\xE9 &lt;&amp;&gt; &quot;q&quot;</Name>\r\n"},
      {"UTF-16", std::string("\xFF\xFE<\0?\0x\0m\0l\0", 10), ""},
  };
  AddRows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    ASSERT_EQ(Export("inside.xml", [&](ImportExportSettings& s) {
                SetP(s.encoding, c.encoding);
                s.generateDTD = 1;
                s.dtdInside = 1;
              }),
              1);
    EXPECT_EQ(Xmllint("inside.xml"), "");
    const std::string bytes = Get("inside.xml");
    EXPECT_EQ(bytes.substr(0, c.start.size()), c.start);
    if (!c.name.empty()) {
      EXPECT_NE(bytes.find("<!DOCTYPE Kinds [\r\n<!ELEMENT Name (#PCDATA)>\r\n"), std::string::npos);
      EXPECT_NE(bytes.find("<!ELEMENT Kinds (Kinds*, Name?, Amount?, Born?, Notes?, Flag?, Small?, Count?, At?)>"),
                std::string::npos);
      EXPECT_NE(bytes.find("<Kinds>\r\n\t<Kinds>\r\n" + c.name), std::string::npos);
      EXPECT_NE(bytes.find("\t</Kinds>\r\n</Kinds>\r\n"), std::string::npos);
    } else {
      // The declaration names UTF-16 in little-endian units.
      EXPECT_NE(bytes.find(std::string("U\0T\0F\0-\0\x31\0\x36\0", 12)), std::string::npos);
    }
  }
  // Latin-1 holds no bullet: it went out as a character reference.
  ASSERT_EQ(Export("latin.xml", [](ImportExportSettings& s) { SetP(s.encoding, "ISO-8859-1"); }), 1);
  EXPECT_NE(Get("latin.xml").find("&#x2022;"), std::string::npos);
  EXPECT_EQ(ImportExportLastAlert().kind, -1);
}

TEST_F(XmlExportTest, TheDtdGoesIntoAFileOfItsOwnReplacedOnlyWhenComplete) {
  AddRows();
  Put("people.dtd", "old");
  ASSERT_EQ(Export("people.xml", [](ImportExportSettings& s) { s.generateDTD = 1; }), 1);
  const std::string doc = Get("people.xml");
  EXPECT_NE(doc.find("<!DOCTYPE Kinds SYSTEM \"people.dtd\">\r\n<Kinds>"), std::string::npos);
  const std::string dtd = Get("people.dtd");
  EXPECT_EQ(dtd.substr(0, 40), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
  EXPECT_NE(dtd.find("<!ELEMENT Kinds (Kinds*, Name?"), std::string::npos);
  EXPECT_FALSE(OnDisk("people.dtd.tmp"));
  EXPECT_EQ(Xmllint("people.xml"), "");

  // The DTD file cannot be written: the old one stays, the document names
  // none and the export goes on.
  ASSERT_EQ(mkdir(sandbox_.Path("C/people.dtd.tmp").c_str(), 0700), 0);
  Put("people.dtd", "old");
  ASSERT_EQ(Export("people.xml", [](ImportExportSettings& s) { s.generateDTD = 1; }), 1);
  EXPECT_NE(Get("people.xml").find("<!DOCTYPE Kinds SYSTEM \"\">\r\n<Kinds>"), std::string::npos);
  EXPECT_EQ(Get("people.dtd"), "old");
  EXPECT_EQ(ImportExportLastAlert().kind, kAlertCannotCreate);
}

TEST_F(XmlExportTest, ReferencesToAnOuterDtdAndAStyleSheetAreWrittenAsGiven) {
  AddRows();
  ASSERT_EQ(Export("ref.xml",
                   [](ImportExportSettings& s) {
                     s.referExternalDTD = 1;
                     SetP(s.externalDTDPath, "kinds\".dtd");
                     s.referXSL = 1;
                     SetP(s.xslPath, "show.xsl");
                   }),
            1);
  // The DOCTYPE runs straight into the next markup; a quote in a path
  // cannot close its literal.
  EXPECT_NE(Get("ref.xml").find("<!DOCTYPE Kinds SYSTEM \"kinds%22.dtd\">"
                                "<?xml-stylesheet type=\"text/xsl\" href=\"show.xsl\"?>\r\n<Kinds>\r\n"),
            std::string::npos);
}

TEST_F(XmlExportTest, NamesBecomeXmlNamesOnlyWhenAsked) {
  ImportExportSettings s(0);
  XmlFormat format(&s);
  struct Case {
    std::string name;
    std::string valid;
  } cases[] = {
      {"2nd price", "_2nd_price"}, {"xmlData", "_xmlData"}, {"XMLData", "_XMLData"}, {"Data", "Data"},
      {"_id", "_id"},              {"a&b", "a_b"},          {"a<b\"c>", "a_b_c_"},   {"ns:x", "ns_x"},
      {"\x8E" "t\x8E", "_\x8Et\x8E"},  // accented letters stay, but not first
      {"dot.and-dash", "dot.and-dash"}, {"tab\there", "tab_here"}, {"", "_"},
  };
  for (const Case& c : cases) {
    Str255 name;
    SetP(name, c.name);
    s.validXmlNames = 1;
    format.MakeXmlName(name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), c.valid) << c.name;
    SetP(name, c.name);
    s.validXmlNames = 0;
    format.MakeXmlName(name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), c.name);
  }
  // A full name loses its last byte to the underscore.
  Str255 full;
  SetP(full, "9" + std::string(254, 'a'));
  s.validXmlNames = 1;
  format.MakeXmlName(full);
  EXPECT_EQ(full[0], 255);
  EXPECT_EQ(full[1], '_');
  EXPECT_EQ(full[2], '9');

  Str255 dtd;
  XmlFormat::DtdPathFor(P("C:\\dir.v2\\out.xml"), dtd);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dtd + 1), dtd[0]), "C:\\dir.v2\\out.dtd");
  XmlFormat::DtdPathFor(P("C:\\dir.v2\\out"), dtd);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dtd + 1), dtd[0]), "C:\\dir.v2\\out.dtd");
  XmlFormat::DtdPathFor(P("C:\\same.dtd"), dtd);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dtd + 1), dtd[0]), "C:\\same.dtd.dtd");
}

TEST_F(XmlExportTest, ColumnsOfOneNameOrNamedLikeTheTableGetUniqueElements) {
  AddRows();
  ASSERT_EQ(Export("twice.xml",
                   [](ImportExportSettings& s) {
                     s.generateDTD = 1;
                     s.dtdInside = 1;
                     ImportExportColumn** tail = &s.exportColumns;
                     while (*tail) tail = &(*tail)->next;
                     for (const char* name : {"Name", "Kinds", "Name"}) {
                       *tail = new ImportExportColumn(nullptr, ColumnSource(0, 0, P(name)));
                       tail = &(*tail)->next;
                     }
                   }),
            1);
  EXPECT_EQ(Xmllint("twice.xml"), "");
  const std::string bytes = Get("twice.xml");
  EXPECT_NE(bytes.find("<!ELEMENT Kinds (Kinds*, Name?, Amount?, Born?, Notes?, Flag?, Small?, Count?, At?, Name_2?, "
                       "Kinds_2?, Name_3?)>"),
            std::string::npos);
  EXPECT_NE(bytes.find("<Name_2></Name_2>\r\n\t\t<Kinds_2></Kinds_2>\r\n\t\t<Name_3></Name_3>"), std::string::npos);
}

TEST_F(XmlExportTest, WithoutItsEncodingNothingIsWrittenAndTheOldFileStays) {
  AddRows();
  Put("kept.xml", "old");
  ASSERT_EQ(Export("kept.xml", [](ImportExportSettings& s) { SetP(s.encoding, "NO-SUCH-SET"); }), 0);
  EXPECT_EQ(Get("kept.xml"), "old");
  EXPECT_FALSE(OnDisk("kept.xml.tmp"));
}

}  // namespace
