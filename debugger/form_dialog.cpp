/*
 * Runs a named form as a modal or modeless dialog and turns what the dialog layer reports into the
 * controller's virtual calls. The constructor makes the record and stores the controller in its
 * user value, which is how the static call-backs get back to the object. Open has to succeed
 * before RunModal or the object setters have an effect. A modal dialog is driven by the loop in
 * RunModal; a modeless one gets its events one at a time through ModelessEventCallback, which also
 * deletes the controller at the end. Both clear eventClaimed_ before handing over an event, and
 * FormEvent sets it during that call.
 */
#include "debugger/form_dialog.h"

#include <cstring>

#include <algorithm>

#include "forms/forms.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/window_records.h"
#include "shell/shell.h"
#include "toolkit/toolkit.h"

namespace debugger {

namespace {

constexpr ResType kFormType = FourCC("FOQZ");
constexpr int16_t kModalWindowKind = 4;
constexpr int16_t kHiddenOffset = 10000;
constexpr int16_t kEventClaimed = 17;
constexpr int16_t kEventValueChange = 18;

bool Aborting() { return FormShell().aborting != nullptr && FormShell().aborting(); }

}  // namespace

FormDialog::FormDialog(const char* formName) : record_(DlgNew()), formName_(formName) {
  if (record_ != nullptr) record_->userValue = reinterpret_cast<intptr_t>(this);
}

FormDialog::~FormDialog() {
  if (record_ == nullptr) return;
  // Cleared first, so that a call-back arriving while the dialog closes finds no controller
  // instead of one half destroyed.
  record_->userValue = 0;
  if (open_) {
    DlgUnregisterModeless(record_);
    DlgClose(record_);
  } else {
    DlgFreeRecord(record_);
  }
  record_ = nullptr;
}

FormDialog* FormDialog::OfRecord(void* dialog) {
  auto* record = static_cast<DialogRecord*>(dialog);
  // Liveness is tested before the user value is read, because the pointer may outlast its record.
  if (record == nullptr || !DialogRecordIsLive(record)) return nullptr;
  return reinterpret_cast<FormDialog*>(record->userValue);
}

void FormDialog::GetDefaultRect(Rect* rect) { *rect = kDialogEmptyRect; }

bool FormDialog::OpenModal() {
  Rect rect;
  GetDefaultRect(&rect);
  return Open(&rect, true, windowKind, 0);
}

bool FormDialog::OpenModeless() {
  Rect rect;
  GetDefaultRect(&rect);
  if (!Open(&rect, false, windowKind, 1)) return false;
  if (record_->window != nullptr) SetWindowReference(record_->window, reinterpret_cast<intptr_t>(this));
  DlgRegisterModeless(record_, ModelessEventCallback);
  return true;
}

bool FormDialog::Open(const Rect* rect, bool modal, int16_t kind, int16_t flag) {
  // A second call on an open dialog changes nothing and answers true; without a record the answer
  // is false.
  if (record_ == nullptr || open_) return open_;
  Str255 name = {0};
  // The length byte holds at most 255, so a longer name is cut for the resource lookup; DlgOpen
  // still gets it whole.
  name[0] = uint8_t(std::min<size_t>(std::strlen(formName_), 255));
  std::memcpy(name + 1, formName_, name[0]);
  // A form not among the resources may still be found by the layer: its id
  // is then left unset.
  if (Handle form = FetchNamedResource(kFormType, name)) {
    int16_t id = 0;
    ResType type = 0;
    Str255 ignored;
    GetResourceInfo(form, &id, &type, ignored);
    record_->formId = id;
  }
  if (modal) SetNextWindowKind(kModalWindowKind);
  BeforeOpen();
  if (DlgOpen(formName_, rect, modal ? 1 : 0, kind, flag, record_, 0) != nullptr) {
    // Set before AfterOpen, since EnableObject and SetObjectHidden do nothing while the dialog
    // counts as closed.
    open_ = true;
    DlgBeginUpdate(record_);
    AfterOpen();
    DlgEndUpdate(record_);
  }
  return open_;
}

int32_t FormDialog::RunModal() {
  if (record_ == nullptr || !open_) return 0;
  Str255 hit = {0};
  // Points into this call's local buffer, so each way out of the loop must clear it.
  hitName_ = hit;
  int32_t result = 0;
  uint8_t cancelled = 0;
  for (;;) {
    eventClaimed_ = 0;
    hit[0] = 0;
    cancelled = 0;
    const uint8_t ended =
        DlgModalDialog(record_, hit, &cancelled, reinterpret_cast<void*>(&FormDialog::ModalFilter));
    if (ended) {
      // The turn that ends the dialog reports its hit with stop already true; the loop is left
      // whatever the override answers.
      bool stop = true;
      result = ObjectHit(0, hit, cancelled != 0, &stop);
      Closing(cancelled != 0);
      break;
    }
    // A hit reaches ObjectHit only if the form's call-back did not claim the event and an object
    // was named.
    if (!eventClaimed_ && hit[0] != 0) {
      bool stop = false;
      DlgBeginUpdate(record_);
      result = ObjectHit(0, hit, false, &stop);
      DlgEndUpdate(record_);
      if (stop) break;
    }
    if (Aborting()) {
      hitName_ = nullptr;
      return 0;
    }
  }
  hitName_ = nullptr;
  // The flag is reset on each turn, so only a cancel in the last one turns the result into 0.
  return cancelled ? 0 : result;
}

bool FormDialog::FormEvent(ConstStringPtr, void*, int16_t event, int16_t) {
  if (event == kEventClaimed) eventClaimed_ = 1;
  if (event == kEventValueChange) {
    // The changed object and its value are taken from the form layer's current run state, not from
    // this call's arguments.
    const ProcessFormRecord& last = CurrentFormRunState()->formRecord;
    ValueChanged(last.parameter, last.secondParameter, 0);
  }
  return true;
}

void FormDialog::ModalFilter(ConstStringPtr objectName, void* dialog, void* data, ConstStringPtr, int16_t event,
                             int16_t button) {
  if (FormDialog* controller = OfRecord(dialog)) controller->FormEvent(objectName, data, event, button);
}

bool FormDialog::ModelessEventCallback(DialogRecord* dialog, EventRecord* event) {
  FormDialog* controller = OfRecord(dialog);
  if (controller == nullptr || event == nullptr) return true;
  WindowPtr window = nullptr;
  if (event->kind == kMouseDown && FindWindowPart(event->point, &window) == kInMenuBar) {
    const int32_t choice = GetToolEntryId(event);
    // The menu is the high word and the item the low one: 0x01030002 is menu 259, item 2, which is
    // posted to the dialog, while item 9 of that menu goes to ValueChanged.
    const int16_t menu = int16_t(choice >> 16), item = int16_t(choice & 0xFFFF);
    if ((menu == 259 || menu == 262) && item <= 8)
      DlgPostMenuCommand(dialog, choice);
    else if (choice != 0)
      controller->ValueChanged(menu, item, int16_t(event->modifiers));
  } else if (!controller->BeforeEvent(event)) {
    Str255 hit = {0};
    uint8_t done = 0;
    controller->eventClaimed_ = 0;
    DlgHandleEvent(dialog, event, hit, &done, reinterpret_cast<void*>(&FormDialog::ModalFilter));
    if (hit[0] != 0 && !controller->eventClaimed_) {
      bool stop = dialog->closeFlag != 0;
      DlgBeginUpdate(dialog);
      controller->ObjectHit(0, hit, dialog->cancelled != 0, &stop);
      DlgEndUpdate(dialog);
    }
    if (!dialog->closeFlag) controller->AfterEvent(event);
  }
  // Deleting comes last: the destructor closes the record, so neither controller nor dialog may be
  // touched afterwards.
  if (controller->closeWanted_ || dialog->closeRequested) {
    controller->Closing(dialog->cancelled != 0);
    delete controller;
  } else if (dialog->closeFlag) {
    delete controller;
  }
  return true;
}

bool FormDialog::HitIs(const char* name) const { return hitName_ != nullptr && DlgHitIs(hitName_, name); }

void FormDialog::EnableObject(const char* name, bool on) {
  if (open_) DlgEnableObject(record_, name, on);
}

void FormDialog::SetObjectHidden(const char* name, bool hide) {
  if (!open_) return;
  Rect r;
  DlgGetObjectRect(record_, name, &r);
  // No hidden flag is kept; the position tells. An object at left 40, top 20 moves to -9960,
  // -9980, well below the limit of -5000, while slightly negative places still count as visible.
  const bool hidden = r.left <= -kHiddenOffset / 2 && r.top <= -kHiddenOffset / 2;
  if (hidden == hide) return;
  if (record_->window != nullptr) {
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&record_->window->port);
    // The old place is invalidated before the move and the new one after it, so both get redrawn.
    InvalRect(&r);
    SetCurrentPort(saved);
  }
  const int16_t by = hide ? int16_t(-kHiddenOffset) : kHiddenOffset;
  r = Rect{int16_t(r.top + by), int16_t(r.left + by), int16_t(r.bottom + by), int16_t(r.right + by)};
  DlgSetObjectRect(record_, name, &r);
  if (record_->window != nullptr) {
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&record_->window->port);
    InvalRect(&r);
    SetCurrentPort(saved);
  }
}

int32_t FormDialog::OpenAndRun() { return OpenModal() ? RunModal() : 0; }

}  // namespace debugger
