/*
 * Runs form dialogs on the host, modal or modeless. Both ways go through Prepare, OpenOnHost and
 * LoadValues; then RunModalLoop drives a modal dialog from here, while the host drives a modeless
 * one through HandleModelessEvent. The object's address is stored as the host window's user value,
 * and FindDialog turns a host reference back into the object if gOpenDialogs still lists it. Form
 * events enter at FormEventCallback and area events at AreaRoutine or AreaCallback, and both are
 * passed on to handlers of the dialog or its areas. state_ is 0 when closed, 1 while preparing, 2
 * when open and 3 inside an update; a zero continue_ ends the run.
 */
#include "framework/core/host/vdial_qz.h"

#include <cstring>

#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/views/vhost_frame.h"
#include "platform/qd/port.h"
#include "platform/tbx/events.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_records.h"
#include "platform/ui/native_windows.h"

namespace {

// Window kinds the host gets when none was set.
constexpr int32_t kModalWindowKind = 5;
// The base value for floating windows: SetWindowKind adds 4 and 8 to it, so styles 6 and 7 give
// 722, 726, 730 or 734.
constexpr int32_t kFloatingWindowKind = 722;
// "6565": the host's mark of a framework dialog.
constexpr intptr_t kFrameworkDialogMark = 0x36353635;
// The host's form-event types.
constexpr uint8_t kEventCommand = 18;
// The high word of a command event's message that selects OnCommand1 to OnCommand7; other groups
// go to OnCommand.
constexpr int32_t kCommandGroupDialog = 262;
// Area events that make the area's object.
constexpr int32_t kAreaCreated = 16;
// Handled exactly like 16 in AreaCallback: the area has no object yet, so the dialog is found
// through the current port.
constexpr int32_t kAreaCreated602 = 602;
constexpr int32_t kAreaDeleted = 17;
// The message a framework area writes when it refuses to close.
constexpr intptr_t kAreaRefusesClose = 122;

// A PString as a zero-terminated text (out holds 256 bytes).
void PStringToC(const uint8_t* p, char* out) {
  // The length byte is at most 255, so text and terminator fit the 256 bytes exactly.
  std::memcpy(out, p + 1, p[0]);
  out[p[0]] = 0;
}

// Names that are empty or start with '+' are not reported to ObjectHit, though Finish still
// receives them.
bool IsHitName(const char* name) { return name[0] != 0 && name[0] != '+'; }

// DoModal sends this in pairs for the same kind value: flag 0 before opening and flag 1 after the
// run, whether or not the opening succeeded.
void SendKindRegistration(int32_t kindValue, uint8_t flag) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.long1 = kindValue;
  b.long2 = intptr_t(kDialogKindDLQZ);
  b.flag = flag;
  // A window the host does not know keeps the kind it has.
  (void)SendHostCode(EX_WINDOW_KIND_SWAP, &b);
}

// Serves the codes that need nothing but the dialog reference, including the begin and end of an
// update.
void SendDialogCode(int16_t code, intptr_t dialog) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.long1 = dialog;
  // Closing and disposing: a dialog the host no longer knows is gone already.
  (void)SendHostCode(code, &b);
}

}  // namespace

// Construction cannot report failure: when the host gives no dialog, dialog_ is 0, the object is
// still listed, and the failure shows when it is opened.
VDialQZ::VDialQZ(VDialogOwner* owner, const char* formName) : owner_(owner) {
  formName_.AppendMacCString(formName);
  EntryParamBlock b;
  ClearEntryBlock(&b);
  // Without a host dialog the record stays 0 and opening it fails.
  dialog_ = SendHostCode(EX_DIALOG_NEW, &b) == 0 ? b.long1 : 0;
  // The block is reused, so it is cleared first; otherwise fields answered by the previous call
  // would go out with the next one.
  ClearEntryBlock(&b);
  b.long1 = dialog_;
  b.long2 = intptr_t(this);
  // A dialog whose value is not kept is not found by FindDialog: its
  // events then go unanswered, as for any window not ours.
  if (dialog_ != 0) (void)SendHostCode(EX_WINDOW_USERVALUE_SET, &b);
  // Being listed is half of what FindDialog needs, the stored user value being the other half.
  // AreaCallback also searches this list for the areas.
  if (gOpenDialogs) gOpenDialogs->Append(this);
}

// The close goes out while the dialog is still listed and still holds its areas, so an area event
// arriving during that call can find its object. Areas left after it are deleted here. Attached
// list names are merely freed: telling the host about them is the job of DisposeAttachedLists,
// which must run earlier.
VDialQZ::~VDialQZ() {
  SendDialogCode(EX_DIALOG_CLOSE, dialog_);
  while (areas_.GetCount() > 0) {
    VDialogArea* area = areas_.GetFirst();
    // The entry leaves the list before its object is deleted, so the list holds no dangling
    // pointer while the destructor runs.
    areas_.RemoveAt(1, true);
    delete area;
  }
  while (ownedAreas_.GetCount() > 0) {
    VHostFrame* area = ownedAreas_.GetFirst();
    ownedAreas_.RemoveAt(1, true);
    delete area;
  }
  if (gOpenDialogs) gOpenDialogs->RemoveItem(this, true);
  while (attachedLists_.GetCount() > 0) {
    VString* name = attachedLists_.GetFirst();
    attachedLists_.RemoveAt(1, true);
    delete name;
  }
}

// accepted_ is reset so that a second run does not inherit the outcome of the first. state_ is 1
// just while PrepareDialog runs, which keeps BeginUpdate, EndUpdate and Select without effect
// there.
bool VDialQZ::Prepare() {
  accepted_ = 0;
  state_ = 1;
  continue_ = PrepareDialog() ? 1 : 0;
  state_ = 0;
  return continue_ != 0;
}

// On failure state_ stays 0 and window_ is not set. The rectangle is built from position and size
// in the order top, left, bottom, right: left 100, top 50, width 300 and height 200 give 50, 100,
// 250, 400.
bool VDialQZ::OpenOnHost(int32_t defaultKind, int16_t mode) {
  Rect rect{int16_t(top_), int16_t(left_), int16_t(top_ + height_), int16_t(left_ + width_)};
  // The default is stored, not just used, so a later opening of the same object keeps this kind.
  if (windowKind_ == kNoWindowKind) windowKind_ = defaultKind;
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.long1 = dialog_;
  formName_.GetCString(reinterpret_cast<char*>(b.text), int32_t(sizeof(b.text)), kCharSetMac);
  PutBlockText(b.text2, &title_, 80);
  b.long2 = intptr_t(&rect);
  b.long4 = dialog_;
  b.long3 = windowKind_;
  b.flag = windowFlag_;
  b.flag2 = 1;
  b.objectValue = kFrameworkDialogMark;
  b.shortValue = mode;
  if (SendHostCode(EX_DIALOG_OPEN, &b) != 0 || b.long1 == 0) return false;
  // The reference answered by the opening replaces the one sent; later calls must use it.
  dialog_ = b.long1;
  state_ = 2;
  // A failed read does not undo the opening: the dialog counts as open with a null window_, which
  // is why methods that use the window test it first.
  ClearEntryBlock(&b);
  b.long1 = dialog_;
  // The dialog record's window comes as the window's 32-bit token.
  window_ = SendHostCode(EX_MEMORY_READ, &b) == 0 ? WindowFromToken(uint32_t(b.long2)) : nullptr;
  nativeWindow_ = window_ ? NativeWindowHandle(window_) : nullptr;
  return true;
}

// The result is accepted_, not continue_, which by the end holds the owner's answer to the closed
// message. Values are loaded after the window is open and saved before it is dismissed, and saved
// only when the dialog was accepted.
bool VDialQZ::DoModal(int32_t kindValue) {
  if (owner_) continue_ = owner_->ReceiveMessage(this, kDialogOpeningMessage, 0);
  Prepare();
  bool opened = false;
  if (continue_) {
    if (kindValue != 0) SendKindRegistration(kindValue, 0);
    opened = OpenOnHost(kModalWindowKind, 1);
    if (opened) {
      continue_ = LoadValues() ? 1 : 0;
      // Ends an update that LoadValues may have begun, also when it returned false; without one
      // the call does nothing.
      EndUpdate();
    } else {
      continue_ = 0;
    }
    if (continue_) {
      Show(true);
      Select();
      RunModalLoop();
    }
    if (accepted_) SaveValues();
    if (kindValue != 0) SendKindRegistration(kindValue, 1);
  }
  // Runs even when the dialog was refused or never opened, so an override of Closing cannot count
  // on a window.
  Closing();
  // Must come before the dismissal, because the host is asked to dispose of the lists by dialog
  // reference and name.
  DisposeAttachedLists();
  window_ = nullptr;
  nativeWindow_ = nullptr;
  state_ = 0;
  if (opened) SendDialogCode(EX_DIALOG_MODELESS_DISMISS, dialog_);
  if (owner_) continue_ = owner_->ReceiveMessage(this, kDialogClosedMessage, 0);
  return accepted_ != 0;
}

// Each pass hands control to the host, which calls FormEventCallback for events and then answers
// with the object hit in text2, flag2 when the dialog is to end and flag when it was cancelled.
// ObjectHit comes first and may clear continue_ itself; Finish is then skipped and accepted_ stays
// as it was. When Finish returns false the loop goes on.
void VDialQZ::RunModalLoop() {
  while (continue_) {
    EntryParamBlock b;
    ClearEntryBlock(&b);
    b.long1 = dialog_;
    b.long2 = intptr_t(&FormEventCallback);
    if (SendHostCode(EX_DIALOG_MODAL, &b) != 0) {
      // A host that cannot run the loop would never report an end.
      accepted_ = 0;
      continue_ = 0;
      break;
    }
    char name[256];
    PStringToC(b.text2, name);
    int16_t option = GetDialogOption();
    if (IsHitName(name)) ObjectHit(name, option);
    if (continue_ && b.flag2 && Finish(b.flag, name, option)) continue_ = 0;
    EndUpdate();
  }
}

// A '@' at the end of the pattern makes it a prefix: "Item@" matches "Item" and "Item12", and "@"
// alone matches every name. Elsewhere '@' is an ordinary character. The comparison is
// case-sensitive, and a null on either side never matches.
bool VDialQZ::NameMatches(const char* name, const char* pattern) {
  if (!name || !pattern) return false;
  const size_t length = std::strlen(pattern);
  if (length > 0 && pattern[length - 1] == '@') return std::strncmp(name, pattern, length - 1) == 0;
  return std::strcmp(name, pattern) == 0;
}

// The outcome is stored before the hook runs, so Cancel or Accept can see and change it. Their
// return value decides just whether the dialog ends.
bool VDialQZ::Finish(uint8_t cancelled, const char* name, int16_t option) {
  if (cancelled) {
    accepted_ = 0;
    return Cancel(name, option);
  }
  accepted_ = 1;
  return Accept(name, option);
}

// Empties the list as it goes, so a second call does nothing and the destructor finds no names
// left.
void VDialQZ::DisposeAttachedLists() {
  while (attachedLists_.GetCount() > 0) {
    VString* name = attachedLists_.GetFirst();
    EntryParamBlock b;
    ClearEntryBlock(&b);
    b.long1 = dialog_;
    name->GetCString(reinterpret_cast<char*>(b.text2), int32_t(sizeof(b.text2)), kCharSetMac);
    // A list the host no longer holds needs no disposing.
    (void)SendHostCode(EX_DIALOG_LIST_DISPOSE, &b);
    attachedLists_.RemoveAt(1, true);
    delete name;
  }
}

// On true the dialog belongs to the event path, which deletes it through CloseModeless, so it must
// have been made with new and the caller must not delete it. On false the object still exists and
// stays with the caller, its host dialog already given up.
bool VDialQZ::ShowModeless(intptr_t callbackData, bool floating) {
  Prepare();
  bool opened = false;
  if (continue_) {
    opened = OpenOnHost(floating ? kFloatingWindowKind : 0, floating ? 2 : 0);
    if (opened) {
      continue_ = LoadValues() ? 1 : 0;
      EndUpdate();
    } else {
      continue_ = 0;
    }
  }
  if (!continue_) {
    DisposeAttachedLists();
    // A dialog that was opened is closed as a modeless window; one that never opened has just its
    // record disposed of.
    SendDialogCode(opened ? EX_DIALOG_MODELESS_CLOSE : EX_DIALOG_DISPOSE, dialog_);
    window_ = nullptr;
    nativeWindow_ = nullptr;
    state_ = 0;
    return false;
  }
  Show(true);
  Select();
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.long1 = dialog_;
  b.long2 = intptr_t(&HandleModelessEvent);
  b.long3 = intptr_t(GetDialogKind());
  b.long4 = callbackData;
  if (SendHostCode(EX_DIALOG_MODELESS_OPEN, &b) != 0) {
    // A window the host sends no events to could never be used or closed.
    DisposeAttachedLists();
    SendDialogCode(EX_DIALOG_MODELESS_CLOSE, dialog_);
    window_ = nullptr;
    nativeWindow_ = nullptr;
    state_ = 0;
    return false;
  }
  return true;
}

// Deletes the object as its last step, so neither this method nor its caller may touch the dialog
// afterwards.
void VDialQZ::CloseModeless() {
  Closing();
  SpareOperation();
  SendDialogCode(EX_DIALOG_MODELESS_CLOSE, dialog_);
  delete this;
}

// The stored address is compared with the list entries before anything is read through it. List
// positions start at 1, so 0 means not found.
VDialQZ* VDialQZ::FindDialog(intptr_t dialogReference) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.long1 = dialogReference;
  if (SendHostCode(EX_WINDOW_USERVALUE_GET, &b) != 0 || !gOpenDialogs) return nullptr;
  // The user value is only trusted once the list knows it.
  auto* dialog = reinterpret_cast<VDialQZ*>(b.long2);
  return dialog && gOpenDialogs->IndexOf(dialog) > 0 ? dialog : nullptr;
}

// Answers 0 when the dialog is unknown or the host did not take the event, and 1 once it was
// handled, even if the dialog was deleted on the way.
uint8_t VDialQZ::HandleModelessEvent(intptr_t dialogReference, EventRecord* event) {
  VDialQZ* dialog = FindDialog(dialogReference);
  if (!dialog) return 0;
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.long1 = dialogReference;
  b.long2 = intptr_t(&FormEventCallback);
  b.long3 = intptr_t(event);
  if (SendHostCode(EX_DIALOG_EVENT_FILTERED, &b) != 0 || b.objectValue == 0) return 0;
  // Starts at 1 for the hit and finish steps below; if either clears it, the dialog closes at the
  // end of this event.
  dialog->continue_ = 1;
  char name[256];
  PStringToC(b.text2, name);
  bool named = b.shortValue != 0 && IsHitName(name);
  // The option costs another host call, so it is fetched just when ObjectHit or Finish may need
  // it.
  int16_t option = named || b.flag2 ? dialog->GetDialogOption() : 0;
  if (named) {
    dialog->ObjectHit(name, option);
    dialog->EndUpdate();
  }
  if (dialog->continue_ && b.flag2 && dialog->Finish(b.flag, name, option)) dialog->continue_ = 0;
  // Must stay the last use of the dialog here, since it is deleted by this call.
  if (!dialog->continue_) dialog->CloseModeless();
  return 1;
}

// Has no effect once the window exists. An unknown style keeps the previous kind but still stores
// the flag byte.
void VDialQZ::SetWindowKind(int32_t style, bool first, bool second, uint8_t flagByte) {
  if (window_) return;
  windowFlag_ = flagByte;
  switch (style) {
    case 1: windowKind_ = 1; break;
    case 2: windowKind_ = 5; break;
    case 3: windowKind_ = 2; break;
    case 4: windowKind_ = 3; break;
    // Here a false `first` adds 4 and a true `second` adds 8, giving 0, 4, 8 or 12. For styles 6
    // and 7 it is a true `first` that adds 4.
    case 5: windowKind_ = first ? (second ? 8 : 0) : (second ? 12 : 4); break;
    case 6:
    case 7: windowKind_ = kFloatingWindowKind + (first ? 4 : 0) + (second ? 8 : 0); break;
    default: break;
  }
}

// Before opening the title is just kept, and OpenOnHost sends it with a limit of 80; an open
// window is retitled at once with a limit of 255.
void VDialQZ::SetTitle(const VString* title) {
  title_.SetString(title);
  if (!window_) return;
  Str255 text;
  PutBlockText(text, &title_, 255);
  SetWindowTitle(window_, text);
}

void VDialQZ::GetTitle(VString* title) const { title->SetString(&title_); }

// Before opening the values are stored for OpenOnHost. For an open window the screen position is
// first converted to the global coordinates that the window move takes.
void VDialQZ::SetWindowRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (!window_) return;
  Point at = ScreenToGlobal(win::POINT{left, top});
  MoveWindowRecord(window_, at.h, at.v, false);
  ResizeWindowRecord(window_, int16_t(width), int16_t(height), true);
}

// Refreshes the stored rectangle from the client area, so moves and resizes by the user are picked
// up. Without a native window, or when a query fails, the last stored values are returned.
void VDialQZ::GetWindowRect(int32_t* left, int32_t* top, int32_t* width, int32_t* height) {
  auto* native = static_cast<win::HWND>(nativeWindow_);
  win::RECT client{};
  win::POINT origin{0, 0};
  if (native && win::GetClientRect(native, &client) && win::ClientToScreen(native, &origin)) {
    left_ = origin.x;
    top_ = origin.y;
    width_ = client.right - client.left;
    height_ = client.bottom - client.top;
  }
  *left = left_;
  *top = top_;
  *width = width_;
  *height = height_;
}

void VDialQZ::GetWindowSize(int32_t* width, int32_t* height) {
  int32_t left = 0, top = 0;
  GetWindowRect(&left, &top, width, height);
}

// hidden_ is recorded even without a window, and Select will not bring a hidden dialog forward.
void VDialQZ::Show(bool show) {
  hidden_ = show ? 0 : 1;
  if (!window_) return;
  if (show) {
    ShowWindowRecord(window_);
  } else {
    HideWindowRecord(window_);
  }
}

// h and v count from the object's corner, or from the window's client corner when no name is
// given. With the window at left 200, top 100 and the object at left 30, top 40, an h of 5 and v
// of 6 open the menu at 235, 146. A null menu answers 0.
int32_t VDialQZ::PopUpMenu(Handle menu, int32_t h, int32_t v, const char* objectName, int16_t item) {
  if (!menu) return 0;
  int32_t left = 0, top = 0, width = 0, height = 0;
  GetWindowRect(&left, &top, &width, &height);
  if (objectName && *objectName) {
    Rect object{0, 0, 0, 0};
    GetObjectRect(objectName, &object);
    left += object.left;
    top += object.top;
  }
  const Point where{int16_t(top + v), int16_t(left + h)};
  return PopUpNativeMenuChoice(menu, where, item, static_cast<win::HWND>(nativeWindow_));
}

void VDialQZ::Select() {
  if (state_ > 1 && !hidden_ && window_) SelectWindowRecord(window_);
}

// -1 keeps that side: -1 by 300 on a window of 400 by 200 asks for 400 by 300.
void VDialQZ::ResizeWindow(int32_t width, int32_t height) {
  if (width == -1 || height == -1) {
    int32_t currentWidth = 0, currentHeight = 0;
    GetWindowSize(&currentWidth, &currentHeight);
    if (width == -1) width = currentWidth;
    if (height == -1) height = currentHeight;
  }
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.long1 = dialog_;
  b.long2 = width;
  b.long3 = height;
  // A refused resize leaves the window its size.
  (void)SendHostCode(EX_DIALOG_WINDOW_RESIZE, &b);
}

// Updates do not nest: a second call in state 3 does nothing, and a single EndUpdate ends the
// update.
void VDialQZ::BeginUpdate() {
  if (state_ != 2) return;
  state_ = 3;
  SendDialogCode(EX_DIALOG_UPDATE_BEGIN, dialog_);
}

// May be called at any time; it reaches the host only when an update is running.
void VDialQZ::EndUpdate() {
  if (state_ < 3) return;
  state_ = 2;
  SendDialogCode(EX_DIALOG_UPDATE_END, dialog_);
}

// A host error also reads as 0.
int16_t VDialQZ::GetDialogOption() {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.long1 = dialog_;
  if (SendHostCode(EX_DIALOG_ACTIVE_INDEX_GET, &b) != 0) return 0;
  return int16_t(b.long2);
}

void VDialQZ::SetDialogOption(int32_t value) {
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.long1 = dialog_;
  b.long2 = value;
  // A setter whose command answers nothing beyond its error.
  (void)SendHostCode(EX_DIALOG_ACTIVE_INDEX_SET, &b);
}

// The port is saved because ClickEvent switches it to the dialog's window. The dialog is used
// again after the dispatch, so a handler reached from here must not delete it.
void VDialQZ::FormEventCallback(intptr_t dialogReference, EventRecord* event, const char* objectName,
                                int16_t type) {
  VDialQZ* dialog = FindDialog(dialogReference);
  if (!dialog) return;
  GrafPtr saved = nullptr;
  GetCurrentPort(&saved);
  dialog->DispatchFormEvent(event, objectName ? objectName : "", uint8_t(type));
  SetCurrentPort(saved);
  dialog->EndUpdate();
}

// The first switch takes the types whose handlers need no option and returns, which spares them
// the host call for it. Key and command events without an event record are dropped; unknown types
// are ignored.
void VDialQZ::DispatchFormEvent(EventRecord* event, const char* name, uint8_t type) {
  switch (type) {
    case 10: OnEvent10(); return;
    case 11: OnEvent11(); return;
    case 12: OnEvent12(); return;
    case 17:
    case 28:
      if (!event) return;
      if (type == 17) {
        OnKey17(event);
      } else {
        OnKey28(event);
      }
      return;
    case kEventCommand:
      if (event) CommandEvent(event);
      return;
    default: break;
  }
  int16_t option = GetDialogOption();
  switch (type) {
    case 4:
    case 25:
    case 13: ClickEvent(type, event, name, option); break;
    case 16:
    case 21: DataEvent(type, event, name, option); break;
    case 14: OnEvent14(name, option); break;
    case 15: OnEvent15(name, option); break;
    case 20: OnGuardedHit(name, option); break;
    case 27: OnEvent27(option); break;
    case 29: OnEvent29(option); break;
    default: break;
  }
}

void VDialQZ::ClickEvent(uint8_t type, EventRecord* event, const char* name, int16_t option) {
  // The click point relative to the object, for the double click (13) too.
  Point where = event ? event->point : Point{0, 0};
  Rect rect{0, 0, 0, 0};
  EntryParamBlock b;
  ObjectBlock(&b, name);
  b.long2 = intptr_t(&rect);
  // The rectangle stays empty when the host does not know the object.
  (void)SendHostCode(EX_DIALOG_OBJECT_RECT_GET, &b);
  // The conversion works on the current port, so the window's port is set first. A local point of
  // 120, 80 in an object at left 100, top 50 becomes 20, 30. With an empty rectangle the point
  // stays relative to the window.
  if (window_) {
    SetCurrentPort(&window_->port);
    GlobalToLocalPoint(&where);
  }
  where.h = int16_t(where.h - rect.left);
  where.v = int16_t(where.v - rect.top);
  uint16_t modifiers = event ? event->modifiers : 0;
  if (type == 13) {
    OnEvent13(name, option, where);
  } else if (type == 4) {
    OnClick4(name, option, where, modifiers);
  } else {
    OnClick25(name, option, where, modifiers);
  }
}

// The data record lives on this method's stack, so handlers must copy what they want to keep.
void VDialQZ::DataEvent(uint8_t type, EventRecord* event, const char* name, int16_t option) {
  EntryParamBlock b;
  ObjectBlock(&b, name);
  b.handle = event;
  // The block was cleared: an object the host does not know reads as zeros.
  (void)SendHostCode(EX_DIALOG_OBJECT_PAIR, &b);
  VFormObjectData data{b.long2, b.long3, b.long4, b.objectValue, {}};
  std::memcpy(data.text, b.text, sizeof(data.text));
  if (type == 16) {
    OnEvent16(name, option, &data);
  } else {
    OnEvent21(name, option, &data);
  }
}

void VDialQZ::CommandEvent(const EventRecord* event) {
  // The message carries the group in its high word, the number in its low.
  int32_t group = int32_t((uint32_t(event->message) >> 16) & 0xFFFF);
  // A message of 0x01060003 gives group 262 and number 3, hence OnCommand3. Number 2 has no case
  // of its own and goes to OnCommand with its group.
  int32_t number = int32_t(uint32_t(event->message) & 0xFFFF);
  if (group == kCommandGroupDialog) {
    switch (number) {
      case 1: OnCommand1(); return;
      case 3: OnCommand3(); return;
      case 4: OnCommand4(); return;
      case 5: OnCommand5(); return;
      case 6: OnCommand6(); return;
      case 7: OnCommand7(); return;
      default: break;
    }
  }
  OnCommand(group, number);
}

// There is a single return so that BeginUse and EndUse stay paired. The answer is the new object's
// address for a creation, the object's own answer for a VDialogArea, and 0 for a VHostFrame or an
// unknown value.
intptr_t VDialQZ::AreaCallback(void* area, const char* name, intptr_t value, int32_t event) {
  if (gHostResFile) gHostResFile->BeginUse();
  intptr_t result = 0;
  const int32_t count = gOpenDialogs ? gOpenDialogs->GetCount() : 0;
  if (event == kAreaCreated || event == kAreaCreated602) {
    EntryParamBlock b;
    ClearEntryBlock(&b);
    // A creation event names no dialog, so the current port must be the dialog's window at this
    // moment.
    b.long2 = intptr_t(CurrentPort());
    VDialQZ* dialog = SendHostCode(EX_DIALOG_OF_WINDOW, &b) == 0 ? FindDialog(b.long1) : nullptr;
    if (dialog) result = dialog->AreaEventFor(area, name ? name : "", value, event);
  } else if (value != 0) {
    // The value is looked up, never trusted: an area deleted or unknown to
    // every open dialog gets no event.
    VHostFrame* frame = nullptr;
    VDialQZ* holder = nullptr;
    // The value is only compared with listed addresses. Owned frames are tried first, because the
    // two kinds of area take their events through different calls.
    for (int32_t i = 1; i <= count && !frame && !holder; ++i) {
      VDialQZ* dialog = gOpenDialogs->GetAt(i);
      frame = dialog->FindOwnedArea(value);
      if (!frame && dialog->areas_.IndexOf(reinterpret_cast<VDialogArea*>(value)) > 0) holder = dialog;
    }
    if (frame) {
      auto* block = static_cast<AreaEventBlock*>(area);
      if (block) frame->HandleAreaEvent(block);
      // An area that refused to close stays; one that closed goes, and the
      // host's slot no longer names it.
      const bool refused = block && block->record && block->record->message == kAreaRefusesClose;
      if (event == kAreaDeleted && !refused) {
        if (block && block->privateData && *block->privateData == value) *block->privateData = 0;
        delete frame;
      }
    } else if (holder) {
      auto* object = reinterpret_cast<VDialogArea*>(value);
      result = object->AreaEvent(area, event, value);
      if (event == kAreaDeleted) {
        // The object is taken out of every open dialog's list before it is deleted, so no later
        // lookup can match its old address.
        for (int32_t i = 1; i <= count; ++i) gOpenDialogs->GetAt(i)->areas_.RemoveItem(object, true);
        delete object;
      }
    }
  }
  if (gHostResFile) gHostResFile->EndUse();
  return result;
}

// Packs the separate arguments into a block that lives just for this call, so areas must not keep
// its address. The slot's content becomes the value that identifies the area, or 0 without a slot.
intptr_t VDialQZ::AreaRoutine(intptr_t* privateData, const uint8_t* name, Rect* rect, AreaEventRecord* record) {
  if (!record) return 0;
  // The name as a C text of at most 31 characters, as the block carries it.
  char text[32] = {};
  Str31 empty = {};
  // A length byte of 40 copies 31 characters; the zeroed buffer supplies the terminator.
  if (name) std::memcpy(text, name + 1, name[0] < 31 ? name[0] : 31);
  AreaEventBlock block{record, rect, name ? const_cast<uint8_t*>(name) : empty, privateData};
  return AreaCallback(&block, text, privateData ? *privateData : 0, record->kind);
}

void VDialQZ::AddOwnedArea(VHostFrame* area) {
  // A frame is listed once at most, since the destructor deletes every entry and a duplicate would
  // be deleted twice.
  if (area && ownedAreas_.IndexOf(area) == 0) ownedAreas_.Append(area);
}

// Takes the frame out without deleting it; from then on the dialog neither sends it events nor
// destroys it.
void VDialQZ::RemoveOwnedArea(VHostFrame* area) { ownedAreas_.RemoveItem(area, true); }

VHostFrame* VDialQZ::FindOwnedArea(intptr_t value) const {
  for (int32_t i = 1; i <= ownedAreas_.GetCount(); ++i) {
    VHostFrame* area = ownedAreas_.GetAt(i);
    if (reinterpret_cast<intptr_t>(area) == value) return area;
  }
  return nullptr;
}

// AreaObjectFor has the first say; CreateArea is asked only when it gives nothing. An answer of 0
// means that no object was made.
intptr_t VDialQZ::AreaEventFor(void* area, const char* name, intptr_t value, int32_t event) {
  VDialogArea* object = AreaObjectFor(name, event);
  if (!object) {
    // The framework's own areas are made from the event's block; a dialog
    // that makes none never looks at it.
    auto* block = static_cast<AreaEventBlock*>(area);
    if (!block) return 0;
    VStr<63> objectName;
    objectName.SetCString(name, 1);
    // A frame made here gets later events only if AddOwnedArea has listed it, because AreaCallback
    // looks it up there.
    VHostFrame* frame = CreateArea(&objectName, block);
    if (!frame) return 0;
    frame->HandleAreaEvent(block);
    return reinterpret_cast<intptr_t>(frame);
  }
  // Listed before its first event, so an event that arrives while that one is handled already
  // finds the object.
  areas_.Append(object);
  object->AreaEvent(area, event, value);
  // The host keeps the answer as the area's object for its later events.
  return intptr_t(object);
}
