// VPortSetter: makes a toolbox port current for the length of one
// operation. Every text-edit call is wrapped in one, on the stack: the
// record draws and measures through the current port, and the caller's
// port must come back whatever the call did.
#pragma once

#include "framework/root/vobject.h"
#include "platform/gdi/gdi.h"
#include "platform/qd/port.h"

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
