/*
 * Exercises VCellGridView through a subclass that logs its draw calls and a root that collects its
 * messages. Cells are numbered from 1, row by row, and 0 stands for no cell. The number of columns
 * follows from the width of the view, and the rows, the scroll range and the steps of the arrow
 * keys follow from the columns. The tests empty the log or the messages between steps, so that
 * each check covers one action.
 */
#include "framework/views/lists/vcell_grid_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/values/varray_list.h"
#include "framework/core/views/vkey_event.h"
#include "tests/framework/views/frames/frames_fixture.h"

namespace {

// The value sent with either message is the number of the cell, not the item in it.
constexpr int32_t kSelect = 501;
constexpr int32_t kActivate = 502;

// Logs each cell drawn: "item", with "*" when selected and "h" for a
// highlight-only call, and where the port's origin stood.
class LoggingCellGrid : public VCellGridView {
 public:
  LoggingCellGrid(VView* parent, VListOf<Item>* list, int32_t activation)
      : VCellGridView(parent, 30, 20, list, kSelect, activation) {}
  // The origin shows that the grid moves the port to the cell's corner before the call. Cell 5, in
  // row 1 and column 1 of a grid at 10, 10, logs 10 + 30, 10 + 20.
  void DrawCell(VPort* port, Item item, bool selected, bool highlightOnly) override {
    int32_t h = 0, v = 0;
    port->GetOrigin(&h, &v);
    log.push_back(std::to_string(item) + (selected ? "*" : "") + (highlightOnly ? "h" : "") + "@" +
                  std::to_string(h) + "," + std::to_string(v));
  }
  std::vector<std::string> log;
};

class CellGridViewTest : public FramesTest {
 protected:
  void SetUp() override {
    FramesTest::SetUp();
    // Each item is ten times its cell number, so a mix-up of the two shows in the results.
    for (intptr_t item = 1; item <= 7; ++item) items_.Push(item * 10);
  }
  void TearDown() override {
    // The grid goes before the base fixture is torn down. A test that deletes it early must set
    // grid_ to null or make a new one, or it would be deleted twice.
    delete grid_;
    FramesTest::TearDown();
  }
  // A grid 100 wide and 40 high (3 columns of 30, two rows shown) over
  // the seven items 10 .. 70.
  LoggingCellGrid* Make(int32_t activation = 0, VListOf<VCellGridView::Item>* list = nullptr) {
    // The former grid is not deleted here, so a test that calls this again has to delete it first.
    grid_ = new LoggingCellGrid(root_, list ? list : &items_, activation);
    grid_->SetPosition(10, 10, kInvalNone);
    grid_->SetSize(100, 40, kInvalNone);
    return grid_;
  }
  // The codes and values of the grid's own messages that reached the root.
  std::vector<std::pair<int32_t, intptr_t>> Told() {
    std::vector<std::pair<int32_t, intptr_t>> told;
    for (const FrameMessage& m : root_->messages)
      if (m.code == kSelect || m.code == kActivate) told.push_back({m.code, m.value});
    // Emptying the messages lets a test call this just to discard what its preparation caused.
    root_->messages.clear();
    return told;
  }
  static VKeyEvent Key(uint16_t code, bool shift = false) { return VKeyEvent(char16_t(code), code, 0, 0, shift); }

  VArrayListOf<VCellGridView::Item> items_;
  LoggingCellGrid* grid_ = nullptr;
};

TEST_F(CellGridViewTest, CellsFillRowsOfWholeColumnsAndSetTheScrollRange) {
  LoggingCellGrid* grid = Make();
  int32_t rows = 0, columns = 0;
  grid->GetLayout(&rows, &columns);
  // 100 / 30 gives three whole columns with a strip of 10 left over. Seven items then need three
  // rows, 60 pixels in all.
  EXPECT_EQ(columns, 3);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(grid->GetContentHeight(), 60);
  // Item 7 sits in column 0 of row 2; points past the last column or the
  // last item hit no cell.
  EXPECT_EQ(grid->CellAt(5, 45), 7);
  EXPECT_EQ(grid->CellAt(95, 5), 0);
  // Column 1 of row 2 would be cell 8, one more than there are items.
  EXPECT_EQ(grid->CellAt(35, 45), 0);
  EXPECT_EQ(grid->GetLineStepV(false), 20);
  grid->SetSize(100, 45, kInvalNone);
  // 45 pixels show two rows and part of a third, and the page step counts the cut one: 3 * 20.
  EXPECT_EQ(grid->GetPageStepV(false), 60) << "the page is whole cells";
  grid->SetSize(20, 45, kInvalNone);
  grid->GetLayout(&rows, &columns);
  EXPECT_EQ(columns, 1) << "narrower than a cell still shows one column";
  EXPECT_EQ(grid->GetContentHeight(), 140);
  grid->SetCellSize(10, 10);
  // A width of 20 now holds two columns of 10, so seven items take four rows.
  EXPECT_EQ(grid->GetContentHeight(), 40);
  grid->SetList(nullptr);
  EXPECT_EQ(grid->GetContentHeight(), 0);
  EXPECT_EQ(grid->GetSelectedItem(), 0);
}

// 210000 items in three columns make 70000 rows, and 70000 * 32000 = 2240000000 is above
// INT32_MAX, so the height is held at that limit and does not wrap to a negative number.
TEST_F(CellGridViewTest, ALongListOfTallCellsKeepsItsScrollRangeWithin32Bits) {
  VArrayListOf<VCellGridView::Item> many;
  for (intptr_t item = 1; item <= 210000; ++item) many.Push(item);
  LoggingCellGrid* grid = Make(0, &many);
  grid->SetCellSize(30, 32000);  // 70000 rows of 32000 pixels
  EXPECT_EQ(grid->GetContentHeight(), INT32_MAX);
  grid->SetShown(false);
  // This cell is in the last row, whose top at 69999 * 32000 is itself beyond 32 bits; a wrapped
  // scroll position would be negative.
  grid->SelectCell(209999, true);
  EXPECT_GE(grid->GetScrollY(), 0);
  // The grid refers to a local list that ends with this test, so it is deleted here, and the null
  // keeps TearDown from deleting it again.
  delete grid_;
  grid_ = nullptr;
}

TEST_F(CellGridViewTest, ANewListGetsItsFirstCellOnlyWithSelectFirst) {
  LoggingCellGrid* grid = Make();
  EXPECT_EQ(grid->GetSelected(), 1);
  EXPECT_EQ(grid->GetSelectedItem(), 10);
  grid->SelectCell(4, false);
  // Setting a list clears the selection, even when it is the same list.
  grid->SetList(&items_);
  EXPECT_EQ(grid->GetSelected(), 0);
  grid->SetSelectFirst(false);
  grid->SetListAndSelectFirst(&items_);
  EXPECT_EQ(grid->GetSelected(), 0);
  grid->SetSelectFirst(true);
  grid->SetListAndSelectFirst(&items_);
  EXPECT_EQ(grid->GetSelected(), 1);
  // Looks the item up in the list: 50 is in cell 5.
  grid->SelectItem(50, false);
  EXPECT_EQ(grid->GetSelected(), 5);
  grid->SelectCell(8, false);
  EXPECT_EQ(grid->GetSelected(), 5) << "no cell past the items";
}

TEST_F(CellGridViewTest, SelectingTogglesTheOldAndNewCellsAndScrollsTheRowIntoView) {
  LoggingCellGrid* grid = Make();
  grid->SelectCell(5, false);
  // A change of selection makes two highlight-only calls, first for the old cell without the star,
  // then for the new one with it.
  EXPECT_EQ(grid->log, (std::vector<std::string>{"10h@10,10", "50*h@40,30"}));
  grid->log.clear();
  grid->SelectCell(5, true);
  EXPECT_TRUE(grid->log.empty()) << "the selected cell again changes nothing";
  grid->SelectCell(7, true);
  EXPECT_EQ(grid->GetScrollY(), 20) << "row 2 ends below the view";
  // The scroll comes before both calls, so the origins are already 20 higher: cell 5 at 10 + 20 -
  // 20 and cell 7 at 10 + 40 - 20.
  EXPECT_EQ(grid->log, (std::vector<std::string>{"50h@40,10", "70*h@10,30"}));
  grid->SelectCell(1, true);
  EXPECT_EQ(grid->GetScrollY(), 0) << "row 0 starts above it";
  grid->log.clear();
  grid->SetShown(false);
  grid->SelectCell(2, true);
  EXPECT_EQ(grid->GetSelected(), 2);
  EXPECT_TRUE(grid->log.empty()) << "hidden, only the index is stored";
}

TEST_F(CellGridViewTest, DrawingCallsEveryCellOfTheRowsThatMeetTheVisibleArea) {
  LoggingCellGrid* grid = Make();
  // 25 cuts through row 1 and exceeds 60 - 40 = 20, where the content ends at the view's bottom
  // edge. The origins expected below show that the position is kept as given.
  grid->ScrollToV(25, false, kInvalNone);
  VPort* port = root_->AcquirePort();
  ASSERT_NE(port, nullptr);
  root_->DrawIfVisible(port);
  root_->ReleasePort();
  // Rows 1 and 2 meet 25 .. 65; the grid stands at 10, 10 of the root, so
  // row 1 (content 20) is drawn at 10 + 20 - 25.
  EXPECT_EQ(grid->log, (std::vector<std::string>{"40@10,5", "50@40,5", "60@70,5", "70@10,25"}));
}

TEST_F(CellGridViewTest, KeysMoveTheSelectionAndTellTheParent) {
  struct Case {
    const char* name;
    uint16_t key;
    bool shift;
    int32_t expected;
  };
  // Each case starts from cell 5, the middle of row 1. Up and down step by the three columns, so
  // down would reach 8 and is refused, while the page keys stop at the first and last cell.
  const Case cases[] = {
      {"left", 142, false, 4},      {"shift tab", 9, true, 4}, {"right", 143, false, 6},
      {"tab", 9, false, 6},         {"up", 144, false, 2},     {"down to 8, which is none", 145, false, 5},
      {"page up", 140, false, 1},   {"page down", 141, false, 7},
  };
  LoggingCellGrid* grid = Make();
  for (const Case& c : cases) {
    grid->SelectCell(5, false);
    // Discards anything the selection above sent, leaving only the key's own message.
    Told();
    VKeyEvent key = Key(c.key, c.shift);
    EXPECT_EQ(grid->HandleKey(key), 0) << c.name;
    EXPECT_EQ(grid->GetSelected(), c.expected) << c.name;
    // An expected 5 means that the key did not move the selection, and then no message may be
    // sent.
    const auto expectedTold = c.expected == 5 ? std::vector<std::pair<int32_t, intptr_t>>{}
                                              : std::vector<std::pair<int32_t, intptr_t>>{{kSelect, c.expected}};
    EXPECT_EQ(Told(), expectedTold) << c.name;
  }
  // At the ends nothing moves.
  grid->SelectCell(1, false);
  VKeyEvent left = Key(142);
  grid->HandleKey(left);
  EXPECT_EQ(grid->GetSelected(), 1);
  grid->SelectCell(7, false);
  VKeyEvent right = Key(143);
  grid->HandleKey(right);
  EXPECT_EQ(grid->GetSelected(), 7);
  EXPECT_TRUE(Told().empty());
  VKeyEvent letter = Key('a');
  EXPECT_EQ(grid->HandleKey(letter), 1) << "other keys are not the grid's";
  grid->SetList(nullptr);
  VKeyEvent down = Key(145);
  EXPECT_EQ(grid->HandleKey(down), 0) << "a grid key without a list is still taken";
}

TEST_F(CellGridViewTest, ReturnAndEnterActivateTheSelectionWhenTheGridHasAnActivationMessage) {
  LoggingCellGrid* grid = Make(kActivate);
  grid->SelectCell(3, false);
  Told();
  for (uint16_t code : {uint16_t(13), uint16_t(152)}) {
    VKeyEvent key = Key(code);
    EXPECT_EQ(grid->HandleKey(key), 0);
  }
  EXPECT_EQ(Told(), (std::vector<std::pair<int32_t, intptr_t>>{{kActivate, 3}, {kActivate, 3}}));
  // Make overwrites grid_, so the old grid has to go first.
  delete grid_;
  grid = Make(0);
  VKeyEvent key = Key(13);
  // The key is taken even though nothing is sent, unlike in VArrayListView, which passes return on
  // when it has no activation command.
  EXPECT_EQ(grid->HandleKey(key), 0);
  EXPECT_TRUE(Told().empty()) << "no activation message, nothing sent";
}

TEST_F(CellGridViewTest, ClicksSelectTheCellUnderThePointAndDoubleClicksActivate) {
  LoggingCellGrid* grid = Make(kActivate);
  // Column 2 of row 1: 1 * 3 + 2 + 1 = 6.
  VMouseEvent onSix = Click(75, 25);
  grid->MouseDown(onSix);
  EXPECT_EQ(grid->GetSelected(), 6);
  EXPECT_EQ(Told(), (std::vector<std::pair<int32_t, intptr_t>>{{kSelect, 6}}));
  VMouseEvent again = Click(75, 25);
  grid->MouseDown(again);
  EXPECT_TRUE(Told().empty()) << "the selected cell again";
  VMouseEvent twice(75, 25, 0, false, false, false, false, false, 2, 0);
  grid->MouseDown(twice);
  EXPECT_EQ(Told(), (std::vector<std::pair<int32_t, intptr_t>>{{kActivate, 6}}));

  // Below the last row: cleared with select-first, kept without.
  VMouseEvent below = Click(75, 50);
  // The point would be cell 9 of a grid with seven items.
  grid->SetSelectFirst(false);
  grid->MouseDown(below);
  EXPECT_EQ(grid->GetSelected(), 6);
  EXPECT_TRUE(Told().empty());
  grid->SetSelectFirst(true);
  grid->MouseDown(below);
  EXPECT_EQ(grid->GetSelected(), 0);
  // Clearing the selection is reported as well, with 0 as the cell.
  EXPECT_EQ(Told(), (std::vector<std::pair<int32_t, intptr_t>>{{kSelect, 0}}));

  // Through the tree a click is taken in content coordinates: scrolled by
  // 20, the root's point 15, 15 lies on cell 4.
  grid->ScrollToV(20, false, kInvalNone);
  VMouseEvent fromRoot = Click(15, 15);
  // The root's 15, 15 is 5, 5 in the grid, and the scroll adds 20 to give 5, 25: row 1, column 0.
  EXPECT_TRUE(root_->DispatchMouse(fromRoot));
  EXPECT_EQ(grid->GetSelected(), 4);
}

}  // namespace
