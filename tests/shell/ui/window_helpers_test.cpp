#include "shell/ui/window_helpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>

#include "network/lifetime/admin_channel.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/native_contexts.h"
#include "platform/gfx/surface_compare.h"
#include "platform/mem/handles.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "platform/ui/clipboard_store.h"
#include "platform/ui/dde.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/window_icons.h"
#include "foundation/text/dialog_services.h"
#include "shell/processes/process_services.h"
#include "shell/start/program_start.h"
#include "shell/start/startup_document.h"
#include "shell/start/window_procedures.h"

namespace {

using namespace win;

class WindowHelpersTest : public SandboxTest {
 protected:
  void SetUp() override {
    ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    ResetWindowProcedures();
    StartupDocumentBuffer[0] = 0;
    std::snprintf(FrameClassName, sizeof FrameClassName, "%s", "/opt/qz");
    UseVirtualClock(true);
    ASSERT_TRUE(StartFrame(1));
  }
  void TearDown() override {
    SetScrapHook(nullptr);  // the frame's start installed it
    DestroyFrameWindow();
    ResetWindowProcedures();
    StopToolboxEmulation();
    ResetNativeWindows();
    UseVirtualClock(false);
    ResetDde();
  }
};

TEST_F(WindowHelpersTest, ASecondStartsOpenRequestReachesTheStartupDocument) {
  sandbox_.WriteFile("C/Bases/Stock Items.QZB", "s");
  const int32_t handles = LiveHandleCount();
  const std::string posix = sandbox_.Path("C/Bases/Stock Items.QZB");
  ASSERT_EQ(RunAdminCommand("open " + posix + "  "), "ok\n");
  WaitForShellOpen();
  EXPECT_STREQ(StartupDocumentBuffer, "[open(C:\\Bases\\Stock Items.QZB)]");
  EXPECT_EQ(FrameDde.executesAcknowledged, 1);
  // The rest of the conversation runs as the messages are delivered; then its
  // window, command memory and atoms are gone.
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  EXPECT_EQ(LiveHandleCount(), handles);
  EXPECT_EQ(LiveAtomCount(), 0);
  EXPECT_EQ(FindWindowA("QZShellOpenClient", nullptr), nullptr);
}

TEST_F(WindowHelpersTest, OpenRequestsForWhatTheServerCannotOpenAreRefused) {
  sandbox_.WriteFile("C/Bases/Stock.QZB", "s");
  sandbox_.WriteFile("C/Bases/Locked.QZB", "s");
  chmod(sandbox_.Path("C/Bases/Locked.QZB").c_str(), 0);
  const std::string longName = std::string(250, 'a') + ".QZB";
  sandbox_.WriteFile("C/Bases/" + longName, "s");
  struct Case {
    std::string path;
    OSErr expected;
  } cases[] = {
      {sandbox_.Path("C/Bases/Gone.QZB"), -43},
      {sandbox_.Path("C/Bases"), -43},                        // a folder
      {"C:\\Bases\\Gone.QZB", -43},
      {"C:\\Bases\\Stock.QZB\n[open(C:\\x)]", -37},           // a second command smuggled in
      {"C:\\Bases\\" + longName, -37},  // past the 255 of a command
      {"", -37},
  };
  for (const Case& c : cases) EXPECT_EQ(RequestShellOpen(c.path.c_str()), c.expected) << c.path;
  // Root reads every file; anyone else cannot read a file without rights.
  if (geteuid() != 0) {
    EXPECT_EQ(RequestShellOpen(sandbox_.Path("C/Bases/Locked.QZB").c_str()), -5000);
  }
  EXPECT_EQ(RunAdminCommand("open " + sandbox_.Path("C/Bases/Gone.QZB")), "error: no such file\n");
  EXPECT_STREQ(StartupDocumentBuffer, "");
  // The system's form is taken as well; without a frame nothing is sent.
  EXPECT_EQ(RequestShellOpen("C:\\Bases\\Stock.QZB"), 0);
  DestroyFrameWindow();
  EXPECT_EQ(RequestShellOpen("C:\\Bases\\Stock.QZB"), -50);
}

TEST_F(WindowHelpersTest, WithoutARequestTheWaitGivesUpAfterFiftyTicks) {
  const uint32_t start = CurrentTicks();
  WaitForShellOpen();
  EXPECT_EQ(CurrentTicks() - start, 50u);
  EXPECT_STREQ(StartupDocumentBuffer, "");
}

// With documents on the command line no open request is coming from the
// shell: the start-up document is taken at once.
TEST_F(WindowHelpersTest, DocumentsOnTheCommandLineSpareTheWaitForTheShell) {
  sandbox_.WriteFile("C/Bases/Stock.QZB", "s");
  for (bool onCommandLine : {false, true}) {
    ClearCommandLineDocuments();
    if (onCommandLine) AddCommandLineDocument("C:\\Bases\\Stock.QZB");
    const uint32_t start = CurrentTicks();
    FileSpec spec;
    EXPECT_EQ(FindStartupDocument(&spec), onCommandLine);
    EXPECT_EQ(CurrentTicks() - start, onCommandLine ? 0u : 50u) << onCommandLine;
  }
  ClearCommandLineDocuments();
}

TEST_F(WindowHelpersTest, NextWindowStyleShapesTheNextToolboxWindowOnce) {
  auto make = [](int16_t definition) {
    Rect bounds{100, 100, 200, 300};
    return NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01W"), true, definition,
                           reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
  };
  struct Case {
    int32_t kind;
    int16_t definition;
    DWORD style;  // 0: the layer's own form
    int32_t byte;
  } cases[] = {
      {0, -42, WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX, 0},
      {0, 4, 0, 0},
      {1, 5, 0, 0},  // no front window of kind 5 or more
      {3, 2, WS_CHILD | WS_CLIPSIBLINGS, 0},
      {8, 2, WS_POPUP | WS_BORDER, 1},
      {5, 2, 0, 0},
  };
  for (const Case& c : cases) {
    EmulationOption(1, kNextWindowByteOption, 7);
    SetNextWindowStyle(c.kind, 0, c.definition);
    WindowPtr w = make(c.definition);
    HWND native = NativeWindowHandle(w);
    const DWORD style = DWORD(GetWindowLongA(native, GWL_STYLE)) & ~WS_VISIBLE;
    if (c.style) {
      EXPECT_EQ(style, c.style) << c.kind;
      EXPECT_EQ(EmulationOptionValue(1, kNextWindowByteOption), c.byte) << c.kind;
      if (!(c.style & WS_CHILD)) {
        EXPECT_EQ(GetParent(native), FrameWindow) << "owned by the frame";
      }
      // The content stays where asked, in the client's coordinates.
      Rect bounds{100, 100, 200, 300};
      POINT p{0, 0};
      ClientToScreen(native, &p);
      ScreenToClient(ClientWindow, &p);
      EXPECT_EQ(p.x, bounds.left) << c.kind;
      EXPECT_EQ(p.y, bounds.top) << c.kind;
    } else {
      EXPECT_EQ(GetParent(native), ClientWindow) << c.kind;
      EXPECT_EQ(EmulationOptionValue(1, kNextWindowByteOption), 7) << c.kind;
    }
    // Used once: the next window has the layer's own form.
    WindowPtr after = make(c.definition);
    EXPECT_EQ(GetParent(NativeWindowHandle(after)), ClientWindow) << c.kind;
    DisposeWindowRecord(after);
    DisposeWindowRecord(w);
  }
}

TEST_F(WindowHelpersTest, PlacementOfMaximisedAndMinimisedWindows) {
  Rect screen;
  GetMainScreenRect(&screen, true);
  EXPECT_EQ(screen.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(screen.bottom, GetSystemMetrics(SM_CYSCREEN));
  RECT client;
  GetClientRect(FrameWindow, &client);
  Rect main;
  GetMainScreenRect(&main, false);
  EXPECT_EQ(main.right, client.right);
  EXPECT_EQ(main.bottom, client.bottom + 20);

  // A minimised frame counts with its restored placement.
  RECT before;
  GetWindowRect(FrameWindow, &before);
  ShowWindow(FrameWindow, SW_MINIMIZE);
  EXPECT_TRUE(IsWindowMinimized(FrameWindow));
  GetMainScreenRect(&main, false);
  EXPECT_EQ(main.right, (before.right - before.left) - 8);
  EXPECT_EQ(main.bottom, (before.bottom - before.top) - 46 + 20);
  RestoreFrameIfMinimized();
  RECT after;
  GetWindowRect(FrameWindow, &after);
  EXPECT_FALSE(IsWindowMinimized(FrameWindow));
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);

  // Kind 8 maximises a window with a maximise box; other kinds restore it.
  Rect bounds{100, 100, 200, 300};
  WindowPtr w = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01W"), true, 8,
                                reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
  HWND native = NativeWindowHandle(w);
  ASSERT_TRUE(GetWindowLongA(native, GWL_STYLE) & WS_MAXIMIZEBOX);
  MaximizeOrRestore(w, 8);
  EXPECT_TRUE(IsZoomed(native));
  RECT full;
  GetClientRect(ClientWindow, &full);
  RECT zoomed;
  GetWindowRect(native, &zoomed);
  EXPECT_EQ(zoomed.right - zoomed.left, full.right);
  // The zoomed rectangle is moved by the restored placement.
  Rect r{0, 0, 10, 10};
  GetZoomedWindowRect(w, &r);
  WINDOWPLACEMENT p{};
  GetWindowPlacement(native, &p);
  EXPECT_EQ(r.left, p.rcNormalPosition.left);
  EXPECT_EQ(r.top, p.rcNormalPosition.top);
  MaximizeOrRestore(w, 1);
  EXPECT_FALSE(IsZoomed(native));
  DisposeWindowRecord(w);
}

TEST_F(WindowHelpersTest, TheFramesTopMovesForTheToolBarStripAndKeepsItsBottom) {
  RECT area;
  GetClientRect(FrameWindow, &area);
  const auto placed = [] {
    RECT r;
    GetWindowRect(ClientWindow, &r);
    POINT top{r.left, r.top}, bottom{r.right, r.bottom};
    ScreenToClient(FrameWindow, &top);
    ScreenToClient(FrameWindow, &bottom);
    return std::pair<int32_t, int32_t>(top.y, bottom.y);
  };
  const int32_t top = placed().first;
  MoveFrameWindowTop(32);
  EXPECT_EQ(placed(), std::make_pair(top + 32, area.bottom));
  MoveFrameWindowTop(-32);
  EXPECT_EQ(placed(), std::make_pair(top, area.bottom));
  // Never above the frame's client area.
  MoveFrameWindowTop(int16_t(-top - 100));
  EXPECT_EQ(placed(), std::make_pair(0, area.bottom));
}

// Tips and alerts are kept on the screen the shell reports.
TEST_F(WindowHelpersTest, TheShellReportsTheFramesScreenToTheToolkit) {
  InstallShellDialogServices(nullptr);
  InstallShellWindowServices();
  Rect frame;
  GetMainScreenRect(&frame, false);
  const Rect reported = MainScreenRect();
  EXPECT_GT(reported.right, reported.left);
  EXPECT_EQ(reported.bottom, frame.bottom);
  EXPECT_EQ(reported.right, frame.right);
  InstallShellDialogServices(nullptr);
}

int32_t commandsToParent = 0;
intptr_t lastCommandId = 0;

TEST_F(WindowHelpersTest, MnemonicsPressTheFrontWindowsButtons) {
  Rect bounds{100, 100, 200, 300};
  WindowPtr w = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01W"), true, 8,
                                reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
  HWND window = NativeWindowHandle(w);
  // The window's procedure hears its buttons' commands.
  static WNDPROC layerProc = nullptr;
  layerProc = reinterpret_cast<WNDPROC>(GetWindowLongA(window, GWL_WNDPROC));
  SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<intptr_t>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_COMMAND) ++commandsToParent, lastCommandId = intptr_t(LOWORD(wp));
    return CallWindowProcA(layerProc, h, m, wp, lp);
  }));
  WNDCLASSA wc{};
  wc.lpszClassName = "Button";
  wc.lpfnWndProc = DefWindowProcA;
  RegisterClassA(&wc);
  struct Button {
    const char* title;
    intptr_t id;
  } buttons[] = {{"&Save", 1}, {"S&how", 2}, {"&save as", 3}, {"Cancel", 4}};
  for (const Button& b : buttons) {
    CreateWindowExA(0, "Button", b.title, WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, window,
                    reinterpret_cast<HMENU>(b.id), nullptr, nullptr);
  }
  commandsToParent = 0;
  EXPECT_EQ(PressMnemonic('s'), 2) << "both buttons marked S, whatever their case";
  EXPECT_EQ(commandsToParent, 2);
  EXPECT_EQ(PressMnemonic('h'), 1);
  EXPECT_EQ(lastCommandId, 2);
  EXPECT_EQ(PressMnemonic('c'), 0) << "Cancel has no mnemonic";
  // Through the window: a system character the buttons take is not passed on.
  EXPECT_EQ(SendMessageA(window, WM_SYSCHAR, 'h', 0), 0);
  EXPECT_EQ(lastCommandId, 2);
  DisposeWindowRecord(w);
}

TEST_F(WindowHelpersTest, MagentaBecomesTheFaceColour) {
  uint32_t pixels[] = {0x00FF00FF, 0x00FF00FE, 0xFFFF00FF, 0x00000000};
  LookFlag = 0;
  DrawBitsWithFaceColor(pixels, 4);
  EXPECT_EQ(pixels[0], 0x00FFFFFFu) << "white without the system look";
  EXPECT_EQ(pixels[1], 0x00FF00FEu);
  EXPECT_EQ(pixels[2], 0xFFFFFFFFu) << "the high byte is kept";
  LookFlag = 1;
  LookFaceColor = 0x00112233;  // 0x00BBGGRR
  uint32_t more[] = {0x00FF00FF};
  DrawBitsWithFaceColor(more, 1);
  EXPECT_EQ(more[0], 0x00332211u);
}

}  // namespace

namespace {

// The frame's small icon is the program's icon 205; the big one is left.
TEST_F(WindowHelpersTest, WindowIconIsTheProgramsIcon205) {
  SetWindowIconByVersion(FrameWindow);
  HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(kProgramWindowIcon));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(FrameWindow, WM_GETICON, ICON_SMALL, 0)), icon);
  EXPECT_EQ(SendMessageA(FrameWindow, WM_GETICON, ICON_BIG, 0), 0);
}

// A port of its own pixels, current while it lives.
class PixelPort {
 public:
  PixelPort(int32_t width, int32_t height) {
    saved_ = CurrentPort();
    EXPECT_EQ(0, pixels_.Create(width, height, gfx::kWhite));
    OpenColorPortRecord(&port_);
    AttachPortSurface(&port_, &pixels_, Point{0, 0});
  }
  ~PixelPort() {
    ReleaseNativeDeviceContext(&port_);
    ClosePortRecord(&port_);
    SetCurrentPort(saved_);
  }
  const gfx::Surface& Pixels() const { return pixels_; }

 private:
  GrafPtr saved_ = nullptr;
  GrafPort port_{};
  gfx::Surface pixels_;
};

// Shapes in colour on white, the frame away from the origin.
PicHandle ShapesPicture() {
  PixelPort recorder(1, 1);
  const Rect frame{10, 20, 40, 70};
  PicHandle picture = OpenPictureRecording(&frame);
  EraseRectArea(&frame);
  SetClassicForeColor(205);  // red
  const Rect block{12, 22, 30, 45};
  PaintRectArea(&block);
  SetClassicForeColor(409);  // blue
  const Rect oval{18, 40, 38, 68};
  PaintOvalArea(&oval);
  SetClassicForeColor(33);  // black
  MovePenTo(20, 12);
  DrawLineTo(68, 38);
  ClosePictureRecording();
  return picture;
}

// Through a metafile the picture draws the pixels it draws directly, at its
// size and stretched; a damaged picture draws nothing.
TEST_F(WindowHelpersTest, PictureThroughAMetafileDrawsWhatItDrawsDirectly) {
  const int32_t handles = LiveHandleCount(), objects = gdi::LiveObjectCount();
  PicHandle picture = ShapesPicture();
  ASSERT_NE(picture, nullptr);
  struct Case {
    Rect onto;
    // Differing pixels allowed: none at the frame's size; stretched, the
    // playback's rounding may move a shape's edge or a line by a pixel.
    int32_t tolerance;
  } cases[] = {{{5, 5, 35, 55}, 0}, {{0, 0, 60, 100}, 200}};
  for (const Case& c : cases) {
    PixelPort direct(110, 70);
    ASSERT_EQ(DrawPictureInRect(picture, &c.onto), qzerr::kNone);
    PixelPort through(110, 70);
    ASSERT_EQ(DrawPictureThroughMetafile(picture, &c.onto), qzerr::kNone);
    const Rect all{0, 0, 70, 110};
    EXPECT_LE(gfx::CountDifferentPixels(direct.Pixels(), through.Pixels(), all), c.tolerance)
        << c.onto.right - c.onto.left << " wide";
    EXPECT_GT(gfx::CountPixelsOfColor(through.Pixels(), all, 0xDD0806), 100) << "the red block is there";
    EXPECT_EQ(gfx::CountPixelsOfColor(through.Pixels(), Rect{c.onto.bottom, 0, 70, 110}, gfx::kWhite),
              (70 - c.onto.bottom) * 110)
        << "nothing below the rectangle";
  }
  {
    PixelPort through(110, 70);
    Handle junk = AllocHandle(14);
    std::memcpy(*junk, "\0\0\0\0\0\0\x10\0\x10\0\x11\x01\x77\x77", 14);
    const Rect onto{0, 0, 16, 16};
    EXPECT_EQ(DrawPictureThroughMetafile(reinterpret_cast<PicHandle>(junk), &onto), qzerr::kParam);
    EXPECT_EQ(DrawPictureThroughMetafile(picture, nullptr), qzerr::kParam);
    EXPECT_EQ(gfx::CountPixelsOfColor(through.Pixels(), Rect{0, 0, 70, 110}, gfx::kWhite), 70 * 110);
    FreeHandle(junk);
  }
  FreeHandle(reinterpret_cast<Handle>(picture));
  EXPECT_EQ(LiveHandleCount(), handles);
  EXPECT_EQ(gdi::LiveObjectCount(), objects);
}

}  // namespace
