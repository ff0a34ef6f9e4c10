// Commands 665 and 666 through the interpreter: the settings BLOB that an
// import leaves and a second run reads, the refused interactive forms, an
// unreadable body, and an export without records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include <xercesc/util/PlatformUtils.hpp>

#include "engine/engine.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/object/vtoolbox_memory_mgr.h"
#include "language/interpreter/command_process_block.h"
#include "platform/mem/handles.h"
#include "tests/impexp/impexp_fixture.h"
#include "platform/testkit/program_output.h"

namespace {

// Runs the two settings commands as interpreted lines and checks the records, the files, OK,
// DOCUMENT and the BLOB they leave. The helpers carry bytes between a test and a process variable,
// so one run's settings can be compared, damaged or handed to the next run. Expected failures show
// in OK and the last alert, or in the runtime error for forms refused outright. The XML fixture at
// the end adds the parser's start and stop around the same setup.
class DataCommandsTest : public ImportExportTest {
 protected:
  void SetUp() override {
    ImportExportTest::SetUp();
    // The command lines name no table, so imports and exports work on this default one.
    CurrentCommandBlock()->defaultTable = kKinds;
    // The settings BLOB is read and written through framework handle streams.
    savedManager_ = gMemoryMgr;
    gMemoryMgr = &manager_;
  }
  void TearDown() override {
    // The global points at a member of this fixture, so the old manager must be back before the
    // fixture is destroyed.
    gMemoryMgr = savedManager_;
    ImportExportTest::TearDown();
  }
  // A BLOB without a handle reads as an empty string, so comparing with "" covers both a null
  // handle and one of zero bytes. A wrong tag is reported but does not stop the read.
  static std::string Blob(const char* name) {
    TaggedValue v;
    GetProcessVariable(P(name), &v);
    EXPECT_EQ(v.tag, kTagBlob) << name;
    Handle h = ValueDataHandle(&v);
    return h ? std::string(*h, size_t(HandleByteSize(h))) : std::string();
  }
  // Copies the bytes into a new handle for the variable; the caller's own buffer stays the
  // caller's.
  static void SetBlob(const char* name, const std::string& bytes) {
    SetVariableTo(name, [&](TaggedValue* v) {
      Handle h = AllocHandle(int32_t(bytes.size()));
      if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
      v->tag = kTagBlob;
      SetValueDataSize(v, uint32_t(bytes.size()));
      SetValueDataHandle(v, h);
    });
  }
  VToolboxMemoryMgr manager_;
  VMemoryMgr* savedManager_ = nullptr;

  // Checks the runtime error and not OK, so a run that fails with an alert still passes here and
  // the test must look at Ok() itself. The assertion leaves this helper only; the test goes on
  // after it.
  void RunOk(const std::string& line) {
    Run(Lines({line}));
    ASSERT_EQ(LastRuntimeError, 0) << line;
  }
};

TEST_F(DataCommandsTest, AnImportWithAnEmptyBlobLeavesSettingsThatTheNextRunsRead) {
  Put("in.txt", "Ann\t1.5\r\nBob\t-2\r\n");
  RunOk("DECLARE BLOB(vSettings)");
  RunOk("IMPORT WITH SETTINGS(\"in.txt\";vSettings)");
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(Document(), "C:\\in.txt");
  ASSERT_EQ(CountRecords(kKinds), 2);
  EXPECT_EQ(ReadRow(0).name, "Ann");
  EXPECT_DOUBLE_EQ(ReadRow(1).amount, -2);

  // The body: host version, version 2, the byte-order mark, then the table.
  const std::string body = Blob("vSettings");
  ASSERT_GT(body.size(), 9u);
  // The length is given because the literal holds zero bytes. Bytes 4 and 5 are version 2, low
  // byte first, byte 6 is the mark, and bytes 7 and 8 are table 3, [Kinds].
  EXPECT_EQ(body.substr(0, 9), std::string("\x06\x07\x01\xF0\x02\x00\x02\x03\x00", 9));

  // A second import reads that body, imports the same way and writes the
  // same body back.
  RunOk("IMPORT WITH SETTINGS(\"in.txt\";vSettings)");
  EXPECT_EQ(Ok(), 1);
  ASSERT_EQ(CountRecords(kKinds), 4);
  EXPECT_EQ(ReadRow(1).name, "Bob");
  EXPECT_EQ(Blob("vSettings"), body);

  // An export with the import's settings writes the two columns it named.
  RunOk("EXPORT WITH SETTINGS(\"out.txt\";vSettings)");
  EXPECT_EQ(Ok(), 1);
  // The table now holds four records, but an export writes the selection, which is the two records
  // of the second import.
  EXPECT_EQ(Get("out.txt"), "Ann\t1.5\r\nBob\t-2\r\n");
  EXPECT_EQ(Blob("vSettings"), body);  // an export never changes the BLOB
}

TEST_F(DataCommandsTest, WithoutASettingsBodyEveryFieldIsExportedAndTheBlobStaysEmpty) {
  AddRow(MakeRow(3));
  RunOk("DECLARE BLOB(vSettings)");
  RunOk("EXPORT WITH SETTINGS(\"C:\\all.txt\";vSettings)");
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(Document(), "C:\\all.txt");
  const std::string bytes = Get("all.txt");
  EXPECT_EQ(bytes.substr(0, 7), "Name 3\t");
  // One record of eight fields has seven tabs between them.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\t'), 7);
  EXPECT_EQ(Blob("vSettings"), "");
}

TEST_F(DataCommandsTest, SettingsOfTheOtherTextFormatReadTheDocumentAgainInThatFormat) {
  // Lines of one length without tabs: detection takes them as one column of
  // delimited text; settings of fixed width read them as padded columns.
  Put("fixed.txt", "Ann   1.5\r\nBob   2.0\r\n");
  // Starts null so that the assertion after the block proves the stream made the handle. The inner
  // scope ends the stream and the settings before the bytes are read.
  Handle body = nullptr;
  {
    ImportExportSettings s(0);
    s.tableNumber = kKinds;
    s.format = kFormatFixed;
    s.fieldEnd[0] = 0;
    VHandleStream stream(&body);
    ASSERT_EQ(stream.OpenForWrite(), 0);
    ASSERT_EQ(s.WriteToStream(&stream), 0);
    stream.CloseWrite(true);
  }
  ASSERT_NE(body, nullptr);
  SetBlob("vFixed", std::string(*body, size_t(HandleByteSize(body))));
  // SetBlob stored a copy, so this handle still belongs to the test.
  FreeHandle(body);
  RunOk("IMPORT WITH SETTINGS(\"fixed.txt\";vFixed)");
  EXPECT_EQ(Ok(), 1);
  ASSERT_EQ(CountRecords(kKinds), 2);
  EXPECT_EQ(ReadRow(0).name, "Ann");
  EXPECT_DOUBLE_EQ(ReadRow(0).amount, 1.5);
  EXPECT_EQ(ReadRow(1).name, "Bob");
  // The format byte follows the two table bytes, at offset 9.
  EXPECT_EQ(uint8_t(Blob("vFixed")[9]), kFormatFixed);
}

TEST_F(DataCommandsTest, TheInteractiveFormsAndAnEmptyNameAreRefusedWithError67) {
  AddRow(MakeRow(1));
  Put("in.txt", "Ann\t1.5\r\n");
  const char* lines[] = {
      "IMPORT WITH SETTINGS(\"in.txt\")",          "IMPORT WITH SETTINGS(\"in.txt\";*)",
      "IMPORT WITH SETTINGS(\"in.txt\";vB;*)",     "IMPORT WITH SETTINGS(\"\";vB)",
      "EXPORT WITH SETTINGS(\"refused.txt\")",     "EXPORT WITH SETTINGS(\"refused.txt\";vB;*)",
      "EXPORT WITH SETTINGS(\"\";vB)",
  };
  // Each pass declares vB, even for lines that do not use it, so the BLOB check at the end has a
  // variable to read. OK is set to 1 and the error cleared first, so the 0 and the 67 must come
  // from the refused line.
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    Run(Lines({"DECLARE BLOB(vB)"}));
    SetOKValue(1);
    LastRuntimeError = 0;
    Run(Lines({line}));
    EXPECT_EQ(LastRuntimeError, 67);
    EXPECT_EQ(Ok(), 0);
    EXPECT_EQ(Variable("OK"), 0);
    EXPECT_EQ(CountRecords(kKinds), 1);
    EXPECT_EQ(Blob("vB"), "");
  }
  EXPECT_FALSE(OnDisk("refused.txt"));
}

TEST_F(DataCommandsTest, AnUnreadableBodyStopsAnImportButAnExportGoesOnWithItsDefaults) {
  AddRow(MakeRow(5));
  Put("in.txt", "Ann\t1.5\r\n");
  // Version 9: refused as a whole.
  const std::string damaged("\x06\x07\x01\xF0\x09\x00\x02", 7);
  SetBlob("vB", damaged);
  int32_t handles = 0;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // The first round makes the variables the commands set (OK, DOCUMENT).
    if (round == 1) handles = LiveHandleCount();
    // The refusal is no runtime error, so RunOk passes and the alert tells the reason.
    RunOk("IMPORT WITH SETTINGS(\"in.txt\";vB)");
    EXPECT_EQ(Ok(), 0);
    EXPECT_EQ(CountRecords(kKinds), 1);
    EXPECT_EQ(ImportExportLastAlert().kind, kAlertSettingsVersion);
    EXPECT_EQ(Blob("vB"), damaged);

    RunOk("EXPORT WITH SETTINGS(\"out.txt\";vB)");
    EXPECT_EQ(Ok(), 1);
    EXPECT_EQ(Get("out.txt").substr(0, 7), "Name 5\t");
    EXPECT_EQ(Blob("vB"), damaged);
  }
  // The second round must free each handle it makes, on the refused import as well as on the
  // export.
  EXPECT_EQ(LiveHandleCount(), handles);
}

TEST_F(DataCommandsTest, AnExportWithoutRecordsWritesNothingAndLeavesDocumentAlone) {
  Put("keep.txt", "kept");
  RunOk("DECLARE BLOB(vB)");
  // This import is here to set DOCUMENT to a known name, which the empty export must not replace.
  RunOk("IMPORT WITH SETTINGS(\"keep.txt\";vB)");
  ASSERT_EQ(Document(), "C:\\keep.txt");
  // An empty selection is enough for the export to find no records, whatever the table holds.
  ASSERT_EQ(SetSelectionSize(kKinds, 0), 0);
  SetOKValue(1);
  RunOk("EXPORT WITH SETTINGS(\"none.txt\";vB)");
  EXPECT_EQ(Ok(), 0);
  EXPECT_FALSE(OnDisk("none.txt"));
  EXPECT_EQ(ImportExportLastAlert().kind, kAlertNoRecords);
  EXPECT_EQ(Document(), "C:\\keep.txt");
}

// The settings BLOB may be a field: an import writes its settings into the
// field of the current record, and the next run reads them from there.
TEST_F(DataCommandsTest, ABlobFieldCarriesTheSettingsLikeAVariable) {
  Put("in.txt", "Ann\t1.5\r\nBob\t-2\r\n");
  // The holder is in [People] while the imports store into [Kinds], so it stays the current record
  // and the counts below leave it out.
  RunOk("NEW RECORD([People])");
  RunOk("[People]Name:=\"holder\"");
  RunOk("IMPORT WITH SETTINGS(\"in.txt\";[People]Photo)");
  EXPECT_EQ(Ok(), 1);
  ASSERT_EQ(CountRecords(kKinds), 2);
  // Blob() reads process variables, so the field's size is asked for in the language. More than 9
  // bytes means a body beyond the version, mark and table.
  RunOk("vSize:=BLOB SIZE([People]Photo)");
  EXPECT_GT(Variable("vSize"), 9);
  RunOk("SAVE RECORD([People])");
  RunOk("IMPORT WITH SETTINGS(\"in.txt\";[People]Photo)");
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(CountRecords(kKinds), 4);
  RunOk("EXPORT WITH SETTINGS(\"out.txt\";[People]Photo)");
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(Get("out.txt"), "Ann\t1.5\r\nBob\t-2\r\n");
}

class XmlDataCommandsTest : public DataCommandsTest {
 protected:
  void SetUp() override {
    DataCommandsTest::SetUp();
    // Xerces must be initialized before any use of it, and each Initialize needs its Terminate;
    // TearDown undoes the steps in reverse.
    xercesc::XMLPlatformUtils::Initialize();
  }
  void TearDown() override {
    xercesc::XMLPlatformUtils::Terminate();
    DataCommandsTest::TearDown();
  }
};

TEST_F(XmlDataCommandsTest, AnXmlDocumentImportsAndItsSettingsExportItAsXmlAgain) {
  Put("doc.xml",
      "<?xml version=\"1.0\"?>\n<list><r><Name>Ann</Name><Amount>1.5</Amount></r>"
      "<r><Name>Bob</Name><Amount>2</Amount></r></list>\n");
  RunOk("DECLARE BLOB(vSettings)");
  RunOk("IMPORT WITH SETTINGS(\"doc.xml\";vSettings)");
  EXPECT_EQ(Ok(), 1);
  ASSERT_EQ(CountRecords(kKinds), 2);
  EXPECT_EQ(ReadRow(1).name, "Bob");
  EXPECT_DOUBLE_EQ(ReadRow(0).amount, 1.5);
  const std::string body = Blob("vSettings");
  ASSERT_GT(body.size(), 10u);
  // The import recorded the format it found, and this byte makes the next export write XML without
  // being told.
  EXPECT_EQ(uint8_t(body[9]), kFormatXml);

  RunOk("EXPORT WITH SETTINGS(\"back.xml\";vSettings)");
  EXPECT_EQ(Ok(), 1);
  const std::string xml = Get("back.xml");
  EXPECT_EQ(xml.substr(0, 5), "<?xml");
  EXPECT_NE(xml.find("Ann"), std::string::npos);
  EXPECT_NE(xml.find("Bob"), std::string::npos);
  // With --noout a well-formed document prints nothing, and 2>&1 brings the parser's messages into
  // the verdict shown on failure.
  const std::string command = "xmllint --noout '" + sandbox_.Path("C/back.xml") + "' 2>&1";
  int status = 0;
  const std::string verdict = testkit::RunProgram(command, &status);
  // A status of -1 means the tool did not run, which is kept apart from a document it rejects.
  ASSERT_NE(status, -1) << "cannot run xmllint";
  EXPECT_EQ(status, 0) << verdict;
}

}  // namespace
