// Controls registered with the pages of a form window: hidden and shown
// with their page, redrawn with it, found, and released with the window.
#include <gtest/gtest.h>

#include "forms/drawing/page_controls.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_window.h"
#include "framework/root/vmem_pool.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/layer_start.h"
#include "platform/ui/native_windows.h"
#include "tests/forms/drawing/drawing_test_support.h"

namespace {

// Each test gets a 300 by 100 form window as the current port and makes its controls with Control,
// which also keeps them in controls_. Handles and pool bytes are counted before and after, so a
// test passes only if the registry, the controls and the window have all been given back.
class PageControls : public ::testing::Test {
 protected:
  void SetUp() override {
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    gMemPool = &pool_;  // the registry is a framework object
    // Both baselines are taken after the Toolbox has started but before the window exists, so what
    // start-up keeps is not counted as a leak and the window is.
    handles_ = LiveHandleCount();
    poolBytes_ = pool_.GetUsedBytes();
    const Rect bounds{60, 40, 160, 340};
    form_.window = NewWindowRecord(nullptr, &bounds, P("Form"), true, 4, reinterpret_cast<WindowPtr>(intptr_t(-1)),
                                   false, 0);
    ASSERT_NE(form_.window, nullptr);
    SetCurrentPort(&form_.window->port);
  }
  // The registry goes first, while the window and controls it refers to still exist. The controls
  // are disposed of here, one by one, and the counts are compared only after the window has gone.
  // gMemPool is cleared last because the registry's memory comes from it.
  void TearDown() override {
    DisposePageControls(&form_);
    for (ControlHandle c : controls_) DisposeControlRecord(c);
    DisposeWindowRecord(form_.window);
    EXPECT_EQ(LiveHandleCount(), handles_);
    EXPECT_EQ(pool_.GetUsedBytes(), poolBytes_);
    gMemPool = nullptr;
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }
  ControlHandle Control(int16_t left, ConstStringPtr title = nullptr) {
    // A control is 40 wide and 20 high, so the lefts 10, 60 and 110 used below leave gaps of 10
    // and one control's pixels never fall in another's rectangle.
    const Rect r{10, left, 30, int16_t(left + 40)};
    ControlHandle c = NewControlRecord(form_.window, &r, title ? title : P("Go"), true, 0, 0, 1, 0, 0);
    controls_.push_back(c);
    return c;
  }
  // Whether anything but white lies in the control's rectangle.
  bool Drawn(ControlHandle c) {
    const gfx::Surface* s = PortSurface(&form_.window->port);
    // Right and bottom are excluded, as in the drawing calls. One coloured pixel is enough, so the
    // window must be erased before the drawing under test.
    for (int v = c->rect.top; v < c->rect.bottom; ++v)
      for (int h = c->rect.left; h < c->rect.right; ++h)
        if (s->PixelAt(h, v) != gfx::kWhite) return true;
    return false;
  }
  void EraseAll() {
    Rect all = form_.window->port.portRect;
    EraseRectArea(&all);
  }

  VMemPool pool_;
  int32_t poolBytes_ = 0;
  FormWindow form_{};
  std::vector<ControlHandle> controls_;
  int64_t handles_ = 0;
};

TEST_F(PageControls, ShowingAPageHidesTheOthersAndBringsItsOwnBack) {
  ControlHandle one = Control(10), two = Control(60);
  ASSERT_EQ(AddPageControl(&form_, one, 1), 0);
  ASSERT_EQ(AddPageControl(&form_, two, 2), 0);
  ShowPageControls(&form_, 2);
  EXPECT_EQ(one->visible, 0);
  EXPECT_NE(two->visible, 0);
  ShowPageControls(&form_, 1);
  EXPECT_NE(one->visible, 0);
  EXPECT_EQ(two->visible, 0);
}

TEST_F(PageControls, AControlItsOwnerHidStaysHidden) {
  ControlHandle one = Control(10);
  ASSERT_EQ(0, AddPageControl(&form_, one, 1));
  // Hidden directly, not by a page change: when page 1 comes back, the registry must tell this
  // from a control it hid itself.
  HideControlRecord(one);
  ShowPageControls(&form_, 2);
  ShowPageControls(&form_, 1);
  EXPECT_EQ(one->visible, 0);
}

TEST_F(PageControls, RedrawingDrawsThePagesShownControlsOnly) {
  ControlHandle one = Control(10), two = Control(60), bar = Control(110, kRunTimeControlTitle);
  ASSERT_EQ(0, AddPageControl(&form_, one, 1));
  ASSERT_EQ(0, AddPageControl(&form_, two, 2));
  ASSERT_EQ(0, AddPageControl(&form_, bar, 1));
  ShowPageControls(&form_, 1);
  // Making and showing the controls may already have drawn them; after this, pixels can come only
  // from the redraw.
  EraseAll();
  GrafPtr other = nullptr;
  SetCurrentPort(other);  // the owner's port is made current for the redraw
  RedrawPageControls(&form_, 1);
  EXPECT_EQ(CurrentPort(), other);
  EXPECT_TRUE(Drawn(one));
  EXPECT_FALSE(Drawn(two));
  EXPECT_TRUE(Drawn(bar));
  SetCurrentPort(&form_.window->port);
}

TEST_F(PageControls, FindingRegisteredControls) {
  ControlHandle a = Control(10), b = Control(60), c = Control(110);
  EXPECT_FALSE(IsPageControl(&form_, a));
  ShowPageControls(&form_, 1);  // nothing without a registry
  RedrawPageControls(&form_, 1);
  EXPECT_EQ(form_.pageControls, nullptr);
  // Registered in any order, found through the sorted search; twice is kept twice.
  ASSERT_EQ(0, AddPageControl(&form_, c, 3));
  ASSERT_EQ(0, AddPageControl(&form_, a, 1));
  ASSERT_EQ(0, AddPageControl(&form_, c, 3));
  EXPECT_TRUE(IsPageControl(&form_, a));
  EXPECT_TRUE(IsPageControl(&form_, c));
  EXPECT_FALSE(IsPageControl(&form_, b));
  EXPECT_EQ(form_.pageControls->GetCount(), 3);
  // Neighbours are compared with "less or equal" because c is registered twice and its two entries
  // hold the same value.
  for (int32_t i = 1; i < form_.pageControls->GetCount(); ++i) {
    // Copied out: the packed items' fields cannot be bound to references.
    const uint64_t before = form_.pageControls->ItemAt(i - 1).control, after = form_.pageControls->ItemAt(i).control;
    EXPECT_LE(before, after);
  }
}

TEST_F(PageControls, ANullControlMakesTheRegistryButAddsNothing) {
  EXPECT_EQ(AddPageControl(&form_, nullptr, 1), 0);
  ASSERT_NE(form_.pageControls, nullptr);
  EXPECT_EQ(form_.pageControls->GetCount(), 0);
  EXPECT_EQ(form_.pageControls->Owner(), form_.window);
  // The form is refused, but the control made for the call is already in controls_ and is freed
  // with the others.
  EXPECT_EQ(AddPageControl(nullptr, Control(10), 1), -50);
  // TearDown calls this again, so it must also accept a form whose registry is already gone.
  DisposePageControls(&form_);
  EXPECT_EQ(form_.pageControls, nullptr);
}

}  // namespace
