// Chart documents of areas and off-screen documents: which mode an area
// opens in, what it takes from the default document, and the current
// document around disposal.
#include <gtest/gtest.h>

#include "chart/chart_document.h"
#include "chart/chart_host.h"
#include "chart/chart_toolbox.h"
#include "tests/chart/fake_host.h"

namespace {

// Area tests create form areas through NewAreaChartDocument, off-screen documents come from
// numbered package commands, and both are checked by reading the record behind the handle. The
// package's globals, reached through g(), hold what the documents share: preferences, default
// document, current document and palette. A test therefore sets a global or the default record
// before it makes the document that should pick it up.
class ChartDocumentTest : public ::testing::Test {
 protected:
  ChartGlobals* g() { return package_.globals(); }
  Handle Area(int16_t width, int16_t height, const char* name, int32_t creation = 3, int16_t imageFlag = 1) {
    // Rect runs top, left, bottom, right, so 400 by 300 gives {10, 20, 310, 420}; the edges
    // expected below derive from this.
    const Rect r = {10, 20, int16_t(10 + height), int16_t(20 + width)};
    Str255 pname;
    PString(name, pname);
    Handle h = nullptr;
    // An ASSERT cannot be used in a function that returns a value, so a failure is only recorded
    // and the caller may get a null handle.
    EXPECT_EQ(NewAreaChartDocument(&r, pname, creation, imageFlag, &h), 0);
    return h;
  }
  // package_ takes this host's address, so host_ must stay declared first: it is then built before
  // the package and destroyed after it.
  FakeHost host_;
  ChartPackage package_{&host_};
};

TEST_F(ChartDocumentTest, SmallAreasOpenReducedOnlyWhenThePreferencesSaySo) {
  // Reduced mode needs bit 0x10 and either a width below 300 or a height below 150: 400 x 149
  // qualifies by height alone, 300 x 150 by neither. Creation -1 and image flag 0 override this
  // even at 100 x 100.
  struct Case {
    const char* name;
    uint8_t prefs;
    int16_t width, height;
    int32_t creation;
    int16_t imageFlag;
    int mode;
  } cases[] = {
      {"299 x 200, reduced preference", 0x10, 299, 200, 3, 1, kChartReduced},
      {"299 x 200, no preference", 0x00, 299, 200, 3, 1, kChartFull},
      {"300 x 150, reduced preference", 0x10, 300, 150, 3, 1, kChartFull},
      {"400 x 149, reduced preference", 0x10, 400, 149, 3, 1, kChartReduced},
      {"an external window's area", 0x10, 100, 100, -1, 1, kChartFull},
      {"image mode", 0x10, 100, 100, 3, 0, kChartImage},
  };
  for (const Case& c : cases) {
    g()->displayPrefs[0] = c.prefs;
    Handle h = Area(c.width, c.height, "vChart", c.creation, c.imageFlag);
    ASSERT_NE(h, nullptr) << c.name;
    ChartDocument* d = DocumentRecord(h);
    EXPECT_EQ(d->displayMode, c.mode) << c.name;
    EXPECT_TRUE(IsChartDocument(h)) << c.name;
    EXPECT_EQ(g()->currentDocument, h) << c.name;
  }
}

TEST_F(ChartDocumentTest, AnAreaTakesItsFormsTableAndAnExternalOneItsGrownRectangle) {
  // The expected table, 5, is the low 16 bits of the creation value; the high word is 2.
  Handle form = Area(400, 300, "vChart", 0x00020005);
  ChartDocument* d = DocumentRecord(form);
  EXPECT_EQ(d->table, 5);
  EXPECT_EQ(d->areaField, -1);
  EXPECT_EQ(d->windowBox, 1);
  EXPECT_EQ(d->areaRect.left, 20);
  // The inner rectangle loses the frame and the menu strip.
  EXPECT_EQ(d->innerRect.left, 21);
  EXPECT_EQ(d->innerRect.top, 11 + g()->strip.height);
  const int16_t untitled = g()->untitledCount;
  Handle external = Area(400, 300, "", -1);
  ASSERT_NE(external, nullptr);
  d = DocumentRecord(external);
  EXPECT_EQ(d->external, 1);
  EXPECT_EQ(d->windowBox, 0);
  // One unit outside the rectangle passed in: left 20 becomes 19, bottom 310 becomes 311.
  EXPECT_EQ(d->areaRect.left, 19);
  EXPECT_EQ(d->areaRect.bottom, 311);
  EXPECT_EQ(g()->untitledCount, untitled + 1);
  // An unnamed area of a form gets no document.
  const Rect r = {0, 0, 100, 100};
  Str255 none = {0};
  // Starts non-null so that the null check proves the call wrote it. The result is 0 here too, so
  // only the handle tells that no document was made.
  Handle h = reinterpret_cast<Handle>(1);
  EXPECT_EQ(NewAreaChartDocument(&r, none, 3, 1, &h), 0);
  EXPECT_EQ(h, nullptr);
}

TEST_F(ChartDocumentTest, NewAreasCopyTheUserMethodAndMaskSetOnTheDefaultDocument) {
  ChartDocument* defaults = DocumentRecord(DefaultChartDocument());
  ASSERT_NE(defaults, nullptr);
  defaults->notifyMask = 0x5;
  PString("OnChart", defaults->userMethod);
  ChartDocument* d = DocumentRecord(Area(400, 300, "vChart"));
  EXPECT_EQ(d->notifyMask, 0x5);
  EXPECT_EQ(ToText(d->userMethod), "OnChart");
  int32_t reference = int32_t(package_.Command(10, {}));
  ChartDocument* offscreen = DocumentRecord(ChartDocumentOfReference(reference));
  ASSERT_NE(offscreen, nullptr);
  EXPECT_EQ(offscreen->notifyMask, 0x5);
  EXPECT_EQ(offscreen->displayMode, kChartOffscreen);
  EXPECT_EQ(ToText(offscreen->userMethod), "OnChart");
}

TEST_F(ChartDocumentTest, ClosingTheCurrentDocumentClearsIt) {
  int32_t reference = int32_t(package_.Command(10, {}));
  // Fetched while the reference is still open, to try the same handle again after the close.
  Handle h = ChartDocumentOfReference(reference);
  ASSERT_TRUE(SelectChartDocument(h));
  package_.Command(11, {&reference});
  EXPECT_EQ(g()->currentDocument, nullptr);
  EXPECT_FALSE(SelectChartDocument(h));
  // A form area is not off-screen: command 11 leaves it and answers 0.
  Handle area = Area(400, 300, "vChart");
  int32_t areaReference = int32_t(DocumentRecord(area)->reference);
  // The preset result is 3, so an answer of 0 must come from the command itself.
  EXPECT_EQ(package_.Command(11, {&areaReference}, 3), 0);
  EXPECT_TRUE(IsChartDocument(area));
  EXPECT_EQ(package_.LastError(), 0);
}

TEST_F(ChartDocumentTest, ColoursByPaletteIndex) {
  uint32_t packed = 0;
  g()->paletteInUse = 8;
  EXPECT_TRUE(ColourByIndex(2, &packed));
  EXPECT_EQ(packed, 0xFF000000u);
  // A failed lookup still writes its output, here the index itself, so callers must go by the
  // return value.
  EXPECT_FALSE(ColourByIndex(9, &packed));
  EXPECT_EQ(packed, 9u);
  EXPECT_FALSE(ColourByIndex(8, &packed));  // the picker: no screen, nothing chosen
  // With more colours, the package's table: the layer's palette starts white.
  g()->paletteInUse = 256;
  ASSERT_NE(g()->paletteColours, nullptr);
  EXPECT_TRUE(ColourByIndex(1, &packed));
  EXPECT_EQ(packed, 0xFFFFFF00u);
  // Indexes start at 1, so 256 is the last valid one and 257 the first beyond the table.
  EXPECT_FALSE(ColourByIndex(257, &packed));
}

TEST_F(ChartDocumentTest, HotLinksAnswerAsWithoutAService) {
  ChartHotLink link{42, {3, 'a', 'b', 'c'}};
  // Drops whatever the host has recorded so far, so the final check covers only the hot link
  // functions.
  host_.calls.clear();
  EXPECT_FALSE(ChartHotLinkCheck(&link));
  EXPECT_EQ(ChartHotLinkChoose(&link, 7, 2, 0), 1);
  EXPECT_EQ(link.id, 7);
  EXPECT_EQ(link.name[0], 0);
  // Nonzero starting values make the zero sum fail if either variable is left untouched.
  int32_t a = 5, b = 6;
  EXPECT_EQ(ChartHotLinkInfo(&a, &b, &link), 0);
  EXPECT_EQ(a + b, 0);
  EXPECT_TRUE(host_.calls.empty());
}

}  // namespace
