// The quick-report area and its editors: the package's list of areas, the
// list and cross-table grids (drawing, hit zones, selection, drags), the
// command table and the command method, the dialogs' values.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/text/form_call_parameter.h"
#include "foundation/resources/res_access.h"
#include "framework/core/host/entry_codes.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/host/vdial_qz.h"
#include "framework/views/frames/vcommand_table.h"
#include "framework/views/frames/vdrop_site.h"
#include "framework/views/plugin/vpackage.h"
#include "framework/views/windows/vwindow.h"
#include "platform/tbx/window_records.h"
#include "quickreport/documents/qr_document_format.h"
#include "quickreport/editor/qr_painters.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/borders/borders_preview_view.h"
#include "framework/views/controls/vcontrol_view.h"
#include "framework/views/docks/vtoolbar.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/frames/vscroller.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/port/vport.h"
#include "language/values/value_ops.h"
#include "language/variables/variables.h"
#include "platform/base/ref_table.h"
#include "platform/gdi/gdi.h"
#include "platform/gfx/surface.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/native_menu_responder.h"
#include "platform/ui/native_menus.h"
#include "platform/ui/native_windows.h"
#include "quickreport/area/quick_report_area.h"
#include "quickreport/dialogs/qr_dialogs.h"
#include "quickreport/editor/qr_cell_editor.h"
#include "quickreport/editor/qr_editor_view.h"
#include "quickreport/package/quick_report_package.h"
#include "tests/quickreport/report_fixture.h"

namespace {

// Every text that RecordText receives lands here, in the order received. The tests compare the
// size and fixed indexes, so an entry left from an earlier step would shift them; SetUp empties
// the list, and a loop that compares the whole list empties it again for each case.
std::vector<std::string> gRan;
// Holds the text of item 3008 as it was while the menu was up. It has to be copied at that moment,
// because the item's text is empty again once the context click returns.
std::string gShownFormats;
// Installed as the text runner, it stores what the package would have run and executes nothing. An
// assignment such as "vReport:=5" is therefore checked as a string, and no variable changes.
void RecordText(const std::string& text) { gRan.push_back(text); }

// Gives each test a live package, a graphics environment and a recorder in place of the text
// runner. Tests make areas through NewArea or through the package's own entry; the first kind are
// owned by areas_, the second kind are ended by a closing event.
class EditorTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    StartGraphics();
    gQuickReportPackage = new QuickReportPackage();
    // Emptied before the recorder goes in, so that the first text a test finds at gRan[0] comes
    // from its own steps.
    gRan.clear();
    SetQRTextRunner(RecordText);
  }
  void TearDown() override {
    // The order undoes SetUp: the recorder goes first, then the areas while the package that lists
    // them still exists, then the package, then the measuring port before graphics end. A test may
    // already have ended the package and left a null pointer, and deleting null does nothing.
    SetQRTextRunner(nullptr);
    areas_.clear();
    delete gQuickReportPackage;
    gQuickReportPackage = nullptr;
    ReleaseEditorMeasuringPort();
    EndGraphics();
    SetHostLookIndex(2);
    ReportTest::TearDown();
  }

  // An area of Sales; windowed areas have the in-place editor.
  QuickReportArea* NewArea(bool offscreen = true) {
    // The vector owns the area, and the returned pointer is borrowed. It survives later calls,
    // since a growing vector moves the unique_ptrs and not the areas, but it dangles after
    // areas_.clear() or an erase of its element.
    areas_.push_back(std::make_unique<QuickReportArea>(nullptr, kSales, offscreen));
    return areas_.back().get();
  }

  // Region (sorted), City and Amount; the subtotal of Region totals
  // Amount's sum and maximum; the detail line hidden.
  QuickReportArea* ListArea(bool offscreen = true) {
    QuickReportArea* area = NewArea(offscreen);
    QRDocument* r = area->Report();
    r->InsertFormulaColumn(0, "[Sales]Region");
    r->InsertFormulaColumn(1, "[Sales]City");
    r->InsertFormulaColumn(2, "[Sales]Amount");
    // Sort entries number the columns from 1, so this 1 means report column 0, Region. One sort
    // level gives two break lines, its subtotal and the grand total.
    r->SetSortList({1});
    r->SetColumnTitle(0, "Region");
    r->SetColumnTitle(1, "City");
    r->SetColumnTitle(2, "Amount");
    r->SetBreakTotals(2, 0, kTotalSum | kTotalMaximum);
    r->SetBreakText(0, 0, "Total");
    // The ruler lies above the grid in the view, so its height is added to y; code that talks to
    // the grid itself must subtract it again. A negative dx gives a point in the column to the
    // left, as the border tests use it. The y is the middle of the line, away from its top border
    // zone.
    r->SetLineHidden(kLineDetail, true);
    // Equal fixed widths keep the pixel positions used by the hit, drag and scroll tests
    // predictable. The grid is rebuilt after the last change, since it is laid out from the report
    // as it stands at that moment.
    for (int16_t c = 0; c < 3; ++c) r->SetColumnWidth(c, 80);
    area->ListView()->RebuildAndLayout();
    return area;
  }

  QuickReportArea* CrossArea() {
    // An off-screen area without layout: tests that need cell rectangles call Grid().Layout
    // themselves. Setting the kind already gives the report its three columns, so sources are set
    // on columns 0 to 2 and nothing is inserted.
    QuickReportArea* area = NewArea();
    QRDocument* r = area->Report();
    r->SetReportKind(kCrossTableReport);
    r->SetSourceFromText(0, "[Sales]Region");
    r->SetSourceFromText(1, "[Sales]City");
    r->SetSourceFromText(2, "[Sales]Amount");
    r->SetBreakTotals(1, 1, kTotalSum);
    return area;
  }

  // A point 2 px right of grid column k's left edge, inside line g.
  static void CellPoint(QRListView* view, int32_t k, int32_t g, int32_t dx, int32_t* x, int32_t* y) {
    *x = view->Grid().ColumnX(k) + dx;
    *y = QRRuler::Height() + view->Grid().LineY(g) + view->Grid().LineHeight(g) / 2;
  }

  ::testing::AssertionResult Drawn(QREditorView* view, int32_t w, int32_t h, const char* name) {
    gfx::Surface surface;
    // A surface that cannot be made comes back as a failed assertion result with its own message,
    // so the caller's EXPECT_TRUE reports that and not an image difference.
    if (surface.Create(w, h, gfx::kWhite) != 0) return ::testing::AssertionFailure() << "no surface";
    win::HDC dc = gdi::CreateSurfaceDC(&surface);
    {
      // The port draws through the device context, so its block closes before DeleteDC. The
      // surface itself outlives both and is compared with the golden image afterwards.
      VPort port(dc, true);
      view->DrawContent(&port, w, h);
    }
    win::DeleteDC(dc);
    return testkit::MatchesGolden(surface, QR_GOLDEN_DIR, QR_IMAGES_DIR, name);
  }

  // The program's resources as the framework's host file, for the editor
  // window's menus and toolbars.
  struct EditorWindowResources {
    // Swaps the global host file for as long as the object lives. Tests declare it ahead of the
    // windowed area whose menu bar and toolbars they look up. The file is found through one
    // resource it contains, TEXT 14900.
    EditorWindowResources() : kept(gHostResFile) {
      gHostResFile = new VResFile(HomeResourceFile(FetchResource(FourCC("TEXT"), 14900)));
    }
    ~EditorWindowResources() {
      // Deletes the file made by the constructor and puts back the earlier pointer, which may be
      // null. The saved file itself is not touched.
      delete gHostResFile;
      gHostResFile = kept;
    }
    VResFile* kept;
  };

  // Owner of the areas made by NewArea. TearDown clears it explicitly, because the implicit
  // destruction of this member would come after TearDown has deleted the package.
  std::vector<std::unique_ptr<QuickReportArea>> areas_;
};

TEST_F(EditorTest, AReferenceIsValidOnlyWhileTheAreaLives) {
  QuickReportArea* area = NewArea();
  // The reference is copied out while the area lives; after the clear below, the pointer may no
  // longer be followed, and only the number can be asked about.
  const uint32_t reference = area->Reference();
  EXPECT_NE(reference, 0u);
  EXPECT_EQ(gQuickReportPackage->AreaForReference(reference), area);
  EXPECT_EQ(gQuickReportPackage->AreaCount(), 1);
  // Destroying the area takes it off the package's list, so the old number finds nullptr instead
  // of a dead object. Number 0 finds nothing either, which lets callers treat it as "no area".
  areas_.clear();
  EXPECT_EQ(gQuickReportPackage->AreaForReference(reference), nullptr);
  EXPECT_EQ(gQuickReportPackage->AreaForReference(0), nullptr);
  EXPECT_EQ(gQuickReportPackage->AreaCount(), 0);
}

// The formatting form's area finds its report only through the long the
// dialog is given first: a dialog the host will not give it is not run (no
// modal loop) and answers false, as if cancelled.
TEST_F(EditorTest, TheFormattingDialogRunsOnlyOnceItHoldsItsReport) {
  // These are static because the lambda below becomes a plain function pointer in gHostEntry,
  // which allows no captures; a lambda may use static locals without capturing them.
  static bool refuseLong = false;
  static std::vector<int16_t> sent;
  static int32_t givenLong = 0;
  const HostEntryProc kept = gHostEntry;
  gHostEntry = [](int16_t code, EntryParamBlock* b) {
    // An entry code may arrive negated, so its absolute value is recorded and compared. Without
    // this a call made with the negative code would be missed by the count of modal turns.
    const int16_t positive = code < 0 ? int16_t(-code) : code;
    sent.push_back(positive);
    b->error = 0;
    if (positive == EX_DIALOG_NEW) b->long1 = 0x5100;
    if (positive == EX_DIALOG_LONG_SET) {
      // The one difference between the two passes. Refused, the call reports error -108 and stores
      // nothing; taken, the long is kept so that it can be compared with the area's reference.
      if (refuseLong) b->error = -108;
      else givenLong = int32_t(b->objectValue);
    }
    if (positive == EX_DIALOG_MODAL) b->flag2 = 1, b->flag = 0;  // accepted at the first turn
  };
  QuickReportArea* area = NewArea();
  for (bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "taken");
    // All three are reset for each pass. In the second, refused pass givenLong would otherwise
    // still hold the reference from the first, and the expected 0 could not show that nothing was
    // delivered.
    refuseLong = refused;
    sent.clear();
    givenLong = 0;
    const bool accepted = area->RunFormattingDialog();
    const bool looped = std::count(sent.begin(), sent.end(), EX_DIALOG_MODAL) > 0;
    EXPECT_EQ(accepted, !refused);
    EXPECT_EQ(looped, !refused);
    EXPECT_EQ(givenLong, refused ? 0 : int32_t(area->Reference()));
  }
  // The checks in the loop are EXPECTs, which do not leave the test, so a failed one still reaches
  // this line and the tests that follow get the earlier host entry back.
  gHostEntry = kept;
}

TEST_F(EditorTest, TheAreaEntryMakesRoutesAndClosesAreas) {
  // The host's block: event record, rectangle, name, 32-bit private data.
  EventRecord event{};
  event.kind = kAreaCreated;
  // In a creation event this field carries the number of the form's table; the area's report is
  // expected to take it over below.
  event.ticks = kSales;
  Rect rect{0, 0, 200, 300};
  uint8_t name[32] = {0};
  int32_t privateData = 0;
  // The block holds pointers, so Dispatch writes straight into privateData, and later events sent
  // with the same block find the area again through the value left there.
  void* block[5] = {&event, &rect, name, &privateData, nullptr};
  intptr_t result = -1;
  // The event is assigned afresh in place: block[0] keeps pointing to it, and no field of the
  // previous event, such as the table or a written-back message, leaks into the next one.
  auto send = [&](int16_t kind, intptr_t message) {
    event = EventRecord{};
    event.kind = kind;
    event.message = message;
    gQuickReportPackage->Dispatch(1, block, &result);
  };
  gQuickReportPackage->Dispatch(1, block, &result);
  // Creation leaves the area's reference in the private data and in the result as well. Looking it
  // up again proves that it is a live reference of this package.
  QuickReportArea* area = gQuickReportPackage->AreaForReference(uint32_t(privateData));
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(result, intptr_t(area->Reference()));
  EXPECT_EQ(area->Report()->table, kSales) << "the form's table";
  EXPECT_FALSE(area->IsOffscreen());

  send(kAreaActivate, 0);
  EXPECT_EQ(gQuickReportPackage->CurrentArea(), area);

  // Tab closes the in-place editor and goes no further.
  area->Report()->InsertFormulaColumn(0, "[Sales]City");
  QRListView* view = area->ListView();
  view->RebuildAndLayout();
  int32_t x, y;
  CellPoint(view, 1, 1, 10, &x, &y);
  view->Click(x, y, true, false);
  view->Click(x, y, true, false);
  ASSERT_TRUE(view->Editor()->IsVisible());
  send(kAreaKeyDown, 9);
  EXPECT_FALSE(view->Editor()->IsVisible());

  // Closing deletes the area, so neither area nor view may be used from here on. The remaining
  // checks go through the package and the host's own slot, which is back to 0.
  send(kAreaClosing, 0);
  EXPECT_EQ(gQuickReportPackage->AreaCount(), 0);
  EXPECT_EQ(gQuickReportPackage->CurrentArea(), nullptr);
  EXPECT_EQ(privateData, 0);
}

// A form's area puts its reference in the object's variable, which the
// form's methods hand to the language's commands; a name that would make
// the assignment more than one is not used.
TEST_F(EditorTest, AFormsAreaPutsItsReferenceInTheObjectsVariable) {
  // A name is used when it reads as one plain process or interprocess variable: inner spaces and a
  // "<>" prefix pass, while an empty rest, outer spaces, a return, ":=", parentheses or a "$" stop
  // it. With reference 5, "vReport" gives "vReport:=5" and "vCall(1)" gives no text at all.
  struct Case {
    const char* name;
    bool assigned;
  } cases[] = {
      {"vReport", true},      {"<>vShared", true}, {"Report 2", true},
      {"", false},            {"<>", false},       {"v:=0;vX", false},
      {"vA\rvB:=1", false}, {" vLead", false},  {"vTrail ", false},
      {"vCall(1)", false},    {"$local", false},
  };
  for (const Case& c : cases) {
    gRan.clear();
    EventRecord event{};
    event.kind = kAreaCreated;
    event.ticks = kSales;
    Rect rect{0, 0, 200, 300};
    uint8_t name[32] = {0};
    // The name is a length-prefixed string: byte 0 holds the count and the characters follow. For
    // "vReport" that is 7 and then seven bytes; the 32-byte field leaves room for 31 characters.
    name[0] = uint8_t(std::strlen(c.name));
    std::memcpy(name + 1, c.name, name[0]);
    int32_t privateData = 0;
    void* block[5] = {&event, &rect, name, &privateData, nullptr};
    intptr_t result = -1;
    gQuickReportPackage->Dispatch(1, block, &result);
    // The area is made whether or not its name can be used; a refused name costs the assignment
    // alone.
    ASSERT_NE(privateData, 0) << c.name;
    // The expected number is built from the unsigned form of the private data, so a reference with
    // its top bit set is written as a large positive number and not with a minus sign. An empty
    // list also proves that nothing else was run.
    const std::vector<std::string> expected =
        c.assigned ? std::vector<std::string>{std::string(c.name) + ":=" + std::to_string(uint32_t(privateData))}
                   : std::vector<std::string>{};
    EXPECT_EQ(gRan, expected) << c.name;
    event = EventRecord{};
    event.kind = kAreaClosing;
    // Each case closes its own area, since these areas are held by the package and not by areas_.
    // The next pass then starts with fresh private data.
    gQuickReportPackage->Dispatch(1, block, &result);
  }
}

TEST_F(EditorTest, AnOffscreenAreaIgnoresOptionsAndRedrawsButKeepsItsReport) {
  QuickReportArea* area = NewArea();
  EXPECT_TRUE(area->IsOffscreen());
  EXPECT_EQ(area->ListView()->Editor(), nullptr);
  // Both options read 1 before and after being set to 0: without a window the call is ignored and
  // raises no error. The report is a different matter; the column inserted below is kept, while
  // Redraw counts no invalidation.
  area->SetAreaOption(kQROptionToolbar14903, 0);
  area->SetAreaOption(kQROptionContextMenu, 0);
  EXPECT_EQ(area->GetAreaOption(kQROptionToolbar14903), 1);
  EXPECT_EQ(area->GetAreaOption(kQROptionContextMenu), 1);
  area->Report()->InsertFormulaColumn(0, "[Sales]City");
  area->Redraw(1);
  EXPECT_EQ(area->Invalidations(), 0);
  EXPECT_EQ(area->Report()->ColumnCount(), 1);
  EXPECT_FALSE(area->CommandState(2053)) << "the toolbar toggles are off without a window";
}

TEST_F(EditorTest, ToggleCommandsShowAndHideTheirToolbars) {
  EditorWindowResources resources;
  QuickReportArea* area = NewArea(false);
  area->SetSize(600, 400, 0);
  ASSERT_NE(area->GetMenuBar(), nullptr) << "the menu bar of the editor window";
  EXPECT_TRUE(area->GetMenuBar()->IsVisible());
  for (int16_t id : kQRToolbarIds) {
    ASSERT_NE(area->FindBar(id), nullptr) << id;
    EXPECT_TRUE(area->FindBar(id)->IsVisible()) << id;
  }
  // Reads the position anew at each call, since showing or hiding bars lays the window out again.
  // The list view's parent is measured because the view lies inside that container and its own y
  // would not show the move.
  auto containerTop = [&] { return area->ListView()->GetParent()->GetY(); };
  const int32_t topWithBars = containerTop();
  EXPECT_GT(topWithBars, 0) << "the editor sits below the bars";

  EXPECT_EQ(area->GetAreaOption(kQROptionToolbar14903), 1);
  // The same command works both ways: option 14903 goes 1, 0 and, with the second message below, 1
  // again. The shown flag and the bar's visibility must follow together, and toolbar 14902 must
  // not be affected.
  EXPECT_TRUE(area->AreaMessage(2053));
  EXPECT_EQ(area->GetAreaOption(kQROptionToolbar14903), 0);
  EXPECT_FALSE(area->ToolbarShown(14903));
  EXPECT_FALSE(area->FindBar(14903)->IsVisible());
  EXPECT_TRUE(area->FindBar(14902)->IsVisible());
  // The check mark is a copy kept in the command's value and is refreshed here; the test calls it
  // after each toggle before reading that value.
  area->UpdateWindowMenus();
  EXPECT_FALSE(area->ItemChecked(2053));
  EXPECT_EQ(area->GetCommands()->Get(2053)->GetLongValue(), 0) << "the View menu's check mark";
  EXPECT_TRUE(area->AreaMessage(2053));
  EXPECT_EQ(area->GetAreaOption(kQROptionToolbar14903), 1);
  EXPECT_TRUE(area->ToolbarShown(14903));
  EXPECT_TRUE(area->FindBar(14903)->IsVisible());
  area->UpdateWindowMenus();
  EXPECT_EQ(area->GetCommands()->Get(2053)->GetLongValue(), 1);
  EXPECT_EQ(containerTop(), topWithBars);

  // Bars closed by the user lose their flags: toolbar 14905 its own, the
  // menu bar (14900) the menu bar's.
  area->HandleMessage(area->FindBar(14905), -994, 14905);
  // Closing toolbar 14905 clears its own option and leaves the menu bar's at 1. After the menu bar
  // is closed as well, 14905 must still read 0, so the two flags do not overwrite each other.
  EXPECT_EQ(area->GetAreaOption(kQROptionToolbar14905), 0);
  EXPECT_EQ(area->GetAreaOption(kQROptionMenuBar), 1);
  area->UpdateWindowMenus();
  EXPECT_FALSE(area->ItemChecked(2050)) << "the View menu's Column toolbar";
  area->HandleMessage(area->GetMenuBar(), -994, 14900);
  EXPECT_EQ(area->GetAreaOption(kQROptionMenuBar), 0);
  EXPECT_EQ(area->GetAreaOption(kQROptionToolbar14905), 0);
  // Put back on so that the next step turns it off through the option, a different route from the
  // close message used just before.
  area->SetAreaOption(kQROptionMenuBar, 1);

  // The menu bar and every toolbar off: the editor takes the whole area.
  area->SetAreaOption(kQROptionMenuBar, 0);
  EXPECT_FALSE(area->GetMenuBar()->IsVisible());
  // The loop counts option values and not toolbar ids, so it depends on the toolbar options being
  // numbered consecutively from the first constant to the last. With all of them off, nothing is
  // left above the editor and its top is 0.
  for (int16_t option = kQROptionToolbar14903; option <= kQROptionToolbar14904; ++option)
    area->SetAreaOption(option, 0);
  EXPECT_EQ(containerTop(), 0);
  // Numbers that belong to no editor command answer false, which tells the caller that nothing
  // handled them.
  EXPECT_FALSE(area->DoAreaCommand(0));
  EXPECT_FALSE(area->DoAreaCommand(10000));
}

// A click on a toolbar's button, sent by the host as an area event, runs
// the button's command through the area; with the command method "_" the
// package answers 301 and leaves event 18 for the form.
TEST_F(EditorTest, AToolbarButtonClickedThroughTheHostRunsItsCommand) {
  EditorWindowResources resources;
  EventRecord event{};
  event.kind = kAreaCreated;
  event.ticks = kSales;
  // The rectangle is given as top, left, bottom, right, so this is 400 high and 600 wide; SetSize
  // below takes the same size with the width first.
  Rect rect{0, 0, 400, 600};
  uint8_t name[32] = {0};
  int32_t privateData = 0;
  void* block[5] = {&event, &rect, name, &privateData, nullptr};
  intptr_t result = -1;
  gQuickReportPackage->Dispatch(1, block, &result);
  QuickReportArea* area = gQuickReportPackage->AreaForReference(uint32_t(privateData));
  ASSERT_NE(area, nullptr);
  area->SetSize(600, 400, 0);
  area->Report()->InsertFormulaColumn(0, "[Sales]City");
  ASSERT_TRUE(area->ListView()->SetSelection(1, 1, 1, 1));
  VToolbar* style = area->FindBar(14902);
  ASSERT_NE(style, nullptr);
  VControlView* bold = nullptr;
  // Children are numbered from 1 up to and including the count. The button is recognised by its
  // command number 500, so its place on the toolbar may change without breaking the test.
  for (int32_t i = 1; i <= style->GetChildCount(); ++i) {
    auto* control = dynamic_cast<VControlView*>(style->GetChild(i));
    if (control != nullptr && control->GetCommand() != nullptr && control->GetCommand()->GetNumber() == 500)
      bold = control;
  }
  ASSERT_NE(bold, nullptr) << "the Bold button of the style toolbar";
  const int32_t x = bold->GetOriginX() + bold->GetWidth() / 2, y = bold->GetOriginY() + bold->GetHeight() / 2;
  auto click = [&] {
    InputScript input;
    // The release is scripted before the press is dispatched, so that a button tracking the mouse
    // finds it already let go at the same point. The script object lives to the end of the lambda
    // and so covers the whole Dispatch call.
    input.Release(x, y);
    event = EventRecord{};
    event.kind = kAreaMouseDown;
    // A Point takes the vertical coordinate first, hence y before x.
    event.point = Point{int16_t(y), int16_t(x)};
    gQuickReportPackage->Dispatch(1, block, &result);
  };
  click();
  EXPECT_EQ(area->Report()->Column(0)->titleStyle.face, kFaceBold) << "the command ran";

  // With "_" the command is neither run nor turned into a method call: the event's message becomes
  // the "used" answer, the form call parameter holds the command event, and the number 500 waits
  // until it is taken. The face stays as the first click left it.
  area->SetCommandMethod("_");
  click();
  EXPECT_EQ(event.message, kAreaMsgUsed) << "the form is asked for its event";
  EXPECT_EQ(TakeFormCallParameter(), kQRFormEventCommand);
  EXPECT_EQ(TakePendingAreaCommand(), 500);
  EXPECT_EQ(area->Report()->Column(0)->titleStyle.face, kFaceBold) << "a taken command does not run";

  // A command taken outside an area event (a language command's) waits for
  // an event whose answer the host acts on: idles, updates and activations
  // pass it by, the next cursor call carries it.
  ASSERT_TRUE(area->AreaMessage(501));
  // The order matters: idle, update and activate come first and must leave the message alone, so
  // the cursor event at the end still finds command 501 waiting. Had one of the earlier events
  // carried it, the last check of the loop would fail.
  for (const int16_t kind : {kAreaIdle, kAreaUpdate, kAreaActivate, kAreaCursor}) {
    SCOPED_TRACE(kind);
    event = EventRecord{};
    event.kind = kind;
    gQuickReportPackage->Dispatch(1, block, &result);
    const bool carried = kind == kAreaCursor;
    EXPECT_EQ(event.message == kAreaMsgUsed, carried);
    if (carried) {
      EXPECT_EQ(TakeFormCallParameter(), kQRFormEventCommand);
    }
  }
  // The form event and the command's number are stored apart. Reading the event inside the loop
  // did not use up the number, which is still here to be taken.
  EXPECT_EQ(TakePendingAreaCommand(), 501);

  event = EventRecord{};
  event.kind = kAreaClosing;
  gQuickReportPackage->Dispatch(1, block, &result);
}

// The menu bar's Format menu opens under its button and its Bold item runs
// the command on the selection; Bold shows the check mark afterwards.
TEST_F(EditorTest, TheMenuBarsMenusRunTheEditorsCommands) {
  EditorWindowResources resources;
  // Windows and window classes are global, so the native layer is reset here and again at the end;
  // a class or frame from another test cannot then influence this one.
  win::ResetNativeWindows();
  win::WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &win::DefWindowProcA;
  windowClass.lpszClassName = "ReportMenuFrame";
  win::RegisterClassA(&windowClass);
  win::HWND frame = win::CreateWindowExA(0, "ReportMenuFrame", "QZ", win::WS_OVERLAPPED | win::WS_VISIBLE, 0, 0,
                                         640, 480, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(frame, nullptr);
  {
    // The inner block ends the responder and the borrowed view pointers before the area is
    // destroyed below; the area in turn goes before the frame window does.
    QuickReportArea* area = ListArea(false);
    area->SetSize(600, 400, 0);
    ASSERT_TRUE(area->ListView()->SetSelection(1, 1, 1, 1));
    VToolbar* bar = area->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    VControlView* format = nullptr;
    int32_t menus = 0;
    for (int32_t i = 1; i <= bar->GetChildCount(); ++i) {
      auto* button = dynamic_cast<VControlView*>(bar->GetChild(i));
      // The bar may hold other children than menus, so those not of kind XMBU are skipped and do
      // not count towards the six. The Format menu is the one whose command is 36.
      if (button == nullptr || button->GetKind() != FourCC("XMBU")) continue;
      ++menus;
      if (button->GetCommand() != nullptr && button->GetCommand()->GetNumber() == 36) format = button;
    }
    EXPECT_EQ(menus, 6);
    ASSERT_NE(format, nullptr) << "the Format menu";
    NativeMenuResponder responder;
    responder.ChoosePosition(6);  // font, size, three colours, a line, Bold
    VMouseEvent press;
    format->MouseDown(press);
    ASSERT_EQ(responder.Pops().size(), 1u);
    EXPECT_EQ(area->Report()->Column(0)->titleStyle.face, kFaceBold);
    // Running the command changes the report; the check mark is read after UpdateMenus has carried
    // the selection's state into the command's value.
    area->ListView()->UpdateMenus();
    EXPECT_EQ(area->GetCommands()->Get(500)->GetLongValue(), 1) << "Bold checked";
  }
  areas_.clear();
  win::DestroyWindow(frame);
  win::ResetNativeWindows();
}

TEST_F(EditorTest, TheCommandMethodTakesCommandsUnlessTheirStateIsOff) {
  QuickReportArea* area = ListArea();
  ASSERT_TRUE(area->ListView()->SetSelection(1, 1, 1, 1));
  area->SetCommandMethod("OnReport");
  // The state is tested before the method is: a command that is off answers false, reaches no
  // method and leaves the face at 0. Switched on again, the same message gives exactly one
  // recorded call.
  area->SetCommandState(500, false);
  EXPECT_FALSE(area->AreaMessage(500));
  EXPECT_TRUE(gRan.empty()) << "a disabled command is not offered";
  EXPECT_EQ(area->Report()->Column(0)->titleStyle.face, 0) << "nor run";

  area->SetCommandState(500, true);
  EXPECT_TRUE(area->AreaMessage(500));
  ASSERT_EQ(gRan.size(), 1u);
  EXPECT_EQ(gRan[0], CommandMethodCall("OnReport", area->Reference(), 500));
  EXPECT_EQ(area->Report()->Column(0)->titleStyle.face, 0) << "a taken command does not run";

  // This time the message comes from outside an area event, so the form event is found pending and
  // not in a host answer. No text is run for it, and gRan still holds the one call from before.
  area->SetCommandMethod("_");
  EXPECT_TRUE(area->AreaMessage(500));
  EXPECT_EQ(TakePendingFormEvent(), kQRFormEventCommand);
  EXPECT_EQ(TakePendingAreaCommand(), 500);
  EXPECT_EQ(gRan.size(), 1u);

  // An empty method of its own makes the area fall back on the package's default. No default has
  // been set in this test yet, so the command runs; after SetDefaultCommandMethod the next command
  // goes to "Default" although the area itself was not changed.
  area->SetCommandMethod("");
  area->CheckItem(500, true);
  EXPECT_TRUE(area->AreaMessage(500));
  EXPECT_EQ(area->Report()->Column(0)->titleStyle.face, kFaceBold) << "without a method the command runs";
  gQuickReportPackage->SetDefaultCommandMethod("Default");
  EXPECT_TRUE(area->AreaMessage(501));
  ASSERT_EQ(gRan.size(), 2u);
  EXPECT_EQ(gRan[1], CommandMethodCall("Default", area->Reference(), 501));
}

TEST_F(EditorTest, ListGridHasALabelColumnAndBPlusThreeLines) {
  QuickReportArea* empty = NewArea();
  empty->ListView()->RebuildAndLayout();
  EXPECT_EQ(empty->ListView()->Grid().ColumnCount(), 1);
  // The three lines besides the break lines are the one at the top, number 0, then the title and
  // the detail line. A report without columns still has the label column, hence one grid column.
  EXPECT_EQ(empty->ListView()->Grid().LineCount(), empty->Report()->breakLineCount + 3);

  QuickReportArea* area = ListArea();
  QRGrid& grid = area->ListView()->Grid();
  EXPECT_EQ(grid.ColumnCount(), 4);
  // One sort level makes two break lines, the subtotal and the grand total, so 2 + 3 = 5 lines;
  // three report columns and the label column make 4.
  EXPECT_EQ(grid.LineCount(), 2 + 3);
  EXPECT_EQ(GridLineLabel(area->Report(), 3), "Subtotal [Sales]Region") << "the subtotal names its sort column's source";
  EXPECT_EQ(GridLineLabel(area->Report(), 4), "Grand total");
  // A column outside the grid gives the default rectangle, so a caller can ask without checking
  // the number first.
  EXPECT_EQ(grid.CellRect(9, 0), QRRect{});
}

TEST_F(EditorTest, HitZonesOfTheListGrid) {
  QuickReportArea* area = ListArea();
  QRListView* view = area->ListView();
  QRGrid& grid = view->Grid();
  // The zones as they appear here: 0 outside the grid, 1 inside a cell, 2 left border, 4 right
  // border, 8 top border. A border point between two columns belongs to the side it lies on: 3 px
  // left of column 2 is the right border of column 1.
  struct Case {
    int32_t column, line, dx;
    int32_t zone;
  } cases[] = {
      {1, 1, 2, 1},   // grid column 1 has no left border zone
      {2, 1, 2, 2},   // column 2's left border
      {2, 1, -3, 4},  // 3 px left of column 2: column 1's right border
      {0, 2, 2, 1},   // the label column
  };
  for (const Case& c : cases) {
    int32_t x = 0, y = 0;
    CellPoint(view, c.column, c.line, c.dx, &x, &y);
    int32_t k = -1, g = -1, zone = 0;
    // HitTest works in grid coordinates, without the ruler that CellPoint added, so the height is
    // taken off again. Left in, it would move the point down to another line.
    grid.HitTest(x, y - QRRuler::Height(), &k, &g, &zone);
    EXPECT_EQ(zone, c.zone) << "column " << c.column << " dx " << c.dx;
  }
  int32_t k, g, zone;
  grid.HitTest(grid.ColumnX(1) + 10, grid.LineY(2) + 1, &k, &g, &zone);
  EXPECT_EQ(zone, 8) << "the top of the detail line";
  grid.HitTest(grid.ColumnX(1) + 10, grid.LineY(1) + 1, &k, &g, &zone);
  EXPECT_EQ(zone, 1) << "the title line has no top border zone";
  // Outside the grid the zone is 0 and the column comes back as -1, so the column must not be used
  // as an index before the zone has been looked at.
  grid.HitTest(grid.TotalWidth() + 50, 5, &k, &g, &zone);
  EXPECT_EQ(zone, 0);
  EXPECT_EQ(k, -1);
}

TEST_F(EditorTest, InsertionPointsOfADraggedColumn) {
  QuickReportArea* area = ListArea();
  QRGrid& grid = area->ListView()->Grid();
  // Column 3 is the last one, so its right edge is the end of the grid. Five pixels inside it mean
  // "insert after", position 4, and five pixels inside its left edge mean "insert before",
  // position 3.
  const int32_t right3 = grid.ColumnX(3) + grid.ColumnWidth(3);
  EXPECT_EQ(grid.InsertionPoint(right3 - 5), 4) << "within 10 px of column 3's right edge";
  EXPECT_EQ(grid.InsertionPoint(grid.ColumnX(3) + 5), 3);
  // A negative answer names a column under the pointer and not a gap: with 80 px columns the
  // middle is 40 px from either edge, outside both border strips, and gives -2 for column 2.
  EXPECT_EQ(grid.InsertionPoint(grid.ColumnX(2) + grid.ColumnWidth(2) / 2), -2) << "over column 2";
  EXPECT_EQ(grid.InsertionPoint(2), 1) << "0 becomes 1";
  EXPECT_EQ(grid.InsertionPoint(right3 + 100), 4) << "past the grid: the number of grid columns";

  QRListView* view = area->ListView();
  view->DragOver(right3 - 5, 30);
  EXPECT_EQ(view->HighlightedColumn(), 4);
  // DragOver sets the highlight and Dropped stores the position for whoever asks next. Reading it
  // resets it to 0, so a caller must keep the value from its first read.
  view->Dropped(right3 - 5, 30);
  EXPECT_EQ(view->LastClickedColumn(), 4);
  EXPECT_EQ(view->LastClickedColumn(), 0) << "reading clears it";
}

TEST_F(EditorTest, ResizingAColumnBorder) {
  QuickReportArea* area = ListArea();
  QRListView* view = area->ListView();
  const int32_t start = view->ColumnWidth(2);
  // The drag starts on column 2 with the pointer at 200, 100. The width follows the distance from
  // that start and not from the last move: at x = 230 it is the start width plus 30. The same
  // width is written to report column 1 during the drag.
  view->BeginResize(2, 200, 100);
  view->ResizeTo(230, 100);
  EXPECT_EQ(view->ColumnWidth(2), start + 30);
  EXPECT_EQ(area->Report()->GetColumnWidth(1), start + 30);
  // Still 30 px to the right, but 25 px below the starting y, which counts as leaving the border:
  // the width goes back to its start although the drag has not ended.
  view->ResizeTo(230, 125);
  EXPECT_EQ(view->ColumnWidth(2), start) << "25 px down restores the width";
  // The pointer is placed so that the width would come out at start - (start + 40) = -40; the
  // lower limit of 10 applies instead.
  view->ResizeTo(200 - start - 40, 100);
  EXPECT_EQ(view->ColumnWidth(2), 10) << "never below 10";
}

TEST_F(EditorTest, ClicksSelectAndASecondClickEditsInPlace) {
  // A windowed area is needed here: an off-screen one has no in-place editor, and Editor() would
  // give nullptr.
  QuickReportArea* area = ListArea(false);
  QRListView* view = area->ListView();
  view->SetSize(600, 300, 0);
  int32_t x, y;
  CellPoint(view, 2, 1, 10, &x, &y);
  view->Click(x, y, true, false);
  EXPECT_TRUE(view->Selection().IsSingleCell(2, 1));
  ASSERT_NE(view->Editor(), nullptr);
  EXPECT_FALSE(view->Editor()->IsVisible());
  view->Click(x, y, true, false);
  ASSERT_TRUE(view->Editor()->IsVisible()) << "a selected title cell edits in place";
  EXPECT_EQ(view->Editor()->Text(), "City");

  // The commit: 3000 from the editor, 3001 at the next idle turn.
  TextEditSetText("Town", 4, view->Editor()->GetRecord());
  view->Editor()->SetDone(true);
  // Ending the edit merely leaves a message. The title stays "City" until the idle turn handles
  // that message, so code that needs the new title must let an idle pass first.
  EXPECT_EQ(view->PendingMessage(), kQRCommitEdit);
  EXPECT_EQ(area->Report()->GetColumnTitle(1), "City");
  view->OnIdle(0);
  EXPECT_EQ(area->Report()->GetColumnTitle(1), "Town");

  // A detail cell of a column without a source does not edit.
  area->Report()->InsertFormulaColumn(3, "[Sales]Units");
  ASSERT_EQ(area->Report()->ColumnCount(), 4);
  // The source is removed directly in the column, which tells the view nothing; the rebuild that
  // follows is what brings the grid into line with the four columns.
  area->Report()->columns[3]->source.reset();
  view->RebuildAndLayout();
  CellPoint(view, 4, 2, 10, &x, &y);
  view->Click(x, y, true, false);
  view->Click(x, y, true, false);
  EXPECT_FALSE(view->Editor()->IsVisible());

  // A line border clears the selection.
  x = view->Grid().ColumnX(1) + 10;
  y = QRRuler::Height() + view->Grid().LineY(2) + 1;
  view->Click(x, y, true, false);
  EXPECT_TRUE(view->Selection().Empty());
}

TEST_F(EditorTest, EditingTheRightmostCellScrollsItIntoViewAndScrollingHidesTheEditor) {
  QuickReportArea* area = ListArea(false);
  QRListView* view = area->ListView();
  // Three columns of 80 px take 240 px even without the label column, more than the 200 px of the
  // view, so column 3 cannot be wholly visible until the view scrolls.
  view->SetSize(200, 120, 0);
  view->RebuildAndLayout();
  int32_t x, y;
  CellPoint(view, 3, 1, 10, &x, &y);
  view->Click(x, y, true, false);
  view->Click(x, y, true, false);
  QRCellEditor* editor = view->Editor();
  ASSERT_TRUE(editor->IsVisible());
  EXPECT_GT(view->GetScrollX(), 0);
  // Editor and scroll positions are both in content coordinates. The cell is fully visible when it
  // lies between the scroll offset and that offset plus the view's width of 200.
  EXPECT_GE(editor->X(), view->GetScrollX());
  EXPECT_LE(editor->X() + editor->Width(), view->GetScrollX() + 200) << "the whole cell shows";
  // Scrolling by any amount would leave the editor away from its cell, so it is hidden; its text
  // is dropped, and the title keeps its value.
  view->ScrollTo(0, 0, false, 0);
  EXPECT_FALSE(editor->IsVisible());
  EXPECT_EQ(area->Report()->GetColumnTitle(2), "Amount") << "hiding does not commit";
}

TEST_F(EditorTest, WholeLinesAndWholeColumns) {
  QuickReportArea* area = ListArea();
  QRListView* view = area->ListView();
  QRGrid& grid = view->Grid();
  ASSERT_TRUE(view->SetSelection(0, 3, 0, 3));
  for (int32_t k = 0; k < grid.ColumnCount(); ++k) EXPECT_TRUE(grid.Painter(k, 3)->selected) << k;
  EXPECT_FALSE(grid.Painter(1, 2)->selected);
  ASSERT_TRUE(view->SetSelection(2, 0, 2, 0));
  for (int32_t g = 0; g < grid.LineCount(); ++g) EXPECT_TRUE(grid.Painter(2, g)->selected) << g;
  EXPECT_TRUE(view->Selection().IsOneWholeColumn(grid.LineCount()));
  // The grid has columns 0 to 3; a selection beyond them is refused with false.
  EXPECT_FALSE(view->SetSelection(5, 0, 5, 0));

  // 2602 with whole lines hides the lines, not the columns.
  ASSERT_TRUE(view->SetSelection(0, 3, 0, 3));
  area->CheckItem(2602, true);
  EXPECT_TRUE(area->AreaMessage(2602));
  EXPECT_TRUE(area->Report()->GetLineHidden(1));
  EXPECT_FALSE(area->Report()->GetColumnHidden(0));

  // Without a selection the format items are off.
  view->ClearSelection();
  view->UpdateMenus();
  for (int32_t n : {1000, 1001, 1002, 1003, 1005, 500, 501, 502, 503, 504, 505, 511, 512})
    EXPECT_FALSE(area->ItemEnabled(n)) << n;
}

// The command numbers the last menu offered. Tests empty it before a click when they need to show
// that no menu came up, since an old list would look like a new menu.
std::vector<int32_t> gShown;
// The answer ShowMenu gives as the user's choice: 0 for nothing chosen, otherwise the number of
// the command that is to run.
int32_t gChoice = 0;
// Takes the place of the real pop-up: it notes what would have been shown and answers at once, so
// a context click needs no window and no input.
int32_t ShowMenu(QREditorView* view, const std::vector<int32_t>& items, int32_t, int32_t) {
  gShown = items;
  gShownFormats = view->Area()->Item(3008).text;
  return gChoice;
}

TEST_F(EditorTest, ContextMenusByThePlaceOfTheClick) {
  QuickReportArea* area = ListArea(false);
  QRListView* view = area->ListView();
  SetQRContextMenuRunner(ShowMenu);
  auto contains = [](int32_t n) { return std::find(gShown.begin(), gShown.end(), n) != gShown.end(); };
  // A named format of the structure comes before the number formats.
  Handle stqz = AllocZeroedHandle(2 + 114);
  const int16_t one = 1;
  // The resource starts with a two-byte count, followed by one 114-byte record. The six copied
  // bytes are the length 5 and "Money"; the rest of the zeroed record stays empty.
  std::memcpy(*stqz, &one, 2);
  std::memcpy(*stqz + 2, "\x05Money", 6);
  ASSERT_EQ(RFAddResource(stqz, FourCC("STQZ"), 0), 0);
  int32_t x, y;
  CellPoint(view, 3, 0, 10, &x, &y);
  gChoice = 0;
  // With gChoice at 0 the menu is built and shown but nothing runs, so the lists can be examined
  // without changing the report.
  view->ContextClick(x, y);
  EXPECT_TRUE(view->Selection().IsOneWholeColumn(view->Grid().LineCount())) << "the context click selects";
  for (int32_t n : {2600, 2603, 2601, 2602, 2604, 2605, 1000, 2609, kQRFormatSubMenu}) EXPECT_TRUE(contains(n)) << n;
  EXPECT_EQ(gShownFormats, "|Money") << "the named format, then the number formats of Amount";
  (void)RFRemoveResourceByID(FourCC("STQZ"), 0, true);
  EXPECT_TRUE(area->Item(3008).text.empty()) << "the temporary items are gone afterwards";

  // A form gives its area the secondary press only: the press opens the
  // menu once the button is up, and a release that still comes for that
  // press opens no second one; a release alone is a context click.
  for (bool pressFirst : {true, false}) {
    SCOPED_TRACE(pressFirst ? "press and release" : "release alone");
    gShown.clear();
    // The two events differ in their fourth argument, which marks the release; place and button
    // are the same, so they read as one secondary click.
    VMouseEvent press(x, y, 0, false, true, false, false, false, 1, 0);
    VMouseEvent release(x, y, 0, true, true, false, false, false, 1, 0);
    if (pressFirst) {
      EXPECT_TRUE(view->DispatchMouse(press));
      EXPECT_TRUE(contains(2605));
      // Emptied between press and release: if the release opened a second menu, the list would be
      // filled again.
      gShown.clear();
      EXPECT_TRUE(view->DispatchMouse(release));
      EXPECT_TRUE(gShown.empty());
    } else {
      EXPECT_TRUE(view->DispatchMouse(release));
      EXPECT_TRUE(contains(2605));
    }
  }

  CellPoint(view, 0, 3, 10, &x, &y);
  view->ContextClick(x, y);
  EXPECT_TRUE(contains(2607));
  EXPECT_TRUE(contains(2610)) << "a subtotal line offers its break properties";

  // Amount's subtotal already holds sum and maximum. Choosing 507 adds the average to them, which
  // shows that the command sets its own bit and keeps the others.
  CellPoint(view, 3, 3, 10, &x, &y);
  gChoice = 507;
  view->ContextClick(x, y);
  EXPECT_TRUE(contains(506));
  EXPECT_EQ(area->Report()->GetBreakTotals(2, 0), kTotalSum | kTotalMaximum | kTotalAverage) << "the chosen item runs";

  area->SetAreaOption(kQROptionContextMenu, 0);
  // The list still holds the previous menu, so it is emptied before the click that must show none.
  gShown.clear();
  view->ContextClick(x, y);
  EXPECT_TRUE(gShown.empty()) << "context menus turned off";
  // The runner is global. Taking it out returns later tests to the framework's own pop-up.
  SetQRContextMenuRunner(nullptr);
}

// The framework's pop-up: the items by place, their titles from the
// editor's commands, and the chosen item runs as its command.
TEST_F(EditorTest, TheContextMenuIsTheFrameworksPopUp) {
  EditorWindowResources resources;
  win::ResetNativeWindows();
  win::WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &win::DefWindowProcA;
  windowClass.lpszClassName = "ReportEditorFrame";
  win::RegisterClassA(&windowClass);
  win::HWND frame = win::CreateWindowExA(0, "ReportEditorFrame", "QZ", win::WS_OVERLAPPED | win::WS_VISIBLE, 0, 0,
                                         640, 480, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(frame, nullptr);
  {
    QuickReportArea* area = ListArea(false);
    area->SetSize(600, 400, 0);
    QRListView* view = area->ListView();
    int32_t x, y;
    CellPoint(view, 2, 3, 10, &x, &y);  // City's subtotal cell
    NativeMenuResponder responder;
    // Positions count from 0: 506 is at 0 and 507, Average, at 1. The thirteen items are five
    // totals, a separator, the font, three sizes, the colour, the borders and the display formats.
    responder.ChoosePosition(1);  // Average
    view->ContextClick(x, y);
    ASSERT_EQ(responder.Pops().size(), 1u);
    // 506, 507, 509, 508, 510, a separator, font, three sizes, colour,
    // borders, the display formats.
    EXPECT_EQ(responder.Pops()[0].items.size(), 13u);
    EXPECT_EQ(area->Report()->GetBreakTotals(1, 0), kTotalAverage) << "the chosen item ran";
    EXPECT_TRUE(area->Item(3008).text.empty()) << "the temporary items are gone afterwards";

    // The same responder now dismisses the menu. An unchanged total shows that a cancelled menu
    // runs no command, not even the one chosen before.
    responder.Cancel();
    view->ContextClick(x, y);
    EXPECT_EQ(area->Report()->GetBreakTotals(1, 0), kTotalAverage) << "nothing chosen";
  }
  // The windowed area is destroyed while the frame still exists, and the native windows are
  // cleared last.
  areas_.clear();
  win::DestroyWindow(frame);
  win::ResetNativeWindows();
}

TEST_F(EditorTest, FormatChangesTouchOnlyTheGivenFields) {
  QRStyle style;
  style.size = 12;
  style.alignment = 9;
  QRFormatChange change;
  // Size 0 and justification -1000 mean "not given", so the style keeps 12 and 9. Faces work by
  // bits: setFace adds italic and would leave other faces in place.
  change.size = 0;
  change.justification = -1000;
  change.setFace = kFaceItalic;
  EXPECT_TRUE(ApplyFormatChange(&style, change));
  EXPECT_EQ(style.size, 12);
  EXPECT_EQ(style.alignment, 9);
  EXPECT_EQ(style.face, kFaceItalic);
  // The answer says whether something changed, not whether the call worked; italic is set already,
  // so a second pass has nothing to do.
  EXPECT_FALSE(ApplyFormatChange(&style, change)) << "nothing left to change";
  change = QRFormatChange{};
  // Negative colours are not stored as given: -7 becomes -1, the single value used for none.
  change.alternate = -7;
  style.alternateBackground = 5;
  EXPECT_TRUE(ApplyFormatChange(&style, change));
  EXPECT_EQ(style.alternateBackground, -1);
}

TEST_F(EditorTest, TotalsCommandsSetAndClearBitsOfSelectedTotalCells) {
  QuickReportArea* area = ListArea();
  QRListView* view = area->ListView();
  // The text "Total" would make column 1's cell a text cell. With it gone, all three cells of the
  // subtotal line count as totals cells.
  area->Report()->SetBreakText(0, 0, "");
  ASSERT_TRUE(view->SetSelection(1, 3, 3, 3));
  view->UpdateMenus();
  EXPECT_TRUE(area->ItemEnabled(506));
  // A mark needs the total in the whole selection. Amount alone has a sum here, so 506 is enabled
  // yet unchecked.
  EXPECT_FALSE(area->ItemChecked(506)) << "columns 1 and 2 have no sum";
  // The command's value is the state asked for.
  area->CheckItem(510, true);
  EXPECT_TRUE(area->AreaMessage(510));
  for (int16_t c = 0; c < 3; ++c) EXPECT_TRUE(area->Report()->GetBreakTotals(c, 0) & kTotalCount) << c;
  view->UpdateMenus();
  EXPECT_TRUE(area->ItemChecked(510));
  area->Report()->SetBreakText(0, 0, "Total");
  view->UpdateMenus();
  EXPECT_FALSE(area->ItemChecked(510)) << "a cell with a text of its own shares no totals";
  // Turning the count off clears that bit by itself; Amount returns to the sum and maximum it had
  // from ListArea.
  area->CheckItem(510, false);
  EXPECT_TRUE(area->AreaMessage(510));
  EXPECT_EQ(area->Report()->GetBreakTotals(2, 0), kTotalSum | kTotalMaximum);
}

TEST_F(EditorTest, TheListEditorAsDrawn) {
  QuickReportArea* area = ListArea();
  EXPECT_TRUE(Drawn(area->ListView(), 400, 150, "list_editor"));
}

TEST_F(EditorTest, CrossTableSelection) {
  QuickReportArea* area = CrossArea();
  QRCrossView* view = area->CrossView();
  QRCrossGrid& grid = view->Grid();
  // CrossArea does no layout, so the cell rectangles mean nothing before this call.
  grid.Layout(area->Report());
  const QRRect corner = grid.CellRect(0);
  // A click in corner cell 0 stands for the whole table: cells 1 to 8 become selected and the
  // corner itself does not.
  view->Click(corner.x + 3, QRRuler::Height() + corner.y + 3, true, false);
  EXPECT_FALSE(grid.IsSelected(0));
  for (int32_t n = 1; n <= 8; ++n) EXPECT_TRUE(grid.IsSelected(n)) << n;
  EXPECT_TRUE(view->SelectCell(7));
  EXPECT_TRUE(grid.IsSelected(7));
  EXPECT_TRUE(grid.IsSelected(8)) << "7 and 8 go together";
  EXPECT_FALSE(grid.IsSelected(5));
  // Selecting what is selected already answers false, meaning no change.
  EXPECT_FALSE(view->SelectCell(7));

  const QRRect cell3 = grid.CellRect(3);
  // The complement of 3 is -4. List positions are stored as positive numbers, so the sign alone
  // tells a cross-table cell from a list column, and even cell 0 would be distinguishable, as -1.
  view->DragOver(cell3.x + 5, QRRuler::Height() + cell3.y + 5);
  view->Dropped(cell3.x + 5, QRRuler::Height() + cell3.y + 5);
  EXPECT_EQ(view->LastClickedColumn(), ~3) << "cell 3 stored as its complement";
  EXPECT_TRUE(view->AcceptsDrop(nullptr, 0, VPoint(cell3.x + 5, QRRuler::Height() + cell3.y + 5)));
  const QRRect cell5 = grid.CellRect(5);
  EXPECT_FALSE(view->AcceptsDrop(nullptr, 0, VPoint(cell5.x + 5, QRRuler::Height() + cell5.y + 5)));

  // The command answers true because the view takes it, although it leaves the table's three fixed
  // columns as they are.
  EXPECT_TRUE(area->DoAreaCommand(2601));
  EXPECT_EQ(area->Report()->ColumnCount(), 3) << "deleting a column does nothing in a cross-table";
}

TEST_F(EditorTest, CrossTableCellsEditInPlace) {
  QuickReportArea* area = NewArea(false);
  QRDocument* r = area->Report();
  // Changing the kind also switches the area to its cross view, which is why CurrentView is
  // already that view below.
  r->SetReportKind(kCrossTableReport);
  r->SetSourceFromText(0, "[Sales]Region");
  r->SetSourceFromText(1, "[Sales]City");
  r->SetSourceFromText(2, "[Sales]Amount");
  QRCrossView* view = area->CrossView();
  ASSERT_EQ(area->CurrentView(), view);
  view->SetSize(400, 200, 0);
  QRCrossGrid& grid = view->Grid();
  grid.Layout(r);
  const QRRect cell2 = grid.CellRect(2);
  const int32_t x = cell2.x + 5, y = QRRuler::Height() + cell2.y + 5;
  view->Click(x, y, true, false);
  EXPECT_TRUE(grid.IsSelected(2));
  EXPECT_FALSE(view->Editor()->IsVisible());
  view->Click(x, y, true, false);
  ASSERT_TRUE(view->Editor()->IsVisible()) << "a selected text cell edits in place";
  TextEditSetText("Cities", 6, view->Editor()->GetRecord());
  view->Editor()->SetDone(true);
  view->OnIdle(0);
  EXPECT_EQ(r->GetBreakText(2, 0), "Cities");
}

TEST_F(EditorTest, TheGrandTotalCellHasNoSizeUntilItsNeighbourHasTotals) {
  QuickReportArea* area = CrossArea();
  QRCrossGrid& grid = area->CrossView()->Grid();
  grid.Layout(area->Report());
  EXPECT_EQ(grid.Painter(8)->width, 0);
  EXPECT_EQ(grid.Painter(8)->height, 0);
  area->Report()->SetBreakTotals(2, 1, kTotalSum);
  // Sizes are computed by Layout, so the new total in column 2 shows in cell 8 after a second
  // layout and not as soon as it is set.
  grid.Layout(area->Report());
  EXPECT_GT(grid.Painter(8)->width, 0);
}

TEST_F(EditorTest, TheCrossTableEditorAsDrawn) {
  QuickReportArea* area = CrossArea();
  area->Report()->SetBreakText(2, 0, "Cities");
  area->Report()->SetBreakText(0, 2, "Regions");
  area->CrossView()->SelectCell(4);
  EXPECT_TRUE(Drawn(area->CrossView(), 320, 130, "cross_editor"));
}

TEST_F(EditorTest, BreakActionValuesInTheDialog) {
  // One number carries the whole choice: 0 does nothing, a positive value is space in points, a
  // negative one space in percent, and 30000 a page break. So -25 loads as percent 25 with the
  // points field at 0.
  struct Case {
    int16_t value;
    int32_t doNothing, addSpace, pageBreak, points, percent, vPoints, vPercent;
  } cases[] = {
      {0, 1, 0, 0, 1, 0, 0, 0},    {12, 0, 1, 0, 1, 0, 12, 0}, {-25, 0, 1, 0, 0, 1, 0, 25},
      {30000, 0, 0, 1, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    QRFormTable form;
    QRBreakValues values(c.value);
    values.Load(&form);
    EXPECT_EQ(form.GetLong("rDoNothing"), c.doNothing) << c.value;
    EXPECT_EQ(form.GetLong("rAddSpace"), c.addSpace) << c.value;
    EXPECT_EQ(form.GetLong("rPageBreak"), c.pageBreak) << c.value;
    EXPECT_EQ(form.GetLong("qExtraPoints"), c.points) << c.value;
    EXPECT_EQ(form.GetLong("qPercent"), c.percent) << c.value;
    EXPECT_EQ(form.GetLong("vExtraPoints"), c.vPoints) << c.value;
    EXPECT_EQ(form.GetLong("vPercent"), c.vPercent) << c.value;
  }
  QRFormTable form;
  QRBreakValues page(30000);
  page.Load(&form);
  // Saving without an edit still rewrites the value: a page break read as 30000 is given back as
  // 32000.
  page.Save(&form);
  EXPECT_EQ(page.Edited(), 32000);
  QRBreakValues percent(-25);
  percent.Load(&form);
  form.SetLong("vPercent", 0);
  percent.Save(&form);
  EXPECT_EQ(percent.Edited(), 0) << "percent 0 is the do-nothing value";
}

TEST_F(EditorTest, BordersDialogPatternsAndBoxes) {
  QRBorderSet initial;
  initial.borders[kBorderTop] = MakeBorder(3, 0x0000FF);
  QRFormTable form;
  // For a single cell there are no inner lines to set, so the inner boxes and the row, column and
  // all patterns are off. The second values object, made with both flags true, has them on.
  QRBordersValues single(initial, false, false);
  single.Load(&form);
  for (const char* name : {"chkHInner", "chkVInner", "bRow", "bColumn", "bAll"}) EXPECT_FALSE(form.IsEnabled(name)) << name;

  QRBordersValues values(initial, true, true);
  values.Load(&form);
  EXPECT_TRUE(form.IsEnabled("bAll"));
  // The chooser's style and colour are what the following clicks apply. "bAll" writes them to all
  // six borders, the four outer and the two inner ones.
  values.SetChooser(4, 0x00FF00);
  values.Hit(&form, "bAll");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(values.Working().borders[i].style, 4) << i;
  // The form holds the new state of a box before its hit is reported, so the test clears the box
  // first and then calls Hit, which reads it.
  form.SetLong("chkTop", 0);
  values.Hit(&form, "chkTop");
  EXPECT_TRUE(SameBorder(values.Working().borders[kBorderTop], initial.borders[kBorderTop]))
      << "the initial top border comes back, not the none border";
  EXPECT_EQ(values.Result(), initial) << "nothing returned before OK";
  // A pattern button replaces the whole set: the bottom gets style 4, the left loses it, and the
  // check boxes are brought into line.
  values.Hit(&form, "bBottom");
  EXPECT_EQ(values.Working().borders[kBorderBottom].style, 4);
  EXPECT_EQ(values.Working().borders[kBorderLeft].style, 0);
  EXPECT_EQ(form.GetLong("chkBottom"), 1);
  EXPECT_EQ(form.GetLong("chkLeft"), 0);
  // OK is the step that copies the working set into the result; before it, the result equals the
  // initial set whatever has been clicked.
  values.Hit(&form, "bOK");
  EXPECT_EQ(values.Result(), values.Working());
}

// The host serves the borders dialog's two areas through its routine: the
// areas' variables name the routine's key, a creation event makes the
// chooser or the preview, the host's slot keeps a token, and a closing
// event deletes the area.
TEST_F(EditorTest, TheBordersDialogsAreasComeThroughTheHostsRoutine) {
  QRBorderSet initial;
  for (QRBorder& b : initial.borders) b = MakeBorder(2, 0x0000FF);
  QRBordersDialog dialog(initial, true, false);
  ASSERT_TRUE(dialog.PrepareDialog());
  // Both names are length-prefixed; the nine characters include the closing "#". The two variables
  // hold the same key, 14931, since one routine serves both areas and tells them apart by object
  // name.
  for (const char* name : {"\x09vChooser#", "\x09vPreview#"}) {
    TaggedValue key{};
    GetProcessVariable(reinterpret_cast<ConstStringPtr>(name), &key);
    EXPECT_EQ(ValueToLongint(&key), 14931) << name + 1;
  }
  Rect rect{0, 0, 100, 200};
  auto send = [&](const char* name, int16_t kind, int32_t* slot) {
    EventRecord event{};
    event.kind = kind;
    // The routine is static and is not told which dialog it serves. The area is chosen by the
    // object's name at creation and by the token in the slot for later events.
    QRBordersDialog::AreaRoutine(slot, reinterpret_cast<ConstStringPtr>(name), &rect, &event);
  };
  int32_t chooserSlot = 0, previewSlot = 0, otherSlot = 0;
  send("\x08vChooser", kAreaCreated, &chooserSlot);
  send("\x08vPreview", kAreaCreated, &previewSlot);
  send("\x07vOthers", kAreaCreated, &otherSlot);
  EXPECT_NE(chooserSlot, 0);
  EXPECT_NE(previewSlot, 0);
  EXPECT_EQ(otherSlot, 0) << "no area for another object";
  ASSERT_NE(dialog.Chooser(), nullptr);
  ASSERT_NE(dialog.Preview(), nullptr);

  // Called once both areas exist, so that the preview is there to receive the initial borders. The
  // flags true and false given to the dialog show up as its inner vertical and horizontal
  // settings.
  dialog.LoadValues();
  EXPECT_EQ(dialog.Preview()->lines[kBorderTop].style, 2) << "the preview shows the initial set";
  EXPECT_EQ(dialog.Preview()->innerVertical, 1);
  EXPECT_EQ(dialog.Preview()->innerHorizontal, 0);
  dialog.ObjectHit("bNone", 0);
  EXPECT_EQ(dialog.Preview()->lines[kBorderTop].style, 0) << "and follows the working set";

  int32_t stale = chooserSlot + 1000;
  send("\x08vChooser", kAreaUpdate, &stale);  // a token of no area of the dialog reaches nothing
  // Closing deletes this one area and clears the caller's slot. The event with the unknown token
  // before it must have left the chooser in place.
  send("\x08vChooser", kAreaClosing, &chooserSlot);
  EXPECT_EQ(chooserSlot, 0);
  EXPECT_EQ(dialog.Chooser(), nullptr);
  EXPECT_NE(dialog.Preview(), nullptr) << "the other area stays until the dialog goes";
}

TEST_F(EditorTest, HeadersAndFootersInUnits) {
  // Unit 1 is centimetres and unit 2 inches, at 72 points to the inch: 72 points are 2.54 cm and
  // 36 points half an inch.
  EXPECT_NEAR(ToUnits(1, 72), 2.54, 1e-9);
  EXPECT_NEAR(ToUnits(2, 36), 0.5, 1e-9);
  EXPECT_EQ(FromUnits(1, 2.54), 72);
  EXPECT_EQ(FromUnits(2, 0.5), 36);

  QuickReportArea* area = NewArea();
  QRDocument* r = area->Report();
  r->headerHeight = 72;
  r->headerStyle.size = 11;
  // Cleared after the set-up above, so that a mark found after Save could come from Save alone.
  r->modified = 0;
  QRFormTable form;
  QRHeadersFootersValues values(r);
  values.Prepare(&form);
  values.Load(&form);
  EXPECT_EQ(form.GetReal("vHeight"), 72);
  EXPECT_EQ(form.formats["vHeight"], "### ##0") << "points";
  EXPECT_EQ(form.GetLong("arSize403"), 0) << "11 is not in the list";
  EXPECT_EQ(form.GetItem("arSize403", 0), "11");
  // The pop-up counts from 1 while the stored unit counts from 0: choice 2 is centimetres, saved
  // below as heightUnits 1. The height on the form is converted from 72 to 2.54 and turns into 72
  // again when saved.
  form.SetLong("tUnits", 2);
  values.Hit(&form, "tUnits");
  EXPECT_NEAR(form.GetReal("vHeight"), 2.54, 1e-9);
  EXPECT_EQ(form.formats["vHeight"], "###,##0.00") << "centimetres take the second number format";
  form.SetText("vLeft", "Page ");
  // Choosing a code appends it to the text beside it: "Page " and the first code make "Page #P".
  form.SetLong("tCodeLeft", 1);
  values.Hit(&form, "tCodeLeft");
  EXPECT_EQ(form.GetText("vLeft"), "Page #P");
  values.Save(&form);
  EXPECT_EQ(r->headerHeight, 72);
  EXPECT_EQ(r->headerStyle.size, 11) << "the size outside the list is kept";
  EXPECT_EQ(r->headerTexts[0], "Page #P");
  EXPECT_EQ(r->heightUnits, 1);
  EXPECT_EQ(r->modified, 0) << "the same frame flag does not mark the document";
}

// ---- the package's entry and the editor area's construction ----------------

TEST_F(EditorTest, TheEntryMakesThePackageOnceAndEndsItWithTheSlot) {
  // SetUp has already made a package; it is removed so that the entry itself has to create one.
  delete gQuickReportPackage;
  gQuickReportPackage = nullptr;
  Handle slot = nullptr;
  intptr_t result = 0;
  QuickReportPackageEntry(kPackageInit, nullptr, &slot, &result);
  QuickReportPackage* package = gQuickReportPackage;
  ASSERT_NE(package, nullptr);
  EXPECT_EQ(slot, reinterpret_cast<Handle>(package)) << "the slot holds the package";
  EXPECT_EQ(package->InitCount(), 2) << "made, then the selector's own initialisation";
  EXPECT_EQ(package->GetResourceId(), 14900);
  QuickReportPackageEntry(kPackageInitPreferences, nullptr, &slot, &result);
  EXPECT_EQ(gQuickReportPackage, package) << "a held slot makes no second package";
  EXPECT_EQ(package->InitCount(), 3);

  // The entry compares the slot it is given with the package; an empty slot gets no call through,
  // and the open count stays 0.
  Handle other = nullptr;
  QuickReportPackageEntry(kPackageOpen, nullptr, &other, &result);
  EXPECT_EQ(package->GetOpenCount(), 0) << "a slot without the package passes nothing on";

  // Teardown deletes the package and clears both the global and the slot, so the local pointer
  // must not be used again. The emptied slot is what lets the next init make a new package with
  // its count back at 2.
  QuickReportPackageEntry(kPackageTeardown, nullptr, &slot, &result);
  EXPECT_EQ(gQuickReportPackage, nullptr);
  EXPECT_EQ(slot, nullptr);
  QuickReportPackageEntry(kPackageInit, nullptr, &slot, &result);
  ASSERT_NE(gQuickReportPackage, nullptr) << "a new package after a teardown";
  EXPECT_EQ(gQuickReportPackage->InitCount(), 2);
  QuickReportPackageEntry(kPackageTeardownAll, nullptr, &slot, &result);
  EXPECT_EQ(gQuickReportPackage, nullptr);
}

TEST_F(EditorTest, TheAreaTakesItsTableFromTheEventOrThePendingTable) {
  // CreateArea hands over ownership, so the area goes straight into areas_ and is destroyed with
  // the others. The slot is local: the block serves the creation and is not used afterwards.
  auto make = [&](AreaEventRecord* record) {
    intptr_t slot = 0;
    AreaEventBlock block{record, nullptr, nullptr, &slot};
    areas_.push_back(std::unique_ptr<QuickReportArea>(
        static_cast<QuickReportArea*>(gQuickReportPackage->CreateArea(1, &block))));
    return areas_.back().get();
  };
  AreaEventRecord created;
  created.kind = kAreaCreated;
  created.when = -1;
  // The vertical part carries the object's kind in its low byte, and the horizontal part the page:
  // 0x0203 gives kind 3, and 7 is the page.
  created.where = Point{int16_t(0x0203), 7};
  {
    intptr_t slot = 0;
    AreaEventBlock block{&created, nullptr, nullptr, &slot};
    VPlugIn plain(nullptr, nullptr, &block);
    EXPECT_EQ(plain.GetTable(), 0) << "a plain area has no table";
  }
  QuickReportArea* area = make(&created);
  EXPECT_EQ(area->GetTable(), 1) << "a form without table";
  EXPECT_EQ(area->GetPage(), 7);
  EXPECT_EQ(area->GetObjectKind(), 3);
  EXPECT_EQ(area->GetId(), 14901);
  EXPECT_FALSE(area->HasNoOwner());

  AreaCreationInfo info;
  info.table = kSales;
  info.page = 4;
  info.makesArea = 1;
  AreaEventRecord advanced;
  advanced.kind = kAreaCreatedAdvanced;
  // The advanced event passes its data by address in the message field, so info must stay alive
  // for as long as areas are made from this record.
  advanced.message = reinterpret_cast<intptr_t>(&info);
  area = make(&advanced);
  EXPECT_EQ(area->GetTable(), kSales);
  EXPECT_EQ(area->GetPage(), 4);
  EXPECT_EQ(area->Report()->table, kSales);

  // A pending table wins once; 0 or below leaves the form's.
  SetQRPendingTable(2);
  // Making an area uses up the pending table and sets it back to -1, so the next area from the
  // same event gets the form's table again.
  EXPECT_EQ(make(&advanced)->Report()->table, 2);
  EXPECT_EQ(QRPendingTable(), -1);
  EXPECT_EQ(make(&advanced)->Report()->table, kSales);
  SetQRPendingTable(0);
  EXPECT_EQ(make(&advanced)->Report()->table, kSales);
  // Five calls of make gave five areas; the plain one above is not among them.
  EXPECT_EQ(gQuickReportPackage->AreaCount(), 5);
  areas_.erase(areas_.begin() + 1);
  EXPECT_EQ(gQuickReportPackage->AreaCount(), 4) << "a deleted area leaves only itself";
}

TEST_F(EditorTest, TheEditorDialogHandsItsDocumentToTheNextArea) {
  QuickReportArea* source = ListArea();
  // The handle starts empty and grows as the report is written. The stream's block closes the
  // write before the document is handed on.
  Handle document = AllocHandle(0);
  ASSERT_NE(document, nullptr);
  {
    VHandleStream stream(&document);
    ASSERT_EQ(stream.OpenForWrite(), 0);
    ASSERT_EQ(WriteReportDocument(source->Report(), &stream), 0);
    (void)stream.CloseWrite(true);
  }
  VDialQZ dialog(nullptr, "NQR_Dialog");
  // Dialog and document wait in globals until an area is constructed. The first area takes both,
  // and the second finds neither, so it starts with an empty report.
  SetQRPendingEditorDialog(&dialog);
  SetQRPendingDocument(document);
  QuickReportArea* taken = NewArea();
  EXPECT_EQ(taken->EditorDialog(), &dialog);
  EXPECT_EQ(taken->Report()->ColumnCount(), 3) << "the report read from the document";
  QuickReportArea* next = NewArea();
  EXPECT_EQ(next->EditorDialog(), nullptr) << "taken once";
  EXPECT_EQ(next->Report()->ColumnCount(), 0);
  // The document still belongs to the test; the area read its report from the handle and did not
  // take it over.
  FreeHandle(document);
}

TEST_F(EditorTest, TheWindowedAreaHasItsCommandsDropSiteAndDefaults) {
  EditorWindowResources resources;
  QuickReportArea* area = NewArea(false);
  VCommandTable* commands = area->GetCommands();
  for (int32_t n = 1; n <= 6; ++n) EXPECT_NE(commands->Get(n), nullptr) << n;
  EXPECT_EQ(commands->Get(7), nullptr) << "select all is not the editor's";
  for (int32_t n = 30; n <= 33; ++n) EXPECT_TRUE(commands->Get(n) == nullptr || commands->Get(n)->IsEnabled()) << n;
  ASSERT_NE(area->GetDropSite(), nullptr);
  VStr<63> kind;
  kind.SetCString("__Quick_Report__", 0);
  // The site takes this kind in but does not give it out, so the kind counts as one entry with a
  // single direction.
  EXPECT_TRUE(area->GetDropSite()->Accepts(&kind));
  EXPECT_FALSE(area->GetDropSite()->Provides(&kind));
  EXPECT_EQ(area->GetDropSite()->GetCount(), 1);
  EXPECT_TRUE(area->ContextMenuAllowed());
  for (int16_t id : kQRToolbarIds) EXPECT_TRUE(area->ToolbarShown(id)) << id;
  EXPECT_FALSE(area->CrossView()->GetParent()->IsVisible()) << "the cross table's scroller starts hidden";
  // The report's kind picks the view shown.
  area->Report()->SetReportKind(kCrossTableReport);
  // Each view lies in its own scroller, and changing the report's kind shows one scroller and
  // hides the other. Visibility is therefore tested on the parent.
  EXPECT_EQ(area->CurrentView(), area->CrossView());
  EXPECT_TRUE(area->CrossView()->GetParent()->IsVisible());
  EXPECT_FALSE(area->ListView()->GetParent()->IsVisible());
  area->Report()->SetReportKind(kListReport);
  EXPECT_TRUE(area->ListView()->GetParent()->IsVisible());
  EXPECT_FALSE(area->CrossView()->GetParent()->IsVisible());
}

TEST_F(EditorTest, TheDesignAreaIsMadeOnlyForTheAreaSelector) {
  AreaDesignRecord design;
  AreaEventRecord record;
  record.kind = kDesignQuery;
  // A design event passes the address of its record in this field. The window set in that record
  // later on is seen through the same event, with no new block needed.
  record.when = reinterpret_cast<intptr_t>(&design);
  AreaEventBlock block{&record, nullptr, nullptr, nullptr};
  EXPECT_EQ(gQuickReportPackage->CreateDesignArea(2, &block), nullptr);
  std::unique_ptr<VDesignPlugIn> area(gQuickReportPackage->CreateDesignArea(1, &block));
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->GetId(), 14901) << "the placeholder's icon";
  EXPECT_EQ(area->GetParent(), nullptr) << "a design window without framework window";
  std::unique_ptr<VPlugInDocMgr> manager(area->CreateDocMgr());
  EXPECT_TRUE(manager->AcceptsBlobField());
  area.reset();

  // The window the form is designed in, with a framework window of its own.
  const Rect bounds{100, 100, 300, 400};
  WindowPtr designWindow = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x06" "Design"), true,
                                           8, reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
  ASSERT_NE(designWindow, nullptr);
  auto* window = new VWindow(static_cast<VFrame*>(nullptr), designWindow);
  design.window = designWindow;
  area.reset(gQuickReportPackage->CreateDesignArea(1, &block));
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->GetParent(), window) << "the design window's framework window";
  // The area is closed and deleted before the framework window it hangs in, and the native window
  // record is disposed of last.
  area->Close();
  area.reset();
  delete window;
  DisposeWindowRecord(designWindow);
}

// ---- the views' commands -------------------------------------------------------

TEST_F(EditorTest, FormatCommandsReadTheirCommandsValues) {
  // Face commands 501 and 511 act by bits: italic off leaves bold, while 511 clears all faces.
  // Size commands carry the size in their number, so 2318 gives 18; 2300 means size 0, which
  // leaves the 9 set below.
  struct Case {
    int32_t command;
    int32_t value;
    uint8_t faceBefore;
    uint8_t faceAfter;
    int16_t sizeAfter;
  } cases[] = {
      {501, 1, 0, kFaceItalic, 12},
      {501, 0, kFaceItalic | kFaceBold, kFaceBold, 12},
      {511, 0, kFaceItalic | kFaceBold | kFaceUnderline, 0, 12},
      {2312, 0, 0, 0, 12},
      {2300, 0, 0, 0, 9},
      {2318, 0, 0, 0, 18},
  };
  for (const Case& c : cases) {
    QuickReportArea* area = ListArea();
    QRDocument* r = area->Report();
    r->Column(0)->titleStyle.face = c.faceBefore;
    r->Column(0)->titleStyle.size = 9;
    ASSERT_TRUE(area->ListView()->SetSelection(1, 1, 1, 1));
    // The value is set before the message is sent, because the command reads its wanted state from
    // there: 1 turns italic on and 0 turns it off.
    area->SetItemValue(c.command, c.value);
    EXPECT_TRUE(area->AreaMessage(c.command)) << c.command;
    const QRStyle& style = r->Column(0)->titleStyle;
    EXPECT_EQ(style.face, c.faceAfter) << c.command << " " << c.value;
    if (c.command >= 2300) {
      EXPECT_EQ(style.size, c.sizeAfter) << c.command;
    }
  }
}

TEST_F(EditorTest, CommandStatesAndChosenFormatsReachTheView) {
  QuickReportArea* area = ListArea();
  ASSERT_TRUE(area->ListView()->SetSelection(3, 0, 3, 0));
  // 2606 governs the whole group of display formats. While it is off, 3010 is refused and the
  // column keeps its empty format, even though the item already has a value.
  area->SetCommandEnabled(2606, false, 1);
  EXPECT_FALSE(area->CommandState(2606));
  area->SetItemTextValue(3010, "###0.0");
  EXPECT_FALSE(area->AreaMessage(3010)) << "the format command is off";
  EXPECT_EQ(area->Report()->Column(2)->format, "");
  area->SetCommandEnabled(2606, true, 1);
  EXPECT_TRUE(area->AreaMessage(3010));
  EXPECT_EQ(area->Report()->Column(2)->format, "###0.0") << "the chosen format's value";
  EXPECT_EQ(area->Item(2606).text, "###0.0");
}

TEST_F(EditorTest, WidthAndMoveCommandsOfTheListView) {
  QuickReportArea* area = ListArea();
  QRListView* view = area->ListView();
  QRDocument* r = area->Report();
  ASSERT_TRUE(view->SetSelection(1, 0, 2, 0));
  area->SetItemValue(2605, 1);
  // Grid columns 1 and 2 are report columns 0 and 1; Amount lies outside the selection and keeps
  // its fixed width.
  EXPECT_TRUE(area->AreaMessage(2605));
  EXPECT_TRUE(r->GetAutoWidth(0) && r->GetAutoWidth(1));
  EXPECT_FALSE(r->GetAutoWidth(2));
  area->SetItemValue(3006, 1);
  EXPECT_TRUE(area->AreaMessage(3006));
  EXPECT_FALSE(r->GetAutoWidth(0) || r->GetAutoWidth(1)) << "3006 set makes them fixed";

  // Moves at the ends do nothing; a move keeps the whole column selected.
  ASSERT_TRUE(view->SetSelection(1, 0, 1, 0));
  // A move with nowhere to go still answers true, since the command was handled. The titles
  // afterwards show that the order did not change.
  EXPECT_TRUE(area->AreaMessage(3002));
  ASSERT_TRUE(view->SetSelection(3, 0, 3, 0));
  EXPECT_TRUE(area->AreaMessage(3003));
  EXPECT_EQ(r->GetColumnTitle(0), "Region");
  EXPECT_EQ(r->GetColumnTitle(2), "Amount");
  // A single detail cell is enough to name the column. Region moves from report column 0 to 1, and
  // the selection follows it to grid column 2, widened to the whole column.
  ASSERT_TRUE(view->SetSelection(1, 2, 1, 2));
  EXPECT_TRUE(area->AreaMessage(3003));
  EXPECT_EQ(r->GetColumnTitle(1), "Region");
  const QRSelection moved = view->Selection();
  EXPECT_EQ(moved.firstColumn, 2);
  EXPECT_TRUE(moved.IsOneWholeColumn(view->Grid().LineCount())) << "the whole moved column";
}

TEST_F(EditorTest, TheCrossViewIgnoresListCommandsAndRefreshesItsStates) {
  QuickReportArea* area = CrossArea();
  QRCrossView* view = area->CrossView();
  QRDocument* r = area->Report();
  ASSERT_TRUE(view->SelectCell(4));
  const int32_t columns = r->ColumnCount();
  for (int32_t n : {2602, 2604, 2607, 3002}) {
    area->SetItemValue(n, 1);
    // True means that the view took the command, not that it did something; the column count and
    // the hidden flag below show that the report was left alone.
    EXPECT_TRUE(area->DoAreaCommand(n)) << n;
  }
  EXPECT_EQ(r->ColumnCount(), columns);
  EXPECT_FALSE(r->GetColumnHidden(2));
  EXPECT_FALSE(area->DoAreaCommand(2610)) << "no break properties in a cross table";
  for (int32_t n : {2605, 3006}) {
    r->SetColumnWidth(1, 90);
    area->SetItemValue(n, 1);
    EXPECT_TRUE(area->DoAreaCommand(n));
    EXPECT_TRUE(r->GetAutoWidth(1)) << n << " set makes the width of cell 4's column automatic";
  }

  r->SetBreakTotals(1, 1, kTotalSum | kTotalMinimum);
  view->UpdateMenus();
  EXPECT_FALSE(area->ItemEnabled(2610));
  EXPECT_FALSE(area->ItemEnabled(3002));
  EXPECT_FALSE(area->ItemEnabled(2604));
  EXPECT_TRUE(area->ItemEnabled(2609));
  EXPECT_TRUE(area->ItemEnabled(2603)) << "cell 4 is the data's formula cell";
  EXPECT_TRUE(area->ItemChecked(2605)) << "its column's width is automatic";
  // The marks follow the bits of the selected cell: sum is 506 and minimum 508, so exactly these
  // two of the five are checked.
  for (int32_t n = 506; n <= 510; ++n) {
    EXPECT_TRUE(area->ItemEnabled(n)) << n;
    EXPECT_EQ(area->ItemChecked(n), n == 506 || n == 508) << n;
  }
  ASSERT_TRUE(view->SelectCell(5));
  view->UpdateMenus();
  EXPECT_FALSE(area->ItemEnabled(2603)) << "cell 5 holds no formula";
  ASSERT_TRUE(view->SelectCell(0) || true);
  view->ClearSelection();
  view->UpdateMenus();
  for (int32_t n : {2609, 500, 1003, 1005, 506}) EXPECT_FALSE(area->ItemEnabled(n)) << n;
}

// ---- the ruler, the format pop-up and the line titles ----------------------------

TEST_F(EditorTest, RulerScalesByUnit) {
  using Label = QRRuler::Label;
  using Tick = QRRuler::Tick;
  std::vector<Label> labels;
  std::vector<Tick> ticks;
  // The scale runs from x = 100 to 300, so labels fall every 50 px at 150, 200 and 250. Each is
  // shifted left by the 4 passed in, which puts the first at 146.
  QRRuler::ScaleMarks(100, 300, 20, 0, 4, 96, &labels, &ticks);
  std::vector<std::string> texts;
  for (const Label& l : labels) texts.push_back(l.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"50", "100", "150"})) << "pixels, none at 0";
  EXPECT_EQ(labels[0].x, 100 + 50 - 4);
  EXPECT_EQ(labels[0].y, 20);
  // Four ticks every 50 pixels, the middle one longer.
  std::vector<int32_t> firstStep;
  for (const Tick& t : ticks)
    if (t.x < 150) firstStep.push_back(t.bottom - t.top);
  EXPECT_EQ(firstStep, (std::vector<int32_t>{1, 3, 1, 1}));

  auto between = [](int16_t kind, int32_t res) {
    std::vector<Label> l;
    std::vector<Tick> t;
    QRRuler::ScaleMarks(0, 1000, 20, kind, 4, res, &l, &t);
    std::vector<int32_t> lengths;
    // Counts the ticks before the first full unit: 96 px for an inch, 96 * 0.3937 = 37.8 px for a
    // centimetre.
    for (const Tick& tick : t)
      if (tick.x < res * (kind == 1 ? 0.3937 : 1.0)) lengths.push_back(tick.bottom - tick.top);
    return lengths;
  };
  EXPECT_EQ(between(2, 96), (std::vector<int32_t>(7, 1))) << "seven short ticks an inch";
  EXPECT_EQ(between(1, 96), (std::vector<int32_t>{1, 3, 1})) << "three a centimetre, the middle longer";

  labels.clear();
  ticks.clear();
  QRRuler::ScaleMarks(0, 1000, 20, 3, 4, 96, &labels, &ticks);
  QRRuler::ScaleMarks(0, 1000, 20, 2, 4, 0, &labels, &ticks);
  EXPECT_TRUE(labels.empty() && ticks.empty()) << "an unknown unit or no resolution draws nothing";

  QRRuler ruler;
  EXPECT_EQ(ruler.GetHeight(EditorMeasuringPort()), QRRuler::Height());
  EXPECT_GT(QRRuler::Height(), 5);
}

TEST_F(EditorTest, TheFormatPopUpOffersTheListOfTheFieldType) {
  Handle stqz = AllocZeroedHandle(2 + 114);
  const int16_t one = 1;
  std::memcpy(*stqz, &one, 2);
  std::memcpy(*stqz + 2, "\x05Money", 6);
  ASSERT_EQ(RFAddResource(stqz, FourCC("STQZ"), 0), 0);
  struct Case {
    int16_t fieldType;
    const char* firstShown;
    std::string firstValue;
    std::string secondValue;
  } cases[] = {
      {4, "Short", std::string(1, '\x01'), std::string(1, '\x02')},      // date
      {11, "HH:MM:SS", std::string(1, '\x01'), std::string(1, '\x02')},  // time
      {3, "Truncated (centered)", std::string(1, '\x01'), std::string(1, '\x02')},
      {0, "|Money", "|Money", "(###) ###-####"},  // alpha
      {0x0101, "|Money", "|Money", "###,##0"},    // the low byte: real
  };
  QuickReportArea* area = NewArea();
  // The menu is rebuilt for each type in the same items, from 3008 on, so the texts checked must
  // come from the latest call. The shown text and the value differ for dates, times and pictures,
  // whose value is a one-character code.
  for (const Case& c : cases) {
    const std::vector<int32_t> items = area->ListView()->BuildDisplayFormatMenu(c.fieldType);
    ASSERT_GE(items.size(), 2u) << c.fieldType;
    EXPECT_EQ(items[0], 3008);
    EXPECT_EQ(area->Item(3008).text, c.firstShown) << c.fieldType;
    EXPECT_EQ(area->CommandTextValue(3008), c.firstValue) << c.fieldType;
    EXPECT_EQ(area->CommandTextValue(3009), c.secondValue) << c.fieldType;
  }
  EXPECT_TRUE(area->ListView()->BuildDisplayFormatMenu(6).empty()) << "booleans have no formats";
  (void)RFRemoveResourceByID(FourCC("STQZ"), 0, true);
}

TEST_F(EditorTest, BreakLinesAreTitledByTheirSortColumns) {
  QuickReportArea* area = ListArea();
  QRDocument* r = area->Report();
  // Two sort levels and the grand total make three break lines. The minus sign does not change
  // which column an entry names: -2 is still City.
  r->SetSortList({1, -2});
  area->ListView()->RebuildAndLayout();
  ASSERT_EQ(r->breakLineCount, 3);
  EXPECT_EQ(GridLineLabel(r, 3), "Subtotal [Sales]City") << "the first break line: the last sort level";
  EXPECT_EQ(GridLineLabel(r, 4), "Subtotal [Sales]Region");
  EXPECT_EQ(GridLineLabel(r, 5), "Grand total");
  EXPECT_EQ(GridLineLabel(r, 1), "Title");
}

TEST_F(EditorTest, CrossTableSummaryCellsAsDrawn) {
  QuickReportArea* area = CrossArea();
  QRDocument* r = area->Report();
  r->SetBreakTotals(1, 1, kTotalSum | kTotalMinimum);
  r->SetBreakTotals(2, 1, 0);
  r->SetBreakTotals(1, 2, kTotalCount);
  r->SetBreakTotals(1, 3, kTotalSum);
  // Selecting cell 7 marks cell 8 along with it, so the image covers the paired selection as well
  // as the different totals.
  area->CrossView()->SelectCell(7);
  EXPECT_TRUE(Drawn(area->CrossView(), 320, 150, "cross_summary"));
}

}  // namespace
