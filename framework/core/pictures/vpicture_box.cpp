#include "framework/core/pictures/vpicture_box.h"

#include "framework/core/io/vres_file_base.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/strings/vstring.h"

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
    id = file->GetNamedResourceIdV(kPictType, name);
    if (id == -1) return;
  }
  Handle resource = file->GetResource(kPictType, id, nullptr);
  if (!resource) return;
  const void* bytes = file->LockResourceData(resource);
  if (bytes) Adopt(new VPICTPicture(bytes, file->GetResourceSize(resource)));
  file->UnlockResourceData(resource);
  file->ReleaseResourceHandle(resource);
}

VPictureBox::~VPictureBox() { delete picture_; }

void VPictureBox::SetSize(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
}

void VPictureBox::Adopt(VPicture* picture) {
  picture_ = picture;
  if (picture_) picture_->GetSize(&width_, &height_);
}
