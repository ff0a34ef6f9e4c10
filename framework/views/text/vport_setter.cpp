#include "framework/views/text/vport_setter.h"

#include "platform/gdi/native_contexts.h"

VPortSetter::VPortSetter(GrafPtr port) {
  GetCurrentPort(&savedPort_);
  SetCurrentPort(port);
  deviceContext_ = NativeDeviceContext(port);
}

VPortSetter::~VPortSetter() { SetCurrentPort(savedPort_); }
