#include "platform/tbx/controls.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gfx/pattern.h"
#include "platform/gfx/raster_ops.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/events.h"

namespace {

constexpr int16_t kCorner = 8;

// Draws with the window's port current and restores the caller's.
class OwnerPort {
 public:
  explicit OwnerPort(WindowPtr owner) : saved_(CurrentPort()) { SetCurrentPort(&owner->port); }
  ~OwnerPort() { SetCurrentPort(saved_); }
  OwnerPort(const OwnerPort&) = delete;
  OwnerPort& operator=(const OwnerPort&) = delete;

 private:
  GrafPtr saved_;
};

void EraseControl(ControlHandle c) {
  OwnerPort port(c->owner);
  Rect r = c->rect;
  EraseRectArea(&r);
}

}  // namespace

ControlHandle NewControlRecord(WindowPtr owner, const Rect* rect, ConstStringPtr title, bool visible, int16_t value,
                               int16_t minimum, int16_t maximum, int16_t definition, intptr_t refCon) {
  if (!IsLiveWindow(owner) || !rect) return nullptr;
  auto* c = new (std::nothrow) ControlRecord{};
  if (!c) return nullptr;
  c->owner = owner;
  c->rect = *rect;
  c->minimum = minimum;
  c->maximum = std::max(minimum, maximum);
  c->value = std::clamp(value, c->minimum, c->maximum);
  c->definition = definition;
  c->refCon = refCon;
  SetControlTitleText(c, title);
  c->visible = visible ? 1 : 0;
  DrawControlRecord(c);
  return c;
}

void DisposeControlRecord(ControlHandle control) {
  if (!control) return;
  if (control->visible && IsLiveWindow(control->owner)) EraseControl(control);
  delete control;
}

void DrawControlRecord(ControlHandle c) {
  if (!c || !c->visible || !IsLiveWindow(c->owner)) return;
  OwnerPort port(c->owner);
  PenState pen;
  SavePenState(&pen);
  ResetPen();
  Rect r = c->rect;
  EraseRectArea(&r);
  OutlineRoundRect(&r, kCorner, kCorner);
  const int16_t width = MeasureTextRun(c->title + 1, 0, c->title[0]);
  FontInfo info{};
  GetFontMetrics(&info);
  const int16_t h = int16_t(r.left + (r.right - r.left - width) / 2);
  const int16_t v = int16_t(r.top + (r.bottom - r.top + info.ascent - info.descent) / 2);
  MovePenTo(h, v);
  DrawTextRun(c->title + 1, 0, c->title[0]);
  if (c->hilite == kControlInactive) {
    // Dimmed: every other pixel of the control goes back to the background.
    SetPenPattern(&gfx::kGrayPattern);
    SetPenMode(gfx::kPatBic);
    PaintRectArea(&r);
  } else if (c->hilite) {
    InvertRoundRectArea(&r, kCorner, kCorner);
  }
  RestorePenState(&pen);
}

void HiliteControlRecord(ControlHandle c, uint8_t hilite) {
  if (!c || c->hilite == hilite) return;
  c->hilite = hilite;
  DrawControlRecord(c);
}

void ShowControlRecord(ControlHandle c) {
  if (!c || c->visible) return;
  c->visible = 1;
  DrawControlRecord(c);
}

void HideControlRecord(ControlHandle c) {
  if (!c || !c->visible) return;
  c->visible = 0;
  if (IsLiveWindow(c->owner)) EraseControl(c);
}

void GetControlTitleText(ControlHandle c, StringPtr title) {
  if (!title) return;
  title[0] = 0;
  if (c) std::memcpy(title, c->title, size_t(c->title[0]) + 1);
}

void SetControlTitleText(ControlHandle c, ConstStringPtr title) {
  if (!c) return;
  c->title[0] = 0;
  if (title) std::memcpy(c->title, title, size_t(title[0]) + 1);
}

int32_t TrackWindowGrow(WindowPtr window, Point start, const Rect* limits) {
  if (!IsLiveWindow(window)) return 0;
  while (MouseStillDown()) {
  }
  Point end;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(nullptr);
  GetMousePoint(&end);
  SetCurrentPort(saved);
  const Rect content = window->contRgn->Bounds();
  const int32_t oldWidth = content.right - content.left;
  const int32_t oldHeight = content.bottom - content.top;
  int32_t width = oldWidth + (end.h - start.h);
  int32_t height = oldHeight + (end.v - start.v);
  if (limits) {
    width = std::clamp<int32_t>(width, limits->left, std::max(limits->left, limits->right));
    height = std::clamp<int32_t>(height, limits->top, std::max(limits->top, limits->bottom));
  }
  if (width == oldWidth && height == oldHeight) return 0;
  return int32_t(uint32_t(height & 0xFFFF) << 16 | uint32_t(width & 0xFFFF));
}
