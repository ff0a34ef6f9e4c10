#include "framework/core/views/vhelp_tips.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/core/strings/vuni_string.h"
#include "framework/views/geometry/vpoint.h"
#include "tests/framework/core/strings/ascii_text.h"
#include "tests/framework/core/views/events_fixture.h"

namespace vhelp_tips_test {

// What the host saw of a tip, read while the call runs (the rectangle lives
// on the caller's stack).
struct SeenTip {
  int16_t rect[4] = {};
  intptr_t marker = -1, v = 0, h = 0;
  std::string text, name;
};

// A frame as the tips see it: its origin in its window and its bounds.
struct TipFrame {
  int32_t originX, originY, width, height;
  void GetOrigin(int32_t* x, int32_t* y) const {
    *x = originX;
    *y = originY;
  }
  void GetBounds(int32_t* x, int32_t* y, int32_t* w, int32_t* h) const {
    *x = 3;  // the position in the parent does not count
    *y = 4;
    *w = width;
    *h = height;
  }
};

class HelpTipsTest : public ViewEventsTest {
 protected:
  void SetUp() override {
    ViewEventsTest::SetUp();
    host_.answers[305] = [this](EntryParamBlock* block) {
      SeenTip seen;
      std::memcpy(seen.rect, reinterpret_cast<const int16_t*>(block->long1), sizeof seen.rect);
      seen.marker = block->long2;
      seen.v = block->long3;
      seen.h = block->long4;
      seen.text.assign(reinterpret_cast<const char*>(block->text + 1), block->text[0]);
      seen.name.assign(reinterpret_cast<const char*>(block->text2 + 1), block->text2[0]);
      seen_.push_back(seen);
      block->error = 7;
    };
  }
  std::vector<SeenTip> seen_;
};

TEST_F(HelpTipsTest, TheHostGetsTheFramesRectangleTextAndPoint) {
  VHelpTips tips;
  TipFrame frame{40, 30, 100, 20};
  Text text("Close the window");
  VPoint where(5, 6);
  EXPECT_EQ(tips.Show(&text, &frame, &where), 7);  // the host's answer
  EXPECT_EQ(tips.Show(&text, &frame, nullptr), 7);
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(host_.calls[0].sentCode, -305);
  const int16_t rect[4] = {30, 40, 50, 140};  // top, left, bottom, right in the window
  for (const SeenTip& s : seen_) {
    EXPECT_EQ(std::vector<int16_t>(s.rect, s.rect + 4), std::vector<int16_t>(rect, rect + 4));
    EXPECT_EQ(s.text, "Close the window");
    EXPECT_EQ(s.name, "Close the window");
  }
  EXPECT_EQ(seen_[0].marker, intptr_t(FourCC("WHER")));
  EXPECT_EQ(seen_[0].v, 36);
  EXPECT_EQ(seen_[0].h, 45);
  EXPECT_EQ(seen_[1].marker, 0);
}

TEST_F(HelpTipsTest, ALongTipIsCutTo255Characters) {
  VHelpTips tips;
  std::string longText(300, 'x');
  longText[254] = 'y';
  VStr<400> text;
  text.SetAnsiCString(longText.c_str());
  ASSERT_EQ(text.GetLength(), 300);
  tips.ShowAt(&text, 0, 0, 10, 10, nullptr);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].text.size(), 255u);
  EXPECT_EQ(seen_[0].text.back(), 'y');
  EXPECT_EQ(seen_[0].name.size(), 81u);  // the host's short field is not overrun
}

TEST_F(HelpTipsTest, ClicksKeysAndKind33ArmTheDelay) {
  VHelpTips tips;
  EXPECT_FALSE(tips.IsDelayArmed());
  for (int16_t kind : {kNullEvent, kKeyUp, kUpdateEvent, kActivateEvent, kMouseWheelEvent}) {
    tips.NoteEvent(kind);
    EXPECT_FALSE(tips.IsDelayArmed()) << kind;
  }
  for (int16_t kind : {kMouseDown, kMouseUp, kKeyDown, kAutoKey, int16_t(33)}) {
    tips.SetDelayArmed(false);
    tips.NoteEvent(kind);
    EXPECT_TRUE(tips.IsDelayArmed()) << kind;
  }
}

}  // namespace vhelp_tips_test
