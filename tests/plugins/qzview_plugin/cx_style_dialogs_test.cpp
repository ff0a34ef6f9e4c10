// The sheet's default styles and styles dialogs, answered by scripted
// clicks and pop-up choices through the program's host chain; the document
// is read afterwards. The sample cell they show is drawn against golden
// images.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/pictures/vpicture.h"
#include "framework/core/values/vstring_array.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/gdi/gdi.h"
#include "platform/gfx/surface.h"
#include "platform/tbx/cursors.h"
#include "platform/testkit/golden_images.h"
#include "plugins/qzview/area/cx_area_seams.h"
#include "plugins/qzview/dialogs/cx_style_dialogs.h"
#include "plugins/qzview/document/cx_view_routines.h"
#include "plugins/qzview/model/cx_cell.h"
#include "plugins/qzview/model/cx_text_layout.h"
#include "tests/plugins/qzview_plugin/sheet_dialog_fixture.h"

namespace qzview_style_dialogs_test {

using sheet_dialog_fixture::DialogStep;

class StyleDialogsTest : public sheet_dialog_fixture::SheetDialogTest {
 protected:
  std::vector<std::pair<int16_t, const char*>> Forms() const override {
    return {{12660, "CXDefaultStyles"}, {12661, "CXStyles"}};
  }
  void SetUp() override {
    SheetDialogTest::SetUp();
    if (HasFatalFailure()) return;
    // What the run time keeps for good is made by the first dialog.
    {
      InputScript idle;
      CXStyles warm(document_.get());
      warm.DoModal(0);
    }
    auto* value = new VUniString();
    value->SetCString("Total", 1);
    document_->CommitCellValue(2, 3, new CXValueCell(value));
    document_->SelectCell(2, 3, 0, 2, 3, true);
  }
  void TearDown() override {
    CXSetNumberRequest(nullptr);
    CXSetStyleNameRequest(nullptr);
    CXSetStyleAlerts(nullptr, nullptr);
    SheetDialogTest::TearDown();
  }
  CXCellAttributes Cell(int32_t column, int32_t row) const {
    CXCellAttributes out;
    (void)document_->ResolveAttributes(&out, column, row, true);
    return out;
  }
  int32_t LineHeightFor(const CXCellAttributes& set) const {
    VMeasuringPort port;
    CXApplyTextStyle(set.text, document_.get(), &port, true, 1, false);
    return port.GetLineHeight();
  }
};

// A larger cells font on OK raises the default row height to the new line
// height + 3; the size asked for through item 8 is kept within 0 to 127
// with a beep; cancelled, the document keeps its defaults.
TEST_F(StyleDialogsTest, TheDefaultStylesWriteTheCellsSetAndItsRowHeight) {
  const CXCellAttributes before = document_->DefaultsAt(0);
  {
    CXDefaultStyles dialog(document_.get());
    EXPECT_FALSE(Run(&dialog, "CXDefaultStyles", {{"arFontSizes", nullptr, 7}, {"bCancel"}}));
  }
  EXPECT_TRUE(document_->DefaultsAt(0).Equals(before));
  // Sizes OK cannot leave as they are, so Undo has something to take back.
  document_->SetRowHeight(9, 0, false);
  document_->SetColumnHeaderHeight(5);
  document_->SetRowHeaderWidth(7);
  {
    CXDefaultStyles dialog(document_.get());
    EXPECT_TRUE(Run(&dialog, "CXDefaultStyles", {{"arFontSizes", nullptr, 7}, {"bOK"}}));
  }
  EXPECT_EQ(document_->DefaultsAt(0).text.size, 36);
  const int32_t rowHeight = document_->GetRowHeight(0, false);
  const int16_t headerHeight = document_->GetColumnHeaderHeight();
  const int16_t headerWidth = document_->GetRowHeaderWidth();
  EXPECT_EQ(rowHeight, LineHeightFor(document_->DefaultsAt(0)) + 3);
  EXPECT_GT(rowHeight, LineHeightFor(before) + 3);
  EXPECT_GT(headerHeight, 5);
  EXPECT_GT(headerWidth, 7);
  document_->Undo();
  EXPECT_EQ(document_->DefaultsAt(0).text.size, before.text.size);
  EXPECT_EQ(document_->GetRowHeight(0, false), 9);
  EXPECT_EQ(document_->GetColumnHeaderHeight(), 5);
  EXPECT_EQ(document_->GetRowHeaderWidth(), 7);
  document_->Redo();
  EXPECT_EQ(document_->DefaultsAt(0).text.size, 36);
  EXPECT_EQ(document_->GetRowHeight(0, false), rowHeight);
  EXPECT_EQ(document_->GetColumnHeaderHeight(), headerHeight);
  EXPECT_EQ(document_->GetRowHeaderWidth(), headerWidth);
  document_->Undo();

  struct Case {
    int32_t typed;
    uint16_t stored;
    int32_t beeps;
  } cases[] = {{200, 127, 1}, {-4, 0, 1}, {20, 20, 0}};
  static int32_t typed = 0;
  CXSetNumberRequest([](const VString*, int32_t, int32_t* answer) {
    *answer = typed;
    return true;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    typed = c.typed;
    const int32_t beeps = BeepCount();
    CXDefaultStyles dialog(document_.get());
    EXPECT_TRUE(Run(&dialog, "CXDefaultStyles", {{"arFontSizes", nullptr, 8}, {"bOK"}}));
    EXPECT_EQ(document_->DefaultsAt(0).text.size, c.stored);
    EXPECT_EQ(BeepCount() - beeps, c.beeps);
  }
}

// A new named style gets the inherit items (a size of 255 shows as the
// inherit item and is kept); a name already taken is refused with the alert;
// nothing of it reaches the document before OK.
TEST_F(StyleDialogsTest, TheDefaultStylesMakeNamedStylesOnOKOnly) {
  static std::string answer;
  static int32_t alerts = 0;
  CXSetStyleNameRequest([](const VString*, VString* name) {
    name->SetCString(answer.c_str(), 1);
    return true;
  });
  CXSetStyleAlerts([](const VString*) { ++alerts; }, [](const VString*) { return true; });
  answer = "Heading";
  {
    CXDefaultStyles dialog(document_.get());
    EXPECT_FALSE(Run(&dialog, "CXDefaultStyles", {{"bNewStyle"}, {"bCancel"}}));
    EXPECT_NE(dialog.ShownStyle(), 0);
  }
  EXPECT_EQ(document_->Styles()->Count(), 0);
  {
    CXDefaultStyles dialog(document_.get());
    // The inherit item comes first: item 7 is the sixth size, 24 points.
    EXPECT_TRUE(Run(&dialog, "CXDefaultStyles", {{"bNewStyle"}, {"arFontSizes", nullptr, 7}, {"bOK"}}));
    EXPECT_EQ(dialog.Shown().text.size, 24);
  }
  VUniString heading;
  heading.SetCString("Heading", 1);
  const uint16_t id = document_->Styles()->FindByName(&heading);
  ASSERT_NE(id, kCXNoStyle);
  CXCellAttributes style;
  ASSERT_TRUE(document_->Styles()->GetAttributes(id, &style));
  EXPECT_EQ(style.text.size, 24);
  // The same name again: the alert, no second style.
  {
    CXDefaultStyles dialog(document_.get());
    EXPECT_TRUE(Run(&dialog, "CXDefaultStyles", {{"bNewStyle"}, {"bOK"}}));
  }
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(document_->Styles()->Count(), 1);
  // Chosen in the list, deleted after the question.
  {
    CXDefaultStyles dialog(document_.get());
    EXPECT_TRUE(Run(&dialog, "CXDefaultStyles", {{"arStyles", nullptr, 4}, {"bDelStyle"}, {"bOK"}}));
  }
  EXPECT_EQ(document_->Styles()->Count(), 0);
}

// What the default styles dialog enables after each choice in "arStyles".
class DefaultStylesEnableProbe : public CXDefaultStyles {
 public:
  using CXDefaultStyles::CXDefaultStyles;
  static constexpr const char* kObjects[] = {"h0", "h1", "h4", "v0", "v3", "v4", "r0", "r2", "arNumericFormats",
                                             "arInputFilters", "chkLocked", "bEditFormats", "bRenameStyle", "bDelStyle"};
  std::vector<std::vector<bool>> seen;

 protected:
  void ObjectHit(const char* name, int16_t option) override {
    CXDefaultStyles::ObjectHit(name, option);
    if (std::string(name) != "arStyles") return;
    auto* record = reinterpret_cast<DialogRecord*>(GetDialogReference());
    std::vector<bool> enabled;
    for (const char* object : kObjects) enabled.push_back(DlgIsObjectEnabled(record, object));
    seen.push_back(enabled);
  }
};

// The headers set takes no alignment but the standard and inherit buttons,
// no format, filter or flag; a named style enables renaming and deleting.
TEST_F(StyleDialogsTest, TheDefaultStylesEnableWhatTheShownSetTakes) {
  VUniString name;
  name.SetCString("Note", 1);
  (void)document_->StyleList().Add(&name);
  DefaultStylesEnableProbe dialog(document_.get());
  EXPECT_FALSE(Run(&dialog, "CXDefaultStyles",
                   {{"arStyles", nullptr, 2}, {"arStyles", nullptr, 1}, {"arStyles", nullptr, 4}, {"bCancel"}}));
  const std::vector<std::vector<bool>> expected = {
      {true, false, false, true, false, true, true, false, false, false, false, false, false, false},
      {true, true, true, true, true, true, true, true, true, true, true, true, false, false},
      {true, true, true, true, true, true, true, true, true, true, true, true, true, true},
  };
  EXPECT_EQ(dialog.seen, expected);
  EXPECT_EQ(dialog.ShownStyle(), document_->Styles()->FindByName(&name));
}

// OK applies only the ticked attributes, as one undoable step that becomes
// the repeatable action 187; with nothing ticked no cell changes, but the
// step and action 187 are still there.
TEST_F(StyleDialogsTest, TheStylesDialogAppliesTheTickedAttributesOnly) {
  CXCellAttributes bold;
  bold.Clear();
  bold.text.styleWord = 0x4000;
  document_->ApplyAttributesToSelection(bold);
  const CXCellAttributes before = Cell(2, 3);
  document_->ClearModified();
  {
    CXStyles dialog(document_.get());
    EXPECT_TRUE(Run(&dialog, "CXStyles", {{"bOK"}}));
  }
  EXPECT_TRUE(Cell(2, 3).Equals(before));
  EXPECT_FALSE(document_->IsModified());
  EXPECT_EQ(document_->UndoCode(), 187);
  {
    CXStyles dialog(document_.get());
    EXPECT_FALSE(Run(&dialog, "CXStyles", {{"arFontSizes", nullptr, 6}, {"bCancel"}}));
  }
  EXPECT_TRUE(Cell(2, 3).Equals(before));
  {
    CXStyles dialog(document_.get());
    // The colour chosen, its box then cleared by hand: only the size goes.
    EXPECT_TRUE(Run(&dialog, "CXStyles",
                    {{"arFontSizes", nullptr, 6}, {"arTextColors", nullptr, 2}, {"chkTextColor"}, {"bOK"}}));
    EXPECT_NE(dialog.Working().text.textColour, before.text.textColour);
  }
  CXCellAttributes after = Cell(2, 3);
  EXPECT_EQ(after.text.size, 24);
  EXPECT_EQ(after.text.styleWord, before.text.styleWord);
  after.text.size = before.text.size;
  EXPECT_TRUE(after.Equals(before)) << "only the size changed";
  EXPECT_TRUE(document_->IsModified());
  // Repeated on another cell, the same size alone.
  ASSERT_EQ(document_->UndoCode(), 187);
  document_->SelectCell(4, 5, 0, 4, 5, true);
  EXPECT_TRUE(document_->RepeatLastAction());
  EXPECT_EQ(Cell(4, 5).text.size, 24);
  EXPECT_EQ(Cell(4, 5).text.styleWord, document_->DefaultsAt(0).text.styleWord);
  document_->Undo();
  document_->Undo();
  EXPECT_TRUE(Cell(2, 3).Equals(before));
}

// Cells that differ: bold beside plain leaves the bold box in its third
// state, and "chkFace" then takes the cells default set's bold; sizes that
// differ show no size, and item 8 asks from the default set's size.
TEST_F(StyleDialogsTest, TheStylesDialogResolvesWhatTheCellsDoNotShare) {
  CXCellAttributes bold;
  bold.Clear();
  bold.text.styleWord = 0x4000;
  bold.text.size = 18;
  document_->ApplyAttributesToSelection(bold);
  auto* value = new VUniString();
  value->SetCString("Plain", 1);
  document_->CommitCellValue(2, 4, new CXValueCell(value));
  const VGridRange both(2, 3, 2, 4);
  document_->Select(&both, 0, 2, 3, true);
  static int32_t offered = -1;
  CXSetNumberRequest([](const VString*, int32_t current, int32_t* answer) {
    offered = current;
    *answer = 11;
    return true;
  });
  {
    CXStyles dialog(document_.get());
    EXPECT_TRUE(Run(&dialog, "CXStyles", {{"chkFace"}, {"arFontSizes", nullptr, 8}, {"bOK"}}));
    EXPECT_EQ(dialog.Working().text.fontId, Cell(2, 3).text.fontId) << "the shared font stays";
  }
  EXPECT_EQ(offered, document_->DefaultsAt(0).text.size);
  const uint16_t plainBold = document_->DefaultsAt(0).text.styleWord & 0xC000;
  for (int32_t row : {3, 4}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Cell(2, row).text.styleWord & 0xC000, plainBold);
    EXPECT_EQ(Cell(2, row).text.size, 11);
  }
}

// The first font of the system's list is applied like any other, by its
// name, the document's font table gaining it.
TEST_F(StyleDialogsTest, TheStylesDialogAppliesTheFirstFont) {
  ASSERT_NE(gSystem, nullptr);
  gSystem->LoadFontLists();
  VStringArray* fonts = gSystem->GetFontList(true);
  ASSERT_NE(fonts, nullptr);
  ASSERT_GE(fonts->GetCount(), 1);
  VStr<255> first;
  fonts->GetString(&first, nullptr, 1);
  ASSERT_LE(document_->Fonts()->IdOf(&first), 0);
  const int32_t fontsBefore = document_->Fonts()->Count();
  {
    CXStyles dialog(document_.get());
    EXPECT_TRUE(Run(&dialog, "CXStyles", {{"arFontNames", nullptr, 1}, {"bOK"}}));
  }
  VStr<255> applied;
  ASSERT_TRUE(document_->Fonts()->TextOf(Cell(2, 3).text.fontId, &applied));
  EXPECT_EQ(applied.CompareTo(&first, 0), 0);
  // Undo takes the font the table gained back out with the cells' look.
  document_->Undo();
  EXPECT_LE(document_->Fonts()->IdOf(&first), 0);
  EXPECT_EQ(document_->Fonts()->Count(), fontsBefore);
}

// The face: "chkStandard" clears every face field (and stays on); a bold box
// then sets bold alone; "x1" after "x2" leaves only the first width.
TEST_F(StyleDialogsTest, TheStylesDialogFaceBoxesBuildTheStyleWord) {
  struct Case {
    const char* what;
    std::vector<DialogStep> steps;
    uint16_t word;
  } cases[] = {
      {"plain", {{"chkStandard"}, {"chkStandard"}, {"bOK"}}, 0},
      {"plain then italic", {{"chkStandard"}, {"chkItalic"}, {"bOK"}}, 0x1000},
      {"widths", {{"chkStandard"}, {"x2"}, {"x1"}, {"bOK"}}, 0x0010},
  };
  CXCellAttributes bold;
  bold.Clear();
  bold.text.styleWord = 0x4000;
  document_->ApplyAttributesToSelection(bold);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CXStyles dialog(document_.get());
    EXPECT_TRUE(Run(&dialog, "CXStyles", c.steps));
    EXPECT_EQ(Cell(2, 3).text.styleWord, c.word);
  }
}

// In both-sets mode a colour chosen goes into both sets and ticks its box;
// with the first set alone only the first changes.
TEST_F(StyleDialogsTest, TheStylesDialogColoursFollowTheColourSetChoice) {
  CXCellAttributes two;
  two.Clear();
  two.text.textColour = CXColourPair{0x0000FF, 0x00FF00};
  document_->ApplyAttributesToSelection(two);
  {
    CXStyles dialog(document_.get());
    // Item 1 is black.
    EXPECT_TRUE(Run(&dialog, "CXStyles", {{"arTextColors", nullptr, 1}, {"bOK"}}));
  }
  int32_t black = 0;
  ASSERT_TRUE(ColorFromMenuItem(1, &black));
  EXPECT_EQ(Cell(2, 3).text.textColour.first, black);
  EXPECT_EQ(Cell(2, 3).text.textColour.second, black);
  document_->ApplyAttributesToSelection(two);
  {
    CXStyles dialog(document_.get());
    EXPECT_TRUE(Run(&dialog, "CXStyles", {{"e1"}, {"arTextColors", nullptr, 1}, {"bOK"}}));
  }
  EXPECT_EQ(Cell(2, 3).text.textColour.first, black);
  EXPECT_EQ(Cell(2, 3).text.textColour.second, 0x00FF00);
}

// The area's actions reach both dialogs through the sheet's runner; with
// nothing scripted each is cancelled.
TEST_F(StyleDialogsTest, TheSheetsRunnerOpensBothStyleDialogs) {
  for (const char* name : {"CXStyles", "CXDefaultStyles"}) {
    CXAreaDialogCall call;
    call.name = name;
    call.document = document_.get();
    InputScript none;
    EXPECT_FALSE(CXRunSheetDialog(nullptr, &call)) << name;
    EXPECT_EQ(none.CancelsTyped(), 1) << name;
  }
}

// Loading shows the sample cell as the picture of "vPreview".
class StylesPreviewProbe : public CXStyles {
 public:
  using CXStyles::CXStyles;
  size_t pictureBytes = 0;

 protected:
  bool LoadValues() override {
    const bool answer = CXStyles::LoadValues();
    std::unique_ptr<VPicture> picture(GetObjectPicture("vPreview"));
    if (picture && picture->GetData()) pictureBytes = size_t(HandleByteSize(picture->GetData()));
    return answer;
  }
};

TEST_F(StyleDialogsTest, LoadingShowsTheSampleCellInThePreview) {
  StylesPreviewProbe dialog(document_.get());
  InputScript none;
  dialog.DoModal(0);
  EXPECT_GT(dialog.pictureBytes, 100u);
}

// The sample cell: centred, painted with the background, the grid lines
// across the port along its edges, the text turned by the rotation.
TEST_F(StyleDialogsTest, TheSampleCellIsDrawnByAlignmentAndRotation) {
  struct Case {
    const char* name;
    uint8_t horizontal, vertical, rotation;
    int32_t background;
  } cases[] = {
      {"style_sample_plain", 1, 3, 0, 0xC0FFFF},
      {"style_sample_turned", 2, 2, 1, kCXNoBackground},
  };
  VUniString sample;
  sample.SetCString("AaBbCc 123", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXCellAttributes set = document_->DefaultsAt(0);
    set.horizontal = c.horizontal;
    set.vertical = c.vertical;
    set.rotation = c.rotation;
    set.background = CXColourPair{c.background, c.background};
    set.text.styleWord = 0x4000;
    VOffscreenPort port(180, 150, 32);
    CXDrawStyleSample(&port, 180, 150, document_.get(), set, true, &sample);
    const gfx::Surface* surface = win::DeviceSurface(port.GetDC());
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(testkit::MatchesGolden(*surface, QZ_QZVIEW_AREA_GOLDEN, QZ_PLUGINS_IMAGES, c.name));
  }
}

}  // namespace qzview_style_dialogs_test
