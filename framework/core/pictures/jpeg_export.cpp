// Picture export to files: compression of a picture file, and the JPEG
// stream taken out of a compressed picture. The picture is walked opcode by
// opcode (version 2: 16-bit opcodes at even offsets) and every length read
// is checked against the file's size before it is used.
#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/files/vfile.h"
#include "framework/core/pictures/quicktime.h"
#include "platform/base/endian.h"
#include "platform/qd/pict_format.h"

namespace {

constexpr int16_t kStreamFailed = -43;
constexpr int32_t kFileHeaderBytes = 512;
constexpr int32_t kFirstOpcode = kFileHeaderBytes + pict::kPictureHeaderBytes;
constexpr int32_t kImageDescriptionSkip = 82;  // from the data length to the image data
constexpr uint32_t kJpegMarker = 0xFFD8FFE0;  // start of image, application marker 0
constexpr int32_t kJpegCopyBlock = 65536;
constexpr int32_t kUnknownLength = -1;

class PictureFileReader {
 public:
  PictureFileReader(VFile* file, int32_t size) : file_(file), size_(size) {}
  bool Read(void* into, int32_t count) {
    if (failed_ || count < 0 || count > size_ - position_) return Fail();
    int32_t got = count;
    if (file_->ReadAt(into, &got, position_) != 0 || got != count) return Fail();
    position_ += count;
    return true;
  }
  uint16_t BE16() {
    uint8_t b[2] = {0, 0};
    Read(b, 2);
    return LoadBE16(b);
  }
  uint32_t BE32() {
    uint8_t b[4] = {0, 0, 0, 0};
    Read(b, 4);
    return LoadBE32(b);
  }
  uint8_t Byte() {
    uint8_t b = 0;
    Read(&b, 1);
    return b;
  }
  bool Skip(int64_t count) {
    if (failed_ || count < 0 || count > size_ - position_) return Fail();
    position_ += int32_t(count);
    return true;
  }
  bool Align() { return (position_ & 1) ? Skip(1) : !failed_; }
  int32_t Position() const { return position_; }
  bool Failed() const { return failed_; }
  bool Fail() {
    failed_ = true;
    return false;
  }

 private:
  VFile* file_;
  int32_t size_;
  int32_t position_ = kFirstOpcode;
  bool failed_ = false;
};

// Data bytes of a version 2 opcode, read from the data's head where its
// length lies there; kUnknownLength for pixel data, whose length needs its
// whole structure.
int64_t OpcodeDataLength(uint16_t op, PictureFileReader* r) {
  if (op == pict::kVersion) return 2;
  if (op == pict::kClip || (op >= pict::kRegionBase && op <= pict::kRegionBase + 7) ||
      (op >= pict::kPolygonBase && op <= pict::kPolygonBase + 7)) {
    const uint16_t size = r->BE16();  // counts itself
    return size < 2 ? kUnknownLength : size - 2;
  }
  if (op == pict::kLongText) {
    r->Skip(4);
    return r->Byte();
  }
  if (op == pict::kDHText || op == pict::kDVText) {
    r->Skip(1);
    return r->Byte();
  }
  if (op == pict::kDHDVText) {
    r->Skip(2);
    return r->Byte();
  }
  if (op == pict::kLongComment) {
    r->Skip(2);
    return r->BE16();
  }
  if (op >= 0x0012 && op <= 0x0014) return kUnknownLength;  // pixel patterns
  if (op >= pict::kBitsRect && op <= pict::kDirectBitsRegion && op != 0x0092 && op != 0x0093 &&
      op != 0x0094 && op != 0x0095 && op != 0x0096 && op != 0x0097)
    return kUnknownLength;
  static constexpr uint8_t kFixed[0x30] = {
      0, 0, 8, 2, 1, 2, 4, 4, 2, 8, 8, 4, 4, 2, 4, 4,  // 0x00-0x0F
      8, 2, 0, 0, 0, 2, 2, 0, 0, 0, 6, 6, 0, 6, 0, 6,  // 0x10-0x1F
      8, 4, 6, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x20-0x2F
  };
  if (op < 0x0024) return kFixed[op];
  if (op <= 0x0027 || (op >= 0x002C && op <= 0x002F)) return r->BE16();
  if (op < 0x0090) {
    const int32_t verb = op & 0x0F;
    if (verb >= 8) return 0;  // the same shape again
    switch (op & 0xF0) {
      case 0x30: case 0x40: case 0x50: return 8;
      case 0x60: return 12;
      default: return kUnknownLength;
    }
  }
  if (op <= 0x009F) return r->BE16();  // reserved
  if (op == pict::kShortComment) return 2;
  if (op <= 0x00AF) return r->BE16();
  if (op <= 0x00CF) return 0;
  if (op <= 0x00FE) return r->BE32();
  if (op <= 0x7FFF) return int64_t(op >> 8) * 2;
  if (op <= 0x80FF) return 0;
  return r->BE32();
}

// Finds the JPEG stream in the compressed QuickTime data: its offset and the
// end of the opcode's data; false when there is none.
bool FindJpegStream(PictureFileReader* r, VFile* file, int32_t* start, int32_t* end) {
  for (;;) {
    r->Align();
    const uint16_t op = r->BE16();
    if (r->Failed() || op == pict::kEnd) return false;
    if (op == pict::kCompressedQuickTime) break;
    const int64_t length = OpcodeDataLength(op, r);
    if (length == kUnknownLength) return r->Fail();  // cannot be walked past
    if (!r->Skip(length)) return false;
  }
  const uint32_t length = r->BE32();
  const int32_t dataStart = r->Position();
  if (r->Failed() || !r->Skip(length)) return false;
  *end = dataStart + int32_t(length);
  uint8_t block[kJpegCopyBlock + 2];
  for (int32_t at = dataStart + kImageDescriptionSkip; at + 4 <= *end;) {
    int32_t count = std::min<int32_t>(kJpegCopyBlock + 2, *end - at);
    if (file->ReadAt(block, &count, at) != 0 || count < 4) return false;
    for (int32_t i = 0; i + 4 <= count; i += 2)
      if (LoadBE32(block + i) == kJpegMarker) {
        *start = at + i;
        return true;
      }
    at += count - 2;  // the last 2 bytes may start the marker
    at &= ~1;
  }
  return false;
}

// Moves the stream to the file's start, block by block; the reading offset
// is always ahead of the writing one.
bool CopyToStart(VFile* file, int32_t start, int32_t end, bool progress) {
  std::vector<uint8_t> block(kJpegCopyBlock);
  const int32_t total = end - start;
  const bool showProgress = progress && total > kJpegCopyBlock;
  if (showProgress) ProgressProc(0, 0, 4);
  int32_t written = 0;
  bool ok = true;
  while (ok && written < total) {
    int32_t count = std::min(kJpegCopyBlock, total - written);
    ok = file->ReadAt(block.data(), &count, start + written) == 0 && count > 0 &&
         file->WriteAt(block.data(), count, written) == 0;
    written += count;
    if (ok && showProgress) {
      const double remaining = double(total - written) / total;
      ProgressProc(1, std::min<int32_t>(int32_t((1 - remaining) * 65536), 65535), 4);
    }
  }
  if (showProgress) ProgressProc(2, 0, 4);
  // A cut that fails is tried once more down to nothing, so no half-copied
  // stream is left under the picture's name.
  if (file->SetSize(ok ? total : 0) != 0) (void)file->SetSize(0);
  return ok;
}

// "name.ext" -> "name.jpg".
VStr<255> JpegName(VFile* file) {
  VStr<1024> path;
  file->GetPath(&path);
  std::u16string name;
  for (int32_t i = path.GetLength(); i >= 1 && path.GetUniChar(i) != u'\\'; --i)
    name.insert(name.begin(), path.GetUniChar(i));
  const size_t dot = name.rfind(u'.');
  name = (dot == std::u16string::npos ? name + u"." : name.substr(0, dot + 1)) + u"jpg";
  VStr<255> out;
  out.SetUniCString(name.c_str());
  return out;
}

int16_t Compress(VFile* source, VFile* destination, const VCompressionParams* params,
                 bool progress) {
  const std::string from = source->GetAnsiPath();
  const std::string to = destination && destination != source ? destination->GetAnsiPath() : "";
  if (from.size() >= 260 || to.size() >= 260) return kStreamFailed;
  return CompressPictureFile(from.c_str(), to.empty() ? nullptr : to.c_str(), params->depth,
                             params->quality, params->dither, params->compressAgain,
                             progress ? ProgressProc : nullptr, 3, params->codecType,
                             params->codec);
}

}  // namespace

OSErr ExtractJpegStream(VFile* file, bool progress) {
  if (!file || file->Open(4) != 0) return kStreamFailed;
  const int32_t size = file->GetSize();
  PictureFileReader reader(file, size);
  int32_t start = 0, end = 0;
  const bool found = FindJpegStream(&reader, file, &start, &end);
  if (reader.Failed()) {
    (void)file->Close(false);  // only read: the read's failure is the answer
    return kStreamFailed;
  }
  const bool copied = found && CopyToStart(file, start, end, progress);
  const OSErr closed = file->Close(false);
  if (found && !copied) return kStreamFailed;
  if (closed != 0 || !copied) return closed;
  VStr<255> name = JpegName(file);
  return file->Rename(&name);
}

OSErr ExportPicture(VFile* source, VFile* destination, const VCompressionParams* params,
                      bool progress) {
  if (!source || !params) return kStreamFailed;
  return Compress(source, destination, params, progress);
}

OSErr ExportJpeg(VFile* source, VFile* destination, int32_t quality, bool progress) {
  if (!source) return kStreamFailed;
  const VCompressionParams params = {0, quality, 0, 0, FourCC("jpeg"), nullptr};
  const int16_t result = Compress(source, destination, &params, progress);
  if (result != 0) return result;
  const int16_t extracted = ExtractJpegStream(destination ? destination : source, progress);
  return extracted != 0 ? extracted : result;
}
