/*
 * Turns a picture value into a file in two ways. The BMP path draws the picture into an 8-bit
 * offscreen world, maps every pixel to the nearest layer colour and builds the whole file in
 * memory; the GIF path hands the picture to the host and writes the bytes it gets back. Both
 * convert first and call CreateAndOpen last, so a failed conversion leaves an existing file of
 * that name alone. The last routine writes no file and changes the picture value in place.
 */
#include "plugins/qzpack/picture_export.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "framework/framework.h"
#include "platform/base/byte_io.h"
#include "platform/base/errors.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_locations.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/palette_colors.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "plugins/qzpack/pack_host.h"
#include "plugins/qzpack/picture_build.h"

namespace qzpack {

namespace {

constexpr OSType kCreator = FourCC("QZ06");
// File header 14 bytes, info header 40 and 256 palette entries of 4 bytes: 14 + 40 + 1024 = 1078.
constexpr int32_t kBmpPixelOffset = 1078;
constexpr int32_t kClassicWhite = 30;

// Creates the file afresh (an existing one is deleted first) and opens it
// for reading and writing.
OSErr CreateAndOpen(ConstStringPtr name, OSType type, FileSpec* spec, int16_t* file) {
  OSErr err = MakeFileSpec(0, 0, name, spec);
  // A missing file is the normal case here, since it is about to be created.
  if (err != 0 && err != qzerr::kFileNotFound) return err;
  err = CreateFileFromSpec(spec, kCreator, type, -1);
  if (err == qzerr::kDuplicateName) {
    err = DeleteFileFromSpec(spec);
    if (err != 0) return err;
    err = CreateFileFromSpec(spec, kCreator, type, -1);
  }
  if (err != 0) return err;
  return OpenDataForkFromSpec(spec, 3, file);
}

// Nearest entry of the layer's 256-colour table, by squared distance.
class NearestColour {
 public:
  NearestColour() {
    for (int16_t i = 0; i < 256; i++) {
      RGBColor c;
      LayerPaletteColor(i, &c);
      // The high byte of each 16-bit component is kept, so 0xFFFF becomes 255.
      table_[i][0] = uint8_t(c.red >> 8);
      table_[i][1] = uint8_t(c.green >> 8);
      table_[i][2] = uint8_t(c.blue >> 8);
    }
  }
  const uint8_t* Entry(int32_t i) const { return table_[i]; }
  uint8_t Of(uint32_t pixel) {
    pixel &= gfx::kColorMask;
    auto found = cache_.find(pixel);
    if (found != cache_.end()) return found->second;
    const int32_t r = int32_t(pixel >> 16 & 0xFF), g = int32_t(pixel >> 8 & 0xFF), b = int32_t(pixel & 0xFF);
    int32_t best = 0;
    int32_t bestDistance = INT32_MAX;
    for (int32_t i = 0; i < 256; i++) {
      const int32_t dr = r - table_[i][0], dg = g - table_[i][1], db = b - table_[i][2];
      const int32_t distance = dr * dr + dg * dg + db * db;
      // The strict comparison keeps the lowest index among equally near entries. The largest
      // distance, 3 * 255 * 255 = 195075, fits easily.
      if (distance < bestDistance) {
        bestDistance = distance;
        best = i;
      }
    }
    cache_[pixel] = uint8_t(best);
    return uint8_t(best);
  }

 private:
  uint8_t table_[256][3];
  std::unordered_map<uint32_t, uint8_t> cache_;
};

}  // namespace

OSErr WritePictureBmp(Handle picture, ConstStringPtr name) {
  Rect frame;
  if (!picture || !*picture) return kBadPictureData;
  if (!PictureFrameRect(picture, &frame)) return qzerr::kParam;
  const int16_t width = int16_t(frame.right - frame.left);
  const int16_t height = int16_t(frame.bottom - frame.top);
  const Rect bounds{0, 0, height, width};
  GrafPtr savedPort = nullptr;
  DeviceHandle savedDevice = nullptr;
  // The caller's world is put back before the drawing error is looked at, so both outcomes restore
  // it.
  GetCurrentWorld(&savedPort, &savedDevice);
  GrafPtr world = nullptr;
  OSErr err = NewOffscreenWorld(&world, 8, &bounds, nullptr, nullptr, 0);
  if (err != 0) return err;
  SetCurrentWorld(world, nullptr);
  SetClassicBackColor(kClassicWhite);
  // Erased first, because the picture need not paint its whole frame.
  EraseRectArea(&bounds);
  LockHandle(picture);
  err = DrawPictureInRect(picture, &bounds);
  UnlockHandle(picture);
  SetCurrentWorld(savedPort, savedDevice);
  if (err != 0) {
    DisposeOffscreenWorld(world);
    return err;
  }
  // BMP rows are padded to a multiple of 4 bytes: width 5 gives 8, width 8 stays 8.
  const int32_t stride = (width + 3) & ~3;
  NearestColour nearest;
  ByteWriter w;
  w.U8('B');
  w.U8('M');
  w.LE32(uint32_t(stride * height + kBmpPixelOffset));
  w.LE16(0);
  w.LE16(0);
  w.LE32(kBmpPixelOffset);
  w.LE32(40);
  w.LE32(uint32_t(int32_t(width)));
  w.LE32(uint32_t(int32_t(height)));
  w.LE16(1);
  w.LE16(8);
  w.Zeros(24);  // compression, image size, resolutions, colours used and important
  for (int32_t i = 0; i < 256; i++) {
    const uint8_t* c = nearest.Entry(i);
    // BMP palette entries run blue, green, red, zero.
    w.U8(c[2]);
    w.U8(c[1]);
    w.U8(c[0]);
    w.U8(0);
  }
  const gfx::Surface* pixels = PortSurface(world);
  std::vector<uint8_t> row(size_t(stride), 0);
  // A positive height in the header means the bottom row comes first. Bytes of `row` past the
  // width stay zero as padding.
  for (int32_t y = height - 1; y >= 0; y--) {
    const uint32_t* src = pixels->Row(y);
    for (int32_t x = 0; x < width; x++) row[size_t(x)] = nearest.Of(src[x]);
    w.Bytes(row.data(), row.size());
  }
  DisposeOffscreenWorld(world);

  FileSpec spec;
  int16_t file = 0;
  err = CreateAndOpen(name, FourCC("BMP "), &spec, &file);
  if (err != 0) return err;
  int32_t count = int32_t(w.Size());
  err = FSWrite(file, &count, w.Data().data());
  // The file is closed even after a failed write; the close error counts only when the write
  // succeeded.
  const OSErr closeErr = FSClose(file);
  if (err == 0) err = closeErr;
  // The write's error is the answer; a file that cannot be deleted stays.
  if (err != 0) (void)DeleteFileFromSpec(&spec);
  return err;
}

OSErr WritePictureGif(Handle picture, ConstStringPtr name) {
  if (!picture || !*picture) return 0;
  EntryParamBlock block;
  ClearBlock(&block);
  block.handle = picture;
  const int16_t hostErr = CallHost(EX_PICTURE_CONVERT, &block);
  Handle gif = reinterpret_cast<Handle>(block.long1);
  if (hostErr != 0) {
    // The handle the host returns is freed here on every path, even when it comes with an error.
    if (gif) FreeHandle(gif);
    return hostErr;
  }
  if (!gif) return kNoMemory;
  FileSpec spec;
  int16_t file = 0;
  OSErr err = CreateAndOpen(name, FourCC("GIF "), &spec, &file);
  if (err == 0) {
    int32_t count = HandleByteSize(gif);
    err = FSWrite(file, &count, *gif);
    const OSErr closeErr = FSClose(file);
    if (err == 0) err = closeErr;
  }
  FreeHandle(gif);
  return err;
}

void SetPictureMode(Handle picture, int16_t value) {
  if (!picture || !*picture) return;
  const int32_t size = HandleByteSize(picture);
  if (size < 2) return;
  uint8_t* p = reinterpret_cast<uint8_t*>(*picture);
  // High byte first: 0x0102 is stored as 01 02. The handle keeps its size.
  p[size - 2] = uint8_t(uint16_t(value) >> 8);
  p[size - 1] = uint8_t(value);
}

}  // namespace qzpack
