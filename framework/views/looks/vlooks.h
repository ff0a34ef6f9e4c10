// The five looks: a plain look (table entry 0), the system look (1, 2), which
// follows the desktop's colours, metrics and fonts, and the picture look
// (3, 4). They resolve colour indexes, name system fonts by kind and give
// item sizes, and draw the framework's standard items (standard_items.cpp),
// keeping the pictures those need from their first use to their end.
//
// The table lives from StartGraphics to EndGraphics; ports only point at its
// entries. GetLook gives entry 2 for any index outside 0-4.
#pragma once

#include <cstdint>

#include "framework/core/views/view_layer.h"
#include "platform/gdi/gdi.h"

class VIcon;

class VPlainLook : public VLook {
 public:
  VPlainLook() = default;
  // The cached pictures have one owner.
  VPlainLook(const VPlainLook&) = delete;
  VPlainLook& operator=(const VPlainLook&) = delete;
  ~VPlainLook() override;
  bool DrawStandardItem(VPort* port, int16_t kind, int16_t state, int32_t x, int32_t y,
                        int32_t width, int32_t height, const VString* text, int32_t extra) override;
  int32_t GetColor(int16_t index) override;
  bool GetSystemFont(win::DeviceContext* dc, int16_t kind, VString* face, int16_t* size,
                     uint8_t* bold, uint8_t* italic) override;
  int32_t GetItemMetric(int16_t kind) override;

 private:
  // Arrows of kinds 26 to 29 (29 also for 30).
  VIcon* icons_[4] = {};
};

class VSystemLook : public VLook {
 public:
  VSystemLook() = default;
  // The cached pictures have one owner.
  VSystemLook(const VSystemLook&) = delete;
  VSystemLook& operator=(const VSystemLook&) = delete;
  ~VSystemLook() override;
  bool DrawStandardItem(VPort* port, int16_t kind, int16_t state, int32_t x, int32_t y,
                        int32_t width, int32_t height, const VString* text, int32_t extra) override;
  int32_t GetColor(int16_t index) override;
  bool GetSystemFont(win::DeviceContext* dc, int16_t kind, VString* face, int16_t* size,
                     uint8_t* bold, uint8_t* italic) override;
  int32_t GetItemMetric(int16_t kind) override;

 private:
  // Arrows (0-3), check boxes (4-12) and radio buttons (13-21) by state.
  VIcon* icons_[22] = {};
};

class VPictureLook : public VLook {
 public:
  VPictureLook() = default;
  // The cached pictures have one owner.
  VPictureLook(const VPictureLook&) = delete;
  VPictureLook& operator=(const VPictureLook&) = delete;
  ~VPictureLook() override;
  bool DrawStandardItem(VPort* port, int16_t kind, int16_t state, int32_t x, int32_t y,
                        int32_t width, int32_t height, const VString* text, int32_t extra) override;
  int32_t GetColor(int16_t index) override;
  bool GetSystemFont(win::DeviceContext* dc, int16_t kind, VString* face, int16_t* size,
                     uint8_t* bold, uint8_t* italic) override;
  int32_t GetItemMetric(int16_t kind) override;

 private:
  // Check boxes (0-8) and radio buttons (9-17) by state, the drop-down
  // arrow (18).
  VIcon* icons_[19] = {};
  uint8_t flag_ = 0;
};

// Entry 0-4 of the look table; entry 2 for any other index. Null before
// StartGraphics, after EndGraphics, or when the entry could not be made.
VLook* GetLook(int16_t index);
// The look the interface uses (the host's choice: look 2 until one is set).
VLook* GetHostLook();
void SetHostLookIndex(int16_t index);
void GetStandardColorComponents(int16_t index, uint8_t* red, uint8_t* green, uint8_t* blue);

// Makes the framework's start and end run the graphics start and end below
// and its standard colours come from the interface look. A program calls it
// before the framework starts.
void UseFrameworkViews();

// The framework's graphics start and end (called from its own start and end):
// the looks, the screen's pixels per inch, "msimg32.dll" and TransparentBlt.
void StartGraphics();
void EndGraphics();

using TransparentBltProc = win::BOOL (*)(win::HDC, int32_t, int32_t, int32_t, int32_t, win::HDC,
                                         int32_t, int32_t, int32_t, int32_t, win::UINT);
// The bound TransparentBlt, or null (the port then masks by itself).
TransparentBltProc GetTransparentBlt();
// The screen's logical pixels per inch (0 before StartGraphics).
int32_t ScreenPixelsPerInchX();
int32_t ScreenPixelsPerInchY();
// The layer's colour behind index 28 of the picture look (16-bit components).
void SetLayerColorRGB(uint16_t red, uint16_t green, uint16_t blue);
