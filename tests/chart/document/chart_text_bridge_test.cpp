// The text-edit bridge: every call leaves the record's port, selection and
// rectangles as they were; whole-text queries; the common style of a text
// with two fonts; inserting nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "chart/chart_memory.h"
#include "chart/document/chart_text_bridge.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"

namespace {

// Each test starts from "Hello chart" with characters 2 to 4 selected, in a styled text made after
// the offscreen world has become the current one. The world has to outlive the text, so TearDown
// disposes the text first.
class ChartTextBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    const Rect bounds{0, 0, 60, 200};
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
    te_ = NewStyledText(&frame_, &frame_);
    ASSERT_NE(te_, nullptr);
    SetTextContent("Hello chart", 11, te_);
    SelectText(nullptr, false, 2, 4, te_);
  }
  void TearDown() override {
    DisposeText(&te_);
    DisposeOffscreenWorld(world_);
  }
  // The expected numbers are those of SetUp, so a test that moves the selection can't use this
  // check. One edge stands for each rectangle: the top of destRect and the right of viewRect.
  void ExpectUntouched(const char* what) {
    EXPECT_EQ(te_->inPort, nullptr) << what;
    EXPECT_EQ(te_->selStart, 2) << what;
    EXPECT_EQ(te_->selEnd, 4) << what;
    EXPECT_EQ(te_->destRect.top, frame_.top) << what;
    EXPECT_EQ(te_->viewRect.right, frame_.right) << what;
  }
  const Rect frame_{10, 10, 50, 190};
  GrafPtr world_ = nullptr;
  TextEditRecord* te_ = nullptr;
};

}  // namespace

TEST_F(ChartTextBridge, CallsLeaveTheRecordAsItWas) {
  ExpectUntouched("select");
  int16_t mode = kTextEditAll;
  TextEditStyle style{};
  EXPECT_TRUE(ContinuousTextStyle(nullptr, true, &mode, &style, te_));
  ExpectUntouched("continuous style");
  Handle scrap = TextStyleScrap(nullptr, true, te_);
  ASSERT_NE(scrap, nullptr);
  DisposeChartHandle(scrap);
  ExpectUntouched("style scrap");
  RelayoutText(te_);
  ExpectUntouched("relayout");
  // The count decides, not the pointer: "xyz" with a count of 0 adds nothing, and the length stays
  // 11.
  InsertText(nullptr, false, "xyz", 0, te_);
  ExpectUntouched("insert nothing");
  EXPECT_EQ(te_->teLength, 11);
  SetTextAlignment(nullptr, false, 0, te_);
  EXPECT_EQ(te_->just, kTextEditAlignLeft);
  EXPECT_EQ(TextJustification(te_), 0);
  SetTextAlignment(nullptr, false, kTextEditAlignRight, te_);
  EXPECT_EQ(TextJustification(te_), kTextEditAlignRight);
}

TEST_F(ChartTextBridge, CommonStyleAndFaces) {
  TextEditStyle style{};
  style.font = 4;
  style.face = 1;
  // The end 99 lies past the 11 characters, so the style covers "chart" (6 to 11) and "Hello "
  // keeps its own. With two styles present, the common font reads -1 and the common face 0x8000.
  SetTextEditStyleRange(nullptr, 6, 99, kTextEditFont | kTextEditFace, &style, te_);
  ExpectUntouched("style range");
  const CommonStyle common = CommonTextStyle(nullptr, te_);
  EXPECT_EQ(common.font, -1);
  EXPECT_EQ(common.face, int16_t(0x8000));
  uint8_t any = 0, all = 0;
  // The first result gathers the bits found in some run, the second those shared by the runs: 0 |
  // 1 = 1 and 0 & 1 = 0.
  TextFacesSummary(nullptr, te_, &any, &all);
  EXPECT_EQ(any, 1);
  EXPECT_EQ(all, 0);
  // A face set (not toggled) ends exactly as asked, whatever was there.
  style.face = 2;
  // Were the bits merged, "chart" would end with 1 | 2 = 3; both summaries giving 2 shows that the
  // old bit is gone.
  SetTextEditStyleRange(nullptr, 0, 11, kTextEditFace, &style, te_);
  TextFacesSummary(nullptr, te_, &any, &all);
  EXPECT_EQ(any, 2);
  EXPECT_EQ(all, 2);
  EXPECT_EQ(CommonTextStyle(nullptr, te_).font, 4);
}
