/*
 * Builds a picture from raw bytes or from a resource, then passes it to Adopt, which stores it and
 * takes over its size.
 */
#include "framework/core/pictures/vpicture_box.h"

#include "framework/core/io/vres_file_base.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/strings/vstring.h"
#include "platform/base/endian.h"

namespace {
constexpr ResType kPictType = FourCC("PICT");
}  // namespace

VPictureBox::VPictureBox(const void* data, int32_t byteCount, int32_t kind) {
  VPicture* picture = VPicture::NewOfKind(kind);
  if (picture) picture->SetFromBytes(data, byteCount);
  Adopt(picture);
}

VPictureBox::VPictureBox(VResFileBase* file, int16_t id, const VString* name) {
  if (!file) return;
  if (name && name->GetLength() > 0) {
    // The id found by name replaces the one passed in; -1 means the name was not found.
    id = file->GetNamedResourceIdV(kPictType, name);
    if (id == -1) return;
  }
  Handle resource = file->GetResource(kPictType, id, nullptr);
  if (!resource) return;
  const void* bytes = file->LockResourceData(resource);
  if (bytes) {
    // A resource holds the picture as a file does, big-endian throughout;
    // the picture keeps its size word and frame in machine order.
    auto* picture = new VPICTPicture(bytes, file->GetResourceSize(resource));
    Handle data = picture->GetData();
    if (data && picture->GetByteSize() >= 10) {
      auto* header = reinterpret_cast<uint8_t*>(*data);
      // Five 16-bit words, the size word and the four frame values, are swapped in place: the
      // bytes 01 2C read as 300 and are stored as 2C 01. Adopt must come later, because it takes
      // the size from the picture.
      for (int32_t i = 0; i < 10; i += 2) StoreLE16(header + i, LoadBE16(header + i));
    }
    Adopt(picture);
  }
  file->UnlockResourceData(resource);
  file->ReleaseResourceHandle(resource);
}

VPictureBox::~VPictureBox() { delete picture_; }

void VPictureBox::SetSize(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
}

// Deletes nothing, so any earlier picture must be gone already. With null the width and height
// stay as they were.
void VPictureBox::Adopt(VPicture* picture) {
  picture_ = picture;
  if (picture_) picture_->GetSize(&width_, &height_);
}
