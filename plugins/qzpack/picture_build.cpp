/*
 * Recognises BMP, GIF, JPEG, PICT-file and metafile data and turns it into a picture in a handle.
 * DataToPicture picks the converter from the kind DetectPictureKind reports; blobs and files both
 * arrive there. BMP rows go through RowPacker and are wrapped in an opcode stream by
 * BuildPixmapPicture, metafiles travel unchanged inside picture comments, and PICT files only lose
 * their file header. The converters shown here end in StoreInVariable, which reuses the caller's
 * handle if there is one. Opcode data is big-endian, but the ten bytes of size and frame at the
 * front are in the machine's order, and six zero bytes follow the picture.
 */
#include "plugins/qzpack/picture_build.h"

#include <algorithm>
#include <cstring>

#include "platform/base/byte_io.h"
#include "platform/base/errors.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/pack_bits.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/rsrc/resources.h"
#include "platform/time/clock.h"
#include "plugins/qzpack/pack_host.h"

namespace qzpack {

namespace {

constexpr int32_t kPictFileHeader = 512;
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr int32_t kPlaceableHeader = 22;
// With the 6-byte tag in front, a piece is 32006 bytes, which still fits the 16-bit length of a
// picture comment.
constexpr int32_t kMetafilePiece = 32000;
constexpr int16_t kApplicationComment = 100;
constexpr int16_t kSubstitutePicture = 19580;
constexpr int32_t kEmfHeaderMin = 88;

void PutMachine16(uint8_t* at, int16_t v) { std::memcpy(at, &v, 2); }

// A rectangle in picture order (top, left, bottom, right) with its origin at 0, 0; always 8 bytes.
void WriteBounds(ByteWriter* w, int16_t height, int16_t width) {
  w->BE16(0);
  w->BE16(0);
  w->BE16(uint16_t(height));
  w->BE16(uint16_t(width));
}

uint16_t LE16At(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t LE32At(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t BE16At(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

int32_t ResolutionOf(uint32_t pixelsPerMetre) {
  const int32_t dpi = int32_t(double(pixelsPerMetre) * 0.0254 + 0.5);
  return int32_t(uint32_t(dpi & 0xFFFF) << 16);
}

}  // namespace

PixMapFields IndexedPixMap(int16_t width, int16_t height, int16_t rowBytes, int16_t bits) {
  PixMapFields pm;
  pm.rowBytes = rowBytes;
  pm.width = width;
  pm.height = height;
  // Rows shorter than 8 bytes are stored unpacked. RowPacker::Add and PixelOpcodeOf test the same
  // limit, and the three must agree or a reader will misread the rows.
  pm.packType = rowBytes < 8 ? 1 : 0;
  pm.pixelSize = bits;
  pm.cmpCount = 1;
  pm.cmpSize = bits;
  return pm;
}

// 32-bit pixels with three 8-bit components: rowBytes counts 4 bytes a pixel, while the packed
// rows hold only the red, green and blue planes, 3 bytes a pixel.
PixMapFields DirectPixMap(int16_t width, int16_t height) {
  PixMapFields pm;
  pm.baseAddr = 0x000000FF;
  pm.rowBytes = int16_t(width * 4);
  pm.width = width;
  pm.height = height;
  pm.pmVersion = 4;
  pm.packType = 4;
  pm.pixelType = 16;
  pm.pixelSize = 32;
  pm.cmpCount = 3;
  pm.cmpSize = 8;
  return pm;
}

// Depth is tested first, so a direct image one pixel wide, with rows of 4 bytes, still gets the
// direct opcode.
int16_t PixelOpcodeOf(const PixMapFields& pm) {
  if (pm.pixelSize == 32) return kOpDirectBitsRect;
  return pm.rowBytes < 8 ? kOpBitsRect : kOpPackBitsRect;
}

std::vector<uint8_t> ColorTableBytes(uint32_t seed, const std::vector<Rgb8>& entries) {
  ByteWriter w;
  w.BE32(seed);
  w.BE16(0);
  // The table stores its count less one: 256 entries are written as 255.
  w.BE16(uint16_t(int16_t(entries.size()) - 1));
  for (size_t i = 0; i < entries.size(); i++) {
    w.BE16(uint16_t(i));
    // Multiplying by 257 repeats the byte in both halves, so 0xFF becomes 0xFFFF and 0x80 becomes
    // 0x8080; full intensity stays full.
    w.BE16(uint16_t(entries[i].r * 257));
    w.BE16(uint16_t(entries[i].g * 257));
    w.BE16(uint16_t(entries[i].b * 257));
  }
  return std::move(w.Data());
}

// Appends one row in the form the pixel opcodes expect. Short rows are copied and zero-filled to
// rowBytes_; longer ones are packed and preceded by their packed length.
void RowPacker::Add(const uint8_t* row, int32_t inputBytes) {
  if (rowBytes_ < 8) {
    const size_t at = data_.size();
    data_.resize(at + size_t(rowBytes_), 0);
    std::memcpy(data_.data() + at, row, size_t(std::min(inputBytes, rowBytes_)));
    return;
  }
  std::vector<uint8_t> packed;
  PackBitsAppend(row, size_t(inputBytes), &packed);
  // The width of the length field depends on the unpacked row size, not on the packed result: rows
  // of 250 bytes or fewer take one byte, longer ones two, high byte first.
  if (rowBytes_ > 250) {
    data_.push_back(uint8_t(packed.size() >> 8));
    data_.push_back(uint8_t(packed.size()));
  } else {
    data_.push_back(uint8_t(packed.size()));
  }
  data_.insert(data_.end(), packed.begin(), packed.end());
}

// Pads the pixel data to an even length, because the next opcode must start on a word boundary.
// The data is moved out, so the packer is finished after this call.
std::vector<uint8_t> RowPacker::Finish() {
  if (data_.size() & 1) data_.push_back(0);
  return std::move(data_);
}

// An existing handle is resized, so the caller's variable keeps the same handle; a new one is
// stored only once it is allocated and filled. When memory runs out the variable is left as it
// was.
int16_t StoreInVariable(Handle* picture, const std::vector<uint8_t>& bytes) {
  if (bytes.size() > size_t(INT32_MAX)) return kNoMemory;
  const int32_t size = int32_t(bytes.size());
  Handle h = *picture;
  if (h) {
    ResizeHandle(h, size);
    if (LastMemoryError() != 0 || HandleByteSize(h) != size) return kNoMemory;
  } else {
    h = AllocHandle(size);
    if (!h) return kNoMemory;
  }
  if (size) std::memcpy(*h, bytes.data(), bytes.size());
  *picture = h;
  return 0;
}

// The caller owns the handle and frees it; null when memory runs out.
Handle HandleOfBytes(const std::vector<uint8_t>& bytes) {
  Handle h = nullptr;
  return StoreInVariable(&h, bytes) == 0 ? h : nullptr;
}

// Writes a complete version 2 picture holding one pixel map. The rows in packed must already have
// the form that opcode calls for, and colorTable is ignored for direct pixels.
OSErr BuildPixmapPicture(Handle* picture, int16_t opcode, const std::vector<uint8_t>& packed,
                           const std::vector<uint8_t>& colorTable, const PixMapFields& pm) {
  ByteWriter w;
  w.Zeros(10);  // size and frame, in machine order, below
  // The version opcode and its value, then the header opcode with 24 bytes of data that carry the
  // resolution and the bounds.
  w.BE16(0x0011);
  w.BE16(0x02FF);
  w.BE16(0x0C00);
  w.BE16(0xFFFE);
  w.BE16(0x000E);
  w.BE32(uint32_t(pm.hRes));
  w.BE32(uint32_t(pm.vRes));
  WriteBounds(&w, pm.height, pm.width);
  w.BE32(0x0000000E);
  // The clip region is a plain rectangle: its size word, 10, counts itself and the 8 bytes of
  // bounds.
  w.BE16(0x0001);
  w.BE16(0x000A);
  WriteBounds(&w, pm.height, pm.width);
  w.BE16(uint16_t(opcode));
  if (opcode == kOpDirectBitsRect) w.BE32(pm.baseAddr);
  // The high bit of rowBytes tells a reader that a pixel map follows and not a plain bitmap.
  w.BE16(uint16_t(pm.rowBytes | 0x8000));
  WriteBounds(&w, pm.height, pm.width);
  w.BE16(uint16_t(pm.pmVersion));
  w.BE16(uint16_t(pm.packType));
  w.BE32(0);  // packSize
  w.BE32(uint32_t(pm.hRes));
  w.BE32(uint32_t(pm.vRes));
  w.BE16(uint16_t(pm.pixelType));
  w.BE16(uint16_t(pm.pixelSize));
  w.BE16(uint16_t(pm.cmpCount));
  w.BE16(uint16_t(pm.cmpSize));
  w.BE32(0);  // planeBytes
  w.BE32(0);  // pmTable
  w.BE32(0);  // pmReserved
  if (opcode != kOpDirectBitsRect) w.Bytes(colorTable.data(), colorTable.size());
  // Source and destination rectangles are equal, so the image is drawn unscaled.
  WriteBounds(&w, pm.height, pm.width);
  WriteBounds(&w, pm.height, pm.width);
  w.BE16(0);  // copy
  w.Bytes(packed.data(), packed.size());
  w.BE16(0x00FF);
  // Taken before the six trailing zeros are added, so they are not counted.
  const size_t pictureSize = w.Size();
  w.Zeros(6);
  std::vector<uint8_t>& bytes = w.Data();
  // Only the low 16 bits fit the size field: a picture of 70000 bytes stores 4464. The handle's
  // size is the one to rely on.
  PutMachine16(bytes.data(), int16_t(uint16_t(pictureSize)));
  PutMachine16(bytes.data() + 2, 0);
  PutMachine16(bytes.data() + 4, 0);
  PutMachine16(bytes.data() + 6, pm.height);
  PutMachine16(bytes.data() + 8, pm.width);
  return StoreInVariable(picture, bytes);
}

// Goes by signature only; the converters check the rest. Short or null data is of unknown kind.
int16_t DetectPictureKind(const uint8_t* data, int32_t length) {
  if (!data || length < 2) return kKindUnknown;
  const uint16_t head = BE16At(data);
  if (head == 0x424D) return kKindBmp;
  if (head == 0x4749) return kKindGif;
  // The first two bytes of the placeable key as it lies in the file: 0x9AC6CDD7 is stored
  // little-endian as D7 CD C6 9A.
  if (head == 0xD7CD) return kKindPlaceableMetafile;
  if (head == 0xFFD8) return kKindJpeg;
  if (length > kPictFileHeader && length >= 524) {
    // The version opcode lies behind the 512-byte file header and the 10 bytes of size and frame.
    const uint16_t version = BE16At(data + 522);
    if (version == 0x0011 || version == 0x1101) {
      // Each skip counts from the opcode's first byte.
      int32_t at = 552;
      // Walks from the first opcode after the picture header: 512 + 10 + 4 for the version + 26
      // for the header opcode and its data = 552.
      uint16_t op = 0;
      while (at + 2 <= length) {
        op = BE16At(data + at);
        if (op == 0x0001) {
          at += 12;
        } else if (op == 0x001E) {
          at += 2;
        } else if (op == 0x001F) {
          at += 8;
        } else if (op == 0x00A0) {
          at += 4;
        } else if (op == 0x00A1) {
          // A long comment has its opcode, kind and length in 6 bytes, then the data: one with 12
          // bytes of data is skipped by 18. The length must lie inside the data before it is read.
          if (at + 6 > length) break;
          at += 6 + BE16At(data + at + 4);
        } else {
          break;
        }
      }
      // The walk passes over clip, colour and comment opcodes, so op is the first one of another
      // sort. If the data ends first, the answer is a plain picture.
      return op == 0x8200 || op == 0x8201 ? kKindPictQuickTime : kKindPict;
    }
  }
  if (length >= 43 && data[41] == 'E' && data[42] == 'M') return kKindEnhancedMetafile;
  return kKindUnknown;
}

OSErr DataToPicture(const uint8_t* data, int32_t length, Handle* picture) {
  switch (DetectPictureKind(data, length)) {
    case kKindPict:
    case kKindPictQuickTime: return StripPictureHeader(data, length, picture);
    case kKindJpeg: return JpegToPicture(data, length, picture);
    case kKindPlaceableMetafile: return EmbedMetafile(data, length, kKindPlaceableMetafile, picture);
    case kKindEnhancedMetafile: return EmbedMetafile(data, length, kKindEnhancedMetafile, picture);
    case kKindBmp: return BmpToPicture(data, length, picture);
    case kKindGif: return GifToPicture(data, length, picture);
    default: return kBadPictureData;
  }
}

OSErr StripPictureHeader(const uint8_t* data, int32_t length, Handle* picture) {
  // The picture's size and frame, and its version opcode, must be there.
  if (length < kPictFileHeader + 12) return kBadPictureData;
  std::vector<uint8_t> bytes(data + kPictFileHeader, data + length);
  // Size and frame are big-endian in the file, so these five words are turned to machine order;
  // the opcodes behind them stay as they are.
  for (size_t at = 0; at < 10; at += 2) PutMachine16(bytes.data() + at, int16_t(BE16At(bytes.data() + at)));
  bytes.insert(bytes.end(), 6, 0);
  return StoreInVariable(picture, bytes);
}

// Reads the 14-byte file header and the 40-byte information header, checks every size against the
// data before touching a pixel, then repacks the rows from top to bottom.
OSErr BmpToPicture(const uint8_t* data, int32_t length, Handle* picture) {
  constexpr int32_t kHeaders = 54;
  if (!data || length < kHeaders || BE16At(data) != 0x424D) return kBadPictureData;
  const uint32_t fileSize = LE32At(data + 2);
  if (fileSize < uint32_t(kHeaders) || fileSize > uint32_t(length)) return kBadPictureData;
  const uint32_t pixelOffset = LE32At(data + 10);
  const int32_t width = int32_t(LE32At(data + 18));
  int32_t height = int32_t(LE32At(data + 22));
  const uint16_t bits = LE16At(data + 28);
  const uint32_t compression = LE32At(data + 30);
  const uint32_t hPerMetre = LE32At(data + 38);
  const uint32_t vPerMetre = LE32At(data + 42);
  const bool topDown = height < 0;
  // A negative height marks rows stored from the top. INT32_MIN has no positive counterpart, so it
  // becomes 0 and is refused on the next line.
  if (topDown) height = height == INT32_MIN ? 0 : -height;
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) return kBadPictureData;
  const bool indexed = bits == 1 || bits == 4 || bits == 8;
  if (bits == 16) return kBmp16Bits;
  if (!indexed && bits != 24 && bits != 32) return kBadPictureData;
  if (indexed && compression != 0) return compression == 1 ? kBmpRle8 : compression == 2 ? kBmpRle4 : kBadPictureData;
  // d is the bytes of pixels in an indexed row and stride the same padded to 4: at width 10 and 4
  // bits, d is 5 and stride 8. For 24 bits, width 5 gives 15 bytes and a stride of 16.
  const int32_t d = bits == 1 ? (width + 7) / 8 : bits == 4 ? (width + 1) / 2 : bits == 8 ? width : 0;
  const int64_t stride = indexed ? (d + 3) & ~3 : bits == 24 ? (3 * int64_t(width) + 3) & ~int64_t(3) : 4 * int64_t(width);
  // Computed in 64 bits so that a large offset or image cannot wrap round and pass the test.
  if (pixelOffset < uint32_t(kHeaders) || int64_t(pixelOffset) + stride * height > int64_t(length)) {
    return kBadPictureData;
  }
  PixMapFields pm;
  const int16_t w16 = int16_t(width), h16 = int16_t(height);
  std::vector<uint8_t> colorTable;
  if (indexed) {
    // The picture's rows must have an even number of bytes, so d of 5 gives rowBytes of 6.
    pm = IndexedPixMap(w16, h16, int16_t(d + (d & 1)), int16_t(bits));
    // The palette's length is taken from the gap before the pixels: an offset of 1078 gives (1078
    // - 54) / 4 = 256 entries.
    const uint32_t entries = (pixelOffset - kHeaders) / 4;
    if (entries < (bits == 1 ? 2u : 1u) || entries > 256) return kBadPictureData;
    std::vector<Rgb8> colours;
    auto palette = [&](uint32_t i) {
      const uint8_t* p = data + kHeaders + 4 * i;
      return Rgb8{p[2], p[1], p[0]};
    };
    // The two colours change places here and the row loop inverts the bits, so each pixel keeps
    // its colour while white conventionally becomes 0, as one-bit pictures have it. Neither step
    // may be changed alone.
    if (bits == 1) {
      colours = {palette(1), palette(0)};
    } else {
      for (uint32_t i = 0; i < entries; i++) colours.push_back(palette(i));
    }
    colorTable = ColorTableBytes(CurrentTicks(), colours);
  } else {
    pm = DirectPixMap(w16, h16);
  }
  if (hPerMetre != 0) {
    pm.hRes = ResolutionOf(hPerMetre);
    pm.vRes = ResolutionOf(vPerMetre);
  }
  RowPacker packer(pm.rowBytes);
  // Room for three planes of width bytes, and for an indexed row with the pad byte written at
  // index d even when d is already even.
  std::vector<uint8_t> row(size_t(std::max<int64_t>(stride, 4 * int64_t(width))));
  for (int32_t y = 0; y < height; y++) {
    // Picture rows run downwards, and BMP rows usually upwards: with height 3, row 0 is read from
    // file row 2.
    const int32_t fileRow = topDown ? y : height - 1 - y;
    const uint8_t* src = data + pixelOffset + stride * fileRow;
    if (indexed) {
      // The whole row is packed, its pad byte (odd d) as 0: a packed row
      // must unpack to the row's bytes, or a reader takes the next row's.
      for (int32_t i = 0; i < d; i++) row[size_t(i)] = bits == 1 ? uint8_t(~src[i]) : src[i];
      row[size_t(d)] = 0;
      packer.Add(row.data(), pm.rowBytes);
      continue;
    }
    // The row as three planes (a short row, of one pixel, keeps them as
    // they are, padded to its row bytes).
    const int32_t step = bits == 24 ? 3 : 4;
    // File pixels are blue, green, red. At width 4 the first pixel's red goes to index 0, green to
    // 4 and blue to 8; the fourth byte of a 32-bit pixel is dropped.
    for (int32_t x = 0; x < width; x++) {
      row[size_t(x)] = src[step * x + 2];
      row[size_t(width + x)] = src[step * x + 1];
      row[size_t(2 * width + x)] = src[step * x];
    }
    packer.Add(row.data(), 3 * width);
  }
  return BuildPixmapPicture(picture, PixelOpcodeOf(pm), packer.Finish(), colorTable, pm);
}

// Wraps the metafile in picture comments: a start comment with frame, length and kind, the data in
// pieces, then an end mark. A reader joins the pieces to get the metafile back.
OSErr EmbedMetafile(const uint8_t* data, int32_t length, int16_t kind, Handle* picture) {
  if (!data || length <= 0) return kNoMemory;
  Rect frame{};
  const uint8_t* embedded = data;
  int32_t embeddedLength = length;
  if (kind == kKindPlaceableMetafile) {
    if (length < kPlaceableHeader || LE32At(data) != kPlaceableKey) return kBadPictureData;
    const int32_t inch = LE16At(data + 14);
    if (inch == 0) return kBadPictureData;
    // Converts metafile units to 96 per inch: 2880 units at 1440 per inch become 192. The clamp
    // keeps the result within 16 bits.
    auto scaled = [&](int32_t at) {
      const int32_t v = int16_t(LE16At(data + at)) * 96 / inch;
      return int16_t(std::clamp(v, -kMaxPictureSide, kMaxPictureSide));
    };
    frame.left = scaled(6);
    frame.top = scaled(8);
    frame.right = scaled(10);
    frame.bottom = scaled(12);
    // Only the metafile proper is embedded; the placeable header's frame and kind travel in the
    // start comment. An enhanced metafile is embedded whole, its header included.
    embedded = data + kPlaceableHeader;
    embeddedLength = length - kPlaceableHeader;
  } else {
    // The header record: type 1, its size, the bounds (left, top, right,
    // bottom), the frame, then the " EMF" signature at 40.
    if (length < kEmfHeaderMin || LE32At(data) != 1 || LE32At(data + 40) != 0x464D4520u) return kBadPictureData;
    const uint32_t headerSize = LE32At(data + 4);
    if (headerSize < uint32_t(kEmfHeaderMin) || headerSize > uint32_t(length)) return kBadPictureData;
    const int32_t v[4] = {int32_t(LE32At(data + 8)), int32_t(LE32At(data + 12)), int32_t(LE32At(data + 16)),
                          int32_t(LE32At(data + 20))};
    for (int32_t c : v)
      if (c < -kMaxPictureSide || c > kMaxPictureSide) return kBadPictureData;
    frame = Rect{int16_t(v[1]), int16_t(v[0]), int16_t(v[3]), int16_t(v[2])};
  }
  if (frame.right < frame.left || frame.bottom < frame.top) return kBadPictureData;
  if (embeddedLength <= 0) return kNoMemory;

  // Recorded in a world of its own, so that nothing is drawn anywhere.
  GrafPtr savedPort = nullptr;
  DeviceHandle savedDevice = nullptr;
  GetCurrentWorld(&savedPort, &savedDevice);
  GrafPtr world = nullptr;
  const Rect one{0, 0, 1, 1};
  if (NewOffscreenWorld(&world, 32, &one, nullptr, nullptr, 0) != 0) return kNoMemory;
  // Recording belongs to the current port, so the world must be set before the recording opens and
  // stay set until it closes.
  SetCurrentWorld(world, nullptr);
  Handle piece = AllocHandle(kMetafilePiece + 6);
  PicHandle recorded = piece ? OpenPictureRecording(&frame) : nullptr;
  int16_t err = 0;
  if (!recorded) {
    err = kNoMemory;
  } else {
    ClipToRect(&frame);
    ByteWriter start;
    // The start comment is 20 bytes, big-endian: a 6-byte tag, the frame in four words, the data
    // length and the kind.
    start.BE32(FourCC("QZ05"));
    start.BE16(uint16_t('S' << 8 | 't'));
    start.BE16(uint16_t(frame.top));
    start.BE16(uint16_t(frame.left));
    start.BE16(uint16_t(frame.bottom));
    start.BE16(uint16_t(frame.right));
    start.BE32(uint32_t(embeddedLength));
    start.BE16(uint16_t(kind));
    Handle startHandle = HandleOfBytes(start.Data());
    if (!startHandle) {
      err = kNoMemory;
    } else {
      AddPictureComment(kApplicationComment, int16_t(start.Size()), startHandle);
      FreeHandle(startHandle);
      Handle substitute = FetchResource(FourCC("PICT"), kSubstitutePicture);
      // Only a stand-in for readers that ignore the comments.
      if (substitute) (void)DrawPictureInRect(substitute, &frame);
      // 70000 bytes go out as pieces of 32000, 32000 and 6000, each behind its own 6-byte tag.
      for (int32_t at = 0; at < embeddedLength; at += kMetafilePiece) {
        const int32_t n = std::min(kMetafilePiece, embeddedLength - at);
        std::memcpy(*piece, "QZ05EP", 6);
        std::memcpy(*piece + 6, embedded + at, size_t(n));
        AddPictureComment(kApplicationComment, int16_t(n + 6), piece);
      }
      std::memcpy(*piece, "QZ05En", 6);
      AddPictureComment(kApplicationComment, 6, piece);
    }
    ClosePictureRecording();
  }
  // The caller's world comes back first, so that the one being disposed of is no longer current.
  SetCurrentWorld(savedPort, savedDevice);
  DisposeOffscreenWorld(world);
  if (piece) FreeHandle(piece);
  if (err == 0 && recorded) {
    const int32_t size = HandleByteSize(recorded);
    // Copies the recording with six zero bytes behind it, as the other converters add, and leaves
    // the recording itself to be freed.
    std::vector<uint8_t> bytes(size_t(size) + 6, 0);
    std::memcpy(bytes.data(), *recorded, size_t(size));
    err = StoreInVariable(picture, bytes);
  }
  if (recorded) FreeHandle(recorded);
  return err;
}

OSErr BlobToPicture(Handle blob, Handle* picture) {
  if (!blob || !*blob) return kBadPictureData;
  // Conversion allocates memory, which could move an unlocked block while its data pointer is in
  // use.
  LockHandle(blob);
  const int16_t err = DataToPicture(reinterpret_cast<const uint8_t*>(*blob), HandleByteSize(blob), picture);
  UnlockHandle(blob);
  return err;
}

// Needs no lock, since detection only reads and allocates nothing.
int16_t PictureKindOf(Handle blob) {
  if (!blob || !*blob) return kKindUnknown;
  return DetectPictureKind(reinterpret_cast<const uint8_t*>(*blob), HandleByteSize(blob));
}

// Tries the name as given, then the same name appended to the structure's folder; the error
// returned is that of the second try.
OSErr ReadPictureFile(ConstStringPtr name, Handle* picture) {
  FileSpec spec;
  OSErr err = MakeFileSpec(0, 0, name, &spec);
  if (err != 0) {
    Str255 path;
    StructureFolder(path);
    // A Pascal string holds 255 characters at most: behind a folder path of 200, only the first 55
    // of the name are kept.
    const int32_t n = std::min<int32_t>(name[0], 255 - path[0]);
    std::memcpy(path + 1 + path[0], name + 1, size_t(n));
    path[0] = uint8_t(path[0] + n);
    err = MakeFileSpec(0, 0, path, &spec);
    if (err != 0) return err;
  }
  int16_t file = 0;
  err = OpenDataForkFromSpec(&spec, 1, &file);
  if (err != 0) return err;
  int32_t length = 0;
  err = GetEOF(file, &length);
  std::vector<uint8_t> bytes;
  if (err == 0) {
    bytes.resize(size_t(length));
    int32_t count = length;
    err = FSRead(file, &count, bytes.data());
    // Reaching the end of the file is not a failure here: count then tells how many bytes arrived,
    // and the buffer is cut to that.
    if (err == qzerr::kEndOfFile || err == qzerr::kFileNotFound) err = 0;
    bytes.resize(size_t(count));
  }
  // The file is closed even after a failed read, and an earlier error takes precedence over one
  // from closing.
  const OSErr closeErr = FSClose(file);
  if (err == 0) err = closeErr;
  if (err != 0) return err;
  return DataToPicture(bytes.data(), int32_t(bytes.size()), picture);
}

}  // namespace qzpack
