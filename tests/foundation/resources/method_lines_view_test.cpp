#include "foundation/resources/method_lines_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/events.h"
#include "platform/tbx/trap_table.h"
#include "platform/time/clock.h"
#include "platform/ui/input.h"
#include "platform/tbx/text_edit.h"
#include "platform/ui/clipboard_store.h"
#include "platform/testkit/sandbox.h"

namespace {

// A stand-in language: a line is its breakpoint number and 16-bit token codes.
// A stand-in debugger: breakpoints by number with their two flags.
struct Breakpoint {
  int16_t number;
  bool first, second;
};
// The service lambdas capture nothing, so what they read and record has to live at namespace
// scope. SetUp clears it for each test.
std::vector<Breakpoint> breakpoints;
std::vector<std::pair<int16_t, Rect>> icons;
std::vector<std::string> calls;
std::vector<int16_t> ownerCommands;
std::vector<std::string> tips;
bool inContext = true;
bool dialogAnswer = true;
// SetUp does not reset this, so numbers run on from test to test. The breakpoint test expects 40,
// 41 and 42 and so has to be the first to create breakpoints.
int16_t nextNumber = 40;

// Owns the port's bytes and the method record. The record's line handles are made by Method and
// freed in TearDown.
class MethodLines : public SandboxTest {
 protected:
  void SetUp() override {
    breakpoints.clear();
    icons.clear();
    ownerCommands.clear();
    tips.clear();
    ClearClipboard();
    calls.clear();
    inContext = true;
    dialogAnswer = true;
    MethodLinesServices s{};
    // A line under 4 bytes has nothing after its breakpoint number and answers 0.
    s.firstToken = [](Handle line) { return HandleByteSize(line) >= 4 ? int16_t(LoadLE16(*line + 2)) : int16_t(0); };
    // The two-byte number does not count: a line of 6 bytes holds (6 - 2) / 2 = 2 tokens.
    s.tokenCount = [](Handle line) { return int16_t((HandleByteSize(line) - 2) / 2); };
    // Token indexes start at 0. Each token's text ends in a blank, so codes 1 and 7 together read
    // "t1 t7 ", and the tests' character offsets rely on that.
    s.tokenText = [](void*, Handle line, int16_t i, Str255 text) {
      const std::string t = "t" + std::to_string(LoadLE16(*line + 2 + 2 * i)) + " ";
      text[0] = uint8_t(t.size());
      t.copy(reinterpret_cast<char*>(text + 1), t.size());
    };
    // An unknown number answers false and leaves both outputs unset; the view then draws no mark.
    s.breakpointFlags = [](int16_t n, bool* a, bool* b) {
      for (const Breakpoint& bp : breakpoints)
        if (bp.number == n) return *a = bp.first, *b = bp.second, true;
      return false;
    };
    s.isCurrentMethod = [](const MethodRecord*) { return true; };
    s.inCurrentContext = [](const MethodRecord*) { return inContext; };
    s.newBreakpoint = [](MethodRecord*, int16_t line, bool plain) {
      calls.push_back("new " + std::to_string(line) + (plain ? " plain" : " special"));
      breakpoints.push_back({nextNumber, false, false});
      return nextNumber++;
    };
    // The call is only logged and the entry stays in breakpoints, so tests judge a removal by the
    // number stored in the line.
    s.removeBreakpoint = [](int16_t n) { calls.push_back("remove " + std::to_string(n)); };
    s.breakpointDialog = [](int16_t n) {
      calls.push_back("dialog " + std::to_string(n));
      return dialogAnswer;
    };
    s.drawIcon = [](int16_t id, const Rect* box) { icons.push_back({id, *box}); };
    // The stand-in language reads "tN" words back as token N; anything else
    // does not parse.
    s.parseLine = [](void*, const uint8_t* text, int32_t length, OSErr* error) -> Handle {
      std::vector<int16_t> codes;
      const std::string line(reinterpret_cast<const char*>(text), size_t(length));
      size_t at = 0;
      // Skips runs of blanks, and with them the indent that the view puts in front of an edited
      // line.
      while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
        const size_t end = std::min(line.find(' ', at), line.size());
        // A word is t and at least one digit. The first character that is not a digit may be the
        // blank at end or nothing at all; one found before end spoils the word.
        if (line[at] != 't' || end == at + 1 || line.find_first_not_of("0123456789", at + 1) < end) {
          *error = -1;
          return nullptr;
        }
        codes.push_back(int16_t(std::stoi(line.substr(at + 1, end - at - 1))));
        at = end;
      }
      // The result holds token codes alone. The line's breakpoint number is put in front of them
      // when the view stores the edit.
      Handle h = AllocHandle(int32_t(codes.size() * 2));
      for (size_t i = 0; i < codes.size(); ++i) StoreLE16(*h + 2 * i, uint16_t(codes[i]));
      return h;
    };
    // A fake evaluation: token 7 has a value, a long one for token 8.
    s.evaluate = [](void*, const uint8_t* text, int32_t length, Str255 value) {
      // rfind with position 0 tests for a prefix, so "t7 " with its blank matches as well as "t7".
      // An empty value means there is nothing to show.
      const std::string e(reinterpret_cast<const char*>(text), size_t(length));
      const std::string v = e.rfind("t7", 0) == 0 ? "42" : e.rfind("t8", 0) == 0 ? std::string(100, 'v') : "";
      if (v.empty()) return false;
      value[0] = uint8_t(v.size());
      v.copy(reinterpret_cast<char*>(value + 1), v.size());
      return true;
    };
    s.showTip = [](ConstStringPtr text, const Rect*) { tips.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]); };
    s.ownerCommand = [](int16_t command) { ownerCommands.push_back(command); };
    InstallMethodLinesServices(&s);
    // Kept so that a test can copy the set, add a service and install it again.
    services_ = s;
    port_.assign(size_t(kPortRecordBytes), 0);
    OpenPortRecord(Port());
    SetCurrentPort(Port());
  }
  // Frees what is still in method_.lines, so a test that frees its lines itself must also empty
  // the vector.
  void TearDown() override {
    ClearClipboard();
    for (Handle h : method_.lines) FreeHandle(h);
    InstallMethodLinesServices(nullptr);
    SetCurrentPort(nullptr);
    ClosePortRecord(Port());
  }
  GrafPtr Port() { return reinterpret_cast<GrafPtr>(port_.data()); }
  // Lines as {breakpoint, first token}; a text area `rows` lines high.
  void Method(const std::vector<std::pair<int16_t, int16_t>>& lines, int16_t current, int16_t rows) {
    // Each line is 6 bytes: the number, the given token and a second token that is always 7, the
    // one with a short value. Lines are appended, so calling this twice on one record adds to it.
    for (auto [number, token] : lines) {
      Handle h = AllocHandle(6);
      StoreLE16(*h, uint16_t(number));
      StoreLE16(*h + 2, uint16_t(token));
      StoreLE16(*h + 4, 7);
      method_.lines.push_back(h);
    }
    method_.currentLine = current;
    // A view without a method can still tell the line height, which is needed here before the
    // rectangles exist.
    MethodLinesView probe(nullptr);
    const int16_t height = probe.LineHeight();
    method_.drawRect = Rect{0, 0, int16_t(rows * height), 300};
    // Text starts at 27. The strip to its left holds the break marks and the arrow, and the text
    // is 300 - 27 = 273 pixels wide.
    method_.textRect = Rect{0, 27, int16_t(rows * height), 300};
  }
  // The default h of 5 falls in the strip left of the text, where clicks concern breakpoints and
  // the arrow.
  Point RowPoint(const MethodLinesView& view, int16_t line, int16_t h = 5) {
    return Point{int16_t(view.RowTop(line) + 1), h};
  }
  int16_t LineNumber(int16_t line) { return int16_t(LoadLE16(*method_.lines[size_t(line - 1)])); }
  // A line's token codes after its breakpoint number.
  std::vector<int16_t> Tokens(int16_t line) {
    Handle h = method_.lines[size_t(line - 1)];
    std::vector<int16_t> codes;
    for (int32_t at = 2; at + 2 <= HandleByteSize(h); at += 2) codes.push_back(int16_t(LoadLE16(*h + at)));
    return codes;
  }
  static std::string TextOf(TextEditRecord* record) {
    Handle h = TextEditTextHandle(record);
    // Takes teLength characters from the text handle; with no text there the result is an empty
    // string.
    return h && *h ? std::string(*h, size_t(record->teLength)) : std::string();
  }
  static void Retype(TextEditRecord* record, const std::string& text) {
    // 0x7FFF reaches past the end of the lines used here, so the whole text is selected and the
    // insert takes its place.
    TextEditSelect(0, 0x7FFF, record);
    TextEditInsert(text.data(), int32_t(text.size()), record);
  }
  // A point on the line's row, that many pixels into its text.
  Point TextPoint(const MethodLinesView& view, int16_t line, const char* before) {
    // The font is set first because the text is measured in the port's current font. The 2 extra
    // pixels put the point inside the character that follows `before`.
    UseFontPrefs();
    return Point{int16_t(view.RowTop(line) + 2), int16_t(27 + MeasureTextRun(before, 0, int16_t(std::strlen(before))) + 2)};
  }

  std::vector<uint8_t> port_;
  MethodRecord method_;
  MethodLinesServices services_{};
};

TEST_F(MethodLines, EndLineIsARowAndCanHoldTheArrow) {
  Method({{0, 1}, {0, 1}, {0, 1}}, 4, 10);
  MethodLinesView view(&method_);
  EXPECT_EQ(view.kind, FourCC("code"));
  EXPECT_GT(view.LineHeight(), 5) << "metrics of the preferred font";
  EXPECT_EQ(view.lineCount, 4);
  EXPECT_EQ(view.visibleCount, 10);
  EXPECT_EQ(view.firstVisible, 0);
  EXPECT_EQ(view.vertical.maximum, 0);
  EXPECT_EQ(view.horizontal.maximum, 15000);
  view.DrawAll();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].first, kIconArrow);
  EXPECT_EQ(icons[0].second.top, view.RowTop(4) + 2);
  EXPECT_EQ(icons[0].second.left, 12);
}

TEST_F(MethodLines, LayoutCentresTheCurrentLineAndKeepsTheLastPageFull) {
  // Thirty lines and the end line make 31 rows, so with 10 visible the first row can be at most
  // 21. The first row is the current line less 5, kept within 0 and 21: 12 gives 7, 28 would give
  // 23 and is cut to 21.
  std::vector<std::pair<int16_t, int16_t>> lines(30, {0, 1});
  struct Case {
    int16_t current, first;
  } cases[] = {{1, 0}, {5, 0}, {12, 7}, {28, 21}, {31, 21}};
  for (const Case& c : cases) {
    // Method appends, so each case starts from an empty record and frees its own handles at the
    // end of the loop.
    method_ = MethodRecord{};
    Method(lines, c.current, 10);
    MethodLinesView view(&method_);
    EXPECT_EQ(view.firstVisible, c.first) << "current " << c.current;
    EXPECT_EQ(view.vertical.value, c.first);
    EXPECT_EQ(view.vertical.maximum, 21);
    for (Handle h : method_.lines) FreeHandle(h);
  }
  // The handles were freed in the loop; emptying the vector keeps TearDown from freeing them
  // again.
  method_.lines.clear();
}

TEST_F(MethodLines, BlocksIndentTheirLinesAndClosersStandAtTheOpenersLevel) {
  // tokens: 14 opens, 17 is a middle line (shown one less, no change),
  // 15 closes, 19 opens two, 21 closes two, 18 closing too far stays at 0.
  Method({{0, 14}, {0, 1}, {0, 17}, {0, 1}, {0, 15}, {0, 19}, {0, 1}, {0, 21}, {0, 18}, {0, 1}}, 1, 12);
  MethodLinesView view(&method_);
  const int16_t expected[] = {0, 1, 0, 1, 0, 0, 2, 0, 0, 0};
  for (int16_t n = 1; n <= 10; ++n) EXPECT_EQ(view.IndentLevel(n), expected[n - 1]) << "line " << n;
  EXPECT_EQ(view.IndentLevel(11), 0) << "end line";
}

TEST_F(MethodLines, VerticalScrollingStaysWithinTheLines) {
  Method(std::vector<std::pair<int16_t, int16_t>>(25, {0, 1}), 1, 10);
  MethodLinesView view(&method_);  // 26 rows, 10 visible: first 0..16
  // Each step starts where the one before it ended. A page is the 10 visible rows: from 1 to 11,
  // then 21 is cut to 16, and a page up from there gives 6.
  struct Step {
    int16_t part, thumb, first;
  } steps[] = {
      {kPartLineUp, 0, 0},    {kPartPageUp, 0, 0},    {kPartLineDown, 0, 1},  {kPartPageDown, 0, 11},
      {kPartPageDown, 0, 16}, {kPartLineDown, 0, 16}, {kPartPageDown, 0, 16}, {kPartPageUp, 0, 6},
      {kPartThumb, 99, 16},   {kPartThumb, -5, 0},    {kPartThumb, 3, 3},
  };
  for (const Step& s : steps) {
    // Carries the wanted row in for the thumb, and for each part brings back the row reached after
    // the limits are applied.
    int16_t position = s.thumb;
    EXPECT_TRUE(view.Scroll(s.part, &position, false));
    EXPECT_EQ(view.firstVisible, s.first) << "part " << s.part;
    EXPECT_EQ(position, s.first);
    EXPECT_EQ(view.vertical.value, s.first);
  }
}

TEST_F(MethodLines, HorizontalScrollingStaysWithinZeroAnd15000) {
  Method({{0, 1}}, 1, 5);
  MethodLinesView view(&method_);  // text area 273 pixels wide
  // A line step is 10 pixels and a page is the text width, so 10 + 273 = 283. From 14990 a page
  // would pass the limit and stops at 15000.
  struct Step {
    int16_t part, thumb, offset;
  } steps[] = {
      {kPartLineUp, 0, 0},        {kPartPageUp, 0, 0},     {kPartLineDown, 0, 10},
      {kPartPageDown, 0, 283},    {kPartThumb, 14990, 14990}, {kPartPageDown, 0, 15000},
      {kPartLineDown, 0, 15000},  {kPartThumb, 32000, 15000}, {kPartThumb, -1, 0},
  };
  for (const Step& s : steps) {
    int16_t position = s.thumb;
    EXPECT_TRUE(view.Scroll(s.part, &position, true));
    EXPECT_EQ(view.horizontalOffset, s.offset) << "part " << s.part;
    EXPECT_EQ(position, s.offset);
  }
}

TEST_F(MethodLines, BreakMarkIconFollowsTheBreakpointsFlags) {
  Method({{0, 1}}, 1, 5);
  MethodLinesView view(&method_);
  // Breakpoint 1 has both flags set and gets the first icon, so the first flag goes before the
  // second. Number 9 is not listed, and like 0 and the negative numbers it draws nothing.
  breakpoints = {{1, true, true}, {2, false, true}, {3, false, false}};
  struct Case {
    int16_t number, icon;
  } cases[] = {{1, kIconBreakFirst}, {2, kIconBreakSecond}, {3, kIconBreakPlain},
               {0, 0},              {-3, 0},              {-4, 0}, {9, 0}};
  for (const Case& c : cases) {
    icons.clear();
    view.DrawBreakMark(1, c.number);
    if (c.icon == 0) {
      EXPECT_TRUE(icons.empty()) << c.number;
    } else {
      ASSERT_EQ(icons.size(), 1u) << c.number;
      EXPECT_EQ(icons[0].first, c.icon);
    }
  }
}

TEST_F(MethodLines, ClickingTheMarkColumnSetsAndRemovesBreakpoints) {
  Method({{0, 1}, {5, 1}, {0, 1}}, 1, 6);
  breakpoints = {{5, false, false}};
  MethodLinesView view(&method_);

  icons.clear();
  view.ToggleBreakpoint(RowPoint(view, 2), 0);
  EXPECT_EQ(calls, std::vector<std::string>{"remove 5"});
  EXPECT_EQ(LineNumber(2), 0);
  EXPECT_TRUE(icons.empty()) << "the mark is erased, nothing drawn";

  calls.clear();
  view.ToggleBreakpoint(RowPoint(view, 1), 0);
  EXPECT_EQ(calls, std::vector<std::string>{"new 1 plain"});
  EXPECT_EQ(LineNumber(1), 40);
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].first, kIconBreakPlain);

  calls.clear();
  // The breakpoint is created before the dialog asks about it, so a refusal has to remove it again
  // and the line goes back to 0.
  dialogAnswer = false;
  view.ToggleBreakpoint(RowPoint(view, 3), kLinesModifierOption);
  EXPECT_EQ(calls, (std::vector<std::string>{"new 3 plain", "dialog 41", "remove 41"}));
  EXPECT_EQ(LineNumber(3), 0);

  calls.clear();
  // Row 4 is the end line, which has no handle to keep a number in, so the number goes to
  // endLineBreakpoint. With Control held the new breakpoint is special, and no dialog opens
  // although Option is down too.
  view.ToggleBreakpoint(RowPoint(view, 4), kLinesModifierOption | kLinesModifierControl);
  EXPECT_EQ(calls, std::vector<std::string>{"new 4 special"});
  EXPECT_EQ(method_.endLineBreakpoint, 42);

  calls.clear();
  // The dialog still answers no, but the breakpoint was there before the click and is kept. Only
  // one made by the same click is taken back.
  view.ToggleBreakpoint(RowPoint(view, 1), kLinesModifierOption);
  EXPECT_EQ(calls, std::vector<std::string>{"dialog 40"});
  EXPECT_EQ(LineNumber(1), 40);

  calls.clear();
  view.ToggleBreakpoint(RowPoint(view, 5), 0);
  inContext = false;
  view.ToggleBreakpoint(RowPoint(view, 1), 0);
  EXPECT_TRUE(calls.empty()) << "past the end line, or not in the current context";
  EXPECT_EQ(LineNumber(1), 40);
}

TEST_F(MethodLines, DraggingTheArrowMovesTheCurrentLineWhenItEnds) {
  Method(std::vector<std::pair<int16_t, int16_t>>(20, {0, 1}), 3, 10);
  MethodLinesView view(&method_);
  // The second argument says whether the drag has ended. Until then only the view's line moves and
  // the method keeps its 3.
  view.DragArrow(RowPoint(view, 6), false);
  EXPECT_EQ(view.currentLine, 6);
  EXPECT_EQ(method_.currentLine, 3);
  view.DragArrow(RowPoint(view, 5), true);
  EXPECT_EQ(method_.currentLine, 5);
  const int16_t before = view.firstVisible;
  view.DragArrow(Point{int16_t(method_.textRect.bottom - 1), 5}, true);
  EXPECT_EQ(view.firstVisible, before + 1) << "near the bottom it scrolls a line";
}

TEST_F(MethodLines, SizeTestNeedsTwentyPixelsEachWay) {
  Method({{0, 1}}, 1, 5);
  MethodLinesView view(&method_);
  struct Case {
    int16_t width, height;
    bool ok;
  } cases[] = {{20, 20, true}, {19, 40, false}, {40, 19, false}, {300, 300, true}};
  for (const Case& c : cases) {
    // The rectangle changes after the view was made, so the test passes only if the size is read
    // at the time of the call.
    method_.drawRect = Rect{0, 0, c.height, c.width};
    EXPECT_EQ(view.SizeAcceptable(), c.ok) << c.width << "x" << c.height;
  }
  // Without a method there is no rectangle to measure, and the answer is no.
  EXPECT_FALSE(MethodLinesView(nullptr).SizeAcceptable());
}

}  // namespace

namespace {

// The press is scripted through the button trap the view polls: it holds
// for `releaseAfter` polls, and at poll `moveAfter` the mouse moves by
// `shift` pixels. `during`, when set, runs at the first poll.
struct HeldPress {
  int32_t releaseAfter = 0;
  // Polls count from 1, so -1 is never reached and the mouse stays where it is.
  int32_t moveAfter = -1;
  int16_t shift = 0;
  // Set by MouseAt; the scripted move is measured from here.
  Point pressScreen{};
  int32_t polls = 0;
  void (*during)() = nullptr;
};
HeldPress press;
std::vector<MethodLinesView*> dragged;
// `during` is a plain function pointer and cannot capture a view, so the view it acts on is passed
// through this.
MethodLinesView* pressedView = nullptr;

class MethodLinesPress : public MethodLines {
 protected:
  void SetUp() override {
    MethodLines::SetUp();
    press = HeldPress{};
    dragged.clear();
    // The trap table outlasts the test, so the routine found here is kept and put back in
    // TearDown.
    saved_ = GetTrapRoutine(trap::kStillDown, TrapKind::kToolboxTrap);
    SetTrapRoutine(trap::kStillDown, TrapKind::kToolboxTrap, reinterpret_cast<TrapRoutine>(&StillDown));
  }
  void TearDown() override {
    SetTrapRoutine(trap::kStillDown, TrapKind::kToolboxTrap, saved_);
    pressedView = nullptr;
    MethodLines::TearDown();
  }
  // The hook runs first, then the move, then the answer, so a change made at a poll is in force
  // when the view goes on. With releaseAfter 0 the first poll already reports the button up. The
  // shift applies both across and down.
  static bool StillDown() {
    ++press.polls;
    if (press.polls == 1 && press.during) press.during();
    if (press.polls == press.moveAfter)
      win::SetCursorPos(press.pressScreen.h + press.shift, press.pressScreen.v + press.shift);
    return press.polls <= press.releaseAfter;
  }
  // Puts the mouse over a local point of the current port.
  static void MouseAt(Point local) {
    // With the cursor at screen 0, 0 the port reports that spot in its own coordinates, and
    // subtracting it turns a local point into a screen point. If the origin reads -10, local 5 is
    // screen 15.
    win::SetCursorPos(0, 0);
    Point origin{};
    GetMousePoint(&origin);
    press.pressScreen = Point{int16_t(local.v - origin.v), int16_t(local.h - origin.h)};
    win::SetCursorPos(press.pressScreen.h, press.pressScreen.v);
  }
  // Line 1 open with its first token "t1" selected, and a drag service.
  void OpenWithSelection(MethodLinesView& view) {
    ASSERT_TRUE(view.HandleCommand(kCommandEditLine));
    TextEditSelect(0, 2, view.EditRecord());
    // Starts from a copy of the full set, so token text and parsing go on working with the drag
    // service added.
    MethodLinesServices s = services_;
    s.dragText = [](MethodLinesView* v) { dragged.push_back(v); };
    InstallMethodLinesServices(&s);
  }
 private:
  TrapRoutine saved_ = nullptr;
};


TEST_F(MethodLines, EditingALineStoresItsParsedTokensOrLeavesItAsItWas) {
  Method({{0, 14}, {5, 1}, {0, 15}}, 2, 10);
  MethodLinesView view(&method_);
  view.showArrow = 0;
  EXPECT_FALSE(view.HandleCommand(kCommandEditLine)) << "only while the arrow shows";
  EXPECT_FALSE(view.editing);
  view.showArrow = 1;

  // 102 cancels: the line keeps its tokens and handle.
  Handle before = method_.lines[1];
  ASSERT_TRUE(view.HandleCommand(kCommandEditLine));
  ASSERT_NE(view.EditRecord(), nullptr);
  EXPECT_EQ(view.editedLine, 2);
  EXPECT_EQ(TextOf(view.EditRecord()), "  t1 t7 ") << "indented one level inside the block";
  Retype(view.EditRecord(), "t3 t4");
  EXPECT_TRUE(view.HandleCommand(kCommandCancelEdit));
  EXPECT_FALSE(view.editing);
  EXPECT_EQ(view.EditRecord(), nullptr);
  // The handle itself is compared, which shows that a cancel leaves the line's storage alone and
  // does not store an equal copy.
  EXPECT_EQ(method_.lines[1], before);
  EXPECT_EQ(Tokens(2), (std::vector<int16_t>{1, 7}));

  // Text that does not parse keeps the line open and unchanged.
  ASSERT_TRUE(view.HandleCommand(kCommandEditLine));
  Retype(view.EditRecord(), "t3 oops");
  EXPECT_FALSE(view.HandleCommand(kCommandEndEdit));
  EXPECT_TRUE(view.editing);
  EXPECT_EQ(Tokens(2), (std::vector<int16_t>{1, 7}));

  // 101 stores the parsed tokens behind the line's breakpoint number.
  Retype(view.EditRecord(), "  t3 t4 t9");
  // The two blanks of indent are dropped in parsing, and three tokens take the place of two, so
  // the stored line changes size.
  EXPECT_TRUE(view.HandleCommand(kCommandEndEdit));
  EXPECT_FALSE(view.editing);
  EXPECT_EQ(view.editedLine, -1);
  EXPECT_EQ(Tokens(2), (std::vector<int16_t>{3, 4, 9}));
  EXPECT_EQ(LineNumber(2), 5);
  EXPECT_FALSE(view.HandleCommand(kCommandEndEdit)) << "nothing open";
  EXPECT_FALSE(view.HandleCommand(kCommandCancelEdit));
}

TEST_F(MethodLines, CopyReplacesTheClipboardWithTheSelectedText) {
  Method({{0, 1}}, 1, 5);
  MethodLinesView view(&method_);
  EXPECT_FALSE(view.HandleCommand(kLinesCommandCopy)) << "no line open";
  ASSERT_EQ(WriteClipboard(2, FourCC("PICT"), "pp"), 0);
  ASSERT_TRUE(view.HandleCommand(kCommandEditLine));
  // The open line reads "t1 t7 ", so characters 3 to 5 are t7 without its blank.
  TextEditSelect(3, 5, view.EditRecord());
  EXPECT_TRUE(view.HandleCommand(kLinesCommandCopy));
  int32_t offset = 0;
  EXPECT_LE(ReadClipboard(nullptr, FourCC("PICT"), &offset), 0) << "the clipboard was emptied first";
  Handle copied = AllocHandle(0);
  // A successful read returns the length, here the two characters of t7.
  ASSERT_EQ(ReadClipboard(copied, FourCC("TEXT"), &offset), 2);
  EXPECT_EQ(std::string(*copied, 2), "t7");
  FreeHandle(copied);
}

TEST_F(MethodLines, ClicksOpenALineAndCommandClicksInTheSelectionGoToTheOwner) {
  Method({{0, 1}, {0, 2}, {0, 3}}, 1, 10);
  MethodLinesView view(&method_);
  EXPECT_FALSE(view.MouseDown(Point{int16_t(view.RowTop(2) + 2), 5}, 0)) << "the mark column is not text";
  EXPECT_EQ(view.CursorAt(Point{int16_t(view.RowTop(2) + 2), 5}), kCursorArrow);
  // The point lies just after the t of t2, so the caret may land on either side of the digit, at 1
  // or 2.
  const Point onT2 = TextPoint(view, 2, "t");
  EXPECT_EQ(view.CursorAt(onT2), kCursorText);
  EXPECT_TRUE(view.MouseDown(onT2, 0));
  EXPECT_TRUE(view.editing);
  EXPECT_EQ(view.editedLine, 2);
  ASSERT_NE(view.EditRecord(), nullptr);
  EXPECT_EQ(view.EditRecord()->selStart, view.EditRecord()->selEnd) << "the click placed the caret";
  EXPECT_GE(view.EditRecord()->selStart, 1);
  EXPECT_LE(view.EditRecord()->selStart, 2);

  TextEditSelect(0, 4, view.EditRecord());
  // The point falls inside the selected 0 to 4, which is what sends the command to the owner. A
  // plain click there would move the caret and lose the selection.
  EXPECT_TRUE(view.MouseDown(onT2, kLinesModifierCommand));
  EXPECT_EQ(ownerCommands, std::vector<int16_t>{kOwnerCommandSelection});
  EXPECT_EQ(view.EditRecord()->selEnd, 4) << "the selection stays";

  // A click on another line stores the open one first.
  Retype(view.EditRecord(), "t6");
  // The retyped text has to parse for this to work, because an edit that does not parse stays
  // open.
  EXPECT_TRUE(view.MouseDown(TextPoint(view, 3, "t"), 0));
  EXPECT_EQ(view.editedLine, 3);
  EXPECT_EQ(Tokens(2), std::vector<int16_t>{6});
}

TEST_F(MethodLines, ValueTipsShowTheTokenUnderTheMouseAndItsValue) {
  Method({{0, 1}}, 1, 5);
  MethodLinesView view(&method_);
  Str255 expression;
  Rect box{};
  // The text before the point ends inside the second token, so that token is the expression, with
  // the blank that tokenText adds. Its box starts right of 27 because another token stands before
  // it.
  ASSERT_TRUE(view.ExpressionAt(TextPoint(view, 1, "t1 t"), expression, &box));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(expression + 1), expression[0]), "t7 ");
  EXPECT_EQ(box.top, view.RowTop(1));
  EXPECT_GT(box.left, 27);
  EXPECT_FALSE(view.ExpressionAt(Point{int16_t(view.RowTop(1) + 2), 5}, expression, &box));

  view.ShowValueTip(TextPoint(view, 1, "t"));  // token 1: the evaluation shows nothing
  EXPECT_TRUE(tips.empty());
  view.ShowValueTip(TextPoint(view, 1, "t1 t"));
  ASSERT_EQ(tips.size(), 1u);
  // One of the two blanks belongs to the token's text and the other to the " = " that joins the
  // parts.
  EXPECT_EQ(tips[0], "t7  = 42");

  // In the open line's selection the selected text is the expression; the
  // value shows at most 64 characters.
  ASSERT_TRUE(view.HandleCommand(kCommandEditLine));
  Retype(view.EditRecord(), "t8 t1");
  TextEditSelect(0, 2, view.EditRecord());
  view.ShowValueTip(TextPoint(view, 1, ""));
  ASSERT_EQ(tips.size(), 2u);
  // A selection holds no blank of its own, so one stands before the sign here. The value is 100
  // characters long and is cut to 64.
  EXPECT_EQ(tips[1], "t8 = " + std::string(64, 'v'));
}

TEST_F(MethodLines, TheStyledModeDrawsLinesFromRecordsWithTokenStyles) {
  // This set replaces the one from SetUp and holds only what drawing a line needs.
  MethodLinesServices s{};
  s.tokenCount = [](Handle line) { return int16_t((HandleByteSize(line) - 2) / 2); };
  s.tokenText = [](void*, Handle line, int16_t i, Str255 text) {
    const std::string t = "t" + std::to_string(LoadLE16(*line + 2 + 2 * i)) + " ";
    text[0] = uint8_t(t.size());
    t.copy(reinterpret_cast<char*>(text + 1), t.size());
  };
  s.firstToken = [](Handle line) { return int16_t(LoadLE16(*line + 2)); };
  s.tokenStyle = [](void*, Handle line, int16_t i, TextStyleRun* run) {
    if (LoadLE16(*line + 2 + 2 * i) != 7) return false;
    run->style = 1;  // bold
    return true;
  };
  InstallMethodLinesServices(&s);
  Method({{0, 19}, {0, 19}, {0, 1}}, 1, 10);
  // This is a global, so it is set just for making and drawing the view and cleared before an
  // ASSERT can leave the test.
  StyledTextMode = 1;
  MethodLinesView view(&method_);
  view.DrawLine(3);
  StyledTextMode = 0;
  ASSERT_EQ(view.cachedLine, 3);
  ASSERT_NE(view.cachedRecord, nullptr);
  EXPECT_EQ(TextOf(view.cachedRecord), "    t1 t7 ") << "level 4 shows as two levels";
  // After four blanks of indent, characters 4 to 7 are "t1 " in the plain face and 7 to 10 are "t7
  // ", which tokenStyle made bold.
  struct Case {
    int16_t start, end;
    uint8_t face;
  } cases[] = {{4, 7, 0}, {7, 10, 1}};
  for (const Case& c : cases) {
    TextEditSelect(c.start, c.end, view.cachedRecord);
    // Asks about the face alone. The call answers true only when the face is the same over the
    // whole selection, so each range also proves where the style changes.
    int16_t mode = kTextEditFace;
    TextEditStyle style{};
    EXPECT_TRUE(TextEditContinuousStyle(&mode, &style, view.cachedRecord)) << c.start;
    EXPECT_EQ(style.face, c.face) << c.start;
  }
}

TEST_F(MethodLines, DragDataIsTheSelectedTextAsText) {
  Method({{0, 1}}, 1, 5);
  MethodLinesView view(&method_);
  EXPECT_EQ(view.DragData(FourCC("text")), nullptr) << "no line open";
  ASSERT_TRUE(view.HandleCommand(kCommandEditLine));
  TextEditSelect(3, 5, view.EditRecord());
  EXPECT_EQ(view.DragData(FourCC("PICT")), nullptr);
  // The drag type is lowercase text, unlike the TEXT used on the clipboard. The caller gets a
  // handle exactly as long as the selection and frees it.
  Handle data = view.DragData(FourCC("text"));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(*data, size_t(HandleByteSize(data))), "t7");
  FreeHandle(data);
}

TEST_F(MethodLinesPress, AClickInTheSelectionWaits29TicksForADrag) {
  // A press becomes a drag when the mouse moves three pixels before the wait is over; two are too
  // few, and a move at poll 31 comes too late. A hold of 40 polls outlasts the wait, so in those
  // cases the release plays no part.
  struct Case {
    const char* name;
    int32_t releaseAfter, moveAfter;
    int16_t shift;
    bool drag;
    bool waitedFull;
  } cases[] = {
      {"held still", 40, -1, 0, false, true},
      {"released at once", 0, -1, 0, false, false},
      {"moved three pixels", 40, 5, 3, true, false},
      {"moved two pixels", 40, 5, 2, false, true},
      {"moved after the wait", 40, 31, 3, false, true},
  };
  for (const Case& c : cases) {
    Method({{0, 1}}, 1, 5);
    MethodLinesView view(&method_);
    OpenWithSelection(view);
    // Reset before MouseAt, which stores the press position in the same record.
    press = HeldPress{};
    press.releaseAfter = c.releaseAfter, press.moveAfter = c.moveAfter, press.shift = c.shift;
    dragged.clear();
    const Point at = TextPoint(view, 1, "t");
    MouseAt(at);
    const uint32_t before = CurrentTicks();
    EXPECT_TRUE(view.MouseDown(at, 0)) << c.name;
    // The elapsed ticks show how the wait ended: a drag or a release cuts it short, and anything
    // else uses it up.
    const uint32_t waited = CurrentTicks() - before;
    EXPECT_EQ(dragged.size(), c.drag ? 1u : 0u) << c.name;
    if (c.waitedFull) EXPECT_GE(waited, kDragWaitTicks) << c.name;
    else EXPECT_LT(waited, kDragWaitTicks) << c.name;
    ASSERT_NE(view.EditRecord(), nullptr) << c.name;
    // The two cases that move without starting a drag skip the caret check, since the mouse is no
    // longer where it was pressed.
    if (c.drag) {
      EXPECT_EQ(view.EditRecord()->selEnd, 2) << c.name << ": a drag keeps the selection";
    } else if (c.moveAfter < 0) {
      EXPECT_EQ(view.EditRecord()->selStart, view.EditRecord()->selEnd) << c.name << ": the click placed the caret";
    }
    // Method appends, so each case gives its lines back and leaves the vector empty for the next
    // one and for TearDown.
    for (Handle h : method_.lines) FreeHandle(h);
    method_.lines.clear();
  }
}

TEST_F(MethodLinesPress, AnEditEndedWhileThePressIsWatchedIsNotClickedInto) {
  Method({{0, 1}}, 1, 5);
  MethodLinesView view(&method_);
  OpenWithSelection(view);
  pressedView = &view;
  press.releaseAfter = 40;
  // The cancel runs at the first poll, inside MouseDown itself. MouseDown therefore has to look
  // again for an open edit after the wait, because the record it started with is gone.
  press.during = [] { pressedView->HandleCommand(kCommandCancelEdit); };
  const Point at = TextPoint(view, 1, "t");
  MouseAt(at);
  EXPECT_TRUE(view.MouseDown(at, 0));
  EXPECT_EQ(view.EditRecord(), nullptr);
  EXPECT_FALSE(view.editing);
  EXPECT_TRUE(dragged.empty());
  EXPECT_EQ(Tokens(1), (std::vector<int16_t>{1, 7})) << "the line is as it was";
}

}  // namespace
