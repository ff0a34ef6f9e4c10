#include "framework/root/vobject.h"

#include "framework/root/verrors.h"
#include "framework/root/vmem_pool.h"
#include "framework/root/stream_makers.h"
#include "framework/root/vbyte_channel.h"
#include "platform/mem/handles.h"

namespace {

// Opens the stream, lets the object read or write itself, closes and deletes
// the stream. The object's own error wins over the close's.
int32_t RunStream(VObject* object, VByteChannel* channel, bool writing, FourCharCode tag) {
  if (!channel) return verr::kNoMemory;
  int32_t err = writing ? channel->OpenForWrite() : channel->OpenForRead();
  if (err != 0) {
    delete channel;
    return err;
  }
  VStream* stream = channel->AsStream();
  int32_t result = !stream    ? verr::kNotSupported
                   : writing ? object->WriteToStream(stream, tag)
                             : object->ReadFromStream(stream, tag);
  int32_t closed = writing ? channel->CloseWrite(true) : channel->CloseRead();
  delete channel;
  return result != 0 ? result : closed;
}

}  // namespace

VObject::~VObject() = default;

void* VObject::operator new(size_t byteCount) noexcept {
  if (!gMemPool || byteCount > size_t(INT32_MAX)) return nullptr;
  return gMemPool->Allocate(int32_t(byteCount));
}

void VObject::operator delete(void* address) noexcept {
  if (gMemPool) gMemPool->Free(address);
}

void VObject::DeletingDestructor(uint32_t flags) {
  this->~VObject();
  if (flags & 1) VObject::operator delete(this);
}

int32_t VObject::ReadFromStream(VStream*, FourCharCode) { return verr::kNotSupported; }

int32_t VObject::WriteToStream(VStream*, FourCharCode) { return verr::kNotSupported; }

int32_t VObject::ReadFromHandle(Handle handle, FourCharCode tag) {
  VHandleStreamMaker make = GetHandleStreamMaker();
  if (!make) return verr::kNotSupported;
  Handle h = handle;
  int32_t result = RunStream(this, make(&h), false, tag);
  // The stream never disposes its handle: one made for a null argument is ours.
  if (!handle && h) FreeHandle(h);
  return result;
}

int32_t VObject::WriteToHandle(Handle* handleVariable, FourCharCode tag) {
  VHandleStreamMaker make = GetHandleStreamMaker();
  if (!make) return verr::kNotSupported;
  // With no variable the written handle has no owner: write into one we free.
  Handle scratch = nullptr;
  Handle* target = handleVariable ? handleVariable : &scratch;
  int32_t result = RunStream(this, make(target), true, tag);
  if (scratch) FreeHandle(scratch);
  return result;
}

int32_t VObject::ReadFromBlock(const void* data, int32_t byteCount, FourCharCode tag) {
  VBlockStreamMaker make = GetBlockStreamMaker();
  if (!make) return verr::kNotSupported;
  return RunStream(this, make(data, byteCount), false, tag);
}

bool VObject::GetClassKind(const void*, int32_t* kind) {
  if (kind) *kind = 0;
  return true;
}

bool VObject::IsPoolObject() const {
  return gMemPool && gMemPool->Classify(this, nullptr) == kPoolUsedPayload;
}
