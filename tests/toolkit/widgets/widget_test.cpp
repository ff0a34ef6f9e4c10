// The widget model's geometry, keys and bar wiring, and the kind registries.
#include "toolkit/widgets/widget.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "framework/root/vmem_pool.h"
#include "tests/toolkit/kind_makers_saver.h"
#include "toolkit/widgets/kind_registry.h"
#include "toolkit/windows/toolkit_window.h"

namespace {

// Counts the redraws it asks for and records the parts it is scrolled by.
class Probe : public Widget {
 public:
  void Invalidate() override { ++invalidated; }
  void SetScrolledWidget(Widget* widget) override { scrolled = widget; }
  void ScrollByPart(int16_t part) override { parts.push_back(part); }
  int invalidated = 0;
  Widget* scrolled = nullptr;
  std::vector<int16_t> parts;
};

bool operator==(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST(WidgetModel, FrameBoundsReachPastTheAttachedBars) {
  struct Case {
    const char* name;
    bool horizontal, vertical;
    Rect frame;
  };
  const Case cases[] = {
      {"no bars", false, false, {15, 25, 65, 95}},
      {"horizontal bar", true, false, {15, 25, 81, 95}},
      {"vertical bar", false, true, {15, 25, 65, 111}},
      {"both bars", true, true, {15, 25, 81, 111}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Probe widget, hBar, vBar;
    const Rect r{20, 30, 60, 90};
    widget.SetBounds(&r, false);
    if (c.horizontal) {
      EXPECT_EQ(widget.AttachHorizontalBar(&hBar), &hBar);
    }
    if (c.vertical) {
      EXPECT_EQ(widget.AttachVerticalBar(&vBar), &vBar);
    }
    Rect frame{};
    widget.GetFrameBounds(&frame);
    EXPECT_TRUE(frame == c.frame);
    EXPECT_EQ(hBar.scrolled, c.horizontal ? &widget : nullptr);
    EXPECT_EQ(vBar.scrolled, c.vertical ? &widget : nullptr);
  }
}

TEST(WidgetModel, BoundsAreStoredWellFormedAndTheSameBoundsRedrawNothing) {
  Probe widget;
  const Rect upsideDown{50, 40, 10, 20};
  widget.SetBounds(&upsideDown, true);
  EXPECT_TRUE(widget.bounds == (Rect{50, 40, 50, 40}));
  EXPECT_EQ(widget.invalidated, 2);  // the old area and the new one

  widget.SetBounds(&upsideDown, true);
  EXPECT_EQ(widget.invalidated, 2);

  const Rect other{1, 2, 3, 4};
  widget.SetBounds(&other, false);
  EXPECT_TRUE(widget.bounds == other);
  EXPECT_EQ(widget.invalidated, 2);
}

TEST(WidgetModel, NavigationKeysScrollTheVerticalBarOnly) {
  struct Case {
    int16_t character;
    int16_t part;  // 0: not a navigation key
  };
  const Case cases[] = {{1, 1}, {4, 2}, {11, 22}, {12, 23}, {31, 0}, {'a', 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    Probe plain;
    EXPECT_FALSE(plain.HandleKey(c.character, 0));

    Probe scrolled, bar;
    scrolled.AttachVerticalBar(&bar);
    EXPECT_EQ(scrolled.HandleKey(c.character, 0), c.part != 0);
    EXPECT_EQ(bar.parts, c.part != 0 ? std::vector<int16_t>{c.part} : std::vector<int16_t>{});
  }
}

TEST(WidgetModel, BaseAnswersAndTheStyleTheTextStyleKeeps) {
  Probe widget;
  EXPECT_EQ(widget.kind, kKindNone);
  EXPECT_EQ(widget.itemIndex, -1);
  EXPECT_EQ(widget.GetValue(), -1);
  EXPECT_EQ(widget.GetReference(), 0);
  EXPECT_FALSE(widget.DoCommand(kCommandPaste, 0, 0));
  EXPECT_EQ(widget.DropAction({0, 0}, FourCC("text"), nullptr, nullptr), kDropRefused);
  EXPECT_FALSE(widget.CanFocus());  // acceptsFocus is 0 by default
  widget.acceptsFocus = 1;
  EXPECT_TRUE(widget.CanFocus());
  widget.SetActive(false);
  EXPECT_FALSE(widget.CanFocus());

  const int16_t size = widget.size;
  widget.SetTextStyle(3, size + 10, 1);
  int16_t font = 0, gotSize = 0;
  uint8_t face = 0;
  widget.GetTextStyle(&font, &gotSize, &face);
  EXPECT_EQ(font, 3);
  EXPECT_EQ(gotSize, size);  // the size comes from Init alone
  EXPECT_EQ(face, 1);

  // A hit test takes the top-left edge in and leaves the bottom-right out.
  const Rect r{10, 10, 20, 20};
  widget.SetBounds(&r, false);
  widget.SetActive(true);
  EXPECT_TRUE(widget.HitTest({10, 10}));
  EXPECT_FALSE(widget.HitTest({20, 15}));
  widget.SetEnabled(false, false);
  EXPECT_FALSE(widget.HitTest({15, 15}));
}

// The window redraws a widget over its frame bounds when it has a frame or
// shows a focus ring, else over its bounds.
TEST(WidgetModel, DrawnBoundsCoverTheFrameOnlyWhenSomethingIsDrawnThere) {
  struct Case {
    const char* name;
    uint8_t acceptsFocus, drawsFocusRing;
    int32_t frameStyle;
    bool frame;
  };
  const Case cases[] = {
      {"plain", 0, 1, kFrameNone, false},
      {"focus ring", 1, 1, kFrameNone, true},
      {"focusable without ring", 1, 0, kFrameNone, false},
      {"framed control", 0, 0, kFrameBlack, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Probe widget;
    const Rect r{20, 30, 60, 90};
    widget.SetBounds(&r, false);
    widget.acceptsFocus = c.acceptsFocus;
    widget.drawsFocusRing = c.drawsFocusRing;
    widget.SetFrameStyle(c.frameStyle);
    Rect drawn{};
    widget.GetDrawnBounds(&drawn);
    EXPECT_TRUE(drawn == (c.frame ? Rect{15, 25, 65, 95} : r));
  }
}

// A widget that fails to make its toolbox resources is not added anywhere.
TEST(WidgetModel, InitAnswersMinusOneWhenCreateFails) {
  class Failing : public Widget {
    bool Create(const void*, const ItemStyle*) override { return false; }
  } widget;
  ItemStyle style = DefaultItemStyle();
  style.tag = 7;
  const Rect r{0, 0, 10, 10};
  EXPECT_EQ(widget.Init(nullptr, &r, true, nullptr, &style, -1), -1);
  EXPECT_EQ(widget.tag, 7);
  EXPECT_EQ(widget.itemIndex, -1);
}

// Makers installed the way each widget's folder installs its own.
int gMade = 0;
CommandTarget* MakeProbe() {
  ++gMade;
  return new Probe;
}
CommandTarget* MakeOther() { return new Probe; }

// Toolkit objects come from the framework's block pool; every block goes
// back by the end of a test.
class KindRegistries : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPool_ = gMemPool;
    gMemPool = &pool_;
    gMade = 0;
    ToolkitStart();
    makers_.emplace();
  }
  void TearDown() override {
    ToolkitStop();
    makers_.reset();
    EXPECT_EQ(pool_.GetUsedBytes(), 0);
    gMemPool = savedPool_;
  }
  std::optional<KindMakersSaver> makers_;
  VMemPool pool_;
  VMemPool* savedPool_ = nullptr;
};

TEST_F(KindRegistries, StartRegistersTheSeventeenKindsInOrderAndTheStandardWindow) {
  const FourCharCode expected[] = {
      FourCC("chck"), FourCC("rdio"), FourCC("push"), FourCC("sTxt"), FourCC("Edit"), FourCC("PICT"),
      FourCC("ICON"), FourCC("Line"), FourCC("Rect"), FourCC("PopM"), FourCC("uItm"), FourCC("vScr"),
      FourCC("hScr"), FourCC("List"), FourCC("LsTV"), FourCC("eSEP"), FourCC("Pixb")};
  KindRegistry* items = ItemKindRegistry();
  ASSERT_NE(items, nullptr);
  ASSERT_EQ(items->Count(), 17);
  for (int32_t i = 0; i < 17; ++i) EXPECT_EQ(items->KindAt(i), expected[i]) << i;
  ASSERT_NE(WindowKindRegistry(), nullptr);
  ASSERT_EQ(WindowKindRegistry()->Count(), 1);
  EXPECT_EQ(WindowKindRegistry()->KindAt(0), FourCC("stdw"));

  KindFactory vertical = nullptr, horizontal = nullptr;
  items->Lookup(kKindVerticalBar, &vertical);
  items->Lookup(kKindHorizontalBar, &horizontal);
  EXPECT_NE(vertical, nullptr);
  EXPECT_EQ(vertical, horizontal);

  ToolkitStart();  // a second start changes nothing
  EXPECT_EQ(ItemKindRegistry(), items);
  EXPECT_EQ(items->Count(), 17);
}

TEST_F(KindRegistries, OnlyARegisteredKindWithAnInstalledMakerMakesAWidget) {
  EXPECT_EQ(NewWidgetOfKind(FourCC("zzzz")), nullptr);  // never registered
  InstallItemKindMaker(kKindList, nullptr);
  InstallItemKindMaker(kKindVerticalBar, nullptr);
  EXPECT_EQ(NewWidgetOfKind(kKindList), nullptr);       // no maker installed
  EXPECT_FALSE(InstallItemKindMaker(FourCC("zzzz"), &MakeProbe));
  EXPECT_FALSE(InstallWindowKindMaker(FourCC("zzzz"), &MakeProbe));

  // A layer above installs the list's maker after the start.
  ASSERT_TRUE(InstallItemKindMaker(kKindList, &MakeProbe));
  Widget* list = NewWidgetOfKind(kKindList);
  ASSERT_NE(list, nullptr);
  delete list;

  // "hScr" shares the maker of "vScr".
  ASSERT_TRUE(InstallItemKindMaker(kKindHorizontalBar, &MakeProbe));
  for (FourCharCode kind : {kKindVerticalBar, kKindHorizontalBar}) {
    Widget* bar = NewWidgetOfKind(kind);
    EXPECT_NE(bar, nullptr);
    delete bar;
  }
  EXPECT_EQ(gMade, 3);

  ToolkitStop();
  EXPECT_EQ(ItemKindRegistry(), nullptr);
  EXPECT_EQ(NewWidgetOfKind(kKindList), nullptr);  // outside start and stop
  EXPECT_EQ(gMade, 3);
}

// "stdw" makes a plain toolkit window; a layer above may put its own class
// in its place.
TEST_F(KindRegistries, TheStandardWindowKindMakesAToolkitWindow) {
  ToolkitWindow* window = CreateWindowOfKind(FourCC("stdw"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetResourceId(), 0);
  EXPECT_EQ(window->focusIndex, -1);
  delete window;
  EXPECT_EQ(CreateWindowOfKind(FourCC("zzzz")), nullptr);
  ToolkitStop();
  EXPECT_EQ(CreateWindowOfKind(FourCC("stdw")), nullptr);  // outside start and stop
}

// The server starts the toolkit before the framework's block pool exists and
// stops it after the pool is gone.
TEST(KindRegistry, TheRegistriesNeedNoBlockPool) {
  VMemPool* saved = gMemPool;
  gMemPool = nullptr;
  ToolkitStart();
  ASSERT_NE(ItemKindRegistry(), nullptr);
  EXPECT_EQ(ItemKindRegistry()->Count(), 17);
  ToolkitStop();
  EXPECT_EQ(WindowKindRegistry(), nullptr);
  gMemPool = saved;
}

TEST(KindRegistry, AKindRegisteredTwiceKeepsItsFirstFactory) {
  KindRegistry registry;
  KindFactory found = &MakeProbe;
  registry.Lookup(FourCC("abcd"), &found);
  EXPECT_EQ(found, nullptr);
  ASSERT_TRUE(registry.Register(FourCC("abcd"), &MakeProbe));
  ASSERT_TRUE(registry.Register(FourCC("abcd"), &MakeOther));
  registry.Lookup(FourCC("abcd"), &found);
  EXPECT_EQ(found, &MakeProbe);
  EXPECT_EQ(registry.Count(), 2);
}

}  // namespace
