// A chart of one type made by the package (its handler installed at the
// package's start) over rows of values and named categories, drawn into an
// off-screen world through the type's messages, with a host that gives
// numbers and names their text.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_memory.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/testkit/golden_images.h"
#include "tests/chart/fake_host.h"

namespace chart_type_fixture {

using namespace chart_layout;

// Integers plainly, reals with up to two decimals; alpha texts as they are.
inline void AnswerValueText(EntryParamBlock* b) {
  char text[64] = {0};
  switch (b->long1) {
    case 1: {
      std::snprintf(text, sizeof text, "%.2f", b->value.real);
      char* end = text + std::strlen(text);
      while (end > text && end[-1] == '0') *--end = 0;
      if (end > text && end[-1] == '.') *--end = 0;
      break;
    }
    case 8: std::snprintf(text, sizeof text, "%d", int(b->shortValue)); break;
    case 9: std::snprintf(text, sizeof text, "%ld", long(b->objectValue)); break;
    default: b->error = -1; return;
  }
  PString(text, b->text2);
}

inline Handle SeriesOf(const std::vector<std::vector<double>>& rows) {
  Handle list = nullptr;
  EXPECT_EQ(NewSeriesList(nullptr, int16_t(rows.size()), &list), 0);
  for (size_t s = 0; s < rows.size(); ++s) {
    Handle values = nullptr;
    EXPECT_EQ(NewValueList(nullptr, 0, kValueReal, int32_t(rows[s].size()), &values), 0);
    for (size_t c = 0; c < rows[s].size(); ++c) PutReal(ValueItemAddress(values, int32_t(c + 1)), 0, rows[s][c]);
    SetSlotHandle(SeriesEntry(list, int16_t(s + 1)) + kSeriesValues, values);
  }
  return list;
}

inline Handle NamesOf(const std::vector<std::string>& texts) {
  Handle list = nullptr;
  EXPECT_EQ(NewValueList(nullptr, 15, kValueAlpha, int32_t(texts.size()), &list), 0);
  for (size_t n = 0; n < texts.size(); ++n) {
    uint8_t* item = ValueItemAddress(list, int32_t(n + 1));
    item[0] = uint8_t(texts[n].size());
    std::memcpy(item + 1, texts[n].data(), item[0]);
  }
  return list;
}

class ChartTypeTest : public ::testing::Test {
 protected:
  static constexpr Rect kWorld{0, 0, 260, 320};
  void SetUp() override {
    host_.answers[EX_VALUE_TO_TEXT] = AnswerValueText;
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &kWorld, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
    EraseRectArea(&kWorld);
  }
  void TearDown() override {
    if (chart_ != nullptr) DisposeChartRecord(nullptr, &chart_);
    ForgetChartDrawingState(nullptr);
    DisposeOffscreenWorld(world_);
  }
  // A chart of the type over the rows (one per series), its categories
  // named; series fills in three clear colours. The legend is hidden.
  void Make(int16_t type, const std::vector<std::vector<double>>& rows, const std::vector<std::string>& categories) {
    ASSERT_EQ(CreateSampleChart(nullptr, type, &kWorld, &chart_), 0);
    std::vector<std::string> names;
    for (size_t s = 0; s < rows.size(); ++s) names.push_back("S" + std::to_string(s + 1));
    ASSERT_EQ(SetChartData(nullptr, SeriesOf(rows), NamesOf(categories), NamesOf(names), chart_), 0);
    Colour();
    // The legend lists the series (a pie's categories) with their fills.
    Handle entries = SlotHandle(Bytes(chart_) + kChartLegend + kLegendEntries);
    ASSERT_EQ(RebuildLegendTexts(nullptr, SlotHandle(Bytes(chart_) + (type == 6 ? kChartCategories : kChartSeriesNames)),
                                 entries),
              0);
    CopySwatchesFromFills(SlotHandle(Bytes(chart_) + kChartSeriesFills), entries);
    ASSERT_EQ(ShowChartLegend(nullptr, 0, chart_), 0);
  }
  void Colour() {
    static const uint32_t colours[6] = {0xD0404000, 0x40A04000, 0x4060D000, 0xE0B02000, 0x9040B000, 0x30B0B000};
    Handle fills = SlotHandle(Bytes(chart_) + kChartSeriesFills);
    Handle lines = SlotHandle(Bytes(chart_) + kChartSeriesLines);
    for (int16_t c = 1; c <= 6; ++c) {
      uint8_t* f = StyleItem(fills, c, kFillStyleBytes);
      if (f != nullptr) {
        FillStyle fill = DefaultFillStyle();
        fill.colour = colours[c - 1];
        SetPatternWord(fill.pattern, 10000);
        StoreFillStyle(f, fill);
      }
      uint8_t* l = StyleItem(lines, c, kLineStyleBytes);
      if (l != nullptr) {
        LineStyle line = DefaultLineStyle();
        if (Bytes(chart_)[kChartType] == 4) line.colour = colours[c - 1], line.width = 2048;
        StoreLineStyle(l, line);
      }
    }
  }
  // Lays the chart out in the frame and draws it there.
  void DrawInFrame(const Rect& frame) {
    ASSERT_EQ(SetChartFrame(nullptr, &frame, chart_), 0);
    const Rect bounds = RectAt(Bytes(chart_), kChartBoundsRect);
    EraseRectArea(&kWorld);
    ASSERT_EQ(DrawChart(nullptr, 0, int16_t(frame.left - bounds.left), int16_t(frame.top - bounds.top), chart_), 0);
  }
  bool Golden(const char* name) {
    return testkit::MatchesGolden(*PortSurface(world_), QZ_CHART_GOLDEN, QZ_CHART_IMAGES, name);
  }
  int32_t Send(int16_t message, intptr_t parameter = 0, int16_t* error = nullptr) {
    int32_t out = 0;
    const int16_t e = CallChartTypeHandler(nullptr, message, parameter, &out, chart_);
    if (error != nullptr) *error = e;
    return out;
  }
  // A handle of 16-bit values.
  static Handle Words(const std::vector<int16_t>& words) {
    Handle h = NewChartHandle(int32_t(2 * words.size()));
    for (size_t k = 0; k < words.size(); ++k) Put16(Bytes(h), int32_t(2 * k), words[k]);
    return h;
  }
  static std::vector<uint8_t> BytesOf(Handle h) {
    return std::vector<uint8_t>(Bytes(h), Bytes(h) + HandleByteSize(h));
  }

  FakeHost host_;
  ChartPackage package_{&host_};
  GrafPtr world_ = nullptr;
  Handle chart_ = nullptr;
};

}  // namespace chart_type_fixture
