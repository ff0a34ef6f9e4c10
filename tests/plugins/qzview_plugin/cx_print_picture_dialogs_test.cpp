// The sheet's preferences, print settings, print preview and picture
// dialogs through the program's host chain: the plug-in's forms compiled
// from their texts, answered by scripted clicks and typing; what they leave
// in the document is checked afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_variables.h"
#include "forms/dialogs/dialog_variables_entries.h"
#include "forms/runtime/form_host.h"
#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/varea_event.h"
#include "framework/core/host/vdial_qz.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vsystem.h"
#include "framework/controls/grid/vgrid.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/views/port/vport.h"
#include "platform/tbx/colour_picker.h"
#include "platform/tbx/cursors.h"
#include "platform/testkit/input_script.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/qzview/area/cx_area_seams.h"
#include "plugins/qzview/dialogs/cx_border_dialog.h"
#include "plugins/qzview/dialogs/cx_picture_dialogs.h"
#include "plugins/qzview/dialogs/cx_prefs_dialog.h"
#include "plugins/qzview/dialogs/cx_print_dialogs.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/model/cx_cell.h"
#include "shell/wiring/screen_wiring.h"
#include "tests/forms/dialogs/dialog_fixture.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/endtoend/program_form_reset.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "framework/views/port/vmetafile_port.h"
#include "platform/gfx/surface.h"
#include "platform/testkit/golden_images.h"

namespace qzview_print_picture_dialogs_test {

std::string SheetFormText(const char* file) {
  std::ifstream in(std::string(QZ_QZVIEW_FORMS) + "/" + file + ".qzform");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string SheetText(const VString& text) {
  char out[512];
  text.GetCString(out, sizeof out, 0);
  return out;
}

// A 'STR#' list: a big-endian count, then the texts with their lengths.
std::vector<uint8_t> SheetStrings(const std::vector<std::string>& items) {
  std::vector<uint8_t> bytes = {uint8_t(items.size() >> 8), uint8_t(items.size())};
  for (const std::string& item : items) {
    bytes.push_back(uint8_t(item.size()));
    bytes.insert(bytes.end(), item.begin(), item.end());
  }
  return bytes;
}

// What the open dialog shows, read from the host's record.
struct SheetSeen {
  std::string text;
  bool enabled = false;
};

SheetSeen SheetObject(VDialQZ* dialog, const char* name) {
  auto* record = reinterpret_cast<DialogRecord*>(dialog->GetDialogReference());
  SheetSeen seen;
  VStr<255> text;
  dialog->GetObjectText(name, &text);
  seen.text = SheetText(text);
  seen.enabled = record && DlgIsObjectEnabled(record, name);
  return seen;
}

// The program's host chain, with a printer driver that opens (another
// process holds the main role), as the preview needs.
void SheetEntry(int16_t code, EntryParamBlock* block) {
  switch (code < 0 ? -code : code) {
    case EX_PRINTER_DRIVER_TRY_OPEN: block->long1 = 1; return;
    case EX_PRINTER_DRIVER_CLOSE: return;
    case EX_PRINTER_DRIVER_OPEN: block->long1 = 0; return;
    case EX_PROCESS_CURRENT: block->long1 = 2; return;
    case EX_DATABASE_PARAMETER: return;
    default: HostEntryDispatch(code, block);
  }
}

class PrintPictureDialogsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    int16_t id = 12670;
    for (const char* form : {"CXPrefs", "CXPrintSettings", "CXPrintPreview", "CXPictures", "CXPastePictField"}) {
      const std::string text = SheetFormText(form);
      ASSERT_FALSE(text.empty()) << form;
      ASSERT_NO_FATAL_FAILURE(AddForm(id++, form, text));
    }
    AddBytes(FourCC("STR#"), kCXColourMenuList, "",
             SheetStrings({"Black", "Blue", "Green", "Cyan", "Red", "Violet", "Yellow", "White", "Other"}));
    AddBytes(FourCC("STR#"), kCXPictureModeList, "", SheetStrings({"1", "2", "3", "4", "5", "6"}));
    AddBytes(FourCC("STR#"), kCXZoomList, "", SheetStrings({"25 %", "50 %", "66 %", "75 %", "100 %", "200 %"}));
    AddBytes(FourCC("STR#"), kCXLinkTabTitles, "", SheetStrings({"Field", "Expression"}));
    converter_ = std::make_unique<ConverterFixture>();
    savedSystem_ = gSystem;
    gSystem = new VSystem();
    savedEntry_ = gHostEntry;
    gHostEntry = SheetEntry;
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
      // The run time's first dialog sets up what it keeps for good.
      InputScript idle;
      CXPastePictField warm(nullptr, nullptr);
      (void)warm.DoModal(0);
    }
    document_ = std::make_unique<CXDocument>(nullptr, nullptr);
    document_->NewDocumentDefaults();
  }
  void TearDown() override {
    SetColourPickerResponder(nullptr, nullptr);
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

  // A click on an object (text null), typing, or kClear: the field's text
  // erased from its end.
  // kTab goes on to the next field.
  static constexpr const char* kClear = "<clear>";
  static constexpr const char* kTab = "<tab>";
  struct Step {
    const char* object;
    const char* text;
  };
  // origin: where the dialog puts its content when it places its window
  // itself; null where the form places it.
  static Point ObjectPoint(const char* form, const char* object, const Point* origin = nullptr) {
    DialogRecord* d = DlgOpen(form, &kDialogEmptyRect, 1, 0, 0, nullptr, 0);
    EXPECT_NE(d, nullptr) << form;
    if (!d) return Point{0, 0};
    Rect r{}, content{};
    DlgGetObjectRect(d, object, &r);
    GetPortGlobalRect(&d->window->port, &content);
    DlgClose(d);
    if (origin) content.top = origin->v, content.left = origin->h;
    // A text field is clicked at its end, where typing goes on.
    const int16_t h = object[0] == 'v' ? int16_t(r.right - 10) : int16_t(r.left + 6);
    return Point{int16_t(content.top + (r.top + r.bottom) / 2), int16_t(content.left + h)};
  }
  static bool Run(VDialQZ* dialog, const char* form, const std::vector<Step>& steps, const Point* origin = nullptr) {
    std::vector<Point> points;
    for (const Step& s : steps) points.push_back(s.object ? ObjectPoint(form, s.object, origin) : Point{0, 0});
    InputScript script;
    for (size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].object) {
        script.Click(points[i].h, points[i].v);
      } else if (std::string(steps[i].text) == kTab) {
        script.Key(win::VK_TAB);
      } else if (std::string(steps[i].text) == kClear) {
        for (int32_t k = 0; k < 12; ++k) script.Key(win::VK_BACK);
      } else {
        script.Type(steps[i].text);
      }
    }
    return dialog->DoModal(0);
  }
  void Put(int32_t column, int32_t row, const char* text) {
    auto* value = new VUniString();
    value->SetCString(text, 1);
    document_->CommitCellValue(column, row, new CXValueCell(value));
  }

  VOpenDialogList openDialogs_;
  VOpenDialogList* savedDialogs_ = nullptr;
  HostEntryProc savedEntry_ = nullptr;
  std::unique_ptr<ConverterFixture> converter_;
  VSystem* savedSystem_ = nullptr;
  std::unique_ptr<CXDocument> document_;
};

// --- preferences ---------------------------------------------------------------------------

// Notes what the count fields show after every hit.
class PrefsProbe : public CXPrefs {
 public:
  using CXPrefs::CXPrefs;
  std::string columns, rows;

 protected:
  void ObjectHit(const char* name, int16_t option) override {
    CXPrefs::ObjectHit(name, option);
    columns = SheetObject(this, "vColCount").text;
    rows = SheetObject(this, "vRowCount").text;
  }
};

// A count left at 0 or less comes back as the document's with a beep; one
// above 16777216 is cut to it; others stay, silently.
TEST_F(PrintPictureDialogsTest, TheCountsAreBroughtWithinTheirBoundsWithABeep) {
  const std::string now = std::to_string(document_->GetColumnCount());
  struct Case {
    const char* typed;
    std::string shown;
    int32_t beeps;
  } cases[] = {
      {"0", now, 1},
      {"20000000", "16777216", 1},
      {"300", "300", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    PrefsProbe dialog(document_.get());
    const int32_t before = BeepCount();
    // Select the count, type over it, leave the field for the row count.
    EXPECT_FALSE(Run(&dialog, "CXPrefs", {{"vColCount", nullptr}, {nullptr, kClear}, {nullptr, c.typed},
                                          {"vRowCount", nullptr}, {"bCancel", nullptr}}));
    EXPECT_EQ(dialog.columns, c.shown);
    EXPECT_EQ(BeepCount() - before, c.beeps);
  }
  EXPECT_EQ(std::to_string(document_->GetColumnCount()), now) << "cancelled";
}

// OK applies every setting; the standard settings and then cancel leave
// the document as it was.
TEST_F(PrintPictureDialogsTest, OKAppliesThePreferencesAndCancelLeavesThem) {
  Put(40, 3, "far");
  document_->SetLineColour(true, 0x00123456, false);
  document_->ClearModified();
  const int32_t rows = document_->GetRowCount();
  VGridAreaView* area = document_->GetActiveArea();
  const bool barShown = area ? area->GetScrollBarH() : document_->Display().horizontalBar != 0;
  {
    PrefsProbe dialog(document_.get());
    EXPECT_FALSE(Run(&dialog, "CXPrefs", {{"bStandard", nullptr}, {"bCancel", nullptr}}));
    EXPECT_EQ(dialog.columns, "2048");
  }
  EXPECT_EQ(document_->Display().horizontalColour, 0x00123456);
  EXPECT_FALSE(document_->IsModified());
  {
    CXPrefs dialog(document_.get());
    EXPECT_TRUE(Run(&dialog, "CXPrefs", {{"vColCount", nullptr}, {nullptr, kClear}, {nullptr, "30"},
                                         {"chkHGrid", nullptr}, {"chkVResize", nullptr}, {"chkHScroll", nullptr},
                                         {"bOK", nullptr}}));
  }
  EXPECT_EQ(document_->GetColumnCount(), 30);
  EXPECT_EQ(document_->GetRowCount(), rows);
  EXPECT_EQ(document_->CellAt(40, 3), nullptr) << "the cut columns go with their cells";
  EXPECT_EQ(document_->Display().horizontalLines, 0);
  EXPECT_EQ(document_->Display().verticalLines, 1);
  EXPECT_EQ(document_->Display().horizontalBar, barShown ? 0 : 1);
  if (area) {
    EXPECT_EQ(area->GetScrollBarH(), !barShown);
  }
  EXPECT_FALSE(document_->GetRowsResizable());
  EXPECT_EQ(document_->Display().verticalColour, 0x00123456);
  EXPECT_TRUE(document_->IsModified());
}

// --- print settings ------------------------------------------------------------------------

// The texts, margins and options come back as typed; the repeated rows are
// kept only with their box on, the last never before the first; the
// document is marked changed, not modified.
TEST_F(PrintPictureDialogsTest, ThePrintSettingsGoBackIntoTheRecord) {
  CXPrintOptions& options = document_->PrintOptions();
  VStr<31> text;
  text.SetCString("Old", 1);
  options.SetText(CXPrintOptions::kFooterRight, &text);
  options.firstColumn = 2, options.lastColumn = 3;
  document_->ClearModified();
  {
    CXPrintSettingsDialog dialog(document_.get());
    EXPECT_FALSE(Run(&dialog, "CXPrintSettings", {{"vTopLeft", nullptr}, {nullptr, "Plan"}, {"bCancel", nullptr}}));
  }
  EXPECT_FALSE(options.HasText(CXPrintOptions::kHeaderLeft));
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int32_t firstRow, lastRow;
  } cases[] = {
      {"box off",
       {{"vFirstRow", nullptr}, {nullptr, kClear}, {nullptr, "4"}, {nullptr, kTab}, {nullptr, kClear}, {nullptr, "6"},
        {"bOK", nullptr}},
       0, 0},
      {"last before first",
       {{"chkRows", nullptr}, {"vFirstRow", nullptr}, {nullptr, kClear}, {nullptr, "5"}, {nullptr, kTab},
        {nullptr, kClear}, {nullptr, "2"}, {"bOK", nullptr}},
       5, 5},
      {"in order",
       {{"chkRows", nullptr}, {"chkGrid", nullptr}, {"vFirstRow", nullptr}, {nullptr, kClear}, {nullptr, "1"},
        {nullptr, kTab}, {nullptr, kClear}, {nullptr, "3"}, {"bOK", nullptr}},
       1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    options.firstRow = options.lastRow = 0;
    CXPrintSettingsDialog dialog(document_.get());
    EXPECT_TRUE(Run(&dialog, "CXPrintSettings", c.steps));
    EXPECT_EQ(document_->PrintOptions().firstRow, c.firstRow);
    EXPECT_EQ(document_->PrintOptions().lastRow, c.lastRow);
    EXPECT_EQ(document_->PrintOptions().firstColumn, 2);
    EXPECT_EQ(document_->PrintOptions().lastColumn, 3);
  }
  {
    CXPrintSettingsDialog dialog(document_.get());
    EXPECT_TRUE(Run(&dialog, "CXPrintSettings", {{"vTopLeft", nullptr}, {nullptr, "Plan"}, {"bOK", nullptr}}));
  }
  VUniString shown;
  EXPECT_TRUE(document_->PrintOptions().GetText(CXPrintOptions::kHeaderLeft, &shown));
  EXPECT_EQ(SheetText(shown), "Plan");
  EXPECT_TRUE(document_->PrintOptions().GetText(CXPrintOptions::kFooterRight, &shown));
  EXPECT_EQ(SheetText(shown), "Old");
  EXPECT_FALSE(document_->PrintOptions().HasText(CXPrintOptions::kFooterLeft)) << "left empty: absent";
  EXPECT_EQ(document_->PrintOptions().printGrid, 0);
  EXPECT_FALSE(document_->IsModified());
  EXPECT_TRUE(document_->IsChanged());
}

// --- print preview -------------------------------------------------------------------------

// The page holder's pattern: prefix, page, separator, count; a second "%"
// not followed by 2 joins the numbers with "/".
TEST(PreviewPageHolder, ThePatternPlacesThePageAndTheCount) {
  ConverterFixture converter;
  struct Case {
    const char* pattern;
    int32_t page, count;
    const char* shown;
  } cases[] = {
      {"Page %1 of %2", 3, 7, "Page 3 of 7"},
      {"Page %1 of %3", 3, 7, "Page 3/7"},
      {"%1-%2 pages", 1, 1, "1-1"},
      {"no numbers", 2, 4, "2/4"},
  };
  for (const Case& c : cases) {
    VStr<63> pattern, text;
    pattern.SetCString(c.pattern, 1);
    CXPrintPreview::PageText(&pattern, c.page, c.count, &text);
    EXPECT_EQ(SheetText(text), c.shown) << c.pattern;
  }
}

// Notes what the preview shows once loaded.
class PreviewProbe : public CXPrintPreview {
 public:
  using CXPrintPreview::CXPrintPreview;
  SheetSeen next, previous, holder;
  bool loaded = false;
  std::vector<std::string> pages;

 protected:
  void ObjectHit(const char* name, int16_t option) override {
    CXPrintPreview::ObjectHit(name, option);
    pages.push_back(std::to_string(PageShown()) + " " + SheetObject(this, "pageholder").text +
                    (SheetObject(this, "bNext").enabled ? " next" : "") +
                    (SheetObject(this, "bPrevious").enabled ? " previous" : ""));
  }
  bool LoadValues() override {
    loaded = CXPrintPreview::LoadValues();
    next = SheetObject(this, "bNext");
    previous = SheetObject(this, "bPrevious");
    holder = SheetObject(this, "pageholder");
    return loaded;
  }
};

// A document of one page shows page 1 of 1 with neither way enabled; one
// with nothing to print closes at once.
TEST_F(PrintPictureDialogsTest, APreviewOfOnePageHasNowhereToGo) {
  {
    PreviewProbe empty(document_.get());
    InputScript none;
    EXPECT_FALSE(empty.DoModal(0));
    EXPECT_FALSE(empty.loaded);
    EXPECT_EQ(none.CancelsTyped(), 0) << "closed without waiting";
  }
  Put(1, 1, "one page");
  PreviewProbe dialog(document_.get());
  InputScript none;
  (void)dialog.DoModal(0);
  EXPECT_TRUE(dialog.loaded);
  EXPECT_FALSE(dialog.next.enabled);
  EXPECT_FALSE(dialog.previous.enabled);
  // Without the plug-in's texts the pattern is empty: the numbers joined
  // by "/".
  EXPECT_EQ(dialog.holder.text, "1/1");
}


// The page at 100 percent is centred in its view with its frame and
// shadow; at 200 percent it is larger than the view, takes the drag cursor
// and its offsets never leave a gap at an edge.
TEST_F(PrintPictureDialogsTest, ThePreviewPageIsCentredOrKeptAgainstTheEdges) {
  auto recording = [] {
    VMetafilePort port(nullptr, 0, 0, 120, 90, true);
    port.SetFillRGB(255, 255, 255);
    port.PaintRect(0, 0, 120, 90);
    port.SetFillRGB(40, 90, 200);
    port.PaintRect(10, 10, 50, 20);
    port.SetPenRGB(200, 0, 0);
    port.DrawLine(10, 70, 110, 70);
    return port.MakePicture();
  };
  std::unique_ptr<VEMFPicture> picture(recording());
  ASSERT_NE(picture, nullptr);
  gfx::Surface surface;
  ASSERT_EQ(surface.Create(200, 140, gfx::kWhite), 0);
  win::HDC dc = gdi::CreateSurfaceDC(&surface);
  {
    VPort port(dc, true);
    CXPreviewPageView view(nullptr);
    view.SetSize(200, 140, kInvalNone);
    view.SetPicture(picture.get());
    VMouseEvent event;
    EXPECT_FALSE(view.PageExceedsView());
    EXPECT_EQ(view.GetCursorAt(event), 0);
    int32_t x = 0, y = 0, w = 0, h = 0;
    view.PageRect(&x, &y, &w, &h);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 25);
    view.Draw(&port);
    EXPECT_TRUE(testkit::MatchesGolden(surface, QZ_QZVIEW_AREA_GOLDEN, QZ_PLUGINS_IMAGES, "print_preview_page_view"));
    view.SetZoom(200);
    EXPECT_TRUE(view.PageExceedsView());
    EXPECT_EQ(view.GetCursorAt(event), kCXPreviewDragCursor);
    struct Move {
      int32_t dx, dy, x, y;
    } moves[] = {{-30, -10, -30, -10}, {-1000, -1000, 200 - 240, 140 - 180}, {5000, 5000, 0, 0}};
    for (const Move& m : moves) {
      view.MoveBy(m.dx, m.dy);
      view.PageRect(&x, &y, &w, &h);
      EXPECT_EQ(w, 240);
      EXPECT_EQ(h, 180);
      EXPECT_EQ(x, m.x) << m.dx;
      EXPECT_EQ(y, m.y) << m.dy;
    }
    view.SetPicture(nullptr);
  }
  win::DeleteDC(dc);
}

// Next and previous walk the pages of the layout, each enabled while
// there is a page that way.
TEST_F(PrintPictureDialogsTest, ThePreviewWalksThePages) {
  for (int32_t row = 1; row <= 30; ++row) {
    document_->SetLineSizeRecorded(false, row, 100);
    Put(1, row, "row");
  }
  PreviewProbe dialog(document_.get());
  // The preview's window stands 20 pixels from the left, 60 from the top.
  const Point origin{60, 20};
  (void)Run(&dialog, "CXPrintPreview",
            {{"bNext", nullptr}, {"bNext", nullptr}, {"bNext", nullptr}, {"bPrevious", nullptr}, {"bOK", nullptr}},
            &origin);
  EXPECT_TRUE(dialog.next.enabled);
  EXPECT_FALSE(dialog.previous.enabled);
  EXPECT_EQ(dialog.holder.text, "1/3");
  // The third next finds the button disabled.
  const std::vector<std::string> walked = {"2 2/3 next previous", "3 3/3 previous", "2 2/3 next previous",
                                           "2 2/3 next previous"};
  EXPECT_EQ(dialog.pages, walked);
}

// The form's plug-in area "vPreview" is made through CreateAreaObject on
// the host's creation event: a framework area with the page view docked
// in it; any other object gets none; closing the area forgets the view.
class PreviewAreaProbe : public CXPrintPreview {
 public:
  using CXPrintPreview::CXPrintPreview;
  using CXPrintPreview::CreateAreaObject;
};

TEST_F(PrintPictureDialogsTest, ThePreviewsAreaHoldsThePageView) {
  PreviewAreaProbe dialog(document_.get());
  EXPECT_EQ(dialog.CreateAreaObject("vOther"), nullptr);
  std::unique_ptr<VDialogArea> area(dialog.CreateAreaObject("vPreview"));
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(dialog.PageView(), nullptr) << "made by the creation event";
  AreaEventRecord record;
  record.kind = 16;
  Rect rect{0, 0, 300, 400};
  uint8_t name[32] = "\x08vPreview";
  intptr_t slot = 0;
  AreaEventBlock block{&record, &rect, name, &slot};
  (void)area->AreaEvent(&block, 16, 0);
  ASSERT_NE(dialog.PageView(), nullptr);
  EXPECT_EQ(dialog.PageView()->Zoom(), 100);
  area.reset();
  EXPECT_EQ(dialog.PageView(), nullptr);
}

// --- pictures ------------------------------------------------------------------------------

// Notes what the picture dialog shows.
class PicturesProbe : public CXPictures {
 public:
  using CXPictures::CXPictures;
  SheetSeen keepSize, edit, height;

 protected:
  bool LoadValues() override {
    const bool answer = CXPictures::LoadValues();
    keepSize = SheetObject(this, "cbKeepSize");
    edit = SheetObject(this, "butEdit");
    return answer;
  }
  void ObjectHit(const char* name, int16_t option) override {
    CXPictures::ObjectHit(name, option);
    height = SheetObject(this, "vHeight");
  }
};

// Sizes typed in pixels or percent, kept in proportion when asked.
TEST_F(PrintPictureDialogsTest, ThePictureSizeFollowsTheRelativeAndProportionalBoxes) {
  struct Case {
    const char* what;
    int16_t naturalW, naturalH, width, height;
    std::vector<Step> steps;
    int16_t wantW, wantH;
    const char* heightShown;
  } cases[] = {
      {"50 % in proportion", 200, 100, 200, 100,
       {{"cbRelative", nullptr}, {"cbProportionnal", nullptr}, {"vWidth", nullptr}, {nullptr, kClear},
        {nullptr, "50"}, {"vLeft", nullptr}, {"bOK", nullptr}},
       100, 50, "50"},
      {"proportion turned on", 300, 200, 150, 20, {{"cbProportionnal", nullptr}, {"bOK", nullptr}}, 150, 100, "100"},
      {"pixels", 300, 200, 150, 20,
       {{"vHeight", nullptr}, {nullptr, kClear}, {nullptr, "64"}, {"vLeft", nullptr}, {"bOK", nullptr}}, 150, 64,
       "64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    document_->Pictures().Clear();
    auto* picture = new CXPictureObject(2, 2, static_cast<VPicture*>(nullptr));
    picture->naturalWidth = c.naturalW, picture->naturalHeight = c.naturalH;
    picture->width = c.width, picture->height = c.height;
    (void)document_->Pictures().Append(picture);
    PicturesProbe dialog(document_.get(), picture);
    EXPECT_TRUE(Run(&dialog, "CXPictures", c.steps));
    EXPECT_EQ(picture->width, c.wantW);
    EXPECT_EQ(picture->height, c.wantH);
    EXPECT_EQ(dialog.height.text, c.heightShown);
  }
}

// An unlinked picture has no keep-size box nor link button and stays
// unlinked; locking deselects it; cancelling changes nothing.
TEST_F(PrintPictureDialogsTest, AnUnlinkedPictureKeepsItsStateAndLockingDeselects) {
  auto* picture = new CXPictureObject(1, 1, static_cast<VPicture*>(nullptr));
  picture->naturalWidth = picture->width = 40;
  picture->naturalHeight = picture->height = 30;
  picture->selected = 1;
  (void)document_->Pictures().Append(picture);
  document_->ClearModified();
  {
    PicturesProbe dialog(document_.get(), picture);
    EXPECT_FALSE(Run(&dialog, "CXPictures", {{"cbLocked", nullptr}, {"cbBackGround", nullptr}, {"bCancel", nullptr}}));
    EXPECT_FALSE(dialog.keepSize.enabled);
    EXPECT_FALSE(dialog.edit.enabled);
  }
  EXPECT_EQ(picture->locked, 0);
  EXPECT_EQ(picture->selected, 1);
  EXPECT_FALSE(document_->IsModified());
  {
    PicturesProbe dialog(document_.get(), picture);
    EXPECT_TRUE(Run(&dialog, "CXPictures", {{"cbLocked", nullptr}, {"cbBackGround", nullptr}, {"bOK", nullptr}}));
  }
  EXPECT_EQ(picture->locked, 1);
  EXPECT_EQ(picture->background, 1);
  EXPECT_EQ(picture->selected, 0);
  EXPECT_EQ(picture->GetLink(), nullptr);
  EXPECT_EQ(picture->displayMode, 5);
  EXPECT_TRUE(document_->IsModified());
}

// Without a picture field in the structure the link dialog opens on the
// expression page; the typed expression becomes the link, which the
// caller takes; a cancelled dialog gives none.
TEST_F(PrintPictureDialogsTest, TheLinkDialogMakesAnExpressionLink) {
  {
    CXPastePictField dialog(document_.get(), nullptr);
    EXPECT_FALSE(Run(&dialog, "CXPastePictField", {{"vExpression", nullptr}, {nullptr, "vPhoto"}, {"bCancel", nullptr}}));
    EXPECT_EQ(std::unique_ptr<VHostLink>(dialog.TakeLink()), nullptr);
  }
  CXPastePictField dialog(document_.get(), nullptr);
  EXPECT_TRUE(Run(&dialog, "CXPastePictField", {{"vExpression", nullptr}, {nullptr, "vPhoto"}, {"bOK", nullptr}}));
  std::unique_ptr<VHostLink> link(dialog.TakeLink());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetTable(), 0);
  EXPECT_EQ(std::unique_ptr<VHostLink>(dialog.TakeLink()), nullptr) << "taken once";
  // The picture field action adds a picture with that link at the current
  // cell.
  document_->SetCurrentCell(3, 4);
  const Point field = ObjectPoint("CXPastePictField", "vExpression"), ok = ObjectPoint("CXPastePictField", "bOK");
  InputScript script;
  script.Click(field.h, field.v);
  script.Type("vPhoto");
  script.Click(ok.h, ok.v);
  EXPECT_TRUE(CXPastePictureField(document_.get()));
  ASSERT_EQ(document_->Pictures().GetCount(), 1);
  EXPECT_NE(document_->Pictures().GetAt(1)->GetLink(), nullptr);
  EXPECT_EQ(document_->Pictures().GetAt(1)->column, 3);
  EXPECT_EQ(document_->Pictures().GetAt(1)->row, 4);
}

// A linked picture: its keep-size box and link button are enabled; a link
// chosen with "butEdit" replaces the old one only when the dialog is
// accepted.
TEST_F(PrintPictureDialogsTest, ALinkChosenForAPictureTakesEffectOnlyOnOK) {
  VStr<31> old;
  old.SetCString("vOld", 1);
  auto* picture = new CXPictureObject(1, 1, new VHostLink(&old));
  (void)document_->Pictures().Append(picture);
  const VHostLink* first = picture->GetLink();
  const Point edit = ObjectPoint("CXPictures", "butEdit"), cancel = ObjectPoint("CXPictures", "bCancel"),
              ok = ObjectPoint("CXPictures", "bOK"), field = ObjectPoint("CXPastePictField", "vExpression"),
              linkOK = ObjectPoint("CXPastePictField", "bOK");
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    PicturesProbe dialog(document_.get(), picture);
    InputScript script;
    script.Click(edit.h, edit.v);
    script.Click(field.h, field.v);
    script.Type("vNew");
    script.Click(linkOK.h, linkOK.v);
    if (accept) script.Click(ok.h, ok.v);
    else script.Click(cancel.h, cancel.v);
    EXPECT_EQ(dialog.DoModal(0), accept);
    EXPECT_TRUE(dialog.keepSize.enabled);
    EXPECT_TRUE(dialog.edit.enabled);
    if (accept) {
      EXPECT_NE(picture->GetLink(), first);
    } else {
      EXPECT_EQ(picture->GetLink(), first);
    }
  }
  EXPECT_NE(picture->GetLink(), nullptr);
}

// The area's actions reach these dialogs through the sheet's runner; with
// nothing typed each is cancelled and the document stays as it was; the
// picture field action adds nothing then.
TEST_F(PrintPictureDialogsTest, TheSheetsRunnerOpensThePrintAndPictureDialogs) {
  document_->ClearModified();
  for (const char* name : {"CXPrefs", "CXPrintSettings"}) {
    CXAreaDialogCall call;
    call.name = name;
    call.document = document_.get();
    InputScript none;
    EXPECT_FALSE(CXRunSheetDialog(nullptr, &call)) << name;
    EXPECT_EQ(none.CancelsTyped(), 1) << name;
  }
  EXPECT_FALSE(document_->IsModified());
  InputScript none;
  EXPECT_FALSE(CXPastePictureField(document_.get()));
  EXPECT_EQ(document_->Pictures().GetCount(), 0);
}

}  // namespace qzview_print_picture_dialogs_test
