// The chart record's bytes at creation, the sample chart, duplication and
// disposal (also when memory runs out at every step), new data, format codes
// and the tip and value-label settings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chart/chart_memory.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "platform/base/ref_table.h"
#include "platform/mem/handles.h"
#include "tests/chart/chart_test_series.h"

using namespace chart_layout;

namespace {

// Builds chart records from small lists or as the sample chart, then checks their bytes at named
// offsets and through the calls that set, read, copy and dispose them. A successful creation or
// data install takes over the series, category and name lists, and disposing the record frees
// them; after a failure they still belong to the caller. The record is itself a handle, and its
// slots refer to further handles that a duplicate must not share. The shortage test repeats
// creation and duplication under a growing memory budget to check these ownership rules on failure
// paths.
const Rect kRecordFrame{0, 0, 200, 300};

// Writes a length byte and then the characters, with no terminator. The buffer needs one byte more
// than the text, and the text may have at most 255 characters, the most the length byte can hold.
void PText(const std::string& s, uint8_t* out) {
  out[0] = uint8_t(s.size());
  std::memcpy(out + 1, s.data(), s.size());
}

// Integer series of the given values over as many integer categories.
struct Data {
  // There is no destructor: once a record has taken the lists over, freeing them here as well
  // would free them twice.
  Handle series = nullptr, categories = nullptr, names = nullptr;
  explicit Data(std::initializer_list<int16_t> values, int16_t type = kValueInteger) {
    const int32_t n = int32_t(values.size());
    // EXPECT is used throughout because the fatal ASSERT macros return from the function, which a
    // constructor does not allow.
    EXPECT_EQ(NewSeriesList(nullptr, 1, &series), 0);
    Handle v = nullptr;
    EXPECT_EQ(NewValueList(nullptr, 0, type, n, &v), 0);
    int32_t i = 1;
    // Writes the first two bytes of an item whatever its type. In a 6-byte date item that sets the
    // day and leaves month and year alone.
    for (int16_t x : values) Put16(ValueItemAddress(v, i++), 0, x);
    SetSlotHandle(SeriesEntry(series, 1) + kSeriesValues, v);
    EXPECT_EQ(NewValueList(nullptr, 0, kValueInteger, n, &categories), 0);
    EXPECT_EQ(NewValueList(nullptr, 0, kValueInteger, 1, &names), 0);
  }
  // Tells whether the three lists still exist after a failed call, without reading through handles
  // that may be gone.
  bool Alive() const { return IsChartHandle(series) && IsChartHandle(categories) && IsChartHandle(names); }
  // For lists that no record took over, as after a failed creation.
  void Dispose() {
    DisposeSeriesList(nullptr, &series);
    DisposeValueList(&categories);
    DisposeValueList(&names);
  }
};

class ChartRecordTest : public ::testing::Test {
 protected:
  // Lifts any budget a test left behind, so later tests are not short of memory.
  void TearDown() override { SetMemoryBudget(-1); }
  WithoutChartHandler bareArea_{1};
};

TEST_F(ChartRecordTest, TwoDimensionalRecordAtCreation) {
  for (int16_t type : {int16_t(1), int16_t(4), int16_t(8), int16_t(80)}) {
    Data data({1, 2, 3});
    Handle chart = nullptr;
    // The lists are handed over as they are. On success the record owns them, so this test
    // disposes the chart and leaves data alone.
    ASSERT_EQ(CreateChartRecord(nullptr, type, 2, &kRecordFrame, 4, 5, 6, 7, data.series, data.categories, data.names,
                                &chart), 0);
    const uint8_t* p = Bytes(chart);
    EXPECT_EQ(HandleByteSize(chart), 644) << type;
    EXPECT_EQ(p[kChartType], uint8_t(type));
    EXPECT_EQ(p[kChartChanged], 1);
    // Set in these 2-D records and clear in the 3-D one below.
    EXPECT_EQ(p[kChartLayoutFlag], 1) << type;
    EXPECT_EQ(p[kChartPlacement], 2);
    EXPECT_EQ(RectAt(p, kChartFrameRect).right, 300);
    EXPECT_EQ(RectAt(p, kChartPlotRect).bottom, 100);
    EXPECT_EQ(p[kChartSeriesFieldFlag], 1);
    // The four numbers 4, 5, 6, 7 passed at creation are source fields, and this is the last of
    // them.
    EXPECT_EQ(S16(p, kChartSourceField3), 7);
    // Four one-byte flags read together, each of them 1.
    EXPECT_EQ(U32(p, kChartAutoFlags), 0x01010101u);
    // Four bytes packed as decimal digits: 1100 means both steps are 1 and bytes 128 and 129 are
    // 0.
    EXPECT_EQ(p[kChartCategoryStep] * 1000 + p[kChartSeriesStep] * 100 + p[128] * 10 + p[129], 1100);
    EXPECT_EQ(p[kChartTips + kTipContents], 7);
    EXPECT_EQ(p[kChartTips + kTipToolBar], 1);
    EXPECT_EQ(p[kChartScaleKind], 0);
    const uint8_t* l = p + kChartLegend;
    EXPECT_EQ(l[kLegendShown], 0);
    EXPECT_EQ(l[kLegendStacked], 1);
    EXPECT_EQ(l[kLegendHPlace], 3);
    EXPECT_EQ(l[kLegendVPlace], 2);
    // Packs three values into one number: 8 * 10000 + 8 * 100 + 16 = 80816, so both margins are 8
    // and the box size is 16.
    EXPECT_EQ(S16(l, kLegendHMargin) * 10000 + S16(l, kLegendVMargin) * 100 + S16(l, kLegendBoxSize), 80816);
    EXPECT_EQ(S16(l, kLegendFrame + kLineWidth), 256);
    EXPECT_EQ(LoadTextStyle(l + kLegendText).size, 9);
    // The same handle, not a copy: this is the transfer of ownership.
    EXPECT_EQ(SlotHandle(p + kChartSeriesList), data.series);
    // 2-D frame defaults.
    EXPECT_EQ(LoadLineStyle(p + kChartPlotFrame).kind, 1);
    EXPECT_EQ(p[kChart2DAxes + kAxisMajorTick], 3);
    EXPECT_EQ(PatternWord(LoadLineStyle(p + kChart2DAxes + kAxisLine).pattern), 10000);
    // Grid blocks follow one another kGridBytes apart; the first starts with its major lines
    // hidden, the second with them shown.
    EXPECT_EQ(p[kChart2DGrids + kGridMajorShown], 0);
    EXPECT_EQ(p[kChart2DGrids + kGridBytes + kGridMajorShown], 1);
    EXPECT_EQ(p[kChart2DLabels + kLabelPosition], 1);
    EXPECT_EQ(p[kChart2DTitles + kTitlePosition], 0);
    EXPECT_EQ(LoadTextStyle(p + kChart2DTitles + kTitleStyle).font, 1);
    EXPECT_NE(SlotHandle(p + kChartItemFills), nullptr);
    DisposeChartRecord(nullptr, &chart);
    EXPECT_EQ(chart, nullptr);
  }
}

TEST_F(ChartRecordTest, ThreeDimensionalRecordAtCreation) {
  Data data({1, 2, 3});
  Handle chart = nullptr;
  ASSERT_EQ(CreateChartRecord(nullptr, 101, 1, &kRecordFrame, 0, 0, 0, 0, data.series, data.categories, data.names, &chart),
            0);
  const uint8_t* p = Bytes(chart);
  // A 3-D record is 294 bytes longer than the 644 of the 2-D ones.
  EXPECT_EQ(HandleByteSize(chart), 938);
  EXPECT_EQ(p[kChartLayoutFlag], 0);
  EXPECT_EQ(p[kChartSeriesFieldFlag], 0);
  // The angles are fixed-point numbers with the whole part in the upper 16 bits, so 25 << 16
  // stands for 25.0.
  EXPECT_EQ(U32(p, kChartRotation), 25u << 16);
  EXPECT_EQ(U32(p, kChartElevation), 10u << 16);
  for (int32_t a = 0; a < 3; ++a) {
    EXPECT_EQ(p[kChart3DGrids + a * kGridBytes + kGridMajorShown], 1) << a;
    EXPECT_EQ(LoadLineStyle(p + kChartWalls + a * kChartWallBytes).width, 256);
    // A wall block is a line style followed directly by its fill style, hence the offset.
    EXPECT_EQ(LoadFillStyle(p + kChartWalls + a * kChartWallBytes + kLineStyleBytes).kind, 1);
  }
  DisposeChartRecord(nullptr, &chart);
}

TEST_F(ChartRecordTest, DatesSetTheScaleKindAndResizesClearThePart) {
  Data data({1, 2}, kValueDate);
  Handle chart = nullptr;
  ASSERT_EQ(CreateChartRecord(nullptr, 2, 1, &kRecordFrame, 0, 0, 0, 0, data.series, data.categories, data.names, &chart),
            0);
  // The series values are dates while the categories are integers, so the kind follows the series;
  // integer series gave 0 above.
  EXPECT_EQ(Bytes(chart)[kChartScaleKind], 2);
  ASSERT_EQ(ResizeChartRecord2D(chart, 700), 0);
  // Fills the 56 bytes added past 644 with a mark. After shrinking and growing again by two bytes,
  // those two must read 0, so growth has to clear the new part and not expose old contents.
  std::memset(Bytes(chart) + 644, 0xEE, 56);
  ASSERT_EQ(ResizeChartRecord2D(chart, 644), 0);
  ASSERT_EQ(ResizeChartRecord2D(chart, 646), 0);
  EXPECT_EQ(Bytes(chart)[644], 0);
  EXPECT_EQ(Bytes(chart)[645], 0);
  DisposeChartRecord(nullptr, &chart);
}

TEST_F(ChartRecordTest, SampleChart) {
  for (int16_t type : {int16_t(2), int16_t(100)}) {
    Handle chart = nullptr;
    ASSERT_EQ(CreateSampleChart(nullptr, type, &kRecordFrame, &chart), 0);
    const uint8_t* p = Bytes(chart);
    Handle series = SlotHandle(p + kChartSeriesList);
    ASSERT_EQ(SeriesCount(series), 3);
    const int16_t expected[3][3] = {{50, 15, 10}, {60, 25, 20}, {70, 35, 30}};
    // Rows are series and columns categories, both counted from 1 in the calls: series 3, category
    // 2 reads expected[2][1], which is 35.
    for (int16_t s = 1; s <= 3; ++s)
      for (int32_t n = 1; n <= 3; ++n) EXPECT_EQ(GetSeriesValue(nullptr, 0, n, SeriesValues(series, s)), expected[s - 1][n - 1]);
    EXPECT_EQ(GetSeriesValue(nullptr, 0, 3, SlotHandle(p + kChartCategories)), 3);
    for (int32_t a = 0; a < 3; ++a) {
      EXPECT_EQ(p[kChart3DGrids + a * kGridBytes], 0);
      EXPECT_EQ(p[kChart3DLabels + a * kLabelBytes], 0);
    }
    EXPECT_EQ(p[kChartPlacement], 1);
    DisposeChartRecord(nullptr, &chart);
  }
}

TEST_F(ChartRecordTest, DuplicatesOwnTheirHandles) {
  Handle chart = nullptr;
  ASSERT_EQ(CreateSampleChart(nullptr, 2, &kRecordFrame, &chart), 0);
  uint8_t format[32];
  PText("0.00", format);
  // Puts a format handle into the tips and another into the value labels, so the duplicate has
  // something to copy in both slots checked below.
  ASSERT_EQ(FormatCodesFromText(nullptr, format, Bytes(chart) + kChartTips + kTipValueFormat), 0);
  ASSERT_EQ(FormatCodesFromText(nullptr, format, Bytes(chart) + kChartLabelDateCode), 0);
  Handle copy = nullptr;
  ASSERT_EQ(DuplicateChartRecord(nullptr, chart, &copy), 0);
  const uint8_t* a = Bytes(chart);
  const uint8_t* b = Bytes(copy);
  EXPECT_EQ(std::memcmp(a + 226, b + 226, 60), 0);
  for (int32_t at : {kChartSeriesList, kChartCategories, kChartSeriesNames, kChartSeriesFills, kChartItemFills,
                     kChartLabelFormat, kChartTips + kTipValueFormat + kFormatHandle}) {
    EXPECT_NE(SlotHandle(b + at), nullptr) << at;
    // A handle shared by both records would be freed by the first disposal and again by the
    // second.
    EXPECT_NE(SlotHandle(b + at), SlotHandle(a + at)) << at;
  }
  EXPECT_EQ(GetSeriesValue(nullptr, 0, 2, SeriesValues(SlotHandle(b + kChartSeriesList), 3)), 35);
  DisposeChartRecord(nullptr, &chart);
  // Read again after the original is gone: the copy must not depend on any of its lists.
  EXPECT_EQ(GetSeriesValue(nullptr, 0, 2, SeriesValues(SlotHandle(b + kChartSeriesList), 3)), 35);
  DisposeChartRecord(nullptr, &copy);
}

// Creation, duplication and disposal with the memory budget lowered until
// every allocation has failed once: nothing leaks, nothing is freed twice,
// and a failed creation leaves the caller's lists alive.
TEST_F(ChartRecordTest, ShortageAtEveryStep) {
  const int32_t handles = GuardedChartHandleCount();
  // Live entries of the reference table are counted beside the handles, so an entry left behind
  // shows even if its handle was freed.
  const size_t tokens = GlobalRefTable().LiveCount();
  int32_t failures = 0;
  // The room grows by one byte a round and the loop ends at the first creation that succeeds, so
  // the failure point moves through the allocations one after another.
  for (int64_t room = 0;; ++room) {
    Data data({1, 2, 3});
    const int32_t withData = GuardedChartHandleCount();
    Handle chart = nullptr;
    // Measured after the lists were made, so the budget limits the creation alone.
    SetMemoryBudget(MemoryInUse() + room);
    const int16_t error =
        CreateChartRecord(nullptr, 2, 1, &kRecordFrame, 0, 0, 0, 0, data.series, data.categories, data.names, &chart);
    // Lifted before the checks, so that neither they nor the disposals run short.
    SetMemoryBudget(-1);
    if (error != 0) {
      ++failures;
      EXPECT_EQ(chart, nullptr);
      EXPECT_TRUE(data.Alive()) << room;
      // Whatever the failed call had allocated must be gone again, leaving just the caller's
      // lists.
      EXPECT_EQ(GuardedChartHandleCount(), withData) << room;
      data.Dispose();
      EXPECT_EQ(GuardedChartHandleCount(), handles) << room;
      continue;
    }
    // Guards the test itself: without a single failure the budget would not have been in force.
    ASSERT_GT(failures, 0);
    // The same for a duplicate of the chart just made.
    int32_t copyFailures = 0;
    for (int64_t copyRoom = 0;; ++copyRoom) {
      const int32_t before = GuardedChartHandleCount();
      Handle copy = nullptr;
      // The memory in use is taken anew each round, now with the finished chart included.
      SetMemoryBudget(MemoryInUse() + copyRoom);
      const int16_t copyError = DuplicateChartRecord(nullptr, chart, &copy);
      SetMemoryBudget(-1);
      if (copyError != 0) {
        ++copyFailures;
        EXPECT_EQ(copy, nullptr);
        // A failed duplicate gives back its partial copies and leaves the source chart as it was.
        EXPECT_EQ(GuardedChartHandleCount(), before) << copyRoom;
        continue;
      }
      DisposeChartRecord(nullptr, &copy);
      break;
    }
    EXPECT_GT(copyFailures, 0);
    // The chart owns the lists of this last round, so there is no data.Dispose() on this path.
    DisposeChartRecord(nullptr, &chart);
    break;
  }
  EXPECT_EQ(GuardedChartHandleCount(), handles);
  EXPECT_EQ(GlobalRefTable().LiveCount(), tokens);
}

TEST_F(ChartRecordTest, NewDataNeedsEnoughCategories) {
  Data first({1, 2, 3});
  Handle chart = nullptr;
  ASSERT_EQ(CreateChartRecord(nullptr, 2, 1, &kRecordFrame, 0, 0, 0, 0, first.series, first.categories, first.names, &chart),
            0);
  Data small({9});
  ChartDataBlock block{small.series, small.categories, small.names};
  // The second argument is the number of categories needed. The block has one, so asking for two
  // gives error 27 before anything is replaced, and the chart keeps its old lists.
  EXPECT_EQ(InstallChartData(nullptr, 2, &block, chart), 27);
  EXPECT_EQ(SlotHandle(Bytes(chart) + kChartCategories), first.categories);
  // The refused block still belonged to the test and can be offered again. This time the chart
  // takes its lists over and frees its former ones.
  EXPECT_EQ(InstallChartData(nullptr, 1, &block, chart), 0);
  EXPECT_EQ(SlotHandle(Bytes(chart) + kChartCategories), small.categories);
  EXPECT_FALSE(IsChartHandle(first.categories));
  DisposeChartRecord(nullptr, &chart);
}

TEST_F(ChartRecordTest, FormatTextsGiveCodes) {
  struct Case {
    int16_t item;
    const char* text;
    uint8_t date, time;
  };
  // Items with a number use the built-in format names, item 0 the literal text. In these cases a
  // date code is the item less 18 (21 gives 3) and a time code the item less 24 (27 gives 3). The
  // lower-case "long" gives no code although item 21 is "Long", so letter case matters.
  for (const Case& c : {Case{21, nullptr, 3, 0}, Case{19, nullptr, 1, 0}, Case{24, nullptr, 6, 0},
                        Case{27, nullptr, 0, 3}, Case{29, nullptr, 0, 5}, Case{2, nullptr, 0, 0},
                        Case{0, "long", 0, 0}, Case{0, "", 0, 0}}) {
    uint8_t text[256];
    if (c.item != 0) std::memcpy(text, ChartFormatName(c.item), 32);
    else PText(c.text, text);
    // The 9s make sure that a code of 0 was written by the call and was not there before.
    uint8_t block[kValueFormatBytes] = {9, 9};
    ASSERT_EQ(FormatCodesFromText(nullptr, text, block), 0);
    EXPECT_EQ(block[kFormatDateCode], c.date) << c.item;
    EXPECT_EQ(block[kFormatTimeCode], c.time) << c.item;
    Handle h = SlotHandle(block + kFormatHandle);
    ASSERT_NE(h, nullptr);
    // The handle holds the characters without the length byte. An empty text still gets a handle,
    // of size 0.
    EXPECT_EQ(HandleByteSize(h), text[0]);
    // The block is a local array that no record disposes, so its handle is freed by hand.
    FreeSlotHandle(block + kFormatHandle);
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ChartFormatName(21)) + 1, ChartFormatName(21)[0]), "Long");
}

TEST_F(ChartRecordTest, ValueLabelAndTipSettingsKeepTheirRanges) {
  Handle chart = nullptr;
  ASSERT_EQ(CreateSampleChart(nullptr, 2, &kRecordFrame, &chart), 0);
  uint8_t* p = Bytes(chart);
  ChartValueLabelBlock set{3, 2, 1, nullptr};
  SetValueLabelSettings(nullptr, &set, chart);
  // Every field in these two blocks is out of range: positions 11 and -1, displays 0 and 6,
  // orientations 4 and -1. They are ignored, and the values set before must still be there.
  for (ChartValueLabelBlock bad : {ChartValueLabelBlock{11, 0, 4, nullptr}, ChartValueLabelBlock{-1, 6, -1, nullptr}})
    SetValueLabelSettings(nullptr, &bad, chart);
  ChartValueLabelBlock got{0, 0, 0, nullptr};
  GetValueLabelSettings(&got, chart);
  EXPECT_EQ(got.position, 3);
  EXPECT_EQ(got.display, 2);
  // The block counts the display from 1 and the record from 0, so 2 is stored as 1.
  EXPECT_EQ(p[kChartLabelDisplay], 1);
  EXPECT_EQ(got.orientation, 1);

  // The type and three settings as stored, followed by the three settings expected after
  // normalizing.
  struct Tip {
    int16_t type;
    uint8_t contents, mode, display;
    uint8_t wantContents, wantMode, wantDisplay;
  };
  // Contents 0 and 8 fall back to 4, while 5 and 7 stay. Mode 3 becomes 0 and modes 0 to 2 stay.
  // Type 2 keeps displays 1 and 2 but resets 3 to 0; types 8 and 7 reset displays 2 and 1 to 0.
  for (const Tip& t : {Tip{2, 0, 1, 2, 4, 1, 2}, Tip{2, 8, 3, 1, 4, 0, 1}, Tip{8, 5, 2, 2, 5, 2, 0},
                       Tip{7, 7, 0, 1, 7, 0, 0}, Tip{2, 7, 0, 3, 7, 0, 0}}) {
    p[kChartType] = uint8_t(t.type);
    p[kChartTips + kTipContents] = t.contents;
    p[kChartTips + kTipMode] = t.mode;
    p[kChartTips + kTipDisplay] = t.display;
    NormalizeTipSettings(chart);
    EXPECT_EQ(p[kChartTips + kTipContents], t.wantContents) << int(t.contents);
    EXPECT_EQ(p[kChartTips + kTipMode], t.wantMode) << int(t.mode);
    EXPECT_EQ(p[kChartTips + kTipDisplay], t.wantDisplay) << t.type;
  }
  // The record was built as type 2, so its type byte is put back before the record is used
  // further.
  p[kChartType] = 2;

  // Tips through their block: the method name keeps 15 characters.
  uint8_t value[256], second[256], method[256];
  PText("HH:MM", value);
  PText("", second);
  PText("AVeryLongMethodNameIndeed", method);
  ChartTipsBlock tips{{3, 0, 1, 1}, value, second, method};
  SetTipSettings(nullptr, chart, &tips, p + kChartTips);
  EXPECT_EQ(p[kChartTips + kTipValueFormat + kFormatTimeCode], 2);
  uint8_t outValue[256], outMethod[256];
  // The second format has no destination here, and the other texts must still be delivered.
  ChartTipsBlock out{{}, outValue, nullptr, outMethod};
  GetTipSettings(p + kChartTips, &out);
  EXPECT_EQ(out.settings[0], 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(outValue) + 1, outValue[0]), "HH:MM");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(outMethod) + 1, outMethod[0]), "AVeryLongMethod");

  // Stored and read back as a document would: the handle is made again.
  StoreTipTexts(p + kChartTips);
  // The characters now stand in the block itself behind a length byte, 5 for "HH:MM", so they
  // survive without the handle.
  EXPECT_EQ(p[kChartTips + kTipValueFormat + kFormatText], 5);
  // What a document holds in the handle slots means nothing to a reader.
  FreeSlotHandle(p + kChartTips + kTipValueFormat + kFormatHandle);
  FreeSlotHandle(p + kChartTips + kTipSecondFormat + kFormatHandle);
  // The reader must overwrite this slot without following or freeing what it finds there.
  Put32(p, kChartTips + kTipValueFormat + kFormatHandle, 0xDEADBEEF);
  // Cleared so that the 2 expected below can only come from parsing the stored text again.
  p[kChartTips + kTipValueFormat + kFormatTimeCode] = 0;
  LoadTipTexts(nullptr, p + kChartTips);
  EXPECT_EQ(p[kChartTips + kTipValueFormat + kFormatTimeCode], 2);
  EXPECT_EQ(HandleByteSize(SlotHandle(p + kChartTips + kTipValueFormat + kFormatHandle)), 5);
  DisposeChartRecord(nullptr, &chart);
}

TEST_F(ChartRecordTest, TipTextsAreCutAt255) {
  Handle chart = nullptr;
  ASSERT_EQ(CreateSampleChart(nullptr, 2, &kRecordFrame, &chart), 0);
  uint8_t* p = Bytes(chart);
  // Alpha categories of 200 characters and a series name of 200.
  Handle categories = nullptr;
  ASSERT_EQ(NewValueList(nullptr, 200, kValueAlpha, 3, &categories), 0);
  const std::string longText(200, 'c');
  // An alpha item of length 200 has 201 bytes, which the length byte and the text fill exactly.
  for (int32_t n = 1; n <= 3; ++n) PText(longText, ValueItemAddress(categories, n));
  // The old list is taken out and disposed first; overwriting its slot would leave it without an
  // owner.
  Handle old = TakeSlotHandle(p + kChartCategories);
  DisposeValueList(&old);
  SetSlotHandle(p + kChartCategories, categories);
  Handle entries = SlotHandle(p + kChartLegend + kLegendEntries);
  ASSERT_EQ(SetLegendEntryCount(entries, 3), 0);
  Handle name = NewChartHandle(200);
  // A legend text is kept as bare characters, with its length given by the handle's size, so no
  // length byte is written.
  std::memset(*name, 's', 200);
  SetSlotHandle(StyleItem(entries, 2, kLegendEntryBytes) + kLegendEntryText, name);
  // Contents 3 joins the category and the series name, here 200 characters each.
  p[kChartTips + kTipContents] = 3;
  uint8_t text[256];
  BuildTipText(nullptr, chart, p + kChartTips, 1, 2, text);
  EXPECT_EQ(text[0], 255);
  // The category fills positions 1 to 200, the separator starts at 201, and by 204 the series name
  // has begun. The cut therefore falls inside the name and not in the category.
  EXPECT_EQ(text[201], ' ');
  EXPECT_EQ(text[204], 's');
  // The value with its percentage (50 of 50 + 60 + 70).
  p[kChartTips + kTipContents] = 4;
  p[kChartTips + kTipDisplay] = 1;
  BuildTipText(nullptr, chart, p + kChartTips, 1, 1, text);
  // 50 / 180 is 0.27777..., shown as a percentage rounded to two decimals and without the value 50
  // itself.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text) + 1, text[0]), "27.78%");
  DisposeChartRecord(nullptr, &chart);
}

}  // namespace
