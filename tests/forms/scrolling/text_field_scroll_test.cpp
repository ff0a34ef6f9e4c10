// Text fields of the form's record with their own scroll bar: the bar's
// range comes from the field's text, the wheel scrolls it by whole lines,
// and a field of another type keeps its bar.
#include <gtest/gtest.h>

#include <string>

#include "forms/runtime/form_event_context.h"
#include "forms/scrolling/text_scroll.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/layer_start.h"
#include "platform/ui/native_windows.h"
#include "tests/forms/runtime/form_run_fixture.h"

namespace {

// Notes is the text field whose bar gets measured. Name is of another type, so its bar must stay
// untouched.
constexpr int16_t kNotesField = 4;
constexpr int16_t kNameField = 1;

// Shows the People form and hangs scroll bars on field objects that the test makes itself. Those
// objects and their bars belong to the test and are released in TearDown.
class TextFieldScrollTest : public FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(ShowPeopleForm(Rect{60, 40, 300, 340}, &form_));
    form_.opened = 1;
    SetTextFont(1);
    SetTextSize(12);
    FontInfo info{};
    GetFontMetrics(&info);
    // One line of font 1 at size 12, the font that FieldWithBar gives its objects, plus one pixel.
    // An ascent of 11, a descent of 3 and no leading would give 15.
    lineHeight_ = int16_t(info.ascent + info.descent + info.leading + 1);
    std::memset(&event_, 0, sizeof event_);
    InitFormEventContext(&context_, &form_, &event_);
  }
  void TearDown() override {
    // A handle is still null if the test stopped before making that field. The bar goes first
    // because it is found through the object.
    for (Handle h : {notes_, name_}) {
      if (!h) continue;
      DisposeControlRecord(BarOf(h));
      FreeHandle(h);
    }
    CloseShownPeopleForm(&form_);
    FormRunTest::TearDown();
  }
  // A field object of People with a bar at its right, five lines high.
  Handle FieldWithBar(int16_t field, int16_t top) {
    Handle h = NewFieldObject(nullptr);
    FieldObject* f = ObjectAs<FieldObject>(h);
    f->fieldNumber = field;
    f->fontNumber = 1;
    f->fontSize = 12;
    f->backColor = 0xFFFFFF;
    f->head.rect = Rect{top, 10, int16_t(top + 5 * lineHeight_), 150};
    const Rect r{f->head.rect.top, 150, f->head.rect.bottom, 166};
    ControlHandle bar = NewControlRecord(form_.window, &r, kRunTimeControlTitle, true, 0, 0, 0, kScrollBarDefinition,
                                         reinterpret_cast<intptr_t>(h));
    // Reached through the handle again instead of through f, so nothing depends on the object's
    // block staying in place while the control was made.
    ObjectAs<FieldObject>(h)->scrollBar = uint64_t(reinterpret_cast<uintptr_t>(bar));
    // The old head must be saved as the next object before the new one replaces it.
    ObjectHead(h)->next = BitsFromHandle(form_.objects);
    form_.objects = h;
    return h;
  }
  static ControlHandle BarOf(Handle h) {
    return reinterpret_cast<ControlHandle>(static_cast<uintptr_t>(ObjectAs<FieldObject>(h)->scrollBar));
  }

  FormWindow form_{};
  EventRecord event_;
  FormEventContext context_;
  Handle notes_ = nullptr;
  Handle name_ = nullptr;
  int16_t lineHeight_ = 0;
};

TEST_F(TextFieldScrollTest, TheFieldsTextGivesTheRangeAndTheWheelScrollsIt) {
  std::string text;
  // Returns stand only between the lines, so the text has exactly 12; a closing return would start
  // a thirteenth.
  for (int i = 1; i <= 12; ++i) text += (i > 1 ? "\r" : "") + std::string("note ") + std::to_string(i);
  TaggedValue notes{};
  SetValueTextBytes(&notes, text.data(), int32_t(text.size()));
  ASSERT_EQ(SetFieldValue(People(), Record(kPeople), kNotesField, &notes), 0);  // the record takes the text
  notes_ = FieldWithBar(kNotesField, 10);
  name_ = FieldWithBar(kNameField, 120);
  // A stale offset of two lines, so that the return to 0 is seen to come from the reset.
  ObjectAs<FieldObject>(notes_)->scrollOffset = int16_t(2 * lineHeight_);
  SetControlRecordMaximum(BarOf(name_), 3);
  SetControlRecordValue(BarOf(name_), 2);

  ResetTextScrollBars(&context_);
  // Twelve lines with five shown give 8 as the largest first line.
  EXPECT_EQ(GetControlRecordMaximum(BarOf(notes_)), 12 - 5 + 1);
  EXPECT_EQ(GetControlRecordValue(BarOf(notes_)), 0);
  EXPECT_EQ(ObjectAs<FieldObject>(notes_)->scrollOffset, 0);
  EXPECT_EQ(GetControlRecordValue(BarOf(name_)), 2);  // not a text field: left as it is

  event_.kind = kMouseWheelEvent;
  // The step count travels as an unsigned 16-bit value, so -20 is sent as 65516 and has to be read
  // back as signed. Negative steps scroll towards the end, and 20 lines from 0 stop at the maximum
  // of 8.
  event_.message = intptr_t(uint16_t(-20));
  TrackTextScrollBar(&context_, notes_);
  EXPECT_EQ(GetControlRecordValue(BarOf(notes_)), 8);
  EXPECT_EQ(ObjectAs<FieldObject>(notes_)->scrollOffset, 8 * lineHeight_);
}

}  // namespace
