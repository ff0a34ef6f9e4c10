// Enhanced metafiles: recording contexts, the metafile bytes, and playing
// them back.
#include <cstring>

#include "platform/base/endian.h"
#include "platform/gdi/gdi_internal.h"

namespace gdi {

namespace {

constexpr uint32_t kEmrHeader = 1;
constexpr uint32_t kEmrEof = 14;
constexpr uint32_t kEmrStretchDIBits = 81;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr uint32_t kHeaderBytes = 88;
constexpr uint32_t kStretchFixedBytes = 80;     // record fields before the bitmap header

// Frame size (0.01 mm) to pixels at 96 per inch, rounded.
int32_t FramePixels(int32_t hundredths) { return int32_t((int64_t(hundredths) * 96 + 1270) / 2540); }

void Put32(std::vector<uint8_t>* out, uint32_t v) {
  uint8_t b[4];
  StoreLE32(b, v);
  out->insert(out->end(), b, b + 4);
}
void Put16(std::vector<uint8_t>* out, uint16_t v) {
  out->push_back(uint8_t(v)), out->push_back(uint8_t(v >> 8));
}

// The canvas as a metafile: header (with the description), one bitmap
// record of 32-bit bottom-up rows, and the end record.
std::vector<uint8_t> BuildMetafile(const MetafileRecording& r) {
  const gfx::Surface& s = r.canvas->pixels;
  const int32_t w = s.Width(), h = s.Height();
  std::vector<uint8_t> out;
  const uint32_t descriptionBytes = uint32_t(r.description.size() * 2);
  const uint32_t headerSize = kHeaderBytes + (descriptionBytes + 3) / 4 * 4;
  const uint32_t bitsBytes = uint32_t(w) * uint32_t(h) * 4;
  const uint32_t stretchSize = kStretchFixedBytes + 40 + bitsBytes;
  const uint32_t total = headerSize + stretchSize + 20;
  // Header.
  Put32(&out, kEmrHeader), Put32(&out, headerSize);
  Put32(&out, 0), Put32(&out, 0), Put32(&out, uint32_t(w - 1)), Put32(&out, uint32_t(h - 1));  // bounds
  Put32(&out, uint32_t(r.frame.left)), Put32(&out, uint32_t(r.frame.top));
  Put32(&out, uint32_t(r.frame.right)), Put32(&out, uint32_t(r.frame.bottom));
  Put32(&out, kEmfSignature), Put32(&out, 0x10000), Put32(&out, total), Put32(&out, 3);
  Put16(&out, 1), Put16(&out, 0);                                   // handles, reserved
  Put32(&out, uint32_t(r.description.size())), Put32(&out, r.description.empty() ? 0 : kHeaderBytes);
  Put32(&out, 0);                                                   // palette entries
  Put32(&out, 1920), Put32(&out, 1080), Put32(&out, 508), Put32(&out, 286);  // reference device
  for (char16_t c : r.description) Put16(&out, uint16_t(c));
  while (out.size() < headerSize) out.push_back(0);
  // The bitmap record.
  Put32(&out, kEmrStretchDIBits), Put32(&out, stretchSize);
  Put32(&out, 0), Put32(&out, 0), Put32(&out, uint32_t(w - 1)), Put32(&out, uint32_t(h - 1));
  Put32(&out, 0), Put32(&out, 0);                                   // destination
  Put32(&out, 0), Put32(&out, 0), Put32(&out, uint32_t(w)), Put32(&out, uint32_t(h));  // source
  Put32(&out, kStretchFixedBytes), Put32(&out, 40);                 // bitmap header
  Put32(&out, kStretchFixedBytes + 40), Put32(&out, bitsBytes);     // bits
  Put32(&out, 0), Put32(&out, win::SRCCOPY);                        // DIB_RGB_COLORS
  Put32(&out, uint32_t(w)), Put32(&out, uint32_t(h));               // destination size
  Put32(&out, 40), Put32(&out, uint32_t(w)), Put32(&out, uint32_t(h));
  Put16(&out, 1), Put16(&out, 32);
  for (int32_t i = 0; i < 6; ++i) Put32(&out, 0);
  for (int32_t v = h - 1; v >= 0; --v)
    for (int32_t x = 0; x < w; ++x) Put32(&out, s.Row(v)[x] & 0xFFFFFF);  // blue, green, red, 0
  // End.
  Put32(&out, kEmrEof), Put32(&out, 20), Put32(&out, 0), Put32(&out, 16), Put32(&out, 20);
  return out;
}

uint32_t At32(const std::vector<uint8_t>& b, size_t at) { return at + 4 <= b.size() ? LoadLE32(&b[at]) : 0; }

// The records hold together: a header first with the signature, each size
// a multiple of 4 within the data, the end record last.
bool WellFormed(const std::vector<uint8_t>& b) {
  if (b.size() < kHeaderBytes || At32(b, 0) != kEmrHeader || At32(b, 40) != kEmfSignature) return false;
  size_t at = 0;
  while (at < b.size()) {
    const uint32_t size = At32(b, at + 4);
    if (size < 8 || size % 4 != 0 || size > b.size() - at) return false;
    if (At32(b, at) == kEmrEof) return at + size == b.size();
    at += size;
  }
  return false;
}

MetafileObject* AsMetafile(void* handle) { return As<MetafileObject>(handle, Kind::kMetafile); }

win::HENHMETAFILE NewMetafile(std::vector<uint8_t> bytes) {
  auto* m = new MetafileObject();
  m->bytes = std::move(bytes);
  Register(m);
  return m;
}

// Draws one bitmap record into the destination rectangle mapped from the
// header's bounds; false when its fields point outside it.
bool PlayStretch(win::HDC dc, const std::vector<uint8_t>& b, size_t at, uint32_t size, const win::RECT& bounds,
                 const win::RECT& rect) {
  if (size < kStretchFixedBytes) return false;
  const int32_t xDest = int32_t(At32(b, at + 24)), yDest = int32_t(At32(b, at + 28));
  const int32_t xSrc = int32_t(At32(b, at + 32)), ySrc = int32_t(At32(b, at + 36));
  const int32_t cxSrc = int32_t(At32(b, at + 40)), cySrc = int32_t(At32(b, at + 44));
  const uint32_t offBmi = At32(b, at + 48), cbBmi = At32(b, at + 52);
  const uint32_t offBits = At32(b, at + 56), cbBits = At32(b, at + 60);
  const int32_t cxDest = int32_t(At32(b, at + 72)), cyDest = int32_t(At32(b, at + 76));
  if (cbBmi < 40 || offBmi > size || cbBmi > size - offBmi || offBits > size || cbBits > size - offBits) return false;
  const size_t bmi = at + offBmi;
  const int32_t width = int32_t(At32(b, bmi + 4)), rawHeight = int32_t(At32(b, bmi + 8));
  const uint32_t bitCount = LoadLE16(&b[bmi + 14]), compression = At32(b, bmi + 16);
  const int32_t height = rawHeight < 0 ? -rawHeight : rawHeight;
  if (bitCount != 32 || compression != 0 || width < 1 || height < 1 || width > gfx::kMaxSurfaceSide ||
      height > gfx::kMaxSurfaceSide || uint64_t(width) * uint64_t(height) * 4 > cbBits)
    return false;
  if (xSrc < 0 || ySrc < 0 || cxSrc < 1 || cySrc < 1 || xSrc + cxSrc > width || ySrc + cySrc > height) return false;
  gfx::Surface source;
  if (source.Create(width, height, gfx::kWhite) != qzerr::kNone) return false;
  const uint8_t* bits = &b[at + offBits];
  for (int32_t v = 0; v < height; ++v) {
    const int32_t row = rawHeight < 0 ? v : height - 1 - v;
    for (int32_t x = 0; x < width; ++x) source.Row(v)[x] = LoadLE32(bits + (size_t(row) * size_t(width) + size_t(x)) * 4) & 0xFFFFFF;
  }
  win::HDC from = CreateSurfaceDC(&source);
  // The record's place within the picture's bounds, then onto the rectangle.
  const double bw = double(bounds.right - bounds.left + 1), bh = double(bounds.bottom - bounds.top + 1);
  const double sx = (rect.right - rect.left) / bw, sy = (rect.bottom - rect.top) / bh;
  const int32_t left = rect.left + int32_t((xDest - bounds.left) * sx);
  const int32_t top = rect.top + int32_t((yDest - bounds.top) * sy);
  const int32_t right = rect.left + int32_t((xDest + cxDest - bounds.left) * sx);
  const int32_t bottom = rect.top + int32_t((yDest + cyDest - bounds.top) * sy);
  const bool ok = Blit(dc, left, top, right - left, bottom - top, from, xSrc, ySrc, cxSrc, cySrc, win::SRCCOPY) != 0;
  win::DeleteDC(from);
  return ok;
}

}  // namespace

void DiscardRecording(win::DeviceContext* dc) {
  MetafileRecording* r = dc->recording;
  dc->recording = nullptr;
  if (!r) return;
  if (r->canvas) {
    if (dc->bitmap == r->canvas) {
      dc->bitmap = nullptr;
      dc->surface = nullptr;
    }
    Unregister(r->canvas);
    delete r->canvas;
  }
  delete r;
}

}  // namespace gdi

namespace win {

using namespace gdi;

HDC CreateEnhMetaFileA(HDC reference, const char* fileName, const RECT* frame, const char* description) {
  // Metafiles are kept in memory only; a reference context is not needed.
  if (fileName || !frame || (reference && !AsDC(reference))) return nullptr;
  const int32_t w = FramePixels(frame->right - frame->left), h = FramePixels(frame->bottom - frame->top);
  if (w < 1 || h < 1 || w > gfx::kMaxSurfaceSide || h > gfx::kMaxSurfaceSide) return nullptr;
  auto* canvas = new BitmapObject();
  if (canvas->pixels.Create(w, h, gfx::kWhite) != qzerr::kNone) {
    delete canvas;
    return nullptr;
  }
  Register(canvas);
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) {
    Unregister(canvas);
    delete canvas;
    return nullptr;
  }
  auto* r = new MetafileRecording();
  r->frame = *frame;
  r->canvas = canvas;
  // The description: names ended by a zero, the whole by a second zero.
  if (description) {
    const char* p = description;
    while (*p) {
      while (*p) r->description.push_back(char16_t(uint8_t(*p++)));
      r->description.push_back(0);
      ++p;
    }
    r->description.push_back(0);
  }
  // The canvas replaces the context's start bitmap for good.
  dc->bitmap->selections--;
  dc->bitmap = canvas;
  canvas->selections++;
  dc->surface = &canvas->pixels;
  dc->fixedSurface = true;
  dc->recording = r;
  Trace("CreateEnhMetaFileA " + std::to_string(w) + " " + std::to_string(h));
  return dc;
}

HENHMETAFILE CloseEnhMetaFile(HDC dc) {
  DeviceContext* c = AsDC(dc);
  if (!c || !c->recording) return nullptr;
  HENHMETAFILE made = NewMetafile(BuildMetafile(*c->recording));
  c->recording->canvas->selections--;
  DiscardRecording(c);
  DeleteDC(dc);
  Trace("CloseEnhMetaFile");
  return made;
}

BOOL DeleteEnhMetaFile(HENHMETAFILE metafile) {
  MetafileObject* m = AsMetafile(metafile);
  if (!m) return 0;
  Unregister(m);
  delete m;
  return 1;
}

HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE metafile, const char* fileName) {
  MetafileObject* m = AsMetafile(metafile);
  return m && !fileName ? NewMetafile(m->bytes) : nullptr;
}

uint32_t GetEnhMetaFileBits(HENHMETAFILE metafile, uint32_t size, uint8_t* buffer) {
  MetafileObject* m = AsMetafile(metafile);
  if (!m) return 0;
  if (!buffer) return uint32_t(m->bytes.size());
  const uint32_t n = size < m->bytes.size() ? size : uint32_t(m->bytes.size());
  std::memcpy(buffer, m->bytes.data(), n);
  return n;
}

HENHMETAFILE SetEnhMetaFileBits(uint32_t size, const uint8_t* bytes) {
  if (!bytes || size == 0) return nullptr;
  std::vector<uint8_t> copy(bytes, bytes + size);
  return WellFormed(copy) ? NewMetafile(std::move(copy)) : nullptr;
}

BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect) {
  MetafileObject* m = AsMetafile(metafile);
  if (!AsDC(dc) || !m || !rect || !WellFormed(m->bytes)) return 0;
  const std::vector<uint8_t>& b = m->bytes;
  const RECT bounds{int32_t(At32(b, 8)), int32_t(At32(b, 12)), int32_t(At32(b, 16)), int32_t(At32(b, 20))};
  if (bounds.right < bounds.left || bounds.bottom < bounds.top) return 0;
  Trace("PlayEnhMetaFile " + std::to_string(rect->left) + " " + std::to_string(rect->top) + " " +
        std::to_string(rect->right) + " " + std::to_string(rect->bottom));
  for (size_t at = 0; at < b.size();) {
    const uint32_t type = At32(b, at), size = At32(b, at + 4);
    if (type == kEmrEof) break;
    // Records other than bitmaps are skipped by their size.
    if (type == kEmrStretchDIBits && !PlayStretch(dc, b, at, size, bounds, *rect)) return 0;
    at += size;
  }
  return 1;
}

int32_t SetGraphicsMode(HDC dc, int32_t mode) {
  return AsDC(dc) && (mode == GM_COMPATIBLE || mode == GM_ADVANCED) ? GM_COMPATIBLE : 0;
}

int32_t SetMapMode(HDC dc, int32_t mode) { return AsDC(dc) && mode == MM_TEXT ? MM_TEXT : 0; }

BOOL SetWindowOrgEx(HDC dc, int32_t x, int32_t y, POINT* previous) {
  DeviceContext* c = AsDC(dc);
  if (!c) return 0;
  if (previous) *previous = POINT{-c->originH, -c->originV};
  c->originH = -x;
  c->originV = -y;
  return 1;
}

BOOL SetWindowExtEx(HDC dc, int32_t x, int32_t y, SIZE* previous) {
  if (!AsDC(dc)) return 0;
  if (previous) *previous = SIZE{1, 1};
  // MM_TEXT keeps one logical unit a pixel: the extent is not used.
  (void)x, (void)y;
  return 1;
}

}  // namespace win
