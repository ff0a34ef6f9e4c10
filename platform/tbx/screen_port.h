// The screen port: the port through which tracking loops draw feedback over
// every window (a drag's outline, a drop target's highlight). Its local
// coordinates are global ones. Windows here are separate surfaces and the
// desk has no pixels of its own, so the port has none either: what is drawn
// through it is clipped away, while its context, clip and pen work as on
// any port. Made on first use; StopToolboxEmulation closes it.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/qd/port.h"

GrafPtr GetScreenPort();
// Brings drawing done through native contexts into the ports' pixels.
void FlushPortDrawing();
// Plays the enhanced metafile into the frame (local coordinates) of the
// current port: into its pixels and, while the port records a picture, as
// pixels into the picture. Nothing without a port, a metafile or an area.
void DrawNativeIntoPicture(win::HENHMETAFILE metafile, const Rect* frame);
// Closes the screen port (nothing when it was never made).
void CloseScreenPort();
