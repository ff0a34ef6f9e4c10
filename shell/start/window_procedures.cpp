#include "shell/start/window_procedures.h"
#include "platform/base/install_slots.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "foundation/foundation.h"
#include "platform/mem/handles.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_messages.h"
#include "platform/tbx/layer_start.h"
#include "platform/text/charsets.h"
#include "platform/time/clock.h"
#include "platform/ui/dde.h"
#include "platform/ui/dropped_files.h"
#include "platform/ui/input.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/win_clipboard.h"
#include "platform/ui/win_help.h"
#include "shell/processes/menu_bar_context.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/time_categories.h"
#include "shell/start/program_start.h"
#include "shell/start/startup_document.h"
#include "shell/system/service_mode.h"
#include "shell/ui/clipboard_hook.h"
#include "shell/ui/window_helpers.h"

win::HWND FrameWindow = nullptr;
win::HWND ClientWindow = nullptr;
DdeFrameState FrameDde;
bool WindowListReordering = false;

namespace {

using namespace win;

constexpr uint32_t kLogOffFlag = 0x80000000u;
constexpr LRESULT kNoActivate = 3;
constexpr int32_t kMenuHitCode = 5;
constexpr UINT kNoZOrderChange = SWP_NOZORDER | SWP_NOOWNERZORDER;  // 0x204
constexpr int32_t kLimitOption = 1001;
constexpr int32_t kBottomWindowInset = 32;

struct LiveMove {
  HWND window = nullptr;
  bool sizingStarted = false;
  bool inLiveMove = false;
  bool sized = false;
  bool pendingRedraw = false;
};

struct ProcedureState {
  FrameServices services{};
  HWND nextViewer = nullptr;
  bool applicationActive = false;
  bool firstPalette = true;
  HWND restoreFocus = nullptr;
  WindowPtr popup = nullptr;
  void (*closePopup)(WindowPtr) = nullptr;
  LiveMove move;
  std::set<HWND> conversations;  // DDE clients the frame answered
  WNDPROC mdiClientOriginal = nullptr;
};

ProcedureState& Procs() {
  static ProcedureState s;
  return s;
}

bool IsFrame(HWND hwnd) { return hwnd && hwnd == FrameWindow; }

bool AtomNames(ATOM atom, const char* name) {
  char text[256];
  return GlobalGetAtomNameA(atom, text, sizeof text) > 0 && EqualAnsiIgnoringCase(text, name);
}

// --- Frame ------------------------------------------------------------------

LRESULT FrameQueryEndSession(HWND hwnd, LPARAM lParam) {
  const bool service = IsRunningAsService();
  if ((uint32_t(lParam) & kLogOffFlag) && !service) {
    // Refused now; the server shuts down and the program logs off at its end.
    quitFlag = 1;
    if (Procs().services.raiseApplicationQuitting) Procs().services.raiseApplicationQuitting();
    LogOffAtExit = 1;
    return 0;
  }
  if (lParam == 0 && !service) {
    Str255 message;
    GetIndexedString(message, kSessionEndList, kSessionEndItem);
    char text[256];
    TextToNative(message + 1, text, message[0]);
    text[message[0]] = 0;
    MessageBoxA(hwnd, text, "Message", MB_OK);
    LogOffAtExit = 0;
    return 0;
  }
  SetLayerSessionEnding(true);
  SetFocus(FrameWindow);
  const bool agreed = QueryCloseChildWindows();
  SetLayerSessionEnding(false);
  LayerUpdateWindows();
  return agreed ? 1 : 0;
}

void FrameHelpCommand(HWND hwnd, uint32_t id) {
  switch (id) {
    case 129: WinHelpA(hwnd, kHelpFileName, HELP_CONTENTS, 0); break;
    case 130: WinHelpA(hwnd, kHelpFileName, HELP_PARTIALKEY, uintptr_t("")); break;
    case 131: WinHelpA(hwnd, kHelpFileName, HELP_KEY, uintptr_t("glossary")); break;
    case 132: WinHelpA(hwnd, kHelpFileName, HELP_KEY, uintptr_t("keyboard")); break;
    case 133: WinHelpA(hwnd, kHelpFileName, HELP_KEY, uintptr_t("procedures")); break;
    case 134: WinHelpA(hwnd, kHelpFileName, HELP_KEY, uintptr_t("windows")); break;
    case 136: WinHelpA(hwnd, kHelpFileName, HELP_HELPONHELP, 0); break;
    default: break;
  }
}

LRESULT FrameCommand(HWND hwnd, WPARAM wParam, LPARAM lParam, bool* runDefault) {
  const uint32_t id = LOWORD(wParam);
  if (id >= 0xF000) {
    const LRESULT r = LayerSystemCommand(hwnd, wParam, lParam, 0);
    *runDefault = r == 0;
    return r;
  }
  if (id & 0xFF00) return LayerMenuCommand(hwnd, wParam, 1);
  if (id <= 127) {
    PostMenuCommand(0, FourCC("HELP"), uint16_t(id));
    return 0;
  }
  if (id == 128) {
    LayerMenuCommand(hwnd, wParam, 0);
    *runDefault = true;
    return 0;
  }
  if ((id >= 129 && id <= 134) || id == 136) {
    FrameHelpCommand(hwnd, id);
    return 0;
  }
  *runDefault = true;
  return 0;
}

// The quit key of the menus, unless a form of the current process has the
// keys (its state word is not -1).
void FrameSystemClose() {
  const int16_t state = Procs().services.currentFormState ? Procs().services.currentFormState() : -1;
  if (state != -1) return;
  EventRecord e{};
  e.kind = kKeyDown;
  e.message = KeyMessage(kQuitKeyCharacter, MacKeyCode('Q'));
  e.ticks = CurrentTicks();
  e.modifiers = kCommandKey;
  (void)PostEventRecordFull(e);  // a full queue drops it; the close is asked again
}

void FrameDdeInitiate(HWND frame, WPARAM wParam, LPARAM lParam) {
  HWND client = reinterpret_cast<HWND>(wParam);
  const ATOM application = ATOM(LOWORD(uintptr_t(lParam)));
  const ATOM topic = ATOM(HIWORD(uintptr_t(lParam)));
  if (!IsWindow(client)) return;
  if (application && !AtomNames(application, kDdeApplication)) return;
  if (!topic || !AtomNames(topic, kDdeTopic)) return;
  Procs().conversations.insert(client);
  ++FrameDde.initiatesAnswered;
  const ATOM a = GlobalAddAtomA(kDdeApplication), t = GlobalAddAtomA(kDdeTopic);
  SendMessageA(client, WM_DDE_ACK, WPARAM(frame), MAKELPARAM(a, t));
}

void FrameDdeExecute(WPARAM wParam, LPARAM lParam) {
  HWND client = reinterpret_cast<HWND>(wParam);
  // Only a live window that opened a conversation with the frame is heard.
  if (!IsWindow(client) || !Procs().conversations.count(client)) {
    std::fprintf(stderr, "QZServer: a DDE execute request from a window without a conversation is left unread\n");
    return;
  }
  uintptr_t low = 0, high = 0;
  UnpackDDElParam(WM_DDE_EXECUTE, lParam, &low, &high);
  FreeDDElParam(WM_DDE_EXECUTE, lParam);
  FrameDde.executeClient = client;
  FrameDde.commandMemory = reinterpret_cast<Handle>(high);
  const auto* text = static_cast<const char*>(GlobalLock(FrameDde.commandMemory));
  if (!text) {
    AckDdeExecuteFailed();
    return;
  }
  const size_t room = size_t(std::min<int32_t>(HandleByteSize(FrameDde.commandMemory), 255));
  const size_t n = strnlen(text, room);
  std::memcpy(StartupDocumentBuffer, text, n);
  StartupDocumentBuffer[n] = 0;
  GlobalUnlock(FrameDde.commandMemory);
  ++FrameDde.executesAcknowledged;
  AckDdeExecute();
}

void FrameDdeTerminate(HWND frame, WPARAM wParam) {
  HWND client = reinterpret_cast<HWND>(wParam);
  Procs().conversations.erase(client);
  if (IsWindow(client)) PostMessageA(client, WM_DDE_TERMINATE, WPARAM(frame), 0);
}

void FrameSize(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (!IsFrame(hwnd)) return;
  const int32_t width = int32_t(LOWORD(uintptr_t(lParam))), height = int32_t(HIWORD(uintptr_t(lParam)));
  if (ClientWindow) {
    SetWindowPos(ClientWindow, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  constexpr WPARAM kMinimised = 1;
  if (wParam != kMinimised && !IsIconic(hwnd)) SetLayerFullFrameSize(width, height);
}

// --- Sub-windows ----------------------------------------------------------------

WindowEntry* EntryOf(HWND hwnd) {
  WindowPtr w = WindowFromNative(hwnd);
  WindowEntry* entry = nullptr;
  if (w) FindWindowEntry(w, false, &entry);
  return entry;
}

struct SizeLimits {
  int16_t minWidth, minHeight, maxWidth, maxHeight;
};

bool LimitsOf(HWND hwnd, SizeLimits* limits) {
  WindowEntry* entry = EntryOf(hwnd);
  if (!entry || !Procs().services.formSizeLimits) return false;
  return Procs().services.formSizeLimits(entry->userValue, &limits->minWidth, &limits->minHeight,
                                         &limits->maxWidth, &limits->maxHeight);
}

// A window whose width (or height) cannot change is not sized from the
// edges that would change it; its corners size the other way only.
LRESULT CorrectHitTest(HWND hwnd, LRESULT hit) {
  SizeLimits l{};
  if (!LimitsOf(hwnd, &l)) return hit;
  if (l.minWidth == l.maxWidth) {
    if (hit == HTLEFT || hit == HTRIGHT) hit = HTNOWHERE;
    if (hit == HTTOPLEFT || hit == HTTOPRIGHT) hit = HTTOP;
    if (hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) hit = HTBOTTOM;
  }
  if (l.minHeight == l.maxHeight) {
    if (hit == HTTOP || hit == HTBOTTOM) hit = HTNOWHERE;
    if (hit == HTTOPLEFT || hit == HTBOTTOMLEFT) hit = HTLEFT;
    if (hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) hit = HTRIGHT;
  }
  return hit;
}

LRESULT SubMinMaxInfo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  bool taken = false;
  LayerSizingMessage(hwnd, message, wParam, lParam, &taken);
  if (!taken) DefWindowProcA(hwnd, message, wParam, lParam);
  SizeLimits l{};
  auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
  if (!info || EmulationOptionValue(1, kLimitOption) != 0 || !LimitsOf(hwnd, &l)) return 0;
  RECT wr{}, cr{};
  GetWindowRect(hwnd, &wr);
  GetClientRect(hwnd, &cr);
  int32_t bw = 8, bh = 8;
  if (cr.right > cr.left && cr.bottom > cr.top) {
    bw = (wr.right - wr.left) - (cr.right - cr.left);
    bh = (wr.bottom - wr.top) - (cr.bottom - cr.top);
  }
  const int32_t sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  info->ptMinTrackSize = POINT{std::min(l.minWidth + bw, sw), std::min(l.minHeight + bh, sh)};
  info->ptMaxTrackSize = POINT{std::min(l.maxWidth + bw, sw), std::min(l.maxHeight + bh, sh)};
  return 0;
}

// The toolbox window just before the first one whose native window has
// this parent (null: none).
HWND WindowBeforeFirstWithParent(HWND parent) {
  HWND before = nullptr;
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) {
    HWND n = NativeWindowHandle(w);
    if (GetParent(n) == parent) return before;
    before = n;
  }
  return nullptr;
}

HWND WindowAbove(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  if (!parent || (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) == 0) parent = GetDesktopWindow();
  HWND above = nullptr;
  for (HWND s = GetTopChild(parent); s && s != hwnd; s = GetNextSibling(s)) above = s;
  return above;
}

LRESULT SubPositionChanging(HWND hwnd, LPARAM lParam) {
  auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
  if (!pos || !(GetWindowLongA(hwnd, GWL_STYLE) & WS_VISIBLE)) return 0;
  if ((pos->flags & kNoZOrderChange) == kNoZOrderChange || WindowListReordering) return 0;
  HWND after = pos->hwndInsertAfter;
  if (!after) {
    HWND parent = GetParent(hwnd);
    if (!parent) {
      after = reinterpret_cast<HWND>(intptr_t(-1));
    } else if (parent == FrameWindow || parent == ClientWindow) {
      after = WindowBeforeFirstWithParent(parent);
    }
  }
  WindowEntry* entry = EntryOf(hwnd);
  WindowPtr stay = WindowInsertPosition(entry ? entry->kind : kDocumentWindow);
  HWND stayNative = stay && stay != reinterpret_cast<WindowPtr>(intptr_t(-1)) && IsLiveWindow(stay)
                        ? NativeWindowHandle(stay)
                        : nullptr;
  if (stayNative && SameWindowLayer(stayNative, hwnd) && stayNative != hwnd) {
    if (stayNative != after) after = stayNative;
    if (WindowAbove(hwnd) == stayNative) {
      pos->hwndInsertAfter = after;
      pos->flags |= kNoZOrderChange;
      return 0;
    }
  } else if (!stayNative) {
    after = nullptr;
  }
  pos->hwndInsertAfter = after;
  return 0;
}

LRESULT SubEraseBackground(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LiveMove& m = Procs().move;
  if (LayerRunsNatively() && hwnd == m.window && m.pendingRedraw) {
    RECT r{};
    GetUpdateRect(hwnd, &r, 0);
    m.pendingRedraw = false;
    if (WindowPtr w = WindowFromNative(hwnd)) DrawWindowNow(w);
  }
  if (m.inLiveMove && m.sized) return 0;
  bool taken = false;
  const LRESULT r = LayerSizingMessage(hwnd, message, wParam, lParam, &taken);
  return taken ? r : DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT SubSize(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LiveMove& m = Procs().move;
  if (m.inLiveMove) m.sized = true;
  if (LayerRunsNatively()) m.pendingRedraw = true;
  bool taken = false;
  LayerSizingMessage(hwnd, message, wParam, lParam, &taken);
  WindowPtr w = WindowFromNative(hwnd);
  WindowEntry* entry = EntryOf(hwnd);
  if (w && entry && entry->drawProc && BusySectionHolder() == 0 && NoTimeCategoryOpen()) DrawWindowNow(w);
  return 0;
}

LRESULT SubPaint(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!LayerPaintMessage(hwnd)) return DefWindowProcA(hwnd, message, wParam, lParam);
  WindowPtr w = WindowFromNative(hwnd);
  WindowEntry* entry = EntryOf(hwnd);
  return w && entry && entry->drawProc && DrawWindowNow(w) == 0 ? 1 : 0;
}

void ClosePopup() {
  ProcedureState& s = Procs();
  WindowPtr popup = s.popup;
  void (*close)(WindowPtr) = s.closePopup;
  s.popup = nullptr;
  s.closePopup = nullptr;
  if (!popup || !IsLiveWindow(popup)) return;
  if (close) {
    close(popup);
  } else {
    HideWindowRecord(popup);
  }
}

LRESULT SubMouseActivate(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowPtr popup = OpenPopupWindow();
  if (!popup) return LayerActivationMessage(hwnd, message, wParam, lParam);
  if (WindowFromNative(hwnd) == popup) return kNoActivate;
  ClosePopup();
  return 0;
}

LRESULT SubChildActivate(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowPtr self = WindowFromNative(hwnd);
  WindowEntry* entry = EntryOf(hwnd);
  if (self && entry && entry->kind == kDocumentWindow) {
    for (WindowPtr w = FirstWindowRecord(); w && w != self; w = w->nextWindow) {
      WindowEntry* before = nullptr;
      if (FindWindowEntry(w, false, &before) && before && before->kind >= kModalWindow) return 0;
    }
  }
  LayerActivationMessage(hwnd, message, wParam, lParam);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A click elsewhere than in the open pop-up (or its parent) closes it and is
// not passed on.
bool ClickClosesPopup(HWND hwnd, UINT message, LPARAM lParam) {
  WindowPtr popup = OpenPopupWindow();
  if (!popup) return false;
  const UINT click = message == WM_SETCURSOR ? UINT(HIWORD(uintptr_t(lParam))) : message;
  if (click == WM_MOUSEMOVE || click == 0) return false;
  HWND native = NativeWindowHandle(popup);
  if (hwnd == native || hwnd == GetParent(native)) return false;
  ClosePopup();
  return true;
}

LRESULT SubMouse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    WindowPtr front = FrontWindow();
    WindowEntry* entry = nullptr;
    if (front && NativeWindowHandle(front) == hwnd && !OpenPopupWindow() &&
        FindWindowEntry(front, false, &entry) && entry && entry->kind == kFloatingWindow) {
      LayerReactivateFrontWindow();
    }
  }
  if (message == WM_RBUTTONDOWN && GetKeyState(VK_CONTROL) < 0) {
    DragWindowByCaption(hwnd);
    return 1;
  }
  if ((message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) && !Procs().applicationActive &&
      FrameWindow) {
    SendMessageA(FrameWindow, WM_ACTIVATEAPP, 1, 0);
  }
  if (ClickClosesPopup(hwnd, message, lParam)) return 0;
  return LayerMouseMessage(hwnd, message, wParam, lParam);
}

LRESULT SubKeys(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const int32_t key = int32_t(wParam);
  if (message == WM_KEYDOWN && (key == 91 || key == 93)) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (message == WM_SYSKEYDOWN) {
    if (key >= VK_LEFT && key <= VK_DOWN) {
      LayerKeyMessage(hwnd, message, wParam, lParam);
      return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  LayerKeyMessage(hwnd, message, wParam, lParam);
  return 0;
}

LRESULT SubSystemCommand(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool declined = LayerSystemCommand(hwnd, wParam, lParam, 1) == 0;
  if (LayerWindowSystemCommandHook(hwnd, wParam, lParam)) return 0;
  return declined ? DefWindowProcA(hwnd, message, wParam, lParam) : 0;
}

void MoveStateMessage(HWND hwnd, UINT message) {
  LiveMove& m = Procs().move;
  if (message == WM_ENTERSIZEMOVE) {
    m.window = hwnd;
    m.inLiveMove = true;
    m.sized = false;
  } else if (message == WM_EXITSIZEMOVE) {
    m = LiveMove{};
  }
}

LRESULT GeneralMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  bool runDefault = false;
  const LRESULT r = LayerGeneralMessage(hwnd, message, wParam, lParam, &runDefault);
  return runDefault ? DefWindowProcA(hwnd, message, wParam, lParam) : r;
}

}  // namespace

static InstallSlot frameServicesSlot("InstallFrameServices", SlotNeed::kRequired);
void InstallFrameServices(const FrameServices* services) {
  frameServicesSlot.Fill(services != nullptr);
  Procs().services = services ? *services : FrameServices{};
}

void SetOpenPopupWindow(WindowPtr popup, void (*close)(WindowPtr)) {
  Procs().popup = popup;
  Procs().closePopup = close;
}

WindowPtr OpenPopupWindow() {
  WindowPtr p = Procs().popup;
  return p && IsLiveWindow(p) ? p : nullptr;
}

bool QueryCloseChildWindows() {
  if (!IsWindow(ClientWindow)) return true;
  // The client's children: the toolbox windows (a child has no owner).
  for (HWND c = GetTopChild(ClientWindow); c;) {
    HWND next = GetNextSibling(c);
    if (SendMessageA(c, WM_QUERYENDSESSION, 0, 0) == 0) return false;
    c = next;
  }
  return true;
}

void OpenDroppedFiles(HWND, uintptr_t drop, bool) {
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
  if (count >= 1) {
    LayerBeginOpenDocuments();
    for (UINT i = 0; i < count; ++i) {
      char path[257];
      path[0] = 0;
      DragQueryFileA(drop, i, path, sizeof path);
      LayerOpenDocument(path);
    }
  }
  DragFinish(drop);
}

void AckDdeExecute() {
  if (IsWindow(FrameDde.executeClient)) PostMessageA(FrameDde.executeClient, WM_DDE_ACK, WPARAM(FrameWindow), 0);
}

void AckDdeExecuteFailed() {
  if (IsWindow(FrameDde.executeClient)) PostMessageA(FrameDde.executeClient, WM_DDE_ACK, WPARAM(FrameWindow), 0);
}

void JoinClipboardChain(HWND frame) { Procs().nextViewer = SetClipboardViewer(frame); }

void LeaveClipboardChain() {
  if (FrameWindow) ChangeClipboardChain(FrameWindow, Procs().nextViewer);
  Procs().nextViewer = nullptr;
  ClearLayerCallbacks();
}

bool SameWindowLayer(HWND a, HWND b) {
  HWND pa = GetParent(a), pb = GetParent(b);
  if (pa != pb) return false;
  if (pa != FrameWindow) return true;
  constexpr uint32_t kKindBits = 0xC0000000u;
  return (uint32_t(GetWindowLongA(a, GWL_STYLE)) & kKindBits) == (uint32_t(GetWindowLongA(b, GWL_STYLE)) & kKindBits);
}

void RaiseQuitRequest(bool fromEvent, int16_t preset) {
  if (!fromEvent && IsRunningAsService()) return;
  const int16_t process = Procs().services.serverWindowProcess ? Procs().services.serverWindowProcess() : 0;
  if (process <= 0) {
    std::fprintf(stderr, "QZServer: no server window process takes the quit request\n");
    return;
  }
  PostMenuCommand(process, FourCC("QUIT"), uint16_t(preset));
}

LRESULT FrameWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ProcedureState& s = Procs();
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  bool runDefault = false;
  LRESULT r = 0;
  switch (message) {
    case WM_CREATE: DragAcceptFiles(hwnd, 1); break;
    case WM_DESTROY:
      DragAcceptFiles(hwnd, 0);
      if (IsFrame(hwnd)) {
        WinHelpA(hwnd, kHelpFileName, HELP_QUIT, 0);
        LeaveClipboardChain();
        FrameWindow = nullptr;
      }
      break;
    case WM_MOVE:
      if (IsFrame(hwnd)) {
        GetWindowRect(hwnd, &FrameRect);  // the placement saved at the end
        LayerFrameMoved(hwnd, 1);
      }
      runDefault = true;
      break;
    case WM_SIZE:
      if (IsFrame(hwnd) && !IsIconic(hwnd)) GetWindowRect(hwnd, &FrameRect);
      FrameSize(hwnd, wParam, lParam);
      break;
    case WM_ACTIVATE: r = LayerActivationMessage(hwnd, message, wParam, lParam); break;
    case WM_CLOSE:
      if (!QueryCloseChildWindows()) return 0;
      if (IsFrame(hwnd)) RaiseQuitRequest(false, kShutdownAskPreset);
      // The default would destroy the frame under the running server.
      return 0;
    case WM_QUERYENDSESSION: r = FrameQueryEndSession(hwnd, lParam); break;
    case WM_SYSCOLORCHANGE:
      LayerSystemColourChange();
      LoadSystemColors();
      break;
    case WM_SETTINGCHANGE: r = LayerSettingsChange(reinterpret_cast<const char*>(lParam)); break;
    case WM_ACTIVATEAPP:
      s.applicationActive = wParam != 0;
      r = LayerActivationMessage(hwnd, message, wParam, lParam);
      break;
    case WM_SETCURSOR: case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_MOUSEWHEEL: case WM_NCHITTEST:
    case WM_NCLBUTTONDOWN: case WM_NCLBUTTONUP:
      r = LayerMouseMessage(hwnd, message, wParam, lParam);
      break;
    case WM_MOUSEACTIVATE:
      if (int32_t(LOWORD(uintptr_t(lParam))) != kMenuHitCode &&
          (WindowsHelpersModalCount != 0 || FindFrontWindowEntry() == kDocumentWindow)) {
        r = kNoActivate;
      } else {
        r = LayerActivationMessage(hwnd, message, wParam, lParam);
      }
      break;
    case WM_DRAWITEM: case WM_MEASUREITEM: case WM_MENUCHAR:
      r = LayerMenuDrawMessage(hwnd, message, wParam, lParam);
      break;
    case WM_WINDOWPOSCHANGING: break;  // no input-method composition to complete
    case WM_NCCALCSIZE: case WM_NCPAINT: r = LayerNonClientMessage(hwnd, message, wParam, lParam); break;
    case WM_NCACTIVATE: r = wParam ? LayerNonClientMessage(hwnd, message, wParam, lParam) : 1; break;
    case WM_INITMENU: r = 1; break;
    case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR: case 259: case WM_IME_REPORT:
      r = LayerKeyMessage(hwnd, message, wParam, lParam);
      break;
    case WM_COMMAND: r = FrameCommand(hwnd, wParam, lParam, &runDefault); break;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE && IsFrame(hwnd)) {
        FrameSystemClose();
        runDefault = true;
      } else {
        r = LayerSystemCommand(hwnd, wParam, lParam, 1);
        runDefault = r == 0;
      }
      break;
    case WM_INITMENUPOPUP: {
      s.restoreFocus = nullptr;
      HWND focus = nullptr;
      LayerMenuSetup(hwnd, wParam, lParam, &focus);
      s.restoreFocus = focus;
      r = 1;
      break;
    }
    case WM_MENUSELECT: r = LayerMenuSelectMessage(hwnd, wParam, lParam); break;
    case WM_ENTERIDLE: LayerMenuIdleMessage(hwnd, wParam, lParam); break;
    case WM_EXITMENULOOP:
      if (s.restoreFocus) SetFocus(s.restoreFocus);
      if (WindowsHelpersModalCount != 0) LayerReactivateFrontWindow();
      break;
    case WM_MOVING: case WM_ENTERSIZEMOVE: case WM_EXITSIZEMOVE: break;  // no input method here
    case WM_DROPFILES: OpenDroppedFiles(hwnd, uintptr_t(wParam), false); break;
    case WM_RENDERFORMAT: case WM_RENDERALLFORMATS:
      r = RenderClipboardFormat(message == WM_RENDERFORMAT ? uint32_t(wParam) : 0);
      runDefault = r == 0;
      break;
    case WM_DRAWCLIPBOARD:
      if (IsWindow(s.nextViewer)) SendMessageA(s.nextViewer, message, wParam, lParam);
      LayerClipboardChanged();
      break;
    case WM_CHANGECBCHAIN:
      if (reinterpret_cast<HWND>(wParam) == s.nextViewer) {
        s.nextViewer = reinterpret_cast<HWND>(lParam);
      } else if (IsWindow(s.nextViewer)) {
        SendMessageA(s.nextViewer, message, wParam, lParam);
      }
      break;
    case WM_QUERYNEWPALETTE: r = LayerPaletteMessage(hwnd, message, wParam, lParam); break;
    case WM_PALETTECHANGED:
      if (s.firstPalette) {
        s.firstPalette = false;
      } else {
        r = LayerPaletteMessage(hwnd, message, wParam, lParam);
      }
      break;
    case WM_DDE_INITIATE: FrameDdeInitiate(hwnd, wParam, lParam); break;
    case WM_DDE_TERMINATE: FrameDdeTerminate(hwnd, wParam); break;
    case WM_DDE_ADVISE: case WM_DDE_UNADVISE: case WM_DDE_ACK: case WM_DDE_DATA:
    case WM_DDE_REQUEST: case WM_DDE_POKE: case WM_USER + 1: case WM_USER + 2:
      break;
    case WM_DDE_EXECUTE: FrameDdeExecute(wParam, lParam); break;
    default: {
      r = LayerGeneralMessage(hwnd, message, wParam, lParam, &runDefault);
      break;
    }
  }
  if (runDefault) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (shift && IsWindow(hwnd)) DefWindowProcA(hwnd, message, wParam, lParam);
  return r;
}

LRESULT SubWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool) {
  // Without an MDI client the MDI child default is the window default.
  switch (message) {
    case WM_CREATE: DragAcceptFiles(hwnd, 1); return 0;
    case WM_DESTROY: DragAcceptFiles(hwnd, 0); return 0;
    case WM_MOVE:
      if (!Procs().move.sizingStarted) return 0;
      Procs().move.sizingStarted = false;
      return SubEraseBackground(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND: return SubEraseBackground(hwnd, message, wParam, lParam);
    case WM_SIZE: return SubSize(hwnd, message, wParam, lParam);
    case WM_ACTIVATE:
      return LOWORD(wParam) == 0 ? LayerActivationMessage(hwnd, message, wParam, lParam) : 0;
    case WM_PAINT: return SubPaint(hwnd, message, wParam, lParam);
    case WM_QUERYENDSESSION: return 1;  // AllowSessionEnd
    case WM_SHOWWINDOW: return 0;       // no input-method composition to complete
    case WM_MOUSEACTIVATE: return SubMouseActivate(hwnd, message, wParam, lParam);
    case WM_CHILDACTIVATE: return SubChildActivate(hwnd, message, wParam, lParam);
    case WM_MDIACTIVATE: return 0;
    case WM_GETMINMAXINFO: return SubMinMaxInfo(hwnd, message, wParam, lParam);
    case WM_DRAWITEM: case WM_MEASUREITEM: return LayerOwnerDrawMessage(hwnd, message, wParam, lParam);
    case WM_WINDOWPOSCHANGING: return SubPositionChanging(hwnd, lParam);
    case WM_NCCALCSIZE: case WM_NCPAINT: return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_NCACTIVATE: {
      const int32_t creating = GetNextWindowKind();
      if (creating == 7 || creating == 8) return 0;
      SwitchMenuBarToFrontWindow();
      return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_NCHITTEST: return CorrectHitTest(hwnd, LayerMouseMessage(hwnd, message, wParam, lParam));
    case WM_NCLBUTTONDOWN:
      if (int32_t(wParam) == HTCAPTION) Procs().move.sizingStarted = true;
      return LayerMouseMessage(hwnd, message, wParam, lParam);
    case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_KEYUP: case WM_CHAR: case 259: case WM_IME_REPORT:
      return SubKeys(hwnd, message, wParam, lParam);
    case WM_SYSCHAR:
      if (PressMnemonic(uint8_t(wParam)) > 0) return 0;
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_COMMAND: return LayerCommandMessage(hwnd, wParam, lParam);
    case WM_SYSCOMMAND: return SubSystemCommand(hwnd, message, wParam, lParam);
    case WM_HSCROLL: case WM_VSCROLL: {
      bool taken = false;
      return LayerSizingMessage(hwnd, message, wParam, lParam, &taken);
    }
    case WM_SETCURSOR: case WM_NCLBUTTONUP: case WM_LBUTTONDOWN: case WM_LBUTTONUP:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_MOUSEWHEEL: case WM_MOUSEMOVE:
      return SubMouse(hwnd, message, wParam, lParam);
    case WM_MOVING: case WM_ENTERSIZEMOVE: case WM_EXITSIZEMOVE:
      MoveStateMessage(hwnd, message);
      return 0;
    case WM_DROPFILES: OpenDroppedFiles(hwnd, uintptr_t(wParam), true); return 0;
    default:
      if (message >= WM_CTLCOLORFIRST && message <= WM_CTLCOLORLAST) {
        // The look's colours apply to controls on systems before version 4
        // only; this system reports a later one.
        return 0;
      }
      return GeneralMessage(hwnd, message, wParam, lParam);
  }
}

LRESULT SubWindowClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return SubWindowProc(hwnd, message, wParam, lParam, false);
}

LRESULT MdiSubWindowClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return SubWindowProc(hwnd, message, wParam, lParam, true);
}

LRESULT GrayMdiWindowClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return SubWindowProc(hwnd, message, wParam, lParam, true);
}

LRESULT MdiClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ProcedureState& s = Procs();
  if (message == WM_WINDOWPOSCHANGING && s.services.bottomWindowExists && s.services.bottomWindowExists()) {
    if (auto* pos = reinterpret_cast<WINDOWPOS*>(lParam)) pos->cy -= kBottomWindowInset;
  }
  return s.mdiClientOriginal ? CallWindowProcA(s.mdiClientOriginal, hwnd, message, wParam, lParam)
                             : DefWindowProcA(hwnd, message, wParam, lParam);
}

void SubclassMdiClient(HWND client) {
  Procs().mdiClientOriginal =
      reinterpret_cast<WNDPROC>(SetWindowLongA(client, GWL_WNDPROC, reinterpret_cast<intptr_t>(&MdiClientProc)));
}

void ResetWindowProcedures() {
  const FrameServices services = Procs().services;
  Procs() = ProcedureState{};
  Procs().services = services;
  FrameDde = DdeFrameState{};
  WindowListReordering = false;
}
