#include "shell/ui/window_helpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/foundation.h"
#include "platform/base/errors.h"
#include "platform/fs/volumes.h"
#include "platform/gdi/gdi_pictures.h"
#include "platform/gdi/native_contexts.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_start.h"
#include "platform/text/charsets.h"
#include "platform/time/clock.h"
#include "platform/ui/dde.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/window_classes.h"
#include "platform/ui/window_icons.h"
#include "shell/processes/process_windows.h"
#include "shell/start/program_start.h"
#include "shell/start/window_procedures.h"
#include "shell/ui/system_helpers.h"

int16_t WindowsHelpersModalCount = 0;
win::COLORREF LookSystemColors[kLookSystemColorCount] = {};
win::COLORREF LookFaceColor = 0xC0C0C0;
win::COLORREF LookTextColor = 0x000000;

namespace {

using namespace win;

// The program's windows see the frame's client area from 0, 0 with the
// menu bar's 20 pixels below it.
constexpr int16_t kMenuBarAllowance = 20;
constexpr int32_t kMinimisedFrameHeightLess = 46;
constexpr int32_t kMinimisedFrameWidthLess = 8;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr uint32_t kFlashTicks = 15;
constexpr char kShellOpenClientClass[] = "QZShellOpenClient";
constexpr size_t kDdeCommandLimit = 255;

int16_t Clamp16(int32_t v) { return int16_t(std::max(-32768, std::min(32767, v))); }

HWND TopLevelOf(HWND hwnd) {
  HWND top = hwnd;
  while (top && (GetWindowLongA(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
  return top;
}

// --- The shell's open request, as a DDE client --------------------------------

struct ShellOpenClient {
  HWND server = nullptr;
  Handle command = nullptr;
  bool executing = false;
};

LRESULT ShellOpenClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* c = reinterpret_cast<ShellOpenClient*>(GetWindowLongA(hwnd, GWL_USERDATA));
  switch (message) {
    case WM_DDE_ACK:
      if (!c) return 0;
      if (!c->executing) {
        // The answer to the initiate: the server's window and two atoms.
        if (!c->server) c->server = reinterpret_cast<HWND>(wParam);
        GlobalDeleteAtom(ATOM(LOWORD(uintptr_t(lParam))));
        GlobalDeleteAtom(ATOM(HIWORD(uintptr_t(lParam))));
        return 0;
      }
      // The execute was answered: the command is done with; end the talk.
      if (c->command) FreeHandle(c->command);
      c->command = nullptr;
      c->executing = false;
      if (IsWindow(c->server)) PostMessageA(c->server, WM_DDE_TERMINATE, WPARAM(hwnd), 0);
      return 0;
    case WM_DDE_TERMINATE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      if (c) {
        if (c->command) FreeHandle(c->command);
        delete c;
        SetWindowLongA(hwnd, GWL_USERDATA, 0);
      }
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

bool EnsureShellOpenClass() {
  if (FindWindowClass(kShellOpenClientClass)) return true;
  WNDCLASSA wc{};
  wc.lpfnWndProc = &ShellOpenClientProc;
  wc.lpszClassName = kShellOpenClientClass;
  return RegisterClassA(&wc) != 0;
}

// The path in the system's form, and the file checked: a regular file the
// server's user can open for reading.
OSErr CheckedDocumentPath(const char* given, std::string* windowsPath) {
  if (!given || !*given) return qzerr::kBadName;
  for (const char* p = given; *p; ++p) {
    if (uint8_t(*p) < 0x20 || uint8_t(*p) == 0x7F) return qzerr::kBadName;
  }
  std::string full;
  OSErr err = 0;
  if (given[0] == '/') {
    err = WindowsFromNativePath(given, &full);
  } else {
    err = FullWindowsPath(given, &full);
  }
  if (err != 0) return err == qzerr::kNoSuchVolume ? qzerr::kFileNotFound : err;
  std::string posix;
  err = NativeFromWindowsPath(full.c_str(), &posix);
  if (err != 0) return err;
  struct stat st{};
  if (stat(posix.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return qzerr::kFileNotFound;
  const int fd = open(posix.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return qzerr::kAccessDenied;
  close(fd);
  *windowsPath = full;
  return 0;
}

}  // namespace

void GetMainScreenRect(Rect* rect, bool wholeScreen) {
  RECT r{};
  if (wholeScreen || !IsWindow(FrameWindow)) {
    GetClientRect(GetDesktopWindow(), &r);
    *rect = Rect{Clamp16(r.top), Clamp16(r.left), Clamp16(r.bottom), Clamp16(r.right)};
    return;
  }
  if (IsIconic(FrameWindow)) {
    WINDOWPLACEMENT p{};
    GetWindowPlacement(FrameWindow, &p);
    r = RECT{0, 0, (p.rcNormalPosition.right - p.rcNormalPosition.left) - kMinimisedFrameWidthLess,
             (p.rcNormalPosition.bottom - p.rcNormalPosition.top) - kMinimisedFrameHeightLess};
  } else {
    GetClientRect(FrameWindow, &r);
  }
  *rect = Rect{0, 0, Clamp16(r.bottom - r.top + kMenuBarAllowance), Clamp16(r.right - r.left)};
}

void ScreenRectToFrameLocal(WindowPtr window, Rect* rect) {
  HWND native = window ? NativeWindowHandle(window) : nullptr;
  HWND top = native ? TopLevelOf(native) : nullptr;
  if (top && !(GetWindowLongA(native, GWL_STYLE) & WS_CHILD) && FrameWindow) top = FrameWindow;
  if (!top) top = FrameWindow;
  POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  if (top) MapWindowPoints(nullptr, top, corners, 2);
  *rect = Rect{Clamp16(corners[0].y + kMenuBarAllowance), Clamp16(corners[0].x),
               Clamp16(corners[1].y + kMenuBarAllowance), Clamp16(corners[1].x)};
}

void GetZoomedWindowRect(WindowPtr window, Rect* rect) {
  HWND native = window ? NativeWindowHandle(window) : nullptr;
  if (!native || !(IsZoomed(native) || IsIconic(native))) return;
  WINDOWPLACEMENT p{};
  GetWindowPlacement(native, &p);
  RECT now{};
  GetWindowRect(native, &now);
  POINT at{now.left, now.top};
  if (GetWindowLongA(native, GWL_STYLE) & WS_CHILD) ScreenToClient(GetParent(native), &at);
  const int32_t dh = p.rcNormalPosition.left - at.x, dv = p.rcNormalPosition.top - at.y;
  *rect = Rect{Clamp16(rect->top + dv), Clamp16(rect->left + dh), Clamp16(rect->bottom + dv),
               Clamp16(rect->right + dh)};
}

void MaximizeOrRestore(WindowPtr window, int32_t kind) {
  HWND native = window ? NativeWindowHandle(window) : nullptr;
  if (!native || !(GetWindowLongA(native, GWL_STYLE) & WS_MAXIMIZEBOX)) return;
  if (kind == kTipsWindowKind) {
    if (!IsZoomed(native)) ShowWindow(native, SW_SHOWMAXIMIZED);
  } else if (IsZoomed(native)) {
    ShowWindow(native, SW_RESTORE);
  }
}

bool IsWindowMinimized(HWND hwnd) { return IsIconic(hwnd) != 0; }

void SetWindowIconByVersion(HWND hwnd) {
  if (!IsWindowsVersion4()) return;
  SendMessageA(hwnd, WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(LoadIconA(nullptr, MAKEINTRESOURCEA(kProgramWindowIcon))));
}

void RestoreIfMinimized(HWND hwnd) {
  if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
}

void RestoreFrameIfMinimized() {
  if (IsIconic(FrameWindow)) OpenIcon(FrameWindow);
}

void DragWindowByCaption(HWND hwnd) {
  POINT p{0, 0};
  GetCursorPos(&p);
  SendMessageA(hwnd, WM_NCLBUTTONDOWN, WPARAM(HTCAPTION), MAKELPARAM(p.x, p.y));
}

void ClickControlAt(HWND control, Point at) {
  SendMessageA(control, WM_LBUTTONDOWN, 0, MAKELPARAM(at.h, at.v));
}

void FlashButton(HWND button) {
  if (button == reinterpret_cast<HWND>(intptr_t(-1)) || !IsWindow(button)) return;
  SendMessageA(button, BM_SETSTATE, 1, 0);
  DelayTicks(kFlashTicks);
  if (!IsWindow(button)) return;
  SendMessageA(button, BM_SETSTATE, 0, 0);
  const intptr_t id = GetWindowLongA(button, GWL_ID);
  if (HWND parent = GetParent(button)) {
    SendMessageA(parent, WM_COMMAND, WPARAM(uint16_t(id)), LPARAM(reinterpret_cast<intptr_t>(button)));
  }
}

int16_t PressMnemonic(uint8_t character) {
  WindowPtr front = FrontWindow();
  HWND window = front ? NativeWindowHandle(front) : nullptr;
  if (!window) return 0;
  const uint8_t wanted = CharToUpper(character);
  int16_t pressed = 0;
  for (HWND c = GetTopChild(window); c;) {
    HWND next = GetNextSibling(c);
    char title[256];
    const int32_t n = GetWindowTextA(c, title, sizeof title);
    bool has = false;
    for (int32_t i = 0; i + 1 < n && !has; ++i) {
      if (title[i] != '&') continue;
      uint8_t mac = uint8_t(title[i + 1]);
      TextFromNative(&mac, &mac, 1);
      has = CharToUpper(mac) == wanted;
    }
    char cls[64] = {0};
    GetClassNameA(c, cls, sizeof cls);
    if (has && EqualAnsiIgnoringCase(cls, "Button")) {
      FlashButton(c);
      ++pressed;
    }
    c = next;
  }
  return pressed;
}

void SetMdiClientTop(int32_t pixels) {
  if (!IsWindow(ClientWindow) || !IsWindow(FrameWindow)) return;
  RECT area{};
  GetClientRect(FrameWindow, &area);
  SetWindowPos(ClientWindow, nullptr, 0, pixels, area.right, std::max(0, area.bottom - pixels),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void MoveFrameWindowTop(int16_t delta) {
  if (!IsWindow(ClientWindow) || !IsWindow(FrameWindow)) return;
  RECT placed{};
  GetWindowRect(ClientWindow, &placed);
  POINT top{placed.left, placed.top};
  ScreenToClient(FrameWindow, &top);
  SetMdiClientTop(std::max(0, top.y + delta));
}

void LoadSystemColors() {
  static const int32_t kIndexes[kLookSystemColorCount] = {6, 16, 15, 14, 18, 17, 20, 13, 24};
  // Version 4 and later: all nine (this system reports a later one).
  for (int32_t i = 0; i < kLookSystemColorCount; ++i) LookSystemColors[i] = GetSysColor(kIndexes[i]);
}

void LoadLookColors() {
  if (!LookFlag) return;
  LookFaceColor = GetSysColor(15);
  LookTextColor = GetSysColor(18);
}

void DrawBitsWithFaceColor(uint32_t* pixels, int32_t count) {
  constexpr uint32_t kMagenta = 0x00FF00FFu;
  // COLORREF is 0x00BBGGRR; the pixel map's words are 0x00RRGGBB.
  const COLORREF face = LookFlag ? LookFaceColor : 0x00FFFFFF;
  const uint32_t faceWord = ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF);
  for (int32_t i = 0; pixels && i < count; ++i) {
    if ((pixels[i] & 0x00FFFFFFu) == kMagenta) pixels[i] = (pixels[i] & 0xFF000000u) | faceWord;
  }
}

OSErr DrawPictureThroughMetafile(PicHandle picture, const Rect* rect) {
  if (!rect) return qzerr::kParam;
  HENHMETAFILE metafile = nullptr;
  const OSErr made = gdi::PictureToMetafile(picture, &metafile);
  if (made != qzerr::kNone) return made;
  HDC dc = NativeDeviceContext(CurrentPort());
  const RECT onto{rect->left, rect->top, rect->right, rect->bottom};
  const bool played = dc && PlayEnhMetaFile(dc, metafile, &onto);
  DeleteEnhMetaFile(metafile);
  return played ? qzerr::kNone : qzerr::kParam;
}

void SetNextWindowStyle(int32_t kind, int32_t, int16_t definition) {
  constexpr uint32_t kSizableCaption =
      WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX;
  NextWindowStyleRecord r{};
  r.owner = FrameWindow;
  switch (kind) {
    case 0:
      if (definition != -42) return;
      r.style = kSizableCaption;
      r.valueA = -1104, r.valueB = -1133, r.valueC = -1132, r.flagE = 1;
      break;
    case 1:
      if (definition != 5 || FindFrontWindowEntry() < 5) return;
      r.style = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | 0xC0;
      r.flag = 1;
      // A caption that moves like the sizable kinds' (the layer's choice).
      r.valueA = -1104, r.valueB = -1108, r.valueC = -1107, r.flagE = 1;
      break;
    case 3:
      if (definition != 2) return;
      r.style = WS_CHILD | WS_CLIPSIBLINGS;
      r.valueA = -1104, r.flagD = 1;
      break;
    case 6:
      r.style = kSizableCaption;
      r.valueA = -1104, r.valueB = -1133, r.valueC = -1132, r.flagE = 1;
      break;
    case 8:
      r.style = WS_POPUP | WS_BORDER;
      r.valueB = -1106, r.valueC = -1105, r.flagD = 1;
      break;
    default:
      return;
  }
  // A record of its own size is always kept.
  (void)EmulationOptionRecord(1, kNextWindowStyleOption, &r, int32_t(sizeof r));
  EmulationOption(1, kNextWindowByteOption, kind == 8 ? 1 : 0);
}

void WaitForShellOpen() {
  if (!IsWindow(FrameWindow)) return;
  MSG m;
  for (int32_t i = 0; i < 10; ++i) {
    if (FrameDde.executesAcknowledged > 0 ||
        PeekMessageA(&m, FrameWindow, WM_DDE_EXECUTE, WM_DDE_EXECUTE, PM_NOREMOVE)) {
      break;
    }
    EventRecord e;
    WaitForEvent(0, &e, 5, nullptr);
  }
  if (PeekMessageA(&m, FrameWindow, WM_DDE_EXECUTE, WM_DDE_EXECUTE, PM_REMOVE)) {
    FrameWindowProc(m.hwnd, m.message, m.wParam, m.lParam);
  }
}

OSErr RequestShellOpen(const char* path) {
  std::string full;
  const OSErr err = CheckedDocumentPath(path, &full);
  if (err != 0) return err;
  const std::string command = "[open(" + full + ")]";
  if (command.size() > kDdeCommandLimit) return qzerr::kBadName;
  if (!IsWindow(FrameWindow) || !EnsureShellOpenClass()) return qzerr::kParam;
  HWND client = CreateWindowExA(0, kShellOpenClientClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                nullptr, nullptr);
  if (!client) return qzerr::kParam;
  auto* c = new ShellOpenClient;
  SetWindowLongA(client, GWL_USERDATA, reinterpret_cast<intptr_t>(c));
  const ATOM a = GlobalAddAtomA(kDdeApplication), t = GlobalAddAtomA(kDdeTopic);
  SendMessageA(FrameWindow, WM_DDE_INITIATE, WPARAM(client), MAKELPARAM(a, t));
  GlobalDeleteAtom(a);
  GlobalDeleteAtom(t);
  if (!c->server) {
    DestroyWindow(client);
    return qzerr::kParam;
  }
  c->command = AllocZeroedHandle(int32_t(command.size() + 1));
  if (!c->command) {
    DestroyWindow(client);
    return qzerr::kMemFull;
  }
  std::memcpy(*c->command, command.data(), command.size());
  c->executing = true;
  PostMessageA(c->server, WM_DDE_EXECUTE, WPARAM(client),
               PackDDElParam(WM_DDE_EXECUTE, 0, reinterpret_cast<uintptr_t>(c->command)));
  return 0;
}

const char* ShellOpenErrorText(OSErr err) {
  switch (err) {
    case qzerr::kFileNotFound: return "no such file";
    case qzerr::kAccessDenied: return "the file cannot be read";
    case qzerr::kBadName: return "the path cannot be carried";
    case qzerr::kMemFull: return "not enough memory";
    default: return "no frame window takes the request";
  }
}
