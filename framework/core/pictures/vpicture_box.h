// VPictureBox: a picture placed in a box of its size, as the views draw it.
//
// The box owns its picture and deletes it. Its size starts as the picture's
// width and height (0 and 0 without a picture); the draw mode starts at 1
// and the second state field at 0.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"

class VPicture;
class VResFileBase;
class VString;

class VPictureBox : public VObject {
 public:
  // A new picture of the kind filled from the bytes; an unknown kind, or no
  // memory, leaves the box without picture.
  VPictureBox(const void* data, int32_t byteCount, int32_t kind);
  // The 'PICT' resource of the file, by name when one is given (and not
  // empty), else by id, as a PICT picture. No resource: no picture.
  VPictureBox(VResFileBase* file, int16_t id, const VString* name);
  VPictureBox(const VPictureBox&) = delete;
  VPictureBox& operator=(const VPictureBox&) = delete;
  ~VPictureBox() override;

  VPicture* GetPicture() const { return picture_; }
  // Deletes the picture held and takes this one with its size.
  void SetPicture(VPicture* picture);
  void SetSize(int32_t width, int32_t height);
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  int16_t GetDrawMode() const { return drawMode_; }
  int16_t GetSecondState() const { return secondState_; }

 private:
  void Adopt(VPicture* picture);

  VPicture* picture_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int16_t drawMode_ = 1;
  int16_t secondState_ = 0;
};
