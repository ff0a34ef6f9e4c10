// The picture classes, one per stored form:
//   VPICTPicture  kind 1    PICT data; the first 10 bytes (size word and
//                           frame top, left, bottom, right) in machine order,
//                           the rest big-endian
//   VEMFPicture   kind 2    enhanced-metafile bits
//   VWMFPicture   kind 3    a Windows metafile, made only by converting a
//                           PICT picture through the host
//   VQTPicture    kind 105  QuickTime image data, entirely big-endian
//   VRawPicture   kind 106  any handle, format unknown
//
// Each owns its handle when constructed from bytes, by copy or conversion,
// and as given when constructed from a handle with a flag. A raw picture
// never disposes of its handle; a metafile picture always disposes of its
// own. Clones are full copies (a raw picture's clone is empty; a metafile
// picture has none).
#pragma once

#include <cstdint>

#include "framework/core/pictures/vpicture.h"

class VStream;

class VPICTPicture : public VPicture {
 public:
  VPICTPicture();
  VPICTPicture(const void* data, int32_t byteCount);
  VPICTPicture(Handle data, bool owned);
  // A copy of the other's content, when it has a route to PICT.
  explicit VPICTPicture(const VPicture* other);
  ~VPICTPicture() override;

  VValue* Clone() const override;
  int32_t GetKind() const override;
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  // From PICT (a copy) and from an enhanced metafile (drawn into a picture
  // through the installed conversion; -2 without one); other kinds answer
  // their kind minus 2.
  int32_t ConvertFrom(const VPicture& other) override;

  // The data's handle under the names the QuickTime glue uses
  // (pictures/pict_picture_data.cpp).
  Handle GetHandle() const { return GetData(); }
  Handle TakeHandle() { return DetachData(); }
  void SetHandle(Handle handle, bool owns) { SetData(handle, owns); }
  void GetFrameSize(int32_t* width, int32_t* height) const { GetSize(width, height); }
  int32_t GetByteSize() const;
  // Pairs of hexadecimal digits up to the end character (carriage returns
  // and line feeds skipped) become the data; with nativeOrder the header is
  // turned to machine order. -50 for another character or an odd count of
  // digits, the stream's error when the end never comes; the data is then
  // unchanged.
  int16_t ReadHex(VStream* stream, char16_t end, bool nativeOrder) override;
  // The data with its header words in big-endian order.
  int16_t WriteData(VStream* stream) const;
  int16_t WriteHex(VStream* stream) const override;
  // The count, then the bytes (header turned to machine order). 100 when the
  // data cannot take the count; else the stream's error. On an error the
  // picture is left empty.
  int32_t ReadFromStream(VStream* stream, FourCharCode tag) override;
  int32_t WriteToStream(VStream* stream, FourCharCode tag) override;
  // Imported through QuickTime, else through the reader of the file type's
  // kind; an import's failure (100, 600) is recorded with SetError.
  void LoadFromFile(VFile& file) override;
  // Image bytes of a kind (BMP, GIF, JPEG, TIFF, MacPaint, Photoshop, PICT)
  // through the kind's QuickTime importer; a kind without one records 600.
  void SetFromImageBytes(int32_t kind, const void* bytes, int32_t count);

  // The enhanced metafile the port draws this picture through, made on the
  // first drawing; dropped whenever the data is released.
  void SetDrawingCache(VPicture* cache);
  VPicture* GetDrawingCache() const { return drawingCache_; }

 protected:
  void Release() override;

 private:
  VPicture* drawingCache_ = nullptr;
};

class VEMFPicture : public VPicture {
 public:
  VEMFPicture();
  VEMFPicture(Handle data, bool owned);
  // A copy of the other's metafile, owned.
  VEMFPicture(const VEMFPicture& other);
  ~VEMFPicture() override;

  VValue* Clone() const override;
  int32_t GetKind() const override;
  // The bytes become the picture only when every record of them checks
  // (the layer's SetEnhMetaFileBits); damaged bytes leave the picture empty
  // with kDamagedMetafile recorded. No bytes give an empty picture.
  bool SetFromBytes(const void* data, int32_t byteCount) override;
  // From another enhanced metafile only; other kinds: -2.
  int32_t ConvertFrom(const VPicture& other) override;
  // From the metafile header's frame (0.01 mm) at the screen's 96 pixels
  // per 25.4 mm, rounded up; 0 without a readable header.
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  int16_t WriteHex(VStream* stream) const override;
  // The count, then the metafile bits; a count of 0 gives an empty picture,
  // damaged bits an empty one and kDamagedMetafile.
  int32_t ReadFromStream(VStream* stream, FourCharCode tag) override;
  // What refuses bytes that are not a sound metafile (the pictures' "any
  // other failure").
  static constexpr int32_t kDamagedMetafile = 600;
  // Through the reader of the file type's kind.
  void LoadFromFile(VFile& file) override;

 private:
  // 0, verr::kNoMemory or kDamagedMetafile; the picture is empty unless 0.
  int32_t TakeCheckedBits(const void* data, int32_t byteCount);
};

// The QuickTime importer subtype of a picture kind, 0 for none.
OSType ImporterSubtypeForKind(int32_t kind);

// The host's conversion of PICT data into a Windows metafile: a new handle
// the caller owns, or null. Installed by the host bridge; none until then.
using PictureConversion = Handle (*)(Handle picture);
void SetPictureToWMFHook(PictureConversion convert);
// The drawing of enhanced-metafile bits into a picture: new PICT data (the
// caller's, header in machine order) or null. Installed by the graphics
// start of the views; none until then.
void SetMetafileToPictHook(PictureConversion convert);
PictureConversion GetMetafileToPictHook();
// The host's conversion of PICT data (machine order) into the bits of an
// enhanced metafile: a new handle of the framework's memory, the caller's,
// or null. Installed by a plug-in's framework start; none in the server.
void SetPictToMetafileHook(PictureConversion convert);

class VWMFPicture : public VPicture {
 public:
  // Empty, unless the other is a PICT picture with data that the host
  // converts.
  explicit VWMFPicture(const VPicture* other);
  ~VWMFPicture() override;

  // Null: a metafile is not copied.
  VValue* Clone() const override;
  int32_t GetKind() const override;
  // Always true, as the class has always answered.
  bool HasData() const override;
  // The metafile stays inside: no handle is answered, none is taken.
  Handle GetData() const override;
  Handle DetachData() override;
  void SetData(Handle data, bool owned) override;
  bool SetFromBytes(const void* data, int32_t byteCount) override;
  int32_t GetPictureSize() const override;
  int16_t WriteHex(VStream* stream) const override;
  Handle GetMetafile() const { return metafile_; }
  // A copy of metafile bytes, shown at a width and height; false (the
  // picture unchanged) when memory is out or there are no bytes.
  bool SetMetafile(const void* bytes, int32_t byteCount, int32_t width, int32_t height);
  // The size given with the bytes; 0 for a converted picture.
  int32_t GetWidth() const override { return width_; }
  int32_t GetHeight() const override { return height_; }

 private:
  Handle metafile_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

class VQTPicture : public VPicture {
 public:
  VQTPicture();
  VQTPicture(const void* data, int32_t byteCount);
  // Not owned: the caller keeps the handle.
  explicit VQTPicture(Handle data);
  VQTPicture(Handle data, bool owned);
  // A copy of the other's handle, owned.
  VQTPicture(const VQTPicture& other);
  ~VQTPicture() override;

  VValue* Clone() const override;
  int32_t GetKind() const override;
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  // From PICT (header turned big-endian) and QuickTime; others: -2.
  int32_t ConvertFrom(const VPicture& other) override;
  // Not supported (-2); the picture stays as it was.
  int32_t ReadFromStream(VStream* stream, FourCharCode tag) override;
};

class VRawPicture : public VPicture {
 public:
  VRawPicture();
  VRawPicture(Handle data, bool owned);
  ~VRawPicture() override;

  // A new empty picture.
  VValue* Clone() const override;
  int32_t GetKind() const override;
  // The owned flag stays as it was.
  Handle DetachData() override;
  // Nothing: the class does not know the form.
  bool SetFromBytes(const void* data, int32_t byteCount) override;
  int32_t GetPictureSize() const override;
  // Neither is supported (-2): the class does not know the form.
  int32_t ReadFromStream(VStream* stream, FourCharCode tag) override;
  int32_t WriteToStream(VStream* stream, FourCharCode tag) override;

 protected:
  // Forgets the data without disposing of it.
  void Release() override;
};
