/*
 * Puts pictures and text on the clipboard, shows them in the clipboard window and reads pixels
 * back from the window's surface. The fixture starts the stage, window kinds, process services and
 * trap patches in that order before a window is opened. It counts live handles around the test
 * body, so a test has to give back the handles it makes.
 */
#include "shell/ui/clipboard_window.h"

#include <gtest/gtest.h>

#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/sandbox.h"
#include "platform/ui/clipboard_store.h"
#include "platform/ui/native_windows.h"
#include "shell/processes/foundation_services.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/window_kinds.h"
#include "shell/processes/window_traps.h"
#include "shell/ui/emulation_globals.h"
#include "tests/shell/processes/shell_window_stage.h"

namespace {

class ClipboardWindowTest : public SandboxTest {
 protected:
  void SetUp() override {
    ShellWindowStage::Start();
    InitWindowKinds();
    InstallShellProcessServices();
    InstallWindowTrapPatches();
    ClearClipboard();
    // Counted after the setup calls and the clearing, so handles they leave live belong to the
    // baseline.
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    // The window and the clipboard contents go before the count, because handles still held for
    // them would show up as a difference.
    CloseClipboardWindow();
    ClearClipboard();
    EXPECT_EQ(LiveHandleCount(), handles_);
    RemoveWindowTrapPatches();
    DisposeWindowKinds();
    ShellWindowStage::Stop();
  }
  // Black (0) or white (1) at a local point of the window.
  static bool IsBlack(int16_t h, int16_t v) {
    // The mask drops the top byte, so only the colour bits are compared. Without a surface the
    // answer is false.
    gfx::Surface* s = PortSurface(&ClipboardWindow()->port);
    return s && (s->PixelAt(h, v) & 0xFFFFFF) == 0;
  }
  // True for any colour but white, so grey edges of drawn letters count as ink too.
  static bool IsInked(int16_t h, int16_t v) {
    gfx::Surface* s = PortSurface(&ClipboardWindow()->port);
    return s && (s->PixelAt(h, v) & 0xFFFFFF) != 0xFFFFFF;
  }
  int32_t handles_ = 0;
};

TEST_F(ClipboardWindowTest, OneWindowOfKindClip) {
  ShowClipboardWindow();
  WindowPtr w = ClipboardWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GetWindowKindCode(w), kClipboardWindowKind);
  EXPECT_EQ(w->port.portRect.right - w->port.portRect.left, 350);
  EXPECT_EQ(w->port.portRect.bottom - w->port.portRect.top, 200);
  ShowClipboardWindow();  // the same window, brought forward
  EXPECT_EQ(ClipboardWindow(), w);
  EXPECT_EQ(FrontWindow(), w);
  // Empty clipboard: an empty window.
  for (int16_t v : {5, 100}) EXPECT_FALSE(IsBlack(20, v));
  EXPECT_EQ(ClipboardWindowEvent(2, nullptr), 1);
  EXPECT_EQ(ClipboardWindow(), nullptr);
}

TEST_F(ClipboardWindowTest, PictureDrawnAtTheTopLeftWhateverItsOrigin) {
  ShowClipboardWindow();
  // A black picture whose frame lies far from the origin.
  SetCurrentPort(&ClipboardWindow()->port);
  // The order is top, left, bottom, right: 30 wide and 20 high. Moved to the window's corner it
  // covers h 0 to 29 and v 0 to 19, which is why (29, 19) is black while (31, 10) and (10, 21) are
  // not.
  const Rect frame{100, 200, 120, 230};
  PicHandle picture = OpenPictureRecording(&frame);
  ASSERT_NE(picture, nullptr);
  PaintRectArea(&frame);
  ClosePictureRecording();
  Handle bytes = reinterpret_cast<Handle>(picture);
  ASSERT_EQ(WriteClipboard(HandleByteSize(bytes), FourCC("PICT"), *bytes), 0);
  FreeHandle(bytes);
  ++TheScrapRecord.changeCount;
  RefreshClipboardWindow();
  DrawClipboardWindow();
  EXPECT_TRUE(IsBlack(0, 0));
  EXPECT_TRUE(IsBlack(29, 19));
  EXPECT_FALSE(IsBlack(31, 10));
  EXPECT_FALSE(IsBlack(10, 21));
}

TEST_F(ClipboardWindowTest, TextWrappedInTheWindow) {
  const std::string text = "A line of text long enough to wrap in the window, and more words.\rNext";
  ASSERT_EQ(WriteClipboard(int32_t(text.size()), FourCC("TEXT"), text.data()), 0);
  ShowClipboardWindow();
  // Something is drawn on the first lines, nothing at the bottom.
  bool inked = false;
  // The scan stops at the first inked point, as both loop conditions test the flag.
  for (int16_t h = 0; h < 300 && !inked; ++h)
    for (int16_t v = 0; v < 40 && !inked; ++v) inked = IsInked(h, v);
  EXPECT_TRUE(inked);
  for (int16_t h = 0; h < 330; h += 3) EXPECT_FALSE(IsInked(h, 150)) << h;
}

}  // namespace
