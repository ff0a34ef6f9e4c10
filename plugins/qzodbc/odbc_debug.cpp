#include "plugins/qzodbc/odbc_debug.h"

#include <cstring>
#include <string>

#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/mem/handles.h"
#include "platform/base/endian.h"
#include "platform/qd/port.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/display_devices.h"
#include "platform/ui/win_help.h"
#include "platform/rsrc/string_lists.h"
#include "platform/tbx/events.h"
#include "platform/tbx/text_edit.h"
#include "platform/tbx/window_records.h"
#include "plugins/qzodbc/byte_stream.h"
#include "plugins/qzodbc/odbc_codes.h"
#include "plugins/qzodbc/odbc_dialogs.h"
#include "plugins/qzodbc/odbc_errors.h"
#include "plugins/qzodbc/odbc_host.h"
#include "plugins/qzodbc/odbc_text.h"

namespace qzodbc {

namespace {

constexpr int16_t kDialogTexts = 11764;
constexpr int16_t kProcessNameItem = 23;
constexpr int16_t kAboutLabelItem = 22;
constexpr int16_t kAboutDialog = 11776;
constexpr int16_t kLogPromptItem = 27;
constexpr int8_t kReadWritePermission = 3;
constexpr int32_t kProcessStack = -16000;
constexpr int16_t kLogFont = 3;
constexpr int16_t kLogSize = 9;
constexpr OSType kLogType = 0x54455854;     // 'TEXT'
constexpr OSType kLogCreator = 0x74747874;  // 'ttxt'
constexpr int16_t kMinHostForProcess = 0x500;

// Turns the teardown gives the debug process to end.
constexpr int32_t kProcessEndTurns = 200;

struct DebugState {
  TraceOptions options;
  TextEditRecord* log = nullptr;     // the log: the window's own, or attached
  bool ownsLog = false;
  WindowPtr window = nullptr;
  int16_t logFile = 0;               // 0: no log file
  bool running = false;              // the debug process loops while set
  bool requested = false;            // command 60 was called, the window not closed
  bool processAlive = false;         // the debug process runs this plug-in's code
  MenuHandle menus[3] = {};          // 11760 to 11762
};

DebugState& State() {
  static DebugState state;
  return state;
}

// Writes to the log file; a failed write closes the file (the log goes on in
// the window) and says so.
void WriteLogFile(const void* bytes, int32_t length) {
  DebugState& s = State();
  if (s.logFile == 0 || length <= 0) return;
  int32_t count = length;
  if (FSWrite(s.logFile, &count, bytes) != 0 || count != length) {
    (void)FSClose(s.logFile);  // the write already failed: the report below says so
    s.logFile = 0;
    ReportPluginError(kErrLogFile);
  }
}

// The record ends its lines with CR alone (LF would show as a character);
// the file gets CR LF for each.
void WriteLogFileLines(const char* text, int32_t length) {
  int32_t from = 0;
  for (int32_t i = 0; i < length && State().logFile != 0; ++i) {
    if (text[i] != '\r') continue;
    WriteLogFile(text + from, i - from);
    WriteLogFile("\r\n", 2);
    from = i + 1;
  }
  WriteLogFile(text + from, length - from);
}

void Insert(const void* text, int32_t length, int16_t face) {
  TextEditRecord* te = State().log;
  TextEditSelect(te->teLength, te->teLength, te);
  TextEditStyle style{};
  style.font = kLogFont;
  style.size = kLogSize;
  style.face = uint8_t(face);
  TextEditSetStyle(kTextEditFont | kTextEditFace | kTextEditSize, &style, false, te);
  TextEditInsert(text, length, te);
  WriteLogFileLines(static_cast<const char*>(text), length);
}

void ScrollToEnd() {
  TextEditRecord* te = State().log;
  const int32_t height = te->nLines > 0 ? TextEditLineHeight(0, te->nLines - 1, te) : 0;
  const int32_t view = te->viewRect.bottom - te->viewRect.top;
  const int32_t wanted = te->viewRect.top - (height > view ? height - view : 0);
  const int32_t dv = wanted - te->destRect.top;
  if (dv != 0) TextEditScroll(0, int16_t(dv), te);
}

bool FourFlags(bool on) {
  const TraceOptions& o = State().options;
  return o.calls == on && o.results == on && o.errors == on && o.spare == on;
}

void SetAll(bool on) {
  TraceOptions& o = State().options;
  o.calls = o.results = o.errors = o.spare = o.processNumbers = on;
}

void Enable(MenuHandle menu, int16_t item, bool on) {
  if (on) UndimMenuItem(menu, item);
  else DimMenuItem(menu, item);
}

// The window's place kept in the preferences file: 'WIND' 11761, its
// bounds the content's global rectangle (big-endian, as stored).
constexpr int16_t kSavedWindow = 11761;
constexpr int16_t kWindowBytes = 18;
constexpr int16_t kSavedWindowMargin = 5;

bool SavedWindowPlace(Rect* place) {
  const int16_t ref = OpenPreferencesFile();
  if (ref == -1) return false;
  const int16_t current = CurrentResourceFile();
  SelectResourceFile(ref);
  bool found = false;
  if (Handle h = FetchResourceFromCurrent(FourCC("WIND"), kSavedWindow)) {
    if (HandleByteSize(h) >= kWindowBytes) {
      const auto* p = reinterpret_cast<const uint8_t*>(*h);
      Rect r{int16_t(LoadBE16(p)), int16_t(LoadBE16(p + 2)), int16_t(LoadBE16(p + 4)), int16_t(LoadBE16(p + 6))};
      // Only a place of which some part, inset by the margin, is on the screen.
      const GDevice* screen = MainDisplayDevice();
      Rect inner{int16_t(r.top + kSavedWindowMargin), int16_t(r.left + kSavedWindowMargin),
                 int16_t(r.bottom - kSavedWindowMargin), int16_t(r.right - kSavedWindowMargin)};
      if (screen != nullptr && inner.top < inner.bottom && inner.left < inner.right) {
        const Rect& s = screen->pixels.bounds;
        found = inner.left <= s.right && inner.right > s.left && inner.top <= s.bottom && inner.bottom > s.top;
        if (found) *place = r;
      }
    }
    ReleaseResourceData(h);
  }
  SelectResourceFile(current);
  CloseResourceFile(ref);
  return found;
}

void SaveWindowPlace(WindowPtr window, ConstStringPtr title) {
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&window->port);
  const Rect& content = window->port.portRect;
  Point topLeft{content.top, content.left}, bottomRight{content.bottom, content.right};
  LocalToGlobalPoint(&topLeft);
  LocalToGlobalPoint(&bottomRight);
  SetCurrentPort(saved);
  const int16_t ref = OpenPreferencesFile();
  if (ref == -1) return;  // the place is not kept
  const int16_t current = CurrentResourceFile();
  SelectResourceFile(ref);
  if (Handle old = FetchResourceFromCurrent(FourCC("WIND"), kSavedWindow)) {
    RemoveResourceEntry(old);
    FreeHandle(old);
  }
  if (Handle h = AllocZeroedHandle(kWindowBytes + title[0] + 1)) {
    auto* p = reinterpret_cast<uint8_t*>(*h);
    StoreBE16(p, uint16_t(topLeft.v));
    StoreBE16(p + 2, uint16_t(topLeft.h));
    StoreBE16(p + 4, uint16_t(bottomRight.v));
    StoreBE16(p + 6, uint16_t(bottomRight.h));
    StoreBE16(p + 8, 8);        // the document window's definition
    StoreBE16(p + 10, 0x0100);  // visible
    StoreBE16(p + 12, 0x0100);  // with a close box
    std::memcpy(p + kWindowBytes, title, size_t(title[0]) + 1);
    AddResourceEntry(h, FourCC("WIND"), kSavedWindow, reinterpret_cast<ConstStringPtr>("\x0C" "Debug window"));
  }
  UpdateResFile(ref);
  SelectResourceFile(current);
  CloseResourceFile(ref);
}

// The help key: the help file that 'QHLP' 11760 names (zero-terminated)
// at its contents, or a beep without one.
constexpr uint8_t kHelpKey = 16;
constexpr int16_t kHelpResource = 11760;
constexpr int32_t kLongestHelpName = 255;

void ShowDebugHelp() {
  Handle h = FetchResource(FourCC("QHLP"), kHelpResource);
  const int32_t size = h ? HandleByteSize(h) : 0;
  const void* end = size > 0 ? std::memchr(*h, 0, size_t(size < kLongestHelpName ? size : kLongestHelpName)) : nullptr;
  if (end == nullptr) {
    SysBeep(1);
    return;
  }
  const std::string file(static_cast<const char*>(*h));
  WindowPtr front = FrontWindow();
  (void)win::WinHelpA(front ? NativeWindowHandle(front) : nullptr, file.c_str(), win::HELP_CONTENTS, 0);
}

// The process that holds the window; ends by itself once the window is
// closed or the server's first process is gone.
void DebugProcess() {
  for (int32_t i = 0; i < 4; ++i) {
    EntryParamBlock b{};
    // A refused turn only opens the window sooner.
    (void)CallHost(EX_PROCESS_YIELD, &b);
  }
  DebugState& s = State();
  Rect bounds = {60, 40, 360, 560};
  (void)SavedWindowPlace(&bounds);  // else the default place
  Str255 title = {0};
  GetListString(title, kDialogTexts, kProcessNameItem);
  // The port is given back as found: the window may be gone by the next turn.
  GrafPtr saved = CurrentPort();
  s.window = NewWindowRecord(nullptr, &bounds, title, true, 8, reinterpret_cast<WindowPtr>(-1), true, 0);
  SetCurrentPort(saved);
  if (s.window != nullptr && s.running) {
    SetCurrentPort(reinterpret_cast<GrafPtr>(s.window));
    Rect text = s.window->port.portRect;
    text.left = int16_t(text.left + 5);
    text.top = int16_t(text.top + 5);
    text.bottom = int16_t(text.bottom - 5);
    text.right = int16_t(text.right - 21);
    s.log = TextEditNewStyled(&text, &text);
    SetCurrentPort(saved);
    s.ownsLog = s.log != nullptr;
    s.options = TraceOptions{};
    if (s.log == nullptr) ReportPluginError(kErrMemory);
    InstallDebugMenus();
    UpdateDebugMenus();
  }
  while (s.running && s.log != nullptr) {
    GiveTimeToSystem();
    EntryParamBlock y{};
    // The loop turns again either way.
    (void)CallHost(EX_PROCESS_YIELD, &y);
    EntryParamBlock info{};
    info.long1 = 1;
    // The server is going down, or its first process can no longer be asked.
    if (CallHost(EX_PROCESS_INFO, &info) != 0 || int32_t(info.long2) == -1) s.running = false;
    EventRecord event{};
    if (s.window == nullptr || !NextEvent(EventMaskOf(kUpdateEvent) | EventMaskOf(kKeyDown), &event)) continue;
    if (event.kind == kKeyDown && (event.message & 0xFF) == kHelpKey) {
      ShowDebugHelp();
    } else if (event.kind == kKeyDown && (event.modifiers & kCommandKey) != 0) {
      const int32_t choice = MenuKeyChoice(uint8_t(event.message & 0xFF), false, false);
      if (choice != 0) DebugMenuChoice(int16_t(choice >> 16), int16_t(choice & 0xFFFF));
    } else if (event.kind == kUpdateEvent && reinterpret_cast<WindowPtr>(event.message) == s.window &&
               s.log != nullptr) {
      BeginWindowUpdate(s.window);
      TextEditUpdate(&s.window->port.portRect, s.log);
      EndWindowUpdate(s.window);
    }
  }
  // Closed by the user, a command or teardown, the window is gone already;
  // still there, the server is going down: its place is kept for next time.
  if (s.window != nullptr) {
    SaveWindowPlace(s.window, title);
    DebugWindowClose();
  }
  s.processAlive = false;
  EntryParamBlock end{};
  // This process ends here whatever the host answers.
  (void)CallHost(EX_TERMINATE_PROCESS, &end);
}

}  // namespace

TraceOptions& Trace() { return State().options; }

int32_t LogCutLength(const char* log, int32_t length, int32_t incoming) {
  const int32_t excess = length + incoming - kDebugLogCap;
  if (excess <= 0) return 0;
  if (excess >= length) return length;
  const void* cr = std::memchr(log + excess, '\r', size_t(length - excess));
  return cr ? int32_t(static_cast<const char*>(cr) - log) + 1 : length;
}

void DebugAppend(const void* text, int32_t length, int16_t face, bool lineEnd) {
  DebugState& s = State();
  if (s.log == nullptr) return;
  TextEditRecord* te = s.log;
  const int32_t incoming = (length > 0 ? length : 0) + (lineEnd ? 1 : 0);
  if (incoming == 0) return;
  const Handle chars = TextEditTextHandle(te);
  const int32_t cut = LogCutLength(chars ? static_cast<const char*>(*chars) : "", te->teLength, incoming);
  if (cut > 0) {
    TextEditSelect(0, cut, te);
    TextEditDelete(te);
  }
  if (length > 0) Insert(text, length, face);
  if (lineEnd) Insert("\r", 1, face);
  ScrollToEnd();
}

bool DebugWindowOpen() { return State().log != nullptr; }
bool DebugWindowRequested() { return State().requested; }

void DebugWindowRequest() {
  DebugState& s = State();
  s.requested = true;
  if (s.window != nullptr) {
    SelectWindowRecord(s.window);
    return;
  }
  if (s.running || HostVersion() < kMinHostForProcess) return;
  EntryParamBlock b{};
  b.handle = reinterpret_cast<void*>(&DebugProcess);
  b.long2 = 1;
  b.long3 = kProcessStack;
  GetListString(b.text2, kDialogTexts, kProcessNameItem);
  if (CallHost(EX_PROCESS_NEW, &b) != 0 || b.long1 == 0) {
    ReportPluginError(kErrNoProcess);
    return;
  }
  s.running = true;
  s.processAlive = true;
}

void DebugProcessWaitEnd() {
  // The process ends at its next turn once the window is closed; the
  // plug-in's code must still be there when it does.
  for (int32_t turn = 0; turn < kProcessEndTurns && State().processAlive; ++turn) {
    EntryParamBlock y{};
    // The wait is bounded; a refused turn only shortens it.
    (void)CallHost(EX_PROCESS_YIELD, &y);
  }
}

void DebugWindowClose() {
  DebugState& s = State();
  s.requested = false;
  if (s.log == nullptr && s.window == nullptr) return;
  s.running = false;
  StopLogFile();
  if (s.ownsLog) TextEditDispose(s.log);
  s.log = nullptr;
  s.ownsLog = false;
  if (s.window != nullptr) DisposeWindowRecord(s.window);
  s.window = nullptr;
  RemoveDebugMenus();
}

void InstallDebugMenus() {
  DebugState& s = State();
  for (int16_t i = 0; i < 3; ++i) {
    if (s.menus[i] != nullptr) continue;
    s.menus[i] = NewMenuFromResource(int16_t(kDebugMenuApple + i));
    if (s.menus[i] != nullptr) InsertMenuIntoBar(s.menus[i], 0);
  }
  RedrawMenuBar();
}

void RemoveDebugMenus() {
  DebugState& s = State();
  for (int16_t i = 0; i < 3; ++i) {
    if (s.menus[i] == nullptr) continue;
    RemoveMenuFromBar(int16_t(kDebugMenuApple + i));
    DisposeMenuRecord(s.menus[i]);
    s.menus[i] = nullptr;
  }
}

MenuHandle DebugMenu(int16_t id) {
  return id >= kDebugMenuApple && id <= kDebugMenuOptions ? State().menus[id - kDebugMenuApple] : nullptr;
}

void DebugAboutText(StringPtr out) {
  GetListString(out, kDialogTexts, kAboutLabelItem);
  Handle vers = FetchResource(FourCC("vers"), kDebugMenuApple);
  const int32_t size = vers ? HandleByteSize(vers) : 0;
  constexpr int32_t kShortVersionAt = 6;
  if (size > kShortVersionAt) {
    const auto* p = reinterpret_cast<const uint8_t*>(*vers) + kShortVersionAt;
    if (kShortVersionAt + 1 + p[0] <= size) {
      Str255 version = {0};
      BytesToPString(p + 1, p[0], version);
      AppendPString(out, version);
    }
  }
}

void DebugMenuChoice(int16_t menu, int16_t item) {
  TraceOptions& o = State().options;
  if (menu == kDebugMenuApple && item == 1) {  // the about box, closed by its button
    Str255 text = {0};
    DebugAboutText(text);
    OdbcDialog about;
    if (about.Open(kAboutDialog)) {
      about.SetText(2, text);
      while (about.Next() > kCancelItem) {
      }
    }
    return;
  }
  if (menu == kDebugMenuFile) {
    switch (item) {
      case 1: (void)StartLogFile(reinterpret_cast<ConstStringPtr>("")); break;  // no file: the log goes on
      case 2: StopLogFile(); break;
      case 3: ClearLog(); break;
      case 8: DebugWindowClose(); return;
      default: break;  // page setup and printing go through the layer's print driver
    }
  } else if (menu == kDebugMenuOptions) {
    switch (item) {
      case 1: o.calls = !o.calls; break;
      case 2: o.results = !o.results; break;
      case 3: o.errors = !o.errors; break;
      case 4: o.processNumbers = !o.processNumbers; break;
      case 6: SetAll(false); break;
      case 7: SetAll(true); break;
      case 9: o.stopOnError = !o.stopOnError; break;
      case 50: o.spare = !o.spare; break;
      default: break;
    }
  }
  UpdateDebugMenus();
}

void UpdateDebugMenus() {
  DebugState& s = State();
  if (MenuHandle file = s.menus[1]) {
    Enable(file, 1, s.logFile == 0);
    Enable(file, 2, s.logFile != 0);
    Enable(file, 6, s.log != nullptr && s.log->teLength > 0);
  }
  if (MenuHandle options = s.menus[2]) {
    const TraceOptions& o = s.options;
    SetMenuItemCheck(options, 1, o.calls);
    SetMenuItemCheck(options, 2, o.results);
    SetMenuItemCheck(options, 3, o.errors);
    SetMenuItemCheck(options, 4, o.processNumbers);
    SetMenuItemCheck(options, 9, o.stopOnError);
    Enable(options, 6, !FourFlags(false));
    Enable(options, 7, !FourFlags(true));
  }
}

bool StartLogFile(ConstStringPtr name) {
  DebugState& s = State();
  if (s.logFile != 0) return true;
  Str255 chosen = {0};
  CopyPString(name, chosen);
  if (chosen[0] == 0 && !ChooseFile(true, "Text\0*.txt\0", kLogPromptItem, 0, chosen)) return false;
  FileSpec spec{};
  const OSErr made = MakeFileSpec(0, 0, chosen, &spec);
  if (made != 0 && made != -43) return false;
  if (CreateFileReplacing(&spec, kLogCreator, kLogType) != 0) return false;
  int16_t file = 0;
  if (OpenDataForkFromSpec(&spec, kReadWritePermission, &file) != 0) return false;
  if (SetFileLength(file, 0) != 0) {
    (void)FSClose(file);  // nothing was written to it
    return false;
  }
  s.logFile = file;
  if (s.log != nullptr && s.log->teLength > 0)
    if (const Handle chars = TextEditTextHandle(s.log)) WriteLogFileLines(*chars, s.log->teLength);
  return s.logFile != 0;
}

void StopLogFile() {
  DebugState& s = State();
  if (s.logFile == 0) return;
  if (FSClose(s.logFile) != 0) ReportPluginError(kErrLogFile);
  s.logFile = 0;
}

bool LogFileOpen() { return State().logFile != 0; }

void ClearLog() {
  TextEditRecord* te = State().log;
  if (te == nullptr) return;
  TextEditSetText("", 0, te);
  ScrollToEnd();
}

TextEditRecord* DebugLog() { return State().log; }

void AttachDebugLog(TextEditRecord* log) {
  DebugState& s = State();
  if (s.ownsLog && s.log != nullptr && s.log != log) TextEditDispose(s.log);
  s.log = log;
  s.ownsLog = false;
  s.options = TraceOptions{};
}

}  // namespace qzodbc
