// Charts made by the package from given series (one row of reals per
// series), with text names and a host that gives numbers their text, drawn
// in an off-screen world. The polar and XY tests share it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart_memory.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "tests/chart/fake_host.h"

namespace chart_pairs {

// The host's text of a number: integers plainly, reals with up to two
// decimals and no trailing zeros.
inline void AnswerNumberText(EntryParamBlock* b) {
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

inline Handle RealList(int16_t type, const std::vector<double>& values) {
  Handle list = nullptr;
  EXPECT_EQ(NewValueList(nullptr, 0, type, int32_t(values.size()), &list), 0);
  for (size_t n = 0; n < values.size(); ++n) {
    uint8_t* item = ValueItemAddress(list, int32_t(n + 1));
    if (type == kValueReal) chart_layout::PutReal(item, 0, values[n]);
    else if (type == kValueInteger) chart_layout::Put16(item, 0, int16_t(values[n]));
    else if (type == kValueDate) {  // 1 January of the year given
      chart_layout::Put16(item, 0, 1);
      chart_layout::Put16(item, 2, 1);
      chart_layout::Put16(item, 4, int16_t(values[n]));
    }
  }
  return list;
}

inline Handle AlphaList(const std::vector<std::string>& texts) {
  Handle list = nullptr;
  EXPECT_EQ(NewValueList(nullptr, 15, kValueAlpha, int32_t(texts.size()), &list), 0);
  for (size_t n = 0; n < texts.size(); ++n) {
    uint8_t* item = ValueItemAddress(list, int32_t(n + 1));
    item[0] = uint8_t(texts[n].size());
    std::memcpy(item + 1, texts[n].data(), texts[n].size());
  }
  return list;
}

class PairChartTest : public ::testing::Test {
 protected:
  static constexpr Rect kWorld{0, 0, 300, 400};

  void SetUp() override {
    host_.answers[EX_VALUE_TO_TEXT] = AnswerNumberText;
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &kWorld, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
  }
  void TearDown() override {
    DisposeChartRecord(nullptr, &chart_);
    ForgetChartDrawingState(nullptr);
    DisposeOffscreenWorld(world_);
  }

  // A chart of the type over the series (each of `seriesType`), with
  // categories of `categoryType` and the names; the error of the making.
  int16_t Make(int16_t type, const std::vector<std::vector<double>>& rows, const std::vector<double>& categories,
               const std::vector<std::string>& names, int16_t seriesType = kValueReal,
               int16_t categoryType = kValueReal, const Rect& frame = Rect{10, 10, 290, 390}) {
    DisposeChartRecord(nullptr, &chart_);
    Handle series = nullptr;
    EXPECT_EQ(NewSeriesList(nullptr, int16_t(rows.size()), &series), 0);
    for (size_t s = 0; s < rows.size(); ++s)
      SetSlotHandle(SeriesEntry(series, int16_t(s + 1)) + kSeriesValues, RealList(seriesType, rows[s]));
    Handle cats = categoryType == kValueAlpha ? AlphaList(std::vector<std::string>(categories.size(), "c"))
                                              : RealList(categoryType, categories);
    Handle nameList = AlphaList(names);
    const int16_t error =
        CreateChartRecord(nullptr, type, 1, &frame, 0, 0, 0, 0, series, cats, nameList, &chart_);
    if (error != 0) {
      DisposeSeriesList(nullptr, &series);
      DisposeValueList(&cats);
      DisposeValueList(&nameList);
    }
    return error;
  }
  // Drawn with its bounds at the frame's top-left corner.
  void Draw() {
    EraseRectArea(&kWorld);
    const Rect frame = chart_layout::RectAt(Bytes(chart_), kChartFrameRect);
    const Rect bounds = chart_layout::RectAt(Bytes(chart_), kChartBoundsRect);
    ASSERT_EQ(DrawChart(nullptr, 0, int16_t(frame.left - bounds.left), int16_t(frame.top - bounds.top), chart_), 0);
  }
  int32_t HitAt(int16_t h, int16_t v) {
    int32_t element = -1;
    const intptr_t packed = intptr_t(uint32_t(uint16_t(v)) | (uint32_t(uint16_t(h)) << 16));
    EXPECT_EQ(CallChartTypeHandler(nullptr, ChartMsgHitTest, packed, &element, chart_), 0);
    return element;
  }
  std::vector<uint8_t> Saved() {
    int32_t slot = 0;
    EXPECT_EQ(CallChartTypeHandler(nullptr, ChartMsgSavePart, 0, &slot, chart_), 0);
    Handle h = HandleFromOutSlot(slot);
    std::vector<uint8_t> bytes;
    if (h == nullptr) return bytes;
    bytes.assign(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + HandleByteSize(h));
    DisposeChartHandle(h);
    return bytes;
  }
  // Message 1 with a stored part of these bytes.
  int16_t Restore(const std::vector<uint8_t>& bytes) {
    Handle h = NewChartHandle(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
    const int16_t error = CallChartTypeHandler(nullptr, ChartMsgInitPart, reinterpret_cast<intptr_t>(h), nullptr, chart_);
    DisposeChartHandle(h);
    return error;
  }
  std::vector<int16_t> Options() {
    int32_t slot = 0;
    EXPECT_EQ(CallChartTypeHandler(nullptr, ChartMsgGetOptions, 0, &slot, chart_), 0);
    Handle h = HandleFromOutSlot(slot);
    std::vector<int16_t> values;
    if (h == nullptr) return values;
    for (int32_t at = 0; at + 2 <= HandleByteSize(h); at += 2) values.push_back(chart_layout::S16(Bytes(h), at));
    DisposeChartHandle(h);
    return values;
  }
  void SetOptions(const std::vector<int16_t>& values) {
    Handle h = NewChartHandle(int32_t(values.size() * 2));
    for (size_t n = 0; n < values.size(); ++n) chart_layout::Put16(Bytes(h), int32_t(n * 2), values[n]);
    EXPECT_EQ(CallChartTypeHandler(nullptr, ChartMsgSetOptions, reinterpret_cast<intptr_t>(h), nullptr, chart_), 0);
    DisposeChartHandle(h);
  }

  FakeHost host_;
  ChartPackage package_{&host_};
  GrafPtr world_ = nullptr;
  Handle chart_ = nullptr;
};

// A scripted host for the options forms: the values the form's objects
// are given, what is enabled, and one step of the user per modal turn (a
// script that runs out cancels).
namespace scripted {

struct Step {
  Step(std::string h = "", std::string t = "", bool e = false, bool c = false, std::string s = "", int32_t v = 0)
      : hit(std::move(h)), toggle(std::move(t)), ended(e), cancelled(c), set(std::move(s)), value(v) {}
  std::string hit;
  std::string toggle;  // a check box the user flips before the hit
  bool ended;
  bool cancelled;
  std::string set;  // an object the user gives a value before the hit
  int32_t value;
};

struct Script {
  std::string name, title;
  int opened = 0, closed = 0;
  std::map<std::string, int32_t> values;
  std::map<std::string, int> enabled;
  std::deque<Step> steps;
};
inline Script* gScript = nullptr;

inline std::string ObjectName(const EntryParamBlock* b) { return reinterpret_cast<const char*>(b->text2); }
inline void Open(EntryParamBlock* b) {
  ++gScript->opened;
  gScript->name = reinterpret_cast<const char*>(b->text);
  gScript->title = ToText(b->text2);
  b->long1 = 78;
}
inline void SetLong(EntryParamBlock* b) { gScript->values[ObjectName(b)] = int32_t(b->objectValue); }
inline void GetLong(EntryParamBlock* b) { b->objectValue = gScript->values[ObjectName(b)]; }
inline void Enable(EntryParamBlock* b) { gScript->enabled[ObjectName(b)] = b->flag; }
// "@" matches any run of characters, as the host's own test does.
inline void HitIs(EntryParamBlock* b) {
  const std::string hit = ToText(b->text), pattern = ObjectName(b);
  const size_t at = pattern.find('@');
  b->flag = at == std::string::npos ? hit == pattern
                                    : hit.size() >= at && hit.compare(0, at, pattern, 0, at) == 0;
}
inline void Close(EntryParamBlock*) { ++gScript->closed; }
inline void Modal(EntryParamBlock* b) {
  Step s;
  if (!gScript->steps.empty()) {
    s = gScript->steps.front();
    gScript->steps.pop_front();
  } else {
    s.ended = s.cancelled = true;
  }
  if (!s.toggle.empty()) gScript->values[s.toggle] = gScript->values[s.toggle] ? 0 : 1;
  if (!s.set.empty()) gScript->values[s.set] = s.value;
  PString(s.hit, b->text2);
  b->flag = s.cancelled ? 1 : 0;
  b->flag2 = s.ended ? 1 : 0;
}


// Answers the dialog calls of the host from the script.
inline void Answer(FakeHost* host, Script* script) {
  gScript = script;
  host->answers[EX_DIALOG_OPEN] = Open;
  host->answers[EX_DIALOG_LONG_SET] = SetLong;
  host->answers[EX_DIALOG_LONG_GET] = GetLong;
  host->answers[EX_DIALOG_OBJECT_ENABLE] = Enable;
  host->answers[EX_DIALOG_HIT_IS] = HitIs;
  host->answers[EX_DIALOG_MODAL] = Modal;
  host->answers[EX_DIALOG_CLOSE] = Close;
}

}  // namespace scripted

}  // namespace chart_pairs
