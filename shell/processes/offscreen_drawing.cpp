/*
 * Redirects a process's drawing into an off-screen world and copies the result to its window when
 * the outermost level ends. One record, off, serves all processes, so a begin that took effect
 * needs an end or a cancel from the same process before another can buffer. The begin fixes the
 * mode, MakeBuffer makes or reuses the world and makes it current, and EndLevel puts the earlier
 * world back, copies and releases. The keep calls let one world outlive single drawings. The
 * picture tiler and ClipScope work on whatever port is current; the tiler reads off just to see
 * whether that port is already the buffer.
 */
#include "shell/processes/offscreen_drawing.h"

#include <cstring>

#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "shell/processes/scheduler.h"

namespace {

constexpr int16_t kNoOwner = -1;
constexpr int16_t kCopyMode = 0;

struct OffscreenState {
  int16_t owner = kNoOwner;
  // Counts the owner's open begins, also those made on an unrelated port. active counts the begins
  // that went to the buffer; inner ends do not lower it, and it returns to 0 with the last end.
  int16_t depth = 0;
  int16_t requestedMode = kOffscreenEachDrawing;
  // Taken from requestedMode by the outermost begin, so a mode change in mid-drawing waits for the
  // next one and the end treats the buffer as its begin did.
  int16_t currentMode = kOffscreenEachDrawing;
  int16_t keepRequests = 0;
  int16_t active = 0;
  GrafPtr buffer = nullptr;
  GrafPtr savedPort = nullptr;
  DeviceHandle savedDevice = nullptr;
  GrafPtr bufferedPort = nullptr;
  Rect bufferedRect{};
  Rect sharedBounds{};
};
OffscreenState off;

bool SameRect(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

void DropBuffer() {
  if (off.buffer) DisposeOffscreenWorld(off.buffer);
  off.buffer = nullptr;
  off.sharedBounds = Rect{};
}

// The buffer takes the window port's text and colours.
void TakePortLook(GrafPtr from) {
  // The setters act on the current port, so the buffer must be current on entry. For the same
  // reason the colour branch makes the window port current while it reads the colours, then
  // returns to the buffer to set them.
  SetTextFont(from->textFont);
  SetTextSize(from->textSize);
  SetTextStyle(from->textFace);
  if (IsColorPort(from)) {
    GrafPtr buffer = CurrentPort();
    SetCurrentPort(from);
    RGBColor fore, back;
    GetForeRGB(&fore);
    GetBackRGB(&back);
    SetCurrentPort(buffer);
    SetForeRGB(&fore);
    SetBackRGB(&back);
  } else {
    SetClassicForeColor(from->foreColor);
    SetClassicBackColor(from->backColor);
  }
}

bool MakeBuffer(GrafPtr port, const Rect& r) {
  GetCurrentWorld(&off.savedPort, &off.savedDevice);
  if (off.currentMode == kOffscreenShared) {
    Rect bounds = port->portRect;
    // A rectangle wider or taller than the port replaces its bounds: for a port 400 wide and 300
    // high, a rectangle 400 by 320 gives a buffer with the rectangle's bounds. A kept buffer with
    // other bounds is dropped and made anew.
    if (r.right - r.left > bounds.right - bounds.left || r.bottom - r.top > bounds.bottom - bounds.top) bounds = r;
    if (off.buffer && !SameRect(off.sharedBounds, bounds)) DropBuffer();
    if (!off.buffer) {
      // The end of a drawing leaves a shared buffer in place, so one is made only while a keep
      // request is open.
      if (off.keepRequests <= 0) return false;
      if (NewOffscreenWorld(&off.buffer, 32, &bounds, nullptr, nullptr, 0) != 0) return false;
      off.sharedBounds = bounds;
    }
  } else if (NewOffscreenWorld(&off.buffer, 32, &r, nullptr, nullptr, 0) != 0) {
    off.buffer = nullptr;
    return false;
  }
  if (!LockOffscreenPixels(OffscreenPixels(off.buffer))) {
    DropBuffer();
    return false;
  }
  SetCurrentWorld(off.buffer, nullptr);
  if (off.currentMode == kOffscreenShared) {
    // A reused buffer can be larger than this drawing and still has the clip and pen of the last
    // one.
    ClipToRect(&r);
    ResetPen();
  }
  // Comes before the erase, which fills with the background colour taken here.
  TakePortLook(port);
  EraseRectArea(&r);
  return true;
}

void EndLevel(bool copy) {
  if (off.owner != currentProcess || off.depth <= 0) return;
  // Inner ends only count down; the copy waits for the outermost one, whose copy argument alone
  // decides between end and cancel.
  if (--off.depth > 0) return;
  if (off.active > 0) {
    SetCurrentWorld(off.savedPort, off.savedDevice);
    if (copy && off.bufferedPort) {
      GrafPtr saved = CurrentPort();
      SetCurrentPort(off.bufferedPort);
      SetClassicForeColor(33);   // black
      SetClassicBackColor(30);   // white
      CopyBitmapArea(OffscreenPixels(off.buffer), &off.bufferedPort->portBits, &off.bufferedRect,
                     &off.bufferedRect, kCopyMode, nullptr);
      SetCurrentPort(saved);
    }
    if (off.currentMode != kOffscreenShared) DropBuffer();
    SetCurrentWorld(off.savedPort, off.savedDevice);
  }
  off.active = 0;
  off.depth = 0;
  off.owner = kNoOwner;
  off.bufferedPort = nullptr;
}

}  // namespace

void BeginOffscreenDrawing(const Rect* rect) {
  GrafPtr port = CurrentPort();
  if (!rect || !port) return;
  if (off.owner != kNoOwner && off.owner != currentProcess) return;
  if (off.depth == 0) {
    off.active = 0;
    off.currentMode = off.requestedMode;
  }
  // No owner is recorded when a drawing starts in this mode, so the matching end returns at once
  // in EndLevel.
  if (off.currentMode == kOffscreenNone) {
    if (off.owner == currentProcess) ++off.depth;
    return;
  }
  ++off.depth;
  off.owner = currentProcess;
  // A nested begin on some third port is counted, to pair with its end, but its drawing stays on
  // that port.
  if (off.depth > 1 && port != off.bufferedPort && port != off.buffer) return;
  if (off.active > 0) {
    ++off.active;
    SetCurrentWorld(off.buffer, nullptr);
    return;
  }
  if (MakeBuffer(port, *rect)) {
    ++off.active;
    off.bufferedPort = port;
    off.bufferedRect = *rect;
    return;
  }
  // Undoes the count, so the caller draws straight to its port and its end finds no owner and does
  // nothing.
  if (--off.depth == 0) off.owner = kNoOwner;
}

void SetProcessDrawingClip(const Rect* rect) {
  // Null is stored as an empty rectangle, which BeginFormOffscreen takes as the whole port.
  if (ProcessContext* c = CurrentProcessContext) c->forms.drawingClip = rect ? *rect : Rect{0, 0, 0, 0};
}

Rect GetProcessDrawingClip() {
  ProcessContext* c = CurrentProcessContext;
  return c ? c->forms.drawingClip : Rect{0, 0, 0, 0};
}

void BeginFormOffscreen() {
  ProcessContext* c = CurrentProcessContext;
  auto* window = c ? static_cast<WindowPtr>(c->forms.currentForm) : nullptr;
  if (!IsLiveWindow(window)) return;
  Rect clip = c->forms.drawingClip;
  if (gfx::RectIsEmpty(clip)) clip = window->port.portRect;
  SetCurrentPort(&window->port);
  BeginOffscreenDrawing(&clip);
}

void EndOffscreenDrawing() { EndLevel(true); }
void CancelOffscreenDrawing() { EndLevel(false); }

void FlushOffscreenPart(const Rect* source, const Rect* target) {
  if (off.owner != currentProcess || off.active <= 0 || !source || !target) return;
  CopyBitmapArea(OffscreenPixels(off.buffer), &off.bufferedPort->portBits, source, target, kCopyMode, nullptr);
}

// A shared buffer stays allocated between drawings, so the pointer alone does not show that
// drawing is going on.
GrafPtr GetOffscreenWorld() { return off.owner == currentProcess && off.active > 0 ? off.buffer : nullptr; }

GrafPtr RealPortOf(GrafPtr port) {
  return port && port == off.buffer && off.owner == currentProcess ? off.bufferedPort : port;
}

int16_t OffscreenActive() { return off.owner == currentProcess ? off.active : int16_t(0); }

int16_t SetOffscreenMode(int16_t mode) {
  if (mode == -4) mode = kOffscreenEachDrawing;
  const int16_t previous = off.requestedMode;
  off.requestedMode = mode;
  // A buffer in use is left alone; it is dropped here only when idle and with no keep request
  // open.
  if (off.owner == kNoOwner && off.currentMode == kOffscreenShared && off.keepRequests <= 0) {
    DropBuffer();
    off.keepRequests = 0;
    off.currentMode = mode;
  }
  return previous;
}

int16_t GetOffscreenMode() { return off.currentMode; }
int16_t GetRequestedOffscreenMode() { return off.requestedMode; }

// The answer is meant to be handed to the matching KeepOffscreenEnd. From mode 0, two nested calls
// answer 0 and -5; the inner end sets -5 again and the buffer stays, the outer end sets 0 and
// drops it if idle.
int16_t KeepOffscreenBegin() {
  const int16_t previous = off.requestedMode;
  if (off.owner != kNoOwner && off.owner != currentProcess) return previous;
  ++off.keepRequests;
  off.requestedMode = kOffscreenShared;
  return previous;
}

int16_t KeepOffscreenEnd(int16_t mode) {
  const int16_t previous = off.requestedMode;
  if (off.owner != kNoOwner && off.owner != currentProcess) return previous;
  // Counted down first, because SetOffscreenMode drops the buffer only at 0.
  if (off.keepRequests > 0) --off.keepRequests;
  SetOffscreenMode(mode);
  return previous;
}

int16_t OffscreenOwner() { return off.owner; }
int16_t OffscreenDepth() { return off.depth; }

namespace {

constexpr int16_t kTransparentMode = 36;

bool Intersect(const Rect& a, const Rect& b, Rect* out) {
  // Rectangles that merely touch do not meet: rows 0 to 10 and 10 to 20 give top 10 and bottom 10,
  // so the answer is false.
  out->top = a.top > b.top ? a.top : b.top;
  out->left = a.left > b.left ? a.left : b.left;
  out->bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
  out->right = a.right < b.right ? a.right : b.right;
  return out->top < out->bottom && out->left < out->right;
}

// Calls place(tileRect) for every tile position from origin that meets area.
template <typename Place>
void EachTile(const Rect& origin, int16_t width, int16_t height, const Rect& area, Place place) {
  // Steps from the origin, not from the area, so clipping never shifts the pattern. With origin 0,
  // height 50 and an area from 120 to 180, rows 0 and 50 are skipped and 100 and 150 placed. Tiles
  // may overhang the area, and both sizes must be above 0 or the loops would not end.
  for (int32_t v = origin.top; v < area.bottom; v += height) {
    if (v + height <= area.top) continue;
    for (int32_t h = origin.left; h < area.right; h += width) {
      if (h + width <= area.left) continue;
      place(Rect{int16_t(v), int16_t(h), int16_t(v + height), int16_t(h + width)});
    }
  }
}

}  // namespace

void DrawTiledPicture(PicHandle picture, const Rect* rect, bool transparent) {
  GrafPtr port = CurrentPort();
  if (!picture || !rect || !port || HandleByteSize(picture) < 10) return;
  // The size word and the frame are in machine order in memory.
  int16_t frame[4];  // top, left, bottom, right
  std::memcpy(frame, *picture + 2, sizeof(frame));
  // A frame too wide for 16 bits is turned down below as well: -20000 to 20000 is 40000, which
  // wraps to -25536.
  const int16_t width = int16_t(frame[3] - frame[1]);
  const int16_t height = int16_t(frame[2] - frame[0]);
  if (width <= 0 || height <= 0) return;
  Rect visible = port->portRect;
  // If no region can be had, the port's rectangle alone limits the drawing.
  if (RgnHandle clip = NewRegion()) {
    GetClipRegion(clip);
    Rect bounds;
    RegionBounds(clip, &bounds);
    FreeRegion(clip);
    Rect both;
    if (!Intersect(visible, bounds, &both)) return;
    visible = both;
  }
  Rect area;
  if (!Intersect(*rect, visible, &area)) return;
  const int16_t mode = transparent ? kTransparentMode : kCopyMode;
  const Rect tileBounds{0, 0, height, width};
  GrafPtr tile = nullptr;
  if (NewOffscreenWorld(&tile, 32, &tileBounds, nullptr, nullptr, 0) != 0) return;
  GrafPtr savedPort;
  DeviceHandle savedDevice;
  GetCurrentWorld(&savedPort, &savedDevice);
  SetCurrentWorld(tile, nullptr);
  (void)DrawPictureInRect(picture, &tileBounds);  // a damaged picture keeps what it drew
  SetCurrentWorld(savedPort, savedDevice);
  const BitMap* tileBits = OffscreenPixels(tile);
  GrafPtr filled = nullptr;
  // Drawing already bound for the process's own buffer needs no second one. The direct branch also
  // serves when the area's buffer cannot be made.
  const bool intoOwnBuffer = port == off.buffer && off.owner == currentProcess;
  if (!intoOwnBuffer && NewOffscreenWorld(&filled, 32, &area, nullptr, nullptr, 0) == 0) {
    // One copy to the port: the tiles meet in a buffer of the area first.
    const BitMap* filledBits = OffscreenPixels(filled);
    EachTile(*rect, width, height, area, [&](const Rect& at) {
      CopyBitmapArea(tileBits, filledBits, &tileBounds, &at, kCopyMode, nullptr);
    });
    CopyBitmapArea(filledBits, &port->portBits, &area, &area, mode, nullptr);
    DisposeOffscreenWorld(filled);
  } else {
    // Masks the overhang of the edge tiles, which the bounds of the filled buffer cut off in the
    // other branch.
    RgnHandle inside = NewRegion();
    if (inside) SetRectRegion(inside, &area);
    EachTile(*rect, width, height, area, [&](const Rect& at) {
      CopyBitmapArea(tileBits, &port->portBits, &tileBounds, &at, mode, inside);
    });
    if (inside) FreeRegion(inside);
  }
  DisposeOffscreenWorld(tile);
  SetCurrentPort(port);
}

bool IsColourPort(GrafPtr port) {
  // Every screen of the layer has 32 bits per pixel.
  return port && IsColorPort(port);
}

ClipScope::ClipScope(const Rect* rect) : port_(CurrentPort()) {
  if (!port_) return;
  // The old clip is copied before the new one is set; a null rectangle saves it and changes
  // nothing.
  clip_ = NewRegion();
  if (clip_) GetClipRegion(clip_);
  if (rect) ClipToRect(rect);
}

ClipScope::~ClipScope() {
  if (!port_) return;
  GrafPtr now = CurrentPort();
  // SetClipRegion acts on the current port, so the saved port comes back first; it must still
  // exist when the scope ends.
  SetCurrentPort(port_);
  if (clip_) {
    SetClipRegion(clip_);
    FreeRegion(clip_);
  }
  if (now != port_) SetCurrentPort(port_);
}

void ResetOffscreenDrawing() {
  // Must precede the assignment, which would lose the only pointer to the buffer.
  DropBuffer();
  off = OffscreenState{};
}
