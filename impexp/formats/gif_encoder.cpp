/*
 * Turns a picture handle into the bytes of a GIF file. PictureToGif draws the picture into an
 * off-screen world, maps the drawn pixels to indices of the layer's palette and hands the index
 * rows to the static block gGif. GifEncode then writes the header, the colour table and the image
 * descriptor, while GifCompress pulls indices through GifNextPixel and pushes codes through
 * GifOutputCode, which packs them into sub-blocks for the memory stream. They share gGif, so the
 * pixels have to be set before GifEncode runs, and the rows have to live until it returns.
 */
#include "impexp/formats/gif_encoder.h"

#include <cstring>
#include <new>
#include <vector>

#include "foundation/foundation.h"
#include "platform/base/endian.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/palette_colors.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

namespace {

constexpr int32_t kGifHashSize = 5003;  // prime, about 80 % full at 4096 codes
constexpr int32_t kGifMaxBits = 12;
constexpr int32_t kGifCodeLimit = 4096;
constexpr int32_t kGifPacketFull = 254;
constexpr size_t kGifColorCacheSize = 4096;

const uint32_t kGifMasks[17] = {0x0000, 0x0001, 0x0003, 0x0007, 0x000F, 0x001F, 0x003F, 0x007F, 0x00FF,
                                0x01FF, 0x03FF, 0x07FF, 0x0FFF, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF};

// The encoder's one state block.
struct GifState {
  int32_t codeBits;
  int32_t maxBits;
  int32_t maxCode;   // largest code of the current width
  int32_t codeLimit;
  int32_t hash[kGifHashSize];
  uint16_t codes[kGifHashSize];
  int32_t freeCode;
  uint8_t clearFlag;
  int32_t initBits;
  int32_t clearCode;
  int32_t endCode;
  uint32_t bitBuffer;
  int32_t bitCount;
  uint8_t packet[256];
  int32_t packetCount;
  // The pixel reader.
  const uint8_t* rows;
  int32_t rowBytes;
  int32_t width;
  int32_t height;
  int32_t pixelsLeft;
  const uint8_t* readAt;
  int32_t column;
  int32_t row;
};

GifState gGif;

int32_t GifMaxCodeOf(int32_t bits) { return (1 << bits) - 1; }

// Zeroes the whole block but carries the pixel source across, which is why it can run after
// GifSetPixels without losing the rows. Reading starts again at the first pixel.
void GifResetState() {
  const uint8_t* rows = gGif.rows;
  const int32_t rowBytes = gGif.rowBytes, width = gGif.width, height = gGif.height;
  std::memset(&gGif, 0, sizeof gGif);
  gGif.maxBits = kGifMaxBits;
  gGif.codeLimit = kGifCodeLimit;
  gGif.rows = rows;
  gGif.rowBytes = rowBytes;
  gGif.width = width;
  gGif.height = height;
  gGif.pixelsLeft = width * height;
  gGif.readAt = rows;
}

// Writes one sub-block: its length byte, then its bytes. An empty packet has to write nothing,
// because a length of 0 would end the image data.
void GifFlushPacket(MemStream* stream) {
  if (gGif.packetCount <= 0) return;
  MemStreamWriteByte(stream, uint8_t(gGif.packetCount));
  MemStreamWrite(stream, gGif.packet, gGif.packetCount);
  gGif.packetCount = 0;
}

void GifEmitByte(MemStream* stream, uint8_t byte) {
  gGif.packet[gGif.packetCount++] = byte;
  if (gGif.packetCount >= kGifPacketFull) GifFlushPacket(stream);
}

// -1 marks a free slot, as the keys stored by GifCompress are zero or more.
void GifClearHash() {
  for (int32_t& slot : gGif.hash) slot = -1;
}

void GifWriteShortLE(MemStream* stream, int32_t value) {
  MemStreamWriteByte(stream, uint8_t(value & 0xFF));
  MemStreamWriteByte(stream, uint8_t((value >> 8) & 0xFF));
}

// Colour table entry i's 16-bit components; black outside the table.
void GifTableColor(Handle table, int32_t i, uint16_t rgb[3]) {
  rgb[0] = rgb[1] = rgb[2] = 0;
  if (!table || !*table) return;
  // Entry 255 starts at 8 + 255 * 8 = 2048 and ends at 2056, the full size of a table of 256
  // entries. An entry that would reach past the handle's end stays black.
  const int32_t at = kGifColorTableHead + i * kGifColorEntryBytes;
  if (i < 0 || HandleByteSize(table) < at + kGifColorEntryBytes) return;
  const auto* entry = reinterpret_cast<const uint8_t*>(*table) + at;
  for (int k = 0; k < 3; ++k) rgb[k] = LoadLE16(entry + 2 + 2 * k);
}

int32_t GifHighestIndex(Handle table) {
  if (!table || !*table || HandleByteSize(table) < kGifColorTableHead) return 0;
  return int16_t(LoadLE16(reinterpret_cast<const uint8_t*>(*table) + 6));
}

bool GifIsWhite(Handle table, int32_t i) {
  uint16_t rgb[3];
  GifTableColor(table, i, rgb);
  return rgb[0] == 0xFFFF && rgb[1] == 0xFFFF && rgb[2] == 0xFFFF;
}

// The picture's frame: its words are in machine order in the layer's
// handles; a frame that reads inverted is read big-endian, as the player does.
bool GifPictureFrame(Handle picture, Rect* frame) {
  // The words at 2, 4, 6 and 8 are top, left, bottom and right, so ten bytes are the least that
  // hold a frame.
  if (!picture || !*picture || HandleByteSize(picture) < 10) return false;
  const auto* p = reinterpret_cast<const uint8_t*>(*picture);
  *frame = Rect{int16_t(LoadLE16(p + 2)), int16_t(LoadLE16(p + 4)), int16_t(LoadLE16(p + 6)), int16_t(LoadLE16(p + 8))};
  // A big-endian frame of 0, 0, 100, 200 reads here as 0, 0, 25600, -14336: right lies before
  // left, so the words are read again in the other order.
  if (frame->bottom <= frame->top || frame->right <= frame->left)
    *frame = Rect{int16_t(LoadBE16(p + 2)), int16_t(LoadBE16(p + 4)), int16_t(LoadBE16(p + 6)), int16_t(LoadBE16(p + 8))};
  return frame->bottom > frame->top && frame->right > frame->left;
}

}  // namespace

void GifSetPixels(const uint8_t* rows, int32_t rowBytes, int32_t width, int32_t height) {
  gGif.rows = rows;
  gGif.rowBytes = rowBytes;
  gGif.width = width;
  gGif.height = height;
  gGif.pixelsLeft = width * height;
  gGif.readAt = rows;
  gGif.column = 0;
  gGif.row = 0;
}

int32_t GifNextPixel() {
  if (gGif.pixelsLeft <= 0 || !gGif.readAt) return -1;
  --gGif.pixelsLeft;
  const int32_t pixel = *gGif.readAt++;
  // The next row's address is computed from the first row, which passes over any padding: with
  // width 10 and rowBytes 12, row 2 starts at byte 24.
  if (++gGif.column == gGif.width) {
    ++gGif.row;
    gGif.column = 0;
    gGif.readAt = gGif.rows + int64_t(gGif.row) * gGif.rowBytes;
  }
  return pixel;
}

// Puts the code above the bits still waiting and sends the whole bytes. With 3 bits waiting, a
// 9-bit code makes 12: one byte goes out and 4 bits stay. At most 7 bits wait between the codes of
// an image, so a 12-bit code makes 19, which the 32-bit buffer holds.
void GifOutputCode(MemStream* stream, int32_t code) {
  gGif.bitBuffer &= kGifMasks[gGif.bitCount];
  if (gGif.bitCount > 0) gGif.bitBuffer |= uint32_t(code) << gGif.bitCount;
  else gGif.bitBuffer = uint32_t(code);
  gGif.bitCount += gGif.codeBits;
  while (gGif.bitCount >= 8) {
    GifEmitByte(stream, uint8_t(gGif.bitBuffer & 0xFF));
    gGif.bitBuffer >>= 8;
    gGif.bitCount -= 8;
  }
  // The width changes only after the code is out, because the decoder builds the same table one
  // code later and has to switch at the same point. From 9 bits it goes to 10 with the first code
  // written once freeCode has reached 512.
  if (gGif.freeCode > gGif.maxCode || gGif.clearFlag) {
    if (gGif.clearFlag) {
      // The clear code itself went out at the old width; the codes after it use the initial one.
      gGif.codeBits = gGif.initBits;
      gGif.maxCode = GifMaxCodeOf(gGif.codeBits);
      gGif.clearFlag = 0;
    } else {
      ++gGif.codeBits;
      // At 12 bits the limit is 4096, not 4095. GifCompress stops counting freeCode there, so the
      // width cannot grow to 13.
      gGif.maxCode = gGif.codeBits == gGif.maxBits ? gGif.codeLimit : GifMaxCodeOf(gGif.codeBits);
    }
  }
  // The end code closes the data: the last bits are filled up with zeros to a whole byte, and the
  // unfinished packet is sent.
  if (code == gGif.endCode) {
    while (gGif.bitCount > 0) {
      GifEmitByte(stream, uint8_t(gGif.bitBuffer & 0xFF));
      gGif.bitBuffer >>= 8;
      gGif.bitCount -= 8;
    }
    GifFlushPacket(stream);
  }
}

void GifCompress(MemStream* stream, int16_t initialBits) {
  // The compressor's own constants, whoever set the pixels.
  gGif.maxBits = kGifMaxBits;
  gGif.codeLimit = kGifCodeLimit;
  gGif.initBits = initialBits;
  gGif.codeBits = initialBits;
  gGif.maxCode = GifMaxCodeOf(initialBits);
  // For 8-bit pixels initialBits is 9, so the clear code is 256, the end code 257 and the first
  // free code 258.
  gGif.clearCode = 1 << (initialBits - 1);
  gGif.endCode = gGif.clearCode + 1;
  gGif.freeCode = gGif.clearCode + 2;
  gGif.clearFlag = 0;
  gGif.bitBuffer = 0;
  gGif.bitCount = 0;
  gGif.packetCount = 0;

  int32_t ent = GifNextPixel();
  // 5003 doubles four times before it passes 65536, so the shift becomes 8 - 4 = 4. An 8-bit index
  // shifted by 4 and combined with a 12-bit code stays below 4096, inside the 5003 slots.
  int32_t shift = 0;
  for (int32_t size = kGifHashSize; size < 65536; size *= 2) ++shift;
  shift = 8 - shift;
  GifClearHash();
  GifOutputCode(stream, gGif.clearCode);
  if (ent < 0) {
    // No pixel at all: the stream still ends as the standard asks.
    GifOutputCode(stream, gGif.endCode);
    return;
  }
  for (int32_t c = GifNextPixel(); c >= 0; c = GifNextPixel()) {
    // The key joins the next index with the code of the string so far: index 3 after code 300
    // gives 3 * 4096 + 300 = 12588.
    const int32_t fcode = (c << gGif.maxBits) + ent;
    int32_t i = (c << shift) ^ ent;
    bool found = false;
    if (gGif.hash[i] == fcode) {
      ent = gGif.codes[i];
      continue;
    }
    if (gGif.hash[i] >= 0) {
      // The step depends on the first slot: from slot 100 it is 4903, and going back by that with
      // wrap-around visits 200, 300 and so on. As 5003 is prime, no slot comes twice before the
      // others were tried.
      const int32_t disp = i == 0 ? 1 : kGifHashSize - i;
      do {
        i -= disp;
        if (i < 0) i += kGifHashSize;
        if (gGif.hash[i] == fcode) {
          ent = gGif.codes[i];
          found = true;
          break;
        }
      } while (gGif.hash[i] > 0);
    }
    if (found) continue;
    // The longest known string ends here. Its code goes out, index c begins the next string, and
    // while codes are left the string lengthened by c is entered in the slot where the search
    // stopped.
    GifOutputCode(stream, ent);
    ent = c;
    if (gGif.freeCode < gGif.codeLimit) {
      gGif.codes[i] = uint16_t(gGif.freeCode++);
      gGif.hash[i] = fcode;
    } else {
      // The codes up to 4095 are used up, so the strings are forgotten and the decoder is told by
      // a clear code. The flag has to be set before the call, since GifOutputCode goes back to the
      // initial width by it.
      GifClearHash();
      gGif.freeCode = gGif.clearCode + 2;
      gGif.clearFlag = 1;
      GifOutputCode(stream, gGif.clearCode);
    }
  }
  GifOutputCode(stream, ent);
  GifOutputCode(stream, gGif.endCode);
}

int16_t GifEncode(MemStream* stream, int32_t width, int32_t height, int16_t background, int16_t transparent,
                  Handle colorTable) {
  const int32_t highest = GifHighestIndex(colorTable);
  int32_t bits = 8;
  for (int32_t b = 1, limit = 2; b <= 8; ++b, limit *= 2) {
    if (highest <= limit) {
      bits = b;
      break;
    }
  }
  // With the default table the highest index is 255, which gives 8 bits and 256 entries.
  const int32_t paletteSize = 1 << bits;
  int32_t transparentIndex = transparent;
  // White is what becomes transparent: the first pixel's index if that is white, else the first
  // white entry, else the index passed in.
  if (transparent >= 0) {
    const int32_t first = gGif.rows && width > 0 && height > 0 ? gGif.rows[0] : 0;
    if (GifIsWhite(colorTable, first)) {
      transparentIndex = first;
    } else {
      for (int32_t i = 0; i < paletteSize; ++i) {
        if (GifIsWhite(colorTable, i)) {
          transparentIndex = i;
          break;
        }
      }
    }
  }
  static const char kGif89[] = "GIF89a";
  static const char kGif87[] = "GIF87a";
  MemStreamWrite(stream, transparent >= 0 ? kGif89 : kGif87, 6);
  GifWriteShortLE(stream, width);
  GifWriteShortLE(stream, height);
  MemStreamWriteByte(stream, uint8_t(0x80 | ((bits - 1) << 5) | (bits - 1)));
  MemStreamWriteByte(stream, uint8_t(background));
  MemStreamWriteByte(stream, 0);
  for (int32_t i = 0; i < paletteSize; ++i) {
    uint16_t rgb[3];
    GifTableColor(colorTable, i, rgb);
    for (uint16_t component : rgb) MemStreamWriteByte(stream, uint8_t(component >> 8));
  }
  if (transparent >= 0) {
    // Four data bytes: the flag 1 says that a transparent index is given, the delay is 0, and the
    // index comes last.
    const uint8_t extension[8] = {0x21, 0xF9, 4, 1, 0, 0, uint8_t(transparentIndex), 0};
    MemStreamWrite(stream, extension, 8);
  }
  MemStreamWriteByte(stream, 0x2C);
  GifWriteShortLE(stream, 0);
  GifWriteShortLE(stream, 0);
  GifWriteShortLE(stream, width);
  GifWriteShortLE(stream, height);
  MemStreamWriteByte(stream, 0);
  // GIF allows no code size below 2, so a two-colour image uses 2 as well. The compressor starts
  // one bit wider, to have room for the clear and end codes.
  const int32_t initCodeSize = bits < 2 ? 2 : bits;
  MemStreamWriteByte(stream, uint8_t(initCodeSize));
  GifCompress(stream, int16_t(initCodeSize + 1));
  // A sub-block of length 0 ends the image data; 0x3B ends the file.
  MemStreamWriteByte(stream, 0);
  MemStreamWriteByte(stream, 0x3B);
  return 0;
}

Handle NewDefaultGifColorTable() {
  Handle table = AllocZeroedHandle(kGifColorTableHead + 256 * kGifColorEntryBytes);
  if (!table) return nullptr;
  auto* bytes = reinterpret_cast<uint8_t*>(*table);
  StoreLE16(bytes + 6, 255);
  for (int16_t i = 0; i < 256; ++i) {
    RGBColor c;
    LayerPaletteColor(i, &c);
    uint8_t* entry = bytes + kGifColorTableHead + i * kGifColorEntryBytes;
    StoreLE16(entry, uint16_t(i));
    StoreLE16(entry + 2, c.red);
    StoreLE16(entry + 4, c.green);
    StoreLE16(entry + 6, c.blue);
  }
  return table;
}

// Compares squared distances of the 8-bit components. The strict comparison keeps the lowest index
// among equally near colours.
uint8_t GifPaletteIndexOf(uint32_t rgb) {
  const int32_t r = int32_t((rgb >> 16) & 0xFF), g = int32_t((rgb >> 8) & 0xFF), b = int32_t(rgb & 0xFF);
  int32_t best = 0;
  int64_t bestDistance = INT64_MAX;
  for (int16_t i = 0; i < 256; ++i) {
    RGBColor c;
    LayerPaletteColor(i, &c);
    const int32_t dr = r - (c.red >> 8), dg = g - (c.green >> 8), db = b - (c.blue >> 8);
    const int64_t distance = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
      if (distance == 0) break;
    }
  }
  return uint8_t(best);
}

Handle PictureToGif(Handle picture) {
  Rect frame;
  if (!GifPictureFrame(picture, &frame)) return nullptr;
  // The frame moved to the origin is the image's bounds.
  const int32_t width = frame.right - frame.left, height = frame.bottom - frame.top;
  Rect bounds{0, 0, int16_t(height), int16_t(width)};

  GrafPtr savedPort = nullptr;
  DeviceHandle savedDevice = nullptr;
  GetCurrentWorld(&savedPort, &savedDevice);
  GrafPtr world = nullptr;
  if (NewOffscreenWorld(&world, 8, &bounds, nullptr, nullptr, 0) != 0) return nullptr;
  MemStream stream;
  MemStreamOpen(&stream, 0, 1);
  Handle table = NewDefaultGifColorTable();
  // The 8-bit image: each pixel of the drawn surface as its palette index.
  std::vector<uint8_t> indices;
  Handle result = nullptr;
  bool drawn = false;
  if (table && stream.handle) {
    SetCurrentWorld(world, nullptr);
    BitMap* pixels = OffscreenPixels(world);
    LockOffscreenPixels(pixels);
    EraseRectArea(&bounds);
    ClipToRect(&bounds);
    // A damaged picture is not exported as the part of it drawn before the
    // fault: the export fails.
    const bool played = DrawPictureInRect(picture, &bounds) == 0;
    gfx::Surface* surface = PortSurface(world);
    // The rows are read below with the frame's width and height, so a surface of another size is
    // refused.
    if (played && surface && surface->Width() == width && surface->Height() == height) {
      try {
        indices.resize(size_t(width) * size_t(height));
        drawn = true;
      } catch (const std::bad_alloc&) {
        drawn = false;
      }
    }
    if (drawn) {
      // The palette search costs 256 comparisons: a colour met before takes
      // its index from a small direct-mapped cache of exact colours.
      std::vector<uint32_t> cachedColor(kGifColorCacheSize, 0xFFFFFFFFu);
      std::vector<uint8_t> cachedIndex(kGifColorCacheSize, 0);
      for (int32_t v = 0; v < height; ++v) {
        const uint32_t* row = surface->Row(v);
        for (int32_t h = 0; h < width; ++h) {
          const uint32_t color = row[h] & gfx::kColorMask;
          // The top 12 bits of the 32-bit product choose one of the 4096 slots. Colours that share
          // a slot replace each other, which costs another search.
          const size_t slot = ((color * 2654435761u) >> 20) & (kGifColorCacheSize - 1);
          if (cachedColor[slot] != color) {
            cachedColor[slot] = color;
            cachedIndex[slot] = GifPaletteIndexOf(color);
          }
          indices[size_t(v) * size_t(width) + size_t(h)] = cachedIndex[slot];
        }
      }
    }
    UnlockOffscreenPixels(pixels);
  }
  if (drawn) {
    GifSetPixels(indices.data(), width, width, height);
    GifResetState();
    if (GifEncode(&stream, width, height, 0, 0, table) == 0 && stream.firstError == 0) result = MemStreamTrim(&stream);
  }
  if (!result) MemStreamDispose(&stream);
  // gGif outlives this call but the index rows do not, so its pointer to them is cleared.
  GifSetPixels(nullptr, 0, 0, 0);
  FreeHandle(table);
  SetCurrentWorld(savedPort, savedDevice);
  DisposeOffscreenWorld(world);
  return result;
}
