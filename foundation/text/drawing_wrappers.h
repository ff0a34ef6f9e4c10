// Thin drawing wrappers over the layer that the server's views share.
//
// Contract: each forwards to the layer; DrawPictureGuarded keeps the
// low-memory reserve switch off and the layer's picture options set for the
// time of the call, and restores all three.
#pragma once

#include <cstdint>

#include "platform/qd/qd_types.h"
#include "platform/tbx/window_records.h"

void CallGetFontMetrics(FontInfo* destination);
OSErr DrawPictureGuarded(PicHandle picture, const Rect* rect);
void CopyBitsA(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect,
               int16_t mode, RgnHandle mask);
void CopyBitsB(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect,
               int16_t mode, RgnHandle mask);
bool TrackZoomBoxCall(WindowPtr window, Point start, int16_t part);
// In the current port, when it is a colour port, the pixel map's base.
void SetPortPixelBase(Ptr address);
