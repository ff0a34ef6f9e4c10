// VPictureHolder: one picture a document draws, owned, with the size it
// takes on the page (the picture's own when it is given). Replacing the
// picture deletes the old one; deleting the holder deletes the picture.
#pragma once

#include <cstdint>
#include <vector>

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
  // The picture, now the caller's; the holder keeps none.
  VPicture* TakePicture();
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  // The picture's data as upper-case hexadecimal digit pairs, no line
  // breaks (a Mac picture in its big-endian form); the stream's error.
  int16_t WriteHex(VStream* stream) const;

  // Pairs of hexadecimal digits from the stream up to the end byte (read,
  // not kept), carriage returns and line feeds passed over, one byte a pair,
  // as picture data of a kind (1 Mac PICT, 2 EMF, 103 JPEG, 107 PNG). A Mac
  // picture becomes the holder's picture at once (its header read
  // big-endian); the other kinds wait for Convert. 0; -50 for a byte that is
  // no digit or an odd count of digits; the stream's error when the data
  // ends first.
  int16_t ReadHex(VStream* stream, uint8_t end, int32_t kind);
  // The data read, and its kind (600 once a conversion failed).
  const std::vector<uint8_t>& GetData() const { return data_; }
  int32_t GetKind() const { return kind_; }
  // Raw picture bytes (a copy) of a kind, waiting for a conversion; the
  // picture held stays as it is. False when memory is out.
  bool SetData(const void* bytes, int32_t byteCount, int32_t kind);
  void SetKind(int32_t kind) { kind_ = kind; }
  // JPEG and PNG data turned into a displayable picture through the plug-in
  // build's picture formats; true when the holder then has a picture.
  bool Convert();

 private:
  void TakeSize();

  VPicture* picture_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t kind_ = 0;
  std::vector<uint8_t> data_;
};
