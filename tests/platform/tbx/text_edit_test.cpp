// Styled text-edit records: layout, keys and selection, styles, the style
// scrap over the clipboard, mouse tracking and drawing.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/text_edit.h"
#include "tests/platform/tbx/tbx_fixture.h"
#include "platform/testkit/golden_images.h"
#include "platform/time/clock.h"
#include "platform/ui/clipboard_store.h"

namespace {

constexpr RGBColor kBlack{0, 0, 0};
constexpr RGBColor kRed{0xFFFF, 0, 0};

class TextEditTest : public TbxTest {
 protected:
  void SetUp() override {
    TbxTest::SetUp();
    Rect bounds{0, 0, 120, 200};
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    GetCurrentWorld(&savedPort_, &savedDevice_);
    SetCurrentWorld(world_, nullptr);
    SetTextFont(21);
    SetTextSize(12);
    EraseRectArea(&bounds);
    memoryBefore_ = HandleMemoryInUse();
    te_ = Make(Rect{10, 10, 110, 190});
  }
  void TearDown() override {
    TextEditDispose(te_);
    for (TextEditRecord* other : others_) TextEditDispose(other);
    EXPECT_EQ(HandleMemoryInUse(), memoryBefore_);
    SetCurrentWorld(savedPort_, savedDevice_);
    DisposeOffscreenWorld(world_);
    ClearClipboard();
    TbxTest::TearDown();
  }
  static TextEditRecord* Make(Rect r) {
    TextEditRecord* te = TextEditNewStyled(&r, &r);
    EXPECT_NE(te, nullptr);
    return te;
  }
  TextEditRecord* Another(Rect r) {
    others_.push_back(Make(r));
    return others_.back();
  }
  static void SetText(TextEditRecord* te, const std::string& s) {
    TextEditSetText(s.data(), int32_t(s.size()), te);
  }
  static std::string Text(TextEditRecord* te) {
    Handle h = TextEditTextHandle(te);
    return std::string(*h, *h + te->teLength);
  }
  static int16_t Width(const std::string& s) { return MeasureTextRun(s.data(), 0, int16_t(s.size())); }
  static std::pair<int, int> Selection(TextEditRecord* te) { return {te->selStart, te->selEnd}; }
  static TextEditStyle StyleOf(TextEditRecord* te, int32_t offset) {
    int16_t mode = kTextEditAll;
    TextEditStyle s{};
    TextEditSelect(offset, offset + 1, te);
    TextEditContinuousStyle(&mode, &s, te);
    return s;
  }
  static void Style(TextEditRecord* te, int32_t a, int32_t b, int16_t mode, TextEditStyle s) {
    TextEditSelect(a, b, te);
    TextEditSetStyle(mode, &s, false, te);
  }
  gfx::Surface& Surface() { return *PortSurface(world_); }

  GrafPtr world_ = nullptr;
  GrafPtr savedPort_ = nullptr;
  DeviceHandle savedDevice_ = nullptr;
  TextEditRecord* te_ = nullptr;
  std::vector<TextEditRecord*> others_;
  int64_t memoryBefore_ = 0;
};

TEST_F(TextEditTest, WrapsAtWordsReturnsAndTheDestinationWidth) {
  // The destination holds "alpha beta " but not "alpha beta gamma".
  int16_t width = int16_t(Width("alpha beta ") + 4);
  te_->destRect.right = int16_t(te_->destRect.left + width);
  SetText(te_, "alpha beta gamma\rx");
  EXPECT_EQ(te_->nLines, 3);
  EXPECT_EQ(te_->lineStarts, (std::vector<int16_t>{0, 11, 17, 18}));

  // A word longer than a line breaks where it must; a final return opens an
  // empty last line.
  std::string word(40, 'm');
  SetText(te_, word + "\r");
  ASSERT_GE(te_->nLines, 3);
  EXPECT_EQ(te_->lineStarts.back(), 41);
  EXPECT_LE(Width(std::string(size_t(te_->lineStarts[1]), 'm')), width);
  EXPECT_GT(Width(std::string(size_t(te_->lineStarts[1]) + 1, 'm')), width);
  // A click past the end of a line lands after its last character: after the
  // word's last letter on a line broken mid-word, before the space a line
  // broken at a space ends with.
  int16_t past = int16_t(te_->destRect.right + 20);
  EXPECT_EQ(TextEditOffsetAt(Point{15, past}, te_), te_->lineStarts[1]);
  SetText(te_, "alpha beta gamma");
  EXPECT_EQ(TextEditOffsetAt(Point{15, past}, te_), 10);

  // A tab takes a space's width.
  SetText(te_, "a\tb");
  EXPECT_EQ(TextEditOffsetAt(Point{15, int16_t(te_->lineLefts[0] + Width("a b") + 1)}, te_), 3);

  // The empty text has no lines but an empty line's height.
  SetText(te_, "");
  EXPECT_EQ(te_->nLines, 0);
  FontInfo info{};
  GetFontMetrics(&info);
  EXPECT_EQ(TextEditLineHeight(0, 0, te_), info.ascent + info.descent + info.leading);
}

TEST_F(TextEditTest, ARecordThatBreaksOnlyAtReturnsIgnoresTheWidth) {
  te_->destRect.right = int16_t(te_->destRect.left + Width("alpha") + 2);
  te_->breakOnlyAtReturns = true;
  SetText(te_, "alpha beta gamma\rx");
  EXPECT_EQ(te_->lineStarts, (std::vector<int16_t>{0, 17, 18}));
}

TEST_F(TextEditTest, LineHeightsComeFromTheTallestRunAndAlignmentPlacesLines) {
  SetText(te_, "small\rBIG and small");
  int32_t plain = TextEditLineHeight(0, 0, te_);
  EXPECT_EQ(TextEditLineHeight(1, 1, te_), plain);
  Style(te_, 6, 9, kTextEditSize, TextEditStyle{0, 0, 0, 30, kBlack});
  TextEditRelayout(te_);
  EXPECT_EQ(TextEditLineHeight(0, 0, te_), plain);
  EXPECT_GT(TextEditLineHeight(1, 1, te_), plain * 2);
  EXPECT_EQ(TextEditLineHeight(0, 1, te_), plain + TextEditLineHeight(1, 1, te_));
  EXPECT_EQ(TextEditLineHeight(0, 99, te_), TextEditLineHeight(0, 1, te_));

  SetText(te_, "ab");
  int16_t used = Width("ab");
  int16_t room = int16_t(te_->destRect.right - te_->destRect.left);
  struct Case {
    int16_t just;
    int16_t left;
  } cases[] = {{kTextEditAlignLeft, te_->destRect.left},
               {kTextEditAlignCentre, int16_t(te_->destRect.left + (room - used) / 2)},
               {kTextEditAlignRight, int16_t(te_->destRect.left + room - used)}};
  for (const Case& c : cases) {
    TextEditSetAlignment(c.just, te_);
    EXPECT_EQ(te_->lineLefts[0], c.left) << c.just;
    // A click at the line's first pixel lands before its first character.
    EXPECT_EQ(TextEditOffsetAt(Point{15, c.left}, te_), 0) << c.just;
    EXPECT_EQ(TextEditOffsetAt(Point{15, int16_t(c.left + used + 3)}, te_), 2) << c.just;
  }
}

TEST_F(TextEditTest, KeysEditAndMoveTheCaret) {
  for (char c : std::string("hello")) TextEditKey(c, te_);
  EXPECT_EQ(Text(te_), "hello");
  TextEditKey(kTextEditBackspace, te_);
  TextEditKey(kTextEditLeft, te_);
  TextEditKey(kTextEditReturn, te_);
  EXPECT_EQ(Text(te_), "hel\rl");
  EXPECT_EQ(Selection(te_), std::make_pair(4, 4));
  EXPECT_EQ(te_->nLines, 2);
  TextEditKey(kTextEditUp, te_);
  EXPECT_EQ(Selection(te_), std::make_pair(0, 0));
  TextEditKey(kTextEditDown, te_);
  EXPECT_EQ(Selection(te_), std::make_pair(4, 4));
  TextEditKey(kTextEditDown, te_);  // past the last line: the end
  EXPECT_EQ(Selection(te_), std::make_pair(5, 5));
  TextEditKey(kTextEditRight, te_);  // the end stays the end
  EXPECT_EQ(Selection(te_), std::make_pair(5, 5));
  // A key with a selection replaces it; arrows collapse it; control
  // characters type nothing.
  TextEditSelect(1, 3, te_);
  TextEditKey(kTextEditLeft, te_);
  EXPECT_EQ(Selection(te_), std::make_pair(1, 1));
  TextEditSelect(1, 3, te_);
  TextEditKey('X', te_);
  TextEditKey(3, te_);
  EXPECT_EQ(Text(te_), "hX\rl");
  TextEditKey(int16_t(int8_t(0xE9)), te_);  // a signed char still types its byte
  EXPECT_EQ(Text(te_), "hX\xE9\rl");
  TextEditKey(kTextEditBackspace, te_);
  TextEditSelect(-4, 0x7FFF, te_);
  EXPECT_EQ(Selection(te_), std::make_pair(0, 4));
  TextEditDelete(te_);
  EXPECT_EQ(Text(te_), "");
  EXPECT_EQ(Selection(te_), std::make_pair(0, 0));

  // Selection fields written directly are brought back inside the text.
  SetText(te_, "abc");
  te_->selStart = 2;
  te_->selEnd = 900;
  ASSERT_EQ(0, TextEditCopy(te_));
  Handle h = AllocEmptyHandle();
  int32_t offset = 0;
  EXPECT_EQ(ReadClipboard(h, FourCC("TEXT"), &offset), 1);
  EXPECT_EQ(**h, 'c');
  FreeHandle(h);
  te_->selStart = 3;
  te_->selEnd = 1;
  TextEditDelete(te_);
  EXPECT_EQ(Text(te_), "a");
}

TEST_F(TextEditTest, TextStopsAtTheLongestLengthWithABeep) {
  std::string full(size_t(kTextEditMaxLength) - 1, 'a');
  SetText(te_, full);
  int32_t beeps = BeepCount();
  TextEditInsert("xyz", 3, te_);  // one fits
  EXPECT_EQ(te_->teLength, kTextEditMaxLength);
  EXPECT_EQ(BeepCount(), beeps + 1);
  TextEditKey('q', te_);
  EXPECT_EQ(te_->teLength, kTextEditMaxLength);
  EXPECT_EQ(Text(te_).substr(size_t(kTextEditMaxLength) - 2), "ax");
  // With one character selected a key replaces it.
  TextEditSelect(0, 1, te_);
  TextEditKey('q', te_);
  EXPECT_EQ(Text(te_)[0], 'q');
}

TEST_F(TextEditTest, LongTextsMeasureAndWrapToTheirEnd) {
  // One run far wider than 32,767 pixels: every character keeps its width,
  // so the end of the text wraps like its start.
  std::string text(size_t(kTextEditMaxLength), 'm');
  SetText(te_, text);
  int16_t m = Width("m");
  ASSERT_GT(m, 0);
  EXPECT_EQ(te_->charWidths.back(), m);
  int32_t perLine = te_->lineStarts[1];
  EXPECT_EQ(te_->nLines, (kTextEditMaxLength + perLine - 1) / perLine);
  EXPECT_EQ(TextEditLineHeight(0, te_->nLines - 1, te_), int32_t(te_->nLines) * TextEditLineHeight(0, 0, te_));

  // Spaces hang past a line's end: a caret after thousands of them stays
  // inside 16 bits instead of wrapping round to the left.
  SetText(te_, "a" + std::string(20000, ' ') + "b");
  TextEditActivate(te_);
  TextEditSelect(20001, 20001, te_);
  TextEditKey(kTextEditLeft, te_);
  EXPECT_GE(te_->selRect.left, te_->destRect.left);
}

TEST_F(TextEditTest, EditsKeepWidthsAsAFreshMeasureGivesThem) {
  // Edits measure only what they put in; a style change measures it all
  // again. The two must agree after any mix of keys and styles.
  SetText(te_, "plain bold plain");
  Style(te_, 6, 10, kTextEditAll, TextEditStyle{22, 1, 0, 18, kRed});
  TextEditSelect(10, 10, te_);
  TextEditKey('W', te_);  // takes the bold run's style
  TextEditKey(kTextEditTab, te_);
  TextEditKey(kTextEditReturn, te_);
  TextEditSelect(3, 8, te_);
  TextEditKey('i', te_);
  TextEditStyle italic{0, 2, 0, 9, kBlack};
  TextEditSetStyle(kTextEditAll, &italic, false, te_);  // a style at the caret
  TextEditKey('x', te_);
  TextEditKey(kTextEditBackspace, te_);
  TextEditKey('y', te_);
  std::vector<int16_t> kept = te_->charWidths;
  std::vector<int16_t> starts = te_->lineStarts;
  TextEditSelect(0, 1, te_);
  TextEditSetStyle(0, &italic, false, te_);  // changes nothing, measures all
  EXPECT_EQ(te_->charWidths, kept);
  EXPECT_EQ(te_->lineStarts, starts);
}

TEST_F(TextEditTest, StyleModesChangeOnlyTheirPart) {
  SetText(te_, "abcdef");
  TextEditStyle base = StyleOf(te_, 0);
  TextEditStyle with{22, 1, 0, 18, kRed};
  struct Case {
    int16_t mode;
    TextEditStyle expect;
  } cases[] = {
      {kTextEditFont, {22, base.face, 0, base.size, base.color}},
      {kTextEditFace, {base.font, 1, 0, base.size, base.color}},
      {kTextEditSize, {base.font, base.face, 0, 18, base.color}},
      {kTextEditColor, {base.font, base.face, 0, base.size, kRed}},
      {kTextEditAll, with},
  };
  for (const Case& c : cases) {
    SetText(te_, "abcdef");
    Style(te_, 0, 6, kTextEditAll, base);
    Style(te_, 2, 4, c.mode, with);
    EXPECT_EQ(StyleOf(te_, 2), c.expect) << c.mode;
    EXPECT_EQ(StyleOf(te_, 3), c.expect) << c.mode;
    EXPECT_EQ(StyleOf(te_, 1), base) << c.mode;
    EXPECT_EQ(StyleOf(te_, 4), base) << c.mode;
  }
  // Runs of one style merge back, and the table keeps only used styles.
  Style(te_, 2, 4, kTextEditAll, base);
  EXPECT_EQ(te_->runs.size(), 1u);
  EXPECT_EQ(te_->styleTable.size(), 1u);
  // Measuring and drawing other styles leave the port's own text state.
  Style(te_, 0, 3, kTextEditAll, with);
  TextEditActivate(te_);
  EXPECT_EQ(CurrentPort(), world_);
  EXPECT_EQ(world_->textFont, 21);
  EXPECT_EQ(world_->textSize, 12);
  EXPECT_EQ(world_->textFace, 0);
}

TEST_F(TextEditTest, ToggledFaceIsAddedOnPartAndRemovedThroughout) {
  SetText(te_, "abcdef");
  TextEditStyle bold{0, 1, 0, 0, kBlack};
  Style(te_, 0, 2, kTextEditFace, bold);
  // Bold on part of (0, 4): added to all of it.
  Style(te_, 0, 4, kTextEditFace | kTextEditToggleFace, bold);
  EXPECT_EQ(StyleOf(te_, 3).face, 1);
  // Bold throughout: removed; other bits stay.
  Style(te_, 1, 2, kTextEditFace, TextEditStyle{0, 3, 0, 0, kBlack});
  Style(te_, 0, 4, kTextEditFace | kTextEditToggleFace, bold);
  EXPECT_EQ(StyleOf(te_, 0).face, 0);
  EXPECT_EQ(StyleOf(te_, 1).face, 2);
  EXPECT_EQ(StyleOf(te_, 3).face, 0);
}

TEST_F(TextEditTest, ContinuousStyleAnswersWhatIsTheSameThroughout) {
  SetText(te_, "abcdef");
  Style(te_, 3, 6, kTextEditFont | kTextEditFace, TextEditStyle{22, 1, 0, 0, kBlack});
  Style(te_, 0, 6, kTextEditSize, TextEditStyle{0, 0, 0, 14, kBlack});
  TextEditSelect(1, 5, te_);
  int16_t mode = kTextEditAll;
  TextEditStyle s{};
  EXPECT_FALSE(TextEditContinuousStyle(&mode, &s, te_));
  EXPECT_EQ(mode, kTextEditSize | kTextEditColor);
  EXPECT_EQ(s.size, 14);
  mode = kTextEditSize;
  EXPECT_TRUE(TextEditContinuousStyle(&mode, &s, te_));
  // An empty selection answers the style before the caret, and a style set
  // there is what the next key types.
  TextEditSelect(4, 4, te_);
  mode = kTextEditFont;
  EXPECT_TRUE(TextEditContinuousStyle(&mode, &s, te_));
  EXPECT_EQ(s.font, 22);
  TextEditStyle red{0, 0, 0, 0, kRed};
  TextEditSetStyle(kTextEditColor, &red, false, te_);
  TextEditKey('z', te_);
  EXPECT_EQ(StyleOf(te_, 4).color.red, 0xFFFF);
  EXPECT_EQ(StyleOf(te_, 5).color.red, 0);
}

TEST_F(TextEditTest, StyleScrapHasItsExactBytes) {
  std::vector<StyleScrapEntry> entries = {
      {0, 15, 12, {21, 1, 0, 12, {0x1234, 0x5678, 0x9ABC}}},
      {0x10203, 20, 16, {22, 6, 0, 18, {0, 0, 0xFFFF}}},
  };
  std::vector<uint8_t> bytes = EncodeStyleScrap(entries);
  const std::vector<uint8_t> first = {0x00, 0x02, 0, 0, 0, 0, 0, 15, 0, 12, 0, 21, 1, 0, 0, 12,
                                      0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
  ASSERT_EQ(bytes.size(), 42u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 22), first);
  EXPECT_EQ(LoadBE32(bytes.data() + 22), 0x10203u);
  std::vector<StyleScrapEntry> back;
  ASSERT_TRUE(DecodeStyleScrap(bytes.data(), int32_t(bytes.size()), &back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].start, 0x10203);
  EXPECT_EQ(back[1].style, entries[1].style);
  EXPECT_EQ(back[0].lineHeight, 15);
}

TEST_F(TextEditTest, DamagedStyleScrapIsRefused) {
  std::vector<uint8_t> good = EncodeStyleScrap({{0, 15, 12, {21, 1, 0, 12, kRed}}});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"one byte", {0}},
      {"count past the data", {0x00, 0x02}},
      {"negative count", {0xFF, 0xFF}},
      {"short entry", std::vector<uint8_t>(good.begin(), good.end() - 1)},
  };
  SetText(te_, "abc");
  for (const Case& c : cases) {
    std::vector<StyleScrapEntry> out{{}};
    EXPECT_FALSE(DecodeStyleScrap(c.bytes.data(), int32_t(c.bytes.size()), &out)) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
    Handle h = AllocHandle(int32_t(c.bytes.size()));
    if (!c.bytes.empty()) std::memcpy(*h, c.bytes.data(), c.bytes.size());
    TextEditApplyStyleScrap(0, 3, h, true, te_);
    FreeHandle(h);
    EXPECT_EQ(te_->runs.size(), 1u) << c.what;
    EXPECT_EQ(StyleOf(te_, 0).face, 0) << c.what;
  }
  // Pasting with a damaged 'styl' pastes the text in the caret's style.
  ClearClipboard();
  ASSERT_EQ(WriteClipboard(2, FourCC("TEXT"), "xy"), 0);
  ASSERT_EQ(WriteClipboard(2, FourCC("styl"), "\x00\x05"), 0);
  TextEditSelect(3, 3, te_);
  ASSERT_EQ(0, TextEditStylePaste(te_));
  EXPECT_EQ(Text(te_), "abcxy");
  EXPECT_EQ(te_->runs.size(), 1u);
}

TEST_F(TextEditTest, StyledTextRoundTripsThroughTheClipboard) {
  SetText(te_, "one two three");
  Style(te_, 4, 7, kTextEditAll, TextEditStyle{22, 1, 0, 18, kRed});
  TextEditSelect(2, 9, te_);  // "e two t"
  ASSERT_EQ(0, TextEditCopy(te_));
  Handle h = AllocEmptyHandle();
  int32_t offset = 0;
  ASSERT_EQ(ReadClipboard(h, FourCC("TEXT"), &offset), 7);
  EXPECT_EQ(std::string(*h, *h + 7), "e two t");
  int32_t n = ReadClipboard(h, FourCC("styl"), &offset);
  std::vector<StyleScrapEntry> entries;
  ASSERT_TRUE(DecodeStyleScrap(*h, n, &entries));
  FreeHandle(h);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].start, 0);
  EXPECT_EQ(entries[1].start, 2);  // starts count from the selection
  EXPECT_EQ(entries[2].start, 5);
  EXPECT_EQ(entries[1].style.font, 22);
  EXPECT_GT(entries[1].lineHeight, entries[0].lineHeight);

  TextEditRecord* other = Another(Rect{0, 0, 50, 100});
  SetText(other, "[]");
  TextEditSelect(1, 1, other);
  ASSERT_EQ(0, TextEditStylePaste(other));
  EXPECT_EQ(Text(other), "[e two t]");
  EXPECT_EQ(Selection(other), std::make_pair(8, 8));
  EXPECT_EQ(StyleOf(other, 3), (TextEditStyle{22, 1, 0, 18, kRed}));
  EXPECT_EQ(StyleOf(other, 2).font, StyleOf(other, 0).font);
  EXPECT_EQ(StyleOf(other, 6).font, StyleOf(other, 0).font);
  // Plain paste takes the caret's style; cut removes what it copies.
  TextEditSelect(0, 0, other);
  ASSERT_EQ(0, TextEditPaste(other));
  EXPECT_EQ(Text(other), "e two t[e two t]");
  EXPECT_EQ(StyleOf(other, 3), StyleOf(other, 0));
  TextEditSelect(0, 7, te_);
  ASSERT_EQ(0, TextEditCut(te_));
  EXPECT_EQ(Text(te_), " three");
  h = AllocEmptyHandle();
  EXPECT_EQ(ReadClipboard(h, FourCC("TEXT"), &offset), 7);
  FreeHandle(h);
}

TEST_F(TextEditTest, ClipboardFailuresAreAnsweredAndChangeNothing) {
  SetText(te_, "keep");
  TextEditSelect(1, 3, te_);
  ClearClipboard();
  EXPECT_EQ(TextEditPaste(te_), -102);
  EXPECT_EQ(TextEditStylePaste(te_), -102);
  EXPECT_EQ(Text(te_), "keep");

  // Reading the clipboard needs memory: without it the paste says so.
  std::string big(4000, 'b');
  ASSERT_EQ(WriteClipboard(int32_t(big.size()), FourCC("TEXT"), big.data()), 0);
  SetMemoryBudget(MemoryInUse() + 100);
  OSErr err = TextEditStylePaste(te_);
  SetMemoryBudget(-1);
  EXPECT_EQ(err, -108);
  EXPECT_EQ(Text(te_), "keep");
  EXPECT_EQ(Selection(te_), std::make_pair(1, 3));

  EXPECT_EQ(TextEditCopy(te_), 0);
  EXPECT_EQ(TextEditCut(te_), 0);
  EXPECT_EQ(Text(te_), "kp");
}

TEST_F(TextEditTest, ApplyingAStyleScrapRestoresTheRuns) {
  SetText(te_, "abcdef");
  Style(te_, 1, 3, kTextEditAll, TextEditStyle{22, 2, 0, 9, kRed});
  TextEditSelect(0, 0x7FFF, te_);
  Handle scrap = TextEditStyleScrap(te_);
  ASSERT_NE(scrap, nullptr);
  Style(te_, 0, 6, kTextEditAll, StyleOf(te_, 0));
  ASSERT_EQ(te_->runs.size(), 1u);
  TextEditApplyStyleScrap(0, 0x7FFF, scrap, false, te_);
  FreeHandle(scrap);
  EXPECT_EQ(te_->runs.size(), 3u);
  EXPECT_EQ(StyleOf(te_, 2), (TextEditStyle{22, 2, 0, 9, kRed}));
  EXPECT_EQ(StyleOf(te_, 3).font, StyleOf(te_, 0).font);

  // At the caret a scrap gives back the style typed next, as undoing a
  // style set there needs; so in an empty text.
  for (const std::string text : {"abc", ""}) {
    SetText(te_, text);
    int32_t end = int32_t(text.size());
    TextEditSelect(end, end, te_);
    Handle before = TextEditStyleScrap(te_);
    ASSERT_NE(before, nullptr);
    TextEditStyle bold{0, 1, 0, 0, kBlack};
    TextEditSetStyle(kTextEditFace, &bold, false, te_);
    TextEditApplyStyleScrap(end, end, before, false, te_);
    FreeHandle(before);
    TextEditKey('d', te_);
    EXPECT_EQ(StyleOf(te_, end).face, 0) << text;
  }
}

// A record in a window at global (100, 100), for scripted mouse input.
class TextEditMouseTest : public TextEditTest {
 protected:
  void SetUp() override {
    TextEditTest::SetUp();
    window_ = Document(Rect{100, 100, 300, 300});
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&window_->port);
    SetTextFont(21);
    SetTextSize(12);
    te_ = Another(Rect{10, 10, 110, 190});
    SetCurrentPort(saved);
    SetText(te_, "alpha beta gamma");
  }
  void TearDown() override {
    DisposeWindowRecord(window_);
    TextEditTest::TearDown();
  }
  int16_t XOf(int32_t offset) {
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&window_->port);
    int16_t x = int16_t(te_->lineLefts[0] + Width(Text(te_).substr(0, size_t(offset))));
    SetCurrentPort(saved);
    return x;
  }
  static constexpr int16_t kY = 15;
  static win::POINT Screen(int16_t h) { return GlobalToScreen(Point{int16_t(kY + 100), int16_t(h + 100)}); }
  void Press(int16_t h) { input_.Press(Screen(h).x, Screen(h).y); }
  void Move(int16_t h) { input_.MoveTo(Screen(h).x, Screen(h).y); }
  void Release(int16_t h) { input_.Release(Screen(h).x, Screen(h).y); }
  // Takes the press from the queue and tracks it, as a program would.
  void Track(int16_t h, bool extend) {
    EventRecord e;
    ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &e, 0, nullptr));
    TextEditClick(Point{kY, h}, extend, te_);
    DiscardEvents(EventMaskOf(kMouseUp));
  }

  WindowPtr window_ = nullptr;
  TextEditRecord* te_ = nullptr;  // the window's record
};

TEST_F(TextEditMouseTest, DragsDoubleClicksAndShiftClicksSelect) {
  // Press before "b", drag to after "gam", release.
  Press(XOf(6));
  Move(XOf(9));
  Move(XOf(14));
  Release(XOf(14));
  Track(XOf(6), false);
  EXPECT_EQ(Selection(te_), std::make_pair(6, 14));

  // Shift-click extends from the far end.
  Press(XOf(2));
  Release(XOf(2));
  Track(XOf(2), true);
  EXPECT_EQ(Selection(te_), std::make_pair(2, 14));

  // A double click selects the word; dragging on grows it by words.
  AdvanceClock(int64_t(DoubleClickTicks() + 5) * 16667);
  Press(XOf(12));
  Release(XOf(12));
  Track(XOf(12), false);
  EXPECT_EQ(Selection(te_), std::make_pair(12, 12));
  Press(XOf(12));
  Move(XOf(8));
  Release(XOf(8));
  Track(XOf(12), false);
  EXPECT_EQ(Selection(te_), std::make_pair(6, 16));
}

int gLoopCalls = 0;
bool StopAtSecondPoll(TextEditRecord*) { return ++gLoopCalls < 2; }

TEST_F(TextEditMouseTest, ClickLoopRunsEachPollAndCanEndTracking) {
  gLoopCalls = 0;
  TextEditSetClickLoop(StopAtSecondPoll, te_);
  Press(XOf(0));
  Move(XOf(3));
  Move(XOf(8));
  Release(XOf(8));
  Track(XOf(0), false);
  EXPECT_EQ(gLoopCalls, 2);
  EXPECT_EQ(Selection(te_), std::make_pair(0, 3));  // the second move was never followed
  WaitMouseRelease();
}

TEST_F(TextEditTest, CaretBlinksOnIdleAndSelectionViewScrolls) {
  SetText(te_, "ab");
  TextEditSelect(1, 1, te_);
  TextEditActivate(te_);
  int16_t x = int16_t(te_->lineLefts[0] + Width("a") - 1);
  auto caretPixel = [&] { return Surface().PixelAt(x, te_->destRect.top + 2) & 0xFFFFFF; };
  EXPECT_EQ(caretPixel(), 0u);
  AdvanceClock(10 * 16667);
  TextEditIdle(te_);
  EXPECT_EQ(caretPixel(), 0u);  // too soon
  AdvanceClock(30 * 16667);
  TextEditIdle(te_);
  EXPECT_EQ(caretPixel(), 0xFFFFFFu);
  EXPECT_FALSE(te_->caretShown);
  TextEditDeactivate(te_);
  AdvanceClock(40 * 16667);
  TextEditIdle(te_);
  EXPECT_EQ(caretPixel(), 0xFFFFFFu);

  // Auto-view brings a caret below the view up into it.
  te_->viewRect.bottom = int16_t(te_->viewRect.top + 30);
  std::string lines = "1\r2\r3\r4\r5\r6";
  SetText(te_, lines);
  TextEditSelView(te_);
  EXPECT_EQ(te_->destRect.top, 10);  // auto-view is off
  TextEditAutoView(true, te_);
  TextEditSelView(te_);
  int32_t line = te_->nLines - 1;
  EXPECT_EQ(te_->destRect.top + te_->lineTops[size_t(line)] + te_->lineHeights[size_t(line)],
            te_->viewRect.bottom);
  TextEditSelect(0, 0, te_);
  TextEditSelView(te_);
  EXPECT_EQ(te_->destRect.top, te_->viewRect.top);
}

TEST_F(TextEditTest, StyledRecordWithASelectionDraws) {
  Rect all{0, 0, 120, 200};
  SetText(te_, "Plain, bold and red,\rsome large text that wraps at the edge.");
  Style(te_, 7, 11, kTextEditFace, TextEditStyle{0, 1, 0, 0, kBlack});
  Style(te_, 16, 19, kTextEditColor, TextEditStyle{0, 0, 0, 0, kRed});
  Style(te_, 26, 31, kTextEditSize | kTextEditFont, TextEditStyle{20, 0, 0, 20, kBlack});
  TextEditSetAlignment(kTextEditAlignCentre, te_);
  TextEditActivate(te_);
  TextEditSelect(12, 30, te_);
  TextEditUpdate(&all, te_);
  EXPECT_TRUE(testkit::MatchesGolden(Surface(), QZ_TBX_GOLDEN, QZ_TBX_IMAGES, "text_edit_styled",
                                     testkit::GoldenOptions{16, 40}));
}

}  // namespace
