/*
 * Describes the desktop's screen as a single device record, which the main and first device calls
 * both answer and which ends its own chain.
 */
#include "platform/tbx/display_devices.h"

#include "platform/ui/native_windows.h"

namespace {

constexpr int16_t kScreenPixelSize = 32;

GDevice& Screen() {
  // One shared record, filled again on every call, so a pointer a caller still holds sees later
  // sizes as well.
  static GDevice device{};
  win::RECT r{};
  win::GetClientRect(win::GetDesktopWindow(), &r);
  device.pixels.bounds = Rect{int16_t(r.top), int16_t(r.left), int16_t(r.bottom - 1), int16_t(r.right - 1)};
  device.pixels.pixelType = 16;
  device.pixels.pixelSize = kScreenPixelSize;
  device.flags = kColorDeviceFlag;
  device.attributes = uint16_t((1u << kMainScreenAttribute) | (1u << kScreenDeviceAttribute) |
                               (1u << kActiveDeviceAttribute));
  device.next = nullptr;
  return device;
}

}  // namespace

bool DeviceHasAttribute(const GDevice* device, int16_t attribute) {
  // The range check comes before the shift, which is undefined for a negative count.
  return device && attribute >= 0 && attribute < 16 && (device->attributes >> attribute) & 1u;
}

GDevice* MainDisplayDevice() { return &Screen(); }
GDevice* FirstDisplayDevice() { return &Screen(); }
GDevice* NextDisplayDevice(GDevice* device) { return device ? device->next : nullptr; }
