/*
 * Draws field objects into the off-screen world and drives boolean tracking with made-up events. A
 * value travels from a TaggedValue through Store into the record buffer, and DrawFieldObject then
 * takes it from there by field number. Text and pictures are judged by the pixels they leave,
 * while booleans and borders are judged by the parts the recording look collects in SeenParts.
 * That list is shared and keeps growing, so tests that draw or track in a loop clear it before
 * counting parts. The tracking tests pass values directly and need no record.
 */
#include "forms/drawing/field_drawing.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "forms/drawing/active_object_drawing.h"
#include "forms/drawing/form_object_drawing.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/ui/native_windows.h"
#include "platform/qd/regions.h"
#include "toolkit/looks/look_parts.h"
#include "tests/forms/drawing/drawing_fixture.h"

namespace {

// Field numbers count from 1 in the order SetUp appends the fields, so moving an append means
// renumbering here.
constexpr int16_t kAlpha = 1, kReal = 2, kText = 3, kDate = 4, kBoolean = 5, kLongint = 6, kPicture = 7;
// Rect order is top, left, bottom, right: this field is 20 high and 180 wide, 3600 pixels.
constexpr Rect kField{20, 20, 40, 200};

class FieldDrawing : public DrawingTest {
 protected:
  void SetUp() override {
    // Runs first because it notes the live handle count; the table and record made below must be
    // gone again when TearDown compares.
    DrawingTest::SetUp();
    table_ = NewTableDescriptor(1, 0, Rect{0, 0, 100, 100});
    AppendFieldDescriptor(table_, "Name", kFieldAlpha, 20);
    AppendFieldDescriptor(table_, "Price", kFieldReal, 0);
    AppendFieldDescriptor(table_, "Notes", kFieldText, 0);
    AppendFieldDescriptor(table_, "Born", kFieldDate, 0);
    AppendFieldDescriptor(table_, "Paid", kFieldBoolean, 0);
    AppendFieldDescriptor(table_, "Count", kFieldLongint, 0);
    AppendFieldDescriptor(table_, "Photo", kFieldPicture, 0);
    // Waits for the last append, so that the offsets cover all seven fields before the record is
    // made from the table.
    ComputeFieldOffsets(table_);
    ASSERT_EQ(NewRecordBuffer(table_, &record_), 0);
  }
  // The record goes first, since disposing of it still needs the table. Both go before the base
  // TearDown, which frees the field objects and then compares the handle counts.
  void TearDown() override {
    DisposeRecordBuffer(table_, record_);
    FreeHandle(table_);
    DrawingTest::TearDown();
  }
  // The returned handle belongs to objects_ and is freed in the base TearDown, so a test must not
  // free it. Tests change the object in place through ObjectAs.
  Handle Field(int16_t number, const Rect& rect = kField, const char* format = nullptr) {
    Str255 f = {0};
    if (format) SetP(f, format);
    Handle field = NewFieldObject(format ? f : nullptr);
    FieldObject* data = ObjectAs<FieldObject>(field);
    data->head.rect = rect;
    data->fieldNumber = number;
    data->fontNumber = 1;
    data->fontSize = 12;
    data->foreColor = 0x000000;
    data->backColor = 0xFFFFFF;
    data->lookProc = uint64_t(reinterpret_cast<uintptr_t>(&RecordingLook));
    objects_.push_back(field);
    return field;
  }
  // A failed assertion returns from this helper only; the test is marked as failed but carries on.
  void Store(int16_t field, const TaggedValue& value) { ASSERT_EQ(SetFieldValue(table_, record_, field, &value), 0); }

  Handle table_ = nullptr;
  RecordBuffer* record_ = nullptr;
};

TEST_F(FieldDrawing, ValuesShowOnlyWithDataAndWithinTheTable) {
  TaggedValue count{};
  MakeLongintValue(&count, 1234);
  Store(kLongint, count);
  Handle field = Field(kLongint);
  struct Case {
    RecordBuffer* record;
    int16_t number;
    bool ink;
  };
  const Case cases[] = {
      {record_, kLongint, true},        // the value
      {NoFieldData(), kLongint, false},  // no data wanted
      {nullptr, kLongint, false},        // no record
      {record_, 99, false},              // past the table's fields
      {record_, 0, false},
  };
  for (const Case& c : cases) {
    // Starting from black makes the fill visible: an ink count of 0 needs all 3600 pixels to have
    // been turned white.
    Paint(kField, 0x000000);
    ObjectAs<FieldObject>(field)->fieldNumber = c.number;
    DrawFieldObject(field, table_, c.record, nullptr);
    // Filled white first, whatever it then shows.
    if (c.ink) EXPECT_GT(Ink(kField), 10) << c.number;
    else EXPECT_EQ(Ink(kField), 0) << c.number;
  }
  // A transparent field keeps what lies under it.
  Paint(kField, 0x000000);
  // With no fill and no value, the full 3600 black pixels must survive the draw.
  ObjectAs<FieldObject>(field)->transparentEntry = 1;
  DrawFieldObject(field, table_, NoFieldData(), nullptr);
  EXPECT_EQ(Ink(kField), (kField.bottom - kField.top) * (kField.right - kField.left));
}

TEST_F(FieldDrawing, TextKindsDrawTheirText) {
  TaggedValue v{};
  Str255 text;
  SetP(text, "Some notes");
  SetValueText(&v, text);
  Store(kText, v);
  MakeRealValue(&v, 12.5);
  Store(kReal, v);
  // Wiped because v still holds the real, and the alpha value is built by hand from its tag up.
  v = TaggedValue{};
  v.tag = kTagAlpha;
  // The characters sit length-prefixed two bytes into the payload; the length, 3 for "Zed", is
  // then set through its own setter.
  SetP(v.payload + 2, "Zed");
  SetValueStringLength(&v, 3);
  Store(kAlpha, v);
  for (int16_t number : {kAlpha, kReal, kText}) {
    // White this time, so whatever ink is counted was drawn as text.
    Paint(kField, 0xFFFFFF);
    DrawFieldObject(Field(number), table_, record_, nullptr);
    EXPECT_GT(Ink(kField), 10) << number;
  }
}

TEST_F(FieldDrawing, BooleanFieldsGoToTheLookTwiceAndShowFocusWhenCurrent) {
  TaggedValue paid{};
  paid.tag = kTagBoolean;
  SetValueBoolean(&paid, 1);
  Store(kBoolean, paid);
  Handle field = Field(kBoolean, kField, "Paid;Owed");
  ObjectAs<FieldObject>(field)->borderStyle = 1;
  ObjectAs<FieldObject>(field)->enterable = 1;
  // Together with enterable, the highlighted window and the zeroed noFocusHighlight from the
  // fixture, this meets every condition for the focus bit.
  form_.entryObject = field;
  DrawFieldObject(field, table_, record_, &form_);
  ASSERT_EQ(SeenParts().size(), 3u);
  EXPECT_EQ(SeenParts()[0].part.kind, kLookFirstBooleanCall);
  EXPECT_EQ(SeenParts()[1].part.kind, kLookDrawPart);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(SeenParts()[i].part.subKind, kLookElementBoolean);
    EXPECT_EQ(SeenParts()[i].part.value, 1);
    EXPECT_EQ(SeenParts()[i].text, "Paid;Owed");
    EXPECT_TRUE(SeenParts()[i].part.state & kLookFocused);
  }
  // The border of a boolean field never shows the focus.
  EXPECT_EQ(SeenParts()[2].part.subKind, kLookElementBorder);
  EXPECT_FALSE(SeenParts()[2].part.state & kLookFocused);
}

TEST_F(FieldDrawing, TheBorderShowsFocusOnlyForTheEnterableCurrentFieldInAnActiveWindow) {
  Handle field = Field(kLongint);
  ObjectAs<FieldObject>(field)->borderStyle = 1;
  struct Case {
    bool current, enterable, suppressed, active, focus;
  };
  // The first row meets all the conditions and each later row breaks exactly one, so a failing row
  // points at the condition that was ignored.
  const Case cases[] = {
      {true, true, false, true, true},   {false, true, false, true, false}, {true, false, false, true, false},
      {true, true, true, true, false},   {true, true, false, false, false},
  };
  for (const Case& c : cases) {
    SeenParts().clear();
    form_.entryObject = c.current ? field : nullptr;
    form_.noFocusHighlight = c.suppressed ? 1 : 0;
    window_.hilited = c.active ? 1 : 0;
    ObjectAs<FieldObject>(field)->enterable = c.enterable ? 1 : 0;
    DrawFieldObject(field, table_, record_, &form_);
    // A longint value is not handed to the look, so the border is the only part recorded.
    ASSERT_EQ(SeenParts().size(), 1u);
    EXPECT_EQ(SeenParts()[0].part.subKind, kLookElementBorder);
    EXPECT_EQ((SeenParts()[0].part.state & kLookFocused) != 0, c.focus);
  }
}

TEST_F(FieldDrawing, FromTextBooleanCodesAndTexts) {
  Handle flag = Field(kBoolean);
  Handle note = Field(kText, Rect{50, 20, 70, 200});
  // One pointer-sized entry for each of the seven fields, at index field number minus 1. A text
  // field's entry holds a handle, a boolean field's entry a plain code.
  Handle texts = AllocHandle(7 * int32_t(sizeof(uintptr_t)));
  std::memset(*texts, 0, size_t(HandleByteSize(texts)));
  Handle words = AllocHandle(5);
  // Bare characters with neither length byte nor terminator; the handle's size of 5 is the only
  // length there is.
  std::memcpy(*words, "Hello", 5);
  const uintptr_t text = reinterpret_cast<uintptr_t>(words);
  std::memcpy(*texts + (kText - 1) * sizeof(uintptr_t), &text, sizeof text);
  // Pairs of entry code and the value the look must receive: 0 arrives as 2 and 2 as 0, while 7
  // counts as 1.
  const std::pair<uintptr_t, int16_t> codes[] = {{0, 2}, {1, 1}, {2, 0}, {7, 1}};
  for (const auto& [code, shown] : codes) {
    std::memcpy(*texts + (kBoolean - 1) * sizeof(uintptr_t), &code, sizeof code);
    SeenParts().clear();
    DrawFieldObjectFromText(flag, table_, texts);
    ASSERT_EQ(SeenParts().size(), 2u);
    EXPECT_EQ(SeenParts()[0].part.subKind, kLookElementBoolean);
    EXPECT_EQ(SeenParts()[0].part.value, shown) << code;
    EXPECT_EQ(SeenParts()[0].part.state, 130);
    EXPECT_EQ(SeenParts()[1].part.subKind, kLookElementBorder);
    EXPECT_EQ(SeenParts()[1].part.state, kLookEnabled);
  }
  DrawFieldObjectFromText(note, table_, texts);
  EXPECT_GT(Ink(Rect{50, 20, 70, 200}), 10);
  // A field of another table, or an entry list too short for it, shows nothing.
  Paint(Rect{50, 20, 70, 200}, 0xFFFFFF);
  // Two entries remain, for fields 1 and 2. The entry of field 3 would start exactly at the new
  // end, which makes this the tightest list that is too short.
  ResizeHandle(texts, 2 * int32_t(sizeof(uintptr_t)));
  DrawFieldObjectFromText(note, table_, texts);
  EXPECT_EQ(Ink(Rect{50, 20, 70, 200}), 0);
  FreeHandle(words);
  FreeHandle(texts);
}

TEST_F(FieldDrawing, PicturesInModeFiveShrinkOnlyWhenTheyAreLarger) {
  // Width 80 against the object's 40 gives a factor of one half, so 80 x 40 becomes 40 x 20 and
  // the ink ends at bottom 40, right 60. The 20 x 10 picture fits and keeps its size.
  struct Case {
    int16_t width, height;
    Rect inked;  // the bounds of the ink
  };
  // Object 40 x 40 at (20, 20); mode 5 from the format's first character.
  const Case cases[] = {
      {20, 10, {20, 20, 30, 40}},  // smaller: its own size from the top left
      {80, 40, {20, 20, 40, 60}},  // twice as wide: half size both ways
  };
  const Rect object{20, 20, 60, 60};
  Handle previous = nullptr;
  for (const Case& c : cases) {
    Handle picture = BlackPicture(c.width, c.height);
    // Until the Store below, the record still refers to the freed picture, so nothing may draw in
    // between. The last picture is not freed here; it is left to the record's disposal.
    if (previous) FreeHandle(previous);  // the record does not free the picture it replaces
    previous = picture;
    TaggedValue v{};
    v.tag = kTagPicture;
    SetValueDataSize(&v, uint32_t(HandleByteSize(picture)));
    SetValueDataHandle(&v, picture);
    Store(kPicture, v);
    Paint(Rect{0, 0, kHeight, kWidth}, 0xFFFFFF);
    DrawFieldObject(Field(kPicture, object, "\x05"), table_, record_, nullptr);
    const Rect ink = InkBounds();
    EXPECT_EQ(ink.top, c.inked.top) << c.width;
    EXPECT_EQ(ink.left, c.inked.left) << c.width;
    EXPECT_EQ(ink.bottom, c.inked.bottom) << c.width;
    EXPECT_EQ(ink.right, c.inked.right) << c.width;
  }
}

// --- Boolean fields: clicks and keys -----------------------------------------

EventRecord Key(char c) {
  EventRecord e{};
  e.kind = kKeyDown;
  // The cast keeps a character code above 127 from being sign-extended into the higher bits of the
  // message where char is signed.
  e.message = uint8_t(c);
  return e;
}

TEST_F(FieldDrawing, KeysPickALabelByItsFirstLetterOrToggle) {
  struct Case {
    char key;
    int16_t before, after;
  };
  // Letters match in either case. 'x' fits no label and leaves the value alone, yet still counts
  // as handled. Toggling takes -1 to 1, and 5 to 0 like any true value.
  const Case cases[] = {
      {'n', 1, 0}, {'N', 0, 0}, {'p', 0, 1}, {'x', 1, 1},   // by the labels "Paid;No"
      {' ', 1, 0}, {' ', 0, 1}, {' ', -1, 1}, {29, 5, 0},  // arrows and space toggle
  };
  for (const Case& c : cases) {
    const EventRecord e = Key(c.key);
    bool handled = false;
    // The length byte 7 covers "Paid;No". A first label starting with a hex digit, such as "Due",
    // would be swallowed by the escape and need a split literal.
    EXPECT_EQ(TrackBooleanField(&e, kField, c.before, reinterpret_cast<ConstStringPtr>("\x07Paid;No"), nullptr,
                                nullptr, false, &handled),
              c.after)
        << c.key << " from " << c.before;
    EXPECT_TRUE(handled);
  }
  EventRecord idle{};
  // Starts as true to prove that the call itself writes false for an event that is neither click
  // nor key.
  bool handled = true;
  EXPECT_EQ(TrackBooleanField(&idle, kField, 1, nullptr, nullptr, nullptr, false, &handled), 1);
  EXPECT_FALSE(handled);
}

TEST_F(FieldDrawing, AChangeByKeyInvalidatesTheFieldAndNoChangeDoesNot) {
  win::ResetNativeWindows();
  ASSERT_EQ(StartToolboxEmulation(512000), 0);
  const Rect bounds{100, 100, 300, 400};
  WindowPtr window = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01W"), true, 4,
                                     reinterpret_cast<WindowPtr>(-1), false, 0);
  ASSERT_NE(window, nullptr);
  // Invalidation is looked for in this window's update region, so its port has to be the current
  // one while the keys are tracked.
  SetCurrentPort(&window->port);
  const EventRecord no = Key('n');
  EXPECT_EQ(TrackBooleanField(&no, kField, 1, reinterpret_cast<ConstStringPtr>("\x07Paid;No"), nullptr, nullptr,
                              false, nullptr),
            0);
  EXPECT_FALSE(EmptyRegion(window->updateRgn));
  // Emptied so that the second key, which leaves 0 at 0, is judged without the area the first one
  // added.
  const Rect none{0, 0, 0, 0};
  SetRectRegion(window->updateRgn, &none);
  EXPECT_EQ(TrackBooleanField(&no, kField, 0, reinterpret_cast<ConstStringPtr>("\x07Paid;No"), nullptr, nullptr,
                              false, nullptr),
            0);
  EXPECT_TRUE(EmptyRegion(window->updateRgn));
  // The window's port must stop being current before the record that contains it is disposed of.
  SetCurrentWorld(world_, nullptr);
  DisposeWindowRecord(window);
  StopToolboxEmulation();
  win::ResetNativeWindows();
}

int32_t TrackingLook(LookPart* part) {
  // Recorded before the part is changed, so the tests see the value that came in and not the 2
  // that goes out.
  RecordingLook(part);
  part->result = 1;
  part->value = 2;
  return 0;
}

TEST_F(FieldDrawing, AClickIsTrackedByTheLookAndMixedIsUndefinedInThreeStateMode) {
  EventRecord click{};
  click.kind = kMouseDown;
  bool handled = false;
  // The value makes a round trip: -1 goes to the look as 2, the look answers 2, and three-state
  // mode turns that back into -1.
  EXPECT_EQ(TrackBooleanField(&click, kField, -1, nullptr, TrackingLook, nullptr, true, &handled), -1);
  EXPECT_TRUE(handled);
  ASSERT_EQ(SeenParts().size(), 1u);
  // This refers into the SeenParts vector, which the tracking calls further down append to and may
  // reallocate; p must not be used after them.
  const LookPart& p = SeenParts()[0].part;
  EXPECT_EQ(p.kind, kLookTrackPart);
  EXPECT_EQ(p.subKind, kLookElementBoolean);
  EXPECT_EQ(p.value, 2);  // undefined goes to the look as mixed
  EXPECT_EQ(p.state, kLookThreeState | kLookEnabled | kLookFocused);
  // Two states: the look's 2 is kept as it is; a look that changes nothing
  // keeps the value and the click is not taken.
  EXPECT_EQ(TrackBooleanField(&click, kField, 0, nullptr, TrackingLook, nullptr, false, &handled), 2);
  // The recording look leaves the part's result untouched, and handled has to drop from the true
  // of the previous call to false.
  EXPECT_EQ(TrackBooleanField(&click, kField, 1, nullptr, RecordingLook, nullptr, false, &handled), 1);
  EXPECT_FALSE(handled);
}

}  // namespace
