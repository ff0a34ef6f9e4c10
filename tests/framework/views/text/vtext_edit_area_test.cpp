/*
 * Drives a text edit area with keys, edit commands and direct calls, then checks its text,
 * selection, styles, undo state and beeps. Keys and commands enter through view_ and direct calls
 * through area_, and both work on the same text. A key answers 0 when it was taken and 1 when it
 * goes on to the window. The closing tests put an area under a parent that deletes it, or turns
 * its undo off, from inside a change notification. They point view_, and in one case area_, at
 * that area so that the fixture's helpers reach it.
 */
#include "framework/views/text/vtext_edit_area.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/io/vres_file.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vmac_string.h"
#include "framework/core/system/toolbox_shims.h"
#include "platform/testkit/sandbox.h"
#include "platform/tbx/text_edit.h"
#include "platform/ui/clipboard_store.h"
#include "tests/framework/views/text/text_edit_fixture.h"

namespace {

using Sel = std::pair<int32_t, int32_t>;
constexpr uint32_t kShift = InputScript::kShift;

struct ArrowCase {
  const char* name;
  Sel start;
  std::vector<std::pair<int32_t, uint32_t>> keys;  // virtual key, modifiers
  Sel expected;
};

TEST_F(TextEditTest, ArrowKeysMoveTheCaretAndShiftGrowsAndShrinksTheSelection) {
  // Without shift a selection collapses and the caret goes one further than its edge, so (3, 7)
  // gives 2 on the left and 8 on the right. With shift the first step fixes the anchor, and a step
  // the other way undoes it.
  const ArrowCase cases[] = {
      {"left collapses before the start", {3, 7}, {{win::VK_LEFT, 0}}, {2, 2}},
      {"left at the start stays", {0, 0}, {{win::VK_LEFT, 0}}, {0, 0}},
      {"right goes past the end", {3, 7}, {{win::VK_RIGHT, 0}}, {8, 8}},
      {"shift left anchors at the end", {5, 5}, {{win::VK_LEFT, kShift}}, {4, 5}},
      {"shift right shrinks it back", {5, 5}, {{win::VK_LEFT, kShift}, {win::VK_RIGHT, kShift}}, {5, 5}},
      {"shift right grows the end", {5, 5}, {{win::VK_RIGHT, kShift}, {win::VK_RIGHT, kShift}}, {5, 7}},
      {"shift left from the start", {0, 0}, {{win::VK_LEFT, kShift}}, {0, 0}},
  };
  for (const ArrowCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetText("abcdefghij");
    area_->SetSelection(c.start.first, c.start.second);
    for (const auto& key : c.keys) EXPECT_EQ(Key(key.first, key.second), 0);
    EXPECT_EQ(Selection(), c.expected);
  }
}

TEST_F(TextEditTest, ShiftUpSelectsBackToTheLineAboveAndShiftDownReturns) {
  SetText("first line\rsecond line");
  area_->SetSelection(15, 15);
  EXPECT_EQ(Key(win::VK_UP, kShift), 0);
  const Sel up = Selection();
  // The second line starts at 11, after ten characters and the return, so below 11 means the line
  // above. The exact place hangs on character widths and is left open; the end stays anchored at
  // 15.
  EXPECT_LT(up.first, 11);
  EXPECT_EQ(up.second, 15);
  EXPECT_EQ(Key(win::VK_DOWN, kShift), 0);
  EXPECT_EQ(Selection(), Sel(15, 15));
  EXPECT_EQ(Key(win::VK_UP), 0);
  EXPECT_LT(Selection().first, 11);
}

TEST_F(TextEditTest, TypingBackspaceAndDeleteEditAndMarkTheAreaModified) {
  SetText("abc");
  area_->SetModified(false);
  area_->SetSelection(3, 3);
  // The key code is that of X, and without shift it types the small letter.
  EXPECT_EQ(Key('X'), 0);
  EXPECT_EQ(GetText(), "abcx");
  EXPECT_TRUE(area_->IsModified());
  EXPECT_EQ(Key(win::VK_BACK), 0);
  EXPECT_EQ(GetText(), "abc");
  area_->SetSelection(0, 0);
  EXPECT_EQ(Key(win::VK_DELETE), 0);
  EXPECT_EQ(GetText(), "bc");
  // With the command key the key goes on to the window.
  EXPECT_EQ(Key('Y', InputScript::kControl), 1);
  EXPECT_EQ(GetText(), "bc");
}

TEST_F(TextEditTest, TypingAtTheLengthLimitPassesTheKeyOnUnlessItReplaces) {
  const std::string full(size_t(kTextAreaMaxLength), 'a');
  SetText(full);
  area_->SetSelection(kTextAreaMaxLength, kTextAreaMaxLength);
  EXPECT_EQ(Key('B'), 1);
  EXPECT_EQ(area_->GetLength(true), kTextAreaMaxLength);
  // One selected character makes room for the typed one, so the length after the key is still the
  // limit and the key is taken.
  area_->SetSelection(0, 1);
  EXPECT_EQ(Key('B'), 0);
  EXPECT_EQ(area_->GetLength(true), kTextAreaMaxLength);
  EXPECT_EQ(GetText().substr(0, 2), "ba");
}

TEST_F(TextEditTest, SettingTextPastTheLimitBeepsAndKeepsTheText) {
  SetText("kept");
  const std::string tooLong(size_t(kTextAreaMaxLength + 1), 'a');
  const int32_t beeps = BeepCount();
  EXPECT_FALSE(area_->SetTextBytes(tooLong.data(), int32_t(tooLong.size()), true));
  area_->SetSelection(0, 0);
  // Four characters short of the limit, so with "kept" still there the text fills it exactly and
  // is accepted. One more character is refused. The two refusals give the two beeps counted below.
  const std::string fits(size_t(kTextAreaMaxLength - 4), 'a');
  EXPECT_TRUE(area_->SetTextBytes(fits.data(), int32_t(fits.size()), false));
  EXPECT_FALSE(area_->SetTextBytes("x", 1, false));
  EXPECT_EQ(BeepCount(), beeps + 2);
  EXPECT_EQ(area_->GetLength(true), kTextAreaMaxLength);
}

TEST_F(TextEditTest, CutOfAnEmptySelectionIsStillUndoable) {
  SetText("hello");
  area_->ClearUndo();
  area_->SetSelection(2, 2);
  EXPECT_FALSE(area_->HandlesUndo());
  EXPECT_TRUE(view_->HandleMessage(view_, kEditCut, 0));
  EXPECT_EQ(GetText(), "hello");
  EXPECT_TRUE(area_->HandlesUndo());
  // Undo and redo are offered together because one kept change serves both: after it is undone,
  // the same step brings it back.
  EXPECT_EQ(view_->GetEditFlags() & (kEditFlagUndo | kEditFlagRedo), kEditFlagUndo | kEditFlagRedo);
}

TEST_F(TextEditTest, UndoTwiceTogglesBackWithTheSelection) {
  SetText("hello");
  area_->SetSelection(5, 5);
  ASSERT_EQ(Key('X'), 0);
  ASSERT_EQ(Selection(), Sel(6, 6));
  area_->Undo();
  EXPECT_EQ(GetText(), "hello");
  EXPECT_EQ(Selection(), Sel(5, 5));
  area_->Redo();
  EXPECT_EQ(GetText(), "hellox");
  EXPECT_EQ(Selection(), Sel(6, 6));
  // The edit commands 1 and 2 are the same toggle.
  EXPECT_TRUE(view_->HandleMessage(view_, kEditUndo, 0));
  EXPECT_EQ(GetText(), "hello");
}

TEST_F(TextEditTest, AKeyThatTypesNothingBeepsAndLeavesTheStyleChangeUndoable) {
  SetText("plain text");
  area_->SetSelection(0, 5);
  area_->SetBold(true);
  uint8_t face = 0;
  ASSERT_TRUE(area_->GetFace(&face));
  ASSERT_EQ(face, 1);
  const int32_t beeps = BeepCount();
  // F1 types no character, so it must not replace the kept change. If it did, the Undo below would
  // have nothing to do with the bold set before it.
  EXPECT_EQ(Key(win::VK_F1), 1);
  EXPECT_EQ(BeepCount(), beeps + 1);
  area_->Undo();
  ASSERT_TRUE(area_->GetFace(&face));
  EXPECT_EQ(face, 0);
  EXPECT_EQ(GetText(), "plain text");
}

TEST_F(TextEditTest, FaceSettersToggleWhateverTheirArgument) {
  SetText("abc");
  area_->SetSelection(0, 3);
  uint8_t face = 0xFF;
  // The argument is false throughout and the face still changes each time: 0 to 1 with bold, to 3
  // with italic added, to 2 with bold taken away. SetPlain then clears what is left.
  area_->SetBold(false);  // plain: adds bold
  ASSERT_TRUE(area_->GetFace(&face));
  EXPECT_EQ(face, 1);
  area_->SetItalic(false);
  ASSERT_TRUE(area_->GetFace(&face));
  EXPECT_EQ(face, 3);
  area_->SetBold(false);  // bold: removes it
  ASSERT_TRUE(area_->GetFace(&face));
  EXPECT_EQ(face, 2);
  area_->SetPlain();
  ASSERT_TRUE(area_->GetFace(&face));
  EXPECT_EQ(face, 0);
}

TEST_F(TextEditTest, StyleGettersReadTheSelection) {
  SetText("abcdef");
  area_->SetSelection(0, 3);
  area_->SetSize(18);
  area_->SetColor(0x0000FF);
  int16_t size = 0;
  int32_t color = 0;
  EXPECT_TRUE(area_->GetSize(&size));
  EXPECT_EQ(size, 18);
  EXPECT_TRUE(area_->GetColor(&color));
  EXPECT_EQ(color, 0x0000FF);
  // Character 2 has size 18 and characters 3 and 4 do not, so there is no single size to answer
  // and the getter returns false.
  area_->SetSelection(2, 5);
  EXPECT_FALSE(area_->GetSize(&size));
  // A size that reads 0 is answered as 8.
  area_->SetSelection(0, 6);
  area_->SetSize(0);
  EXPECT_TRUE(area_->GetSize(&size));
  EXPECT_EQ(size, 8);
}

TEST_F(TextEditTest, AlignmentsMapToTheRecordsAndFontsReadBack) {
  SetText("abc");
  const std::pair<int16_t, int16_t> alignments[] = {{0, -2}, {1, 1}, {2, -1}, {3, 3}};
  for (const auto& a : alignments) {
    area_->SetAlignment(a.first);
    EXPECT_EQ(view_->GetRecord()->just, a.second) << a.first;
  }
  area_->SetSelection(0, 3);
  area_->SetFont(4);
  int16_t font = 0;
  EXPECT_TRUE(area_->GetContinuousFont(&font));
  EXPECT_EQ(font, 4);
  area_->SetSelection(1, 2);
  area_->SetFont(5);
  area_->SetSelection(0, 3);
  EXPECT_FALSE(area_->GetContinuousFont(&font));
  // The font change covered character 1 alone, and the selection was moved after it. Undo still
  // finds the changed range, which makes font 4 continuous again.
  area_->Undo();
  EXPECT_TRUE(area_->GetContinuousFont(&font));
  EXPECT_EQ(font, 4);
}

TEST_F(TextEditTest, EmptyingTheTextAppliesTheLookFontOfKindSix) {
  SetText("abc");
  area_->SetSelection(0, 3);
  area_->SetSize(30);
  ASSERT_TRUE(area_->SetTextBytes(nullptr, 0, true));
  EXPECT_EQ(area_->GetLength(true), 0);
  VStr<255> face;
  int16_t size = 0;
  uint8_t bold = 0, italic = 0;
  VLook* look = area_->GetLook();
  ASSERT_NE(look, nullptr);
  win::HDC dc = win::GetDC(hwnd_);
  // The expected size is asked of the area's own look, with 8 where the look has no such font, so
  // the test holds for any look. The 30 set before is a size that the emptied text must not keep.
  if (!look->GetSystemFont(dc, kEmptiedTextFontKind, &face, &size, &bold, &italic)) size = 8;
  win::ReleaseDC(hwnd_, dc);
  int16_t now = 0;
  EXPECT_TRUE(area_->GetSize(&now));
  EXPECT_EQ(now, size);
}

struct FindCase {
  const char* text;
  int32_t start;
  const char* find;
  int32_t expected;
};

TEST_F(TextEditTest, FindAnswersTheFirstPositionFromTheStart) {
  SetText("hello world, hello");
  // The search starts at the given position and does not wrap round: from 1 the next "hello" is at
  // 13, from 14 there is none. A match right at the start position counts, and a start far past
  // the end answers -1.
  const FindCase cases[] = {
      {"hello world, hello", 0, "world", 6},
      {"hello world, hello", 1, "hello", 13},
      {"hello world, hello", 0, "hello", 0},
      {"hello world, hello", 0, "xyz", -1},
      {"hello world, hello", 14, "hello", -1},
      {"hello world, hello", INT32_MAX, "hello", -1},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.find);
    VMacString text;
    text.SetFromBytes(c.find, 0, int32_t(strlen(c.find)), kCharSetMac);
    EXPECT_EQ(area_->Find(c.start, &text, false), c.expected);
  }
  VMacString world;
  world.SetFromBytes("world", 0, 5, kCharSetMac);
  EXPECT_EQ(area_->Find(0, &world, true), 6);
  EXPECT_EQ(Selection(), Sel(6, 11));
  // The text holds 300 times 'a', so the 256 characters do occur in it. The -1 comes from the
  // length of the search text.
  const std::string longest(256, 'a');
  SetText(std::string(300, 'a'));
  VMacString tooLong;
  tooLong.SetFromBytes(longest.data(), 0, 256, kCharSetMac);
  EXPECT_EQ(area_->Find(0, &tooLong, false), -1);
}

TEST_F(TextEditTest, ReplaceRangeReplacesAndKeepsTheSelection) {
  SetText("one two three");
  area_->SetSelection(0, 3);
  VMacString text;
  text.SetFromBytes("2", 0, 1, kCharSetMac);
  EXPECT_TRUE(area_->ReplaceRange(4, 3, &text));
  EXPECT_EQ(GetText(), "one 2 three");
  EXPECT_EQ(Selection(), Sel(0, 3));
  // A start and count of -1 stand for the selection, here "one" at 0 to 3. The Undo after it takes
  // back this replacement and leaves the earlier one.
  EXPECT_TRUE(area_->ReplaceRange(-1, -1, &text));
  EXPECT_EQ(GetText(), "2 2 three");
  area_->Undo();
  EXPECT_EQ(GetText(), "one 2 three");
  // "one 2 three" has 11 characters, so this fills the text to the limit. Inserting one more is
  // then refused, while putting one in the place of another keeps the length and goes through.
  const std::string full(size_t(kTextAreaMaxLength - 11), 'a');
  area_->SetSelection(0, 0);
  ASSERT_TRUE(area_->SetTextBytes(full.data(), int32_t(full.size()), false));
  EXPECT_FALSE(area_->ReplaceRange(0, 0, &text));
  EXPECT_TRUE(area_->ReplaceRange(0, 1, &text));
}

TEST_F(TextEditTest, RangesAndLengthsOutsideTheTextAreKeptInside) {
  VMacString z;
  z.SetFromBytes("z", 0, 1, kCharSetMac);
  // Values too large are cut to the text: from 2 with a huge count the rest "cdef" goes, and a
  // start of 99 becomes the end, 6, so the z is appended. Values below -1 are refused and change
  // nothing, as -1 itself has a meaning.
  const struct {
    const char* what;
    int32_t start, count;
    bool done;
    const char* expected;
  } cases[] = {
      {"a count past the end", 2, INT32_MAX, true, "abz"},
      {"a start past the end", 99, 1, true, "abcdefz"},
      {"a start below -1", -2, 1, false, "abcdef"},
      {"a count below -1", 1, -2, false, "abcdef"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetText("abcdef");
    area_->SetSelection(0, 0);
    EXPECT_EQ(area_->ReplaceRange(c.start, c.count, &z), c.done);
    EXPECT_EQ(GetText(), c.expected);
  }
  // A length that overflows with the text kept is refused like any other.
  EXPECT_FALSE(area_->SetTextBytes("x", INT32_MAX, false));
  EXPECT_EQ(GetText(), "abcdef");
}

struct FlagsCase {
  const char* text;
  Sel selection;
  int32_t expected;
};

TEST_F(TextEditTest, EditFlagsFollowTheTextTheSelectionAndUndo) {
  // In these rows 16 is set throughout, 32 when there is text, 64 when part of the text is
  // unselected, and 4 and 8 when the selection is not empty. A copy then adds the two lowest bits,
  // even with nothing selected.
  const FlagsCase cases[] = {
      {"", {0, 0}, 16},
      {"abc", {0, 3}, 16 | 32 | 4 | 8},
      {"abc", {1, 1}, 16 | 32 | 64},
      {"abc", {0, 1}, 16 | 32 | 64 | 4 | 8},
  };
  for (const FlagsCase& c : cases) {
    SCOPED_TRACE(c.text);
    SetText(c.text);
    area_->ClearUndo();
    area_->SetSelection(c.selection.first, c.selection.second);
    EXPECT_EQ(view_->GetEditFlags(), c.expected);
    view_->HandleMessage(view_, kEditCopy, 0);  // a kept change
    EXPECT_EQ(view_->GetEditFlags(), c.expected | 3);
  }
  EXPECT_TRUE(view_->CanPasteType(kTextPasteType));
  EXPECT_FALSE(view_->CanPasteType(FourCC("PICT")));
}

TEST_F(TextEditTest, PasteBringsTheCopiedStylesAndRefusesPastTheLimit) {
  SetText("bold plain");
  area_->SetSelection(0, 4);
  area_->SetBold(true);
  ASSERT_TRUE(view_->HandleMessage(view_, kEditCopy, 0));
  area_->SetSelection(10, 10);
  ASSERT_TRUE(view_->HandleMessage(view_, kEditPaste, 0));
  EXPECT_EQ(GetText(), "bold plainbold");
  area_->SetSelection(10, 14);
  uint8_t face = 0;
  EXPECT_TRUE(area_->GetFace(&face));
  EXPECT_EQ(face, 1);
  area_->SetSelection(5, 10);
  EXPECT_TRUE(area_->GetFace(&face));
  EXPECT_EQ(face, 0);

  // The clipboard still holds "bold", four characters where three places are left, so the paste is
  // refused whole rather than cut. The command counts as handled all the same.
  const std::string nearlyFull(size_t(kTextAreaMaxLength - 3), 'a');
  SetText(nearlyFull);
  area_->SetSelection(0, 0);
  ASSERT_TRUE(view_->HandleMessage(view_, kEditPaste, 0));
  EXPECT_EQ(area_->GetLength(true), kTextAreaMaxLength - 3);
}

TEST_F(TextEditTest, APasteWithNothingToPasteBeepsAndChangesNothing) {
  SetText("kept");
  area_->SetModified(false);
  area_->SetSelection(4, 4);
  ClearClipboard();
  const int32_t beeps = BeepCount();
  ASSERT_TRUE(view_->HandleMessage(view_, kEditPaste, 0));
  EXPECT_EQ(GetText(), "kept");
  EXPECT_FALSE(area_->IsModified());
  EXPECT_EQ(BeepCount(), beeps + 1);
}

TEST_F(TextEditTest, ClearAndSelectAllCommands) {
  SetText("abcdef");
  area_->SetSelection(2, 2);
  // With nothing selected, clear removes the character after the caret, here the c at 2.
  ASSERT_TRUE(view_->HandleMessage(view_, kEditClear, 0));
  EXPECT_EQ(GetText(), "abdef");
  ASSERT_TRUE(view_->HandleMessage(view_, kEditSelectAll, 0));
  EXPECT_EQ(Selection(), Sel(0, 5));
  // Other messages go on up to the window.
  root_->messages.clear();
  view_->HandleMessage(view_, 8, 0);
  ASSERT_FALSE(root_->messages.empty());
  EXPECT_EQ(root_->messages.back().code, 8);
}

// Builds an encoded scrap from (start, face) pairs with the same font and size in each entry, so
// the face is what tells one run from the next. A run reaches to the start of the following one.
std::vector<uint8_t> ScrapOf(const std::vector<std::pair<int32_t, uint8_t>>& runs) {
  std::vector<StyleScrapEntry> entries;
  for (const auto& run : runs) {
    StyleScrapEntry e{};
    e.start = run.first;
    e.lineHeight = 14, e.ascent = 11;
    e.style.font = 0;
    e.style.face = run.second;
    e.style.size = 12;
    entries.push_back(e);
  }
  return EncodeStyleScrap(entries);
}

TEST_F(TextEditTest, AStyleScrapAppliesTheSameOnBothRoadsAndADamagedOneIsRefused) {
  const std::vector<uint8_t> scrap = ScrapOf({{0, 1}, {3, 2}});
  for (bool all : {true, false}) {
    SCOPED_TRACE(all ? "whole text" : "entry by entry");
    SetText("abcdef");
    // A styles-only change keeps the styles of the selection for Undo.
    area_->SetSelection(0, 6);
    EXPECT_TRUE(area_->ApplyStyleScrap(scrap.data(), int32_t(scrap.size()), all));
    uint8_t face = 0;
    area_->SetSelection(0, 3);
    EXPECT_TRUE(area_->GetFace(&face));
    EXPECT_EQ(face, 1);
    area_->SetSelection(3, 6);
    EXPECT_TRUE(area_->GetFace(&face));
    EXPECT_EQ(face, 2);
    area_->Undo();  // styles only: the text stays
    area_->SetSelection(0, 6);
    EXPECT_TRUE(area_->GetFace(&face));
    EXPECT_EQ(face, 0);
    EXPECT_EQ(GetText(), "abcdef");
  }
  // The count says 5 entries and a single byte follows it.
  const uint8_t damaged[] = {0x00, 0x05, 0x00};
  EXPECT_FALSE(area_->ApplyStyleScrap(damaged, int32_t(sizeof damaged), true));

  area_->SetSelection(0, 3);
  area_->SetItalic(true);
  // The caller owns the returned handle and has to dispose of it. The selection has one style, so
  // one entry comes back.
  Handle got = area_->GetStyleScrap();
  ASSERT_NE(got, nullptr);
  std::vector<StyleScrapEntry> entries;
  ASSERT_TRUE(DecodeStyleScrap(*got, gMemoryMgr->GetHandleSize(got), &entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].style.face, 2);
  gMemoryMgr->DisposeHandle(got);
}

TEST_F(TextEditTest, AStyleScrapIsUndoneOverTheWholeTextWhateverTheSelection) {
  const std::vector<uint8_t> scrap = ScrapOf({{0, 1}, {3, 2}});
  for (bool all : {true, false}) {
    SCOPED_TRACE(all ? "whole text" : "entry by entry");
    SetText("abcdef");
    area_->SelectAll();
    area_->SetPlain();  // a new text keeps the style of the last one
    // A bare caret selects no characters, so an undo that kept the styles of the selection alone
    // would miss both runs. The selection itself must come back to (2, 2) as well.
    area_->SetSelection(2, 2);
    ASSERT_TRUE(area_->ApplyStyleScrap(scrap.data(), int32_t(scrap.size()), all));
    ASSERT_TRUE(area_->HandlesUndo());
    area_->Undo();
    EXPECT_EQ(Selection(), Sel(2, 2));
    uint8_t face = 0xFF;
    area_->SetSelection(0, 6);
    EXPECT_TRUE(area_->GetFace(&face));
    EXPECT_EQ(face, 0) << "every entry's style is undone, not only the caret's";
    area_->Redo();
    area_->SetSelection(3, 6);
    EXPECT_TRUE(area_->GetFace(&face));
    EXPECT_EQ(face, 2);
  }
}

TEST_F(TextEditTest, TextBlocksCopyTheWholeTextOrTheSelection) {
  SetText("abcdef");
  area_->SetSelection(1, 4);
  for (bool all : {true, false}) {
    Handle block = area_->GetTextBlock(all);
    ASSERT_NE(block, nullptr);
    // The length is taken from the handle's size instead of looking for a terminator. Each call
    // makes a block that the caller disposes of.
    EXPECT_EQ(std::string(*block, size_t(gMemoryMgr->GetHandleSize(block))), all ? "abcdef" : "bcd");
    gMemoryMgr->DisposeHandle(block);
  }
  EXPECT_EQ(area_->GetLength(false), 3);
}

TEST_F(TextEditTest, SetSelectionClampsAndWritesDirectlyWhenNotFocused) {
  SetText("abcdef");
  area_->SetSelection(-4, 99);
  EXPECT_EQ(Selection(), Sel(0, 6));
  view_->LoseFocus(nullptr);
  ASSERT_FALSE(view_->IsFocused());
  area_->SetSelection(2, 4);
  EXPECT_EQ(Selection(), Sel(2, 4));
  area_->SetSelection(5, 3);  // reversed: left alone when written directly
  EXPECT_EQ(Selection(), Sel(2, 4));
  area_->MoveCaret(true);  // the end of the text stands for any start past it
  EXPECT_EQ(Selection(), Sel(6, 6));
}

TEST_F(TextEditTest, UndoIsOffWhileDisabled) {
  SetText("abc");
  area_->ClearUndo();
  area_->DisableUndo();
  EXPECT_FALSE(area_->IsUndoEnabled());
  area_->SetSelection(3, 3);
  ASSERT_EQ(Key('D'), 0);
  EXPECT_FALSE(area_->HandlesUndo());
  area_->Undo();
  EXPECT_EQ(GetText(), "abcd");
  area_->EnableUndo();
  EXPECT_TRUE(area_->IsUndoEnabled());
}

// A parent that deletes its text area when it hears of a change (a form
// whose handler closes the window): the area and its view touch nothing of
// themselves afterwards.
constexpr int32_t kChangedMessage = 4100;

class AreaDeletingParent : public VView {
 public:
  explicit AreaDeletingParent(VView* parent) : VView(parent, nullptr) {}
  ~AreaDeletingParent() override { Close(); }
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override {
    if (code != kChangedMessage || !victim || sender != victim) return VView::HandleMessage(sender, code, value);
    VTextEditArea* area = victim;
    // Cleared before the area is closed and deleted, so that a message sent meanwhile goes to the
    // base class and can't start a second deletion. The local pointer carries the area through the
    // two calls.
    victim = nullptr;
    ++deleted;
    area->Close();
    delete area;
    return true;
  }
  VTextEditArea* victim = nullptr;
  int32_t deleted = 0;
};

TEST_F(TextEditTest, AnAreaDeletedByItsParentOnANotificationIsLeftAlone) {
  // Declared before the resource file, so it is destroyed after it and the folder outlives the
  // file object.
  Sandbox sandbox;  // the resource file lives in a folder of the test's own
  auto* parent = new AreaDeletingParent(panel_);
  VStr<255> path;
  path.SetCString("C:\\text_edit_deleted.rsrc", 1);
  VResFile resources(&path, true);
  const std::vector<uint8_t> styl = ScrapOf({{0, 1}});
  resources.RemoveResource(FourCC("TEXT"), 128);
  resources.RemoveResource(FourCC("styl"), 128);
  resources.AddResource(FourCC("TEXT"), 128, nullptr, "abc", 3);
  resources.AddResource(FourCC("styl"), 128, nullptr, styl.data(), int32_t(styl.size()));
  VMacString z;
  z.SetFromBytes("z", 0, 1, kCharSetMac);
  // The answers differ once the area is gone: setting the text and loading return false, while
  // replacing a range returns true. The key cases ignore their argument because Key goes through
  // view_.
  const struct {
    const char* what;
    std::function<void(VTextEditArea*)> act;
  } cases[] = {
      {"typing", [&](VTextEditArea*) { Key('X'); }},
      {"backspace", [&](VTextEditArea*) { Key(win::VK_BACK); }},
      {"delete", [&](VTextEditArea*) { Key(win::VK_DELETE); }},
      {"undo", [&](VTextEditArea* area) { area->GetView()->HandleMessage(area->GetView(), kEditUndo, 0); }},
      {"setting the text", [&](VTextEditArea* area) { EXPECT_FALSE(area->SetTextBytes("new", 3, true)); }},
      {"the look font", [&](VTextEditArea* area) { area->UseLookFont(kEmptiedTextFontKind); }},
      {"replacing a range", [&](VTextEditArea* area) { EXPECT_TRUE(area->ReplaceRange(0, 1, &z)); }},
      {"loading", [&](VTextEditArea* area) { EXPECT_FALSE(area->LoadFromResource(&resources, FourCC("styl"), 128, true)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VTextEditArea* area = MakeArea(10, 10, 160, 100, parent);
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->SetTextBytes("abcdef", 6, true));
    area->SetSelection(3, 3);
    // The message and the victim are set once the text and selection are in place, so the deletion
    // comes from the action under test and not from the set-up.
    area->SetNotification(kChangedMessage);
    parent->victim = area;
    // The helpers send keys through view_, so it has to point at the new area's view for the
    // action. Afterwards that view must not be used, and view_ goes back to the fixture's own
    // before the next case.
    view_ = area->GetView();
    c.act(area);
    view_ = area_->GetView();
    EXPECT_EQ(parent->deleted, 1);
    parent->deleted = 0;
  }
  EXPECT_EQ(area_->GetView()->GetArea(), area_);
}

// A parent that turns undo off when it hears of a change, in the middle of
// the change that told it.
class UndoDisablingParent : public VView {
 public:
  explicit UndoDisablingParent(VView* parent) : VView(parent, nullptr) {}
  ~UndoDisablingParent() override { Close(); }
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override {
    // Turns undo off on each change message for as long as area is set. With area null the message
    // goes to the base class, which is how the test stops it.
    if (code != kChangedMessage || !area) return VView::HandleMessage(sender, code, value);
    area->DisableUndo();
    return true;
  }
  VTextEditArea* area = nullptr;
};

TEST_F(TextEditTest, UndoSwitchedOffInTheMiddleOfAChangeWorksAgainWhenSwitchedOn) {
  auto* parent = new UndoDisablingParent(panel_);
  VTextEditArea* area = MakeArea(10, 10, 160, 100, parent);
  ASSERT_NE(area, nullptr);
  area_ = area, view_ = area->GetView();
  SetText("old");
  area->SetNotification(kChangedMessage);
  parent->area = area;
  SetText("abc");  // the nested Clear tells the parent, which turns undo off
  EXPECT_FALSE(area->IsUndoEnabled());
  // The parent must stop listening before undo is switched on, or the typed key would notify it
  // and turn undo off again.
  parent->area = nullptr;
  area->EnableUndo();
  area->SetSelection(3, 3);
  ASSERT_EQ(Key('D'), 0);
  ASSERT_EQ(GetText(), "abcd");
  area->Undo();
  EXPECT_EQ(GetText(), "abc") << "the key is undone, not a change of before";
}

}  // namespace
