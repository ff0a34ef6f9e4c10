#include "framework/views/controls/vedit_field_view.h"

#include <string>

#include "framework/core/views/vfield_editor.h"
#include "framework/core/views/vkey_event.h"
#include "framework/views/frames/vfocus_manager.h"
#include "framework/views/text/vtext_field.h"
#include "tests/framework/views/controls/text_controls_fixture.h"

namespace {

// A field editor of an entry kind: keeps its own text and shows it in
// brackets, as an input mask would reformat it.
class BracketEditor : public VFieldEditor {
 public:
  explicit BracketEditor(int16_t kind) : kind(kind) {}
  void SetText(const VString* text, VTextField*) override { text_ = Utf8(text); }
  void GetText(VString* text, VTextField*) override { text->SetCString(("[" + text_ + "]").c_str(), 1); }
  bool MouseDown(VMouseEvent&, VTextField*) override { return false; }
  int32_t KeyDown(VKeyEvent& event, VTextField*) override {
    if (event.GetKeyCode() != 0) return 1;
    text_ += char(event.GetCharacter());
    return 0;
  }
  int16_t kind;

 private:
  std::string text_;
};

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
  EXPECT_EQ(PlaceOf(*field->GetTextField()), "2,2 96x16");
  Type(field, "new");
  EXPECT_EQ(Sent(), Messages{}) << "typing alone sends nothing";
  Key(field, kFwKeyReturn);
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
  ASSERT_NE(field->GetTextField(), nullptr);
  EXPECT_TRUE(field->IsFocused());
  // Moving the focus asks the field, which commits again and is refused.
  EXPECT_FALSE(other->RequestFocus());
  EXPECT_EQ(Sent(), (Messages{{40, 0}}));
  EXPECT_TRUE(field->IsFocused());
  EXPECT_EQ(ValueText(command), "kept");
  root_->answer = true;
  EXPECT_TRUE(other->RequestFocus());
  EXPECT_EQ(ValueText(command), "bad");
  EXPECT_EQ(field->GetTextField(), nullptr);
  for (VEditFieldView* f : {field, other}) {
    f->Close();
    delete f;
  }
}

TEST_F(EditFieldTest, AFieldEditorOfTheResourcesKindTypesAndFormatsTheText) {
  InstallFieldEditorMaker([](int16_t kind) -> VFieldEditor* { return new BracketEditor(kind); });
  root_->answer = true;
  VCommand* command = panel_->Add(41);
  // A number value is made text before it is shown.
  command->SetLongValue(nullptr, 7, kInvalNone);
  auto* field = new VEditFieldView(focus_, nullptr, file_, 661, nullptr);
  auto* editor = dynamic_cast<BracketEditor*>(field->GetFieldEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->kind, -2);
  field->SetActive(true);
  ASSERT_TRUE(field->RequestFocus());
  EXPECT_EQ(ValueText(command), "7");
  Type(field, "5");
  Key(field, kFwKeyReturn);
  EXPECT_EQ(Sent(), (Messages{{41, 0}}));
  EXPECT_EQ(ValueText(command), "[75]");
  // A field without a kind gets no editor; 0 and unknown kinds make none.
  auto* plain = new VEditFieldView(focus_, nullptr, file_, 660, nullptr);
  EXPECT_EQ(plain->GetFieldEditor(), nullptr);
  EXPECT_EQ(MakeFieldEditor(0), nullptr);
  EXPECT_EQ(MakeFieldEditor(-5), nullptr);
  InstallFieldEditorMaker(nullptr);
  for (VEditFieldView* f : {field, plain}) {
    f->Close();
    delete f;
  }
}

TEST_F(EditFieldTest, AMissingResourceLeavesAnEmptyFieldThatIgnoresClicksAndKeys) {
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
