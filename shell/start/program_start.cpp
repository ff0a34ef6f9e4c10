/*
 * Carries the process from launch to exit around ApplicationMain. WinMain takes the folder's lock,
 * starts the platform layer, reads the debug options, lets StartFrame make the windows, and ends
 * in TearDownShell, which undoes these steps. Settings travel in the globals below: the debug
 * options must be read before the window classes are registered, because LayerOptionFlags decides
 * which classes are needed and is then passed to the layer. The frame's rectangle is read from the
 * user profile at the start and written back at the end.
 */
#include "shell/start/program_start.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/config/profiles.h"
#include "platform/tbx/layer_start.h"
#include "platform/text/script_system.h"
#include "platform/ui/clipboard_store.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/window_classes.h"
#include "platform/ui/window_icons.h"
#include "shell/start/application_main.h"
#include "shell/start/startup_document.h"
#include "shell/start/window_procedures.h"
#include "shell/system/splash_window.h"
#include "shell/ui/clipboard_hook.h"
#include "shell/ui/emulation_globals.h"
#include "shell/ui/system_helpers.h"

char StartupFolder[256] = {0};
char FrameClassName[256] = {0};
char DebugOptionsFileName[16] = {0};
const char* ProgramCommandLine = "";
// Bit 0 (MDI) is set at load, bits 17 and 20 are clear. WinMain sets bit 20 and ReadDebugOptions
// settles bits 0 and 17, so with no debug keys present the layer is given 0x00130829.
uint32_t LayerOptionFlags = kLayerOptionsAtLoad;
uint8_t LookFlag = 0;
int32_t RunningFlag = 0;
uint8_t LogOffAtExit = 0;
int32_t ExceptionGuardSetting = 1;
int16_t PrintingMethod = 0;
int16_t PrintingClipping = 3;
int32_t ImmediateStop = 0;
uint16_t PictureOptionValue = 0x1000;
bool DelayClipConversion = true;
bool ClipPrintLayout = true;
bool PrintEPS = true;
bool PostScriptDontErase = false;
win::RECT FrameRect = {0, 0, 0, 0};
bool FrameExists = false;
bool RunningCopyFound = false;
LayerCallback LayerFirstCallback = nullptr;
LayerCallback LayerSecondCallback = nullptr;

namespace {

// Descriptor that holds the running-copy lock, or -1 when none is held. Closing it is what
// releases the lock.
int lockFd = -1;

// Headless: the desktop is a fixed screen of the usual size.
constexpr win::RECT kDesktop = {0, 0, 1024, 768};

// Reads from the file named in DebugOptionsFileName, so WinMain has to fill that in before
// ReadDebugOptions runs.
int32_t DebugInt(const char* section, const char* key, int32_t fallback) {
  return int32_t(win::GetPrivateProfileIntA(section, key, fallback, DebugOptionsFileName));
}

bool AppIniOn(const char* key, int32_t fallback) {
  return win::GetPrivateProfileIntA("All", key, fallback, kAppIniFile) != 0;
}

// Copies exactly three bytes of the extension, so it must have at least three characters. A
// description that is too long is cut to fit.
FileTypeEntry TypeEntry(ResType type, const char* extension, const char* description) {
  FileTypeEntry e = {};
  e.macType = type;
  std::memcpy(e.extension, extension, 3);
  std::snprintf(e.description, sizeof e.description, "%s", description);
  return e;
}

// The table and the options are static because the layer is given their addresses and they must
// outlive this call. One zeroed entry follows the sixteen filled ones.
void SetBuiltInFileTypes() {
  static FileTypeEntry table[17];
  const FileTypeEntry entries[16] = {
      TypeEntry(FourCC("BAS5"), "QZB", "Database v5"),       TypeEntry(FourCC("dat5"), "QZD", "Data file"),
      TypeEntry(FourCC("BASY"), "QZC", "Compiled databases"), TypeEntry(FourCC("paTH"), "PTH", "Path file"),
      TypeEntry(FourCC("REPT"), "RPT", "Report file"),        TypeEntry(FourCC("VAR1"), "VAR", "Variables file"),
      TypeEntry(FourCC("SETT"), "SET", "Set file"),           TypeEntry(FourCC("RECH"), "FND", "Search file"),
      TypeEntry(FourCC("QZET"), "LBL", "Label file"),         TypeEntry(FourCC("QZUG"), "PWD", "Password file"),
      TypeEntry(FourCC("QZET"), "LBL", "Label file"),         TypeEntry(FourCC("QLOG"), "LOG", "Log file"),
      TypeEntry(FourCC("paTH"), "PAT", "Connection path file"), TypeEntry(FourCC("dax5"), "DAX", "Secondary segment file"),
      TypeEntry(FourCC("QZpx"), "QZX", "External Packages"),  TypeEntry(FourCC("QZCB"), "QCX", "Carbon External Packages"),
  };
  std::memcpy(table, entries, sizeof entries);
  table[16] = FileTypeEntry{};
  static uint8_t options[72] = {0};
  options[0] = 0x00;  // first 32-bit word 0x8000, little-endian
  options[1] = 0x80;
  SetFileTypeTable(table, options);
}

// The layer's two call-backs: the first gives its argument back, the second
// does nothing.
intptr_t LayerFirstCall(intptr_t value) { return value; }
void LayerSecondCall() {}

constexpr int32_t kSubWindowExtraBytes = 36;
constexpr char kProgramIconName[] = "AppIcon";

// System colours as class backgrounds are the colour number plus one.
constexpr int32_t kWindowColour = 5;
constexpr int32_t kButtonFaceColour = 15;

// Gives a number in the shape of a handle, not a brush object: colour 15 becomes 16, and there is
// nothing to delete.
win::HBRUSH SystemColourBrush(int32_t colour) { return reinterpret_cast<win::HBRUSH>(intptr_t(colour + 1)); }

// RegisterClassA refuses a name that is already taken, so without the early return a second start
// in the same process would fail here.
bool RegisterOneClass(const char* name, win::WNDPROC proc, uint32_t style, int32_t extraBytes,
                      int32_t background, bool icon, const char* menu) {
  // A class already registered by an earlier start of this process stays.
  if (win::FindWindowClass(name)) return true;
  win::WNDCLASSA wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extraBytes;
  wc.hIcon = icon ? win::LoadIconA(nullptr, kProgramIconName) : nullptr;
  wc.hbrBackground = SystemColourBrush(background);
  wc.lpszMenuName = menu;
  wc.lpszClassName = name;
  return win::RegisterClassA(&wc) != 0;
}

constexpr win::DWORD kFrameStyle = 0x06CF0000;
constexpr win::DWORD kClientStyle = 0x46000000;
constexpr int16_t kProgramTitleString = 2176;

}  // namespace

void ClearLayerCallbacks() {
  LayerFirstCallback = nullptr;
  LayerSecondCallback = nullptr;
}

namespace {

// The largest message queue the system grants, asked from 256 down in steps
// of 16 and then 8; 0 when not even 8 is granted.
int32_t AskForMessageQueue() {
  for (int32_t size = 256; size >= 16; size -= 16) {
    if (win::SetMessageQueue(size)) return size;
  }
  return win::SetMessageQueue(8) ? 8 : 0;
}

}  // namespace

// The message queue is asked for first, then the classes in order up to the first failure. Classes
// registered before a failure stay, and a later call passes over them. The two MDI classes are
// made only when bit 0 of LayerOptionFlags is set. FrameClassName must already be filled in.
bool RegisterWindowClasses() {
  if (AskForMessageQueue() == 0) return false;
  const bool mdi = (LayerOptionFlags & kLayerOptionMdi) != 0;
  const uint32_t sub = kSubWindowStyle | kSubWindowClassStyle;
  const int32_t extra = kSubWindowExtraBytes;
  return RegisterOneClass(FrameClassName, &FrameWindowProc, 0, 0, kWindowColour, true, kFrameMenuName) &&
         RegisterOneClass(kSubWindowClassName, &SubWindowClassProc, sub, extra, kWindowColour, true, nullptr) &&
         RegisterOneClass(kDialogWindowClassName, &SubWindowClassProc, sub, extra, kButtonFaceColour, true,
                          nullptr) &&
         (!mdi || (RegisterOneClass(kMdiSubWindowClassName, &MdiSubWindowClassProc, sub, extra, kWindowColour,
                                    false, nullptr) &&
                   RegisterOneClass(kGrayMdiWindowClassName, &GrayMdiWindowClassProc, sub, extra,
                                    kButtonFaceColour, false, nullptr)));
}

// Can be called with no frame, or twice. The client is a child of the frame and goes with it, so
// both handles are cleared together.
void DestroyFrameWindow() {
  if (win::IsWindow(FrameWindow)) win::DestroyWindow(FrameWindow);
  FrameWindow = nullptr;
  ClientWindow = nullptr;
}

// Starts by destroying any earlier frame, so it can be called again. On false it leaves what it
// has made so far; WinMain's call to TearDownShell then destroys the frame. The title given here
// lasts only until the table's string replaces it.
bool CreateFrameWindow(const char* title, int32_t showCommand) {
  DestroyFrameWindow();
  const win::RECT r = FrameRect;
  FrameWindow = win::CreateWindowExA(0, FrameClassName, title, kFrameStyle, r.left, r.top, r.right - r.left,
                                     r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
  if (!FrameWindow) return false;
  // The layer has no MDI client: the client is always the plain child
  // window of the frame's class.
  win::RECT area{};
  win::GetClientRect(FrameWindow, &area);
  ClientWindow = win::CreateWindowExA(0, FrameClassName, "", kClientStyle, 0, 0, area.right, area.bottom,
                                      FrameWindow, nullptr, nullptr, nullptr);
  if (!ClientWindow) return false;
  win::ShowWindow(ClientWindow, win::SW_SHOW);
  // The cast is needed because this function takes and returns a value, unlike LayerCallback;
  // whoever calls it must cast it back to its own signature first.
  LayerFirstCallback = reinterpret_cast<LayerCallback>(&LayerFirstCall);
  LayerSecondCallback = &LayerSecondCall;
  LayerStartBlock block{};
  block.size = kLayerStartBlockSize;
  block.version = kLayerStartBlockVersion;
  block.frame = FrameWindow;
  block.client = ClientWindow;
  block.optionFlags = LayerOptionFlags;
  block.firstCallback = LayerFirstCallback;
  block.secondCallback = LayerSecondCallback;
  block.clipboardHook = reinterpret_cast<LayerCallback>(&ClipboardHook);
  block.commandLine = ProgramCommandLine;
  // Going through a typed pointer lets the compiler check the hook's signature. The cast alone
  // would accept any function.
  void (*const fileDialogHook)(int16_t, int32_t, int32_t, void*) = &FileDialogHook;
  block.fileDialogHook = reinterpret_cast<LayerCallback>(fileDialogHook);
  block.startupFolder = StartupFolder;
  block.frameClass = FrameClassName;
  block.subWindowClass = kSubWindowClassName;
  block.mdiSubWindowClass = kMdiSubWindowClassName;
  block.layerResourceFile = "TBXPORT.RSR";
  block.dialogClass = kDialogWindowClassName;
  if (StartLayerWindows(&block) != 0) return false;
  // The layer may have changed the flags in the block, so they are copied back before LookFlag is
  // derived from bit 20.
  LayerOptionFlags = block.optionFlags;
  // No version information in this program file: the title is the table's.
  win::SetWindowTextA(FrameWindow, ProgramTableString(kProgramTitleString));
  LookFlag = (LayerOptionFlags & kLayerOptionSystemLook) ? 1 : 0;
  ReadAppIniOptions();
  // Option 24 is off when the keyboard's script is Japanese.
  EmulationOption(1, 24, ScriptSystemVariable(kScriptKeyboard) == 1 ? 0 : 1);
  // The layer shares the program's system variables from here on; without
  // them it cannot run.
  if (!InitEmulationGlobals()) return false;
  win::ShowWindow(FrameWindow, showCommand);
  JoinClipboardChain(FrameWindow);
  // Shown, the frame is the active application's, as the system tells it.
  win::SendMessageA(FrameWindow, win::WM_ACTIVATEAPP, 1, 0);
  return true;
}

// Any flavour but kFlavourOlder counts as modern, with clipping 3 and method 0 as defaults; the
// older one gets 1 and 1.
void ReadDebugOptions(WindowsFlavour flavour) {
  const bool modern = flavour != kFlavourOlder;
  ExceptionGuardSetting = DebugInt("TESTING", "HANDLE_EXCEPTIONS", 1);
  PrintingClipping = int16_t(DebugInt("PRINTING", "Clipping", modern ? 3 : 1));
  PrintingMethod = int16_t(DebugInt("PRINTING", "Method", modern ? 0 : 1));
  // Method 1 overrides the Clipping key: Method=1 with Clipping=3 still ends with clipping 1.
  if (PrintingMethod == 1) PrintingClipping = 1;
  if (DebugInt("TESTING", "CheckHeaps", 0) != 0) SetHeapChecking(1);
  if (DebugInt("TESTING", "MDI", 1) != 0) {
    LayerOptionFlags |= kLayerOptionMdi;
  } else {
    LayerOptionFlags &= ~kLayerOptionMdi;
  }
  // The flag is the reverse of the key: a non-zero DEBUGSTR clears the "no debug strings" bit, and
  // a missing key sets it.
  if (DebugInt("TESTING", "DEBUGSTR", 0) != 0) {
    LayerOptionFlags &= ~kLayerOptionNoDebugStrings;
  } else {
    LayerOptionFlags |= kLayerOptionNoDebugStrings;
  }
  // Any non-zero value makes WinMain skip StartFrame and ApplicationMain and go straight to the
  // tear-down.
  ImmediateStop = DebugInt("TESTING", "IMMEDIAT_STOP", 0);
}

void ReadAppIniOptions() {
  // Later keys win: DIB8 set together with DIB gives 0x0400.
  auto choose = [](int32_t mask, uint16_t value) {
    PictureDrawingOption(0, 0, mask, value);
    PictureOptionValue = value;
  };
  // The later masks, 0x1400, cover both bits 0x1000 and 0x0400, so each choice replaces the one
  // before. With DIB and DIB16 both on, the value goes 0x1000, 0x1400, 0x1000.
  choose(0x1000, 0x1000);
  if (AppIniOn("DIB", 0)) choose(0x1400, 0x1400);
  if (AppIniOn("DIB16", 0)) choose(0x1400, 0x1000);
  if (AppIniOn("DIB8", 0)) choose(0x1400, 0x0400);
  DelayClipConversion = AppIniOn("DelayClipConversion", 1);
  ClipPrintLayout = AppIniOn("ClipPrintLayout", 1);
  PrintEPS = AppIniOn("PrintEPS", 1);
  PostScriptDontErase = AppIniOn("PostScriptDontErase", 0);
  EmulationOption(1, 157, PostScriptDontErase ? 1 : 0);
}

int32_t ReadServerIniValue(const char* key, int32_t defaultValue) {
  return int32_t(win::GetPrivateProfileIntA("QZServer", key, defaultValue, kAppIniFile));
}

// Only the value read is checked, not the default. With a default of 30, a key of 0 or -5 gives
// 30; a default of 0 is returned as it is.
int32_t ReadServerIniPositive(const char* key, int32_t defaultValue) {
  const int32_t value = ReadServerIniValue(key, defaultValue);
  return value < 1 ? defaultValue : value;
}

// The lock counts, not the file: the file stays in the folder after a run and does not by itself
// mean that a copy is running.
bool BringRunningCopyForward(const char* programFolder) {
  const std::string path = std::string(programFolder) + "/" + kRunningCopyLockName;
  // O_CLOEXEC keeps the descriptor out of programs started from here. One that inherited it would
  // hold the lock after this process had ended.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A folder where no lock can be made cannot hold a second copy's lock either.
  if (fd < 0) return false;
  // LOCK_NB answers at once instead of waiting for the other copy to end. flock ties the lock to
  // the open file, not to the process, so a second call for the same folder meets this process's
  // own lock and also answers true.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return true;
  }
  ReleaseRunningCopyLock();
  lockFd = fd;
  return false;
}

void ReleaseRunningCopyLock() {
  if (lockFd >= 0) close(lockFd);
  lockFd = -1;
}

// A minus sign is a separator like any other character: "-5 10 300 200" gives 5, 10, 300, 200. A
// null text gives false, and on false the rectangle is left untouched.
bool ParseFramePlacement(const char* text, win::RECT* rect) {
  int32_t numbers[4];
  int32_t found = 0;
  for (const char* p = text; p && *p && found < 4;) {
    if (*p < '0' || *p > '9') {
      ++p;
      continue;
    }
    uint32_t value = 0;
    while (*p >= '0' && *p <= '9') {
      // Too many digits: keep the value bounded rather than wrap.
      if (value < 100000000u) value = value * 10 + uint32_t(*p - '0');
      ++p;
    }
    // The value is at most 999999999 here, so the cast cannot overflow: digits stop being added
    // once there are nine significant ones, and 12345678901 is read as 123456789.
    numbers[found++] = int32_t(value);
  }
  if (found < 4) return false;
  *rect = {numbers[0], numbers[1], numbers[2], numbers[3]};
  return true;
}

// A rectangle that passes any desktop edge is dropped whole, not clipped. On a 1024 by 768 desktop
// "100 100 1100 700" gives the full desktop because of its right edge; edges that just touch are
// accepted.
win::RECT ChooseFrameRect(const char* savedText, const win::RECT& desktop) {
  win::RECT r;
  if (!ParseFramePlacement(savedText, &r)) return desktop;
  if (r.left < desktop.left || r.top < desktop.top || r.right > desktop.right || r.bottom > desktop.bottom) {
    return desktop;
  }
  return r;
}

// The taskbar's side is found from the edges it fails to reach. On a 1024 by 768 desktop a bar at
// 0, 738, 1024, 768 reaches the bottom and the right, so the first two tests fail, the third
// matches, and the frame's bottom is limited to 738. The order of the tests matters.
void FitFrameToTaskbar(win::RECT* f, const win::RECT& d, const win::RECT& t) {
  if (t.bottom < d.bottom) {  // along the top
    if (f->top < t.bottom) {
      f->bottom -= t.bottom - t.top;
      f->top = t.bottom;
    }
  } else if (t.right < d.right) {  // along the left
    if (f->left < t.right) {
      f->right -= t.right - d.left;
      f->left = t.right;
    }
  } else if (t.top > d.top) {  // along the bottom
    if (f->bottom > t.top) f->bottom = t.top;
  } else if (t.left > d.left && f->right > t.left) {  // along the right
    f->right = t.left;
  }
}

void SaveFramePlacement() {
  if (!FrameExists) return;
  char text[64];
  // Same order and form as ParseFramePlacement reads. Four numbers of up to 11 characters with
  // three spaces take 47, so 64 is enough.
  std::snprintf(text, sizeof text, "%d %d %d %d", FrameRect.left, FrameRect.top, FrameRect.right,
                FrameRect.bottom);
  win::WriteProfileStringA("QZServer", "MDI", text);
}

bool StartFrame(int32_t showCommand) {
  (void)showCommand;
  SetBuiltInFileTypes();
  char saved[256];
  win::GetProfileStringA("QZServer", "MDI", "", saved, sizeof saved);
  FrameRect = ChooseFrameRect(saved, kDesktop);
  // Set before the windows are made, so the placement is still saved by TearDownShell when making
  // them fails.
  FrameExists = true;
  if (!RegisterWindowClasses() || !CreateFrameWindow("", showCommand)) return false;
  SetScrapHook(ClipboardHook);
  return true;
}

// The order matters. The clipboard hook goes first so that it is not called for a window being
// destroyed, the placement is saved while FrameExists is still set, and the windows go before the
// emulation stops. The lock goes last, so no other copy can start while this one is still writing.
void TearDownShell() {
  SetScrapHook(nullptr);
  CloseSplashWindow();
  SaveFramePlacement();
  FrameExists = false;
  DestroyFrameWindow();
  StopToolboxEmulation();
  ReleaseRunningCopyLock();
}

int32_t WinMain(const char* programFolder, const char* commandLine, int32_t showCommand) {
  // Checked before anything else. A second copy leaves without TearDownShell and so does not
  // overwrite the saved placement.
  if (BringRunningCopyForward(programFolder)) {
    RunningCopyFound = true;
    std::fprintf(stderr, "QZServer: another copy runs from %s\n", programFolder);
    return 0;
  }
  StartupDocumentBuffer[0] = 0;
  if (OSErr err = StartToolboxEmulation(512000)) {
    std::fprintf(stderr, "QZServer: the platform layer cannot start (error %d)\n", int(err));
    return 1;
  }
  LayerOptionFlags |= kLayerOptionSystemLook;
  LookFlag = 1;
  ProgramCommandLine = commandLine;
  // getcwd fails when the path does not fit the buffer; the folder is then left empty.
  if (getcwd(StartupFolder, sizeof StartupFolder) == nullptr) StartupFolder[0] = 0;
  std::snprintf(FrameClassName, sizeof FrameClassName, "%s", programFolder);
  std::snprintf(DebugOptionsFileName, sizeof DebugOptionsFileName, "%s", kDebugOptionsFile);
  ShowSplashWindow(nullptr, showCommand);
  ReadDebugOptions(kFlavourNT);
  // Asked for by the debug options: stop before anything starts.
  if (ImmediateStop == 0 && StartFrame(showCommand)) {
    RunningFlag = 1;
    ApplicationMain();
  }
  // Also reached when StartFrame failed or was skipped. The result is still 0; only a layer that
  // cannot start gives 1.
  TearDownShell();
  return 0;
}
