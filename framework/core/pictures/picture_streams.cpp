// Pictures on framework streams and as hexadecimal text.
#include <cmath>
#include <vector>

#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/object/vstream.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/values/value_kinds.h"
#include "framework/root/verrors.h"
#include "platform/base/endian.h"

namespace {

// The first ten bytes are handled as five 16-bit words, which is why both conversion loops step by
// two. Data shorter than this is passed through unconverted when writing and when reading.
constexpr int32_t kStreamPictHeader = 10;

// A copy of PICT data with the header words as a stream or file keeps them
// (big-endian), so that the picture's own handle never changes.
std::vector<uint8_t> PictBytesForWriting(Handle data) {
  // With no data or no memory manager the result is empty, so PICT writing then stores a count of
  // zero rather than failing.
  if (!data || !*data || !gMemoryMgr) return {};
  const int32_t size = gMemoryMgr->GetHandleSize(data);
  std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(*data), reinterpret_cast<uint8_t*>(*data) + size);
  if (bytes.size() >= size_t(kStreamPictHeader))
    for (size_t i = 0; i < size_t(kStreamPictHeader); i += 2) StoreBE16(&bytes[i], LoadLE16(&bytes[i]));
  return bytes;
}

// The count goes out even when it is zero, because the readers begin by reading it. With a zero
// count the bytes pointer is not used and may be null.
int16_t WriteCounted(VStream* stream, const void* bytes, int32_t count) {
  stream->WriteLong(count);
  if (count > 0) stream->WriteBytes(bytes, count);
  return stream->GetError();
}

// The enhanced-metafile header's frame: left, top, right, bottom (0.01 mm)
// at byte 24, after the record type, its size and the bounds.
bool EmfFrame(Handle data, int32_t frame[4]) {
  constexpr int32_t kFrameAt = 24;
  // Sixteen bytes of frame from byte 24 need at least 40 bytes, so this test must come before any
  // read of the block.
  if (!data || !*data || !gMemoryMgr || gMemoryMgr->GetHandleSize(data) < kFrameAt + 16) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*data);
  if (LoadLE32(bytes) != 1) return false;  // EMR_HEADER
  // The values are signed, since a frame may start left of or above the origin.
  for (int32_t i = 0; i < 4; ++i) frame[i] = int32_t(LoadLE32(bytes + kFrameAt + 4 * i));
  return true;
}

// The layer's screen: 96 pixels per 25.4 mm on both axes.
int32_t FrameToPixels(int64_t hundredthsOfMm) {
  // Part pixels round up: 2540 gives 96, and 100 gives 3.78, hence 4. The argument is 64-bit
  // because the difference of two 32-bit edges may not fit in 32 bits.
  return int32_t(std::ceil(double(hundredthsOfMm) * 96.0 / 2540.0));
}

}  // namespace

// ---- every picture

int16_t VPicture::WriteKindWords(VStream* stream, FourCharCode tag) const {
  // Only the value tag puts two extra longs before the count. The ReadFromStream methods here
  // ignore their tag and start at the count, so whoever reads a tagged value must have taken those
  // two longs already.
  if (tag == kValueTag) {
    stream->WriteLong(kValueKindPicture);
    stream->WriteLong(GetKind());
  }
  return stream->GetError();
}

// Writes the data exactly as it lies in memory. PICT overrides this because its header words need
// converting first.
int32_t VPicture::WriteToStream(VStream* stream, FourCharCode tag) {
  if (!stream) return verr::kNotSupported;
  if (WriteKindWords(stream, tag) != 0) return stream->GetError();
  Handle data = GetData();
  return WriteCounted(stream, data ? *data : nullptr, data ? GetPictureSize() : 0);
}

// A kind without a hexadecimal form reports success and leaves the stream alone.
int16_t VPicture::WriteHex(VStream*) const { return 0; }
int16_t VPicture::ReadHex(VStream*, char16_t, bool) { return 0; }

// ---- PICT

void VPICTPicture::SetDrawingCache(VPicture* cache) {
  // Passing the present cache again must do nothing; otherwise the delete below would destroy the
  // object about to be kept. Any other cache becomes this picture's to delete.
  if (cache == drawingCache_) return;
  delete drawingCache_;
  drawingCache_ = cache;
}

void VPICTPicture::Release() {
  VPicture::Release();
  delete drawingCache_;
  drawingCache_ = nullptr;
}

int16_t VPICTPicture::WriteHex(VStream* stream) const {
  if (!stream) return verr::kNotSupported;
  const std::vector<uint8_t> bytes = PictBytesForWriting(GetData());
  return stream->WriteHex(bytes.data(), int32_t(bytes.size()));
}

int32_t VPICTPicture::WriteToStream(VStream* stream, FourCharCode tag) {
  if (!stream) return verr::kNotSupported;
  if (WriteKindWords(stream, tag) != 0) return stream->GetError();
  const std::vector<uint8_t> bytes = PictBytesForWriting(GetData());
  return WriteCounted(stream, bytes.data(), int32_t(bytes.size()));
}

int32_t VPICTPicture::ReadFromStream(VStream* stream, FourCharCode) {
  if (!stream || !gMemoryMgr) return verr::kNotSupported;
  // The count is read and checked before the picture is touched, so a failure up to here leaves
  // the old data in place.
  const int32_t count = stream->ReadLong();
  if (stream->GetError() != 0) return stream->GetError();
  if (count < 0) return verr::kRefusedBySize;
  // A handle that is not ours is forgotten, never resized.
  if (data_ && !owned_) data_ = nullptr;
  owned_ = 1;
  // The cache belonged to the data being replaced.
  delete drawingCache_;
  drawingCache_ = nullptr;
  // One condition covers both cases: an owned handle is resized, otherwise a new one is allocated
  // and stored in data_.
  if (data_ ? !gMemoryMgr->SetHandleSize(data_, count) : !(data_ = gMemoryMgr->NewHandle(count, 0))) {
    Release();
    return verr::kNoMemory;
  }
  if (count > 0) stream->ReadBytes(*data_, count);
  if (stream->GetError() != 0) {
    Release();
    return stream->GetError();
  }
  // Undoes PictBytesForWriting, with the same ten-byte limit, so short data also survives a round
  // trip.
  if (count >= kStreamPictHeader) {
    auto* bytes = reinterpret_cast<uint8_t*>(*data_);
    for (int32_t i = 0; i < kStreamPictHeader; i += 2) StoreLE16(bytes + i, LoadBE16(bytes + i));
  }
  return 0;
}

// ---- enhanced metafile

int32_t VEMFPicture::GetWidth() const {
  int32_t frame[4];
  // The right edge is widened before subtracting, so extreme edges cannot overflow. Data without a
  // readable frame measures 0.
  return EmfFrame(data_, frame) ? FrameToPixels(int64_t(frame[2]) - frame[0]) : 0;
}

int32_t VEMFPicture::GetHeight() const {
  int32_t frame[4];
  return EmfFrame(data_, frame) ? FrameToPixels(int64_t(frame[3]) - frame[1]) : 0;
}

int16_t VEMFPicture::WriteHex(VStream* stream) const {
  if (!stream) return verr::kNotSupported;
  Handle data = GetData();
  return data ? stream->WriteHex(*data, GetPictureSize()) : stream->GetError();
}

int32_t VEMFPicture::ReadFromStream(VStream* stream, FourCharCode) {
  if (!stream) return verr::kNotSupported;
  // Unlike the PICT reader, this drops the old picture before reading the count, so every later
  // failure leaves none of it behind.
  Release();
  owned_ = 1;
  const int32_t count = stream->ReadLong();
  // A zero count is a valid empty picture and returns 0.
  if (stream->GetError() != 0 || count == 0) return stream->GetError();
  if (count < 0) return verr::kRefusedBySize;
  std::vector<uint8_t> block;
  try {
    block.resize(size_t(count));
  } catch (const std::bad_alloc&) {
    return verr::kNoMemory;
  }
  if (stream->ReadBytes(block.data(), count) != 0) return stream->GetError();
  // The block is only a local buffer; TakeCheckedBits decides whether its contents become the
  // picture. Every code is returned, but only the damaged one is also recorded on the picture.
  const int32_t code = TakeCheckedBits(block.data(), count);
  if (code == kDamagedMetafile) SetError(code);
  return code;
}

// ---- Windows metafile, QuickTime, raw

int16_t VWMFPicture::WriteHex(VStream* stream) const {
  if (!stream) return verr::kNotSupported;
  // This kind's bytes come from metafile_, not from GetData. Without a metafile nothing is written
  // and the stream's present error is returned.
  if (!metafile_ || !*metafile_ || !gMemoryMgr) return stream->GetError();
  return stream->WriteHex(*metafile_, gMemoryMgr->GetHandleSize(metafile_));
}

int32_t VQTPicture::ReadFromStream(VStream*, FourCharCode) { return verr::kNotSupported; }

int32_t VRawPicture::ReadFromStream(VStream*, FourCharCode) { return verr::kNotSupported; }
int32_t VRawPicture::WriteToStream(VStream*, FourCharCode) { return verr::kNotSupported; }
