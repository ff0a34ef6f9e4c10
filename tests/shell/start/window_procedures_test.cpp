#include "shell/start/window_procedures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/file_locations.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"
#include "platform/svc/service_control.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_messages.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/sandbox.h"
#include "platform/ui/clipboard_store.h"
#include "platform/ui/dde.h"
#include "platform/ui/dropped_files.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/win_clipboard.h"
#include "platform/ui/win_help.h"
#include "platform/ui/window_classes.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/start/program_start.h"
#include "shell/start/startup_document.h"
#include "shell/system/service_mode.h"
#include "tests/shell/processes/shell_window_stage.h"

namespace {

using namespace win;

int32_t quittingRaised = 0;
int16_t formState = -1;

bool FixedLimits(int32_t userValue, int16_t* minW, int16_t* minH, int16_t* maxW, int16_t* maxH) {
  // User value 1: width fixed at 200; 2: height fixed at 100; 3: both free.
  if (userValue < 1 || userValue > 3) return false;
  *minW = 100, *maxW = 400, *minH = 50, *maxH = 300;
  if (userValue == 1) *minW = *maxW = 200;
  if (userValue == 2) *minH = *maxH = 100;
  return true;
}

// The frame and client of a started program, three live processes (the
// server window's is 1) and the layer bound to the client.
class WindowProceduresTest : public SandboxTest {
 protected:
  void SetUp() override {
    ShellWindowStage::Start(ShellWindowStage::kWindowNeighbours, 3);
    quittingRaised = 0;
    formState = -1;
    FrameServices services{};
    services.serverWindowProcess = [] { return int16_t(1); };
    services.raiseApplicationQuitting = [] { ++quittingRaised; };
    services.currentFormState = [] { return formState; };
    services.formSizeLimits = FixedLimits;
    InstallFrameServices(&services);
    ResetWindowProcedures();
    ResetMessageBoxes();
    ResetHelpCalls();
    ClearLayerOpenDocuments();
    StartupDocumentBuffer[0] = 0;
    std::snprintf(FrameClassName, sizeof FrameClassName, "%s", "/opt/qz");
    LayerOptionFlags = kLayerOptionsAtLoad & ~kLayerOptionMdi;
    ASSERT_TRUE(StartFrame(1));
    handlesAtStart_ = LiveHandleCount();
  }
  void TearDown() override {
    SetScrapHook(nullptr);  // the frame's start installed it
    DestroyFrameWindow();
    InstallFrameServices(nullptr);
    ResetWindowProcedures();
    ShellWindowStage::Stop();
    ResetDde();
    quitFlag = 0;
    LogOffAtExit = 0;
  }
  // The 'QUIT' and 'HELP' command events waiting for a process.
  static std::vector<EventRecord> CommandEvents(int16_t process) {
    std::vector<EventRecord> found;
    EventRecord e;
    while (NextProcessEvent(kEveryEvent, process, &e)) {
      if (e.kind == kMenuCommandEvent) found.push_back(e);
    }
    return found;
  }
  // A toolbox window in the client, registered for process 2 with a user
  // value, its native window sizable.
  static HWND ToolboxWindow(int32_t userValue) {
    Rect bounds{100, 100, 200, 300};
    WindowPtr w = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01W"), true, 8,
                                  reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
    RegisterWindow(0, w, 2);
    SetWindowUserValue(w, userValue);
    HWND native = NativeWindowHandle(w);
    SetWindowLongA(native, GWL_STYLE, GetWindowLongA(native, GWL_STYLE) | WS_THICKFRAME);
    return native;
  }
  int32_t handlesAtStart_ = 0;
};

TEST_F(WindowProceduresTest, StartMakesTheFrameWithTheProgramsClasses) {
  ASSERT_TRUE(IsWindow(FrameWindow));
  ASSERT_TRUE(IsWindow(ClientWindow));
  EXPECT_EQ(GetParent(ClientWindow), FrameWindow);
  char title[64];
  GetWindowTextA(FrameWindow, title, sizeof title);
  EXPECT_STREQ(title, "QZ Server");
  EXPECT_EQ(LayerDeskWindow(), ClientWindow);
  // A toolbox window is now a child of the client made of the sub-window class.
  HWND native = ToolboxWindow(0);
  char cls[64];
  GetClassNameA(native, cls, sizeof cls);
  EXPECT_STREQ(cls, kSubWindowClassName);
  EXPECT_EQ(GetParent(native), ClientWindow);
  EXPECT_EQ(FindWindowClass(kMdiSubWindowClassName), nullptr) << "no MDI classes with MDI off";
  // The classes' styles, extra bytes and backgrounds (system colour + 1).
  struct ClassCase {
    const char* name;
    UINT style;
    int32_t extra;
    intptr_t background;
  };
  for (const ClassCase& c : {ClassCase{FrameClassName, 0, 0, 6}, ClassCase{kSubWindowClassName, 0x1820, 36, 6},
                             ClassCase{kDialogWindowClassName, 0x1820, 36, 16}}) {
    const WindowClass* found = FindWindowClass(c.name);
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_EQ(found->info.style, c.style) << c.name;
    EXPECT_EQ(found->info.cbWndExtra, c.extra) << c.name;
    EXPECT_EQ(reinterpret_cast<intptr_t>(found->info.hbrBackground), c.background) << c.name;
  }
}

TEST_F(WindowProceduresTest, ClosingTheFrameAsksTheAdministratorThroughTheWindowProcess) {
  SendMessageA(FrameWindow, WM_CLOSE, 0, 0);
  std::vector<EventRecord> events = CommandEvents(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].message, intptr_t(FourCC("QUIT")));
  EXPECT_EQ(int16_t(events[0].modifiers), -2);
  EXPECT_TRUE(IsWindow(FrameWindow)) << "the frame stays until the server has quit";

  // The close box: the quit key goes to the toolbox queue, then the close.
  SendMessageA(FrameWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
  EventRecord key;
  ASSERT_TRUE(EventAvailable(EventMaskOf(kKeyDown), &key));
  EXPECT_EQ(key.message & 0xFF, 'Q');
  EXPECT_EQ(key.modifiers & kCommandKey, kCommandKey);
  EXPECT_EQ(CommandEvents(1).size(), 1u);

  // A form that has the keys takes no quit key; a child that refuses to
  // close stops the quit.
  DiscardEvents(kEveryEvent);
  formState = 0;
  WNDCLASSA wc{};
  wc.lpszClassName = "Stubborn";
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    return m == WM_QUERYENDSESSION ? 0 : DefWindowProcA(h, m, w, l);
  };
  RegisterClassA(&wc);
  CreateWindowExA(0, "Stubborn", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, ClientWindow, nullptr, nullptr, nullptr);
  SendMessageA(FrameWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(EventAvailable(EventMaskOf(kKeyDown), &key));
  EXPECT_TRUE(CommandEvents(1).empty());
}

TEST_F(WindowProceduresTest, SessionEndWhileRunningAsAnApplication) {
  // Log-off: refused now, the server quits and logs off at its end.
  EXPECT_EQ(SendMessageA(FrameWindow, WM_QUERYENDSESSION, 0, LPARAM(0x80000000u)), 0);
  EXPECT_EQ(quitFlag, 1);
  EXPECT_EQ(quittingRaised, 1);
  EXPECT_EQ(LogOffAtExit, 1);
  // System shutdown: refused with a message, and no log-off.
  quitFlag = 0;
  EXPECT_EQ(SendMessageA(FrameWindow, WM_QUERYENDSESSION, 0, 0), 0);
  EXPECT_EQ(LastMessageBox().caption, "Message");
  EXPECT_EQ(LastMessageBox().count, 1);
  EXPECT_EQ(LogOffAtExit, 0);
  EXPECT_EQ(quitFlag, 0);
  // Any other session end: the windows are asked.
  ToolboxWindow(0);
  EXPECT_EQ(SendMessageA(FrameWindow, WM_QUERYENDSESSION, 0, 1), 1);
  EXPECT_FALSE(LayerSessionEnding());
}

TEST_F(WindowProceduresTest, HelpCommandsOfTheFrame) {
  struct Case {
    uint32_t id;
    UINT command;
    const char* key;
  } cases[] = {
      {129, HELP_CONTENTS, ""},  {130, HELP_PARTIALKEY, ""}, {131, HELP_KEY, "glossary"},
      {132, HELP_KEY, "keyboard"}, {133, HELP_KEY, "procedures"}, {134, HELP_KEY, "windows"},
      {136, HELP_HELPONHELP, ""},
  };
  for (const Case& c : cases) {
    SendMessageA(FrameWindow, WM_COMMAND, c.id, 0);
    EXPECT_EQ(LastHelpCall().file, kHelpFileName) << c.id;
    EXPECT_EQ(LastHelpCall().command, c.command) << c.id;
    EXPECT_EQ(LastHelpCall().key, c.key) << c.id;
  }
  // 0 to 127 go to the front process as 'HELP' events; 135 is nobody's.
  SetFrontMenuProcess(3);
  const int32_t calls = HelpCallCount();
  SendMessageA(FrameWindow, WM_COMMAND, 17, 0);
  SendMessageA(FrameWindow, WM_COMMAND, 135, 0);
  EXPECT_EQ(HelpCallCount(), calls);
  std::vector<EventRecord> events = CommandEvents(3);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].message, intptr_t(FourCC("HELP")));
  EXPECT_EQ(events[0].modifiers, 17);
  // A toolbox menu command (menu 3, item 2) reaches the layer's menus.
  SendMessageA(FrameWindow, WM_COMMAND, 0x0302, 0);
  int32_t command = 0;
  ASSERT_TRUE(TakeLayerMenuCommand(&command));
  EXPECT_EQ(command, (3 << 16) | 2);
  // Destroying the frame quits the help engine for its file.
  DestroyFrameWindow();
  EXPECT_EQ(LastHelpCall().command, HELP_QUIT);
}

// A window of another part that talks DDE with the frame and keeps what it
// is told.
struct DdePeer {
  HWND window = nullptr;
  std::vector<UINT> received;
  std::vector<HWND> senders;
  std::vector<LPARAM> params;
};
DdePeer* peer = nullptr;

LRESULT PeerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (peer && m >= WM_DDE_INITIATE && m <= WM_DDE_EXECUTE) {
    peer->received.push_back(m);
    peer->senders.push_back(reinterpret_cast<HWND>(w));
    peer->params.push_back(l);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

HWND NewPeer() {
  if (!FindWindowClass("DdePeer")) {
    WNDCLASSA wc{};
    wc.lpszClassName = "DdePeer";
    wc.lpfnWndProc = PeerProc;
    RegisterClassA(&wc);
  }
  return CreateWindowExA(0, "DdePeer", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

void Deliver() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

TEST_F(WindowProceduresTest, DdeInitiateIsAnsweredForQzSystemOnly) {
  struct Case {
    const char* application;  // null: no atom
    const char* topic;
    bool answered;
  } cases[] = {
      {"QZ", "System", true},     {"qz", "SYSTEM", true}, {nullptr, "System", true},
      {"Other", "System", false}, {"QZ", nullptr, false}, {"QZ", "Topics", false},
  };
  int32_t answered = 0;
  for (const Case& c : cases) {
    DdePeer p;
    peer = &p;
    p.window = NewPeer();
    const ATOM a = c.application ? GlobalAddAtomA(c.application) : 0;
    const ATOM t = c.topic ? GlobalAddAtomA(c.topic) : 0;
    SendMessageA(FrameWindow, WM_DDE_INITIATE, WPARAM(p.window), MAKELPARAM(a, t));
    ASSERT_EQ(p.received.size(), c.answered ? 1u : 0u) << (c.application ? c.application : "-");
    if (c.answered) {
      ++answered;
      EXPECT_EQ(p.received[0], WM_DDE_ACK);
      EXPECT_EQ(p.senders[0], FrameWindow);
      char name[32];
      GlobalGetAtomNameA(ATOM(LOWORD(uintptr_t(p.params[0]))), name, sizeof name);
      EXPECT_STRCASEEQ(name, "QZ");
      GlobalGetAtomNameA(ATOM(HIWORD(uintptr_t(p.params[0]))), name, sizeof name);
      EXPECT_STRCASEEQ(name, "System");
      GlobalDeleteAtom(ATOM(LOWORD(uintptr_t(p.params[0]))));
      GlobalDeleteAtom(ATOM(HIWORD(uintptr_t(p.params[0]))));
    }
    if (a) GlobalDeleteAtom(a);
    if (t) GlobalDeleteAtom(t);
    DestroyWindow(p.window);
    peer = nullptr;
  }
  EXPECT_EQ(FrameDde.initiatesAnswered, answered);
  EXPECT_EQ(LiveAtomCount(), 0);
}

TEST_F(WindowProceduresTest, DdeExecuteFillsTheStartupDocumentFromAPeerInConversation) {
  DdePeer p;
  peer = &p;
  p.window = NewPeer();
  HWND stranger = NewPeer();
  auto execute = [](HWND from, const std::string& text) {
    Handle h = AllocZeroedHandle(int32_t(text.size() + 1));
    std::memcpy(*h, text.data(), text.size());
    PostMessageA(FrameWindow, WM_DDE_EXECUTE, WPARAM(from), PackDDElParam(WM_DDE_EXECUTE, 0, uintptr_t(h)));
    Deliver();
    return h;
  };
  // Without a conversation nothing is read.
  Handle h = execute(stranger, "[open(C:\\x.QZB)]");
  EXPECT_STREQ(StartupDocumentBuffer, "");
  FreeHandle(h);

  const ATOM a = GlobalAddAtomA("QZ"), t = GlobalAddAtomA("System");
  SendMessageA(FrameWindow, WM_DDE_INITIATE, WPARAM(p.window), MAKELPARAM(a, t));
  GlobalDeleteAtom(a), GlobalDeleteAtom(t);
  GlobalDeleteAtom(ATOM(LOWORD(uintptr_t(p.params[0])))), GlobalDeleteAtom(ATOM(HIWORD(uintptr_t(p.params[0]))));
  p.received.clear(), p.senders.clear(), p.params.clear();

  h = execute(p.window, "[open(C:\\Bases\\Stock.QZB)]");
  EXPECT_STREQ(StartupDocumentBuffer, "[open(C:\\Bases\\Stock.QZB)]");
  ASSERT_EQ(p.received.size(), 1u);
  EXPECT_EQ(p.received[0], WM_DDE_ACK);
  EXPECT_EQ(p.senders[0], FrameWindow);
  EXPECT_EQ(FrameDde.executesAcknowledged, 1);
  FreeHandle(h);

  // A long command is cut to 255 characters.
  h = execute(p.window, std::string(300, 'x'));
  EXPECT_EQ(std::strlen(StartupDocumentBuffer), 255u);
  FreeHandle(h);
  // Memory that cannot be locked is acknowledged unread; the text stays.
  std::strcpy(StartupDocumentBuffer, "kept");
  Handle empty = AllocEmptyHandle();
  PostMessageA(FrameWindow, WM_DDE_EXECUTE, WPARAM(p.window), PackDDElParam(WM_DDE_EXECUTE, 0, uintptr_t(empty)));
  Deliver();
  EXPECT_STREQ(StartupDocumentBuffer, "kept");
  EXPECT_EQ(p.received.back(), WM_DDE_ACK);
  EXPECT_EQ(FrameDde.executesAcknowledged, 2);
  FreeHandle(empty);

  // Terminate is answered with a terminate; the peer is then a stranger.
  PostMessageA(FrameWindow, WM_DDE_TERMINATE, WPARAM(p.window), 0);
  Deliver();
  EXPECT_EQ(p.received.back(), WM_DDE_TERMINATE);
  h = execute(p.window, "[open(C:\\y.QZB)]");
  EXPECT_STREQ(StartupDocumentBuffer, "kept");
  FreeHandle(h);
  peer = nullptr;
  DestroyWindow(p.window);
  DestroyWindow(stranger);
  EXPECT_EQ(LivePackedParamCount(), 0);
  EXPECT_EQ(LiveHandleCount(), handlesAtStart_);
}

TEST_F(WindowProceduresTest, DroppedFilesReachTheLayerInDropOrder) {
  const char* files[] = {"C:\\a.QZB", "C:\\b.QZD", "C:\\c.txt"};
  ASSERT_NE(DropFilesOnWindow(FrameWindow, files, 3), 0u);
  HWND sub = ToolboxWindow(0);
  const char* one[] = {"C:\\d.QZB"};
  ASSERT_NE(DropFilesOnWindow(sub, one, 1), 0u);
  Deliver();
  EXPECT_EQ(LayerOpenDocumentBegins(), 2);
  ASSERT_EQ(LayerOpenDocumentCount(), 4);
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(LayerOpenDocumentAt(i), files[i]);
  EXPECT_STREQ(LayerOpenDocumentAt(3), "C:\\d.QZB");
  EXPECT_EQ(LiveDropCount(), 0) << "each drop is finished";
  // A window that takes no files gets nothing.
  DragAcceptFiles(sub, 0);
  EXPECT_EQ(DropFilesOnWindow(sub, one, 1), 0u);
}

TEST_F(WindowProceduresTest, FixedSidesCannotBeDragged) {
  HWND widthFixed = ToolboxWindow(1), heightFixed = ToolboxWindow(2), free = ToolboxWindow(3);
  auto hit = [](HWND w, int32_t dx, int32_t dy) {
    RECT r;
    GetWindowRect(w, &r);
    const int32_t x = dx < 0 ? r.left + 1 : dx > 0 ? r.right - 2 : (r.left + r.right) / 2;
    const int32_t y = dy < 0 ? r.top + 1 : dy > 0 ? r.bottom - 2 : (r.top + r.bottom) / 2;
    return int32_t(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(x, y)));
  };
  struct Case {
    int32_t dx, dy;
    int32_t free, widthFixed, heightFixed;
  } cases[] = {
      {-1, 0, HTLEFT, HTNOWHERE, HTLEFT},          {1, 0, HTRIGHT, HTNOWHERE, HTRIGHT},
      {0, -1, HTTOP, HTTOP, HTNOWHERE},            {0, 1, HTBOTTOM, HTBOTTOM, HTNOWHERE},
      {-1, -1, HTTOPLEFT, HTTOP, HTLEFT},          {1, -1, HTTOPRIGHT, HTTOP, HTRIGHT},
      {-1, 1, HTBOTTOMLEFT, HTBOTTOM, HTLEFT},     {1, 1, HTBOTTOMRIGHT, HTBOTTOM, HTRIGHT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hit(free, c.dx, c.dy), c.free) << c.dx << "," << c.dy;
    EXPECT_EQ(hit(widthFixed, c.dx, c.dy), c.widthFixed) << c.dx << "," << c.dy;
    EXPECT_EQ(hit(heightFixed, c.dx, c.dy), c.heightFixed) << c.dx << "," << c.dy;
  }
  // The tracking sizes are the content limits plus the frame, within the screen.
  MINMAXINFO info{};
  SendMessageA(free, WM_GETMINMAXINFO, 0, LPARAM(&info));
  RECT wr, cr;
  GetWindowRect(free, &wr);
  GetClientRect(free, &cr);
  const int32_t bw = (wr.right - wr.left) - cr.right, bh = (wr.bottom - wr.top) - cr.bottom;
  EXPECT_EQ(info.ptMinTrackSize.x, 100 + bw);
  EXPECT_EQ(info.ptMinTrackSize.y, 50 + bh);
  EXPECT_EQ(info.ptMaxTrackSize.x, 400 + bw);
  EXPECT_EQ(info.ptMaxTrackSize.y, 300 + bh);
  // Option 1001 leaves the limits to the layer.
  EmulationOption(1, 1001, 1);
  MINMAXINFO untouched{};
  SendMessageA(free, WM_GETMINMAXINFO, 0, LPARAM(&untouched));
  EXPECT_EQ(untouched.ptMinTrackSize.x, 0);
}

int32_t drawnFirst = 0, drawnSecond = 0;

TEST_F(WindowProceduresTest, TheFramePassesClipboardChangesAlongTheViewerChain) {
  WNDCLASSA wc{};
  wc.lpszClassName = "FirstViewer";
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    drawnFirst += m == WM_DRAWCLIPBOARD;
    return DefWindowProcA(h, m, w, l);
  };
  RegisterClassA(&wc);
  wc.lpszClassName = "SecondViewer";
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    drawnSecond += m == WM_DRAWCLIPBOARD;
    return DefWindowProcA(h, m, w, l);
  };
  RegisterClassA(&wc);
  drawnFirst = drawnSecond = 0;
  // A viewer of another part joined first; the frame joins in front of it.
  DestroyFrameWindow();
  HWND first = CreateWindowExA(0, "FirstViewer", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  HWND second = CreateWindowExA(0, "SecondViewer", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  SetClipboardViewer(first);
  ASSERT_TRUE(StartFrame(1));
  EXPECT_EQ(GetClipboardViewer(), FrameWindow);
  auto change = [] {
    OpenClipboard(FrameWindow);
    EmptyClipboard();
    CloseClipboard();
  };
  change();
  EXPECT_EQ(drawnFirst, 1) << "passed on to the next viewer";
  // The next viewer leaves, naming its own next: the frame mends the chain.
  SendMessageA(FrameWindow, WM_CHANGECBCHAIN, WPARAM(first), LPARAM(second));
  change();
  EXPECT_EQ(drawnFirst, 1);
  EXPECT_EQ(drawnSecond, 1);
  // The frame leaves the chain when it goes.
  DestroyFrameWindow();
  EXPECT_EQ(GetClipboardViewer(), second);
  DestroyWindow(first);
  DestroyWindow(second);
}

TEST_F(WindowProceduresTest, ClosingTheFrameOfAServiceLeavesTheServerRunning) {
  ASSERT_EQ(0, SetDriveRoot('D', std::filesystem::read_symlink("/proc/self/exe").parent_path().string()));
  ASSERT_TRUE(BindServiceApi());
  sandbox_.WriteFile("C/Bases/x.QZB", "");
  FileSpec base{};
  ASSERT_EQ(SpecFromNativePath("C:\\Bases\\x.QZB", &base), 0);
  ASSERT_TRUE(InstallAsService(&base));
  EndServiceMode();
  setenv("QZ_SERVICE", "QZS C:..Bases..x.QZB", 1);
  ASSERT_EQ(StartServiceMode("QZServer -s \"C:\\Bases\\x.QZB\""), 0);
  ASSERT_TRUE(IsRunningAsService());
  // The manager's start request is answered by the main thread's idle pass.
  for (int32_t i = 0; i < 2000; ++i) {
    ServiceIdle();
    SERVICE_STATUS status{};
    int32_t pid = 0;
    ReadServiceStatus("QZS C:..Bases..x.QZB", &status, &pid);
    if (status.dwCurrentState == SERVICE_START_PENDING) break;
    usleep(5000);
  }
  SendMessageA(FrameWindow, WM_CLOSE, 0, 0);
  EXPECT_TRUE(CommandEvents(1).empty());
  // A log-off does not end a service: its windows are asked and agree.
  EXPECT_EQ(SendMessageA(FrameWindow, WM_QUERYENDSESSION, 0, LPARAM(0x80000000u)), 1);
  EXPECT_EQ(quitFlag, 0);
  EXPECT_EQ(LogOffAtExit, 0);
  // The quit event's request is posted even so.
  RaiseQuitRequest(true, 5);
  std::vector<EventRecord> events = CommandEvents(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].modifiers, 5);
  EndServiceMode();
  unsetenv("QZ_SERVICE");
}

}  // namespace
