#include "framework/plugin/vpicture_holder.h"

#include "framework/core/object/vstream.h"
#include "framework/core/pictures/vpicture.h"

VPictureHolder::VPictureHolder(VPicture* picture) : picture_(picture) { TakeSize(); }

VPictureHolder::~VPictureHolder() { delete picture_; }

void VPictureHolder::SetPicture(VPicture* picture) {
  if (picture == picture_) return;
  delete picture_;
  picture_ = picture;
  TakeSize();
}

void VPictureHolder::TakeSize() {
  width_ = height_ = 0;
  if (picture_) picture_->GetSize(&width_, &height_);
}

int16_t VPictureHolder::WriteHex(VStream* stream) const {
  if (stream == nullptr) return 0;
  if (picture_ == nullptr) return stream->GetError();
  return picture_->WriteHex(stream);
}
