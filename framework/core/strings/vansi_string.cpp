#include "framework/core/strings/vansi_string.h"

#include "framework/core/object/vmemory_mgr.h"

namespace {
// A new string's handle holds nothing, not even a terminator.
constexpr int32_t kAnsiInitialHandleSize = 0;
}  // namespace

VAnsiString::VAnsiString()
    : VByteString(nullptr, kHandleStringCapacity,
                  gMemoryMgr ? gMemoryMgr->NewEmptyHandle() : nullptr, 0) {}

VAnsiString::VAnsiString(const VString* other) : VAnsiString() { SetString(other); }

VAnsiString::VAnsiString(Handle handle, uint8_t borrowed)
    : VByteString(nullptr, kHandleStringCapacity, nullptr, 0) {
  TakeHandle(handle, borrowed);
}

VAnsiString::VAnsiString(const VAnsiString& other) = default;

VAnsiString::VAnsiString(uint8_t* buffer, int32_t capacity)
    : VByteString(buffer, ByteBufferCapacity(capacity), nullptr, 0) {}

VAnsiString& VAnsiString::operator=(const VAnsiString& other) {
  if (this != &other) {
    TakeHandleCopy(other);
  }
  return *this;
}

VAnsiString::~VAnsiString() = default;

void VAnsiString::AttachHandle(Handle handle, uint8_t borrowed) {
  TakeHandle(handle, borrowed);
  ChangedHook(1);
}

VValue* VAnsiString::Clone() const { return new VAnsiString(*this); }
bool VAnsiString::Flag42() const { return true; }
bool VAnsiString::Flag43() const { return false; }
bool VAnsiString::Flag44() const { return true; }
int32_t VAnsiString::GetCharSet() const { return kCharSetAnsi; }
int32_t VAnsiString::Flag47() const { return kStorageAnsiHandle; }
int32_t VAnsiString::InitialHandleSize() const { return kAnsiInitialHandleSize; }

VAnsiStrInMem::VAnsiStrInMem(uint8_t* buffer, int32_t capacity) : VAnsiString(buffer, capacity) {}
VAnsiStrInMem::VAnsiStrInMem(const VAnsiStrInMem& other) = default;
VAnsiStrInMem::~VAnsiStrInMem() = default;

VValue* VAnsiStrInMem::Clone() const { return new VAnsiStrInMem(*this); }
bool VAnsiStrInMem::Flag44() const { return false; }
int32_t VAnsiStrInMem::Flag47() const { return kStorageAnsiInMem; }
