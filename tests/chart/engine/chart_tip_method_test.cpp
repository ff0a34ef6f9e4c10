// The tip method runs through the host with the document's reference, the
// object's number and the two numbers of the element under the mouse; the
// legend's texts come from the series names by the host's formatting.
#include <gtest/gtest.h>

#include <cstring>

#include "chart/chart_memory.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "tests/chart/fake_host.h"

using namespace chart_layout;

namespace {

class ChartTipMethodTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Rect frame{0, 0, 100, 100};
    ASSERT_EQ(CreateSampleChart(nullptr, 2, &frame, &chart_), 0);
  }
  void TearDown() override { DisposeChartRecord(nullptr, &chart_); }
  void Name(const char* name) {
    uint8_t* m = Bytes(chart_) + kChartTips + kTipMethod;
    m[0] = uint8_t(std::strlen(name));
    std::memcpy(m + 1, name, m[0]);
  }
  FakeHost host_;
  ChartPackage package_{&host_};
  Handle chart_ = nullptr;
};

TEST_F(ChartTipMethodTest, TheMethodGetsFourLongIntegers) {
  ChartDocument document{};
  document.reference = 4242;
  EXPECT_EQ(CallTipMethod(&document, chart_, 12, 3, -2), 0);
  EXPECT_EQ(host_.Count(EX_METHOD_FIND), 0);  // no name, no call

  Name("ShowTip");
  host_.methodNumber = 0;
  EXPECT_EQ(CallTipMethod(&document, chart_, 12, 3, -2), 0);
  EXPECT_EQ(host_.Count(EX_METHOD_FIND), 1);
  EXPECT_EQ(host_.Count(EX_METHOD_EXECUTE), 0);  // not found: not run

  host_.methodNumber = 7;
  const int32_t handles = GuardedChartHandleCount();
  EXPECT_EQ(CallTipMethod(&document, chart_, 12, 3, -2), 0);
  ASSERT_EQ(host_.Count(EX_METHOD_EXECUTE), 1);
  EXPECT_EQ(host_.Last(EX_METHOD_EXECUTE)->long1, 7);
  EXPECT_EQ(host_.methodArguments, (std::vector<std::string>{"4242", "12", "3", "-2"}));
  EXPECT_EQ(GuardedChartHandleCount(), handles);  // the list was freed
}

TEST_F(ChartTipMethodTest, LegendTextsFollowTheSeriesNames) {
  Handle names = nullptr;
  ASSERT_EQ(NewValueList(nullptr, 5, kValueAlpha, 2, &names), 0);
  for (int32_t n = 1; n <= 2; ++n) {
    uint8_t* item = ValueItemAddress(names, n);
    item[0] = 3;
    std::memcpy(item + 1, n == 1 ? "one" : "two", 3);
  }
  Handle entries = nullptr;
  ASSERT_EQ(NewLegendEntries(nullptr, 3, &entries), 0);
  Handle custom = NewChartHandle(6);
  std::memcpy(*custom, "custom", 6);
  StyleItem(entries, 2, kLegendEntryBytes)[kLegendEntryCustom] = 1;
  SetSlotHandle(StyleItem(entries, 2, kLegendEntryBytes) + kLegendEntryText, custom);
  Handle third = NewChartHandle(1);
  SetSlotHandle(StyleItem(entries, 3, kLegendEntryBytes) + kLegendEntryText, third);
  const int32_t before = GuardedChartHandleCount();
  ASSERT_EQ(RebuildLegendTexts(nullptr, names, entries), 0);
  EXPECT_EQ(StyleListCount(entries), 2);
  // The third entry's text went, the first entry's came.
  EXPECT_EQ(GuardedChartHandleCount(), before);
  Handle first = SlotHandle(StyleItem(entries, 1, kLegendEntryBytes) + kLegendEntryText);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(*first, size_t(HandleByteSize(first))), "one");
  EXPECT_EQ(SlotHandle(StyleItem(entries, 2, kLegendEntryBytes) + kLegendEntryText), custom);
  DisposeLegendEntries(nullptr, &entries);
  DisposeValueList(&names);
}

}  // namespace
