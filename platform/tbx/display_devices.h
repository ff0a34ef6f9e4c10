// The layer's display devices: one device, the desktop's screen. Its pixel
// map's bounds keep the right and bottom edges inclusive (a 1024 by 768
// screen is stored as 0, 0, 1023, 767), as callers of the device expect; the
// bounds follow the desktop's size whenever a device is asked for.
#pragma once

#include <cstdint>

#include "platform/qd/qd_types.h"

// Attribute bits of GDevice::attributes.
constexpr int16_t kMainScreenAttribute = 11;
constexpr int16_t kScreenDeviceAttribute = 13;
constexpr int16_t kActiveDeviceAttribute = 15;
// Bit 0 of GDevice::flags: a colour device.
constexpr int16_t kColorDeviceFlag = 1;

struct GDevice {
  PixMap pixels;        // bounds: the screen, right and bottom inclusive
  int16_t flags;
  uint16_t attributes;  // bits as above
  GDevice* next;        // null for the last
};

bool DeviceHasAttribute(const GDevice* device, int16_t attribute);
// The main screen (null only when there is no desktop).
GDevice* MainDisplayDevice();
GDevice* FirstDisplayDevice();
GDevice* NextDisplayDevice(GDevice* device);
