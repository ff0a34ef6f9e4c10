// Look buttons, highlight buttons, radio pictures, radio groups and picture
// grids: clicks played with the scripted mouse on a layer window, the parts
// handed to the look, and the values left in the variables.
#include "forms/buttons/look_buttons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/model/object_options.h"
#include "foundation/text/drawing_wrappers.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/testkit/golden_images.h"
#include "tests/forms/buttons/look_window_fixture.h"
#include "toolkit/colour/standard_colours.h"

namespace look_buttons_test {

struct HandedPart {
  LookPart part;
  std::string text;
};
std::vector<HandedPart>& Handed() {
  static std::vector<HandedPart> parts;
  return parts;
}
// Notes each part; a tracked part comes back toggled (value 1 - value,
// result 1) unless gTrackAnswer says otherwise.
int16_t gTrackValue = -1;
int32_t NotingLook(LookPart* part) {
  HandedPart seen{*part, {}};
  if (part->text) seen.text.assign(reinterpret_cast<const char*>(part->text + 1), part->text[0]);
  Handed().push_back(seen);
  if (part->kind == kLookTrackPart) {
    part->value = gTrackValue >= 0 ? gTrackValue : int16_t(1 - part->value);
    part->result = 1;
  }
  return 0;
}

class LookButtons : public LookWindowTest {
 protected:
  void SetUp() override {
    LookWindowTest::SetUp();
    Handed().clear();
    gTrackValue = -1;
  }
  // A click at the middle of the object, released there or at `release`.
  void ClickOn(Handle object, const Point* release = nullptr) {
    const Rect r = ObjectHead(object)->rect;
    const win::POINT at = Screen(int16_t((r.left + r.right) / 2 + FormOriginH), int16_t((r.top + r.bottom) / 2 + FormOriginV));
    DrainEvents();
    input_.Press(at.x, at.y);
    if (release) {
      const win::POINT out = Screen(release->h, release->v);
      input_.MoveTo(out.x, out.y);
      input_.Release(out.x, out.y);
    } else {
      input_.Release(at.x, at.y);
    }
    TakeMouseDown();
  }
  InputScript input_;
};

// Type 18 becomes 1 at every release inside; type 19 toggles; a release
// outside changes nothing; a disabled variable ignores the click.
TEST_F(LookButtons, ClicksOnLookButtonsAndCheckBoxes) {
  struct Case {
    const char* name;
    uint8_t type;
    int32_t before;
    bool outside;
    bool disabled;
    double after;
    uint8_t result;
  } cases[] = {
      {"button", 18, 0, false, false, 1, 1},
      {"button again", 18, 1, false, false, 1, 1},
      {"check box on", 19, 0, false, false, 1, 1},
      {"check box off", 19, 1, false, false, 0, 1},
      {"released outside", 19, 0, true, false, 0, 0},
      {"disabled", 19, 0, false, true, 0, 0},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "vBox" + std::to_string(index++);
    Handle box = Active(c.type, Rect{20, 20, 44, 60}, name.c_str());
    SetLong(name.c_str(), c.before);
    if (c.disabled) Disable(name.c_str());
    const Point away{150, 200};
    ClickOn(box, c.outside ? &away : nullptr);
    EXPECT_EQ(ClickLookButton(box, 0, &form_, 0), c.result);
    EXPECT_EQ(Number(name.c_str()), c.after);
    EXPECT_EQ(Get(name.c_str()).tag, kTagLongint);
  }
}

// The number keeps the variable's type; a text becomes the real 1 and an
// 8-byte number holds it in its upper half.
TEST_F(LookButtons, ACheckBoxWritesTheVariablesOwnNumberType) {
  Handle box = Active(19, Rect{20, 20, 44, 60}, "vBox");
  SetText("vBox", "yes");
  ClickOn(box);
  EXPECT_EQ(ClickLookButton(box, 0, &form_, 0), 1);
  TaggedValue v = Get("vBox");
  EXPECT_EQ(v.tag, kTagReal);
  EXPECT_EQ(ValueReal(&v), 1.0);

  SetEightByte("vBox", 1, 0);
  ClickOn(box);
  EXPECT_EQ(ClickLookButton(box, 0, &form_, 0), 1);
  v = Get("vBox");
  ASSERT_EQ(v.tag, kTagEightByte);
  EXPECT_EQ(ValueEightByteHigh(&v), 0);
  ClickOn(box);
  EXPECT_EQ(ClickLookButton(box, 0, &form_, 0), 1);
  v = Get("vBox");
  EXPECT_EQ(ValueEightByteHigh(&v), 1);
  EXPECT_EQ(ValueEightByteLow(&v), 0);
}

// A look radio button already on ignores the click; one turned on clears the
// others of its group: the same first letter in either case, the same type.
TEST_F(LookButtons, LookRadioButtonsClearTheirGroup) {
  Handle first = Active(20, Rect{20, 20, 40, 80}, "rA1");
  Handle second = Active(20, Rect{50, 20, 70, 80}, "Ra2");
  Handle otherGroup = Active(20, Rect{80, 20, 100, 80}, "sB");
  Handle checkBox = Active(19, Rect{110, 20, 130, 80}, "rCheck");
  Handle half = Active(20, Rect{140, 20, 160, 80}, "rHalf");
  SetReal("rHalf", 0.5);  // its integer part is 0: not set, left alone
  (void)half;
  SetLong("rA1", 1);
  SetLong("Ra2", 0);
  SetLong("sB", 1);
  SetLong("rCheck", 1);
  (void)otherGroup;
  (void)checkBox;

  ClickOn(first);
  EXPECT_EQ(ClickLookButton(first, 0, &form_, 0), 0);
  EXPECT_EQ(Number("rA1"), 1);

  ClickOn(second);
  EXPECT_EQ(ClickLookButton(second, 0, &form_, 0), 1);
  EXPECT_EQ(Number("Ra2"), 1);
  EXPECT_EQ(Number("rA1"), 0);
  EXPECT_EQ(Number("sB"), 1);
  EXPECT_EQ(Number("rCheck"), 1);
  EXPECT_EQ(Number("rHalf"), 0.5);
}

// What the tracking part carries: the rectangle at the form origin, the
// value, the near-only bit from the object's options and the two flags.
TEST_F(LookButtons, TheTrackedPartCarriesOriginFlagsAndValue) {
  Handle radio = Active(20, Rect{20, 20, 40, 80}, "vRadio", nullptr, &NotingLook);
  SetLong("vRadio", 1);
  FormOriginH = 5;
  FormOriginV = 7;
  Handle options = NewObjectOptions();
  ASSERT_NE(options, nullptr);
  reinterpret_cast<ObjectOptions*>(*options)->optionA = 1;
  ActiveData(radio)->options = BitsFromHandle(options);
  // Already on: only a press-only click reaches the look.
  EXPECT_EQ(ClickLookButton(radio, 1, &form_, 1), 1);
  ASSERT_EQ(Handed().size(), 1u);
  const LookPart& p = Handed()[0].part;
  EXPECT_EQ(p.kind, kLookTrackPart);
  EXPECT_EQ(p.subKind, 15);
  EXPECT_EQ(p.bounds.left, 25);
  EXPECT_EQ(p.bounds.top, 27);
  EXPECT_EQ(p.bounds.right, 85);
  EXPECT_EQ(p.value, 1);
  EXPECT_EQ(p.state, kLookEnabled | kLookPictureNearOnly);
  EXPECT_EQ(p.state2, 3);
  EXPECT_EQ(Number("vRadio"), 0);  // 1 - current
  ActiveData(radio)->options = 0;
  FreeHandle(options);
}

// The drawn part: sub-kind 15, on for set check boxes and radio buttons
// only, not enabled while disabled.
TEST_F(LookButtons, DrawingHandsThePictureButtonPart) {
  struct Case {
    const char* name;
    uint8_t type;
    int32_t high;
    int32_t low;
    bool disabled;
    int16_t value;
    uint8_t state;
  } cases[] = {
      {"button never on", 18, 1, 0, false, 0, kLookEnabled},
      {"check box on", 19, 1, 0, false, 1, kLookEnabled},
      {"low half only", 20, 0, 1, false, 1, kLookEnabled},
      {"off", 20, 0, 0, false, 0, kLookEnabled},
      {"disabled", 19, 1, 0, true, 1, 0},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Handed().clear();
    const std::string name = "vLook" + std::to_string(index++);
    Handle b = Active(c.type, Rect{10, 10, 30, 50}, name.c_str(), nullptr, &NotingLook);
    SetEightByte(name.c_str(), c.high, c.low);
    if (c.disabled) Disable(name.c_str());
    DrawLookButton(b, Rect{12, 14, 32, 54});
    ASSERT_EQ(Handed().size(), 1u);
    const LookPart& p = Handed()[0].part;
    EXPECT_EQ(p.kind, kLookDrawPart);
    EXPECT_EQ(p.subKind, 15);
    EXPECT_EQ(p.bounds.top, 12);
    EXPECT_EQ(p.value, c.value);
    EXPECT_EQ(p.state, c.state);
    EXPECT_EQ(p.state2, 0);
  }
}

TEST_F(LookButtons, AGroupBoxIsAnEnabledPartWithItsTitle) {
  LookGroupBox(Rect{10, 10, 80, 120}, reinterpret_cast<ConstStringPtr>("\x05" "Group"), 1, &NotingLook);
  ASSERT_EQ(Handed().size(), 1u);
  EXPECT_EQ(Handed()[0].part.kind, kLookDrawPart);
  EXPECT_EQ(Handed()[0].part.subKind, 3);
  EXPECT_EQ(Handed()[0].part.state, kLookEnabled);
  EXPECT_EQ(Handed()[0].part.justification, 1);
  EXPECT_EQ(Handed()[0].text, "Group");
}

TEST_F(LookButtons, ObjectsThatResetAfterTheirAction) {
  for (uint8_t type = 0; type <= 29; ++type) {
    Handle o = Active(type, Rect{0, 0, 10, 10}, "v");
    const bool resets = type == 2 || type == 7 || type == 8 || type == 18 || type == 28 || type == 29;
    EXPECT_EQ(ResetsAfterAction(o), resets ? 1 : 0) << int(type);
  }
  // Picture buttons reset when their reference asks to switch back.
  EXPECT_EQ(ResetsAfterAction(Active(27, Rect{0, 0, 10, 10}, "v", "1;2;pic;32;0")), 1);
  EXPECT_EQ(ResetsAfterAction(Active(27, Rect{0, 0, 10, 10}, "v", "1;2;pic;16;0")), 0);
  EXPECT_EQ(ResetsAfterAction(nullptr), 0);
}

// The grid's value is its cell; the look gets the display format and the
// value, and a different cell chosen is written back.
TEST_F(LookButtons, PictureGridsDrawAndTrackTheirCell) {
  Handle grid = Active(22, Rect{10, 10, 70, 130}, "vCell", "0;0;0;0;3", &NotingLook);
  SetReal("vCell", 2.9);
  DrawPictureGrid(grid, Rect{10, 10, 70, 130});
  ASSERT_EQ(Handed().size(), 1u);
  EXPECT_EQ(Handed()[0].part.subKind, 16);
  EXPECT_EQ(Handed()[0].part.value, 2);
  EXPECT_EQ(Handed()[0].text, "0;0;0;0;3");

  SetEightByte("vCell", 4, 0);
  gTrackValue = 6;
  FormOriginH = 5;
  FormOriginV = 7;
  EXPECT_EQ(ClickPictureGrid(grid), 1);
  EXPECT_EQ(Handed().back().part.kind, kLookTrackPart);
  EXPECT_EQ(Handed().back().part.value, 4);  // as handed: the current cell
  // Tracked where the grid is shown: at the form origin.
  EXPECT_EQ(Handed().back().part.bounds.left, 15);
  EXPECT_EQ(Handed().back().part.bounds.top, 17);
  EXPECT_EQ(Handed().back().part.bounds.right, 135);
  EXPECT_EQ(Handed().back().part.bounds.bottom, 77);
  EXPECT_EQ(Handed().back().part.state, kLookEnabled);
  TaggedValue v = Get("vCell");
  EXPECT_EQ(ValueEightByteHigh(&v), 6);
  EXPECT_EQ(ValueEightByteLow(&v), 0);

  gTrackValue = 6;  // the same cell: nothing written
  EXPECT_EQ(ClickPictureGrid(grid), 0);

  Disable("vCell");
  const size_t asked = Handed().size();
  EXPECT_EQ(ClickPictureGrid(grid), 0);
  EXPECT_EQ(Handed().size(), asked);
}

class HighlightButtons : public LookButtons {};

// The style is decided at the first click: the highlight colour over the
// form's background, the plain inversion over a picture; then kept.
TEST_F(HighlightButtons, TheStyleIsChosenOnceByWhatLiesUnder) {
  Handle onBackground = Active(8, Rect{20, 20, 40, 60}, "vPlainBack");
  Handle overPicture = Active(8, Rect{60, 20, 80, 60}, "vOverPicture");
  SetLong("vPlainBack", 0);
  SetLong("vOverPicture", 0);
  const Rect picture{60, 20, 80, 60};
  PaintRectArea(&picture);

  ClickOn(onBackground);
  EXPECT_EQ(ClickHighlightButton(onBackground), 1);
  EXPECT_EQ(ActiveHighlightMode(onBackground), kHighlightColour);
  EXPECT_EQ(Number("vPlainBack"), 1);
  ClickOn(overPicture);
  EXPECT_EQ(ClickHighlightButton(overPicture), 1);
  EXPECT_EQ(ActiveHighlightMode(overPicture), kHighlightPlain);
  // The highlight is removed after the release inside.
  EXPECT_EQ(Pixel(30, 30), 0xFFFFFFu);
  EXPECT_EQ(Pixel(30, 70), 0x000000u);

  // Painted over now, the first keeps its style.
  const Rect paint{20, 20, 40, 60};
  PaintRectArea(&paint);
  ClickOn(onBackground);
  EXPECT_EQ(ClickHighlightButton(onBackground), 1);
  EXPECT_EQ(ActiveHighlightMode(onBackground), kHighlightColour);
}

TEST_F(HighlightButtons, ReleasedOutsideLeavesTheVariableAndTheArea) {
  Handle button = Active(8, Rect{20, 20, 40, 60}, "vHigh");
  SetLong("vHigh", 0);
  const Point away{150, 200};
  ClickOn(button, &away);
  EXPECT_EQ(ClickHighlightButton(button), 0);
  EXPECT_EQ(Number("vHigh"), 0);
  EXPECT_EQ(Pixel(30, 30), 0xFFFFFFu);
  Disable("vHigh");
  EXPECT_EQ(ClickHighlightButton(button), 0);
}

// A radio picture toggles: clicked twice it is 0 again; turned on it clears
// the set members of its group.
TEST_F(HighlightButtons, RadioPicturesToggleAndClearTheirGroup) {
  Handle first = Active(9, Rect{20, 20, 40, 60}, "pOne");
  Handle second = Active(9, Rect{60, 20, 80, 60}, "PTwo");
  SetLong("pOne", 0);
  SetReal("PTwo", 1);
  ClickOn(first);
  EXPECT_EQ(ClickRadioPicture(&form_, first), 1);
  EXPECT_EQ(Number("pOne"), 1);
  EXPECT_EQ(Number("PTwo"), 0);
  ClickOn(first);
  EXPECT_EQ(ClickRadioPicture(&form_, first), 1);
  EXPECT_EQ(Number("pOne"), 0);
  (void)second;
}

// ClearRadioGroup on type 9 only touches members holding exactly 1.
TEST_F(HighlightButtons, RadioPictureGroupsClearOnlyMembersSetToOne) {
  Handle given = Active(9, Rect{20, 20, 40, 60}, "gA");
  Active(9, Rect{60, 20, 80, 60}, "gB");
  Active(9, Rect{100, 20, 120, 60}, "gC");
  Active(3, Rect{140, 20, 160, 60}, "gD");
  SetLong("gA", 1);
  SetLong("gB", 1);
  SetLong("gC", 2);
  SetLong("gD", 1);
  ClearRadioGroup(&form_, given);
  EXPECT_EQ(Number("gA"), 1);
  EXPECT_EQ(Number("gB"), 0);
  EXPECT_EQ(Number("gC"), 2);
  EXPECT_EQ(Number("gD"), 1);
}

// The lightening turns the face grey of the window halfway to the
// highlight colour; an off-screen port keeps its pixels.
TEST_F(LookButtons, LighteningChangesOnlyTheWindowsFaceGrey) {
  const Rect face{20, 20, 40, 60};
  RGBColor grey = StdFaceRGB;
  SetForeRGB(&grey);
  PaintRectArea(&face);
  SetBlackOnWhite();
  const uint32_t before = Pixel(30, 30);
  LightenArea(face);
  const uint32_t after = Pixel(30, 30);
  EXPECT_NE(after, before);
  EXPECT_GT(after & 0xFF, before & 0xFF);
  EXPECT_EQ(Pixel(10, 10), 0xFFFFFFu);  // outside: untouched

  GrafPtr world = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &face, nullptr, nullptr, 0), 0);
  SetCurrentPort(world);
  SetForeRGB(&grey);
  PaintRectArea(&face);
  const uint32_t kept = PortSurface(world)->PixelAt(5, 5) & 0xFFFFFF;
  LightenArea(face);
  EXPECT_EQ(PortSurface(world)->PixelAt(5, 5) & 0xFFFFFF, kept);
  SetCurrentPort(&window_->port);
  DisposeOffscreenWorld(world);
}

// A button that is on and disabled is lightened before the look draws it;
// one that is off is not.
TEST_F(LookButtons, AnOnButtonThatIsDisabledIsLightened) {
  const Rect face{20, 20, 40, 60};
  RGBColor grey = StdFaceRGB;
  SetForeRGB(&grey);
  PaintRectArea(&face);
  SetBlackOnWhite();
  const uint32_t before = Pixel(30, 30);
  LookButtonPart(face, 0, 1, &NotingLook);
  EXPECT_EQ(Pixel(30, 30), before);
  LookButtonPart(face, 1, 1, &NotingLook);
  EXPECT_NE(Pixel(30, 30), before);
  ASSERT_EQ(Handed().size(), 2u);
  EXPECT_EQ(Handed()[1].part.value, 1);
  EXPECT_EQ(Handed()[1].part.state, 0);
}

// Golden: a set look check box and a picture grid drawn by look 3.
TEST_F(LookButtons, GoldenLookButtonAndPictureGrid) {
  GrafPtr world = nullptr;
  const Rect bounds{0, 0, 60, 160};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentPort(world);
  // On the face grey, so that the light edges show.
  RGBColor grey = StdFaceRGB;
  SetForeRGB(&grey);
  PaintRectArea(&bounds);
  SetBlackOnWhite();
  Handle box = Active(19, Rect{10, 10, 50, 60}, "vGoldBox", nullptr, DialogLookRoutine);
  Handle grid = Active(22, Rect{10, 70, 50, 150}, "vGoldGrid", "4;2", DialogLookRoutine);
  SetLong("vGoldBox", 1);
  SetLong("vGoldGrid", 2);
  DrawLookButton(box, ObjectHead(box)->rect);
  DrawPictureGrid(grid, ObjectHead(grid)->rect);
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world), QZ_FORMS_GOLDEN, QZ_FORMS_IMAGES,
                                     "look_button_and_grid", testkit::GoldenOptions{8, 20}));
  SetCurrentPort(&window_->port);
  DisposeOffscreenWorld(world);
}

}  // namespace look_buttons_test
