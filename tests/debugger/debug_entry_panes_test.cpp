// The runtime explorer's breakpoint and catch lists over the debugger's
// manager: which entries they list, what their commands and typed cells do
// to the entries, and a breakpoint list that follows changes made elsewhere
// at its next idle.
#include "debugger/debug_entry_panes.h"

#include <cstring>
#include <string>
#include <vector>

#include "debugger/debug_entries.h"
#include "debugger/debug_entry_rows.h"
#include "debugger/list_calls.h"
#include "tests/debugger/debugger_fixture.h"
#include "tests/toolkit/framework_memory_scope.h"
#include "toolkit/widgets_lists/list_objects.h"

namespace {

CatchEntry* ListedCatchFrom(const char* text) {
  return NewCatchFromText(reinterpret_cast<const uint8_t*>(text), int16_t(std::strlen(text)));
}

struct ListedRow {
  int32_t id;
  int32_t icon;
  std::string subject, condition;
  bool operator==(const ListedRow&) const = default;
};

std::vector<ListedRow> ListedRows(ListControlBase* list) {
  std::vector<ListedRow> out;
  for (int32_t row = ListGetRelative(list, -1, kNextSibling); row != -1; row = ListGetRelative(list, row, kNextSibling)) {
    char first[kListOwnerTextRoom], second[kListOwnerTextRoom];
    ListRowInfo info{};
    info.text = first;
    info.secondText = second;
    ListGetRowInfo(list, row, &info);
    out.push_back({info.value3, info.value1, std::string(first, size_t(info.textLength)),
                   std::string(second, size_t(info.secondTextLength))});
  }
  return out;
}

std::string ListedSubject(DebugEntry* entry) {
  Str255 text = {0};
  entry->SubjectText(text, 128);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

class EntryLists : public DebuggerTest {
 protected:
  void SetUp() override {
    DebuggerTest::SetUp();
    memory_.Install();
    InstallDebuggerListCalls();
  }
  void TearDown() override {
    for (DebugEntryRows* rows : {&breakpoints_, &catches_}) {
      rows->RemoveAll();
      ListDelete(rows->List());
      rows->Attach(nullptr);
    }
    InstallListObjectServices(nullptr);
    memory_.Restore();
    DebuggerTest::TearDown();
  }
  static void Make(DebugEntryRows* rows) {
    Rect r{0, 0, 200, 300};
    rows->Attach(ListCreate(ListCreation{kListStyleToolkitTree, &r, 203, nullptr, DebugEntryRows::OwnerProc, rows}));
    ASSERT_NE(rows->List(), nullptr);
  }
  // Types the text into the row's column as the list's in-place edit ends;
  // answers whether the owner refused it, and the text it left.
  static bool Type(DebugEntryRows* rows, int32_t row, bool second, const std::string& typed, std::string* kept) {
    ListOwnerBlock block{};
    ListRowInfo info{};
    ListGetRowInfo(rows->List(), row, &info);
    block.row = row;
    block.info.value3 = info.value3;
    char text[255];
    std::memcpy(text, typed.data(), typed.size());
    (second ? block.info.secondText : block.info.text) = text;
    (second ? block.info.secondTextLength : block.info.textLength) = int16_t(typed.size());
    const bool refused = rows->OwnerCall(&block, kListStoreText);
    *kept = std::string(text, size_t(second ? block.info.secondTextLength : block.info.textLength));
    return refused;
  }

  FrameworkMemoryScope memory_;
  DebugEntryRows breakpoints_{false};
  DebugEntryRows catches_{true};
};

TEST_F(EntryLists, RowsShowTheSetBreakpointsAndEveryCatchInOrder) {
  CallingMethods();
  const int32_t first = Breakpoint("Outer", 2);
  ProjectMethodLocation callee(MethodId("Callee"), true);
  const int32_t unset = manager_->AddBreakpoint(&callee, 1, false);
  ASSERT_GT(unset, 0);
  const int32_t second = Breakpoint("Callee", 2);
  manager_->ToggleBreakpoint(second);
  uint8_t condition[16] = {'v', 'X', '>', '0'};
  int16_t length = 4;
  ASSERT_TRUE(manager_->SetBreakpointCondition(first, condition, &length, 255));
  CatchEntry* alert = manager_->AddCatch(ListedCatchFrom("ALERT"));
  CatchEntry* method = manager_->AddCatch(ListedCatchFrom("Callee"));
  manager_->ToggleCatch(method->id);

  Make(&breakpoints_);
  Make(&catches_);
  breakpoints_.Fill();
  catches_.Fill();
  EXPECT_EQ(ListedRows(breakpoints_.List()),
            (std::vector<ListedRow>{{first, 851, ListedSubject(manager_->FindBreakpoint(first)), "vX>0"},
                              {second, 878, ListedSubject(manager_->FindBreakpoint(second)), ""}}));
  EXPECT_EQ(ListedRows(catches_.List()),
            (std::vector<ListedRow>{{alert->id, 851, "ALERT", ""}, {method->id, 878, "Callee", ""}}));
}

TEST_F(EntryLists, CommandsActOnTheSelectedEntryAndNothingWithoutOne) {
  CallingMethods();
  const int32_t a = Breakpoint("Outer", 2);
  const int32_t b = Breakpoint("Callee", 1);
  manager_->AddCatch(ListedCatchFrom("ALERT"));
  manager_->AddCatch(ListedCatchFrom("vA=1"));
  Make(&breakpoints_);
  Make(&catches_);
  breakpoints_.Fill();
  catches_.Fill();

  // No selection: Delete and toggle do nothing.
  for (DebugEntryRows* rows : {&breakpoints_, &catches_}) {
    EXPECT_TRUE(rows->Command(kEntriesRemoveSelected));
    EXPECT_TRUE(rows->Command(kEntriesToggleSelected));
  }
  EXPECT_EQ(manager_->BreakpointCount(), 2);
  EXPECT_EQ(manager_->CatchCount(), 2);
  EXPECT_FALSE(manager_->FindBreakpoint(a)->Disabled());

  // Toggle shows the new icon; removal takes the entry.
  ListSelectRow(breakpoints_.List(), breakpoints_.RowOfId(b), false);
  breakpoints_.Command(kEntriesToggleSelected);
  EXPECT_TRUE(manager_->FindBreakpoint(b)->Disabled());
  EXPECT_EQ(ListedRows(breakpoints_.List())[1].icon, 878);
  breakpoints_.Command(kEntriesRemoveSelected);
  EXPECT_EQ(manager_->FindBreakpoint(b), nullptr);
  ListSelectRow(catches_.List(), ListGetRelative(catches_.List(), -1, kNextSibling), false);
  catches_.Command(kEntriesRemoveSelected);
  ASSERT_EQ(ListedRows(catches_.List()).size(), 1u);
  EXPECT_EQ(ListedRows(catches_.List())[0].subject, "vA=1");
  EXPECT_EQ(manager_->CatchCount(), 1);

  // A new catch of ALERT comes first, selected; remove all empties the list.
  EXPECT_FALSE(breakpoints_.Command(kEntriesNewCatch));
  ASSERT_TRUE(catches_.Command(kEntriesNewCatch));
  const std::vector<ListedRow> rows = ListedRows(catches_.List());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].subject, "ALERT");
  EXPECT_EQ(catches_.RowId(catches_.SelectedRow()), rows[0].id);
  EXPECT_EQ(manager_->FindCatch(rows[0].id)->KindCode(), kCatchCommand);
  catches_.Command(kEntriesRemoveAll);
  EXPECT_TRUE(ListedRows(catches_.List()).empty());
  EXPECT_EQ(manager_->CatchCount(), 0);
  breakpoints_.Command(kEntriesRemoveAll);
  EXPECT_EQ(manager_->BreakpointCount(), 0);
}

TEST_F(EntryLists, TypedCellsChangeTheirEntries) {
  CallingMethods();
  const int32_t b = Breakpoint("Outer", 2);
  CatchEntry* alert = manager_->AddCatch(ListedCatchFrom("ALERT"));
  const int32_t id = alert->id;
  Make(&breakpoints_);
  Make(&catches_);
  breakpoints_.Fill();
  catches_.Fill();
  std::string kept;

  // A breakpoint's condition, shown in its canonical form.
  EXPECT_FALSE(Type(&breakpoints_, 0, true, "vX  >  0", &kept));
  EXPECT_EQ(kept, "vX>0");
  Str255 text = {0};
  manager_->FindBreakpoint(b)->ConditionText(text, 255);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "vX>0");

  // A method name makes a method catch under the same id.
  EXPECT_FALSE(Type(&catches_, 0, false, "Callee", &kept));
  ASSERT_NE(manager_->FindCatch(id), nullptr);
  EXPECT_EQ(manager_->FindCatch(id)->KindCode(), kCatchMethod);
  EXPECT_EQ(kept, "Callee");
  EXPECT_EQ(manager_->CatchCount(), 1);
  EXPECT_FALSE(Type(&catches_, 0, true, "vA=1", &kept));
  manager_->FindCatch(id)->ConditionText(text, 255);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "vA=1");

  // An entry removed meanwhile refuses the text.
  manager_->RemoveCatch(id);
  EXPECT_TRUE(Type(&catches_, 0, false, "ALERT", &kept));
  manager_->RemoveBreakpoint(b);
  EXPECT_TRUE(Type(&breakpoints_, 0, true, "vX>1", &kept));
}

// The pane itself, out of any window: registered with the manager while it
// lives, filled again at the idle after a change made elsewhere.
TEST_F(EntryLists, ABreakpointPaneFollowsChangesMadeElsewhereAtItsNextIdle) {
  CallingMethods();
  const int32_t a = Breakpoint("Outer", 2);
  const int32_t b = Breakpoint("Callee", 1);
  {
    BreakpointPane pane;
    ASSERT_TRUE(pane.Create(nullptr, nullptr));
    EXPECT_EQ(pane.registered, &pane);
    EXPECT_EQ(ListedRows(pane.list).size(), 2u);
    // Delete with no row selected does nothing.
    ASSERT_EQ(pane.rows.SelectedRow(), -1);
    EXPECT_TRUE(pane.HandleKey(127, 0));
    EXPECT_EQ(manager_->BreakpointCount(), 2);

    manager_->RemoveBreakpoint(a);  // as the debugger window removes it
    EXPECT_EQ(pane.refreshPending, 1);
    EXPECT_EQ(ListedRows(pane.list).size(), 2u);
    pane.Idle();
    ASSERT_EQ(ListedRows(pane.list).size(), 1u);
    EXPECT_EQ(ListedRows(pane.list)[0].id, b);
    EXPECT_EQ(pane.rows.RowId(pane.rows.SelectedRow()), b);

    // Its own toggle changes its row's icon and needs no refill.
    pane.DoCommand(kEntriesToggleSelected, 0, 0);
    EXPECT_EQ(pane.refreshPending, 0);
    EXPECT_EQ(ListedRows(pane.list)[0].icon, 878);
    EXPECT_EQ(pane.registered, &pane);
    // Delete removes the selected one.
    EXPECT_TRUE(pane.HandleKey(8, 0));
    EXPECT_EQ(manager_->BreakpointCount(), 0);
  }
  // Gone from the registry: a later change reaches no freed pane.
  manager_->RemoveAllBreakpoints();
}

}  // namespace
