/*
 * Keeps the trace log in a window with its own scroll bar and menus, and on request copies it to a
 * file or prints it. DebugWindowRequest has the host start DebugProcess, which makes the window
 * and handles its events until running is cleared. DebugAppend adds text at the end of the log,
 * shortening the front when it grows too long, and Insert passes the same text to the log file.
 * Everything shares one DebugState. DebugWindowClose can be reached from a click, a menu or
 * another process's turn, so log and window must be tested again after any call that may close
 * them or yield.
 */
#include "plugins/qzodbc/odbc_debug.h"

#include <cstring>
#include <string>

#include "framework/framework.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/mem/handles.h"
#include "platform/base/endian.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/print_driver.h"
#include "platform/tbx/window_tracking.h"
#include "platform/tbx/window_zoom.h"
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

constexpr int16_t kProcessNameItem = 23;
constexpr int16_t kAboutLabelItem = 22;
constexpr int16_t kAboutDialog = 11776;
constexpr int16_t kLogPromptItem = 27;
constexpr int32_t kProcessStack = -16000;
constexpr int16_t kLogFont = 3;
constexpr int16_t kLogSize = 11;  // the log font: insertions are made in it
constexpr OSType kLogType = 0x54455854;     // 'TEXT'
constexpr OSType kLogCreator = 0x74747874;  // 'ttxt'
// 0x500 is 1280, the version InitialiseState also checks; there an older host is reported, here it
// gets no debug window.
constexpr int16_t kMinHostForProcess = 0x500;

// Turns the teardown gives the debug process to end.
constexpr int32_t kProcessEndTurns = 200;

// A log can be there without a window (see AttachDebugLog), and a window without a log when memory
// was short, so neither pointer proves the other. ownsLog decides whether the text record is
// disposed of here.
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
  ControlHandle scrollBar = nullptr; // the window's, disposed of with it
  Handle printRecord = nullptr;      // made on first use, kept until teardown
  int16_t option = 0;                // the options dialog's choice
  Rect unzoomed{};                   // the content's global place before a zoom
};

// A static inside the function is made at the first call, so it does not depend on the order in
// which other files initialise theirs.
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
  // The count comes back as the bytes really written, so a short write is treated as a failed one.
  if (FSWrite(s.logFile, &count, bytes) != 0 || count != length) {
    (void)FSClose(s.logFile);  // the write already failed: the report below says so
    // Cleared before the report, so that nothing logged during it can reach the closed file.
    s.logFile = 0;
    ReportPluginError(kErrLogFile);
  }
}

// The record ends its lines with CR alone (LF would show as a character);
// the file gets CR LF for each.
void WriteLogFileLines(const char* text, int32_t length) {
  int32_t from = 0;
  // "ab\rcd" is written as "ab", CR LF, "cd". The loop also ends when a failed write has closed
  // the file, and the last write then does nothing.
  for (int32_t i = 0; i < length && State().logFile != 0; ++i) {
    if (text[i] != '\r') continue;
    WriteLogFile(text + from, i - from);
    WriteLogFile("\r\n", 2);
    from = i + 1;
  }
  WriteLogFile(text + from, length - from);
}

// Needs a log; DebugAppend has checked that. The selection goes to the end first, so text the user
// has selected is not replaced, and the style set on this empty selection applies to the insertion
// that follows.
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

// Gives 0 for a log without lines, so callers must test it before they divide by it.
int32_t LogLineHeight(TextEditRecord* te) { return te->nLines > 0 ? TextEditLineHeight(0, 0, te) : 0; }

int16_t LogScrollMaximum(TextEditRecord* te) {
  return DebugScrollMaximum(te->nLines, LogLineHeight(te), te->viewRect.bottom - te->viewRect.top);
}

void ScrollToEnd() {
  TextEditRecord* te = State().log;
  const int16_t maximum = LogScrollMaximum(te);
  // The maximum is set before the value, because a control keeps its value within its range and
  // would hold back a higher line.
  if (ControlHandle bar = State().scrollBar) SetControlRecordMaximum(bar, maximum);
  DebugScrollToLine(maximum);
}

// The text and the scroll bar in the window's content: the text inset by 5
// (21 at the right, where the bar stands down to 14 above the bottom), its
// view a whole number of lines.
void LayOutWindow() {
  DebugState& s = State();
  if (s.window == nullptr) return;
  const Rect& content = s.window->port.portRect;
  if (s.scrollBar != nullptr) {
    MoveControlRecord(s.scrollBar, int16_t(content.right - 16), int16_t(content.top - 1));
    // In a content 300 high the bar starts at -1 and is 287 long, so it ends at 286, 14 above the
    // bottom, and leaves the corner to the grow box.
    SizeControlRecord(s.scrollBar, 16, int16_t(content.bottom - content.top - 13));
  }
  TextEditRecord* te = s.log;
  // An attached log has a layout of its own, which the window must not change.
  if (te == nullptr || !s.ownsLog) return;
  Rect text{int16_t(content.top + 5), int16_t(content.left + 5), int16_t(content.bottom - 5),
            int16_t(content.right - 21)};
  const int32_t line = LogLineHeight(te);
  // Integer division drops the part line: 290 high with lines of 14 gives 20 lines, or 280.
  if (line > 0) text.bottom = int16_t(text.top + (text.bottom - text.top) / line * line);
  te->viewRect = text;
  te->destRect = text;
  // A new width breaks the lines elsewhere and so changes their number, which ScrollToEnd reads
  // next.
  TextEditRelayout(te);
  ScrollToEnd();
}

void DrawWindow() {
  DebugState& s = State();
  if (s.window == nullptr) return;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&s.window->port);
  EraseRectArea(&s.window->port.portRect);
  if (s.scrollBar) DrawControlRecord(s.scrollBar);
  if (s.log) TextEditUpdate(&s.window->port.portRect, s.log);
  SetCurrentPort(saved);
}

// The scroll bar's action while an arrow or a page is held.
void ScrollAction(ControlHandle bar, int16_t part) {
  TextEditRecord* te = State().log;
  if (te == nullptr || part == 0) return;
  const int32_t line = LogLineHeight(te);
  // A view 280 high with lines of 14 holds 20 lines; without a line height a page counts as one
  // line.
  const int16_t perView = int16_t(line > 0 ? (te->viewRect.bottom - te->viewRect.top) / line : 1);
  const int16_t value = DebugScrollTarget(part, GetControlRecordValue(bar), GetControlRecordMaximum(bar), perView);
  SetControlRecordValue(bar, value);
  DebugScrollToLine(value);
}

// True when calls, results, errors and spare all equal `on`. UpdateDebugMenus uses it to dim the
// item that would change none of these four.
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
// The fixed part before the title: 8 bytes of bounds, 2 each for definition, visible and close
// box, and 4 that stay zero.
constexpr int16_t kWindowBytes = 18;
constexpr int16_t kSavedWindowMargin = 5;

// Writes to place only when it answers true, so the caller's default stands otherwise. Once the
// preferences file is open, every way out selects the former resource file again and closes this
// one.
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
      // A window no more than 10 high or wide has nothing left after the inset and is refused. On
      // a screen 1024 wide a left edge of 1022 becomes 1027 and is refused too, as too little
      // would show to drag it back.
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
  // LocalToGlobalPoint works in the current port, so the window's own must be set while the
  // corners are converted.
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
  // The old entry is removed first, so that one resource has this id. Once removed, its handle no
  // longer belongs to the file and has to be freed here.
  if (Handle old = FetchResourceFromCurrent(FourCC("WIND"), kSavedWindow)) {
    RemoveResourceEntry(old);
    FreeHandle(old);
  }
  // Room for the fixed part, the title's length byte and its characters: a title of 12 takes 18 +
  // 1 + 12 = 31 bytes.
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
    // The resource file takes over the handle, so it is not freed here. The literal is split after
    // the length byte because D is a hex digit and would join the escape.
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
  // The closing zero must lie within the block and its first 255 bytes; without it, making the
  // string below would read on past the block.
  const void* end = size > 0 ? std::memchr(*h, 0, size_t(size < kLongestHelpName ? size : kLongestHelpName)) : nullptr;
  if (end == nullptr) {
    SysBeep(1);
    return;
  }
  const std::string file(static_cast<const char*>(*h));
  WindowPtr front = FrontWindow();
  (void)win::WinHelpA(front ? NativeWindowHandle(front) : nullptr, file.c_str(), win::HELP_CONTENTS, 0);
}

// A press in the debug window: the scroll bar, the drag bar, the close,
// zoom and grow boxes; a press in another window brings it forward unless
// the front one is modal.
constexpr Rect kDragLimits{0, 0, 5000, 5000};
constexpr Rect kGrowLimits{50, 50, 4000, 4000};

// The content region is in global coordinates, unlike portRect, so moves and zooms start from it.
Rect GlobalContent(WindowPtr window) {
  Rect r{};
  RegionBounds(window->contRgn, &r);
  return r;
}

// Zoomed out, the window fills the main screen below the menu bar; zoomed
// in, it goes back where it was.
void ZoomDebugWindow(WindowPtr window, int16_t part) {
  DebugState& s = State();
  Rect to = s.unzoomed;
  if (part == kInZoomOut) {
    // Kept before the move, for the zoom in that follows later.
    s.unzoomed = GlobalContent(window);
    const GDevice* screen = MainDisplayDevice();
    if (screen == nullptr) return;
    const Rect& b = screen->pixels.bounds;
    to = Rect{int16_t(b.top + kMenuBarHeight + 20), int16_t(b.left + 4), int16_t(b.bottom - 4), int16_t(b.right - 4)};
  }
  // Catches a zoom in with no kept place, all zeros, and a screen too small for the margins.
  if (to.bottom <= to.top || to.right <= to.left) return;
  MoveWindowRecord(window, to.left, to.top, false);
  ResizeWindowRecord(window, int16_t(to.right - to.left), int16_t(to.bottom - to.top), true);
  window->spareFlag = part == kInZoomOut;
}

void DebugMouseDown(const EventRecord& event) {
  DebugState& s = State();
  WindowPtr window = nullptr;
  const int16_t part = FindWindowPart(event.point, &window);
  if (window == nullptr) return;
  if (window != s.window) {
    WindowPtr front = FrontWindow();
    if (part == kInContent && front != nullptr && front->windowKind != kDialogWindowKind) SelectWindowRecord(window);
    return;
  }
  GrafPtr saved = CurrentPort();
  // GlobalToLocalPoint, InvalRect and EraseRectArea work in the current port. It is put back on
  // every way out.
  SetCurrentPort(&s.window->port);
  switch (part) {
    case kInContent: {
      // The first press just brings the window forward; the scroll bar answers from the next one.
      if (FrontWindow() != s.window) {
        SelectWindowRecord(s.window);
        break;
      }
      Point local = event.point;
      GlobalToLocalPoint(&local);
      ControlHandle bar = nullptr;
      const int16_t hit = FindControlPart(local, s.window, &bar);
      if (bar == s.scrollBar && bar != nullptr) {
        // The thumb is followed without an action and the text moves on release, while arrows and
        // pages scroll through ScrollAction for as long as the button is held.
        if (hit == kInThumbPart) {
          if (TrackControlPart(bar, local, nullptr) != 0) DebugScrollToLine(GetControlRecordValue(bar));
        } else if (hit != 0) {
          (void)TrackControlPart(bar, local, &ScrollAction);
        }
      }
      break;
    }
    case kInDrag: {
      RgnHandle outline = NewRegion(), limit = NewRegion();
      CopyRegion(s.window->strucRgn, outline);
      SetRectRegion(limit, &kDragLimits);
      const int32_t moved = DragRegionOutline(outline, event.point, limit);
      FreeRegion(outline);
      FreeRegion(limit);
      // The low half is the way across and the high half the way down, both signed: 0x0003000A
      // moves the window 10 right and 3 down.
      if (moved != kDragAbandoned && moved != 0) {
        const Rect place = GlobalContent(s.window);
        MoveWindowRecord(s.window, int16_t(place.left + int16_t(moved & 0xFFFF)),
                         int16_t(place.top + int16_t(moved >> 16)), false);
      }
      break;
    }
    case kInGoAway:
      if (TrackCloseBox(s.window, event.point)) {
        // The window's port ends with the window, so it must not stay current or be restored
        // afterwards. That is also why this case returns and skips the last line.
        SetCurrentPort(saved == &s.window->port ? nullptr : saved);
        DebugWindowClose();
        return;
      }
      break;
    case kInZoomIn:
    case kInZoomOut:
      if (TrackZoomBox(s.window, event.point, part)) {
        ZoomDebugWindow(s.window, part);
        InvalRect(&s.window->port.portRect);
        EraseRectArea(&s.window->port.portRect);
        LayOutWindow();
      }
      break;
    case kInGrow: {
      const int32_t size = TrackGrowBox(s.window, event.point, &kGrowLimits);
      // 0 means the size did not change; otherwise the low half is the width and the high half the
      // height.
      if (size != 0) {
        ResizeWindowRecord(s.window, int16_t(size & 0xFFFF), int16_t(size >> 16), true);
        InvalRect(&s.window->port.portRect);
        EraseRectArea(&s.window->port.portRect);
        LayOutWindow();
      }
      break;
    }
    default: break;
  }
  SetCurrentPort(saved);
}

// The process that holds the window; ends by itself once the window is
// closed or the server's first process is gone.
void DebugProcess() {
  // DebugWindowRequest sets running after the host's call has returned, and the test below needs
  // it set; these turns come before that test.
  for (int32_t i = 0; i < 4; ++i) {
    EntryParamBlock b{};
    // A refused turn only opens the window sooner.
    (void)CallHost(EX_PROCESS_YIELD, &b);
  }
  DebugState& s = State();
  // Top, left, bottom, right: a content 520 wide and 300 high.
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
    const Rect& content = s.window->port.portRect;
    // The bar and the text are placed with the same sums as in LayOutWindow; a change to one must
    // be made in the other as well.
    Rect bar{int16_t(content.top - 1), int16_t(content.right - 16), int16_t(content.bottom - 14),
             int16_t(content.right)};
    s.scrollBar = NewControlRecord(s.window, &bar, reinterpret_cast<ConstStringPtr>("\0"), true, 0, 0, 0,
                                   kScrollBarDefinition, 0);
    Rect text = content;
    text.left = int16_t(text.left + 5);
    text.top = int16_t(text.top + 5);
    text.bottom = int16_t(text.bottom - 5);
    text.right = int16_t(text.right - 21);
    // A text record draws in the port that is current when it is made, so the window's port is set
    // above and put back just after.
    s.log = TextEditNewStyled(&text, &text);
    SetCurrentPort(saved);
    s.ownsLog = s.log != nullptr;
    s.options = TraceOptions{};
    // Without a log the loop below is not entered, and the window is taken down again at once.
    if (s.log == nullptr) ReportPluginError(kErrMemory);
    InstallDebugMenus();
    UpdateDebugMenus();
  }
  // Tested again after each event, since a click or a menu choice may have closed the window and
  // cleared both.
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
    const uint16_t mask = EventMaskOf(kUpdateEvent) | EventMaskOf(kKeyDown) | EventMaskOf(kMouseDown) |
                          EventMaskOf(kActivateEvent);
    // The window may have been closed during the yield above, so it is tested before an event is
    // taken for it.
    if (s.window == nullptr || !NextEvent(mask, &event)) continue;
    if (event.kind == kMouseDown) {
      DebugMouseDown(event);
    } else if (event.kind == kActivateEvent && reinterpret_cast<WindowPtr>(event.message) == s.window) {
      // Bit 0 of the modifiers tells activation from deactivation; the bar is dimmed while the
      // window is not the front one.
      if (s.scrollBar) HiliteControlRecord(s.scrollBar, (event.modifiers & 1) ? 0 : kControlInactive);
    } else if (event.kind == kKeyDown && (event.message & 0xFF) == kHelpKey) {
      ShowDebugHelp();
    } else if (event.kind == kKeyDown && (event.modifiers & kCommandKey) != 0) {
      const int32_t choice = MenuKeyChoice(uint8_t(event.message & 0xFF), false, false);
      // The menu's id is in the high half and the item in the low half; 0 means that no item has
      // this key.
      if (choice != 0) DebugMenuChoice(int16_t(choice >> 16), int16_t(choice & 0xFFFF));
    } else if (event.kind == kUpdateEvent && reinterpret_cast<WindowPtr>(event.message) == s.window &&
               s.log != nullptr) {
      // Between these two calls drawing is limited to the part that needs it. Without them the
      // area would stay marked and the update event would come again and again.
      BeginWindowUpdate(s.window);
      DrawWindow();
      EndWindowUpdate(s.window);
    }
  }
  // Closed by the user, a command or teardown, the window is gone already;
  // still there, the server is going down: its place is kept for next time.
  if (s.window != nullptr) {
    SaveWindowPlace(s.window, title);
    DebugWindowClose();
  }
  // Cleared after the window and the log are gone, because DebugProcessWaitEnd stops waiting on
  // it; nothing that uses the state may follow.
  s.processAlive = false;
  EntryParamBlock end{};
  // This process ends here whatever the host answers.
  (void)CallHost(EX_TERMINATE_PROCESS, &end);
}

}  // namespace

TraceOptions& Trace() { return State().options; }

// Counts the characters to cut from the front so that the incoming ones fit under the cap. The cut
// goes on to just after the next CR, so the log still starts with a whole line: 10 too many with
// the next CR at offset 24 cuts 25. If no CR follows, the whole log goes.
int32_t LogCutLength(const char* log, int32_t length, int32_t incoming) {
  const int32_t excess = length + incoming - kDebugLogCap;
  if (excess <= 0) return 0;
  // The new text alone fills the cap, so all of the old goes; this also keeps the search below
  // from a length of zero or less.
  if (excess >= length) return length;
  const void* cr = std::memchr(log + excess, '\r', size_t(length - excess));
  return cr ? int32_t(static_cast<const char*>(cr) - log) + 1 : length;
}

// Without a log the text is dropped, and a negative length counts as none. Old lines are cut
// before the new text goes in. The cut concerns the window's text alone: what was written to the
// log file stays there.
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

// The highest first line, with one blank line allowed after the end: 100 lines of 14 in a view of
// 280 give 101 * 14 - 280 + 1 = 1135, and 1135 / 14 = 81. A log that fits gives 0. The limit of
// 32767 is what a 16-bit control value can hold.
int16_t DebugScrollMaximum(int32_t lines, int32_t lineHeight, int32_t viewHeight) {
  if (lineHeight <= 0) return 0;
  const int32_t pixels = (lines + 1) * lineHeight - viewHeight + 1;
  if (pixels < 0) return 0;
  const int32_t maximum = pixels / lineHeight;
  return int16_t(maximum > 32767 ? 32767 : maximum);
}

int16_t DebugScrollTarget(int16_t part, int16_t value, int16_t maximum, int16_t linesPerView) {
  int32_t target = value;
  switch (part) {
    case kInUpArrowPart: target -= 1; break;
    case kInDownArrowPart: target += 1; break;
    case kInPageUpPart: target -= linesPerView > 0 ? linesPerView : 1; break;
    case kInPageDownPart: target += linesPerView > 0 ? linesPerView : 1; break;
    default: return value;
  }
  if (target > maximum) target = maximum;
  if (target < 0) target = 0;
  return int16_t(target);
}

void DebugScrollToLine(int16_t line) {
  DebugState& s = State();
  TextEditRecord* te = s.log;
  if (te == nullptr) return;
  if (s.scrollBar != nullptr) SetControlRecordValue(s.scrollBar, line);
  const int32_t dv = te->viewRect.top - line * LogLineHeight(te) - te->destRect.top;
  if (dv != 0) TextEditScroll(0, int16_t(dv), te);
}

namespace {

constexpr int16_t kOptionsDialog = 13270;
constexpr int16_t kFirstOptionButton = 4;

// The print record, made on first use with the printer's defaults; null
// when the driver is not open or memory is short.
Handle PrintRecord() {
  DebugState& s = State();
  if (s.printRecord == nullptr) {
    s.printRecord = AllocZeroedHandle(kPrintDriverRecordBytes);
    if (s.printRecord != nullptr) PrintDefault(s.printRecord);
  }
  return s.printRecord;
}

}  // namespace

// The choices stay in the shared print record, so the next DebugPrintLog uses them, until
// DebugWindowClose frees it.
void DebugPageSetup() {
  PrintOpenDriver();
  if (PrintLastError() != 0) return;  // no printer: nothing to set up
  if (Handle record = PrintRecord()) (void)PrintStyleDialog(record);
  PrintCloseDriver();
}

// Prints with the log's own text record: its port and rectangles are turned to the page and put
// back afterwards. Until then the record does not match the window, so nothing may be appended or
// scrolled in between.
void DebugPrintLog() {
  TextEditRecord* te = State().log;
  if (te == nullptr || te->teLength == 0) return;
  PrintOpenDriver();
  if (PrintLastError() != 0) return;
  Handle record = PrintRecord();
  if (record != nullptr && PrintJobDialog(record)) {
    GrafPtr saved = CurrentPort();
    const Rect dest = te->destRect, view = te->viewRect;
    GrafPtr savedPort = te->inPort;
    if (GrafPtr port = PrintOpenDocument(record)) {
      // The page's rectangle, a whole number of lines high.
      Rect page = port->portRect;
      te->inPort = port;
      te->destRect = page;
      te->viewRect = page;
      // The page's width breaks the lines anew, so the line height and the number of lines are
      // read after this.
      TextEditRelayout(te);
      const int32_t line = LogLineHeight(te);
      const int32_t lines = line > 0 ? (page.bottom - page.top) / line : 0;
      if (lines > 0) {
        // Cut to whole lines, so that no line is split between two pages.
        page.bottom = int16_t(page.top + lines * line);
        te->viewRect = page;
        const int32_t total = TextEditLineHeight(0, te->nLines - 1, te);
        const int32_t pageHeight = lines * line;
        // 100 lines of 14 make 1400; with 700 to a page the loop runs for 0 and 700, two pages. A
        // printing error or a cancelled job ends it early.
        for (int32_t scrolled = 0; scrolled < total && PrintLastError() == 0; scrolled += pageHeight) {
          // The text moves up a page at a time, drawn only into the open page.
          te->destRect.top = int16_t(page.top - scrolled);
          te->destRect.bottom = int16_t(te->destRect.top + (dest.bottom - dest.top));
          PrintOpenPage(port);
          if (PrintLastError() != 0) break;
          SetCurrentPort(port);
          TextEditUpdate(&page, te);
          SetCurrentPort(saved);
          PrintClosePage(port);
        }
      }
      // Reached after an error in the loop too, so an opened document is closed in either case.
      PrintCloseDocument(port);
      PrintSpoolFile(record);
      te->inPort = savedPort;
      // The old rectangle brings back the scroll position as well as the width; the layout that
      // follows breaks the lines for the window again.
      te->destRect = dest;
      te->viewRect = view;
      TextEditRelayout(te);
    }
    SetCurrentPort(saved);
  }
  PrintCloseDriver();
}

int16_t DebugOption() { return State().option; }

// Each item from 4 to the dialog's last is taken as a radio button, item 4 being choice 0 and item
// 6 choice 2, so the dialog can have no other items after them. Clicks change a local copy until
// OK stores it.
int16_t DebugOptionsDialog() {
  DebugState& s = State();
  OdbcDialog d;
  if (!d.Open(kOptionsDialog)) return s.option;
  const int16_t count = CountDialogItems(d.Window());
  int16_t chosen = s.option;
  auto show = [&] {
    for (int16_t item = kFirstOptionButton; item <= count; ++item)
      d.SetChecked(item, item - kFirstOptionButton == chosen);
  };
  show();
  int16_t hit = 0;
  while ((hit = d.Next()) != kOkItem && hit != kCancelItem) {
    if (hit >= kFirstOptionButton) {
      chosen = int16_t(hit - kFirstOptionButton);
      show();
    }
  }
  if (hit == kOkItem) s.option = chosen;  // Cancel gives back the former one
  return s.option;
}

// True for an attached log too, even when there is no window.
bool DebugWindowOpen() { return State().log != nullptr; }
bool DebugWindowRequested() { return State().requested; }

void DebugWindowRequest() {
  DebugState& s = State();
  s.requested = true;
  if (s.window != nullptr) {
    SelectWindowRecord(s.window);
    return;
  }
  // running without a window means the process has been started but has not made its window yet; a
  // second one must not be started.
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

// Ends the window and the process's loop, whoever calls it. A second call finds nothing left and
// returns early.
void DebugWindowClose() {
  DebugState& s = State();
  s.requested = false;
  // Stands before the early return, because it can exist when log and window do not.
  if (s.printRecord != nullptr) FreeHandle(s.printRecord);
  s.printRecord = nullptr;
  if (s.log == nullptr && s.window == nullptr) return;
  s.running = false;
  StopLogFile();
  // An attached log belongs to whoever attached it and is merely let go.
  if (s.ownsLog) TextEditDispose(s.log);
  s.log = nullptr;
  s.ownsLog = false;
  // Before the window, which would take its controls with it and leave this handle pointing at
  // nothing.
  if (s.scrollBar != nullptr) DisposeControlRecord(s.scrollBar);
  s.scrollBar = nullptr;
  if (s.window != nullptr) DisposeWindowRecord(s.window);
  s.window = nullptr;
  RemoveDebugMenus();
}

void InstallDebugMenus() {
  DebugState& s = State();
  for (int16_t i = 0; i < 3; ++i) {
    // Menus already there are kept, so a second call adds no doubles and fills in one that failed
    // to load before.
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
    // Out of the bar first, so that the bar does not hold a menu that is disposed of.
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
    // The short version is a length byte at offset 6 and its characters. It is used if it lies
    // wholly within the resource: 5 characters need at least 12 bytes.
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
      case 5: DebugPageSetup(); break;
      case 6: DebugPrintLog(); break;
      // Returns at once, since closing has removed the menus that are updated below.
      case 8: DebugWindowClose(); return;
      default: break;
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
      case 51: (void)DebugOptionsDialog(); break;
      default: break;
    }
  }
  UpdateDebugMenus();
}

// Ticks and dims from the present state, so it has to be called again after a change; a menu that
// is not installed is skipped.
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

// With a file already open the name is ignored and the answer is true. An empty name asks the
// user, and a file that exists is replaced.
bool StartLogFile(ConstStringPtr name) {
  DebugState& s = State();
  if (s.logFile != 0) return true;
  Str255 chosen = {0};
  CopyPString(name, chosen);
  if (chosen[0] == 0 && !ChooseFile(true, "Text\0*.txt\0", kLogPromptItem, 0, chosen)) return false;
  FileSpec spec{};
  const OSErr made = MakeFileSpec(0, 0, chosen, &spec);
  // -43 is "file not found", which is expected for a new file.
  if (made != 0 && made != -43) return false;
  if (CreateFileReplacing(&spec, kLogCreator, kLogType) != 0) return false;
  int16_t file = 0;
  if (OpenDataForkFromSpec(&spec, kReadWritePermission, &file) != 0) return false;
  if (SetFileLength(file, 0) != 0) {
    (void)FSClose(file);  // nothing was written to it
    return false;
  }
  s.logFile = file;
  // What the window already shows is written first, so the file holds the log from there on.
  if (s.log != nullptr && s.log->teLength > 0)
    if (const Handle chars = TextEditTextHandle(s.log)) WriteLogFileLines(*chars, s.log->teLength);
  // Writing that text may have failed and closed the file, so the answer comes from the state.
  return s.logFile != 0;
}

void StopLogFile() {
  DebugState& s = State();
  if (s.logFile == 0) return;
  if (FSClose(s.logFile) != 0) ReportPluginError(kErrLogFile);
  s.logFile = 0;
}

bool LogFileOpen() { return State().logFile != 0; }

// Empties the window's text; an open log file keeps its contents and goes on.
void ClearLog() {
  TextEditRecord* te = State().log;
  if (te == nullptr) return;
  TextEditSetText("", 0, te);
  ScrollToEnd();
}

TextEditRecord* DebugLog() { return State().log; }

// The caller keeps ownership of the record, and null detaches it. A log made here is disposed of,
// unless it is the very one passed in, which then becomes the caller's. The trace options go back
// to their defaults.
void AttachDebugLog(TextEditRecord* log) {
  DebugState& s = State();
  if (s.ownsLog && s.log != nullptr && s.log != log) TextEditDispose(s.log);
  s.log = log;
  s.ownsLog = false;
  s.options = TraceOptions{};
}

}  // namespace qzodbc
