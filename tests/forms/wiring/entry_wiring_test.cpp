// The object drawing's run-time types as the program joins them: each one
// drawn through DrawActiveObject at a form origin away from 0, 0 lands where
// its own drawing routine puts it when called directly with the rectangle
// (or update rectangle) that routine expects, and nowhere else.
#include "forms/wiring/entry_wiring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/buttons/look_buttons.h"
#include "forms/buttons/picture_buttons.h"
#include "forms/drawing/active_object_drawing.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/dropdowns/drop_downs.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/run_time_services.h"
#include "forms/tabs/tab_controls.h"
#include "language/values/array_value.h"
#include "platform/qd/picture_recording.h"
#include "tests/forms/buttons/look_window_fixture.h"

namespace entry_wiring_test {

// The two offsets differ so that an exchange of the horizontal and the vertical origin moves the
// drawing visibly.
constexpr int16_t kOriginH = 23;
constexpr int16_t kOriginV = 17;

// Joins the program's run-time services for one test and reads back what was drawn. The services
// and the form origin are global state, so they are put back after each test and later tests find
// what was there before.
class RunTimeDrawing : public LookWindowTest {
 protected:
  void SetUp() override {
    LookWindowTest::SetUp();
    // Both sets are saved before InstallFormEntryServices replaces them; saved afterwards,
    // TearDown would restore the program's own services.
    drawingBefore_ = CurrentActiveObjectRunTimeDrawing();
    servicesBefore_ = FormRunTime();
    InstallFormEntryServices();
  }
  void TearDown() override {
    InstallActiveObjectRunTimeDrawing(&drawingBefore_);
    InstallFormRunTimeServices(&servicesBefore_);
    FormOriginH = 0;
    FormOriginV = 0;
    LookWindowTest::TearDown();
  }
  void Erase() {
    // The colours are set before erasing because a drawing routine may have left others in the
    // port, and the erase has to give the white that Ink takes as empty.
    SetBlackOnWhite();
    LookWindowTest::Erase();
  }
  // Reads the window row by row, keeping the low 24 bits of each pixel, so white is exactly
  // 0xFFFFFF whatever the top byte holds.
  std::vector<uint32_t> Pixels() const {
    const Rect all = window_->port.portRect;
    std::vector<uint32_t> out;
    for (int32_t v = all.top; v < all.bottom; ++v)
      for (int32_t h = all.left; h < all.right; ++h) out.push_back(PortSurface(&window_->port)->PixelAt(h, v) & 0xFFFFFF);
    return out;
  }
  // Pixels that are not white inside and outside the rectangle.
  void Ink(const std::vector<uint32_t>& pixels, const Rect& r, int32_t* inside, int32_t* outside) const {
    // Walks the port in the same order as Pixels, so i stays in step with h and v. The index
    // advances in the loop header, which keeps it right when a white pixel is skipped.
    const Rect all = window_->port.portRect;
    *inside = *outside = 0;
    size_t i = 0;
    for (int32_t v = all.top; v < all.bottom; ++v)
      for (int32_t h = all.left; h < all.right; ++h, ++i) {
        if (pixels[i] == 0xFFFFFF) continue;
        // The right and bottom edges are exclusive: a rectangle from 43 to 143 covers columns 43
        // to 142.
        const bool in = h >= r.left && h < r.right && v >= r.top && v < r.bottom;
        (in ? *inside : *outside) += 1;
      }
  }

  ActiveObjectRunTimeDrawing drawingBefore_{};
  FormRunTimeServices servicesBefore_{};
};

TEST_F(RunTimeDrawing, EachTypeDrawsAtTheFormOriginAsItsOwnRoutineDoes) {
  // The formats of the three picture types name vPicture, so it has to exist before they are
  // drawn.
  SetPicture("vPicture", 2, 2);
  SetLong("vButton", 1);
  SetLong("vCheck", 1);
  SetLong("vRadio", 1);
  SetLong("vGrid", 2);
  SetLong("vFrame", 2);
  SetLong("vCell", 3);
  SetTexts("vTabs", {"One", "Two", "Three"}, 2);
  SetTexts("vDrop", {"First", "Second"}, 2);
  const Rect place{30, 20, 70, 120};
  // The last two routines take an update rectangle, here null, instead of a place. They ignore the
  // shifted rectangle and depend on the form origin still being set when they are called.
  struct Case {
    const char* name;
    uint8_t type;
    const char* variable;
    const char* format;
    void (*direct)(Handle object, const Rect& shifted);
  } cases[] = {
      {"look button", 18, "vButton", nullptr, [](Handle o, const Rect& r) { DrawLookButton(o, r); }},
      {"look check box", 19, "vCheck", nullptr, [](Handle o, const Rect& r) { DrawLookButton(o, r); }},
      {"look radio button", 20, "vRadio", nullptr, [](Handle o, const Rect& r) { DrawLookButton(o, r); }},
      {"picture grid", 22, "vGrid", "2;2;vPicture", [](Handle o, const Rect& r) { DrawPictureGrid(o, r); }},
      {"picture button", 27, "vFrame", "2;2;vPicture;0;0", [](Handle o, const Rect& r) { DrawPictureButton(o, r); }},
      {"picture pop-up", 17, "vCell", "2;2;vPicture;0;0;0", [](Handle o, const Rect& r) { DrawPicturePopUp(o, r); }},
      {"tab control", 16, "vTabs", nullptr, [](Handle o, const Rect&) { DrawTabControl(o, nullptr); }},
      {"drop-down list", 21, "vDrop", nullptr, [](Handle o, const Rect&) { DrawDropDownObject(o, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Handle object = Active(c.type, place, c.variable, c.format);
    ActiveData(object)->fontNumber = 21;
    ActiveData(object)->fontSize = 12;
    FormOriginH = kOriginH;
    FormOriginV = kOriginV;
    // With origin 23 across and 17 down, top 30, left 20, bottom 70, right 120 becomes 47, 43, 87,
    // 143.
    const Rect shifted = ShiftedRect(place, kOriginH, kOriginV);

    Erase();
    DrawActiveObject(object, nullptr, false);
    const std::vector<uint32_t> joined = Pixels();
    Erase();
    if (c.type == 16) SetTabFlags(object, 0);  // laid out again as the first time
    c.direct(object, shifted);
    SetBlackOnWhite();
    const std::vector<uint32_t> direct = Pixels();
    EXPECT_TRUE(joined == direct);

    int32_t inside = 0, outside = 0;
    // One pixel of margin is allowed around the shifted place. Ink inside is required too, since
    // two blank windows would also compare equal.
    Ink(joined, GrownRect(shifted, 1), &inside, &outside);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
  }
}

}  // namespace entry_wiring_test
