// The replaceable drawing procedures of a port. Every shape, line, text run,
// bit copy and picture comment drawn in a port goes through its table, so a
// caller may put its own procedure in any slot (for a probe, a recolouring
// bits procedure, a picture recorder) and call the standard one from it.
// A port without a table (procs null) uses the standard procedures.
//
// The standard procedures act on the current port: they add to an open
// picture, region or polygon recording and draw into the port's surface
// through its clip and visible regions with the pen, text and colours of
// the port.
#pragma once

#include <cstdint>

#include "platform/qd/qd_types.h"

struct DrawingProcs {
  void (*text)(int16_t byteCount, const void* text, Point numer, Point denom);
  void (*line)(Point newPt);
  void (*rect)(int16_t verb, const Rect* r);
  void (*roundRect)(int16_t verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
  void (*oval)(int16_t verb, const Rect* r);
  void (*arc)(int16_t verb, const Rect* r, int16_t startAngle, int16_t arcAngle);
  void (*polygon)(int16_t verb, PolyHandle poly);
  void (*region)(int16_t verb, RgnHandle rgn);
  void (*bits)(const BitMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode,
               RgnHandle mask);
  void (*comment)(int16_t kind, int16_t dataSize, Handle data);
  // Appends bytes to the picture being recorded (the picture-output procedure).
  void (*putPicture)(const void* data, int16_t byteCount);
};

// Fills a table with the standard procedures.
void FillStandardProcs(DrawingProcs* procs);

void StandardTextProc(int16_t byteCount, const void* text, Point numer, Point denom);
void StandardLineProc(Point newPt);
void StandardRectProc(int16_t verb, const Rect* r);
void StandardRoundRectProc(int16_t verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void StandardOvalProc(int16_t verb, const Rect* r);
void StandardArcProc(int16_t verb, const Rect* r, int16_t startAngle, int16_t arcAngle);
void StandardPolygonProc(int16_t verb, PolyHandle poly);
void StandardRegionProc(int16_t verb, RgnHandle rgn);
// The standard bits procedure: copies a bit map or pixel view into the
// current port from srcRect to dstRect (local), through the mask when given.
void DrawBitsToPort(const BitMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                    RgnHandle mask);
void StandardCommentProc(int16_t kind, int16_t dataSize, Handle data);
void StandardPutPictureProc(const void* data, int16_t byteCount);
