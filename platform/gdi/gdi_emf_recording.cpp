// Recording into enhanced metafiles: each drawing call of a metafile
// context becomes drawing records, preceded by the records of whatever
// state it uses that changed since the last one (objects, colours, modes,
// clip, window origin). A call that has no record of its own (flood fill,
// a transparent copy, a copy without a source) makes the picture so far one
// bitmap record of the canvas, and recording goes on from there.
#include <cstring>

#include "platform/base/endian.h"
#include "platform/gdi/emf_records.h"
#include "platform/gdi/gdi_internal.h"

namespace gdi {

namespace {

using emf::RecordWriter;

// A pen that fails this test gets an empty record, and SyncObject then selects the stock null pen
// in its place.
bool PenRecordable(const PenObject* pen) {
  return pen && (pen->style & win::PS_STYLE_MASK) != win::PS_NULL && pen->brush.style != win::BS_NULL;
}

// An 8x8 one-bit DIB of a pattern, rows bottom-up: a clear DIB bit is
// drawn in the text colour, a set bit in the background colour, so the DIB
// holds the pattern's bits inverted.
void PutPatternDib(RecordWriter* w, const gfx::Pattern& pattern) {
  // The layout is fixed because the callers write its sizes and offsets by hand: a 40-byte header
  // and two 4-byte colours make 48 bytes, then 8 rows of 4 bytes each make 32.
  w->L(40), w->L(8), w->L(8), w->S(1), w->S(1), w->L(0), w->L(32), w->L(0), w->L(0), w->L(2), w->L(0);
  w->L(0x000000), w->L(0xFFFFFF);
  // The cast to a byte cuts off the bits that the integer promotion of ~ sets above the row: for
  // 0x0F the inversion gives 0xFFFFFFF0, the cast 0xF0, and the other three bytes stay zero as row
  // padding.
  for (int32_t v = 7; v >= 0; --v) w->L(uint32_t(uint8_t(~pattern.rows[v])));  // bottom-up
}

// The object records of a pen, brush or font, as bytes that also serve to
// compare them with the last ones written.
std::vector<uint8_t> PenRecord(const PenObject* pen, uint32_t handle) {
  RecordWriter w;
  // An empty result means there is nothing to create; SyncObject and Append both rely on that.
  if (!PenRecordable(pen)) return w.bytes;
  const bool pattern = pen->brush.style == win::BS_PATTERN;
  w.Begin(emf::kExtCreatePen);
  w.L(handle);
  // Bytes before the pattern DIB: 8 for the record's type and size, 4 for the handle, 16 for the
  // four offset and size fields and 24 for the six pen fields. The DIB's header thus starts at 52
  // and its bits at 100; a field added below must be added here too.
  const uint32_t fixed = 52;
  w.L(pattern ? fixed : 0), w.L(pattern ? 48 : 0), w.L(pattern ? fixed + 48 : 0), w.L(pattern ? 32 : 0);
  w.L(pen->style), w.L(uint32_t(pen->width)), w.L(pen->brush.style), w.L(pen->brush.color & 0xFFFFFF);
  w.L(uint32_t(pen->brush.hatch)), w.L(0);
  if (pattern) PutPatternDib(&w, pen->brush.pattern);
  w.End();
  return w.bytes;
}

std::vector<uint8_t> BrushRecord(const BrushObject* brush, uint32_t handle) {
  RecordWriter w;
  if (!brush || brush->style == win::BS_NULL) return w.bytes;
  if (brush->style == win::BS_PATTERN) {
    w.Begin(emf::kCreateMonoBrush);
    // The DIB's header starts at 32, after type, size and these six fields (8 + 24), and its bits
    // at 80, after the 48 bytes of header and colours.
    w.L(handle), w.L(win::DIB_RGB_COLORS), w.L(32), w.L(48), w.L(80), w.L(32);
    PutPatternDib(&w, brush->pattern);
  } else {
    w.Begin(emf::kCreateBrushIndirect);
    w.L(handle), w.L(brush->style), w.L(brush->color & 0xFFFFFF), w.L(uint32_t(brush->hatch));
  }
  w.End();
  return w.bytes;
}

std::vector<uint8_t> FontRecord(const FontObject* font, uint32_t handle) {
  RecordWriter w;
  if (!font) return w.bytes;
  const win::LOGFONTA& lf = font->logFont;
  w.Begin(emf::kExtCreateFontIndirectW);
  w.L(handle);
  w.L(uint32_t(lf.lfHeight)), w.L(uint32_t(lf.lfWidth)), w.L(uint32_t(lf.lfEscapement)),
      w.L(uint32_t(lf.lfOrientation)), w.L(uint32_t(lf.lfWeight));
  for (uint8_t b : {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision,
                    lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily})
    w.B(b);
  // The name is widened byte by byte. Going through uint8_t keeps a byte such as 0xE9 at 0x00E9
  // where a signed char would give 0xFFE9, and the last of the 32 units is zero, so a 31-character
  // name still ends.
  for (int32_t i = 0; i < 32; ++i) w.S(i < 31 ? uint16_t(uint8_t(lf.lfFaceName[i])) : 0);
  // The rest of the panose form of the logical font, unused.
  w.Zeros(emf::kLogFontPanoseBytes - emf::kLogFontBytes);
  w.End();
  return w.bytes;
}

// Record bytes with the handle field (at 8) taken out, for comparing.
std::vector<uint8_t> WithoutHandle(std::vector<uint8_t> bytes) {
  // An empty record has no handle field and stays empty, which SyncObject reads as the stock
  // object.
  if (bytes.size() >= 12) std::memset(&bytes[8], 0, 4);
  return bytes;
}

// Hands out the handle freed last before a fresh one. Zero is not handed out, as nextHandle starts
// at 1, so zero can stand for a stock object in RecordedState and for no brush in RecordRegion.
uint32_t NewHandle(MetafileRecording& r) {
  if (!r.freeHandles.empty()) {
    const uint32_t h = r.freeHandles.back();
    r.freeHandles.pop_back();
    return h;
  }
  return r.nextHandle++;
}

// Adds one to the count per call, so the bytes passed must be exactly one finished record. An
// empty one leaves both the bytes and the count alone.
void Append(MetafileRecording& r, const std::vector<uint8_t>& record) {
  if (record.empty()) return;
  r.records.insert(r.records.end(), record.begin(), record.end());
  r.count++;
}

void Simple(MetafileRecording& r, uint32_t type, uint32_t value) {
  RecordWriter w;
  w.Begin(type);
  w.L(value);
  w.End();
  Append(r, w.bytes);
}

// Selects the object of the record (made at a new handle), or the stock
// object when there is no record, and deletes the one it replaces.
void SyncObject(MetafileRecording& r, std::vector<uint8_t> (*make)(const void*, uint32_t), const void* object,
                uint32_t stock, std::vector<uint8_t>* lastKey, uint32_t* lastHandle) {
  // The key is the object's content, not its address: selecting another pen with equal attributes
  // writes nothing, while a different pen that happens to reuse an old address is noticed.
  std::vector<uint8_t> key = WithoutHandle(make(object, 0));
  if (r.state.known && key == *lastKey) return;
  uint32_t handle = 0;
  if (key.empty()) {
    Simple(r, emf::kSelectObject, stock);
  } else {
    // The new object is created and selected before the old one is deleted, so the player does not
    // delete an object that is still selected. With pen, brush and font at 1, 2 and 3, a changed
    // pen gets 4, then 1 is deleted and freed, and the next change takes 1.
    handle = NewHandle(r);
    Append(r, make(object, handle));
    Simple(r, emf::kSelectObject, handle);
  }
  if (*lastHandle) {
    Simple(r, emf::kDeleteObject, *lastHandle);
    r.freeHandles.push_back(*lastHandle);
  }
  *lastHandle = handle;
  *lastKey = std::move(key);
}

// These adapters give SyncObject one signature for three types. The pointer became void directly
// from the derived type, so the cast back must name that same type and not Object.
std::vector<uint8_t> MakePen(const void* o, uint32_t h) { return PenRecord(static_cast<const PenObject*>(o), h); }
std::vector<uint8_t> MakeBrush(const void* o, uint32_t h) { return BrushRecord(static_cast<const BrushObject*>(o), h); }
std::vector<uint8_t> MakeFont(const void* o, uint32_t h) { return FontRecord(static_cast<const FontObject*>(o), h); }

// Writes a 32-byte header and 16 bytes for each rectangle, with right and bottom left exclusive as
// in the region. RegionDataBytes must give the same total, since callers write it as the size: 80
// bytes for three rectangles.
void PutRegionData(RecordWriter* w, const gfx::Region& area) {
  const Rect b = area.Bounds();
  w->L(32), w->L(win::RDH_RECTANGLES), w->L(uint32_t(area.RectCount())), w->L(uint32_t(area.RectCount()) * 16);
  w->L(uint32_t(b.left)), w->L(uint32_t(b.top)), w->L(uint32_t(b.right)), w->L(uint32_t(b.bottom));
  for (int32_t i = 0; i < area.RectCount(); ++i) {
    const Rect& r = area.RectAt(i);
    w->L(uint32_t(r.left)), w->L(uint32_t(r.top)), w->L(uint32_t(r.right)), w->L(uint32_t(r.bottom));
  }
}
uint32_t RegionDataBytes(const gfx::Region& area) { return 32 + 16 * uint32_t(area.RectCount()); }

// The state records a drawing needs, written when they changed.
void SyncState(win::DeviceContext& c, int32_t rop2) {
  MetafileRecording& r = *c.recording;
  RecordedState& s = r.state;
  // A player subtracts the window origin from each coordinate, hence the sign: with device (0, 0)
  // at canvas pixel (10, 20) the origin is (-10, -20), and a point at x = 5 lands on canvas pixel
  // 15.
  const win::POINT org{-c.originH, -c.originV};
  if (!s.known || org.x != s.org.x || org.y != s.org.y) {
    RecordWriter w;
    w.Begin(emf::kSetWindowOrgEx);
    w.L(uint32_t(org.x)), w.L(uint32_t(org.y));
    w.End();
    Append(r, w.bytes);
    s.org = org;
  }
  // The clip in the canvas's pixels.
  gfx::Region clip = c.clip;
  // Clip records are in device units, which the window origin does not shift, so the offset is
  // applied here. Comparing the shifted clip also means that a moved origin writes the clip again.
  if (c.hasClip) clip.Offset(c.originH, c.originV);
  if (!s.known || c.hasClip != s.hasClip || (c.hasClip && clip != s.clip)) {
    RecordWriter w;
    w.Begin(emf::kExtSelectClipRgn);
    // No region data with RGN_COPY removes the clip. A clip that is set but empty still writes its
    // 32-byte header, so the two cases stay apart.
    w.L(c.hasClip ? RegionDataBytes(clip) : 0), w.L(uint32_t(win::RGN_COPY));
    if (c.hasClip) PutRegionData(&w, clip);
    w.End();
    Append(r, w.bytes);
    s.hasClip = c.hasClip;
    s.clip = clip;
  }
  SyncObject(r, MakePen, c.pen, emf::kStockObject | win::NULL_PEN, &s.pen, &s.penHandle);
  SyncObject(r, MakeBrush, c.brush, emf::kStockObject | win::NULL_BRUSH, &s.brush, &s.brushHandle);
  SyncObject(r, MakeFont, c.font, emf::kStockObject | win::SYSTEM_FONT, &s.font, &s.fontHandle);
  auto value = [&](uint32_t type, uint32_t now, uint32_t* last) {
    // While the state is unknown each value is written even if it equals the stored default;
    // otherwise black text, stored as 0, would be skipped on the first call.
    if (s.known && now == *last) return;
    Simple(r, type, now);
    *last = now;
  };
  value(emf::kSetTextColor, c.textColor & 0xFFFFFF, &s.text);
  value(emf::kSetBkColor, c.bkColor & 0xFFFFFF, &s.back);
  value(emf::kSetBkMode, uint32_t(c.bkMode), &s.bkMode);
  // An override from RecordRegion is remembered like any other mix, so the next drawing that uses
  // the context's own mix writes it back if it differs.
  value(emf::kSetRop2, uint32_t(rop2 >= 0 ? rop2 : c.rop2), &s.rop2);
  // With TA_UPDATECP a player would draw at its current position and ignore the reference point
  // that RecordText stores with each text.
  value(emf::kSetTextAlign, c.textAlign & ~win::TA_UPDATECP, &s.align);
  value(emf::kSetStretchBltMode, uint32_t(c.stretchMode), &s.stretch);
  // Set last, because SyncObject and the value lambda above test it to decide whether they must
  // write.
  s.known = true;
}

void PutRect(RecordWriter* w, int32_t l, int32_t t, int32_t r, int32_t b) {
  w->L(uint32_t(l)), w->L(uint32_t(t)), w->L(uint32_t(r)), w->L(uint32_t(b));
}

// A bitmap record of 32-bit bottom-up rows (pixels top-down, w x h) placed
// at (x, y, dw, dh) under the raster operation.
std::vector<uint8_t> StretchRecord(const std::vector<uint32_t>& pixels, int32_t w, int32_t h, int32_t x, int32_t y,
                                   int32_t dw, int32_t dh, uint32_t rop) {
  RecordWriter out;
  out.Begin(emf::kStretchDIBits);
  // Bounds include their last pixel: x = 10 with dw = 5 gives 10 to 14.
  PutRect(&out, x, y, x + dw - 1, y + dh - 1);
  out.L(uint32_t(x)), out.L(uint32_t(y));
  out.L(0), out.L(0), out.L(uint32_t(w)), out.L(uint32_t(h));
  out.L(emf::kStretchFixedBytes), out.L(40);
  out.L(emf::kStretchFixedBytes + 40), out.L(uint32_t(w) * uint32_t(h) * 4);
  out.L(win::DIB_RGB_COLORS), out.L(rop);
  out.L(uint32_t(dw)), out.L(uint32_t(dh));
  // The positive height marks the rows as bottom-up, which the copying loop below must match.
  out.L(40), out.L(uint32_t(w)), out.L(uint32_t(h)), out.S(1), out.S(32);
  for (int32_t i = 0; i < 6; ++i) out.L(0);
  // The bits, bottom row first, written in place: a page-sized picture is
  // tens of millions of pixels.
  const size_t bitsAt = out.bytes.size();
  out.bytes.resize(bitsAt + size_t(w) * size_t(h) * 4);
  // Taken only after the resize, which may move the buffer; nothing may be added to the record
  // while this pointer is in use.
  uint8_t* bits = out.bytes.data() + bitsAt;
  // Pixels are 0x00RRGGBB, so little-endian storage gives blue, green, red and a zero byte, the
  // order of a 32-bit DIB.
  for (int32_t v = h - 1; v >= 0; --v)
    for (int32_t x0 = 0; x0 < w; ++x0, bits += 4) StoreLE32(bits, pixels[size_t(v) * size_t(w) + size_t(x0)] & 0xFFFFFF);
  out.End();
  return out.bytes;
}

}  // namespace

std::vector<uint8_t> CanvasRecord(const gfx::Surface& s, int32_t x, int32_t y) {
  const int32_t w = s.Width(), h = s.Height();
  std::vector<uint32_t> pixels(size_t(w) * size_t(h));
  for (int32_t v = 0; v < h; ++v)
    for (int32_t x0 = 0; x0 < w; ++x0) pixels[size_t(v) * size_t(w) + size_t(x0)] = s.Row(v)[x0];
  return StretchRecord(pixels, w, h, x, y, w, h, win::SRCCOPY);
}

void RecordSnapshot(win::DeviceContext& c) {
  MetafileRecording* r = c.recording;
  if (!r || !r->canvas) return;
  r->records.clear();
  r->count = 0;
  // The records that created objects and set modes are gone, so the state becomes unknown and the
  // next SyncState writes all of it again. The handles must restart along with it, or a delete
  // record could name an object the player has not made.
  r->state = RecordedState();
  r->freeHandles.clear();
  r->nextHandle = 1;
  // As the first record it meets a player's default origin and no clip, so (0, 0) is the canvas's
  // corner.
  Append(*r, CanvasRecord(r->canvas->pixels, 0, 0));
}

void RecordLine(win::DeviceContext& c, win::POINT from, win::POINT to) {
  if (!c.recording) return;
  SyncState(c, -1);
  RecordWriter w;
  // The start is written for each line, so the result does not depend on where an earlier record
  // left the player's position.
  w.Begin(emf::kMoveToEx), w.L(uint32_t(from.x)), w.L(uint32_t(from.y)), w.End();
  Append(*c.recording, w.bytes);
  RecordWriter l;
  l.Begin(emf::kLineTo), l.L(uint32_t(to.x)), l.L(uint32_t(to.y)), l.End();
  Append(*c.recording, l.bytes);
}

void RecordStroke(win::DeviceContext& c, const std::vector<std::pair<win::POINT, win::POINT>>& path) {
  if (!c.recording) return;
  // The state goes before the path bracket, so that the pen is already selected when the path is
  // stroked.
  SyncState(c, -1);
  MetafileRecording& r = *c.recording;
  RecordWriter begin;
  begin.Begin(emf::kBeginPath), begin.End();
  Append(r, begin.bytes);
  bool have = false;
  win::POINT at{0, 0};
  for (const auto& segment : path) {
    // A move is written only where the chain breaks, so that connected segments form one figure
    // with joins instead of separate lines with end caps: (0,0)-(10,0) and (10,0)-(10,5) give one
    // move and two lines. The flag is needed because a first segment starting at (0, 0) would
    // equal the initial position.
    if (!have || segment.first.x != at.x || segment.first.y != at.y) {
      RecordWriter w;
      w.Begin(emf::kMoveToEx), w.L(uint32_t(segment.first.x)), w.L(uint32_t(segment.first.y)), w.End();
      Append(r, w.bytes);
    }
    RecordWriter w;
    w.Begin(emf::kLineTo), w.L(uint32_t(segment.second.x)), w.L(uint32_t(segment.second.y)), w.End();
    Append(r, w.bytes);
    at = segment.second;
    have = true;
  }
  RecordWriter end;
  end.Begin(emf::kEndPath), end.End();
  Append(r, end.bytes);
  RecordWriter stroke;
  stroke.Begin(emf::kStrokePath), PutRect(&stroke, 0, 0, -1, -1), stroke.End();
  Append(r, stroke.bytes);
}

void RecordBox(win::DeviceContext& c, uint32_t type, int32_t l, int32_t t, int32_t r, int32_t b, int32_t cw,
               int32_t ch) {
  if (!c.recording) return;
  SyncState(c, -1);
  RecordWriter w;
  w.Begin(type);
  // Boxes are stored with their right and bottom included.
  PutRect(&w, l, t, r - 1, b - 1);
  if (type == emf::kRoundRect) w.L(uint32_t(cw)), w.L(uint32_t(ch));
  w.End();
  Append(*c.recording, w.bytes);
}

void RecordPolygon(win::DeviceContext& c, const win::POINT* points, int32_t count) {
  if (!c.recording || count < 1) return;
  SyncState(c, -1);
  // These bounds come from the points themselves and are already inclusive, so nothing is
  // subtracted as it is for boxes. The count check above makes reading the first point valid.
  int32_t l = points[0].x, t = points[0].y, r = l, b = t;
  for (int32_t i = 1; i < count; ++i) {
    l = std::min(l, points[i].x), r = std::max(r, points[i].x);
    t = std::min(t, points[i].y), b = std::max(b, points[i].y);
  }
  RecordWriter w;
  w.Begin(emf::kPolygon);
  PutRect(&w, l, t, r, b);
  w.L(uint32_t(count));
  for (int32_t i = 0; i < count; ++i) w.L(uint32_t(points[i].x)), w.L(uint32_t(points[i].y));
  w.End();
  Append(*c.recording, w.bytes);
}

void RecordRegion(win::DeviceContext& c, uint32_t type, const gfx::Region& area, const BrushObject* brush,
                  int32_t width, int32_t height, int32_t rop2) {
  if (!c.recording) return;
  SyncState(c, rop2);
  MetafileRecording& r = *c.recording;
  uint32_t handle = 0;
  if (type == emf::kFillRgn || type == emf::kFrameRgn) {
    // Built with handle 0 just to see whether there is a record, before a handle is taken that an
    // early return would lose.
    std::vector<uint8_t> made = BrushRecord(brush, 0);
    if (made.empty()) return;  // a null brush paints nothing
    handle = NewHandle(r);
    Append(r, BrushRecord(brush, handle));
  }
  RecordWriter w;
  w.Begin(type);
  const Rect b = area.Bounds();
  PutRect(&w, b.left, b.top, b.right - 1, b.bottom - 1);
  w.L(RegionDataBytes(area));
  // The field order depends on the type: fill and frame carry a brush handle, and frame adds its
  // width and height, all before the region data.
  if (handle) w.L(handle);
  if (type == emf::kFrameRgn) w.L(uint32_t(width)), w.L(uint32_t(height));
  PutRegionData(&w, area);
  w.End();
  Append(r, w.bytes);
  // The brush was named in the record but not selected, so it can be deleted at once and the
  // selected brush kept in the state still holds.
  if (handle) {
    Simple(r, emf::kDeleteObject, handle);
    r.freeHandles.push_back(handle);
  }
}

void RecordText(win::DeviceContext& c, int32_t x, int32_t y, std::u16string_view text, const int32_t* advances) {
  if (!c.recording || text.empty()) return;
  SyncState(c, -1);
  const uint32_t n = uint32_t(text.size());
  // Rounds the string up to a multiple of four so that the advances after it are aligned: 3
  // characters take 6 bytes and become 8, with 2 bytes of padding.
  const uint32_t stringBytes = (n * 2 + 3) / 4 * 4;
  RecordWriter w;
  w.Begin(emf::kExtTextOutW);
  PutRect(&w, 0, 0, -1, -1);
  w.L(win::GM_COMPATIBLE), w.F(1.0f), w.F(1.0f);
  w.L(uint32_t(x)), w.L(uint32_t(y)), w.L(n), w.L(emf::kTextFixedBytes), w.L(0);
  PutRect(&w, 0, 0, 0, 0);
  w.L(emf::kTextFixedBytes + stringBytes);
  for (char16_t ch : text) w.S(uint16_t(ch));
  w.Zeros(stringBytes - n * 2);
  // One advance is read for each UTF-16 unit, so the array must hold as many entries as the text
  // has units; a surrogate pair takes two.
  for (uint32_t i = 0; i < n; ++i) w.L(uint32_t(advances[i]));
  w.End();
  Append(*c.recording, w.bytes);
}

void RecordPixel(win::DeviceContext& c, int32_t x, int32_t y, win::COLORREF color) {
  if (!c.recording) return;
  // The pixel carries its own colour but still needs the current origin and clip.
  SyncState(c, -1);
  RecordWriter w;
  w.Begin(emf::kSetPixelV), w.L(uint32_t(x)), w.L(uint32_t(y)), w.L(color & 0xFFFFFF), w.End();
  Append(*c.recording, w.bytes);
}

bool RecordCopy(win::DeviceContext& c, int32_t x, int32_t y, int32_t width, int32_t height, win::HDC src,
                int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight, uint32_t rop) {
  win::DeviceContext* s = AsDC(src);
  // Each refusal comes before anything is written, so the records are unchanged when the caller
  // falls back to a snapshot. Negative, mirroring extents are refused too. The product is taken in
  // 64 bits because 70000 x 70000 overflows 32; 4096 x 4096 is just accepted.
  if (!c.recording || !s || !s->surface || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0 ||
      int64_t(srcWidth) * srcHeight > (int64_t(1) << 24))
    return false;
  // The source as the copy sees it: one-bit sources in the destination's
  // colours; outside the source's pixels white.
  const bool mono = s->bitmap && s->bitmap->mono;
  const gfx::Color text = ToColor(c.textColor), back = ToColor(c.bkColor);
  std::vector<uint32_t> pixels(size_t(srcWidth) * size_t(srcHeight), gfx::kWhite);
  for (int32_t v = 0; v < srcHeight; ++v)
    for (int32_t h = 0; h < srcWidth; ++h) {
      // Source coordinates are the source context's, so its origin is added to reach surface
      // pixels; pixels outside the surface keep the white fill.
      const int32_t sh = srcX + h + s->originH, sv = srcY + v + s->originV;
      if (sh < 0 || sv < 0 || sh >= s->surface->Width() || sv >= s->surface->Height()) continue;
      uint32_t p = s->surface->PixelAt(sh, sv);
      if (mono) p = p == gfx::kWhite ? back : text;
      pixels[size_t(v) * size_t(srcWidth) + size_t(h)] = p;
    }
  SyncState(c, -1);
  // The pixels were copied above, so later changes to the source do not affect the record. Scaling
  // is left to the player, under the stretch mode SyncState wrote.
  Append(*c.recording, StretchRecord(pixels, srcWidth, srcHeight, x, y, width, height, rop));
  return true;
}

}  // namespace gdi
