#include "framework/views/controls/vdrop_down_view.h"

#include <functional>
#include <string>

#include "framework/core/values/varray_value.h"
#include "framework/views/frames/vscroller.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/text/vtext_area.h"
#include "framework/views/text/vtext_field.h"
#include "framework/views/windows/vwindow.h"
#include "platform/tbx/events.h"
#include "platform/tbx/trap_table.h"
#include "platform/ui/input.h"
#include "platform/time/clock.h"
#include "framework/core/views/vmouse_event.h"
#include "tests/framework/views/controls/text_controls_fixture.h"

namespace {

constexpr int64_t kTick = 1000000 / 60;

// What another process does the first time the pop-up loop gives the system
// time (through the layer's system task), then nothing more.
std::function<void()> gOnSystemTask;
void RunSystemTaskOnce() {
  std::function<void()> once = std::move(gOnSystemTask);
  gOnSystemTask = nullptr;
  if (once) once();
}

class DropDownTest : public TextControlsTest {
 protected:
  VDropDownView* Fruit(VView* parent = nullptr) {
    panel_->Add(50);
    auto* drop = new VDropDownView(parent ? parent : focus_, nullptr, file_, 670, nullptr);
    drop->SetActive(true);
    return drop;
  }
  // The pop-up loop draws as it goes: the drop-down sits in a real window,
  // in a focus panel that finds the test's commands and passes the
  // commands' messages to the root.
  FocusPanel* InWindow() {
    window_ = new VWindow(static_cast<VFrame*>(nullptr), kWindowKindDocument, true, true, true);
    window_->SetPosition(kLeft, kTop, kInvalNone);
    window_->SetSize(kWidth, kHeight, kInvalNone);
    window_->SetShown(true);
    auto* panel = new FocusPanel(window_);
    panel->SetSize(kWidth, kHeight, kInvalNone);
    panel->commandSource = panel_;
    panel->messageSink = root_;
    return panel;
  }
  // A window's look keeps what it first drew a drop-down with until the
  // graphics end: drawn once here, that is not counted as left behind.
  void SetUp() override {
    TextControlsTest::SetUp();
    const int32_t atStart = gMemPool->GetUsedBytes();
    auto* warm = new VDropDownView(InWindow(), nullptr, file_, 1, nullptr);
    warm->Invalidate(kInvalDrawNow);
    Delete(warm);
    delete window_;
    window_ = nullptr;
    usedBefore_ += gMemPool->GetUsedBytes() - atStart;
  }
  void TearDown() override {
    delete window_;
    TextControlsTest::TearDown();
  }
  VWindow* window_ = nullptr;
  static int32_t CurrentChoice(VDropDownView* drop) {
    auto* array = dynamic_cast<VArrayValue*>(drop->GetCommand()->GetChoices());
    return array ? array->GetCurrentIndex() : -1;
  }
  static void Delete(VFrame* frame) {
    frame->Close();
    delete frame;
  }
};

TEST_F(DropDownTest, TheResourceGivesTheChoicesTheFirstValueAndWholeItemTexts) {
  ASSERT_EQ(ScreenPixelsPerInchY(), 96);
  EXPECT_EQ(DropDownRowHeight(), 17);
  VDropDownView* fruit = Fruit();
  EXPECT_EQ(PlaceOf(*fruit), "10,10 100x20");
  EXPECT_EQ(fruit->ChoiceCount(), 12);
  EXPECT_EQ(ValueText(fruit->GetCommand()), "Apple");
  EXPECT_EQ(CurrentChoice(fruit), 1);
  EXPECT_FALSE(fruit->IsEditable());
  EXPECT_EQ(fruit->GetVisibleRows(), 5);

  VCommand* long_ = panel_->Add(51);
  auto* wide = new VDropDownView(focus_, nullptr, file_, 671, nullptr);
  EXPECT_TRUE(wide->IsEditable());
  EXPECT_EQ(wide->GetVisibleRows(), 3);
  ASSERT_EQ(wide->ChoiceCount(), 2);
  VUniString text;
  wide->ChoiceText(1, &text);
  EXPECT_EQ(Utf8(&text), std::string(63, 'A') + "yz");
  wide->ChoiceText(2, &text);
  EXPECT_EQ(Utf8(&text), std::string(63, 'B') + "xw");
  EXPECT_EQ(ValueText(long_), std::string(63, 'A') + "yz");

  auto* missing = new VDropDownView(focus_, nullptr, file_, 1, nullptr);
  EXPECT_EQ(PlaceOf(*missing), "0,0 60x20");
  EXPECT_FALSE(missing->HasChoices());
  for (VFrame* f : {static_cast<VFrame*>(fruit), static_cast<VFrame*>(wide), static_cast<VFrame*>(missing)})
    Delete(f);
}

TEST_F(DropDownTest, DownOpensTheListAndEscapeClosesItKeepingThePreviousChoice) {
  VDropDownView* fruit = Fruit(InWindow());
  ASSERT_TRUE(fruit->RequestFocus());
  input_.Key(win::VK_DOWN);
  input_.Key(win::VK_DOWN);
  input_.Key(win::VK_ESCAPE);
  EXPECT_EQ(Key(fruit, kFwKeyDown), 0);
  EXPECT_FALSE(fruit->IsOpen());
  EXPECT_EQ(fruit->GetListView(), nullptr) << "the list goes with the pop-up";
  EXPECT_TRUE(fruit->IsCancelled());
  EXPECT_EQ(ValueText(fruit->GetCommand()), "Apple");
  EXPECT_EQ(CurrentChoice(fruit), 1);
  EXPECT_EQ(Sent(), Messages{});
  Delete(fruit);
}

TEST_F(DropDownTest, ReturnInTheOpenListTakesTheRowAndSendsTheCommandOnce) {
  VDropDownView* fruit = Fruit(InWindow());
  root_->answer = true;
  ASSERT_TRUE(fruit->RequestFocus());
  input_.Key(win::VK_DOWN);
  input_.Key(win::VK_DOWN);
  input_.Key(win::VK_RETURN);
  Key(fruit, kFwKeyDown);
  EXPECT_FALSE(fruit->IsOpen());
  EXPECT_EQ(ValueText(fruit->GetCommand()), "Banana");
  EXPECT_EQ(CurrentChoice(fruit), 3);
  EXPECT_EQ(Sent(), (Messages{{50, 0}}));
  Delete(fruit);
}

TEST_F(DropDownTest, AClickOpensTheListAndAClickOnARowTakesItAndSendsTheCommand) {
  VDropDownView* fruit = Fruit(InWindow());
  root_->answer = true;
  int32_t sx = 0, sy = 0;
  fruit->GetScreenOrigin(&sx, &sy);
  // The list opens 2 pixels right of and below the drop-down; rows are 17
  // pixels high: the middle of row 3.
  const int32_t rowX = sx + 2 + 20, rowY = sy + fruit->GetHeight() + 2 + 2 * 17 + 8;
  input_.Click(sx + 10, sy + 10);
  input_.Click(rowX, rowY);
  EventRecord event{};
  while (NextEvent(int16_t(EventMaskOf(kMouseDown) | EventMaskOf(kMouseUp)), &event)) {
    if (event.kind != kMouseDown) continue;
    int32_t x = 0, y = 0;
    fruit->GetScreenOrigin(&x, &y);
    VMouseEvent down(event.point.h - x, event.point.v - y, event.ticks, false, false, false, false, false, 1, 0);
    fruit->MouseDown(down);
  }
  EXPECT_FALSE(fruit->IsOpen());
  EXPECT_EQ(ValueText(fruit->GetCommand()), "Banana");
  EXPECT_EQ(Sent(), (Messages{{50, 0}}));
  Delete(fruit);
}

TEST_F(DropDownTest, TypeAheadExtendsWithin14TicksAndStartsAgainAfterAPause) {
  FocusPanel* panel = InWindow();
  VDropDownView* fruit = Fruit(panel);
  auto* scroller = new VScroller(panel, true, false, nullptr);
  scroller->SetSize(96, 85, kInvalNone);
  auto* list = new VDropListView(scroller, fruit, false);
  scroller->SetContent(list, true);
  list->UpdateContentSize(true);
  EXPECT_EQ(list->GetCurrentRow(), 1);
  struct Step {
    char key;
    int64_t ticksBefore;
    int32_t row;
    const char* typed;
  };
  const Step steps[] = {
      {'b', 20, 3, "b"},   // Banana
      {'l', 14, 4, "bl"},  // within 14 ticks: Blueberry
      {'m', 15, 11, "m"},  // a longer pause starts again: Mango
      {'e', 1, 12, "me"},  // Melon
      {'A', 20, 1, "A"},   // wraps to row 1
      {'K', 20, 9, "K"},   // Kiwi, whatever the case
      {'k', 20, 9, "k"},
  };
  for (const Step& s : steps) {
    AdvanceClock(s.ticksBefore * kTick);
    Key(list, 0, char16_t(s.key));
    EXPECT_EQ(list->GetCurrentRow(), s.row) << s.typed;
    EXPECT_EQ(Utf8(list->GetTypeAhead()), s.typed);
    EXPECT_EQ(ValueText(fruit->GetCommand()), std::string([&] {
                VUniString t;
                fruit->ChoiceText(s.row, &t);
                return Utf8(&t);
              }()));
  }
  // Keys held together never grow the text past 255 characters.
  for (int32_t i = 0; i < 300; ++i) Key(list, 0, u'z');
  EXPECT_EQ(list->GetTypeAhead()->GetLength(), 255);
  EXPECT_EQ(list->GetCurrentRow(), 9) << "no row matches: the current one stays";
  // Other keys clear it and are passed on.
  EXPECT_EQ(Key(list, kFwKeyTab, 9), 1);
  EXPECT_EQ(list->GetTypeAhead()->GetLength(), 0);
  Delete(scroller);
  Delete(fruit);
}

TEST_F(DropDownTest, TheListIsAsHighAsTheVisibleRowsAllowAndScrollsByWholeRows) {
  VDropDownView* fruit = Fruit();
  // 12 choices, 5 visible rows of 17 pixels.
  const std::pair<int32_t, int32_t> heights[] = {{1000, 85}, {85, 85}, {84, 68}, {50, 34}, {16, 0}};
  for (auto [limit, height] : heights) EXPECT_EQ(fruit->PopupHeight(limit), height) << limit;
  auto* scroller = new VScroller(focus_, true, false, nullptr);
  auto* list = new VDropListView(scroller, fruit, false);
  const std::pair<int32_t, int32_t> steps[] = {{5, 17}, {17, 17}, {-3, -17}, {-17, -17}, {40, 34}, {-40, -34}, {0, 0}};
  for (auto [amount, step] : steps) EXPECT_EQ(list->ConstrainScrollV(amount), step) << amount;
  Delete(scroller);
  Delete(fruit);
}

TEST_F(DropDownTest, TypingInAnOpenEditableListFindsTheRowAndReturnCommitsTheText) {
  FocusPanel* panel = InWindow();
  VCommand* command = panel_->Add(51);
  auto* drop = new VDropDownView(panel, nullptr, file_, 671, nullptr);
  drop->SetActive(true);
  root_->answer = true;
  ASSERT_TRUE(drop->RequestFocus());
  ASSERT_NE(drop->GetTextField(), nullptr) << "an editable drop-down edits in a text field";
  drop->HandleMessage(nullptr, kEditClear, 0);
  input_.Type("B");
  input_.Key(win::VK_RETURN);
  Key(drop, kFwKeyDown);
  EXPECT_FALSE(drop->IsOpen());
  EXPECT_EQ(CurrentChoice(drop), 2) << "the typed prefix found the second row";
  EXPECT_EQ(ValueText(command), "B");
  EXPECT_EQ(Sent(), (Messages{{51, 0}}));
  // A refused text goes back, the focus stays.
  root_->answer = false;
  Type(drop, "Q");
  EXPECT_EQ(Key(drop, kFwKeyTab), 1) << "Tab is passed on";
  EXPECT_EQ(Sent(), (Messages{{51, 0}}));
  EXPECT_EQ(ValueText(command), "B");
  EXPECT_TRUE(drop->IsFocused());
  EXPECT_NE(drop->GetTextField(), nullptr);
  root_->answer = true;
  Delete(drop);
}

// The command sent by a key deletes the drop-down: Tab commits at once,
// Return in the open list commits after the pop-up loop.
TEST_F(DropDownTest, AKeyWhoseCommandDeletesTheDropDownEndsThere) {
  root_->answer = true;
  for (bool inList : {false, true}) {
    SCOPED_TRACE(inList ? "Return in the list" : "Tab");
    VDropDownView* fruit = Fruit(InWindow());
    ASSERT_TRUE(fruit->RequestFocus());
    bool deleted = false;
    root_->onMessage = [&](int32_t code) {
      if (code != 50 || deleted) return;
      deleted = true;
      Delete(fruit);
    };
    if (inList) {
      input_.Key(win::VK_DOWN);
      input_.Key(win::VK_RETURN);
      EXPECT_EQ(Key(fruit, kFwKeyDown), 0);
    } else {
      EXPECT_EQ(Key(fruit, kFwKeyTab), 1) << "Tab is passed on";
    }
    EXPECT_TRUE(deleted);
    root_->onMessage = nullptr;
    delete window_;
    window_ = nullptr;
    delete panel_->commands[50];  // the next drop-down makes its own
    panel_->commands.erase(50);
  }
}

// Another process deletes the drop-down while its list is open: by closing
// the drop-down's window, or the drop-down alone. The loop ends there,
// leaving the drop-down and its frame untouched, and gives back all it took.
TEST_F(DropDownTest, ADropDownDeletedWhileItsListIsOpenEndsTheLoopAndIsLeftAlone) {
  const TrapRoutine kept = GetTrapRoutine(trap::kSystemTask, TrapKind::kToolboxTrap);
  for (bool wholeWindow : {true, false}) {
    SCOPED_TRACE(wholeWindow ? "its window closes" : "the drop-down alone goes");
    // Straight in the window: the window's own focus manager, shared with
    // the pop-up, outlives the window as long as the pop-up needs it.
    InWindow();
    auto* fruit = new VDropDownView(window_, nullptr, file_, 670, panel_->Add(50));
    fruit->SetActive(true);
    ASSERT_TRUE(fruit->RequestFocus());
    const int32_t windows = VWindow::CountWindows();
    const win::HWND capture = win::GetCapture();
    const intptr_t mainProc = win::GetWindowLongA(window_->GetNativeHandle(), win::GWL_WNDPROC);
    bool deleted = false, listWasUp = false;
    gOnSystemTask = [&] {
      listWasUp = fruit->IsOpen() && VWindow::CountWindows() == windows + 1;
      deleted = true;
      if (wholeWindow) {
        delete window_;
        window_ = nullptr;
      } else {
        Delete(fruit);
      }
    };
    SetTrapRoutine(trap::kSystemTask, TrapKind::kToolboxTrap, &RunSystemTaskOnce);
    EXPECT_EQ(Key(fruit, kFwKeyDown), 0);
    SetTrapRoutine(trap::kSystemTask, TrapKind::kToolboxTrap, kept);
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(listWasUp);
    EXPECT_EQ(RunningPopupLoopOwner(), nullptr) << "the next loop may start";
    EXPECT_EQ(VWindow::CountWindows(), wholeWindow ? windows - 1 : windows) << "the pop-up went";
    EXPECT_EQ(win::GetCapture(), capture) << "the mouse capture was given back";
    if (!wholeWindow) {
      EXPECT_EQ(win::GetWindowLongA(window_->GetNativeHandle(), win::GWL_WNDPROC), mainProc)
          << "the window's procedure is put back";
      VPort* port = window_->AcquirePort();
      EXPECT_NE(port, nullptr) << "the window's port was given back";
      if (port) window_->ReleasePort();
    }
    DiscardEvents(kEveryEvent);
    delete window_;
    window_ = nullptr;
    delete panel_->commands[50];
    panel_->commands.erase(50);
  }
}

TEST_F(DropDownTest, ADropDownWithoutChoicesNeverOpens) {
  panel_->Add(52);
  auto* empty = new VDropDownView(focus_, nullptr, file_, 1, panel_->commands[52]);
  empty->SetActive(true);
  ASSERT_TRUE(empty->RequestFocus());
  EXPECT_EQ(Key(empty, kFwKeyDown), 0);
  EXPECT_FALSE(empty->IsOpen());
  EXPECT_EQ(empty->PopupHeight(1000), 0);
  Delete(empty);
}

}  // namespace
