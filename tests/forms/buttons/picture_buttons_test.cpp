// Picture buttons and picture pop-up menus: the reference text, the cell
// geometry, the frame drawn, the stepping of a held button on the virtual
// clock, the idle animation and roll-over, and the pop-up menu with its
// definition routine.
#include "forms/buttons/picture_buttons.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "forms/buttons/look_buttons.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_geometry.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "platform/fs/file_locations.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/regions.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/sandbox.h"
#include "tests/forms/buttons/look_window_fixture.h"

namespace picture_buttons_test {

class PictureButtons : public LookWindowTest {
 protected:
  // Press in the middle of the object, hold for `polls` ticks of tracking,
  // release there (or far outside).
  void Hold(Handle object, int32_t polls, bool inside = true, bool shift = false) {
    const Rect r = ObjectHead(object)->rect;
    const win::POINT at = Screen(int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2));
    const win::POINT out = Screen(280, 230);
    DrainEvents();
    if (shift) input_.KeyDown(win::VK_SHIFT);
    input_.Press(at.x, at.y);
    for (int32_t i = 0; i < polls; ++i) input_.MoveTo(at.x, at.y);
    if (!inside) input_.MoveTo(out.x, out.y);
    input_.Release(inside ? at.x : out.x, inside ? at.y : out.y);
    if (shift) input_.KeyUp(win::VK_SHIFT);
    down_ = TakeMouseDown();
  }
  uint8_t Track(Handle object) {
    FormEventContext context{};
    context.formWindow = &form_;
    context.event = &down_;
    return TrackPictureButton(&context, object, &down_);
  }
  uint32_t Centre(Handle object) {
    const Rect r = ObjectHead(object)->rect;
    return Pixel(int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2));
  }

  InputScript input_;
  EventRecord down_{};
};

TEST_F(PictureButtons, TheReferenceTextGivesGridPictureFlagsAndTicks) {
  SetPicture("vPic", 2, 1);
  SetPicture("<>gPic", 2, 1);
  struct Case {
    const char* text;
    uint8_t popUp;
    bool picture;
    int32_t columns, rows, flags, ticks, hMargin, vMargin;
  } cases[] = {
      {"2;3;vPic;18;30", 0, true, 2, 3, 18, 30, 0, 0},
      {"2;3;vPic;18;-5", 0, true, 2, 3, 18, 0, 0, 0},
      {"4;2;vPic;5;6;1", 1, true, 4, 2, 1, 0, 5, 6},
      {"4;2;vPic;-5;90000;1", 1, true, 4, 2, 1, 0, 0, 2000},
      {"4;;<>gPic", 0, true, 4, 0, 0, 0, 0, 0},
      {"1;2;vMissing;7", 0, false, 1, 2, 7, 0, 0, 0},
      {"", 0, false, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Str255 text;
    SetP(text, c.text);
    PictureRef ref;
    ParsePictureRef(&ref, text, c.popUp);
    EXPECT_EQ(ref.picture != nullptr, c.picture);
    EXPECT_EQ(ref.columns, c.columns);
    EXPECT_EQ(ref.rows, c.rows);
    EXPECT_EQ(ref.flags, c.flags);
    EXPECT_EQ(ref.ticks, c.ticks);
    EXPECT_EQ(ref.hMargin, c.hMargin);
    EXPECT_EQ(ref.vMargin, c.vMargin);
  }
  // Null fills the shared record of the kind.
  Str255 text;
  SetP(text, "3;1;vPic;0;0;0");
  ParsePictureRef(nullptr, text, 1);
  EXPECT_EQ(SharedPictureRef(1)->columns, 3);
}

// ":n" takes 'PICT' n of the open files from the language's top resource
// file, "?n" that of the structure's own file; the current file stays.
TEST_F(PictureButtons, ResourcePicturesComeFromTheOpenFilesOrTheStructure) {
  Sandbox sandbox;
  RFInit();
  handles_ = LiveHandleCount();
  FileSpec spec;
  (void)SpecFromNativePath("C:\\pictures.QZB", &spec);  // -43: not made yet, but the FileSpec names it
  const int16_t file = RFCreateFile(&spec, FourCC("QZ06"), FourCC("BAS5"));
  ASSERT_GT(file, 0);
  const Rect frame{0, 0, 10, 20};
  PicHandle picture = OpenPictureRecording(&frame);
  PaintRectArea(&frame);
  ClosePictureRecording();
  ASSERT_EQ(RFAddResource(picture, FourCC("PICT"), 130), 0);
  const int16_t savedStructure = StructureFileRefNum;
  static int16_t topFile = 0;
  topFile = file;
  InstallTopResourceFileSelector([] { RFUseFile(topFile); });
  struct Case {
    const char* text;
    int16_t structure;
    bool found;
  } cases[] = {
      {"2;1;:130", 0, true},
      {"2;1;:131", 0, false},
      {"2;1;?130", file, true},
      {"2;1;?130", 0, false},  // no structure open
      {"2;1;:99999", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    StructureFileRefNum = c.structure;
    const int16_t current = RFCurrentFile();
    Str255 text;
    SetP(text, c.text);
    PictureRef ref;
    ParsePictureRef(&ref, text, 0);
    EXPECT_EQ(ref.picture == picture, c.found);
    if (!c.found) {
      EXPECT_EQ(ref.picture, nullptr);
    }
    EXPECT_EQ(RFCurrentFile(), current);
  }
  InstallTopResourceFileSelector(nullptr);
  StructureFileRefNum = savedStructure;
  RFCloseFile(file, false);
  RFInit();  // the table of open files goes too
}

TEST_F(PictureButtons, CellsAreNumberedRowByRowInEqualParts) {
  struct Case {
    int32_t cell;
    Rect picture;
    int32_t columns, rows;
    bool has;
    Rect expected;
  } cases[] = {
      {1, {0, 0, 50, 100}, 4, 2, true, {0, 0, 25, 25}},
      {6, {0, 0, 50, 100}, 4, 2, true, {25, 25, 50, 50}},
      {2, {0, 0, 50, 101}, 2, 1, true, {0, 50, 50, 100}},  // the odd pixel is the edge's
      {0, {0, 0, 50, 100}, 4, 2, false, {}},
      {9, {0, 0, 50, 100}, 4, 2, false, {}},
      {1, {0, 0, 50, 100}, 0, 2, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    Rect out{-1, -1, -1, -1};
    EXPECT_EQ(PictureCellRect(c.cell, c.picture, &out, c.columns, c.rows), c.has ? 1 : 0);
    if (c.has) {
      EXPECT_EQ(out.top, c.expected.top);
      EXPECT_EQ(out.left, c.expected.left);
      EXPECT_EQ(out.bottom, c.expected.bottom);
      EXPECT_EQ(out.right, c.expected.right);
    } else {
      EXPECT_EQ(out.top, -1);
    }
  }
  const Rect r{10, 10, 60, 110};
  EXPECT_EQ(PictureCellAt(r, 4, 2, -1, Point{10, 10}), 1);
  EXPECT_EQ(PictureCellAt(r, 4, 2, -1, Point{59, 109}), 8);
  EXPECT_EQ(PictureCellAt(r, 4, 2, -1, Point{40, 40}), 6);
  EXPECT_EQ(PictureCellAt(r, 4, 2, -1, Point{60, 50}), -1);
  EXPECT_EQ(PictureCellAt(r, 0, 2, -1, Point{20, 20}), -1);
}

// The chosen cell lands on the object, clipped to it; without a picture the
// object shows a dotted frame; dimmed, the frame is greyed over.
TEST_F(PictureButtons, AFrameIsOneCellScaledOntoTheObject) {
  SetPicture("vPic", 2, 2);
  Str255 text;
  SetP(text, "2;2;vPic");
  PictureRef ref;
  ParsePictureRef(&ref, text, 0);
  const Rect object{40, 40, 80, 80};
  DrawPictureFrame(ref, 0, object, 4, 0);
  EXPECT_EQ(Pixel(41, 41), kCellColours[3]);
  EXPECT_EQ(Pixel(79, 79), kCellColours[3]);
  EXPECT_EQ(Pixel(39, 39), 0xFFFFFFu);  // the rest of the picture is clipped away
  EXPECT_EQ(Pixel(60, 30), 0xFFFFFFu);

  DrawPictureFrame(ref, 0, object, 1, 1);
  int32_t white = 0, red = 0;
  for (int16_t h = 40; h < 48; ++h) {
    white += Pixel(h, 50) == 0xFFFFFF;
    red += Pixel(h, 50) == kCellColours[0];
  }
  EXPECT_GT(white, 0);
  EXPECT_GT(red, 0);

  PictureRef none{};
  const Rect empty{100, 100, 120, 140};
  DrawPictureFrame(none, 0, empty, 1, 0);
  int32_t dots = 0;
  for (int16_t h = 100; h < 140; ++h) dots += Pixel(h, 100) != 0xFFFFFF;
  EXPECT_GT(dots, 10);  // the dotted outline
  EXPECT_LT(dots, 30);
  EXPECT_EQ(Pixel(120, 110), 0xFFFFFFu);  // nothing inside
}

// Which frame the button shows: disabled with bit 7 the last, undimmed;
// disabled without it the current one dimmed; rolled over with bit 4 the
// roll-over frame; else value + 1.
TEST_F(PictureButtons, TheFrameShownFollowsStateAndFlags) {
  struct Case {
    const char* name;
    const char* flags;
    bool disabled;
    bool rolledOver;
    uint32_t colour;
    bool dimmed;
  } cases[] = {
      {"value + 1", "0", false, false, kCellColours[1], false},
      {"disabled, bit 7", "128", true, false, kCellColours[3], false},
      {"disabled", "0", true, false, kCellColours[1], true},
      {"rolled over", "16", false, true, kCellColours[3], false},
      {"rolled over, bit 7", "144", false, true, kCellColours[2], false},
      {"bit 4, not over", "16", false, false, kCellColours[1], false},
  };
  SetPicture("vPic", 2, 2);
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string var = "vFrame" + std::to_string(index++);
    const std::string format = std::string("2;2;vPic;") + c.flags;
    Handle b = Active(27, Rect{40, 40, 80, 80}, var.c_str(), format.c_str());
    SetLong(var.c_str(), 1);
    if (c.disabled) Disable(var.c_str());
    SetPictureButtonRolledOver(b, c.rolledOver);
    const Rect all = window_->port.portRect;
    EraseRectArea(&all);
    DrawPictureButton(b, ObjectHead(b)->rect);
    int32_t matching = 0, white = 0;
    for (int16_t h = 40; h < 50; ++h) {
      matching += Pixel(h, 60) == c.colour;
      white += Pixel(h, 60) == 0xFFFFFF;
    }
    EXPECT_GT(matching, 0);
    EXPECT_EQ(white > 0, c.dimmed);
  }
}

// A value at the top of the 32-bit range names no frame (its frame number
// would not fit): the dotted outline, and no cell of the picture.
TEST_F(PictureButtons, AValueAtTheTopOfTheRangeShowsNoFrame) {
  SetPicture("vPic", 2, 2);
  Handle b = Active(27, Rect{40, 40, 80, 80}, "vTop", "2;2;vPic");
  SetLong("vTop", INT32_MAX);
  const Rect all = window_->port.portRect;
  EraseRectArea(&all);
  DrawPictureButton(b, ObjectHead(b)->rect);
  int32_t cellInk = 0;
  for (int16_t h = 41; h < 79; ++h)
    for (uint32_t colour : kCellColours) cellInk += Pixel(h, 60) == colour;
  EXPECT_EQ(cellInk, 0);
  int32_t dots = 0;
  for (int16_t h = 40; h < 80; ++h) dots += Pixel(h, 40) != 0xFFFFFF;
  EXPECT_GT(dots, 10);  // the dotted outline
}

// Held from a value at the top of the 32-bit range, a button steps past
// its last frame: a wrapping one to the first, the others to the last.
TEST_F(PictureButtons, AHeldButtonAtTheTopOfTheRangeStepsIntoItsFrames) {
  SetPicture("vPic", 2, 2);
  struct Case {
    const char* flags;
    int32_t value;
  } cases[] = {{"2", 0}, {"0", 3}, {"1", 3}};
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const std::string var = "vTopHeld" + std::to_string(index++);
    Handle b = Active(27, Rect{40, 40, 80, 80}, var.c_str(), (std::string("2;2;vPic;") + c.flags + ";0").c_str());
    SetLong(var.c_str(), INT32_MAX);
    Hold(b, 3);
    EXPECT_EQ(Track(b), 1);
    EXPECT_EQ(Number(var.c_str()), c.value);
  }
}

TEST_F(PictureButtons, OneColumnOfTwoRowsTogglesOnEachClick) {
  SetPicture("vPic", 1, 2);
  Handle b = Active(27, Rect{40, 40, 80, 80}, "vToggle", "1;2;vPic;0;0");
  SetLong("vToggle", 0);
  for (int32_t expected : {1, 0, 1}) {
    Hold(b, 0);
    EXPECT_EQ(Track(b), 1);
    EXPECT_EQ(Number("vToggle"), expected);
    EXPECT_EQ(Centre(b), kCellColours[expected]);
  }
}

// Four frames with bit 1: held, the button steps every 8 ticks and wraps;
// backwards with the shift key.
TEST_F(PictureButtons, AWrappingButtonStepsEveryEightTicks) {
  SetPicture("vPic", 2, 2);
  struct Case {
    int32_t polls;
    bool shift;
    int32_t value;
  } cases[] = {{3, false, 1}, {12, false, 2}, {20, false, 3}, {28, false, 0}, {36, false, 1},
               {3, true, 3}, {12, true, 2}};
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.polls);
    const std::string var = "vWrap" + std::to_string(index++);
    Handle b = Active(27, Rect{40, 40, 80, 80}, var.c_str(), "2;2;vPic;2;0");
    SetLong(var.c_str(), 0);
    Hold(b, c.polls, true, c.shift);
    EXPECT_EQ(Track(b), c.value != 0 ? 1 : 0);
    EXPECT_EQ(Number(var.c_str()), c.value);
  }
}

// Without bits 0 and 1 a click shows the next frame and keeps it however
// long it is held; released outside, the old frame comes back.
TEST_F(PictureButtons, APlainButtonStepsOnceAndRestoresOutside) {
  SetPicture("vPic", 2, 2);
  Handle b = Active(27, Rect{40, 40, 80, 80}, "vPlain", "2;2;vPic;0;0");
  SetLong("vPlain", 0);
  Hold(b, 30);
  EXPECT_EQ(Track(b), 1);
  EXPECT_EQ(Number("vPlain"), 1);
  EXPECT_EQ(Centre(b), kCellColours[1]);

  Hold(b, 10, false);
  EXPECT_EQ(Track(b), 0);
  EXPECT_EQ(Number("vPlain"), 1);
  EXPECT_EQ(Centre(b), kCellColours[1]);
  EXPECT_FALSE(PictureButtonRolledOver(b));
}

// Bit 5 switches back after the release: frame 1 and the value 0 (frame 3
// and 2 with bit 4).
TEST_F(PictureButtons, SwitchingBackAfterTheRelease) {
  SetPicture("vPic", 2, 2);
  Handle back = Active(27, Rect{40, 40, 80, 80}, "vBack", "2;2;vPic;32;0");
  SetLong("vBack", 0);
  Hold(back, 0);
  EXPECT_EQ(Track(back), 1);
  EXPECT_EQ(Number("vBack"), 0);
  EXPECT_EQ(Centre(back), kCellColours[0]);

  SetPicture("vBig", 3, 2);
  Handle rolled = Active(27, Rect{100, 40, 140, 80}, "vRolled", "3;2;vBig;48;0");
  SetLong("vRolled", 0);
  Hold(rolled, 0);
  EXPECT_EQ(Track(rolled), 1);
  EXPECT_EQ(Number("vRolled"), 2);
  EXPECT_EQ(Centre(rolled), kCellColours[2]);
}

TEST_F(PictureButtons, AnimatedDisabledOrPicturelessButtonsAreNotTracked) {
  SetPicture("vPic", 3, 2);
  Handle animated = Active(27, Rect{40, 40, 80, 80}, "vAnim", "3;2;vPic;0;30");
  SetLong("vAnim", 2);
  Hold(animated, 2);
  EXPECT_EQ(Track(animated), 1);
  EXPECT_TRUE(PictureButtonRolledOver(animated));
  EXPECT_EQ(Number("vAnim"), 2);

  Handle disabled = Active(27, Rect{100, 40, 140, 80}, "vOff", "3;2;vPic;0;0");
  SetLong("vOff", 0);
  Disable("vOff");
  DrainEvents();
  EXPECT_EQ(Track(disabled), 0);
  Handle none = Active(27, Rect{100, 40, 140, 80}, "vNone", "3;2;vNoPicture;0;0");
  SetLong("vNone", 0);
  EXPECT_EQ(Track(none), 0);
  EXPECT_EQ(Number("vOff"), 0);
  EXPECT_EQ(Number("vNone"), 0);
}

// Ticks 30 over six frames: the value moves on every half second, 0 to 5
// and back to 0; an empty update region asks for no redraw.
TEST_F(PictureButtons, AnAnimatedButtonAdvancesEveryHalfSecond) {
  SetPicture("vPic", 3, 2);
  Handle b = Active(27, Rect{40, 40, 80, 80}, "vAnim", "3;2;vPic;0;30");
  SetLong("vAnim", 0);
  const Rect shown{40, 40, 80, 80};
  RgnHandle update = NewRegion();
  SetRectRegion(update, &shown);
  SetPictureButtonLastStep(b, int32_t(CurrentTicks()));
  EXPECT_EQ(AnimatePictureButton(&form_, b, shown, update), 0);
  AdvanceClock(400000);  // 24 ticks: not yet
  EXPECT_EQ(AnimatePictureButton(&form_, b, shown, update), 0);
  EXPECT_EQ(Number("vAnim"), 0);
  AdvanceClock(100000);  // 30 ticks since the last step
  EXPECT_EQ(AnimatePictureButton(&form_, b, shown, update), 1);
  EXPECT_EQ(Number("vAnim"), 1);
  for (int32_t expected : {2, 3, 4, 5, 0, 1}) {
    AdvanceClock(500000);
    EXPECT_EQ(AnimatePictureButton(&form_, b, shown, update), 1);
    EXPECT_EQ(Number("vAnim"), expected);
  }
  RgnHandle empty = NewRegion();
  AdvanceClock(500000);
  EXPECT_EQ(AnimatePictureButton(&form_, b, shown, empty), 0);
  EXPECT_EQ(Number("vAnim"), 2);
  Disable("vAnim");
  AdvanceClock(500000);
  EXPECT_EQ(AnimatePictureButton(&form_, b, shown, update), 0);
  EXPECT_EQ(Number("vAnim"), 2);
  FreeRegion(empty);
  FreeRegion(update);
}

// With bit 4 the button is rolled over while the mouse is on it; a change
// asks for a redraw, and the animation waits meanwhile.
TEST_F(PictureButtons, RollOverFollowsTheMouse) {
  SetPicture("vPic", 3, 2);
  Handle b = Active(27, Rect{40, 40, 80, 80}, "vRoll", "3;2;vPic;16;30");
  SetLong("vRoll", 0);
  const Rect shown{40, 40, 80, 80};
  auto moveTo = [&](int16_t h, int16_t v) {
    const win::POINT p = Screen(h, v);
    input_.MoveTo(p.x, p.y);
    DrainEvents();
  };
  moveTo(60, 60);
  EXPECT_EQ(AnimatePictureButton(&form_, b, shown, nullptr), 1);
  EXPECT_TRUE(PictureButtonRolledOver(b));
  AdvanceClock(1000000);
  EXPECT_EQ(AnimatePictureButton(&form_, b, shown, nullptr), 0);  // over: no step
  EXPECT_EQ(Number("vRoll"), 0);
  moveTo(200, 200);
  EXPECT_EQ(AnimatePictureButton(&form_, b, shown, nullptr), 1);
  EXPECT_FALSE(PictureButtonRolledOver(b));
  EXPECT_EQ(Number("vRoll"), 1);  // the step was due: 5 frames less the roll-over one
}

// Installed as the idle redraw test, a due step marks the button for
// redrawing; nothing is marked before the next step is due.
TEST_F(PictureButtons, TheIdleRedrawMarksADueButton) {
  SetPicture("vPic", 3, 2);
  Handle b = Active(27, Rect{40, 40, 80, 80}, "vIdle", "3;2;vPic;0;30");
  SetLong("vIdle", 0);
  form_.contentRect = window_->port.portRect;
  InstallPictureButtonIdle();
  FormEventContext context{};
  context.formWindow = &form_;
  ValidateRectArea(&window_->port.portRect);
  SetPictureButtonLastStep(b, int32_t(CurrentTicks()));
  AdvanceClock(500000);
  InvalidateType27Objects(&context);
  EXPECT_FALSE(EmptyRegion(window_->updateRgn));
  EXPECT_EQ(Number("vIdle"), 1);
  ValidateRectArea(&window_->port.portRect);
  AdvanceClock(100000);
  InvalidateType27Objects(&context);
  EXPECT_TRUE(EmptyRegion(window_->updateRgn));
  EXPECT_EQ(Number("vIdle"), 1);
  InstallType27RedrawTest(nullptr);
}

// A transparent button (bit 6) composes each frame over what the form draws
// under it, not over the frame shown before.
TEST_F(PictureButtons, ATransparentButtonShowsTheFormThroughItsFrames) {
  // Cell 1 all red; cell 2 blue with a white middle, left out when drawn
  // (pixels copied into the picture: the transparency is the transfer's).
  const Rect frame{0, 0, 40, 20};
  GrafPtr cells = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&cells, 32, &frame, nullptr, nullptr, 0), 0);
  SetCurrentPort(cells);
  const RGBColor red = Rgb(0xFF0000), blue = Rgb(0x0000FF);
  SetForeRGB(&red);
  const Rect top{0, 0, 20, 20};
  PaintRectArea(&top);
  SetForeRGB(&blue);
  const Rect bottom{20, 0, 40, 20};
  PaintRectArea(&bottom);
  SetBlackOnWhite();
  const Rect hole{25, 5, 35, 15};
  EraseRectArea(&hole);
  SetCurrentPort(&window_->port);
  PicHandle picture = OpenPictureRecording(&frame);
  CopyBitmapArea(OffscreenPixels(cells), &window_->port.portBits, &frame, &frame, 0, nullptr);
  ClosePictureRecording();
  DisposeOffscreenWorld(cells);
  const Rect all = window_->port.portRect;
  EraseRectArea(&all);
  TaggedValue v{};
  v.tag = kTagPicture;
  SetValueDataSize(&v, uint32_t(HandleByteSize(picture)));
  SetValueDataHandle(&v, picture);
  Set("vHole", v);
  Handle b = Active(27, Rect{40, 40, 80, 80}, "vClear", "1;2;vHole;64;0");
  SetLong("vClear", 0);
  DrawPictureButton(b, ObjectHead(b)->rect);
  ASSERT_EQ(Centre(b), 0xFF0000u);

  FormRunHandlers handlers{};
  handlers.drawFormObjects = [](Handle, FormWindow*) {
    const Rect under = GetDrawClipRect();
    const RGBColor green = Rgb(0x00C000);
    SetForeRGB(&green);
    PaintRectArea(&under);
    SetBlackOnWhite();
  };
  InstallFormRunHandlers(&handlers);
  Hold(b, 0);
  EXPECT_EQ(Track(b), 1);
  InstallFormRunHandlers(nullptr);
  EXPECT_EQ(Number("vClear"), 1);
  EXPECT_EQ(Centre(b), 0x00C000u);
  EXPECT_EQ(Pixel(42, 42), 0x0000FFu);
}

// The pop-up opens at the object, moved left when the picture would leave
// the screen; the cell under the release is chosen and written.
TEST_F(PictureButtons, APopUpNearTheRightEdgeOpensShiftedLeft) {
  SetPicture("vPic", 2, 1, 40);  // 80 x 40
  const Point screenRight = ScreenToGlobal(win::POINT{win::GetSystemMetrics(win::SM_CXSCREEN), 0});
  // The window's right part lies off the screen's right edge.
  MoveWindowRecord(window_, int16_t(screenRight.h - 120), 100, true);
  DrainEvents();
  Handle popUp = Active(17, Rect{20, 60, 40, 100}, "vCell", "2;1;vPic;3;3;0");
  SetLong("vCell", 1);
  // Unmoved the menu would start at local h 62; moved it ends 5 pixels
  // inside the screen: its first cell then lies at local h 120 - 91 + 3.
  const int16_t firstCellH = int16_t(120 - (80 + 6 + 5) + 2 + 3 + 5);
  const win::POINT press = Screen(70, 30);
  const win::POINT release = Screen(firstCellH, 40);
  input_.Press(press.x, press.y);
  input_.MoveTo(release.x, release.y);
  input_.Release(release.x, release.y);
  EventRecord down = TakeMouseDown();
  // Starting from cell 1 (marked), the release over cell 1 of the moved
  // menu chooses it: nothing changes, the choice is still made.
  EXPECT_EQ(ClickPicturePopUp(popUp, &down), 1);
  EXPECT_EQ(Number("vCell"), 1);

  const win::POINT second = Screen(int16_t(firstCellH + 40), 40);
  DrainEvents();
  input_.Press(press.x, press.y);
  input_.MoveTo(second.x, second.y);
  input_.Release(second.x, second.y);
  down = TakeMouseDown();
  EXPECT_EQ(ClickPicturePopUp(popUp, &down), 1);
  EXPECT_EQ(Number("vCell"), 2);
  EXPECT_EQ(FindMenuById(2578), nullptr);  // the menu is gone again

  // Released off the picture: nothing chosen.
  const win::POINT away = Screen(10, 200);
  DrainEvents();
  input_.Press(press.x, press.y);
  input_.MoveTo(away.x, away.y);
  input_.Release(away.x, away.y);
  down = TakeMouseDown();
  EXPECT_EQ(ClickPicturePopUp(popUp, &down), 0);
  EXPECT_EQ(Number("vCell"), 2);
}

// Goldens: a picture button showing its third frame, and the open pop-up
// menu with the marked cell and the cell under the mouse.
TEST_F(PictureButtons, GoldenFrameAndOpenPopUp) {
  SetPicture("vPic", 2, 2, 20);
  GrafPtr world = nullptr;
  const Rect bounds{0, 0, 60, 160};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentPort(world);
  Handle button = Active(27, Rect{10, 10, 50, 50}, "vGoldFrame", "2;2;vPic;0;0");
  SetLong("vGoldFrame", 2);
  DrawPictureButton(button, ObjectHead(button)->rect);

  Str255 text;
  SetP(text, "2;2;vPic;4;4;0");
  ParsePictureRef(nullptr, text, 1);
  MenuHandle menu = NewMenuRecord(2600, reinterpret_cast<ConstStringPtr>(""));
  Rect menuRect{};
  int16_t item = 1;
  PicturePopUpMenuProc(kMenuPopUpMessage, menu, &menuRect, Point{6, 80}, &item);
  EXPECT_EQ(menuRect.right - menuRect.left, 48);
  EXPECT_EQ(menuRect.bottom - menuRect.top, 48);
  int16_t width = 0, height = 0;
  GetMenuSize(menu, &width, &height);
  EXPECT_EQ(width, 48);
  PicturePopUpMenuProc(kMenuDrawMessage, menu, &menuRect, Point{0, 0}, &item);
  // The mouse over cell 4 chooses it and draws its frame.
  int16_t chosen = 0;
  PicturePopUpMenuProc(kMenuChooseMessage, menu, &menuRect, Point{40, 115}, &chosen);
  EXPECT_EQ(chosen, 4);
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world), QZ_FORMS_GOLDEN, QZ_FORMS_IMAGES,
                                     "picture_button_and_popup", testkit::GoldenOptions{8, 20}));
  DisposeMenuRecord(menu);
  SetCurrentPort(&window_->port);
  DisposeOffscreenWorld(world);
}

}  // namespace picture_buttons_test
