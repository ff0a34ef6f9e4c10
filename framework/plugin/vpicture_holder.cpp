#include "framework/plugin/vpicture_holder.h"

#include <new>

#include "framework/core/object/vstream.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/pictures/vpicture.h"
#include "framework/core/system/key_codes.h"
#include "framework/plugin/picture_formats.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

VPictureHolder::VPictureHolder(VPicture* picture) : picture_(picture) { TakeSize(); }

VPictureHolder::~VPictureHolder() { delete picture_; }

void VPictureHolder::SetPicture(VPicture* picture) {
  if (picture == picture_) return;
  delete picture_;
  picture_ = picture;
  TakeSize();
}

VPicture* VPictureHolder::TakePicture() {
  VPicture* picture = picture_;
  picture_ = nullptr;
  TakeSize();
  return picture;
}

bool VPictureHolder::SetData(const void* bytes, int32_t byteCount, int32_t kind) {
  data_.clear();
  kind_ = kind;
  if (!bytes || byteCount <= 0) return true;
  const auto* first = static_cast<const uint8_t*>(bytes);
  try {
    data_.assign(first, first + byteCount);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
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

int16_t VPictureHolder::ReadHex(VStream* stream, uint8_t end, int32_t kind) {
  constexpr int16_t kBadDigit = -50;
  data_.clear();
  kind_ = kind;
  int16_t high = -1;
  for (;;) {
    const uint8_t c = stream->ReadByte();
    if (stream->GetError() != 0) return stream->GetError();
    if (c == end) break;
    if (c == '\r' || c == '\n') continue;
    const int16_t digit = HexDigitValue(int16_t(c));
    if (digit < 0 || digit > 15) return kBadDigit;
    if (high < 0) {
      high = digit;
    } else {
      data_.push_back(uint8_t(high << 4 | digit));
      high = -1;
    }
  }
  if (high >= 0) return kBadDigit;
  if (kind == 1) {
    // The picture's five header words go to the machine's order.
    std::vector<uint8_t> bytes = data_;
    constexpr size_t kHeader = 10;
    if (bytes.size() >= kHeader)
      for (size_t i = 0; i < kHeader; i += 2) StoreLE16(&bytes[i], LoadBE16(&bytes[i]));
    SetPicture(bytes.empty() ? nullptr : new VPICTPicture(bytes.data(), int32_t(bytes.size())));
  }
  return 0;
}

bool VPictureHolder::Convert() {
  if (kind_ != 103 && kind_ != 107) return picture_ != nullptr;
  int16_t error = 0;
  Handle converted = ConvertPictureFileData(data_.data(), int32_t(data_.size()), int16_t(kind_), &error);
  if (converted == nullptr) {
    kind_ = kPictureNoImporter;
    return false;
  }
  SetPicture(new VPICTPicture(converted, true));
  return picture_ != nullptr;
}
