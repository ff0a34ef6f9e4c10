// VPort: clipping to frames. A frame is placed by its origin in its
// window's client coordinates, less the buffered frame's place while the
// port buffers; the port's own origin offset is not used.
#include "framework/views/frames/vframe.h"
#include "framework/views/port/vport.h"

namespace {

int32_t FrameClipTrunc(double v) {
  if (v != v) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

}  // namespace

// The frame's rectangle, or a rectangle in its coordinates, in device
// pixels: [0] left, [1] top, [2] right, [3] bottom.
static void FrameDeviceEdges(VFrame* frame, const VRect* rect, int32_t bufferX, int32_t bufferY, bool device,
                             double deviceH, double deviceV, double userH, double userV, int32_t out[4]) {
  int32_t left = frame->GetOriginX(), top = frame->GetOriginY();
  int32_t width = frame->GetWidth(), height = frame->GetHeight();
  if (rect) {
    int32_t dx = 0, dy = 0;
    if (frame->IsScrolledView() && !frame->GetScrollPosition(&dx, &dy)) dx = dy = 0;
    left += rect->x - dx, top += rect->y - dy;
    width = rect->width, height = rect->height;
  }
  if (device) {
    out[0] = FrameClipTrunc(userH * (left * deviceH) - bufferX);
    out[1] = FrameClipTrunc(userV * (top * deviceV) - bufferY);
    out[2] = FrameClipTrunc(width * deviceH * userH + out[0]);
    out[3] = FrameClipTrunc(height * deviceV * userV + out[1]);
  } else {
    out[0] = FrameClipTrunc(left * userH - bufferX);
    out[1] = FrameClipTrunc(top * userV - bufferY);
    out[2] = FrameClipTrunc(width * userH + out[0]);
    out[3] = FrameClipTrunc(height * userV + out[1]);
  }
}

void VPort::ClipToFrame(VFrame* frame, const VRect* rect, bool intersect) {
  if (!frame || !currentDC_) return;
  int32_t bufferX = 0, bufferY = 0;
  GetBufferOffset(&bufferX, &bufferY);
  int32_t e[4];
  FrameDeviceEdges(frame, rect, bufferX, bufferY, deviceFlag_ != 0, deviceScaleH_, deviceScaleV_,
                   scaleFlag_ ? userScaleH_ : 1.0, scaleFlag_ ? userScaleV_ : 1.0, e);
  if (intersect) {
    win::IntersectClipRect(currentDC_, e[0], e[1], e[2], e[3]);
    return;
  }
  win::HRGN region = win::CreateRectRgn(e[0], e[1], e[2], e[3]);
  win::SelectClipRgn(currentDC_, region);
  win::DeleteObject(region);
}

bool VPort::IsFrameVisible(VFrame* frame) {
  if (!frame || !currentDC_) return false;
  int32_t bufferX = 0, bufferY = 0;
  GetBufferOffset(&bufferX, &bufferY);
  int32_t e[4];
  FrameDeviceEdges(frame, nullptr, bufferX, bufferY, false, 1.0, 1.0, scaleFlag_ ? userScaleH_ : 1.0,
                   scaleFlag_ ? userScaleV_ : 1.0, e);
  const win::RECT r{e[0], e[1], e[2], e[3]};
  return win::RectVisible(currentDC_, &r);
}
