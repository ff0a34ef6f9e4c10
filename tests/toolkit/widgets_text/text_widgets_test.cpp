// Static texts sizing themselves and edit fields: arrow keys with the beep
// at the ends, the keys left to the window, the height rule, drops, the
// clipboard commands and disabling the active field.
#include "toolkit/widgets_text/edit_text.h"
#include "toolkit/widgets_text/static_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/cursors.h"
#include "tests/toolkit/widget_window_fixture.h"
#include "toolkit/widgets_text/widget_drawing.h"

namespace {

// Copies teLength bytes out of the record's text handle, so neither a length byte nor a terminator
// is expected in the block. The copy stays usable after later edits, when a dereferenced handle
// may no longer be.
std::string FieldTextOf(EditText* field) {
  Handle h = TextEditTextHandle(field->textEdit);
  return std::string(reinterpret_cast<const char*>(*h), size_t(field->textEdit->teLength));
}

class TextWidgetTest : public WidgetWindowTest {
 protected:
  // The text is a plain C string despite the cast: an edit field's SetText takes bare characters,
  // while a static text's takes a PString such as "\x01" "W". The result is null when the field
  // could not be added, so callers assert on it first.
  EditText* Field(const char* text, Rect r = Rect{20, 20, 40, 200}) {
    auto* field = Add<EditText>(kKindEditText, r);
    if (field) field->SetText(reinterpret_cast<ConstStringPtr>(text));
    return field;
  }
};

TEST_F(TextWidgetTest, AStaticTextIsOneLineTallAndAsWideAsItsTextPlusFive) {
  // The rectangle starts 100 high and 200 wide, so both sizes checked below have to come from the
  // text and not from what was passed in.
  auto* text = Add<StaticText>(kKindStaticText, Rect{10, 10, 110, 210},
                               reinterpret_cast<ConstStringPtr>("\x05" "Hello"));
  ASSERT_NE(text, nullptr);
  FontInfo info{};
  const int16_t height = WidgetLineHeight(*text, false, &info);
  // MeasureTextRun is given no font, so the widget's own has to be current before the expected
  // width is taken.
  UseWidgetFont(*text);
  const int16_t width = MeasureTextRun("Hello", 0, 5);
  EXPECT_EQ(text->bounds.bottom - text->bounds.top, height);
  EXPECT_EQ(text->bounds.right - text->bounds.left, width + 5);
  // A new text resizes it again.
  text->SetText(reinterpret_cast<ConstStringPtr>("\x01" "W"));
  EXPECT_EQ(text->bounds.right - text->bounds.left, MeasureTextRun("W", 0, 1) + 5);
}

// The window's item text is a PString whatever the item: an edit field
// shows its characters, not its length byte.
TEST_F(TextWidgetTest, AnItemTextIsAPStringForStaticAndEditTextAlike) {
  auto* label = Add<StaticText>(kKindStaticText, Rect{10, 10, 30, 100},
                                reinterpret_cast<ConstStringPtr>("\x01" "x"));
  EditText* field = Field("");
  ASSERT_NE(label, nullptr);
  ASSERT_NE(field, nullptr);
  // SetItemText counts items from 1 and itemIndex from 0, hence the added 1.
  toolkit_->SetItemText(int16_t(label->itemIndex + 1), reinterpret_cast<ConstStringPtr>("\x03" "abc"));
  toolkit_->SetItemText(int16_t(field->itemIndex + 1), reinterpret_cast<ConstStringPtr>("\x03" "abc"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(*label->text) + 1, 3), "abc");
  // The static text keeps the length byte in its handle: 3, then the characters, which is why the
  // line above skips one byte.
  EXPECT_EQ(static_cast<uint8_t>((*label->text)[0]), 3);
  EXPECT_EQ(FieldTextOf(field), "abc");
  toolkit_->SetItemText(int16_t(field->itemIndex + 1), reinterpret_cast<ConstStringPtr>("\x00"));
  EXPECT_EQ(FieldTextOf(field), "");
}

TEST_F(TextWidgetTest, ArrowKeysMoveTheCaretAndBeepAtTheEnds) {
  EditText* field = Field("abcd");
  ASSERT_NE(field, nullptr);
  struct Case {
    const char* name;
    // With 1 to 3 selected, left gives 1 and not 0, and right gives 3 and not 4: collapsing the
    // selection uses up the key press.
    int16_t start, end;  // the selection before
    int16_t key;
    int16_t caret;       // after (an empty selection)
    int32_t beeps;
  } cases[] = {
      {"left at 0 beeps and stays", 0, 0, 28, 0, 1},
      {"left moves one", 2, 2, 28, 1, 0},
      {"left collapses a selection to its start", 1, 3, 28, 1, 0},
      {"right at the end beeps", 4, 4, 29, 4, 1},
      {"right moves one", 2, 2, 29, 3, 0},
      {"right collapses a selection to its end", 1, 3, 29, 3, 0},
      {"up goes to the start", 3, 3, 30, 0, 0},
      {"down goes to the end", 1, 1, 31, 4, 0},
  };
  for (const Case& c : cases) {
    // Arrow keys leave "abcd" as it is and each case sets its own selection, so the cases do not
    // depend on their order.
    TextEditSelect(c.start, c.end, field->textEdit);
    // The beep count runs on through the whole loop, so a case is judged by the difference.
    const int32_t before = BeepCount();
    // The key counts as handled even when the caret cannot move; the beep takes the place of the
    // move and the window does not get the key.
    EXPECT_TRUE(field->HandleKey(c.key, 0)) << c.name;
    EXPECT_EQ(field->textEdit->selStart, c.caret) << c.name;
    EXPECT_EQ(field->textEdit->selEnd, c.caret) << c.name;
    EXPECT_EQ(BeepCount() - before, c.beeps) << c.name;
  }
}

TEST_F(TextWidgetTest, EnterTabReturnAndEscapeAreLeftToTheWindow) {
  EditText* field = Field("ab");
  ASSERT_NE(field, nullptr);
  // These are the character codes of Enter, Tab, Return and Escape. False leaves the key to the
  // window, and the text check below shows that no tab or return was inserted on the way.
  for (int16_t key : {3, 9, 13, 27}) EXPECT_FALSE(field->HandleKey(key, 0)) << key;
  EXPECT_EQ(FieldTextOf(field), "ab");
}

TEST_F(TextWidgetTest, TypingPastTheStyleMaximumIsAccepted) {
  ItemStyle style = DefaultItemStyle();
  style.maxLength = 3;
  style.hasMaxLength = 1;
  auto* field = Add<EditText>(kKindEditText, Rect{20, 20, 40, 200}, nullptr, &style);
  ASSERT_NE(field, nullptr);
  // The field takes over the limit of 3, but HandleKey does not apply it: six keys leave six
  // characters.
  EXPECT_EQ(field->maxLength, 3);
  for (char c : std::string("abcdef")) field->HandleKey(int16_t(c), 0);
  EXPECT_EQ(FieldTextOf(field), "abcdef");
}

TEST_F(TextWidgetTest, TheFieldGrowsByTheRemainderOfItsHeightOverTheLineHeight) {
  auto* probe = Field("");
  ASSERT_NE(probe, nullptr);
  // The expected heights depend on the font, so a probe field supplies the line height before the
  // cases are built.
  const int16_t line = WidgetLineHeight(*probe, true);
  // Above 2, a height of line + 2 leaves a remainder of 2. With a line height of 1 or 2 it would
  // leave 0 and the second case would test nothing.
  ASSERT_GT(line, 2);
  // A height h becomes h + h % line. If the line height were 15, 17 would leave 2 and become 19,
  // while 15, 30 and 0 would leave nothing and stay.
  struct Case {
    int16_t height;
    int16_t expected;
  } cases[] = {{line, line}, {int16_t(line + 2), int16_t(line + 4)}, {int16_t(2 * line), int16_t(2 * line)},
               {0, 0}};
  for (const Case& c : cases) {
    auto* field = Add<EditText>(kKindEditText, Rect{50, 20, int16_t(50 + c.height), 200});
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->bounds.bottom - field->bounds.top, c.expected) << c.height;
    // The record's view has to end with the grown bounds, not with the rectangle that was passed
    // in.
    EXPECT_EQ(field->textEdit->viewRect.bottom, field->bounds.bottom);
    EXPECT_EQ(field->face, 0);
  }
}

TEST_F(TextWidgetTest, OnlyATextDropWithBytesReplacesTheSelection) {
  EditText* field = Field("abcd");
  ASSERT_NE(field, nullptr);
  // Asked about a flavour it does not take, the field still answers text: the answer names the
  // flavour it wants, and ReceiveDrop turns the other one away.
  EXPECT_EQ(field->DropAction(Point{25, 25}, FourCC("fldI"), nullptr, nullptr), kDragFlavourText);
  // Set once for all three cases. The two ignored drops must leave the selection of "bc" alone, or
  // the last one would not give a + XY + d.
  TextEditSelect(1, 3, field->textEdit);
  struct Case {
    FourCharCode flavour;
    const char* data;
    int32_t length;
    const char* expected;
  } cases[] = {{FourCC("fldI"), "XY", 2, "abcd"}, {kDragFlavourText, "XY", 0, "abcd"},
               {kDragFlavourText, "XY", 2, "aXYd"}};
  for (const Case& c : cases) {
    // An ignored drop returns 0 as well, so only the text tells whether the bytes were taken.
    EXPECT_EQ(field->ReceiveDrop(toolkit_, Point{25, 25}, c.data, c.length, c.flavour), 0);
    EXPECT_EQ(FieldTextOf(field), c.expected);
  }
}

TEST_F(TextWidgetTest, ClipboardCommandsGoToTheRecord) {
  EditText* field = Field("abcd");
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->SelectAll());
  EXPECT_EQ(field->textEdit->selEnd, 4);
  // The steps build on each other: cutting "ab" leaves "cd" and fills the clipboard, pasting at 2
  // gives "cdab", and clearing the first character gives "dab".
  TextEditSelect(0, 2, field->textEdit);
  EXPECT_TRUE(field->Cut());
  EXPECT_EQ(FieldTextOf(field), "cd");
  TextEditSelect(2, 2, field->textEdit);
  EXPECT_TRUE(field->Paste());
  EXPECT_EQ(FieldTextOf(field), "cdab");
  TextEditSelect(0, 1, field->textEdit);
  EXPECT_TRUE(field->Clear());
  EXPECT_EQ(FieldTextOf(field), "dab");
}

// The window's edit commands reach the focused field as its commands.
TEST_F(TextWidgetTest, TheWindowsEditCommandsReachTheFocusedField) {
  EditText* field = Field("abcd");
  ASSERT_NE(field, nullptr);
  // The window passes edit commands to its focused item, so without the focus the calls below
  // would have no target and return false.
  ASSERT_TRUE(toolkit_->SetFocus(field));
  EXPECT_TRUE(toolkit_->SelectAll());
  EXPECT_EQ(field->textEdit->selEnd, 4);
  TextEditSelect(0, 2, field->textEdit);
  EXPECT_TRUE(toolkit_->Cut());
  EXPECT_EQ(FieldTextOf(field), "cd");
  TextEditSelect(2, 2, field->textEdit);
  EXPECT_TRUE(toolkit_->Paste());
  EXPECT_EQ(FieldTextOf(field), "cdab");
  TextEditSelect(0, 1, field->textEdit);
  // Copy must leave the text and the selection alone, since the Clear after it still has to remove
  // just the "c".
  EXPECT_TRUE(toolkit_->Copy());
  EXPECT_TRUE(toolkit_->Clear());
  EXPECT_EQ(FieldTextOf(field), "dab");
  EXPECT_FALSE(field->DoCommand(-7, 0, 0));  // no editing command
}

TEST_F(TextWidgetTest, DisablingTheActiveFieldMovesTheFocusOn) {
  EditText* first = Field("one", Rect{20, 20, 40, 200});
  EditText* second = Field("two", Rect{60, 20, 80, 200});
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(toolkit_->SetFocus(first));
  // The window records the active edit field separately from the focus. Setting both makes sure
  // that the field being disabled holds both roles.
  toolkit_->SetActiveEditField(first);
  ASSERT_EQ(toolkit_->activeEditField, first);
  first->SetEnabled(false, false);
  EXPECT_FALSE(first->IsEnabled());
  EXPECT_EQ(toolkit_->FocusedItem(), second);
}

TEST_F(TextWidgetTest, AFieldIsHitOnlyWhenEditableEnabledAndActive) {
  EditText* field = Field("x");
  ASSERT_NE(field, nullptr);
  // A Point gives the vertical coordinate first: this one is 25 down and 30 across. The miss at 10
  // down lies above the field's top of 20.
  const Point inside{25, 30};
  EXPECT_TRUE(field->HitTest(inside));
  EXPECT_FALSE(field->HitTest(Point{10, 30}));
  field->editable = 0;
  EXPECT_FALSE(field->HitTest(inside));
  // Editing is switched back on so that the next miss can come only from the field being inactive.
  field->editable = 1;
  field->SetActive(false);
  EXPECT_FALSE(field->HitTest(inside));
  EXPECT_TRUE(field->CanFocus());  // a field always takes the focus
}

TEST_F(TextWidgetTest, WidgetsGiveBackTheirHandlesWhenDestroyed) {
  const int32_t before = LiveHandleCount();
  {
    // Nothing here deletes the widgets, so the window has to when the inner block ends, before the
    // handles are counted again.
    WidgetTestWindow window;
    ASSERT_EQ(window.Open(window_), 0);
    Rect r{10, 10, 30, 100};
    Widget* text = NewWidgetOfKind(kKindStaticText);
    // Init returns the item's position, or a negative number when it fails; the final -1 asks for
    // a place at the end of the list.
    ASSERT_GE(text->Init(&window, &r, true, "\x02" "ab", nullptr, -1), 0);
    Widget* field = NewWidgetOfKind(kKindEditText);
    ASSERT_GE(field->Init(&window, &r, true, nullptr, nullptr, -1), 0);
    field->SetText(reinterpret_cast<ConstStringPtr>("typed"));
  }
  EXPECT_EQ(LiveHandleCount(), before);
}

}  // namespace
