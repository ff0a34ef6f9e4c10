// What the looks do to a part beyond its pixels (bounds left for the
// caller, notDrawn, values written back, texts), and drawings compared with
// each other where a rule says two must look the same or differ.
#include <cstring>
#include <string>

#include "framework/views/looks/vlooks.h"
#include "platform/gfx/surface_compare.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "tests/framework/core/object/framework_memory.h"
#include "tests/toolkit/drawing_fixture.h"
#include "toolkit/colour/colour_model.h"
#include "toolkit/looks/indicator_range.h"
#include "toolkit/looks/look_controls.h"
#include "toolkit/looks/look_drawing.h"
#include "toolkit/looks/look_parts.h"

namespace {

ConstStringPtr P(const char* counted) { return reinterpret_cast<ConstStringPtr>(counted); }

class LookDrawing : public DrawingTest {
 protected:
  void SetUp() override {
    StartGraphics();
    MakeWorld(300, 120);
    UseProgramIcons();
    SetTextFont(0);
    SetTextSize(12);
  }
  void TearDown() override {
    DrawingTest::TearDown();
    EndGraphics();
  }
  static LookPart Part(int16_t subKind, Rect bounds) {
    LookPart part{};
    part.kind = kLookDrawPart;
    part.subKind = subKind;
    part.bounds = bounds;
    part.state = kLookEnabled;
    part.foreColor = -1;
    part.backColor = -2;
    return part;
  }
  // A copy of the drawing so far.
  gfx::Surface Snapshot() {
    gfx::Surface copy;
    EXPECT_EQ(copy.Create(Pixels().Width(), Pixels().Height()), 0);
    for (int32_t v = 0; v < copy.Height(); ++v)
      memcpy(copy.Row(v), Pixels().Row(v), size_t(copy.Width()) * 4);
    return copy;
  }
  gfx::Surface DrawnAlone(LookPartProc look, LookPart part) {
    Pixels().Fill(gfx::kWhite);
    look(&part);
    return Snapshot();
  }
  FrameworkMemory memory_;
};

TEST_F(LookDrawing, BorderStylesLeftToTheCallerAndBoundsLeftSmaller) {
  const Rect b{10, 10, 60, 110};
  struct Case {
    int16_t look, subKind, variant;
    uint16_t notDrawn;
    int16_t shrink;  // how much smaller the bounds come back on each side
  } cases[] = {
      {1, 2, 1, 1, 0}, {1, 2, 2, 1, 0}, {1, 2, 3, 0, 1}, {1, 2, 4, 0, 1}, {1, 2, 5, 0, 3},
      {3, 2, 1, 1, 0}, {3, 2, 3, 0, 1}, {3, 10, 3, 1, 0}, {3, 10, 5, 0, 0}, {2, 9, 7, 1, 0},
      {4, 2, 3, 0, 1}, {4, 2, 5, 0, 4}, {4, 2, 1, 0, 0},  {4, 9, 5, 0, 5},  {4, 9, 6, 1, 0},
      {5, 2, 5, 0, 4}, {4, 10, 1, 1, 0}, {4, 8, 6, 1, 0},
  };
  for (const auto& c : cases) {
    LookPart part = Part(c.subKind, b);
    part.variant = c.variant;
    LookRoutineFor(c.look)(&part);
    EXPECT_EQ(part.notDrawn, c.notDrawn) << "look " << c.look << " sub-kind " << c.subKind << " variant " << c.variant;
    EXPECT_EQ(part.bounds.top, b.top + c.shrink) << "look " << c.look << " sub-kind " << c.subKind << " variant " << c.variant;
    EXPECT_EQ(part.bounds.right, b.right - c.shrink) << "look " << c.look << " sub-kind " << c.subKind << " variant " << c.variant;
  }
}

TEST_F(LookDrawing, IndicatorValuesAreClampedAndWrittenBack) {
  IndicatorRange range{};
  range.minimum = 10;
  range.maximum = 20;
  struct Case {
    int16_t look, subKind;
    double value;
    uint8_t state;
    double stored;
  } cases[] = {
      {4, 11, 5, kLookEnabled | kLookValueSet, 10},  {4, 11, 25, kLookEnabled | kLookValueSet, 20},
      {1, 12, 15, kLookEnabled | kLookValueSet, 15}, {3, 11, 99, kLookEnabled, 10},  // unset: the minimum
      {2, 12, -4, kLookValueSet, 10},
  };
  for (const auto& c : cases) {
    LookPart part = Part(c.subKind, Rect{10, 10, 30, 200});
    part.state = c.state;
    part.currentValue = c.value;
    part.result = reinterpret_cast<intptr_t>(&range);
    LookRoutineFor(c.look)(&part);
    EXPECT_EQ(part.currentValue, c.stored) << "look " << c.look << " value " << c.value;
  }
  // From the format text when no range is given.
  LookPart parsed = Part(11, Rect{10, 10, 30, 200});
  parsed.state = kLookEnabled | kLookValueSet;
  parsed.text = P("\x07" "0;50;10");
  parsed.currentValue = 70;
  LookRoutineFor(4)(&parsed);
  EXPECT_EQ(parsed.currentValue, 50);

  // Empty and inverted ranges draw at the start (no division by zero) in
  // every look: the drawing equals the one of a value at the minimum.
  for (int16_t look = 1; look <= 4; ++look) {
    for (int16_t subKind = 11; subKind <= 13; ++subKind) {
      IndicatorRange flat{};
      flat.minimum = flat.maximum = 5;
      LookPart part = Part(subKind, Rect{10, 10, 60, 200});
      part.state = kLookEnabled | kLookValueSet;
      part.currentValue = 5;
      part.result = reinterpret_cast<intptr_t>(&flat);
      gfx::Surface empty = DrawnAlone(LookRoutineFor(look), part);
      IndicatorRange wide{};
      wide.minimum = 5;
      wide.maximum = 10;
      part.result = reinterpret_cast<intptr_t>(&wide);
      gfx::Surface atStart = DrawnAlone(LookRoutineFor(look), part);
      EXPECT_TRUE(gfx::SurfacesEqual(empty, atStart)) << "look " << look << " sub-kind " << subKind;
    }
  }
}

TEST_F(LookDrawing, ParsedIndicatorRanges) {
  struct Case {
    const char* text;
    double minimum, maximum, step;
    uint16_t options;
    std::string format;
  } cases[] = {
      {"\x0D" "0;100;25;0;18", 0, 100, 25, 18, ""},
      {"\x05" "3;2.5", 3, 2.5, 0, 0, ""},
      {"\x0F" "1;9;1;0;2;###.0", 1, 9, 1, 2, "###.0"},
      {"\x00", 0, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    IndicatorRange r;
    ParseIndicatorRange(P(c.text), &r);
    EXPECT_EQ(r.minimum, c.minimum) << c.text + 1;
    EXPECT_EQ(r.maximum, c.maximum) << c.text + 1;
    EXPECT_EQ(r.step, c.step) << c.text + 1;
    EXPECT_EQ(r.options, c.options) << c.text + 1;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.format) + 1, r.format[0]), c.format);
  }
}

TEST_F(LookDrawing, DrawingsThatMustMatchOrDiffer) {
  // A pop-up menu under 26 pixels draws no text; at 26 it does.
  LookPart popUp = Part(14, Rect{10, 10, 30, 35});
  gfx::Surface bare = DrawnAlone(LookRoutineFor(4), popUp);
  popUp.text = P("\x04" "Item");
  EXPECT_TRUE(gfx::SurfacesEqual(bare, DrawnAlone(LookRoutineFor(4), popUp)));
  popUp.bounds.right = 36;
  popUp.text = nullptr;
  bare = DrawnAlone(LookRoutineFor(4), popUp);
  popUp.text = P("\x04" "Item");
  EXPECT_FALSE(gfx::SurfacesEqual(bare, DrawnAlone(LookRoutineFor(4), popUp)));

  // A picture grid marks no cell for a value of 0 or beyond its cells.
  for (int16_t look : {1, 4}) {
    LookPart grid = Part(16, Rect{10, 10, 70, 130});
    grid.text = P("\x03" "3;2");
    gfx::Surface none = DrawnAlone(LookRoutineFor(look), grid);
    grid.value = 7;
    EXPECT_TRUE(gfx::SurfacesEqual(none, DrawnAlone(LookRoutineFor(look), grid))) << look;
    grid.value = -1;
    EXPECT_TRUE(gfx::SurfacesEqual(none, DrawnAlone(LookRoutineFor(look), grid))) << look;
    grid.value = 6;
    EXPECT_FALSE(gfx::SurfacesEqual(none, DrawnAlone(LookRoutineFor(look), grid))) << look;
  }

  // The grey-ramp look draws nothing for indicators with options 63.
  IndicatorRange nothing{};
  nothing.maximum = 10;
  nothing.options = kIndicatorDrawNothing;
  for (int16_t subKind : {11, 12}) {
    LookPart bar = Part(subKind, Rect{10, 10, 50, 200});
    bar.state = kLookEnabled | kLookValueSet;
    bar.result = reinterpret_cast<intptr_t>(&nothing);
    DrawnAlone(LookRoutineFor(4), bar);
    EXPECT_EQ(InkBox(Rect{0, 0, 120, 300}).bottom, 0) << subKind;
  }

  // A separator of variant 0 draws nothing.
  LookPart separator = Part(17, Rect{10, 10, 20, 200});
  DrawnAlone(LookRoutineFor(3), separator);
  EXPECT_EQ(InkBox(Rect{0, 0, 120, 300}).bottom, 0);
}

TEST_F(LookDrawing, InactiveDefaultButtonHasTheWideRingAndNoBevels) {
  LookPart button = Part(4, Rect{20, 20, 50, 120});
  button.state = kLookDefaultButton;  // not enabled
  DrawnAlone(LookRoutineFor(4), button);
  RGBColor ramp5;
  GreyRampColor(5, &ramp5);
  // The ring is four pixels wide: two pixels outside the button it is ramp 5.
  EXPECT_EQ(Pixels().PixelAt(60, 18) & 0xFFFFFF, uint32_t(ramp5.red >> 8) * 0x010101u);
  // Two pixels inside the face is face grey, not the white bevel.
  EXPECT_EQ(Pixels().PixelAt(60, 22) & 0xFFFFFF, 0xDDDDDDu);
  button.state |= kLookEnabled;
  DrawnAlone(LookRoutineFor(4), button);
  EXPECT_EQ(Pixels().PixelAt(60, 22) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(LookDrawing, TitlesAreClippedWhereTheyDoNotFit) {
  // A group box title wider than the box stays 7 pixels inside both edges.
  Handle title = AllocZeroedHandle(40);
  memcpy(*title, "A title much wider than its little box", 39);
  LookPart group = Part(3, Rect{10, 40, 60, 120});
  group.textHandle = title;
  DrawnAlone(LookRoutineFor(3), group);
  FontInfo info;
  GetFontMetrics(&info);
  // Above the frame's top edge.
  Rect ink = InkBox(Rect{10, 0, int16_t(10 + (info.ascent + info.descent + info.leading) / 2), 300});
  EXPECT_GT(ink.bottom, 0);
  EXPECT_GE(ink.left, 40 + 7);
  EXPECT_LE(ink.right, 120 - 7);
  FreeHandle(title);

  // A push button title wider than the button stays 3 pixels inside it.
  Pixels().Fill(gfx::kWhite);
  const Rect button{20, 100, 44, 160};
  DrawPushButton(button, 0, false, false, false, P("\x1A" "A title far too wide here"));
  // Nothing of the text reaches past either side of the button.
  Rect leftOfIt = InkBox(Rect{int16_t(button.top + 5), 0, int16_t(button.bottom - 5), button.left});
  EXPECT_EQ(leftOfIt.bottom, 0);
  Rect outsideText = InkBox(Rect{int16_t(button.top + 5), int16_t(button.right + 1), int16_t(button.bottom - 5), 300});
  EXPECT_EQ(outsideText.bottom, 0);
}

TEST_F(LookDrawing, IconsOfTheLookDrawnControls) {
  struct Case {
    int16_t value;
    bool dimmed, checkBox, threeState;
    int16_t id;
  } cases[] = {
      {0, false, true, false, 130}, {1, false, true, false, 131}, {1, true, true, false, 133},
      {0, true, true, false, 132},  {1, false, false, false, 135}, {1, true, false, false, 137},
      {5, false, false, false, 135}, {2, false, true, true, 132},  {7, true, true, true, 132},
      {-3, false, true, true, 130},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckBoxIconId(c.value, c.dimmed, c.checkBox, c.threeState), c.id)
        << c.value << c.dimmed << c.checkBox << c.threeState;

  using looks::GlyphKind;
  struct Glyph {
    GlyphKind kind;
    int16_t value;
    bool disabled, pressed;
    int16_t id;
  } glyphs[] = {
      {GlyphKind::kRadio, 0, false, false, 880},   {GlyphKind::kRadio, 1, true, false, 883},
      {GlyphKind::kRadio, 1, false, true, 885},    {GlyphKind::kCheckBox, 0, false, false, 886},
      {GlyphKind::kCheckBox, 2, false, false, 895}, {GlyphKind::kCheckBox, 2, false, true, 897},
      {GlyphKind::kCheckBox, 2, true, false, 896}, {GlyphKind::kRadio, 2, true, false, 893},
  };
  for (const auto& g : glyphs)
    EXPECT_EQ(looks::GreyRampGlyphId(g.kind, looks::GlyphState{g.value, g.disabled, g.pressed}), g.id);

  // A three-state check box with value 2 shows the mixed glyph; without the
  // three-state bit, value 2 is simply on.
  LookPart box = Part(6, Rect{10, 10, 30, 150});
  box.value = 2;
  gfx::Surface on = DrawnAlone(LookRoutineFor(4), box);
  box.value = 1;
  EXPECT_TRUE(gfx::SurfacesEqual(on, DrawnAlone(LookRoutineFor(4), box)));
  box.value = 2;
  box.state |= kLookThreeState;
  EXPECT_FALSE(gfx::SurfacesEqual(on, DrawnAlone(LookRoutineFor(4), box)));
}

TEST_F(LookDrawing, CheckBoxTitleWithAReturnIsWrapped) {
  FontInfo info;
  GetFontMetrics(&info);
  for (int16_t look : {3, 4}) {
    LookPart box = Part(6, Rect{10, 10, 60, 250});
    box.text = P("\x05" "ab\rcd");
    DrawnAlone(LookRoutineFor(look), box);
    // Two lines of text right of the box: ink in both halves of the title area.
    Rect title{10, 30, 60, 250};
    Rect ink = InkBox(title);
    EXPECT_GE(ink.bottom - ink.top, info.ascent + info.descent) << look;
  }
}

TEST_F(LookDrawing, KindTwoTextsAndTheLookServices) {
  LookPart part{};
  part.kind = kLookTexts;
  part.notDrawn = 1;
  part.subKind = 12;
  Handle marker = AllocZeroedHandle(4);
  part.textHandle = marker;
  LookRoutineFor(3)(&part);
  EXPECT_EQ(part.textHandle, marker);  // sub-kinds above 8 are left alone
  EXPECT_EQ(part.notDrawn, 0);
  part.subKind = 8;
  LookRoutineFor(4)(&part);
  ASSERT_NE(part.textHandle, nullptr);
  int16_t count = 0;
  memcpy(&count, *part.textHandle, 2);
  EXPECT_EQ(count, 5);
  const uint8_t* first = reinterpret_cast<const uint8_t*>(*part.textHandle) + 2;
  EXPECT_GT(first[0], 0);
  Handle listB = part.textHandle;
  part.subKind = 2;
  LookRoutineFor(1)(&part);
  memcpy(&count, *part.textHandle, 2);
  EXPECT_EQ(count, 3);
  part.subKind = 8;
  LookRoutineFor(2)(&part);
  EXPECT_EQ(part.textHandle, listB);  // built once, shared by every look
  FreeHandle(marker);

  // Installed as the colour codes' look services, object colours of -1
  // and -2 come from the current look.
  InstallToolkitLooks();
  SetCurrentLook(3);  // look 4
  RGBColor red{0xFFFF, 0, 0};
  SetForeRGB(&red);
  ApplyObjectColors(-1, -2, nullptr);
  RGBColor fore, back;
  GetForeRGB(&fore);
  GetBackRGB(&back);
  EXPECT_EQ(fore.red, 0);
  EXPECT_EQ(back.red, 0xDDDD);
  InstallLookServices(nullptr);
  SetCurrentLook(200);
}

}  // namespace
