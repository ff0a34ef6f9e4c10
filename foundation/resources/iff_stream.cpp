/*
 * Keeps a growable byte stream in a caller's handle and offers it to the chunk routines as an
 * IffSource, whose methods forward to the IffStream functions. Reads stop at the logical end,
 * writes push it outward and seeks are clamped to it. After writing, the handle may hold slack
 * until IffStreamClose trims it.
 */
#include "foundation/resources/iff_stream.h"

#include <new>

#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {
// Growth beyond the bytes needed, so that a run of small writes resizes the
// handle rarely.
constexpr int32_t kGrowthSlack = 4000;
}  // namespace

IffSource::~IffSource() = default;

IffStream* IffStreamFromHandle(Handle handle, int32_t start) {
  int32_t size = handle != nullptr ? HandleByteSize(handle) : 0;
  if (handle == nullptr || start < 0 || start > size) return nullptr;
  IffStream* stream = new (std::nothrow) IffStream;
  if (stream == nullptr) return nullptr;
  stream->handle = handle;
  stream->start = start;
  stream->end = stream->capacity = size - start;
  return stream;
}

void IffStreamClose(IffStream* stream) {
  if (stream == nullptr) return;
  ResizeHandle(stream->handle, stream->start + stream->end);
  delete stream;
}

int32_t IffStreamRead(IffStream* stream, void* buffer, int32_t count) {
  // A request past the end is shortened, not refused; the caller sees this from the count.
  int32_t left = stream->end - stream->position;
  if (count > left) count = left;
  if (count <= 0) return 0;
  CopyMemoryBlock(*stream->handle + stream->start + stream->position, buffer, count);
  stream->position += count;
  return count;
}

OSErr IffStreamWrite(IffStream* stream, const void* data, int32_t count) {
  if (count < 0) return qzerr::kParam;
  int64_t needed = int64_t(stream->position) + count;
  if (needed > stream->capacity) {
    // With start 16 and capacity 0, writing 100 bytes sets the capacity to 4100 and the handle to
    // 4116 bytes; closing trims it to 116.
    int64_t capacity = needed + kGrowthSlack;
    if (stream->start + capacity > INT32_MAX) return qzerr::kMemFull;
    ResizeHandle(stream->handle, int32_t(stream->start + capacity));
    // Checked before any field changes, so a failed growth leaves the stream as it was.
    OSErr err = LastMemoryError();
    if (err != 0) return err;
    stream->capacity = int32_t(capacity);
  }
  // The handle is dereferenced only now, because resizing may have moved its block.
  if (count > 0) CopyMemoryBlock(data, *stream->handle + stream->start + stream->position, count);
  stream->position += count;
  if (stream->position > stream->end) stream->end = stream->position;
  return 0;
}

OSErr IffStreamSeek(IffStream* stream, int32_t offset, int16_t mode) {
  int64_t base;
  switch (mode) {
    case kIffFromStart: base = 0; break;
    case kIffFromEnd: base = stream->end; break;
    case kIffFromPosition: base = stream->position; break;
    default: return qzerr::kParam;
  }
  int64_t target = base + offset;
  // With end 100, a target of 120 stops at 100, so seeking cannot open a gap.
  if (target > stream->end) {
    stream->position = stream->end;
    return qzerr::kEndOfFile;
  }
  if (target < 0) {
    stream->position = 0;
    return qzerr::kPosition;
  }
  stream->position = int32_t(target);
  return 0;
}

int32_t IffStream::SourceSize() { return end; }

OSErr IffStream::SourceSeek(int32_t to) { return IffStreamSeek(this, to, kIffFromStart); }

OSErr IffStream::SourceRead(void* buffer, int32_t count, int32_t* got) {
  *got = IffStreamRead(this, buffer, count);
  // A short read is no error here; got reports it.
  return 0;
}

OSErr IffStream::SourceWrite(const void* data, int32_t count) { return IffStreamWrite(this, data, count); }
