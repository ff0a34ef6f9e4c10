// Recording a picture in the current port. Between OpenPictureRecording and
// ClosePictureRecording every drawing procedure of the port also writes its
// opcode (a version 2 picture) through the port's picture-output procedure;
// the standard one appends to the picture handle. State opcodes (clip, pen,
// patterns, colours, text state, origin) are written only when they changed
// since the last drawing. Recordings do not nest: opening a second one in a
// port ends the first (its handle stays with the caller).
//
// The handle's first five words (size modulo 65536, frame) are in machine
// order; everything after them is the big-endian picture stream. The bytes
// handed to a replaced picture-output procedure are the stream as a file
// holds it, header words big-endian.
#pragma once

#include <cstdint>

#include "platform/qd/port.h"

// Null when there is no current port or no memory.
PicHandle OpenPictureRecording(const Rect* frame);
void ClosePictureRecording();
// Sets the port's recording aside: the port records nothing until it is
// resumed, and what is drawn meanwhile is not in the picture. Answers the
// picture's handle (still the opener's), null when the port records none.
// One recording a port can be parked; parking another ends the older one.
PicHandle ParkPictureRecording(GrafPtr port);
// Makes the picture parked in the port its recording again (a recording
// open at the time is ended first); another handle changes nothing.
void ResumePictureRecording(GrafPtr port, PicHandle picture);
// A picture comment through the port's comment procedure (recorded while a
// picture is open; data may be null for a short comment).
void AddPictureComment(int16_t kind, int16_t dataSize, Handle data);

// For the layer's drawing procedures: each writes its opcode when the port
// records a picture and does nothing otherwise.
void EndPictureRecorder(GrafPtr port);
// Ends a parked recording too (the port is closing).
void EndParkedPictureRecorder(GrafPtr port);
void RecordOriginChange(GrafPtr port, int16_t dh, int16_t dv);
void RecordLine(GrafPtr port, Point from, Point to);
void RecordRect(GrafPtr port, int16_t verb, const Rect& r);
void RecordRoundRect(GrafPtr port, int16_t verb, const Rect& r, int16_t ovalWidth,
                     int16_t ovalHeight);
void RecordOval(GrafPtr port, int16_t verb, const Rect& r);
void RecordArc(GrafPtr port, int16_t verb, const Rect& r, int16_t startAngle, int16_t arcAngle);
void RecordPolygon(GrafPtr port, int16_t verb, PolyHandle poly);
void RecordRegion(GrafPtr port, int16_t verb, const gfx::Region& rgn);
void RecordText(GrafPtr port, const uint8_t* text, int32_t count);
// Pixels of a surface: srcRect in the surface's coordinates.
void RecordPixels(GrafPtr port, const gfx::Surface& src, const Rect& srcRect,
                  const Rect& dstRect, int16_t mode, const gfx::Region* mask);
// A one-bit bit map (toolbox sense: a set bit is black).
void RecordBitMap(GrafPtr port, const BitMap& src, const Rect& srcRect, const Rect& dstRect,
                  int16_t mode, const gfx::Region* mask);
void RecordComment(GrafPtr port, int16_t kind, int16_t dataSize, Handle data);
