/*
 * Swaps the bits entry of a port's drawing procedures so that image transfers during one drawing
 * are made transparent or have their face grey lightened. A Begin call records in the caller's
 * state what it replaced, and EndPatchedBits puts that back. Ports without procedures share static
 * records, so nested patches on a port must end in reverse order. DrawPictureTransparent shows the
 * full sequence around one picture.
 */
#include <cstdint>

#include "foundation/text/drawing_wrappers.h"
#include "platform/gfx/raster_ops.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/drawing_procs.h"
#include "platform/qd/port.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/icons/icon_drawing.h"
#include "toolkit/ports/port_geometry.h"

namespace {

using BitsProc = void (*)(const BitMap*, const Rect*, const Rect*, int16_t, RgnHandle);

// One shared record per patch kind, for ports that have no procedures of
// their own: the standard procedures with that bits entry.
DrawingProcs* SharedPatchRecord(BitsProc bits) {
  static DrawingProcs transparent{}, lighten{};
  DrawingProcs* record = bits == &TransparentBitsProc ? &transparent : &lighten;
  // The static records start zeroed, so an empty bits entry means not yet filled; the standard
  // procedures are fetched once for each record.
  if (!record->bits) {
    FillStandardProcs(record);
    record->bits = bits;
  }
  return record;
}

void BeginPatchedBits(SavedBitsState* saved, BitsProc bits) {
  *saved = SavedBitsState{};
  GrafPtr port = CurrentPort();
  saved->port = port;
  // The state's patched flag stays false here, which makes the matching EndPatchedBits do nothing.
  if (!port || port == PrintPort) return;
  // A nested patch also arrives here, because the first one has already given the port a shared
  // record; only that record's bits entry changes then.
  if (port->procs) {
    saved->previousBits = port->procs->bits;
    saved->portHadProcs = true;
    port->procs->bits = bits;
  } else {
    port->procs = SharedPatchRecord(bits);
  }
  saved->patched = true;
}

// Compares the upper four bits only: with a component of 0xDDDD the bytes 0xD0 to 0xDF match.
bool SameTopNibble(uint32_t byte, uint16_t component) { return (byte & 0xF0) == ((component >> 8) & 0xF0); }

}  // namespace

// The caller's mode is dropped on purpose; the transparent one always replaces it.
void TransparentBitsProc(const BitMap* src, const Rect* srcRect, const Rect* dstRect, int16_t,
                         RgnHandle mask) {
  DrawBitsToPort(src, srcRect, dstRect, gfx::kTransparentMode, mask);
}

void LightenFaceBitsProc(const BitMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                         RgnHandle mask) {
  gfx::Surface lightened;
  if (!src || !srcRect || !(src->rowBytes & kPixelRowsFlag) ||
      !ReadPixelRowsArea(src, *srcRect, &lightened)) {
    DrawBitsToPort(src, srcRect, dstRect, mode, mask);
    return;
  }
  // The sum over 512 is the average over 256, which gives the high byte: (0xDDDD + 0xFFFF) / 512 =
  // 238, or 0xEE.
  const uint32_t red = uint32_t(StdFaceRGB.red + StdHighlightRGB.red) / 512;
  const uint32_t green = uint32_t(StdFaceRGB.green + StdHighlightRGB.green) / 512;
  const uint32_t blue = uint32_t(StdFaceRGB.blue + StdHighlightRGB.blue) / 512;
  for (int32_t y = 0; y < lightened.Height(); ++y) {
    uint32_t* row = lightened.Row(y);
    for (int32_t x = 0; x < lightened.Width(); ++x) {
      const uint32_t p = row[x];
      if (SameTopNibble((p >> 16) & 0xFF, StdFaceRGB.red) && SameTopNibble((p >> 8) & 0xFF, StdFaceRGB.green) &&
          SameTopNibble(p & 0xFF, StdFaceRGB.blue)) {
        row[x] = (p & 0xFF000000u) | (red << 16) | (green << 8) | blue;
      }
    }
  }
  // The lightened copy reaches the transfer as the pixels of a scratch port
  // whose coordinates are the source's: the source itself stays as it was.
  GrafPtr current = CurrentPort();
  GrafPort scratch;
  OpenColorPortRecord(&scratch);
  AttachPortSurface(&scratch, &lightened, Point{0, 0});
  // Acts on the current port, here the scratch one. Its origin becomes the source rectangle's
  // corner, so srcRect finds the same pixels in the copy, whose first row and column are that
  // corner.
  SetPortOrigin(srcRect->left, srcRect->top);
  // The caller's port must be current again before the transfer, or the image would not land in
  // it.
  SetCurrentPort(current);
  DrawBitsToPort(&scratch.portBits, srcRect, dstRect, mode, mask);
  ClosePortRecord(&scratch);
}

void BeginTransparentBits(SavedBitsState* saved) { BeginPatchedBits(saved, &TransparentBitsProc); }

void BeginLightenFaceBits(SavedBitsState* saved) { BeginPatchedBits(saved, &LightenFaceBitsProc); }

void EndPatchedBits(const SavedBitsState& saved) {
  GrafPtr port = saved.port;
  // Works on the port stored at the start, so the current port may have changed since.
  if (!saved.patched || !port || port == PrintPort || !port->procs) return;
  if (saved.portHadProcs) {
    port->procs->bits = saved.previousBits;
  } else {
    port->procs = nullptr;
  }
}

OSErr DrawPictureTransparent(PicHandle picture, const Rect& rect, bool transparent) {
  if (!transparent) return DrawPictureGuarded(picture, &rect);
  SavedBitsState saved;
  BeginTransparentBits(&saved);
  RGBColor back;
  GetBackRGB(&back);
  SetBackRGB(&StdWhiteRGB);
  // The result is kept rather than returned at once, so that the background colour and the patch
  // are undone after a failure too.
  const OSErr result = DrawPictureGuarded(picture, &rect);
  SetBackRGB(&back);
  EndPatchedBits(saved);
  return result;
}
