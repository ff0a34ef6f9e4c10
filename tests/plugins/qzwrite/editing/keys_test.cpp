// The editing view's keys on a document: caret moves and selection changes,
// line and paragraph moves, deletion, paragraph ends, breaks, tabs and
// typing, what is left to others, a blocked document, page pictures, the
// event methods' and style sheets' turn first, and the typing undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/qzwrite/model/qzwrite_page_pictures.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"
#include "tests/plugins/qzwrite/editing/editing_fixture.h"

namespace qzwrite_keys_test {

using S = InputScript;
// The shorthands are or-ed together in the tables, so kCmd | kShift stands for one key pressed
// with both held.
constexpr uint32_t kCmd = S::kControl, kShift = S::kShift;

// One key on a fresh document: the selection before (with the start as the
// active end or not), the key, the answer, the selection after, the text
// after (null: unchanged) and the beeps.
struct KeyCase {
  // Shown by SCOPED_TRACE, so a failing row can be told apart from the others run by the same
  // loop.
  const char* name;
  int32_t s, e;
  // Matters only to shifted moves of a real selection: it says which end the key carries along
  // while the other stays as the anchor. With 2 to 5 selected, Shift+Left gives 2 to 4 when the
  // end is active, and Shift+Right gives 3 to 5 when the start is.
  bool startActive;
  int32_t key;
  uint32_t modifiers;
  // 0 when the view has dealt with the key, which includes a key that only beeps; 1 when the key
  // is left to others.
  int16_t answer;
  // The lower position comes first, whichever end is active, so a move past the anchor is written
  // with the ends swapped.
  int32_t es, ee;
  const char16_t* text;
  // The number of beeps this one key adds, not a running total.
  int32_t beeps;
};

// The positions count from 0 in "hello big world|abcdef|abcdef", where | is a paragraph end taking
// one position. The paragraphs start at 0, 16 and 23, their ends stand at 15 and 22, and the text
// ends at 29. Down from 18 is two characters into the second paragraph, so it lands two characters
// into the third, at 23 + 2 = 25. A change to the fixture's text shifts nearly all of these
// numbers.
const KeyCase kMoves[] = {
    {"Left at 0 beeps", 0, 0, false, win::VK_LEFT, 0, 0, 0, 0, nullptr, 1},
    {"Left steps back", 3, 3, false, win::VK_LEFT, 0, 0, 2, 2, nullptr, 0},
    {"Left collapses a selection to its start", 2, 5, false, win::VK_LEFT, 0, 0, 2, 2, nullptr, 0},
    {"Cmd+Left to the word's start", 8, 8, false, win::VK_LEFT, kCmd, 0, 6, 6, nullptr, 0},
    {"Cmd+Left from a word's start takes the word before", 6, 6, false, win::VK_LEFT, kCmd, 0, 0, 0, nullptr, 0},
    {"Right at the end beeps", 29, 29, false, win::VK_RIGHT, 0, 0, 29, 29, nullptr, 1},
    {"Right collapses a selection to its end", 2, 5, false, win::VK_RIGHT, 0, 0, 5, 5, nullptr, 0},
    {"Cmd+Right to the word's end", 1, 1, false, win::VK_RIGHT, kCmd, 0, 5, 5, nullptr, 0},
    {"Cmd+Right from a word's end takes the next one", 5, 5, false, win::VK_RIGHT, kCmd, 0, 9, 9, nullptr, 0},
    {"Shift+Left from a caret grows backwards", 5, 5, false, win::VK_LEFT, kShift, 0, 4, 5, nullptr, 0},
    {"Shift+Left with the end active shrinks", 2, 5, false, win::VK_LEFT, kShift, 0, 2, 4, nullptr, 0},
    {"Shift+Left at 0 with the start active beeps", 0, 5, true, win::VK_LEFT, kShift, 0, 0, 5, nullptr, 1},
    {"Cmd+Shift+Left past the start swaps the ends", 7, 9, false, win::VK_LEFT, kCmd | kShift, 0, 6, 7, nullptr, 0},
    {"Shift+Right with the start active shrinks", 2, 5, true, win::VK_RIGHT, kShift, 0, 3, 5, nullptr, 0},
    {"Cmd+Up to the paragraph's start", 18, 18, false, win::VK_UP, kCmd, 0, 16, 16, nullptr, 0},
    {"Cmd+Up from a paragraph's start", 16, 16, false, win::VK_UP, kCmd, 0, 0, 0, nullptr, 0},
    {"Cmd+Down to the paragraph's end", 2, 2, false, win::VK_DOWN, kCmd, 0, 15, 15, nullptr, 0},
    {"Cmd+Down from a paragraph's end", 15, 15, false, win::VK_DOWN, kCmd, 0, 22, 22, nullptr, 0},
    {"Cmd+Shift+Down extends the end", 2, 2, false, win::VK_DOWN, kCmd | kShift, 0, 2, 15, nullptr, 0},
    {"Down keeps the horizontal place", 18, 18, false, win::VK_DOWN, 0, 0, 25, 25, nullptr, 0},
    {"Up keeps the horizontal place", 25, 25, false, win::VK_UP, 0, 0, 18, 18, nullptr, 0},
    {"Shift+Up extends upwards", 25, 25, false, win::VK_UP, kShift, 0, 18, 25, nullptr, 0},
    {"Up on the first line beeps", 3, 3, false, win::VK_UP, 0, 0, 3, 3, nullptr, 1},
    {"Down on the last line beeps", 25, 25, false, win::VK_DOWN, 0, 0, 25, 25, nullptr, 1},
    {"Home to the line's start", 18, 18, false, win::VK_HOME, 0, 0, 16, 16, nullptr, 0},
    {"Home at a line's start walks up", 16, 16, false, win::VK_HOME, 0, 0, 0, 0, nullptr, 0},
    {"Shift+Home moves the active end", 18, 20, false, win::VK_HOME, kShift, 0, 16, 18, nullptr, 0},
    {"End before the line's paragraph end", 2, 2, false, win::VK_END, 0, 0, 15, 15, nullptr, 0},
    {"End there walks down", 15, 15, false, win::VK_END, 0, 0, 22, 22, nullptr, 0},
    {"End on the last line to the text's end", 25, 25, false, win::VK_END, 0, 0, 29, 29, nullptr, 0},
    {"Cmd+Home", 18, 20, false, win::VK_HOME, kCmd, 0, 0, 0, nullptr, 0},
    {"Cmd+Shift+Home keeps the anchor", 18, 20, false, win::VK_HOME, kCmd | kShift, 0, 0, 18, nullptr, 0},
    {"Cmd+Shift+End keeps the anchor", 18, 20, true, win::VK_END, kCmd | kShift, 0, 20, 29, nullptr, 0},
};

// In the expected texts | is a paragraph end and > a tab, each taking one position. Cmd+Delete
// shows the rule for spaces: from 0 the whole of "hello" goes and its space with it, while from 1
// only "ello" goes and the space stays, since "h" still needs it. Cmd+Backspace with 8 to 9
// selected reaches back to the word's start at 6, so "big" goes although only its "g" was
// selected.
const KeyCase kEdits[] = {
    {"Backspace at 0 beeps", 0, 0, false, win::VK_BACK, 0, 0, 0, 0, nullptr, 1},
    {"Backspace deletes the character before", 3, 3, false, win::VK_BACK, 0, 0, 2, 2,
     u"helo big world|abcdef|abcdef", 0},
    {"Backspace deletes the selection", 0, 6, false, win::VK_BACK, 0, 0, 0, 0, u"big world|abcdef|abcdef", 0},
    {"Cmd+Backspace deletes back to the word's start", 9, 9, false, win::VK_BACK, kCmd, 0, 6, 6,
     u"hello  world|abcdef|abcdef", 0},
    {"Cmd+Backspace takes a selection from its word's start", 8, 9, false, win::VK_BACK, kCmd, 0, 6, 6,
     u"hello  world|abcdef|abcdef", 0},
    {"Delete at the end beeps", 29, 29, false, win::VK_DELETE, 0, 0, 29, 29, nullptr, 1},
    {"Delete deletes the character after", 0, 0, false, win::VK_DELETE, 0, 0, 0, 0,
     u"ello big world|abcdef|abcdef", 0},
    {"Cmd+Delete at a word's start takes its space too", 0, 0, false, win::VK_DELETE, kCmd, 0, 0, 0,
     u"big world|abcdef|abcdef", 0},
    {"Cmd+Delete inside a word leaves the space", 1, 1, false, win::VK_DELETE, kCmd, 0, 1, 1,
     u"h big world|abcdef|abcdef", 0},
    {"Cmd+Delete before the text's end", 25, 25, false, win::VK_DELETE, kCmd, 0, 25, 25,
     u"hello big world|abcdef|ab", 0},
    {"Return ends the paragraph", 5, 5, false, win::VK_RETURN, 0, 0, 6, 6, u"hello| big world|abcdef|abcdef", 0},
    {"Return replaces the selection", 5, 9, false, win::VK_RETURN, 0, 0, 6, 6, u"hello| world|abcdef|abcdef", 0},
    {"Shift+Return is left to others", 5, 5, false, win::VK_RETURN, kShift, 1, 5, 5, nullptr, 0},
    {"Tab inserts a tab record", 5, 5, false, win::VK_TAB, 0, 0, 6, 6, u"hello> big world|abcdef|abcdef", 0},
    {"Shift+Tab is left to others", 5, 5, false, win::VK_TAB, kShift, 1, 5, 5, nullptr, 0},
    {"a letter is typed", 5, 5, false, 'X', 0, 0, 6, 6, u"hellox big world|abcdef|abcdef", 0},
    {"Cmd and a letter are left to others", 5, 5, false, 'X', kCmd, 1, 5, 5, nullptr, 0},
    {"Page Down without a view is left to others", 5, 5, false, win::VK_NEXT, 0, 1, 5, 5, nullptr, 0},
    {"Escape types nothing and is left to others", 5, 5, false, win::VK_ESCAPE, 0, 1, 5, 5, nullptr, 0},
};

// Runs the key tables. Document, site and beep counter come from the editing fixture, and each row
// gets a document of its own, so the order of the rows does not matter.
class QZWriteKeysTest : public QZWriteEditingTest {
 protected:
  void RunCases(const KeyCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const KeyCase& c = cases[i];
      SCOPED_TRACE(c.name);
      Make();
      Engine()->SetSelection(c.s, c.e);
      // Set after the selection, so that the row's flag is what the key finds, whatever setting
      // the selection did to it.
      document_->SetStartActive(c.startActive);
      // Read before the key, as a row with a null text expects exactly this text afterwards.
      const std::u16string before = Text();
      // The loop does not reset the counter, so the rows before may have left beeps in it and only
      // the difference is compared.
      const int32_t beeps = BeepCount();
      EXPECT_EQ(Press(c.key, c.modifiers), c.answer);
      EXPECT_EQ(Selection(), std::make_pair(c.es, c.ee));
      EXPECT_EQ(Text(), c.text ? std::u16string(c.text) : before);
      EXPECT_EQ(BeepCount() - beeps, c.beeps);
    }
  }
};

// The row count is taken from the table itself, so a new row is run without any other change.
TEST_F(QZWriteKeysTest, MovesAndSelectionChanges) { RunCases(kMoves, std::size(kMoves)); }

TEST_F(QZWriteKeysTest, DeletionParagraphEndsTabsAndTyping) { RunCases(kEdits, std::size(kEdits)); }

// Words end at characters that are not word characters, at tabs and
// other objects below 23999, and at paragraph ends.
TEST_F(QZWriteKeysTest, WordsEndAtPunctuationTabsAndParagraphEnds) {
  // In "ab>cd-ef|gh" the tab is at 2, the hyphen at 5 and the paragraph end at 8. A move from
  // inside or beside a word stops at that word's edge: 5 left gives 3, 6 right gives 8. A move
  // that starts at the edge steps over the separator to the far edge of the next word: 3 left
  // gives 0 across the tab, 9 left gives 6 and 8 right gives 11 across the paragraph end.
  struct Case {
    int32_t at, key, to;
  } cases[] = {
      {5, win::VK_LEFT, 3}, {3, win::VK_LEFT, 0},  {9, win::VK_LEFT, 6},
      {0, win::VK_RIGHT, 2}, {6, win::VK_RIGHT, 8}, {8, win::VK_RIGHT, 11},
  };
  for (const Case& c : cases) {
    // Made anew for each row with a text of its own instead of the fixture's usual one.
    Make(u"ab>cd-ef|gh");
    Engine()->SetSelection(c.at, c.at);
    EXPECT_EQ(Press(c.key, kCmd), 0);
    EXPECT_EQ(Selection(), std::make_pair(c.to, c.to)) << c.at << (c.key == win::VK_LEFT ? " left" : " right");
  }
}

// The selection is always stored low end first, so the flag alone remembers which end the next
// shifted move takes. The test follows it through 5, 5 to 4, 5, back to 5, 5 and on to 5, 7.
TEST_F(QZWriteKeysTest, TheActiveEndFollowsShiftedMoves) {
  Make();
  Engine()->SetSelection(5, 5);
  // Shift+Left makes the start active; Shift+Right takes it back to the
  // anchor, which empties the selection; the next Shift+Right grows from
  // the end.
  Press(win::VK_LEFT, kShift);
  EXPECT_TRUE(document_->IsStartActive());
  Press(win::VK_RIGHT, kShift);
  EXPECT_EQ(Selection(), std::make_pair(5, 5));
  Press(win::VK_RIGHT, kShift);
  EXPECT_EQ(Selection(), std::make_pair(5, 6));
  // Were the flag still set from the first Shift+Left, the next Shift+Right would shrink 5 to 6
  // back to a caret instead of growing it to 7.
  EXPECT_FALSE(document_->IsStartActive());
  Press(win::VK_RIGHT, kShift);
  EXPECT_EQ(Selection(), std::make_pair(5, 7)) << "the end moves on";
  // Cmd+Shift+Down then Cmd+Shift+Up from the end: past the anchor, the
  // ends swap and the start becomes active.
  Engine()->SetSelection(18, 20);
  // With the end active, 18 is the anchor. Cmd+Shift+Up carries the end from 20 to the paragraph's
  // start at 16, which is below the anchor, so the result is 16 to 18 with the start active.
  document_->SetStartActive(false);
  Press(win::VK_UP, kCmd | kShift);
  EXPECT_EQ(Selection(), std::make_pair(16, 18));
  EXPECT_TRUE(document_->IsStartActive());
}

// The same key gives one of two breaks, and the document's column count decides: # is the page
// break given with one column, % the column break given with two. Either takes one position, so
// the caret goes from 5 to 6.
TEST_F(QZWriteKeysTest, EnterInsertsAPageOrAColumnBreakByTheColumns) {
  struct Case {
    int16_t columns;
    const char16_t* text;
  } cases[] = {{1, u"hello# big world|abcdef|abcdef"}, {2, u"hello% big world|abcdef|abcdef"}};
  for (const Case& c : cases) {
    Make();
    document_->Params().columns_ = c.columns;
    // Parameter 24 reads the same column count that was just set directly.
    EXPECT_EQ(document_->GetParameter(24), c.columns);
    Engine()->SetSelection(5, 5);
    // The event is built by hand with character 3 and key code 152, instead of going through Press
    // with a virtual key.
    EXPECT_EQ(document_->HandleKey(VKeyEvent(3, 152, 0, 0, 0)), 0);
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(Selection(), std::make_pair(6, 6));
    // The last argument is the shift state. With it the same key is left to others, like
    // Shift+Return.
    EXPECT_EQ(document_->HandleKey(VKeyEvent(3, 152, 0, 0, 1)), 1) << "with shift";
  }
}

TEST_F(QZWriteKeysTest, ControlCharactersAndKeysWithoutACharacterAreLeftToOthers) {
  Make();
  Engine()->SetSelection(5, 5);
  // None of these codes below 32 is typed as text, although each arrives as the event's character.
  for (char16_t c : {char16_t(1), char16_t(5), char16_t(27), char16_t(31)})
    EXPECT_EQ(document_->HandleKey(VKeyEvent(c, c, 0, 0, 0)), 1) << int32_t(c);
  // Character 0 means the key has none, so there is nothing to type.
  EXPECT_EQ(document_->HandleKey(VKeyEvent(0, 162, 0, 0, 0)), 1) << "F5";
  EXPECT_EQ(Text(), kText);
  EXPECT_TRUE(site_.log.empty()) << "no caret is drawn for a key left to others";
}

// An event method is offered the key first, as a character code, and when it takes it the answer
// is still 0. Keys that type nothing are offered by a control code instead: 28 for Left, 127 for
// Delete.
TEST_F(QZWriteKeysTest, AKeyAnEventMethodTakesChangesNothing) {
  struct Case {
    const char* name;
    int32_t key;
    uint32_t modifiers;
    int32_t consume;
  } cases[] = {
      {"a character", 'X', 0, 'x'},
      {"Left as its control code", win::VK_LEFT, 0, 28},
      {"Backspace as its control code", win::VK_BACK, 0, 8},
      {"Delete as its control code", win::VK_DELETE, 0, 127},
      {"Return", win::VK_RETURN, 0, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make();
    Engine()->SetSelection(5, 5);
    // The one code the event method takes; others pass through to the view.
    site_.consume = c.consume;
    // Cleared after the set-up, so whatever the log holds later was caused by the key.
    site_.log.clear();
    const int32_t beeps = BeepCount();
    EXPECT_EQ(Press(c.key, c.modifiers), 0);
    EXPECT_EQ(Text(), kText);
    EXPECT_EQ(Selection(), std::make_pair(5, 5));
    EXPECT_EQ(BeepCount(), beeps);
    EXPECT_TRUE(site_.log.empty()) << "nothing else happens, not even the caret";
  }
  // No code is taken from here on. The last row's document is still in use, with its caret at 5.
  site_.consume = -1;
  site_.offered.clear();
  Press(win::VK_LEFT);
  EXPECT_EQ(site_.offered, std::vector<int32_t>{28}) << "a key without a character is offered once, by its code";
  site_.offered.clear();
  Press('X');
  // The offer carries the typed character, a small x, and not the key's code, which is that of the
  // capital.
  EXPECT_EQ(site_.offered, std::vector<int32_t>{'x'});
  EXPECT_EQ(site_.log.back(), "caret") << "a handled key draws the caret at once";
}

// With the command key held, a letter is looked up among the style sheets' shortcuts before the
// view handles it.
TEST_F(QZWriteKeysTest, StyleSheetShortcutsComeBeforeTheKeys) {
  Make();
  site_.shortcuts = u"nq";
  Engine()->SetSelection(5, 5);
  EXPECT_EQ(Press('Q', kCmd), 0);
  // The log is compared whole, so this also shows that no caret entry follows a key taken by a
  // style sheet.
  EXPECT_EQ(site_.log, std::vector<std::string>{"sheet 11"});
  EXPECT_EQ(Text(), kText);
  EXPECT_EQ(Press('M', kCmd), 1) << "no sheet has it";
  EXPECT_EQ(Press('Q'), 0) << "without the command key it is typed";
  EXPECT_EQ(Text(), u"helloq big world|abcdef|abcdef");
}

// Here the sheet is a real one stored in the document, so the shortcut has to find it and also
// change the attributes of the selection.
TEST_F(QZWriteKeysTest, TheDocumentsOwnStyleSheetsAnswerTheirShortcuts) {
  Make();
  site_.ownSheets = true;
  QZWriteStyleSheet sheet;
  sheet.SetShortcut(u'q');
  // As a character style it touches just the selected 6 to 9, the word "big", and not the whole
  // paragraph; the check on 10 to 11 below depends on this.
  sheet.SetAppliesToParagraphs(false);
  // The state marks bold as an attribute the sheet sets, and the next line gives its value.
  sheet.States().SetState(qzattr::kBold, 1);
  sheet.Attributes().Set(qzattr::kBold, 1);
  int16_t number = 0;
  // Store hands back the sheet's number, which the log entry and the kStyleSheet attribute are
  // compared with. Without a stored sheet the rest means nothing, hence the ASSERT.
  ASSERT_TRUE(sheet.Store(document_.get(), document_->GetChunks(), u"Strong", &number, -1));
  Engine()->SetSelection(6, 9);
  EXPECT_EQ(Press('Q', kCmd), 0);
  EXPECT_EQ(site_.log, std::vector<std::string>{"sheet " + std::to_string(number)});
  EXPECT_EQ(Text(), kText);
  // One character inside the styled word, to read its attributes; 10 to 11 further down lies
  // outside it and must stay plain.
  Engine()->SetSelection(7, 8);
  EXPECT_EQ(Engine()->GetProperty(qzattr::kBold), 1);
  EXPECT_EQ(Engine()->GetProperty(qzattr::kStyleSheet), number);
  Engine()->SetSelection(10, 11);
  EXPECT_EQ(Engine()->GetProperty(qzattr::kBold), 0);
  EXPECT_EQ(Press('M', kCmd), 1) << "no style sheet has it";
}

// Editing keys on a blocked document are answered with 0, so they are not passed on to others, yet
// the text stays. Moving the caret is still allowed.
TEST_F(QZWriteKeysTest, ABlockedDocumentMovesButDoesNotChange) {
  for (bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly ? "read-only" : "no entry");
    Make();
    document_->SetReadOnly(readOnly);
    // Exactly one of the two blocks is on in each pass, so each has to be enough alone.
    site_.noEntry = !readOnly;
    Engine()->SetSelection(5, 5);
    for (int32_t key : {win::VK_TAB, win::VK_RETURN, win::VK_BACK, win::VK_DELETE, int32_t('X')})
      EXPECT_EQ(Press(key), 0) << key;
    EXPECT_EQ(document_->HandleKey(VKeyEvent(3, 152, 0, 0, 0)), 0);
    EXPECT_EQ(Text(), kText);
    EXPECT_EQ(Press(win::VK_LEFT), 0);
    // The caret has gone from 5 to 4, so none of the blocked keys before it had moved it.
    EXPECT_EQ(Selection(), std::make_pair(4, 4));
    site_.noEntry = false;
  }
}

// While a page picture is selected the keys act on it and not on the text: arrows move it, and
// with Shift they change its width or height. The text caret waits at 5 throughout.
TEST_F(QZWriteKeysTest, ASelectedPagePictureMovesResizesAndGoes) {
  Make();
  document_->SetPictureLimits(VRect(0, 0, 200, 200));
  QZWritePagePicture entry;
  entry.x = 50, entry.y = 60, entry.width = 40, entry.height = 30;
  document_->PagePictures().Append(entry);
  document_->PagePictures().Select(0);
  Engine()->SetSelection(5, 5);
  // The rows build on each other, each starting from the place and size the row before left. A
  // step is 1, or 10 with the command key: x goes 50, 49, 59, and the width then goes 40, 41, 31.
  struct Case {
    int32_t key;
    uint32_t modifiers;
    int32_t x, y, width, height;
  } cases[] = {
      {win::VK_LEFT, 0, 49, 60, 40, 30},        {win::VK_RIGHT, kCmd, 59, 60, 40, 30},
      {win::VK_UP, 0, 59, 59, 40, 30},          {win::VK_DOWN, kCmd, 59, 69, 40, 30},
      {win::VK_RIGHT, kShift, 59, 69, 41, 30},  {win::VK_UP, kShift | kCmd, 59, 69, 41, 20},
      {win::VK_LEFT, kShift | kCmd, 59, 69, 31, 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Press(c.key, c.modifiers), 0);
    const QZWritePagePicture& p = document_->PagePictures().At(0);
    EXPECT_EQ(std::vector<int32_t>({p.x, p.y, p.width, p.height}),
              std::vector<int32_t>({c.x, c.y, c.width, c.height}))
        << c.key << " " << c.modifiers;
  }
  // Kept inside the limits.
  for (int32_t i = 0; i < 20; ++i) Press(win::VK_RIGHT, kCmd);
  // Twenty steps of 10 from 59 would reach 259. The picture stops when its right edge meets the
  // limit of 200, which puts x at 200 - 31 = 169, its width being 31 by now.
  EXPECT_EQ(document_->PagePictures().At(0).x, 200 - 31);
  // Keys that would edit the text change nothing while it is selected.
  for (int32_t key : {win::VK_RETURN, win::VK_HOME, win::VK_END, int32_t('X')}) EXPECT_EQ(Press(key), 0) << key;
  EXPECT_EQ(Text(), kText);
  EXPECT_EQ(Selection(), std::make_pair(5, 5));
  // Blocked, the picture stays where it is.
  document_->SetReadOnly(true);
  // Answered with 0 as usual, so the blocked move is not handed on to others.
  EXPECT_EQ(Press(win::VK_LEFT), 0);
  EXPECT_EQ(document_->PagePictures().At(0).x, 200 - 31);
  document_->SetReadOnly(false);
  // Tab deselects it; selected again, Backspace deletes it.
  EXPECT_EQ(Press(win::VK_TAB), 0);
  // The Tab is used up by the deselection, so no tab enters the text.
  EXPECT_FALSE(document_->PagePictures().HasSelection());
  EXPECT_EQ(Text(), kText);
  document_->PagePictures().Select(0);
  // Had the key reached the text, the character before the caret at 5 would have gone as well.
  EXPECT_EQ(Press(win::VK_BACK), 0);
  EXPECT_EQ(document_->PagePictures().GetCount(), 0);
  EXPECT_EQ(Text(), kText);
}

// Scrolling needs a view: with none, the same Page Down is answered with 1, as the table of edits
// shows.
TEST_F(QZWriteKeysTest, PageKeysScrollTheView) {
  Make();
  site_.hasView = true;
  EXPECT_EQ(Press(win::VK_NEXT), 0);
  EXPECT_EQ(Press(win::VK_PRIOR), 0);
  EXPECT_EQ(site_.log, (std::vector<std::string>{"page down", "caret", "page up", "caret"}));
}

TEST_F(QZWriteKeysTest, TypingIsOneUndoStepUntilAnotherKey) {
  // Must come before Make, which builds the document from this set-up.
  setup_.hasArea = true;  // the undo history is kept for areas
  Make();
  Engine()->SetSelection(5, 5);
  const int32_t notes = TypingNoteCount();
  for (int32_t key : {int32_t('A'), int32_t('B')}) Press(key);
  // One note for each typed character, although both characters form a single undo step.
  EXPECT_EQ(TypingNoteCount() - notes, 2);
  // The arrow ends the typing step. The caret passes the space from 7 to 8, so the C goes in front
  // of "big".
  Press(win::VK_RIGHT);
  Press('C');
  EXPECT_EQ(Text(), u"helloab cbig world|abcdef|abcdef");
  document_->GetUndo()->Undo();
  EXPECT_EQ(Text(), u"helloab big world|abcdef|abcdef") << "the typing after the arrow is a step of its own";
  // The second undo takes back A and B together, since nothing came between them.
  document_->GetUndo()->Undo();
  EXPECT_EQ(Text(), kText);
  // Backspace sets the flag that the next typed character clears.
  Engine()->SetSelection(3, 3);
  Press(win::VK_BACK);
  // Typing Z clears the flag again, so it tells whether the last edit was a deletion or typed
  // text.
  EXPECT_TRUE(document_->IsAfterDeletion());
  Press('Z');
  EXPECT_FALSE(document_->IsAfterDeletion());
  // Typed text leaves the short way open; any other key closes it.
  EXPECT_FALSE(document_->IsFastTypingBlocked());
  Press(win::VK_LEFT);
  EXPECT_TRUE(document_->IsFastTypingBlocked());
  Press('Q');
  EXPECT_FALSE(document_->IsFastTypingBlocked());
}

}  // namespace qzwrite_keys_test
