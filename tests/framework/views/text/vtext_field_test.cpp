/*
 * Puts a text field through keys, edit commands, clicks, pasting and drawing, and checks its text,
 * selection and changed flag afterwards. Start gives a case its known state; the event or command
 * follows, and TextOf and Selection read the result. Some tests use the field alone, others attach
 * a field editor, which then receives the keys, clicks and text in the field's place. The
 * clipboard outlives a single command, so the fixture clears it before and after each test.
 * Ownership is tested too: an editor handed over with true is deleted by the field, but not while
 * one of its own calls is still running.
 */
#include "framework/views/text/vtext_field.h"

#include <cstring>
#include <string>
#include <vector>

#include "framework/core/views/vfield_editor.h"
#include "framework/core/views/vkey_event.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/controls/vcontrol_view.h"
#include "framework/views/port/vport.h"
#include "framework/core/entry/ventry_mask.h"
#include "framework/views/text/vfilter_field_editor.h"
#include "framework/views/text/vtext_area.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/text_edit.h"
#include "platform/ui/clipboard_store.h"
#include "tests/framework/views/controls/controls_fixture.h"

namespace {

// These are the codes a VKeyEvent carries, not Windows virtual keys, where Left is 37. A printable
// key uses its character as the code, so 'x' arrives as 120.
constexpr uint16_t kReturnKey = 13, kTabKey = 9, kLeftKey = 142, kRightKey = 143, kBackspaceKey = 149,
                   kDeleteKey = 150;

// A field editor that logs what reaches it and keeps the text itself.
class RecordingEditor : public VFieldEditor {
 public:
  // The log is borrowed and has to outlive the editor, because the destructor still writes to it.
  explicit RecordingEditor(std::vector<std::string>* log) : log_(log) {}
  // Logging the deletion lets a test see when the field lets go of an editor it owns, and in what
  // order with other calls.
  ~RecordingEditor() override { log_->push_back("deleted"); }
  void SetText(const VString* text, VTextField*) override {
    char buffer[64] = {};
    // A null text is logged as "set " with nothing after it.
    if (text) text->GetCString(buffer, sizeof buffer, kCharSetAnsi);
    log_->push_back(std::string("set ") + buffer);
  }
  // The answer is a fixed word, whatever was set before, so it can't be mistaken for the field's
  // own text.
  void GetText(VString* text, VTextField*) override {
    log_->push_back("get");
    text->SetCString("masked", kCharSetAnsi);
  }
  bool MouseDown(VMouseEvent& event, VTextField*) override {
    log_->push_back("click " + std::to_string(event.x) + "," + std::to_string(event.y));
    return true;
  }
  int32_t KeyDown(VKeyEvent& event, VTextField*) override {
    log_->push_back("key " + std::to_string(event.GetKeyCode()));
    return 0;
  }

 private:
  std::vector<std::string>* log_;
};

// Takes the keys a field passes on, as the window's default button would.
class KeyCatcher : public VFrame {
 public:
  explicit KeyCatcher(VView* parent) : VFrame(parent, Place(VRect(0, 0, 1, 1))) {}
  // Answering 0 marks the key as taken, which ends its way along the handler chain.
  int32_t HandleKey(VKeyEvent& event) override {
    keys.push_back(event.GetKeyCode());
    return 0;
  }
  std::vector<uint16_t> keys;
};

class TextFieldTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ClearClipboard();
    // The value "kept" is stored under 60 before the control for 60 is built. The revert test
    // relies on it: undo brings back this text, not the one given to Start.
    panel_->Add(60)->SetStringValue(nullptr, Place(Str("kept")), kInvalNone);
    control_ = new VControlView(panel_, 60);
    control_->SetSize(120, 24, kInvalNone);
    field_ = new VTextField(control_, Place(VRect(2, 2, 100, 18)));
  }
  void TearDown() override {
    // The control is closed before it is deleted, and both happen before the base fixture takes
    // down the panel it sits in. Since the field goes with it, a test must not delete field_
    // itself.
    control_->Close();
    delete control_;  // and the field with it
    ClearClipboard();
    ControlsTest::TearDown();
  }
  static VStr<255> Str(const char* text) {
    VStr<255> s;
    s.SetCString(text, kCharSetAnsi);
    return s;
  }
  // GetText goes through an attached editor, so under an input mask this gives the value without
  // literals. Texts over 255 characters don't fit; use the record's teLength for those.
  std::string TextOf() {
    VStr<255> text;
    field_->GetText(&text);
    char buffer[256] = {};
    text.GetCString(buffer, sizeof buffer, kCharSetAnsi);
    return buffer;
  }
  // A focused field holding the text with the selection, changed cleared.
  void Start(const char* text, int32_t start, int32_t end) {
    // The selection comes after the text because its offsets count in the new text. The flag is
    // cleared last, so that only what the test does next can set it.
    field_->TakeFocus();
    field_->SetText(Place(Str(text)));
    field_->SetSelection(start, end);
    field_->SetChanged(false);
  }
  std::pair<int32_t, int32_t> Selection() {
    int32_t a = 0, b = 0;
    field_->GetSelection(&a, &b);
    return {a, b};
  }
  // The key code comes first here, but VKeyEvent takes the character first. Arrow, backspace and
  // delete keys leave the character at 0.
  static VKeyEvent Key(uint16_t code, char16_t character = 0, bool shift = false, bool command = false) {
    return VKeyEvent(character, code, command, false, shift);
  }

  VControlView* control_ = nullptr;
  // Owned by control_.
  VTextField* field_ = nullptr;
};

TEST_F(TextFieldTest, KeysEditTheTextOrPassOn) {
  // One key on a fresh text and selection. An arrow without Shift steps on from the selection's
  // edge instead of stopping there: from 3 to 7, Left gives 3 - 1 = 2 and Right gives 7 + 1 = 8.
  struct Case {
    const char* what;
    const char* text;
    int32_t start, end;
    VKeyEvent key;
    // 0 when the field took the key, 1 when it passes it on.
    int32_t answer;
    const char* after;
    int32_t newStart, newEnd;
    // Set in each row where the key is taken, even for an arrow or a delete that removes nothing;
    // a key passed on leaves it clear.
    bool changed;
  } cases[] = {
      {"typed", "abc", 1, 1, Key('x', u'x'), 0, "axbc", 2, 2, true},
      {"typed over a selection", "abc", 0, 2, Key('x', u'x'), 0, "xc", 1, 1, true},
      {"backspace", "abc", 1, 1, Key(kBackspaceKey), 0, "bc", 0, 0, true},
      {"delete takes the next character", "abc", 1, 1, Key(kDeleteKey), 0, "ac", 1, 1, true},
      {"delete at the end only marks changed", "abc", 3, 3, Key(kDeleteKey), 0, "abc", 3, 3, true},
      {"delete of a selection", "abcd", 1, 3, Key(kDeleteKey), 0, "ad", 1, 1, true},
      {"return not accepted", "abc", 1, 1, Key(kReturnKey, u'\r'), 1, "abc", 1, 1, false},
      {"tab passed on", "abc", 1, 1, Key(kTabKey, u'\t'), 1, "abc", 1, 1, false},
      {"command key passed on", "abc", 1, 1, Key('x', u'x', false, true), 1, "abc", 1, 1, false},
      {"left from a selection", "abcdefgh", 3, 7, Key(kLeftKey), 0, "abcdefgh", 2, 2, true},
      {"right from a selection", "abcdefgh", 3, 7, Key(kRightKey), 0, "abcdefgh", 8, 8, true},
      {"shift+left from a caret", "abcdefgh", 5, 5, Key(kLeftKey, 0, true), 0, "abcdefgh", 4, 5, true},
      {"shift+right from a caret", "abcdefgh", 5, 5, Key(kRightKey, 0, true), 0, "abcdefgh", 5, 6, true},
  };
  // The loop variable is not const because HandleKey takes the event by a non-const reference.
  for (Case& c : cases) {
    Start(c.text, c.start, c.end);
    EXPECT_EQ(field_->HandleKey(c.key), c.answer) << c.what;
    EXPECT_EQ(TextOf(), c.after) << c.what;
    EXPECT_EQ(Selection(), std::make_pair(c.newStart, c.newEnd)) << c.what;
    EXPECT_EQ(field_->IsChanged(), c.changed) << c.what;
  }

  // Shift+Right after Shift+Left shrinks the selection back from the anchor.
  Start("abcdefgh", 5, 5);
  VKeyEvent left = Key(kLeftKey, 0, true), right = Key(kRightKey, 0, true);
  // The anchor stays at 5 throughout. Two lefts move the other end from 5 to 4 to 3, and one right
  // takes it back to 4.
  field_->HandleKey(left);
  field_->HandleKey(left);
  EXPECT_EQ(Selection(), std::make_pair(3, 5));
  field_->HandleKey(right);
  EXPECT_EQ(Selection(), std::make_pair(4, 5));

  // An unfocused field edits nothing.
  field_->LoseFocus(nullptr);
  VKeyEvent x = Key('x', u'x');
  EXPECT_EQ(field_->HandleKey(x), 1);
  EXPECT_EQ(TextOf(), "abcdefgh");
}

TEST_F(TextFieldTest, ReturnGoesToTheWindowUnlessTheFieldTakesIt) {
  auto* button = new KeyCatcher(panel_);
  field_->SetNextKeyHandler(button);
  Start("ab", 2, 2);
  VKeyEvent enter = Key(kReturnKey, u'\r');
  // The field by itself answers 1 to Return, as the key table shows, so this 0 comes from the
  // catcher at the next place in the chain.
  EXPECT_EQ(field_->HandleKeyChain(enter), 0);
  EXPECT_EQ(button->keys, std::vector<uint16_t>{kReturnKey});
  EXPECT_EQ(TextOf(), "ab");

  field_->SetAcceptsReturn(true);
  EXPECT_EQ(field_->HandleKeyChain(enter), 0);
  // The count is still 1: once the field accepts Return, the key ends there and the catcher sees
  // nothing new.
  EXPECT_EQ(button->keys.size(), 1u);
  EXPECT_EQ(TextOf(), "ab\r");
  // The link is cut before the catcher is deleted, so the field is not left pointing at a view
  // that is gone.
  field_->SetNextKeyHandler(nullptr);
  button->Close();
  delete button;
}

TEST_F(TextFieldTest, EditCommands) {
  // One command on "hello world", 11 characters long. Clear treats an empty selection as the whole
  // text, while copy and select all leave the changed flag alone.
  struct Case {
    const char* what;
    int32_t message;
    int32_t start, end;
    const char* after;
    int32_t newStart, newEnd;
    bool changed;
  } cases[] = {
      {"clear with an empty selection empties the field", kEditClear, 3, 3, "", 0, 0, true},
      {"clear of a selection", kEditClear, 0, 6, "world", 0, 0, true},
      {"cut", kEditCut, 6, 11, "hello ", 6, 6, true},
      {"copy", kEditCopy, 0, 5, "hello world", 0, 5, false},
      {"select all", kEditSelectAll, 2, 2, "hello world", 0, 11, false},
      {"redo does nothing", kEditRedo, 2, 2, "hello world", 2, 2, false},
  };
  // The rows share the clipboard, so their order counts: cut leaves "world" there and the later
  // copy replaces it with "hello", which the paste after the loop expects.
  for (const Case& c : cases) {
    Start("hello world", c.start, c.end);
    EXPECT_TRUE(field_->HandleMessage(nullptr, c.message, 0)) << c.what;
    EXPECT_EQ(TextOf(), c.after) << c.what;
    EXPECT_EQ(Selection(), std::make_pair(c.newStart, c.newEnd)) << c.what;
    EXPECT_EQ(field_->IsChanged(), c.changed) << c.what;
  }
  // Paste puts the copied text in, plain; other messages climb to the parent.
  Start("hello world", 0, 0);
  field_->HandleMessage(nullptr, kEditPaste, 0);
  EXPECT_EQ(TextOf(), "hellohello world");
  EXPECT_TRUE(field_->IsChanged());
  // A paste that would take the text past 32,700 characters is refused.
  const std::string big(32690, 'z');
  // 32,690 characters added to the 11 already there make 32,701, one over the limit. Replacing all
  // 11 instead leaves 32,690, which fits.
  ASSERT_EQ(WriteClipboard(int32_t(big.size()), kTextPasteType, big.data()), 0);
  Start("hello world", 0, 0);
  field_->HandleMessage(nullptr, kEditPaste, 0);
  EXPECT_EQ(TextOf(), "hello world");
  EXPECT_FALSE(field_->IsChanged());
  field_->SetSelection(0, 11);
  field_->HandleMessage(nullptr, kEditPaste, 0);
  // The length is read from the record because TextOf can hold no more than 255 characters.
  EXPECT_EQ(field_->GetRecord()->teLength, 32690) << "replacing the selection keeps within the limit";
  // With nothing to paste the field beeps and stays unchanged.
  ClearClipboard();
  Start("hello world", 0, 0);
  const int32_t beeps = BeepCount();
  field_->HandleMessage(nullptr, kEditPaste, 0);
  EXPECT_EQ(TextOf(), "hello world");
  EXPECT_FALSE(field_->IsChanged());
  EXPECT_EQ(BeepCount(), beeps + 1);
  // Earlier messages are dropped so that the single one counted below is the unknown message 500,
  // which is no edit command.
  root_->messages.clear();
  field_->HandleMessage(nullptr, 500, 9);
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_TRUE(field_->CanPasteType(kTextPasteType));
  EXPECT_FALSE(field_->CanPasteType(FourCC("PICT")));
}

TEST_F(TextFieldTest, RevertRestoresTheCommandsTextAndTheEditFlagsFollow) {
  Start("", 0, 0);
  // Paste is offered although SetUp cleared the clipboard, so this flag does not tell whether
  // there is anything to paste.
  EXPECT_EQ(field_->GetEditFlags(), kEditFlagPaste);
  VKeyEvent x = Key('x', u'x');
  field_->HandleKey(x);
  EXPECT_EQ(TextOf(), "x");
  EXPECT_EQ(field_->GetEditFlags(), kEditFlagUndo | kEditFlagPaste | kEditFlagClear | kEditFlagSelectAll);
  // Selecting the only character brings in cut and copy, and select all drops out.
  field_->SetSelection(0, 1);
  EXPECT_EQ(field_->GetEditFlags(),
            kEditFlagUndo | kEditFlagPaste | kEditFlagClear | kEditFlagCut | kEditFlagCopy);

  EXPECT_TRUE(field_->HandleMessage(nullptr, kEditUndo, 0));  // undo reverts
  EXPECT_EQ(TextOf(), "kept");
  EXPECT_FALSE(field_->IsChanged());
  // Undo here is a one-way revert: afterwards neither undo nor redo is offered.
  EXPECT_EQ(field_->GetEditFlags() & (kEditFlagUndo | kEditFlagRedo), 0);
}

TEST_F(TextFieldTest, TheFieldEditorTakesKeysClicksAndText) {
  std::vector<std::string> log;
  // The true hands the editor over to the field, which deletes it when another one replaces it.
  field_->SetEditor(new RecordingEditor(&log), true);
  Start("abc", 0, 0);
  VKeyEvent x = Key('x', u'x');
  EXPECT_EQ(field_->HandleKey(x), 0);
  VMouseEvent click(4, 5, 0, false, false, false, false, false, 1, 0);
  EXPECT_TRUE(field_->MouseDown(click));
  VStr<255> text;
  field_->GetText(&text);
  // Just one entry per call: setting the selection or the changed flag in Start does not reach the
  // editor.
  EXPECT_EQ(log, (std::vector<std::string>{"set abc", "key 120", "click 4,5", "get"}));
  // A new owned editor replaces the old one, which goes.
  std::vector<std::string> second;
  field_->SetEditor(new RecordingEditor(&second), true);
  EXPECT_EQ(log.back(), "deleted");
  // Setting no editor also ends the ownership of the old one, so it is deleted at once.
  field_->SetEditor(nullptr, false);
  EXPECT_EQ(second.back(), "deleted");
}

TEST_F(TextFieldTest, AnInputMaskShowsItsTemplateAndTypesOverInputPositionsOnly) {
  field_->SetEditor(new VFilterFieldEditor(new VEntryMask(Place(Str("&9###-##")))), true);
  field_->TakeFocus();
  // The template shows five input positions with a dash at index 3. Two digits fill the first two,
  // and the other three show placeholders. The value leaves out the dash, so "12_-__" on screen
  // reads back as "12___".
  field_->SetText(Place(Str("12")));
  VStr<255> shown;
  field_->GetTextUnfiltered(&shown);
  char buffer[32] = {};
  shown.GetCString(buffer, sizeof buffer, kCharSetAnsi);
  EXPECT_STREQ(buffer, "12_-__");
  EXPECT_EQ(TextOf(), "12___") << "the value holds the input positions only";
  EXPECT_EQ(Selection(), (std::pair<int32_t, int32_t>{0, 1}));
  // The third input position is selected. The letter is refused with 1 and changes nothing; the 7
  // goes in at index 2, and the selection then skips the dash at 3 to cover 4 to 5.
  field_->SetSelection(2, 3);
  VKeyEvent letter = Key('a', u'a');
  EXPECT_EQ(field_->HandleKey(letter), 1);
  VKeyEvent seven = Key('7', u'7');
  EXPECT_EQ(field_->HandleKey(seven), 0);
  EXPECT_EQ(Selection(), (std::pair<int32_t, int32_t>{4, 5})) << "over the literal";
  EXPECT_EQ(TextOf(), "127__");
  // Left followed by Backspace takes out the 7 and nothing else: the place goes back to a
  // placeholder and the text behind it does not close up.
  VKeyEvent left = Key(kLeftKey);
  EXPECT_EQ(field_->HandleKey(left), 0);
  VKeyEvent backspace = Key(kBackspaceKey);
  EXPECT_EQ(field_->HandleKey(backspace), 0);
  EXPECT_EQ(TextOf(), "12___");
  field_->GetTextUnfiltered(&shown);
  EXPECT_EQ(shown.GetLength(), 6) << "the text keeps the template's length";
}

TEST_F(TextFieldTest, PasteCutAndClearGoThroughTheFieldsFilter) {
  // Reads what the field displays, literals and placeholders included, where TextOf gives the
  // value alone.
  auto shown = [this] {
    VStr<255> text;
    field_->GetTextUnfiltered(&text);
    char buffer[64] = {};
    text.GetCString(buffer, sizeof buffer, kCharSetAnsi);
    return std::string(buffer);
  };
  auto copy = [](const char* text) {
    ClearClipboard();
    // A failed ASSERT leaves only this lambda, and the test goes on without the text on the
    // clipboard.
    ASSERT_EQ(WriteClipboard(int32_t(std::strlen(text)), kTextPasteType, text), 0);
  };
  field_->SetEditor(new VFilterFieldEditor(new VEntryMask(Place(Str("&9###-##")))), true);
  // Index 2 is the first free position. Pasting "3x4567" puts 3 there, drops the x, steps over the
  // dash and puts 4 and 5 at indexes 4 and 5; the 6 and 7 find no room.
  Start("12", 2, 3);
  copy("3x4567");
  EXPECT_TRUE(field_->HandleMessage(nullptr, kEditPaste, 0));
  EXPECT_EQ(shown(), "123-45") << "over input positions only, what the runs refuse dropped, never past the end";
  EXPECT_TRUE(field_->IsChanged());
  // The range covers 2, 3, the dash and 4. The digits turn into placeholders, while the dash stays
  // and the 5 behind it does not move.
  field_->SetSelection(1, 5);
  EXPECT_TRUE(field_->HandleMessage(nullptr, kEditCut, 0));
  EXPECT_EQ(shown(), "1__-_5") << "placeholders back, the literal kept";
  EXPECT_EQ(TextOf(), "1___5");
  EXPECT_TRUE(field_->HandleMessage(nullptr, kEditPaste, 0)) << "the cut text comes back through the mask";
  EXPECT_EQ(shown(), "123-45");
  field_->SetSelection(2, 2);
  EXPECT_TRUE(field_->HandleMessage(nullptr, kEditCut, 0));
  EXPECT_EQ(shown(), "123-45") << "nothing selected, nothing cut";
  // An empty selection means the whole text for clear, as in a plain field, but here the template
  // remains.
  field_->SetSelection(0, 0);
  EXPECT_TRUE(field_->HandleMessage(nullptr, kEditClear, 0));
  EXPECT_EQ(shown(), "___-__");

  field_->SetEditor(MakeNumberFieldEditor(-2), true);
  Start("", 0, 0);
  // Both the letter and the minus sign are dropped, which leaves the digits 123.
  copy("12a-3");
  EXPECT_TRUE(field_->HandleMessage(nullptr, kEditPaste, 0));
  EXPECT_EQ(TextOf(), "123") << "an unsigned number takes the digits only";
}

// An editor that acts on its field from inside its own calls, then goes on
// using itself, as an input mask finishing its work does.
class ActingEditor : public RecordingEditor {
 public:
  ActingEditor(std::vector<std::string>* log, void (*act)(VTextField*)) : RecordingEditor(log), log_(log), act_(act) {}
  bool MouseDown(VMouseEvent&, VTextField* field) override {
    // The action may replace this editor or delete the field, so field must not be used after it.
    // The logging that follows still reads log_ from this object, which works only if the field
    // puts off deleting the editor until the call returns.
    act_(field);
    log_->push_back("click done");
    return true;
  }
  int32_t KeyDown(VKeyEvent&, VTextField* field) override {
    act_(field);
    log_->push_back("key done");
    return 0;
  }

 private:
  // Kept a second time because the base class's pointer is private.
  std::vector<std::string>* log_;
  // A plain function pointer, so a lambda given here can't capture anything.
  void (*act_)(VTextField*);
};

TEST_F(TextFieldTest, AnEditorReplacedOrWhoseFieldIsDeletedInItsOwnCallGoesWhenTheCallEnds) {
  // Static because the lambdas in the table have to turn into plain function pointers: they can't
  // capture a local log, but they can name a static one.
  static std::vector<std::string> log;
  struct Case {
    const char* name;
    void (*act)(VTextField*);
    // The first picks the click or the key as the call to act in; the second tells the loop that
    // the field is already gone and must not be deleted again.
    bool click, deletesField;
    std::vector<std::string> expected;
  } cases[] = {
      {"replaced in a key", [](VTextField* f) { f->SetEditor(new RecordingEditor(&log), true); }, false, false,
       {"key done", "deleted"}},
      {"replaced in a click", [](VTextField* f) { f->SetEditor(nullptr, false); }, true, false,
       {"click done", "deleted"}},
      {"field deleted in a key",
       [](VTextField* f) {
         f->Close();
         delete f;
       },
       false, true, {"key done", "deleted"}},
      {"replaced twice, then the field deleted",
       [](VTextField* f) {
         // Two editors are waiting to go here: the running one and the recording one that replaced
         // it for a moment. Both deletions are logged after "click done", so the second is put off
         // as well, though it is not in a call.
         f->SetEditor(new RecordingEditor(&log), true);
         f->SetEditor(nullptr, false);
         f->Close();
         delete f;
       },
       true, true, {"click done", "deleted", "deleted"}},
  };
  for (const Case& c : cases) {
    // The static log carries over from the last case, including what that case's cleanup wrote.
    log.clear();
    // Each case gets a field of its own, since some delete it; field_ has to survive until
    // TearDown.
    auto* field = new VTextField(control_, Place(VRect(2, 2, 100, 18)));
    field->SetEditor(new ActingEditor(&log, c.act), true);
    VKeyEvent x = Key('x', u'x');
    VMouseEvent click(4, 5, 0, false, false, false, false, false, 1, 0);
    // The editor's answer still comes back when the field was deleted during the call.
    if (c.click) EXPECT_TRUE(field->MouseDown(click)) << c.name;
    else EXPECT_EQ(field->HandleKey(x), 0) << c.name;
    // Compared before the cleanup below, because deleting a field that still owns a replacement
    // editor would log one more "deleted".
    EXPECT_EQ(log, c.expected) << c.name;
    if (!c.deletesField) {
      field->Close();
      delete field;
    }
  }
}

TEST_F(TextFieldTest, TakesTheLooksMessageFontAtTheScreensResolution) {
  // Every look answers kind 5 with the message font, "MS Sans Serif" 8 for
  // the looks with fixed fonts.
  Str255 name{};
  // A Str255 holds its length in the first byte and the characters after it, with no closing zero.
  name[0] = 13;
  std::memcpy(name + 1, "MS Sans Serif", 13);
  int16_t number = 0;
  FontNumberByName(name, &number);
  for (int16_t look : {0, 3}) {
    control_->SetLook(look);
    // With no rectangle the field chooses its own size, starting at a width of 5.
    auto* field = new VTextField(control_, nullptr);
    EXPECT_EQ(field->GetWidth(), 5) << look;
    // Set anew in each round, because the call gets a pointer to it and may change it.
    int16_t mode = kTextEditFont | kTextEditSize | kTextEditFace;
    TextEditStyle style{};
    EXPECT_TRUE(TextEditContinuousStyle(&mode, &style, field->GetRecord())) << look;
    EXPECT_EQ(style.font, number) << look;
    // Integer arithmetic, rounded down: at 96 pixels per inch, 8 * 96 / 72 gives 10, and the added
    // 1 makes 11.
    EXPECT_EQ(style.size, 1 + 8 * ScreenPixelsPerInchY() / 72) << look;
    EXPECT_EQ(style.face, 0) << look;
    field->Close();
    delete field;
  }
}

TEST_F(TextFieldTest, GeometryFollowsTheFrameAndDrawingShowsTheText) {
  TextEditRecord* record = field_->GetRecord();
  // A copy, not a reference, so the later moves can be measured against it. The frame began at
  // 2,2, so placing it at 10,4 shifts the record by 8 and 2.
  const Rect start = record->viewRect;
  field_->SetPosition(10, 4, kInvalNone);
  EXPECT_EQ(record->viewRect.left, start.left + 8);
  EXPECT_EQ(record->viewRect.top, start.top + 2);
  field_->SetSize(60, 20, kInvalNone);
  EXPECT_EQ(record->viewRect.right - record->viewRect.left, 60);
  EXPECT_EQ(record->destRect.bottom - record->destRect.top, 20);

  Start("WWWW", 0, 0);
  ClearScreen();
  VPort* port = root_->AcquirePort();
  field_->Draw(port);
  root_->ReleasePort();
  // Counts pixels whose lowest byte is under half, across the 60 by 20 field. The bound is low so
  // that the check does not hang on exact glyph shapes.
  int32_t dark = 0;
  for (int32_t v = 0; v < 20; ++v)
    for (int32_t h = 0; h < 60; ++h) dark += (Pixel(field_->GetOriginX() + h, field_->GetOriginY() + v) & 0xFF) < 0x80;
  EXPECT_GT(dark, 10) << "the text reached the window";
  EXPECT_EQ(Pixel(field_->GetOriginX() + 70, field_->GetOriginY() + 5) & 0xFFFFFF, 0xFFFFFFu) << "nothing outside";

  // Drawing at once (mode 2) while editing paints straight into the window
  // and leaves nothing to update there.
  ClearScreen();
  // The window is given something to update first; otherwise the empty update region checked below
  // would prove nothing about drawing at once.
  field_->Invalidate(kInvalNative);
  field_->InvalidateRect(0, 0, 60, 20, kInvalDrawNow);
  dark = 0;
  for (int32_t v = 0; v < 20; ++v)
    for (int32_t h = 0; h < 60; ++h) dark += (Pixel(field_->GetOriginX() + h, field_->GetOriginY() + v) & 0xFF) < 0x80;
  EXPECT_GT(dark, 10);
  EXPECT_TRUE(Update().IsEmpty());

  // A click at the far right puts the caret after the text; with Shift it extends.
  VMouseEvent atEnd(58, 8, 0, false, false, false, false, false, 1, 0);
  // Starting at 1 shows that the click moved the caret; x = 58 is still inside the field, which is
  // 60 wide.
  field_->SetSelection(1, 1);
  EXPECT_TRUE(field_->MouseDown(atEnd));
  EXPECT_EQ(Selection(), std::make_pair(4, 4));

  // A copy carries the text and the settings.
  field_->SetAcceptsReturn(true);
  // The copy is made without a rectangle and takes the original's width of 60. The test closes and
  // deletes it itself.
  auto* copy = static_cast<VTextField*>(field_->Duplicate(control_, nullptr));
  ASSERT_NE(copy, nullptr);
  VStr<255> text;
  copy->GetText(&text);
  EXPECT_TRUE(text.EqualsCString("WWWW"));
  EXPECT_TRUE(copy->AcceptsReturn());
  EXPECT_EQ(copy->GetWidth(), 60);
  copy->Close();
  delete copy;
}

}  // namespace
