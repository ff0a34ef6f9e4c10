// VPictureShape: a picture placed as a shape, which is what the port draws
// (VPort::DrawPicture). The shape owns its picture and deletes it with
// itself. The draw mode chooses how the picture is fitted (1 as it is,
// 2 centred, 3 tiled, 4 proportional, 5 stretched, 6 proportional and
// centred); transfer mode 8 makes white transparent.
#pragma once

#include <cstdint>

#include "framework/views/geometry/vshape.h"

class VPicture;

class VPictureShape : public VShape {
 public:
  // Adopts the picture; the bounds start at (0, 0) with its size.
  explicit VPictureShape(VPicture* picture);
  ~VPictureShape() override;
  VPictureShape(const VPictureShape&) = delete;
  VPictureShape& operator=(const VPictureShape&) = delete;

  VPicture* GetPicture() const { return picture_; }
  // Hands the picture back to the caller; the shape then has none (for a
  // shape made over a picture it only borrows).
  VPicture* ReleasePicture() {
    VPicture* picture = picture_;
    picture_ = nullptr;
    return picture;
  }
  int16_t GetDrawMode() const { return drawMode_; }
  void SetDrawMode(int16_t mode) { drawMode_ = mode; }
  int16_t GetTransferMode() const { return transferMode_; }
  void SetTransferMode(int16_t mode) { transferMode_ = mode; }

 private:
  VPicture* picture_;
  int16_t drawMode_ = 1;
  int16_t transferMode_ = 0;
};
