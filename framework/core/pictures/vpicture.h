// VPicture: the framework's picture value (kind 10), the base of one class
// per stored form, each named by its picture kind (picture_kinds.h).
//
// Here pictures are containers only: native data in a handle of the
// framework's memory manager, with an owned flag saying whether the picture
// disposes of it when it is released or replaced. Drawing, files and streams
// come with the views. Pictures are not ordered (CompareTo answers
// kCannotCompare) and are not single values.
//
// Errors: firstError keeps the first non-zero code recorded, lastError the
// latest; only construction clears them. A conversion without a route leaves
// the target empty and answers non-zero; callers test HasData.
#pragma once

#include <cstdint>

#include "framework/core/values/vvalue.h"

// Picture kinds that have a class.
constexpr int32_t kPictureKindPICT = 1;
constexpr int32_t kPictureKindEMF = 2;
constexpr int32_t kPictureKindWMF = 3;
constexpr int32_t kPictureKindQuickTime = 105;
constexpr int32_t kPictureKindRaw = 106;

class VFile;
class VStream;

class VPicture : public VValue {
 public:
  VPicture() = default;
  VPicture(const VPicture&) = delete;
  VPicture& operator=(const VPicture&) = delete;
  // Releases the data as the class does.
  ~VPicture() override;

  // A new empty picture: kinds 1, 2, 105 and 106; any other kind (a Windows
  // metafile included) or no memory: null.
  static VPicture* NewOfKind(int32_t kind);

  bool IsSingle() const override;
  int32_t GetValueKind() const override;
  int32_t CompareTo(const VValue* other, int32_t flags, int32_t index = kNoIndex) const override;

  virtual int32_t GetKind() const = 0;
  virtual bool HasData() const;
  // Pixels; 0 without data or a readable header.
  virtual int32_t GetWidth() const;
  virtual int32_t GetHeight() const;
  void GetSize(int32_t* width, int32_t* height) const;
  virtual Handle GetData() const;
  // The picture forgets the handle; the caller owns it.
  virtual Handle DetachData();
  // Releases the current data, then takes the handle.
  virtual void SetData(Handle data, bool owned);
  // Replaces the data by a copy of the bytes; false when memory is out.
  virtual bool SetFromBytes(const void* data, int32_t byteCount);
  // Replaces the data by the other's content in this class's form; 0 when
  // done, non-zero when there is no route.
  virtual int32_t ConvertFrom(const VPicture& other);
  // Bytes of the native data.
  virtual int32_t GetPictureSize() const;
  // Replaces the data by the picture read from the file; the base reads
  // nothing.
  virtual void LoadFromFile(VFile& file);
  // The native data as hexadecimal text (upper-case digit pairs); pictures
  // without a hexadecimal form write nothing.
  virtual int16_t WriteHex(VStream* stream) const;
  // Hexadecimal text back into data up to the end character; only PICT
  // pictures read it, the others answer 0 and change nothing.
  virtual int16_t ReadHex(VStream* stream, char16_t end, bool nativeOrder);
  // On a framework stream: with the tag kValueTag the value kind 10 and the
  // picture kind first, then an int32 byte count and the native bytes.
  // Reading (by the object made for the kind) reads the count and bytes.
  int32_t WriteToStream(VStream* stream, FourCharCode tag) override;
  void SetError(int32_t code);
  int32_t GetFirstError() const { return firstError_; }
  int32_t GetLastError() const { return lastError_; }
  bool IsOwned() const { return owned_ != 0; }

 protected:
  // The kind words of the tagged form; the stream's error.
  int16_t WriteKindWords(VStream* stream, FourCharCode tag) const;
  // Disposes the data when owned, then forgets it.
  virtual void Release();
  // Release, then a copy of the other's handle, owned. False when the other
  // has none or memory is out.
  bool CopyDataOf(const VPicture& other);
  Handle data_ = nullptr;
  uint8_t owned_ = 0;

 private:
  int32_t firstError_ = 0;
  int32_t lastError_ = 0;
};
