/*
 * Supplies the UTF-16 string classes with their constructors, their handle attachment and the
 * answers to the virtual queries of VString, which does the text work itself. Handle strings start
 * over a small cleared handle, or over none when one is about to be taken. In-memory strings pass
 * on a caller's buffer and never a handle.
 */
#include "framework/core/strings/vuni_string.h"

#include "framework/core/object/vmemory_mgr.h"

namespace {
// A new string's handle: room for two units.
constexpr int32_t kUniInitialHandleSize = 4;
constexpr int32_t kMaxUniBufferCapacity = 65535;

// Gives null while no memory manager exists, so a string made then starts without a handle.
Handle NewTextHandle(int32_t byteCount) {
  return gMemoryMgr ? gMemoryMgr->NewClearedHandle(byteCount, 0) : nullptr;
}
}  // namespace

VUniString::VUniString() : VString(nullptr, kHandleStringCapacity, NewTextHandle(kUniInitialHandleSize), 0) {}

VUniString::VUniString(const VString* other) : VUniString() { SetString(other); }

// The base starts with a null handle because TakeHandle supplies the real one. No change notice is
// sent here, unlike in AttachHandle.
VUniString::VUniString(Handle handle, uint8_t borrowed)
    : VString(nullptr, kHandleStringCapacity, nullptr, 0) {
  TakeHandle(handle, borrowed);
}

VUniString::VUniString(const VUniString& other) = default;

// A capacity of 70,000 becomes 65,535; smaller values pass unchanged.
VUniString::VUniString(char16_t* buffer, int32_t capacity)
    : VString(buffer, capacity > kMaxUniBufferCapacity ? kMaxUniBufferCapacity : capacity, nullptr, 0) {}

VUniString& VUniString::operator=(const VUniString& other) {
  if (this != &other) {
    TakeHandleCopy(other);
  }
  return *this;
}

VUniString::~VUniString() = default;

void VUniString::AttachHandle(Handle handle, uint8_t borrowed) {
  TakeHandle(handle, borrowed);
  // Runs after the handle is in place, so whatever the hook reads is already the new text.
  ChangedHook(1);
}

VValue* VUniString::Clone() const { return new VUniString(*this); }
bool VUniString::IsUnicode() const { return true; }
bool VUniString::Flag42() const { return false; }
bool VUniString::Flag43() const { return false; }
bool VUniString::Flag44() const { return true; }
int32_t VUniString::GetCharSet() const { return kCharSetUnicode; }
int16_t VUniString::GetCharSize() const { return 2; }
int32_t VUniString::Flag47() const { return kStorageUniHandle; }
int32_t VUniString::InitialHandleSize() const { return kUniInitialHandleSize; }

VStrInMem::VStrInMem(char16_t* buffer, int32_t capacity) : VUniString(buffer, capacity) {}
VStrInMem::VStrInMem(const VStrInMem& other) = default;
VStrInMem::~VStrInMem() = default;

VValue* VStrInMem::Clone() const { return new VStrInMem(*this); }
bool VStrInMem::Flag44() const { return false; }
int32_t VStrInMem::Flag47() const { return kStorageUniInMem; }
