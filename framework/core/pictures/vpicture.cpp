/*
 * Keeps a picture's native data in one handle, data_, with a flag telling whether this object must
 * dispose of it. SetData, SetFromBytes, ConvertFrom and CopyDataOf each start with Release, so old
 * data is gone before new data is stored and a failure leaves the picture empty.
 */
#include "framework/core/pictures/vpicture.h"

#include "framework/root/verrors.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/values/value_kinds.h"

// The call is qualified because a virtual call in a destructor reaches this class's version
// anyway; a derived class frees what it adds in its own destructor.
VPicture::~VPicture() { VPicture::Release(); }

VPicture* VPicture::NewOfKind(int32_t kind) {
  switch (kind) {
    case kPictureKindPICT: return new VPICTPicture;
    case kPictureKindEMF: return new VEMFPicture;
    case kPictureKindQuickTime: return new VQTPicture;
    case kPictureKindRaw: return new VRawPicture;
    default: return nullptr;
  }
}

bool VPicture::IsSingle() const { return false; }
int32_t VPicture::GetValueKind() const { return kValueKindPicture; }
int32_t VPicture::CompareTo(const VValue*, int32_t, int32_t) const { return kCannotCompare; }

bool VPicture::HasData() const { return data_ != nullptr; }
int32_t VPicture::GetWidth() const { return 0; }
int32_t VPicture::GetHeight() const { return 0; }

void VPicture::GetSize(int32_t* width, int32_t* height) const {
  bool has = HasData();
  if (width) *width = has ? GetWidth() : 0;
  if (height) *height = has ? GetHeight() : 0;
}

Handle VPicture::GetData() const { return data_; }

Handle VPicture::DetachData() {
  Handle data = data_;
  data_ = nullptr;
  // Clearing the flag with the handle keeps Release from disposing of what the caller now owns.
  owned_ = 0;
  return data;
}

void VPicture::SetData(Handle data, bool owned) {
  Release();
  data_ = data;
  owned_ = data && owned ? 1 : 0;
}

bool VPicture::SetFromBytes(const void* data, int32_t byteCount) {
  Release();
  // Zero bytes are accepted even with a null pointer.
  if (!gMemoryMgr || byteCount < 0 || (byteCount > 0 && !data)) return false;
  data_ = gMemoryMgr->NewHandleFromBytes(data, byteCount);
  owned_ = data_ ? 1 : 0;
  return data_ != nullptr;
}

int32_t VPicture::ConvertFrom(const VPicture&) {
  Release();
  return verr::kNotSupported;
}

int32_t VPicture::GetPictureSize() const {
  return data_ && gMemoryMgr ? gMemoryMgr->GetHandleSize(data_) : 0;
}

void VPicture::SetError(int32_t code) {
  // Recording 5, 0, then 7 leaves firstError_ at 5 and lastError_ at 7, since 0 changes neither.
  if (firstError_ == 0) firstError_ = code;
  if (code != 0) lastError_ = code;
}

void VPicture::Release() {
  if (data_ && owned_ && gMemoryMgr) gMemoryMgr->DisposeHandle(data_);
  data_ = nullptr;
  owned_ = 0;
}

bool VPicture::CopyDataOf(const VPicture& other) {
  Release();
  Handle source = other.GetData();
  if (!source || !gMemoryMgr) return false;
  data_ = gMemoryMgr->CloneHandle(source);
  owned_ = data_ ? 1 : 0;
  return data_ != nullptr;
}
