/*
 * Plays scripted mouse input against the picture field code and reads the outcome from the
 * six-byte trailer behind the stored picture, the field's modified flag and the form's change
 * flag. A test stores a picture, queues its input with an InputScript, then runs Track, which
 * supplies the event and calls TrackPictureField. The tick in form_.pictureClickTick carries over
 * from one Track to the next and decides whether a click counts as the second one, which opens the
 * chooser; the tests that loop over cases therefore set or clear it first. The last tests call the
 * chooser and its drawing directly.
 */
#include "forms/editing/picture_fields.h"

#include <gtest/gtest.h>

#include "forms/runtime/form_host.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/trap_table.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/input_script.h"
#include "platform/time/clock.h"
#include "platform/ui/native_windows.h"
#include "tests/forms/editing/editing_fixture.h"

namespace {

class PictureField : public EditingTest {
 protected:
  // Each test starts from a fresh native layer: no press or release of an
  // earlier test is left in the layer's mouse state.
  void SetUp() override {
    // The base fixture opens a window, so the native layer is reset and the emulation started
    // before its SetUp runs. TearDown goes the other way round, and the window is disposed of
    // while the emulation still runs.
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    EditingTest::SetUp();
  }
  void TearDown() override {
    EditingTest::TearDown();
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }
  static constexpr int16_t kTop = 40, kLeft = 40;  // the form window's content, global

  // A picture field shown in the format given, at (20, 20, 80, 120).
  Handle PictureObject(const char* format) {
    // The format is a Pascal string, length byte first: "\x01\x03" is a single byte of value 3.
    Handle object = NewFieldObject(reinterpret_cast<ConstStringPtr>(format));
    ObjectAs<FieldObject>(object)->fieldNumber = picture_;
    ObjectHead(object)->rect = Rect{20, 20, 80, 120};
    // The fixture's TearDown releases the object, so a caller must not free it.
    objects_.push_back(object);
    return object;
  }
  static win::POINT Screen(int16_t globalV, int16_t globalH) { return GlobalToScreen(Point{globalV, globalH}); }
  // A press at a local point of the form, moves by the steps, a release.
  static void Drag(InputScript* script, Point from, const std::vector<Point>& steps) {
    // Points are (v, h) and local to the form: Point{50, 90} is 90 down and 130 across in global
    // terms. Steps are distances from the last position, so the release comes at the sum of them.
    win::POINT at = Screen(int16_t(kTop + from.v), int16_t(kLeft + from.h));
    script->Press(at.x, at.y);
    for (const Point& step : steps) {
      at.x += step.h;
      at.y += step.v;
      script->MoveTo(at.x, at.y);
    }
    script->Release(at.x, at.y);
  }
  // The press is taken from the queue first, as the form's event handler
  // takes it before the click reaches the picture.
  void Track(Handle object, Point where, bool pressed = true) {
    // With pressed false nothing is taken from the queue, and the tracker gets this made-up press
    // stamped with the current tick.
    EventRecord event{};
    event.kind = kMouseDown;
    event.ticks = CurrentTicks();
    if (pressed) {
      EXPECT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &event, 30, nullptr));
    }
    context_.event = &event;
    TrackPictureField(where, StoredPicture(), object, &context_);
    // Waits for the button to come up, so that a later Track in the same test does not begin with
    // the mouse held.
    while (MouseStillDown()) {
    }
    // The event is a local of this function and the context outlives it, so the pointer must not
    // stay behind.
    context_.event = nullptr;
  }
  PictureTrailer Trailer() {
    PictureTrailer t{-1, -1, -1};
    EXPECT_TRUE(ReadPictureTrailer(StoredPicture(), &t));
    return t;
  }
  // A click on chooser cell k (-1: its close box), from a fresh script.
  static void ClickChooser(InputScript* script, int16_t k) {
    // The chooser's content starts at (60, 100) and has four cells of 60 by 75 to a row. Cell 6 is
    // row 1, column 2: the click lands at 60 + 60 + 30 = 150 down and 100 + 150 + 37 = 287 across.
    // The close box is hit 8 above the content.
    const int16_t top = 60, left = 100;
    win::POINT at = k < 0 ? Screen(int16_t(top - 8), int16_t(left + 8))
                          : Screen(int16_t(top + (k / 4) * 60 + 30), int16_t(left + (k % 4) * 75 + 37));
    script->Click(at.x, at.y);
  }
};

TEST_F(PictureField, TheTrailerIsBigEndianAtTheEnd) {
  struct Case {
    PictureTrailer trailer;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {{0, 0, 1}, {0, 0, 0, 0, 0, 1}},
      {{1, 2, 5}, {0, 1, 0, 2, 0, 5}},
      {{-1, 0x1234, 0x0708}, {0xFF, 0xFF, 0x12, 0x34, 0x07, 0x08}},
  };
  for (const Case& c : cases) {
    // The old trailer is all nines, a value no case uses, so a byte the write skipped would show.
    StorePicture(PictureBytes(0xAB, 4), {9, 9, 9, 9, 9, 9});
    ASSERT_TRUE(WritePictureTrailer(StoredPicture(), c.trailer));
    const std::vector<uint8_t> all = Bytes(StoredPicture());
    EXPECT_EQ(std::vector<uint8_t>(all.end() - 6, all.end()), c.bytes);
    // 10 head bytes and 4 body bytes make index 13 the last one before the trailer.
    EXPECT_EQ(all[13], 0xAB);  // the picture itself is untouched
    const PictureTrailer back = Trailer();
    EXPECT_EQ(back.offsetV, c.trailer.offsetV);
    EXPECT_EQ(back.offsetH, c.trailer.offsetH);
    EXPECT_EQ(back.modeIndex, c.trailer.modeIndex);
  }
  // Five bytes are one too few for a trailer, so both calls must refuse.
  Handle small = AllocHandle(5);
  PictureTrailer none;
  EXPECT_FALSE(ReadPictureTrailer(small, &none));
  EXPECT_FALSE(WritePictureTrailer(small, PictureTrailer{1, 1, 1}));
  FreeHandle(small);
}

TEST_F(PictureField, TheDisplayFormatComesFromTheFormatBytes) {
  struct Case {
    const char* format;
    // The results fit the low four bits of the last byte: 0x13 gives 3, and 'c' (0x63) gives 3 as
    // well. An empty format gives 0. The literals are split because a, b and c are hex digits and
    // would otherwise join the escape before them.
    int16_t expected;
  } cases[] = {{"\x01\x03", 3}, {"\x01\x13", 3}, {"\x01\x02", 2}, {"\x03" "abc", 3}, {"\x00", 0}, {"\x02" "ab", 2}};
  for (const Case& c : cases) EXPECT_EQ(PictureDisplayFormat(PictureObject(c.format)), c.expected) << c.format;
}

TEST_F(PictureField, AClickThatMovesLessThanThreePixelsChangesNothing) {
  StorePicture(PictureBytes(0x10, 8), {0, 4, 0, 6, 0, 2});
  Handle object = PictureObject("\x01\x03");
  InputScript script;
  // The moves add up to 2 down and 2 right, both below the limit of three.
  Drag(&script, Point{30, 30}, {{1, 2}, {1, 0}});
  Track(object, Point{30, 30});
  const PictureTrailer t = Trailer();
  EXPECT_EQ(t.offsetV, 4);
  EXPECT_EQ(t.offsetH, 6);
  EXPECT_EQ(ObjectAs<FieldObject>(object)->modified, 0);
  EXPECT_EQ(form_.dataChanged, 0);
  EXPECT_NE(form_.pictureClickTick, 0);  // the click was noted for a double click
}

TEST_F(PictureField, DraggingMovesThePictureByTheMouse) {
  StorePicture(PictureBytes(0x10, 8), {0, 4, 0, 6, 0, 2});
  Handle object = PictureObject("\x01\x03");
  InputScript script;
  Drag(&script, Point{50, 90}, {{2, 1}, {3, 4}, {5, 5}});  // 10 down, 10 right in all
  Track(object, Point{50, 90});
  const PictureTrailer t = Trailer();
  EXPECT_EQ(t.offsetV, 4 + 10);
  EXPECT_EQ(t.offsetH, 6 + 10);
  EXPECT_EQ(t.modeIndex, 2);
  EXPECT_EQ(ObjectAs<FieldObject>(object)->modified, 1);
  EXPECT_EQ(form_.dataChanged, 1);
  EXPECT_TRUE(FieldChanged(record_, picture_));
  // A second click soon after the drag opens the chooser.
  InputScript chooser;
  ClickChooser(&chooser, 6);
  // The press in the queue is meant for the chooser. Passing true would take it here and leave the
  // chooser without its click.
  Track(object, Point{50, 90}, false);
  EXPECT_EQ(Trailer().modeIndex, 6);
  EXPECT_EQ(Trailer().offsetV, 14);
}

TEST_F(PictureField, OnlyFormatThreeMoves) {
  for (const char* format : {"\x01\x01", "\x01\x02", "\x01\x04"}) {
    StorePicture(PictureBytes(0x10, 8), {0, 0, 0, 0, 0, 1});
    Handle object = PictureObject(format);
    // Cleared so that no pass can be taken for a second click, and so that the zero expected below
    // says this click was not noted.
    form_.pictureClickTick = 0;
    InputScript script;
    Drag(&script, Point{30, 30}, {{10, 10}});
    Track(object, Point{30, 30});
    const PictureTrailer t = Trailer();
    EXPECT_EQ(t.offsetV, 0) << int(format[1]);
    EXPECT_EQ(t.offsetH, 0) << int(format[1]);
    EXPECT_EQ(ObjectAs<FieldObject>(object)->modified, 0) << int(format[1]);
    EXPECT_EQ(form_.pictureClickTick, 0) << int(format[1]);
  }
}

TEST_F(PictureField, ASecondClickOpensTheChooser) {
  struct Case {
    const char* name;
    int16_t cell;
    int16_t index;
    bool modified;
  } cases[] = {{"another cell", 5, 5, true}, {"the current cell", 2, 2, false}, {"the close box", -1, 2, false}};
  for (const Case& c : cases) {
    StorePicture(PictureBytes(0x10, 8), {0, 1, 0, 1, 0, 2});
    Handle object = PictureObject("\x01\x03");
    form_.dataChanged = 0;
    // Stands in for a first click made just now, which makes the next Track the second one.
    form_.pictureClickTick = int32_t(CurrentTicks());
    InputScript script;
    ClickChooser(&script, c.cell);
    Track(object, Point{30, 30}, false);
    const PictureTrailer t = Trailer();
    EXPECT_EQ(t.modeIndex, c.index) << c.name;
    EXPECT_EQ(t.offsetV, 1) << c.name;
    EXPECT_EQ(ObjectAs<FieldObject>(object)->modified != 0, c.modified) << c.name;
    EXPECT_EQ(form_.dataChanged != 0, c.modified) << c.name;
    // A script that runs out of input types Escape. None typed means the click itself ended the
    // chooser.
    EXPECT_EQ(script.CancelsTyped(), 0) << c.name;
  }
}

TEST_F(PictureField, TheChooserEndsOnCancelWithoutAChoice) {
  StorePicture(PictureBytes(0x10, 8), {0, 0, 0, 0, 0, 3});
  int16_t index = 3;
  InputScript script;  // no input: the script types Escape
  EXPECT_FALSE(ChooseTransferMode(&index, &context_));
  EXPECT_EQ(index, 3);
  EXPECT_EQ(CurrentPort(), &window_->port);
}

bool gChooserStopping = false;
int32_t gChooserWaits = 0;
using ChooserWaitProc = bool (*)(int16_t, EventRecord*, uint32_t, RgnHandle);
// The counting wait is installed as a bare routine address and has nowhere to keep state, hence
// the globals.
ChooserWaitProc gChooserLayerWait = nullptr;
bool ChooserCountingWait(int16_t mask, EventRecord* event, uint32_t sleep, RgnHandle region) {
  ++gChooserWaits;
  return gChooserLayerWait(mask, event, sleep, region);
}

// A process asked to quit or aborted ends the chooser without a choice, not
// waiting for input.
TEST_F(PictureField, TheChooserEndsWhenTheProcessStops) {
  const FormShellHooks kept = FormShell();
  // Must be read before the replacement goes in, or the counting wait would call itself without
  // end.
  gChooserLayerWait = reinterpret_cast<ChooserWaitProc>(GetTrapRoutine(trap::kWaitForEvent, TrapKind::kToolboxTrap));
  SetTrapRoutine(trap::kWaitForEvent, TrapKind::kToolboxTrap, reinterpret_cast<TrapRoutine>(&ChooserCountingWait));
  struct Case {
    const char* name;
    bool stopping;
  } cases[] = {{"asked to quit", true}, {"aborted", false}};
  for (const Case& c : cases) {
    // Each case starts from the kept hooks, so only one of the two stop signals is active.
    FormShellHooks hooks = kept;
    gChooserStopping = true;
    gChooserWaits = 0;
    if (c.stopping) hooks.stopping = [] { return gChooserStopping; };
    else hooks.aborting = [] { return gChooserStopping; };
    InstallFormShellHooks(&hooks);
    int16_t index = 3;
    InputScript script;
    EXPECT_FALSE(ChooseTransferMode(&index, &context_)) << c.name;
    InstallFormShellHooks(&kept);
    EXPECT_EQ(index, 3) << c.name;
    // Zero waits proves that the stop signal is looked at before the first wait, not after an
    // event arrives.
    EXPECT_EQ(gChooserWaits, 0) << c.name;
    EXPECT_EQ(CurrentPort(), &window_->port) << c.name;
  }
  // The checks above are EXPECTs, which do not leave the test, so a failed one still gets here and
  // puts the routine back.
  SetTrapRoutine(trap::kWaitForEvent, TrapKind::kToolboxTrap, reinterpret_cast<TrapRoutine>(gChooserLayerWait));
}

TEST_F(PictureField, TheChooserShowsEightModes) {
  // 120 high and 300 wide holds two rows of 60 and four columns of 75, the eight cells.
  const Rect bounds{60, 100, 180, 400};
  WindowPtr chooser = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Mode"), true, 4,
                                      reinterpret_cast<WindowPtr>(-1), true, 0);
  ASSERT_NE(chooser, nullptr);
  SetCurrentPort(&chooser->port);
  DrawTransferModeCells(5);
  const std::string here = __FILE__;
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(&chooser->port), here.substr(0, here.rfind('/')) + "/golden",
                                     QZ_FORMS_IMAGES, "transfer_mode_chooser"));
  // The port is switched back first, so that the current port is never one of a disposed window.
  SetCurrentPort(&window_->port);
  DisposeWindowRecord(chooser);
}

}  // namespace
