/*
 * Drives VArrayListView and VCheckListView with mouse and key events and checks the selection,
 * scrolling, column widths and commands that result. The columns show arrays owned by the tests,
 * and the selection lives in those arrays as their current index, so a test reads it back from the
 * arrays and not from the list. Rows count from 1 and are 14 pixels high unless a test changes
 * that. Commands arrive in the root's messages, which have to be emptied before a step whose
 * commands are to be checked alone.
 */
#include "framework/views/lists/varray_list_view.h"

#include <string>
#include <vector>

#include "framework/core/values/typed_arrays.h"
#include "framework/core/values/vstring_array.h"
#include "framework/core/views/vkey_event.h"
#include "framework/views/controls/vcontrol_view.h"
#include "platform/testkit/golden_images.h"
#include "tests/framework/views/frames/scrollers_fixture.h"

namespace array_list_tests {

// Passing 0 to a list in place of one of these leaves that command out.
constexpr int32_t kSelect = 501, kActivate = 502;

class ArrayListTest : public ScrollersTest {
 protected:
  // The looks keep the pictures of check boxes and list rows from their
  // first use to the graphics end: drawn once here, they are not counted.
  void SetUp() override {
    ScrollersTest::SetUp();
    // Whatever the warm-up list leaves allocated is added to usedBefore_ below, so it becomes part
    // of the starting figure.
    const int32_t atStart = gMemPool->GetUsedBytes();
    {
      // The inner scope destroys both arrays before the memory is measured again, so only what
      // outlives the list is counted.
      VBooleanArray flags;
      VStringArray names;
      AddFlags(&flags, {1, 0});
      AddTexts(&names, {"a", "b"});
      auto* warm = new VCheckListView(root_, 0, 0);
      warm->SetSize(100, 40, kInvalNone);
      warm->Fill(&flags, &names);
      DrawAll();
      Delete(warm);
    }
    // Messages and pixels from the warm-up list would otherwise show up in the first checks of a
    // test.
    root_->messages.clear();
    ClearScreen();
    usedBefore_ += gMemPool->GetUsedBytes() - atStart;
  }
  static void AddTexts(VStringArray* array, std::initializer_list<const char*> texts) {
    for (const char* text : texts) {
      VStr<255> value;
      value.SetCString(text, 1);
      array->AppendString(&value, false);
    }
  }
  static void AddFlags(VBooleanArray* array, std::initializer_list<uint8_t> flags) {
    for (uint8_t flag : flags) array->AppendBoolean(flag, false);
  }
  // The commands that reached the root, with the array each carried.
  std::vector<std::pair<int32_t, intptr_t>> Commands() {
    // Messages with other codes are dropped and the whole store is emptied, so each call reports
    // only what arrived since the last clearing.
    std::vector<std::pair<int32_t, intptr_t>> out;
    for (const FrameMessage& m : root_->messages)
      if (m.code == kSelect || m.code == kActivate) out.emplace_back(m.code, m.value);
    root_->messages.clear();
    return out;
  }
  // The result is 0 when the frame consumed the key and 1 when it passes it on. The event takes
  // the character before the code, the reverse of this helper's order.
  static int32_t Key(VFrame* frame, uint16_t code, char16_t character = 0) {
    VKeyEvent key(character, code, 0, 0, 0);
    return frame->HandleKey(key);
  }
  // The tests call this as their last step, while the local arrays shown by the list still exist.
  static void Delete(VFrame* frame) {
    frame->Close();
    delete frame;
  }
};

TEST_F(ArrayListTest, ACheckListOfThreeFlagsAndFiveNamesTogglesItsBoxes) {
  VBooleanArray flags;
  VStringArray names;
  AddFlags(&flags, {1, 0, 1});
  AddTexts(&names, {"Standard", "Format", "Objects", "Tools", "Palette"});
  auto* list = new VCheckListView(root_, kSelect, kActivate);
  list->SetPosition(10, 10, kInvalNone);
  list->SetSize(150, 90, kInvalNone);
  list->SetFitWidth(true);
  list->Fill(&flags, &names);
  EXPECT_EQ(list->CountRows(), 5);
  // The longest column sets the number of rows: five names against three flags, so 5 * 14 = 70.
  EXPECT_EQ(list->GetContentHeight(), 70);
  EXPECT_EQ(list->GetColumnWidth(1) + list->GetColumnWidth(2), 150);
  // Until a column is clicked, the first one is current.
  EXPECT_EQ(list->GetCurrentArray(), &flags);
  names.SetCurrentIndex(3);
  // Rows 4 and 5 have no box; row 3's name is highlighted.
  DrawAll();
  EXPECT_TRUE(testkit::MatchesGolden(Screen(), QZ_VIEWS_GOLDEN, QZ_VIEWS_IMAGES, "check_list_three_flags"));

  // A click on row 2's box inverts flag 2 and makes row 2 current in both.
  root_->messages.clear();
  // The point is relative to the list, not to its place at 10, 10: x 5 is in the column of boxes
  // and y 19 in the second row.
  VMouseEvent box = Click(5, 14 + 5);
  list->MouseDown(box);
  EXPECT_TRUE(flags.GetBoolean(2));
  list->MouseDown(box);
  EXPECT_FALSE(flags.GetBoolean(2)) << "a second click inverts it back";
  EXPECT_EQ(flags.GetCurrentIndex(), 2);
  EXPECT_EQ(names.GetCurrentIndex(), 2);
  // The second click leaves the row as it was but still sends the command, because the flag
  // changed.
  EXPECT_EQ(Commands(), (std::vector<std::pair<int32_t, intptr_t>>{{kSelect, intptr_t(&flags)},
                                                                    {kSelect, intptr_t(&flags)}}));
  // A click on a name only selects; again on the same row changes nothing.
  VMouseEvent name = Click(60, 4 * 14 + 5);
  list->MouseDown(name);
  EXPECT_EQ(names.GetCurrentIndex(), 5);
  EXPECT_EQ(flags.GetCurrentIndex(), 3) << "no element 5: the flags stop at their last";
  EXPECT_EQ(list->GetCurrentArray(), &names);
  list->MouseDown(name);
  EXPECT_EQ(Commands(), (std::vector<std::pair<int32_t, intptr_t>>{{kSelect, intptr_t(&names)}}));
  // Row 4 has no box to tick.
  VMouseEvent noBox = Click(5, 3 * 14 + 5);
  list->MouseDown(noBox);
  // Ticking where no flag exists must not lengthen the array.
  EXPECT_EQ(flags.GetCount(), 3);
  // The space bar toggles the current flag; a double click activates.
  list->MouseDown(box);
  EXPECT_EQ(Key(list, 0, u' '), 0);
  EXPECT_FALSE(flags.GetBoolean(2)) << "clicked on, then off with the space bar";
  root_->messages.clear();
  // The 2 is the click count. The point lies on the name in row 1, yet both the current row and
  // the current column stay as the earlier click on a box left them, which is why the command
  // below carries the flags.
  VMouseEvent twice(60, 5, 0, false, false, false, false, false, 2, 0);
  list->MouseDown(twice);
  EXPECT_EQ(flags.GetCurrentIndex(), 2) << "a double click does not select";
  EXPECT_EQ(Commands(), (std::vector<std::pair<int32_t, intptr_t>>{{kActivate, intptr_t(&flags)}}));
  Delete(list);
}

TEST_F(ArrayListTest, SelectingARowScrollsItIntoViewAndArrowsStopAtTheEnds) {
  VStringArray names;
  AddTexts(&names, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
  auto* list = new VArrayListView(root_, kSelect, 0);
  // 70 pixels show five of the ten rows, so the scroll position can run from 0 to 70.
  list->SetSize(100, 70, kInvalNone);
  list->AddColumn(&names, 100, false);
  EXPECT_EQ(list->GetContentHeight(), 140);
  EXPECT_EQ(list->GetContentWidth(), 100) << "without fitting, the content is as wide as the columns";
  // Row 7 ends at 7 * 14 = 98, and 98 - 70 = 28 is the least scroll that shows it whole.
  list->SelectRow(7);
  EXPECT_EQ(list->GetScrollY(), 28);
  // Row 3 covers 28 to 42, starting exactly at the top edge of the view.
  list->SelectRow(3);
  EXPECT_EQ(list->GetScrollY(), 28) << "wholly visible: only invalidated";
  list->SelectRow(1);
  EXPECT_EQ(list->GetScrollY(), 0);
  EXPECT_EQ(names.GetCurrentIndex(), 1);

  root_->messages.clear();
  EXPECT_EQ(Key(list, kFwKeyUp), 0) << "consumed at the first row";
  EXPECT_EQ(names.GetCurrentIndex(), 1);
  list->SelectRow(10);
  EXPECT_EQ(Key(list, kFwKeyDown), 0) << "consumed at the last row";
  EXPECT_EQ(names.GetCurrentIndex(), 10);
  // Neither selecting a row from code nor an arrow key that cannot move sends a command.
  EXPECT_EQ(Commands().size(), 0u);
  EXPECT_EQ(Key(list, kFwKeyUp), 0);
  EXPECT_EQ(names.GetCurrentIndex(), 9);
  EXPECT_EQ(Commands(), (std::vector<std::pair<int32_t, intptr_t>>{{kSelect, intptr_t(&names)}}));
  // Without an activation command, return and enter pass on.
  EXPECT_EQ(Key(list, kFwKeyReturn), 1);
  EXPECT_EQ(Key(list, kFwKeyEnter), 1);
  EXPECT_EQ(Key(list, 0, u'a'), 1);
  list->SetRowHeight(20);
  EXPECT_EQ(list->GetContentHeight(), 200);
  // Rows outside the list: the arrays stop at their ends, the scroll at its range.
  list->SelectRow(INT32_MAX);
  EXPECT_EQ(names.GetCurrentIndex(), 10);
  // Ten rows of 20 make 200, less the 70 shown. The row number times the height would not fit 32
  // bits, so the position has to be limited without relying on that product.
  EXPECT_EQ(list->GetScrollY(), 130);
  list->SelectRow(INT32_MIN);
  // Index 0 means that no row is current; the array does not stop at row 1.
  EXPECT_EQ(names.GetCurrentIndex(), 0);
  EXPECT_EQ(list->GetScrollY(), 0);
  Delete(list);
}

// Columns added with true are flexible and those added with false keep their width. Fitting to the
// view and computing the content height both wait for the outermost update to end.
TEST_F(ArrayListTest, ColumnsShareTheWidthAndUpdatesLayOutOnceAtTheEnd) {
  VStringArray a, b, c;
  AddTexts(&a, {"x"});
  AddTexts(&b, {"x", "y", "z"});
  AddTexts(&c, {"x", "y"});
  auto* list = new VArrayListView(root_, 0, kActivate);
  list->SetSize(200, 60, kInvalNone);
  list->SetFitWidth(true);
  // The calls nest, so two of these need two EndUpdate calls before the list lays itself out.
  list->BeginUpdate();
  list->BeginUpdate();
  list->AddColumn(&a, 20, false);
  list->AddColumn(&b, 50, true);
  list->AddColumn(&c, 30, true);
  list->EndUpdate();
  EXPECT_EQ(list->GetContentHeight(), 0) << "still suspended";
  // Still the width asked for, as no fitting has taken place yet.
  EXPECT_EQ(list->GetColumnWidth(3), 30);
  list->EndUpdate();
  // The three entries of the second column decide: 3 * 14.
  EXPECT_EQ(list->GetContentHeight(), 42);
  // Only the flexible columns change, and they fill the view.
  EXPECT_EQ(list->GetColumnWidth(1), 20);
  EXPECT_EQ(list->GetColumnWidth(1) + list->GetColumnWidth(2) + list->GetColumnWidth(3), 200);
  // Columns 2 and 3 share the 180 pixels left by the first. The test only requires that the second
  // grows and leaves the exact split open.
  EXPECT_GT(list->GetColumnWidth(2), 50);
  // A new size fits the columns again, now with 130 pixels for the two flexible ones.
  list->SetSize(150, 60, kInvalNone);
  EXPECT_EQ(list->GetColumnWidth(1) + list->GetColumnWidth(2) + list->GetColumnWidth(3), 150);
  EXPECT_EQ(list->GetColumnWidth(1), 20);

  // Return activates with the current array; removing it makes the first current.
  root_->messages.clear();
  EXPECT_EQ(Key(list, kFwKeyReturn), 0);
  EXPECT_EQ(Commands(), (std::vector<std::pair<int32_t, intptr_t>>{{kActivate, intptr_t(&a)}}));
  // The columns now fill 150 pixels, so x 140 falls in the last of them.
  VMouseEvent onC = Click(140, 5);
  list->MouseDown(onC);
  EXPECT_EQ(list->GetCurrentArray(), &c);
  list->RemoveColumn(&c);
  EXPECT_EQ(list->GetCurrentArray(), &a);
  // The removed column had two rows; the one with three is still there, so the height stays.
  EXPECT_EQ(list->GetContentHeight(), 42);
  list->RemoveColumn(&b);
  EXPECT_EQ(list->GetContentHeight(), 14);
  list->RemoveAllColumns();
  EXPECT_EQ(list->GetCurrentArray(), nullptr);
  EXPECT_EQ(list->GetContentHeight(), 0);
  VMouseEvent anywhere = Click(5, 5);
  EXPECT_TRUE(list->MouseDown(anywhere)) << "no column: nothing happens";
  Delete(list);
}

// The selected row and the flags' current index can differ, because the flags stop at their last
// element. The space bar has to go by the row: going by the flags' index, it would toggle flag 3
// while row 5 is selected.
TEST_F(ArrayListTest, TheSpaceBarTogglesOnlyTheBoxOfTheRowSelected) {
  VBooleanArray flags;
  VStringArray names;
  AddFlags(&flags, {0, 0, 0});
  AddTexts(&names, {"Standard", "Format", "Objects", "Tools", "Palette"});
  auto* list = new VCheckListView(root_, kSelect, 0);
  list->SetSize(150, 90, kInvalNone);
  list->SetFitWidth(true);
  list->Fill(&flags, &names);
  // Row 5 has no box: the flags stop at their last element, row 3.
  VMouseEvent name = Click(60, 4 * 14 + 5);
  list->MouseDown(name);
  ASSERT_EQ(names.GetCurrentIndex(), 5);
  root_->messages.clear();
  EXPECT_EQ(Key(list, 0, u' '), 0) << "consumed all the same";
  // The flags come back as bytes, so each is compared with 0 to get a bool for the vector.
  EXPECT_EQ((std::vector<bool>{flags.GetBoolean(1) != 0, flags.GetBoolean(2) != 0, flags.GetBoolean(3) != 0}),
            (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(Commands().empty());
  // Nor when row 4 is clicked where its box would be.
  VMouseEvent noBox = Click(5, 3 * 14 + 5);
  list->MouseDown(noBox);
  ASSERT_EQ(names.GetCurrentIndex(), 4);
  root_->messages.clear();
  EXPECT_EQ(Key(list, 0, u' '), 0);
  EXPECT_FALSE(flags.GetBoolean(3));
  EXPECT_TRUE(Commands().empty());
  // Selected by its name, row 2 toggles.
  VMouseEvent second = Click(60, 14 + 5);
  list->MouseDown(second);
  root_->messages.clear();
  EXPECT_EQ(Key(list, 0, u' '), 0);
  EXPECT_TRUE(flags.GetBoolean(2));
  // The command carries the column last clicked, the names, even though it was a flag that
  // changed.
  EXPECT_EQ(Commands(), (std::vector<std::pair<int32_t, intptr_t>>{{kSelect, intptr_t(&names)}}));
  Delete(list);
}

// Once the flags are removed, the names become column 1, where the boxes used to be. A toggle that
// took column 1 for flags would write a boolean into a text, so the texts are read back at the
// end.
TEST_F(ArrayListTest, ACheckListWhoseBoxesColumnWasRemovedLeavesItsTextsAlone) {
  VBooleanArray flags;
  VStringArray names;
  AddFlags(&flags, {0, 0});
  AddTexts(&names, {"Standard", "Format"});
  auto* list = new VCheckListView(root_, kSelect, 0);
  list->SetSize(150, 90, kInvalNone);
  list->Fill(&flags, &names);
  list->RemoveColumn(&flags);
  ASSERT_EQ(list->GetCurrentArray(), &names);
  // Row 2 at x 5, the place a box would have had.
  VMouseEvent first = Click(5, 14 + 5);
  list->MouseDown(first);
  EXPECT_EQ(names.GetCurrentIndex(), 2) << "the click still selects";
  EXPECT_EQ(Key(list, 0, u' '), 0);
  std::vector<std::string> texts;
  // Elements count from 1, so the last index equals the count.
  for (int32_t i = 1; i <= names.GetCount(); ++i) {
    VStr<255> text;
    names.GetString(&text, nullptr, i);
    char buffer[64] = {};
    text.GetCString(buffer, sizeof buffer, kCharSetAnsi);
    texts.emplace_back(buffer);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Standard", "Format"}));
  Delete(list);
}

}  // namespace array_list_tests
