#include "platform/tbx/screen_port.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/native_contexts.h"

namespace {

struct ScreenPortState {
  GrafPort port{};
  bool open = false;
};

ScreenPortState& ScreenState() {
  static ScreenPortState state;
  return state;
}

}  // namespace

GrafPtr GetScreenPort() {
  ScreenPortState& s = ScreenState();
  if (!s.open) {
    // Opening makes a port current; the caller's stays current.
    GrafPtr saved = CurrentPort();
    OpenColorPortRecord(&s.port);
    SetCurrentPort(saved);
    s.open = true;
  }
  return &s.port;
}

void FlushPortDrawing() { win::GdiFlush(); }

void CloseScreenPort() {
  ScreenPortState& s = ScreenState();
  if (!s.open) return;
  ReleaseNativeDeviceContext(&s.port);
  ClosePortRecord(&s.port);
  s.port = GrafPort{};
  s.open = false;
}
