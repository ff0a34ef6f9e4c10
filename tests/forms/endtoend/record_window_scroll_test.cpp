// The record window's own scroll bars as the user works them (see the
// fixture): a form taller than the window, its vertical bar's arrows and
// page part clicked by the scripted mouse through the program's handlers.
#include <algorithm>

#include "forms/scrolling/form_scroll_bars.h"
#include "platform/tbx/controls.h"
#include "tests/forms/endtoend/record_entry_fixture.h"

namespace {

// A global point of the window's part of its vertical bar (scanned down the
// bar's middle, in the window's local coordinates).
bool BarPartPoint(WindowPtr window, ControlHandle bar, int16_t part, win::POINT* at) {
  const int16_t h = int16_t((bar->rect.left + bar->rect.right) / 2);
  // The bar's top edge lies under the title bar.
  for (int16_t v = std::max<int16_t>(bar->rect.top, 0); v < bar->rect.bottom; ++v) {
    ControlHandle hit = nullptr;
    if (FindControlPart(Point{v, h}, window, &hit) == part && hit == bar) {
      const Rect content = window->contRgn->Bounds();
      *at = GlobalToScreen(Point{int16_t(content.top + v), int16_t(content.left + h)});
      return true;
    }
  }
  return false;
}

// One click on a part of the vertical bar from an offset: the form's offset
// and the bar's value afterwards. The arrow steps 16, the page part the
// content height, never past the bar's maximum nor past 30000 minus the
// content height.
TEST_F(RecordEntry, TheWindowsVerticalBarScrollsTheFormByItsParts) {
  struct Case {
    const char* name;
    int16_t bottom;  // how tall the form is
    int16_t from;    // the offset before the click
    int16_t part;
    int32_t expected;  // -1: the content height; -2: 30000 minus it; -3: the bar's maximum
  };
  const Case cases[] = {
      {"down arrow from the top", 1000, 0, kInDownArrowPart, kScrollArrowStep},
      {"up arrow at 10", 1000, 10, kInUpArrowPart, 0},
      {"up arrow at the top", 1000, 0, kInUpArrowPart, 0},
      {"page down from the top", 1000, 0, kInPageDownPart, -1},
      {"page down near the bar's maximum", 1000, 500, kInPageDownPart, -3},
      {"page down near the plane's limit", 31000, 29300, kInPageDownPart, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Objects o;
    o.bottom = c.bottom;
    StoreInputForm(o);
    InputScript in;
    int32_t offset = -99, value = -99, expected = c.expected;
    int keys = 0;
    // The first key (one the form ignores) comes once the record is shown:
    // the form is put where an earlier scroll would have left it and the
    // click queued; the second (Escape) reads where the click left it.
    in.Key(win::VK_F1);
    beforeKey_ = [&](FormWindow* form) {
      if (++keys != 2) return;
      offset = form->scrollV;
      value = GetControlRecordValue(reinterpret_cast<ControlHandle>(form->vScrollBar));
    };
    // Once the form took the first key (a key brings the focus into view).
    atKey_ = [&](FormWindow* form) {
      if (keys != 1) return;
      ControlHandle bar = reinterpret_cast<ControlHandle>(form->vScrollBar);
      ASSERT_NE(bar, nullptr);
      ASSERT_TRUE(form->withScrollBars);
      SetControlRecordValue(bar, c.from);
      form->scrollV = c.from;
      const int32_t height = form->contentRect.bottom - form->contentRect.top;
      if (expected == -1) expected = height;
      if (expected == -2) expected = kScrollPlaneLimit - height;
      if (expected == -3) expected = GetControlRecordMaximum(bar);
      win::POINT p{0, 0};
      ASSERT_TRUE(BarPartPoint(form->window, bar, c.part, &p));
      in.Click(p.x, p.y);
      in.Key(win::VK_ESCAPE);
    };
    ASSERT_EQ(RunMethod({"ADD RECORD([Entries])"}), 0);
    beforeKey_ = nullptr;
    atKey_ = nullptr;
    ASSERT_EQ(keys, 2);
    EXPECT_EQ(offset, expected);
    EXPECT_EQ(value, expected);
    EXPECT_EQ(endings_, std::vector<std::string>{"1 cancelled"});
    endings_.clear();
    FreshRecord();
  }
}

}  // namespace
