/*
 * Keeps one current port and edits the record and private state behind it. Opening allocates that
 * state, points the record's region fields into it and makes the port current; attaching a surface
 * then sets geometry, visible region and pixel registration together. The pen, text, clip and
 * colour calls fetch the port through CurrentPort and quietly do nothing without one, so a caller
 * must select the right port first. RGB colours live in the private state, pen and text settings
 * in the record itself.
 */
#include "platform/qd/port.h"

#include <cstring>

#include "platform/qd/bit_copy.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port_state.h"

namespace {

GrafPtr gCurrentPort = nullptr;

// The sides span 65534, more than an int16_t holds, so a width or height taken from this rectangle
// needs 32-bit arithmetic.
constexpr Rect kWideOpen{-32767, -32767, 32767, 32767};

void OpenPort(GrafPtr port, bool color) {
  if (!port) return;
  // Zeroing already gives a visible pen at (0, 0) and no recordings; the state's own initialisers
  // supply black on white, matching codes 33 and 30 below.
  std::memset(static_cast<void*>(port), 0, sizeof(GrafPort));
  port->state = new PortState();
  port->state->color = color;
  port->portBits.rowBytes = kPixelRowsFlag;
  // Both handles point at members of the state, so they live exactly as long as it does and must
  // not be passed to FreeRegion.
  port->visRegion = &port->state->vis;
  port->clipRegion = &port->state->clip;
  port->state->clip.SetRect(kWideOpen);
  port->backPattern = gfx::kWhitePattern;
  port->fillPattern = gfx::kBlackPattern;
  port->penSize = {1, 1};
  port->penMode = gfx::kPatCopy;
  port->penPattern = gfx::kBlackPattern;
  port->textMode = gfx::kSrcOr;
  port->foreColor = 33;
  port->backColor = 30;
  gCurrentPort = port;
}

// The known flag tells code 33 from the fallback, since both return black.
RGBColor ClassicColor(int32_t code, bool* known) {
  *known = true;
  switch (code) {
    case 33: return {0, 0, 0};
    case 30: return {0xFFFF, 0xFFFF, 0xFFFF};
    case 205: return {0xDDDD, 0x0808, 0x0606};
    case 341: return {0x0000, 0x8080, 0x1111};
    case 409: return {0x0000, 0x0000, 0xD4D4};
    case 273: return {0x0202, 0xABAB, 0xEAEA};
    case 137: return {0xF2F2, 0x0808, 0x8484};
    case 69: return {0xFCFC, 0xF3F3, 0x0505};
  }
  *known = false;
  return {0, 0, 0};
}

}  // namespace

void OpenPortRecord(GrafPtr port) { OpenPort(port, false); }
void OpenColorPortRecord(GrafPtr port) { OpenPort(port, true); }

void ClosePortRecord(GrafPtr port) {
  if (!port || !port->state) return;
  // The recorders hang off the state, so they end before it is deleted. Afterwards the null state
  // makes a second close do nothing.
  EndPictureRecorder(port);
  EndParkedPictureRecorder(port);
  ForgetPortPixels(port);
  delete port->state;
  port->state = nullptr;
  port->visRegion = nullptr;
  port->clipRegion = nullptr;
  port->regionSave = nullptr;
  port->polygonSave = nullptr;
  if (gCurrentPort == port) gCurrentPort = nullptr;
}

bool IsColorPort(GrafPtr port) { return port && port->state && port->state->color; }

void GetCurrentPort(GrafPtr* port) {
  if (port) *port = gCurrentPort;
}
void SetCurrentPort(GrafPtr port) { gCurrentPort = port; }
// A record whose state is null counts as no port, so callers may use port->state without a check
// of their own.
GrafPtr CurrentPort() { return gCurrentPort && gCurrentPort->state ? gCurrentPort : nullptr; }

void AttachPortSurface(GrafPtr port, gfx::Surface* surface, Point globalTopLeft) {
  PortState* st = StateOf(port);
  if (!st) return;
  st->surface = surface;
  st->surfaceOrigin = globalTopLeft;
  int16_t w = surface ? int16_t(surface->Width()) : 0;
  int16_t h = surface ? int16_t(surface->Height()) : 0;
  port->portRect = {0, 0, h, w};
  port->portBits.baseAddr = surface ? reinterpret_cast<Ptr>(surface->Row(0)) : nullptr;
  // The bounds carry the negated global position: a surface at global h 100 gets left = -100, and
  // local 0 maps to 0 - (-100) = 100.
  port->portBits.bounds = {int16_t(-globalTopLeft.v), int16_t(-globalTopLeft.h),
                           int16_t(h - globalTopLeft.v), int16_t(w - globalTopLeft.h)};
  st->vis.SetRect(port->portRect);
  ForgetPortPixels(port);
  RegisterPortPixels(port);
}

gfx::Surface* PortSurface(GrafPtr port) {
  PortState* st = StateOf(port);
  return st ? st->surface : nullptr;
}

void SetPortOrigin(int16_t h, int16_t v) {
  GrafPtr port = CurrentPort();
  if (!port) return;
  // The difference of two 16-bit coordinates can need 17 bits, hence the wider type.
  int32_t dh = h - port->portRect.left;
  int32_t dv = v - port->portRect.top;
  if (dh == 0 && dv == 0) return;
  RecordOriginChange(port, int16_t(dh), int16_t(dv));
  auto shift = [&](Rect& r) {
    r.left = int16_t(r.left + dh);
    r.right = int16_t(r.right + dh);
    r.top = int16_t(r.top + dv);
    r.bottom = int16_t(r.bottom + dv);
  };
  shift(port->portRect);
  // Shifting both rectangles alike keeps global positions: with the surface at global h 100,
  // origin h 10 turns bounds.left from -100 into -90, and the left edge still maps to 10 - (-90) =
  // 100.
  shift(port->portBits.bounds);
  port->state->vis.Offset(dh, dv);
}

void GlobalToLocalPoint(Point* pt) {
  GrafPtr port = CurrentPort();
  if (!port || !pt) return;
  pt->h = int16_t(pt->h + port->portBits.bounds.left);
  pt->v = int16_t(pt->v + port->portBits.bounds.top);
}

void LocalToGlobalPoint(Point* pt) {
  GrafPtr port = CurrentPort();
  if (!port || !pt) return;
  pt->h = int16_t(pt->h - port->portBits.bounds.left);
  pt->v = int16_t(pt->v - port->portBits.bounds.top);
}

void GetClipRegion(RgnHandle into) {
  GrafPtr port = CurrentPort();
  if (port && into) *into = port->state->clip;
}

void SetClipRegion(RgnHandle from) {
  GrafPtr port = CurrentPort();
  if (port && from) port->state->clip = *from;
}

void ClipToRect(const Rect* r) {
  GrafPtr port = CurrentPort();
  if (port && r) port->state->clip.SetRect(*r);
}

void SetPenSize(int16_t width, int16_t height) {
  // Point holds its vertical part first, so height precedes width.
  if (GrafPtr port = CurrentPort()) port->penSize = {height, width};
}
void SetPenMode(int16_t mode) {
  if (GrafPtr port = CurrentPort()) port->penMode = mode;
}
void SetPenPattern(const Pattern* pat) {
  GrafPtr port = CurrentPort();
  if (port && pat) port->penPattern = *pat;
}
void SetBackPattern(const Pattern* pat) {
  GrafPtr port = CurrentPort();
  if (port && pat) port->backPattern = *pat;
}
// The level counts nested hides: two calls take it from 0 to -2, and two ShowPen calls bring the
// pen back. ShowPen does not stop at 0, so the calls must pair up.
void HidePen() {
  if (GrafPtr port = CurrentPort()) port->penVisible--;
}
void ShowPen() {
  if (GrafPtr port = CurrentPort()) port->penVisible++;
}
void ResetPen() {
  GrafPtr port = CurrentPort();
  if (!port) return;
  port->penSize = {1, 1};
  port->penMode = gfx::kPatCopy;
  port->penPattern = gfx::kBlackPattern;
}
void SavePenState(PenState* state) {
  GrafPtr port = CurrentPort();
  if (!port || !state) return;
  *state = {port->penLoc, port->penSize, port->penMode, port->penPattern};
}
void RestorePenState(const PenState* state) {
  GrafPtr port = CurrentPort();
  if (!port || !state) return;
  port->penLoc = state->penLoc;
  port->penSize = state->penSize;
  port->penMode = state->penMode;
  port->penPattern = state->penPattern;
}
void GetPenPoint(Point* pt) {
  GrafPtr port = CurrentPort();
  if (port && pt) *pt = port->penLoc;
}

void SetTextFont(int16_t font) {
  if (GrafPtr port = CurrentPort()) port->textFont = font;
}
void SetTextStyle(uint8_t face) {
  if (GrafPtr port = CurrentPort()) port->textFace = face;
}
void SetTextMode(int16_t mode) {
  if (GrafPtr port = CurrentPort()) port->textMode = mode;
}
void SetTextSize(int16_t size) {
  if (GrafPtr port = CurrentPort()) port->textSize = size;
}

// Changes the RGB value only; the record's foreColor keeps the last classic code.
void SetForeRGB(const RGBColor* c) {
  GrafPtr port = CurrentPort();
  if (port && c) port->state->fore = *c;
}
void SetBackRGB(const RGBColor* c) {
  GrafPtr port = CurrentPort();
  if (port && c) port->state->back = *c;
}
void GetForeRGB(RGBColor* c) {
  GrafPtr port = CurrentPort();
  if (port && c) *c = port->state->fore;
}
void GetBackRGB(RGBColor* c) {
  GrafPtr port = CurrentPort();
  if (port && c) *c = port->state->back;
}

void GetHiliteRGB(RGBColor* c) {
  GrafPtr port = CurrentPort();
  if (port && c) *c = port->state->color ? port->state->hilite : port->state->back;
}
void SetHiliteRGB(const RGBColor* c) {
  GrafPtr port = CurrentPort();
  if (port && c && port->state->color) port->state->hilite = *c;
}

namespace {
// One mode shared by all ports, unlike the highlight colour.
uint8_t gHighlightMode = 0xFF;
}  // namespace

uint8_t GetHighlightMode() { return gHighlightMode; }
void SetHighlightMode(uint8_t mode) { gHighlightMode = mode; }

void SetClassicForeColor(int32_t code) {
  GrafPtr port = CurrentPort();
  if (!port) return;
  bool known;
  port->state->fore = ClassicColor(code, &known);
  // An unlisted code is stored as 33, so the record agrees with the black put into the state.
  port->foreColor = known ? code : 33;
}
void SetClassicBackColor(int32_t code) {
  GrafPtr port = CurrentPort();
  if (!port) return;
  bool known;
  port->state->back = ClassicColor(code, &known);
  port->backColor = known ? code : 33;
}

Rect PortVisibleBounds(GrafPtr port) {
  // A closed port has a null visRegion and is answered here as well.
  if (!port || !port->visRegion) return Rect{0, 0, 0, 0};
  return port->visRegion->Bounds();
}
