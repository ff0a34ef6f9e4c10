// The debugger window's pane layout on a stand-in window that builds the
// debugger's widgets (placeholders of the right sizes): the header strip,
// buttons and texts, the separators pushed in when the window shrinks, the
// panes that follow the window's edges, the layout after a separator drag,
// and the breakpoints-changed message.
#include "toolkit/debugger/debugger_window_panes.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/qd/regions.h"
#include "tests/toolkit/kind_makers_saver.h"
#include "tests/toolkit/layer_window_fixture.h"
#include "toolkit/widgets/kind_registry.h"
#include "toolkit/widgets_static/widget_kinds.h"

namespace {

// A source pane that counts its invalidations.
class DebuggerCountingPane : public UserItem {
 public:
  void Invalidate() override {
    ++invalidations;
    UserItem::Invalidate();
  }
  int32_t invalidations = 0;
};

// The debugger window as far as its layout goes: its widgets built in the
// window's order before the first layout.
class DebuggerStandInWindow : public DebuggerWindowPanes {
 public:
  int16_t BuildItems(const Rect*) override {
    headerBackground = Make(kKindRect, Rect{0, 0, 10, 10});
    sourcePane = Adopt(new DebuggerCountingPane, Rect{0, 0, 10, 10});
    sourceVerticalBar = Make(kKindUserItem, Rect{0, 0, 10, 10});
    sourceHorizontalBar = Make(kKindUserItem, Rect{0, 0, 10, 10});
    upperRightPane = Make(kKindUserItem, Rect{0, 0, 10, 10});
    lowerRightPane = Make(kKindUserItem, Rect{0, 0, 10, 10});
    upperLeftPane = Make(kKindUserItem, Rect{0, 0, 10, 10});
    mainSeparator = static_cast<SeparatorWidget*>(Make(kKindSeparator, Rect{200, 0, 205, 600}));
    verticalSeparator = static_cast<SeparatorWidget*>(Make(kKindSeparator, Rect{35, 250, 200, 255}));
    rightSeparator = static_cast<SeparatorWidget*>(Make(kKindSeparator, Rect{120, 255, 125, 600}));
    for (Widget*& button : buttons) button = Make(kKindUserItem, Rect{0, 0, buttonHeight, 20});
    firstHeaderText = Make(kKindUserItem, Rect{0, 0, 12, 90});
    secondHeaderText = Make(kKindUserItem, Rect{0, 0, 14, 70});
    return 0;
  }
  Widget* Make(FourCharCode kind, Rect r) { return Adopt(NewWidgetOfKind(kind), r); }
  Widget* Adopt(Widget* widget, Rect r) {
    if (widget && widget->Init(this, &r, true, nullptr, nullptr, -1) < 0) {
      delete widget;
      return nullptr;
    }
    return widget;
  }
  int32_t SourceInvalidations() { return static_cast<DebuggerCountingPane*>(sourcePane)->invalidations; }

  int16_t buttonHeight = 20;
};

class DebuggerPanesTest : public LayerWindowTest {
 protected:
  // A port rectangle of (0, 0, 400, 600).
  DebuggerPanesTest() : LayerWindowTest(Rect{60, 60, 460, 660}) {}
  void SetUp() override {
    LayerWindowTest::SetUp();
    ToolkitStart();
    makers_.emplace();
    InstallToolkitWidgetKinds();
  }
  void TearDown() override {
    delete debugger_;
    makers_.reset();
    ToolkitStop();
    LayerWindowTest::TearDown();
  }
  // Opening the window attaches it, which lays it out.
  void Open(int16_t buttonHeight = 20) {
    debugger_ = new DebuggerStandInWindow;
    debugger_->buttonHeight = buttonHeight;
    ASSERT_EQ(debugger_->Open(window_), 0);
    SelectWindowRecord(window_);
  }
  void Resize(int16_t width, int16_t height) {
    ResizeWindowRecord(window_, width, height, false);
    debugger_->LayoutPanes();
  }
  static void ExpectRect(const Rect& r, int16_t top, int16_t left, int16_t bottom, int16_t right) {
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.bottom, bottom);
    EXPECT_EQ(r.right, right);
  }

  DebuggerStandInWindow* debugger_ = nullptr;
  std::optional<KindMakersSaver> makers_;
};

TEST_F(DebuggerPanesTest, AttachingLaysOutTheHeaderButtonsTextsAndPanes) {
  Open();
  const DebuggerStandInWindow& w = *debugger_;
  ExpectRect(w.toolboxWindow->port.portRect, 0, 0, 400, 600);
  ExpectRect(w.headerRect, 0, 0, 35, 600);
  ExpectRect(w.headerBackground->bounds, 0, 0, 35, 600);
  const int16_t lefts[kDebuggerButtonCount] = {4, 24, 44, 69, 89, 109, 129};
  for (int32_t i = 0; i < kDebuggerButtonCount; ++i) {
    SCOPED_TRACE(i);
    ExpectRect(w.buttons[i]->bounds, 7, lefts[i], 27, int16_t(lefts[i] + 20));
  }
  // Both texts keep their sizes; the second starts 2 pixels below the first.
  ExpectRect(w.firstHeaderText->bounds, 2, 169, 14, 259);
  ExpectRect(w.secondHeaderText->bounds, 16, 169, 30, 239);

  ExpectRect(w.mainSeparator->bounds, 200, 0, 205, 600);
  ExpectRect(w.mainSeparator->dragLimits, 55, 0, 400, 600);
  ExpectRect(w.verticalSeparator->bounds, 35, 250, 200, 255);
  ExpectRect(w.verticalSeparator->dragLimits, 35, 10, 200, 590);
  ExpectRect(w.rightSeparator->bounds, 120, 255, 125, 600);
  ExpectRect(w.rightSeparator->dragLimits, 40, 255, 195, 600);

  ExpectRect(w.sourcePane->bounds, 205, 0, 385, 585);
  ExpectRect(w.sourceVerticalBar->bounds, 205, 585, 386, 601);
  ExpectRect(w.sourceHorizontalBar->bounds, 385, -1, 401, 586);
  ExpectRect(w.upperLeftPane->bounds, 41, 6, 194, 244);
  ExpectRect(w.upperRightPane->bounds, 41, 261, 114, 594);
  ExpectRect(w.lowerRightPane->bounds, 131, 261, 194, 594);
}

TEST_F(DebuggerPanesTest, ButtonsAreCentredInTheHeaderWithTheHalfTruncated) {
  const struct {
    int16_t height, top;
  } cases[] = {{20, 7}, {36, 0}, {25, 5}, {35, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    Open(c.height);
    for (Widget* button : debugger_->buttons) {
      EXPECT_EQ(button->bounds.top, c.top);
      EXPECT_EQ(button->bounds.bottom, c.top + c.height);
    }
    delete debugger_;
    debugger_ = nullptr;
  }
}

TEST_F(DebuggerPanesTest, WideningWidensTheRightHandAndSourcePanesOnly) {
  Open();
  const Rect upperLeft = debugger_->upperLeftPane->bounds;
  const Rect upperRight = debugger_->upperRightPane->bounds;
  const Rect lowerRight = debugger_->lowerRightPane->bounds;
  const Rect source = debugger_->sourcePane->bounds;
  Resize(700, 400);
  auto width = [](const Rect& r) { return r.right - r.left; };
  EXPECT_EQ(width(debugger_->upperLeftPane->bounds), width(upperLeft));
  EXPECT_EQ(width(debugger_->upperRightPane->bounds), width(upperRight) + 100);
  EXPECT_EQ(width(debugger_->lowerRightPane->bounds), width(lowerRight) + 100);
  EXPECT_EQ(width(debugger_->sourcePane->bounds), width(source) + 100);
  EXPECT_EQ(debugger_->verticalSeparator->bounds.left, 250);
  EXPECT_EQ(debugger_->mainSeparator->bounds.right, 700);
}

TEST_F(DebuggerPanesTest, ShrinkingPushesTheSeparatorsInAndEmptiesWhatHasNoRoom) {
  Open();
  // B - 20 = 180 lies above the main separator's top 200.
  Resize(600, 200);
  ExpectRect(debugger_->mainSeparator->bounds, 180, 0, 185, 600);
  ExpectRect(debugger_->sourcePane->bounds, 185, 0, 185, 585);  // zero pixels high
  // The right separator (top 120, bottom 125 >= MT - 5 = 175? no) stays.
  ExpectRect(debugger_->rightSeparator->bounds, 120, 255, 125, 600);

  // Narrowed to R = 240: the vertical separator's left 250 exceeds R - 10.
  Resize(240, 200);
  ExpectRect(debugger_->verticalSeparator->bounds, 35, 230, 180, 235);
  // Given left R + 1 = 241 and right R - 6 = 234: empty at the left edge.
  ExpectRect(debugger_->upperRightPane->bounds, 41, 241, 114, 241);
  ExpectRect(debugger_->lowerRightPane->bounds, 131, 241, 174, 241);
}

TEST_F(DebuggerPanesTest, TheRightSeparatorIsHeldBetweenTheHeaderAndTheMainSeparator) {
  Open();
  // Bottom not less than MT - 5: placed on the main separator.
  Rect low{196, 255, 201, 600};
  debugger_->rightSeparator->SetBounds(&low, false);
  debugger_->LayoutPanes();
  ExpectRect(debugger_->rightSeparator->bounds, 195, 255, 200, 600);
  // The lower-right pane is given top MT + 6 and bottom MT - 6: empty.
  ExpectRect(debugger_->lowerRightPane->bounds, 206, 261, 206, 594);
  // A top at T + 40 or above goes to T + 40.
  Rect high{38, 255, 43, 600};
  debugger_->rightSeparator->SetBounds(&high, false);
  debugger_->LayoutPanes();
  ExpectRect(debugger_->rightSeparator->bounds, 40, 255, 45, 600);
  // The upper-right pane is given bottom RT - 6 = 34, above its top: empty.
  ExpectRect(debugger_->upperRightPane->bounds, 41, 261, 41, 594);
}

TEST_F(DebuggerPanesTest, DraggingASeparatorLaysThePanesOutAgain) {
  Open();
  // The vertical separator dragged 40 pixels to the right (screen points).
  Point press{100, 252};
  input_.Press(press.h + kScreenH, press.v + kScreenV);
  input_.MoveTo(press.h + kScreenH, press.v + kScreenV);  // the drag's first poll
  input_.MoveTo(press.h + 40 + kScreenH, press.v + kScreenV);
  input_.Release(press.h + 40 + kScreenH, press.v + kScreenV);
  EventRecord e;
  ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &e, 0, nullptr));
  debugger_->verticalSeparator->Click(press, 0, false);
  EXPECT_EQ(debugger_->verticalSeparator->bounds.left, 290);
  ExpectRect(debugger_->upperLeftPane->bounds, 41, 6, 194, 284);
  EXPECT_EQ(debugger_->upperRightPane->bounds.left, 301);
  EXPECT_EQ(debugger_->rightSeparator->bounds.left, 295);
}

TEST_F(DebuggerPanesTest, BreakpointsChangedInvalidatesTheSourcePaneOnce) {
  Open();
  DrainEvents();
  const int32_t before = debugger_->SourceInvalidations();
  EXPECT_TRUE(debugger_->Notify(nullptr, kBreakpointsChangedMessage, 0, 0));
  EXPECT_EQ(debugger_->SourceInvalidations(), before + 1);
  // The pane's rectangle (kept in global coordinates) waits to be redrawn.
  Rect waiting;
  RegionBounds(window_->updateRgn, &waiting);
  const Rect& pane = debugger_->sourcePane->bounds;
  EXPECT_EQ(waiting.bottom - waiting.top, pane.bottom - pane.top);
  EXPECT_EQ(waiting.right - waiting.left, pane.right - pane.left);
  for (int32_t message : {kBreakpointsChangedMessage - 1, kBreakpointsChangedMessage + 1}) {
    SCOPED_TRACE(message);
    EXPECT_FALSE(debugger_->Notify(nullptr, message, 0, 0));
  }
  EXPECT_EQ(debugger_->SourceInvalidations(), before + 1);
}

}  // namespace
