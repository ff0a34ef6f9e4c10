// debugger::FormDialog: one of the server's own forms run as a dialog over
// the dialog layer (forms/dialogs), its events turned into virtual calls a
// subclass overrides: an object hit, a value change (a menu command to the
// dialog, or a menu chosen while a modeless one is in front), the closing.
// The dialog record keeps the controller in its user value, where the
// layer's call-backs find it. (The dialog layer's own handle type of the
// same name, foundation/text/dialog_services.h, is another thing.)
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "platform/base/types.h"
#include "platform/tbx/events.h"

struct DialogRecord;

namespace debugger {

class FormDialog : public VObject {
 public:
  // The record is made here; the form is named at opening.
  explicit FormDialog(const char* formName);
  ~FormDialog() override;
  FormDialog(const FormDialog&) = delete;
  FormDialog& operator=(const FormDialog&) = delete;

  virtual bool OpenModal();
  // On success the window's reference is the controller and the record's
  // modeless call-back ModelessEventCallback; the controller is deleted when
  // the dialog closes.
  virtual bool OpenModeless();
  virtual bool Open(const Rect* rect, bool modal, int16_t windowKind, int16_t flag);
  // The last ObjectHit answer; 0 when cancelled or aborted.
  virtual int32_t RunModal();
  // The form's call-back: 17 claims the event, 18 is a value change.
  virtual bool FormEvent(ConstStringPtr object, void* value, int16_t event, int16_t extra);
  virtual void BeforeOpen() {}
  virtual void AfterOpen() {}
  virtual void Closing(bool cancelled) {}
  virtual int32_t ObjectHit(int16_t objectIndex, ConstStringPtr objectName, bool cancelled, bool* stop) { return 0; }
  virtual void ValueChanged(int32_t object, int32_t value, int16_t flag) {}
  // A modeless dialog's event before the form takes it (true: taken, the
  // form never sees it) and after (the form has drawn or hit what it took).
  // Idle turns come as kind 18.
  virtual bool BeforeEvent(EventRecord* event) { return false; }
  virtual void AfterEvent(const EventRecord* event) {}
  // A modeless dialog to be closed once the event being handled is done:
  // Closing(false), then the controller is deleted.
  void RequestClose() { closeWanted_ = true; }
  // The empty rectangle: the form's own size and place.
  virtual void GetDefaultRect(Rect* rect);

  bool HitIs(const char* name) const;
  void EnableObject(const char* name, bool on);
  // Moves the object 10000 pixels up and left (hidden) or back; an object
  // already where it is asked to be is left alone.
  void SetObjectHidden(const char* name, bool hide);
  // RunModal when OpenModal succeeds, else 0.
  int32_t OpenAndRun();

  bool IsOpen() const { return open_; }
  DialogRecord* Record() const { return record_; }
  const char* FormName() const { return formName_; }

  int16_t windowKind = 5;

  static void ModalFilter(ConstStringPtr objectName, void* dialog, void* data, ConstStringPtr name, int16_t event,
                          int16_t button);
  static bool ModelessEventCallback(DialogRecord* dialog, EventRecord* event);

 private:
  static FormDialog* OfRecord(void* dialog);

  DialogRecord* record_ = nullptr;
  const char* formName_;
  StringPtr hitName_ = nullptr;
  uint8_t eventClaimed_ = 0;
  bool open_ = false;
  bool closeWanted_ = false;
};

}  // namespace debugger
