// GIF files through giflib, from and to memory. Reading draws the first
// image on the logical screen (white where the image does not reach or its
// transparent index is), rows put back in order when interlaced. Writing
// makes a GIF87a of one image with a global colour table.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/base/errors.h"
#include "platform/qt/image_formats.h"

namespace qt {
namespace {

constexpr int kMaxColors = 256;
// Lies outside 0 to 255, so no pixel index can equal it.
constexpr int kNoTransparency = -1;

// Read cursor over the caller's bytes; at never passes size, so size - at cannot wrap in
// ReadInput.
struct MemoryInput {
  const uint8_t* data;
  size_t size;
  size_t at;
};

// A count short of what was asked tells giflib that the data has ended.
int ReadInput(GifFileType* gif, GifByteType* into, int count) {
  auto* in = static_cast<MemoryInput*>(gif->UserData);
  const size_t n = std::min(size_t(count < 0 ? 0 : count), in->size - in->at);
  std::memcpy(into, in->data + in->at, n);
  in->at += n;
  return int(n);
}

int WriteOutput(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + count);
  return count;
}

// The transparent index of a graphic control extension, or kNoTransparency.
int TransparentIndex(const GifByteType* block) {
  // block[0] is the length and bit 0 of block[1] the transparency flag: the bytes 4, 1, 0, 0, 7
  // give index 7.
  return block && block[0] >= 4 && (block[1] & 1) ? block[4] : kNoTransparency;
}

// Reads extensions up to the first image descriptor; false at the end of
// the file or on damage.
bool SkipToImage(GifFileType* gif, int* transparent) {
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) != GIF_OK) return false;
    if (type == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) == GIF_OK;
    if (type != EXTENSION_RECORD_TYPE) return false;
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
    // The last graphic control before the image holds, even when it clears the index an earlier
    // one set.
    if (code == GRAPHICS_EXT_FUNC_CODE) *transparent = TransparentIndex(block);
    // The sub-blocks have to be read to their end, or the next record type would be taken from the
    // middle of the extension.
    while (block) {
      if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
    }
  }
}

OSErr DrawFirstImage(GifFileType* gif, gfx::Surface* out) {
  int transparent = kNoTransparency;
  // Has to run first: it fills gif->Image, from which the sizes and the local colour map are read.
  if (!SkipToImage(gif, &transparent)) return qzerr::kParam;
  const GifImageDesc& d = gif->Image;
  const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
  const int32_t screenWidth = gif->SWidth > 0 ? gif->SWidth : d.Width;
  const int32_t screenHeight = gif->SHeight > 0 ? gif->SHeight : d.Height;
  // Both sizes matter: line is allocated from the image's width, the surface from the screen's
  // sides.
  if (!map || !ImageSizeAllowed(d.Width, d.Height) || !ImageSizeAllowed(screenWidth, screenHeight)) {
    return qzerr::kParam;
  }
  gfx::Surface image;
  if (image.Create(screenWidth, screenHeight) != qzerr::kNone) return qzerr::kMemFull;
  std::vector<GifPixelType> line(size_t(d.Width));
  // For 10 interlaced rows the passes give 0 and 8, then 4, then 2 and 6, then the odd rows.
  static const int kPassStart[4] = {0, 4, 2, 1}, kPassStep[4] = {8, 8, 4, 2};
  const int passes = d.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = d.Interlace ? kPassStart[pass] : 0, step = d.Interlace ? kPassStep[pass] : 1;
    for (int32_t row = start; row < d.Height; row += step) {
      // A row below the screen is read all the same, as giflib delivers rows in sequence and later
      // passes may hold visible ones.
      if (DGifGetLine(gif, line.data(), d.Width) != GIF_OK) return qzerr::kParam;
      const int32_t v = d.Top + row;
      if (v >= screenHeight) continue;
      uint32_t* to = image.Row(v);
      for (int32_t h = 0; h < d.Width && d.Left + h < screenWidth; ++h) {
        const int index = line[size_t(h)];
        // Tested before the range check, so the transparent index may lie past the colour map;
        // another index out there refuses the image.
        if (index == transparent) continue;
        if (index >= map->ColorCount) return qzerr::kParam;
        const GifColorType& c = map->Colors[index];
        to[d.Left + h] = (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
      }
    }
  }
  *out = std::move(image);
  return qzerr::kNone;
}

// The image's colours as indices into a table: exact for up to 256 colours.
bool ExactColors(const gfx::Surface& image, std::vector<GifColorType>* table,
                 std::vector<GifPixelType>* indices) {
  // Maps a colour to its table index, given in order of first appearance, so entry seen[c] of the
  // table is c.
  std::map<uint32_t, GifPixelType> seen;
  for (int32_t v = 0; v < image.Height(); ++v) {
    const uint32_t* row = image.Row(v);
    for (int32_t h = 0; h < image.Width(); ++h) {
      const uint32_t c = row[h] & gfx::kColorMask;
      auto found = seen.find(c);
      if (found == seen.end()) {
        // The 257th colour ends the attempt with table and indices partly filled; EncodeGif clears
        // both before quantising.
        if (seen.size() == kMaxColors) return false;
        found = seen.emplace(c, GifPixelType(seen.size())).first;
        table->push_back(GifColorType{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
      }
      indices->push_back(found->second);
    }
  }
  return true;
}

bool QuantizedColors(const gfx::Surface& image, std::vector<GifColorType>* table,
                     std::vector<GifPixelType>* indices) {
  const size_t count = size_t(image.Width()) * size_t(image.Height());
  std::vector<GifByteType> red(count), green(count), blue(count);
  size_t i = 0;
  for (int32_t v = 0; v < image.Height(); ++v) {
    const uint32_t* row = image.Row(v);
    for (int32_t h = 0; h < image.Width(); ++h, ++i) {
      red[i] = uint8_t(row[h] >> 16);
      green[i] = uint8_t(row[h] >> 8);
      blue[i] = uint8_t(row[h]);
    }
  }
  // Goes in as the limit and comes back as the number of colours used; the table needs all 256
  // entries during the call.
  int colors = kMaxColors;
  table->assign(kMaxColors, GifColorType{0, 0, 0});
  indices->assign(count, 0);
  if (GifQuantizeBuffer(unsigned(image.Width()), unsigned(image.Height()), &colors, red.data(),
                        green.data(), blue.data(), indices->data(), table->data()) != GIF_OK) {
    return false;
  }
  table->resize(size_t(std::max(colors, 1)));
  return true;
}

}  // namespace

OSErr DecodeGif(const uint8_t* data, size_t size, gfx::Surface* out) {
  if (!data || !out) return qzerr::kParam;
  MemoryInput in{data, size, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&in, ReadInput, &error);
  if (!gif) return error == D_GIF_ERR_NOT_ENOUGH_MEM ? qzerr::kMemFull : qzerr::kParam;
  const OSErr err = DrawFirstImage(gif, out);
  // Closed after a failed drawing too; in has to outlive gif, whose UserData points to it.
  DGifCloseFile(gif, &error);
  return err;
}

OSErr EncodeGif(const gfx::Surface& image, std::vector<uint8_t>* out) {
  if (!out || image.Width() <= 0 || image.Height() <= 0 || image.Width() > 65535 || image.Height() > 65535) {
    return qzerr::kParam;
  }
  std::vector<GifColorType> table;
  std::vector<GifPixelType> indices;
  if (!ExactColors(image, &table, &indices)) {
    table.clear();
    indices.clear();
    if (!QuantizedColors(image, &table, &indices)) return qzerr::kMemFull;
  }
  // A colour table holds a power of two entries, two at least.
  const int bits = std::max(1, GifBitSize(int(table.size())));
  // 5 colours give 3 bits and 8 entries, the last three black; a single colour still gets 2
  // entries.
  table.resize(size_t(1) << bits, GifColorType{0, 0, 0});
  ColorMapObject* map = GifMakeMapObject(int(table.size()), table.data());
  if (!map) return qzerr::kMemFull;
  std::vector<uint8_t> bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, WriteOutput, &error);
  bool made = gif != nullptr;
  if (made) {
    EGifSetGifVersion(gif, false);
    // The null local map makes the image use the global one; the && keeps the descriptors in file
    // order and stops at the first failure.
    made = EGifPutScreenDesc(gif, image.Width(), image.Height(), bits, 0, map) == GIF_OK &&
           EGifPutImageDesc(gif, 0, 0, image.Width(), image.Height(), false, nullptr) == GIF_OK;
    for (int32_t v = 0; made && v < image.Height(); ++v) {
      made = EGifPutLine(gif, indices.data() + size_t(v) * size_t(image.Width()), image.Width()) == GIF_OK;
    }
    // Closing writes the trailer and frees gif, so it runs after a failed line too, and its own
    // failure spoils the result.
    if (EGifCloseFile(gif, &error) != GIF_OK) made = false;
  }
  // giflib made its own copy for the screen, so this map is still ours to free.
  GifFreeMapObject(map);
  if (!made) return qzerr::kMemFull;
  *out = std::move(bytes);
  return qzerr::kNone;
}

}  // namespace qt
