// VPortSetter: makes a toolbox port current for the length of one
// operation. Every text-edit call is wrapped in one, on the stack: the
// record draws and measures through the current port, and the caller's
// port must come back whatever the call did.
#pragma once

#include "framework/root/vobject.h"
#include "platform/gdi/gdi.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/tbx/text_edit.h"

class VPortSetter : public VObject {
 public:
  // Saves the current port, makes `port` current (null leaves no port
  // current) and records the port's device context.
  explicit VPortSetter(GrafPtr port);
  // Makes the saved port current again.
  ~VPortSetter() override;
  VPortSetter(const VPortSetter&) = delete;
  VPortSetter& operator=(const VPortSetter&) = delete;

  GrafPtr GetSavedPort() const { return savedPort_; }
  win::HDC GetDeviceContext() const { return deviceContext_; }

 private:
  GrafPtr savedPort_ = nullptr;
  win::HDC deviceContext_ = nullptr;
};

// Clips the current port to a text-edit record's view rectangle for the
// length of one call and gives the port its own clip back afterwards, so
// that nothing else drawn in the window is cut to the record.
class VRecordClip {
 public:
  explicit VRecordClip(const TextEditRecord* record);
  ~VRecordClip();
  VRecordClip(const VRecordClip&) = delete;
  VRecordClip& operator=(const VRecordClip&) = delete;

 private:
  RgnHandle saved_;
};
