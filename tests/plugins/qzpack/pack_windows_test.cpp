// The screen commands on the layer's windows: the program's frame at screen
// (50, 40) with a toolbox window in it, the mouse scripted.
#include <gtest/gtest.h>

#include "framework/core/host/entry_codes.h"
#include "platform/qd/port.h"
#include "platform/tbx/layer_messages.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/layer_frame.h"
#include "platform/ui/native_windows.h"
#include "plugins/qzpack/pack_windows.h"
#include "plugins/qzpack/picture_build.h"
#include "tests/plugins/qzpack/pack_fixture.h"

namespace pack_windows_test {

using namespace packtest;
using namespace qzpack;

// Hands the frame's sub-window messages to the layer. Mouse messages take the layer's answer as it
// is, while painting falls back to the system's default when the layer declines.
win::LRESULT SubWindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  using namespace win;
  switch (message) {
    case WM_NCHITTEST: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_MOUSEMOVE:
    case WM_NCLBUTTONDOWN: case WM_NCLBUTTONUP:
      return LayerMouseMessage(hwnd, message, wParam, lParam);
    case WM_PAINT: return LayerPaintMessage(hwnd) ? 0 : DefWindowProcA(hwnd, message, wParam, lParam);
    default: {
      // Starts as true, so the default runs unless the layer clears the flag; only then does its
      // own result count.
      bool runDefault = true;
      LRESULT r = LayerGeneralMessage(hwnd, message, wParam, lParam, &runDefault);
      return runDefault ? DefWindowProcA(hwnd, message, wParam, lParam) : r;
    }
  }
}

// The host answers the window's process: 7.
void WindowHost(int16_t code, EntryParamBlock* block) {
  // DragOutline passes this number on as its result for a drop on a window. Other codes leave the
  // block untouched.
  if (code == EX_WINDOW_OWNER_PROCESS) block->long1 = block->handle ? 7 : 0;
}

class PackWindowsTest : public PackGlobalsTest {
 protected:
  // The order matters: windows left from an earlier test go first, then the emulation starts, then
  // the frame, and only then can a window be made in it. The assertions stop the setup at the
  // first step that fails.
  void SetUp() override {
    PackGlobalsTest::SetUp();
    StartPackGlobals(&WindowHost);
    win::ResetNativeWindows();
    ASSERT_EQ(StartToolboxEmulation(512000), 0);
    ASSERT_EQ(StartLayerFrame("PackFrame", "PackSub", &SubWindowProc), 0);
    const Rect bounds{100, 100, 300, 400};
    // The bounds run top, left, bottom, right: 300 wide and 200 high. The title is split because D
    // is a hex digit and would join the length byte's escape. By Toolbox convention -1 as the
    // window behind means in front of all others.
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x03" "Doc"), true, 8,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    ASSERT_NE(window_, nullptr);
    // The drag commands answer in local coordinates, so the window's port has to be the current
    // one.
    SetCurrentPort(&window_->port);
  }
  // Full screen ends while the frame still exists; the rest is taken down in the reverse order of
  // SetUp.
  void TearDown() override {
    FullScreenOff();
    StopToolboxEmulation();
    win::ResetNativeWindows();
    PackGlobalsTest::TearDown();
  }
  // Window-local (h, v) on the screen: the window at global (100, 100).
  static int32_t ScreenH(int32_t h) { return h + 100 + kLayerFrameH; }
  static int32_t ScreenV(int32_t v) { return v + 100 + kLayerFrameV; }
  WindowPtr window_ = nullptr;
};

TEST_F(PackWindowsTest, AnOutlineDroppedOnAWindowNamesItsProcessAndPoint) {
  // The drag starts where the mouse is when the command is called: where
  // the case before left it.
  struct Case {
    const char* what;
    int32_t fromX, fromY, toX, toY;  // screen
    int32_t result;
    // -9 is what the test puts in beforehand, so it stands for a point that the command did not
    // write.
    int16_t h, v;
  } cases[] = {
      {"moved within the window", ScreenH(20), ScreenV(20), ScreenH(60), ScreenV(45), 7, 60, 45},
      {"not moved", ScreenH(60), ScreenV(45), ScreenH(60), ScreenV(45), -1, -9, -9},
      {"far outside the desk", ScreenH(60), ScreenV(45), kLayerFrameH + 400, kLayerFrameV + 900, -1, -9, -9},
  };
  for (const Case& c : cases) {
    InputScript input;
    input.Press(c.fromX, c.fromY);
    input.Release(c.toX, c.toY);
    int16_t h = -9, v = -9;
    // The answer is the mouse's point in the window, not a corner of the outline: letting go at
    // ScreenH(60), ScreenV(45) gives 60, 45. A press without movement counts as no drop.
    EXPECT_EQ(DragOutline(10, 10, 30, 30, &h, &v), c.result) << c.what;
    EXPECT_EQ(h, c.h) << c.what;
    EXPECT_EQ(v, c.v) << c.what;
    // The drag must leave the current port as it found it, whether it succeeded or not.
    EXPECT_EQ(CurrentPort(), &window_->port) << c.what;
  }
}

TEST_F(PackWindowsTest, ADraggedPictureEndsWhereTheMouseLetsGoAndLeavesNoTrace) {
  const Bytes bmp = MakeBmp(24, 20, 10, false, [](int32_t, int32_t) { return 0xFF0000u; });
  Handle picture = nullptr;
  ASSERT_EQ(DataToPicture(bmp.data(), int32_t(bmp.size()), &picture), 0);
  const gfx::Surface* pixels = PortSurface(&window_->port);
  ASSERT_NE(pixels, nullptr);
  // Counts the picture's colour in the window's live pixels; the mask drops the top byte, which is
  // no part of the colour.
  auto red = [&] {
    int32_t n = 0;
    for (int32_t v = 0; v < pixels->Height(); v++)
      for (int32_t h = 0; h < pixels->Width(); h++) n += (pixels->Row(v)[h] & 0xFFFFFF) == 0xFF0000;
    return n;
  };
  InputScript input;
  input.Press(ScreenH(40), ScreenV(40));
  // Two stops on the way, so that a picture drawn at one of them and not taken away would leave
  // red behind.
  input.MoveTo(ScreenH(70), ScreenV(50));
  input.MoveTo(ScreenH(90), ScreenV(60));
  input.Release(ScreenH(90), ScreenV(60));
  int16_t h = 0, v = 0;
  DragPicture(picture, &h, &v);
  // The centre where it was let go; the window as it was before.
  EXPECT_EQ(h, 90);
  EXPECT_EQ(v, 60);
  EXPECT_EQ(red(), 0);
  // No picture: only the mouse is read.
  DragPicture(nullptr, &h, &v);
  // The picture still belongs to the caller after the drag.
  FreeHandle(picture);
}

TEST_F(PackWindowsTest, FullScreenTwiceThenOffRestoresTheFrame) {
  auto* frame = static_cast<win::HWND>(FindFrameWindow());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(win::GetParent(frame), nullptr);
  const intptr_t style = win::GetWindowLongA(frame, win::GWL_STYLE);
  FullScreenOn();
  FullScreenOn();
  // 0x00CF0000 is WS_OVERLAPPEDWINDOW: caption, borders, system menu and the two size boxes. The
  // second call must neither switch these bits back nor remember the reduced style as the one to
  // restore, which the check after FullScreenOff would show.
  EXPECT_EQ(win::GetWindowLongA(frame, win::GWL_STYLE), style ^ 0x00CF0000);
  FullScreenOff();
  EXPECT_EQ(win::GetWindowLongA(frame, win::GWL_STYLE), style);
  EXPECT_EQ(Globals().notFullScreen, 1);
  EXPECT_EQ(Globals().menuShown, 1);
}

}  // namespace pack_windows_test
