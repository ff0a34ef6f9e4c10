#include "platform/tbx/screen_port.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/native_contexts.h"
#include "platform/qd/picture_recording.h"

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

void DrawNativeIntoPicture(win::HENHMETAFILE metafile, const Rect* frame) {
  GrafPtr port = CurrentPort();
  if (!port || !metafile || !frame) return;
  const int32_t width = frame->right - frame->left, height = frame->bottom - frame->top;
  if (width <= 0 || height <= 0) return;
  const win::RECT whole{frame->left, frame->top, frame->right, frame->bottom};
  if (win::HDC target = NativeDeviceContext(port)) {
    win::PlayEnhMetaFile(target, metafile, &whole);
    win::GdiFlush();
  }
  if (!port->pictureSave) return;
  // A picture holds QuickDraw opcodes: the metafile goes in as its pixels.
  gfx::Surface pixels;
  if (pixels.Create(width, height, gfx::kWhite) != 0) return;
  win::HDC dc = gdi::CreateSurfaceDC(&pixels);
  if (!dc) return;
  const win::RECT local{0, 0, width, height};
  win::PlayEnhMetaFile(dc, metafile, &local);
  win::GdiFlush();
  win::DeleteDC(dc);
  const Rect source{0, 0, int16_t(height), int16_t(width)};
  RecordPixels(port, pixels, source, *frame, 0, nullptr);
}

void CloseScreenPort() {
  ScreenPortState& s = ScreenState();
  if (!s.open) return;
  ReleaseNativeDeviceContext(&s.port);
  ClosePortRecord(&s.port);
  s.port = GrafPort{};
  s.open = false;
}
