// A chart area's frame in a form window: the menu strip's titles, their
// places and the window box (drawn and compared with a reviewed picture),
// the strip's menus opened by the mouse and slid from title to title, the
// help line and the tool tips after the mouse rests, the form editor's
// placeholder, and the Windows helpers the strip measures itself with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_area_events.h"
#include "chart/chart_area_frame.h"
#include "chart/chart_cursor.h"
#include "chart/chart_data_sources.h"
#include "chart/chart_editing_calls.h"
#include "chart/chart_globals.h"
#include "chart/chart_menu_state.h"
#include "chart/chart_menu_choices.h"
#include "chart/chart_tools.h"
#include "chart/chart_windows.h"
#include "chart/document/chart_attributes.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/engine/chart_layouts.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/text/message_strings.h"
#include "language/values/array_value.h"
#include "framework/core/host/entry_codes.h"
#include "platform/gfx/surface.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/events.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/native_menu_responder.h"
#include "platform/time/clock.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/system_settings.h"
#include "tests/chart/fake_host.h"

namespace {

TEST(ChartWindowsHelpers, FontSizesAndSystemColours) {
  struct Size {
    int32_t height;
    int16_t size;
  };
  for (const Size& c : {Size{11, 8}, Size{32, 18}, Size{8, 6}, Size{9, 7}, Size{12, 9}, Size{13, 9}, Size{16, 12},
                        Size{17, 12}, Size{20, 15}, Size{21, 15}, Size{24, 18}, Size{25, 14}, Size{7, 4}})
    EXPECT_EQ(FontSizeForHeight(c.height), c.size) << c.height;
  // What the strip is measured with: the stock font's |lfHeight|.
  win::LOGFONTA font{};
  ASSERT_NE(win::GetObjectA(win::GetStockObject(win::DEFAULT_GUI_FONT), int32_t(sizeof font), &font), 0);
  EXPECT_EQ(DefaultGuiFontSize(), FontSizeForHeight(std::abs(font.lfHeight)));
  RGBColor rgb{};
  ColourRefToRGB(0x00FF8000, &rgb);  // red 0, green 128, blue 255
  EXPECT_EQ(rgb.red, 0);
  EXPECT_EQ(rgb.green, 32896);
  EXPECT_EQ(rgb.blue, 65535);
}

// Menu handlers and host answers the tests watch.
struct FrameSeen {
  std::vector<int16_t> handled;
  std::vector<std::string> tips;
};
FrameSeen gFrameSeen;

int16_t FrameHandler(ChartDocument*, int16_t index, int32_t choice) {
  gFrameSeen.handled.push_back(int16_t(index * 100 + (choice & 0xFFFF)));
  return 0;
}
void FrameTip(EntryParamBlock* b) {
  gFrameSeen.tips.push_back(std::string(reinterpret_cast<const char*>(b->text2 + 1), b->text2[0]));
}

// A form window with one full chart area, made by the area's creation
// event in the window's port.
class ChartAreaFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    gFrameSeen = {};
    ResetChartEditing();
    ChartEditing().menuHandler = FrameHandler;
    host_.answers[EX_HELP_TIP_SHOW] = FrameTip;
    gChart = package_.globals();
    const Rect bounds{60, 40, 360, 480};
    static const uint8_t kTitle[] = {4, 'F', 'o', 'r', 'm'};
    window_ = NewWindowRecord(nullptr, &bounds, kTitle, true, 0, reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
    ASSERT_NE(window_, nullptr);
    SetCurrentPort(&window_->port);
    PString("Chart", name_);
    Send(kChartAreaCreated, 0, 0, 1);
    ASSERT_NE(data_, 0);
    d_ = DocumentRecord(ChartDocumentOfReference(data_));
    ASSERT_NE(d_, nullptr);
    Send(kChartAreaActivate);
    Drain();
    Send(kChartAreaUpdate);
  }
  void TearDown() override {
    Send(kChartAreaClosing);
    ResetChartEditing();
    DisposeWindowRecord(window_);
    Drain();
  }
  intptr_t Send(int16_t kind, intptr_t message = 0, uint32_t value = 0, uint16_t modifiers = 0, Point point = {}) {
    SetCurrentPort(&window_->port);
    event_ = EventRecord{};
    event_.kind = kind;
    event_.message = message;
    event_.ticks = value;
    event_.modifiers = modifiers;
    event_.point = point;
    void* block[5] = {&event_, &rect_, name_, &data_, nullptr};
    intptr_t result = -1;
    Handle globals = package_.data();
    ChartAreaEntry(1, block, &globals, &result);
    gChart = package_.globals();
    return event_.message;
  }
  static void Drain() { DrainChartTestEvents(); }
  win::POINT Screen(Point local) {
    SetCurrentPort(&window_->port);
    LocalToGlobalPoint(&local);
    return GlobalToScreen(local);
  }
  Point TitleCentre(int16_t k) const {
    return Point{int16_t(rect_.top + 1 + gChart->strip.height / 2),
                 int16_t(rect_.left + (d_->titlePositions[k][0] + d_->titlePositions[k][1]) / 2)};
  }
  // The mouse pressed at the point and the area told of it.
  void PressAt(Point local) {
    const win::POINT at = Screen(local);
    input_.Press(at.x, at.y);
    TellMouseDown();
  }
  // A click on the point (pressed, held there, released) told to the area.
  void ClickAt(Point local) {
    const win::POINT at = Screen(local);
    input_.Press(at.x, at.y);
    input_.MoveTo(at.x, at.y);
    input_.Release(at.x, at.y);
    TellMouseDown();
  }
  // The next mouse-down event, at its local point, told to the area.
  void TellMouseDown() {
    EventRecord e{};
    ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &e, 0, nullptr));
    Point where = e.point;
    SetCurrentPort(&window_->port);
    GlobalToLocalPoint(&where);
    Send(kChartAreaMouseDown, 0, e.ticks, e.modifiers, where);
  }
  // The mouse rests at the point for `ticks` of the virtual clock, the
  // area's idle event sent on each tick.
  void RestAt(Point local, uint32_t ticks) {
    const win::POINT at = Screen(local);
    input_.MoveTo(at.x, at.y);
    Drain();
    for (uint32_t t = 0; t <= ticks; ++t) {
      Send(kChartAreaIdle);
      DelayTicks(1);
    }
  }

  FakeHost host_;
  ChartPackage package_{&host_};
  WindowPtr window_ = nullptr;
  ChartDocument* d_ = nullptr;
  EventRecord event_{};
  Rect rect_{10, 10, 250, 410};
  Str255 name_ = {0};
  int32_t data_ = 0;
  InputScript input_;
};

TEST_F(ChartAreaFrame, TheStripShowsTheTitlesAndTheWindowBox) {
  // As high as the GUI font's ascent and descent and two, whatever 'MSTL'
  // says.
  SetTextFont(gChart->strip.font);
  SetTextSize(gChart->strip.size);
  SetTextStyle(0);
  FontInfo info{};
  GetFontMetrics(&info);
  EXPECT_EQ(gChart->strip.height, info.ascent + info.descent + 2);
  EXPECT_EQ(InnerAreaRect(d_).top, rect_.top + 1 + gChart->strip.height);
  // The titles follow each other from the strip's left.
  EXPECT_EQ(d_->titlePositions[2][0], 1);
  for (int16_t k = 2; k <= 7; ++k) {
    EXPECT_LT(d_->titlePositions[k][0], d_->titlePositions[k][1]) << k;
    if (k > 2) {
      EXPECT_EQ(d_->titlePositions[k][0], d_->titlePositions[k - 1][1]) << k;
    }
  }
  struct Where {
    int16_t x;  // from the area's left
    int16_t title;
  };
  for (const Where& w : {Where{0, 0}, Where{1, 2}, Where{int16_t(d_->titlePositions[4][0]), 4},
                         Where{int16_t(d_->titlePositions[4][1] - 1), 4},
                         Where{int16_t(d_->titlePositions[7][1] - 1), 7}, Where{d_->titlePositions[7][1], 0}})
    EXPECT_EQ(TitleAt(d_, Point{int16_t(rect_.top + 3), int16_t(rect_.left + w.x)}), w.title) << w.x;
  EXPECT_EQ(AreaHitTest(d_, TitleCentre(3)), 1);
  const Rect box = WindowBoxRect(d_);
  EXPECT_EQ(AreaHitTest(d_, Point{int16_t(box.top + 4), int16_t(box.left + 4)}), 9);
  // Menu 14505 disabled draws grey; the top of the area is compared.
  DimMenuItem(gChart->menus[5], 0);
  Send(kChartAreaUpdate);
  UndimMenuItem(gChart->menus[5], 0);
  const gfx::Surface* window = PortSurface(&window_->port);
  ASSERT_NE(window, nullptr);
  gfx::Surface top;
  ASSERT_EQ(top.Create(rect_.right - rect_.left, 44), 0);
  for (int32_t v = 0; v < top.Height(); ++v)
    for (int32_t h = 0; h < top.Width(); ++h) top.SetPixelAt(h, v, window->PixelAt(rect_.left + h, rect_.top + v));
  EXPECT_TRUE(testkit::MatchesGolden(top, QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_area_menu_strip"));
}

// Pressed on title 3 (menu 14503), the pointer moves on to title 4 with
// the button down: 14503 closes unchosen, 14504 opens and its first item
// runs as a menu choice: the first item of its second sub-menu (Size).
TEST_F(ChartAreaFrame, MovingToTheNextTitleOpensItsMenu) {
  NativeMenuResponder menus;
  menus.Cancel();
  menus.ChooseThrough({1, 0});
  const win::POINT three = Screen(TitleCentre(3)), four = Screen(TitleCentre(4));
  input_.Press(three.x, three.y);
  // Each poll of the strip's loop takes the next step of the mouse.
  input_.MoveTo(three.x, three.y);
  input_.MoveTo(four.x, four.y);
  input_.Release(four.x, four.y);
  TellMouseDown();
  ASSERT_EQ(menus.Pops().size(), 2u);
  EXPECT_EQ(int32_t(menus.Pops()[0].items.size()), MenuItemCount(gChart->menus[3]));
  EXPECT_EQ(int32_t(menus.Pops()[1].items.size()), MenuItemCount(gChart->menus[4]));
  EXPECT_EQ(gFrameSeen.handled, std::vector<int16_t>{901});
  EXPECT_EQ(gChart->actionOrigin, kChartSourceMenu);
  // The menus have their own ids again.
  EXPECT_EQ(MenuRecordId(gChart->menus[3]), 14503);
  EXPECT_EQ(MenuRecordId(gChart->menus[4]), 14504);
  EXPECT_EQ(MenuRecordId(gChart->menus[9]), 14509);
  EXPECT_EQ(GetMenuItemMark(gChart->menus[4], 2), 9);
  EXPECT_EQ(FindMenuById(80), nullptr);
  EXPECT_EQ(input_.CancelsTyped(), 0);
  Drain();
}

// A value array for the chart command.
struct FrameArray {
  explicit FrameArray(std::vector<double> numbers) {
    NewArrayValue(&value, kTagRealArray, 0);
    for (double n : numbers) ValueArrayAppendNumber(&value, n);
  }
  explicit FrameArray(std::vector<std::string> texts) {
    NewArrayValue(&value, kTagTextArray, 0);
    for (const std::string& t : texts) {
      Str255 s;
      PString(t.c_str(), s);
      ValueArrayAppendText(&value, s);
    }
  }
  ~FrameArray() { ClearValue(&value); }
  FrameArray(const FrameArray&) = delete;
  FrameArray& operator=(const FrameArray&) = delete;
  TaggedValue value{};
};

std::vector<std::string> gFrameForms;
int16_t FrameForm(ChartDocument*, Handle, const char* form, int16_t axis) {
  gFrameForms.push_back(std::string(form) + ":" + std::to_string(axis));
  return 0;
}

// Every strip title's items, sub-menus included, chosen with the mouse as a
// user would, with one 2-D chart selected or nothing: each reaches the handler of its
// menu with its own item, and the chart menu's items open their forms.
TEST_F(ChartAreaFrame, EachStripItemReachesItsHandler) {
  gFrameForms.clear();
  ChartEditing().runChartForm = FrameForm;
  host_.answers[EX_CONFIRM] = [](EntryParamBlock* b) { b->long2 = 1; };
  FrameArray categories(std::vector<std::string>{"a", "b"}), names(std::vector<std::string>{"s"}),
      values(std::vector<double>{7, 8});
  int32_t area = data_;
  int16_t type = 2, orientation = 2;  // a column chart
  const intptr_t id = package_.Command(27, {&area, &type, &orientation, &categories.value, &names.value, &values.value});
  gChart = package_.globals();
  Handle chart = FindObjectById(false, int32_t(id), d_->objects);
  ASSERT_NE(chart, nullptr);
  struct Case {
    bool chartSelected;
    int16_t title;
    std::vector<int32_t> positions;  // from 0, through the sub-menus
    std::vector<int16_t> handled;    // menu index * 100 + item, default handler
    const char* form;                // or the chart form opened
  };
  const Case cases[] = {
      {false, 3, {8}, {309}, ""},        // Edit, Select All
      {false, 4, {2, 1}, {1002}, ""},    // Text, Style, Bold
      {false, 4, {4, 2}, {1203}, ""},    // Text, Justification, Right
      {false, 6, {7, 2}, {2403}, ""},    // Shape, Arrows, At End
      {false, 6, {9}, {610}, ""},        // Shape, Corner Radius
      {false, 7, {0}, {701}, ""},        // Links, Insert Reference
      {true, 5, {1, 0}, {}, "ct_2DAxisCategory:0"},
      {true, 5, {2, 1}, {}, "ct_GridLines:1"},
      {true, 5, {3, 0}, {}, "ct_Titles:0"},
      {true, 5, {4}, {}, "ct_Legend:0"},
      {true, 5, {5}, {}, "ct_Depth:0"},
      {true, 5, {6}, {}, "ct_Values:0"},
      {true, 5, {7}, {}, "ct_Tips:0"},
      {true, 6, {11, 0}, {2501}, ""},    // Shape, Arrange, Bring to Front
  };
  for (const Case& c : cases) {
    SetListSelected(false, d_->objects);
    if (c.chartSelected) SetObjectSelected(true, chart);
    d_->menusDirty = 1;
    RefreshMenus(d_, true);
    gFrameSeen.handled.clear();
    gFrameForms.clear();
    NativeMenuResponder menus;
    menus.ChooseThrough(c.positions);
    ClickAt(TitleCentre(c.title));
    std::string where = std::to_string(c.title);
    for (int32_t p : c.positions) where += "/" + std::to_string(p);
    EXPECT_EQ(gFrameSeen.handled, c.handled) << where;
    EXPECT_EQ(gFrameForms, *c.form ? std::vector<std::string>{c.form} : std::vector<std::string>{}) << where;
    Drain();
  }
  // Item 1 leads to the 2-D types: the third is the line chart.
  SetListSelected(false, d_->objects);
  SetObjectSelected(true, chart);
  RefreshMenus(d_, true);
  gFrameSeen.handled.clear();
  Handle record = SlotHandle(SlotIn(chart, kChartRecordSlot));
  {
    NativeMenuResponder menus;
    menus.ChooseThrough({0, 2});
    ClickAt(TitleCentre(5));
    Drain();
  }
  EXPECT_EQ(Bytes(record)[kChartType], 4);
  // Without a chart, item 1 is New Chart, an item of its own.
  SetListSelected(false, d_->objects);
  RefreshMenus(d_, true);
  EXPECT_EQ(GetMenuItemKey(gChart->menus[5], 1), 0);
  EXPECT_EQ(GetMenuItemMark(gChart->menus[5], 1), 0);
  EXPECT_TRUE(gFrameSeen.handled.empty());
}

// While a strip menu is open and idle, the pointer resting on another
// title of the strip closes it (a release) and presses there; resting on
// the open title, or off the strip, posts nothing.
TEST_F(ChartAreaFrame, TheOpenMenuSlidesToAnotherTitle) {
  const Rect strip = MenuStripRect(d_);
  const Point below{int16_t(strip.bottom + 40), TitleCentre(4).h};
  struct Case {
    const char* name;
    Point rest;
    bool slides;
  } cases[] = {{"title 4", TitleCentre(4), true}, {"title 3 itself", TitleCentre(3), false}, {"below", below, false}};
  for (const Case& c : cases) {
    NativeMenuResponder menus;
    const win::POINT popUp = Screen(Point{strip.bottom, int16_t(strip.left + d_->titlePositions[3][0] + 1)});
    const win::POINT rest = Screen(c.rest);
    menus.HoverAt(rest.x - popUp.x, rest.y - popUp.y);
    menus.Cancel();
    SetCurrentPort(&window_->port);
    d_->stripTemporary[0] = 3;
    const Point at{strip.bottom, int16_t(strip.left + d_->titlePositions[3][0] + 1)};
    EXPECT_EQ(PopUpStripMenu(d_, gChart->menus[3], at, 0), 0) << c.name;
    ASSERT_EQ(menus.Pops().size(), 1u) << c.name;
    EXPECT_EQ(menus.Pops()[0].idles, 1) << c.name;
    win::MSG m{};
    std::vector<win::UINT> posted;
    while (win::PeekMessageA(&m, nullptr, 0, 0, win::PM_REMOVE)) posted.push_back(m.message);
    const std::vector<win::UINT> expected =
        c.slides ? std::vector<win::UINT>{win::WM_LBUTTONUP, win::WM_LBUTTONDOWN} : std::vector<win::UINT>{};
    EXPECT_EQ(posted, expected) << c.name;
    if (c.slides) {
      // The press lands where the pointer rests.
      win::POINT client = rest;
      win::ScreenToClient(NativeWindowHandle(window_), &client);
      EXPECT_EQ(m.lParam, win::MAKELPARAM(client.x, client.y)) << c.name;
    }
  }
  d_->stripTemporary[0] = 0;
  Drain();
}

// Tool 2's tip comes after 20 ticks of rest with the button up, with its
// help line; a disabled tool shows neither.
TEST_F(ChartAreaFrame, AToolsTipWaitsForTheMouseToRest) {
  ComputeToolRects(d_);
  const Rect& r = d_->toolRects[2];
  const Point line{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
  RestAt(line, kChartTipDelayTicks - 2);
  EXPECT_TRUE(gFrameSeen.tips.empty());
  Str255 tip = {0}, help = {0};
  GetIndexedString(tip, kChartHelpTexts, 30);
  GetIndexedString(help, kChartHelpTexts, 31);
  EXPECT_EQ(ToText(d_->helpLine), ToText(help));
  RestAt(line, 3);
  EXPECT_EQ(gFrameSeen.tips, std::vector<std::string>{ToText(tip)});
  // Once shown it waits for the mouse to come back.
  RestAt(line, 30);
  EXPECT_EQ(gFrameSeen.tips.size(), 1u);
  // Off the palette the help line empties.
  RestAt(Point{int16_t(d_->layout.contentRect.top + 50), int16_t(d_->layout.contentRect.left + 50)}, 1);
  EXPECT_EQ(d_->helpLine[0], 0);
  // A disabled tool: neither tip nor help line.
  const Rect& disabled = d_->toolRects[4];
  SetToolEnabled(d_, 4, true);
  RestAt(Point{int16_t((disabled.top + disabled.bottom) / 2), int16_t((disabled.left + disabled.right) / 2)}, 25);
  EXPECT_EQ(gFrameSeen.tips.size(), 1u);
  EXPECT_EQ(d_->helpLine[0], 0);
  // With the tool strip hidden the help line starts right of the info box.
  ToolStripShown(d_) = 0;
  EXPECT_EQ(HelpLineRect(d_).left, InfoBoxRect(d_).right + 10);
  EXPECT_EQ(input_.CancelsTyped(), 0);
}

TEST(ChartCursor, TheBusyCursorNests) {
  FakeHost host;
  ChartPackage package(&host);
  gChart = package.globals();
  EXPECT_TRUE(EndBusyCursor(nullptr));  // at 0 it stays there
  EXPECT_EQ(gChart->busyCursorDepth, 0);
  BeginBusyCursor(nullptr);
  BeginBusyCursor(nullptr);
  EXPECT_FALSE(EndBusyCursor(nullptr));
  EXPECT_TRUE(EndBusyCursor(nullptr));
}

TEST(ChartPalette, ThePaletteMenusMarkTheCurrentColours) {
  FakeHost host;
  ChartPackage package(&host);
  gChart = package.globals();
  ChartDocument* d = DocumentRecord(DefaultChartDocument());
  ASSERT_NE(d, nullptr);
  // Without a colour grid the menus list black, red, green, blue, cyan,
  // magenta and yellow; a colour not among them marks nothing.
  (void)SetTextColour(d, 0xFF000000u);
  (void)SetFillColour(d, 0x0000FF00u);
  (void)SetLineColour(d, 0x12345600u);
  gChart->paletteInUse = 256;
  SetPaletteColours(d, 2);
  EXPECT_EQ(gChart->paletteInUse, 2);
  EXPECT_EQ(d->enable[11].marks, 2u);
  EXPECT_EQ(d->enable[20].marks, 4u);
  EXPECT_EQ(d->enable[22].marks, 0u);
  // Another count marks again: the old mark goes.
  (void)SetTextColour(d, 0x00000000u);
  SetPaletteColours(d, 3);
  EXPECT_EQ(d->enable[11].marks, 1u);
  // The count already in use changes nothing.
  (void)SetTextColour(d, 0xFFFF0000u);
  SetPaletteColours(d, 3);
  EXPECT_EQ(d->enable[11].marks, 1u);
}

// The form editor's picture: a name matching no field of the table shows
// item 3 in red.
void FrameFieldCount(EntryParamBlock* b) { b->long1 = 1; }
void FrameFieldInfo(EntryParamBlock* b) {
  PString("Other_", b->text);
  b->long1 = 3;
}
void FrameTableName(EntryParamBlock* b) { PString("Sales", b->text); }

TEST(ChartPlaceholder, AnAreaWithoutItsFieldShowsItInRed) {
  FakeHost host;
  host.answers[EX_FIELD_COUNT] = FrameFieldCount;
  host.answers[EX_FIELD_PROPERTIES] = FrameFieldInfo;
  host.answers[EX_TABLE_PROPERTIES] = FrameTableName;
  ChartPackage package(&host);
  gChart = package.globals();
  Str255 name = {0}, text = {0}, missing = {0};
  PString("Chart", name);
  EXPECT_FALSE(DescribeAreaField(2, name, text));
  GetIndexedString(missing, kChartPlaceholderTexts, 3);
  const std::string shown = ToText(text);
  EXPECT_EQ(shown.substr(0, 6), "Chart\r");
  EXPECT_NE(shown.find("[Sales]Chart_"), std::string::npos) << shown;
  EXPECT_EQ(ToText(missing).find('$') != std::string::npos, true);
  // Drawn: the text in red.
  const Rect bounds{40, 40, 240, 440};
  static const uint8_t kTitle[] = {1, 'E'};
  WindowPtr window = NewWindowRecord(nullptr, &bounds, kTitle, true, 0, reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
  ASSERT_NE(window, nullptr);
  SetCurrentPort(&window->port);
  EventRecord event{};
  event.kind = kChartAreaDesign;
  event.modifiers = 2;
  Rect area{10, 10, 190, 390};
  int32_t data = 0;
  void* block[5] = {&event, &area, name, &data, nullptr};
  intptr_t result = 0;
  Handle globals = package.data();
  ChartAreaEntry(1, block, &globals, &result);
  EXPECT_EQ(event.message, kChartAnswerPlaceholder);
  int32_t red = 0;
  const gfx::Surface* s = PortSurface(&window->port);
  for (int32_t v = area.top; v < area.bottom; ++v)
    for (int32_t h = area.left + 35; h < area.right; ++h) {
      const gfx::Color c = s->PixelAt(h, v);
      red += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) < 60 && (c & 0xFF) < 60;
    }
  EXPECT_GT(red, 20);
  DisposeWindowRecord(window);
}

}  // namespace
