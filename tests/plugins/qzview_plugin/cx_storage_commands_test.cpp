// The storage commands through the dispatcher, on an offscreen sheet with
// the host scripted: a document to a BLOB and back (14, 13), from a BLOB
// field behind a header (11) and its refusals, to files of each type and
// back (38, 37) with the type and creator the file gets, and the print
// numbers (233, 234).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/values/vboolean.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vhour.h"
#include "framework/core/values/vreal.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/win_file_dialogs.h"
#include "framework/core/io/vsystem.h"
#include "platform/mem/handles.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "platform/testkit/sandbox.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_document_manager.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "framework/core/io/vres_file.h"
#include "plugins/qzview/package/cx_package.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzview_storage_test {

struct PathArg {
  explicit PathArg(const std::string& text) {
    bytes[0] = uint8_t(text.size());
    std::memcpy(bytes + 1, text.data(), text.size());
  }
  uint8_t bytes[256] = {};
};

FileSpec LocationOf(const std::string& path) {
  Str255 name{};
  name[0] = uint8_t(path.size());
  std::memcpy(name + 1, path.data(), path.size());
  FileSpec location{};
  (void)MakeFileSpec(0, 0, name, &location);
  return location;
}

// The type and creator the layer keeps for the file, as "TYPE/CREA".
std::string TypeAndCreator(const std::string& path) {
  FileSpec location = LocationOf(path);
  CatInfoBlock info{};
  info.name = location.name;
  info.volume = location.volume;
  info.folderId = location.folderId;
  if (PBGetCatInfo(&info) != 0) return "missing";
  auto code = [](OSType t) { return std::string{char(t >> 24), char(t >> 16), char(t >> 8), char(t)}; };
  return code(info.fileType) + "/" + code(info.creator);
}

void MakeTypedFile(const std::string& path, OSType type, const std::string& bytes) {
  FileSpec location = LocationOf(path);
  ASSERT_EQ(CreateFileFromSpec(&location, FourCC("ttxt"), type, 0), 0);
  int16_t file = 0;
  ASSERT_EQ(OpenDataForkFromSpec(&location, 3, &file), 0);
  int32_t count = int32_t(bytes.size());
  ASSERT_EQ(FSWrite(file, &count, bytes.data()), 0);
  ASSERT_EQ(FSClose(file), 0);
}

class StorageCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedEntry_ = gHostEntry;
    gHostEntry = ScriptedHost::Entry();
    package_ = std::make_unique<CXPackage>(0x700, &version_, nullptr);
    area_ = package_->MakeOffscreenArea();
    token_ = int32_t(package_->AreaToken(area_));
  }
  void TearDown() override {
    package_.reset();
    gHostEntry = savedEntry_;
  }
  CXDocument* Sheet() { return area_->Document(); }
  // Runs the command on the sheet with the further slots; answers the code
  // it raised (0 when none).
  int32_t Run(int32_t n, std::vector<void*> more, intptr_t* result = nullptr) {
    std::vector<void*> block{&token_};
    block.insert(block.end(), more.begin(), more.end());
    intptr_t unused = 0;
    package_->DoCommand(n, block.data(), result ? result : &unused);
    return package_->LastError();
  }
  double RealAt(int32_t column, int32_t row) {
    std::unique_ptr<VValue> value(Sheet()->GetCellValue(column, row));
    return value ? value->GetReal() : -1;
  }
  std::string TextAt(int32_t column, int32_t row) {
    std::unique_ptr<VValue> value(Sheet()->GetCellValue(column, row));
    VUniString text;
    if (value) value->GetString(&text, nullptr);
    std::string out;
    for (int32_t i = 1; i <= text.GetLength(); ++i) out += char(text.GetUniChar(i));
    return out;
  }
  // 14: the document as a new BLOB (the caller frees it).
  Handle SaveToBlob() {
    intptr_t result = 0;
    EXPECT_EQ(Run(14, {}, &result), 0);
    return reinterpret_cast<Handle>(result);
  }
  int32_t Save(const std::string& path, int16_t asTemplate, int16_t replace, int32_t format) {
    PathArg text(path);
    return Run(38, {text.bytes, &asTemplate, &replace, &format});
  }
  int32_t Open(const std::string& path) {
    PathArg text(path);
    int16_t flag = 0;
    return Run(37, {text.bytes, &flag});
  }

  ConverterFixture framework_;
  Sandbox sandbox_;
  ScriptedHost host_{ScriptedHost::Unscripted::kNotServed};
  HostEntryProc savedEntry_ = nullptr;
  int32_t version_ = 0;
  std::unique_ptr<CXPackage> package_;
  CXPlugIn* area_ = nullptr;
  int32_t token_ = 0;
};

TEST_F(StorageCommandsTest, ABlobTakesTheSheetAndGivesItBack) {
  Sheet()->CommitCellValue(2, 3, new CXValueCell(new VReal(3.25)));
  Handle blob = SaveToBlob();
  ASSERT_NE(blob, nullptr);
  ASSERT_GT(HandleByteSize(blob), 10);
  EXPECT_EQ(std::memcmp(*blob, "XRLC\x09\0\0\0", 8), 0);

  Sheet()->CommitCellValue(2, 3, new CXValueCell(new VReal(9)));
  EXPECT_EQ(Run(13, {&blob}), 0);
  EXPECT_EQ(RealAt(2, 3), 3.25);

  // Refusals leave the sheet: no handle, no document, a copy cut short.
  Sheet()->CommitCellValue(1, 1, new CXValueCell(new VReal(5)));
  Handle none = nullptr;
  EXPECT_EQ(Run(13, {&none}), 20);
  Handle junk = AllocHandle(16);
  std::memset(*junk, 'j', 16);
  EXPECT_EQ(Run(13, {&junk}), 20);
  Handle cut = AllocHandle(HandleByteSize(blob) / 2);
  std::memcpy(*cut, *blob, size_t(HandleByteSize(cut)));
  EXPECT_EQ(Run(13, {&cut}), 18);
  EXPECT_EQ(RealAt(1, 1), 5);
  FreeHandle(cut);
  FreeHandle(junk);
  FreeHandle(blob);
}

TEST_F(StorageCommandsTest, AFieldIsFoundBehindAHeaderAndRefusedByItsTypeOrRecord) {
  Sheet()->CommitCellValue(1, 2, new CXValueCell(new VReal(12)));
  Handle blob = SaveToBlob();
  // The field holds a 6-byte header that starts with its length.
  const int32_t size = HandleByteSize(blob);
  std::string field("\x06\x00head", 6);
  field.append(reinterpret_cast<const char*>(*blob), size_t(size));
  FreeHandle(blob);
  int16_t fieldType = 30;
  int32_t selected = 0;
  host_.Answer(EX_TABLE_COUNT, [](EntryParamBlock* b) { b->long1 = 2; });
  host_.Answer(EX_FIELD_PROPERTIES, [&](EntryParamBlock* b) { b->long1 = fieldType; });
  host_.Answer(EX_RECORD_SELECTED_NUMBER, [&](EntryParamBlock* b) { b->long1 = selected; });
  host_.Answer(17, [&](EntryParamBlock* b) {
    Handle data = AllocHandle(int32_t(field.size()));
    std::memcpy(*data, field.data(), field.size());
    b->data = data;
    b->dataSize = int32_t(field.size());
  });
  auto load = [&](int16_t table, int16_t number) { return Run(11, {&table, &number}); };
  Sheet()->CommitCellValue(1, 2, new CXValueCell(new VReal(1)));
  EXPECT_EQ(load(1, 3), 0);
  EXPECT_EQ(RealAt(1, 2), 12);
  const struct {
    const char* name;
    int16_t table, type;
    int32_t selected, code;
  } refusals[] = {
      {"no such table", 3, 30, 0, 76}, {"table 0", 0, 30, 0, 76}, {"a text field", 1, 2, 0, 78},
      {"type 5", 1, 5, 0, 77},         {"a missing field", 1, -1, 0, 78}, {"no current record", 1, 30, -1, 80},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.name);
    fieldType = r.type;
    selected = r.selected;
    EXPECT_EQ(load(r.table, 3), r.code);
    EXPECT_EQ(RealAt(1, 2), 12);
  }
  fieldType = 30;
  selected = 0;
  // 12 writes the sheet into the field; 11 reads it back from there.
  host_.Answer(18, [&](EntryParamBlock* b) {
    field.assign(reinterpret_cast<const char*>(*b->data), size_t(b->dataSize));
    FreeHandle(b->data);
  });
  Sheet()->CommitCellValue(4, 4, new CXValueCell(new VReal(44)));
  int16_t table = 1, number = 3;
  EXPECT_EQ(Run(12, {&table, &number}), 0);
  EXPECT_EQ(field.substr(0, 4), "XRLC");
  Sheet()->CommitCellValue(4, 4, new CXValueCell(new VReal(0)));
  EXPECT_EQ(load(1, 3), 0);
  EXPECT_EQ(RealAt(4, 4), 44);
  fieldType = 2;
  EXPECT_EQ(Run(12, {&table, &number}), 78);
  fieldType = 30;
  field = "no document in here at all";
  EXPECT_EQ(load(1, 3), 20);
}

TEST_F(StorageCommandsTest, FilesGetTheirTypesAndAreNotReplacedUnasked) {
  Sheet()->CommitCellValue(1, 1, new CXValueCell(new VReal(4)));
  const struct {
    const char* file;
    int16_t asTemplate;
    int32_t format;
    const char* typed;
  } saves[] = {
      {"C:\\doc.qzcx", 0, 0, "CLRX/QZCV"},
      {"C:\\template", 1, 1, "CLRT/QZCV"},
      {"C:\\cells.txt", 0, 1, "TEXT/QZCV"},
  };
  for (const auto& s : saves) {
    SCOPED_TRACE(s.file);
    EXPECT_EQ(Save(s.file, s.asTemplate, 0, s.format), 0);
    EXPECT_EQ(TypeAndCreator(s.file), s.typed);
  }
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/cells.txt")), "4\t\r\n");
  // No replacing unasked: 26 and the old file stays.
  const std::string before = Sandbox::ReadFile(sandbox_.Path("C/doc.qzcx"));
  Sheet()->CommitCellValue(1, 1, new CXValueCell(new VReal(8)));
  EXPECT_EQ(Save("C:\\doc.qzcx", 0, 0, 0), 26);
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/doc.qzcx")), before);
  EXPECT_EQ(Save("C:\\doc.qzcx", 0, 0, 7), 23);
  EXPECT_EQ(Save("C:\\doc.qzcx", 0, 1, 0), 0);
  EXPECT_NE(Sandbox::ReadFile(sandbox_.Path("C/doc.qzcx")), before);
  // No temporary file is left beside it.
  EXPECT_EQ(TypeAndCreator("C:\\doc.qzcx.qzsave~"), "missing");
  // 43 exports text, SYLK and HTML only, and clears the modified flag.
  auto exportAs = [&](const std::string& path, int16_t replace, int32_t format) {
    PathArg text(path);
    return Run(43, {text.bytes, &replace, &format});
  };
  EXPECT_EQ(exportAs("C:\\out.slk", 0, 2), 0);
  EXPECT_EQ(TypeAndCreator("C:\\out.slk"), "SYLK/????");
  EXPECT_FALSE(Sheet()->IsModified());
  EXPECT_EQ(exportAs("C:\\out.slk", 0, 3), 26);
  EXPECT_EQ(exportAs("C:\\out.slk", 1, 3), 0);
  EXPECT_EQ(TypeAndCreator("C:\\out.slk"), "HTML/MOSS");
  EXPECT_EQ(exportAs("C:\\out.qzcx", 0, 0), 23);
  // Text: what each cell shows up to the last used cell, a hidden column's
  // cells too, a tab after every cell and CR LF after every row.
  auto* shown = new VUniString;
  shown->SetCString("x", 1);
  Sheet()->CommitCellValue(3, 2, new CXValueCell(shown));
  Sheet()->SetColumnShown(3, false, false);
  EXPECT_EQ(exportAs("C:\\out.txt", 0, 1), 0);
  EXPECT_EQ(TypeAndCreator("C:\\out.txt"), "TEXT/QZCV");
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/out.txt")), "8\t\t\t\r\n\t\tx\t\r\n");

  // Opened again: the saved sheet comes back; the template too.
  Sheet()->CommitCellValue(1, 1, new CXValueCell(new VReal(0)));
  EXPECT_EQ(Open("C:\\doc.qzcx"), 0);
  EXPECT_EQ(RealAt(1, 1), 8);
  EXPECT_EQ(Open("C:\\template"), 0);
  EXPECT_EQ(RealAt(1, 1), 4);
  EXPECT_EQ(Open("C:\\none.qzcx"), 27);
}

TEST_F(StorageCommandsTest, ATextFileOpensAsCellsAndACopyCutShortLeavesTheSheet) {
  MakeTypedFile("C:\\plain.txt", FourCC("TEXT"), "a\t1\rb\t\t2.5\r\n");
  EXPECT_EQ(Open("C:\\plain.txt"), 0);
  EXPECT_EQ(TextAt(1, 1), "a");
  EXPECT_EQ(RealAt(2, 1), 1);
  EXPECT_EQ(TextAt(1, 2), "b");
  EXPECT_EQ(Sheet()->CellAt(2, 2), nullptr);
  EXPECT_EQ(RealAt(3, 2), 2.5);
  // Written back as text: what each cell shows, a tab after every cell of
  // the used extent, CR LF after each row; and that reads the same again.
  VStr<15> formula;
  formula.SetCString("=2*3", 0);
  Sheet()->CommitCellValue(2, 3, new CXFormulaCell(Sheet(), &formula, 2, 3));
  ASSERT_EQ(Save("C:\\back.txt", 0, 0, 1), 0);
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/back.txt")), "a\t1\t\t\r\nb\t\t2.5\t\r\n\t6\t\t\r\n");
  EXPECT_EQ(Open("C:\\back.txt"), 0);
  EXPECT_EQ(RealAt(3, 2), 2.5);
  EXPECT_EQ(RealAt(2, 3), 6);
  EXPECT_EQ(Sheet()->CellAt(3, 1), nullptr);

  ASSERT_EQ(Save("C:\\whole.qzcx", 0, 0, 0), 0);
  const std::string whole = Sandbox::ReadFile(sandbox_.Path("C/whole.qzcx"));
  MakeTypedFile("C:\\cut.qzcx", FourCC("CLRX"), whole.substr(0, whole.size() - 30));
  Sheet()->CommitCellValue(1, 1, new CXValueCell(new VReal(6)));
  EXPECT_EQ(Open("C:\\cut.qzcx"), 18);
  EXPECT_EQ(RealAt(1, 1), 6);
  EXPECT_EQ(RealAt(3, 2), 2.5);
  MakeTypedFile("C:\\odd.bin", FourCC("BINA"), "whatever");
  EXPECT_EQ(Open("C:\\odd.bin"), 23);
  // A file typed '????' is text unless it begins as SYLK does.
  MakeTypedFile("C:\\any", FourCC("????"), "x\t3\r");
  EXPECT_EQ(Open("C:\\any"), 0);
  EXPECT_EQ(TextAt(1, 1), "x");
  EXPECT_EQ(RealAt(2, 1), 3);
  MakeTypedFile("C:\\sylk", FourCC("????"), "ID;PQZVIEW;N;E\r\nC;X1;Y1;K1\r\nE\r\n");
  EXPECT_EQ(Open("C:\\sylk"), 0);
  EXPECT_EQ(RealAt(1, 1), 1);
  EXPECT_EQ(Sheet()->CellAt(2, 1), nullptr);
}

TEST_F(StorageCommandsTest, SelectedCellsGoIntoABlobAndComeBackAtTheCurrentCell) {
  Sheet()->CommitCellValue(2, 2, new CXValueCell(new VReal(21)));
  Sheet()->CommitCellValue(3, 3, new CXValueCell(new VReal(33)));
  VGridRange block(2, 2, 3, 3);
  Sheet()->Select(&block, 0, 2, 2, false);
  intptr_t result = 0;
  ASSERT_EQ(Run(170, {}, &result), 0);
  Handle blob = reinterpret_cast<Handle>(result);
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(std::memcmp(*blob, "XRLC\x09\0\0\0", 8), 0);

  // 167 clears the selection's values; 171 puts the block at D5.
  int16_t on = 1, off = 0;
  EXPECT_EQ(Run(167, {&on, &off, &off, &off}), 0);
  EXPECT_EQ(Sheet()->CellAt(2, 2), nullptr);
  VGridRange target(4, 5, 4, 5);
  Sheet()->Select(&target, 0, 4, 5, false);
  EXPECT_EQ(Run(171, {&blob, &on, &on, &on, &on}), 0);
  EXPECT_EQ(RealAt(4, 5), 21);
  EXPECT_EQ(RealAt(5, 6), 33);
  EXPECT_EQ(Sheet()->CellAt(5, 5), nullptr);

  // No BLOB, one that holds no block, or a whole document (which begins
  // like a block) is refused and changes nothing.
  Handle none = nullptr;
  EXPECT_EQ(Run(171, {&none, &on, &on, &on, &on}), 20);
  Handle text = AllocHandle(4);
  std::memcpy(*text, "TEXT", 4);
  EXPECT_EQ(Run(171, {&text, &on, &on, &on, &on}), 20);
  FreeHandle(text);
  Handle document = SaveToBlob();
  EXPECT_EQ(Run(171, {&document, &on, &on, &on, &on}), 18);
  EXPECT_EQ(RealAt(4, 5), 21);
  FreeHandle(document);
  FreeHandle(blob);
}

TEST_F(StorageCommandsTest, TheAreaTemplateIsSavedAskedBeforeReplacingAndLoaded) {
  // The host's database file: the templates lie beside it.
  FileSpec base = LocationOf("C:\\base");
  int32_t folderId = 0;
  ASSERT_EQ(CreateFolder(&base, &folderId), 0);
  host_.Answer(EX_HOST_FILE_PATH, [](EntryParamBlock* b) {
    const char path[] = "C:\\base\\sales.4db";
    b->text[0] = uint8_t(sizeof(path) - 1);
    std::memcpy(b->text + 1, path, sizeof(path) - 1);
  });
  int32_t questions = 0, alerts = 0;
  bool replace = false;
  host_.Answer(EX_CONFIRM, [&](EntryParamBlock* b) {
    ++questions;
    b->long2 = replace ? 1 : 0;
  });
  host_.Answer(EX_ALERT, [&](EntryParamBlock*) { ++alerts; });
  VStr<255> path;
  Sheet()->TemplatePath(&path);
  ASSERT_GT(path.GetLength(), 0);
  std::string where;
  for (int32_t i = 1; i <= path.GetLength(); ++i) where += char(path.GetUniChar(i));
  // Named after the area, "_" added, beside the database file.
  EXPECT_EQ(where.substr(0, 8), "C:\\base\\");
  EXPECT_EQ(where.substr(where.size() - 1), "_");

  // The area's action 104 saves it.
  Sheet()->CommitCellValue(1, 1, new CXValueCell(new VReal(5)));
  EXPECT_TRUE(area_->DoCommand(nullptr, 104, 0));
  EXPECT_EQ(TypeAndCreator(where), "CLRX/QZSD");
  EXPECT_EQ(questions, 0);
  // Over the old one: asked; no leaves it.
  Sheet()->CommitCellValue(1, 1, new CXValueCell(new VReal(6)));
  EXPECT_FALSE(Sheet()->SaveAsTemplate());
  EXPECT_EQ(questions, 1);
  Sheet()->CommitCellValue(1, 1, new CXValueCell(new VReal(0)));
  EXPECT_TRUE(Sheet()->LoadTemplate());
  EXPECT_EQ(RealAt(1, 1), 5);
  EXPECT_FALSE(Sheet()->IsModified());
  EXPECT_EQ(Sheet()->DocumentFile()->GetLength(), 0);  // a template is not the document's file

  // Without a native file of the name, the name with ".QZCX" by its type.
  FileSpec old = LocationOf(where);
  ASSERT_EQ(DeleteFileFromSpec(&old), 0);
  MakeTypedFile(where + ".QZCX", FourCC("TEXT"), "t\t8\r");
  EXPECT_TRUE(Sheet()->LoadTemplate());
  EXPECT_EQ(TextAt(1, 1), "t");
  EXPECT_EQ(RealAt(2, 1), 8);
  // A damaged one leaves the sheet and says so.
  MakeTypedFile(where, FourCC("CLRX"), "XRLC\x09\0\0\0cut");
  EXPECT_FALSE(Sheet()->LoadTemplate());
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(RealAt(2, 1), 8);
}

// The sheet's SYLK and HTML as other programs read them: gnumeric's
// ssconvert turns the SYLK into CSV, xmllint parses the page.
TEST_F(StorageCommandsTest, SylkAndHtmlFilesAreWrittenForOtherPrograms) {
  QZ_REQUIRE_PROGRAM("ssconvert", "gnumeric");
  QZ_REQUIRE_PROGRAM("xmllint", "libxml2-utils");
  auto text = [](const char16_t* characters) {
    auto* value = new VUniString();
    for (const char16_t* c = characters; *c; ++c) value->AppendUniChar(*c);
    return value;
  };
  Sheet()->CommitCellValue(1, 1, new CXValueCell(new VReal(1)));
  Sheet()->CommitCellValue(2, 1, new CXValueCell(text(u"a;b")));
  Sheet()->CommitCellValue(3, 1, new CXValueCell(text(u"\u00E9<\u0100")));
  CXCell* formula = nullptr;
  Sheet()->MakeCellFromValue(1, 2, text(u"=A1*2"), &formula, false);
  ASSERT_TRUE(formula && formula->IsFormula());
  Sheet()->CommitCellValue(1, 2, formula);
  Sheet()->CommitCellValue(2, 2, new CXValueCell(new VHour(12 * 3600)));
  auto* date = new VDate();
  date->SetDate(VDateRecord{1, 3, 1900});
  Sheet()->CommitCellValue(1, 3, new CXValueCell(date));
  Sheet()->CommitCellValue(2, 3, new CXValueCell(new VBoolean(1)));
  CXCellAttributes red;
  red.Clear();
  red.background.first = 0x0000FF;
  red.text.size = 11;
  auto* shared = new CXSharedAttributes(red);
  Sheet()->CellAt(1, 1)->SetAttributes(shared);
  CXSharedAttributes::Release(shared);

  ASSERT_EQ(Save("C:\\sheet.slk", 0, 0, 2), 0);
  EXPECT_EQ(TypeAndCreator("C:\\sheet.slk"), "SYLK/????");
  const std::string sylk = Sandbox::ReadFile(sandbox_.Path("C/sheet.slk"));
  EXPECT_EQ(sylk.substr(0, 16), "ID;PQZVIEW;N;E\r\n");
  for (const char* line : {"\r\nC;X1;Y1;K1\r\n", "\r\nC;X2;K\"a;;b\"\r\n", "\r\nC;X1;Y2;K2;ER[-1]C*2\r\n",
                           "\r\nF;P35;X2\r\nC;K0.5\r\n", "\r\nF;P19;X1;Y3\r\nC;K61\r\n", "\r\nC;X2;KTRUE\r\n"}) {
    EXPECT_NE(sylk.find(line), std::string::npos) << line << " in\n" << sylk;
  }
  EXPECT_EQ(sylk.substr(sylk.size() - 3), "E\r\n");
  int status = 0;
  const std::string csvPath = sandbox_.Path("C/sheet.csv");
  const std::string output = testkit::RunProgram(
      "ssconvert --recalc '" + sandbox_.Path("C/sheet.slk") + "' '" + csvPath + "' 2>&1", &status);
  ASSERT_EQ(status, 0) << output;
  const std::string csv = Sandbox::ReadFile(csvPath);
  // The CSV is UTF-8; a character outside the Windows set is left out.
  EXPECT_EQ(csv.substr(0, csv.find('\n')), "1,a;b,\xC3\xA9<") << csv;
  EXPECT_EQ(csv.substr(csv.find('\n') + 1, 10), "2,0.5,\n61,") << csv;

  ASSERT_EQ(Save("C:\\sheet.html", 0, 0, 3), 0);
  EXPECT_EQ(TypeAndCreator("C:\\sheet.html"), "HTML/MOSS");
  const std::string html = Sandbox::ReadFile(sandbox_.Path("C/sheet.html"));
  for (const char* part : {"bgcolor=red", "size=3", "&eacute;&lt;&#256;", ">1</font>", "cols=3>"}) {
    EXPECT_NE(html.find(part), std::string::npos) << part << " in\n" << html;
  }
  for (unsigned char c : html) EXPECT_LT(c, 128);
  const std::string lint =
      testkit::RunProgram("xmllint --html --noout '" + sandbox_.Path("C/sheet.html") + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << lint;
  EXPECT_EQ(lint, "");
}

// Without a path, 38 and 37 ask the framework's file dialogs (answered here
// by the layer's scripted dialog).
TEST_F(StorageCommandsTest, AnEmptyPathAsksForTheFile) {
  const bool ownSystem = gSystem == nullptr;
  if (ownSystem) gSystem = new VSystem();
  Sheet()->CommitCellValue(3, 1, new CXValueCell(new VReal(11)));
  win::QueueFileDialogAnswer("C:\\chosen.qzcx", 1);
  EXPECT_EQ(Save("", 0, 0, 0), 0);
  EXPECT_EQ(TypeAndCreator("C:\\chosen.qzcx"), "CLRX/QZSD");
  EXPECT_FALSE(Sheet()->IsModified());
  Sheet()->CommitCellValue(3, 1, new CXValueCell(new VReal(0)));
  win::QueueFileDialogAnswer("C:\\chosen.qzcx", 1);
  EXPECT_EQ(Open(""), 0);
  EXPECT_EQ(RealAt(3, 1), 11);
  // 43 without a path asks in its HTML form and writes the selection only.
  Sheet()->CommitCellValue(1, 1, new CXValueCell(new VReal(77)));
  VGridRange selected(3, 1, 3, 1);
  Sheet()->Select(&selected, 0, 3, 1, false);
  win::QueueFileDialogAnswer("C:\\page.html", 1);
  PathArg none("");
  int16_t replace = 0;
  int32_t html = 3;
  EXPECT_EQ(Run(43, {none.bytes, &replace, &html}), 0);
  EXPECT_EQ(TypeAndCreator("C:\\page.html"), "HTML/QZSD");
  const std::string page = Sandbox::ReadFile(sandbox_.Path("C/page.html"));
  EXPECT_NE(page.find(">11</font>"), std::string::npos) << page;
  EXPECT_EQ(page.find(">77</font>"), std::string::npos) << page;
  // Cancelled: 27 for the open, no error for the save.
  win::ClearFileDialogAnswers();
  EXPECT_EQ(Open(""), 27);
  EXPECT_EQ(Save("", 0, 0, 0), 0);
  if (ownSystem) {
    delete gSystem;
    gSystem = nullptr;
  }
}

TEST_F(StorageCommandsTest, TheInformationAndThePrintTextsAreSetAndRead) {
  PathArg title("Budget"), subject("2025"), author("Ann"), company("QZ");
  std::string longNote(300, 'n');
  Handle noteText = AllocHandle(int32_t(longNote.size()));
  std::memcpy(*noteText, longNote.data(), longNote.size());
  CXHostLongText note{int16_t(longNote.size()), noteText};
  EXPECT_EQ(Run(41, {title.bytes, subject.bytes, author.bytes, company.bytes, &note}), 0);
  FreeHandle(noteText);
  PathArg t(""), su(""), au(""), co("");
  CXHostLongText readNote{0, nullptr};
  CXHostDate created{}, modified{};
  int32_t createdTime = -1, modifiedTime = -1;
  EXPECT_EQ(Run(42, {t.bytes, su.bytes, au.bytes, co.bytes, &readNote, &created, &createdTime, &modified,
                     &modifiedTime}),
            0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(t.bytes + 1), t.bytes[0]), "Budget");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(co.bytes + 1), co.bytes[0]), "QZ");
  EXPECT_EQ(readNote.length, 255);  // kept to 255 characters
  ASSERT_NE(readNote.text, nullptr);
  EXPECT_EQ(std::string(*readNote.text, 255), std::string(255, 'n'));
  FreeHandle(readNote.text);
  EXPECT_GT(created.year, 1900);
  EXPECT_GE(createdTime, 0);

  auto setText = [&](int32_t selector, const char* text) {
    PathArg arg(text);
    return Run(231, {&selector, arg.bytes});
  };
  auto getText = [&](int32_t selector) {
    uint8_t out[256] = {3, 'x', 'y', 'z'};
    intptr_t result = reinterpret_cast<intptr_t>(out);
    const int32_t code = Run(232, {&selector}, &result);
    return code ? "<" + std::to_string(code) + ">" : std::string(reinterpret_cast<char*>(out + 1), out[0]);
  };
  EXPECT_EQ(setText(2, "Page #P"), 0);
  EXPECT_EQ(getText(2), "Page #P");
  EXPECT_TRUE(Sheet()->PrintOptions().UsesPageCount());
  EXPECT_EQ(setText(2, ""), 0);  // an empty text removes it
  EXPECT_FALSE(Sheet()->PrintOptions().HasText(CXPrintOptions::kHeaderCentre));
  EXPECT_EQ(getText(2), "");
  EXPECT_EQ(setText(7, "x"), 43);
  EXPECT_EQ(getText(0), "<43>");
}

TEST_F(StorageCommandsTest, PrintNumbersAreSetAndReadBySelector) {
  auto set = [&](int32_t selector, int32_t value) { return Run(233, {&selector, &value}); };
  auto get = [&](int32_t selector) {
    intptr_t result = -1;
    const int32_t code = Run(234, {&selector}, &result);
    return code ? -1000 - code : int32_t(result);
  };
  EXPECT_EQ(get(0), 16);
  EXPECT_EQ(get(11), 1);
  EXPECT_EQ(set(0, 0x10028), 0);  // the low 16 bits
  EXPECT_EQ(get(0), 40);
  EXPECT_EQ(set(8, 7), 0);  // any value other than 0 is on
  EXPECT_EQ(get(8), 1);
  EXPECT_EQ(set(6, 3), 0);
  EXPECT_EQ(get(6), 3);
  EXPECT_EQ(set(13, 1), 29);
  EXPECT_EQ(set(17, 1), 29);
  EXPECT_EQ(set(20, 1), 28);
  EXPECT_EQ(get(20), -1028);
  EXPECT_EQ(get(-1), -1028);
  EXPECT_GE(get(13), 0);
}

// Refreshing the area is a global recomputation: a formula that reads the
// clock or the host drops its result, one over cells keeps it, and a
// formula over the volatile one follows it.
TEST_F(StorageCommandsTest, TheDocumentManagersRefreshRecomputesVolatileFormulas) {
  auto put = [&](int32_t row, const char* text) {
    VUniString formula;
    formula.SetCString(text, 1);
    auto* cell = new CXFormulaCell(Sheet(), &formula, 1, row);
    Sheet()->CommitCellValue(1, row, cell);
    EXPECT_EQ(cell->Evaluate(Sheet(), 1, row), 0) << text;
    return cell;
  };
  CXFormulaCell* clock = put(1, "=NOW");
  CXFormulaCell* plain = put(2, "=1+1");
  CXFormulaCell* after = put(3, "=A1");
  ASSERT_EQ(after->Evaluate(Sheet(), 1, 3), 0);
  ASSERT_NE(clock->CachedResult(), nullptr);
  CXDocumentManager(package_.get(), area_).Refresh();
  EXPECT_EQ(clock->CachedResult(), nullptr);
  EXPECT_EQ(after->CachedResult(), nullptr);
  EXPECT_NE(plain->CachedResult(), nullptr);
}

TEST_F(StorageCommandsTest, TheDocumentManagerWarnsOnceBeforeAnOlderDocumentIsConverted) {
  CXDocumentManager manager(package_.get(), area_);
  EXPECT_EQ(manager.GetDocumentSignature(), 0x515A4358u);  // 'QZCX'
  EXPECT_EQ(manager.GetDocumentVersion(), 0x00010000u);
  EXPECT_EQ(manager.HasObjectDocument(), area_->AreaKind() == 1);
  EXPECT_FALSE(manager.Reserved());
  EXPECT_TRUE(CXDocumentManager(package_.get(), nullptr, 1).HasObjectDocument());

  VUniString path;
  path.SetCString("C:\\QZView Prefs", 1);
  VResFile preferences(&path, true);
  ASSERT_TRUE(preferences.IsOpen());
  manager.SetPreferences(&preferences);
  int32_t asked = 0;
  bool answer = false, showAgain = true;
  manager.SetQuestion([&](bool* again) {
    ++asked;
    *again = showAgain;
    return answer;
  });
  // Nothing older waits: no question.
  EXPECT_TRUE(manager.PassOlderDocumentWarning());
  EXPECT_EQ(asked, 0);
  // Cancelled: the opening stops and the mark stays.
  package_->SetLoadedOlderDocument(true);
  EXPECT_FALSE(manager.Open());
  EXPECT_TRUE(package_->LoadedOlderDocument());
  EXPECT_EQ(preferences.CountResources(kCXOlderDocumentMark), 0);
  // Accepted and not to be shown again: the answer is kept.
  answer = true;
  showAgain = false;
  EXPECT_TRUE(manager.PassOlderDocumentWarning());
  EXPECT_FALSE(package_->LoadedOlderDocument());
  EXPECT_EQ(preferences.CountResources(kCXOlderDocumentMark), 1);
  // The next older document goes on unasked.
  package_->SetLoadedOlderDocument(true);
  EXPECT_TRUE(manager.PassOlderDocumentWarning());
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(package_->LoadedOlderDocument());
}

}  // namespace qzview_storage_test
