// The sheet's small dialogs through the program's host chain: the forms of
// the plug-in's resources (compiled from their texts), opened by the host's
// dialog codes and answered by scripted clicks and typing; input that runs
// out cancels the dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "forms/dialogs/dialog_objects.h"
#include "foundation/memory/mem_stream.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/memory/value_stream.h"
#include "framework/core/host/entry_codes.h"
#include "framework/core/host/host_arrays.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_variables_entries.h"
#include "forms/runtime/form_host.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/vdial_qz.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vsystem.h"
#include "platform/testkit/input_script.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/qzview/area/cx_area_seams.h"
#include "plugins/qzview/dialogs/cx_import_fields_dialog.h"
#include "plugins/qzview/dialogs/cx_linked_cells_dialog.h"
#include "plugins/qzview/dialogs/cx_linked_columns_dialog.h"
#include "plugins/qzview/dialogs/cx_search_dialogs.h"
#include "plugins/qzview/document/cx_linked_rows.h"
#include "plugins/qzview/dialogs/cx_small_dialogs.h"
#include "plugins/qzview/dialogs/cx_sort_dialog.h"
#include "framework/core/io/vres_file.h"
#include "framework/root/swap_rsrc.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resource_swap.h"
#include "platform/tbx/colour_picker.h"
#include "platform/testkit/menu_responder.h"
#include "plugins/qzview/document/cx_view_routines.h"
#include "framework/core/system/standard_colors.h"
#include "plugins/qzview/model/cx_lists.h"
#include "plugins/qzview/package/cx_package.h"
#include "plugins/qzview/model/cx_cell.h"
#include "plugins/qzview/document/cx_document.h"
#include "tests/forms/dialogs/dialog_fixture.h"
#include "shell/wiring/screen_wiring.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/endtoend/program_form_reset.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzview_small_dialogs_test {

std::string SmallFormText(const char* file) {
  std::ifstream in(std::string(QZ_QZVIEW_FORMS) + "/" + file + ".qzform");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string SmallText(const VString& text) {
  char out[512];
  text.GetCString(out, sizeof out, 0);
  return out;
}

class SmallDialogsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    int16_t id = 12600;
    for (const char* form : {"CXAbout", "TabraConvertDoc", "CXDirtyDocument", "CXDocInfo", "CXClipBoard",
                             "CXColRowSize", "CXInsertCells", "CXDeleteCells", "CXChooseTable", "CXSearch",
                             "CXReplace", "CXLinkedColumns", "CXImportFields", "CXLinkedCells"}) {
      const std::string text = SmallFormText(form);
      ASSERT_FALSE(text.empty()) << form;
      ASSERT_NO_FATAL_FAILURE(AddForm(id++, form, text));
    }
    converter_ = std::make_unique<ConverterFixture>();
    savedSystem_ = gSystem;
    gSystem = new VSystem();
    savedEntry_ = gHostEntry;
    gHostEntry = HostEntryDispatch;
    savedDialogs_ = gOpenDialogs;
    gOpenDialogs = &openDialogs_;
    static DialogEntryServices entries{};
    FillDialogEntryServices(&entries);
    InstallDialogEntryServices(&entries);
    InstallDialogVariableEntryFamily(DialogVariableEntry);
    InstallProgramFormHandlers();
    static FormShellHooks forms{};
    forms = FormShell();
    forms.inDialogContext = [] { return CurrentFormRunState()->dialogFormMode != 0; };
    InstallFormShellHooks(&forms);
    // The first dialog through the program's handlers sets up what the
    // run time keeps for good.
    {
      InputScript idle;
      CXShiftCellsDialog warm(nullptr, true);
      warm.DoModal(0);
    }
    document_ = std::make_unique<CXDocument>(nullptr, nullptr);
    document_->NewDocumentDefaults();
  }
  void TearDown() override {
    document_.reset();
    ForgetProgramFormHandlers();
    InstallDialogVariableEntryFamily(nullptr);
    InstallDialogEntryServices(nullptr);
    gOpenDialogs = savedDialogs_;
    gHostEntry = savedEntry_;
    delete gSystem;
    gSystem = savedSystem_;
    converter_.reset();
    // The run time keeps what its first dialog made; the forms go with the file.
    CloseResourceFile(file_);
    file_ = -1;
    handles_ = LiveHandleCount();
    DialogTest::TearDown();
  }

  // A scripted step: a click on the object, or typing.
  struct Step {
    const char* object;  // null: type the text
    const char* text;
  };
  // Where the form's object is on the screen once the form is open (it
  // opens where the forms place it).
  static Point SmallObjectPoint(const char* form, const char* object) {
    DialogRecord* d = DlgOpen(form, &kDialogEmptyRect, 1, 0, 0, nullptr, 0);
    EXPECT_NE(d, nullptr) << form;
    if (!d) return Point{0, 0};
    Rect r{}, content{};
    DlgGetObjectRect(d, object, &r);
    GetPortGlobalRect(&d->window->port, &content);
    DlgClose(d);
    return Point{int16_t(content.top + (r.top + r.bottom) / 2), int16_t(content.left + r.left + 6)};
  }
  // Runs the dialog with the steps queued; answers DoModal's answer.
  static bool Run(VDialQZ* dialog, const char* form, const std::vector<Step>& steps) {
    std::vector<Point> points;
    for (const Step& s : steps) points.push_back(s.object ? SmallObjectPoint(form, s.object) : Point{0, 0});
    InputScript script;
    for (size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].object)
        script.Click(points[i].h, points[i].v);
      else
        script.Type(steps[i].text);
    }
    return dialog->DoModal(0);
  }

  VOpenDialogList openDialogs_;
  VOpenDialogList* savedDialogs_ = nullptr;
  HostEntryProc savedEntry_ = nullptr;
  std::unique_ptr<ConverterFixture> converter_;
  VSystem* savedSystem_ = nullptr;
  std::unique_ptr<CXDocument> document_;
};

// The unsaved-changes answer comes from the button's digit; "do not close"
// is disabled when the close may not be refused, and a dialog left without
// a click answers 0 (save).
TEST_F(SmallDialogsTest, TheUnsavedChangesAnswerIsTheClickedButtonsDigit) {
  struct Case {
    const char* what;
    bool mayCancel;
    std::vector<Step> steps;
    int16_t answer;
  } cases[] = {
      {"save", true, {{"b0", nullptr}}, 0},
      {"do not close", true, {{"b1", nullptr}}, 1},
      {"discard", true, {{"b2", nullptr}}, 2},
      {"do not close is disabled", false, {{"b1", nullptr}}, 0},
      {"discard when it may not be refused", false, {{"b2", nullptr}}, 2},
      {"nothing clicked", true, {}, 0},
  };
  VStr<31> name;
  name.SetCString("Sheet 1", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CXDirtyDocumentDialog dialog(document_.get(), &name, c.mayCancel);
    Run(&dialog, "CXDirtyDocument", c.steps);
    EXPECT_EQ(dialog.Answer(), c.answer);
  }
}

// The size dialog: the current size shown when all chosen lines agree,
// restore and standard put sizes back, an empty or non-numeric text is no
// size, a cancel gives no size.
TEST_F(SmallDialogsTest, TheSizeDialogAnswersTheTypedOrChosenSize) {
  struct Case {
    const char* what;
    int32_t current;
    std::vector<Step> steps;
    bool accepted;
    int32_t result;
  } cases[] = {
      {"shown size kept", 20, {{"bOK", nullptr}}, true, 20},
      {"lines differ, left empty", -1, {{"bOK", nullptr}}, true, -1},
      {"typed", -1, {{"vValue", nullptr}, {nullptr, "35"}, {"bOK", nullptr}}, true, 35},
      {"not a number", -1, {{"vValue", nullptr}, {nullptr, "abc"}, {"bOK", nullptr}}, true, -1},
      {"standard", -1, {{"bStandard", nullptr}, {"bOK", nullptr}}, true, 17},
      {"restored after typing", -1, {{"vValue", nullptr}, {nullptr, "9"}, {"bRestore", nullptr}, {"bOK", nullptr}},
       true, -1},
      {"restored to the current size", 44, {{"bStandard", nullptr}, {"bRestore", nullptr}, {"bOK", nullptr}}, true, 44},
      {"cancelled", 20, {{"bCancel", nullptr}}, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CXColRowSizeDialog dialog(document_.get(), c.current, 17, 0);
    EXPECT_EQ(Run(&dialog, "CXColRowSize", c.steps), c.accepted);
    EXPECT_EQ(dialog.Result(), c.result);
  }
}

// The area's actions reach these dialogs through the sheet's own runner,
// by form name; with nothing typed each is cancelled. A call it does not
// know counts as cancelled without a dialog.
TEST_F(SmallDialogsTest, TheSheetsRunnerOpensTheDialogNamed) {
  for (const char* name : {"CXColRowSize", "CXInsertCells", "CXDeleteCells", "CXClipBoard", "CXDocInfo"}) {
    CXAreaDialogCall call;
    call.name = name;
    call.document = document_.get();
    InputScript none;
    EXPECT_FALSE(CXRunSheetDialog(nullptr, &call)) << name;
    EXPECT_EQ(none.CancelsTyped(), 1) << name;
  }
  CXAreaDialogCall margins;
  margins.name = "PageSetup";
  InputScript none;
  EXPECT_FALSE(CXRunSheetDialog(nullptr, &margins));
  EXPECT_EQ(none.CancelsTyped(), 0);
}

// Insert and delete cells: the first choice is preselected, the second
// radio button turns the way, and a cancelled dialog answers 0.
TEST_F(SmallDialogsTest, TheShiftDialogsAnswerTheChosenWay) {
  struct Case {
    bool insertion;
    const char* form;
    std::vector<Step> steps;
    int16_t result;
  } cases[] = {
      {true, "CXInsertCells", {{"bOK", nullptr}}, 3},
      {true, "CXInsertCells", {{"r2", nullptr}, {"bOK", nullptr}}, 4},
      {true, "CXInsertCells", {{"r2", nullptr}, {"r1", nullptr}, {"bOK", nullptr}}, 3},
      {true, "CXInsertCells", {{"r2", nullptr}}, 0},
      {false, "CXDeleteCells", {{"bOK", nullptr}}, 2},
      {false, "CXDeleteCells", {{"r2", nullptr}, {"bOK", nullptr}}, 1},
      {false, "CXDeleteCells", {{"bCancel", nullptr}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " " + std::to_string(c.steps.size()));
    CXShiftCellsDialog dialog(document_.get(), c.insertion);
    Run(&dialog, c.form, c.steps);
    EXPECT_EQ(dialog.Result(), c.result);
  }
}

// The clipboard options start all on; the boxes cleared are left out; a
// cancelled dialog stops the caller.
TEST_F(SmallDialogsTest, TheClipboardOptionsTakeTheBoxesLeftOn) {
  {
    CXClipBoardDialog dialog(document_.get(), kCXPasteOptionsPrompt);
    EXPECT_TRUE(Run(&dialog, "CXClipBoard", {{"chkFormulas", nullptr}, {"chkBorders", nullptr}, {"bOK", nullptr}}));
    EXPECT_TRUE(dialog.Values());
    EXPECT_FALSE(dialog.Formulas());
    EXPECT_TRUE(dialog.Formats());
    EXPECT_FALSE(dialog.Borders());
  }
  {
    bool flags[4] = {false, false, false, false};
    InputScript none;
    EXPECT_FALSE(CXAskClipboardOptions(document_.get(), kCXCutOptionsPrompt, flags));
    EXPECT_EQ(none.CancelsTyped(), 1);
  }
}

// The document information is stored on OK only, and storing marks the
// document modified even when nothing was edited; the dates are shown.
TEST_F(SmallDialogsTest, TheDocumentInformationIsStoredOnOK) {
  document_->ClearModified();
  {
    CXDocInfoDialog dialog(document_.get());
    EXPECT_FALSE(Run(&dialog, "CXDocInfo", {{"vTitle", nullptr}, {nullptr, "Plan"}, {"bCancel", nullptr}}));
  }
  EXPECT_EQ(document_->Information().Text(0).GetLength(), 0);
  EXPECT_FALSE(document_->IsModified());
  {
    CXDocInfoDialog dialog(document_.get());
    EXPECT_TRUE(Run(&dialog, "CXDocInfo", {{"bOK", nullptr}}));
  }
  EXPECT_TRUE(document_->IsModified()) << "stored even unchanged";
  document_->ClearModified();
  {
    CXDocInfoDialog dialog(document_.get());
    EXPECT_TRUE(Run(&dialog, "CXDocInfo",
                    {{"vTitle", nullptr}, {nullptr, "Plan"}, {"vAuthor", nullptr}, {nullptr, "Ann"}, {"bOK", nullptr}}));
  }
  EXPECT_EQ(SmallText(document_->Information().Text(0)), "Plan");
  EXPECT_EQ(SmallText(document_->Information().Text(2)), "Ann");
  EXPECT_EQ(document_->Information().Text(1).GetLength(), 0);
  EXPECT_TRUE(document_->IsModified());
}

// The conversion notice: accepted as it opens it comes again; accepted
// with the box cleared it does not; cancelled, the caller stops.
TEST_F(SmallDialogsTest, TheConversionNoticeKeepsTheBoxsAnswer) {
  struct Case {
    std::vector<Step> steps;
    bool goOn, showAgain;
  } cases[] = {
      {{{"bOK", nullptr}}, true, true},
      {{{"chkDisplayNextTime", nullptr}, {"bOK", nullptr}}, true, false},
      {{{"chkDisplayNextTime", nullptr}, {"bCancel", nullptr}}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps.size());
    std::vector<Point> points;
    for (const Step& s : c.steps) points.push_back(SmallObjectPoint("TabraConvertDoc", s.object));
    InputScript script;
    for (const Point& p : points) script.Click(p.h, p.v);
    bool showAgain = true;
    EXPECT_EQ(CXAskConversionNotice(document_.get(), &showAgain), c.goOn);
    EXPECT_EQ(showAgain, c.showAgain);
  }
}

// The about box shows the long text of the plug-in's 'vers' 1 and leaves
// the form's text without one.
class SmallAboutProbe : public CXAboutDialog {
 public:
  std::string shown;

 protected:
  bool LoadValues() override {
    const bool answer = CXAboutDialog::LoadValues();
    VStr<255> text;
    GetObjectText("vVersion", &text);
    shown = SmallText(text);
    return answer;
  }
};

TEST_F(SmallDialogsTest, TheAboutBoxShowsTheLongVersionText) {
  {
    SmallAboutProbe dialog;
    InputScript none;
    dialog.DoModal(0);
    EXPECT_EQ(dialog.shown, "");
  }
  const std::vector<uint8_t> vers = {1, 0, 0x80, 0, 0, 0, 3, '1', '.', '0', 9, 'Q', 'Z', 'V', 'i', 'e', 'w', ' ', '1', '0'};
  AddBytes(FourCC("vers"), 1, "", vers);
  SmallAboutProbe dialog;
  InputScript none;
  dialog.DoModal(0);
  EXPECT_EQ(dialog.shown, "QZView 10");
}

// The table choice with no table to show leaves the list empty and OK
// disabled: the caller's table stays.
TEST_F(SmallDialogsTest, TheTableChoiceWithoutTablesChoosesNothing) {
  int16_t table = 3;
  CXChooseTableDialog dialog(document_.get(), &table);
  EXPECT_FALSE(Run(&dialog, "CXChooseTable", {{"bOK", nullptr}}));
  EXPECT_EQ(table, 3);
}

// The search dialog finds the next match and closes, or stays open when
// nothing is set up; what was typed and checked is kept in the record even
// when the dialog is cancelled.
TEST_F(SmallDialogsTest, TheSearchDialogFindsTheNextMatchAndKeepsItsSettings) {
  for (const auto& [column, row, text] : {std::tuple{1, 1, "apple"}, std::tuple{3, 2, "pineapple"}}) {
    auto* value = new VUniString();
    value->SetCString(text, 1);
    document_->CommitCellValue(column, row, new CXValueCell(value));
  }
  document_->SetCurrentCell(1, 1);
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool accepted;
    uint8_t partial;
    int32_t column, row;
  } cases[] = {
      {"a part of a cell, after the start", {{"vToFind", nullptr}, {nullptr, "apple"}, {"r2", nullptr}, {"bReplace", nullptr}},
       true, 1, 3, 2},
      {"nothing set up: the dialog stays", {{"vToFind", nullptr}, {nullptr, "\b\b\b\b\b"}, {"bReplace", nullptr}},
       false, 0, 3, 2},
      {"cancelled, the text kept", {{"vToFind", nullptr}, {nullptr, "plum"}, {"bCancel", nullptr}}, false, 0, 3, 2},
  };
  CXSearchSettings settings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings.Clear();
    CXSearch dialog(document_.get(), &settings);
    EXPECT_EQ(Run(&dialog, "CXSearch", c.steps), c.accepted);
    EXPECT_EQ(settings.partialMatch, c.partial);
    EXPECT_EQ(document_->GetCurrentColumn(), c.column);
    EXPECT_EQ(document_->GetCurrentRow(), c.row);
  }
  EXPECT_EQ(SmallText(settings.textToFind), "plum");
  EXPECT_TRUE(settings.IsSet());
  // A style box sets its bit and checks the style's selection box.
  settings.Clear();
  CXSearch styled(document_.get(), &settings);
  EXPECT_FALSE(Run(&styled, "CXSearch", {{"chkBold", nullptr}, {"x2", nullptr}, {"bCancel", nullptr}}));
  EXPECT_EQ(settings.searched.style, 1 | 64);
  EXPECT_EQ(settings.selection[kCXSelectFace], 1);
}

// Replace all walks from (1, 1) whatever the current cell and stays open;
// with nothing to find the replace button closes the dialog as cancelled.
TEST_F(SmallDialogsTest, TheReplaceDialogReplacesEveryMatchOrCancels) {
  for (const auto& [column, row] : {std::pair{1, 1}, std::pair{2, 5}, std::pair{4, 2}}) {
    auto* value = new VUniString();
    value->SetCString("cat", 1);
    document_->CommitCellValue(column, row, new CXValueCell(value));
  }
  document_->SetCurrentCell(3, 3);
  // The replacement shown from the record, the text to find typed.
  CXSearchSettings settings;
  settings.replacementText.SetCString("dog", 1);
  CXReplace all(document_.get(), &settings);
  EXPECT_FALSE(Run(&all, "CXReplace", {{"vToFind", nullptr}, {nullptr, "cat"}, {"bReplaceAll", nullptr}}));
  EXPECT_EQ(SmallText(settings.textToFind), "cat");
  EXPECT_EQ(SmallText(settings.replacementText), "dog");
  for (const auto& [column, row] : {std::pair{1, 1}, std::pair{2, 5}, std::pair{4, 2}}) {
    std::unique_ptr<VValue> value(document_->GetCellValue(column, row));
    ASSERT_NE(value, nullptr);
    VUniString text;
    value->GetString(&text, nullptr);
    EXPECT_EQ(SmallText(text), "dog") << column << "," << row;
  }
  EXPECT_EQ(document_->GetCurrentColumn(), 4);
  settings.Clear();
  CXReplace none(document_.get(), &settings);
  InputScript script;
  const Point replace = SmallObjectPoint("CXReplace", "bReplace");
  script.Click(replace.h, replace.v);
  EXPECT_FALSE(none.DoModal(0));
  EXPECT_EQ(script.CancelsTyped(), 0);
}

// Opened on a sheet's array links, the dialog starts from copies of them
// with the next column after the last; cancelled it changes nothing, and
// cleared and applied it leaves the sheet without linked columns.
TEST_F(SmallDialogsTest, TheLinkedColumnsDialogStartsFromTheSheetsLinks) {
  {
    CXLinkedColumns empty(document_.get(), 2, true);
    EXPECT_EQ(empty.NextColumn(), 1);
    EXPECT_EQ(empty.LinkCount(), 0u);
  }
  std::vector<CXColumnLink*> links;
  for (int32_t column = 1; column <= 3; ++column) {
    VUniString name;
    name.SetCString("aOne", 1);
    links.push_back(new CXArrayColumnLink(column, &name, 0));
  }
  document_->ReplaceLinkedColumns(2, 0, links);
  ASSERT_NE(document_->LinkedRows(), nullptr);
  EXPECT_EQ(document_->LinkedBlockKind(), 2);
  {
    CXLinkedColumns dialog(document_.get(), 2, true);
    EXPECT_EQ(dialog.NextColumn(), 4);
    EXPECT_EQ(dialog.LinkCount(), 3u);
    EXPECT_FALSE(Run(&dialog, "CXLinkedColumns", {{"bClear", nullptr}, {"bCancel", nullptr}}));
  }
  ASSERT_NE(document_->LinkedRows(), nullptr);
  EXPECT_EQ(document_->LinkedRows()->Links().size(), 3u);
  {
    CXLinkedColumns replacing(document_.get(), 1, false);
    EXPECT_EQ(replacing.LinkCount(), 0u);
  }
  {
    CXLinkedColumns dialog(document_.get(), 2, true);
    EXPECT_TRUE(Run(&dialog, "CXLinkedColumns", {{"bClear", nullptr}, {"bOK", nullptr}}));
    EXPECT_EQ(dialog.NextColumn(), 1);
  }
  EXPECT_EQ(document_->LinkedRows(), nullptr);
}


// A sheet whose plug-in texts name themselves: item 32 of list 12260 is
// "12260.32".
class TextedSheet : public CXDocument {
 public:
  TextedSheet() : CXDocument(nullptr, nullptr) { NewDocumentDefaults(); }
  void PluginString(int16_t list, int16_t index, VString* text) const override {
    const std::string name = std::to_string(list) + "." + std::to_string(index);
    text->SetCString(name.c_str(), 1);
  }
};

// The dialogs over the database's structure: People (Name, Salary, a BLOB
// Photo, a hidden Code), a hidden Archive and Blank, whose one field is
// hidden. A selection of five records gives field (t, f) the values
// 100 t + 10 f + 1 .. + 5; alerts are noted and confirmations counted.
class FieldDialogsTest : public SmallDialogsTest {
 protected:
  struct Field {
    const char* name;
    int16_t type;
    bool hidden;
  };
  struct Table {
    const char* name;
    bool shown;
    std::vector<Field> fields;
  };
  void SetUp() override {
    SmallDialogsTest::SetUp();
    if (HasFatalFailure()) return;
    document_ = std::make_unique<TextedSheet>();
    host_ = std::make_unique<ScriptedHost>();
    gHostEntry = ScriptedHost::Entry();
    tables_ = {{"People", true, {{"Name", 0, false}, {"Salary", 1, false}, {"Photo", 30, false}, {"Code", 9, true}}},
               {"Archive", false, {{"Old", 0, false}}},
               {"Blank", true, {{"Body", 2, true}}}};
    const auto table = [this](const EntryParamBlock* b) {
      return b->first >= 1 && size_t(b->first) <= tables_.size() ? &tables_[size_t(b->first - 1)] : nullptr;
    };
    host_->Answer(301, [](EntryParamBlock* b) { b->long1 = 0; });
    host_->Answer(9, [this](EntryParamBlock* b) { b->long1 = int32_t(tables_.size()); });
    host_->Answer(10, [table](EntryParamBlock* b) {
      if (const Table* t = table(b)) b->long1 = int32_t(t->fields.size());
      else b->error = 4001;
    });
    host_->Answer(11, [table](EntryParamBlock* b) {
      const Table* t = table(b);
      if (!t) return void(b->error = 4001);
      PutPascal(b->text, t->name);
      b->long3 = t->shown ? 1 : 0;
    });
    host_->Answer(12, [table](EntryParamBlock* b) {
      const Table* t = table(b);
      if (!t || b->second < 1 || size_t(b->second) > t->fields.size()) return void(b->error = 4003);
      const Field& f = t->fields[size_t(b->second - 1)];
      PutPascal(b->text, f.name);
      b->long1 = f.type;
      b->long4 = f.hidden ? 1 << 8 : 0;
    });
    host_->Answer(50, [this](EntryParamBlock* b) {
      const std::string text(reinterpret_cast<const char*>(b->text) + 1, b->text[0]);
      b->first = b->second = 0;
      for (size_t t = 0; t < tables_.size(); ++t) {
        const std::string head = std::string("[") + tables_[t].name + "]";
        if (text.compare(0, head.size(), head) != 0) continue;
        b->first = int16_t(t + 1);
        for (size_t f = 0; f < tables_[t].fields.size(); ++f)
          if (text.substr(head.size()) == tables_[t].fields[f].name) b->second = int16_t(f + 1);
      }
    });
    host_->Answer(6, [](EntryParamBlock* b) { b->long1 = 5; });
    host_->Answer(EX_SELECTION_VALUES_GET, [this](EntryParamBlock* b) {
      const auto* request = reinterpret_cast<const uint8_t*>(*static_cast<Handle>(b->handle));
      int16_t table = 0, items = 0;
      std::memcpy(&table, request + 8, 2);
      std::memcpy(&items, request + 10, 2);
      importedFrom_ = table;
      MemStream stream{};
      MemStreamOpen(&stream, 0, 0);
      for (int16_t i = 0; i < items; ++i) {
        int16_t t = 0, f = 0;
        std::memcpy(&t, request + 12 + 4 * i, 2);
        std::memcpy(&f, request + 14 + 4 * i, 2);
        TaggedValue array{};
        array.tag = kTagRealArray;
        ASSERT_TRUE(ArrayResize(&array, 5));
        for (int32_t r = 1; r <= 5; ++r) ArraySetReal(&array, r, 100 * t + 10 * f + r);
        ASSERT_EQ(MemStreamWriteValue(&stream, &array), 0);
        ClearValue(&array);
      }
      b->handle = MemStreamTrim(&stream);
    });
    for (int16_t code : {13, 14}) host_->Answer(code, [this, code](EntryParamBlock* b) { asked_[code] = b->first; });
    host_->Answer(EX_ALERT, [this](EntryParamBlock* b) {
      const auto* text = reinterpret_cast<const uint8_t*>(b->long1);
      alerts_.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
    });
    host_->Answer(EX_CONFIRM, [this](EntryParamBlock* b) {
      ++questions_;
      b->long2 = confirm_ ? 1 : 0;
    });
  }
  void TearDown() override {
    SmallDialogsTest::TearDown();
    host_.reset();
  }
  static void PutPascal(uint8_t* field, const char* text) {
    field[0] = uint8_t(std::strlen(text));
    std::memcpy(field + 1, text, field[0]);
  }
  double At(int32_t column, int32_t row) {
    std::unique_ptr<VValue> value(document_->GetCellValue(column, row));
    return value ? value->GetReal() : -1;
  }
  // The linked cells of the sheet as "B3 field 1 2" or "A1 variable vName".
  std::vector<std::string> Links() {
    std::vector<std::string> out;
    for (int32_t column = 1; column <= 4; ++column) {
      for (int32_t row = 1; row <= 4; ++row) {
        CXCell* cell = document_->CellAt(column, row);
        if (!cell || !cell->IsLinked()) continue;
        VStr<31> reference;
        CXLinkedCells::CellReference(column, row, &reference);
        std::string text = SmallText(reference);
        if (auto* field = dynamic_cast<CXFieldCell*>(cell))
          text += " field " + std::to_string(field->Table()) + " " + std::to_string(field->Field());
        else if (auto* variable = dynamic_cast<CXVariableCell*>(cell))
          text += " variable " + SmallText(variable->Name());
        out.push_back(text);
      }
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  void LinkField(int32_t column, int32_t row, int16_t table, int16_t field) {
    document_->StoreLinkedCell(column, row, new CXFieldCell(column, row, table, field));
  }
  void LinkVariable(int32_t column, int32_t row, const char* name) {
    VStr<31> text;
    text.SetCString(name, 1);
    document_->StoreLinkedCell(column, row, new CXVariableCell(column, row, &text));
  }

  std::unique_ptr<ScriptedHost> host_;
  std::vector<Table> tables_;
  std::map<int16_t, int16_t> asked_;
  int16_t importedFrom_ = 0;
  std::vector<std::string> alerts_;
  int32_t questions_ = 0;
  bool confirm_ = true;
};

// The import dialog, started on a chosen item of "popTables", notes the
// fields it holds when OK is clicked.
class ImportFieldsProbe : public CXImportFields {
 public:
  ImportFieldsProbe(CXDocument* owner, int32_t table) : CXImportFields(owner), table_(table) {}
  std::vector<std::string> items;

 protected:
  bool LoadValues() override {
    if (table_ > 0) (void)SetObjectLong("popTables", table_);
    return CXImportFields::LoadValues();
  }
  void ObjectHit(const char* name, int16_t option) override {
    if (std::strcmp(name, "bOK") == 0) {
      for (int32_t i = 1; i <= GetListObjectValue("arFields"); ++i) {
        VStr<255> text;
        GetObjectItemText("arFields", i, &text);
        items.push_back(SmallText(text));
      }
    }
    CXImportFields::ObjectHit(name, option);
  }

 private:
  int32_t table_;
};

// The list of fields starts with the first shown field of the first shown
// table; new fields go at the end, a paste before the chosen item, a table
// without shown fields gives an empty item, which OK skips: each named
// field fills its column from the current cell, the empty one's column is
// left, with an alert.
TEST_F(FieldDialogsTest, TheImportFieldsDialogFillsAColumnPerListedField) {
  struct Case {
    const char* what;
    int32_t table;  // the item of "popTables" chosen at the start, 0 as it opens
    std::vector<Step> steps;
    bool accepted;
    std::vector<std::string> items;
    int16_t importedFrom;
  } cases[] = {
      {"as it opens", 0, {{"bOK", nullptr}}, true, {"[People]Name"}, 1},
      {"new fields follow", 0, {{"bNew", nullptr}, {"bOK", nullptr}}, true, {"[People]Name", "[People]Name"}, 1},
      {"no shown field", 2, {{"bNew", nullptr}, {"bOK", nullptr}}, true, {"[People]Name", ""}, 3},
      {"pasted before the chosen item", 2, {{"bCopy", nullptr}, {"bNew", nullptr}, {"bPaste", nullptr}, {"bOK", nullptr}},
       true, {"[People]Name", "[People]Name", ""}, 3},
      {"the chosen item deleted", 2, {{"bNew", nullptr}, {"bDelete", nullptr}, {"bOK", nullptr}}, true,
       {"[People]Name"}, 3},
      {"nothing copied to paste", 0, {{"bPaste", nullptr}, {"bOK", nullptr}}, true, {"[People]Name"}, 1},
      {"reset leaves nothing to import", 0, {{"bReset", nullptr}, {"bOK", nullptr}}, false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    document_ = std::make_unique<TextedSheet>();
    document_->SetCurrentCell(2, 3);
    importedFrom_ = 0;
    alerts_.clear();
    ImportFieldsProbe dialog(document_.get(), c.table);
    EXPECT_EQ(Run(&dialog, "CXImportFields", c.steps), c.accepted);
    EXPECT_EQ(dialog.items, c.items);
    EXPECT_EQ(importedFrom_, c.importedFrom);
    int32_t empty = 0;
    for (size_t i = 0; i < c.items.size(); ++i) {
      const int32_t column = 2 + int32_t(i);
      if (c.items[i].empty()) {
        ++empty;
        EXPECT_EQ(document_->CellAt(column, 3), nullptr) << column;
      } else {
        EXPECT_EQ(At(column, 3), 111) << column;
        EXPECT_EQ(At(column, 7), 115) << column;
        EXPECT_EQ(document_->CellAt(column, 8), nullptr) << column;
      }
    }
    EXPECT_EQ(alerts_, std::vector<std::string>(size_t(empty), "12269.18"));
    EXPECT_EQ(document_->CellAt(2, 2), nullptr);
  }
}

// Query and sort are the host's, on the chosen table's real number.
TEST_F(FieldDialogsTest, TheImportFieldsDialogHasTheHostQueryAndSortTheTable) {
  CXImportFields dialog(document_.get());
  EXPECT_FALSE(Run(&dialog, "CXImportFields", {{"bSort", nullptr}, {"bSearch", nullptr}, {"bCancel", nullptr}}));
  EXPECT_EQ(asked_[13], 1);
  EXPECT_EQ(asked_[14], 1);
  EXPECT_EQ(document_->CellAt(1, 1), nullptr);
}

// The linked cells dialog started with a field of "listFields", a link
// chosen and a variable's name, noting the radio buttons as it opens and the link chosen after a
// deletion.
class LinkedCellsProbe : public CXLinkedCells {
 public:
  LinkedCellsProbe(CXDocument* owner, int32_t field, int32_t link, const char* variable = nullptr)
      : CXLinkedCells(owner), field_(field), link_(link), variable_(variable) {}
  int32_t r1 = -1, r2 = -1, chosenAfterDelete = -1;

 protected:
  bool LoadValues() override {
    if (link_ > 0) {
      (void)SetObjectLong("arLinkNames", link_);
      (void)SetObjectLong("arLinkCells", link_);
    }
    const bool answer = CXLinkedCells::LoadValues();
    r1 = GetObjectLong("r1");
    r2 = GetObjectLong("r2");
    if (field_ > 0) (void)SetObjectLong("listFields", field_);
    if (variable_) {
      VStr<63> name;
      name.SetCString(variable_, 1);
      (void)SetObjectText("vVarName", &name);
    }
    return answer;
  }
  void ObjectHit(const char* name, int16_t option) override {
    CXLinkedCells::ObjectHit(name, option);
    if (std::strcmp(name, "bDelete") == 0) chosenAfterDelete = GetObjectLong("arLinkCells");
  }

 private:
  int32_t field_, link_;
  const char* variable_;
};

// A variable for the current cell and a field for a typed cell: both are
// written on OK (the field list holds Name and Salary only), and the area
// is told of both cells.
TEST_F(FieldDialogsTest, TheLinkedCellsDialogLinksTheCurrentAndATypedCell) {
  document_->SetCurrentCell(2, 3);
  document_->ClearModified();
  LinkedCellsProbe dialog(document_.get(), 2, 0);
  EXPECT_TRUE(Run(&dialog, "CXLinkedCells",
                  {{"r2", nullptr}, {"vCell", nullptr}, {nullptr, "A1"}, {"t1", nullptr}, {"bAdd", nullptr},
                   {"r1", nullptr}, {"t2", nullptr}, {"vVarName", nullptr}, {nullptr, "vTotal"}, {"bAdd", nullptr},
                   {"bOK", nullptr}}));
  EXPECT_EQ(dialog.r1, 1);
  EXPECT_EQ(Links(), (std::vector<std::string>{"A1 field 1 2", "B3 variable vTotal"}));
  EXPECT_EQ(document_->ChangedCells(), (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 3}}));
  EXPECT_TRUE(document_->IsModified());
  EXPECT_TRUE(alerts_.empty());
}

// A reference that names no cell of the sheet, a local variable and one
// the sheet does not allow are refused with an alert; nothing is linked.
TEST_F(FieldDialogsTest, TheLinkedCellsDialogRefusesBadCellsAndLocalVariables) {
  struct Case {
    const char* what;
    const char* cell;  // null: the current cell
    const char* variable;
    bool restricted;
    const char* alert;
  } cases[] = {{"row 0", "A0", "vOne", false, "12260.32"},
               {"no row", "Q", "vOne", false, "12260.32"},
               {"no column", "7", "vOne", false, "12260.32"},
               {"past the last row", "A99999999", "vOne", false, "12260.32"},
               {"past every column", "ZZZZZZZZ1", "vOne", false, "12260.32"},
               {"letters after the row", "B2C", "vOne", false, "12260.32"},
               {"a local variable", nullptr, "$local", false, "12260.54"},
               {"not allowed by the sheet", nullptr, "vOne", true, "12260.54"}};
  document_->SetCurrentCell(1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    alerts_.clear();
    document_->Store().restricted = c.restricted ? 1 : 0;
    std::vector<Step> steps;
    if (c.cell) steps = {{"r2", nullptr}, {"vCell", nullptr}, {nullptr, c.cell}};
    steps.push_back({"bAdd", nullptr});
    steps.push_back({"bOK", nullptr});
    LinkedCellsProbe dialog(document_.get(), 0, 0, c.variable);
    EXPECT_TRUE(Run(&dialog, "CXLinkedCells", steps));
    EXPECT_EQ(alerts_, std::vector<std::string>{c.alert});
    EXPECT_TRUE(Links().empty());
  }
  document_->Store().restricted = 0;
}

// Linking a cell that has a link asks first: refused, the old link stays;
// agreed, the new one takes its place, one entry per cell.
TEST_F(FieldDialogsTest, TheLinkedCellsDialogReplacesALinkAfterConfirmation) {
  for (const bool agree : {false, true}) {
    SCOPED_TRACE(agree);
    LinkField(2, 3, 1, 1);
    document_->SetCurrentCell(2, 3);
    confirm_ = agree;
    questions_ = 0;
    CXLinkedCells dialog(document_.get());
    EXPECT_TRUE(Run(&dialog, "CXLinkedCells",
                    {{"t2", nullptr}, {"vVarName", nullptr}, {nullptr, "vNew"}, {"bAdd", nullptr}, {"bOK", nullptr}}));
    EXPECT_EQ(questions_, 1);
    EXPECT_EQ(dialog.Entries().size(), 1u);
    EXPECT_EQ(Links(), (std::vector<std::string>{agree ? "B3 variable vNew" : "B3 field 1 1"}));
  }
}

// Clearing and deleting: the cells whose links went are emptied on OK; a
// deleted last entry leaves the new last one chosen; a cancel keeps every
// link; a sheet without current cell opens on a typed cell.
TEST_F(FieldDialogsTest, TheLinkedCellsDialogDeletesAndClearsLinksOnOK) {
  LinkVariable(1, 1, "vOne");
  LinkField(2, 2, 1, 2);
  LinkVariable(3, 3, "vThree");
  document_->SetCurrentCell(0, 0);
  {
    LinkedCellsProbe dialog(document_.get(), 0, 0);
    EXPECT_FALSE(Run(&dialog, "CXLinkedCells", {{"bClear", nullptr}, {"bCancel", nullptr}}));
    EXPECT_EQ(dialog.r1, 0);
    EXPECT_EQ(dialog.r2, 1);
  }
  EXPECT_EQ(Links().size(), 3u);
  {
    LinkedCellsProbe dialog(document_.get(), 0, 3);
    EXPECT_TRUE(Run(&dialog, "CXLinkedCells", {{"bDelete", nullptr}, {"bOK", nullptr}}));
    EXPECT_EQ(dialog.chosenAfterDelete, 2);
  }
  EXPECT_EQ(Links(), (std::vector<std::string>{"A1 variable vOne", "B2 field 1 2"}));
  {
    CXLinkedCells dialog(document_.get());
    EXPECT_TRUE(Run(&dialog, "CXLinkedCells", {{"bClear", nullptr}, {"bOK", nullptr}}));
  }
  EXPECT_TRUE(Links().empty());
}

// The linked columns dialog whose delete takes the second item of
// "arLinkCols".
class LinkedColumnsProbe : public CXLinkedColumns {
 public:
  LinkedColumnsProbe(CXDocument* owner) : CXLinkedColumns(owner, 1, false) {}

 protected:
  void ObjectHit(const char* name, int16_t option) override {
    if (std::strcmp(name, "bDelete") == 0) (void)SetObjectLong("arLinkCols", 2);
    CXLinkedColumns::ObjectHit(name, option);
  }
};

// Field links: each add links the chosen field to the next column and
// moves the choice to the next field (BLOBs are not listed); deleting B
// moves C to B, and the next link goes to C. OK makes them the sheet's
// linked columns over the first shown table.
TEST_F(FieldDialogsTest, TheLinkedColumnsDialogLinksConsecutiveFieldsToConsecutiveColumns) {
  LinkedColumnsProbe dialog(document_.get());
  EXPECT_EQ(dialog.NextColumn(), 1);
  EXPECT_TRUE(Run(&dialog, "CXLinkedColumns",
                  {{"bAdd", nullptr}, {"bAdd", nullptr}, {"bAdd", nullptr}, {"bDelete", nullptr}, {"bAdd", nullptr},
                   {"bOK", nullptr}}));
  EXPECT_EQ(dialog.Table(), 1);
  ASSERT_NE(document_->LinkedRows(), nullptr);
  EXPECT_EQ(document_->LinkedRows()->MasterTable(), 1);
  std::vector<std::string> links;
  for (const auto& link : document_->LinkedRows()->Links()) {
    const auto* field = dynamic_cast<const CXFieldColumnLink*>(link.get());
    ASSERT_NE(field, nullptr);
    links.push_back(std::to_string(link->GetColumn()) + ":" + std::to_string(field->Field()));
  }
  EXPECT_EQ(links, (std::vector<std::string>{"1:1", "2:4", "3:4"}));
}

// The search and sort dialogs over a sheet of a package that reads the
// plug-in's built resources, so that the lists hold their texts.
class SearchSortDialogsTest : public SmallDialogsTest {
 protected:
  void SetUp() override {
    SmallDialogsTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(AddForm(12680, "CXSort", SmallFormText("CXSort")));
    // The built resources, copied into the test's own drive.
    const std::string built = Sandbox::ReadFile(std::string(QZ_BUILT_PLUGINS) + "/QZView.RSR");
    ASSERT_FALSE(built.empty());
    sandbox_.WriteFile("C/QZView.RSR", built);
    pluginFile_ = OpenResourceFile(reinterpret_cast<ConstStringPtr>("\x0d" "C:\\QZView.RSR"));
    ASSERT_GT(pluginFile_, 0);
    SetResourceSwapProc(pluginFile_, SwapRsrcProc);
    SelectResourceFile(file_);
    resources_ = std::make_unique<VResFile>(pluginFile_);
    package_ = std::make_unique<CXPackage>(0x700, &version_, resources_.get());
    sheet_ = std::make_unique<CXDocument>(package_.get(), nullptr);
    sheet_->NewDocumentDefaults();
  }
  void TearDown() override {
    CXSetNumberRequest(nullptr);
    sheet_.reset();
    package_.reset();
    resources_.reset();
    if (pluginFile_ > 0) CloseResourceFile(pluginFile_);
    SmallDialogsTest::TearDown();
  }
  void Text(int32_t column, int32_t row, const char* text) {
    auto* value = new VUniString();
    value->SetCString(text, 1);
    sheet_->CommitCellValue(column, row, new CXValueCell(value));
  }
  std::string TextAt(int32_t column, int32_t row) {
    std::unique_ptr<VValue> value(sheet_->GetCellValue(column, row));
    if (!value) return "";
    VUniString text;
    value->GetString(&text, nullptr);
    return SmallText(text);
  }

  int16_t pluginFile_ = -1;
  int32_t version_ = 0;
  std::unique_ptr<VResFile> resources_;
  std::unique_ptr<CXPackage> package_;
  std::unique_ptr<CXDocument> sheet_;
};

// The lists show the record's values when the dialog opens and a choice
// goes into the record at once, checking its selection box, also when the
// dialog is cancelled afterwards.
TEST_F(SearchSortDialogsTest, TheSearchListsShowAndSetTheRecord) {
  VUniString font;
  font.SetCString("Courier", 1);
  const int16_t courier = sheet_->Fonts()->Add(&font);
  VUniString zeta, alpha;
  zeta.SetCString("zeta", 1);
  alpha.SetCString("alpha", 1);
  const int16_t zetaId = sheet_->Formats()->Add(&zeta);
  const int16_t alphaId = sheet_->Formats()->Add(&alpha);
  CXSetNumberRequest([](const VString*, int32_t, int32_t* answer) {
    *answer = 200;
    return true;
  });
  const int32_t fonts = sheet_->Fonts()->Count();
  struct Case {
    const char* list;
    int16_t item;
    int32_t box;
  };
  const Case cases[] = {
      {"arFontNames", int16_t(fonts), kCXSelectFont},
      {"arFontSizes", 8, kCXSelectSize},
      {"arEvenTextColors", 9, kCXSelectEvenText},
      {"arOddBackColors", 3, kCXSelectOddBackground},
      {"arNumericFormats", 20, kCXSelectNumeric},
      {"arStringFormats", 1, kCXSelectString},
      {"arPictureFormats", 4, kCXSelectPicture},
  };
  CXSearchSettings settings;
  settings.searched.colours[0] = 0x123456;
  settings.searched.colours[3] = kCXNoBackground;
  settings.searched.formats[0] = zetaId;
  settings.searched.formats[1] = alphaId;
  MenuResponder menus;
  std::vector<Step> steps;
  for (const Case& c : cases) {
    menus.ChoosePopUpItem(c.item);
    steps.push_back({c.list, nullptr});
  }
  steps.push_back({"bCancel", nullptr});
  CXSearch dialog(sheet_.get(), &settings);
  EXPECT_FALSE(Run(&dialog, "CXSearch", steps));
  EXPECT_EQ(dialog.BuiltInNumericCount(), 18);
  EXPECT_EQ(dialog.OwnFormatCount(), 2);
  // Each pop-up showed the record's value checked: a colour of no list
  // item the chooser's item, no background item 1, the formats by name.
  ASSERT_EQ(menus.Questions().size(), std::size(cases));
  const int16_t shown[] = {0, 8, 9, 1, 21, 2, 0};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].list);
    const auto& marks = menus.Questions()[i].marks;
    for (size_t m = 0; m < marks.size(); ++m) EXPECT_EQ(marks[m] != 0, int16_t(m + 1) == shown[i]) << m + 1;
    EXPECT_EQ(settings.selection[cases[i].box], 1);
  }
  EXPECT_EQ(settings.searched.font, courier);
  EXPECT_EQ(settings.searched.size, 127);
  // The chooser cancelled: the colour stays.
  EXPECT_EQ(settings.searched.colours[0], 0x123456);
  EXPECT_EQ(settings.searched.colours[3], GetStandardColor(13));
  EXPECT_EQ(settings.searched.formats[0], alphaId);
  EXPECT_EQ(settings.searched.formats[1], 0);
  EXPECT_EQ(settings.searched.formats[4], 4);
  EXPECT_EQ(settings.selection[kCXSelectFace], 0);
}

// Select all puts every cell holding the text into the selection, the first
// one current, and leaves the dialog open; find again repeats the search,
// and before any dialog it does nothing.
TEST_F(SearchSortDialogsTest, SelectAllTakesEveryMatchAndFindAgainRepeats) {
  CXSearchSettings settings;
  sheet_->SetCurrentCell(4, 4);
  settings.FindAgain(sheet_.get());
  EXPECT_EQ(sheet_->GetCurrentColumn(), 4);
  EXPECT_EQ(sheet_->GetCurrentRow(), 4);
  for (const auto& [column, row] : {std::pair{2, 1}, std::pair{1, 3}, std::pair{3, 5}}) Text(column, row, "pear");
  Text(2, 2, "apple");
  CXSearch dialog(sheet_.get(), &settings);
  EXPECT_FALSE(Run(&dialog, "CXSearch", {{"vToFind", nullptr}, {nullptr, "pear"}, {"bSelect", nullptr},
                                         {"bCancel", nullptr}}));
  int32_t column = 0, row = 0;
  sheet_->GetCurrentCell(&column, &row);
  const int32_t first[2] = {column, row};
  int32_t selected = 0;
  for (const auto& [c, r] : {std::pair{2, 1}, std::pair{1, 3}, std::pair{3, 5}, std::pair{2, 2}}) {
    bool in = false;
    for (int32_t i = 1;; ++i) {
      VGridRange range{};
      if (!sheet_->GetSelectionRange(i, &range)) break;
      in = in || (c >= range.left && c <= range.right && r >= range.top && r <= range.bottom);
    }
    selected += in ? 1 : 0;
    EXPECT_EQ(in, TextAt(c, r) == "pear") << c << "," << r;
  }
  EXPECT_EQ(selected, 3);
  EXPECT_TRUE((first[0] == 2 && first[1] == 1) || (first[0] == 1 && first[1] == 3)) << first[0] << "," << first[1];
  // Find again from the current cell moves to another match.
  settings.FindAgain(sheet_.get());
  EXPECT_EQ(TextAt(sheet_->GetCurrentColumn(), sheet_->GetCurrentRow()), "pear");
  EXPECT_NE(sheet_->GetCurrentColumn() * 100 + sheet_->GetCurrentRow(), first[0] * 100 + first[1]);
}

// The sort dialog: the first key from the key cell (moved into the block),
// the keys up to the first empty one, each with its order; the columns
// sorted by rows with "r2"; cancelled nothing moves.
TEST_F(SearchSortDialogsTest, TheSortDialogSortsTheBlockByItsKeys) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool accepted;
    std::vector<std::string> columnA, columnB, rowOne;
  };
  const std::vector<Case> cases = {
      {"the key cell's column", {{"bOK", nullptr}}, true, {"a", "b", "b", "c"}, {"2", "1", "3", "9"}, {}},
      {"both keys descending",
       {{"chkReverse1", nullptr}, {"vColRow2", nullptr}, {nullptr, "b"}, {"chkReverse2", nullptr}, {"bOK", nullptr}},
       true, {"c", "b", "b", "a"}, {"9", "3", "1", "2"}, {}},
      {"an empty second key ends the keys",
       {{"chkReverse1", nullptr}, {"vColRow3", nullptr}, {nullptr, "b"}, {"chkReverse3", nullptr}, {"bOK", nullptr}},
       true, {"c", "b", "b", "a"}, {"9", "1", "3", "2"}, {}},
      {"there and back refills the column", {{"r2", nullptr}, {"r1", nullptr}, {"bOK", nullptr}}, true,
       {"a", "b", "b", "c"}, {"2", "1", "3", "9"}, {}},
      {"the columns by the first row", {{"r2", nullptr}, {"bOK", nullptr}}, true, {}, {}, {"3", "b"}},
      {"cancelled", {{"chkReverse1", nullptr}, {"bCancel", nullptr}}, false, {"b", "a", "c", "b"},
       {"3", "2", "9", "1"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const char* a[] = {"b", "a", "c", "b"};
    const char* b[] = {"3", "2", "9", "1"};
    for (int32_t row = 1; row <= 4; ++row) {
      Text(1, row, a[row - 1]);
      Text(2, row, b[row - 1]);
    }
    // The key cell lies outside the block: the block's first cell is taken.
    const VGridRange block(1, 1, 2, 4);
    sheet_->Select(&block, 0, 5, 7, false);
    ASSERT_EQ(sheet_->GetCurrentColumn(), 5);
    CXSort dialog(sheet_.get());
    EXPECT_EQ(Run(&dialog, "CXSort", c.steps), c.accepted);
    EXPECT_EQ(dialog.KeyColumn(), 1);
    EXPECT_EQ(dialog.KeyRow(), 1);
    for (int32_t row = 1; row <= int32_t(c.columnA.size()); ++row) {
      EXPECT_EQ(TextAt(1, row), c.columnA[size_t(row - 1)]) << row;
      EXPECT_EQ(TextAt(2, row), c.columnB[size_t(row - 1)]) << row;
    }
    for (int32_t column = 1; column <= int32_t(c.rowOne.size()); ++column)
      EXPECT_EQ(TextAt(column, 1), c.rowOne[size_t(column - 1)]) << column;
  }
  // An empty selection: the dialog does not open.
  sheet_->SelectNone(1, 1, false);
  CXSort none(sheet_.get());
  InputScript script;
  EXPECT_FALSE(none.DoModal(0));
  EXPECT_EQ(script.CancelsTyped(), 0);
}

// The replace dialog's two sides fill the searched and the replacement
// values apart, and replace all puts the replacement size into every cell
// of the searched text.
TEST_F(SearchSortDialogsTest, TheReplaceListsFillBothSides) {
  for (const auto& [column, row] : {std::pair{1, 2}, std::pair{3, 1}}) Text(column, row, "fig");
  Text(2, 2, "kiwi");
  CXCellAttributes plain;
  sheet_->EffectiveAttributes(1, 2, &plain);
  ASSERT_NE(plain.text.size, 24);
  CXSearchSettings settings;
  settings.searched.size = plain.text.size;
  settings.replacement.size = 12;
  settings.replacementText.SetCString("fig", 1);
  MenuResponder menus;
  for (int16_t item : {3, 2, 6, 5}) menus.ChoosePopUpItem(item);
  CXReplace dialog(sheet_.get(), &settings);
  EXPECT_FALSE(Run(&dialog, "CXReplace",
                   {{"arSearchEvenTextColors", nullptr}, {"arReplaceEvenTextColors", nullptr},
                    {"arReplaceFontSizes", nullptr}, {"arReplaceNumericFormats", nullptr},
                    {"chkEvenTextColor", nullptr}, {"chkNumericFormat", nullptr}, {"vToFind", nullptr},
                    {nullptr, "fig"}, {"bReplaceAll", nullptr},
                    {"bCancel", nullptr}}));
  EXPECT_EQ(settings.searched.colours[0], GetStandardColor(12));
  EXPECT_EQ(settings.replacement.colours[0], GetStandardColor(13));
  EXPECT_EQ(settings.searched.size, plain.text.size);
  EXPECT_EQ(settings.replacement.size, 24);
  EXPECT_EQ(settings.replacement.formats[0], 4);
  EXPECT_EQ(settings.searched.formats[0], 0);
  // The replacement size list showed 12 (item 3) checked when opened.
  ASSERT_EQ(menus.Questions().size(), 4u);
  ASSERT_GT(menus.Questions()[2].marks.size(), 2u);
  EXPECT_NE(menus.Questions()[2].marks[2], 0);
  // The colour and format boxes were cleared again: only the size is
  // replaced, in the cells of the text.
  EXPECT_EQ(settings.selection[kCXSelectSize], 1);
  for (const auto& [column, row] : {std::pair{1, 2}, std::pair{3, 1}, std::pair{2, 2}}) {
    CXCellAttributes attributes;
    sheet_->EffectiveAttributes(column, row, &attributes);
    EXPECT_EQ(attributes.text.size == 24, TextAt(column, row) == "fig") << column << "," << row;
  }
}

}  // namespace qzview_small_dialogs_test
