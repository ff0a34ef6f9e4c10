/*
 * Walks the top-level siblings front to back, turns the order round and copies each drawable
 * window's surface pixel by pixel. Saving runs the same composition first and hands its error on
 * without writing.
 */
#include "platform/ui/desktop.h"

#include <vector>

#include "platform/gfx/png_io.h"
#include "platform/ui/native_windows.h"

namespace win {

OSErr ComposeDesktop(gfx::Surface* out) {
  OSErr err = out->Create(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0x808080);
  if (err) return err;
  std::vector<HWND> backToFront;
  for (HWND t = GetTopChild(GetDesktopWindow()); t; t = GetNextSibling(t)) {
    // Inserting at the front leaves the frontmost window last, so its pixels land over the others.
    backToFront.insert(backToFront.begin(), t);
  }
  for (HWND t : backToFront) {
    gfx::Surface* s = nullptr;
    if (!IsWindowVisible(t) || !NativeDrawTarget(t, &s, nullptr, nullptr)) continue;
    RECT r;
    GetWindowRect(t, &r);
    for (int32_t v = 0; v < s->Height(); ++v) {
      for (int32_t h = 0; h < s->Width(); ++h) out->SetPixelAt(r.left + h, r.top + v, s->PixelAt(h, v));
    }
  }
  return 0;
}

OSErr SaveDesktopPng(const char* path) {
  gfx::Surface all;
  OSErr err = ComposeDesktop(&all);
  return err ? err : gfx::WritePngFile(all, path);
}

}  // namespace win
