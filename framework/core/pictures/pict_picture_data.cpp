// PICT picture data to and from streams: hexadecimal text in, bytes out with
// the picture header (size and frame, five words) in big-endian order.
#include <string>
#include <vector>

#include "framework/core/object/vstream.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/pictures/vpicture_box.h"
#include "framework/core/system/key_codes.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

constexpr int32_t kHeaderBytes = 10;
constexpr int16_t kBadHex = -50;

}  // namespace

int32_t VPICTPicture::GetByteSize() const {
  Handle data = GetData();
  return data ? HandleByteSize(data) : 0;
}

int16_t VPICTPicture::ReadHex(VStream* stream, char16_t end, bool nativeOrder) {
  if (!stream) return kBadHex;
  std::string bytes;
  int16_t high = -1;
  for (;;) {
    // With one-byte characters GetChar fills only the low byte, so c has to start at 0 each time.
    char16_t c = 0;
    const int16_t err = stream->GetChar(&c);
    if (err != 0) return err;
    if (c == end) break;
    if (c == u'\r' || c == u'\n') continue;
    const int16_t digit = c < 256 ? HexDigitValue(int16_t(c)) : 255;
    if (digit < 0 || digit > 15) return kBadHex;
    // A digit waits in high for its partner: "1" then "F" gives 1 << 4 | 15, the byte 0x1F. Line
    // breaks may fall between the two.
    if (high < 0) {
      high = digit;
    } else {
      bytes += char(high << 4 | digit);
      high = -1;
    }
  }
  // An odd number of digits is an error. The picture's data is not replaced until all the text has
  // been read.
  if (high >= 0) return kBadHex;
  if (nativeOrder && bytes.size() >= size_t(kHeaderBytes))
    for (int32_t i = 0; i < kHeaderBytes; i += 2)
      StoreLE16(&bytes[size_t(i)], LoadBE16(&bytes[size_t(i)]));
  return SetFromBytes(bytes.data(), int32_t(bytes.size())) ? 0 : int16_t(verr::kNoMemory);
}

int16_t VPICTPicture::WriteData(VStream* stream) const {
  Handle data = GetData();
  if (!stream || !data || !*data) return 0;
  // The swap is done on a copy, because the picture keeps its header words little-endian in
  // memory.
  std::vector<uint8_t> bytes(*data, *data + HandleByteSize(data));
  if (bytes.size() >= size_t(kHeaderBytes))
    for (int32_t i = 0; i < kHeaderBytes; i += 2)
      StoreBE16(&bytes[size_t(i)], LoadLE16(&bytes[size_t(i)]));
  return stream->WriteBytes(bytes.data(), int32_t(bytes.size()));
}

void VPictureBox::SetPicture(VPicture* picture) {
  // Setting the same picture again must stop here, or the delete below would destroy the picture
  // about to be adopted.
  if (picture == picture_) return;
  delete picture_;
  width_ = height_ = 0;
  Adopt(picture);
}
