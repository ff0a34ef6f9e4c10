// Flicker-free drawing: a window's changes go to an off-screen buffer and
// reach the window in one copy.
//
// One process at a time owns the off-screen drawing (owner -1: none); its
// begins nest and only the outermost begin makes the buffer and the
// outermost end copies it. Begins and ends of any other process do nothing,
// so a process never copies another's buffer: its drawing goes straight to
// its window. The buffer is an off-screen world whose bounds are the drawing
// rectangle in the window's coordinates, so drawing lands where it would in
// the window.
//
// Modes: 0 a buffer for each drawing, -3 no buffering, -5 one shared
// window-sized buffer kept while keep requests are open.
#pragma once

#include <cstdint>

#include "platform/qd/port.h"

constexpr int16_t kOffscreenEachDrawing = 0;
constexpr int16_t kOffscreenNone = -3;
constexpr int16_t kOffscreenShared = -5;

void BeginOffscreenDrawing(const Rect* rect);
// The same for the current process's current form window over its drawing
// clip (the window's port rectangle while none is set). The window's port
// is left current when no buffer could be made.
void BeginFormOffscreen();
// The current process's drawing clip (window coordinates).
void SetProcessDrawingClip(const Rect* rect);
Rect GetProcessDrawingClip();
void EndOffscreenDrawing();
void CancelOffscreenDrawing();
// While active: copies part of the buffer to the window (target in window
// coordinates) and goes on drawing into the buffer.
void FlushOffscreenPart(const Rect* source, const Rect* target);
GrafPtr GetOffscreenWorld();
GrafPtr RealPortOf(GrafPtr port);
int16_t OffscreenActive();
int16_t SetOffscreenMode(int16_t mode);
int16_t GetOffscreenMode();
int16_t GetRequestedOffscreenMode();
int16_t KeepOffscreenBegin();
int16_t KeepOffscreenEnd(int16_t mode);
// The owner (-1 none) and the nesting depth, for the tests and the forms.
int16_t OffscreenOwner();
int16_t OffscreenDepth();

// Tiles the picture (null: nothing) over the rectangle of the current port,
// from its top-left corner, each tile the picture's frame size; only the
// part inside the port's rectangle and clip is drawn. Transparent draws in
// mode 36, else copy.
void DrawTiledPicture(PicHandle picture, const Rect* rect, bool transparent);
// A colour port on a screen of more than one bit per pixel.
bool IsColourPort(GrafPtr port);

// Keeps the current port and its clip, then clips to the rectangle; both
// come back at the end of the scope.
class ClipScope {
 public:
  explicit ClipScope(const Rect* rect);
  ~ClipScope();
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  GrafPtr port_ = nullptr;
  RgnHandle clip_ = nullptr;
};

// Drops every buffer and puts the state back to idle (tests, the end).
void ResetOffscreenDrawing();
