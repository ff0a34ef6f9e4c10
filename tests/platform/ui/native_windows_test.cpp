/*
 * Checks a window system on a virtual screen: classes, frames, clipping, painting, input messages
 * and the composed desktop. The registered classes use RecordingProc, which logs each message
 * number and passes it to the default procedure. A top-level window has one surface that its
 * children share, and tests read or fill its pixels through NativeDrawTarget. Classes and windows
 * are process-wide state, so the fixture resets them before and after a test, and most tests leave
 * their windows for that reset.
 */
#include "platform/ui/native_windows.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/png_io.h"
#include "platform/gfx/surface_compare.h"
#include "platform/testkit/sandbox.h"
#include "platform/ui/desktop.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_icons.h"

using namespace win;

namespace {

std::vector<UINT>& Seen() {
  static std::vector<UINT> seen;
  return seen;
}

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Seen().push_back(message);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) return 42;
  // The replaced procedure is kept in the window's extra bytes at offset 0. It must be stored
  // there before any message other than WM_USER arrives, or the chain has no target.
  auto old = reinterpret_cast<WNDPROC>(GetWindowLongA(hwnd, 0));
  return CallWindowProcA(old, hwnd, message, wParam, lParam);
}

class NativeWindowsTest : public SandboxTest {
 protected:
  void SetUp() override {
    ResetNativeWindows();
    Seen().clear();
    WNDCLASSA wc{};
    wc.lpfnWndProc = &RecordingProc;
    // Extra bytes belong to each window, not to the class. The subclass test stores a procedure
    // pointer in them, so there must be room for one.
    wc.cbWndExtra = 36;
    wc.lpszClassName = "Plain";
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  void TearDown() override { ResetNativeWindows(); }

  HWND Make(DWORD style, int32_t x, int32_t y, int32_t w, int32_t h, HWND parent = nullptr) {
    // The class was registered as Plain, so creating a window here also depends on names being
    // matched without regard to case.
    return CreateWindowExA(0, "plain", "t", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
  }
};

TEST_F(NativeWindowsTest, ClassesAreFoundIgnoringCaseAndRegisteredOnce) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &RecordingProc;
  wc.lpszClassName = "PLAIN";
  // SetUp has registered the same name in another case, so this counts as a duplicate and answers
  // 0.
  EXPECT_EQ(RegisterClassA(&wc), 0);
  EXPECT_EQ(Make(WS_POPUP, 0, 0, 10, 10) != nullptr, true);
  EXPECT_EQ(CreateWindowExA(0, "none", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
}

// A window keeps its small and big icons apart, each set answering the one
// before; a load of the same resource gives the same icon.
TEST_F(NativeWindowsTest, WindowsKeepTheIconsTheyAreGiven) {
  HICON small = LoadIconA(nullptr, MAKEINTRESOURCEA(205));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(205)), small);
  HICON named = LoadIconA(nullptr, "APPICON");
  EXPECT_EQ(LoadIconA(nullptr, "APPICON"), named);
  int other = 0;
  // The three cases are another number, a name, and the same number from another module; the
  // address of other merely serves as a distinct module handle.
  for (HICON differs : {LoadIconA(nullptr, MAKEINTRESOURCEA(206)), named, LoadIconA(&other, MAKEINTRESOURCEA(205))})
    EXPECT_NE(differs, small);
  EXPECT_EQ(LoadIconA(nullptr, nullptr), nullptr);

  HWND w = Make(WS_POPUP, 0, 0, 50, 50);
  // Setting an icon answers the one it replaces, so the first of each kind answers 0. An unknown
  // kind answers 0 as well and must leave both icons as they were.
  EXPECT_EQ(SendMessageA(w, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)), 0);
  EXPECT_EQ(SendMessageA(w, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(named)), 0);
  EXPECT_EQ(SendMessageA(w, WM_SETICON, 7, reinterpret_cast<LPARAM>(named)), 0) << "no such icon kind";
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(w, WM_GETICON, ICON_SMALL, 0)), small);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(w, WM_GETICON, ICON_BIG, 0)), named);
  // Setting a null icon removes the small one and hands it back, so the next query answers 0.
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(w, WM_SETICON, ICON_SMALL, 0)), small);
  EXPECT_EQ(SendMessageA(w, WM_GETICON, ICON_SMALL, 0), 0);
}

TEST_F(NativeWindowsTest, FrameGeometryAndHitTestFollowTheStyle) {
  HWND w = Make(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX | WS_THICKFRAME | WS_VISIBLE,
                100, 100, 200, 150);
  RECT c;
  GetClientRect(w, &c);
  // The frame takes 4 pixels on each side and the caption 18 more rows, leaving 192 x 124. The
  // client origin is therefore 100 + 4 across and 100 + 4 + 18 down.
  EXPECT_EQ(c.right, 200 - 8);
  EXPECT_EQ(c.bottom, 150 - 8 - 18);
  POINT o{0, 0};
  ClientToScreen(w, &o);
  EXPECT_EQ(o.x, 104);
  EXPECT_EQ(o.y, 122);
  // Points are in screen coordinates, and the window covers 100 to 300 across and 100 to 250 down.
  // The point 298,248 lies in both the right and the bottom frame and so counts as the corner.
  struct Case { int32_t x, y, hit; } cases[] = {
      {150, 150, HTCLIENT}, {150, 110, HTCAPTION}, {290, 110, HTCLOSE}, {275, 110, HTMAXBUTTON},
      {101, 180, HTLEFT},   {298, 248, HTBOTTOMRIGHT}, {50, 50, HTNOWHERE},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(k.x, k.y)), k.hit) << k.x << "," << k.y;
  }
}

TEST_F(NativeWindowsTest, ATopLevelWindowIsNeverLargerThanTheScreenAndItsFrame) {
  const int32_t maxW = GetSystemMetrics(SM_CXMAXTRACK), maxH = GetSystemMetrics(SM_CYMAXTRACK);
  EXPECT_GT(maxW, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_GT(maxH, GetSystemMetrics(SM_CYSCREEN));
  // A size read from damaged bytes: 32767 x 32767 would be 4 GB of pixels.
  HWND w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 32767, 32767);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, maxW);
  EXPECT_EQ(r.bottom - r.top, maxH);
  // Only the width exceeds the limit, so it is cut while the height of 200 is kept.
  SetWindowPos(w, nullptr, 0, 0, 30000, 200, SWP_NOMOVE | SWP_NOZORDER);
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, maxW);
  EXPECT_EQ(r.bottom - r.top, 200);
  // Children draw into their top-level window's pixels and keep their size.
  HWND child = Make(WS_CHILD | WS_VISIBLE, 0, 0, 5000, 40, w);
  GetWindowRect(child, &r);
  EXPECT_EQ(r.right - r.left, 5000);
}

TEST_F(NativeWindowsTest, ChildrenClipToParentAndSiblingsInFront) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 10, 10, 100, 100);
  HWND back = Make(WS_CHILD | WS_VISIBLE, 0, 0, 60, 60, top);
  HWND front = Make(WS_CHILD | WS_VISIBLE, 40, 40, 100, 100, top);
  gfx::Surface* s = nullptr;
  POINT origin;
  gfx::Region vis;
  ASSERT_TRUE(NativeDrawTarget(back, &s, &origin, &vis));
  // The width is that of the top-level window, not the child's 60, because the child draws on the
  // shared surface.
  EXPECT_EQ(s->Width(), 100);
  EXPECT_FALSE(vis.Contains(Point{50, 50}));  // under the front sibling
  EXPECT_TRUE(vis.Contains(Point{10, 10}));
  ASSERT_TRUE(NativeDrawTarget(front, &s, &origin, &vis));
  // The region is in surface coordinates: this child starts at 40 and is 100 wide, so it would end
  // at 140 without the cut.
  EXPECT_EQ(vis.Bounds().right, 100);  // cut at the parent's edge
  // These are screen coordinates. With the parent at 10,10 the point is 50,50 inside it, where the
  // two children overlap and the one in front wins.
  EXPECT_EQ(WindowFromPoint(POINT{60, 60}), front);
  EXPECT_EQ(WindowFromPoint(POINT{15, 15}), back);
  DestroyWindow(top);
  EXPECT_FALSE(IsWindow(front));
}

// A child that is closed, hidden or moved away leaves nothing of itself on
// the shared surface: the sibling behind it is asked to draw the part it
// uncovered, and the parent's default painting fills the rest with its
// class's colour while leaving its children's pixels alone.
TEST_F(NativeWindowsTest, AChildThatGoesUncoversItsPlace) {
  WNDCLASSA desk{};
  desk.lpfnWndProc = &RecordingProc;
  desk.lpszClassName = "Desk";
  // A class background may be a system colour index plus one in place of a brush handle; the added
  // one keeps index 0 apart from null.
  desk.hbrBackground = reinterpret_cast<HBRUSH>(intptr_t(15 + 1));  // the button face colour
  ASSERT_NE(RegisterClassA(&desk), 0);
  enum class Way { kClose, kHide, kMove };
  for (Way way : {Way::kClose, Way::kHide, Way::kMove}) {
    SCOPED_TRACE(int(way));
    HWND top = CreateWindowExA(0, "desk", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
    HWND back = Make(WS_CHILD | WS_VISIBLE, 0, 0, 60, 60, top);
    HWND front = Make(WS_CHILD | WS_VISIBLE, 40, 40, 50, 50, top);
    // The queue is emptied first, so that the initial painting is done and the update region read
    // later comes from the child's going alone.
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    gfx::Surface* s = nullptr;
    POINT origin{0, 0};
    ASSERT_TRUE(NativeDrawTarget(top, &s, &origin, nullptr));
    EXPECT_EQ(s->PixelAt(95, 5), 0xD4D0C8u) << "the parent's first painting";
    // Filled directly, without painting, so a pixel that later shows the background colour must
    // have been painted by the parent after the change.
    s->Fill(0xFF0000);  // what the children drew
    if (way == Way::kClose) DestroyWindow(front);
    if (way == Way::kHide) ShowWindow(front, SW_HIDE);
    // The child covered 40 to 90 both ways and now starts at 0,70, so 45,45 and 80,50 are
    // uncovered here just as when it is closed or hidden.
    if (way == Way::kMove) SetWindowPos(front, nullptr, 0, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Read before the messages are dispatched, since painting validates the region and would leave
    // it empty.
    const gfx::Region behind = NativeUpdateRegion(back);
    EXPECT_TRUE(behind.Contains(Point{45, 45}));
    EXPECT_FALSE(behind.Contains(Point{10, 10}));
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    EXPECT_EQ(s->PixelAt(80, 50), 0xD4D0C8u) << "the parent's part of the place";
    // The sibling's class has no background brush, so its default painting leaves the red. A
    // changed pixel here would mean the parent had painted over its child.
    EXPECT_EQ(s->PixelAt(45, 45), 0xFF0000u) << "the sibling's part, its own to draw";
    EXPECT_EQ(s->PixelAt(10, 10), 0xFF0000u);
    DestroyWindow(top);
  }
}

TEST_F(NativeWindowsTest, PaintComesWhenTheQueueIsOtherwiseEmpty) {
  HWND w = Make(WS_POPUP, 0, 0, 50, 50);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  ShowWindow(w, SW_SHOW);
  // Posted after the window is shown, yet it arrives first, because WM_PAINT is handed out only
  // when nothing else is waiting.
  PostMessageA(w, WM_USER, 1, 2);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  // While any part stays invalid WM_PAINT keeps coming, so the empty queue below depends on this
  // call.
  DispatchMessageA(&m);  // the default procedure validates
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  RECT r{5, 5, 10, 10};
  InvalidateRect(w, &r, 0);
  RECT u;
  EXPECT_TRUE(GetUpdateRect(w, &u, 0));
  EXPECT_EQ(u.left, 5);
  // A null rectangle validates the whole client area.
  ValidateRect(w, nullptr);
  EXPECT_FALSE(GetUpdateRect(w, &u, 0));
}

TEST_F(NativeWindowsTest, SubclassedProcedureChainsToTheOldOne) {
  HWND w = Make(WS_POPUP, 0, 0, 50, 50);
  // The call returns the procedure it replaces, and the next line stores that where SubclassProc
  // looks for it. No message may be sent in between.
  intptr_t old = SetWindowLongA(w, GWL_WNDPROC, reinterpret_cast<intptr_t>(&SubclassProc));
  SetWindowLongA(w, 0, old);
  EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 42);
  Seen().clear();
  SendMessageA(w, WM_MOVE, 0, 0);
  // One entry shows that the message passed through the new procedure to the old one exactly once.
  EXPECT_EQ(Seen(), std::vector<UINT>{WM_MOVE});
}

TEST_F(NativeWindowsTest, InputBecomesMessagesAndButtonsReadReleasedWhenInputRunsOut) {
  HWND w = Make(WS_POPUP | WS_VISIBLE, 100, 100, 50, 50);
  // Input points are in screen coordinates. The window has no frame and sits at 100,100, so the
  // message carries 10,20.
  InjectInput({InputKind::kButtonDown, {110, 120}, VK_LBUTTON});
  InjectInput({InputKind::kButtonUp, {110, 120}, VK_LBUTTON});
  MSG m;
  // The filter takes just the button message, whatever else is queued from creating the window.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
  EXPECT_EQ(m.hwnd, w);
  EXPECT_EQ(GET_X_LPARAM(m.lParam), 10);
  EXPECT_EQ(GET_Y_LPARAM(m.lParam), 20);
  EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);  // the release is still to come
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE));
  InjectInput({InputKind::kButtonDown, {110, 120}, VK_LBUTTON});
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
  // GetKeyState goes by the messages already taken, the last of which was a press.
  // GetAsyncKeyState answers released once no input is left, so a loop waiting for the button to
  // go up can end even if no release was injected.
  EXPECT_LT(GetKeyState(VK_LBUTTON), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);  // nothing left: released
}

TEST_F(NativeWindowsTest, KeyTranslatesToCharacterForTheFocusWindow) {
  HWND w = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  // Key messages go to the window with the focus.
  SetFocus(w);
  InjectInput({InputKind::kKeyDown, {0, 0}, VK_SHIFT});
  // A key code carries no case; the shift key held since the event before makes the character Q
  // and not q.
  InjectInput({InputKind::kKeyDown, {0, 0}, 'Q'});
  MSG m;
  PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);  // shift
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_KEYDOWN);
  // Translation posts WM_CHAR as a separate message, so another peek is needed to get it.
  EXPECT_TRUE(TranslateMessage(&m));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_CHAR);
  EXPECT_EQ(m.wParam, WPARAM('Q'));
}

TEST_F(NativeWindowsTest, DesktopComposesInZOrderAndWritesPng) {
  // The two windows overlap from 20 to 40 both ways, so the pixel at 30,30 shows which one is in
  // front.
  HWND back = Make(WS_POPUP | WS_VISIBLE, 0, 0, 40, 40);
  HWND front = Make(WS_POPUP | WS_VISIBLE, 20, 20, 40, 40);
  gfx::Surface* s = nullptr;
  NativeDrawTarget(back, &s, nullptr, nullptr);
  s->Fill(0xFF0000);
  NativeDrawTarget(front, &s, nullptr, nullptr);
  s->Fill(0x0000FF);
  std::string path = sandbox_.Path("desk.png");
  ASSERT_EQ(SaveDesktopPng(path.c_str()), 0);
  gfx::Surface read;
  ASSERT_EQ(gfx::ReadPngFile(path.c_str(), &read), 0);
  EXPECT_EQ(read.Width(), 1280);
  EXPECT_EQ(read.PixelAt(5, 5), 0xFF0000u);
  EXPECT_EQ(read.PixelAt(30, 30), 0x0000FFu);
  EXPECT_EQ(read.PixelAt(100, 100), 0x808080u);
  // The surfaces are not filled again, so the new colour at 30,30 comes from the changed order
  // alone.
  BringWindowToTop(back);
  gfx::Surface all;
  ASSERT_EQ(0, ComposeDesktop(&all));
  EXPECT_EQ(all.PixelAt(30, 30), 0xFF0000u);
}

}  // namespace

TEST_F(NativeWindowsTest, MetricsOfTheVirtualScreen) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
  EXPECT_GT(GetSystemMetrics(SM_CYMENU), 0);
  // An unknown index answers 0.
  EXPECT_EQ(GetSystemMetrics(-1), 0);
}

TEST_F(NativeWindowsTest, TheCaptionShowsTheTitle) {
  HWND w = CreateWindowExA(0, "plain", "Report", WS_CAPTION | WS_VISIBLE, 0, 0, 120, 60, nullptr,
                           nullptr, nullptr, nullptr);
  gfx::Surface* s = nullptr;
  POINT origin{0, 0};
  ASSERT_TRUE(NativeDrawTarget(w, &s, &origin, nullptr));
  // The fields run top, left, bottom, right. This takes the 18 rows just above the client area,
  // between the side frames.
  const Rect caption{int16_t(origin.y - 18), int16_t(origin.x), int16_t(origin.y), int16_t(120 - origin.x)};
  // A lower bound, because the exact number of white pixels depends on the font.
  EXPECT_GT(gfx::CountPixelsOfColor(*s, caption, 0xFFFFFF), 20);  // the title's letters
  SetWindowTextA(w, "");
  // No messages are dispatched in between, so SetWindowTextA itself has to redraw the caption.
  EXPECT_EQ(gfx::CountPixelsOfColor(*s, caption, 0xFFFFFF), 0);
}

TEST_F(NativeWindowsTest, GrowingKeepsTheContentAndLeavesNoOldFrameInIt) {
  HWND w = Make(WS_CAPTION | WS_THICKFRAME | WS_VISIBLE, 0, 0, 60, 60);
  gfx::Surface* s = nullptr;
  POINT origin{0, 0};
  ASSERT_TRUE(NativeDrawTarget(w, &s, &origin, nullptr));
  RECT client;
  GetClientRect(w, &client);
  // Paints just the client area, so that kept content can be told from the old frame around it.
  for (int32_t v = 0; v < client.bottom; ++v)
    for (int32_t h = 0; h < client.right; ++h) s->SetPixelAt(origin.x + h, origin.y + v, 0xFF0000);
  ASSERT_TRUE(SetWindowPos(w, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER));
  // Asked for again, so that the checks do not rely on the surface pointer and origin from before
  // the resize.
  ASSERT_TRUE(NativeDrawTarget(w, &s, &origin, nullptr));
  EXPECT_EQ(s->PixelAt(origin.x + 5, origin.y + 5), 0xFF0000u);  // kept
  // Where the old right and bottom frame lay, the content is blank.
  for (int32_t i = 0; i < 4; ++i) {
    // The client rectangle still holds the old size, so its right edge is the first column of the
    // old four-pixel frame: 60 - 8 is 52, and columns 52 to 55 must be blank.
    EXPECT_EQ(s->PixelAt(origin.x + client.right + i, origin.y + 5), 0xFFFFFFu) << i;
    EXPECT_EQ(s->PixelAt(origin.x + 5, origin.y + client.bottom + i), 0xFFFFFFu) << i;
  }
  // Column 99 is the last one of the new width of 100.
  EXPECT_EQ(s->PixelAt(99, 50), 0x808080u);  // the new frame
}
