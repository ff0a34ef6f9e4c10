// Tab controls in a window of their own: the layout of array and list tabs
// (overflow, icons only, the first visible tab for the selected one), the
// drawing (arrows, the cut tab, dimmed tabs; golden images), clicks on tabs
// and arrows with the scripted mouse, and the tips of icons-only tabs.
#include "forms/tabs/tab_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/choices/choice_values.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/lists/hlist.h"
#include "forms/runtime/form_layout.h"
#include "platform/qd/text_drawing.h"
#include "platform/testkit/golden_images.h"
#include "tests/forms/form_window_fixture.h"
#include "toolkit/toolbar/tool_bar.h"

namespace {

constexpr int16_t kTabFont = 21;
constexpr int16_t kTabSize = 12;
constexpr int32_t kIcon = 130;  // a 12 x 12 colour icon of the looks

class TabControls : public FormWindowTest {
 protected:
  TabControls() : FormWindowTest(Rect{60, 40, 300, 560}, "\x04" "Tabs") {}

  void SetUp() override {
    FormWindowTest::SetUp();
    if (HasFatalFailure()) return;
    OpenProgram();  // the arrows and the icons
    if (HasFatalFailure()) return;
    SetFormDrawOffset(0, 0);
    WarmUp();
    CountHandles();
  }
  void TearDown() override {
    FreeLists();
    ResetToolBar();
    FormWindowTest::TearDown();
  }
  void FreeLists() {
    for (HList* list : lists_) {
      HListDispose(list);
      delete list;
    }
    lists_.clear();
  }
  // What the first drawing loads for good (the looks, the icons and arrows)
  // is loaded before the handles are counted.
  void WarmUp() {
    for (int16_t look : {int16_t(1), int16_t(4)}) {
      SetTexts("warm", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, 1);
      Handle object = Tabs("warm", 60, look);
      DrawTabControl(object, nullptr);
      SetFirstTab(object, 2);
      DrawTabControl(object, nullptr);
      HList* list = List({"x", "y"}, true);
      SetLong("warm", int32_t(list->token));
      DrawTabControl(object, nullptr);
    }
    for (Handle h : objects_) FreeHandle(h);
    objects_.clear();
    FreeLists();
    ClearVariableTable(ProcessVariableTable());
    Erase();
  }

  // A tab control at (10, 10) of the width, bound to the variable.
  Handle Tabs(const char* variable, int16_t width, int16_t look = 1) {
    Handle object = NewActive(16, Rect{10, 10, 110, int16_t(10 + width)}, variable);
    VariableObject* v = ActiveData(object);
    v->fontNumber = kTabFont;
    v->fontSize = kTabSize;
    v->lookProc = uint64_t(reinterpret_cast<uintptr_t>(LookRoutineFor(look)));
    return object;
  }
  // The companion array "<name>_" with the bits given.
  static void SetEnabled(const char* name, const std::vector<bool>& bits) {
    TaggedValue array{};
    ASSERT_TRUE(DeclareArray(&array, kTagBoolean, int32_t(bits.size()), true, 0));
    for (size_t i = 0; i < bits.size(); ++i) SetElementBit(&array, int32_t(i + 1), bits[i]);
    Set((std::string(name) + "_").c_str(), array);
  }
  // A live list of the texts, every item enabled, with icon kIcon when asked.
  HList* List(const std::vector<std::string>& texts, bool icons) {
    HList* list = new HList{};
    HListInit(list, 0, 255);
    for (const std::string& t : texts) {
      Str255 p;
      SetP(p, t.c_str());
      Handle item = HListAppendItem(list, p, 0, 0, 0, 0, 0, 0, 0, &list->firstItem, &list->lastItem);
      HItem(item)->enterable = 1;
      if (icons) HItem(item)->pictureRef = kIcon;
    }
    HListRebuildRows(list);
    list->currentRow = 1;
    lists_.push_back(list);
    return list;
  }
  // The width of the text in the tabs' font, as a tab adds it up.
  int16_t TextWidth(const std::string& text) {
    SetTextFont(kTabFont);
    SetTextSize(kTabSize);
    SetTextStyle(0);
    return MeasureTextRun(text.data(), 0, int16_t(text.size()));
  }
  static int16_t LineHeight() {
    SetTextFont(kTabFont);
    SetTextSize(kTabSize);
    SetTextStyle(0);
    FontInfo info{};
    GetFontMetrics(&info);
    return int16_t(info.ascent + info.descent + info.leading);
  }
  // Ten tabs "Page 0" to "Page 9" of one width w (returned) in a control 5 w
  // wide, the arrangement of ten 80-pixel tabs in 400 pixels.
  Handle TenTabs(const char* name, int16_t current, int16_t* tabWidth) {
    std::vector<std::string> texts;
    for (int i = 0; i < 10; ++i) texts.push_back("Page " + std::to_string(i));
    const int16_t w = int16_t(TextWidth(texts[0]) + 10);
    for (const std::string& t : texts) EXPECT_EQ(TextWidth(t) + 10, w) << t;  // digits are all one width
    SetTexts(name, texts, current);
    *tabWidth = w;
    return Tabs(name, int16_t(5 * w));
  }

  // Pixels of the rectangle that are not white, and how many are black.
  int32_t Ink(const Rect& r, int32_t* black = nullptr) {
    int32_t n = 0, dark = 0;
    for (int32_t v = r.top; v < r.bottom; ++v)
      for (int32_t h = r.left; h < r.right; ++h) {
        const uint32_t p = Pixel(h, v);
        n += p != 0xFFFFFF;
        dark += p == 0;
      }
    if (black) *black = dark;
    return n;
  }
  uint8_t ClickAt(Handle object, Point at) {
    EventRecord e = Mouse(at, at);
    const uint8_t chosen = ClickTabControl(object, &e);
    DrainMouseUps();
    return chosen;
  }
  static void DrainMouseUps() {
    EventRecord up{};
    while (WaitForEvent(EventMaskOf(kMouseUp), &up, 0, nullptr)) {}
  }
  // A point in the row of the object's tabs, `h` pixels from its left.
  static Point InRow(Handle object, int32_t h) {
    const Rect r = ObjectAs<VariableObject>(object)->head.rect;
    return Point{int16_t(r.top + 6), int16_t(r.left + h)};
  }
  // The middle of the left (or right) arrow.
  static Point OnArrow(Handle object, bool left) {
    const Rect r = ObjectAs<VariableObject>(object)->head.rect;
    return Point{int16_t(r.top + TabRowHeight(object) - 6), int16_t(r.right - (left ? 24 : 8))};
  }
  ::testing::AssertionResult Golden(const char* name, const Rect& area) {
    gfx::Surface part;
    if (part.Create(area.right - area.left, area.bottom - area.top) != 0) return ::testing::AssertionFailure();
    for (int32_t v = area.top; v < area.bottom; ++v)
      for (int32_t h = area.left; h < area.right; ++h)
        part.SetPixelAt(h - area.left, v - area.top, PortSurface(&window_->port)->PixelAt(h, v));
    const std::string here = __FILE__;
    return testkit::MatchesGolden(part, here.substr(0, here.rfind('/')) + "/golden", QZ_FORMS_IMAGES, name,
                                  testkit::GoldenOptions{8, 40});
  }

  std::vector<HList*> lists_;
};

TEST_F(TabControls, ArrayLayoutOverflowsAndShowsTheSelectedTab) {
  struct Case {
    const char* name;
    int16_t current;
    uint16_t flagsBefore;
    int16_t firstBefore;
    int16_t first;  // with tabs wider than 40 pixels
  };
  const Case cases[] = {
      {"tab 8 chosen", 8, 0, 0, 5},
      {"the last", 10, 0, 0, 7},
      {"past the count: the last", 14, 0, 0, 7},
      {"no current element", 0, 0, 0, 1},
      {"negative: the first", -3, 0, 0, 1},
      {"in view stays", 4, kTabsLaidOut | kTabsOverflow, 3, 3},
      {"before the first becomes it", 2, kTabsLaidOut | kTabsOverflow, 6, 2},
      {"reset asked", 4, kTabsResetFirst, 3, 1},
      {"a first of 0", 4, kTabsLaidOut | kTabsOverflow, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int16_t w = 0;
    Handle object = TenTabs("pages", c.current, &w);
    ASSERT_GT(w, 40);
    SetTabFlags(object, c.flagsBefore);
    SetFirstTab(object, c.firstBefore);
    EXPECT_EQ(TabLayout(object), kTabsLaidOut | kTabsOverflow);
    EXPECT_EQ(TabFlags(object), kTabsLaidOut | kTabsOverflow);
    EXPECT_EQ(FirstTab(object), c.first);
    EXPECT_EQ(TabRowHeight(object), LineHeight() + 5);
  }
}

TEST_F(TabControls, TabsThatFitNeverOverflow) {
  SetTexts("few", {"One", "Two", "Three"}, 3);
  const int16_t sum = int16_t(TextWidth("One") + TextWidth("Two") + TextWidth("Three") + 30);
  struct Case {
    int16_t width;
    uint16_t flags;
  } cases[] = {{int16_t(sum + 2), kTabsLaidOut}, {int16_t(sum + 1), kTabsLaidOut | kTabsOverflow}};
  for (const Case& c : cases) {
    Handle object = Tabs("few", c.width);
    SetFirstTab(object, 3);
    EXPECT_EQ(TabLayout(object), c.flags) << c.width;
    EXPECT_EQ(FirstTab(object), c.flags == kTabsLaidOut ? 1 : 3) << c.width;
  }
  // No variable, or one that holds no choices: no tabs, nothing overflows.
  SetLong("none", 0);
  for (const char* name : {"missing", "none"}) {
    Handle object = Tabs(name, 50);
    EXPECT_EQ(TabLayout(object), kTabsLaidOut) << name;
    EXPECT_EQ(FirstTab(object), 1) << name;
  }
}

// Moved or resized by the form, the control lays its tabs out again for its
// new width; the port keeps its own font.
TEST_F(TabControls, MovingOrResizingLaysTheTabsOutAgain) {
  int16_t w = 0;
  Handle object = TenTabs("pages", 8, &w);
  ASSERT_EQ(TabLayout(object), kTabsLaidOut | kTabsOverflow);
  ASSERT_EQ(FirstTab(object), 5);
  SetTextFont(3);
  SetTextSize(9);
  SetTextStyle(1);
  struct Case {
    const char* name;
    Rect rect;
    uint16_t flags;
    int16_t first;
  } cases[] = {
      {"wide enough for every tab", Rect{10, 10, 110, int16_t(10 + 10 * w + 2)}, kTabsLaidOut, 1},
      {"moved and narrow again", Rect{40, 30, 140, int16_t(30 + 5 * w)}, kTabsLaidOut | kTabsOverflow, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(MoveFormObject(&form_, object, c.rect, true));
    EXPECT_EQ(TabFlags(object), c.flags);
    EXPECT_EQ(FirstTab(object), c.first);
    EXPECT_EQ(window_->port.textFont, 3);
    EXPECT_EQ(window_->port.textSize, 9);
    EXPECT_EQ(window_->port.textFace, 1);
  }
}

TEST_F(TabControls, ThousandsOfTabsKeepEveryWidth) {
  // Far beyond the first 62 tabs: the first visible tab still follows the
  // selected one.
  std::vector<std::string> texts(3000, "Page 0");
  SetTexts("many", texts, 2900);
  const int16_t w = int16_t(TextWidth("Page 0") + 10);
  Handle object = Tabs("many", int16_t(5 * w));
  EXPECT_EQ(TabLayout(object), kTabsLaidOut | kTabsOverflow);
  EXPECT_EQ(FirstTab(object), 2897);
}

TEST_F(TabControls, ListTabsShowIconsOnlyWhenOnlyTheIconsFit) {
  const std::vector<std::string> texts = {"A long first tab", "A long second tab", "A long third tab"};
  int32_t texts_sum = 0;
  for (const std::string& t : texts) texts_sum += TextWidth(t) + 10 + 12 + 2;
  const int16_t iconsSum = 3 * (12 + 10);
  struct Case {
    const char* name;
    bool icons;
    int16_t width;
    uint16_t flags;
  } cases[] = {
      {"all fit", true, int16_t(texts_sum + 2), kTabsLaidOut},
      {"icons fit", true, int16_t(iconsSum + 2), kTabsLaidOut | kTabsIconsOnly},
      {"not even the icons", true, int16_t(iconsSum + 1), kTabsLaidOut | kTabsOverflow},
      {"without icons", false, int16_t(iconsSum + 2), kTabsLaidOut | kTabsOverflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HList* list = List(texts, c.icons);
    list->currentRow = 3;
    SetLong("list", int32_t(list->token));
    Handle object = Tabs("list", c.width);
    EXPECT_EQ(TabLayout(object), c.flags);
    EXPECT_EQ(TabRowHeight(object), std::max<int16_t>(LineHeight(), c.icons ? 12 : 0) + 5);
  }
  // One item without an icon keeps the texts.
  HList* list = List(texts, true);
  HItem(HListRowItem(list, 2))->pictureRef = 0;
  SetLong("list", int32_t(list->token));
  EXPECT_EQ(TabLayout(Tabs("list", int16_t(iconsSum + 2))), kTabsLaidOut | kTabsOverflow);
}

TEST_F(TabControls, OverflowDrawsTheArrowsAndCutsTheLastTab) {
  int16_t w = 0;
  Handle object = TenTabs("pages", 1, &w);
  DrawTabControl(object, nullptr);
  EXPECT_EQ(LastPartialTab(object), 5);  // 4 whole tabs, the fifth reaches into the arrows' room
  const Rect r = ObjectAs<VariableObject>(object)->head.rect;
  const Rect arrows{r.top, int16_t(r.right - 32), int16_t(r.top + TabRowHeight(object) + 2), r.right};
  int32_t black = 0;
  EXPECT_GT(Ink(arrows, &black), 0);
  EXPECT_GT(black, 0);  // the right arrow is active: a tab was cut
  // Nothing is drawn between the cut and the arrows.
  EXPECT_EQ(Ink(Rect{int16_t(r.top + 3), int16_t(r.right - 40), int16_t(r.top + TabRowHeight(object)),
                     int16_t(r.right - 33)}),
            0);
  EXPECT_TRUE(Golden("tabs_overflow", Rect{0, 0, 120, int16_t(r.right + 10)}));

  // From the seventh tab on everything is whole: no cut tab, and only the
  // left arrow is active.
  Erase();
  SetFirstTab(object, 7);
  DrawTabControl(object, nullptr);
  EXPECT_EQ(LastPartialTab(object), 0);

  // Scrolled half out of the window to the left, the row still runs to the
  // same cut tab.
  SetFormDrawOffset(int16_t(-20 - 2 * w), 0);
  SetFirstTab(object, 1);
  DrawTabControl(object, nullptr);
  EXPECT_EQ(LastPartialTab(object), 5);
  SetFormDrawOffset(0, 0);

  // Tabs that fit draw no arrows.
  Erase();
  SetTexts("few", {"One", "Two"}, 1);
  Handle few = Tabs("few", int16_t(5 * w));
  DrawTabControl(few, nullptr);
  EXPECT_EQ(LastPartialTab(few), 0);
  EXPECT_EQ(Ink(arrows), 0);
}

TEST_F(TabControls, ADisabledTabIsDimmedAndCannotBeChosen) {
  SetTexts("pages", {"First", "Second", "Third"}, 1);
  SetEnabled("pages", {true, false});  // the third lies past the array: enabled
  Handle object = Tabs("pages", 300);
  DrawTabControl(object, nullptr);
  const int16_t w1 = int16_t(TextWidth("First") + 10), w2 = int16_t(TextWidth("Second") + 10);
  const Rect r = ObjectAs<VariableObject>(object)->head.rect;
  const int16_t textTop = int16_t(r.top + 4), textBottom = int16_t(r.top + TabRowHeight(object));
  int32_t black = 0;
  EXPECT_GT(Ink(Rect{textTop, int16_t(r.left + w1 + 4), textBottom, int16_t(r.left + w1 + w2 - 4)}, &black), 0);
  EXPECT_EQ(black, 0);  // grey text
  EXPECT_GT(Ink(Rect{textTop, int16_t(r.left + w1 + w2 + 4), textBottom, int16_t(r.left + w1 + w2 + 30)}, &black),
            0);
  EXPECT_GT(black, 0);
  EXPECT_TRUE(Golden("tabs_array", Rect{0, 0, 120, int16_t(r.right + 10)}));

  EXPECT_EQ(ClickAt(object, InRow(object, w1 + w2 / 2)), 0);
  EXPECT_EQ(Current("pages"), 1);
  EXPECT_EQ(ClickAt(object, InRow(object, w1 / 2)), 0);  // already selected
  EXPECT_EQ(ClickAt(object, InRow(object, w1 + w2 + 5)), 1);
  EXPECT_EQ(Current("pages"), 3);
  EXPECT_EQ(ClickAt(object, InRow(object, 290)), 0);  // beyond the last tab
  EXPECT_EQ(Current("pages"), 3);
}

TEST_F(TabControls, ClickingTheCutTabChoosesItAndScrollsByOne) {
  int16_t w = 0;
  Handle object = TenTabs("pages", 1, &w);
  DrawTabControl(object, nullptr);
  ASSERT_EQ(LastPartialTab(object), 5);
  EXPECT_EQ(ClickAt(object, InRow(object, 4 * w + 5)), 1);
  EXPECT_EQ(Current("pages"), 5);
  EXPECT_EQ(FirstTab(object), 2);
  // A whole tab chosen leaves the row where it is.
  EXPECT_EQ(ClickAt(object, InRow(object, 5)), 1);
  EXPECT_EQ(Current("pages"), 2);
  EXPECT_EQ(FirstTab(object), 2);
  // Below the row, and a disabled variable, take no click.
  const Rect r = ObjectAs<VariableObject>(object)->head.rect;
  EXPECT_EQ(ClickAt(object, Point{int16_t(r.top + TabRowHeight(object) + 4), int16_t(r.left + w + 5)}), 0);
  Disable("pages");
  EXPECT_EQ(ClickAt(object, InRow(object, w + 5)), 0);
  EXPECT_EQ(Current("pages"), 2);
}

TEST_F(TabControls, ArrowsScrollOnlyWhereThereIsMoreToSee) {
  int16_t w = 0;
  Handle object = TenTabs("pages", 1, &w);
  struct Case {
    const char* name;
    int16_t first;
    bool left;
    bool releasedOutside;
    int16_t firstAfter;
  } cases[] = {
      {"right with a cut tab", 1, false, false, 2},
      {"left at the first tab", 1, true, false, 1},
      {"left further on", 3, true, false, 2},
      {"right when the last tab is whole", 7, false, false, 7},
      {"released outside", 3, true, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TabLayout(object);
    SetFirstTab(object, c.first);
    DrawTabControl(object, nullptr);
    const Point at = OnArrow(object, c.left);
    const Point away{int16_t(at.v + 40), at.h};
    EventRecord e = c.releasedOutside ? Mouse(at, away, {away}) : Mouse(at, at);
    EXPECT_EQ(ClickTabControl(object, &e), 0);
    EXPECT_EQ(FirstTab(object), c.firstAfter);
    EXPECT_EQ(Current("pages"), 1);
    DrainMouseUps();
  }
}

TEST_F(TabControls, ListTabsChooseTheirRowUnlessTheItemIsDisabled) {
  // Icons only: each tab is its icon's width + 10.
  HList* list = List({"Customers and suppliers", "Invoices of the year", "Reports"}, true);
  HItem(HListRowItem(list, 3))->enterable = 0;
  SetLong("list", int32_t(list->token));
  Handle object = Tabs("list", 3 * 22 + 2);
  ASSERT_EQ(TabLayout(object), kTabsLaidOut | kTabsIconsOnly);
  EXPECT_EQ(ClickAt(object, InRow(object, 2 * 22 + 5)), 0);  // not enterable
  EXPECT_EQ(list->currentRow, 1);
  EXPECT_EQ(ClickAt(object, InRow(object, 22 + 5)), 1);
  EXPECT_EQ(list->currentRow, 2);
  TaggedValue v = Get("list");
  EXPECT_EQ(ValueLongint(&v), int32_t(list->token));  // the variable still names the list
  // A list that is no longer live gives no tabs to click.
  SetLong("list", int32_t(list->token) + 1000);
  EXPECT_EQ(ClickAt(object, InRow(object, 5)), 0);
}

TEST_F(TabControls, IconsOnlyTabsShowTheirTextAsATip) {
  HList* list = List({"Customers and suppliers", "Invoices of the year", "Reports"}, true);
  SetLong("list", int32_t(list->token));
  Handle object = Tabs("list", 3 * 22 + 2);
  ASSERT_EQ(TabLayout(object), kTabsLaidOut | kTabsIconsOnly);
  DrawTabControl(object, nullptr);
  const Point over = InRow(object, 22 + 11);  // the second icon
  InputScript input;
  const win::POINT s = Screen(over);
  input.MoveTo(s.x, s.y);
  EventRecord e{};
  WaitForEvent(kEveryEvent, &e, 0, nullptr);
  TabTips(over, object);  // the mouse has only just come
  EXPECT_EQ(Tips.window, nullptr);
  Advance(kTipDelayTicks + 2);
  TabTips(over, object);
  ASSERT_NE(Tips.window, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Tips.text + 1), Tips.text[0]), "Invoices of the year");
  HideToolTip(false);
  // Outside the row no tip comes, however long the mouse rests.
  const Rect r = ObjectAs<VariableObject>(object)->head.rect;
  const Point below{int16_t(r.top + 60), over.h};
  TabTips(below, object);
  Advance(kTipDelayTicks + 2);
  TabTips(below, object);
  EXPECT_EQ(Tips.window, nullptr);
}

TEST_F(TabControls, GreyRampLookDrawsItsOwnEdges) {
  SetTexts("pages", {"General", "Details", "Notes"}, 2);
  Handle object = Tabs("pages", 240, 4);
  DrawTabControl(object, nullptr);
  const Rect r = ObjectAs<VariableObject>(object)->head.rect;
  EXPECT_TRUE(Golden("tabs_grey_ramp", Rect{0, 0, 120, int16_t(r.right + 10)}));
}

}  // namespace
