// The window and environment commands: windows opened for the running
// process (plain, or sized and placed for a form) and pushed on its window
// stack, a form's properties, and the screen, the platform and the look.
#include <algorithm>
#include <cstring>

#include "commands/dispatch/command_frame.h"
#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/dispatch_command.h"
#include "commands/dispatch/shell_services.h"
#include "commands/records/table_parameters.h"
#include "commands/windows/window_commands.h"
#include "commands/windows/window_geometry.h"
#include "commands/windows/window_references.h"
#include "engine/engine.h"
#include "forms/forms.h"
#include "foundation/resources/font_prefs.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/text/dialog_services.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/system_settings.h"
#include "toolkit/toolkit.h"

namespace {

constexpr int32_t kOpenTitleMax = 80;
constexpr int32_t kMethodNameMax = 80;
constexpr int32_t kPlatformCode = 3;

// Position codes of the form window.
constexpr int32_t kCentredH = 0x10000, kLeftEdge = 0x20000, kRightEdge = 0x30000;
// Like the horizontal codes above, these lie past what a 16-bit coordinate can hold, so a plain
// position is not mistaken for one.
constexpr int32_t kCentredV = 0x40000, kTopEdge = 0x50000, kBottomEdge = 0x60000;
constexpr int16_t kEdgeGap = 4;

constexpr ResType kSavedPositionsType = FourCC("POSW");
// An entry is five big-endian 16-bit numbers: the user, then top, left, bottom and right.
constexpr int32_t kSavedPositionBytes = 10;

// The scheduler's kinds the window maker takes.
constexpr int32_t kDocumentKind = 1, kFloatingKind = 2, kModalKind = 4;


void CutText(StringPtr text, int32_t most) {
  if (text[0] > most) text[0] = uint8_t(most);
}

// Types 1984 to 1992 stand for 720 to 728; the sign is kept.
int32_t NormalType(int32_t type) {
  // The absolute value is mapped and the sign put back, so 1990 gives 726 and -1984 gives -720.
  const int32_t a = type < 0 ? -type : type;
  const int32_t n = a >= 1984 && a <= 1992 ? a - 1984 + 720 : a;
  return type < 0 ? -n : n;
}

// Expects a type that has been through NormalType: -1984 is floating only once it has become -720.
// The sign matters, as 2 is a document window and -2 a floating one.
int32_t KindOfType(int32_t type) {
  if (type == 1 || type == 5) return kModalKind;
  if (type < 0) {
    const int32_t a = -type;
    if (a == 2 || a == 3 || (a >= 720 && a <= 735)) return kFloatingKind;
  }
  return kDocumentKind;
}

// Opens a window in front for the running process and pushes it on the
// process's window stack over the current one; null when it cannot be
// made or pushed (nothing is left behind then).
WindowPtr PushProcessWindow(const Rect& bounds, ConstStringPtr title, int32_t type, int32_t kind, bool closeBox,
                            bool visible, ConstStringPtr closeMethod) {
  // The sign serves only to choose the kind and the close box; the window record takes the bare
  // number.
  const int16_t definition = int16_t(std::abs(type));
  WindowPtr w = NewWindowRecord(nullptr, &bounds, title, visible, definition,
                                reinterpret_cast<WindowPtr>(intptr_t(-1)), closeBox, 0);
  if (!w) return nullptr;
  CommandShell().registerWindow(w, kind);
  // The window is registered before it is pushed, so a refused push has to dispose of the record
  // again.
  if (!CommandShell().pushProcessWindow(w)) {
    DisposeWindowRecord(w);
    return nullptr;
  }
  SetCurrentPort(&w->port);
  CommandProcessBlock* block = CurrentCommandBlock();
  // The pending offsets and title serve one window and are used up here. The returns above come
  // first, so a failed attempt leaves them for the next. The flags, not the -1 values, tell
  // whether an offset is waiting.
  block->pendingWindowOffsetSet[0] = block->pendingWindowOffsetSet[1] = 0;
  block->pendingWindowOffsets[0] = block->pendingWindowOffsets[1] = -1;
  block->pendingWindowTitle[0] = 0;
  SetWindowCloseMethod(w, closeMethod);
  SetTextFont(SystemFontNumber);
  SetTextSize(SystemFontSize);
  return w;
}

void CMD_OPEN_WINDOW(CommandFrame* f) {
  FlushPendingProcessWindow();
  // Without parameters no window is made: the current one is selected again and its reference
  // answered, or 0 when it is not live.
  if (f->count == 0) {
    WindowPtr current = CommandShell().currentWindow();
    if (!IsLiveWindow(current)) return SetResultLong(f, 0);
    CommandShell().selectProcessWindow(current);
    return SetResultLong(f, WindowReferenceOf(current));
  }
  // The parameters come as left, top, right, bottom, but Rect is filled as top, left, bottom,
  // right, hence the crossed numbers.
  Rect r{ClampToShort(CommandParamLong(f, 2)), ClampToShort(CommandParamLong(f, 1)),
         ClampToShort(CommandParamLong(f, 4)), ClampToShort(CommandParamLong(f, 3))};
  int32_t type = 1;
  if (f->count >= 5) type = NormalType(CommandParamLong(f, 5));
  CommandProcessBlock* block = CurrentCommandBlock();
  Str255 title = {0};
  // A title parameter wins over the pending title even when it is empty.
  if (f->count >= 6) CommandParamText(f, 6, title);
  else std::memcpy(title, block->pendingWindowTitle, size_t(block->pendingWindowTitle[0]) + 1);
  CutText(title, kOpenTitleMax);
  Str255 method = {0};
  if (f->count >= 7) CommandParamText(f, 7, method);
  CutText(method, kMethodNameMax);
  // Only a rectangle with a real area is moved. An offset of 10 turns left 100 and right 400 into
  // 110 and 410.
  if (r.right > r.left && r.bottom > r.top) {
    // The pending offsets move the window, keeping its size.
    if (block->pendingWindowOffsetSet[0]) {
      r.left = ClampToShort(r.left + block->pendingWindowOffsets[0]);
      r.right = ClampToShort(r.right + block->pendingWindowOffsets[0]);
    }
    if (block->pendingWindowOffsetSet[1]) {
      r.top = ClampToShort(r.top + block->pendingWindowOffsets[1]);
      r.bottom = ClampToShort(r.bottom + block->pendingWindowOffsets[1]);
    }
  }
  // Positive types have a close box in any case, type 0 only when a close method is given, and
  // negative types have none.
  const bool closeBox = type > 0 || (type == 0 && method[0] != 0);
  WindowPtr w = PushProcessWindow(r, title, type, KindOfType(type), closeBox, true, method);
  SetResultLong(f, WindowReferenceOf(w));
}

// --- Forms -----------------------------------------------------------------------

// A table's form found by name and loaded; the header is the caller's.
struct LoadedForm {
  // The struct owns this handle and frees it when it goes out of scope, which covers the early
  // returns of the commands. It must not be copied, or the objects would be freed twice, and
  // pointers into the header end with it.
  Handle header = nullptr;
  int16_t resource = 0;
  int16_t firstAfterTable = 1;  // the form name's parameter
  ~LoadedForm() {
    // Freeing the form's objects: a destructor has no one to answer.
    if (header) (void)DisposeObjectList(header);
  }
  const FormHeader* Header() const { return ObjectAs<FormHeader>(header); }
  // One free dimension is enough: a form with limits on and only its width fixed can still be
  // resized. The header must be loaded.
  bool Resizable() const {
    const FormHeader* h = Header();
    return h->limitsOn && !(h->fixedWidth && h->fixedHeight);
  }
};

bool LoadNamedForm(CommandFrame* f, LoadedForm* form) {
  // The table parameter is optional. With it the form name is parameter 2 and later parameters
  // start at 3; without it the name is parameter 1 and the default table is used.
  int16_t table = 0;
  if (CommandParamTable(f, 1, &table) && table > 0) form->firstAfterTable = 2;
  else table = DefaultTable();
  if (table <= 0) return false;
  Handle descriptor = TableDescriptorOf(table);
  if (!descriptor) return false;
  Str255 name;
  CommandParamText(f, form->firstAfterTable, name);
  CutText(name, 31);
  // Form indexes start at 1, so 0 or less means the name was not found.
  const int16_t index = FindFormByName(descriptor, name);
  FormListEntry entry{};
  if (index <= 0 || !GetFormListEntry(TableFormList(descriptor), index, &entry)) return false;
  form->header = LoadFormObjects(entry.resource, nullptr, true);
  form->resource = entry.resource;
  return form->header != nullptr;
}

bool AmongParamsIsStar(CommandFrame* f, int16_t from) {
  for (int16_t n = from; n <= f->count; ++n)
    if (CommandParamIsKeyword(f, n)) return true;
  return false;
}

// The current user's saved rectangle of the form; a missing list is made
// empty for the form. False when none is saved.
bool SavedFormPosition(int16_t formId, Rect* rect) {
  // The current resource file is switched for the search and must be put back. That is why the
  // loop sets found instead of returning from inside.
  const int16_t previous = RFUseFile(StructureFileRefNum);
  // The structure's own resource, kept by the resource files.
  Handle list = RFGetResourceQuiet(kSavedPositionsType, formId);
  bool found = false;
  if (!list) {
    if (Handle empty = AllocZeroedHandle(0)) {
      // Once added, the empty list belongs to the resource files; it is freed here only when
      // adding it failed. Either way there is no saved rectangle yet.
      if (RFAddResource(empty, kSavedPositionsType, formId) != 0) FreeHandle(empty);
    }
  } else if (*list) {
    const int16_t user = CommandShell().processUser();
    // The division ignores an incomplete entry at the end: 25 bytes count as two.
    const int32_t count = HandleByteSize(list) / kSavedPositionBytes;
    for (int32_t i = 0; i < count && !found; ++i) {
      const auto* e = reinterpret_cast<const uint8_t*>(*list) + i * kSavedPositionBytes;
      if (int16_t(LoadBE16(e)) != user) continue;
      const Rect r{int16_t(LoadBE16(e + 2)), int16_t(LoadBE16(e + 4)), int16_t(LoadBE16(e + 6)),
                   int16_t(LoadBE16(e + 8))};
      // A rectangle without a positive right and bottom counts as unset, and the search goes on to
      // later entries of the same user.
      if (r.right > 0 && r.bottom > 0) {
        *rect = r;
        found = true;
      }
    }
  }
  RFUseFile(previous);
  return found;
}

bool TitledType(int32_t type) {
  // The caller passes the type as chosen, before NormalType, so 1984 and 1990 are listed under
  // their own numbers.
  return type == 1 || type == 4 || type == 5 || type == 8 || type == 720 || type == 1984 || type == 1990;
}

void CMD_OPEN_FORM_WINDOW(CommandFrame* f) {
  LoadedForm form;
  if (!LoadNamedForm(f, &form)) return SetResultLong(f, 0);
  const int16_t width = form.Header()->width, height = form.Header()->height;
  const bool resizable = form.Resizable();
  const int16_t at = form.firstAfterTable;
  int32_t type = resizable ? 8 : 4;
  // -1 means not chosen yet. A resizable form asked for as type 5 gets type 8 but must stay modal,
  // so its kind is set by hand; KindOfType would make type 8 a document window.
  int32_t kind = -1;
  int32_t given = 0;
  if (f->count > at && CommandParamWholeNumber(f, int16_t(at + 1), &given)) {
    // The sign is dropped, so -720 opens like 720 and this command makes no floating window.
    // Numbers not listed below keep the default type.
    given = given < 0 ? -given : given;
    if (given == 1) type = 1;
    else if (given == 5) type = resizable ? 8 : 5, kind = resizable ? kModalKind : -1;
    else if (given == 720 || given == 1984) type = resizable ? 1990 : 1984;
  }
  if (kind < 0) kind = KindOfType(NormalType(type));
  Str255 title;
  std::memcpy(title, form.Header()->head.name, size_t(form.Header()->head.name[0]) + 1);
  // A star after the form name asks for the user's saved rectangle. When there is one it is used
  // as it stands, size included, and the position parameters are not read; otherwise the window is
  // placed as usual.
  if (AmongParamsIsStar(f, int16_t(at + 1))) {
    Rect saved{};
    if (SavedFormPosition(form.resource, &saved)) {
      WindowPtr w = PushProcessWindow(saved, title, type, kind, true, true, nullptr);
      return SetResultLong(f, WindowReferenceOf(w));
    }
  }
  // Made hidden at the form's size, so that the system's rectangles give the
  // frame's insets of the type (an empty window has no measurable frame).
  const Rect sized{0, 0, height, width};
  WindowPtr w = PushProcessWindow(sized, title, type, kind, true, false, nullptr);
  if (!w) return SetResultLong(f, 0);
  // The frame's insets of this window type, from the system's rectangles.
  win::HWND native = NativeWindowHandle(w);
  win::RECT outer{}, client{};
  win::GetWindowRect(native, &outer);
  win::GetClientRect(native, &client);
  // GetClientRect answers in the window's own coordinates, starting at 0, so its origin has to be
  // carried to the screen before it can be compared with the outer rectangle.
  win::POINT origin{0, 0};
  win::ClientToScreen(native, &origin);
  const int32_t insetLeft = origin.x - outer.left, insetTop = origin.y - outer.top;
  // With an outer left of 100 and a client origin at 108 the left inset is 8; an outer width of
  // 416 and a client width of 400 then leave 416 - 400 - 8 = 8 on the right.
  const int32_t insetRight = (outer.right - outer.left) - client.right - insetLeft;
  const int32_t insetBottom = (outer.bottom - outer.top) - client.bottom - insetTop;
  const Rect screen = MainScreenRect();
  const int32_t screenW = screen.right - screen.left, screenH = screen.bottom - screen.top;
  const bool serverWindow = CommandShell().serverWindow() != nullptr;
  const int32_t titleBar = TitledType(type) ? insetTop : 0;
  // Both directions are centred unless parameters say otherwise.
  int32_t h = kCentredH, v = kCentredV;
  if (f->count >= at + 2) CommandParamWholeNumber(f, int16_t(at + 2), &h);
  if (f->count >= at + 3) CommandParamWholeNumber(f, int16_t(at + 3), &v);
  // A number that is none of the codes is kept as a plain distance from the screen's left or top
  // edge.
  int32_t x = h, y = v;
  switch (h) {
    // On a screen 1920 wide a form of 400 is centred at 960 - 200 = 760. At the right edge, with
    // an inset of 8, it starts at 1920 - 400 - 4 - 8 = 1508. These are positions of the content,
    // so the frame's insets are allowed for.
    case kCentredH: x = screenW / 2 - width / 2; break;
    case kLeftEdge: x = kEdgeGap + insetLeft; break;
    case kRightEdge: x = screenW - width - kEdgeGap - insetRight; break;
    default: break;
  }
  switch (v) {
    case kTopEdge: y = kMenuBarHeight + kEdgeGap + (serverWindow ? 34 : 0) + titleBar; break;
    case kBottomEdge: y = screenH - height - kEdgeGap + (serverWindow ? kMenuBarHeight : 0) - insetBottom; break;
    // Half the menu bar's height moves the middle down to that of the area below the bar, and a
    // few pixels more are added.
    case kCentredV:
      y = kMenuBarHeight / 2 + screenH / 2 - height / 2 + (serverWindow ? 15 + titleBar : 10);
      break;
    default: break;
  }
  // The window is still hidden while it is moved and sized, so it first appears in its final
  // place.
  MoveWindowRecord(w, ClampToShort(screen.left + x), ClampToShort(screen.top + y), false);
  ResizeWindowRecord(w, width, height, false);
  CommandShell().showProcessWindow(w);
  SetResultLong(f, WindowReferenceOf(w));
}

void CMD_GET_FORM_PROPERTIES(CommandFrame* f) {
  if (f->count < 2) return;
  LoadedForm form;
  if (!LoadNamedForm(f, &form)) return;
  const FormHeader* h = form.Header();
  // The outputs follow the form name, so the width goes to parameter 2, or to 3 when a table is
  // given in front.
  const int16_t at = form.firstAfterTable;
  SetParamVariableLong(f, int16_t(at + 1), h->width);
  SetParamVariableLong(f, int16_t(at + 2), h->height);
  if (f->count >= at + 3) SetParamVariableLong(f, int16_t(at + 3), h->pageCount);
  if (f->count >= at + 4) SetParamVariableBoolean(f, int16_t(at + 4), h->fixedWidth ? 1 : 0);
  if (f->count >= at + 5) SetParamVariableBoolean(f, int16_t(at + 5), h->fixedHeight ? 1 : 0);
  if (f->count >= at + 6) SetParamVariablePString(f, int16_t(at + 6), h->head.name);
}

// --- The screen, the platform, the look ------------------------------------------------

void ScreenEdge(CommandFrame* f, bool width) {
  // The zeroed rectangle makes the answer 0 when the service is not installed. Any parameter at
  // all, whatever its value, changes the flag passed to it.
  Rect r{};
  if (DialogServices().GetMainScreenRect) DialogServices().GetMainScreenRect(&r, f->count > 0);
  SetResultLong(f, width ? r.right : r.bottom);
}
void CMD_SCREEN_WIDTH(CommandFrame* f) { ScreenEdge(f, true); }
void CMD_SCREEN_HEIGHT(CommandFrame* f) { ScreenEdge(f, false); }

void CMD_GET_PLATFORM_PROPERTIES(CommandFrame* f) {
  SetParamVariableLong(f, 1, kPlatformCode);
  // Windows packs the version into this number, with the major version in the lowest byte and the
  // minor in the next.
  if (f->count >= 2) SetParamVariableLong(f, 2, int32_t(win::GetVersion()));
  if (f->count >= 3) {
    win::SYSTEM_INFO info{};
    win::GetSystemInfo(&info);
    SetParamVariableLong(f, 3, int32_t(info.dwProcessorType));
  }
}

void CMD_SET_INTERFACE_LOOK(CommandFrame* f) {
  const int32_t look = CommandParamLong(f, 1);
  if (look < -1 || look > 4) return;
  // Looks 0 to 4 are asked for as 1 to 5, while -1 stays -1 here and is stored as 255 below. Other
  // numbers were turned away above.
  LookPartProc wanted = LookRoutineFor(int16_t(look == -1 ? -1 : look + 1));
  // When the wanted routine is already in use nothing is set and no window is redrawn.
  if (wanted && wanted == CurrentLookRoutine()) return;
  SetCurrentLook(uint8_t(look == -1 ? 255 : look));
  // The whole content of each visible window is marked for redrawing, so that it takes on the new
  // look; hidden windows are passed over.
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) {
    if (!w->visible) continue;
    const Rect all = w->port.portRect;
    CommandShell().invalWindowRect(w, &all);
  }
}

}  // namespace

void RegisterOpenWindowCommands() {
  SetCommandImplementation(153, CMD_OPEN_WINDOW);
  SetCommandImplementation(675, CMD_OPEN_FORM_WINDOW);
  SetCommandImplementation(674, CMD_GET_FORM_PROPERTIES);
  SetCommandImplementation(187, CMD_SCREEN_WIDTH);
  SetCommandImplementation(188, CMD_SCREEN_HEIGHT);
  SetCommandImplementation(365, CMD_GET_PLATFORM_PROPERTIES);
  SetCommandImplementation(367, CMD_SET_INTERFACE_LOOK);
}
