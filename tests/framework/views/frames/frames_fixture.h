// For the frame and view tests: a layer window with a root view standing in
// for a framework window (it answers its window record and native window,
// lends a buffered port on the window's context and logs the messages that
// reach the top of the tree), frames that paint one colour and log what
// they receive, and the framework's memory checked back to where it was.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/root/vmem_pool.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/frames/vview.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/gdi/gdi.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/input_script.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"
#include "tests/framework/views/frames/frames_root.h"
#include "tests/framework/views/views_fixture.h"

// The address of a temporary, for the length of the full expression.
template <typename T>
const T* Place(const T& value) {
  return &value;
}

inline std::string Text(const VShape& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

// Paints its rectangle in one colour (COLORREF) and logs the calls it gets,
// each with the point in its own coordinates.
template <typename Base>
class LoggingFrameOf : public Base {
 public:
  LoggingFrameOf(VView* parent, VRect bounds, uint32_t color, std::vector<std::string>* log, const char* tag)
      : Base(parent, &bounds), color_(color), log_(log), tag_(tag) {}
  ~LoggingFrameOf() override {
    if (log_) log_->push_back(tag_ + " deleted");
  }
  void Draw(VPort* port) override {
    if (log_) log_->push_back(tag_ + " draw");
    if (color_ == kNoPaint) return;
    port->SetFillRGB(color_);
    port->SetPenRGB(color_);
    port->FillFrameRectValues(0, 0, this->width_, this->height_);
  }
  bool MouseDown(VMouseEvent& e) override { return Note("down", e); }
  bool MouseUp(VMouseEvent& e) override { return Note("up", e); }
  bool RightMouseDown(VMouseEvent& e) override { return Note("right down", e); }
  bool HandleWheel(VMouseEvent& e) override {
    Note("wheel", e);
    return Base::HandleWheel(e);
  }
  void Close() override {
    if (log_) log_->push_back(tag_ + " closed");
    Base::Close();
  }

  static constexpr uint32_t kNoPaint = 0xFFFFFFFF;
  bool takesClicks = true;

 private:
  bool Note(const char* what, VMouseEvent& e) {
    if (log_) log_->push_back(tag_ + " " + what + " " + std::to_string(e.x) + "," + std::to_string(e.y));
    return takesClicks;
  }
  uint32_t color_;
  std::vector<std::string>* log_;
  std::string tag_;
};
using LoggingFrame = LoggingFrameOf<VFrame>;
using LoggingView = LoggingFrameOf<VView>;

class FramesTest : public ViewsTest {
 protected:
  static constexpr int32_t kWidth = 200, kHeight = 150;
  static constexpr int16_t kLeft = 40, kTop = 60;

  void SetUp() override {
    ViewsTest::SetUp();
    win::ResetNativeWindows();
    ASSERT_EQ(StartToolboxEmulation(512000), 0);
    const Rect bounds{kTop, kLeft, int16_t(kTop + kHeight), int16_t(kLeft + kWidth)};
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01" "w"), true, 8,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
    ASSERT_NE(window_, nullptr);
    hwnd_ = NativeWindowHandle(window_);
    usedBefore_ = gMemPool->GetUsedBytes();
    root_ = new FramesRoot(window_, kWidth, kHeight);
    ClearScreen();
  }
  void TearDown() override {
    delete root_;
    EXPECT_EQ(gMemPool->GetUsedBytes(), usedBefore_) << "framework memory left in use";
    DisposeAllWindowRecords();
    StopToolboxEmulation();
    win::ResetNativeWindows();
    ViewsTest::TearDown();
  }

  // White client area, nothing waiting to be drawn.
  void ClearScreen() {
    gfx::Surface* surface = nullptr;
    win::POINT origin{};
    gfx::Region visible;
    ASSERT_TRUE(win::NativeDrawTarget(hwnd_, &surface, &origin, &visible));
    for (int32_t v = 0; v < kHeight; ++v)
      for (int32_t h = 0; h < kWidth; ++h) surface->SetPixelAt(origin.x + h, origin.y + v, gfx::kWhite);
    win::ValidateRect(hwnd_, nullptr);
  }
  // The client pixel as 0xRRGGBB.
  uint32_t Pixel(int32_t h, int32_t v) {
    gfx::Surface* surface = nullptr;
    win::POINT origin{};
    gfx::Region visible;
    if (!win::NativeDrawTarget(hwnd_, &surface, &origin, &visible)) return 0xDEADBEEF;
    return surface->PixelAt(origin.x + h, origin.y + v);
  }
  gfx::Region Update() { return win::NativeUpdateRegion(hwnd_); }
  static Rect Box(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
  }
  static VMouseEvent Click(int32_t x, int32_t y) { return VMouseEvent(x, y, 0, false, false, false, false, false, 1, 0); }
  static VMouseEvent Wheel(int32_t x, int32_t y, int16_t notches, bool horizontal) {
    return VMouseEvent(x, y, 0, false, false, false, false, horizontal, 0, notches);
  }

  // The mouse events the layer hands out after scripted input, each made a
  // frame event in the root's coordinates and dispatched down the tree.
  void DeliverMouse() {
    EventRecord event{};
    const int16_t mouse = int16_t(EventMaskOf(kMouseDown) | EventMaskOf(kMouseUp));
    while (NextEvent(mouse, &event)) {
      VMouseEvent mouse(event.point.h - kLeft, event.point.v - kTop, event.ticks, event.kind == kMouseUp,
                        (event.modifiers & kControlKey) != 0, false, false, false, 1, 0);
      root_->DispatchMouse(mouse);
    }
  }
  // A client point as the screen point a script clicks.
  static void ScreenPoint(int32_t h, int32_t v, int32_t* sx, int32_t* sy) {
    const win::POINT p = GlobalToScreen(Point{int16_t(kTop + v), int16_t(kLeft + h)});
    *sx = p.x, *sy = p.y;
  }

  WindowPtr window_ = nullptr;
  win::HWND hwnd_ = nullptr;
  FramesRoot* root_ = nullptr;
  std::vector<std::string> log_;
  int32_t usedBefore_ = 0;
};
