// For the scroller and scroll bar tests: the frames' window and root, with
// the system object (the bars read the mouse through it), the virtual clock
// (each mouse poll of a tracking loop is one tick), scripted input and the
// program's resources as the framework's resource file; a
// content that logs each scroll step with the tick it came at.
#pragma once

#include <string>
#include <vector>

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/views/frames/vscroller.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/input_script.h"
#include "platform/time/clock.h"
#include "tests/framework/views/frames/frames_fixture.h"

// A white content whose line step is 10 and whose scroll steps are logged as
// "y@tick" (vertical position after the step, ticks since the mark).
class StepLoggingContent : public VScrolledView {
 public:
  explicit StepLoggingContent(VView* parent) : VScrolledView(parent, nullptr) {}
  int32_t GetLineStepV(bool) override { return 10; }
  int32_t GetLineStepH(bool) override { return 10; }
  // A content paints the whole of itself (in content coordinates).
  void Draw(VPort* port) override {
    port->SetFillRGB(uint32_t(0xFFFFFF));
    port->SetPenRGB(uint32_t(0xFFFFFF));
    port->FillFrameRectValues(0, 0, contentWidth_, contentHeight_);
  }
  void ScrollByRedraw(int32_t dx, int32_t dy) override {
    VScrolledView::ScrollByRedraw(dx, dy);
    steps.push_back(std::to_string(scrollX_) + "," + std::to_string(scrollY_) + "@" +
                    std::to_string(CurrentTicks() - mark));
  }
  std::vector<std::string> steps;
  uint32_t mark = 0;
};

class ScrollersTest : public FramesTest {
 protected:
  void SetUp() override {
    UseVirtualClock(true);
    FramesTest::SetUp();
    gSystem = new VSystem();
    // The program's resources (the looks' pictures) as the framework's file.
    keptFile_ = gHostResFile;
    file_ = new VResFile(CurrentResourceFile());
    gHostResFile = file_;
    const int32_t atStart = gMemPool->GetUsedBytes();
    // The looks keep the pictures of the bars' arrows from their first use
    // to the graphics end: drawn once here, they are not counted as left.
    VScroller* warm = MakeScroller(true, true, 1000, 1000);
    if (VPort* port = root_->AcquirePort()) {
      root_->DrawIfVisible(port);
      root_->ReleasePort();
    }
    warm->Close();
    delete warm;
    content_ = nullptr;
    ClearScreen();
    usedBefore_ += gMemPool->GetUsedBytes() - atStart;
  }
  void TearDown() override {
    gHostResFile = keptFile_;
    delete file_;
    delete gSystem;
    gSystem = nullptr;
    FramesTest::TearDown();
    UseVirtualClock(false);
  }
  // A scroller over the whole root with a logging content of the size.
  VScroller* MakeScroller(bool vertical, bool horizontal, int32_t contentWidth, int32_t contentHeight) {
    auto* scroller = new VScroller(root_, vertical, horizontal);
    content_ = new StepLoggingContent(scroller);
    content_->SetContentSize(contentWidth, contentHeight, false, 0);
    scroller->SetContent(content_, true);
    return scroller;
  }
  // Press at a client point, the mouse held (moved to each point in turn, one
  // poll each), then released at the last; the events go down the tree.
  void Drag(int32_t h, int32_t v, const std::vector<VPoint>& path) {
    int32_t sx = 0, sy = 0;
    ScreenPoint(h, v, &sx, &sy);
    input_.Press(sx, sy);
    for (const VPoint& p : path) {
      ScreenPoint(p.x, p.y, &sx, &sy);
      input_.MoveTo(sx, sy);
    }
    const VPoint last = path.empty() ? VPoint(h, v) : path.back();
    ScreenPoint(last.x, last.y, &sx, &sy);
    input_.Release(sx, sy);
    if (content_) content_->mark = CurrentTicks();
    DeliverMouse();
  }
  // The point held for that many polls.
  static std::vector<VPoint> Hold(int32_t h, int32_t v, int32_t polls) {
    return std::vector<VPoint>(size_t(polls), VPoint(h, v));
  }

  // The window's client pixels.
  gfx::Surface Screen() {
    gfx::Surface copy;
    EXPECT_EQ(copy.Create(kWidth, kHeight), 0);
    for (int32_t v = 0; v < kHeight; ++v)
      for (int32_t h = 0; h < kWidth; ++h) copy.SetPixelAt(h, v, Pixel(h, v));
    return copy;
  }
  static int32_t Differences(const gfx::Surface& a, const gfx::Surface& b) {
    int32_t count = 0;
    for (int32_t v = 0; v < a.Height(); ++v)
      for (int32_t h = 0; h < a.Width(); ++h) count += a.PixelAt(h, v) != b.PixelAt(h, v);
    return count;
  }
  // The whole tree drawn at once through the root's port.
  void DrawAll() {
    VPort* port = root_->AcquirePort();
    ASSERT_NE(port, nullptr);
    root_->DrawIfVisible(port);
    root_->ReleasePort();
  }

  StepLoggingContent* content_ = nullptr;
  InputScript input_;
  VResFile* file_ = nullptr;
  VResFile* keptFile_ = nullptr;
};
