#include "foundation/memory/item_handle_stream.h"

#include "platform/base/errors.h"

namespace {
constexpr int16_t kByteStep = 100;
}

ItemHandleStream::ItemHandleStream() : bytes_(kByteStep) {}

ItemHandleStream::~ItemHandleStream() = default;

OSErr ItemHandleStream::Read(void* destination, int32_t count) {
  int32_t left = bytes_.GetCount() - position;
  error = 0;
  if (count > left) {
    error = qzerr::kEndOfFile;
    count = left;
  }
  if (count < 0) count = 0;
  bytes_.ReadBytes(destination, position, count);
  lastCount = count;
  position += count;
  return OSErr(error);
}

OSErr ItemHandleStream::Write(const void* data, int32_t count) {
  if (position != bytes_.GetCount()) return -1;
  if (bytes_.AppendBytes(data, count) < 0) {
    error = qzerr::kMemFull;
    lastCount = 0;
    return OSErr(error);
  }
  error = 0;
  lastCount = count;
  position = bytes_.GetCount();
  return 0;
}

int32_t ItemHandleStream::BytesLeft() const {
  const int32_t left = bytes_.GetCount() - position;
  return left > 0 ? left : 0;
}

void ItemHandleStream::SetHandle(Handle handle) {
  bytes_.AdoptHandle(handle);
  position = 0;
}

void ItemHandleStream::TakeHandle(Handle* handle) {
  *handle = bytes_.DetachHandle();
  position = 0;
}

void ItemHandleStream::ReleaseHandle() {
  bytes_.DetachHandle();
  position = 0;
}

int32_t ReadObjectFromHandle(StreamItem* object, Handle handle) {
  ItemHandleStream stream;
  stream.SetHandle(handle);
  int32_t result = stream.BeginReading();
  if (result == 0) {
    result = object->ReadItems(&stream, nullptr);
    const OSErr ended = stream.EndReading();
    if (result == 0) result = ended;
  }
  stream.ReleaseHandle();
  return result;
}

int32_t WriteObjectToHandle(StreamItem* object, Handle* handle) {
  ItemHandleStream stream;
  int32_t result = stream.BeginWriting();
  if (result == 0) result = object->WriteItems(&stream);
  const OSErr ended = stream.EndWriting();
  if (result == 0) result = ended;
  stream.TakeHandle(handle);
  return result;
}
