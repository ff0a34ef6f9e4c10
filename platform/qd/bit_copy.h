// Copying bits between bit maps, ports and off-screen worlds.
//
// A BitMap is either a one-bit image in memory (toolbox sense: a set bit is
// black) or, with the top bit of rowBytes set, the pixels of a port or world
// (its portBits). Rectangles are in the coordinates of their bit map's
// bounds; for a port's pixels those are the port's local coordinates.
//
// When the destination is the current port's pixels the copy goes through
// the port's bits procedure (recorded in an open picture, clipped to the
// port's clip and visible regions); any other destination is written
// directly, clipped only by the mask. Sizes that differ scale by nearest
// pixel. A one-bit destination takes a set bit for every source pixel
// darker than middle grey, whatever the mode.
#pragma once

#include "platform/qd/port.h"

// mask (destination coordinates) may be null; an empty mask draws nothing.
void CopyBitmapArea(const BitMap* src, const BitMap* dst, const Rect* srcRect,
                    const Rect* dstRect, int16_t mode, RgnHandle mask);

// For the port module: ports whose pixels copies may name.
void RegisterPortPixels(GrafPtr port);
void ForgetPortPixels(GrafPtr port);
// The port whose pixels a pixel-rows bit map names, or null.
GrafPtr PortOfPixels(const BitMap* bits);
// The pixels of srcRect (the bit map's coordinates) of a pixel-rows bit map,
// as they are (no colouring), into `into`, made the rectangle's size; what
// lies outside the source's pixels reads white. False (nothing made) when
// the bit map names no port's pixels or the rectangle is empty.
bool ReadPixelRowsArea(const BitMap* src, const Rect& srcRect, gfx::Surface* into);
