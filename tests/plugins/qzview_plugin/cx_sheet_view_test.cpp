// The sheet on screen: a QZView area in a host window, drawn by the window's
// update and saved as an image; selections made with the scripted mouse;
// the marks drawn by inversion; where drops over the sheet land; and the
// small routines the area's menus and key events share.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/varea_event.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/system/standard_colors.h"
#include "framework/core/values/typed_arrays.h"
#include "framework/core/values/vreal.h"
#include "framework/core/values/vstring_array.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/controls/printing/vprint_record.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/port/vport.h"
#include "framework/views/windows/vwindow.h"
#include "framework/core/host/vhost_expression.h"
#include "platform/gdi/gdi.h"
#include "platform/gfx/surface.h"
#include "platform/qd/port.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/input_script.h"
#include "platform/time/clock.h"
#include "platform/ui/native_windows.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_pictures.h"
#include "framework/views/port/voffscreen_ports.h"
#include "framework/views/split/vsplit_pane.h"
#include "foundation/memory/tagged_value.h"
#include "framework/core/host/host_language.h"
#include "framework/core/pictures/picture_kinds.h"
#include "platform/mem/handles.h"
#include "framework/core/object/vmemory_mgr.h"
#include "plugins/qzview/document/cx_spell_hook.h"
#include "plugins/qzview/document/cx_view_routines.h"
#include "plugins/qzview/model/cx_formula_cell.h"
#include "plugins/qzview/view/cx_formula_listing.h"
#include "plugins/qzview/view/cx_sheet_overlays.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzview_sheet_view_test {

// A value cell that counts how often it is drawn.
class CountingCell : public CXValueCell {
 public:
  CountingCell(VValue* value, int32_t* draws) : CXValueCell(value), draws_(draws) {}
  void DrawValue(CXSheetDocument* document, VPort* port, const CXCellAttributes& attributes, int32_t column,
                 int32_t row, const CXPixelRect& rect, bool parity, bool references) override {
    ++*draws_;
    CXValueCell::DrawValue(document, port, attributes, column, row, rect, parity, references);
  }

 private:
  int32_t* draws_;
};

VValue* Text(const char* text) {
  auto* value = new VUniString();
  value->SetCString(text, 1);
  return value;
}

class SheetViewTest : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 300, kHeight = 160;
  // The area's rectangle in the window.
  static constexpr int16_t kLeft = 10, kTop = 10, kRight = 290, kBottom = 150;

  void SetUp() override {
    StartGraphics();
    win::ResetNativeWindows();
    ASSERT_EQ(StartToolboxEmulation(512000), 0);
    UseVirtualClock(true);
    savedEntry_ = gHostEntry;
    gHostEntry = ScriptedHost::Entry();
    window_ = new VWindow(static_cast<VFrame*>(nullptr), kWindowKindDocument, false, false, false);
    window_->SetPosition(40, 60, kInvalNone);
    window_->SetSize(kWidth, kHeight, kInvalNone);
    window_->SetShown(true);
    SetCurrentPort(&window_->GetWindowRecord()->port);
    area_ = new CXPlugIn(nullptr, Block(kAreaCreated));
    area_->HandleAreaEvent(Block(kAreaCreated));
    slot_ = reinterpret_cast<intptr_t>(area_);
    ASSERT_NE(Sheet(), nullptr);
    // The form's window is active and the area takes the focus.
    area_->HandleAreaEvent(Block(kAreaActivate, 0, 0, 0, 1));
    // Small columns, so that a few fit the window.
    Sheet()->SetColumnWidth(48, 0, false);
    Sheet()->ColumnsChanged(false);
  }
  void TearDown() override {
    // The area goes as a host area does; the window with the records.
    delete area_;
    gHostEntry = savedEntry_;
    UseVirtualClock(false);
    DiscardEvents(kEveryEvent);
    DisposeAllWindowRecords();
    StopToolboxEmulation();
    win::ResetNativeWindows();
    EndGraphics();
  }

  AreaEventBlock* Block(int16_t kind, int16_t h = 0, int16_t v = 0, int16_t modifiers = 0, intptr_t when = 0) {
    record_ = AreaEventRecord{};
    record_.kind = kind;
    record_.when = when;
    record_.where = Point{v, h};
    record_.modifiers = modifiers;
    rect_ = Rect{kTop, kLeft, kBottom, kRight};
    block_ = AreaEventBlock{&record_, &rect_, name_, &slot_};
    return &block_;
  }
  void Send(int16_t kind, int16_t h = 0, int16_t v = 0) { area_->HandleAreaEvent(Block(kind, h, v)); }
  CXDocument* Sheet() const { return area_->Document(); }

  // The window drawn by its update event.
  void Update() {
    WindowPtr record = window_->GetWindowRecord();
    SetCurrentPort(&record->port);
    InvalRect(&record->port.portRect);
    BeginWindowUpdate(record);
    Send(kAreaUpdate);
    EndWindowUpdate(record);
  }
  // The window's client pixels.
  gfx::Surface Shot() {
    gfx::Surface shot;
    EXPECT_EQ(shot.Create(kWidth, kHeight, gfx::kWhite), 0);
    gfx::Surface* surface = nullptr;
    win::POINT origin{};
    gfx::Region visible;
    if (!win::NativeDrawTarget(window_->GetNativeHandle(), &surface, &origin, &visible)) return shot;
    for (int32_t v = 0; v < kHeight; ++v)
      for (int32_t h = 0; h < kWidth; ++h) shot.SetPixelAt(h, v, surface->PixelAt(origin.x + h, origin.y + v));
    return shot;
  }
  static bool SamePixels(const gfx::Surface& a, const gfx::Surface& b) {
    for (int32_t v = 0; v < kHeight; ++v)
      for (int32_t h = 0; h < kWidth; ++h)
        if (a.PixelAt(h, v) != b.PixelAt(h, v)) return false;
    return true;
  }
  // The window point of a cell's content point (dx, dy) inside it.
  void CellPoint(int32_t column, int32_t row, int32_t dx, int32_t dy, int32_t* h, int32_t* v) {
    *h = kLeft + Sheet()->GetX() + Sheet()->GetRowHeaderWidth() + Sheet()->GetColumnOffset(column, true) + dx;
    *v = kTop + Sheet()->GetY() + Sheet()->GetColumnHeaderHeight() + Sheet()->GetRowOffset(row, true) + dy;
  }
  void Put(int32_t column, int32_t row, CXCell* cell) { Sheet()->CommitCellValue(column, row, cell); }
  void Attributes(CXCell* cell, const std::function<void(CXCellAttributes&)>& change) {
    CXCellAttributes attributes;
    attributes.Clear();
    change(attributes);
    auto* shared = new CXSharedAttributes(attributes);
    cell->SetAttributes(shared);
    CXSharedAttributes::Release(shared);
  }
  ::testing::AssertionResult Matches(const gfx::Surface& shot, const char* name) {
    return testkit::MatchesGolden(shot, QZ_QZVIEW_AREA_GOLDEN, QZ_PLUGINS_IMAGES, name);
  }

  ConverterFixture framework_;
  ScriptedHost host_{ScriptedHost::Unscripted::kNotServed};
  HostEntryProc savedEntry_ = nullptr;
  VWindow* window_ = nullptr;
  CXPlugIn* area_ = nullptr;
  AreaEventRecord record_{};
  Rect rect_{};
  Str31 name_{5, 'S', 'h', 'e', 'e', 't'};
  intptr_t slot_ = 0;
  AreaEventBlock block_{};
};

// Headers A, B ... and 1, 2 ...; a long text in A1 flows once into its
// empty neighbour B1 and stops at C1's number; A2 is hidden: its yellow
// background and grid lines only; B3 and C3 both carry the third flag: no
// grid line between them, while C3 and D3 (only one flagged) keep theirs.
TEST_F(SheetViewTest, CellsHeadersOverflowHiddenAndJoinedCells) {
  Sheet()->ShowCurrentCellFrame(false);
  int32_t draws = 0;
  Put(1, 1, new CountingCell(Text("Flowing text"), &draws));
  Put(3, 1, new CXValueCell(new VReal(42)));
  auto* hidden = new CXValueCell(Text("secret"));
  Attributes(hidden, [](CXCellAttributes& a) {
    a.hidden = 1;
    a.background = CXColourPair{0x80FFFF, 0x80FFFF};
  });
  Put(1, 2, hidden);
  for (int32_t column : {2, 3}) {
    auto* joined = new CXEmptyCell(nullptr);
    Attributes(joined, [](CXCellAttributes& a) { a.flagA = 1; });
    Put(column, 3, joined);
  }
  Update();
  // A1 drawn for itself and reached again through B1, once in the pass.
  EXPECT_EQ(draws, 1);
  const gfx::Surface shot = Shot();
  int32_t h = 0, v = 0;
  CellPoint(3, 3, 0, 5, &h, &v);
  const uint32_t lines = uint32_t(GetStandardColor(3)) & 0xFFFFFF;
  EXPECT_NE(shot.PixelAt(h - 1, v), lines) << "no line between the joined cells";
  CellPoint(4, 3, 0, 5, &h, &v);
  EXPECT_EQ(shot.PixelAt(h - 1, v), lines) << "a line where one cell only is flagged";
  EXPECT_TRUE(Matches(shot, "sheet_cells"));
  // A second drawing is a new pass: A1 is drawn again, once.
  Update();
  EXPECT_EQ(draws, 2);
}

// A click selects a cell, a drag a range; the selection is inverted and the
// current cell framed 2 pixels wide by inversion. Highlighting a range twice
// gives the first image back.
TEST_F(SheetViewTest, SelectionAndCurrentCellFrameByTheMouseAndHighlightsUndoThemselves) {
  Put(2, 2, new CXValueCell(Text("B2")));
  Update();
  int32_t sx = 0, sy = 0;
  area_->GetScreenOrigin(&sx, &sy);
  int32_t h = 0, v = 0, h2 = 0, v2 = 0;
  CellPoint(2, 2, 10, 5, &h, &v);
  CellPoint(3, 4, 10, 5, &h2, &v2);
  {
    InputScript script;
    script.Press(sx + h - kLeft, sy + v - kTop);
    script.MoveTo(sx + h2 - kLeft, sy + v2 - kTop);
    script.Release(sx + h2 - kLeft, sy + v2 - kTop);
    Send(kAreaMouseDown, int16_t(h), int16_t(v));
  }
  VGridRange selected;
  ASSERT_TRUE(Sheet()->GetSelectionRange(1, &selected));
  EXPECT_TRUE(selected.Equals(VGridRange(2, 2, 3, 4)));
  EXPECT_EQ(Sheet()->GetCurrentColumn(), 2);
  EXPECT_EQ(Sheet()->GetCurrentRow(), 2);
  Update();
  const gfx::Surface marked = Shot();
  // The frame, 2 pixels wide, inverts the selection's black back to white;
  // the cell's inside stays black.
  CellPoint(2, 2, 0, 0, &h, &v);
  EXPECT_EQ(marked.PixelAt(h + 1, v + 8), 0xFFFFFFu);
  EXPECT_EQ(marked.PixelAt(h + 2, v + 12), 0x000000u);
  EXPECT_EQ(marked.PixelAt(h + 30, v + 8), 0x000000u);
  EXPECT_TRUE(Matches(marked, "sheet_selection_and_frame"));

  Sheet()->HighlightRange(VGridRange(1, 3, 4, 5));
  const gfx::Surface highlighted = Shot();
  EXPECT_FALSE(SamePixels(marked, highlighted));
  Sheet()->HighlightRange(VGridRange(1, 3, 4, 5));
  EXPECT_TRUE(SamePixels(marked, Shot()));
  // Open ends run to the last visible column and row, and give back too.
  Sheet()->HighlightRange(VGridRange(2, 1, kGridOpenEnd, kGridOpenEnd));
  EXPECT_FALSE(SamePixels(marked, Shot()));
  Sheet()->HighlightRange(VGridRange(2, 1, kGridOpenEnd, kGridOpenEnd));
  EXPECT_TRUE(SamePixels(marked, Shot()));

  // The current cell redrawn with a value being typed keeps its frame and
  // draws the typed text; redrawn without, it shows its own again.
  auto* typed = Text("typed");
  Sheet()->RedrawCurrentCell(typed);
  delete typed;
  EXPECT_FALSE(SamePixels(marked, Shot()));
  Sheet()->RedrawCurrentCell(nullptr);
  Update();
  EXPECT_TRUE(SamePixels(marked, Shot()));
}

// Pictures over the cells: a background one under C1's text, a selected
// one over B2 with its handles; the mouse moves it by its body and resizes
// it by its bottom-right handle, and a click beside it deselects it.
TEST_F(SheetViewTest, PicturesOverTheCellsAreDrawnMovedAndResizedByTheMouse) {
  auto picture = [](uint32_t fill, uint32_t line) {
    VOffscreenPort port(40, 30, 0);
    port.SetFillRGB(fill);
    port.PaintRect(0, 0, 40, 30);
    port.SetPenRGB(line);
    port.SetPenWidth(1.0);
    port.DrawLine(0, 0, 39, 29);
    return port.MakePicture();
  };
  Put(3, 1, new CXValueCell(Text("under")));
  Put(2, 3, new CXValueCell(Text("covered")));
  auto* back = new CXPictureObject(3, 1, picture(0x80E0FF, 0x000000));
  back->background = 1;
  back->offsetX = 4, back->offsetY = 2;
  Sheet()->Pictures().Append(back);
  // Placed at the current cell, after the background one.
  Sheet()->SetCurrentCell(2, 2);
  Sheet()->SetModifiedByte(0);
  ASSERT_EQ(Sheet()->AddPicture(picture(0xFF8040, 0xFFFFFF)), 2);
  EXPECT_NE(Sheet()->ModifiedByte(), 0);
  CXPictureObject* front = Sheet()->Pictures().GetAt(2);
  ASSERT_EQ(front->column, 2);
  ASSERT_EQ(front->width, 40);
  ASSERT_EQ(front->height, 30);
  EXPECT_EQ(front->displayMode, 5);
  front->offsetX = 6, front->offsetY = 3;
  ASSERT_TRUE(Sheet()->Pictures().SelectOnly(front));
  Update();
  const gfx::Surface shot = Shot();
  int32_t h = 0, v = 0;
  CellPoint(2, 2, 6 + 20, 3 + 10, &h, &v);
  EXPECT_EQ(shot.PixelAt(h, v), 0x4080FFu) << "the front picture over the cells";
  EXPECT_TRUE(Matches(shot, "sheet_pictures_and_handles"));
  // The cursor over the picture's body and its top-left handle, in the
  // cells area's own coordinates; beside it the sheet's.
  VGridAreaView* cells = Sheet()->GetActiveArea();
  ASSERT_NE(cells, nullptr);
  auto cursorAt = [&](int32_t x, int32_t y) {
    VMouseEvent at(x - cells->GetScrollX(), y - cells->GetScrollY(), 0, false, false, false, false, false, 1, 0);
    return Sheet()->CellsCursor(cells, at);
  };
  const int32_t left = Sheet()->GetColumnOffset(2, true) + 6, top = Sheet()->GetRowOffset(2, true) + 3;
  EXPECT_EQ(cursorAt(left + 20, top + 10), kCXPictureMoveCursor);
  EXPECT_EQ(cursorAt(left + 1, top - 2), kCXPictureFallingCursor);
  EXPECT_EQ(cursorAt(left + 40 + 3, top + 15), kCXPictureSideCursor);
  EXPECT_EQ(cursorAt(Sheet()->GetColumnOffset(1, true) + 5, top), 0);
  // Pictures hidden: each shows as a crossed frame in its place.
  ASSERT_TRUE(Sheet()->SetDisplayOption(1, false));
  Update();
  const gfx::Surface hidden = Shot();
  EXPECT_EQ(hidden.PixelAt(h, v), 0xFFFFFFu);
  EXPECT_TRUE(Matches(hidden, "sheet_pictures_hidden"));
  ASSERT_TRUE(Sheet()->SetDisplayOption(1, true));
  // A linked picture with the references shown: its place filled with
  // colour 19 and crossed, the link written in it; the others as they are.
  auto named = [](const char* name) {
    return [name](EntryParamBlock* b) {
      b->text[0] = uint8_t(std::strlen(name));
      std::memcpy(b->text + 1, name, b->text[0]);
    };
  };
  host_.Answer(11, named("Shop"));
  host_.Answer(12, named("Photo"));
  front->SetLink(new VHostLink(2, 3, false));
  ASSERT_TRUE(Sheet()->SetDisplayOption(2, true));
  Update();
  int32_t fillH = 0, fillV = 0;
  CellPoint(2, 2, 6 + 10, 3 + 24, &fillH, &fillV);
  const gfx::Surface references = Shot();
  const uint32_t fill = uint32_t(GetStandardColor(19));
  EXPECT_EQ(references.PixelAt(fillH, fillV), ((fill & 0xFF) << 16) | (fill & 0xFF00) | ((fill >> 16) & 0xFF));
  EXPECT_TRUE(Matches(references, "sheet_pictures_references"));
  ASSERT_TRUE(Sheet()->SetDisplayOption(2, false));
  front->DropLink();
  Update();
  EXPECT_EQ(Shot().PixelAt(h, v), 0x4080FFu) << "a static picture again";

  int32_t sx = 0, sy = 0;
  area_->GetScreenOrigin(&sx, &sy);
  auto drag = [&](int32_t fromH, int32_t fromV, int32_t dh, int32_t dv) {
    InputScript script;
    script.Press(sx + fromH - kLeft, sy + fromV - kTop);
    script.MoveTo(sx + fromH + dh - kLeft, sy + fromV + dv - kTop);
    script.Release(sx + fromH + dh - kLeft, sy + fromV + dv - kTop);
    Send(kAreaMouseDown, int16_t(fromH), int16_t(fromV));
  };
  // One column to the right and a row down by the body.
  Sheet()->SetModifiedByte(0);
  drag(h, v, 48, 15);
  EXPECT_EQ(front->column, 3);
  EXPECT_EQ(front->row, 3);
  EXPECT_EQ(front->offsetX, 6);
  EXPECT_EQ(front->offsetY, 3);
  EXPECT_NE(Sheet()->ModifiedByte(), 0);
  EXPECT_EQ(Sheet()->Pictures().CountSelected(), 1);
  // Wider and taller by the bottom-right handle, grabbed 2 pixels outside:
  // the corner goes where the mouse ends.
  CellPoint(3, 3, 6 + 40 + 2, 3 + 30 + 2, &h, &v);
  drag(h, v, 20, 10);
  EXPECT_EQ(front->width, 62);
  EXPECT_EQ(front->height, 42);
  EXPECT_EQ(front->column, 3);
  // Shown centred at its own size (mode 2): 11 and 6 pixels of erased room
  // around it; scaled to the frame (mode 5) it fills the top edge too.
  const int32_t fx = front->offsetX, fy = front->offsetY;
  auto pixelOfFront = [&](int32_t dx, int32_t dy) {
    Update();
    CellPoint(front->column, front->row, fx + dx, fy + dy, &h, &v);
    return Shot().PixelAt(h, v);
  };
  front->displayMode = 2;
  EXPECT_EQ(pixelOfFront(14, 3), 0xFFFFFFu);
  EXPECT_EQ(pixelOfFront(20, 8), 0x4080FFu);
  front->displayMode = 5;
  EXPECT_EQ(pixelOfFront(14, 3), 0x4080FFu);
  // A click on a cell away from the pictures deselects them and is the cells'.
  CellPoint(1, 6, 10, 5, &h, &v);
  drag(h, v, 0, 0);
  EXPECT_EQ(Sheet()->Pictures().CountSelected(), 0);
  EXPECT_EQ(Sheet()->GetCurrentRow(), 6);

  // Cut and pasted through the clipboard as 'PICT': the copy lands on the
  // current cell, selected alone, at the picture's own size.
  ASSERT_TRUE(Sheet()->Pictures().SelectOnly(front));
  EXPECT_EQ(Sheet()->GetEditMenuState() & 124, 124);
  EXPECT_TRUE(Sheet()->HandleMessage(nullptr, 3, 0));
  ASSERT_EQ(Sheet()->Pictures().GetCount(), 1);
  EXPECT_EQ(Sheet()->GetCurrentColumn(), 3);
  Sheet()->SetCurrentCell(4, 4);
  EXPECT_TRUE(Sheet()->HandleMessage(nullptr, 5, 0));
  ASSERT_EQ(Sheet()->Pictures().GetCount(), 2);
  const CXPictureObject* pasted = Sheet()->Pictures().GetAt(2);
  EXPECT_EQ(pasted->column, 4);
  EXPECT_EQ(pasted->row, 4);
  EXPECT_EQ(pasted->width, 40);
  EXPECT_EQ(pasted->height, 30);
  EXPECT_EQ(pasted->selected, 1);
  EXPECT_EQ(Sheet()->Pictures().CountSelected(), 1);
  // Clear (edit command 6) takes the selected pictures only.
  EXPECT_TRUE(Sheet()->HandleMessage(nullptr, 6, 0));
  EXPECT_EQ(Sheet()->Pictures().GetCount(), 1);
  EXPECT_EQ(Sheet()->Pictures().GetAt(1), back);
}

// Over the cells: a page of 100 pixels breaks before columns C and E (two
// columns of 48 a page) and before row 7 (six rows of 15); a red double
// line under B2:C2 and a thick black one left of B4. Page lines only while
// the display shows them.
TEST_F(SheetViewTest, PageBreaksAndBordersOverTheCells) {
  Sheet()->ShowCurrentCellFrame(false);
  Update();
  const gfx::Surface plain = Shot();
  Sheet()->Borders().SetHorizontal(CXRange{2, 3, 3, 3}, CXBorderLine::FromColour(8, 0x0000FF));
  Sheet()->Borders().SetVertical(CXRange{2, 4, 2, 4}, CXBorderLine::FromColour(4, 0x000000));
  Update();
  // The sheet's own update draws the borders, in its pass over the cells.
  EXPECT_FALSE(SamePixels(plain, Shot()));
  VGridAreaView* cells = Sheet()->GetActiveArea();
  ASSERT_NE(cells, nullptr);
  auto overlay = [&](bool shown) {
    Sheet()->Display().pageBreaksShown = shown ? 1 : 0;
    VPort* port = cells->AcquirePort();
    ASSERT_NE(port, nullptr);
    const bool drawn = CXDrawOverCells(Sheet(), port, 0, 0, cells->GetWidth(), cells->GetHeight(), {100, 100});
    EXPECT_EQ(drawn, shown);
    cells->ReleasePort();
  };
  overlay(false);
  const gfx::Surface bordersOnly = Shot();
  overlay(true);
  const gfx::Surface withPages = Shot();
  EXPECT_FALSE(SamePixels(bordersOnly, withPages));
  // The page line before column C, grey (a pattern of black and white).
  int32_t h = 0, v = 0;
  CellPoint(3, 1, 0, 5, &h, &v);
  // The pattern alternates by row: one of two rows shows its black dot.
  const bool dotted = (withPages.PixelAt(h, v) & 0xFFFFFF) != (bordersOnly.PixelAt(h + 1, v) & 0xFFFFFF) ||
                      (withPages.PixelAt(h, v + 1) & 0xFFFFFF) != (bordersOnly.PixelAt(h + 1, v + 1) & 0xFFFFFF);
  EXPECT_TRUE(dotted);
  EXPECT_TRUE(Matches(withPages, "sheet_pages_and_borders"));
}

// The sheet's own drawing shows where the printed pages end: by the print
// record's paper less the margins and the repeated titles, and before a
// manual break.
TEST_F(SheetViewTest, PageLinesFollowThePaperTheMarginsAndTheManualBreaks) {
  CXDocument* sheet = Sheet();
  sheet->ShowCurrentCellFrame(false);
  sheet->SelectNone(0, 0, false);
  // The printer's own paper, less 6 pixels and the margins.
  int32_t paperWidth = 0, paperHeight = 0;
  sheet->MakePrintRecord()->GetPaperSize(&paperWidth, &paperHeight);
  const CXPageLengths pages = sheet->ScreenPageLengths();
  ASSERT_GT(pages.width, 4 * 48);
  EXPECT_LT(pages.width, paperWidth * 96 / 2540 - 6);
  EXPECT_LT(pages.height, paperHeight * 96 / 2540 - 6);
  ASSERT_GT(pages.height, 0);
  // The page's cells shrink by whatever else a page holds.
  CXPrintOptions& print = sheet->PrintOptions();
  const struct {
    const char* what;
    std::function<void()> change, undo;
    int32_t lessWidth, lessHeight;
  } spaces[] = {
      {"a wider left margin", [&] { print.leftMargin += 20; }, [&] { print.leftMargin -= 20; }, 20, 0},
      {"a repeated title column", [&] { print.firstColumn = print.lastColumn = 2; },
       [&] { print.firstColumn = print.lastColumn = 0; }, 48, 0},
      {"printed headers", [&] { print.printHeaders = 1; }, [&] { print.printHeaders = 0; },
       sheet->GetRowHeaderWidth(true), sheet->GetColumnHeaderHeight(true)},
  };
  for (const auto& space : spaces) {
    space.change();
    const CXPageLengths less = sheet->ScreenPageLengths();
    space.undo();
    EXPECT_EQ(pages.width - less.width, space.lessWidth) << space.what;
    EXPECT_EQ(pages.height - less.height, space.lessHeight) << space.what;
  }
  // The first column that passes the page width starts the second page:
  // the sheet is scrolled to show it.
  const int32_t next = pages.width / 48 + 1;
  VGridAreaView* cells = sheet->GetActiveArea();
  ASSERT_NE(cells, nullptr);
  sheet->ScrollPane(sheet->GetColumnOffset(next - 2, true), 0, cells->GetPane()->GetPaneColumn(),
                    cells->GetPane()->GetPaneRow(), kInvalNone);
  const int32_t scrolled = cells->GetScrollX();
  ASSERT_GT(scrolled, 0);
  Update();
  const gfx::Surface plain = Shot();
  sheet->Display().pageBreaksShown = 1;
  sheet->FlipPageBreak(false, 3);
  Update();
  const gfx::Surface shown = Shot();
  // A line crosses (h, v) when a pixel beside it changed.
  auto lineAt = [&](int32_t h, int32_t v, bool vertical) {
    for (int32_t d = -2; d <= 2; ++d)
      for (int32_t e = 0; e <= 1; ++e) {
        const int32_t x = vertical ? h + d : h + e, y = vertical ? v + e : v + d;
        if ((plain.PixelAt(x, y) & 0xFFFFFF) != (shown.PixelAt(x, y) & 0xFFFFFF)) return true;
      }
    return false;
  };
  int32_t h = 0, v = 0;
  CellPoint(next, 1, -scrolled, 5, &h, &v);
  EXPECT_TRUE(lineAt(h, v, true)) << "before column " << next;
  CellPoint(next - 1, 1, -scrolled, 5, &h, &v);
  EXPECT_FALSE(lineAt(h, v, true)) << "before column " << next - 1;
  CellPoint(next - 1, 3, 10 - scrolled, 0, &h, &v);
  EXPECT_TRUE(lineAt(h, v, false)) << "the manual break before row 3";
  CellPoint(next - 1, 2, 10 - scrolled, 0, &h, &v);
  EXPECT_FALSE(lineAt(h, v, false)) << "row 2";
}

// The formula listing: formula cells column by column (values are left
// out), then two lines of gap and the names; pages of three lines.
TEST_F(SheetViewTest, FormulaListingInPages) {
  CXDocument* sheet = Sheet();
  auto formula = [&](int32_t column, int32_t row, const char* text) {
    VUniString value;
    value.SetCString(text, 1);
    CXCell* made = nullptr;
    sheet->MakeCellFromValue(column, row, new VUniString(&value), &made, false);
    ASSERT_TRUE(made && made->IsFormula());
    Put(column, row, made);
  };
  formula(2, 5, "=A1*2");
  formula(1, 1, "=1+1");
  formula(2, 2, "=A1");
  Put(1, 2, new CXValueCell(Text("plain")));
  VUniString name;
  name.SetCString("total", 1);
  sheet->AddCellName(2, 5, &name);
  const std::vector<CXListingLine> lines = CXLayFormulaListing(sheet, 10, 30);
  struct Expected {
    int32_t page, top;
    std::u16string label;
  };
  const Expected expected[] = {
      {1, 0, u"A1 :"}, {1, 10, u"B2 :"}, {1, 20, u"B5 :"}, {2, 0, u"B5 :"},
  };
  ASSERT_EQ(lines.size(), std::size(expected));
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].page, expected[i].page);
    EXPECT_EQ(lines[i].top, expected[i].top);
    EXPECT_EQ(lines[i].label, expected[i].label);
  }
  EXPECT_EQ(lines[0].text, u"=1+1");
  EXPECT_EQ(lines[2].text, u"=A1*2");
  EXPECT_EQ(lines[3].text, u"total");
  // A page taller than the whole listing keeps the gap before the names.
  const std::vector<CXListingLine> one = CXLayFormulaListing(sheet, 10, 1000);
  ASSERT_EQ(one.size(), 4u);
  EXPECT_EQ(one[3].page, 1);
  EXPECT_EQ(one[3].top, 50);
  EXPECT_TRUE(CXLayFormulaListing(sheet, 0, 1000).empty());

  // The first page drawn: the labels, the formulas at one indentation.
  VPort* port = window_->AcquirePort();
  ASSERT_NE(port, nullptr);
  port->SetBackRGB(0xFFFFFF);
  port->EraseRect(0, 0, kWidth, kHeight);
  CXDrawListingPage(port, CXLayFormulaListing(sheet, port->GetLineHeight(), 1000), 1, kWidth);
  window_->ReleasePort();
  EXPECT_TRUE(Matches(Shot(), "formula_listing_page"));
}

// Drop targets in the three modes, the point given in the sheet view's
// coordinates (the headers' sizes added to the cell's offsets).
TEST_F(SheetViewTest, DropTargetsByModeKindAndPlace) {
  CXDocument* sheet = Sheet();
  Update();
  auto at = [&](int32_t column, int32_t row, int32_t dx, int32_t dy) {
    return VPoint(sheet->GetRowHeaderWidth() + sheet->GetColumnOffset(column, true) + dx,
                  sheet->GetColumnHeaderHeight() + sheet->GetRowOffset(row, true) + dy);
  };
  const int32_t w = sheet->GetColumnWidth(3, true), hh = sheet->GetRowHeight(5, true);
  struct Case {
    const char* name;
    int16_t mode;
    uint32_t kinds;
    VPoint point;
    uint8_t code;
    int32_t column, row;
  };
  const Case cases[] = {
      {"automatic, inside the left edge", 0, 2, at(3, 5, 1, hh / 2), 3, 3, 5},
      {"automatic, inside the right edge", 0, 2, at(3, 5, w - 2, hh / 2), 3, 4, 5},
      {"automatic, top quarter", 0, 2, at(3, 5, w / 2, 0), 2, 3, 5},
      {"automatic, bottom quarter", 0, 2, at(3, 5, w / 2, hh - 1), 2, 3, 6},
      {"automatic, the middle", 0, 2, at(3, 5, w / 2, hh / 2), 4, 3, 5},
      {"insert, the middle's right half", 1, 2, at(3, 5, w / 2 + 2, hh / 2), 3, 4, 5},
      {"insert, the middle's left half", 1, 2, at(3, 5, w / 2 - 2, hh / 2), 3, 3, 5},
      {"replace, over a cell", 2, 2, at(3, 5, 1, hh / 2), 4, 3, 5},
      {"rows, automatic middle", 0, 16, at(3, 5, w / 2, hh / 2), 6, 3, 5},
      {"rows, insert below the middle", 1, 32, at(3, 5, w / 2, hh - 2), 5, 3, 6},
      {"columns, replace", 2, 128, at(3, 5, w / 2, hh / 2), 8, 3, 5},
      {"columns, automatic right quarter", 0, 256, at(3, 5, w - 1, hh / 2), 7, 4, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sheet->SetDropMode(c.mode);
    VRect feedback;
    EXPECT_EQ(sheet->FindDropTarget(c.kinds, 0xFFFF, nullptr, &feedback, c.point, 0, false), c.code != 0);
    EXPECT_EQ(sheet->Drop().code, c.code);
    EXPECT_EQ(sheet->Drop().column, c.column);
    EXPECT_EQ(sheet->Drop().row, c.row);
  }
  // The highest kind both sides know decides: a drag of cells and columns
  // over a pane that takes cells only answers for cells.
  sheet->SetDropMode(0);
  VRect feedback;
  EXPECT_TRUE(sheet->FindDropTarget(2 | 128, 2, nullptr, &feedback, at(3, 5, w / 2, hh / 2), 0, false));
  EXPECT_EQ(sheet->Drop().code, 4);
  // Nothing in common: no target.
  EXPECT_FALSE(sheet->FindDropTarget(16, 2, nullptr, &feedback, at(3, 5, w / 2, hh / 2), 0, false));
  EXPECT_EQ(sheet->Drop().code, 0);
  // Over the column headers only line kinds of columns count.
  const VPoint header(sheet->GetRowHeaderWidth() + sheet->GetColumnOffset(2, true) + w / 2, 3);
  EXPECT_FALSE(sheet->FindDropTarget(2, 0xFFFF, nullptr, &feedback, header, 0, false));
  EXPECT_TRUE(sheet->FindDropTarget(128, 0xFFFF, nullptr, &feedback, header, 0, false));
  EXPECT_EQ(sheet->Drop().code, 8);
  EXPECT_EQ(sheet->Drop().column, 2);
}

// A sheet of three columns and rows shows what lies past its end: replace
// mode refuses it, the other modes insert after the last column or row.
TEST_F(SheetViewTest, DropsPastTheEndAndFeedbackThatUndoesItself) {
  CXDocument* sheet = Sheet();
  sheet->SetColumnCount(3, true);
  sheet->SetRowCount(3, true);
  Update();
  const gfx::Surface before = Shot();
  const VPoint pastColumns(sheet->GetRowHeaderWidth() + sheet->GetColumnEnd(3, true) + 10,
                           sheet->GetColumnHeaderHeight() + sheet->GetRowOffset(2, true) + 3);
  VRect feedback;
  sheet->SetDropMode(2);
  EXPECT_FALSE(sheet->FindDropTarget(2, 0xFFFF, nullptr, &feedback, pastColumns, 0, false));
  EXPECT_EQ(sheet->Drop().code, 0);
  sheet->SetDropMode(0);
  EXPECT_TRUE(sheet->FindDropTarget(2, 0xFFFF, nullptr, &feedback, pastColumns, 0, false));
  EXPECT_EQ(sheet->Drop().code, 3);
  EXPECT_EQ(sheet->Drop().column, 4);
  EXPECT_EQ(sheet->Drop().row, 2);
  const gfx::Surface marked = Shot();
  EXPECT_FALSE(SamePixels(before, marked)) << "the insertion bar shows";
  // Moving within the same target draws nothing more.
  const VPoint nearby(pastColumns.x + 5, pastColumns.y + 1);
  EXPECT_TRUE(sheet->FindDropTarget(2, 0xFFFF, nullptr, &feedback, nearby, 1, false));
  EXPECT_TRUE(SamePixels(marked, Shot()));
  // Leaving every pane erases the mark.
  EXPECT_FALSE(sheet->FindDropTarget(2, 0xFFFF, nullptr, &feedback, VPoint(-50, -50), 1, false));
  EXPECT_TRUE(SamePixels(before, Shot()));
}

// A point left of a pane inside the source's margin scrolls that pane left
// by 20 pixels and sets no target.
TEST_F(SheetViewTest, APointInTheSourcesMarginScrollsThePane) {
  CXDocument* sheet = Sheet();
  VGridAreaView* cells = VGrid::AreaOf(sheet->GetPane(1, 1), kGridCellsArea);
  ASSERT_NE(cells, nullptr);
  cells->ScrollTo(100, 0, false, 0);
  const int32_t scrolled = cells->GetScrollX();
  ASSERT_GT(scrolled, 20);
  CXDocument::DropSource source;
  source.left = source.top = source.right = source.bottom = 80;
  VRect feedback(0, 0, 0, 0);
  // Left of the cells stands the row-header strip: the point lies left of
  // the whole sheet view.
  const VPoint outside(-10, sheet->GetColumnHeaderHeight() + 30);
  EXPECT_FALSE(sheet->FindDropTarget(2, 0xFFFF, &source, &feedback, outside, 0, false));
  EXPECT_EQ(sheet->Drop().code, 0);
  EXPECT_EQ(cells->GetScrollX(), scrolled - 20);
  // Without margins nothing scrolls.
  EXPECT_FALSE(sheet->FindDropTarget(2, 0xFFFF, nullptr, &feedback, outside, 0, false));
  EXPECT_EQ(cells->GetScrollX(), scrolled - 20);
}

TEST_F(SheetViewTest, InteractionFiltersAndTheCursor) {
  CXDocument* sheet = Sheet();
  struct Bits {
    int16_t clicks;
    bool control, alt, shift;
    uint32_t bits;
  };
  for (const Bits& b : {Bits{1, false, false, false, 8}, Bits{2, false, false, false, 16},
                        Bits{1, true, false, false, 128}, Bits{1, false, true, true, 32 | 512},
                        Bits{2, true, true, true, 256 | 64 | 1024}})
    EXPECT_EQ(CXDocument::MouseBits(b.clicks, b.control, b.alt, b.shift), b.bits);
  sheet->SetInteractionMasks(1 | 4, 0xFFFFFFFF, 2, 4);
  EXPECT_TRUE(sheet->EditKeyAllowed(142));
  EXPECT_TRUE(sheet->EditKeyAllowed(145));
  EXPECT_FALSE(sheet->EditKeyAllowed(9));
  EXPECT_TRUE(sheet->EditKeyAllowed(13));
  EXPECT_FALSE(sheet->TypingKeyAllowed('a', false, true));
  EXPECT_TRUE(sheet->TypingKeyAllowed(152, false, false));
  EXPECT_FALSE(sheet->TypingKeyAllowed(152, true, false));
  VMouseEvent single(0, 0, 0, false, false, false, false, false, 1, 0);
  EXPECT_FALSE(sheet->EditClickAllowed(single));
  // Action 9 tests bit 8 only, action 8 bits 4 and 8, action 3 bits 8 and
  // 64, action 2 bits 4, 8, 32 and 64; action 0 never; off the cells never.
  const std::pair<int32_t, bool> actions[] = {{9, false}, {8, true}, {3, false}, {2, true}, {0, false}, {11, false}};
  for (const auto& [action, allowed] : actions) EXPECT_EQ(sheet->ActionAllowed(single, action, 1, 1), allowed) << action;
  EXPECT_FALSE(sheet->ActionAllowed(single, 8, 0, 1));
  EXPECT_TRUE(CXDocument::AcceptsDataKind(FourCC("TEXT")));
  EXPECT_FALSE(CXDocument::AcceptsDataKind(FourCC("RTF ")));
  EXPECT_EQ(sheet->CursorAt(5, 5), 12256);
  EXPECT_EQ(sheet->CursorAt(sheet->GetColumnEnd(sheet->GetColumnCount(), true), 5), 0);
}

// The view's operations and the area events they fire: each event's method
// gets (area, event, modifiers, column, row, extra).
TEST_F(SheetViewTest, ViewOperationsFireTheirEventsAndKeepFormattedEmptyCells) {
  std::vector<std::string> events;
  host_.Answer(117, [](EntryParamBlock* b) { b->long1 = 1; });
  host_.Answer(118, [&](EntryParamBlock* b) {
    auto* records = reinterpret_cast<TaggedValue*>(*static_cast<Handle>(b->handle));
    events.push_back(std::to_string(int32_t(ValueAsNumber(&records[2]))) + ":" +
                     std::to_string(int32_t(ValueAsNumber(&records[4]))) + "," +
                     std::to_string(int32_t(ValueAsNumber(&records[5]))));
  });
  CXDocument* sheet = Sheet();
  for (int32_t event : {0, 7, 8, 11}) {
    VStr<31> name;
    name.SetCString("OnSheet", 1);
    sheet->SetEventMethod(event, new VHostMethod(&name));
  }
  // An activation right after the skip flag was set fires nothing and
  // clears the flag; the next one fires event 0.
  sheet->SkipNextActivation();
  sheet->RequestActivate();
  EXPECT_FALSE(sheet->SkipsNextActivation());
  EXPECT_TRUE(events.empty());
  sheet->RequestActivate();
  EXPECT_EQ(events, std::vector<std::string>{"0:0,0"});

  // A formatted empty cell left by the current cell keeps its formatting.
  auto* formatted = new CXEmptyCell(nullptr);
  Attributes(formatted, [](CXCellAttributes& a) { a.background = CXColourPair{0xFF, 0xFF}; });
  Put(1, 1, formatted);
  events.clear();
  sheet->SetCurrentCell(3, 4);
  EXPECT_EQ(sheet->CellAt(1, 1), formatted);
  int32_t column = 0, row = 0;
  sheet->GetPreviousCurrentCell(&column, &row);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(sheet->GetCurrentColumn(), 3);
  EXPECT_EQ(sheet->GetCurrentRow(), 4);
  EXPECT_EQ(events, std::vector<std::string>{"8:3,4"});
  // So does one the grid's own move leaves (as a click elsewhere does).
  sheet->SetCurrentCell(1, 1);
  sheet->GoToCell(2, 1, false, 0);
  EXPECT_EQ(sheet->CellAt(1, 1), formatted);
  Put(1, 2, new CXEmptyCell(nullptr));
  sheet->GoToCell(1, 2, false, 0);
  sheet->GoToCell(3, 4, false, 0);
  EXPECT_EQ(sheet->CellAt(1, 2), nullptr) << "an empty cell without formatting goes";
  events.clear();
  sheet->SelectRange(VGridRange(2, 2, 3, 5));
  sheet->FireCellEventAt(sheet->GetColumnOffset(2, true) + 1, sheet->GetRowOffset(6, true) + 1);
  EXPECT_EQ(events, (std::vector<std::string>{"7:2,2", "11:2,6"}));

  // One width for the selected columns; the undo state follows.
  sheet->SetColumnWidthForAll(70);
  EXPECT_EQ(sheet->GetColumnWidth(2, false), 70);
  EXPECT_EQ(sheet->GetColumnWidth(3, false), 70);
  EXPECT_EQ(sheet->GetColumnWidth(4, false), 48);
  EXPECT_EQ(sheet->UndoCode(), 173);
  ASSERT_NE(sheet->UndoValue(), nullptr);
  EXPECT_EQ(sheet->UndoValue()->GetLong(), 70);
  // With everything selected the default size changes too.
  sheet->SelectAll();
  sheet->SetRowHeightForAll(22);
  EXPECT_EQ(sheet->GetDefaultRowHeight(), 22);
  EXPECT_EQ(sheet->UndoCode(), 176);

  // The text editing starts with.
  VUniString formula, text;
  formula.SetCString("=A1*2", 1);
  CXCell* made = nullptr;
  sheet->MakeCellFromValue(5, 5, new VUniString(&formula), &made, false);
  ASSERT_TRUE(made && made->IsFormula());
  Put(5, 5, made);
  Put(5, 6, new CXValueCell(Text("plain")));
  sheet->GetEditText(5, 5, &text);
  EXPECT_EQ(text.GetLength(), 5);
  EXPECT_EQ(text.GetUniChar(1), u'=');
  sheet->GetEditText(5, 6, &text);
  EXPECT_EQ(text.GetLength(), 5);
  sheet->GetEditText(9, 9, &text);
  EXPECT_EQ(text.GetLength(), 0);

  // A lone character 18 is a check mark; any other text stays.
  const struct {
    bool webdings;
    std::u16string in, out;
  } marks[] = {{false, u"\x12", u"\x221A"}, {true, u"\x12", u"a"}, {false, u"\x12\x12", u"\x12\x12"}, {false, u"x", u"x"}};
  for (const auto& m : marks) {
    sheet->Display().webdings = m.webdings;
    VUniString mark;
    for (char16_t c : m.in) mark.AppendUniChar(c);
    sheet->SubstituteCheckMark(nullptr, &mark);
    std::u16string out;
    for (int32_t i = 1; i <= mark.GetLength(); ++i) out.push_back(mark.GetUniChar(i));
    EXPECT_EQ(out, m.out);
  }
}

// A picture of a range: cut at the column and row that pass 12000 pixels,
// 3 pixels of margin on each side.
TEST_F(SheetViewTest, RangePicturesStopAtTheLineThatPasses12000Pixels) {
  CXDocument* sheet = Sheet();
  sheet->SetColumnWidth(5000, 2, false);
  sheet->SetColumnWidth(5000, 3, false);
  sheet->SetColumnWidth(5000, 4, false);
  sheet->ColumnsChanged(false);
  const struct {
    VGridRange asked, cut;
  } cases[] = {
      {VGridRange(1, 1, 6, 3), VGridRange(1, 1, 4, 3)},          // 48 + 5000 + 5000 + 5000 passes at D
      {VGridRange(2, 1, 3, 2), VGridRange(2, 1, 3, 2)},          // 10000: whole
      {VGridRange(5, 1, kGridOpenEnd, 2), VGridRange(5, 1, 255, 2)},  // 48 a column: the 251st passes
      {VGridRange(1, 1, 1, kGridOpenEnd), VGridRange(1, 1, 1, 801)},  // 15 a row: the 801st passes
      {VGridRange(3000, 1, 3001, 1), VGridRange()},
  };
  for (const auto& c : cases) {
    const VGridRange cut = sheet->PictureRange(c.asked);
    EXPECT_TRUE(cut.Equals(c.cut)) << cut.left << "," << cut.top << " " << cut.right << "," << cut.bottom;
  }
  Put(1, 1, new CXValueCell(Text("A1")));
  std::unique_ptr<VEMFPicture> picture(sheet->RangePicture(VGridRange(1, 1, 1, 2)));
  ASSERT_NE(picture, nullptr);
  // The recording's frame is kept in hundredths of millimetres: a pixel may
  // go in the rounding.
  EXPECT_NEAR(picture->GetWidth(), 48 + 6, 1);
  EXPECT_NEAR(picture->GetHeight(), 2 * sheet->GetRowHeight(1, true) + 6, 1);
  // Replayed, it shows the grid lines around the cells and A1's text.
  const int32_t w = 54, h = 2 * sheet->GetRowHeight(1, true) + 6;
  gfx::Surface replay;
  ASSERT_EQ(replay.Create(w, h, gfx::kWhite), 0);
  win::HDC dc = gdi::CreateSurfaceDC(&replay);
  Handle data = picture->GetData();
  win::HENHMETAFILE metafile = win::SetEnhMetaFileBits(uint32_t(gMemoryMgr->GetHandleSize(data)),
                                                        reinterpret_cast<const uint8_t*>(*data));
  ASSERT_NE(metafile, nullptr);
  const win::RECT all{0, 0, w, h};
  EXPECT_TRUE(win::PlayEnhMetaFile(dc, metafile, &all));
  win::DeleteEnhMetaFile(metafile);
  win::DeleteDC(dc);
  const uint32_t lines = uint32_t(GetStandardColor(3)) & 0xFFFFFF;
  EXPECT_EQ(replay.PixelAt(2, 10), lines) << "the left line";
  EXPECT_EQ(replay.PixelAt(3 + 47, 10), lines) << "A1's right line";
  EXPECT_EQ(replay.PixelAt(20, 3 + sheet->GetRowHeight(1, true) - 1), lines) << "A1's bottom line";
  int32_t inked = 0;
  for (int32_t v = 3; v < 3 + sheet->GetRowHeight(1, true) - 1; ++v)
    for (int32_t x = 3; x < 3 + 40; ++x) inked += replay.PixelAt(x, v) != 0xFFFFFF;
  EXPECT_GT(inked, 10) << "A1's text";
  EXPECT_EQ(sheet->RangePicture(VGridRange(3000, 1, 3001, 1)), nullptr);
}

// A split gives the new panes the header strips and marks the sheet; the
// current cell is drawn in every pane that shows it.
TEST_F(SheetViewTest, SplitPanesTakeTheHeadersAndEachShowsTheCurrentCell) {
  CXDocument* sheet = Sheet();
  sheet->ClearModified();
  ASSERT_TRUE(sheet->SplitPane(true, 1, 60, false, false));
  EXPECT_TRUE(sheet->IsModified());
  EXPECT_TRUE(sheet->IsChanged());
  ASSERT_EQ(sheet->GetPaneRowCount(), 2);
  EXPECT_NE(VGrid::AreaOf(sheet->GetPane(1, 2), kGridRowHeaderArea), nullptr);
  // Both panes show the top of the sheet.
  VGrid::AreaOf(sheet->GetPane(1, 2), kGridCellsArea)->ScrollTo(0, 0, false, 0);
  Update();
  const gfx::Surface before = Shot();
  auto* typed = Text("x");
  sheet->RedrawCurrentCell(typed);
  delete typed;
  const gfx::Surface after = Shot();
  // A1 changed in both panes: once above the split, once below it.
  int32_t h = 0, v = 0;
  CellPoint(1, 1, 0, 0, &h, &v);
  // The typed text in A1's column: one run of changed lines per pane.
  int32_t runs = 0;
  bool inRun = false;
  for (int32_t y = 0; y < kHeight; ++y) {
    bool changed = false;
    for (int32_t x = h; x < h + 48 && !changed; ++x) changed = before.PixelAt(x, y) != after.PixelAt(x, y);
    if (changed && !inRun) ++runs;
    inRun = changed;
  }
  EXPECT_EQ(runs, 2);
  sheet->RemoveSeparator(true, 1);
  EXPECT_EQ(sheet->GetPaneRowCount(), 1);
}

// A band of rows for printing: with the print flags off no header and no
// grid line, the cells' text still; with them on, headers framed in black
// and the grid.
TEST_F(SheetViewTest, ABandOfRowsDrawsHeadersAndGridOnlyWhenPrinted) {
  CXDocument* sheet = Sheet();
  Put(1, 2, new CXValueCell(Text("Band")));
  Put(3, 3, new CXValueCell(new VReal(7)));
  const uint32_t lines = uint32_t(GetStandardColor(3)) & 0xFFFFFF;
  const int32_t rowHeight = sheet->GetRowHeight(2, true);
  gfx::Surface surface;
  auto band = [&](bool headers, bool grid) {
    ASSERT_EQ(surface.Create(240, 100, gfx::kWhite), 0);
    win::HDC dc = gdi::CreateSurfaceDC(&surface);
    {
      VPort port(dc, true);
      sheet->SetPrintFlags(headers, grid);
      sheet->DrawRows(&port, 2, 3);
    }
    win::DeleteDC(dc);
  };
  auto inked = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
    int32_t n = 0;
    for (int32_t v = y; v < y + h; ++v)
      for (int32_t u = x; u < x + w; ++u) n += surface.PixelAt(u, v) != 0xFFFFFF;
    return n;
  };
  // Without headers the band starts at (3, 3): row 2's bottom line under
  // B2, column A's right line beside A3.
  band(false, false);
  EXPECT_EQ(surface.PixelAt(3 + 48 + 20, 3 + rowHeight - 1), 0xFFFFFFu);
  EXPECT_EQ(surface.PixelAt(3 + 47, 3 + rowHeight + 5), 0xFFFFFFu);
  EXPECT_GT(inked(3, 3, 48, rowHeight - 1), 5) << "A2's text";
  EXPECT_GT(inked(3 + 96, 3 + rowHeight, 48, rowHeight - 1), 2) << "C3's number";
  EXPECT_EQ(inked(0, 0, 240, 3), 0) << "no top line";
  band(false, true);
  EXPECT_EQ(surface.PixelAt(3 + 48 + 20, 3 + rowHeight - 1), lines);
  EXPECT_EQ(surface.PixelAt(3 + 47, 3 + rowHeight + 5), lines);
  EXPECT_EQ(surface.PixelAt(20, 2), lines) << "the top line";
  // With headers: the column strip on top, framed in black; the cells move
  // right and down by the strips.
  band(true, false);
  const int32_t H = sheet->GetRowHeaderWidth(true), V = sheet->GetColumnHeaderHeight(true);
  EXPECT_EQ(surface.PixelAt(3 + H + 10, 3), 0x000000u) << "the strip's top line";
  EXPECT_EQ(surface.PixelAt(3 + H - 1, 3 + V + 4), 0x000000u) << "the row strip's right edge";
  EXPECT_GT(inked(3 + H, 3 + V, 48, rowHeight - 1), 5) << "A2's text below the strip";
  EXPECT_EQ(surface.PixelAt(3 + H + 48 + 20, 3 + V + rowHeight - 1), 0xFFFFFFu) << "no grid";
  // The grid option itself is left as it was.
  EXPECT_EQ(sheet->Display().gridShown, 1);
}

// The fonts and formats listed in order, with their numbers when asked.
TEST_F(SheetViewTest, FontsAndFormatsAreListedWithTheirNumbers) {
  CXDocument* sheet = Sheet();
  VUniString name;
  name.SetCString("Arial", 1);
  const int16_t arial = sheet->Fonts()->Add(&name);
  name.SetCString("0.00", 1);
  const int16_t format = sheet->Formats()->Add(&name);
  VStringArray fonts;
  VLongArray numbers;
  sheet->ListFonts(&fonts, &numbers);
  ASSERT_EQ(fonts.GetCount(), sheet->Fonts()->Count());
  ASSERT_EQ(numbers.GetCount(), fonts.GetCount());
  bool found = false;
  for (int32_t i = 1; i <= fonts.GetCount(); ++i) {
    VStr<63> text;
    fonts.GetString(&text, nullptr, i);
    if (text.GetLength() == 5 && text.GetUniChar(1) == u'A') found = numbers.GetLong(i) == arial;
  }
  EXPECT_TRUE(found);
  VStringArray formats;
  sheet->ListFormats(&formats, nullptr);
  ASSERT_EQ(formats.GetCount(), 1);
  VLongArray formatNumbers;
  sheet->ListFormats(&formats, &formatNumbers);
  EXPECT_EQ(formatNumbers.GetLong(1), format);
  EXPECT_GE(format, 256);
}

// A text view of a string, for the speller.
class StringText : public CXSpellText {
 public:
  explicit StringText(std::u16string text) : text_(std::move(text)) {}
  int32_t TextLength() override { return int32_t(text_.size()); }
  void GetText(int32_t first, int32_t last, VString* text) override {
    text->Empty(false);
    for (int32_t i = first; i < last; ++i) text->AppendUniChar(text_[size_t(i)]);
  }
  void Select(int32_t first, int32_t last) override { first_ = first, last_ = last; }
  void ReplaceSelection(const VString* text) override {
    std::u16string with;
    for (int32_t i = 1; i <= text->GetLength(); ++i) with.push_back(text->GetUniChar(i));
    text_.replace(size_t(first_), size_t(last_ - first_), with);
    last_ = first_ + int32_t(with.size());
  }
  void Invalidate() override { ++invalidated; }
  std::u16string text_;
  int32_t first_ = 0, last_ = 0;
  int32_t invalidated = 0;
};

// A speller that knows one mistake: "teh".
std::vector<std::u16string> gWords;
int32_t OlderSpeller(int32_t message, CXSpellCall* call) {
  if (message == kCXSpellCheckWord) {
    const std::u16string word(call->text, size_t(call->length));
    gWords.push_back(word);
    if (word == u"teh") {
      call->reply(call, 0, call->offset, call->offset + call->length, nullptr, 0);
      call->reply(call, 1, 0, 0, u"the", 3);
    }
  }
  return 0;
}
int32_t NewerSpeller(int32_t message, CXSpellCall* call) {
  if (message == kCXSpellProtocolQuery) return kCXSpellNewerProtocol;
  if (message != kCXSpellCheckRange) return 0;
  const std::u16string range(call->text, size_t(call->length));
  const size_t at = range.find(u"teh");
  if (at != std::u16string::npos) {
    call->reply(call, 0, call->offset + int32_t(at), call->offset + int32_t(at) + 3, nullptr, 0);
    call->reply(call, 1, 0, 0, u"the", 3);
  }
  // A selection outside the text is kept inside it.
  call->reply(call, 0, -5, 1000, nullptr, 0);
  return 0;
}

TEST_F(SheetViewTest, TheSpellHookWithoutASpellerAndWithEitherProtocol) {
  // The host shares no speller: 700, nothing changed.
  CXSpellHook none;
  EXPECT_FALSE(none.HasSpeller());
  StringText view(u"I saw teh cat");
  EXPECT_EQ(none.Check(&view, 0, 13), 700);
  EXPECT_EQ(view.text_, u"I saw teh cat");
  EXPECT_EQ(view.invalidated, 0);

  gWords.clear();
  CXSpellHook older(OlderSpeller);
  EXPECT_FALSE(older.IsNewerProtocol());
  StringText words(u"Now teh dog, teh cat.");
  // From the second word on: the first is skipped.
  EXPECT_EQ(older.Check(&words, 2, 21), 0);
  EXPECT_EQ(words.text_, u"Now the dog, the cat.");
  EXPECT_EQ(gWords, (std::vector<std::u16string>{u"w", u"teh", u"dog", u"teh", u"cat"}));
  EXPECT_EQ(words.invalidated, 1);

  CXSpellHook newer(NewerSpeller);
  EXPECT_TRUE(newer.IsNewerProtocol());
  StringText range(u"teh end");
  EXPECT_EQ(newer.Check(&range, 0, 7), 0);
  EXPECT_EQ(range.text_, u"the end");
  EXPECT_EQ(range.first_, 0);
  EXPECT_EQ(range.last_, 7);
}

// --- shared routines --------------------------------------------------------------------

TEST(SheetRoutinesTest, MenuItemsColoursSizesAndLineKinds) {
  ConverterFixture framework;
  int32_t colour = 0;
  const int16_t standard[8] = {10, 13, 12, 16, 11, 15, 14, 0};
  for (int16_t item = 1; item <= 8; ++item) {
    ASSERT_TRUE(ColorFromMenuItem(item, &colour));
    EXPECT_EQ(colour, GetStandardColor(standard[item - 1]));
    EXPECT_EQ(MenuItemFromColor(colour), item);
    ASSERT_TRUE(ColorFromMenuItemWithNone(int16_t(item + 1), &colour));
    EXPECT_EQ(MenuItemFromColorWithNone(colour), item + 1);
  }
  EXPECT_FALSE(ColorFromMenuItem(10, &colour));
  EXPECT_EQ(MenuItemFromColor(0x123456), 9);
  EXPECT_EQ(MenuItemFromColor(-1), 0);
  EXPECT_EQ(MenuItemFromColorWithNone(kCXNoBackground), 1);
  EXPECT_EQ(MenuItemFromColorWithNone(0x123456), 10);
  ASSERT_TRUE(ColorFromMenuItemWithNone(1, &colour));
  EXPECT_EQ(colour, kCXNoBackground);
  // Item 9 opens the picker; cancelled, it is not ok.
  static int32_t offered = 0;
  CXSetColorPicker([](int32_t current, int32_t* chosen) {
    offered = current;
    *chosen = 0x336699;
    return true;
  });
  colour = 0x111111;
  EXPECT_TRUE(ColorFromMenuItem(9, &colour));
  EXPECT_EQ(colour, 0x336699);
  EXPECT_EQ(offered, 0x111111);
  CXSetColorPicker([](int32_t, int32_t*) { return false; });
  EXPECT_FALSE(ColorFromMenuItemWithNone(10, &colour));
  CXSetColorPicker(nullptr);
  EXPECT_FALSE(ColorFromMenuItem(9, &colour));

  int16_t size = 0;
  const int16_t sizes[7] = {9, 10, 12, 14, 18, 24, 36};
  for (int16_t item = 1; item <= 7; ++item) {
    ASSERT_TRUE(FontSizeFromMenuItem(item, 12, &size));
    EXPECT_EQ(size, sizes[item - 1]);
    EXPECT_EQ(MenuItemFromFontSize(size), item);
  }
  EXPECT_EQ(MenuItemFromFontSize(255), 0);
  EXPECT_EQ(MenuItemFromFontSize(11), 8);
  // Item 8 asks; out-of-range answers beep and are bounded.
  static int32_t answer = 0;
  CXSetNumberRequest([](const VString*, int32_t, int32_t* out) {
    *out = answer;
    return true;
  });
  const struct {
    int32_t typed;
    int16_t size;
    bool beeps;
  } asked[] = {{200, 127, true}, {-3, 0, true}, {16, 16, false}, {127, 127, false}, {128, 127, true}};
  for (const auto& a : asked) {
    answer = a.typed;
    const int32_t beeps = BeepCount();
    ASSERT_TRUE(FontSizeFromMenuItem(8, 12, &size));
    EXPECT_EQ(size, a.size) << a.typed;
    EXPECT_EQ(BeepCount() > beeps, a.beeps) << a.typed;
  }
  CXSetNumberRequest([](const VString*, int32_t, int32_t*) { return false; });
  EXPECT_FALSE(FontSizeFromMenuItem(8, 12, &size));
  CXSetNumberRequest(nullptr);
  EXPECT_FALSE(FontSizeFromMenuItem(9, 12, &size));

  const uint8_t kinds[15] = {0, 13, 14, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (int16_t item = 0; item <= 14; ++item) EXPECT_EQ(LineKindFromMenuItem(item), kinds[item]);
  EXPECT_EQ(LineKindFromMenuItem(15), 255);
  EXPECT_EQ(LineKindFromMenuItem(-1), 255);
}

TEST(SheetRoutinesTest, HostKeyCodesNameSuffixesAndEmptyValues) {
  ConverterFixture framework;
  const std::pair<int32_t, int16_t> keys[] = {{9, 9},     {13, 13},    {138, 1},    {142, 28},  {145, 31},
                                              {150, 127}, {152, 3},    {153, 27},   {155, -5},  {156, -107},
                                              {162, -96}, {169, -111}, {170, 0},    {146, 0},   {65, 0}};
  for (const auto& [key, host] : keys) EXPECT_EQ(HostKeyCode(key), host) << key;

  auto text = [](const VString& s) {
    std::string out;
    for (int32_t i = 1; i <= s.GetLength(); ++i) out += char(s.GetUniChar(i));
    return out;
  };
  VUniString name, out;
  name.SetCString("arr{3}", 1);
  SetNameSuffixNumber(&name, 4, &out);
  EXPECT_EQ(text(out), "arr{4}");
  name.SetCString("total", 1);
  SetNameSuffixNumber(&name, 12, &out);
  EXPECT_EQ(text(out), "total{12}");
  const struct {
    const char* name;
    bool ok;
    const char* base;
    int32_t number;
  } suffixes[] = {{"arr{3}", true, "arr", 3},
                  {"arr{-2}", true, "arr", -2},
                  {"arr{2147483647}", true, "arr", 2147483647},
                  {"arr{2147483648}", false, "", 0},
                  {"arr{99999999999999999999}", false, "", 0},
                  {"arr{}", false, "", 0},
                  {"arr{3", false, "", 0},
                  {"arr", false, "", 0}};
  for (const auto& s : suffixes) {
    name.SetCString(s.name, 1);
    VUniString base;
    int32_t number = 0;
    EXPECT_EQ(GetNameSuffixNumber(&name, &base, &number), s.ok) << s.name;
    if (!s.ok) continue;
    EXPECT_EQ(text(base), s.base);
    EXPECT_EQ(number, s.number);
  }

  for (int32_t kind : {1, 2, 3, 5, 6, 7, 8, 100, 107}) {
    VValue* value = MakeValueOfKind(kind);
    ASSERT_NE(value, nullptr) << kind;
    EXPECT_EQ(value->GetValueKind(), kind);
    delete value;
  }
  for (int32_t kind : {0, 9, 10, 103, 108, 1000}) EXPECT_EQ(MakeValueOfKind(kind), nullptr) << kind;
}

}  // namespace qzview_sheet_view_test
