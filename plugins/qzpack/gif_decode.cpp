/*
 * Reads a GIF held in memory and turns its first image into a picture with 8-bit indexed pixels.
 * ParseGif walks the blocks up to the trailer, and for the first image descriptor DecodePixels
 * pulls codes from a CodeReader, expands them and hands the indexes to a PixelPlacer, which finds
 * their place in the image. CodeReader and ParseGif advance the same ByteReader, so SkipRest has
 * to run after each image to leave it at the next block. The LZW tables and stack are shared work
 * blocks from Globals(), so two decodes must not run at once. GifToPicture then packs the rows and
 * builds the picture.
 */
#include "plugins/qzpack/gif_decode.h"

#include <cstring>

#include "platform/base/byte_io.h"
#include "platform/time/clock.h"
#include "plugins/qzpack/pack_host.h"
#include "plugins/qzpack/picture_build.h"

namespace qzpack {

namespace {

// The tables block is used as two arrays of this many 16-bit cells, prefixes and then suffixes, so
// it must hold 16384 bytes. The stack block needs 16384 bytes as well, for kStackCells cells.
constexpr int32_t kMaxCodes = 4096;
constexpr int32_t kStackCells = 8192;
constexpr int64_t kMaxGifPixels = int64_t(1) << 26;

// Codes packed least significant bit first into data sub-blocks.
class CodeReader {
 public:
  explicit CodeReader(ByteReader* r) : r_(r) {}
  // -1 at the end of the data (a zero sub-block, or the data's end).
  int32_t Next(int32_t width) {
    // A code may straddle bytes and sub-blocks, so bytes are collected until enough bits are
    // there. With width 9 and nothing left over, two bytes are read and 7 bits stay for the next
    // call. Widths go up to 12, so at most 19 bits are held and the 32-bit store suffices.
    while (bitCount_ < width) {
      if (blockLeft_ == 0) {
        if (ended_) return -1;
        const uint8_t n = r_->U8();
        if (r_->Failed()) {
          broken_ = ended_ = true;
          return -1;
        }
        if (n == 0) {
          ended_ = true;
          return -1;
        }
        blockLeft_ = n;
      }
      const uint8_t b = r_->U8();
      if (r_->Failed()) {
        broken_ = ended_ = true;
        return -1;
      }
      blockLeft_--;
      bits_ |= uint32_t(b) << bitCount_;
      bitCount_ += 8;
    }
    const int32_t code = int32_t(bits_ & ((1u << width) - 1));
    bits_ >>= width;
    bitCount_ -= width;
    return code;
  }
  // Skips what is left of the image's sub-blocks; false when the data ends
  // first.
  bool SkipRest() {
    // Data that broke off inside Next stays a failure here, which makes ParseGif refuse the file.
    // Bits already buffered are simply dropped, because the next block starts on a byte boundary.
    if (broken_) return false;
    if (!ended_ && blockLeft_ && !r_->Skip(blockLeft_)) return false;
    blockLeft_ = 0;
    while (!ended_) {
      const uint8_t n = r_->U8();
      if (r_->Failed()) return false;
      if (n == 0) break;
      if (!r_->Skip(n)) return false;
    }
    ended_ = true;
    return true;
  }

 private:
  ByteReader* r_;
  uint32_t bits_ = 0;
  int32_t bitCount_ = 0;
  int32_t blockLeft_ = 0;
  bool ended_ = false;
  bool broken_ = false;
};

// Places the decoded indexes in plain or interlaced row order.
struct PixelPlacer {
  GifImage* image;
  int32_t x = 0, row = 0, pass = 0;
  bool done = false;
  void Put(uint8_t index) {
    image->seen[index] = 1;
    // The test keeps an image with a zero side from writing into its empty pixel array.
    if (x < image->width && row < image->height) {
      image->pixels[size_t(row) * size_t(image->width) + size_t(x)] = index;
    }
    if (++x < image->width) return;
    x = 0;
    if (!image->interlaced) {
      if (++row >= image->height) done = true;
      return;
    }
    static constexpr int32_t kStep[4] = {8, 8, 4, 2};
    static constexpr int32_t kStart[4] = {0, 4, 2, 1};
    row += kStep[pass];
    // A loop, because the start row of a pass can itself lie below a short image. With height 5
    // the rows come as 0, 4, 2, 1, 3; with height 2, row 0 is followed by 1, passes 1 and 2 having
    // no row.
    while (row >= image->height) {
      if (++pass > 3) {
        done = true;
        return;
      }
      row = kStart[pass];
    }
  }
};

// A faulty code ends the decoding without an error: the pixels not reached stay at index 0 and the
// parse goes on. The palette and colour count are set first so that they hold after such an early
// return.
void DecodePixels(ByteReader* r, GifImage* image, const uint8_t (*palette)[3], CodeReader* codes,
                  int32_t minSize) {
  std::memcpy(image->palette, palette, sizeof image->palette);
  image->colorCount = 256;
  std::memset(image->seen, 0, sizeof image->seen);
  (void)r;
  // The first code width is minSize + 1, so the upper limit keeps it within the 12 bits that GIF
  // codes may have.
  if (minSize < 1 || minSize > 11) return;
  uint16_t* stack = reinterpret_cast<uint16_t*>(Globals().lzwStack);
  uint16_t* prefix = reinterpret_cast<uint16_t*>(Globals().lzwTables);
  uint16_t* suffix = prefix + kMaxCodes;
  const int32_t clear = 1 << minSize;
  const int32_t end = clear + 1;
  int32_t width = minSize + 1;
  int32_t limit = 1 << width;
  // The two codes after the literals are reserved for clear and end. With minSize 8, clear is 256,
  // end is 257, the first free entry is 258 and codes start 9 bits wide.
  int32_t next = clear + 2;
  int32_t previous = -1;
  int32_t first = 0;
  PixelPlacer placer{image};
  while (!placer.done) {
    int32_t code = codes->Next(width);
    if (code < 0 || code == end) return;
    if (code == clear) {
      width = minSize + 1;
      limit = 1 << width;
      next = clear + 2;
      previous = -1;
      continue;
    }
    // The first code after a clear, or at the start, must be a literal. It adds no table entry,
    // since there is no previous string to extend.
    if (previous < 0) {
      if (code >= clear) return;  // a fault: no string to start from
      first = code;
      previous = code;
      placer.Put(uint8_t(code));
      continue;
    }
    const int32_t incoming = code;
    int32_t top = 0;
    if (code > next || (code == next && next >= kMaxCodes)) return;
    // The code may name the entry about to be made. Its string is the previous one plus that
    // string's own first index: after A B it means A B A. The extra index is pushed first so that
    // it comes out last.
    if (code == next) {
      stack[top++] = uint16_t(first);
      code = previous;
    }
    // Each entry holds its last index and the code of the string before it, so the walk yields the
    // string backwards and the stack turns it round. It ends at a literal, which is also the
    // string's first index.
    while (code >= clear) {
      if (top >= kStackCells - 1 || code >= kMaxCodes) return;
      stack[top++] = suffix[code];
      code = prefix[code];
    }
    first = code;
    stack[top++] = uint16_t(first);
    // A full table takes no more entries, and codes stay 12 bits wide until a clear arrives.
    if (next < kMaxCodes) {
      prefix[next] = uint16_t(previous);
      suffix[next] = uint16_t(first);
      next++;
      // The width must grow exactly when the next free entry no longer fits it, or the following
      // codes are cut at the wrong bits. With minSize 2, codes start 3 bits wide and entries at 6;
      // two entries later next is 8 and the width becomes 4.
      if (next >= limit && width < 12) {
        width++;
        limit <<= 1;
      }
    }
    // The code as read, because `code` has been walked down to a literal by now.
    previous = incoming;
    while (top > 0 && !placer.done) placer.Put(uint8_t(stack[--top]));
  }
  // The image is complete: one more code (normally the end code).
  (void)codes->Next(width);
}

bool ReadColorTable(ByteReader* r, int32_t entries, uint8_t (*table)[3]) {
  const uint8_t* p = r->Take(size_t(entries) * 3);
  if (!p) return false;
  std::memcpy(table, p, size_t(entries) * 3);
  return true;
}

}  // namespace

// Expects a freshly constructed GifImage, since fields such as `transparent` are written only when
// the file supplies them. Success comes solely from the trailer byte 0x3B with an image before it;
// running out of data returns false.
bool ParseGif(const uint8_t* data, int32_t length, GifImage* image) {
  if (!data || length < 6) return false;
  ByteReader r(data, size_t(length));
  const uint8_t* signature = r.Take(6);
  if (std::memcmp(signature, "GIF87a", 6) != 0 && std::memcmp(signature, "GIF89a", 6) != 0) return false;
  const uint8_t* screen = r.Take(7);
  if (!screen) return false;
  uint8_t global[256][3] = {};
  // The low three bits give the table size: 7 means 8 bits and 1 << 8 = 256 entries. Without a
  // table the colours stay black, but the bit count still serves as the image's depth.
  int32_t globalBits = (screen[4] & 7) + 1;
  if ((screen[4] & 0x80) && !ReadColorTable(&r, 1 << globalBits, global)) return false;
  const bool canDecode = Globals().lzwStack && Globals().lzwTables;
  int32_t descriptors = 0;
  bool haveImage = false;
  while (r.Remaining() > 0) {
    const uint8_t introducer = r.U8();
    if (introducer == 0x3B) {
      // The colour count then shrinks to the highest index used plus one. Without the work blocks
      // no index was marked, so it drops to 0.
      if (descriptors == 0 || !haveImage) return false;
      while (image->colorCount > 0 && !image->seen[image->colorCount - 1]) image->colorCount--;
      return true;
    }
    if (introducer == 0x21) {
      const uint8_t label = r.U8();
      if (r.Failed()) return false;
      if (label == 0xF9) {
        const uint8_t n = r.U8();
        const uint8_t* block = r.Take(n);
        if (!block) return false;
        // Bit 0 says whether the index in the fourth byte applies. Controls that come after the
        // first image concern later ones and are ignored.
        if (n >= 4 && (block[0] & 1) && !haveImage) image->transparent = block[3];
      }
      for (;;) {
        const uint8_t n = r.U8();
        if (r.Failed()) return false;
        if (n == 0) break;
        if (!r.Skip(n)) return false;
      }
      continue;
    }
    // Stray bytes between blocks are passed over one at a time.
    if (introducer != 0x2C) continue;
    descriptors++;
    const uint8_t* d = r.Take(9);
    if (!d) return false;
    // Sizes are stored low byte first. The four bytes before them, the image's position on the
    // screen, are not used.
    const int32_t width = d[4] | d[5] << 8;
    const int32_t height = d[6] | d[7] << 8;
    // A picture's sides are 16-bit and its pixels are held whole: a
    // descriptor beyond that is refused before anything is allocated.
    if (!haveImage && (width > kMaxPictureSide || height > kMaxPictureSide ||
                       int64_t(width) * height > kMaxGifPixels)) {
      return false;
    }
    uint8_t local[256][3] = {};
    const uint8_t (*palette)[3] = global;
    int32_t bits = globalBits;
    if (d[8] & 0x80) {
      bits = (d[8] & 7) + 1;
      if (!ReadColorTable(&r, 1 << bits, local)) return false;
      palette = local;
    }
    const uint8_t minSize = r.U8();
    if (r.Failed()) return false;
    CodeReader codes(&r);
    if (!haveImage) {
      image->width = width;
      image->height = height;
      image->bitsPerPixel = bits;
      image->interlaced = (d[8] & 0x40) != 0;
      image->pixels.assign(size_t(width) * size_t(height), 0);
      if (canDecode) {
        DecodePixels(&r, image, palette, &codes, minSize);
      } else {
        std::memcpy(image->palette, palette, sizeof image->palette);
        image->colorCount = 256;
      }
      haveImage = true;
    }
    // A later image has had no code read, so its data is skipped whole from the first sub-block
    // length.
    if (!codes.SkipRest()) return false;
  }
  return false;
}

OSErr GifToPicture(const uint8_t* data, int32_t length, Handle* picture) {
  GifImage image;
  if (!ParseGif(data, length, &image)) return kGifNotReadable;
  // ParseGif lets a side of 0 through, so it is refused here before a picture is built.
  if (image.width <= 0 || image.height <= 0 || image.width > kMaxPictureSide || image.height > kMaxPictureSide) {
    return kGifNotReadable;
  }
  std::vector<Rgb8> colours(256, Rgb8{0, 0, 0});
  for (int32_t i = 0; i < image.colorCount && i < 256; i++) {
    colours[size_t(i)] = Rgb8{image.palette[i][0], image.palette[i][1], image.palette[i][2]};
  }
  // Rows are padded to an even length: width 5 gives 6 bytes. The pad byte stays 0 because each
  // copy covers just `width` bytes.
  const int32_t rowBytes = (image.width + 1) & ~1;
  PixMapFields pm = IndexedPixMap(int16_t(image.width), int16_t(image.height), int16_t(rowBytes), 8);
  // Widths up to 6 (48 bits) get pack type 1, QuickDraw's mark for unpacked pixels; from 7 (56
  // bits) on it is 0, the default packing.
  pm.packType = image.width * 8 < 49 ? 1 : 0;
  RowPacker packer(rowBytes);
  std::vector<uint8_t> row(size_t(rowBytes), 0);
  for (int32_t y = 0; y < image.height; y++) {
    std::memcpy(row.data(), image.pixels.data() + size_t(y) * size_t(image.width), size_t(image.width));
    packer.Add(row.data(), rowBytes);
  }
  return BuildPixmapPicture(picture, PixelOpcodeOf(pm), packer.Finish(), ColorTableBytes(CurrentTicks(), colours),
                            pm);
}

}  // namespace qzpack
