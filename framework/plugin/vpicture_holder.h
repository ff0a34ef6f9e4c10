// VPictureHolder: one picture a document draws, owned, with the size it
// takes on the page (the picture's own when it is given). Replacing the
// picture deletes the old one; deleting the holder deletes the picture.
#pragma once

#include <cstdint>

class VPicture;
class VStream;

class VPictureHolder {
 public:
  explicit VPictureHolder(VPicture* picture);
  ~VPictureHolder();
  VPictureHolder(const VPictureHolder&) = delete;
  VPictureHolder& operator=(const VPictureHolder&) = delete;

  VPicture* GetPicture() const { return picture_; }
  void SetPicture(VPicture* picture);
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  // The picture's data as upper-case hexadecimal digit pairs, no line
  // breaks (a Mac picture in its big-endian form); the stream's error.
  int16_t WriteHex(VStream* stream) const;

 private:
  void TakeSize();

  VPicture* picture_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
};
