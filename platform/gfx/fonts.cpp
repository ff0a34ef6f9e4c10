// Faces come from a fixed set of font files (Liberation 2 and DejaVu Sans,
// from their Debian packages) through a fontconfig configuration that sees
// only them, whatever else the machine has and its FONTCONFIG_FILE say, so a
// drawing gives the same pixels everywhere; they are opened once per file; a Font is a face
// at one size and style with its glyphs rendered one-bit on first use. All of
// it is kept until the process ends (the layer runs its drawing on one
// thread, so the caches take no lock).
#include "platform/gfx/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/base/errors.h"
#include "platform/text/charsets.h"

namespace gfx {

struct StoredGlyph {
  GlyphMask mask{};
  std::vector<uint8_t> bits;
  std::vector<uint8_t> coverage;  // made the first time the glyph is drawn smooth
  bool ok = false;
  bool coverageTried = false;
};

class Font {
 public:
  FT_Face face = nullptr;
  int16_t size = 12;
  uint8_t style = 0;
  bool fakeBold = false;
  bool fakeItalic = false;
  std::string family, path;
  FontMetrics metrics{};
  std::map<char32_t, std::unique_ptr<StoredGlyph>> glyphs;
};

namespace {

// The libraries and every opened face, released at process exit so that
// leak checks see a clean end.
struct Libraries {
  FT_Library ft = nullptr;
  std::map<std::pair<std::string, int>, FT_Face> faces;
  FcConfig* config = nullptr;
  bool configTried = false;
  ~Libraries() {
    for (auto& entry : faces) FT_Done_Face(entry.second);
    if (ft) FT_Done_FreeType(ft);
    if (config) {
      FcConfigDestroy(config);
      FcFini();
    }
  }
};

Libraries& Libs() {
  static Libraries libs;
  return libs;
}

FT_Library Library() {
  Libraries& l = Libs();
  if (!l.ft) {
    if (FT_Init_FreeType(&l.ft)) {
      l.ft = nullptr;
    } else {
      // The hinting interpreter is fixed, not left to FreeType's build.
      FT_UInt version = TT_INTERPRETER_VERSION_40;
      FT_Property_Set(l.ft, "truetype", "interpreter-version", &version);
    }
  }
  return l.ft;
}

// The faces the layer draws with: the classic names map onto these families.
constexpr const char* kFontFiles[] = {
    QZ_FONTS_LIBERATION "/LiberationSans-Regular.ttf",  QZ_FONTS_LIBERATION "/LiberationSans-Bold.ttf",
    QZ_FONTS_LIBERATION "/LiberationSans-Italic.ttf",   QZ_FONTS_LIBERATION "/LiberationSans-BoldItalic.ttf",
    QZ_FONTS_LIBERATION "/LiberationSerif-Regular.ttf", QZ_FONTS_LIBERATION "/LiberationSerif-Bold.ttf",
    QZ_FONTS_LIBERATION "/LiberationSerif-Italic.ttf",  QZ_FONTS_LIBERATION "/LiberationSerif-BoldItalic.ttf",
    QZ_FONTS_LIBERATION "/LiberationMono-Regular.ttf",  QZ_FONTS_LIBERATION "/LiberationMono-Bold.ttf",
    QZ_FONTS_LIBERATION "/LiberationMono-Italic.ttf",   QZ_FONTS_LIBERATION "/LiberationMono-BoldItalic.ttf",
    QZ_FONTS_DEJAVU "/DejaVuSans.ttf",                  QZ_FONTS_DEJAVU "/DejaVuSans-Bold.ttf",
    QZ_FONTS_DEJAVU "/DejaVuSans-Oblique.ttf",          QZ_FONTS_DEJAVU "/DejaVuSans-BoldOblique.ttf",
};

// The layer's private configuration: those files (or the folder QZ_FONTS_DIR
// names) and no rules. A missing file leaves the configuration unmade, so
// text fails visibly rather than drawing with another face.
FcConfig* Config() {
  Libraries& l = Libs();
  if (!l.configTried) {
    l.configTried = true;
    FcConfig* config = FcConfigCreate();
    bool ok = config != nullptr;
    const char* dir = std::getenv("QZ_FONTS_DIR");
    if (ok && dir && *dir) {
      ok = FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(dir));
    } else {
      for (const char* file : kFontFiles)
        if (ok) ok = FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file));
    }
    if (ok) l.config = config;
    else if (config) FcConfigDestroy(config);
  }
  return l.config;
}

// The system's classic names and the shipped family each stands for, with
// the family to fall back to (the private configuration has no generic
// aliases of its own).
struct NameMap {
  const char* name;
  const char* family;
  const char* generic;
};
constexpr NameMap kNames[] = {
    {"geneva", "Liberation Sans", "Liberation Sans"},
    {"helvetica", "Liberation Sans", "Liberation Sans"},
    {"arial", "Liberation Sans", "Liberation Sans"},
    {"ms sans serif", "Liberation Sans", "Liberation Sans"},
    {"ms shell dlg", "Liberation Sans", "Liberation Sans"},
    {"chicago", "Liberation Sans", "Liberation Sans"},
    {"system", "Liberation Sans", "Liberation Sans"},
    {"tahoma", "Liberation Sans", "Liberation Sans"},
    {"times", "Liberation Serif", "Liberation Serif"},
    {"times new roman", "Liberation Serif", "Liberation Serif"},
    {"new york", "Liberation Serif", "Liberation Serif"},
    {"ms serif", "Liberation Serif", "Liberation Serif"},
    {"courier", "Liberation Mono", "Liberation Mono"},
    {"courier new", "Liberation Mono", "Liberation Mono"},
    {"monaco", "Liberation Mono", "Liberation Mono"},
};

std::string Folded(std::string_view name) {
  std::string s;
  for (char c : name) s += char(FoldAnsiCase(uint8_t(c)));
  return s;
}

struct Match {
  std::string path, family;
  int index = 0;
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
};

bool MatchFace(std::string_view name, uint8_t style, Match* out) {
  FcConfig* config = Config();
  if (!config) return false;
  FcPattern* pat = FcPatternCreate();
  std::string folded = Folded(name);
  const char* generic = "DejaVu Sans";
  bool mapped = false;
  for (const NameMap& m : kNames) {
    if (folded == m.name) {
      FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(m.family));
      generic = m.generic;
      mapped = true;
      break;
    }
  }
  if (!mapped && !name.empty()) {
    std::string utf8 = AnsiToUtf8(name);
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
  }
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
  FcPatternAddInteger(pat, FC_WEIGHT, style & kBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, style & kItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(config, pat, &result);
  FcPatternDestroy(pat);
  if (!found) return false;
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch;
  if (ok) {
    out->path = reinterpret_cast<const char*>(file);
    if (FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch)
      out->family = reinterpret_cast<const char*>(family);
    FcPatternGetInteger(found, FC_INDEX, 0, &out->index);
    FcPatternGetInteger(found, FC_WEIGHT, 0, &out->weight);
    FcPatternGetInteger(found, FC_SLANT, 0, &out->slant);
  }
  FcPatternDestroy(found);
  return ok;
}

FT_Face OpenFace(const Match& m) {
  auto& faces = Libs().faces;
  auto key = std::make_pair(m.path, m.index);
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  FT_Face face = nullptr;
  if (!Library() || FT_New_Face(Library(), m.path.c_str(), m.index, &face)) return nullptr;
  faces[key] = face;
  return face;
}

int16_t Pixels26(FT_Pos v) { return int16_t((v + 63) >> 6); }  // 26.6, rounded up

// Selects the font's size and slant on its (shared) face before any use.
bool Prepare(const Font& f) {
  if (FT_Set_Pixel_Sizes(f.face, 0, FT_UInt(f.size))) return false;
  FT_Matrix shear{0x10000, f.fakeItalic ? 0x3000 : 0, 0, 0x10000};
  FT_Set_Transform(f.face, &shear, nullptr);
  return true;
}

int16_t StyleExtra(const Font& f) {
  return int16_t((f.fakeBold ? 1 : 0) + (f.style & kExtend ? 1 : 0) -
                 (f.style & kCondense ? 1 : 0));
}

bool Render(const Font& f, char32_t c, StoredGlyph* g) {
  if (!Prepare(f)) return false;
  if (FT_Load_Char(f.face, FT_ULong(c), FT_LOAD_TARGET_MONO)) return false;
  FT_GlyphSlot slot = f.face->glyph;
  // A synthesised bold widens by the toolbox's one pixel (StyleExtra), not by
  // what emboldening adds to the advance.
  int32_t advance = int32_t((slot->advance.x + 32) >> 6);
  if (f.fakeBold) FT_GlyphSlot_Embolden(slot);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO)) return false;
  const FT_Bitmap& bm = slot->bitmap;
  int32_t rowBytes = int32_t((bm.width + 7) / 8);
  g->bits.assign(size_t(rowBytes) * bm.rows, 0);
  for (uint32_t y = 0; y < bm.rows; ++y) {
    const uint8_t* from = bm.buffer + int64_t(y) * bm.pitch;
    std::copy(from, from + rowBytes, g->bits.begin() + int64_t(y) * rowBytes);
  }
  g->mask = GlyphMask{int16_t(slot->bitmap_left), int16_t(slot->bitmap_top), int16_t(bm.width),
                      int16_t(bm.rows), int16_t(rowBytes),
                      int16_t(std::max(0, advance + StyleExtra(f))), nullptr, 0, 0, 0, 0, nullptr};
  g->mask.bits = g->bits.data();
  return true;
}

// The anti-aliased image of the same hinted outline as the mask: the glyph
// loaded with the same flags, rendered in grey levels instead.
void RenderCoverage(const Font& f, char32_t c, StoredGlyph* g) {
  if (!Prepare(f) || FT_Load_Char(f.face, FT_ULong(c), FT_LOAD_TARGET_MONO)) return;
  FT_GlyphSlot slot = f.face->glyph;
  if (f.fakeBold) FT_GlyphSlot_Embolden(slot);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) return;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.num_grays != 256) return;
  g->coverage.assign(size_t(bm.width) * bm.rows, 0);
  for (uint32_t y = 0; y < bm.rows; ++y) {
    const uint8_t* from = bm.buffer + int64_t(y) * bm.pitch;
    std::copy(from, from + bm.width, g->coverage.begin() + int64_t(y) * bm.width);
  }
  g->mask.smoothLeft = int16_t(slot->bitmap_left);
  g->mask.smoothTop = int16_t(slot->bitmap_top);
  g->mask.smoothWidth = int16_t(bm.width);
  g->mask.smoothRows = int16_t(bm.rows);
  if (!g->coverage.empty()) g->mask.coverage = g->coverage.data();
}

}  // namespace

OSErr FindFont(std::string_view name, int16_t size, uint8_t style, const Font** out) {
  static std::map<std::tuple<std::string, int16_t, uint8_t>, std::unique_ptr<Font>> fonts;
  if (size <= 0) size = 12;
  size = std::min(size, kMaxFontSize);
  auto key = std::make_tuple(Folded(name), size, style);
  auto it = fonts.find(key);
  if (it != fonts.end()) {
    *out = it->second.get();
    return qzerr::kNone;
  }
  Match m;
  if (!MatchFace(name, style, &m)) return qzerr::kResourceNotFound;
  FT_Face face = OpenFace(m);
  if (!face) return qzerr::kResourceNotFound;
  auto f = std::make_unique<Font>();
  f->face = face;
  f->size = size;
  f->style = style;
  f->family = m.family;
  f->path = m.path;
  f->fakeBold = (style & kBold) && m.weight < FC_WEIGHT_BOLD;
  f->fakeItalic = (style & kItalic) && m.slant == FC_SLANT_ROMAN;
  if (!Prepare(*f)) return qzerr::kResourceNotFound;
  const FT_Size_Metrics& sm = face->size->metrics;
  f->metrics.ascent = Pixels26(sm.ascender);
  f->metrics.descent = Pixels26(-sm.descender);
  f->metrics.leading = int16_t(std::max(0, Pixels26(sm.height) - f->metrics.ascent - f->metrics.descent));
  f->metrics.widMax = int16_t(Pixels26(sm.max_advance) + StyleExtra(*f));
  *out = f.get();
  fonts[key] = std::move(f);
  return qzerr::kNone;
}

namespace {

StoredGlyph* Stored(const Font& font, char32_t c) {
  Font& f = const_cast<Font&>(font);  // the glyph cache fills lazily
  auto it = f.glyphs.find(c);
  if (it == f.glyphs.end()) {
    auto g = std::make_unique<StoredGlyph>();
    g->ok = Render(f, c, g.get());
    it = f.glyphs.emplace(c, std::move(g)).first;
  }
  return it->second->ok ? it->second.get() : nullptr;
}

}  // namespace

const GlyphMask* GetGlyph(const Font& font, char32_t c) {
  StoredGlyph* g = Stored(font, c);
  return g ? &g->mask : nullptr;
}

const GlyphMask* GetSmoothGlyph(const Font& font, char32_t c) {
  StoredGlyph* g = Stored(font, c);
  if (!g) return nullptr;
  if (!g->coverageTried && font.size <= kMaxSmoothFontSize) RenderCoverage(font, c, g);
  g->coverageTried = true;
  return &g->mask;
}

FontMetrics GetFontMetrics(const Font& font) { return font.metrics; }
int16_t GetFontSize(const Font& font) { return font.size; }
uint8_t GetFontStyle(const Font& font) { return font.style; }

int32_t CharWidth(const Font& font, char32_t c) {
  const GlyphMask* g = GetGlyph(font, c);
  return g ? g->advance : 0;
}

int32_t MeasureText(const Font& font, std::u16string_view text) {
  int32_t width = 0;
  for (char16_t c : text) width += CharWidth(font, c);
  return width;
}

std::string FontFamilyName(const Font& font) { return font.family; }
std::string FontFilePath(const Font& font) { return font.path; }

std::vector<FontFamilyEntry> ListFontFamilies() {
  std::vector<FontFamilyEntry> families;
  FcConfig* config = Config();
  if (!config) return families;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SCALABLE, nullptr);
  FcFontSet* set = pattern && objects ? FcFontList(config, pattern, objects) : nullptr;
  std::map<std::string, bool> seen;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || !family) continue;
    FcBool scalable = FcFalse;
    FcPatternGetBool(set->fonts[i], FC_SCALABLE, 0, &scalable);
    bool& entry = seen[reinterpret_cast<const char*>(family)];
    entry = entry || scalable == FcTrue;
  }
  if (set) FcFontSetDestroy(set);
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  for (const auto& [name, scalable] : seen) families.push_back(FontFamilyEntry{name, scalable});
  return families;
}

}  // namespace gfx
