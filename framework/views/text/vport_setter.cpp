/*
 * Switches the current port, or its clip, on construction and puts the saved one back on
 * destruction.
 */
#include "framework/views/text/vport_setter.h"

#include "platform/gdi/native_contexts.h"

VPortSetter::VPortSetter(GrafPtr port) {
  GetCurrentPort(&savedPort_);
  SetCurrentPort(port);
  deviceContext_ = NativeDeviceContext(port);
}

VPortSetter::~VPortSetter() { SetCurrentPort(savedPort_); }

VRecordClip::VRecordClip(const TextEditRecord* record) : saved_(CurrentPort() ? NewRegion() : nullptr) {
  if (!saved_) return;
  GetClipRegion(saved_);
  ClipToRect(&record->viewRect);
}

VRecordClip::~VRecordClip() {
  if (!saved_) return;
  // Acts on the port current now, so the constructor's port must be current again.
  SetClipRegion(saved_);
  FreeRegion(saved_);
}
