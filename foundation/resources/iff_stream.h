// IffStream: the byte source and sink of chunk files, kept in a handle.
//
// The bytes live in the caller's handle from a start offset on. Position and
// logical end count from that offset; the capacity is what the handle holds
// past it. Writing grows the handle by at least 4000 bytes at a time, and
// closing trims it to start offset + logical end, so the handle ends up
// holding exactly what was written. The handle always stays the caller's.
//
// IffSource is what the chunk reader and writer (iff_context.h) need of any
// byte source: a size, absolute positioning, reading and writing. IffStream
// is one; the chunk-stream class adapts a framework stream to it.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class IffSource {
 public:
  virtual ~IffSource();
  // Bytes that can be read; below 1 when the source cannot tell.
  virtual int32_t SourceSize() = 0;
  // 0, or an error when the position cannot be reached.
  virtual OSErr SourceSeek(int32_t position) = 0;
  // *got receives the bytes delivered (never more than count).
  virtual OSErr SourceRead(void* buffer, int32_t count, int32_t* got) = 0;
  virtual OSErr SourceWrite(const void* data, int32_t count) = 0;
};

// Modes of IffStreamSeek.
constexpr int16_t kIffFromStart = 1;
constexpr int16_t kIffFromEnd = 2;
constexpr int16_t kIffFromPosition = 3;

struct IffStream : IffSource {
  Handle handle = nullptr;
  int32_t start = 0;     // offset of byte 0 of the stream in the handle
  int32_t position = 0;  // from start
  int32_t end = 0;       // logical end: bytes written or readable
  int32_t capacity = 0;  // bytes the handle holds after start
  FourCharCode tag = FourCC("BPTR");

  int32_t SourceSize() override;
  OSErr SourceSeek(int32_t position) override;
  OSErr SourceRead(void* buffer, int32_t count, int32_t* got) override;
  OSErr SourceWrite(const void* data, int32_t count) override;
};

// A new stream over the handle's bytes from start; null without memory or
// when start is negative or past the handle's end.
IffStream* IffStreamFromHandle(Handle handle, int32_t start);
// Trims the handle to start + logical end and frees the stream.
void IffStreamClose(IffStream* stream);
// Bytes copied: at most the logical end minus the position.
int32_t IffStreamRead(IffStream* stream, void* buffer, int32_t count);
// 0, -108 when the handle cannot grow (nothing written), -50 for a negative
// count.
OSErr IffStreamWrite(IffStream* stream, const void* data, int32_t count);
// 0; -39 when the target passed the end (position set to the end); -40 when
// it was negative (position 0); -50 for an unknown mode.
OSErr IffStreamSeek(IffStream* stream, int32_t offset, int16_t mode);
