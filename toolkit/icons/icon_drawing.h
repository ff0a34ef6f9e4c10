// Icons drawn plain, engraved (the disabled look), dimmed or in the look's
// colours, and the disabled look of an area already drawn. Recolouring works
// on a clone of the icon's colour table; the icon keeps its own.
#pragma once

#include <cstdint>

#include "platform/qd/color_icons.h"
#include "platform/qd/qd_types.h"

// (30 red + 59 green + 11 blue) / 100 on 16-bit components.
uint16_t Luminance(const RGBColor& c);
void DrawEngravedIcon(const Rect& rect, const ColorIconRecord* icon);
void DrawDimmedIcon(const Rect& rect, const ColorIconRecord* icon, bool lighten);
void DrawIconInLookColors(const Rect& rect, const ColorIconRecord* icon);
void DimColor(RGBColor* c);
// The shape of what is drawn in the rectangle, in the shadow colour over a
// white highlight on the face colour. Nothing while the port records a
// picture. colours: an object's foreground and background codes, or null
// for the standard face and shadow.
void DrawAreaDisabled(const Rect& rect, const int32_t* colours);

// A port's bits procedure patched for one drawing: the Begin routines fill
// the state, EndPatchedBits undoes exactly that patch. On the print port
// both do nothing. A port with its own procedures keeps them, only their
// bits entry is swapped; a port without gets a shared record, taken away
// again at the end.
struct SavedBitsState {
  GrafPtr port = nullptr;
  void (*previousBits)(const BitMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                       RgnHandle mask) = nullptr;
  bool patched = false;
  bool portHadProcs = false;  // else the shared record is taken away again
};
// Every transfer in mode 36: pixels of the background colour stay unpainted.
void BeginTransparentBits(SavedBitsState* saved);
// Pixels of the face grey (same top four bits per component) turn halfway
// to the highlight colour; one-bit images pass unchanged.
void BeginLightenFaceBits(SavedBitsState* saved);
void EndPatchedBits(const SavedBitsState& saved);
void TransparentBitsProc(const BitMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                         RgnHandle mask);
void LightenFaceBitsProc(const BitMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                         RgnHandle mask);
// With `transparent`, the picture's white background is left out (its
// pixels of the background colour, white while it draws, are not painted).
OSErr DrawPictureTransparent(PicHandle picture, const Rect& rect, bool transparent);
