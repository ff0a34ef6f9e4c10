// Selection keys of text-edit records: arrows, Home and End with shift and
// the command key, word moves, line boundaries and double-byte text.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/text_edit.h"
#include "platform/tbx/text_edit_selection_keys.h"
#include "platform/text/script_system.h"
#include "tests/platform/tbx/tbx_fixture.h"

namespace {

// Presses selection keys on a styled text-edit record and compares the offsets that result. The
// fixture makes an offscreen world current before it creates the record, and tears down in the
// reverse order. Most tests load a text and a selection with Start, send keys through
// TextEditKeyWithSelection and read the selection back; the others also ask the character, word
// and line helpers directly. With shift, one end of the selection stays put as the anchor while
// the other moves, so the order of presses matters.
constexpr int16_t kShift = kSelectionKeyShift;
constexpr int16_t kCommand = kSelectionKeyCommand;

class SelectionKeys : public TbxTest {
 protected:
  void SetUp() override {
    TbxTest::SetUp();
    Rect bounds{0, 0, 100, 400};
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    GetCurrentWorld(&savedPort_, &savedDevice_);
    SetCurrentWorld(world_, nullptr);
    SetTextFont(21);
    SetTextSize(12);
    // Taken after the world exists and before the record does. Tear-down compares after disposing
    // of the record but before the world goes, so a difference means that the test or its record
    // kept memory.
    memoryBefore_ = HandleMemoryInUse();
    Rect r{10, 10, 90, 390};
    te_ = TextEditNewStyled(&r, &r);
    ASSERT_NE(te_, nullptr);
  }
  void TearDown() override {
    // The byte-kind hook outlives a single record, so it is cleared here for the tests that
    // follow.
    SetByteKindProcForTests(nullptr);
    TextEditDispose(te_);
    EXPECT_EQ(HandleMemoryInUse(), memoryBefore_);
    SetCurrentWorld(savedPort_, savedDevice_);
    DisposeOffscreenWorld(world_);
    TbxTest::TearDown();
  }
  void Start(const std::string& text, int32_t a, int32_t b) {
    TextEditSetText(text.data(), int32_t(text.size()), te_);
    TextEditSelect(a, b, te_);
  }
  std::pair<int, int> Selection() const { return {te_->selStart, te_->selEnd}; }

  GrafPtr world_ = nullptr;
  GrafPtr savedPort_ = nullptr;
  DeviceHandle savedDevice_ = nullptr;
  int64_t memoryBefore_ = 0;
  TextEditRecord* te_ = nullptr;
};

struct Press {
  int16_t key;
  int16_t modifiers;
};
// The text and selection to start from, the keys pressed in order, and the selection wanted after
// the last one.
struct KeyCase {
  const char* name;
  const char* text;
  int a, b;
  std::vector<Press> keys;
  int wantStart, wantEnd;
};

TEST_F(SelectionKeys, KeysMoveAndExtendTheSelection) {
  // Two lines: "alpha beta" then a carriage return, "gamma delta" from 11.
  const char* two = "alpha beta\rgamma delta";
  // Keys 28 and 29 are left and right, 1 and 4 home and end. In "shift-right past the anchor" the
  // anchor is 5 and the moving end goes 4, 5, 6, which leaves 5 to 6. In "shift-command-right
  // after left" the anchor is 6 and the moving end goes 0, 5, 11, so the selection turns over and
  // ends as 6 to 11.
  const KeyCase cases[] = {
      {"shift-left twice", "0123456789abcdef", 10, 10, {{28, kShift}, {28, kShift}}, 8, 10},
      {"then shift-right", "0123456789abcdef", 10, 10, {{28, kShift}, {28, kShift}, {29, kShift}}, 9, 10},
      {"shift-right past the anchor", "0123456789", 5, 5, {{28, kShift}, {29, kShift}, {29, kShift}}, 5, 6},
      {"left collapses to the start", "0123456789abcdef", 5, 9, {{28, 0}}, 5, 5},
      {"right collapses to the end", "0123456789abcdef", 5, 9, {{29, 0}}, 9, 9},
      {"left stops at 0", "abc", 0, 0, {{28, 0}}, 0, 0},
      {"right stops at the end", "abc", 3, 3, {{29, 0}}, 3, 3},
      {"command-home", "0123456789", 7, 9, {{1, kCommand}}, 0, 0},
      {"command-end", "0123456789", 2, 4, {{4, kCommand}}, 10, 10},
      {"home goes to the line start", two, 15, 15, {{1, 0}}, 11, 11},
      {"end stops before the return", two, 2, 2, {{4, 0}}, 10, 10},
      {"end on the last line", two, 13, 13, {{4, 0}}, 22, 22},
      {"shift-end", two, 2, 2, {{4, kShift}}, 2, 10},
      {"shift-home", two, 15, 15, {{1, kShift}}, 11, 15},
      {"command-left goes to the word start", "hello, world", 12, 12, {{28, kCommand}}, 7, 7},
      {"command-left over punctuation", "hello, world", 7, 7, {{28, kCommand}}, 5, 5},
      {"command-right to the word end", "hello, world", 0, 0, {{29, kCommand}}, 5, 5},
      {"shift-command-left", "hello, world", 12, 12, {{28, kCommand | kShift}}, 7, 12},
      {"shift-command-right after left", "hello world", 6, 6,
       {{28, kCommand | kShift}, {29, kCommand | kShift}, {29, kCommand | kShift}}, 6, 11},
      {"word characters include $ and _", "x = $my_var", 11, 11, {{28, kCommand}}, 4, 4},
      {"page keys leave the selection", "0123456789", 3, 6, {{11, 0}, {12, 0}, {5, 0}, {16, 0}}, 3, 6},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.text, c.a, c.b);
    // The answer is true for a selection key even when it changes nothing, as with left at offset
    // 0 or the page keys.
    for (const Press& p : c.keys) EXPECT_TRUE(TextEditKeyWithSelection(p.key, p.modifiers, te_));
    EXPECT_EQ(Selection(), std::make_pair(c.wantStart, c.wantEnd));
  }
}

TEST_F(SelectionKeys, UpAndDownExtendFromTheAnchorAndComeBack) {
  // Both lines alike, so the caret comes back to the same column.
  Start("aaaaaaaaaa\raaaaaaaaaa", 2, 2);
  TextEditKeyWithSelection(31, kShift, te_);
  EXPECT_EQ(te_->selStart, 2);
  // Offset 11 is the second line's first character, and the caret keeps its column, so it must
  // land beyond that.
  EXPECT_GT(te_->selEnd, 11);  // now on the second line
  TextEditKeyWithSelection(30, kShift, te_);
  EXPECT_EQ(Selection(), std::make_pair(2, 2));
  // Up from the second line's start above the anchor moves the start.
  Start("alpha beta\rgamma delta", 13, 13);
  TextEditKeyWithSelection(30, kShift, te_);
  // The letters above differ in width from those below, so only the line is checked here and not
  // an exact offset.
  EXPECT_LT(te_->selStart, 11);
  EXPECT_EQ(te_->selEnd, 13);
  // Without shift the caret just moves.
  TextEditKeyWithSelection(31, 0, te_);
  EXPECT_EQ(te_->selStart, te_->selEnd);
  EXPECT_GE(te_->selStart, 11);
}

TEST_F(SelectionKeys, OtherKeysAreTyped) {
  Start("abcdef", 1, 3);
  // False marks a key handled as typing, yet the call has already typed it: x replaces "bc" to
  // give "axdef", then key 8 deletes the x and leaves "adef".
  EXPECT_FALSE(TextEditKeyWithSelection('x', 0, te_));
  EXPECT_FALSE(TextEditKeyWithSelection(8, 0, te_));
  Handle h = TextEditTextHandle(te_);
  EXPECT_EQ(std::string(*h, *h + te_->teLength), "adef");
}

TEST_F(SelectionKeys, AStaleAnchorOfAnotherRecordIsNotUsed) {
  Start("0123456789", 4, 4);
  TextEditKeyWithSelection(28, kShift, te_);  // anchor 4 in this record
  Rect r{10, 10, 90, 390};
  TextEditRecord* other = TextEditNewStyled(&r, &r);
  TextEditSetText("0123456789", 10, other);
  TextEditSelect(8, 8, other);
  // The anchor 4 left by the first record would stretch this selection back to 4; the right answer
  // starts from this record's own caret at 8.
  TextEditKeyWithSelection(29, kShift, other);
  EXPECT_EQ(other->selStart, 8);
  EXPECT_EQ(other->selEnd, 9);
  // Disposed of here because tear-down frees only te_ and then compares the memory in use.
  TextEditDispose(other);
}

// Bytes 0x81 to 0x9F open a two-byte character.
int16_t TwoByteKinds(const void* text, int32_t offset) {
  const auto* bytes = static_cast<const uint8_t*>(text);
  // A byte's kind depends on the characters before it, so the walk starts at the beginning of the
  // text. In "ab" followed by two pairs it visits 0, 1, 2, 4; asked about 3 it steps over it,
  // which makes 3 a second byte.
  int32_t i = 0;
  while (i < offset) i += (bytes[i] >= 0x81 && bytes[i] <= 0x9F) ? 2 : 1;
  if (i > offset) return kByteSecond;
  return (bytes[i] >= 0x81 && bytes[i] <= 0x9F) ? kByteFirst : kByteSingle;
}

TEST_F(SelectionKeys, DoubleByteCharactersAreNeverSplit) {
  SetByteKindProcForTests(TwoByteKinds);
  const std::string text = "ab\x82\xA0\x83\xA1" "c";
  Start(text, 6, 6);
  TextEditKeyWithSelection(28, 0, te_);
  EXPECT_EQ(Selection(), std::make_pair(4, 4));
  TextEditKeyWithSelection(28, 0, te_);
  EXPECT_EQ(Selection(), std::make_pair(2, 2));
  TextEditKeyWithSelection(29, kShift, te_);
  EXPECT_EQ(Selection(), std::make_pair(2, 4));
  EXPECT_EQ(PrevCharOffset(3, te_), 2);
  EXPECT_EQ(NextCharOffset(2, te_), 4);
  EXPECT_EQ(NextCharOffset(7, te_), 7);
  EXPECT_EQ(PrevCharOffset(0, te_), 0);
}

TEST_F(SelectionKeys, TheApplicationsWordBreakTableDecidesWords) {
  const std::string text = "one-two three";
  Start(text, 7, 7);
  EXPECT_EQ(PrevWordStart(te_, 7), 4);  // the program's set: "-" ends a word
  // The path is ten characters long, hence the length byte 0x0A, kept in its own literal because C
  // is a hex digit.
  const uint8_t fileName[] = "\x0A" "C:\\wbrk.rs";
  CreateResourceFile(fileName);
  const int16_t file = OpenResourceFile(fileName);
  ASSERT_GT(file, 0);
  // Letters and "-" are word characters; bit 0 is the first byte's high bit.
  Handle table = AllocHandle(32);
  std::memset(*table, 0, 32);
  // The table holds one bit for each of 256 byte values. For "-", which is 45, that is byte 5 and
  // mask 0x80 >> 5, or 0x04.
  auto mark = [&](int c) { (*table)[c / 8] = char(uint8_t((*table)[c / 8]) | (0x80 >> (c % 8))); };
  for (int c = 'a'; c <= 'z'; ++c) mark(c);
  mark('-');
  // The resource file takes over the handle, so the test does not free it; the table goes when the
  // file is closed.
  AddResourceEntry(table, FourCC("wbrk"), 0, nullptr);
  ASSERT_EQ(LastResourceError(), 0);
  EXPECT_EQ(PrevWordStart(te_, 7), 0);
  EXPECT_EQ(NextWordEnd(te_, 0), 7);
  TextEditKeyWithSelection(29, kCommand | kShift, te_);
  // The selection is still the caret at 7 that Start set, as the two helpers only answer; the key
  // skips the space and stops after "three" at 13.
  EXPECT_EQ(Selection(), std::make_pair(7, 13));
  CloseResourceFile(file);
  EXPECT_EQ(PrevWordStart(te_, 7), 4);  // a short or absent table: the program's set again
}

TEST_F(SelectionKeys, LineBoundaries) {
  Start("alpha beta\rgamma delta", 0, 0);
  // False asks for the start of the line holding the offset, true for the start of the next line.
  // The last line has no next one and answers its own start, 11.
  EXPECT_EQ(LineBoundary(te_, 3, false), 0);
  EXPECT_EQ(LineBoundary(te_, 3, true), 11);
  EXPECT_EQ(LineBoundary(te_, 15, false), 11);
  EXPECT_EQ(LineBoundary(te_, 15, true), 11);  // past the last line: its own start
  EXPECT_EQ(LineBoundary(te_, 900, false), 11);  // clamped to the text
  // A negative offset counts as 0, which is on the first line, so the next line's start is the
  // answer.
  EXPECT_EQ(LineBoundary(te_, -5, true), 11);
}

}  // namespace
