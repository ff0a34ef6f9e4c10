// XML import as a settings-driven run finds it: an export read back in each
// encoding, with and without validation; the result grammar; values taken by
// position; documents refused whole (not well-formed, not in their declared
// encoding, failing their DTD, a DTD on the network, an entity bomb) with
// nothing stored; and a plain text still read as text.
#include "impexp/formats/xml_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/files/vfile.h"
#include "framework/core/object/vstream.h"
#include "tests/impexp/formats/xml_run_fixture.h"

// The XML library (Xerces-C 3.2.4) keeps about 120 bytes of every external
// DTD it reads (inside its prolog scan); this program's leaks are still all
// reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:xercesc_3_2::XMLScanner::scanProlog\n"; }

namespace {

struct ImportOutcome {
  bool opened = false;  // a reader was found for the file
  int16_t result = -1;  // the run's result
  bool arrays = false;  // the run stored whole batches through the engine's transfer
  int32_t stored = 0;   // records of the table afterwards
  std::vector<std::string> columns;
  std::string problem;  // the parser's message, as raised
  int64_t line = 0, column = 0;
};

class XmlImportTest : public XmlRunTest {
 protected:
  void SetUp() override {
    XmlRunTest::SetUp();
    LastRuntimeError = 0;
  }

  // Opens C:\<name> as the import-data command does (format detected, the
  // columns from the file, bound to the table's fields in order) and runs
  // the import into Kinds.
  template <typename Adjust>
  ImportOutcome Import(const std::string& name, Adjust adjust) {
    ImportOutcome out;
    const int32_t before = CountRecords(kKinds);
    {
      ImportExportSettings s(0);
      s.tableNumber = kKinds;
      adjust(s);
      VFile* file = new VFile(P(("C:\\" + name).c_str()), FourCC("QXML"), kImportExportCreator, 1);
      out.opened = s.OpenImportFile(file, false);
      if (out.opened) {
        EXPECT_EQ(s.format, kFormatXml);
        for (ImportExportColumn* c = s.importColumns; c; c = c->next)
          out.columns.push_back(std::string(reinterpret_cast<const char*>(c->name + 1), c->name[0]));
        s.ImportColumnsFromFields();
        out.result = s.formatObject->RunImport();
        out.arrays = s.fastArrays != 0;
        if (s.format == kFormatXml) {
          auto* f = static_cast<XmlFormat*>(s.formatObject);
          out.problem = f->problemText, out.line = f->problemLine, out.column = f->problemColumn;
        }
      } else if (s.file && s.stream) {
        // Refused at detection: the probe again, for its message.
        XmlFormat probe(&s, s.stream->GetSize());
        EXPECT_EQ(probe.ProbeXml(), kNotThisFormat);
        out.problem = probe.problemText, out.line = probe.problemLine, out.column = probe.problemColumn;
      }
      s.CloseFile();
    }
    out.stored = CountRecords(kKinds) - before;
    return out;
  }
  ImportOutcome Import(const std::string& name) {
    return Import(name, [](ImportExportSettings&) {});
  }
};

TEST_F(XmlImportTest, AnExportReadsBackInEachEncodingWithAndWithoutValidation) {
  std::vector<Row> rows;
  for (int32_t i = 1; i <= 3; ++i) rows.push_back(MakeRow(i));
  rows[0].name = "Caf\x8E <&> \"q\"";
  rows[1].notes = "line one\rline two\r\n\tend \xA5";  // CR, CR LF, a tab and a bullet
  rows[2].notes = std::string(300, 'n');
  for (const Row& r : rows) AddRow(r);
  struct Case {
    const char* encoding;
    bool dtd, dtdInside, validate;
  } cases[] = {{"UTF-8", true, true, true},
               {"UTF-16", true, true, true},
               {"UTF-8", true, false, true},  // the DTD in a file beside the document
               {"ISO-8859-1", false, false, false},
               {"UTF-16", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.encoding) + (c.validate ? " validated" : ""));
    ASSERT_EQ(Export("back.xml",
                     [&](ImportExportSettings& s) {
                       SetP(s.encoding, c.encoding);
                       s.generateDTD = c.dtd;
                       s.dtdInside = c.dtdInside;
                     }),
              1);
    const int64_t memory = HandleMemoryInUse();
    const ImportOutcome out = Import("back.xml", [&](ImportExportSettings& s) { s.validate = c.validate; });
    ASSERT_TRUE(out.opened);
    EXPECT_EQ(out.result, 1);
    EXPECT_EQ(LastRuntimeError, 0) << out.problem;
    EXPECT_EQ(out.columns,
              (std::vector<std::string>{"Name", "Amount", "Born", "Notes", "Flag", "Small", "Count", "At"}));
    ASSERT_EQ(CurrentTableState(kKinds)->recordCount, 3);
    for (int32_t i = 0; i < 3; ++i) ExpectSameRow(ReadRow(i), rows[size_t(i)]);
    ASSERT_EQ(SetSelectionSize(kKinds, 0), 0);
    EXPECT_EQ(HandleMemoryInUse(), memory);
    // Put the three exported rows back as the selection for the next case.
    ASSERT_EQ(SelectAllRecords(kKinds), 0);
    ASSERT_EQ(SetSelectionSize(kKinds, 3), 0);
  }
}

TEST_F(XmlImportTest, ManyRecordsCrossTheBatchesAndControlCharactersAreLeftOut) {
  std::vector<Row> rows;
  for (int32_t i = 1; i <= 130; ++i) rows.push_back(MakeRow(i));
  rows[70].notes = std::string("bell\x07 and nul\x00 gone", 20);
  for (const Row& r : rows) AddRow(r);
  ASSERT_EQ(Export("many.xml", [](ImportExportSettings& s) {
              s.generateDTD = 1;
              s.dtdInside = 1;
            }),
            1);
  const std::string bytes = Get("many.xml");
  EXPECT_EQ(bytes.find('\x07'), std::string::npos);
  EXPECT_NE(bytes.find("<Notes>bell and nul gone</Notes>"), std::string::npos);
  rows[70].notes = "bell and nul gone";
  const ImportOutcome out = Import("many.xml", [](ImportExportSettings& s) { s.validate = 1; });
  ASSERT_TRUE(out.opened);
  EXPECT_EQ(out.result, 1);
  ASSERT_EQ(CurrentTableState(kKinds)->recordCount, 130);
  for (int32_t i : {0, 49, 50, 70, 99, 100, 129}) ExpectSameRow(ReadRow(i), rows[size_t(i)]);
}

TEST_F(XmlImportTest, ColumnsComeFromTheFirstRecordAndValuesGoByPosition) {
  struct Case {
    const char* name;
    std::string document;
    std::vector<std::string> columns;
    std::vector<std::string> names;  // Name field of each record stored
  } cases[] = {
      {"result grammar",
       "<?xml version=\"1.0\"?>\n<FMPDSORESULT>\n<ERRORCODE>0</ERRORCODE>\n"
       "<DATABASE><ROW><Name>not a record</Name></ROW></DATABASE>\n"
       "<ROW MODID=\"1\"><Name>Ann</Name><Amount>1.5</Amount></ROW>\n<METADATA/>\n"
       "<ROW><Name>Bob</Name><Amount>2</Amount></ROW>\n</FMPDSORESULT>\n",
       {"Name", "Amount"},
       {"Ann", "Bob"}},
      {"any names, by position",
       "<list><a><Name>Ann</Name><Amount>1,5</Amount></a>"
       "<b><Amount>Bob</Amount><Name>7</Name><Extra>dropped</Extra></b><c/></list>",
       {"Name", "Amount"},
       {"Ann", "Bob", ""}},
      {"a long first value makes a text column",
       "<list><r><Notes>" + std::string(256, 'x') + "</Notes><Flag>True</Flag><When>12:30:00</When><Short>" +
           std::string(255, 'x') + "</Short></r></list>",
       {"Notes", "Flag", "When", "Short"},
       {"*"}},
      {"no records", "<?xml version=\"1.0\"?><list/>", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(SelectAllRecords(kKinds), 0);
    DeleteSelection(kKinds);
    Put("doc.xml", c.document);
    const ImportOutcome out = Import("doc.xml");
    ASSERT_TRUE(out.opened);
    EXPECT_EQ(out.result, 1);
    EXPECT_EQ(out.columns, c.columns);
    ASSERT_EQ(out.stored, int32_t(c.names.size()));
    ASSERT_EQ(CurrentTableState(kKinds)->recordCount, int32_t(c.names.size()));
    for (size_t i = 0; i < c.names.size(); ++i) {
      if (c.names[i] == "*") continue;
      EXPECT_EQ(ReadRow(int32_t(i)).name, c.names[i]);
    }
  }
  // The column types as guessed from the first record's texts.
  Put("doc.xml", cases[2].document);
  ImportExportSettings s(0);
  s.tableNumber = kKinds;
  ASSERT_TRUE(s.OpenImportFile(new VFile(P("C:\\doc.xml"), FourCC("QXML"), kImportExportCreator, 1), false));
  ASSERT_NE(s.importColumns, nullptr);
  EXPECT_EQ(s.importColumns->type, kFieldText);
  EXPECT_EQ(s.importColumns->next->type, kFieldBoolean);
  EXPECT_EQ(s.importColumns->next->next->type, kFieldTime);
  EXPECT_EQ(s.importColumns->next->next->next->type, kFieldAlpha);  // 255 characters: the guess decides
  // Records are found by number in either direction.
  Put("doc.xml", cases[1].document);
  ASSERT_TRUE(s.OpenImportFile(new VFile(P("C:\\doc.xml"), FourCC("QXML"), kImportExportCreator, 1), false));
  ImportExportFormat* f = s.formatObject;
  EXPECT_EQ(f->recordCount, 3);
  EXPECT_EQ(f->SeekRecord(2), 0);
  EXPECT_EQ(f->nextRecord, 2);
  EXPECT_EQ(f->SeekRecord(1), 0);
  EXPECT_EQ(f->nextRecord, 1);
  EXPECT_EQ(f->SeekRecord(5), kEndOfDocument);
  EXPECT_EQ(f->nextRecord, 3);
  s.CloseFile();
}

TEST_F(XmlImportTest, TheRecordsImportedBecomeTheSelectionInTheirDocumentOrder) {
  struct Case {
    const char* what;
    std::string record;  // "#" stands for the record's number
    bool arrays;
  } cases[] = {
      {"by batches", "<r><Name>Row #</Name><Amount>#</Amount></r>\n", true},
      {"one by one", "<r><Name>Row #</Name><Amount>#</Amount><Born>01/02/2000</Born><Notes>#</Notes></r>\n", false},
  };
  // A selection before the imports, which each replaces.
  AddRow(MakeRow(1));
  std::vector<int32_t> earlier = {GetSelectedRecord(0, kKinds)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    constexpr int32_t kRecords = 260;  // the first batch of 50, one of 200 and a part of a third
    std::string document = "<?xml version=\"1.0\"?>\n<list>\n";
    for (int32_t i = 0; i < kRecords; ++i) {
      std::string record = c.record;
      for (size_t at; (at = record.find('#')) != std::string::npos;) record.replace(at, 1, std::to_string(i));
      document += record;
    }
    Put("rows.xml", document + "</list>\n");
    // The second import takes no more memory than the first held (which
    // warmed the engine's caches).
    int64_t memory = 0;
    for (int32_t run = 0; run < 2; ++run) {
      SCOPED_TRACE(run);
      const ImportOutcome out = Import("rows.xml");
      ASSERT_TRUE(out.opened);
      EXPECT_EQ(out.result, 1);
      EXPECT_EQ(out.arrays, c.arrays);
      EXPECT_EQ(out.stored, kRecords);
      if (run == 0) {
        memory = HandleMemoryInUse();
      } else {
        EXPECT_EQ(HandleMemoryInUse(), memory);
      }
      ASSERT_EQ(CurrentTableState(kKinds)->recordCount, kRecords);
      std::vector<int32_t> selected;
      for (int32_t i = 0; i < kRecords; ++i) {
        selected.push_back(GetSelectedRecord(i, kKinds));
        EXPECT_EQ(std::count(earlier.begin(), earlier.end(), selected.back()), 0) << i;
        const Row row = ReadRow(i);
        EXPECT_EQ(row.name, "Row " + std::to_string(i));
        EXPECT_EQ(row.amount, i);
      }
      earlier.insert(earlier.end(), selected.begin(), selected.end());
    }
  }
}

TEST_F(XmlImportTest, AFaultyDocumentImportsNothingAndNamesItsLineAndColumn) {
  const std::string latin1 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<list>\n<r><Name>Caf\xE9</Name></r>\n</list>\n";
  const std::string dtd =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE list [<!ELEMENT list (r*)><!ELEMENT r (Name)><!ELEMENT Name (#PCDATA)>]>\n";
  struct Case {
    const char* name;
    std::string document;
    bool validate;
    bool detected;  // refused only when the run starts
    int16_t code;
    int64_t line, column;
    const char* says;  // a part of the parser's message
  } cases[] = {
      {"truncated", "<?xml version=\"1.0\"?>\n<list>\n<r><Name>Ann</Name></r>\n<r><Name>Bo", false, false, 9934, 4, 12,
       "input ended"},
      // The library names the place where it decoded the faulty bytes: the
      // end of the declaration, which chose the encoding.
      {"Latin-1 declared UTF-8", latin1, false, false, 9934, 1, 39, "invalid byte"},
      {"text after a first line", "<note>\nplain text\tmore\r\n", false, false, 9934, 3, 1, "input ended"},
      {"fails its DTD", dtd + "<list>\n<r><Name>Ann</Name></r>\n<r><Other/></r>\n</list>\n", true, true, 9933, 5, 10,
       "'Other'"},
      {"no DTD at all", "<?xml version=\"1.0\"?>\n<list><r><Name>Ann</Name></r></list>", true, true, 9933, 2, 6,
       "'list'"},
      {"a DTD on the network is not fetched",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE list SYSTEM \"http://127.0.0.1:9/list.dtd\">\n<list/>\n", true, true, 9933, 2, 53,
       "unable to open DTD document 'http://127.0.0.1:9/list.dtd'"},
  };
  // Nothing is stored, and the selection stays as it was.
  AddRow(MakeRow(1));
  const int32_t selected = GetSelectedRecord(0, kKinds);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("bad.xml", c.document);
    LastRuntimeError = 0;
    const ImportOutcome out = Import("bad.xml", [&](ImportExportSettings& s) { s.validate = c.validate; });
    EXPECT_EQ(out.opened, c.detected);
    EXPECT_NE(out.result, 1);
    EXPECT_EQ(out.stored, 0);
    ASSERT_EQ(CurrentTableState(kKinds)->recordCount, 1);
    EXPECT_EQ(GetSelectedRecord(0, kKinds), selected);
    EXPECT_EQ(LastRuntimeError, c.code);
    EXPECT_EQ(out.line, c.line) << out.problem;
    EXPECT_EQ(out.column, c.column) << out.problem;
    EXPECT_NE(out.problem.find(c.says), std::string::npos) << out.problem;
    EXPECT_NE(out.problem.find(" : Line " + std::to_string(out.line) + ",Column " + std::to_string(out.column) + "."),
              std::string::npos)
        << out.problem;
  }
  // An entity bomb stops at the parser's limit of expansions.
  Put("bomb.xml",
      "<?xml version=\"1.0\"?>\n<!DOCTYPE list [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
      "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>\n"
      "<list><r><Name>&f;</Name></r></list>\n");
  ImportExportSettings s(0);
  ASSERT_TRUE(s.SetFilePath(P("C:\\bomb.xml")));
  XmlFormat probe(&s, 0);
  LastRuntimeError = 0;
  EXPECT_EQ(probe.ProbeXml(), kNotThisFormat);
  EXPECT_TRUE(probe.Refused());
  EXPECT_EQ(LastRuntimeError, 9934);
  EXPECT_NE(probe.problemText.find("entity expansions"), std::string::npos) << probe.problemText;
}

TEST_F(XmlImportTest, AnAlternateDtdReplacesTheDocumentsOwn) {
  Put("list.dtd", "<!ELEMENT list (r*)><!ELEMENT r (Name, Amount?)><!ELEMENT Name (#PCDATA)><!ELEMENT Amount (#PCDATA)>");
  Put("strict.dtd", "<!ELEMENT list (r*)><!ELEMENT r (Name)><!ELEMENT Name (#PCDATA)>");
  Put("doc.xml",
      "<?xml version=\"1.0\"?>\n<!DOCTYPE list SYSTEM \"missing.dtd\">\n<list>\n"
      "<r><Name>Ann</Name><Amount>3</Amount></r>\n</list>\n");
  // Its own DTD is missing: only a plain import reads the document.
  EXPECT_EQ(Import("doc.xml").stored, 1);
  EXPECT_EQ(LastRuntimeError, 0);
  ImportOutcome out = Import("doc.xml", [](ImportExportSettings& s) { s.validate = 1; });
  EXPECT_EQ(out.stored, 0);
  EXPECT_EQ(LastRuntimeError, 9933);
  EXPECT_NE(out.problem.find("missing.dtd"), std::string::npos) << out.problem;
  struct Case {
    const char* dtd;
    int32_t stored;
    int16_t code;
  } cases[] = {{"C:\\list.dtd", 1, 0}, {"C:\\strict.dtd", 0, 9933}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dtd);
    LastRuntimeError = 0;
    out = Import("doc.xml", [&](ImportExportSettings& s) {
      s.validate = 1;
      s.referAlternateDTD = 1;
      SetP(s.alternateDTDPath, c.dtd);
    });
    EXPECT_EQ(out.stored, c.stored);
    EXPECT_EQ(LastRuntimeError, c.code) << out.problem;
  }
}

TEST_F(XmlImportTest, PlainTextIsStillReadAsTextAndTextCommandsNeverTryXml) {
  Put("plain.txt", "Ann\t1.5\r\nBob\t2\r\n");
  ImportExportSettings s(0);
  s.tableNumber = kKinds;
  ASSERT_TRUE(s.OpenImportFile(new VFile(P("C:\\plain.txt"), FourCC("TEXT"), kImportExportCreator, 1), false));
  EXPECT_EQ(s.format, kFormatDelimited);
  EXPECT_EQ(LastRuntimeError, 0);
  s.CloseFile();

  Put("doc.xml", "<?xml version=\"1.0\"?>\n<list><r><Name>Ann</Name></r></list>\n");
  ImportExportSettings plain(1);
  plain.tableNumber = kKinds;
  ASSERT_TRUE(plain.OpenImportFile(new VFile(P("C:\\doc.xml"), FourCC("QXML"), kImportExportCreator, 1), false));
  EXPECT_EQ(plain.format, kFormatDelimited);
  plain.CloseFile();
}

TEST_F(XmlImportTest, WithoutTheLibraryNothingIsReadOrWritten) {
  AddRow(MakeRow(1));
  Put("doc.xml", "<?xml version=\"1.0\"?>\n<list><r><Name>Ann</Name></r></list>\n");
  Put("kept.xml", "old");
  xercesc::XMLPlatformUtils::Terminate();
  {
    ImportExportSettings s(0);
    s.tableNumber = kKinds;
    ASSERT_TRUE(s.OpenImportFile(new VFile(P("C:\\doc.xml"), FourCC("QXML"), kImportExportCreator, 1), false));
    XmlFormat reader(&s, s.stream->GetSize());
    EXPECT_EQ(reader.ProbeXml(), kNotThisFormat);
    EXPECT_EQ(reader.ReadHeader(), kNotThisFormat);
    EXPECT_EQ(reader.RunImport(), 0);
    EXPECT_NE(s.format, kFormatXml);  // the detection passed over XML
    s.CloseFile();
  }
  EXPECT_EQ(Export("kept.xml", [](ImportExportSettings&) {}), 0);
  EXPECT_EQ(Get("kept.xml"), "old");
  EXPECT_FALSE(OnDisk("kept.xml.tmp"));
  xercesc::XMLPlatformUtils::Initialize();
}

}  // namespace
