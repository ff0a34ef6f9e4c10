// Value, series and style lists: item sizes, values as numbers, resizes that
// take the document's default fills, default fills from a palette, and
// copies and disposal that own every handle inside.
#include <gtest/gtest.h>

#include <cstring>

#include "chart/chart_memory.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "platform/mem/handles.h"

using namespace chart_layout;

namespace {

// Exercises the value, series, style and legend lists with a null document: a list is built, its
// items are written through their addresses, and the list calls read them back. Items are counted
// from 1. A handle put into an item's slot belongs to that list from then on, so shrinking or
// disposing the list frees it, and a duplicate gets handles of its own. Two tests prove this by
// comparing the count of guarded handles before and after. The fill test also leaves default fills
// in the null document's drawing state, which it drops at its end.
TEST(ChartListsTest, ItemSizesByType) {
  struct Case {
    int16_t type, textLength, size;
  };
  // An alpha item takes one byte more than its text length, so 31 gives 32; the other types ignore
  // the length, passed here as 0.
  for (const Case& c : {Case{kValueAlpha, 31, 32}, Case{kValueReal, 0, 8}, Case{kValueText, 0, 6},
                        Case{kValuePicture, 0, 4}, Case{kValueDate, 0, 6}, Case{kValueBoolean, 0, 1},
                        Case{kValueInteger, 0, 2}, Case{kValueLong, 0, 4}, Case{kValueTime, 0, 4},
                        Case{5, 0, 0}}) {
    Handle list = nullptr;
    ASSERT_EQ(NewValueList(nullptr, c.textLength, c.type, 3, &list), 0);
    EXPECT_EQ(ValueListItemSize(list), c.size) << c.type;
    // The handle is an 8-byte header plus the items: three reals make 8 + 3 * 8 = 32. Type 5 has
    // item size 0, so its list is the bare header and still counts three items.
    EXPECT_EQ(HandleByteSize(list), 8 + 3 * c.size) << c.type;
    EXPECT_EQ(ValueListCount(list), 3);
    DisposeValueList(&list);
    EXPECT_EQ(list, nullptr);
  }
}

TEST(ChartListsTest, SeriesValuesAsNumbers) {
  Handle reals = nullptr;
  ASSERT_EQ(NewValueList(nullptr, 0, kValueReal, 3, &reals), 0);
  PutReal(ValueItemAddress(reals, 1), 0, 100);
  PutReal(ValueItemAddress(reals, 2), 0, 0);
  PutReal(ValueItemAddress(reals, 3), 0, -5);
  // With 1 as second argument the value comes back as its base-10 logarithm, so 100 gives 2. Zero
  // and negative values have no logarithm and give 0; with 0 as second argument the -5 comes back
  // as stored.
  EXPECT_DOUBLE_EQ(GetSeriesValue(nullptr, 1, 1, reals), 2);
  EXPECT_DOUBLE_EQ(GetSeriesValue(nullptr, 1, 2, reals), 0);
  EXPECT_DOUBLE_EQ(GetSeriesValue(nullptr, 1, 3, reals), 0);
  EXPECT_DOUBLE_EQ(GetSeriesValue(nullptr, 0, 3, reals), -5);
  EXPECT_DOUBLE_EQ(GetSeriesValue(nullptr, 0, 4, reals), 0);  // past the end
  Handle dates = nullptr;
  ASSERT_EQ(NewValueList(nullptr, 0, kValueDate, 1, &dates), 0);
  Put16(ValueItemAddress(dates, 1), 0, 31);
  Put16(ValueItemAddress(dates, 1), 2, 12);
  Put16(ValueItemAddress(dates, 1), 4, 4);
  // The item holds day, month and year as 16-bit numbers. 31 December of year 4 gives 366 + 3 *
  // 365 + 366 = 1827, so years 0 and 4 both count as leap years and the first day of year 0 is day
  // 1.
  EXPECT_DOUBLE_EQ(GetSeriesValue(nullptr, 0, 1, dates), 1827);
  Handle longs = nullptr;
  ASSERT_EQ(NewValueList(nullptr, 0, kValueLong, 1, &longs), 0);
  Put32(ValueItemAddress(longs, 1), 0, uint32_t(-70000));
  // Category totals add magnitudes over the series.
  Handle series = nullptr;
  ASSERT_EQ(NewSeriesList(nullptr, 2, &series), 0);
  // The series list takes over reals and longs here, which is why dates alone gets its own
  // disposal below.
  SetSlotHandle(SeriesEntry(series, 1) + kSeriesValues, reals);
  SetSlotHandle(SeriesEntry(series, 2) + kSeriesValues, longs);
  // Category 1 holds 100 in the first series and -70000 in the second: 100 + 70000 = 70100.
  EXPECT_DOUBLE_EQ(CategoryTotal(nullptr, nullptr, 1, series), 70100);
  EXPECT_EQ(SetValueListCount(dates, 5), 0);
  EXPECT_EQ(ValueListCount(dates), 5);
  // Items added by growing a list read as zero.
  EXPECT_EQ(S16(ValueItemAddress(dates, 5), 0), 0);
  DisposeValueList(&dates);
  DisposeSeriesList(nullptr, &series);
}

TEST(ChartListsTest, TextListsOwnTheirCharacters) {
  const int32_t handles = GuardedChartHandleCount();
  Handle list = nullptr;
  ASSERT_EQ(NewValueList(nullptr, 0, kValueText, 2, &list), 0);
  for (int32_t n = 1; n <= 2; ++n) {
    Handle text = NewChartHandle(3);
    std::memcpy(*text, n == 1 ? "abc" : "xyz", 3);
    Put16(ValueItemAddress(list, n), kTextItemLength, 3);
    SetSlotHandle(ValueItemAddress(list, n) + kTextItemHandle, text);
  }
  Handle copy = nullptr;
  ASSERT_EQ(DuplicateValueList(nullptr, list, &copy), 0);
  // Item 2 is the one compared because the resize below drops it from the original, while the copy
  // keeps its own text.
  Handle a = SlotHandle(ValueItemAddress(list, 2) + kTextItemHandle);
  Handle b = SlotHandle(ValueItemAddress(copy, 2) + kTextItemHandle);
  ASSERT_NE(a, b);
  EXPECT_EQ(std::memcmp(*a, *b, 3), 0);
  EXPECT_EQ(SetValueListCount(list, 1), 0);  // the dropped item's text goes
  // The old handle value is looked up here, not dereferenced, as its block is gone by now.
  EXPECT_FALSE(IsChartHandle(a));
  DisposeValueList(&list);
  DisposeValueList(&copy);
  EXPECT_EQ(GuardedChartHandleCount(), handles);
}

TEST(ChartListsTest, FillCountsTakeDefaultsInTurn) {
  ChartDocument* doc = nullptr;
  // Three patterns of eight bytes that differ in their first byte, so that byte tells which
  // default a fill came from.
  const uint8_t patterns[3 * 8] = {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
  BuildDefaultFills(doc, 3, patterns, nullptr);
  Handle defaults = DrawingStateOf(doc).defaultFills;
  ASSERT_EQ(StyleListCount(defaults), 3);
  EXPECT_EQ(LoadFillStyle(StyleItem(defaults, 2, kFillStyleBytes)).kind, 2);
  Handle fills = nullptr;
  ASSERT_EQ(NewFillList(doc, 2, &fills), 0);
  // New items take the default at their own position, wrapping after the third: item 3 gets
  // default 3, item 4 gets default 1 and item 5 gets default 2.
  ASSERT_EQ(SetFillCount(doc, true, 5, fills), 0);
  EXPECT_EQ(StyleListCount(fills), 5);
  EXPECT_EQ(StyleItem(fills, 3, kFillStyleBytes)[kStylePattern], 3);
  EXPECT_EQ(StyleItem(fills, 4, kFillStyleBytes)[kStylePattern], 1);
  EXPECT_EQ(StyleItem(fills, 5, kFillStyleBytes)[kStylePattern], 2);
  // With false the added item ignores the defaults and becomes a plain white fill.
  ASSERT_EQ(SetFillCount(doc, false, 6, fills), 0);
  const FillStyle white = LoadFillStyle(StyleItem(fills, 6, kFillStyleBytes));
  EXPECT_EQ(white.kind, 1);
  EXPECT_EQ(PatternWord(white.pattern), 0);
  // Fill items hold no handles, so freeing the block is enough; value, series and legend lists
  // need their own disposal calls.
  DisposeChartHandle(fills);

  Handle lines = nullptr, texts = nullptr;
  ASSERT_EQ(NewLineList(doc, 0, &lines), 0);
  ASSERT_EQ(SetLineCount(doc, 2, lines), 0);
  EXPECT_EQ(LoadLineStyle(StyleItem(lines, 2, kLineStyleBytes)).width, 256);
  ASSERT_EQ(NewTextList(doc, 0, &texts), 0);
  ASSERT_EQ(SetTextCount(doc, 1, texts), 0);
  EXPECT_EQ(LoadTextStyle(StyleItem(texts, 1, kTextStyleBytes)).size, 9);
  DisposeChartHandle(lines);
  DisposeChartHandle(texts);

  // A palette of ten entries: nine fills, the first two entries exchanged.
  RGBColor entries[10];
  // 257 * i repeats the byte i in both halves of the 16-bit component, so entry i becomes the
  // colour 0x0i000000 and can be recognised below.
  for (int i = 0; i < 10; ++i) entries[i] = RGBColor{uint16_t(i * 257), 0, 0};
  ChartPalette palette{10, entries};
  BuildDefaultFills(doc, 0, nullptr, &palette);
  // The defaults were rebuilt, so the list is fetched again instead of trusting the handle read
  // before.
  defaults = DrawingStateOf(doc).defaultFills;
  ASSERT_EQ(StyleListCount(defaults), 9);
  // Entry 0 is left out: fill 1 comes from entry 2, fill 2 from entry 1, and from fill 3 on the
  // numbers agree.
  EXPECT_EQ(LoadFillStyle(StyleItem(defaults, 1, kFillStyleBytes)).colour, 0x02000000u);
  EXPECT_EQ(LoadFillStyle(StyleItem(defaults, 2, kFillStyleBytes)).colour, 0x01000000u);
  EXPECT_EQ(LoadFillStyle(StyleItem(defaults, 3, kFillStyleBytes)).colour, 0x03000000u);
  EXPECT_EQ(PatternWord(LoadFillStyle(StyleItem(defaults, 3, kFillStyleBytes)).pattern), 10000);
  // Other tests pass the null document too, so its state must not keep these fills.
  ForgetChartDrawingState(doc);
}

TEST(ChartListsTest, SeriesAndLegendCopiesOwnEverything) {
  const int32_t handles = GuardedChartHandleCount();
  Handle series = nullptr;
  ASSERT_EQ(NewSeriesList(nullptr, 1, &series), 0);
  Handle name = NewChartHandle(4);
  Handle values = nullptr;
  ASSERT_EQ(NewValueList(nullptr, 0, kValueInteger, 2, &values), 0);
  SetSlotHandle(SeriesEntry(series, 1) + kSeriesName, name);
  SetSlotHandle(SeriesEntry(series, 1) + kSeriesValues, values);
  SetSeriesSource(series, 1, 4);
  uint8_t entry[kSeriesEntryBytes];
  ASSERT_EQ(DuplicateSeriesEntry(SeriesEntry(series, 1), entry), 0);
  // Appending moves the handles of the loose entry into the list. The entry must not be disposed
  // afterwards, or they would be freed twice.
  ASSERT_EQ(AppendSeriesEntry(nullptr, entry, series), 0);
  EXPECT_EQ(SeriesCount(series), 2);
  EXPECT_EQ(S16(SeriesEntry(series, 2), kSeriesSource), 4);
  EXPECT_NE(SeriesValues(series, 2), values);
  Handle copy = nullptr;
  ASSERT_EQ(DuplicateSeriesList(nullptr, series, &copy), 0);
  // Shrinking the copy frees the name and values of its second entry; the handle count at the end
  // would show them if they stayed.
  ASSERT_EQ(SetSeriesCount(nullptr, 1, copy), 0);
  DisposeSeriesList(nullptr, &series);
  DisposeSeriesList(nullptr, &copy);

  Handle entries = nullptr;
  ASSERT_EQ(NewLegendEntries(nullptr, 2, &entries), 0);
  // Entry 2 keeps an empty text slot, so copying and disposal meet both cases.
  SetSlotHandle(StyleItem(entries, 1, kLegendEntryBytes) + kLegendEntryText, NewChartHandle(2));
  uint8_t legend[kLegendBytes] = {};
  SetSlotHandle(legend + kLegendEntries, entries);
  uint8_t legendCopy[kLegendBytes];
  ASSERT_EQ(CopyLegendBlock(legendCopy, legend, nullptr), 0);
  // Taking the handle out of the block makes this test its owner, to be freed through copied.
  Handle copied = TakeSlotHandle(legendCopy + kLegendEntries);
  EXPECT_NE(SlotHandle(StyleItem(copied, 1, kLegendEntryBytes) + kLegendEntryText),
            SlotHandle(StyleItem(entries, 1, kLegendEntryBytes) + kLegendEntryText));
  Handle fills = nullptr;
  ASSERT_EQ(NewFillList(nullptr, 2, &fills), 0);
  StyleItem(fills, 2, kFillStyleBytes)[kStyleKind] = 2;
  // Copies the fill styles into the entries by position. The text handle of entry 1 has to survive
  // this, or the final count would be off.
  CopySwatchesFromFills(fills, copied);
  EXPECT_EQ(StyleItem(copied, 2, kLegendEntryBytes)[kStyleKind], 2);
  DisposeChartHandle(fills);
  DisposeLegendEntries(nullptr, &copied);
  Handle own = TakeSlotHandle(legend + kLegendEntries);
  DisposeLegendEntries(nullptr, &own);
  EXPECT_EQ(GuardedChartHandleCount(), handles);
}

}  // namespace
