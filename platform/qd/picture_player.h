// Playing a picture into the current port, scaled from its frame to a
// destination rectangle. Every drawing opcode goes through the port's
// drawing procedures (so replaced procedures see them) with coordinates,
// pen sizes and text sizes scaled; state opcodes set the port's pen,
// patterns, colours, text state and clip (the recorded clip within the
// port's own). The port's pen, text state, colours, patterns and clip are
// restored afterwards.
//
// Versions 1 and 2 are read. Opcodes the player does not draw are skipped
// by their published lengths. Compressed QuickTime data (0x8200) holding a
// JPEG image is drawn by the player (jpeg_pictures.h); other QuickTime data
// (0x8200 of another codec, 0x8201) goes to the picture data hook when one
// is set. Compressed data whose sizes disagree with it, or whose JPEG stream
// is damaged, is a fault like any other. A picture that is not a picture, whose
// data runs short, whose lengths or counts disagree with the data, or that
// ends without its end opcode gives kParam: what was drawn before the fault
// stays, nothing is read past the handle.
#pragma once

#include <cstdint>

#include "platform/qd/port.h"

OSErr DrawPictureInRect(PicHandle picture, const Rect* dst);
// The picture's frame: machine order in the layer's handles, big-endian in a
// picture read from a file; false when neither reading is a sound frame.
bool PictureFrameRect(PicHandle picture, Rect* frame);

// Reads the data of the opcode being handed to the hook, in order; answers
// the bytes read (fewer at the end of the opcode's data).
struct PictureDataReader;
int32_t ReadPictureData(PictureDataReader* reader, void* into, int32_t count);

// Called for QuickTime data in a picture: the port drawn into, the reader of
// the opcode's data (it starts with the 32-bit data length), the picture's
// frame, the 24 bytes of its version 2 header, the destination rectangle and
// the opcode. The player skips whatever the hook leaves unread.
using PictureDataHook = void (*)(void* port, PictureDataReader* reader, const Rect* srcRect,
                                 const uint8_t* header, const Rect* dstRect, uint16_t opcode);
void SetPictureDataHook(PictureDataHook hook);
