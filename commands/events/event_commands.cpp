#include "commands/events/event_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/shell_services.h"
#include "forms/forms.h"
#include "foundation/resources/res_access.h"
#include "foundation/text/window_input.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/events.h"
#include "platform/tbx/menus.h"
#include "platform/time/clock.h"
#include "platform/ui/input.h"
#include "platform/ui/native_windows.h"

namespace {

constexpr int16_t kDefaultBeepTicks = 30;
constexpr uint8_t kShiftKeyCode = 56;
constexpr uint8_t kControlKeyCode = 59;
constexpr uint8_t kOptionKeyCode = 58;
constexpr uint8_t kCommandKeyCode = 55;
constexpr int32_t kMenuItemMax = 255;
constexpr ResType kCursorType = FourCC("CURS");
constexpr ResType kPopUpMenuType = FourCC("MENU");

int32_t EventLong(CommandFrame* f, int16_t n, int32_t absent = 0) {
  int32_t v = absent;
  if (n > f->count) return absent;
  const TaggedValue* value = CommandParamValue(f, n);
  if (value && value->tag == kTagReal) {
    const double x = std::round(CommandParamReal(f, n));
    return std::isfinite(x) && x >= -2147483648.0 && x <= 2147483647.0 ? int32_t(x) : 0;
  }
  CommandParamWholeNumber(f, n, &v);
  return v;
}

void CMD_BEEP(CommandFrame* f) {
  int16_t ticks = kDefaultBeepTicks;
  if (f->count >= 1) ticks = int16_t(EventLong(f, 1));
  if (ticks < 1) return;
  SysBeep(ticks);
}

// No sound can be played here: the name is read and nothing is heard.
void CMD_PLAY_SOUND(CommandFrame* f) {
  Str255 name;
  CommandParamText(f, 1, name);
}

void CMD_TICKS(CommandFrame* f) { SetResultLong(f, int32_t(CurrentTicks())); }
void CMD_MILLISECONDS(CommandFrame* f) { SetResultLong(f, int32_t(CurrentMilliseconds())); }

EventRecord NewEvent(int16_t kind, int32_t message, uint32_t ticks, Point where, uint16_t modifiers) {
  EventRecord e{};
  e.kind = kind;
  e.message = message;
  e.ticks = ticks;
  e.point = where;
  e.modifiers = modifiers;
  return e;
}

void CMD_POST_KEY(CommandFrame* f) {
  const CommandShellServices& shell = CommandShell();
  const EventRecord key =
      NewEvent(kKeyDown, EventLong(f, 1), CurrentTicks(), Point{0, 0}, uint16_t(EventLong(f, 2)));
  int16_t process = 0;
  if (f->count >= 3) {
    process = int16_t(EventLong(f, 3));
  } else if (int16_t suspending = shell.suspendingProcess(); suspending != 0) {
    process = suspending;
  } else if (int16_t target = shell.keyTargetProcess(); target != 0) {
    process = target;
  } else {
    process = shell.runningProcess();
  }
  if (process > 0) shell.postEventToProcess(&key, process);
}

// The window of the form the running method belongs to, null when none.
WindowPtr RunningFormWindow() {
  if (!ExecutionContext || !ExecutionContext->formWindow) return nullptr;
  return static_cast<FormWindow*>(ExecutionContext->formWindow)->window;
}

// The first visible window, front first, that the process owns.
WindowPtr FirstVisibleWindowOf(int16_t process) {
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow)
    if (w->visible && CommandShell().windowProcess(w) == process) return w;
  return nullptr;
}

void LocalToGlobalIn(WindowPtr window, Point* point) {
  const GrafPtr saved = CurrentPort();
  if (window) SetCurrentPort(&window->port);
  if (CurrentPort()) LocalToGlobalPoint(point);
  SetCurrentPort(saved);
}

void CMD_POST_CLICK(CommandFrame* f) {
  const CommandShellServices& shell = CommandShell();
  Point where{int16_t(EventLong(f, 2)), int16_t(EventLong(f, 1))};
  const int16_t running = shell.runningProcess();
  int16_t process = running;
  bool local = true;
  if (f->count == 3 && CommandParamIsKeyword(f, 3)) {
    local = false;
  } else if (f->count >= 3) {
    process = int16_t(EventLong(f, 3));
    local = f->count < 4;
  }
  if (local) {
    WindowPtr window = process == running ? nullptr : FirstVisibleWindowOf(process);
    if (!window) window = RunningFormWindow();
    LocalToGlobalIn(window, &where);
  }
  const EventRecord click = NewEvent(kMouseDown, 0, CurrentTicks(), where, 0);
  if (process > 0) shell.postEventToProcess(&click, process);
}

void CMD_POST_EVENT(CommandFrame* f) {
  const CommandShellServices& shell = CommandShell();
  const Point where{int16_t(EventLong(f, 5)), int16_t(EventLong(f, 4))};
  const EventRecord e = NewEvent(int16_t(EventLong(f, 1)), EventLong(f, 2), uint32_t(EventLong(f, 3)), where,
                                 uint16_t(EventLong(f, 6)));
  const int16_t process = f->count >= 7 ? int16_t(EventLong(f, 7)) : shell.runningProcess();
  if (process > 0) shell.postEventToProcess(&e, process);
}

void CMD_GET_MOUSE(CommandFrame* f) {
  Point where{0, 0};
  GetMousePoint(&where);
  if (f->count >= 4 && CommandParamIsKeyword(f, 4) && CurrentPort()) LocalToGlobalPoint(&where);
  const bool swapped = win::GetSystemMetrics(win::SM_SWAPBUTTON) != 0;
  const bool left = (win::GetAsyncKeyState(win::VK_LBUTTON) & 0x8000) != 0;
  const bool right = (win::GetAsyncKeyState(win::VK_RBUTTON) & 0x8000) != 0;
  const bool primary = swapped ? right : left;
  const bool secondary = swapped ? left : right;
  SetParamVariableLong(f, 1, where.h);
  SetParamVariableLong(f, 2, where.v);
  SetParamVariableLong(f, 3, (primary ? 1 : 0) | (secondary ? 2 : 0));
}

void CMD_SET_CURSOR(CommandFrame* f) {
  const int32_t id = f->count >= 1 ? EventLong(f, 1) : 0;
  if (id == 0) return SetCursorForWindow(nullptr, nullptr);
  Handle data = RFGetResourceQuiet(kCursorType, int16_t(id));
  if (!data) data = LoadCursorResource(int16_t(id));
  if (!data || *data == nullptr || HandleByteSize(data) < kCursorResourceBytes) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*data);
  Cursor cursor{};
  for (int i = 0; i < 16; ++i) {
    cursor.data[i] = LoadBE16(bytes + 2 * i);
    cursor.mask[i] = LoadBE16(bytes + 32 + 2 * i);
  }
  cursor.hotSpot.v = int16_t(LoadBE16(bytes + 64));
  cursor.hotSpot.h = int16_t(LoadBE16(bytes + 66));
  SetCursorForWindow(&cursor, nullptr);
}

bool KeyCodeDown(uint8_t code) {
  KeyMap keys{};
  ReadKeyboardState(keys);
  return (keys[code / 8] >> (code % 8)) & 1;
}

void CMD_SHIFT_KEY_DOWN(CommandFrame* f) { SetResultBoolean(f, KeyCodeDown(kShiftKeyCode)); }
void CMD_CONTROL_KEY_DOWN(CommandFrame* f) { SetResultBoolean(f, KeyCodeDown(kControlKeyCode)); }
// CMD_OPTION_KEY_DOWN and CMD_ALT_KEY_DOWN ask for the same key, as do
// CMD_COMMAND_KEY_DOWN and CMD_CTRL_KEY_DOWN.
void CmdOptionKeyDown(CommandFrame* f) { SetResultBoolean(f, KeyCodeDown(kOptionKeyCode)); }
void CmdCommandKeyDown(CommandFrame* f) { SetResultBoolean(f, KeyCodeDown(kCommandKeyCode)); }
void CMD_CAPS_LOCK_DOWN(CommandFrame* f) { SetResultBoolean(f, (win::GetKeyState(win::VK_CAPITAL) & 0xFF) != 0); }

void AppendPopUpItem(MenuHandle menu, const uint8_t* chars, int32_t length) {
  Str255 item;
  item[0] = uint8_t(length);
  std::memcpy(item + 1, chars, size_t(length));
  AppendMenuItems(menu, item);
}

void CMD_POP_UP_MENU(CommandFrame* f) {
  Handle text = CommandParamTextHandle(f, 1);
  if (!text) return SetResultLong(f, 0);
  const int32_t defaultItem = f->count >= 2 ? EventLong(f, 2) : 1;
  int16_t id = UniqueResourceId(kPopUpMenuType);
  while (FindMenuById(id)) ++id;
  MenuHandle menu = NewMenuRecord(id, reinterpret_cast<ConstStringPtr>("\x00"));
  if (!menu) {
    FreeHandle(text);
    return SetResultLong(f, 0);
  }
  const int32_t size = HandleByteSize(text);
  const auto* chars = reinterpret_cast<const uint8_t*>(*text);
  int32_t start = 0;
  for (int32_t i = 0; i < size; ++i) {
    if (chars[i] == ';') {
      AppendPopUpItem(menu, chars + start, i - start);
      start = i + 1;
    } else if (i + 1 - start == kMenuItemMax) {
      AppendPopUpItem(menu, chars + start, kMenuItemMax);
      start = i + 1;
    }
  }
  if (size > start) AppendPopUpItem(menu, chars + start, size - start);
  FreeHandle(text);
  // A pop-up menu: findable while shown, never part of the bar.
  InsertHierarchicalMenu(menu);
  Point mouse{0, 0};
  GetMousePoint(&mouse);
  if (CurrentPort()) LocalToGlobalPoint(&mouse);
  const int16_t marked = int16_t(std::clamp<int32_t>(defaultItem, 0, MenuItemCount(menu)));
  const Point where{int16_t(mouse.v + 1), int16_t(mouse.h + 1)};
  const int32_t choice = PopUpMenuChoice(menu, where, marked, 0, 0, true);
  RemoveMenuFromBar(id);
  DisposeMenuRecord(menu);
  SetResultLong(f, int16_t(choice & 0xFFFF));
}

}  // namespace

void RegisterEventCommands() {
  SetCommandImplementation(151, CMD_BEEP);
  SetCommandImplementation(290, CMD_PLAY_SOUND);
  SetCommandImplementation(458, CMD_TICKS);
  SetCommandImplementation(459, CMD_MILLISECONDS);
  SetCommandImplementation(465, CMD_POST_KEY);
  SetCommandImplementation(466, CMD_POST_CLICK);
  SetCommandImplementation(467, CMD_POST_EVENT);
  SetCommandImplementation(468, CMD_GET_MOUSE);
  SetCommandImplementation(469, CMD_SET_CURSOR);
  SetCommandImplementation(542, CMD_POP_UP_MENU);
  SetCommandImplementation(543, CMD_SHIFT_KEY_DOWN);
  SetCommandImplementation(544, CMD_CONTROL_KEY_DOWN);
  SetCommandImplementation(545, CmdOptionKeyDown);
  SetCommandImplementation(546, CmdCommandKeyDown);
  SetCommandImplementation(547, CMD_CAPS_LOCK_DOWN);
  SetCommandImplementation(562, CmdCommandKeyDown);
  SetCommandImplementation(563, CmdOptionKeyDown);
}
