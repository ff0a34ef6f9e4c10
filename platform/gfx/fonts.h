// Fonts: a face found by name among the layer's fixed font files (Liberation 2
// and DejaVu Sans, through a private fontconfig configuration), sized and styled, with its
// metrics and glyph advances from FreeType. The system's classic names map to
// shipped faces ("Geneva", "Helvetica", "Arial", "MS Sans Serif", "Chicago"
// and "System" to a sans face; "Times", "New York" to a serif face; "Courier",
// "Monaco" to a monospaced face); other names go to fontconfig as they are,
// and a name it does not know gets DejaVu Sans, so a lookup only fails when
// the font folder cannot be read.
//
// Sizes are pixels per em (a point is a pixel here); size 0 or less means 12.
// Sizes past kMaxFontSize are drawn at kMaxFontSize: a size from a damaged
// style record (tens of thousands of points) would otherwise render glyphs of
// hundreds of megabytes each.
// Glyphs are hinted for one-bit output, so metrics and pixels repeat exactly;
// each also has an anti-aliased image of the same hinted outline, for text
// drawn smooth (the metrics are the same either way).
// Fonts live in a process-wide cache until the process ends; callers keep
// plain pointers.
//
// Errors: kResourceNotFound when no face file can be found or opened.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace gfx {

// Style bits, the toolbox's face values.
enum FontStyleBit : uint8_t {
  kBold = 1, kItalic = 2, kUnderline = 4, kOutline = 8, kShadow = 16,
  kCondense = 32, kExtend = 64,
};

struct FontMetrics {
  int16_t ascent;   // pixels above the baseline
  int16_t descent;  // pixels below it
  int16_t leading;  // pixels between the descent of a line and the next ascent
  int16_t widMax;   // the widest advance
};

class Font;

constexpr int16_t kMaxFontSize = 2048;
OSErr FindFont(std::string_view name, int16_t size, uint8_t style, const Font** out);

FontMetrics GetFontMetrics(const Font& font);
int16_t GetFontSize(const Font& font);
uint8_t GetFontStyle(const Font& font);
// A glyph's one-bit mask (most significant bit leftmost, set = ink) placed
// relative to the pen on the baseline: its top-left pixel is at
// (pen.h + left, baseline - top).
struct GlyphMask {
  int16_t left, top;
  int16_t width, rows;
  int16_t rowBytes;
  int16_t advance;           // pixels, style effects included
  const uint8_t* bits;       // rows x rowBytes; owned by the font
  // The anti-aliased image (GetSmoothGlyph): one byte of coverage (0 none,
  // 255 full) per pixel, smoothRows x smoothWidth, placed as the mask is.
  int16_t smoothLeft, smoothTop;
  int16_t smoothWidth, smoothRows;
  const uint8_t* coverage;   // owned by the font; null when it has none
};

// Null only when the font cannot render the character at all (then the
// caller skips it); a character the face lacks gives its missing-glyph box.
const GlyphMask* GetGlyph(const Font& font, char32_t c);
// The same with the anti-aliased image made (coverage stays null for sizes
// past kMaxSmoothFontSize, which draw one-bit: the image would cost the
// square of the size in bytes, for edges that hardly show there).
constexpr int16_t kMaxSmoothFontSize = 256;
const GlyphMask* GetSmoothGlyph(const Font& font, char32_t c);

// Advance widths in pixels, style effects included: a bold or italic the face
// itself lacks is synthesised and bold then adds 1; condense takes 1 away and
// extend adds 1. Outline and shadow draw as plain.
int32_t CharWidth(const Font& font, char32_t c);
// One character per UTF-16 unit: the system's character sets all lie in the
// basic plane.
int32_t MeasureText(const Font& font, std::u16string_view text);
// The family and file the font resolved to, for diagnosis.
std::string FontFamilyName(const Font& font);
std::string FontFilePath(const Font& font);

// The families of the layer's fonts, each once under fontconfig's first name for it
// (UTF-8), sorted by name. A family is scalable when any of its faces is an
// outline face. Empty when fontconfig cannot start.
struct FontFamilyEntry {
  std::string name;
  bool scalable;
};
std::vector<FontFamilyEntry> ListFontFamilies();

}  // namespace gfx
