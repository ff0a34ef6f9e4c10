// Device contexts of toolbox ports, and the fallback context.
#include <unordered_map>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/native_contexts.h"
#include "platform/qd/port_pixels.h"

namespace gdi {

namespace {

struct KeptContexts {
  std::unordered_map<GrafPtr, win::HDC> byPort;
  win::HDC fallback = nullptr;
};

KeptContexts& Kept() {
  static auto* kept = new KeptContexts();
  return *kept;
}

}  // namespace

int32_t KeptObjectCount() {
  // Each kept context and the start bitmap a memory context owns.
  auto count = [](win::HDC dc) {
    const win::DeviceContext* c = AsDC(dc);
    return c ? 1 + (c->defaultBitmap && IsLive(c->defaultBitmap) ? 1 : 0) : 0;
  };
  const KeptContexts& k = Kept();
  int32_t n = count(k.fallback);
  for (const auto& entry : k.byPort) n += count(entry.second);
  return n;
}

}  // namespace gdi

using namespace gdi;

win::HDC FallbackDeviceContext() {
  KeptContexts& k = Kept();
  if (!AsDC(k.fallback)) k.fallback = win::CreateCompatibleDC(nullptr);
  return k.fallback;
}

win::HDC NativeDeviceContext(GrafPtr port) {
  gfx::Surface* surface = port ? PortSurface(port) : nullptr;
  if (!surface) return FallbackDeviceContext();
  win::HDC& dc = Kept().byPort[port];
  if (!AsDC(dc)) dc = CreateSurfaceDC(surface);
  win::DeviceContext* c = AsDC(dc);
  if (!c) {
    Kept().byPort.erase(port);
    return FallbackDeviceContext();
  }
  // Local point p lies at surface pixel p - offset: the context's
  // coordinates are the port's local ones.
  const Point offset = PortPixelOffset(port);
  c->surface = surface;
  c->originH = -offset.h;
  c->originV = -offset.v;
  gfx::Region visible = port->visRegion ? *port->visRegion : gfx::Region(port->portRect);
  visible.Offset(-offset.h, -offset.v);
  c->hasVisible = true;
  c->visible = visible;
  return dc;
}

void ReleaseNativeDeviceContext(GrafPtr port) {
  auto found = Kept().byPort.find(port);
  if (found == Kept().byPort.end()) return;
  if (AsDC(found->second)) win::DeleteDC(found->second);
  Kept().byPort.erase(found);
}
