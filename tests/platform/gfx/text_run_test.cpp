/*
 * Checks font lookup, text measurement and drawing of runs without relying on exact glyph shapes.
 * Find returns a font pointer, which is then measured or passed to DrawTextRun with a baseline
 * point, a mode and inks. Drawing is judged by counting pixels of known colours, by comparing with
 * a blank or unclipped surface, or by setting smooth output against the one-bit run. Expected
 * boxes and totals come from the font's own metrics, so they hold for whichever face the lookup
 * settles on.
 */
#include "platform/gfx/text_run.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/base/errors.h"
#include "platform/gfx/surface_compare.h"

namespace gfx {
namespace {

const Font* Find(const char* name, int16_t size, uint8_t style = 0) {
  const Font* f = nullptr;
  // A failed lookup is recorded but does not stop the caller, so code that goes on to use the
  // pointer may want its own null check.
  EXPECT_EQ(FindFont(name, size, style, &f), qzerr::kNone) << name;
  return f;
}

TEST(TextRunTest, ClassicNamesFindFacesWithSaneMetrics) {
  // The last name is meant to match nothing; the lookup must still succeed and deliver a usable
  // face.
  for (const char* name : {"Geneva", "Helvetica", "Times", "Courier", "Arial", "MS Sans Serif",
                           "no such face at all"}) {
    const Font* f = Find(name, 12);
    ASSERT_NE(f, nullptr);
    FontMetrics m = GetFontMetrics(*f);
    EXPECT_GE(m.ascent, 8) << name;
    EXPECT_LE(m.ascent, 14) << name;
    EXPECT_GE(m.descent, 1) << name;
    EXPECT_GE(m.leading, 0) << name;
    EXPECT_GE(m.widMax, CharWidth(*f, U'W')) << name;
    // The width of a run is the plain sum of its characters' widths, with no kerning between them.
    EXPECT_EQ(MeasureText(*f, u"Wim"), CharWidth(*f, U'W') + CharWidth(*f, U'i') + CharWidth(*f, U'm'));
  }
  const Font* mono = Find("Courier", 12);
  EXPECT_EQ(CharWidth(*mono, U'i'), CharWidth(*mono, U'W'));
  const Font* sans = Find("geneva", 12);
  EXPECT_LT(CharWidth(*sans, U'i'), CharWidth(*sans, U'W'));
  // Compares the pointers, so both spellings must lead to the same Font object.
  EXPECT_EQ(Find("GENEVA", 12), sans);  // names fold case; fonts are cached
  EXPECT_GT(GetFontMetrics(*Find("Geneva", 24)).ascent, GetFontMetrics(*sans).ascent);
  // Size 0 stands for the default of 12.
  EXPECT_EQ(GetFontSize(*Find("Geneva", 0)), 12);
  const Font* bold = Find("Geneva", 12, kBold);
  // Bold comes from a different font file but still reports the same family name.
  EXPECT_NE(FontFilePath(*bold), FontFilePath(*sans));  // the face's own bold
  EXPECT_EQ(FontFamilyName(*bold), FontFamilyName(*sans));
}

TEST(TextRunTest, GlyphsDrawInThePenColourOnlyAndXorUndoes) {
  const Font* f = Find("Geneva", 18);
  Surface s, blank;
  ASSERT_EQ(s.Create(80, 30, 0x00FF00), qzerr::kNone);
  ASSERT_EQ(blank.Create(80, 30, 0x00FF00), qzerr::kNone);
  InkColors ink{0xFF0000, 0x0000FF, 0};
  // The point is the baseline at row 20 and the left end at column 4; the rectangles counted below
  // are split at that row and column.
  int32_t advance = DrawTextRun(s, *f, Point{20, 4}, u"Hg", kSrcOr, ink, nullptr);
  EXPECT_EQ(advance, MeasureText(*f, u"Hg"));
  int32_t inked = CountPixelsOfColor(s, s.Bounds(), 0xFF0000);
  EXPECT_GT(inked, 20);
  // Red and green together account for the whole surface, so there is neither a blended shade nor
  // any of the blue back colour, which this mode must not paint.
  EXPECT_EQ(inked + CountPixelsOfColor(s, s.Bounds(), 0x00FF00), 80 * 30);  // no grey edges
  // Ink lies around the baseline: above it for H, below it for g's tail.
  EXPECT_GT(CountPixelsOfColor(s, Rect{0, 0, 20, 80}, 0xFF0000), 0);
  EXPECT_GT(CountPixelsOfColor(s, Rect{20, 0, 30, 80}, 0xFF0000), 0);
  EXPECT_EQ(CountPixelsOfColor(s, Rect{0, 0, 30, 4}, 0xFF0000), 0);

  Surface x;
  ASSERT_EQ(x.Create(80, 30, 0x00FF00), qzerr::kNone);
  DrawTextRun(x, *f, Point{20, 4}, u"Hg", kSrcXor, ink, nullptr);
  // Without this check, a run that drew nothing would also pass the comparison with the blank
  // surface below.
  EXPECT_GT(CountDifferentPixels(x, blank, x.Bounds()), 20);
  DrawTextRun(x, *f, Point{20, 4}, u"Hg", kSrcXor, ink, nullptr);
  EXPECT_TRUE(SurfacesEqual(x, blank));
}

TEST(TextRunTest, CopyModePaintsTheBoxBehindTheRunAndClipsHold) {
  const Font* f = Find("Times", 14);
  FontMetrics m = GetFontMetrics(*f);
  Surface s;
  ASSERT_EQ(s.Create(60, 30, 0x00FF00), qzerr::kNone);
  InkColors ink{0xFF0000, 0x0000FF, 0};
  int32_t advance = DrawTextRun(s, *f, Point{20, 2}, u"ab", kSrcCopy, ink, nullptr);
  // The box goes from ascent above the baseline to descent below it and is as wide as the advance;
  // leading is not part of it.
  Rect box{int16_t(20 - m.ascent), 2, int16_t(20 + m.descent), int16_t(2 + advance)};
  int32_t boxPixels = (box.bottom - box.top) * (box.right - box.left);
  // Fore and back pixels must add up to the full box, so none of the green underneath shows
  // through.
  EXPECT_EQ(CountPixelsOfColor(s, box, 0xFF0000) + CountPixelsOfColor(s, box, 0x0000FF), boxPixels);
  EXPECT_GT(CountPixelsOfColor(s, box, 0x0000FF), boxPixels / 3);

  Surface clipped;
  ASSERT_EQ(clipped.Create(60, 30, 0x00FF00), qzerr::kNone);
  Region left(Rect{0, 0, 30, 8});
  DrawTextRun(clipped, *f, Point{20, 2}, u"ab", kSrcCopy, ink, &left);
  // The clip ends at column 8, so the other 52 columns of 30 rows must still be green. Inside it
  // the pixels have to equal those of the unclipped run in s.
  EXPECT_EQ(CountPixelsOfColor(clipped, Rect{0, 8, 30, 60}, 0x00FF00), 30 * 52);
  EXPECT_EQ(CountDifferentPixels(clipped, s, Rect{0, 0, 30, 8}), 0);
}

// Only the part of the run a clip lets show is composed; what shows is the
// same as the whole run cut to the clip, whichever sides the clip cuts.
TEST(TextRunTest, AClippedRunShowsTheWholeRunCutToTheClip) {
  const Font* f = Find("Helvetica", 24, kUnderline);
  InkColors ink{0x000000, 0xFFFFFF, 0};
  Surface whole;
  ASSERT_EQ(whole.Create(90, 40, kWhite), qzerr::kNone);
  DrawTextRun(whole, *f, Point{28, 4}, u"Wgj_", kSrcOr, ink, nullptr);
  // With the baseline at row 28 these are a cut inside the run, the full surface, two rows just
  // below the baseline, a rectangle reaching beyond the surface at the top and right, and a small
  // piece in the lower left corner.
  const Rect clips[] = {{10, 15, 31, 40}, {0, 0, 40, 90}, {29, 0, 31, 90}, {-50, 60, 12, 200}, {35, 0, 40, 5}};
  for (const Rect& c : clips) {
    Surface cut;
    ASSERT_EQ(cut.Create(90, 40, kWhite), qzerr::kNone);
    const Region clip(c);
    DrawTextRun(cut, *f, Point{28, 4}, u"Wgj_", kSrcOr, ink, &clip);
    for (int v = 0; v < 40; ++v)
      for (int h = 0; h < 90; ++h) {
        const bool inside = clip.Contains(Point{int16_t(v), int16_t(h)});
        ASSERT_EQ(cut.PixelAt(h, v), inside ? whole.PixelAt(h, v) : kWhite) << h << "," << v << " clip top " << c.top;
      }
  }
}

// Smooth text blends the fore colour into what is there by each pixel's
// coverage: "or" runs leave the rest alone, copy runs lay it over the back
// colour across the box, and the advance and the box are the one-bit run's.
// Exclusive-or keeps one-bit glyphs so that a second run still undoes it.
TEST(TextRunTest, SmoothRunsBlendByCoverageWithTheOneBitRunsMetrics) {
  const Font* f = Find("Geneva", 18, kBold);
  // The back colour is blue while the surface is white, so in copy mode a pixel of the sharp run
  // that is no longer white must belong to its box.
  const InkColors ink{0x000000, 0x0000FF, 0};
  struct Case {
    int16_t mode;
    Color under;  // what the run is laid over
  };
  for (const Case c : {Case{kSrcOr, 0xFFFFFF}, Case{kSrcCopy, 0xFFFFFF}}) {
    Surface sharp, smooth;
    ASSERT_EQ(sharp.Create(80, 30, c.under), qzerr::kNone);
    ASSERT_EQ(smooth.Create(80, 30, c.under), qzerr::kNone);
    const int32_t a = DrawTextRun(sharp, *f, Point{20, 4}, u"Hog", c.mode, ink, nullptr);
    // The last argument asks for smoothing; it must not alter the advance, or text would shift
    // when smoothing is switched on.
    EXPECT_EQ(DrawTextRun(smooth, *f, Point{20, 4}, u"Hog", c.mode, ink, nullptr, true), a);
    int32_t full = 0, partial = 0;
    for (int v = 0; v < 30; ++v)
      for (int h = 0; h < 80; ++h) {
        const Color p = smooth.PixelAt(h, v) & kColorMask;
        // The colour a smooth pixel is blended over: the back colour inside the copy box,
        // otherwise what the surface held before. Coverage may then yield any shade from there to
        // the fore colour.
        const Color base = c.mode == kSrcCopy && sharp.PixelAt(h, v) != c.under ? ink.back : c.under;
        ASSERT_TRUE(ColorBetween(p, base, ink.fore)) << h << "," << v << " mode " << c.mode;
        if (p == ink.fore) ++full;
        else if (p != base) ++partial;
        // Nothing outside what the one-bit run touched (its box in copy mode).
        if (sharp.PixelAt(h, v) == c.under && c.mode == kSrcCopy) {
          ASSERT_EQ(p, c.under) << h << "," << v;
        }
      }
    // Demands both solid and shaded pixels: a run without smoothing would have no partial ones,
    // and a blank one would have neither.
    EXPECT_GT(full, 30) << c.mode;
    EXPECT_GT(partial, 30) << c.mode;  // the edges are shades, not one bit
  }
  Surface x, blank;
  ASSERT_EQ(x.Create(80, 30, 0x00FF00), qzerr::kNone);
  ASSERT_EQ(blank.Create(80, 30, 0x00FF00), qzerr::kNone);
  DrawTextRun(x, *f, Point{20, 4}, u"Hg", kSrcXor, ink, nullptr, true);
  EXPECT_GT(CountDifferentPixels(x, blank, x.Bounds()), 20);
  DrawTextRun(x, *f, Point{20, 4}, u"Hg", kSrcXor, ink, nullptr, true);
  EXPECT_TRUE(SurfacesEqual(x, blank));
  // Past the largest smooth size glyphs are one-bit again.
  Surface large;
  ASSERT_EQ(large.Create(300, 300, kWhite), qzerr::kNone);
  // One step above the limit with smoothing still requested. Black and white must then add up to
  // the full 300 x 300, which leaves no room for shades.
  DrawTextRun(large, *Find("Geneva", kMaxSmoothFontSize + 1), Point{250, 0}, u"O", kSrcOr, ink, nullptr, true);
  const int32_t black = CountPixelsOfColor(large, large.Bounds(), kBlack);
  EXPECT_GT(black, 1000);
  EXPECT_EQ(black + CountPixelsOfColor(large, large.Bounds(), kWhite), 300 * 300);
}

TEST(TextRunTest, SizesPastTheLargestAreDrawnAtTheLargest) {
  const Font* huge = Find("Helvetica", 19550);
  ASSERT_NE(huge, nullptr);
  EXPECT_EQ(GetFontSize(*huge), kMaxFontSize);
  // The size is limited before fonts are told apart, so an oversized request and one for the
  // maximum share a single Font object.
  EXPECT_EQ(huge, Find("Helvetica", kMaxFontSize));
  EXPECT_LE(GetFontMetrics(*huge).ascent, kMaxFontSize);
}

}  // namespace
}  // namespace gfx

TEST(TextRunTest, InstalledFamiliesAreListedOnceInOrder) {
  std::vector<gfx::FontFamilyEntry> families = gfx::ListFontFamilies();
  ASSERT_FALSE(families.empty());
  bool anyScalable = false;
  for (size_t i = 0; i < families.size(); ++i) {
    EXPECT_FALSE(families[i].name.empty());
    if (i > 0) {
      // A strict comparison checks order and uniqueness together, since a repeated name would not
      // be less than itself.
      EXPECT_LT(families[i - 1].name, families[i].name);
    }
    anyScalable = anyScalable || families[i].scalable;
  }
  EXPECT_TRUE(anyScalable);
  const gfx::Font* font = nullptr;
  ASSERT_EQ(gfx::FindFont("Helvetica", 12, 0, &font), 0);
  // The lookup may answer with another family than the one asked for, so the name searched for in
  // the list is the one the font itself reports.
  const std::string found = gfx::FontFamilyName(*font);
  bool listed = false;
  for (const gfx::FontFamilyEntry& family : families) listed = listed || family.name == found;
  EXPECT_TRUE(listed) << found;
}
