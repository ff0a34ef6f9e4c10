/*
 * Holds, measures and converts pictures of several stored forms, each picture keeping its bytes in
 * a memory-manager handle. The PICT, enhanced-metafile and QuickTime classes share one pattern:
 * drop the old data, take a copy or a converted handle, then set the owned flag to match whether a
 * handle arrived. Conversions between forms go through three replaceable function pointers shared
 * by all pictures, except PICT to QuickTime data, which needs only a byte swap of the header. The
 * Windows-metafile class keeps its handle apart from the common data field, and the raw class
 * never frees what it holds.
 */
#include "framework/core/pictures/picture_kinds.h"

#include "framework/root/verrors.h"
#include "framework/core/object/vmemory_mgr.h"
#include "platform/base/endian.h"
#include "platform/gdi/gdi.h"

namespace {

// Size word, then the frame: top, left, bottom, right.
constexpr int32_t kPictHeaderSize = 10;
constexpr int32_t kFrameTop = 2;
constexpr int32_t kFrameLeft = 4;
constexpr int32_t kFrameBottom = 6;
constexpr int32_t kFrameRight = 8;

// While one of these is null its route is closed. Setting a hook replaces the previous one, and
// setting null closes the route again.
PictureConversion gPictureToWMF = nullptr;
PictureConversion gMetafileToPict = nullptr;
PictureConversion gPictToMetafile = nullptr;

// One frame field of the header, in the order the class keeps it; 0 when
// the data is shorter than the header.
int32_t FrameField(Handle data, int32_t offset, bool bigEndian) {
  // The size check covers the whole header, since the last field, at offset 8, ends at byte 10. An
  // empty or short picture therefore measures 0 by 0.
  if (!data || !gMemoryMgr || gMemoryMgr->GetHandleSize(data) < kPictHeaderSize) return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*data);
  // The cast to a signed 16-bit value keeps negative coordinates: a left of 0xFFF6 reads as -10,
  // so with a right of 90 the width is 100. Unsigned, the left would be 65526.
  return int16_t(bigEndian ? LoadBE16(bytes + offset) : LoadLE16(bytes + offset));
}

// PICT data as QuickTime keeps it: a copy with the header turned big-endian.
Handle BigEndianCopy(Handle pict) {
  Handle copy = gMemoryMgr ? gMemoryMgr->CloneHandle(pict) : nullptr;
  if (!copy) return nullptr;
  // Data shorter than the header is copied with its bytes unchanged.
  if (gMemoryMgr->GetHandleSize(copy) >= kPictHeaderSize) {
    auto* bytes = reinterpret_cast<uint8_t*>(*copy);
    // Swaps the five words at 0, 2, 4, 6 and 8; the bytes 64 00 become 00 64. The data after them
    // is big-endian already and must not be swapped.
    for (int32_t at = 0; at < kPictHeaderSize; at += 2) StoreBE16(bytes + at, LoadLE16(bytes + at));
  }
  return copy;
}

}  // namespace

void SetPictureToWMFHook(PictureConversion convert) { gPictureToWMF = convert; }
void SetMetafileToPictHook(PictureConversion convert) { gMetafileToPict = convert; }
PictureConversion GetMetafileToPictHook() { return gMetafileToPict; }
void SetPictToMetafileHook(PictureConversion convert) { gPictToMetafile = convert; }

// --- PICT ---------------------------------------------------------------------

VPICTPicture::VPICTPicture() = default;
VPICTPicture::VPICTPicture(const void* data, int32_t byteCount) { SetFromBytes(data, byteCount); }
VPICTPicture::VPICTPicture(Handle data, bool owned) { SetData(data, owned); }
VPICTPicture::VPICTPicture(const VPicture* other) {
  // The result code is not kept here, so a caller learns of a failed conversion from the missing
  // data.
  if (other) ConvertFrom(*other);
}
// Called here because a virtual call made from the base destructor would no longer reach this
// class's Release, which also has the drawing cache to drop.
VPICTPicture::~VPICTPicture() { Release(); }

VValue* VPICTPicture::Clone() const {
  auto* copy = new VPICTPicture;
  if (copy) copy->CopyDataOf(*this);
  return copy;
}

int32_t VPICTPicture::GetKind() const { return kPictureKindPICT; }
int32_t VPICTPicture::GetWidth() const {
  return FrameField(data_, kFrameRight, false) - FrameField(data_, kFrameLeft, false);
}
int32_t VPICTPicture::GetHeight() const {
  return FrameField(data_, kFrameBottom, false) - FrameField(data_, kFrameTop, false);
}

int32_t VPICTPicture::ConvertFrom(const VPicture& other) {
  // Must come before Release, which would discard the very data to be copied.
  if (&other == this) return 0;
  Release();
  if (!other.HasData()) return 0;
  switch (other.GetKind()) {
    case kPictureKindPICT: return CopyDataOf(other) ? 0 : verr::kNoMemory;
    case kPictureKindEMF:
      if (!gMetafileToPict) return verr::kNotSupported;
      data_ = gMetafileToPict(other.GetData());
      owned_ = data_ ? 1 : 0;
      return data_ ? 0 : verr::kNoMemory;
    default: return other.GetKind() - 2;
  }
}

// --- enhanced metafile ---------------------------------------------------------

VEMFPicture::VEMFPicture() = default;
VEMFPicture::VEMFPicture(Handle data, bool owned) { SetData(data, owned); }
VEMFPicture::VEMFPicture(const VEMFPicture& other) : VPicture() { CopyDataOf(other); }
VEMFPicture::~VEMFPicture() { Release(); }

VValue* VEMFPicture::Clone() const { return new VEMFPicture(*this); }
int32_t VEMFPicture::GetKind() const { return kPictureKindEMF; }

int32_t VEMFPicture::TakeCheckedBits(const void* data, int32_t byteCount) {
  Release();
  // Tested before the null check, so a null pointer with a count of 0 is a valid empty picture,
  // not a damaged one.
  if (byteCount == 0) return verr::kNone;
  if (byteCount < 0 || !data) return kDamagedMetafile;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The metafile made here serves only as a check and is deleted at once; what the picture stores
  // is the caller's bytes.
  win::HENHMETAFILE checked = win::SetEnhMetaFileBits(uint32_t(byteCount), bytes);
  if (!checked) return kDamagedMetafile;
  win::DeleteEnhMetaFile(checked);
  // The qualified call is needed: the override in this class calls TakeCheckedBits, so an
  // unqualified call would recurse without end.
  return VPicture::SetFromBytes(data, byteCount) ? verr::kNone : verr::kNoMemory;
}

bool VEMFPicture::SetFromBytes(const void* data, int32_t byteCount) {
  const int32_t code = TakeCheckedBits(data, byteCount);
  if (code == kDamagedMetafile) SetError(code);
  return code == verr::kNone;
}

int32_t VEMFPicture::ConvertFrom(const VPicture& other) {
  if (&other == this) return 0;
  // Without the hook a PICT source falls through to the kind test below, which empties this
  // picture and answers kNotSupported.
  if (other.GetKind() == kPictureKindPICT && gPictToMetafile) {
    Release();
    if (!other.HasData()) return 0;
    data_ = gPictToMetafile(other.GetData());
    owned_ = data_ ? 1 : 0;
    return data_ ? 0 : verr::kNotSupported;
  }
  if (other.GetKind() != kPictureKindEMF) {
    Release();
    return verr::kNotSupported;
  }
  // An empty source of the same kind counts as success, so kNoMemory is answered only when there
  // was data to copy.
  return CopyDataOf(other) || !other.HasData() ? 0 : verr::kNoMemory;
}

// --- Windows metafile ---------------------------------------------------------------

VWMFPicture::VWMFPicture(const VPicture* other) {
  if (other && other->HasData() && other->GetKind() == kPictureKindPICT && gPictureToWMF) {
    // The converted handle belongs to this picture and is freed by the destructor. Without a
    // conversion it stays null.
    metafile_ = gPictureToWMF(other->GetData());
  }
}

VWMFPicture::~VWMFPicture() {
  if (metafile_ && gMemoryMgr) gMemoryMgr->DisposeHandle(metafile_);
}

VValue* VWMFPicture::Clone() const { return nullptr; }
int32_t VWMFPicture::GetKind() const { return kPictureKindWMF; }
// True does not promise a handle, as GetData answers null; the conversions in this file test the
// kind before using the data.
bool VWMFPicture::HasData() const { return true; }
Handle VWMFPicture::GetData() const { return nullptr; }
Handle VWMFPicture::DetachData() { return nullptr; }
void VWMFPicture::SetData(Handle, bool) {}
bool VWMFPicture::SetFromBytes(const void*, int32_t) { return false; }
int32_t VWMFPicture::GetPictureSize() const { return 0; }

bool VWMFPicture::SetMetafile(const void* bytes, int32_t byteCount, int32_t width, int32_t height) {
  if (!bytes || byteCount <= 0 || !gMemoryMgr) return false;
  Handle copy = gMemoryMgr->NewHandleFromBytes(bytes, byteCount);
  if (!copy) return false;
  // The old metafile is freed only once the copy exists, so the failure returns above leave it in
  // place.
  if (metafile_) gMemoryMgr->DisposeHandle(metafile_);
  metafile_ = copy;
  width_ = width;
  height_ = height;
  return true;
}

// --- QuickTime data -----------------------------------------------------------------

VQTPicture::VQTPicture() = default;
VQTPicture::VQTPicture(const void* data, int32_t byteCount) { SetFromBytes(data, byteCount); }
VQTPicture::VQTPicture(Handle data) { SetData(data, false); }
VQTPicture::VQTPicture(Handle data, bool owned) { SetData(data, owned); }
VQTPicture::VQTPicture(const VQTPicture& other) : VPicture() { CopyDataOf(other); }
VQTPicture::~VQTPicture() { Release(); }

VValue* VQTPicture::Clone() const { return new VQTPicture(*this); }
int32_t VQTPicture::GetKind() const { return kPictureKindQuickTime; }
int32_t VQTPicture::GetWidth() const {
  return FrameField(data_, kFrameRight, true) - FrameField(data_, kFrameLeft, true);
}
int32_t VQTPicture::GetHeight() const {
  return FrameField(data_, kFrameBottom, true) - FrameField(data_, kFrameTop, true);
}

int32_t VQTPicture::ConvertFrom(const VPicture& other) {
  if (&other == this) return 0;
  Release();
  // Emptiness is tested before the kind, so an empty source of any kind gives an empty picture and
  // 0.
  if (!other.HasData()) return 0;
  if (other.GetKind() == kPictureKindQuickTime) return CopyDataOf(other) ? 0 : verr::kNoMemory;
  if (other.GetKind() != kPictureKindPICT) return verr::kNotSupported;
  data_ = BigEndianCopy(other.GetData());
  owned_ = data_ ? 1 : 0;
  return data_ ? 0 : verr::kNoMemory;
}

// --- raw data ---------------------------------------------------------------------------

VRawPicture::VRawPicture() = default;
VRawPicture::VRawPicture(Handle data, bool owned) { SetData(data, owned); }
// Runs this class's Release, which clears the field without freeing, before the base destructor
// starts.
VRawPicture::~VRawPicture() { Release(); }

VValue* VRawPicture::Clone() const { return new VRawPicture; }
int32_t VRawPicture::GetKind() const { return kPictureKindRaw; }

// Hands the handle out once; a second call answers null.
Handle VRawPicture::DetachData() {
  Handle data = data_;
  data_ = nullptr;
  return data;
}

bool VRawPicture::SetFromBytes(const void*, int32_t) { return false; }
// Answers 0 even while a handle is held.
int32_t VRawPicture::GetPictureSize() const { return 0; }

void VRawPicture::Release() { data_ = nullptr; }
