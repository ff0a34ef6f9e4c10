#include "foundation/text/drawing_wrappers.h"

#include "foundation/memory/low_memory.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_zoom.h"

namespace {
constexpr int16_t kOptionGroup = 0;
constexpr int16_t kSettingGroup = 1;
constexpr int16_t kPictureSetting = 61;
constexpr int16_t kPictureOption = 52;
}  // namespace

void CallGetFontMetrics(FontInfo* destination) { GetFontMetrics(destination); }

OSErr DrawPictureGuarded(PicHandle picture, const Rect* rect) {
  uint8_t reserve = ReserveSwitch;
  ReserveSwitch = 0;
  int32_t setting = EmulationOption(kSettingGroup, kPictureSetting, 1);
  int32_t option = EmulationOption(kOptionGroup, kPictureOption, 1);
  OSErr err = DrawPictureInRect(picture, rect);
  EmulationOption(kOptionGroup, kPictureOption, option);
  EmulationOption(kSettingGroup, kPictureSetting, setting);
  ReserveSwitch = reserve;
  return err;
}

void CopyBitsA(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect,
               int16_t mode, RgnHandle mask) {
  CopyBitmapArea(src, dst, srcRect, dstRect, mode, mask);
}

void CopyBitsB(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect,
               int16_t mode, RgnHandle mask) {
  CopyBitmapArea(src, dst, srcRect, dstRect, mode, mask);
}

bool TrackZoomBoxCall(WindowPtr window, Point start, int16_t part) {
  return TrackZoomBox(window, start, part);
}

void SetPortPixelBase(Ptr address) {
  GrafPtr port = CurrentPort();
  if (port && IsColorPort(port)) port->portBits.baseAddr = address;
}
