#include "framework/core/strings/vstring.h"

#include "framework/core/strings/string_values.h"

#include <cstring>

#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/object/vstream.h"
#include "framework/core/strings/vansi_string.h"
#include "framework/core/strings/vmac_string.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/value_kinds.h"

namespace {
// What a string without text storage reads: one 0 unit of either width.
const char16_t kNoText[1] = {0};

// ReadFromStream's answer for a string stored empty.
constexpr int32_t kStoredEmpty = -3;

int32_t UnitSizeOfSet(int32_t charSet) { return charSet == kCharSetUnicode ? 2 : 1; }
}  // namespace

VString::VString(void* buffer, int32_t capacity, Handle handle, uint8_t borrowed)
    : VValueSingle(buffer),
      capacity_(capacity < 0 ? 0 : capacity),
      length_(0),
      handle_(handle),
      borrowed_(borrowed) {}

VString::VString(const VString& other)
    : VValueSingle(other), capacity_(other.capacity_), length_(0), handle_(nullptr), borrowed_(0) {
  TakeHandleCopy(other);
}

VString::~VString() {
  if (handle_ && !borrowed_ && gMemoryMgr) gMemoryMgr->ReleaseHandle(handle_);
}

void VString::TakeHandle(Handle handle, uint8_t borrowed) {
  if (handle_ && !borrowed_ && handle_ != handle && gMemoryMgr) gMemoryMgr->ReleaseHandle(handle_);
  handle_ = handle;
  borrowed_ = borrowed;
  int32_t size = (handle && gMemoryMgr) ? gMemoryMgr->GetHandleSize(handle) : 0;
  int32_t units = size / GetCharSize() - 1;
  length_ = units > 0 ? units : 0;
}

void VString::TakeHandleCopy(const VString& other) {
  if (!other.handle_) return;
  Handle copy = gMemoryMgr ? gMemoryMgr->DuplicateHandle(other.handle_) : nullptr;
  if (handle_ && !borrowed_ && gMemoryMgr) gMemoryMgr->ReleaseHandle(handle_);
  handle_ = copy;
  borrowed_ = 0;
  length_ = copy ? other.length_ : 0;
}

// --- storage ---------------------------------------------------------------

int32_t VString::InitialHandleSize() const { return 0; }

void* VString::Units() const {
  uint8_t* buffer = static_cast<uint8_t*>(GetDataAddress());
  if (buffer) return buffer + GetCharSize();
  if (!handle_ || !*handle_) return const_cast<char16_t*>(kNoText);
  // An empty handle (a new ANSI string's) has no room even for the terminator.
  if (length_ == 0 && gMemoryMgr && gMemoryMgr->GetHandleSize(handle_) < GetCharSize()) {
    return const_cast<char16_t*>(kNoText);
  }
  return *handle_;
}

void VString::Empty(bool release) {
  if (IsInMemory()) {
    SetLengthInMemory(0);
    return;
  }
  length_ = 0;
  if (!handle_ || !gMemoryMgr) return;
  if (release) gMemoryMgr->SetHandleSize(handle_, InitialHandleSize());
  // Even the released size keeps a terminator when it has room, so readers
  // that stop at the 0 character never run past the block.
  if (gMemoryMgr->GetHandleSize(handle_) >= GetCharSize()) GetLengthAlt();
}

int32_t VString::GetLength() const {
  const uint8_t* buffer = static_cast<const uint8_t*>(GetDataAddress());
  if (!buffer) return length_;
  // A caller's buffer may come with any count; the capacity bounds it.
  int32_t count = buffer[0];
  if (GetCharSize() == 2) {
    uint16_t units;
    std::memcpy(&units, buffer, sizeof units);
    count = units;
  }
  return count < capacity_ ? count : capacity_;
}

void VString::GetLengthAlt() {
  int32_t length = GetLength();
  if (!IsInMemory()) {
    int32_t needed = (length + 1) * GetCharSize();
    if (!handle_ || !gMemoryMgr || gMemoryMgr->GetHandleSize(handle_) < needed) return;
  }
  if (GetCharSize() == 2) {
    static_cast<char16_t*>(Units())[length] = 0;
  } else {
    static_cast<uint8_t*>(Units())[length] = 0;
  }
}

void* VString::LockText() {
  if (!IsInMemory() && handle_ && *handle_ && gMemoryMgr) gMemoryMgr->LockHandle(handle_);
  return Units();
}

void VString::UnlockText() {
  if (!IsInMemory() && handle_ && gMemoryMgr) gMemoryMgr->UnlockHandle(handle_);
}

bool VString::Flag53() const { return true; }

bool VString::SetLength(int32_t length) {
  if (length < 0 || length > capacity_) return false;
  return IsInMemory() ? SetLengthInMemory(length) : SetLengthInHandle(length);
}

bool VString::SetLengthInMemory(int32_t length) {
  if (length < 0 || length > capacity_) return false;
  uint8_t* buffer = static_cast<uint8_t*>(GetDataAddress());
  if (GetCharSize() == 1) {
    buffer[0] = static_cast<uint8_t>(length);
    buffer[1 + length] = 0;
  } else {
    uint16_t count = static_cast<uint16_t>(length);
    std::memcpy(buffer, &count, sizeof count);
    char16_t zero = 0;
    std::memcpy(buffer + 2 + 2 * length, &zero, sizeof zero);
  }
  return true;
}

bool VString::SetLengthInHandle(int32_t length) {
  if (!gMemoryMgr) return false;
  int64_t bytes = (int64_t(length) + 1) * GetCharSize();
  if (bytes > INT32_MAX) return false;
  if (!handle_) {
    // Only a construction that ran out of memory leaves no handle.
    handle_ = gMemoryMgr->NewHandle(static_cast<int32_t>(bytes), 0);
    borrowed_ = 0;
    if (!handle_) return false;
  } else if (!gMemoryMgr->SetHandleSize(handle_, static_cast<int32_t>(bytes))) {
    return false;
  }
  length_ = length;
  GetLengthAlt();
  return true;
}

void VString::AppendUnits(const void* units, int32_t count) {
  int32_t length = GetLength();
  int32_t room = capacity_ - length;
  if (count > room) count = room;
  if (count <= 0 || !SetLength(length + count)) return;
  int32_t size = GetCharSize();
  std::memmove(static_cast<uint8_t*>(Units()) + size * length, units, size_t(size) * count);
}

// --- value operations --------------------------------------------------------

void VString::SetNull(uint8_t flag, int32_t index) {
  if (flag) Empty(true);
  VValueSingle::SetNull(flag, index);
}

void VString::Clear() {
  Empty(true);
  ChangedHook(1);
}

int32_t VString::GetValueKind() const { return kValueKindString; }

int32_t VString::GetDataSize() const { return (GetLength() + 2) * GetCharSize(); }

void VString::GetString(VString* target, const VValue* format, int32_t) const {
  if (!target) return;
  target->SetString(this);
  // A string format applies only when it is a non-null string.
  if (format && format->GetValueKind() == GetValueKind() && !format->IsNull())
    ApplyAlphaFormat(target, static_cast<const VString*>(format));
}

void VString::SetFromValue(const VValue* source, int32_t) { SetValue(source); }
void VString::SetFromString(const VString* source, int32_t) { SetString(source); }
void VString::Assign(const VValue* source, int32_t) { SetValue(source); }

int32_t VString::CompareTo(const VValue* other, int32_t flags, int32_t) const {
  return CompareToValue(other, flags);
}

// --- persistence -----------------------------------------------------------------

int32_t VString::WriteToStream(VStream* stream, FourCharCode tag) {
  if (!stream) return verr::kNotSupported;
  if (tag == kValueTag) {
    stream->PutLong(kValueKindString);
    stream->PutLong(Flag47());
  }
  int32_t length = GetLength();
  stream->PutLong(length);
  if (length > 0) {
    stream->PutLong(GetCharSet());
    // The terminator is written as 0 whatever the storage holds after the text.
    if (IsUnicode()) {
      const int16_t zero = 0;
      stream->PutShorts(static_cast<const int16_t*>(Units()), length);
      stream->PutShorts(&zero, 1);
    } else {
      const uint8_t zero = 0;
      if (stream->GetError() == 0) stream->WriteBytes(Units(), length);
      if (stream->GetError() == 0) stream->WriteBytes(&zero, 1);
    }
  }
  return stream->GetError();
}

int32_t VString::ReadFromStream(VStream* stream, FourCharCode) {
  if (!stream) return verr::kNotSupported;
  int32_t length = 0;
  int32_t charSet = 0;
  if (int16_t error = stream->GetLong(&length)) return error;
  if (length <= 0) {
    Clear();
    return kStoredEmpty;
  }
  if (int16_t error = stream->GetLong(&charSet)) return error;
  int32_t unitSize = UnitSizeOfSet(charSet);
  int64_t dataBytes = (int64_t(length) + 1) * unitSize;
  // A length beyond what the stream still holds is damage: allocate nothing
  // for it and leave the stream at its end.
  int32_t size = stream->GetSize();
  int32_t position = stream->GetPosition();
  if (size >= 0 && position >= 0 && dataBytes > int64_t(size) - position) {
    stream->Skip(size - position);
    return verr::kEndOfData;
  }
  if (!SetLength(length)) {
    // Skip by the data's own width so that what follows stays readable.
    stream->Skip(static_cast<int32_t>(dataBytes));
    return verr::kNoMemory;
  }
  if (charSet == GetCharSet()) {
    if (IsUnicode()) {
      stream->ReadShorts(static_cast<int16_t*>(Units()), length + 1);
    } else {
      stream->ReadBytes(Units(), length + 1);
    }
    // A short read leaves no half text behind.
    if (stream->GetError() != 0) Empty(false);
    GetLengthAlt();
    return stream->GetError();
  }
  void* block = gMemoryMgr ? gMemoryMgr->NewBlock(static_cast<int32_t>(dataBytes)) : nullptr;
  if (!block) {
    Clear();
    return stream->GetError();
  }
  if (charSet == kCharSetUnicode) {
    if (stream->ReadShorts(static_cast<int16_t*>(block), length + 1) == 0) {
      SetUniAt(static_cast<const char16_t*>(block), 0, length);
    }
  } else if (stream->ReadBytes(block, length + 1) == 0) {
    SetFromBytes(block, 0, length, charSet);
  }
  gMemoryMgr->DisposeBlock(block);
  return stream->GetError();
}

VString* NewStringOfKind(int32_t storageKind) {
  switch (storageKind) {
    case kStorageUniInMem: return new VStr<255>;
    case kStorageUniHandle: return new VUniString;
    case kStorageMacInMem: return new VMacStr<255>;
    case kStorageMacHandle: return new VMacString;
    case kStorageAnsiInMem: return new VAnsiStr<255>;
    case kStorageAnsiHandle: return new VAnsiString;
    default: return nullptr;
  }
}
