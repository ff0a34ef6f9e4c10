#include "platform/print/page_writer.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "platform/base/endian.h"
#include "platform/gfx/fonts.h"

namespace print {

namespace {

// Record types and fixed sizes of the published format (the recorder's).
enum : uint32_t {
  kHeader = 1, kPolygon = 3, kSetWindowOrgEx = 10, kEof = 14, kSetPixelV = 15, kSetBkMode = 18, kSetRop2 = 20,
  kSetStretchBltMode = 21, kSetTextAlign = 22, kSetTextColor = 24, kSetBkColor = 25, kMoveToEx = 27,
  kSelectObject = 37, kCreateBrushIndirect = 39, kDeleteObject = 40, kEllipse = 42, kRectangle = 43,
  kRoundRect = 44, kLineTo = 54, kBeginPath = 59, kEndPath = 60, kStrokePath = 64, kFillRgn = 71,
  kPaintRgn = 74, kExtSelectClipRgn = 75, kStretchDIBits = 81, kExtCreateFontIndirectW = 82,
  kExtTextOutW = 84, kExtCreatePen = 95,
};
constexpr uint32_t kStock = 0x80000000;
constexpr uint32_t kSrcCopy = 0x00CC0020;

struct Reader {
  const std::vector<uint8_t>& b;
  size_t at;    // record start
  uint32_t size;
  uint32_t U(uint32_t offset) const { return offset + 4 <= size ? LoadLE32(&b[at + offset]) : 0; }
  int32_t S(uint32_t offset) const { return int32_t(U(offset)); }
  bool Has(uint32_t bytes) const { return bytes <= size; }
};

// Walks the records after the header; false when one does not fit.
template <typename Visit>
bool EachRecord(const std::vector<uint8_t>& b, Visit&& visit) {
  if (b.size() < 8 || LoadLE32(&b[0]) != kHeader) return false;
  size_t at = LoadLE32(&b[4]);
  while (at + 8 <= b.size()) {
    const uint32_t type = LoadLE32(&b[at]), size = LoadLE32(&b[at + 4]);
    if (size < 8 || size % 4 || at + size > b.size()) return false;
    if (type == kEof) return true;
    if (!visit(type, Reader{b, at, size})) return false;
    at += size;
  }
  return false;
}

struct Pen {
  bool none = false;
  double width = 1;
  uint32_t color = 0;
};
struct Brush {
  bool none = false;
  uint32_t color = 0xFFFFFF;
};
struct Font {
  win::LOGFONTA lf{};
};

struct Object {
  int kind = 0;  // 1 pen, 2 brush, 3 font
  Pen pen;
  Brush brush;
  Font font;
};

void SetColor(cairo_t* cr, uint32_t c) {
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

// FreeType faces of the layer's font files, opened once for the process:
// cairo's font faces keep pointing at them.
FT_Face FaceOfFile(const std::string& path) {
  static FT_Library library = nullptr;
  static std::map<std::string, FT_Face> faces;
  auto it = faces.find(path);
  if (it != faces.end()) return it->second;
  if (!library && FT_Init_FreeType(&library) != 0) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) face = nullptr;
  faces[path] = face;
  return face;
}

cairo_font_face_t* CairoFace(FT_Face face) {
  static std::map<FT_Face, cairo_font_face_t*> made;
  auto it = made.find(face);
  if (it != made.end()) return it->second;
  cairo_font_face_t* f = cairo_ft_font_face_create_for_ft_face(face, 0);
  made[face] = f;
  return f;
}

class PagePlayer {
 public:
  PagePlayer(cairo_t* cr) : cr_(cr) {}

  bool Play(const std::vector<uint8_t>& metafile) {
    cairo_save(cr_);
    base_ = Matrix();
    const bool ok = EachRecord(metafile, [this](uint32_t type, const Reader& r) { return Record(type, r); });
    cairo_restore(cr_);
    return ok;
  }

 private:
  cairo_matrix_t Matrix() {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    return m;
  }
  // Logical coordinates: the window origin lands on device (0, 0).
  void Logical() {
    cairo_set_matrix(cr_, &base_);
    cairo_translate(cr_, -orgX_, -orgY_);
  }

  bool Record(uint32_t type, const Reader& r) {
    switch (type) {
      case kSetWindowOrgEx: orgX_ = r.S(8), orgY_ = r.S(12); return true;
      case kSetBkMode: bkMode_ = r.U(8); return true;
      case kSetRop2: return r.U(8) == 13;  // copy pen only
      case kSetStretchBltMode: return true;
      case kSetTextAlign: align_ = r.U(8); return true;
      case kSetTextColor: text_ = r.U(8); return true;
      case kSetBkColor: back_ = r.U(8); return true;
      case kMoveToEx: at_ = {double(r.S(8)), double(r.S(12))}; if (inPath_) path_.push_back({at_, at_, true}); return true;
      case kLineTo: return LineTo(r.S(8), r.S(12));
      case kSelectObject: return Select(r.U(8));
      case kDeleteObject: objects_.erase(r.U(8)); return true;
      case kExtCreatePen: return MakePen(r);
      case kCreateBrushIndirect: return MakeBrush(r);
      case kExtCreateFontIndirectW: return MakeFont(r);
      case kRectangle: case kEllipse: case kRoundRect: return Box(type, r);
      case kPolygon: return Polygon(r);
      case kBeginPath: inPath_ = true, path_.clear(); return true;
      case kEndPath: inPath_ = false; return true;
      case kStrokePath: StrokePath(); return true;
      case kFillRgn: case kPaintRgn: return Region(type, r);
      case kExtSelectClipRgn: return Clip(r);
      case kSetPixelV: Logical(); SetColor(cr_, r.U(16)); cairo_rectangle(cr_, r.S(8), r.S(12), 1, 1); cairo_fill(cr_); return true;
      case kExtTextOutW: return Text(r);
      case kStretchDIBits: return Bits(r);
      default: return false;
    }
  }

  bool Select(uint32_t handle) {
    if (handle & kStock) {
      const uint32_t i = handle & 0x7FFFFFFF;
      if (i <= 5) {
        static const uint32_t grays[5] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0};
        brush_ = Brush{i == 5, i < 5 ? grays[i] : 0};
      } else if (i >= 6 && i <= 8) {
        pen_ = Pen{i == 8, 1, i == 6 ? 0xFFFFFFu : 0u};
      } else if (i == 13 || i == 17) {
        font_ = Font{};
        font_.lf.lfHeight = i == 13 ? -13 : -11;
        font_.lf.lfWeight = i == 13 ? 700 : 400;
        std::strcpy(font_.lf.lfFaceName, i == 13 ? "System" : "MS Shell Dlg");
      }
      return true;
    }
    auto it = objects_.find(handle);
    if (it == objects_.end()) return false;
    if (it->second.kind == 1) pen_ = it->second.pen;
    if (it->second.kind == 2) brush_ = it->second.brush;
    if (it->second.kind == 3) font_ = it->second.font;
    return true;
  }

  bool MakePen(const Reader& r) {
    if (!r.Has(52)) return false;
    const uint32_t style = r.U(28), brushStyle = r.U(36);
    if (brushStyle != 0 || (style & 0xF) != 0) return false;  // patterned, hatched or dashed
    Object o;
    o.kind = 1;
    o.pen.width = std::max<int32_t>(1, r.S(32));
    o.pen.color = r.U(40) & 0xFFFFFF;
    objects_[r.U(8)] = o;
    return true;
  }

  bool MakeBrush(const Reader& r) {
    if (!r.Has(24)) return false;
    const uint32_t style = r.U(12);
    if (style != 0 && style != 1) return false;  // hatches and patterns
    Object o;
    o.kind = 2;
    o.brush = Brush{style == 1, r.U(16) & 0xFFFFFF};
    objects_[r.U(8)] = o;
    return true;
  }

  bool MakeFont(const Reader& r) {
    if (!r.Has(12 + 92)) return false;
    Object o;
    o.kind = 3;
    win::LOGFONTA& lf = o.font.lf;
    lf.lfHeight = r.S(12), lf.lfWeight = r.S(28);
    lf.lfItalic = r.b[r.at + 32], lf.lfUnderline = r.b[r.at + 33];
    for (int32_t i = 0; i < 31; ++i) {
      const uint16_t c = LoadLE16(&r.b[r.at + 40 + 2 * i]);
      lf.lfFaceName[i] = char(c < 256 ? c : '?');
      if (!c) break;
    }
    objects_[r.U(8)] = o;
    return true;
  }

  void StrokeWithPen() {
    if (pen_.none) return cairo_new_path(cr_);
    SetColor(cr_, pen_.color);
    cairo_set_line_width(cr_, pen_.width);
    cairo_stroke(cr_);
  }

  bool LineTo(int32_t x, int32_t y) {
    const Point to{double(x), double(y)};
    if (inPath_) {
      path_.push_back({at_, to, false});
    } else if (!pen_.none) {
      Logical();
      // Pixel centres: a one-pixel line covers the pixels it passes.
      cairo_move_to(cr_, at_.x + 0.5, at_.y + 0.5);
      cairo_line_to(cr_, to.x + 0.5, to.y + 0.5);
      cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
      StrokeWithPen();
    }
    at_ = to;
    return true;
  }

  void StrokePath() {
    Logical();
    for (const Segment& s : path_) {
      if (s.move) cairo_move_to(cr_, s.from.x + 0.5, s.from.y + 0.5);
      else cairo_line_to(cr_, s.to.x + 0.5, s.to.y + 0.5);
    }
    StrokeWithPen();
    path_.clear();
  }

  void FillAndStroke(void (*shape)(cairo_t*, double, double, double, double, double, double), double l, double t,
                     double w, double h, double cw, double ch) {
    Logical();
    if (!brush_.none) {
      shape(cr_, l, t, w, h, cw, ch);
      SetColor(cr_, brush_.color);
      cairo_fill(cr_);
    }
    if (!pen_.none) {
      const double inset = pen_.width / 2;
      shape(cr_, l + inset, t + inset, w - pen_.width, h - pen_.width, cw, ch);
      StrokeWithPen();
    }
  }

  static void RectPath(cairo_t* cr, double l, double t, double w, double h, double, double) {
    cairo_rectangle(cr, l, t, w, h);
  }
  static void EllipsePath(cairo_t* cr, double l, double t, double w, double h, double, double) {
    if (w <= 0 || h <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, l + w / 2, t + h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
  }
  static void RoundPath(cairo_t* cr, double l, double t, double w, double h, double cw, double ch) {
    const double rx = std::min(cw / 2, w / 2), ry = std::min(ch / 2, h / 2);
    if (rx <= 0 || ry <= 0) return RectPath(cr, l, t, w, h, 0, 0);
    cairo_new_sub_path(cr);
    const double corners[4][3] = {{l + w - rx, t + ry, -M_PI / 2}, {l + w - rx, t + h - ry, 0},
                                  {l + rx, t + h - ry, M_PI / 2}, {l + rx, t + ry, M_PI}};
    for (const auto& c : corners) {
      cairo_save(cr);
      cairo_translate(cr, c[0], c[1]);
      cairo_scale(cr, rx, ry);
      cairo_arc(cr, 0, 0, 1, c[2], c[2] + M_PI / 2);
      cairo_restore(cr);
    }
    cairo_close_path(cr);
  }

  bool Box(uint32_t type, const Reader& r) {
    if (!r.Has(type == kRoundRect ? 32 : 24)) return false;
    const double l = r.S(8), t = r.S(12), w = r.S(16) + 1.0 - l, h = r.S(20) + 1.0 - t;
    if (type == kRectangle) FillAndStroke(RectPath, l, t, w, h, 0, 0);
    if (type == kEllipse) FillAndStroke(EllipsePath, l, t, w, h, 0, 0);
    if (type == kRoundRect) FillAndStroke(RoundPath, l, t, w, h, r.S(24), r.S(28));
    return true;
  }

  bool Polygon(const Reader& r) {
    const uint32_t n = r.U(24);
    if (n == 0 || n > (r.size - 28) / 8) return false;
    Logical();
    auto path = [&](double inset) {
      for (uint32_t i = 0; i < n; ++i) {
        const double x = r.S(28 + 8 * i) + inset, y = r.S(32 + 8 * i) + inset;
        i == 0 ? cairo_move_to(cr_, x, y) : cairo_line_to(cr_, x, y);
      }
      cairo_close_path(cr_);
    };
    if (!brush_.none) {
      path(0);
      cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
      SetColor(cr_, brush_.color);
      cairo_fill(cr_);
    }
    if (!pen_.none) {
      path(0.5);
      StrokeWithPen();
    }
    return true;
  }

  // Region data at `at` within the record: header and rectangles.
  bool RegionPath(const Reader& r, uint32_t at, uint32_t bytes) {
    if (bytes < 32 || at + bytes > r.size) return false;
    const uint32_t count = r.U(at + 8);
    if (count > (bytes - 32) / 16) return false;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t p = at + 32 + 16 * i;
      cairo_rectangle(cr_, r.S(p), r.S(p + 4), r.S(p + 8) - r.S(p), r.S(p + 12) - r.S(p + 4));
    }
    return true;
  }

  bool Region(uint32_t type, const Reader& r) {
    const uint32_t bytes = r.U(24);
    Brush b = brush_;
    uint32_t at = 28;
    if (type == kFillRgn) {
      auto it = objects_.find(r.U(28));
      if (it == objects_.end() || it->second.kind != 2) return false;
      b = it->second.brush;
      at = 32;
    }
    Logical();
    if (!RegionPath(r, at, bytes)) return false;
    if (b.none) {
      cairo_new_path(cr_);
      return true;
    }
    SetColor(cr_, b.color);
    cairo_fill(cr_);
    return true;
  }

  // The clip is in canvas pixels, apart from the window origin.
  bool Clip(const Reader& r) {
    const uint32_t bytes = r.U(8);
    cairo_set_matrix(cr_, &base_);
    cairo_reset_clip(cr_);
    if (bytes == 0) return true;
    if (!RegionPath(r, 16, bytes)) return false;
    cairo_clip(cr_);
    return true;
  }

  bool Text(const Reader& r) {
    if (!r.Has(76)) return false;
    const int32_t x = r.S(36), y = r.S(40);
    const uint32_t n = r.U(44), offString = r.U(48), offDx = r.U(72);
    if (n == 0) return true;
    if (n > 65536 || offString + 2 * uint64_t(n) > r.size || offDx + 4 * uint64_t(n) > r.size) return false;
    const win::LOGFONTA& lf = font_.lf;
    const gfx::Font* font = gdi::FontForLogFont(lf);
    if (!font) return false;
    const int32_t size = gfx::GetFontSize(*font);
    FT_Face face = FaceOfFile(gfx::FontFilePath(*font));
    if (!face) return false;
    const gfx::FontMetrics m = gfx::GetFontMetrics(*font);
    double total = 0;
    for (uint32_t i = 0; i < n; ++i) total += r.S(offDx + 4 * i);
    double left = x;
    if ((align_ & 6) == 6) left = x - total / 2;
    else if (align_ & 2) left = x - total;
    double baseline = y + m.ascent;
    if ((align_ & 24) == 24) baseline = y;
    else if (align_ & 8) baseline = y - m.descent;
    Logical();
    if (bkMode_ == 2) {
      SetColor(cr_, back_);
      cairo_rectangle(cr_, left, baseline - m.ascent, total, m.ascent + m.descent);
      cairo_fill(cr_);
    }
    std::vector<cairo_glyph_t> glyphs;
    double pen = left;
    for (uint32_t i = 0; i < n; ++i) {
      const char16_t c = char16_t(LoadLE16(&r.b[r.at + offString + 2 * i]));
      glyphs.push_back(cairo_glyph_t{FT_Get_Char_Index(face, c), pen, baseline});
      pen += r.S(offDx + 4 * i);
    }
    cairo_set_font_face(cr_, CairoFace(face));
    cairo_set_font_size(cr_, size);
    SetColor(cr_, text_);
    cairo_show_glyphs(cr_, glyphs.data(), int(glyphs.size()));
    if (lf.lfUnderline) {
      cairo_rectangle(cr_, left, baseline + 1, total, 1);
      cairo_fill(cr_);
    }
    return true;
  }

  // The recorder's copies: 32-bit rows, bottom-up, copied as they are.
  bool Bits(const Reader& r) {
    if (!r.Has(80) || r.U(68) != kSrcCopy) return false;
    const int32_t x = r.S(24), y = r.S(28), sx = r.S(32), sy = r.S(36), sw = r.S(40), sh = r.S(44);
    const uint32_t offBmi = r.U(48), offBits = r.U(56), cbBits = r.U(60);
    const int32_t dw = r.S(72), dh = r.S(76);
    if (offBmi + 40 > r.size) return false;
    const int32_t w = r.S(offBmi + 4), h = r.S(offBmi + 8);
    const uint32_t depth = LoadLE16(&r.b[r.at + offBmi + 14]);
    if (depth != 32 || r.U(offBmi + 16) != 0 || w <= 0 || h <= 0 || w > 32767 || h > 32767) return false;
    if (cbBits < uint64_t(w) * uint64_t(h) * 4 || offBits + uint64_t(w) * uint64_t(h) * 4 > r.size) return false;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || sx < 0 || sy < 0 || sx + sw > w || sy + sh > h) return false;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sw, sh);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(image);
      return false;
    }
    cairo_surface_flush(image);
    uint8_t* data = cairo_image_surface_get_data(image);
    const int32_t stride = cairo_image_surface_get_stride(image);
    for (int32_t v = 0; v < sh; ++v) {
      const int32_t row = h - 1 - (sy + v);  // bottom-up rows
      for (int32_t u = 0; u < sw; ++u) {
        const uint32_t px = LoadLE32(&r.b[r.at + offBits + (size_t(row) * size_t(w) + size_t(sx + u)) * 4]);
        std::memcpy(data + size_t(v) * size_t(stride) + size_t(u) * 4, &px, 4);
      }
    }
    cairo_surface_mark_dirty(image);
    Logical();
    cairo_save(cr_);
    cairo_rectangle(cr_, x, y, dw, dh);
    cairo_clip(cr_);
    cairo_translate(cr_, x, y);
    cairo_scale(cr_, double(dw) / sw, double(dh) / sh);
    cairo_set_source_surface(cr_, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_surface_destroy(image);
    return true;
  }

  struct Point {
    double x, y;
  };
  struct Segment {
    Point from, to;
    bool move;
  };

  cairo_t* cr_;
  cairo_matrix_t base_{};
  int32_t orgX_ = 0, orgY_ = 0;
  uint32_t bkMode_ = 2, align_ = 0, text_ = 0, back_ = 0xFFFFFF;
  Point at_{0, 0};
  bool inPath_ = false;
  std::vector<Segment> path_;
  Pen pen_;
  Brush brush_;
  Font font_;
  std::map<uint32_t, Object> objects_;
};

// Checks without drawing: a recording surface takes the strokes.
bool Playable(const std::vector<uint8_t>& metafile) {
  cairo_surface_t* probe = cairo_recording_surface_create(CAIRO_CONTENT_COLOR, nullptr);
  cairo_t* cr = cairo_create(probe);
  PagePlayer player(cr);
  const bool ok = player.Play(metafile);
  cairo_destroy(cr);
  cairo_surface_destroy(probe);
  return ok;
}

void DrawImage(cairo_t* cr, const gfx::Surface& pixels) {
  const int32_t w = pixels.Width(), h = pixels.Height();
  if (w < 1 || h < 1) return;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return;
  }
  cairo_surface_flush(image);
  uint8_t* data = cairo_image_surface_get_data(image);
  const int32_t stride = cairo_image_surface_get_stride(image);
  for (int32_t v = 0; v < h; ++v) std::memcpy(data + size_t(v) * size_t(stride), pixels.Row(v), size_t(w) * 4);
  cairo_surface_mark_dirty(image);
  cairo_save(cr);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
}

}  // namespace

bool PageIsVector(const std::vector<uint8_t>& metafile) { return Playable(metafile); }

bool DrawRecordedPage(cairo_t* cr, const std::vector<uint8_t>& metafile, const gfx::Surface& pixels) {
  if (PageIsVector(metafile)) {
    PagePlayer player(cr);
    player.Play(metafile);
    return true;
  }
  DrawImage(cr, pixels);
  return false;
}

}  // namespace print
