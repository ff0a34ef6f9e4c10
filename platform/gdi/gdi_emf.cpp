// Enhanced metafiles: recording contexts, the metafile bytes, and playing
// them back.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/base/endian.h"
#include "platform/gdi/emf_records.h"
#include "platform/gdi/gdi_internal.h"

namespace gdi {

namespace {

using emf::RecordWriter;

// Frame size (0.01 mm) to pixels at 96 per inch, rounded.
int32_t FramePixels(int32_t hundredths) { return int32_t((int64_t(hundredths) * 96 + 1270) / 2540); }

// A read that would pass the end gives 0 instead, so the checks below can test a field before they
// know that the data reach that far.
uint32_t At32(const std::vector<uint8_t>& b, size_t at) { return at + 4 <= b.size() ? LoadLE32(&b[at]) : 0; }
int32_t AtS32(const std::vector<uint8_t>& b, size_t at) { return int32_t(At32(b, at)); }

// Header (with the description), the drawing records, the end record.
std::vector<uint8_t> BuildMetafile(const MetafileRecording& r) {
  const gfx::Surface& s = r.canvas->pixels;
  const int32_t w = s.Width(), h = s.Height();
  RecordWriter out;
  const uint32_t descriptionBytes = uint32_t(r.description.size() * 2);
  // The description is padded to a multiple of 4, as WellFormed demands of each record size: 5
  // characters take 10 bytes, padded to 12.
  const uint32_t headerSize = emf::kHeaderBytes + (descriptionBytes + 3) / 4 * 4;
  out.L(emf::kHeader), out.L(headerSize);
  // The bounds include their last pixel, so a canvas 100 wide is written as 0 to 99.
  // PlayEnhMetaFile passes them on as they are and the player adds the 1 back.
  out.L(0), out.L(0), out.L(uint32_t(w - 1)), out.L(uint32_t(h - 1));  // bounds
  out.L(uint32_t(r.frame.left)), out.L(uint32_t(r.frame.top));
  out.L(uint32_t(r.frame.right)), out.L(uint32_t(r.frame.bottom));
  // The two zeros land at byte offsets 48 and 52 and are filled in at the end, when the total size
  // and the record count are known.
  out.L(emf::kSignature), out.L(0x10000), out.L(0), out.L(0);        // size and count below
  out.S(uint16_t(r.nextHandle)), out.S(0);                           // handles, reserved
  // The length is in 16-bit characters, not bytes. Without a description the offset is 0 too.
  out.L(uint32_t(r.description.size())), out.L(r.description.empty() ? 0 : emf::kHeaderBytes);
  out.L(0);                                                          // palette entries
  out.L(1920), out.L(1080), out.L(508), out.L(286);                  // reference device
  for (char16_t c : r.description) out.S(uint16_t(c));
  while (out.bytes.size() < headerSize) out.B(0);
  // The drawing records are already encoded, so they are appended as they stand. The header before
  // them must end on a multiple of 4 for them to stay aligned.
  out.bytes.insert(out.bytes.end(), r.records.begin(), r.records.end());
  // The end record is 20 bytes: type, size, no palette entries, their offset, and the size once
  // more as its last field.
  out.L(emf::kEof), out.L(20), out.L(0), out.L(16), out.L(20);
  StoreLE32(&out.bytes[48], uint32_t(out.bytes.size()));
  // r.count covers the drawing records only; the 2 are the header and the end record.
  StoreLE32(&out.bytes[52], r.count + 2);
  return out.bytes;
}

// Region data inside a record at `at` of `bytes` bytes: a 32-byte header
// and its rectangles, all within; the rectangles go into out when given.
bool RegionDataAt(const std::vector<uint8_t>& b, size_t at, uint32_t bytes, gfx::Region* out) {
  // Fewer than 32 bytes must be refused first, because the count check below subtracts 32 from an
  // unsigned number.
  if (bytes < 32 || At32(b, at) != 32 || At32(b, at + 4) != win::RDH_RECTANGLES) return false;
  const uint32_t count = At32(b, at + 8);
  // Dividing the room, not multiplying the count, keeps a huge count from wrapping: 64 bytes leave
  // 32 after the header, so at most 2 rectangles.
  if (count > (bytes - 32) / 16) return false;
  std::vector<Rect> rects;
  // Rect holds 16-bit coordinates in the order top, left, bottom, right, so the 32-bit values are
  // clamped to -32768..32767 and reordered when stored.
  auto c16 = [](int32_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); };
  for (uint32_t i = 0; i < count; ++i) {
    const size_t p = at + 32 + 16 * size_t(i);
    const int32_t l = AtS32(b, p), t = AtS32(b, p + 4), r = AtS32(b, p + 8), bt = AtS32(b, p + 12);
    // A rectangle with its edges swapped makes the whole region invalid, while one of no width or
    // height is accepted and merely left out of the result.
    if (r < l || bt < t) return false;
    if (out && r > l && bt > t) rects.push_back(Rect{c16(t), c16(l), c16(bt), c16(r)});
  }
  if (out) *out = gfx::Region::FromRects(rects.data(), int32_t(rects.size()));
  return true;
}

// A record's own fields hold together with its size: the fixed part of its
// type, and the counts and offsets of what it carries inside it.
bool RecordFits(const std::vector<uint8_t>& b, size_t at, uint32_t type, uint32_t size) {
  // The length is compared with what remains after the offset, so the sum can't wrap: in a record
  // of 64 bytes, offset 40 allows a length up to 24.
  auto within = [&](uint32_t offset, uint64_t length) { return offset <= size && length <= size - offset; };
  switch (type) {
    case emf::kSetBkMode: case emf::kSetRop2: case emf::kSetStretchBltMode: case emf::kSetTextAlign:
    case emf::kSetTextColor: case emf::kSetBkColor: case emf::kSelectObject: case emf::kDeleteObject:
      return size >= 12;
    case emf::kSetWindowOrgEx: case emf::kMoveToEx: case emf::kLineTo: return size >= 16;
    case emf::kSetPixelV: return size >= 20;
    case emf::kEllipse: case emf::kRectangle: case emf::kStrokePath: case emf::kCreateBrushIndirect:
      return size >= 24;
    case emf::kCreatePen: return size >= 28;
    case emf::kRoundRect: return size >= 32;
    // The size test must come first, as size - 28 would wrap for a shorter record. A record of 44
    // bytes has room for (44 - 28) / 8 = 2 points.
    case emf::kPolygon: return size >= 28 && At32(b, at + 24) <= (size - 28) / 8;
    case emf::kExtSelectClipRgn: {
      const uint32_t cb = At32(b, at + 8);
      // A region length of 0 is valid here: Play takes it as a return to the clip the context had
      // before playing.
      return size >= 16 && within(16, cb) && (cb == 0 || RegionDataAt(b, at + 16, cb, nullptr));
    }
    case emf::kFillRgn: case emf::kFrameRgn: case emf::kInvertRgn: case emf::kPaintRgn: {
      // The region data follow the fixed part: after the byte count at 24, a fill adds a brush
      // handle, and a frame adds a brush handle, a width and a height. Play uses the same three
      // sizes, so both must change together.
      const uint32_t fixed = type == emf::kFillRgn ? 32 : type == emf::kFrameRgn ? 40 : 28;
      const uint32_t cb = At32(b, at + 24);
      return size >= fixed && within(fixed, cb) && RegionDataAt(b, at + fixed, cb, nullptr);
    }
    case emf::kExtCreateFontIndirectW: return size >= 12 + emf::kLogFontBytes;
    case emf::kExtTextOutW: {
      if (size < emf::kTextFixedBytes) return false;
      const uint32_t n = At32(b, at + 44), offString = At32(b, at + 48), offDx = At32(b, at + 72);
      // PlayText reads 2 bytes a character and, when offDx is not 0, 4 bytes an advance, with no
      // bounds checks of its own on the characters; this line is what keeps those reads inside the
      // record.
      return n <= size && within(offString, uint64_t(n) * 2) && (offDx == 0 || within(offDx, uint64_t(n) * 4));
    }
    case emf::kCreateMonoBrush:
      // PatternBitmap reads the width, height and bit count from the bitmap header, so at least 40
      // bytes of it are required.
      return size >= 32 && At32(b, at + 20) >= 40 && within(At32(b, at + 16), At32(b, at + 20)) &&
             within(At32(b, at + 24), At32(b, at + 28));
    case emf::kExtCreatePen:
      // A pen without a pattern carries no bitmap header, so a length of 0 passes; any other must
      // cover the 40 bytes that PatternBitmap relies on.
      return size >= 52 && within(At32(b, at + 12), At32(b, at + 16)) && within(At32(b, at + 20), At32(b, at + 24)) &&
             (At32(b, at + 16) == 0 || At32(b, at + 16) >= 40);
    case emf::kStretchDIBits: {
      if (size < emf::kStretchFixedBytes) return false;
      const uint32_t offBmi = At32(b, at + 48), cbBmi = At32(b, at + 52);
      const uint32_t offBits = At32(b, at + 56), cbBits = At32(b, at + 60);
      // This has to precede the reads below: the bit count is loaded straight from the vector,
      // without the end check that At32 makes.
      if (cbBmi < 40 || !within(offBmi, cbBmi) || !within(offBits, cbBits)) return false;
      const size_t bmi = at + offBmi;
      const int32_t width = AtS32(b, bmi + 4), rawHeight = AtS32(b, bmi + 8);
      const uint32_t bitCount = LoadLE16(&b[bmi + 14]), compression = At32(b, bmi + 16);
      const int32_t height = rawHeight < 0 ? -rawHeight : rawHeight;
      const int32_t xSrc = AtS32(b, at + 32), ySrc = AtS32(b, at + 36);
      const int32_t cxSrc = AtS32(b, at + 40), cySrc = AtS32(b, at + 44);
      // Only uncompressed 32-bit pixels pass, whose rows need no padding, so width * height * 4
      // bytes suffice. The source rectangle must lie inside the bitmap; subtracting its size
      // avoids an overflowing sum: width 100 and cxSrc 30 allow xSrc up to 70.
      return bitCount == 32 && compression == 0 && width >= 1 && height >= 1 && width <= gfx::kMaxSurfaceSide &&
             height <= gfx::kMaxSurfaceSide && uint64_t(width) * uint64_t(height) * 4 <= cbBits && xSrc >= 0 &&
             ySrc >= 0 && cxSrc >= 1 && cySrc >= 1 && xSrc <= width - cxSrc && ySrc <= height - cySrc;
    }
    default: return true;  // other records are skipped by their size
  }
}

// The records hold together: a header first with the signature, each size
// a multiple of 4 within the data and fitting its fields, the end record
// last.
bool WellFormed(const std::vector<uint8_t>& b) {
  if (b.size() < emf::kHeaderBytes || At32(b, 0) != emf::kHeader || At32(b, 40) != emf::kSignature) return false;
  size_t at = 0;
  while (at < b.size()) {
    const uint32_t size = At32(b, at + 4);
    // The lower limit of 8 covers the type and size fields and also makes each step move forward;
    // with a size of 0 the walk would never end. The subtraction can't wrap, since at is below the
    // data's size inside the loop.
    if (size < 8 || size % 4 != 0 || size > b.size() - at) return false;
    const uint32_t type = At32(b, at);
    // The end record must finish exactly at the end of the data, so trailing bytes make the
    // metafile invalid.
    if (type == emf::kEof) return at + size == b.size();
    if (at > 0 && !RecordFits(b, at, type, size)) return false;
    at += size;
  }
  // The data ran out without an end record.
  return false;
}

MetafileObject* AsMetafile(void* handle) { return As<MetafileObject>(handle, Kind::kMetafile); }

// The object takes over the bytes, and its pointer serves as the handle. Whoever receives it must
// release it with DeleteEnhMetaFile.
win::HENHMETAFILE NewMetafile(std::vector<uint8_t> bytes) {
  auto* m = new MetafileObject();
  m->bytes = std::move(bytes);
  Register(m);
  return m;
}

int16_t EmfClamp16(int32_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// Plays the records of a checked metafile onto a context: coordinates go
// from the picture's bounds (device pixels of the recording, less its
// window origin) onto the rectangle, pens, fonts and region frames scaled
// with them. The context's objects, colours, modes, position and clip are
// put back at the end, and the objects the records made are deleted.
class MetafilePlayer {
 public:
  // dc must be a valid context, since it is dereferenced at once, and the bytes must outlive the
  // player, which keeps only a reference to them.
  MetafilePlayer(win::HDC dc, const std::vector<uint8_t>& b, const win::RECT& bounds, const win::RECT& rect)
      : dc_(dc), c_(*AsDC(dc)), b_(b), bounds_(bounds), rect_(rect) {
    // The 1 is there because the bounds include their last pixel, unlike the rectangle: bounds 0
    // to 99 played onto 0 to 200 give 200 / 100 = 2.
    sx_ = double(rect.right - rect.left) / double(int64_t(bounds.right) - bounds.left + 1);
    sy_ = double(rect.bottom - rect.top) / double(int64_t(bounds.bottom) - bounds.top + 1);
    // Compared as whole numbers, so that the exact pixel and text paths never depend on a rounded
    // scale.
    unscaled_ = int64_t(rect.right) - rect.left == int64_t(bounds.right) - bounds.left + 1 &&
                int64_t(rect.bottom) - rect.top == int64_t(bounds.bottom) - bounds.top + 1;
    hadClip_ = c_.hasClip;
    clip_ = c_.clip;
    // Colours, modes and position are only saved, not reset: the records start with the context's
    // current ones until they set their own.
    text_ = c_.textColor, back_ = c_.bkColor, bkMode_ = c_.bkMode, rop2_ = c_.rop2, align_ = c_.textAlign;
    stretch_ = c_.stretchMode, position_ = c_.position;
    // Records that draw before selecting anything get these stock objects, not whatever the caller
    // had selected. The handles returned are the caller's, kept for the destructor.
    pen_ = win::SelectObject(dc, win::GetStockObject(win::BLACK_PEN));
    brush_ = win::SelectObject(dc, win::GetStockObject(win::WHITE_BRUSH));
    font_ = win::SelectObject(dc, win::GetStockObject(win::SYSTEM_FONT));
  }
  // The caller's objects go back first, so that none of the recorded ones is still selected when
  // it is deleted.
  ~MetafilePlayer() {
    if (pen_) win::SelectObject(dc_, pen_);
    if (brush_) win::SelectObject(dc_, brush_);
    if (font_) win::SelectObject(dc_, font_);
    for (win::HGDIOBJ o : table_)
      if (o) win::DeleteObject(o);
    // These could not be deleted during playing; the deletion is tried again now that the
    // selections are undone.
    for (win::HGDIOBJ o : kept_) win::DeleteObject(o);
    c_.hasClip = hadClip_;
    c_.clip = clip_;
    c_.textColor = text_, c_.bkColor = back_, c_.bkMode = bkMode_, c_.rop2 = rop2_, c_.textAlign = align_;
    c_.stretchMode = stretch_, c_.position = position_;
  }
  // A copy would restore the context and delete the recorded objects a second time.
  MetafilePlayer(const MetafilePlayer&) = delete;
  MetafilePlayer& operator=(const MetafilePlayer&) = delete;

  void Play(size_t at, uint32_t type);

 private:
  // Logical x to target pixel: with rect_.left 10, org_.x 5, bounds_.left 0 and scale 2, x = 20
  // gives 10 + floor(15 * 2) = 40. Floor rounds the same way on both sides of zero, and the 64-bit
  // argument lets callers pass an edge plus 1 without overflow.
  int32_t X(int64_t x) const { return rect_.left + int32_t(std::floor(double(x - org_.x - bounds_.left) * sx_)); }
  int32_t Y(int64_t y) const { return rect_.top + int32_t(std::floor(double(y - org_.y - bounds_.top) * sy_)); }
  // The same mapping without the window origin, for clip regions, which are recorded in device
  // pixels.
  int32_t DeviceX(int64_t x) const { return rect_.left + int32_t(std::floor(double(x - bounds_.left) * sx_)); }
  int32_t DeviceY(int64_t y) const { return rect_.top + int32_t(std::floor(double(y - bounds_.top) * sy_)); }
  // Widths of 0 and 1 stay as they are, and larger ones never shrink to nothing: 3 at scale 2.5
  // becomes 8, and 3 at scale 0.1 becomes 1. Negative lengths come back unscaled, so callers must
  // pass the magnitude.
  static int32_t Length(int32_t n, double s) { return n <= 1 ? n : std::max(1, int32_t(std::lround(n * s))); }
  int32_t L(size_t at) const { return AtS32(b_, at); }

  // Region data at `at`, in logical units (or the recording's pixels), mapped.
  gfx::Region MappedRegion(size_t at, uint32_t bytes, bool device) const {
    gfx::Region in;
    // The result needs no test, because WellFormed has already accepted this data.
    RegionDataAt(b_, at, bytes, &in);
    std::vector<Rect> rects;
    for (int32_t i = 0; i < in.RectCount(); ++i) {
      const Rect& r = in.RectAt(i);
      // Each edge is mapped by itself, rather than an origin and a size, so rectangles that
      // touched before scaling still touch after it. Those that collapse to nothing are dropped.
      const int32_t l = device ? DeviceX(r.left) : X(r.left), t = device ? DeviceY(r.top) : Y(r.top);
      const int32_t rt = device ? DeviceX(r.right) : X(r.right), bt = device ? DeviceY(r.bottom) : Y(r.bottom);
      if (rt > l && bt > t) rects.push_back(Rect{EmfClamp16(t), EmfClamp16(l), EmfClamp16(bt), EmfClamp16(rt)});
    }
    return gfx::Region::FromRects(rects.data(), int32_t(rects.size()));
  }
  // Makes an empty region object and puts the mapped area into it. The caller owns the handle and
  // must delete it.
  static win::HRGN RegionHandle(const gfx::Region& area) {
    win::HRGN h = win::CreateRectRgn(0, 0, 0, 0);
    if (auto* r = As<RegionObject>(h, Kind::kRegion)) r->region = area;
    return h;
  }
  win::HGDIOBJ Object(uint32_t handle) const {
    // A handle with the stock flag names a stock object by its other bits; the rest are indexes
    // into table_. An index that is past the end or not filled gives null, which callers skip.
    if (handle & emf::kStockObject) return win::GetStockObject(int32_t(handle & 0x7FFFFFFF));
    return handle < table_.size() ? table_[handle] : nullptr;
  }
  // Takes ownership of the object. Slot 0 is refused, and the upper limit keeps a single record
  // from growing the table without bound; a refused object is deleted at once so that it doesn't
  // leak.
  void Store(uint32_t handle, win::HGDIOBJ object) {
    if (!object) return;
    if (handle == 0 || handle > 0xFFFF) {
      win::DeleteObject(object);
      return;
    }
    if (handle >= table_.size()) table_.resize(handle + 1, nullptr);
    // A handle may be used again without a delete record. The former object goes now, or waits in
    // kept_ if it can't be deleted yet.
    if (table_[handle] && !win::DeleteObject(table_[handle])) kept_.push_back(table_[handle]);
    table_[handle] = object;
  }
  // An 8x8 one-bit DIB (at least) as a bitmap for a brush or pen pattern.
  win::HBITMAP PatternBitmap(size_t bmi, size_t bits, uint32_t bitsBytes) const {
    const int32_t width = L(bmi + 4), rawHeight = L(bmi + 8);
    const int32_t height = rawHeight < 0 ? -rawHeight : rawHeight;
    if (width < 8 || width > 4096 || height < 8 || height > 4096 || LoadLE16(&b_[bmi + 14]) != 1) return nullptr;
    // One-bit rows are padded to 4 bytes: a width of 8 takes 4 bytes, a width of 33 takes 8.
    const uint32_t rowBytes = (uint32_t(width) + 31) / 32 * 4;
    if (uint64_t(rowBytes) * uint64_t(height) > bitsBytes) return nullptr;
    uint8_t rows[16] = {};
    // Takes the leftmost 8 pixels of the top 8 rows. A positive height means the rows are stored
    // bottom up, so with height 8 the top row is read from row 7. The target index doubles because
    // CreateBitmap expects rows aligned to 2 bytes.
    for (int32_t v = 0; v < 8; ++v) rows[2 * v] = b_[bits + size_t(rawHeight > 0 ? height - 1 - v : v) * rowBytes];
    return win::CreateBitmap(8, 8, 1, 1, rows);
  }
  void PlayStretch(size_t at);
  void PlayText(size_t at);

  win::HDC dc_;
  win::DeviceContext& c_;
  const std::vector<uint8_t>& b_;
  win::RECT bounds_, rect_;
  double sx_ = 1, sy_ = 1;
  bool unscaled_ = true;
  // The window origin set by the records. It is held here and used by X and Y; the context's own
  // origin is not touched.
  win::POINT org_{0, 0};
  // Objects made by the records, indexed by their recorded handle; null marks a free slot.
  std::vector<win::HGDIOBJ> table_;
  // Objects the records have dropped but DeleteObject refused, held until the destructor.
  std::vector<win::HGDIOBJ> kept_;
  bool hadClip_ = false;
  // The context's clip before playing: restored at the end, and also the limit for each clip the
  // records set.
  gfx::Region clip_;
  win::COLORREF text_ = 0, back_ = 0;
  int32_t bkMode_ = 0, rop2_ = 0, stretch_ = 0;
  win::UINT align_ = 0;
  win::POINT position_{0, 0};
  win::HGDIOBJ pen_ = nullptr, brush_ = nullptr, font_ = nullptr;
};

void MetafilePlayer::Play(size_t at, uint32_t type) {
  // Skips the type and size. Some cases below count from p and others from at, so an offset from
  // at is 8 larger for the same field.
  const size_t p = at + 8;  // the first field
  switch (type) {
    case emf::kSetWindowOrgEx: org_ = win::POINT{L(p), L(p + 4)}; return;
    case emf::kSetBkMode: win::SetBkMode(dc_, L(p)); return;
    case emf::kSetRop2: win::SetROP2(dc_, L(p)); return;
    case emf::kSetStretchBltMode: win::SetStretchBltMode(dc_, L(p)); return;
    case emf::kSetTextAlign: win::SetTextAlign(dc_, At32(b_, p)); return;
    case emf::kSetTextColor: win::SetTextColor(dc_, At32(b_, p) & 0xFFFFFF); return;
    case emf::kSetBkColor: win::SetBkColor(dc_, At32(b_, p) & 0xFFFFFF); return;
    case emf::kSelectObject:
      if (win::HGDIOBJ o = Object(At32(b_, p))) win::SelectObject(dc_, o);
      return;
    case emf::kDeleteObject: {
      const uint32_t h = At32(b_, p);
      if (h < table_.size() && table_[h]) {
        // The slot is cleared either way, so the handle can be reused even while the old object
        // waits in kept_.
        if (!win::DeleteObject(table_[h])) kept_.push_back(table_[h]);
        table_[h] = nullptr;
      }
      return;
    }
    case emf::kExtSelectClipRgn: {
      const uint32_t cb = At32(b_, p);
      if (cb == 0) {
        // Clearing the recorded clip returns to the caller's clip, not to no clip at all.
        c_.hasClip = hadClip_;
        c_.clip = clip_;
        return;
      }
      const gfx::Region area = MappedRegion(at + 16, cb, true);
      c_.hasClip = true;
      // A recorded clip is cut with the caller's, so playing never draws outside the area the
      // context allowed beforehand.
      c_.clip = hadClip_ ? gfx::SectRegions(area, clip_) : area;
      return;
    }
    case emf::kCreatePen:
      Store(At32(b_, p), win::CreatePen(L(p + 4), Length(L(p + 8), sx_), At32(b_, p + 16) & 0xFFFFFF));
      return;
    case emf::kExtCreatePen: {
      const uint32_t style = At32(b_, at + 28), brushStyle = At32(b_, at + 36);
      win::LOGBRUSH lb{brushStyle, At32(b_, at + 40) & 0xFFFFFF, At32(b_, at + 44)};
      win::HBITMAP pattern = nullptr;
      if (brushStyle == win::BS_PATTERN) {
        if (At32(b_, at + 16) == 0) return;
        pattern = PatternBitmap(at + At32(b_, at + 12), at + At32(b_, at + 20), At32(b_, at + 24));
        if (!pattern) return;
        // For a pattern the hatch field carries the bitmap handle, replacing the value read from
        // the record.
        lb.lbHatch = reinterpret_cast<uintptr_t>(pattern);
      }
      Store(At32(b_, p), win::ExtCreatePen(style, uint32_t(Length(L(at + 32), sx_)), &lb, 0, nullptr));
      // The bitmap is a temporary of this case and is deleted whether or not the pen was made.
      if (pattern) win::DeleteObject(pattern);
      return;
    }
    case emf::kCreateBrushIndirect: {
      const uint32_t style = At32(b_, p + 4);
      const win::COLORREF color = At32(b_, p + 8) & 0xFFFFFF;
      // Styles other than hatched and null all become a solid brush of the recorded colour.
      Store(At32(b_, p), style == win::BS_HATCHED ? win::CreateHatchBrush(L(p + 12), color)
                         : style == win::BS_NULL  ? win::GetStockObject(win::NULL_BRUSH)
                                                  : win::CreateSolidBrush(color));
      return;
    }
    case emf::kCreateMonoBrush: {
      win::HBITMAP pattern = PatternBitmap(at + At32(b_, p + 8), at + At32(b_, p + 16), At32(b_, p + 20));
      if (!pattern) return;
      Store(At32(b_, p), win::CreatePatternBrush(pattern));
      win::DeleteObject(pattern);
      return;
    }
    case emf::kExtCreateFontIndirectW: {
      win::LOGFONTA lf{};
      // The sign of a font height has a meaning of its own, and Length doesn't scale negatives, so
      // the magnitude is scaled and the sign put back: -12 at scale 2 becomes -24.
      lf.lfHeight = L(p + 4) < 0 ? -Length(-L(p + 4), sy_) : Length(L(p + 4), sy_);
      lf.lfWidth = L(p + 8), lf.lfEscapement = L(p + 12), lf.lfOrientation = L(p + 16), lf.lfWeight = L(p + 20);
      lf.lfItalic = b_[p + 24], lf.lfUnderline = b_[p + 25], lf.lfStrikeOut = b_[p + 26], lf.lfCharSet = b_[p + 27];
      // At most 31 characters are copied, which leaves the last byte of the zeroed name as its
      // end. Characters above 255 don't fit the byte name and turn into question marks.
      for (int32_t i = 0; i < 31; ++i) {
        const uint16_t ch = LoadLE16(&b_[p + 32 + 2 * size_t(i)]);
        if (ch == 0) break;
        lf.lfFaceName[i] = char(ch < 256 ? ch : '?');
      }
      Store(At32(b_, p), win::CreateFontIndirectA(&lf));
      return;
    }
    case emf::kMoveToEx: win::MoveToEx(dc_, X(L(p)), Y(L(p + 4)), nullptr); return;
    case emf::kLineTo: win::LineTo(dc_, X(L(p)), Y(L(p + 4))); return;
    case emf::kBeginPath: win::BeginPath(dc_); return;
    case emf::kEndPath: win::EndPath(dc_); return;
    case emf::kStrokePath: win::StrokePath(dc_); return;
    case emf::kRectangle:
      // Recorded boxes include their right and bottom edges. The 1 is added before mapping so that
      // it scales too: 0 to 9 at scale 2 becomes 0 to 20, where adding it afterwards would give
      // 19.
      win::Rectangle(dc_, X(L(p)), Y(L(p + 4)), X(int64_t(L(p + 8)) + 1), Y(int64_t(L(p + 12)) + 1));
      return;
    case emf::kEllipse:
      win::Ellipse(dc_, X(L(p)), Y(L(p + 4)), X(int64_t(L(p + 8)) + 1), Y(int64_t(L(p + 12)) + 1));
      return;
    case emf::kRoundRect:
      win::RoundRect(dc_, X(L(p)), Y(L(p + 4)), X(int64_t(L(p + 8)) + 1), Y(int64_t(L(p + 12)) + 1),
                     Length(L(p + 16), sx_), Length(L(p + 20), sy_));
      return;
    case emf::kPolygon: {
      // RecordFits has already checked this count against the record's size.
      const uint32_t n = At32(b_, at + 24);
      std::vector<win::POINT> points;
      for (uint32_t i = 0; i < n; ++i)
        points.push_back(win::POINT{X(L(at + 28 + 8 * size_t(i))), Y(L(at + 32 + 8 * size_t(i)))});
      if (n >= 2) win::Polygon(dc_, points.data(), int32_t(n));
      return;
    }
    case emf::kFillRgn: case emf::kFrameRgn: case emf::kInvertRgn: case emf::kPaintRgn: {
      const uint32_t fixed = type == emf::kFillRgn ? 32 : type == emf::kFrameRgn ? 40 : 28;
      // These regions are in logical units, so they follow the window origin, unlike the clip
      // region above.
      win::HRGN h = RegionHandle(MappedRegion(at + fixed, At32(b_, at + 24), false));
      if (type == emf::kPaintRgn) {
        win::PaintRgn(dc_, h);
      } else if (type == emf::kInvertRgn) {
        win::InvertRgn(dc_, h);
      } else if (win::HGDIOBJ brush = Object(At32(b_, at + 28))) {
        if (type == emf::kFillRgn) win::FillRgn(dc_, h, brush);
        else win::FrameRgn(dc_, h, brush, Length(L(at + 32), sx_), Length(L(at + 36), sy_));
      }
      win::DeleteObject(h);
      return;
    }
    case emf::kSetPixelV: {
      const win::COLORREF color = At32(b_, p + 8) & 0xFFFFFF;
      // When scaled, one recorded pixel becomes the box between the mapped x and x + 1, such as 3
      // by 3 at scale 3. When shrinking, that box can be empty: at scale 0.5, pixel 0 runs from 0
      // to 0.
      if (unscaled_) {
        win::SetPixel(dc_, X(L(p)), Y(L(p + 4)), color);
      } else {
        win::HBRUSH solid = win::CreateSolidBrush(color);
        const win::RECT box{X(L(p)), Y(L(p + 4)), X(int64_t(L(p)) + 1), Y(int64_t(L(p + 4)) + 1)};
        win::FillRect(dc_, &box, solid);
        win::DeleteObject(solid);
      }
      return;
    }
    case emf::kExtTextOutW: PlayText(at); return;
    case emf::kStretchDIBits: PlayStretch(at); return;
    default: return;
  }
}

void MetafilePlayer::PlayText(size_t at) {
  const uint32_t n = At32(b_, at + 44), offString = At32(b_, at + 48), options = At32(b_, at + 52);
  const uint32_t offDx = At32(b_, at + 72);
  if (n == 0) return;
  std::u16string text;
  for (uint32_t i = 0; i < n; ++i) text.push_back(char16_t(LoadLE16(&b_[at + offString + 2 * size_t(i)])));
  const win::RECT box{X(L(at + 56)), Y(L(at + 60)), X(L(at + 64)), Y(L(at + 68))};
  std::vector<int32_t> advances;
  if (offDx) {
    // Unscaled text keeps the font's own advances when they are the ones
    // recorded; otherwise the recorded ones, scaled.
    std::vector<int32_t> extents(n);
    win::SIZE size{0, 0};
    bool natural =
        unscaled_ && win::GetTextExtentExPointW(dc_, text.data(), int32_t(n), 0, nullptr, extents.data(), &size);
    // The extents are running totals, so each advance is the difference from the one before: 7,
    // 15, 21 stand for 7, 8, 6. One mismatch is enough to use the recorded advances.
    for (uint32_t i = 0; natural && i < n; ++i)
      natural = L(at + offDx + 4 * size_t(i)) == extents[i] - (i ? extents[i - 1] : 0);
    if (!natural) {
      // The running sum is rounded, not each advance, so errors don't pile up: 5, 5, 5 at scale
      // 1.5 gives ends at 8, 15, 23 and advances 8, 7, 8, while rounding each alone would end at
      // 24.
      double sum = 0;
      int32_t placed = 0;
      for (uint32_t i = 0; i < n; ++i) {
        sum += L(at + offDx + 4 * size_t(i)) * sx_;
        advances.push_back(int32_t(std::lround(sum)) - placed);
        placed += advances.back();
      }
    }
  }
  // Of the recorded options only clipping is passed on, and the box goes along only with it.
  const bool clipped = options & win::ETO_CLIPPED;
  win::ExtTextOutW(dc_, X(L(at + 36)), Y(L(at + 40)), clipped ? win::ETO_CLIPPED : 0, clipped ? &box : nullptr,
                   text.data(), int32_t(n), advances.empty() ? nullptr : advances.data());
}

// A bitmap record: its source rectangle of the 32-bit bits, placed at its
// destination under its raster operation.
void MetafilePlayer::PlayStretch(size_t at) {
  const int32_t xDest = L(at + 24), yDest = L(at + 28);
  const int32_t xSrc = L(at + 32), ySrc = L(at + 36), cxSrc = L(at + 40), cySrc = L(at + 44);
  const uint32_t offBmi = At32(b_, at + 48), offBits = At32(b_, at + 56), rop = At32(b_, at + 68);
  const int32_t cxDest = L(at + 72), cyDest = L(at + 76);
  const size_t bmi = at + offBmi;
  const int32_t width = L(bmi + 4), rawHeight = L(bmi + 8);
  const int32_t height = rawHeight < 0 ? -rawHeight : rawHeight;
  gfx::Surface source;
  // If the surface can't be made, this record is skipped and playing goes on with the next.
  if (source.Create(width, height, gfx::kWhite) != qzerr::kNone) return;
  const uint8_t* bits = &b_[at + offBits];
  for (int32_t v = 0; v < height; ++v) {
    // A positive height means bottom-up rows: with height 10, the top row of the surface comes
    // from stored row 9.
    const int32_t row = rawHeight < 0 ? v : height - 1 - v;
    for (int32_t x = 0; x < width; ++x)
      source.Row(v)[x] = LoadLE32(bits + (size_t(row) * size_t(width) + size_t(x)) * 4) & 0xFFFFFF;
  }
  // The context draws from the local surface, so it must be deleted before this method returns.
  win::HDC from = CreateSurfaceDC(&source);
  const int32_t left = X(xDest), top = Y(yDest);
  // The far corner is mapped as a point and the size taken as the difference, so bitmaps that were
  // adjacent leave no gap after scaling. The sum is made in 64 bits to avoid overflow.
  const int32_t right = X(int64_t(xDest) + cxDest), bottom = Y(int64_t(yDest) + cyDest);
  Blit(dc_, left, top, right - left, bottom - top, from, xSrc, ySrc, cxSrc, cySrc, rop ? rop : win::SRCCOPY);
  win::DeleteDC(from);
}

// Whether the metafile, played onto white, gives the canvas's pixels (the
// trace is left out of the check).
bool ReplaysToCanvas(win::HENHMETAFILE metafile, const gfx::Surface& canvas) {
  gfx::Surface check;
  // White matches the colour the recording canvas started with, so pixels no record touched
  // compare equal.
  if (check.Create(canvas.Width(), canvas.Height(), gfx::kWhite) != qzerr::kNone) return false;
  std::vector<std::string>* trace = CurrentTrace();
  // There must be no return between here and the SetTrace below, or tracing would stay off for the
  // caller.
  SetTrace(nullptr);
  win::HDC dc = CreateSurfaceDC(&check);
  // A rectangle of the canvas's own size makes the player run unscaled, which the pixel comparison
  // depends on.
  const win::RECT all{0, 0, canvas.Width(), canvas.Height()};
  bool same = dc && win::PlayEnhMetaFile(dc, metafile, &all);
  if (dc) win::DeleteDC(dc);
  SetTrace(trace);
  for (int32_t v = 0; same && v < canvas.Height(); ++v)
    for (int32_t h = 0; same && h < canvas.Width(); ++h)
      same = (check.Row(v)[h] & gfx::kColorMask) == (canvas.Row(v)[h] & gfx::kColorMask);
  return same;
}

}  // namespace

std::vector<uint8_t> RecordedMetafile(const MetafileRecording& r) { return BuildMetafile(r); }

// Frees the recording and its canvas; a context without a recording is left as it was. The
// context's pointers to the canvas are cleared before the canvas is deleted, so they can't dangle.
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
  // 2540 units are one inch, so a frame 2540 wide gives 96 pixels, and 508 gives 19 (19.2
  // rounded).
  const int32_t w = FramePixels(frame->right - frame->left), h = FramePixels(frame->bottom - frame->top);
  if (w < 1 || h < 1 || w > gfx::kMaxSurfaceSide || h > gfx::kMaxSurfaceSide) return nullptr;
  auto* canvas = new BitmapObject();
  if (canvas->pixels.Create(w, h, gfx::kWhite) != qzerr::kNone) {
    delete canvas;
    return nullptr;
  }
  Register(canvas);
  HDC dc = CreateCompatibleDC(nullptr);
  // Nothing owns the canvas yet, so it has to be freed here by hand.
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
    // The caller's text must end with two zeros, because the loop goes on past the first. "App",
    // zero, "Pic", zero, zero is stored as 9 characters, zeros included.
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
  // The selection counts follow the swap: the start bitmap loses one and the canvas gains one,
  // which CloseEnhMetaFile takes back.
  canvas->selections++;
  dc->surface = &canvas->pixels;
  dc->fixedSurface = true;
  // From here the context holds the recording, and DiscardRecording frees it together with the
  // canvas.
  dc->recording = r;
  Trace("CreateEnhMetaFileA " + std::to_string(w) + " " + std::to_string(h));
  return dc;
}

HENHMETAFILE CloseEnhMetaFile(HDC dc) {
  DeviceContext* c = AsDC(dc);
  if (!c || !c->recording) return nullptr;
  HENHMETAFILE made = NewMetafile(BuildMetafile(*c->recording));
  // Pixels that reached the canvas other than through the recorded calls
  // (written into its surface directly) would be lost: then the canvas as
  // it is becomes the picture.
  if (!ReplaysToCanvas(made, c->recording->canvas->pixels)) {
    DeleteEnhMetaFile(made);
    RecordSnapshot(*c);
    // Built anew from the same recording, now with the snapshot in it; this second result isn't
    // compared again.
    made = NewMetafile(BuildMetafile(*c->recording));
  }
  // The order matters: the canvas had to live until the bytes were built and compared, and
  // DiscardRecording must detach it from the context before DeleteDC destroys that context.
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

// The copy gets its own bytes, so either metafile can be deleted without affecting the other. A
// file name is refused, as metafiles live in memory only.
HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE metafile, const char* fileName) {
  MetafileObject* m = AsMetafile(metafile);
  return m && !fileName ? NewMetafile(m->bytes) : nullptr;
}

uint32_t GetEnhMetaFileBits(HENHMETAFILE metafile, uint32_t size, uint8_t* buffer) {
  MetafileObject* m = AsMetafile(metafile);
  if (!m) return 0;
  // Without a buffer the call only reports the size needed; with one it copies as much as fits and
  // returns the number of bytes copied.
  if (!buffer) return uint32_t(m->bytes.size());
  const uint32_t n = size < m->bytes.size() ? size : uint32_t(m->bytes.size());
  std::memcpy(buffer, m->bytes.data(), n);
  return n;
}

HENHMETAFILE SetEnhMetaFileBits(uint32_t size, const uint8_t* bytes) {
  if (!bytes || size == 0) return nullptr;
  // The data are copied before they are checked, so the bytes that pass are exactly the ones kept,
  // whatever the caller does with the buffer later.
  std::vector<uint8_t> copy(bytes, bytes + size);
  return WellFormed(copy) ? NewMetafile(std::move(copy)) : nullptr;
}

BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect) {
  MetafileObject* m = AsMetafile(metafile);
  // The player reads many fields without checking them, so nothing may reach it before WellFormed
  // has passed.
  if (!AsDC(dc) || !m || !rect || !WellFormed(m->bytes)) return 0;
  const std::vector<uint8_t>& b = m->bytes;
  const RECT bounds{AtS32(b, 8), AtS32(b, 12), AtS32(b, 16), AtS32(b, 20)};
  // With swapped bounds ruled out, the width and height the player divides by are at least 1.
  if (bounds.right < bounds.left || bounds.bottom < bounds.top) return 0;
  Trace("PlayEnhMetaFile " + std::to_string(rect->left) + " " + std::to_string(rect->top) + " " +
        std::to_string(rect->right) + " " + std::to_string(rect->bottom));
  // Built only after every check has passed; its destructor restores the context when the function
  // returns.
  MetafilePlayer player(dc, b, bounds, *rect);
  // Starts at the header's size, which is the offset of the first record after it. WellFormed
  // guarantees sizes of at least 8, so the loop moves on each time.
  for (size_t at = At32(b, 4); at < b.size();) {
    const uint32_t type = At32(b, at), size = At32(b, at + 4);
    if (type == emf::kEof) break;
    player.Play(at, type);
    at += size;
  }
  return 1;
}

int32_t SetGraphicsMode(HDC dc, int32_t mode) {
  // Both modes are accepted but neither is stored; the answer is the compatible mode as the
  // previous one, and 0 means failure.
  return AsDC(dc) && (mode == GM_COMPATIBLE || mode == GM_ADVANCED) ? GM_COMPATIBLE : 0;
}

int32_t SetMapMode(HDC dc, int32_t mode) { return AsDC(dc) && mode == MM_TEXT ? MM_TEXT : 0; }

BOOL SetWindowOrgEx(HDC dc, int32_t x, int32_t y, POINT* previous) {
  DeviceContext* c = AsDC(dc);
  if (!c) return 0;
  if (previous) *previous = POINT{-c->originH, -c->originV};
  // The origin is stored negated: with a window origin of 10, logical 10 falls on device 0.
  // SetViewportOrgEx writes the same two fields without negation, so the later of the two calls
  // decides.
  c->originH = -x;
  c->originV = -y;
  return 1;
}

BOOL SetViewportOrgEx(HDC dc, int32_t x, int32_t y, POINT* previous) {
  DeviceContext* c = AsDC(dc);
  if (!c) return 0;
  if (previous) *previous = POINT{c->originH, c->originV};
  c->originH = x;
  c->originV = y;
  return 1;
}

BOOL SetWindowExtEx(HDC dc, int32_t x, int32_t y, SIZE* previous) {
  if (!AsDC(dc)) return 0;
  // The previous extent is reported as 1 by 1, since no extent is ever stored.
  if (previous) *previous = SIZE{1, 1};
  // MM_TEXT keeps one logical unit a pixel: the extent is not used.
  (void)x, (void)y;
  return 1;
}

}  // namespace win
