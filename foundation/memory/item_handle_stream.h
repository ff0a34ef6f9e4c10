// ItemHandleStream: an ItemStream over bytes in memory (a ByteArray).
//
// Reading stops at the end of the bytes (-39 with what remained). Writing
// only appends: a write away from the end answers -1, and a write that
// cannot get memory answers -108 with nothing added. The stream owns its
// bytes until TakeHandle gives them away.
//
// ReadObjectFromHandle and WriteObjectToHandle save an object (an
// ObjectArray, say) into a handle behind the stream header and load it back;
// the caller keeps the handle it reads from and owns the one it is given.
#pragma once

#include <cstdint>

#include "foundation/memory/byte_array.h"
#include "foundation/memory/item_stream.h"

class ItemHandleStream : public ItemStream {
 public:
  ItemHandleStream();
  ~ItemHandleStream() override;

  OSErr Read(void* destination, int32_t count) override;
  OSErr Write(const void* data, int32_t count) override;

  // Frees the stream's own bytes and reads the caller's handle from the
  // start; the handle is the stream's until released.
  void SetHandle(Handle handle);
  // The bytes written, in a handle cut to their length; the stream starts
  // over empty.
  void TakeHandle(Handle* handle);
  // Gives the handle set with SetHandle back without freeing it.
  void ReleaseHandle();

  int32_t BytesLeft() const override;
  int32_t LastCount() const { return lastCount; }
  int32_t Position() const { return position; }

 private:
  ByteArray bytes_;
};

// The name the toolkit's users know it by.
using HandleItemStream = ItemHandleStream;

// Both answer the result of the object's own read or write (or the error of
// the stream header when that cannot be read).
int32_t ReadObjectFromHandle(StreamItem* object, Handle handle);
int32_t WriteObjectToHandle(StreamItem* object, Handle* handle);
