// The look table and the framework's graphics start and end. The views
// install both into the framework core (UseFrameworkViews, also done when
// this file is linked in), so the core's start and end run them and its
// standard colours come from a look.
#include "framework/core/system/standard_colors.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/mod/modules.h"

namespace {

VLook* gLooks[5] = {};
int16_t gHostLookIndex = 2;
int32_t gScreenPpiX = 0, gScreenPpiY = 0;
win::HMODULE gMsimg32 = nullptr;
TransparentBltProc gTransparentBlt = nullptr;

const bool gInstalled = [] {
  UseFrameworkViews();
  return true;
}();

}  // namespace

void ForgetPortPalette();  // the ports' copy of the emulation palette

void UseFrameworkViews() {
  InstallViewGraphics(ViewGraphicsHooks{&StartGraphics, &EndGraphics, &GetHostLook});
}

VLook* GetLook(int16_t index) { return gLooks[index >= 0 && index <= 4 ? index : 2]; }

VLook* GetHostLook() { return GetLook(gHostLookIndex); }

void SetHostLookIndex(int16_t index) { gHostLookIndex = index; }

void GetStandardColorComponents(int16_t index, uint8_t* red, uint8_t* green, uint8_t* blue) {
  const uint32_t c = uint32_t(GetStandardColor(index));
  *red = uint8_t(c & 0xFF);
  *green = uint8_t((c >> 8) & 0xFF);
  *blue = uint8_t((c >> 16) & 0xFF);
}

void StartGraphics() {
  (void)gInstalled;
  SetMetafileToPictHook(DrawMetafileAsPict);
  gLooks[0] = new VPlainLook();
  gLooks[1] = new VSystemLook();
  gLooks[2] = new VSystemLook();
  gLooks[3] = new VPictureLook();
  gLooks[4] = new VPictureLook();
  if (win::HDC dc = win::CreateCompatibleDC(nullptr)) {
    gScreenPpiX = win::GetDeviceCaps(dc, win::LOGPIXELSX);
    gScreenPpiY = win::GetDeviceCaps(dc, win::LOGPIXELSY);
    win::DeleteDC(dc);
  }
  gMsimg32 = win::LoadLibraryA("msimg32.dll");
  gTransparentBlt = gMsimg32 ? reinterpret_cast<TransparentBltProc>(
                                   win::GetProcAddress(gMsimg32, "TransparentBlt"))
                             : nullptr;
}

void EndGraphics() {
  for (VLook*& look : gLooks) {
    delete look;
    look = nullptr;
  }
  ForgetPortPalette();
  if (gMsimg32) {
    win::FreeLibrary(gMsimg32);
    gMsimg32 = nullptr;
  }
  gTransparentBlt = nullptr;
  SetMetafileToPictHook(nullptr);
}

TransparentBltProc GetTransparentBlt() { return gTransparentBlt; }
int32_t ScreenPixelsPerInchX() { return gScreenPpiX; }
int32_t ScreenPixelsPerInchY() { return gScreenPpiY; }
