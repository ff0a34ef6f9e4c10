/*
 * Plays a stored picture into the current port by walking its opcode stream once.
 * DrawPictureInRect finds the frame, locks the handle, saves the port's drawing state and runs a
 * Player, which sets state fields directly and sends shapes, text, images and comments to the
 * port's drawing procedures. Coordinates are remembered in picture space and mapped from the frame
 * to the destination at the moment of drawing. An opcode whose data is short or unreadable ends
 * the play with an error; what was drawn before it stays, while the saved port state is put back
 * either way.
 */
#include "platform/qd/picture_player.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/byte_io.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/gfx/region_codec.h"
#include "platform/mem/handles.h"
#include "platform/qd/pack_bits.h"
#include "platform/qd/jpeg_pictures.h"
#include "platform/qd/pict_format.h"
#include "platform/qd/polygons.h"
#include "platform/qd/port_state.h"

// A window on the player's own ByteReader, lent to the data hook: reading moves the player's
// position, and end is the absolute offset where the opcode's data stops.
struct PictureDataReader {
  ByteReader* reader;
  size_t end;
};

// Hands out at most what is left before end, so a request for 100 bytes with 30 left returns 30; 0
// means the end, a bad argument or a failed read.
int32_t ReadPictureData(PictureDataReader* reader, void* into, int32_t count) {
  if (!reader || !into || count <= 0) return 0;
  size_t pos = reader->reader->Position();
  size_t left = reader->end > pos ? reader->end - pos : 0;
  size_t n = std::min<size_t>(size_t(count), left);
  if (!reader->reader->Bytes(into, n)) return 0;
  return int32_t(n);
}

namespace {

PictureDataHook gDataHook = nullptr;

// Largest pixel image the player unpacks (pixels), against damaged sizes.
constexpr int64_t kMaxImagePixels = int64_t(1) << 26;

// What DrawPictureInRect puts back in the port.
struct SavedPortState {
  // These are the port fields that Player writes, along with penVisible. An opcode that comes to
  // set another field needs it added here, in the constructor and in Restore, or the change
  // outlives the picture.
  PenState pen;
  int16_t penVisible, textFont, textMode, textSize;
  uint8_t textFace;
  RGBColor fore, back;
  Pattern fillPattern, backPattern;
  gfx::Region clip;

  explicit SavedPortState(GrafPtr p)
      : pen{p->penLoc, p->penSize, p->penMode, p->penPattern},
        penVisible(p->penVisible), textFont(p->textFont), textMode(p->textMode),
        textSize(p->textSize), textFace(p->textFace), fore(p->state->fore),
        back(p->state->back), fillPattern(p->fillPattern), backPattern(p->backPattern),
        clip(p->state->clip) {}
  void Restore(GrafPtr p) const {
    p->penLoc = pen.penLoc;
    p->penSize = pen.penSize;
    p->penMode = pen.penMode;
    p->penPattern = pen.penPattern;
    p->penVisible = penVisible;
    p->textFont = textFont;
    p->textMode = textMode;
    p->textSize = textSize;
    p->textFace = textFace;
    p->state->fore = fore;
    p->state->back = back;
    p->fillPattern = fillPattern;
    p->backPattern = backPattern;
    p->state->clip = clip;
  }
};

// Lives for one play. Positions, last shapes and the origin carry over between opcodes, because
// later opcodes may give just a difference or ask for the same shape again.
class Player {
 public:
  Player(GrafPtr port, const uint8_t* data, size_t size, const Rect& frame, const Rect& dst)
      : port_(port), r_(data, size), frame_(frame), dst_(dst), baseClip_(port->state->clip) {
    fw_ = std::max(1, frame.right - frame.left);
    fh_ = std::max(1, frame.bottom - frame.top);
    dw_ = dst.right - dst.left;
    dh_ = dst.bottom - dst.top;
    scaled_ = fw_ != dw_ || fh_ != dh_;
    // Zeroed because the data hook is given these bytes even when no header opcode came before.
    std::memset(header_, 0, sizeof(header_));
  }

  OSErr Play() {
    if (!r_.Seek(pict::kPictureHeaderBytes)) return qzerr::kParam;
    // The pen the picture starts with is scaled with it, as a pen-size
    // opcode would be: a page of points played onto a printer's dots keeps
    // its one-point lines a point wide, not one dot.
    port_->penSize = {ScaleLength(port_->penSize.v, dh_, fh_), ScaleLength(port_->penSize.h, dw_, fw_)};
    // Version 1 opens with the bytes 11 01, version 2 with 00 11 02 FF; anything else is refused
    // before an opcode is run.
    uint8_t first = r_.U8();
    if (first == 0x11 && r_.U8() == 0x01) {
      v2_ = false;
    } else if (first == 0x00 && r_.U8() == 0x11 && r_.BE16() == 0x02FF) {
      v2_ = true;
    } else {
      return qzerr::kParam;
    }
    while (!r_.Failed()) {
      // Data of odd length leaves the reader on an odd offset; one pad byte is passed so that the
      // next 16-bit opcode is read from its start.
      if (v2_ && (r_.Position() & 1)) r_.Skip(1);
      if (r_.Remaining() == 0) return qzerr::kParam;  // no end opcode
      uint16_t op = v2_ ? r_.BE16() : r_.U8();
      if (r_.Failed()) break;
      // Success comes from this opcode alone; running out of data, even neatly between two
      // opcodes, is an error.
      if (op == pict::kEnd) return qzerr::kNone;
      if (!Opcode(op)) return qzerr::kParam;
    }
    return qzerr::kParam;
  }

 private:
  // Picture coordinates to the port's.
  int16_t MapH(int32_t h) const {
    // Rounds towards minus infinity, so spacing stays even across the frame's left edge: with both
    // left edges at 0 and a width of 100 halved to 50, h = 3 goes to 1 and h = -3 to -2, where
    // plain division would give -1. The product is 64-bit so that it cannot overflow.
    int64_t d = int64_t(h - frame_.left) * dw_;
    return int16_t(dst_.left + (d >= 0 ? d / fw_ : -((-d + fw_ - 1) / fw_)));
  }
  int16_t MapV(int32_t v) const {
    int64_t d = int64_t(v - frame_.top) * dh_;
    return int16_t(dst_.top + (d >= 0 ? d / fh_ : -((-d + fh_ - 1) / fh_)));
  }
  Point MapPoint(Point p) const {
    p.h = int16_t(p.h + origin_.h);
    p.v = int16_t(p.v + origin_.v);
    return {MapV(p.v), MapH(p.h)};
  }
  // Maps two corners, not a corner and a size, so rectangles that share an edge in the picture
  // still share it after rounding.
  Rect MapRect(const Rect& r) const {
    Point a = MapPoint({r.top, r.left}), b = MapPoint({r.bottom, r.right});
    return {a.v, a.h, b.v, b.h};
  }
  // A positive length never shrinks to nothing: a pen 1 wide at half scale is 0 by division and
  // comes back as 1. Zero and negative lengths pass unchanged.
  int16_t ScaleLength(int16_t n, int32_t num, int32_t den) const {
    if (n <= 0) return n;
    return int16_t(std::max<int64_t>(1, int64_t(n) * num / den));
  }
  gfx::Region MapRegion(const gfx::Region& rgn) const {
    if (!scaled_) {
      gfx::Region out = rgn;
      out.Offset(dst_.left - frame_.left + origin_.h, dst_.top - frame_.top + origin_.v);
      return out;
    }
    std::vector<Rect> rects;
    for (int32_t i = 0; i < rgn.RectCount(); i++) rects.push_back(MapRect(rgn.RectAt(i)));
    return gfx::Region::FromRects(rects.data(), int32_t(rects.size()));
  }

  // These small readers report no failure themselves; the callers test r_.Failed() after a group
  // of reads. Points and rectangles are stored vertical before horizontal.
  Rect ReadRect() {
    Rect r;
    r.top = r_.BES16();
    r.left = r_.BES16();
    r.bottom = r_.BES16();
    r.right = r_.BES16();
    return r;
  }
  Point ReadPoint() {
    Point p;
    p.v = r_.BES16();
    p.h = r_.BES16();
    return p;
  }
  Pattern ReadPattern() {
    Pattern p;
    r_.Bytes(p.rows, 8);
    return p;
  }
  RGBColor ReadRGB() {
    RGBColor c;
    c.red = r_.BE16();
    c.green = r_.BE16();
    c.blue = r_.BE16();
    return c;
  }
  bool ReadRegion(gfx::Region* out) {
    size_t at = r_.Position();
    uint16_t size = r_.BE16();
    // The size word counts itself, so the reader goes back to it and takes the whole region; the
    // least is 10 bytes, the size and a rectangle.
    if (r_.Failed() || size < 10 || !r_.Seek(at)) return false;
    const uint8_t* bytes = r_.Take(size);
    return bytes && gfx::DecodeRegion(bytes, size, out) == 0;
  }
  bool Skip(size_t n) { return r_.Skip(n); }
  bool SkipCounted16() { return Skip(r_.BE16()); }
  bool SkipCounted32() {
    uint32_t n = r_.BE32();
    return !r_.Failed() && n <= r_.Remaining() && Skip(n);
  }

  const DrawingProcs& Procs() const { return ProcsOf(port_); }

  bool Opcode(uint16_t op);
  bool Shape(uint16_t op);
  bool Text(uint16_t op);
  bool Bits(uint16_t op);
  bool QuickTime(uint16_t op);
  void DrawImage(gfx::Surface* image, Point topLeft, const Rect& srcRect, const Rect& dstRect,
                 int16_t mode, gfx::Region* mask);
  bool SkipUnknown(uint16_t op);

  GrafPtr port_;
  ByteReader r_;
  Rect frame_, dst_;
  // The port's clip at the start, the outer limit for the picture's own clips.
  gfx::Region baseClip_;
  int32_t fw_, fh_, dw_, dh_;
  bool scaled_;
  bool v2_ = true;
  Point origin_{0, 0};
  Point picPen_{0, 0};  // pen position in picture coordinates
  Point textPos_{0, 0};
  Point ovalSize_{0, 0};
  Rect lastRect_[4]{};  // rectangle, rounded rectangle, oval, arc
  int16_t lastArc_[2]{0, 0};
  std::vector<Point> lastPoly_;
  gfx::Region lastRegion_;
  uint8_t header_[pict::kHeaderOpBytes];
};

// Returns false to end the play with an error. A case must consume its opcode's data even when it
// draws nothing, or the next opcode would be read from the middle of that data.
bool Player::Opcode(uint16_t op) {
  GrafPtr p = port_;
  switch (op) {
    case pict::kNop:
    case pict::kDefaultHilite:
    case 0x001C:  // hilite mode
      return true;
    case pict::kClip: {
      gfx::Region clip;
      if (!ReadRegion(&clip)) return false;
      // Cut against the starting clip, not the current one, so a later clip may be wider than an
      // earlier one yet never reaches outside the caller's.
      p->state->clip = gfx::SectRegions(baseClip_, MapRegion(clip));
      return true;
    }
    case pict::kBackPattern: p->backPattern = ReadPattern(); return !r_.Failed();
    case pict::kTextFont: p->textFont = r_.BES16(); return !r_.Failed();
    case pict::kTextFace: p->textFace = r_.U8(); return !r_.Failed();
    case pict::kTextMode: p->textMode = r_.BES16(); return !r_.Failed();
    case pict::kSpaceExtra: return Skip(4);
    case pict::kPenSize: {
      Point s = ReadPoint();
      p->penSize = {ScaleLength(s.v, dh_, fh_), ScaleLength(s.h, dw_, fw_)};
      return !r_.Failed();
    }
    case pict::kPenMode: p->penMode = r_.BES16(); return !r_.Failed();
    case pict::kPenPattern: p->penPattern = ReadPattern(); return !r_.Failed();
    case pict::kFillPattern: p->fillPattern = ReadPattern(); return !r_.Failed();
    case pict::kOvalSize: ovalSize_ = ReadPoint(); return !r_.Failed();
    case pict::kOrigin: {
      // Horizontal comes first here, unlike in a point. An origin moved by dh = 10 makes later
      // picture positions map as if they were 10 less.
      int16_t dh = r_.BES16(), dv = r_.BES16();
      origin_.h = int16_t(origin_.h - dh);
      origin_.v = int16_t(origin_.v - dv);
      return !r_.Failed();
    }
    case pict::kTextSize: p->textSize = r_.BES16(); return !r_.Failed();
    case pict::kForeColor:
    case pict::kBackColor:
      return Skip(4);
    case pict::kTextRatio: return Skip(8);
    case pict::kVersion: return Skip(v2_ ? 2 : 1);
    case pict::kRGBForeColor: p->state->fore = ReadRGB(); return !r_.Failed();
    case pict::kRGBBackColor: p->state->back = ReadRGB(); return !r_.Failed();
    case pict::kHeader: return r_.Bytes(header_, sizeof(header_));
    case pict::kLine: {
      picPen_ = ReadPoint();
      Point to = ReadPoint();
      if (r_.Failed()) return false;
      // The line procedure is given just the end point, so the mapped start goes into penLoc
      // first. The unmapped end is kept in picPen_, so chained lines do not gather rounding
      // errors.
      p->penLoc = MapPoint(picPen_);
      Procs().line(MapPoint(to));
      picPen_ = to;
      return true;
    }
    case pict::kLineFrom: {
      Point to = ReadPoint();
      if (r_.Failed()) return false;
      p->penLoc = MapPoint(picPen_);
      Procs().line(MapPoint(to));
      picPen_ = to;
      return true;
    }
    case pict::kShortLine:
    case pict::kShortLineFrom: {
      if (op == pict::kShortLine) picPen_ = ReadPoint();
      int8_t dh = int8_t(r_.U8()), dv = int8_t(r_.U8());
      if (r_.Failed()) return false;
      // The bytes are signed and come horizontal first, while Point takes v first.
      Point to{int16_t(picPen_.v + dv), int16_t(picPen_.h + dh)};
      p->penLoc = MapPoint(picPen_);
      Procs().line(MapPoint(to));
      picPen_ = to;
      return true;
    }
    case pict::kLongText:
    case pict::kDHText:
    case pict::kDVText:
    case pict::kDHDVText:
      return Text(op);
    case pict::kBitsRect:
    case pict::kBitsRegion:
    case pict::kPackBitsRect:
    case pict::kPackBitsRegion:
    case pict::kDirectBitsRect:
    case pict::kDirectBitsRegion:
      return Bits(op);
    case pict::kShortComment: {
      int16_t kind = r_.BES16();
      if (r_.Failed()) return false;
      Procs().comment(kind, 0, nullptr);
      return true;
    }
    case pict::kLongComment: {
      int16_t kind = r_.BES16();
      uint16_t size = r_.BE16();
      const uint8_t* data = r_.Take(size);
      if (!data) return false;
      Handle h = AllocHandle(size);
      if (!h) return true;  // no memory: the comment is dropped
      if (size) std::memcpy(*h, data, size);
      // The handle is freed after the call, so a comment procedure that wants the data later must
      // copy it.
      Procs().comment(kind, int16_t(size), h);
      FreeHandle(h);
      return true;
    }
    case pict::kCompressedQuickTime:
    case pict::kUncompressedQuickTime:
      return QuickTime(op);
  }
  // Six shape kinds of sixteen opcodes each; 0x59 splits into kind 2 (oval), the same-shape bit
  // and verb 1.
  if (op >= 0x0030 && op <= 0x008F) return Shape(op);
  return SkipUnknown(op);
}

// Shapes: the low three bits are the verb (5-7 reserved, skipped with the
// same data), bit 3 "same shape as last time".
bool Player::Shape(uint16_t op) {
  int16_t verb = int16_t(op & 7);
  bool same = (op & 8) != 0;
  uint16_t kind = uint16_t((op - 0x30) >> 4);  // 0 rect 1 rrect 2 oval 3 arc 4 poly 5 rgn
  const DrawingProcs& procs = Procs();
  if (kind <= 3) {
    Rect& r = lastRect_[kind];
    if (!same) r = ReadRect();
    if (kind == 3) {
      if (!same || verb > 4) {
        lastArc_[0] = r_.BES16();
        lastArc_[1] = r_.BES16();
      }
    }
    if (r_.Failed()) return false;
    if (verb > 4) return true;
    Rect m = MapRect(r);
    switch (kind) {
      case 0: procs.rect(verb, &m); break;
      case 1:
        procs.roundRect(verb, &m, ScaleLength(ovalSize_.h, dw_, fw_),
                        ScaleLength(ovalSize_.v, dh_, fh_));
        break;
      case 2: procs.oval(verb, &m); break;
      case 3: procs.arc(verb, &m, lastArc_[0], lastArc_[1]); break;
    }
    return true;
  }
  if (kind == 4) {
    if (!same) {
      uint16_t size = r_.BE16();
      // The size covers itself and a bounding box (2 + 8 bytes), then 4 bytes a point: 22 means 3
      // points. The box is read just to pass over it.
      if (r_.Failed() || size < 10 || (size - 10) % 4 != 0) return false;
      ReadRect();
      lastPoly_.resize((size - 10) / 4);
      for (Point& pt : lastPoly_) pt = ReadPoint();
      if (r_.Failed()) return false;
    }
    if (verb > 4) return true;
    // Mapped anew at each drawing, as the remembered points are in picture coordinates and the
    // origin may have moved since.
    std::vector<Point> mapped;
    for (Point pt : lastPoly_) mapped.push_back(MapPoint(pt));
    PolyHandle poly = MakePolygon(mapped.data(), int32_t(mapped.size()));
    if (!poly) return true;
    procs.polygon(verb, poly);
    DisposePolygon(poly);
    return true;
  }
  if (!same && !ReadRegion(&lastRegion_)) return false;
  if (verb > 4) return true;
  gfx::Region mapped = MapRegion(lastRegion_);
  procs.region(verb, &mapped);
  return true;
}

bool Player::Text(uint16_t op) {
  if (op == pict::kLongText) {
    textPos_ = ReadPoint();
  } else if (op == pict::kDHText) {
    // The offsets are unsigned bytes counted from the start of the previous text, not from where
    // it ended.
    textPos_.h = int16_t(textPos_.h + r_.U8());
  } else if (op == pict::kDVText) {
    textPos_.v = int16_t(textPos_.v + r_.U8());
  } else {
    textPos_.h = int16_t(textPos_.h + r_.U8());
    textPos_.v = int16_t(textPos_.v + r_.U8());
  }
  uint8_t count = r_.U8();
  const uint8_t* text = r_.Take(count);
  if (!text) return false;
  port_->penLoc = MapPoint(textPos_);
  // The font size in the port is left unscaled; the procedure gets the scale as destination over
  // frame, each point holding v then h.
  Procs().text(count, text, Point{int16_t(dh_), int16_t(dw_)},
               Point{int16_t(fh_), int16_t(fw_)});
  return true;
}

bool Player::QuickTime(uint16_t op) {
  // Kept so that the hook can read from the length word itself, not from the data after it.
  size_t at = r_.Position();
  uint32_t n = r_.BE32();
  if (r_.Failed() || n > r_.Remaining()) return false;
  size_t end = r_.Position() + n;
  if (op == pict::kCompressedQuickTime) {
    // JPEG images are the layer's own; other codecs go to the hook.
    const uint8_t* data = r_.Take(n);
    CompressedImage image;
    const OSErr read = data ? ReadCompressedImage(data, n, &image) : qzerr::kParam;
    // kParam means damaged data and fails the play; a result other than kParam and kNone falls
    // through to the hook.
    if (read == qzerr::kParam) return false;
    if (read == qzerr::kNone) {
      gfx::Region mask;
      if (image.mask && gfx::DecodeRegion(image.mask, size_t(image.maskSize), &mask) != 0) return false;
      Rect d = MapRect(image.placed);
      gfx::Region m = MapRegion(mask);
      DrawImage(&image.pixels, Point{0, 0}, image.srcRect, d, image.mode, image.mask ? &m : nullptr);
      return true;
    }
  }
  if (gDataHook) {
    r_.Seek(at);
    PictureDataReader reader{&r_, end};
    gDataHook(port_, &reader, &frame_, header_, &dst_, op);
  }
  // Playing goes on from the end of the data however much the hook has read.
  return r_.Seek(end);
}

// Lengths of the opcodes the player does not act on, from the format.
bool Player::SkipUnknown(uint16_t op) {
  if (!v2_ && op > 0xFF) return false;
  if (op <= 0x00AF) {
    switch (op) {
      case 0x0012: case 0x0013: case 0x0014: return false;  // pixel patterns: not read
      case 0x0015: case 0x0016: return Skip(2);
      case 0x0017: case 0x0018: case 0x0019: return true;
      case 0x001D: case 0x001F: return Skip(6);
      case 0x002C: case 0x002D: case 0x002E: case 0x002F: return SkipCounted16();
    }
    if (op >= 0x0024 && op <= 0x0027) return SkipCounted16();
    if ((op >= 0x0092 && op <= 0x0097) || (op >= 0x009C && op <= 0x009F)) return SkipCounted16();
    if (op >= 0x00A2) return SkipCounted16();
    return false;
  }
  if (op <= 0x00CF) return true;
  if (op <= 0x00FE) return SkipCounted32();
  // The high byte gives the length in words: 0x0301 carries 3 * 2 = 6 bytes.
  if (op <= 0x7FFF) return Skip(size_t(op >> 8) * 2);
  if (op <= 0x80FF) return true;
  return SkipCounted32();
}

// One row of a bit map or pixel map: raw under 8 bytes, else counted and
// packed (a one-byte count up to 250 row bytes, two bytes above).
bool ReadRow(ByteReader& r, int32_t rowBytes, int32_t packedBytes, uint8_t* out) {
  // packedBytes is the unpacked length of the row; it can differ from rowBytes for 32-bit planes,
  // where rowBytes still decides the width of the count.
  if (rowBytes < 8) return r.Bytes(out, size_t(packedBytes));
  uint16_t count = rowBytes > 250 ? r.BE16() : r.U8();
  const uint8_t* data = r.Take(count);
  return data && UnpackBitsChecked(data, count, out, size_t(packedBytes));
}

// Rows of 16-bit pixels packed by words.
bool ReadWordRow(ByteReader& r, int32_t rowBytes, int32_t width, uint8_t* out) {
  if (rowBytes < 8) return r.Bytes(out, size_t(rowBytes));
  uint16_t count = rowBytes > 250 ? r.BE16() : r.U8();
  const uint8_t* s = r.Take(count);
  if (!s) return false;
  size_t i = 0, o = 0, need = size_t(width) * 2;
  while (o < need) {
    if (i >= count) return false;
    int8_t flag = int8_t(s[i++]);
    // Counts are in 16-bit words: flag 2 copies 3 words (6 bytes), flag -2 repeats the next word 3
    // times.
    size_t words = flag >= 0 ? size_t(flag) + 1 : size_t(1 - flag);
    if (o + words * 2 > need) return false;
    if (flag >= 0) {
      if (i + words * 2 > count) return false;
      std::memcpy(out + o, s + i, words * 2);
      i += words * 2;
    } else {
      if (i + 2 > count) return false;
      for (size_t k = 0; k < words; k++) std::memcpy(out + o + k * 2, s + i, 2);
      i += 2;
    }
    o += words * 2;
  }
  return true;
}

bool Player::Bits(uint16_t op) {
  bool direct = op == pict::kDirectBitsRect || op == pict::kDirectBitsRegion;
  bool hasMask = op == pict::kBitsRegion || op == pict::kPackBitsRegion ||
                 op == pict::kDirectBitsRegion;
  // BitsRect and BitsRgn carry their rows as they are, whatever their width;
  // only the PackBits opcodes pack rows of 8 bytes or more.
  const bool rawRows = op == pict::kBitsRect || op == pict::kBitsRegion;
  auto readIndexedRow = [&](int32_t bytes, uint8_t* out) {
    return rawRows ? r_.Bytes(out, size_t(bytes)) : ReadRow(r_, bytes, bytes, out);
  };
  if (direct) Skip(4);
  uint16_t rowWord = r_.BE16();
  // The high bit of the row word marks a pixel map; without it the defaults below stand for a
  // plain one-bit image.
  bool pixmap = direct || (rowWord & 0x8000);
  int32_t rowBytes = rowWord & 0x3FFF;
  Rect bounds = ReadRect();
  int16_t packType = 0, pixelSize = 1, cmpCount = 1;
  std::vector<gfx::Color> table;
  if (pixmap) {
    Skip(2);  // version
    packType = r_.BES16();
    Skip(4 + 8);  // pack size, resolutions
    Skip(2);      // pixel type
    pixelSize = r_.BES16();
    cmpCount = r_.BES16();
    Skip(2 + 12);  // component size, plane bytes, table, reserved
    if (!direct) {
      Skip(4);
      uint16_t flags = r_.BE16();
      // Stored as the last index, so 255 means 256 entries. The table is filled to 256 regardless,
      // so an 8-bit pixel value with no entry finds black and never reads outside it.
      int32_t entries = int32_t(r_.BES16()) + 1;
      if (r_.Failed() || entries < 0 || entries > 256) return false;
      table.assign(256, gfx::kBlack);
      for (int32_t i = 0; i < entries; i++) {
        int16_t value = r_.BES16();
        RGBColor c = ReadRGB();
        // With the flag set, entries count up from 0; otherwise each one names its own index, and
        // one outside 0 to 255 is read but dropped.
        int32_t index = (flags & 0x8000) ? i : value;
        if (index >= 0 && index < 256) table[size_t(index)] = gfx::ColorFromRGB16(c.red, c.green, c.blue);
      }
    }
  }
  Rect srcRect = ReadRect();
  Rect dstRect = ReadRect();
  int16_t mode = r_.BES16();
  gfx::Region mask;
  if (hasMask && !ReadRegion(&mask)) return false;
  int32_t width = bounds.right - bounds.left;
  int32_t height = bounds.bottom - bounds.top;
  if (r_.Failed() || width <= 0 || height <= 0 || int64_t(width) * height > kMaxImagePixels) {
    return false;
  }
  // Every row takes bytes of the picture (a packed row at least its count):
  // a size the data cannot hold is refused before room is made for it.
  // A packed run holds at most 128 bytes (or words), so a packed row takes
  // its count and two bytes for every 256 it unpacks to, at the least.
  auto rowsFit = [&](int64_t leastPerRow) { return int64_t(height) * leastPerRow <= int64_t(r_.Remaining()); };
  auto packedLeast = [](int64_t unpacked) { return 1 + 2 * ((unpacked + 255) / 256); };
  if (!pixmap) {
    // A row must hold width pixels at one bit each, or drawing would read beyond it.
    if (rowBytes * 8 < width || !rowsFit(rawRows || rowBytes < 8 ? rowBytes : packedLeast(rowBytes))) return false;
    std::vector<uint8_t> bits(size_t(rowBytes) * size_t(height));
    for (int32_t y = 0; y < height; y++) {
      if (!readIndexedRow(rowBytes, bits.data() + size_t(y) * size_t(rowBytes))) {
        return false;
      }
    }
    // The map keeps the picture's own bounds, so srcRect applies to it unmapped; just the
    // destination and the mask are mapped.
    BitMap map{reinterpret_cast<Ptr>(bits.data()), int16_t(rowBytes), bounds};
    Rect d = MapRect(dstRect);
    gfx::Region m = MapRegion(mask);
    Procs().bits(&map, &srcRect, &d, mode, hasMask ? &m : nullptr);
    return true;
  }
  bool knownDepth = pixelSize == 1 || pixelSize == 2 || pixelSize == 4 || pixelSize == 8 ||
                    pixelSize == 16 || pixelSize == 32;
  if (!knownDepth || (direct && pixelSize < 16) || int64_t(rowBytes) * 8 < int64_t(width) * pixelSize) {
    return false;
  }
  // Direct rows: 0 is the depth's own packing (words for 16 bits, planes for
  // 32), 1 raw rows, 2 (32 bits only) three bytes a pixel without the pad.
  // Any other pack type for the depth is refused rather than guessed at.
  if (pixelSize >= 16) {
    if (packType == 0) packType = pixelSize == 16 ? 3 : 4;
    bool allowed = packType == 1 || (pixelSize == 16 ? packType == 3 : (packType == 2 || packType == 4));
    if (!allowed) return false;
  }
  // A lower bound for the packed layouts; 32-bit pixels count three bytes, since the fourth plane
  // may be absent.
  int64_t leastPerRow = packedLeast(pixelSize <= 8 ? rowBytes : int64_t(width) * (pixelSize == 16 ? 2 : 3));
  if (rawRows || rowBytes < 8 || (pixelSize >= 16 && packType == 1)) leastPerRow = rowBytes;
  else if (pixelSize == 32 && packType == 2) leastPerRow = int64_t(width) * 3;
  if (!rowsFit(leastPerRow)) return false;
  gfx::Surface image;
  if (image.Create(width, height, gfx::kWhite) != 0) return false;
  // Holds the longest row of the layouts below: rowBytes when raw, up to four planes of width
  // bytes otherwise.
  std::vector<uint8_t> row(size_t(std::max(rowBytes, width * 4)));
  for (int32_t y = 0; y < height; y++) {
    uint32_t* out = image.Row(y);
    if (pixelSize <= 8) {
      if (!readIndexedRow(rowBytes, row.data())) return false;
      for (int32_t x = 0; x < width; x++) {
        int32_t bit = x * pixelSize;
        // Pixels are packed from the high bit down: at 2 bits, x = 5 starts at bit 10, which is
        // byte 1 shifted right by 4 and masked with 3.
        int32_t v = (row[size_t(bit >> 3)] >> (8 - pixelSize - (bit & 7))) & ((1 << pixelSize) - 1);
        out[x] = table.empty() ? gfx::kBlack : table[size_t(v)];
      }
    } else if (pixelSize == 16) {
      bool read = packType == 1 ? r_.Bytes(row.data(), size_t(rowBytes))
                                : ReadWordRow(r_, rowBytes, width, row.data());
      if (!read) return false;
      for (int32_t x = 0; x < width; x++) {
        uint16_t w = LoadBE16(row.data() + 2 * x);
        // Copies the top bits into the low ones so that 31 becomes 255, not 248, and 0 stays 0.
        auto expand = [](int32_t c) { return uint8_t((c << 3) | (c >> 2)); };
        out[x] = gfx::MakeColor(expand((w >> 10) & 31), expand((w >> 5) & 31), expand(w & 31));
      }
    } else if (packType == 2) {
      if (!r_.Bytes(row.data(), size_t(width) * 3)) return false;
      for (int32_t x = 0; x < width; x++) {
        out[x] = gfx::MakeColor(row[size_t(3 * x)], row[size_t(3 * x + 1)], row[size_t(3 * x + 2)]);
      }
    } else if (packType == 1 || rowBytes < 8) {
      // Four bytes a pixel, the first of them unused. Rows under 8 bytes are not packed, so they
      // come here for pack type 4 too.
      if (!r_.Bytes(row.data(), size_t(rowBytes))) return false;
      for (int32_t x = 0; x < width; x++) {
        out[x] = gfx::MakeColor(row[size_t(4 * x + 1)], row[size_t(4 * x + 2)], row[size_t(4 * x + 3)]);
      }
    } else {
      if (cmpCount != 3 && cmpCount != 4) return false;
      int32_t planes = cmpCount;
      if (!ReadRow(r_, rowBytes, width * planes, row.data())) return false;
      // Each colour has its own stretch of width bytes. With four planes the first is passed over:
      // at width 100 red starts at 100, green at 200 and blue at 300.
      const uint8_t* red = row.data() + size_t(width) * size_t(planes - 3);
      for (int32_t x = 0; x < width; x++) {
        out[x] = gfx::MakeColor(red[x], red[width + x], red[2 * width + x]);
      }
    }
  }
  Rect d = MapRect(dstRect);
  gfx::Region m = MapRegion(mask);
  DrawImage(&image, Point{bounds.top, bounds.left}, srcRect, d, mode, hasMask ? &m : nullptr);
  return true;
}

// The image reaches the bits procedure as the pixels of a scratch port
// whose top-left pixel is at `topLeft`.
void Player::DrawImage(gfx::Surface* image, Point topLeft, const Rect& srcRect, const Rect& dstRect,
                       int16_t mode, gfx::Region* mask) {
  GrafPtr saved = CurrentPort();
  GrafPort scratch;
  OpenColorPortRecord(&scratch);
  AttachPortSurface(&scratch, image, Point{0, 0});
  SetPortOrigin(topLeft.h, topLeft.v);
  // The bits procedure is given no destination port, so the caller's is made current again before
  // the call.
  SetCurrentPort(saved);
  Procs().bits(&scratch.portBits, &srcRect, &dstRect, mode, mask);
  ClosePortRecord(&scratch);
  SetCurrentPort(saved);
}

}  // namespace

bool PictureFrameRect(PicHandle picture, Rect* frame) {
  if (!picture || !*picture || !frame || HandleByteSize(picture) < pict::kPictureHeaderBytes) return false;
  const uint8_t* data = reinterpret_cast<const uint8_t*>(*picture);
  // The frame's words are in machine order inside the layer's handles; a
  // picture copied in from a file keeps them big-endian, which shows as an
  // inverted frame read one way and a sound one read the other.
  Rect r;
  std::memcpy(&r, data + 2, sizeof(Rect));
  // Machine order is tried first and kept whenever it gives a frame with area; big-endian is the
  // second try.
  if (r.bottom <= r.top || r.right <= r.left) {
    Rect be{int16_t(LoadBE16(data + 2)), int16_t(LoadBE16(data + 4)), int16_t(LoadBE16(data + 6)),
            int16_t(LoadBE16(data + 8))};
    if (be.bottom > be.top && be.right > be.left) r = be;
  }
  if (r.bottom <= r.top || r.right <= r.left) return false;
  *frame = r;
  return true;
}

OSErr DrawPictureInRect(PicHandle picture, const Rect* dst) {
  GrafPtr port = CurrentPort();
  if (!port || !picture || !*picture || !dst) return qzerr::kParam;
  int32_t size = HandleByteSize(picture);
  if (size < pict::kPictureHeaderBytes + 2) return qzerr::kParam;
  const uint8_t* data = reinterpret_cast<const uint8_t*>(*picture);
  Rect frame;
  if (!PictureFrameRect(picture, &frame)) return qzerr::kParam;
  // The player reads through a raw pointer while handles are allocated, so the block is locked.
  // The old flags are put back instead of unlocking, which keeps the picture locked if the caller
  // had it so.
  uint8_t flags = GetHandleFlags(picture);
  LockHandle(picture);
  SavedPortState saved(port);
  Player player(port, data, size_t(size), frame, *dst);
  OSErr err = player.Play();
  saved.Restore(port);
  SetHandleFlags(picture, flags);
  return err;
}

// One hook serves the whole process; null takes it away, and the data it would have read is then
// skipped.
void SetPictureDataHook(PictureDataHook hook) { gDataHook = hook; }
