/*
 * Drives an edit field tied to a command through focus, typing and commit, and compares the
 * command's value, the messages sent and the live text field after the steps. The text field
 * exists from gaining the focus until losing it, so typing needs RequestFocus() to succeed first.
 * A key answers 0 when the field takes it and 1 when it is passed on. The root's answer decides
 * whether a commit is accepted, so a test sets it before the first commit that depends on it.
 */
#include "framework/views/controls/vedit_field_view.h"

#include <string>

#include "framework/core/views/vfield_editor.h"
#include "framework/core/views/vkey_event.h"
#include "framework/views/frames/vfocus_manager.h"
#include "framework/core/io/vsystem.h"
#include "framework/views/text/vfilter_field_editor.h"
#include "framework/views/text/vtext_field.h"
#include "tests/framework/views/controls/text_controls_fixture.h"

namespace {

class EditFieldTest : public TextControlsTest {};

TEST_F(EditFieldTest, ReturnSendsAChangedTextOnceAndTheFieldKeepsIt) {
  root_->answer = true;
  VCommand* command = panel_->Add(40);
  SetText(command, "old");
  auto* field = new VEditFieldView(focus_, nullptr, file_, 660, nullptr);
  EXPECT_EQ(PlaceOf(*field), "10,10 100x20");
  EXPECT_EQ(field->GetCommand(), command);
  EXPECT_EQ(field->GetId(), 660);
  field->SetActive(true);
  EXPECT_EQ(field->GetTextField(), nullptr) << "no text field before the focus";
  ASSERT_TRUE(field->RequestFocus());
  ASSERT_NE(field->GetTextField(), nullptr);
  // The text field sits 2 pixels inside the field on each side: 100 - 4 = 96 wide and 20 - 4 = 16
  // high.
  EXPECT_EQ(PlaceOf(*field->GetTextField()), "2,2 96x16");
  Type(field, "new");
  EXPECT_EQ(Sent(), Messages{}) << "typing alone sends nothing";
  Key(field, kFwKeyReturn);
  // Reading Sent() also empties it, so the next check sees just what was sent since this one.
  EXPECT_EQ(Sent(), (Messages{{40, 0}}));
  EXPECT_EQ(ValueText(command), "new");
  EXPECT_EQ(Key(field, kFwKeyReturn), 0);
  EXPECT_EQ(Sent(), Messages{}) << "an unchanged text is not sent again";
  EXPECT_EQ(Key(field, kFwKeyTab), 1) << "Tab goes on to the next field";
  // Losing the focus deletes the text field; the value stays.
  focus_->manager.HandleMessage(nullptr, kMsgRequestFocus, 0);
  field->LoseFocus(nullptr);
  EXPECT_EQ(field->GetTextField(), nullptr);
  EXPECT_EQ(ValueText(command), "new");
  field->Close();
  delete field;
}

TEST_F(EditFieldTest, ARefusedTextIsTakenBackAndTheFieldKeepsTheFocus) {
  root_->answer = false;  // the command refuses
  VCommand* command = panel_->Add(40);
  SetText(command, "kept");
  auto* field = new VEditFieldView(focus_, nullptr, file_, 660, nullptr);
  auto* other = new VEditFieldView(focus_, nullptr, file_, 661, nullptr);
  field->SetActive(true), other->SetActive(true);
  ASSERT_TRUE(field->RequestFocus());
  Type(field, "bad");
  Key(field, kFwKeyReturn);
  EXPECT_EQ(Sent(), (Messages{{40, 0}}));
  EXPECT_EQ(ValueText(command), "kept") << "the old text is back";
  // A refusal restores the command's value but leaves the typed text in the text field. "bad" is
  // therefore still pending, and the attempt to move the focus below sends the command a second
  // time.
  ASSERT_NE(field->GetTextField(), nullptr);
  EXPECT_TRUE(field->IsFocused());
  // Moving the focus asks the field, which commits again and is refused.
  EXPECT_FALSE(other->RequestFocus());
  EXPECT_EQ(Sent(), (Messages{{40, 0}}));
  EXPECT_TRUE(field->IsFocused());
  EXPECT_EQ(ValueText(command), "kept");
  root_->answer = true;
  // With the root now agreeing, the same pending text goes through: the focus request commits
  // "bad" without any new typing, and the field then gives up its text field.
  EXPECT_TRUE(other->RequestFocus());
  EXPECT_EQ(ValueText(command), "bad");
  EXPECT_EQ(field->GetTextField(), nullptr);
  for (VEditFieldView* f : {field, other}) {
    f->Close();
    delete f;
  }
}

TEST_F(EditFieldTest, NumberFieldsFilterWhatIsTypedByTheirKind) {
  root_->answer = true;
  VCommand* amount = panel_->Add(41);
  VCommand* change = panel_->Add(42);
  // The resource chooses the filter: 661 yields an unsigned integer filter and 662 a signed real
  // one, both reached through a VFilterFieldEditor.
  auto* unsignedField = new VEditFieldView(focus_, nullptr, file_, 661, nullptr);
  auto* realField = new VEditFieldView(focus_, nullptr, file_, 662, nullptr);
  auto* editor = dynamic_cast<VFilterFieldEditor*>(realField->GetFieldEditor());
  ASSERT_NE(editor, nullptr);
  auto* real = dynamic_cast<VSignedRealFilter*>(editor->GetFilter());
  ASSERT_NE(real, nullptr);
  auto* whole = dynamic_cast<VFilterFieldEditor*>(unsignedField->GetFieldEditor());
  ASSERT_NE(whole, nullptr);
  EXPECT_NE(dynamic_cast<VUnsignedIntegerFilter*>(whole->GetFilter()), nullptr);
  // The separators are the system's.
  ASSERT_NE(gSystem, nullptr);
  const char16_t decimal = gSystem->GetDecimalSeparator();
  EXPECT_EQ(real->GetDecimalSeparator(), decimal);

  realField->SetActive(true);
  ASSERT_TRUE(realField->RequestFocus());
  Type(realField, "5");
  EXPECT_EQ(Key(realField, 0, u'-'), 1) << "a sign only at the start";
  EXPECT_EQ(Key(realField, 0, decimal), 0) << "the decimal separator at position 1";
  Type(realField, "2x");
  EXPECT_EQ(Key(realField, uint16_t('y'), u'y'), 1) << "a letter as the keyboard sends it";
  // The filter dropped x and y, so the text is 5, separator, 2. Three steps left bring the caret
  // from position 3 to 0, where the sign refused earlier is accepted.
  Key(realField, kFilterKeyLeft);
  Key(realField, kFilterKeyLeft);
  Key(realField, kFilterKeyLeft);
  Type(realField, "-");
  Key(realField, kFwKeyReturn);
  EXPECT_EQ(Sent(), (Messages{{42, 0}}));
  VUniString expected;
  // Built with the system's separator, so the test holds where that is a comma: "-5,2" as well as
  // "-5.2".
  for (char16_t c : {u'-', u'5', decimal, u'2'}) expected.AppendUniChar(c);
  EXPECT_EQ(ValueText(change), Utf8(&expected));

  unsignedField->SetActive(true);
  ASSERT_TRUE(unsignedField->RequestFocus());
  // The minus is filtered out as it is typed and the 7 still arrives, so one refused character
  // does not stop the ones after it.
  Type(unsignedField, "-7");
  Key(unsignedField, kFwKeyReturn);
  EXPECT_EQ(ValueText(amount), "7") << "no sign in an unsigned field";
  // A field without a kind gets no editor; 0 and unknown kinds make none.
  auto* plain = new VEditFieldView(focus_, nullptr, file_, 660, nullptr);
  EXPECT_EQ(plain->GetFieldEditor(), nullptr);
  EXPECT_EQ(MakeFieldEditor(0), nullptr);
  EXPECT_EQ(MakeFieldEditor(-5), nullptr);
  for (VEditFieldView* f : {unsignedField, realField, plain}) {
    f->Close();
    delete f;
  }
}

TEST_F(EditFieldTest, AMissingResourceLeavesAnEmptyFieldThatIgnoresClicksAndKeys) {
  // Without its resource the field has no size and no command, so keys and commits have to work
  // with a null GetCommand().
  auto* field = new VEditFieldView(focus_, nullptr, file_, 1, nullptr);
  EXPECT_EQ(PlaceOf(*field), "0,0 0x0");
  EXPECT_EQ(field->GetCommand(), nullptr);
  VKeyEvent key(u'a', 0, 0, 0, 0);
  EXPECT_EQ(field->HandleKey(key), 1) << "passed on without focus";
  EXPECT_TRUE(field->Commit()) << "nothing to commit";
  field->Close();
  delete field;
}

}  // namespace
