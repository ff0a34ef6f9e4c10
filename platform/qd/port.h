// Drawing ports: the record callers view in place, the current port, and the
// port's origin, clip, pen, text state and colours.
//
// The record keeps the classic field order with pointer fields widened, so
// a caller allocates kPortRecordBytes (not a fixed byte count) zeroed and
// opens it with OpenPortRecord; ClosePortRecord frees what the layer added
// (its regions and private state) and leaves the block to the caller.
//
// Coordinates: a port draws in local coordinates. Global = local minus
// portBits.bounds' top-left. The port's surface (a window's backing store or
// an off-screen world's pixels) sits at a global position; a port without a
// surface draws nothing but still records pictures, regions and polygons.
//
// One port is current at a time; the shape, line and text calls act on it.
// Calls made with no current port do nothing.
#pragma once

#include <cstdint>

#include "platform/gfx/surface.h"
#include "platform/qd/qd_types.h"

struct DrawingProcs;
struct PortState;  // the layer's own part, out of callers' sight

struct GrafPort {
  int16_t device;
  BitMap portBits;
  Rect portRect;
  RgnHandle visRegion;
  RgnHandle clipRegion;
  Pattern backPattern;
  Pattern fillPattern;
  Point penLoc;
  Point penSize;
  int16_t penMode;
  Pattern penPattern;
  int16_t penVisible;  // drawn while 0 or more (HidePen lowers it)
  int16_t textFont;
  uint8_t textFace;
  uint8_t textFiller;
  int16_t textMode;
  int16_t textSize;
  Fixed spaceExtra;
  int32_t foreColor;  // classic colour code of the foreground
  int32_t backColor;
  int16_t colorBit;
  int16_t patternStretch;
  Handle pictureSave;       // non-null while a picture is recorded
  RgnHandle regionSave;     // non-null while a region is recorded
  PolyHandle polygonSave;   // non-null while a polygon is recorded
  DrawingProcs* procs;      // null: the standard procedures
  PortState* state;
};
using GrafPtr = GrafPort*;

constexpr int32_t kPortRecordBytes = int32_t(sizeof(GrafPort));

// Opens a zeroed record: port rectangle and bounds (0, 0, 0, 0) until a
// surface is attached, wide-open clip, pen 1 x 1 at (0, 0) in pattern copy
// with the black pattern, white back pattern, font 0 size 0 plain in "or",
// black on white. The port becomes current. A colour port answers true to
// IsColorPort; both kinds draw the same 32-bit pixels.
void OpenPortRecord(GrafPtr port);
void OpenColorPortRecord(GrafPtr port);
// Ends any recording, frees the port's regions and state; the current port
// becomes null when it was this one.
void ClosePortRecord(GrafPtr port);
bool IsColorPort(GrafPtr port);

void GetCurrentPort(GrafPtr* port);
void SetCurrentPort(GrafPtr port);
GrafPtr CurrentPort();

// For the window and off-screen modules: the port draws into the surface
// (not owned), whose pixel (0, 0) lies at the global point globalTopLeft.
// Sets the port rectangle to the surface's size at local (0, 0), the bounds
// so that local (0, 0) is globalTopLeft, and the visible region to the
// port rectangle. A null surface detaches.
void AttachPortSurface(GrafPtr port, gfx::Surface* surface, Point globalTopLeft);
gfx::Surface* PortSurface(GrafPtr port);

// Moves the current port's local coordinates so that the port rectangle's
// top-left becomes (h, v); the visible region moves with it, the clip
// region keeps its local coordinates.
void SetPortOrigin(int16_t h, int16_t v);
void GlobalToLocalPoint(Point* pt);
void LocalToGlobalPoint(Point* pt);

// Clip of the current port: copied in and out, never shared.
void GetClipRegion(RgnHandle into);
// The bounding box of the port's visible region in its local coordinates
// (during a window's update, of the part being updated); empty for null.
Rect PortVisibleBounds(GrafPtr port);
void SetClipRegion(RgnHandle from);
void ClipToRect(const Rect* r);

// Pen of the current port.
void SetPenSize(int16_t width, int16_t height);
void SetPenMode(int16_t mode);
void SetPenPattern(const Pattern* pat);
void SetBackPattern(const Pattern* pat);
void HidePen();
void ShowPen();
// Pen 1 x 1, pattern copy, black pattern; the position is kept.
void ResetPen();
void SavePenState(PenState* state);
void RestorePenState(const PenState* state);
void GetPenPoint(Point* pt);

// Text state of the current port.
void SetTextFont(int16_t font);
void SetTextStyle(uint8_t face);
void SetTextMode(int16_t mode);
void SetTextSize(int16_t size);

// Colours of the current port.
void SetForeRGB(const RGBColor* c);
void SetBackRGB(const RGBColor* c);
void GetForeRGB(RGBColor* c);
void GetBackRGB(RGBColor* c);
// The eight classic colour codes (black 33, white 30, red 205, green 341,
// blue 409, cyan 273, magenta 137, yellow 69); other codes give black.
void SetClassicForeColor(int32_t code);
void SetClassicBackColor(int32_t code);

// The highlight colour of the current colour port (the system's, navy, when
// the port is opened; other ports have none and read back the background).
void GetHiliteRGB(RGBColor* c);
void SetHiliteRGB(const RGBColor* c);
// The highlight mode byte (0xFF at start). While its bit 7 is clear, the
// next inversion in a colour port exchanges the background and highlight
// colours instead of inverting; that inversion sets the bit again.
constexpr uint8_t kHighlightModeNormal = 0x80;
uint8_t GetHighlightMode();
void SetHighlightMode(uint8_t mode);
