#include "framework/core/strings/vmac_string.h"

#include "framework/core/object/vmemory_mgr.h"

namespace {
// A new string's handle: room for two bytes.
constexpr int32_t kMacInitialHandleSize = 2;
}  // namespace

VMacString::VMacString()
    : VByteString(nullptr, kHandleStringCapacity,
                  gMemoryMgr ? gMemoryMgr->NewClearedHandle(kMacInitialHandleSize, 0) : nullptr, 0) {}

VMacString::VMacString(const VString* other) : VMacString() { SetString(other); }

VMacString::VMacString(Handle handle, uint8_t borrowed)
    : VByteString(nullptr, kHandleStringCapacity, nullptr, 0) {
  TakeHandle(handle, borrowed);
}

VMacString::VMacString(const VMacString& other) = default;

VMacString::VMacString(uint8_t* buffer, int32_t capacity)
    : VByteString(buffer, ByteBufferCapacity(capacity), nullptr, 0) {}

VMacString& VMacString::operator=(const VMacString& other) {
  if (this != &other) {
    TakeHandleCopy(other);
  }
  return *this;
}

VMacString::~VMacString() = default;

void VMacString::AttachHandle(Handle handle, uint8_t borrowed) {
  TakeHandle(handle, borrowed);
  ChangedHook(1);
}

VValue* VMacString::Clone() const { return new VMacString(*this); }
bool VMacString::Flag42() const { return false; }
bool VMacString::Flag43() const { return true; }
bool VMacString::Flag44() const { return true; }
int32_t VMacString::GetCharSet() const { return kCharSetMac; }
int32_t VMacString::Flag47() const { return kStorageMacHandle; }
int32_t VMacString::InitialHandleSize() const { return kMacInitialHandleSize; }

VMacStrInMem::VMacStrInMem(uint8_t* buffer, int32_t capacity) : VMacString(buffer, capacity) {}
VMacStrInMem::VMacStrInMem(const VMacStrInMem& other) = default;
VMacStrInMem::~VMacStrInMem() = default;

VValue* VMacStrInMem::Clone() const { return new VMacStrInMem(*this); }
bool VMacStrInMem::Flag44() const { return false; }
int32_t VMacStrInMem::Flag47() const { return kStorageMacInMem; }
