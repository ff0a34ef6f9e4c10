// Type dispatch through a recording handler: which codes reach a handler,
// the out slot, the operations' blocks and offsets, element references, and
// a type change whose new part cannot be set up.
#include <gtest/gtest.h>

#include <vector>

#include "chart/chart_memory.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"

using namespace chart_layout;

namespace {

// Installs one recording handler for all thirteen handler slots and checks what the dispatch layer
// sends it and makes of its answers. A test sets the answer, the out value or a type that fails to
// initialise, calls a chart operation, then reads the logged messages in order. The type is logged
// from the chart record at the moment of the call, which shows which type was in force at each
// step. SetUp clears the log and the answers, since they are globals shared by the tests, and
// TearDown uninstalls the handler before the chart is released.
struct Message {
  int16_t type;
  int16_t message;
  intptr_t parameter;
};

std::vector<Message> gSent;
int16_t gAnswer = 0;
// Zero means that the recorder leaves the out slot alone, so a test then sees what the dispatch
// layer itself put there.
int32_t gOut = 0;
// Zero disables the failure, because type code 0 has no handler and cannot reach the recorder.
int16_t gFailInitFor = 0;  // a type code whose part cannot be set up

int16_t Recorder(ChartDocument*, int16_t message, intptr_t parameter, int32_t* out, Handle chart) {
  // The type is a signed byte: a stored 255 reads back as -1.
  const int16_t type = int8_t(Bytes(chart)[kChartType]);
  gSent.push_back({type, message, parameter});
  // The message is logged before the failure is returned, so a refused initialisation still counts
  // in the log.
  if (message == ChartMsgInitPart && type == gFailInitFor) return -108;
  if (out != nullptr && gOut != 0) *out = gOut;
  return gAnswer;
}

class ChartDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int16_t h = 0; h < 13; ++h) SetChartTypeHandler(h, Recorder);
    chart_ = NewChartHandle(kChart2DBytes);
    ASSERT_NE(chart_, nullptr);
    Bytes(chart_)[kChartType] = 2;
    Bytes(chart_)[kChartLayoutFlag] = 1;
    gSent.clear();
    gAnswer = 0;
    gOut = 0;
    gFailInitFor = 0;
  }
  void TearDown() override {
    for (int16_t h = 0; h < 13; ++h) SetChartTypeHandler(h, nullptr);
    DisposeChartHandle(chart_);
  }
  // Writes the byte directly, so no check, free or initialise message is sent as in a real type
  // change.
  void SetType(int16_t code) { Bytes(chart_)[kChartType] = uint8_t(code); }

  Handle chart_ = nullptr;
};

TEST_F(ChartDispatchTest, CodesWithoutHandlerAnswerZeroAndClearTheSlot) {
  // With a handler answer of 77, a result of 0 can come only from the dispatch layer.
  gAnswer = 77;
  for (int16_t code : {int16_t(0), int16_t(9), int16_t(81), int16_t(106), int16_t(-1), int16_t(99)}) {
    SetType(code);
    int32_t out = 1234;
    EXPECT_EQ(CallChartTypeHandler(nullptr, ChartMsgLayout, 0, &out, chart_), 0) << code;
    EXPECT_EQ(out, 0) << code;
    EXPECT_EQ(GetChartCommandMask(nullptr, chart_), 0) << code;
  }
  EXPECT_TRUE(gSent.empty());
  struct Route {
    int16_t code, handler;
  };
  // Codes are not handler numbers: 4 and 5 share handler 3, 8 and 80 share handler 6, and 100 to
  // 105 run in step with 7 to 12 in the cases tried.
  for (const Route& r : {Route{1, 0}, Route{2, 1}, Route{3, 2}, Route{4, 3}, Route{5, 3}, Route{6, 4}, Route{7, 5},
                         Route{8, 6}, Route{80, 6}, Route{100, 7}, Route{103, 10}, Route{105, 12}}) {
    EXPECT_EQ(ChartHandlerOfType(r.code), r.handler) << r.code;
    SetType(r.code);
    EXPECT_EQ(CallChartTypeHandler(nullptr, ChartMsgDraw, 0, nullptr, chart_), 77) << r.code;
  }
  EXPECT_EQ(ChartOptionsFormName(7), nullptr);
  EXPECT_STREQ(ChartOptionsFormName(80), "CT_XYOptions");
}

TEST_F(ChartDispatchTest, OffsetsMoveTheCommonPartAndPackTheMessage) {
  EXPECT_EQ(OffsetChart(nullptr, 0, 0, chart_), 0);
  EXPECT_TRUE(gSent.empty());  // not even the horizontal question

  uint8_t* p = Bytes(chart_);
  PutRect(p, kChartPlotRect, Rect{10, 20, 110, 220});
  PutRect(p, kChartFrameRect, Rect{1, 2, 3, 4});
  Put16(p, kChart2DAxes + kAxisPosition, 50);
  Put16(p, kChart2DAxes + kAxisBytes + kAxisPosition, 60);
  PutRect(p, kChart2DLabels + kLabelRect, Rect{0, 0, 5, 5});
  ASSERT_EQ(OffsetChart(nullptr, 3, -4, chart_), 0);
  ASSERT_EQ(gSent.size(), 2u);
  EXPECT_EQ(gSent[0].message, ChartMsgIsHorizontal);
  EXPECT_EQ(gSent[1].message, ChartMsgOffset);
  // The horizontal offset fills the high word and the vertical one the low word: 3 gives 0x0003
  // and -4 gives 0xFFFC, so the low half must be read back as signed.
  EXPECT_EQ(uint32_t(gSent[1].parameter), (3u << 16) | 0xFFFCu);
  const Rect plot = RectAt(p, kChartPlotRect);
  EXPECT_EQ(plot.top, 6);
  EXPECT_EQ(plot.left, 23);
  EXPECT_EQ(RectAt(p, kChartFrameRect).left, 2);  // the frame stays
  // Upright: the category axis runs horizontally (moves by dv), the value
  // axis vertically (by dh).
  EXPECT_EQ(S16(p, kChart2DAxes + kAxisPosition), 46);
  EXPECT_EQ(S16(p, kChart2DAxes + kAxisBytes + kAxisPosition), 63);
  EXPECT_EQ(RectAt(p, kChart2DLabels + kLabelRect).right, 8);

  // Drawing moves there and back and lends the picture-comments flag.
  gSent.clear();
  ASSERT_EQ(DrawChart(nullptr, 1, 5, 5, chart_), 0);
  EXPECT_EQ(RectAt(p, kChartPlotRect).top, 6);
  // Each move sends the horizontal question and the offset, so two moves around one draw make five
  // messages, with the draw third.
  ASSERT_EQ(gSent.size(), 5u);
  EXPECT_EQ(gSent[2].message, ChartMsgDraw);
  EXPECT_EQ(gSent[2].parameter, 1);
}

TEST_F(ChartDispatchTest, ElementReferences) {
  struct Case {
    int16_t kind;
    int32_t id;
    int16_t elementKind, index;
  };
  // Kind 3 ids are twice the index, so 2 gives index 1 and the odd id 1 names nothing. Kind 8 ids
  // are divided by 100, so 250 gives 2. The largest id is 3276799, which gives 32767; one more
  // would give 32768, beyond 16 bits, and is refused, as is a negative id. A refused reference
  // answers kind 0 and index 0.
  for (const Case& c : {Case{1, 55, 1, 0}, Case{2, 3, 2, 0}, Case{3, 0, 3, 0}, Case{3, 2, 3, 1}, Case{3, 1, 0, 0},
                        Case{7, 3, 0, 0}, Case{8, 250, 8, 2}, Case{9, 99, 9, 0}, Case{8, -100, 0, 0},
                        Case{8, 3276799, 8, 32767}, Case{8, 3276800, 0, 0}, Case{10, 0, 0, 0}}) {
    // Starting at -1 shows that both outputs are written even when the reference is refused.
    int16_t k = -1, i = -1;
    ElementFromRef(c.kind, c.id, &k, &i);
    EXPECT_EQ(k, c.elementKind) << c.kind << "/" << c.id;
    EXPECT_EQ(i, c.index) << c.kind << "/" << c.id;
  }
  int16_t kind = 0;
  int32_t id = 0;
  // The way back uses the same factors: index 1 becomes 2 for kind 4, and index 3 becomes 300 for
  // kind 8.
  RefFromElement(4, 1, &kind, &id);
  EXPECT_EQ(id, 2);
  RefFromElement(8, 3, &kind, &id);
  EXPECT_EQ(id, 300);
  RefFromElement(2, 0, &kind, &id);
  EXPECT_EQ(id, 0);
}

TEST_F(ChartDispatchTest, ChangingTheType) {
  EXPECT_EQ(ChangeChartType(nullptr, 2, chart_), 0);
  EXPECT_TRUE(gSent.empty());

  gAnswer = 27;  // the new type refuses the data: nothing changes
  EXPECT_EQ(ChangeChartType(nullptr, 1, chart_), 27);
  ASSERT_EQ(gSent.size(), 1u);
  // The new type is asked while the chart passed to it already carries the new code; after a
  // refusal the record must hold 2 again.
  EXPECT_EQ(gSent[0].type, 1);
  EXPECT_EQ(gSent[0].message, ChartMsgCheckData);
  EXPECT_EQ(Bytes(chart_)[kChartType], 2);

  gAnswer = 0;
  gSent.clear();
  // A selection names an element of the old type's layout, so a successful change has to clear it.
  Put16(Bytes(chart_), kChartSelKind, 3);
  ASSERT_EQ(ChangeChartType(nullptr, 4, chart_), 0);
  // The order matters: the new type checks the data, the old type frees its part while its code is
  // still in force, and then the new type sets up its own.
  ASSERT_EQ(gSent.size(), 3u);
  EXPECT_EQ(gSent[1].type, 2);
  EXPECT_EQ(gSent[1].message, ChartMsgFreePart);
  EXPECT_EQ(gSent[2].type, 4);
  EXPECT_EQ(gSent[2].message, ChartMsgInitPart);
  EXPECT_EQ(gSent[2].parameter, 0);
  EXPECT_EQ(S16(Bytes(chart_), kChartSelKind), 0);

  // The new part cannot be made: the old type comes back with a default
  // part of its own, and the error is returned.
  gSent.clear();
  gFailInitFor = 6;
  EXPECT_EQ(ChangeChartType(nullptr, 6, chart_), -108);
  EXPECT_EQ(Bytes(chart_)[kChartType], 4);
  // The four messages are the check by 6, the free by 4, the failed setup by 6 and a fresh setup
  // by 4. The old part was already freed, so it has to be made anew.
  ASSERT_EQ(gSent.size(), 4u);
  EXPECT_EQ(gSent[3].type, 4);
  EXPECT_EQ(gSent[3].message, ChartMsgInitPart);
}

TEST_F(ChartDispatchTest, OperationsUnpackTheirAnswers) {
  gOut = 1;
  LineStyle line;
  line.width = 99;
  EXPECT_TRUE(GetElementLine(nullptr, 8, 100, &line, chart_));
  gOut = 0;
  line.width = 99;
  EXPECT_FALSE(GetElementLine(nullptr, 8, 100, &line, chart_));
  EXPECT_EQ(line.width, 99);  // copied out only when found
  gAnswer = 55;
  int16_t dh = 7, dv = 7;
  EXPECT_EQ(GetChartDepth(nullptr, &dh, &dv, chart_), 55);
  // On an error the outputs keep the caller's values.
  EXPECT_EQ(dh, 7);
  gAnswer = 0;
  // A handle in the out slot travels as a token.
  Handle options = NewChartHandle(4);
  // The out slot is 32 bits wide and cannot carry a 64-bit pointer.
  gOut = HandleToOutSlot(options);
  Handle got = nullptr;
  EXPECT_EQ(GetChartOptions(nullptr, &got, chart_), 0);
  EXPECT_EQ(got, options);
  DisposeChartHandle(options);
  gOut = 0;
  // The handler answered 0 but left the slot empty, which is reported as not served, not as
  // success.
  EXPECT_EQ(SetPieSliceOffset(nullptr, 1, 50, chart_), kChartNotServed);
}

}  // namespace
