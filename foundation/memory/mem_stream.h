// MemStream: the growable byte buffer over a handle in which replies, pages,
// documents and request bodies are built and read back.
//
// Contract:
// - The handle grows in multiples of 4096 bytes. The first memory error met
//   by a write stays in the stream: every later write does nothing and
//   answers it. A write to a stream without a handle fails with -109 and
//   keeps that error too (nothing is ever written into nowhere).
// - Reads answer 0, -1 when the data ends before the bytes asked for
//   (nothing consumed, the position stays), or the stream's first error when
//   it has no handle.
// - With the swap flag set, numbers are written and read big-endian (the
//   classic order); otherwise in machine order (little-endian).
// - A stream opened on a caller's handle does not own it; MemStreamTrim hands
//   the stream's handle to the caller; MemStreamDispose frees it.
// Language values and variable references: value_stream.h.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kMemStreamBlock = 4096;

struct MemStream {
  Handle handle;
  int32_t capacity;
  int32_t length;
  int32_t readPos;
  uint8_t swap;
  uint8_t allocate;  // 1 = MemNewHandle / MemSetHandleSize, 0 = their quiet variants
  OSErr firstError;
};

void MemStreamOpen(MemStream* stream, uint8_t swap, uint8_t allocate);
void MemStreamOpenOnHandle(MemStream* stream, uint8_t swap, Handle handle);
// The length is brought into 0..the handle's size.
void MemStreamOpenOnHandleWithLength(MemStream* stream, uint8_t swap, Handle handle,
                                     int32_t length);
// The position is brought into 0..the handle's size.
void MemStreamOpenOnHandleAt(MemStream* stream, uint8_t swap, Handle handle, int32_t readPos);
void MemStreamSetSwap(MemStream* stream, uint8_t swap);
// Cuts the handle to the length and answers it; the stream keeps it.
Handle MemStreamTrim(MemStream* stream);
// Locks the handle; the address of its bytes, or null without a handle.
uint8_t* MemStreamLock(MemStream* stream);
int32_t MemStreamLength(const MemStream* stream);
int32_t MemStreamReadPos(const MemStream* stream);
// Frees the handle and zeroes handle, capacity, length and position; the
// flags and the first error stay.
void MemStreamDispose(MemStream* stream);

// A write answers 0 or the stream's first error, which the stream keeps: a
// caller checks each write, or the stream's firstError once it is done
// writing (a reply or page is checked so before it is sent or kept).
using MemStreamResult = int16_t;

// A negative count answers -50 and writes nothing.
MemStreamResult MemStreamWrite(MemStream* stream, const void* data, int32_t count);
MemStreamResult MemStreamWriteByte(MemStream* stream, uint8_t value);
MemStreamResult MemStreamWriteShort(MemStream* stream, int16_t value);
MemStreamResult MemStreamWriteLong(MemStream* stream, int32_t value);
MemStreamResult MemStreamWritePString(MemStream* stream, ConstStringPtr text);
// The characters without the terminator; nothing for an empty string.
MemStreamResult MemStreamWriteCString(MemStream* stream, const char* text);
// HTML escaping: tab as "&#009;", " & ' < > as entities, the other control
// bytes below 32 but line feed and carriage return dropped, bytes of
// double-byte characters kept.
MemStreamResult MemStreamWriteEscaped(MemStream* stream, const void* text, int32_t length);
MemStreamResult MemStreamWriteEscapedCString(MemStream* stream, const char* text);
// Writes the bytes, then with the swap flag converts them in the stream with
// swap template `templateNumber` from machine order to the stored order.
MemStreamResult MemStreamWriteSwapped(MemStream* stream, const void* data, int32_t length,
                            int16_t templateNumber);

OSErr MemStreamRead(MemStream* stream, void* destination, int32_t count);
// 0 when the read failed.
int16_t MemStreamReadShort(MemStream* stream, OSErr* error);
int32_t MemStreamReadLong(MemStream* stream, OSErr* error);
// An empty string on failure; a length byte whose characters are not all
// there consumes only the length byte.
OSErr MemStreamReadPString(MemStream* stream, StringPtr destination);
OSErr MemStreamReadSwapped(MemStream* stream, void* destination, int32_t length,
                           int16_t templateNumber);

// Two hex digits (0-9, A-F, a-f; anything else counts as 0), the first high.
uint8_t HexPairToByte(uint8_t high, uint8_t low);
// destination := two upper-case hex digits.
void ByteToHexPString(uint8_t value, StringPtr destination);
