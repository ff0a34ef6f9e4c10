// The debugger window in a window of the layer: its panes built over a
// stopped method's frame, the keys and buttons that end the stop, the
// window's own commands and the layout it keeps for the process.
#include "debugger/debugger_toolkit_window.h"

#include <gtest/gtest.h>

#include <optional>

#include "debugger/call_chain.h"
#include "debugger/call_chain_pane.h"
#include "debugger/debug_manager.h"
#include "debugger/debug_state.h"
#include "debugger/debugger_layout.h"
#include "debugger/list_calls.h"
#include "debugger/method_location.h"
#include "debugger/value_tips.h"
#include "debugger/watch_tree.h"
#include "foundation/resources/method_lines_view.h"
#include "language/tokens/symbols.h"
#include "language/tokens/token.h"
#include "platform/qd/port.h"
#include "platform/testkit/golden_images.h"
#include "language/interpreter/execution_context.h"
#include "platform/mem/handles.h"
#include "tests/toolkit/kind_makers_saver.h"
#include "tests/toolkit/layer_window_fixture.h"
#include "toolkit/widgets/kind_registry.h"
#include "toolkit/widgets_lists/list_objects.h"
#include "toolkit/widgets_static/widget_kinds.h"
#include "toolkit/widgets_text/edit_text.h"
#include "language/tokens/symbols.h"
#include "platform/tbx/menus.h"

namespace {

std::vector<std::string> RowTexts(ListControlBase* list, int32_t parent) {
  std::vector<std::string> out;
  int32_t row = parent == -1 ? ListGetRelative(list, -1, kNextSibling) : ListGetRelative(list, parent, kFirstChild);
  for (; row != -1; row = ListGetRelative(list, row, kNextSibling)) {
    char text[kListOwnerTextRoom];
    ListRowInfo info{};
    info.text = text;
    ListGetRowInfo(list, row, &info);
    out.emplace_back(text, size_t(info.textLength));
  }
  return out;
}

class DebuggerWindowTest : public LayerWindowTest {
 protected:
  DebuggerWindowTest() : LayerWindowTest(Rect{60, 60, 460, 660}) {}
  void SetUp() override {
    LayerWindowTest::SetUp();
    // The lines show the language's symbols.
    ASSERT_EQ(LoadLanguageSymbols(), 0);
    ToolkitStart();
    makers_.emplace();
    InstallToolkitWidgetKinds();
    InstallDebuggerListCalls();
    CreateDebugManager();
    // A frame of two parameters running under the chain's one entry.
    InitMethodContext(&frame_);
    ASSERT_TRUE(AllocateParameters(&frame_, 2));
    CurrentCallChain().PushProjectMethod(1, false);
    CurrentCallChain().SetRunning(&frame_);
    InstallValueTips();
  }
  // Two statements, vA:=1 and vB:=vA, the second about to run.
  void GiveStatements() {
    statements_ = AllocHandle(2 * int32_t(sizeof(Handle)));
    ASSERT_NE(statements_, nullptr);
    const char* names[2][2] = {{"vA", nullptr}, {"vB", "vA"}};
    for (int32_t s = 0; s < 2; ++s) {
      TokenStream line = NewTokenStream(64);
      ASSERT_NE(line, nullptr);
      Token token;
      InitToken(&token, kTokenVariable);
      Str255 name = {2, uint8_t(names[s][0][0]), uint8_t(names[s][0][1])};
      SetTokenName(&token, name);
      ASSERT_EQ(AppendToken(line, &token), 0);
      InitToken(&token, kTokenAssign);
      ASSERT_EQ(AppendToken(line, &token), 0);
      if (names[s][1] == nullptr) {
        InitToken(&token, kTokenConstant);
        TaggedValue one;
        one.tag = kTagReal;
        SetValueReal(&one, 1);
        ASSERT_EQ(SetTokenConstant(&token, one), 0);
      } else {
        InitToken(&token, kTokenVariable);
        Str255 other = {2, uint8_t(names[s][1][0]), uint8_t(names[s][1][1])};
        SetTokenName(&token, other);
      }
      ASSERT_EQ(AppendToken(line, &token), 0);
      reinterpret_cast<Handle*>(*statements_)[s] = line;
    }
    frame_.statements = statements_;
    frame_.statementCount = 2;
    frame_.currentStatement = 2;
  }
  void TearDown() override {
    delete debugger_;
    InstallMethodLinesServices(nullptr);
    if (statements_ != nullptr) {
      for (int32_t s = 0; s < 2; ++s) DisposeTokenStream(reinterpret_cast<Handle*>(*statements_)[s]);
      FreeHandle(statements_);
      frame_.statements = nullptr;
    }
    CurrentCallChain().LeaveRunning();
    CurrentCallChain().Pop();
    ReleaseMethodContext(&frame_);
    DisposeDebugManager();
    // The process's kept layout and watch set go with its debug state.
    DetachDebugger();
    InstallListObjectServices(nullptr);
    makers_.reset();
    ToolkitStop();
    LayerWindowTest::TearDown();
  }
  void Open() {
    debugger_ = new DebuggerWindow(Rect{60, 60, 460, 660}, 50, 40, 50);
    ASSERT_EQ(debugger_->Open(window_), 0);
    SelectWindowRecord(window_);
    DebugStop stop;
    stop.context = &frame_;
    stop.reason = "Breakpoint";
    debugger_->ShowMethodInDebugger(&frame_, &stop);
  }

  MethodContext frame_;
  Handle statements_ = nullptr;
  DebuggerWindow* debugger_ = nullptr;
  std::optional<KindMakersSaver> makers_;
};

TEST_F(DebuggerWindowTest, TheStopShowsTheChainWithItsParametersAndTheDefaultCategories) {
  GiveStatements();
  Open();
  // The method's two statements, the second marked as the one to run.
  ASSERT_NE(debugger_->source, nullptr);
  EXPECT_EQ(debugger_->source->record.lines.size(), 2u);
  EXPECT_EQ(debugger_->source->record.currentLine, 2);
  ASSERT_NE(debugger_->chainPane, nullptr);
  ListControlBase* chain = debugger_->chainPane->list;
  const int32_t entry = ListGetRelative(chain, -1, kNextSibling);
  ASSERT_NE(entry, -1);
  EXPECT_EQ(RowTexts(chain, entry), (std::vector<std::string>{"$0", "$1", "$2"}));
  ASSERT_NE(debugger_->objects, nullptr);
  EXPECT_EQ(RowTexts(debugger_->objects->list, -1).size(), 10u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(debugger_->reasonText + 1), debugger_->reasonText[0]),
            "Breakpoint");
}

TEST_F(DebuggerWindowTest, TheStoppedWindowDraws) {
  GiveStatements();
  Open();
  InvalRect(&window_->port.portRect);
  debugger_->HandleUpdate();
  testkit::GoldenOptions options;
  options.channelThreshold = 8;
  options.pixelBudget = 40;
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(&window_->port), QZ_DEBUGGER_GOLDEN, QZ_DEBUGGER_IMAGES,
                                     "debugger_stop", options));
}

// Function keys and Command letters end the stop with their commands.
TEST_F(DebuggerWindowTest, KeysEndTheStopWithTheirCommands) {
  Open();
  struct Case {
    int16_t character, keyCode, modifiers;
    int32_t result;
  } cases[] = {
      {16, 0x64, 0, kDebugTrace},     {16, 0x60, 0, kDebugNoTrace},        {16, 0x61, 0, kDebugAbort},
      {16, 0x62, 0, kDebugReturnToCaller}, {16, 0x76, 0, kDebugStepOver}, {16, 0x6D, 0, kDebugStepOver},
      {'t', 0, int16_t(kCommandKey), kDebugTrace}, {'R', 0, int16_t(kCommandKey), kDebugNoTrace},
      {16, 0x78, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.character) + " " + std::to_string(c.keyCode));
    debugger_->modalResult = 0;
    EXPECT_TRUE(debugger_->HandleKey(c.character, c.keyCode, c.modifiers));
    EXPECT_EQ(debugger_->modalResult, c.result);
  }
  EXPECT_FALSE(debugger_->HandleKey('a', 0, 0));
  // The close box runs on untraced.
  debugger_->modalResult = 0;
  debugger_->CloseBox(nullptr);
  EXPECT_EQ(debugger_->modalResult, kDebugNoTrace);
}

// F3 keeps the layout and the watch list for the process (and writes them
// for the user); the next window reads them back.
TEST_F(DebuggerWindowTest, SavingKeepsTheLayoutAndTheWatchesForTheNextWindow) {
  Open();
  ExplorerItem* first = NewParameterItem(1);
  debugger_->expressions->rows.AddItem(first);
  first->Release();
  EXPECT_TRUE(debugger_->HandleKey(16, 0x63, 0));
  DebugProcessState* process = CurrentDebugState();
  ASSERT_NE(process, nullptr);
  DebuggerLayout layout;
  ASSERT_TRUE(ReadDebuggerLayout(process->layout, &layout));
  EXPECT_EQ(layout.bounds.bottom - layout.bounds.top, 400);
  EXPECT_EQ(layout.bounds.right - layout.bounds.left, 600);
  EXPECT_EQ(layout.second, debugger_->proportions[1]);
  ASSERT_NE(process->watchSet, nullptr);
  const int32_t savedSize = HandleByteSize(process->watchSet);
  delete debugger_;
  debugger_ = nullptr;
  ASSERT_NE(process->watchSet, nullptr);
  EXPECT_EQ(HandleByteSize(process->watchSet), savedSize);
  Open();
  EXPECT_EQ(RowTexts(debugger_->expressions->list, -1), std::vector<std::string>{"$1"});
  // A parameter double-clicked in the chain is watched.
  ExplorerItem* parameter = NewParameterItem(2);
  EXPECT_TRUE(debugger_->HandleCommand(kDebugWatchItem, 0, reinterpret_cast<intptr_t>(parameter)));
  parameter->Release();
  EXPECT_EQ(RowTexts(debugger_->expressions->list, -1), (std::vector<std::string>{"$2", "$1"}));
}

// Tab and Shift-Tab move the focus and come back; Return ends the stop with
// the trace kept; Escape is left alone (the toolkit would cancel, here an
// abort). A key while the window is not the active one only brings it to
// the front.
TEST_F(DebuggerWindowTest, DialogKeysAndAKeyToAnInactiveWindow) {
  Open();
  Widget* first = debugger_->FocusedItem();
  EXPECT_TRUE(debugger_->KeyNotHandled('\t', 0));
  Widget* second = debugger_->FocusedItem();
  EXPECT_NE(second, first);
  EXPECT_TRUE(debugger_->KeyNotHandled('\t', int16_t(kShiftKey)));
  EXPECT_EQ(debugger_->FocusedItem(), first);
  debugger_->modalResult = 0;
  EXPECT_FALSE(debugger_->KeyNotHandled(27, 0));
  EXPECT_EQ(debugger_->modalResult, 0);
  EXPECT_TRUE(debugger_->KeyNotHandled('\r', 0));
  EXPECT_EQ(debugger_->modalResult, kDebugKeepTrace);

  const EventRecord f8{kKeyDown, (0x64 << 8) | 16, 0, {0, 0}, 0};
  debugger_->modalResult = 0;
  window_->hilited = 0;
  debugger_->KeyDown(&f8);
  EXPECT_EQ(debugger_->modalResult, 0);
  window_->hilited = 1;
  debugger_->KeyDown(&f8);
  EXPECT_EQ(debugger_->modalResult, kDebugTrace);
}

// Items 3-7 of the edit menus act on the focused pane; other menus and
// items do nothing to it.
TEST_F(DebuggerWindowTest, EditMenusActOnTheFocusedPane) {
  Open();
  ExplorerItem* parameter = NewParameterItem(1);
  debugger_->expressions->rows.AddItem(parameter);
  parameter->Release();
  ASSERT_TRUE(debugger_->SetFocus(debugger_->expressions));
  EXPECT_TRUE(debugger_->MenuCommand(400, 6, 0));
  EXPECT_TRUE(debugger_->MenuCommand(262, 2, 0));
  EXPECT_EQ(RowTexts(debugger_->expressions->list, -1).size(), 1u);
  EXPECT_TRUE(debugger_->MenuCommand(262, 6, 0));
  EXPECT_TRUE(RowTexts(debugger_->expressions->list, -1).empty());
}

// A row dragged from the objects pane is watched in the expressions pane;
// the objects pane and the expressions pane itself take no drops.
TEST_F(DebuggerWindowTest, AnItemDraggedIntoTheWatchListIsWatchedOnce) {
  Open();
  DragTracker tracker;
  tracker.AddFlavour(kDragFlavourText);
  tracker.AddFlavour(kWatchDragFlavour);
  const Point at{0, 0};
  EXPECT_EQ(debugger_->objects->DropAction(at, 0, nullptr, &tracker), kDropRefused);
  EXPECT_EQ(debugger_->expressions->DropAction(at, 0, nullptr, &tracker), kWatchDragFlavour);
  debugger_->handler->dragSource = debugger_->expressions;
  EXPECT_EQ(debugger_->expressions->DropAction(at, 0, nullptr, &tracker), kDropRefused);
  debugger_->handler->dragSource = nullptr;

  int32_t length = 0;
  void* data = NewHeldItemData(NewParameterItem(2), &length);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(debugger_->expressions->ReceiveDrop(debugger_, at, data, length, kWatchDragFlavour), 1);
  EXPECT_EQ(debugger_->expressions->ReceiveDrop(debugger_, at, data, length, kWatchDragFlavour), 1);
  debugger_->expressions->FreeDragData(kWatchDragFlavour, data);
  EXPECT_EQ(RowTexts(debugger_->expressions->list, -1), std::vector<std::string>{"$2"});
  // A text is watched as an expression; data of another size is no item.
  EXPECT_EQ(debugger_->expressions->ReceiveDrop(debugger_, at, "$1", 2, kDragFlavourText), 1);
  EXPECT_EQ(debugger_->expressions->ReceiveDrop(debugger_, at, "abc", 3, kWatchDragFlavour), 0);
  EXPECT_EQ(RowTexts(debugger_->expressions->list, -1), (std::vector<std::string>{"$1", "$2"}));
}

// The context menus: the watch list's (859) and the objects' (860) items
// by command, their marks of the display flags, and a command name of the
// sub-menu watched as an expression.
TEST_F(DebuggerWindowTest, ContextMenusRunTheTreesCommandsAndMarkItsFlags) {
  Open();
  WatchTree* watch = debugger_->expressions;
  WatchTree* objects = debugger_->objects;
  EXPECT_EQ(watch->ContextMenuId(), kWatchContextMenu);
  EXPECT_EQ(objects->ContextMenuId(), kObjectsContextMenu);
  struct Case {
    int16_t item;
    int32_t watchCommand, objectsCommand;
  } cases[] = {{1, kWatchNewExpression, kWatchCollapseAll}, {2, 0, kWatchExpandAll},
               {4, kWatchRemoveAll, kWatchToggleTypes},    {5, kWatchAddDefaults, kWatchToggleNumbers},
               {6, kWatchCollapseAll, kWatchToggleIcons},  {7, kWatchExpandAll, kWatchToggleSorted},
               {8, 0, kWatchToggleHex},                    {9, kWatchToggleTypes, 0},
               {10, kWatchToggleNumbers, 0},               {11, kWatchToggleIcons, 0},
               {12, kWatchToggleSorted, 0},                {13, kWatchToggleHex, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(watch->ContextMenuCommand(c.item), c.watchCommand);
    EXPECT_EQ(objects->ContextMenuCommand(c.item), c.objectsCommand);
  }

  MenuHandle menu = NewMenuFromResource(kObjectsContextMenu);
  ASSERT_NE(menu, nullptr);
  objects->rows.displayFlags = uint8_t(kShowNumbers | kShowHex);
  objects->SetUpContextMenu(menu);
  const bool marked[] = {false, false, false, false, true, false, false, true};
  for (int16_t item = 1; item <= 8; ++item) EXPECT_EQ(GetMenuItemMark(menu, item) != 0, marked[item - 1]) << item;
  DisposeMenuRecord(menu);

  // Item 6 of the objects' menu: the icons go.
  objects->ContextChoice((kObjectsContextMenu << 16) | 6, {});
  EXPECT_EQ(objects->rows.displayFlags & kShowIcons, kShowIcons);
  objects->ContextChoice((kObjectsContextMenu << 16) | 6, {});
  EXPECT_EQ(objects->rows.displayFlags & kShowIcons, 0);
  // A command name, and an item past the sub-menu's.
  const std::vector<int16_t> commands = {FindCommandByName(reinterpret_cast<ConstStringPtr>("\x08" "TIME NOW"))};
  ASSERT_GT(commands[0], 0);
  watch->ContextChoice((kCommandNamesMenu << 16) | 2, commands);
  EXPECT_TRUE(RowTexts(watch->list, -1).empty());
  watch->ContextChoice((kCommandNamesMenu << 16) | 1, commands);
  EXPECT_EQ(RowTexts(watch->list, -1).size(), 1u);
}

}  // namespace
