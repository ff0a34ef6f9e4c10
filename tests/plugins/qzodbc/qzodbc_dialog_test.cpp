// QZODBC's dialogs through the language: the login, the export options and
// the choice of a data source's table, answered by events queued before the
// command runs (keys, clicks at the items' places) and, for pop-ups, by the
// scripted menu responder.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/display_devices.h"
#include "platform/tbx/events.h"
#include "platform/ui/clipboard_store.h"
#include "platform/testkit/menu_responder.h"
#include "platform/time/clock.h"
#include "tests/plugins/qzodbc/qzodbc_fixture.h"

namespace {

// The dialogs' sizes as their resources lay them out: placed centred across
// the screen and a third of the free height down.
struct DialogPlace {
  int16_t width, height;
};
constexpr DialogPlace kLoginPlace{360, 232};
constexpr DialogPlace kExportPlace{360, 232};
constexpr DialogPlace kChoicePlace{360, 112};
constexpr DialogPlace kEditorPlace{500, 336};

void Key(uint8_t c, uint16_t modifiers = 0) {
  EventRecord e{};
  e.kind = kKeyDown;
  e.message = KeyMessage(c, 0);
  e.ticks = CurrentTicks();
  e.modifiers = modifiers;
  ASSERT_EQ(PostEventRecordFull(e), 0);
}
void Type(const std::string& text) {
  for (char c : text) Key(uint8_t(c));
}
// A click at the middle of a box given in the dialog's own coordinates.
void Click(const DialogPlace& place, int16_t top, int16_t left, int16_t bottom, int16_t right) {
  const Rect& s = MainDisplayDevice()->pixels.bounds;
  const int32_t w = s.right - s.left + 1, h = s.bottom - s.top + 1;
  EventRecord e{};
  e.kind = kMouseDown;
  e.ticks = CurrentTicks();
  e.point.h = int16_t(s.left + (w - place.width) / 2 + (left + right) / 2);
  e.point.v = int16_t(s.top + (h - place.height) / 3 + (top + bottom) / 2);
  ASSERT_EQ(PostEventRecordFull(e), 0);
}

void SetPString(StringPtr out, const std::string& text) {
  out[0] = uint8_t(text.size());
  std::memcpy(out + 1, text.data(), text.size());
}

std::string P(ConstStringPtr s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

// The saved login lives in a preferences file beside the structure file.
template <typename Base>
class DialogFixture : public OdbcFixture<Base> {
 protected:
  void SetUp() override {
    OdbcFixture<Base>::SetUp();
    savedRef_ = StructureFileRefNum;
    savedSpec_ = StructureFileSpec;
    // Without a structure file of its own the fixture names one in C:\ (the
    // host only tells where it is).
    if (StructureFileRefNum == 0) {
      (void)SpecFromNativePath("C:\\dialogs.QZB", &StructureFileSpec);  // -43: not made
      StructureFileRefNum = 1;
    }
    DiscardEvents(kEveryEvent);
  }
  void TearDown() override {
    DiscardEvents(kEveryEvent);
    StructureFileRefNum = savedRef_;
    StructureFileSpec = savedSpec_;
    OdbcFixture<Base>::TearDown();
  }
  // 'STR ' id of the preferences file; "<none>" when it is not there.
  static std::string Saved(int16_t id) {
    Str255 name;
    SetPString(name, "C:\\QZODBC Preferences");
    const int16_t current = CurrentResourceFile();
    const int16_t ref = OpenResourceFile(name);
    if (ref == -1) return "<no file>";
    SelectResourceFile(ref);
    std::string out = "<none>";
    if (Handle h = FetchResourceFromCurrent(FourCC("STR "), id)) {
      out = P(reinterpret_cast<ConstStringPtr>(*h));
      ReleaseResourceData(h);
    }
    SelectResourceFile(current);
    CloseResourceFile(ref);
    return out;
  }
  static void Plant(int16_t id, const char* text) {
    Str255 name;
    SetPString(name, "C:\\QZODBC Preferences");
    CreateResourceFile(name);
    const int16_t current = CurrentResourceFile();
    const int16_t ref = OpenResourceFile(name);
    ASSERT_NE(ref, -1);
    SelectResourceFile(ref);
    Str255 value;
    SetPString(value, text);
    Handle h = AllocHandle(value[0] + 1);
    std::memcpy(*h, value, size_t(value[0]) + 1);
    AddResourceEntry(h, FourCC("STR "), id, nullptr);
    UpdateResFile(ref);
    SelectResourceFile(current);
    CloseResourceFile(ref);
  }

  int16_t savedRef_ = 0;
  FileSpec savedSpec_{};
};

class QZODBCDialogTest : public DialogFixture<LibraryMethodTest> {};
class QZODBCDialogRecordsTest : public DialogFixture<RecordMethodTest> {};

// The login dialog's boxes (item: top left bottom right).
constexpr int16_t kRememberUserBox[] = {138, 32, 154, 344};
constexpr int16_t kRememberPasswordBox[] = {160, 32, 176, 344};

TEST_F(QZODBCDialogTest, LoginConnectsAndKeepsTheSourceAndUserButNeverThePassword) {
  // An older version kept the password in clear: the next OK removes it.
  ASSERT_NO_FATAL_FAILURE(Plant(11766, "old secret"));
  Type("bob");
  Key(9);  // on to the password
  Type("secret");
  // The box for keeping the password stays dimmed: a click is not taken.
  Click(kLoginPlace, kRememberPasswordBox[0], kRememberPasswordBox[1], kRememberPasswordBox[2],
        kRememberPasswordBox[3]);
  Click(kLoginPlace, kRememberUserBox[0], kRememberUserBox[1], kRememberUserBox[2], kRememberUserBox[3]);
  Key(13);
  ASSERT_NO_FATAL_FAILURE(Lines({"vC:=OdbcLoginDialog", "vOK:=OK", "vS:=OdbcAllocStatement(vC)"}));
  EXPECT_GT(Variable("vC"), 0);
  EXPECT_EQ(Variable("vOK"), 1);
  EXPECT_GT(Variable("vS"), 0);
  EXPECT_EQ(Saved(11764), "qztest");
  EXPECT_EQ(Saved(11765), "bob");
  EXPECT_EQ(Saved(11766), "<none>");
  // The user name was sent as typed.
  EXPECT_NE(Trace().find("bob"), std::string::npos);

  // Next time the user name is filled in and its box checked: unchecking
  // it forgets the user at OK; Escape would have cancelled.
  Click(kLoginPlace, kRememberUserBox[0], kRememberUserBox[1], kRememberUserBox[2], kRememberUserBox[3]);
  Key(3);  // Enter
  ASSERT_NO_FATAL_FAILURE(Lines({"vC2:=OdbcLoginDialog"}));
  EXPECT_GT(Variable("vC2"), 0);
  EXPECT_EQ(Saved(11764), "qztest");
  EXPECT_EQ(Saved(11765), "<none>");
}

TEST_F(QZODBCDialogTest, CancelledDialogsAnswerNothingAndKeepTheSavedLogin) {
  ASSERT_NO_FATAL_FAILURE(Plant(11765, "ann"));
  struct Case {
    const char* name;
    void (*answer)();
  } cases[] = {
      {"Escape", [] { Key(27); }},
      {"Command-period", [] { Key('.', kCommandKey); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiscardEvents(kEveryEvent);
    Type("zed");  // typed onto the saved name, then dropped
    c.answer();
    ASSERT_NO_FATAL_FAILURE(Lines({"vC:=OdbcLoginDialog", "vOK:=OK"}));
    EXPECT_EQ(Variable("vC"), 0);
    EXPECT_EQ(Variable("vOK"), 0);
    EXPECT_EQ(Saved(11765), "ann");
    EXPECT_EQ(Saved(11764), "<none>");
  }
}

TEST_F(QZODBCDialogTest, ATableChoiceWithoutTablesChoosesNothing) {
  // The data source holds no table: OK is dimmed, so Return is dropped and
  // Escape ends the dialog; nothing is read.
  Key(13);
  Key(27);
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({"vR:=OdbcImportStructure(vC;\"\")", "vOK:=OK"})));
  EXPECT_EQ(Variable("vR"), 0);
  EXPECT_EQ(Variable("vOK"), 0);
  EXPECT_EQ(Trace().find("SQLColumns"), std::string::npos);
}

TEST_F(QZODBCDialogTest, CancelledExportOptionsExportNothing) {
  Key(27);
  ASSERT_NO_FATAL_FAILURE(Lines({"vC:=OdbcConnect(\"\";\"\";\"qztest\")", "vR:=OdbcExportStructure(vC;0;0)", "vOK:=OK"}));
  EXPECT_EQ(Variable("vR"), 0);
  EXPECT_EQ(Variable("vOK"), 0);
  EXPECT_EQ(Sqlite(".tables"), "");
}

TEST_F(QZODBCDialogRecordsTest, ExportOptionsChooseTheTableAndFlags) {
  MenuResponder menus;
  // The second table of the menu; text fields left out (box 9, 0x04).
  Click(kExportPlace, 18, 116, 38, 344);
  menus.ChoosePopUpItem(2);
  Click(kExportPlace, 118, 32, 134, 344);
  Key(13);
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({"vR:=OdbcExportStructure(vC;0;0)", "vOK:=OK"})));
  EXPECT_EQ(Variable("vR"), 1);
  EXPECT_EQ(Variable("vOK"), 1);
  ASSERT_EQ(menus.Questions().size(), 1u);
  EXPECT_EQ(menus.Questions()[0].itemCount, 2);
  const std::string schema = Sqlite(".schema");
  EXPECT_NE(schema.find("CREATE TABLE Notes("), std::string::npos) << schema;
  EXPECT_EQ(schema.find("People"), std::string::npos) << schema;
  EXPECT_EQ(schema.find("longvarchar"), std::string::npos) << schema;
}

TEST_F(QZODBCDialogTest, TheTableChoiceListsTheSourcesTablesAndReadsTheChosenOne) {
  Sqlite("CREATE TABLE Alpha(A integer); CREATE TABLE Beta(B integer, C varchar(10));");
  MenuResponder menus;
  Click(kChoicePlace, 20, 116, 40, 344);
  menus.ChoosePopUpItem(2);
  Key(13);
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({"vR:=OdbcImportStructure(vC;\"\")", "vOK:=OK"})));
  EXPECT_EQ(Variable("vOK"), 1);
  EXPECT_EQ(Variable("vR"), 1);
  ASSERT_EQ(menus.Questions().size(), 1u);
  EXPECT_EQ(menus.Questions()[0].itemCount, 2);
  // The chosen table's columns were asked for.
  EXPECT_NE(Trace().find("SQLColumns"), std::string::npos);
  EXPECT_NE(Trace().find("Beta"), std::string::npos);

  // Cancelled: nothing is read.
  Key(27);
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({"vR:=OdbcImportStructure(vC;\"\")", "vOK:=OK"})));
  EXPECT_EQ(Variable("vR"), 0);
  EXPECT_EQ(Variable("vOK"), 0);
}

// The query editor's rows: the first word list's first row, the column
// list's second row, the clause and table pop-ups, OK.
void EditorClick(int16_t top, int16_t left) { Click(kEditorPlace, top, left, int16_t(top + 4), int16_t(left + 4)); }
void DoubleClickFirstWord() {
  EditorClick(46, 20);
  EditorClick(46, 20);
}
void DoubleClickSecondColumn() {
  EditorClick(62, 176);
  EditorClick(62, 176);
}
void ClickClausePopUp() { EditorClick(178, 20); }
void ClickTablePopUp() { EditorClick(22, 210); }
void ClickEditorOk() { EditorClick(302, 410); }

TEST_F(QZODBCDialogTest, TheQueryEditorWritesClausesFromTheListsAndTyping) {
  Sqlite("CREATE TABLE T(Amount integer, Name varchar(10)); CREATE TABLE U(Other integer);");
  const std::string longHaving(300, 'h');
  MenuResponder menus;
  // WHERE: a word and a column double-clicked after what is there; GROUP BY
  // typed; back to WHERE, which keeps its edits; HAVING shown cut to 255
  // characters, which OK stores.
  DoubleClickFirstWord();
  DoubleClickSecondColumn();
  ClickClausePopUp();
  menus.ChoosePopUpItem(2);
  Type("Name");
  ClickClausePopUp();
  menus.ChoosePopUpItem(1);
  ClickClausePopUp();
  menus.ChoosePopUpItem(3);
  ClickEditorOk();
  SetBytes("vH", kTagText, longHaving);
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({
      "vQ:=OdbcQueryCreate(\"T\";0;0;0)",
      "OdbcQuerySetClause(vQ;2;\"X=1 \")",
      "OdbcQuerySetClause(vQ;4;vH)",
      "OdbcQuerySetClause(vQ;7;\"Name\")",
      "OdbcQueryEditDialog(vC;vQ)",
      "vOK:=OK",
      "vWhere:=OdbcQueryGetClause(vQ;2)",
      "vGroup:=OdbcQueryGetClause(vQ;3)",
      "vHaving:=OdbcQueryGetClause(vQ;4)",
      "vOrder:=OdbcQueryGetClause(vQ;7)",
  })));
  EXPECT_EQ(Variable("vOK"), 1);
  EXPECT_EQ(TextOf("vWhere"), "X=1 AND T.Name ");
  EXPECT_EQ(TextOf("vGroup"), "Name");
  EXPECT_EQ(TextOf("vHaving"), longHaving.substr(0, 255));
  EXPECT_EQ(TextOf("vOrder"), "Name");

  // Cancel drops every edit; a new table reloads the field from the clause
  // as it was, dropping what was typed since.
  Type("junk");
  ClickClausePopUp();
  menus.ChoosePopUpItem(2);
  Type("more");
  Key(27);
  Type("typed");
  ClickTablePopUp();
  menus.ChoosePopUpItem(2);
  ClickEditorOk();
  ASSERT_NO_FATAL_FAILURE(Lines({
      "OdbcQueryEditDialog(vC;vQ)",
      "vOK1:=OK",
      "OdbcQueryEditDialog(vC;vQ)",
      "vOK2:=OK",
      "vWhere:=OdbcQueryGetClause(vQ;2)",
      "vGroup:=OdbcQueryGetClause(vQ;3)",
  }));
  EXPECT_EQ(Variable("vOK1"), 0);
  EXPECT_EQ(Variable("vOK2"), 1);
  EXPECT_EQ(TextOf("vWhere"), "X=1 AND T.Name ");
  EXPECT_EQ(TextOf("vGroup"), "Name");
}

// The query builder's boxes (dialog coordinates) and rows.
constexpr DialogPlace kBuilderPlace{560, 360};
constexpr DialogPlace kPromptPlace{320, 120};
void BuilderClick(int16_t top, int16_t left) { Click(kBuilderPlace, top, left, int16_t(top + 4), int16_t(left + 4)); }
void ColumnRow(int16_t row) { BuilderClick(int16_t(58 + 16 * row), 20); }
void FieldRow(int16_t row) { BuilderClick(int16_t(58 + 16 * row), 292); }
void PairRow(int16_t row) { BuilderClick(int16_t(206 + 16 * row), 20); }
void ClickAdd() { BuilderClick(162, 240); }
void ClickRemove() { BuilderClick(206, 420); }
void ClickDatabaseTables() { BuilderClick(12, 350); }
void ClickDistinct() { BuilderClick(234, 420); }
void ClickForUpdate() { BuilderClick(254, 420); }
void ClickNowait() { BuilderClick(274, 436); }
void ClickClauses() { BuilderClick(326, 20); }
void ClickMethodText() { BuilderClick(326, 284); }
void ClickBuilderOk() { BuilderClick(326, 470); }

const char* const kSource = "CREATE TABLE Src(Nm varchar(40), Extra integer); INSERT INTO Src VALUES ('Zed', 1), ('Zed', 2);";

TEST_F(QZODBCDialogRecordsTest, TheQueryBuilderPairsColumnsWithFields) {
  LoadPeople(2);
  Sqlite(kSource);
  // Add is dimmed until both lists have a selection; a double click pairs
  // Nm with [People]Name and moves both lists on (Extra, Salary), which Add
  // pairs; that pair is removed again; DISTINCT; OK.
  ColumnRow(0);
  ClickAdd();
  FieldRow(0);
  FieldRow(0);
  ClickAdd();
  PairRow(1);
  ClickRemove();
  ClickDistinct();
  ClickBuilderOk();
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({
      "vQ:=OdbcQueryBuilder(vC;\"Src\";Table(->[People]))",
      "vOK:=OK",
      "vOpen:=OdbcQueryOpen(vC;vQ)",
  })));
  ASSERT_NO_FATAL_FAILURE(Lines({
      "SELECT ALL([People])",
      "FIRST RECORD([People])",
      "vN:=OdbcQueryFetch(vQ)",
      "vName:=[People]Name",
  }));
  EXPECT_EQ(Variable("vQ"), 101);
  EXPECT_EQ(Variable("vOK"), 1);
  EXPECT_EQ(Variable("vOpen"), 1);
  EXPECT_EQ(Variable("vN"), 1);
  EXPECT_EQ(Text("vName"), "Zed");
  const std::string trace = Trace();
  EXPECT_NE(trace.find("SELECT  DISTINCT Nm FROM Src"), std::string::npos);
  EXPECT_EQ(trace.find("Nm,Extra"), std::string::npos);
}

TEST_F(QZODBCDialogRecordsTest, AnotherDatabaseTableDropsThePairs) {
  Sqlite(kSource);
  MenuResponder menus;
  ColumnRow(0);
  FieldRow(0);
  FieldRow(0);
  // Notes: the pair goes, so OK is dimmed again and Return is dropped.
  ClickDatabaseTables();
  menus.ChoosePopUpItem(2);
  Key(13);
  Key(27);
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({"vQ:=OdbcQueryBuilder(vC;\"Src\";1)", "vOK:=OK"})));
  EXPECT_EQ(Variable("vQ"), 0);
  EXPECT_EQ(Variable("vOK"), 0);
  EXPECT_EQ(Trace().find("SELECT "), std::string::npos);
}

std::string ClipboardText() {
  Handle h = AllocHandle(0);
  int32_t offset = 0;
  const int32_t n = ReadClipboard(h, FourCC("TEXT"), &offset);
  std::string text = n > 0 ? std::string(*h, size_t(n)) : std::string();
  FreeHandle(h);
  return text;
}

TEST_F(QZODBCDialogRecordsTest, TheMethodTextBuildsTheSameQuery) {
  Sqlite(kSource);
  ColumnRow(0);
  FieldRow(0);
  FieldRow(0);
  // NOWAIT is dimmed until FOR UPDATE is on, and turning FOR UPDATE off
  // unchecks it: FOR UPDATE stays on alone.
  ClickNowait();
  ClickForUpdate();
  ClickNowait();
  ClickForUpdate();
  ClickForUpdate();
  // A WHERE clause with double quotes, written in the query editor.
  ClickClauses();
  Type("Nm<>\"x\"");
  ClickEditorOk();
  // The variable: the preset name, then keys up to eleven characters; more
  // beep, Backspace is still taken.
  ClickMethodText();
  Type("abcdefgh");
  Key(8);
  Key(13);
  Key(27);  // the builder itself is cancelled
  ClearClipboard();
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({"vQ:=OdbcQueryBuilder(vC;\"Src\";1)"})));
  EXPECT_EQ(Variable("vQ"), 0);
  const std::string text = ClipboardText();
  EXPECT_EQ(text,
            "vQueryabcd:=OdbcQueryCreate(\"Src\";0;1;0)\r"
            "If(vQueryabcd#0)\r"
            "OdbcQueryAddColumn(vQueryabcd;\"Nm\";\"[People]Name\")\r"
            "OdbcQuerySetClause(vQueryabcd;2;\"Nm<>\"+CHARACTER(34)+\"x\"+CHARACTER(34)+\"\")\r"
            "End if\r");
  // The text runs as a method and gives the clause back whole.
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.find('\r', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  lines.push_back("vWhere:=OdbcQueryGetClause(vQueryabcd;2)");
  ASSERT_NO_FATAL_FAILURE(Lines(lines));
  EXPECT_EQ(Variable("vQueryabcd"), 101);
  EXPECT_EQ(TextOf("vWhere"), "Nm<>\"x\"");
}

TEST_F(QZODBCDialogRecordsTest, ADocumentSavedFromTheBuilderLoadsBackWhole) {
  Sqlite(kSource);
  // Saved with a pair, DISTINCT and a WHERE clause; the builder cancelled.
  ColumnRow(0);
  FieldRow(0);
  FieldRow(0);
  ClickDistinct();
  ClickClauses();
  Type("Extra=2");
  ClickEditorOk();
  BuilderClick(326, 110);  // save
  Key(27);
  win::QueueFileDialogAnswer("C:\\saved query", 1);
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({"vQ:=OdbcQueryBuilder(vC;\"Src\";1)"})));
  EXPECT_EQ(Variable("vQ"), 0);
  // Loaded into a new builder: OK, which the pair enables, gives it back.
  BuilderClick(326, 198);  // load
  ClickBuilderOk();
  win::QueueFileDialogAnswer("C:\\saved query", 1);
  ASSERT_NO_FATAL_FAILURE(Lines(Connected({
      "vQ:=OdbcQueryBuilder(vC;\"Src\";1)",
      "vWhere:=OdbcQueryGetClause(vQ;2)",
      "vOpen:=OdbcQueryOpen(vC;vQ)",
  })));
  EXPECT_EQ(Variable("vQ"), 101);
  EXPECT_EQ(TextOf("vWhere"), "Extra=2");
  EXPECT_EQ(Variable("vOpen"), 1);
  EXPECT_NE(Trace().find("SELECT  DISTINCT Nm FROM Src WHERE Extra=2"), std::string::npos);
}

}  // namespace
