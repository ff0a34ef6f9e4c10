// The sheet's border, cell name, go-to-name, display format and input
// filter dialogs through the program's host chain: the forms of the
// plug-in's resources, answered by scripted clicks and typing; what the
// user set is then read from the document. Input that runs out cancels.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_variables_entries.h"
#include "forms/runtime/form_host.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/vdial_qz.h"
#include "framework/core/io/vsystem.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/port/vport.h"
#include "platform/gdi/gdi.h"
#include "platform/gfx/surface.h"
#include "platform/testkit/golden_images.h"
#include "platform/tbx/colour_picker.h"
#include "platform/testkit/input_script.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/qzview/area/cx_area_seams.h"
#include "plugins/qzview/dialogs/cx_border_dialog.h"
#include "plugins/qzview/dialogs/cx_list_dialogs.h"
#include "plugins/qzview/dialogs/cx_names_dialogs.h"
#include "plugins/qzview/dialogs/cx_small_dialogs.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_undo.h"
#include "tests/forms/dialogs/dialog_fixture.h"
#include "shell/wiring/screen_wiring.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/endtoend/program_form_reset.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace qzview_sheet_dialogs_test {

std::string SheetFormText(const char* file) {
  std::ifstream in(std::string(QZ_QZVIEW_FORMS) + "/" + file + ".qzform");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Text(const VString& text) {
  char out[512];
  text.GetCString(out, sizeof out, 0);
  return out;
}

VUniString Uni(const char* text) {
  VUniString s;
  s.SetCString(text, 1);
  return s;
}

// A plug-in area object of an open form, sent events as the host does.
struct SheetFormArea {
  explicit SheetFormArea(const char* objectName) {
    name[0] = uint8_t(std::strlen(objectName));
    std::memcpy(name + 1, objectName, name[0]);
  }
  intptr_t Send(int16_t kind) {
    record = AreaEventRecord{};
    record.kind = kind;
    block = AreaEventBlock{&record, &rect, name, &slot};
    char text[32] = {};
    std::memcpy(text, name + 1, name[0]);
    return VDialQZ::AreaCallback(&block, text, slot, kind);
  }
  AreaEventRecord record{};
  Rect rect{12, 12, 204, 112};
  Str31 name{};
  intptr_t slot = 0;
  AreaEventBlock block{};
};

class SheetDialogsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    int16_t id = 12650;
    for (const char* form : {"CXCellBorder", "CXCellName", "CXGotoName", "CXFormats", "CXFilters", "CXInsertCells"}) {
      const std::string text = SheetFormText(form);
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
    CloseResourceFile(file_);
    file_ = -1;
    handles_ = LiveHandleCount();
    DialogTest::TearDown();
  }

  // A click on an object (on its first line for a list), or typing.
  struct Step {
    const char* object;  // null: type the text
    const char* text;
  };
  static Point ObjectPoint(const char* form, const char* object) {
    DialogRecord* d = DlgOpen(form, &kDialogEmptyRect, 1, 0, 0, nullptr, 0);
    EXPECT_NE(d, nullptr) << form;
    if (!d) return Point{0, 0};
    Rect r{}, content{};
    DlgGetObjectRect(d, object, &r);
    GetPortGlobalRect(&d->window->port, &content);
    DlgClose(d);
    const bool list = std::strncmp(object, "ar", 2) == 0;
    const int16_t v = int16_t(content.top + (list ? r.top + 6 : (r.top + r.bottom) / 2));
    return Point{v, int16_t(content.left + r.left + 6)};
  }
  static bool Run(VDialQZ* dialog, const char* form, const std::vector<Step>& steps) {
    std::vector<Point> points;
    for (const Step& s : steps) points.push_back(s.object ? ObjectPoint(form, s.object) : Point{0, 0});
    InputScript script;
    for (size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].object)
        script.Click(points[i].h, points[i].v);
      else
        script.Type(steps[i].text);
    }
    return dialog->DoModal(0);
  }
  void SelectBlock(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    VGridRange range(left, top, right, bottom);
    document_->Select(&range, 0, left, top, false);
  }
  CXBorderSet SelectionSet() {
    CXBorderSet set;
    document_->GetSelectionBorderSet(&set);
    return set;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (int32_t i = 1; i <= document_->Names().Count(); ++i)
      out.push_back(Text(document_->Names().At(i).name) + "@" + std::to_string(document_->Names().At(i).column) +
                    "," + std::to_string(document_->Names().At(i).row));
    return out;
  }

  VOpenDialogList openDialogs_;
  VOpenDialogList* savedDialogs_ = nullptr;
  HostEntryProc savedEntry_ = nullptr;
  std::unique_ptr<ConverterFixture> converter_;
  VSystem* savedSystem_ = nullptr;
  std::unique_ptr<CXDocument> document_;
};

// The border dialog with its two areas made as the host makes them, and a
// chooser cell chosen once it has loaded (0 leaves the dialog's choice).
class BorderDialogWithAreas : public CXCellBorderDialog {
 public:
  using CXCellBorderDialog::CXCellBorderDialog;
  int32_t chooserCell = 0;
  bool madeAreas = false;
  int32_t loadedCell = -1;
  int32_t loadedColour = -1;

 protected:
  bool LoadValues() override {
    if (!madeAreas) {
      madeAreas = true;
      chooser_.Send(16);
      preview_.Send(16);
    }
    const bool ok = CXCellBorderDialog::LoadValues();
    if (Chooser()) {
      loadedCell = Chooser()->GetChosen();
      loadedColour = Chooser()->Colour();
      if (chooserCell > 0) Chooser()->Choose(chooserCell);
      chooserCell = 0;  // a restore reloads as the dialog does
    }
    return ok;
  }
  void ObjectHit(const char* name, int16_t option) override {
    CXCellBorderDialog::ObjectHit(name, option);
    if (std::strcmp(name, "bRestore") == 0 && Chooser()) {
      loadedCell = Chooser()->GetChosen();
      loadedColour = Chooser()->Colour();
    }
  }

 private:
  SheetFormArea chooser_{"vChooser"};
  SheetFormArea preview_{"vPreview"};
};

// The line chooser's values stand for "unchanged", no line, the two thin
// lines and then types 1 to 12 (value v sits in cell v + 1; 11 is type 8).
TEST(SheetLineChooserTest, CellsStandForTheirLineTypes) {
  const struct {
    int32_t value;
    uint8_t type;
  } cases[] = {{256, 255}, {1, 0}, {2, 13}, {3, 14}, {4, 1}, {11, 8}, {12, 9}, {15, 12}, {0, 255}, {16, 255}};
  for (const auto& c : cases) EXPECT_EQ(CXLineChooser::LineTypeOf(c.value), c.type) << c.value;
}

// The colour menu: items 1 to 8 are standard colours, item 9 asks the
// picker from the current colour and keeps it when the pick is cancelled.
TEST(SheetColourMenuTest, ItemsGiveStandardColoursOrThePickersChoice) {
  VSystem system;
  VSystem* saved = gSystem;
  gSystem = &system;
  const struct {
    int32_t item;
    bool picker;
    bool answered;
    int32_t colour;
  } cases[] = {{1, false, true, 0x000000}, {8, false, true, 0xFFFFFF}, {9, true, true, 0x0000FF},
               {9, false, false, 0x123456}, {10, true, false, 0x123456}, {0, true, false, 0x123456}};
  for (const auto& c : cases) {
    const ColourPickerResponder red = [](ConstStringPtr, const RGBColor&, RGBColor* chosen, void*) {
      *chosen = RGBColor{0xFFFF, 0, 0};
      return true;
    };
    SetColourPickerResponder(c.picker ? red : nullptr, nullptr);
    int32_t colour = 0x123456;
    EXPECT_EQ(CXColourOfMenuItem(c.item, &colour), c.answered) << c.item;
    EXPECT_EQ(colour, c.colour) << c.item;
  }
  SetColourPickerResponder(nullptr, nullptr);
  gSystem = saved;
}

// A type 8 line put by "bBorder" is stored as 8 on the left and top and as
// its mirror 9 on the right and bottom; the inner sides get no line. Undo
// takes the whole change back in one step.
TEST_F(SheetDialogsTest, TheFrameMirrorsTheLineOnTheRightAndBottom) {
  SelectBlock(2, 2, 4, 5);
  const CXBorderSet before = SelectionSet();
  BorderDialogWithAreas dialog(document_.get());
  dialog.chooserCell = 12;
  EXPECT_TRUE(Run(&dialog, "CXCellBorder", {{"bBorder", nullptr}, {"bOK", nullptr}}));
  ASSERT_NE(dialog.Chooser(), nullptr) << "the form's areas come through CreateAreaObject";
  ASSERT_NE(dialog.Preview(), nullptr);
  const CXBorderSet set = SelectionSet();
  EXPECT_EQ(set.lines[CXBorderSet::kLeft].type, 8);
  EXPECT_EQ(set.lines[CXBorderSet::kTop].type, 8);
  EXPECT_EQ(set.lines[CXBorderSet::kRight].type, 9);
  EXPECT_EQ(set.lines[CXBorderSet::kBottom].type, 9);
  EXPECT_EQ(set.lines[CXBorderSet::kInnerVertical].type, 0);
  EXPECT_EQ(set.lines[CXBorderSet::kInnerHorizontal].type, 0);
  EXPECT_EQ(set.lines[CXBorderSet::kLeft].GetColour(), 0) << "drawn in black";
  ASSERT_TRUE(document_->UndoList().CanUndo());
  document_->UndoList().Undo(document_.get());
  EXPECT_FALSE(SelectionSet().Differs(before)) << "the lines as they were";
}

// On one cell the inner sides' controls are disabled, so "bAll" does
// nothing; on a block it gives every side. Cancel and an unchanged OK
// leave the sheet and its undo list alone.
TEST_F(SheetDialogsTest, ThePatternsFollowTheShapeOfTheSelection) {
  struct Case {
    const char* what;
    CXRange block;
    std::vector<Step> steps;
    bool changed;
  } cases[] = {
      {"all on one cell", {3, 3, 3, 3}, {{"bAll", nullptr}, {"bOK", nullptr}}, false},
      {"all on a block", {3, 3, 4, 4}, {{"bAll", nullptr}, {"bOK", nullptr}}, true},
      {"frame then cancel", {3, 3, 4, 4}, {{"bBorder", nullptr}, {"bCancel", nullptr}}, false},
      {"nothing touched", {3, 3, 4, 4}, {{"bOK", nullptr}}, false},
      {"a box on and off again", {3, 3, 4, 4}, {{"chkTop", nullptr}, {"chkTop", nullptr}, {"bOK", nullptr}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    document_ = std::make_unique<CXDocument>(nullptr, nullptr);
    document_->NewDocumentDefaults();
    SelectBlock(c.block.left, c.block.top, c.block.right, c.block.bottom);
    BorderDialogWithAreas dialog(document_.get());
    dialog.chooserCell = 5;  // line type 1
    Run(&dialog, "CXCellBorder", c.steps);
    EXPECT_EQ(document_->UndoList().CanUndo(), c.changed);
    const CXBorderSet set = SelectionSet();
    EXPECT_EQ(set.lines[CXBorderSet::kInnerHorizontal].type == 1, c.changed);
  }
}

// "bRestore" reads the selection again and puts the chooser back on no
// line in black; a box cleared takes the side as loaded, not as the last
// pattern set it.
TEST_F(SheetDialogsTest, RestoreReadsTheSelectionAgain) {
  SelectBlock(2, 2, 3, 3);
  {
    BorderDialogWithAreas first(document_.get());
    first.chooserCell = 7;  // type 3
    EXPECT_TRUE(Run(&first, "CXCellBorder", {{"bBottom", nullptr}, {"bOK", nullptr}}));
  }
  ASSERT_EQ(SelectionSet().lines[CXBorderSet::kBottom].type, 3);
  BorderDialogWithAreas dialog(document_.get());
  dialog.chooserCell = 5;  // type 1
  EXPECT_FALSE(Run(&dialog, "CXCellBorder",
                   {{"bAll", nullptr}, {"chkBottom", nullptr}, {"bRestore", nullptr}, {"bCancel", nullptr}}));
  EXPECT_EQ(dialog.loadedCell, 2) << "no line";
  EXPECT_EQ(dialog.loadedColour, 0) << "black";
  EXPECT_FALSE(dialog.Block().Differs(dialog.Loaded()));
  BorderDialogWithAreas boxes(document_.get());
  boxes.chooserCell = 5;
  EXPECT_TRUE(Run(&boxes, "CXCellBorder", {{"bAll", nullptr}, {"chkBottom", nullptr}, {"bOK", nullptr}}));
  EXPECT_EQ(SelectionSet().lines[CXBorderSet::kBottom].type, 3) << "the bottom as loaded";
  EXPECT_EQ(SelectionSet().lines[CXBorderSet::kTop].type, 1);
}

// The preview of one cell draws the frame only; of a block with a mixed
// side, the inner sides and the mixed side as a wide grey line.
TEST_F(SheetDialogsTest, ThePreviewDrawsTheSidesOfTheSelection) {
  StartGraphics();
  gfx::Surface surface;
  ASSERT_EQ(surface.Create(344, 192, gfx::kWhite), 0);
  win::HDC dc = gdi::CreateSurfaceDC(&surface);
  {
    VPort port(dc, true);
    CXBorderPreview single(nullptr);
    single.SetSize(172, 192, 0);
    single.columns = single.rows = false;
    for (CXBorderLine& line : single.block.lines) line = CXBorderLine::FromColour(0, 0);
    single.Draw(&port);
    CXBorderPreview block(nullptr);
    block.SetSize(172, 192, 0);
    block.block.lines[CXBorderSet::kLeft] = CXBorderLine::FromColour(8, 0);
    block.block.lines[CXBorderSet::kTop] = CXBorderLine::FromColour(8, 0);
    block.block.lines[CXBorderSet::kRight] = CXBorderLine::FromColour(9, 0);
    block.block.lines[CXBorderSet::kBottom] = CXBorderLine::FromColour(9, 0);
    block.block.lines[CXBorderSet::kInnerVertical] = CXBorderLine::FromColour(1, 0xFF);
    block.block.lines[CXBorderSet::kInnerHorizontal] = CXBorderLine{255, 255, 255, 255};
    port.PushOriginOffset(172, 0);
    block.Draw(&port);
    port.PopOriginOffset();
  }
  win::DeleteDC(dc);
  EXPECT_TRUE(testkit::MatchesGolden(surface, QZ_QZVIEW_AREA_GOLDEN, QZ_PLUGINS_IMAGES, "border_dialog_previews"));
  EndGraphics();
}

// OK with the name the current cell already has takes it away and gives it
// again: two steps, undone one at a time.
TEST_F(SheetDialogsTest, OkWithTheCellsOwnNameIsTwoSteps) {
  VUniString total = Uni("total");
  document_->AddCellName(2, 12, &total);
  document_->UndoList().Clear();
  document_->SetCurrentCellQuietly(2, 12);
  CXCellNameDialog dialog(document_.get());
  EXPECT_TRUE(Run(&dialog, "CXCellName", {{"bOK", nullptr}}));
  EXPECT_EQ(Names(), std::vector<std::string>{"total@2,12"});
  document_->UndoList().Undo(document_.get());
  EXPECT_TRUE(Names().empty()) << "the second step gave the name";
  document_->UndoList().Undo(document_.get());
  EXPECT_EQ(Names(), std::vector<std::string>{"total@2,12"});
}

// Typed names: a new valid one goes to the current cell; one that fails
// the check beeps and the dialog stays; without names and current cell
// the dialog does not open.
TEST_F(SheetDialogsTest, TheTypedNameGoesToTheCurrentCell) {
  document_->SetCurrentCellQuietly(3, 4);
  {
    CXCellNameDialog dialog(document_.get());
    EXPECT_TRUE(Run(&dialog, "CXCellName", {{"vName", nullptr}, {nullptr, "rate"}, {"bOK", nullptr}}));
    EXPECT_EQ(Names(), std::vector<std::string>{"rate@3,4"});
  }
  {
    CXCellNameDialog dialog(document_.get());
    EXPECT_FALSE(Run(&dialog, "CXCellName", {{"vName", nullptr}, {nullptr, "1 bad"}, {"bOK", nullptr}}));
    EXPECT_EQ(Names(), std::vector<std::string>{"rate@3,4"});
  }
  CXDocument empty(nullptr, nullptr);
  empty.NewDocumentDefaults();
  empty.SetCurrentCellQuietly(0, 0);
  CXCellNameDialog none(&empty);
  InputScript script;
  EXPECT_FALSE(none.DoModal(0));
  EXPECT_EQ(script.CancelsTyped(), 0) << "no form opened";
}

// Deleting the only name empties both lists and disables OK: the click on
// OK then does nothing and the dialog is left cancelled, the name gone.
TEST_F(SheetDialogsTest, DeletingTheOnlyNameDisablesOk) {
  VUniString only = Uni("only");
  document_->AddCellName(5, 5, &only);
  document_->SetCurrentCellQuietly(1, 1);
  CXCellNameDialog dialog(document_.get());
  EXPECT_FALSE(Run(&dialog, "CXCellName", {{"arNames", nullptr}, {"bDelete", nullptr}, {"bOK", nullptr}}));
  EXPECT_TRUE(Names().empty());
}

// Go to name: the chosen name's cell becomes current; OK without a choice
// is disabled; a sheet without names does not open the dialog.
TEST_F(SheetDialogsTest, GoToNameMakesTheNamedCellCurrent) {
  VUniString far = Uni("far");
  document_->AddCellName(7, 30, &far);
  document_->SetCurrentCellQuietly(1, 1);
  {
    CXGotoNameDialog dialog(document_.get());
    EXPECT_FALSE(Run(&dialog, "CXGotoName", {{"bOK", nullptr}}));
    EXPECT_EQ(document_->GetCurrentColumn(), 1);
  }
  {
    CXGotoNameDialog dialog(document_.get());
    EXPECT_TRUE(Run(&dialog, "CXGotoName", {{"arCells", nullptr}, {"bOK", nullptr}}));
    EXPECT_EQ(document_->GetCurrentColumn(), 7);
    EXPECT_EQ(document_->GetCurrentRow(), 30);
  }
  CXDocument empty(nullptr, nullptr);
  empty.NewDocumentDefaults();
  CXGotoNameDialog none(&empty);
  InputScript script;
  EXPECT_FALSE(none.DoModal(0));
  EXPECT_EQ(script.CancelsTyped(), 0);
}

std::vector<std::string> FilterTexts(CXDocument* document) {
  std::vector<std::string> out;
  for (int32_t i = 1; i <= document->InputFilters().Count(); ++i) {
    const auto* entry = document->InputFilters().EntryAt(i);
    out.push_back(std::to_string(entry->number) + ":" + Text(entry->text));
  }
  return out;
}

// The filters: OK deletes the entries taken out by number and adds the new
// texts; a text added and deleted again leaves no trace; cancel drops all.
TEST_F(SheetDialogsTest, TheFilterListChangesOnlyOnOk) {
  struct Case {
    const char* what;
    std::vector<const char*> start;
    std::vector<Step> steps;
    std::vector<std::string> after;
  } cases[] = {
      {"two deleted in turn", {"aaa", "bbb", "ccc"},
       {{"arStrings", nullptr}, {"bDelete", nullptr}, {"bDelete", nullptr}, {"bOK", nullptr}},
       {"3:ccc"}},
      {"added", {"aaa", "bbb"},
       {{"vString", nullptr}, {nullptr, "xyz"}, {"bAdd", nullptr}, {"bOK", nullptr}},
       {"1:aaa", "2:bbb", "3:xyz"}},
      {"added and deleted again", {},
       {{"vString", nullptr}, {nullptr, "xyz"}, {"bAdd", nullptr}, {"arStrings", nullptr}, {"bDelete", nullptr},
        {"bOK", nullptr}},
       {}},
      {"deleted and cancelled", {"aaa", "bbb"},
       {{"arStrings", nullptr}, {"bDelete", nullptr}, {"bCancel", nullptr}},
       {"1:aaa", "2:bbb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    document_->InputFilters().Clear();
    for (const char* text : c.start) {
      VUniString t = Uni(text);
      (void)document_->InputFilters().NumberFor(&t);
    }
    CXFiltersDialog dialog(document_.get());
    Run(&dialog, "CXFilters", c.steps);
    EXPECT_EQ(FilterTexts(document_.get()), c.after);
  }
}

// The display formats: the format deleted is gone by its number and the
// sheet is modified.
TEST_F(SheetDialogsTest, TheFormatDeletedGoesByItsNumber) {
  for (const char* text : {"0.00", "#,##0", "0%"}) {
    VUniString t = Uni(text);
    (void)document_->Formats()->Add(&t);
  }
  const int32_t before = document_->Formats()->Count();
  const int16_t first = document_->Formats()->IdAt(0);
  document_->ClearModified();
  CXFormatsDialog dialog(document_.get());
  EXPECT_TRUE(Run(&dialog, "CXFormats", {{"arStrings", nullptr}, {"bDelete", nullptr}, {"bOK", nullptr}}));
  EXPECT_EQ(document_->Formats()->Count(), before - 1);
  EXPECT_EQ(document_->Formats()->Find(first), nullptr);
  EXPECT_TRUE(document_->IsModified());
}

// The area's border, names and go-to actions open these dialogs through
// the sheet's runner; with nothing clicked each is cancelled.
TEST_F(SheetDialogsTest, TheSheetsRunnerOpensTheseDialogs) {
  VUniString name = Uni("here");
  document_->AddCellName(1, 1, &name);
  document_->SetCurrentCellQuietly(1, 1);
  for (const char* form : {"CXCellBorder", "CXCellName", "CXGotoName", "CXFormats", "CXFilters"}) {
    CXAreaDialogCall call;
    call.name = form;
    call.document = document_.get();
    InputScript none;
    EXPECT_FALSE(CXRunSheetDialog(nullptr, &call)) << form;
    EXPECT_EQ(none.CancelsTyped(), 1) << form;
  }
}

}  // namespace qzview_sheet_dialogs_test
