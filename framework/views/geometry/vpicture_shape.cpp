/*
 * Sizes the shape from the picture it is given, or 0 by 0 for null.
 */
#include "framework/views/geometry/vpicture_shape.h"

#include "framework/core/pictures/vpicture.h"

VPictureShape::VPictureShape(VPicture* picture) : picture_(picture) {
  int32_t w = 0, h = 0;
  if (picture_) picture_->GetSize(&w, &h);
  SetPositionAndSize(0, 0, w, h);
}

VPictureShape::~VPictureShape() { delete picture_; }
