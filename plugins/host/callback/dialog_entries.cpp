#include "plugins/host/callback/dialog_entries.h"
#include "platform/base/install_slots.h"

#include <cstring>

#include <map>
#include <type_traits>

#include "commands/commands.h"
#include "forms/forms.h"
#include "foundation/foundation.h"
#include "platform/base/errors.h"
#include "platform/qd/port.h"
#include "plugins/host/callback/entry_families.h"

namespace {

DialogEntryServices gDialogs{};
// "6565" at +304: the caller's +9 says whether the window opens hidden.
constexpr intptr_t kFrameworkDialogMark = 0x36353635;

// Zero-terminated texts a package passes (+10 form names, +310 object
// names) hold at most 81 characters: they are read up to their terminator
// within the first 82 bytes and never past them; false when none is there.
constexpr size_t kPassedTextRoom = 82;
bool ZeroTerminated(const uint8_t* bytes, char* out) {
  size_t n = 0;
  while (n < kPassedTextRoom && bytes[n] != 0) ++n;
  if (n == kPassedTextRoom) return false;
  std::memcpy(out, bytes, n);
  out[n] = 0;
  return true;
}

bool ObjectName(EntryParamBlock* block, char* out) {
  if (ZeroTerminated(block->text2, out)) return true;
  block->error = qzerr::kParam;
  return false;
}

DialogRecord* DialogAt(EntryParamBlock* block) {
  DialogRecord* d = reinterpret_cast<DialogRecord*>(block->long1);
  if (d && gDialogs.isLive && gDialogs.isLive(d)) return d;
  block->error = kHostCodeNotServed;
  return nullptr;
}

void OpenDialog(EntryParamBlock* block) {
  // The record of code 200 comes at +284; older callers leave it at +272.
  if (block->long4 != 0) block->long1 = block->long4;
  DialogRecord* record = nullptr;
  if (block->long1 != 0 && !(record = DialogAt(block))) return;
  char form[kPassedTextRoom];
  if (!ZeroTerminated(block->text, form)) {
    block->error = qzerr::kParam;
    return;
  }
  // The title: a length-prefixed text of at most 81 characters in the 82
  // bytes; a longer length would be read past the field.
  if (block->text2[0] > sizeof block->text2 - 1) {
    block->error = qzerr::kParam;
    return;
  }
  Str255 title{};
  const bool titled = block->text2[0] != 0;
  title[0] = block->text2[0];
  std::memcpy(title + 1, block->text2 + 1, title[0]);
  Rect rect{0, 0, 0, 0};
  if (const Rect* given = reinterpret_cast<const Rect*>(block->long2)) rect = *given;
  // A package's dialog takes typed entry into its text objects: the record
  // says so before the form opens and enters its first object.
  DialogRecord* made = record ? nullptr : DlgNew();
  if (!record) record = made;
  if (record) record->entryAllowed = 1;
  DialogRecord* d = gDialogs.openTitled(form, titled ? title : nullptr, &rect, block->shortValue,
                                        int16_t(block->long3), block->flag, record,
                                        block->objectValue == kFrameworkDialogMark ? block->flag2 : 0);
  if (made && d != made) DlgFreeRecord(made);  // no dialog took it
  block->long1 = reinterpret_cast<intptr_t>(d);
  if (!d) block->error = kHostCodeNotServed;
}

void DropReport(DialogRecord* d, EntryParamBlock* block) {
  uint8_t target[80], source[80];
  int32_t origin = 0, targetElement = 0, sourceElement = 0;
  FormWindow* sourceForm = nullptr;
  gDialogs.dropReport(d, target, &origin, &targetElement, &sourceForm, source, &sourceElement);
  std::memcpy(block->text, target, size_t(target[0]) + 1);
  std::memcpy(block->text2, source, size_t(source[0]) + 1);
  block->long2 = origin;
  block->long3 = targetElement;
  block->long4 = reinterpret_cast<intptr_t>(sourceForm);
  block->objectValue = sourceElement;
}

bool Installed() { return gDialogs.isLive && gDialogs.openTitled; }

// The routines packages handed in, by dialog record: the filter of the 203
// or 385 call running (the one of the call around it put back after), and
// the call-back of 358 until 359 or the close.
struct PackageRoutines {
  PackageFormEventProc formEvent = nullptr;
  PackageModelessProc modeless = nullptr;
};
std::map<const DialogRecord*, PackageRoutines>& DialogPackageRoutines() {
  static std::map<const DialogRecord*, PackageRoutines> routines;
  return routines;
}

void ForgetDialogPackageRoutines(const DialogRecord* d) { DialogPackageRoutines().erase(d); }

// What the forms call after each event's methods: the package's filter gets
// the dialog record, the event being handled, the object's name as a
// zero-terminated text and the form event.
void DialogFormEventAdapter(ConstStringPtr, void* dialog, void*, ConstStringPtr name, int16_t event, int16_t) {
  auto* d = static_cast<DialogRecord*>(dialog);
  auto it = DialogPackageRoutines().find(d);
  if (it == DialogPackageRoutines().end() || !it->second.formEvent || !DialogRecordIsLive(d)) return;
  const PackageFormEventProc routine = it->second.formEvent;
  char text[kPassedTextRoom] = {};
  if (name) std::memcpy(text, name + 1, name[0] < kPassedTextRoom - 1 ? name[0] : kPassedTextRoom - 1);
  // The package gets the event as the host took it: the forms have made a
  // click's point local to the window by now, so a copy goes back to the
  // screen's (global) coordinates.
  EventRecord* current = d->currentEvent;
  EventRecord copy{};
  if (event == kEventMenuToDialog) {
    // A command's event carries it in the message: the menu in the high
    // word, the item in the low, as the forms' form event holds it.
    if (current) copy = *current;
    copy.message = CurrentFormRunState()->formRecord.parameter;
    current = &copy;
  } else if (current && current->kind == kMouseDown && d->window) {
    copy = *current;
    const GrafPtr saved = CurrentPort();
    SetCurrentPort(&d->window->port);
    LocalToGlobalPoint(&copy.point);
    SetCurrentPort(saved);
    current = &copy;
  }
  routine(reinterpret_cast<intptr_t>(d), current, text, event);
}
static_assert(std::is_same_v<decltype(&DialogFormEventAdapter), FormDialogCallback>);

bool DialogModelessAdapter(DialogRecord* d, EventRecord* event) {
  auto it = DialogPackageRoutines().find(d);
  if (it == DialogPackageRoutines().end() || !it->second.modeless) return false;
  return it->second.modeless(reinterpret_cast<intptr_t>(d), event) != 0;
}
static_assert(std::is_same_v<decltype(&DialogModelessAdapter), DialogModelessCallback>);

// The package's filter for one call; the forms get the adapter, or no
// filter when the package gave none.
class DialogScopedFilter {
 public:
  DialogScopedFilter(const DialogRecord* d, intptr_t routine) : d_(d) {
    PackageRoutines& r = DialogPackageRoutines()[d];
    previous_ = r.formEvent;
    r.formEvent = reinterpret_cast<PackageFormEventProc>(routine);
    given_ = routine != 0;
  }
  ~DialogScopedFilter() {
    auto it = DialogPackageRoutines().find(d_);
    if (it == DialogPackageRoutines().end()) return;  // closed meanwhile
    it->second.formEvent = previous_;
    if (!it->second.formEvent && !it->second.modeless) DialogPackageRoutines().erase(it);
  }
  DialogScopedFilter(const DialogScopedFilter&) = delete;
  DialogScopedFilter& operator=(const DialogScopedFilter&) = delete;
  void* Filter() const { return given_ ? reinterpret_cast<void*>(&DialogFormEventAdapter) : nullptr; }

 private:
  const DialogRecord* d_;
  PackageFormEventProc previous_ = nullptr;
  bool given_ = false;
};

// User values of windows that are no dialog's, by the window's token; the
// entries of windows gone are dropped at the next store.
std::map<uint32_t, intptr_t>& DialogWindowUserValues() {
  static std::map<uint32_t, intptr_t> values;
  return values;
}

// 258 and 259: the dialog record's own slot, a dialog's window standing for
// its dialog; any other window of the layer keeps its value here.
bool DialogUserValueEntry(int16_t code, EntryParamBlock* block) {
  if (code != EX_WINDOW_USERVALUE_SET && code != EX_WINDOW_USERVALUE_GET) return false;
  auto* d = reinterpret_cast<DialogRecord*>(block->long1);
  if (!DialogRecordIsLive(d)) {
    auto* window = reinterpret_cast<WindowPtr>(block->long1);
    if (!IsLiveWindow(window)) {
      block->error = kHostCodeNotServed;
      return true;
    }
    d = DialogOfWindow(window);
    if (!d) {
      auto& values = DialogWindowUserValues();
      const uint32_t token = WindowToken(window);
      if (code == EX_WINDOW_USERVALUE_GET) {
        auto it = values.find(token);
        block->long2 = it == values.end() ? 0 : it->second;
        return true;
      }
      for (auto it = values.begin(); it != values.end();) it = WindowFromToken(it->first) ? std::next(it) : values.erase(it);
      values[token] = block->long2;
      return true;
    }
  }
  if (code == EX_WINDOW_USERVALUE_SET) {
    d->userValue = block->long2;
  } else {
    block->long2 = d->userValue;
  }
  return true;
}

// +310 gets the hit name, length-prefixed as the framework's dialogs read it.
void PutHitName(EntryParamBlock* block, ConstStringPtr hit) {
  std::memset(block->text2, 0, sizeof block->text2);
  const size_t n = hit[0] < sizeof block->text2 - 1 ? hit[0] : sizeof block->text2 - 1;
  block->text2[0] = uint8_t(n);
  std::memcpy(block->text2 + 1, hit + 1, n);
}

// The context records code 215 handed out and 216 has not taken back, with
// their dialogs: closing a dialog leaves and frees those still entered.
std::map<DialogContextSave*, DialogRecord*>& ContextRecords() {
  static std::map<DialogContextSave*, DialogRecord*> records;
  return records;
}

void LeaveContextsOf(DialogRecord* d) {
  auto& records = ContextRecords();
  // Newest first, as they were entered.
  for (DialogContextSave* save = d->contextChain; save;) {
    DialogContextSave* older = save->previous;
    auto it = records.find(save);
    if (it != records.end()) {
      DialogLeaveContext(d, save);
      records.erase(it);
      delete save;
    }
    save = older;
  }
  for (auto it = records.begin(); it != records.end();) {
    if (it->second != d) {
      ++it;
      continue;
    }
    DialogLeaveContext(d, it->first);
    delete it->first;
    it = records.erase(it);
  }
}

// Dialogs inside their own loop (203) or event (381, 385), by how many of
// those calls are running: a close the package asks meanwhile (202, 336,
// from its filter or an event of the form) cannot free the record under the
// forms still working on it, so it is recorded and runs when the outermost
// call returns.
struct DialogUse {
  int32_t depth = 0;
  bool closePending = false;
  bool windowClosePending = false;  // 359, 363: the window only
};
std::map<const DialogRecord*, DialogUse>& DialogsInUse() {
  static std::map<const DialogRecord*, DialogUse> uses;
  return uses;
}

void CloseDialogRecord(DialogRecord* d) {
  LeaveContextsOf(d);
  ForgetDialogPackageRoutines(d);
  DlgClose(d);
}

// False when the dialog is in use: its close (of the record, or of the
// window alone) is recorded and the dialog ends as cancelled, unless it has
// ended already.
bool CloseNowOrWhenReturned(DialogRecord* d, bool windowOnly = false) {
  auto it = DialogsInUse().find(d);
  if (it == DialogsInUse().end()) return true;
  (windowOnly ? it->second.windowClosePending : it->second.closePending) = true;
  if (!d->closeRequested) FormCancelEntry(d);
  return false;
}

class DialogInUse {
 public:
  explicit DialogInUse(DialogRecord* d) : d_(d) { ++DialogsInUse()[d].depth; }
  ~DialogInUse() {
    auto it = DialogsInUse().find(d_);
    if (it == DialogsInUse().end() || --it->second.depth > 0) return;
    const DialogUse use = it->second;
    DialogsInUse().erase(it);
    if (!DialogRecordIsLive(d_)) return;
    if (use.closePending) CloseDialogRecord(d_);
    else if (use.windowClosePending) gDialogs.closeWindow(d_);
  }
  DialogInUse(const DialogInUse&) = delete;
  DialogInUse& operator=(const DialogInUse&) = delete;

 private:
  DialogRecord* d_;
};

// One event for the dialog (381): the event record's address at +280; +9
// whether the dialog is done with it, +8 whether the dialog has ended
// accepted.
void HandleEvent(DialogRecord* d, EntryParamBlock* block) {
  EventRecord* event = reinterpret_cast<EventRecord*>(block->long3);
  if (!event) {
    block->error = qzerr::kParam;
    return;
  }
  Str255 hit;
  uint8_t done = 0;
  DialogInUse use(d);
  gDialogs.handleEvent(d, event, hit, &done, nullptr);
  block->flag2 = done;
  block->flag = gDialogs.ended(d) && !d->cancelled ? 1 : 0;
}

// The modal loop: one call of the dialog's loop, which waits in the
// scheduler until an object is hit or the dialog ends. +310 the hit name
// (length-prefixed, as the framework's dialogs read it), +8 the cancelled
// flag the loop reports, +9 whether the dialog ended.
void ModalLoop(DialogRecord* d, EntryParamBlock* block) {
  Str255 hit;
  uint8_t cancelled = 0;
  DialogInUse use(d);
  DialogScopedFilter filter(d, block->long2);
  const uint8_t ended = DlgModalDialog(d, hit, &cancelled, filter.Filter());
  PutHitName(block, hit);
  block->flag = cancelled;
  block->flag2 = ended;
}

// One event through the dialog with the package's filter (385): +310 the
// hit name, +304 whether the dialog took the event, +308 the done flag, +9
// ended and +8 cancelled.
void FilteredEvent(DialogRecord* d, EntryParamBlock* block) {
  auto* event = reinterpret_cast<EventRecord*>(block->long3);
  if (!event) {
    block->error = qzerr::kParam;
    return;
  }
  Str255 hit;
  uint8_t done = 0;
  DialogInUse use(d);
  DialogScopedFilter filter(d, block->long2);
  block->objectValue = DlgHandleEvent(d, event, hit, &done, filter.Filter());
  PutHitName(block, hit);
  block->shortValue = done;
  block->flag2 = d->closeRequested;
  block->flag = d->cancelled;
}

// The host's standard boxes (249 alert, 250 confirmation, 407 request): the
// texts come by address as length-prefixed texts; a missing message is -50.
bool StandardBoxEntry(int16_t code, EntryParamBlock* block) {
  if (code != EX_ALERT && code != EX_CONFIRM && code != EX_REQUEST) return false;
  const auto* message = reinterpret_cast<ConstStringPtr>(block->long1);
  if (!message) {
    block->error = qzerr::kParam;
    return true;
  }
  if (code == EX_ALERT) {
    AlertDialog(message);
  } else if (code == EX_CONFIRM) {
    block->long2 = ConfirmDialog(message) ? 1 : 0;
  } else {
    auto* answer = reinterpret_cast<StringPtr>(block->long2);
    if (!answer) {
      block->error = qzerr::kParam;
      return true;
    }
    block->flag = RequestDialog(message, answer, reinterpret_cast<ConstStringPtr>(block->long3),
                                reinterpret_cast<ConstStringPtr>(block->long4))
                      ? 1
                      : 0;
  }
  return true;
}

// The codes on the record itself, straight over the forms' dialogs: 200
// makes a record, 202 and 336 close and free one, 203 runs the modal loop.
bool DialogRecordEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case EX_DIALOG_NEW: {
      DialogRecord* d = DlgNew();
      block->long1 = reinterpret_cast<intptr_t>(d);
      if (!d) block->error = qzerr::kMemFull;
      return true;
    }
    case EX_DIALOG_SIZE_LIMITS:
      if (block->long1 == 0) {  // no dialog: no limits
        block->long2 = block->long3 = block->long4 = 0;
        return true;
      }
      break;
    case EX_DIALOG_CLOSE: case EX_DIALOG_MODAL: case EX_DIALOG_CONTEXT_ENTER: case EX_DIALOG_CONTEXT_LEAVE:
    case EX_DIALOG_DISPOSE: case EX_DIALOG_EVENT_FILTERED: case EX_DIALOG_RESIZE_H: case EX_DIALOG_RESIZE_V:
      break;
    default: return StandardBoxEntry(code, block);
  }
  auto* d = reinterpret_cast<DialogRecord*>(block->long1);
  if (!DialogRecordIsLive(d)) {
    block->error = kHostCodeNotServed;
    return true;
  }
  switch (code) {
    case EX_DIALOG_MODAL: ModalLoop(d, block); break;
    case EX_DIALOG_CONTEXT_ENTER: {
      // The package's following calls see the dialog's variables until 216.
      auto* save = new DialogContextSave{};
      DialogEnterContext(d, save);
      ContextRecords()[save] = d;
      block->long2 = reinterpret_cast<intptr_t>(save);
      break;
    }
    case EX_DIALOG_CONTEXT_LEAVE: {
      auto* save = reinterpret_cast<DialogContextSave*>(block->long2);
      auto it = ContextRecords().find(save);
      if (it == ContextRecords().end() || it->second != d) {
        block->error = qzerr::kParam;
        break;
      }
      ContextRecords().erase(it);
      DialogLeaveContext(d, save);
      delete save;
      break;
    }
    case EX_DIALOG_EVENT_FILTERED: FilteredEvent(d, block); break;
    case EX_DIALOG_RESIZE_H: d->resizableWidth = uint8_t(block->long2 != 0); break;
    case EX_DIALOG_RESIZE_V: d->resizableHeight = uint8_t(block->long2 != 0); break;
    case EX_DIALOG_SIZE_LIMITS:
      block->long1 = d->minWidth;
      block->long2 = d->maxWidth;
      block->long3 = d->minHeight;
      block->long4 = d->maxHeight;
      break;
    default:
      if (CloseNowOrWhenReturned(d)) CloseDialogRecord(d);
      break;
  }
  return true;
}

}  // namespace

static InstallSlot dialogEntryServicesSlot("InstallDialogEntryServices", SlotNeed::kRequired);
void InstallDialogEntryServices(const DialogEntryServices* services) {
  dialogEntryServicesSlot.Fill(services != nullptr);
  gDialogs = services ? *services : DialogEntryServices{};
}

bool DialogWindowToken(const void* address, int32_t* value) {
  const auto* d = static_cast<const DialogRecord*>(address);
  if (!DialogRecordIsLive(d)) return false;
  *value = d->window ? int32_t(WindowToken(d->window)) : 0;
  return true;
}

bool DialogEntry(int16_t code, EntryParamBlock* block) {
  if (DialogUserValueEntry(code, block)) return true;
  if (DialogRecordEntry(code, block)) return true;
  switch (code) {
    case EX_DIALOG_OPEN: case EX_DIALOG_HIT_IS: case EX_DIALOG_UPDATE_BEGIN: case EX_DIALOG_UPDATE_END:
    case EX_DIALOG_ACTIVE_INDEX_SET: case EX_DIALOG_ACTIVE_INDEX_GET: case EX_DIALOG_OBJECT_PAIR:
    case EX_DIALOG_OF_WINDOW: case EX_DIALOG_MODELESS_OPEN: case EX_DIALOG_MODELESS_CLOSE:
    case EX_WINDOW_DIALOG_EVENT: case EX_DIALOG_MODELESS_DISMISS: case EX_DIALOG_EVENT:
    case EX_DIALOG_WINDOW_RESIZE: case EX_DIALOG_FORM_NAME: case EX_DIALOG_TIMER_SET:
    case EX_DIALOG_OBJECT_ACTIVATE: case EX_DIALOG_TEXT_SELECT: case EX_DIALOG_OBJECT_TEXT_COPY: break;
    default: return false;
  }
  if (!Installed()) {
    block->error = kHostCodeNotServed;
    return true;
  }
  char name[kPassedTextRoom];
  switch (code) {
    case EX_DIALOG_OPEN: OpenDialog(block); return true;
    case EX_DIALOG_HIT_IS: {
      if (!ObjectName(block, name)) return true;
      block->flag = gDialogs.hitIs(block->text, name) ? 1 : 0;
      return true;
    }
    case EX_DIALOG_OF_WINDOW:
      block->long1 = reinterpret_cast<intptr_t>(gDialogs.dialogOfWindow(reinterpret_cast<WindowPtr>(block->long2)));
      return true;
    case EX_WINDOW_DIALOG_EVENT: {
      EventRecord* event = static_cast<EventRecord*>(block->handle);
      block->long2 = event && gDialogs.routeEvent(event) ? 1 : 0;
      return true;
    }
    default: break;
  }
  if ((code == EX_DIALOG_OBJECT_ACTIVATE || code == EX_DIALOG_TEXT_SELECT) && !ObjectName(block, name)) return true;
  DialogRecord* d = DialogAt(block);
  if (!d) return true;
  switch (code) {
    case EX_DIALOG_UPDATE_BEGIN: gDialogs.beginUpdate(d); break;
    case EX_DIALOG_UPDATE_END: gDialogs.endUpdate(d); break;
    case EX_DIALOG_ACTIVE_INDEX_SET: gDialogs.gotoPage(d, int16_t(block->long2)); break;
    case EX_DIALOG_ACTIVE_INDEX_GET: block->long2 = gDialogs.currentPage(d); break;
    case EX_DIALOG_OBJECT_PAIR: DropReport(d, block); break;
    case EX_DIALOG_MODELESS_OPEN: {
      // The forms call the host's adapter, which calls the package's routine.
      const auto routine = reinterpret_cast<PackageModelessProc>(block->long2);
      DialogPackageRoutines()[d].modeless = routine;
      gDialogs.registerModeless(d, routine ? DialogModelessAdapter : nullptr);
      // Its window joins the process's window table with the kind given.
      if (d->window && block->long3 != 0) RegisterShellWindow(d->window, int32_t(block->long3));
      break;
    }
    case EX_DIALOG_MODELESS_CLOSE:
      gDialogs.unregisterModeless(d);
      ForgetDialogPackageRoutines(d);
      if (CloseNowOrWhenReturned(d, true)) gDialogs.closeWindow(d);
      break;
    case EX_DIALOG_MODELESS_DISMISS:
      if (CloseNowOrWhenReturned(d, true)) gDialogs.closeWindow(d);
      break;
    case EX_DIALOG_EVENT: HandleEvent(d, block); break;
    case EX_DIALOG_WINDOW_RESIZE: DlgResizeWindow(d, int16_t(block->long2), int16_t(block->long3)); break;
    case EX_DIALOG_FORM_NAME:
      block->text[0] = 0;
      gDialogs.focusName(d, block->text);
      break;
    case EX_DIALOG_TIMER_SET: gDialogs.setTimer(d, int32_t(block->long2), uint32_t(block->long3)); break;
    case EX_DIALOG_OBJECT_ACTIVATE:
      gDialogs.selectObject(d, name);
      break;
    case EX_DIALOG_TEXT_SELECT:
      if (name[0]) gDialogs.selectObject(d, name);
      gDialogs.selectText(d, int16_t(block->long2), int16_t(block->long3));
      break;
    case EX_DIALOG_OBJECT_TEXT_COPY: block->handle = gDialogs.editText(d); break;
    default: break;
  }
  return true;
}
