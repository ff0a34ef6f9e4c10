/*
 * Converts a frame's screen rectangle and an optional point inside it to the host's 16-bit types
 * and passes them with the tip text to the global ShowTip.
 */
#include "framework/plugin/vhelp_tip_service.h"

#include "framework/core/host/host_services.h"
#include "framework/views/frames/vframe.h"

void VHelpTipService::ShowTip(const VString* text, VFrame* frame, const VPoint* where) {
  if (!frame) return;
  int32_t sx = 0, sy = 0;
  frame->GetScreenOrigin(&sx, &sy);
  const Rect screen{int16_t(sy), int16_t(sx), int16_t(sy + frame->GetHeight()), int16_t(sx + frame->GetWidth())};
  if (!where) {
    ::ShowTip(text, screen, nullptr);
    return;
  }
  // The host's call takes the point from the rectangle's corner.
  const Point inside{int16_t(where->y), int16_t(where->x)};
  ::ShowTip(text, screen, &inside);
}
