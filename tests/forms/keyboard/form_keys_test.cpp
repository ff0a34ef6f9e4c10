// The keyboard of a form window, driven by the scripted keyboard: Return in
// single- and multi-line texts and with a default button, the accept and
// cancel keys in and out of dialog forms, button shortcuts and their
// modifiers, type-ahead, the tab order's wrap and a plug-in area that turns
// a key into Shift-Tab.
#include <cstring>
#include <string>
#include <vector>

#include "forms/keyboard/form_keys.h"
#include "forms/runtime/form_event_runner.h"
#include "tests/forms/clicks/routing_fixture.h"

namespace {

class FormKeys : public RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    savedKeys_ = KeySettings;
    KeySettings = FormKeySettings{0, 0, 3, 0, 27, 0};  // accept Enter, cancel Escape
  }
  void TearDown() override {
    KeySettings = savedKeys_;
    CurrentFormRunState()->dialogFormMode = 0;
    RoutingTest::TearDown();
  }

  // An enterable text variable shown on the form.
  ::Handle TextVariable(const char* name, const Rect& rect) {
    ::Handle object = NewActive(0, rect, name);
    ActiveData(object)->enterable = 1;
    ActiveData(object)->modifiable = 1;
    SetText(name, "");
    ShowLast();
    return object;
  }
  // The object has the focus with an empty editor over its rectangle.
  void Focus(::Handle object) {
    DisposeEntryEditor(&form_);  // with its undo copy and entry filter
    Rect r = ObjectHead(object)->rect;
    form_.entryEditor = reinterpret_cast<::Handle>(TextEditNewStyled(&r, &r));
    form_.entryObject = object;
  }
  std::string EditorText() const {
    auto* editor = reinterpret_cast<TextEditRecord*>(form_.entryEditor);
    if (!editor) return "<none>";
    ::Handle text = TextEditTextHandle(editor);
    return text ? std::string(*text, *text + editor->teLength) : std::string();
  }
  // The keys typed through the scripted keyboard, each key event taken from
  // the queue and handed to the form.
  void Type(const std::string& text) {
    {
      InputScript input;
      input.Type(text);
    }
    SendQueuedKeys();
  }
  void Key(int32_t virtualKey, uint32_t modifiers = InputScript::kNone) {
    {
      InputScript input;
      input.Key(virtualKey, modifiers);
    }
    SendQueuedKeys();
  }
  void SendQueuedKeys() {
    EventRecord key{};
    while (WaitForEvent(int16_t(EventMaskOf(kKeyDown) | EventMaskOf(kAutoKey)), &key, 0, nullptr)) Send(&key);
    DrainEvents();
  }
  // A key event made here (characters the keyboard script has no key for).
  EventRecord SendCharacter(uint8_t c, uint16_t modifiers) {
    EventRecord key{};
    key.kind = kKeyDown;
    key.message = c;
    key.modifiers = modifiers;
    Send(&key);
    return key;
  }

  static std::string TextOf(const char* name) {
    TaggedValue v = Get(name);
    Str255 text;
    GetValueString(&v, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }

  FormKeySettings savedKeys_{};
};

TEST_F(FormKeys, ReturnMovesOnInOneLineIsTypedInSeveralAndPressesTheDefaultButtonFirst) {
  ::Handle name = TextVariable("vName", Rect{10, 10, 26, 200});
  ::Handle notes = TextVariable("vNotes", Rect{40, 10, 120, 200});
  Focus(name);
  Type("Ann");
  Key(win::VK_RETURN);
  EXPECT_EQ(form_.entryObject, notes) << "the focus moved on from the single-line text";
  EXPECT_EQ(TextOf("vName"), "Ann") << "the typed text was kept";

  Focus(notes);
  Type("a");
  Key(win::VK_RETURN);
  Type("b");
  EXPECT_EQ(form_.entryObject, notes);
  EXPECT_EQ(EditorText(), "a\rb");
  EXPECT_TRUE(Clicks().empty());

  // With a default button the key presses it, even in a single-line text.
  ::Handle button = NewActive(28, Rect{150, 200, 170, 280}, "bDefault");
  ShowLast();
  Focus(name);
  Key(win::VK_RETURN);
  ASSERT_EQ(Clicks().size(), 1u);
  EXPECT_EQ(Clicks()[0].object, button);
  EXPECT_EQ(Clicks()[0].kind, kMouseDown);
  EXPECT_EQ(form_.entryObject, name) << "the focus stays";
}

TEST_F(FormKeys, TheAcceptKeyDoesNothingInADialogFormTheCancelKeyAlwaysCancels) {
  NewActive(2, Rect{150, 200, 170, 280}, "bOK");
  ShowLast();
  struct Case {
    uint8_t dialogMode;
    uint8_t character;
    uint8_t closeRequested, cancelled, endReason;
  };
  for (const Case c : {Case{0, 3, 1, 0, kEndAccept}, Case{1, 3, 0, 0, 0}, Case{0, 27, 1, 1, kEndCancel},
                       Case{1, 27, 1, 1, kEndCancel}}) {
    SCOPED_TRACE(testing::Message() << int(c.dialogMode) << " " << int(c.character));
    form_.closeRequested = form_.cancelled = form_.endReason = 0;
    CurrentFormRunState()->dialogFormMode = c.dialogMode;
    SendCharacter(c.character, 0);
    EXPECT_EQ(form_.closeRequested, c.closeRequested);
    EXPECT_EQ(form_.cancelled, c.cancelled);
    EXPECT_EQ(form_.endReason, c.endReason);
  }
}

TEST_F(FormKeys, AShortcutNeedsExactlyItsModifiers) {
  ::Handle button = NewActive(2, Rect{150, 200, 170, 280}, "bSave");
  ActiveData(button)->typeByte1 = 'S';
  ActiveData(button)->typeWord = int16_t(kModifierCommand | kModifierOption);
  ShowLast();
  SetLong("bSave", 0);
  struct Case {
    uint8_t character;
    uint16_t modifiers;
    bool pressed;
  };
  for (const Case c : {Case{'s', kModifierCommand, false}, Case{'s', kModifierCommand | kModifierOption, true},
                       Case{'S', kModifierCommand | kModifierOption | kModifierShift, false},
                       Case{'s', 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.character << " " << c.modifiers);
    Clicks().clear();
    SendCharacter(c.character, c.modifiers);

    ASSERT_EQ(Clicks().size(), c.pressed ? 1u : 0u);
    if (c.pressed) {
      EXPECT_EQ(Clicks()[0].object, button);
    }
  }
  Disable("bSave");
  Clicks().clear();
  SendCharacter('s', kModifierCommand | kModifierOption);
  EXPECT_TRUE(Clicks().empty()) << "a disabled variable's shortcut does nothing";
}

TEST_F(FormKeys, TypedAheadKeysAreTakenUnlessTheFormWantsThemOneByOne) {
  ::Handle name = TextVariable("vName", Rect{10, 10, 26, 200});
  struct Case {
    bool secondIsSpecial;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.secondIsSpecial);
    Focus(name);
    std::memset(form_.specialKeys, 0, sizeof form_.specialKeys);
    if (c.secondIsSpecial) form_.specialKeys['Y' / 8] = uint8_t(1u << ('Y' % 8));
    // The second key is already queued when the first is handled.
    for (const char c : {'x', 'y'}) {
      EventRecord key{};
      key.kind = kKeyDown;
      key.message = c;
      ASSERT_EQ(PostEventRecordFull(key), 0);
    }
    EventRecord first{};
    ASSERT_TRUE(WaitForEvent(EventMaskOf(kKeyDown), &first, 0, nullptr));
    Send(&first);
    EXPECT_EQ(EditorText(), c.secondIsSpecial ? "x" : "xy") << "one key event handed over";
    DrainEvents();
  }
}

TEST_F(FormKeys, TheTabOrderWrapsAtBothEnds) {
  ::Handle a = TextVariable("vA", Rect{10, 10, 26, 200});
  NewActive(2, Rect{30, 10, 46, 80}, "bNotEnterable");
  ShowLast();
  ::Handle b = TextVariable("vB", Rect{50, 10, 66, 200});
  ::Handle c = TextVariable("vC", Rect{70, 10, 86, 200});
  struct Case {
    ::Handle from;
    bool forward;
    ::Handle to;
  };
  for (const Case t : {Case{a, false, c}, Case{c, true, a}, Case{a, true, b}, Case{c, false, b},
                       Case{nullptr, true, a}}) {
    EXPECT_EQ(MainFormTabTarget(&form_, t.from, t.forward), t.to);
  }
  // Shift-Tab on the first object goes to the last.
  Focus(a);
  Type("q");
  Key(win::VK_TAB, InputScript::kShift);
  EXPECT_EQ(form_.entryObject, c);
  EXPECT_EQ(TextOf("vA"), "q");
}

TEST_F(FormKeys, APluginAreaAnsweringShiftTabMovesTheFocusBack) {
  ::Handle area = NewActive(11, Rect{10, 10, 60, 200}, "vArea");
  ShowLast();
  form_.entryObject = area;
  static int16_t seenEvent;
  static FormShellHooks shell{};
  shell = FormShell();
  shell.sendAreaEventRecord = [](::Handle, const EventRecord* record, int16_t) -> intptr_t {
    seenEvent = record->kind;
    return kAreaKeyShiftTab;  // the message the area left
  };
  InstallFormShellHooks(&shell);
  seenEvent = 0;
  Clicks().clear();
  const EventRecord key = SendCharacter('a', 0);
  EXPECT_EQ(seenEvent, kKeyDown);
  // The key went on as Shift-Tab: the focus left the area.
  EXPECT_EQ(key.message, 9);
  EXPECT_EQ(key.modifiers, kModifierShift);
  EXPECT_EQ(form_.entryObject, nullptr);
}

TEST_F(FormKeys, ObjectsWithKeysOfTheirOwnTakeTheArrows) {
  // A drop-down list with the focus steps through its choices.
  ::Handle list = NewActive(21, Rect{10, 10, 30, 150}, "aColour");
  ShowLast();
  SetTexts("aColour", {"red", "green", "blue"}, 1);
  form_.entryObject = list;
  Key(win::VK_RIGHT);
  EXPECT_EQ(Current("aColour"), 2);
  Key(win::VK_LEFT);
  EXPECT_EQ(Current("aColour"), 1);
  EXPECT_TRUE(Clicks().empty());

  // A radio button hands the arrows to the next or previous button of its
  // group, as a click by program on it.
  ::Handle r1 = NewActive(3, Rect{40, 10, 56, 100}, "r1");
  ShowLast();
  ::Handle r2 = NewActive(3, Rect{60, 10, 76, 100}, "r2");
  ShowLast();
  SetLong("r1", 1);
  SetLong("r2", 0);
  form_.entryObject = r1;
  Key(win::VK_DOWN);
  ASSERT_EQ(Clicks().size(), 1u);
  EXPECT_EQ(Clicks()[0].where.h, ObjectHead(r2)->rect.left) << "on the next button's corner";
  EXPECT_EQ(Clicks()[0].where.v, ObjectHead(r2)->rect.top);
}

}  // namespace
