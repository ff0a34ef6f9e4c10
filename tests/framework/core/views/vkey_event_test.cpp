/*
 * Checks how key records become a character, a key code and modifiers, and how these match
 * shortcuts. Records are built by hand or fetched as events from scripted input. A record can also
 * be the first byte of a double-byte character: then the key event stays empty, answers false and
 * waits for the next record. Tests of that kind swap in a global function that classifies bytes
 * and take it out again afterwards.
 */
#include "framework/core/views/vkey_event.h"

#include <gtest/gtest.h>

#include "framework/core/strings/vuni_string.h"
#include "platform/text/script_system.h"
#include "tests/framework/core/strings/ascii_text.h"
#include "tests/framework/core/views/events_fixture.h"

namespace vkey_event_test {

using KeyEventTest = ViewEventsTest;

EventRecord KeyRecord(uint8_t character, uint8_t macKey, uint16_t modifiers = 0) {
  EventRecord r{};
  r.kind = kKeyDown;
  // The character is the low byte and the key the next one, as in 0x3308 for key 0x33 with
  // character 8.
  r.message = KeyMessage(character, macKey);
  r.modifiers = modifiers;
  return r;
}

TEST_F(KeyEventTest, RecordsGiveCharacterKeyCodeAndModifiers) {
  // The key code need not follow the character: key 0 gives 'A' even when it typed 0x8A. Character
  // 127 from key 0x33 is turned into backspace, 8, with the command modifier added though the
  // record carries none.
  struct Case {
    const char* name;
    EventRecord record;
    char16_t character;
    uint16_t keyCode;
    uint8_t macChar;
    uint8_t modifiers;
  } cases[] = {
      {"a letter with shift", KeyRecord('A', 0, kShiftKey), u'A', 'A', 'A', kKeyShiftDown},
      {"Escape types nothing", KeyRecord(27, 53), 0, 153, 27, 0},
      {"Ctrl+Backspace arrives as delete", KeyRecord(127, 0x33), 0, 149, 8, kKeyCommandDown},
      {"the option key", KeyRecord('1', 18, kOptionKey), u'1', '1', '1', kKeyOptionDown},
      {"a Mac character", KeyRecord(0x8A, 0, kOptionKey | kCommandKey), u'\u00E4', 'A', 0x8A,
       kKeyOptionDown | kKeyCommandDown},
      {"F5", KeyRecord(16, 96), 0, 162, 16, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VKeyEvent event;
    event.SetShiftKey(true);  // nothing of an earlier key stays
    EXPECT_TRUE(event.SetFromEventRecord(c.record));
    EXPECT_EQ(event.GetCharacter(), c.character);
    EXPECT_EQ(event.GetKeyCode(), c.keyCode);
    EXPECT_EQ(event.GetMacChar(), c.macChar);
    EXPECT_EQ(event.GetModifiers(), c.modifiers);
    EXPECT_TRUE(event.HasRecord());
  }
  EventRecord back{};
  VKeyEvent backspace(KeyRecord(127, 0x33));
  ASSERT_TRUE(backspace.GetEventRecord(&back));
  EXPECT_EQ(back.message & 0xFFFF, 0x3308);
  EXPECT_TRUE(back.modifiers & kCommandKey);
}

TEST_F(KeyEventTest, ValuesTakeBitZeroAndMacCharsComeFromTheCharacter) {
  // Bit 0 of each flag decides: 1 and 3 are down, 2 is up.
  VKeyEvent values(u'\u00E9', 0, 1, 2, 3);  // command, not option, shift
  EXPECT_EQ(values.GetModifiers(), kKeyCommandDown | kKeyShiftDown);
  EXPECT_FALSE(values.HasRecord());
  EXPECT_EQ(values.GetMacChar(), 0x8E);  // é in the Mac character set
  // The control key has no counterpart among the key event's modifiers here, so it drops out.
  VKeyEvent toolbox(u'x', 'X', uint16_t(kOptionKey | kShiftKey | kControlKey));
  EXPECT_EQ(toolbox.GetModifiers(), kKeyOptionDown | kKeyShiftDown);
  EventRecord none{};
  EXPECT_FALSE(toolbox.GetEventRecord(&none));
}

TEST_F(KeyEventTest, AScriptedCtrlBackspaceIsBackspaceWithTheCommandKey) {
  Document();
  input_.Key(win::VK_BACK, InputScript::kControl);
  input_.Key('S', InputScript::kControl | InputScript::kShift);
  EventRecord e{};
  ASSERT_TRUE(NextOf(kKeyDown, &e));
  VKeyEvent key(e);
  EXPECT_EQ(key.GetMacChar(), 8);
  EXPECT_EQ(key.GetKeyCode(), 149);
  EXPECT_TRUE(key.IsCommandKey());

  ASSERT_TRUE(NextOf(kKeyDown, &e));
  ASSERT_TRUE(key.SetFromEventRecord(e));
  // After the number and the key come command, option, shift and toggle. With all three modifiers
  // significant, option must be up and the other two down.
  VShortcut save(1001, 'S', true, false, true, false);
  save.SetSignificant(true, true, true);
  EXPECT_TRUE(key.Matches(save));
}

// Shift-JIS lead bytes, read the way the layer reads a text: a byte after a
// lead byte is its second byte.
int16_t ShiftJisKinds(const void* text, int32_t offset) {
  const auto* bytes = static_cast<const uint8_t*>(text);
  // The scan starts at the beginning because a byte's kind depends on the one before: in 0x82 0x82
  // the first leads and the second completes. Read alone, 0xA0 is a single byte.
  int16_t kind = kByteSingle;
  for (int32_t i = 0; i <= offset; ++i) {
    const bool lead = (bytes[i] >= 0x81 && bytes[i] <= 0x9F) || bytes[i] >= 0xE0;
    kind = kind == kByteFirst ? kByteSecond : lead ? kByteFirst : kByteSingle;
  }
  return kind;
}
// A script that takes every high byte for a lead byte, wherever it stands.
int16_t EveryHighByteLeads(const void* text, int32_t offset) {
  // The byte before is ignored, so the second of two 0x81 bytes leads again and completes nothing.
  return static_cast<const uint8_t*>(text)[offset] >= 0x81 ? kByteFirst : kByteSingle;
}

class DoubleByteTest : public KeyEventTest {
 protected:
  void TearDown() override {
    // The function is global and would otherwise stay in place for later tests.
    SetByteKindProcForTests(nullptr);
    KeyEventTest::TearDown();
  }
};

TEST_F(DoubleByteTest, TheFirstByteWaitsAndTheSecondCompletesOneCharacter) {
  SetByteKindProcForTests(&ShiftJisKinds);
  // Starts filled, so the empty answers below show that a waiting first byte clears the earlier
  // key and reports no modifiers, not even its own command key.
  VKeyEvent key(u'q', 'Q', 1, 1, 1);
  EXPECT_FALSE(key.SetFromEventRecord(KeyRecord(0x82, 0, kCommandKey)));
  EXPECT_EQ(key.GetCharacter(), 0);
  EXPECT_EQ(key.GetKeyCode(), 0);
  EXPECT_EQ(key.GetModifiers(), 0);
  EXPECT_FALSE(key.HasRecord());
  EXPECT_EQ(key.GetPendingCount(), 1);
  EXPECT_TRUE(key.SetFromEventRecord(KeyRecord(0xA0, 0)));
  EXPECT_NE(key.GetCharacter(), 0);
  EXPECT_EQ(key.GetPendingCount(), 0);
  EXPECT_TRUE(key.HasRecord());
  EXPECT_TRUE(key.SetFromEventRecord(KeyRecord('b', 11)));  // single bytes again
  EXPECT_EQ(key.GetCharacter(), u'b');
}

TEST_F(DoubleByteTest, ARunOfLeadBytesKeepsAtMostTwoPending) {
  SetByteKindProcForTests(&EveryHighByteLeads);
  VKeyEvent key;
  // Each new 0x81 leads rather than completes, so the older one is given up and one byte stays
  // pending, however often this repeats.
  for (int32_t i = 0; i < 10; ++i) {
    EXPECT_FALSE(key.SetFromEventRecord(KeyRecord(0x81, 0)));
    EXPECT_EQ(key.GetPendingCount(), 1);
  }
  EXPECT_TRUE(key.SetFromEventRecord(KeyRecord('c', 8)));  // the last lead and 'c'
  EXPECT_EQ(key.GetPendingCount(), 0);
  EXPECT_TRUE(key.SetFromEventRecord(KeyRecord('d', 2)));
  EXPECT_EQ(key.GetCharacter(), u'd');
}

TEST(KeyCodesOfVirtualKeys, TheFixedTable) {
  // Range ends keep a fixed distance: 96 and 105 give 128 and 137, 112 and 123 give 158 and 169.
  // Variants of a modifier key share a code, as 16 and 161 do. Values just outside a range, such
  // as 58, 64, 91 and 124, answer 0.
  const int32_t cases[][2] = {
      {3, 156},   {8, 149},   {9, 9},     {12, 150},  {46, 150},  {13, 13},   {16, 148},
      {161, 148}, {17, 146},  {163, 146}, {19, 157},  {27, 153},  {32, 32},   {33, 140},
      {34, 141},  {35, 139},  {36, 138},  {37, 142},  {38, 144},  {39, 143},  {40, 145},
      {42, 155},  {43, 152},  {45, 151},  {47, 154},  {48, '0'},  {57, '9'},  {65, 'A'},
      {90, 'Z'},  {96, 128},  {105, 137}, {106, 42},  {107, 43},  {109, 45},  {110, 46},
      {111, 47},  {112, 158}, {123, 169}, {0, 0},     {18, 0},    {58, 0},    {64, 0},
      {91, 0},    {108, 0},   {124, 0},   {255, 0},   {-1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FrameworkKeyOfVirtualKey(c[0]), c[1]) << c[0];
}

TEST_F(KeyEventTest, SignificantModifiersDecideMatches) {
  VShortcut strict(1, 'A', false, false, false, false);
  strict.SetSignificant(false, false, true);  // shift must be up
  // No modifier is significant here, so Shift+A and Ctrl+A match as well as plain A.
  VShortcut loose(2, 'A', false, false, false, false);
  struct Case {
    const char* name;
    VKeyEvent key;
    bool strict, loose;
  } cases[] = {
      {"plain A", VKeyEvent(u'a', 'A', 0, 0, 0), true, true},
      {"Shift+A", VKeyEvent(u'A', 'A', 0, 0, 1), false, true},
      {"Ctrl+A", VKeyEvent(0, 'A', 1, 0, 0), true, true},
      {"another key", VKeyEvent(u'b', 'B', 0, 0, 0), false, false},
      {"characters are not compared", VKeyEvent(u'z', 'A', 0, 0, 0), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(strict.Matches(c.key), c.strict);
    EXPECT_EQ(c.key.Matches(strict), c.strict);  // either side's bits count
    EXPECT_EQ(loose.Matches(c.key), c.loose);
    EXPECT_EQ(loose.DiffersFrom(c.key), !c.loose);
  }
  // Key, command modifier and toggle differ from loose; the shared number 2 alone decides.
  VShortcut sameCommand(2, 'B', true, false, false, true);
  EXPECT_TRUE(loose.SameCommand(sameCommand));
  EXPECT_FALSE(loose.SameCommand(strict));
  EXPECT_TRUE(sameCommand.IsToggle());
}

TEST_F(KeyEventTest, ShortcutTextComesFromTheKeyNames) {
  struct Case {
    VShortcut shortcut;
    const char* text;
  } cases[] = {
      {VShortcut(1, 'A', true, false, true, false), "Ctrl+Shift+A"},
      {VShortcut(1, 'A', false, true, false, false), "Alt+A"},
      {VShortcut(1, 'A', false, false, true, false), "Shift+A"},
      {VShortcut(1, 'A', true, true, true, false), "Ctrl+Alt+Shift+A"},
      {VShortcut(1, '7', false, false, false, false), "7"},
      {VShortcut(1, 131, true, false, false, false), "Ctrl+3"},  // keypad 3
      {VShortcut(1, 162, true, false, false, false), "Ctrl+F5"},
      {VShortcut(1, 13, false, false, false, false), "Return"},
      {VShortcut(1, 145, false, true, false, false), "Alt+Down"},
  };
  // Starts with text in it to show that GetText replaces and does not append.
  Text text("left over");
  for (const Case& c : cases) {
    c.shortcut.GetText(&text);
    EXPECT_EQ(Ascii(text), c.text);
  }
  VShortcut escape(1, 153, false, false, false, false);
  EXPECT_EQ(escape.GetKeyNameIndex(), 35);
  escape.GetKeyName(&text);
  EXPECT_EQ(Ascii(text), "Esc");
  // A letter has no entry among the key names and answers 0; its text is the letter itself.
  EXPECT_EQ(VShortcut(1, 'Q', false, false, false, false).GetKeyNameIndex(), 0);
}

}  // namespace vkey_event_test
