// TIFF files through libtiff, from and to memory. Reading takes the first
// directory through libtiff's RGBA interface (any photometric form it
// knows), alpha laid over white; libtiff's messages are silenced per file
// and its single allocations bounded. Writing makes 8-bit RGB, LZW strips.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "platform/base/errors.h"
#include "platform/qt/image_formats.h"

namespace qt {
namespace {

// The largest block libtiff may ask for at once: the raster we allocate
// ourselves, so only strips and tables count here.
constexpr tmsize_t kMaxTiffBlock = tmsize_t(64) << 20;

struct TiffMemory {
  const uint8_t* data = nullptr;  // reading
  std::vector<uint8_t>* out = nullptr;  // writing
  uint64_t size = 0;
  uint64_t at = 0;
};

TiffMemory* Of(thandle_t h) { return static_cast<TiffMemory*>(h); }

tmsize_t Read(thandle_t h, void* into, tmsize_t count) {
  TiffMemory* m = Of(h);
  if (count < 0 || m->at >= m->size) return 0;
  const uint64_t n = std::min<uint64_t>(uint64_t(count), m->size - m->at);
  std::memcpy(into, (m->out ? m->out->data() : m->data) + m->at, size_t(n));
  m->at += n;
  return tmsize_t(n);
}

tmsize_t Write(thandle_t h, void* from, tmsize_t count) {
  TiffMemory* m = Of(h);
  if (!m->out || count < 0) return 0;
  const uint64_t end = m->at + uint64_t(count);
  if (end > m->out->size()) m->out->resize(size_t(end));
  std::memcpy(m->out->data() + m->at, from, size_t(count));
  m->at = end;
  m->size = std::max(m->size, end);
  return count;
}

toff_t Seek(thandle_t h, toff_t offset, int whence) {
  TiffMemory* m = Of(h);
  const uint64_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->size : 0;
  m->at = base + offset;
  return m->at;
}

int Close(thandle_t) { return 0; }
toff_t Size(thandle_t h) { return Of(h)->size; }
int NoMap(thandle_t, void**, toff_t*) { return 0; }
void NoUnmap(thandle_t, void*, toff_t) {}
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

TIFF* OpenMemory(TiffMemory* m, const char* mode) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTiffBlock);
  TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
  TIFF* tiff = TIFFClientOpenExt("memory", mode, m, Read, Write, Seek, Close, Size, NoMap, NoUnmap, options);
  TIFFOpenOptionsFree(options);
  return tiff;
}

// A libtiff raster pixel (red in the low byte, alpha in the high) over white.
gfx::Color OverWhite(uint32_t abgr) {
  const uint32_t a = TIFFGetA(abgr);
  auto mix = [a](uint32_t c) { return (c * a + 255u * (255u - a) + 127u) / 255u; };
  return (mix(TIFFGetR(abgr)) << 16) | (mix(TIFFGetG(abgr)) << 8) | mix(TIFFGetB(abgr));
}

OSErr ReadFirstDirectory(TIFF* tiff, gfx::Surface* out) {
  uint32_t width = 0, height = 0;
  char message[1024];
  if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) ||
      !ImageSizeAllowed(width, height) || !TIFFRGBAImageOK(tiff, message)) {
    return qzerr::kParam;
  }
  gfx::Surface image;
  if (image.Create(int32_t(width), int32_t(height)) != qzerr::kNone) return qzerr::kMemFull;
  // libtiff fills the rows as one block, which an owned surface is.
  if (image.RowPixels() != int32_t(width)) return qzerr::kParam;
  uint32_t* raster = image.Row(0);
  // A strip that cannot be read is damage, not a partial image.
  if (!TIFFReadRGBAImageOriented(tiff, width, height, raster, ORIENTATION_TOPLEFT, 1)) {
    return qzerr::kParam;
  }
  for (size_t i = 0, n = size_t(width) * height; i < n; ++i) raster[i] = OverWhite(raster[i]);
  *out = std::move(image);
  return qzerr::kNone;
}

}  // namespace

OSErr DecodeTiff(const uint8_t* data, size_t size, gfx::Surface* out) {
  if (!data || !out) return qzerr::kParam;
  TiffMemory m;
  m.data = data;
  m.size = size;
  TIFF* tiff = OpenMemory(&m, "rm");
  if (!tiff) return qzerr::kParam;
  const OSErr err = ReadFirstDirectory(tiff, out);
  TIFFClose(tiff);
  return err;
}

OSErr EncodeTiff(const gfx::Surface& image, std::vector<uint8_t>* out) {
  if (!out || image.Width() <= 0 || image.Height() <= 0) return qzerr::kParam;
  std::vector<uint8_t> bytes;
  TiffMemory m;
  m.out = &bytes;
  TIFF* tiff = OpenMemory(&m, "wm");
  if (!tiff) return qzerr::kMemFull;
  const uint32_t width = uint32_t(image.Width()), height = uint32_t(image.Height());
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
  std::vector<uint8_t> line(size_t(width) * 3);
  bool made = true;
  for (uint32_t v = 0; made && v < height; ++v) {
    const uint32_t* row = image.Row(int32_t(v));
    for (uint32_t h = 0; h < width; ++h) {
      line[3 * h] = uint8_t(row[h] >> 16);
      line[3 * h + 1] = uint8_t(row[h] >> 8);
      line[3 * h + 2] = uint8_t(row[h]);
    }
    made = TIFFWriteScanline(tiff, line.data(), v, 0) == 1;
  }
  if (made) made = TIFFWriteDirectory(tiff) == 1;
  TIFFClose(tiff);
  if (!made) return qzerr::kMemFull;
  *out = std::move(bytes);
  return qzerr::kNone;
}

}  // namespace qt
