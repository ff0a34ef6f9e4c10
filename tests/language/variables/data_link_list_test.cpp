#include "language/variables/data_link_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/resources/res_neighbours.h"
#include "framework/root/vmem_pool.h"
#include "language/variables/variables.h"
#include "platform/mem/handles.h"
#include "tests/language/interpreter/eval_fixture.h"
#include "tests/language/variables/language_fixture.h"

namespace {

int16_t gLinkProcess = 1;
int16_t LinkTestProcess() { return gLinkProcess; }

// A variable of the table made with a clear change word, so that only what
// the test does afterwards counts as a change.
Handle UnmarkedVariable(VariableTable* table, const char* name, int32_t number) {
  TaggedValue value{};
  value.tag = kTagLongint;
  SetValueLongint(&value, number);
  const P p(name);
  const int32_t place = FindInVariableTable(table, p);
  const int32_t entry = place > 0 ? place : InsertVariable(table, -place, p, &value);
  Handle variable = VariableEntry(table, entry);
  SetVariableChangeWord(variable, 0);
  return variable;
}

std::vector<int32_t> IdsOf(Handle ids) {
  std::vector<int32_t> out(size_t(HandleByteSize(ids) / 4));
  if (!out.empty()) std::memcpy(out.data(), *ids, out.size() * 4);
  return out;
}

}  // namespace

class DataLinkLists : public EvalTest {
 protected:
  void SetUp() override {
    EvalTest::SetUp();
    gLinkProcess = 1;
    InstallRunningProcess(LinkTestProcess);
    savedPool_ = gMemPool;
    gMemPool = &pool_;  // the items are framework objects
    handles_ = LiveHandleCount();
    used_ = pool_.GetUsedBytes();
  }
  void TearDown() override {
    ClearVariableTable(&CurrentLanguageState()->variables);
    ClearVariableTable(&InterprocessVariables);
    EXPECT_EQ(LiveHandleCount(), handles_);  // lists and id handles all went back
    EXPECT_EQ(pool_.GetUsedBytes(), used_);  // and every item
    gMemPool = savedPool_;
    InstallRunningProcess(nullptr);
    EvalTest::TearDown();
  }
  // The ids one check of the list appends to a new handle.
  std::vector<int32_t> Checked(DataLinkList& list) {
    Handle ids = AllocHandle(0);
    EXPECT_EQ(list.Check(ids), 0);
    std::vector<int32_t> out = IdsOf(ids);
    FreeHandle(ids);
    return out;
  }

  // A new value in field 2 of the first record of People: a change of
  // that field and of that table.
  void ChangeFirstSalary() {
    ASSERT_EQ(SetSelectionSize(kPeople, 0), 0);
    TaggedValue salary{};
    salary.tag = kTagReal;
    SetValueReal(&salary, 1200.0);
    ASSERT_EQ(SetFieldValue(People(), Record(kPeople), 2, &salary), 0);
  }

  VMemPool pool_;
  VMemPool* savedPool_ = nullptr;
  int32_t handles_ = 0;
  int32_t used_ = 0;
};

TEST_F(DataLinkLists, RemovesEveryItemOfAnIdAndNothingForAnUnknownOne) {
  DataLinkList list(77, 1);
  EXPECT_TRUE(list.IsEmpty());
  for (int32_t id : {5, 6, 5}) ASSERT_TRUE(list.AddItem(new TableLinkItem(id, 1, kPeople)));
  EXPECT_EQ(list.RemoveItem(9), 0);
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.RemoveItem(5), 2);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.ItemAt(0)->id, 6);
  EXPECT_EQ(list.ItemAt(1), nullptr);
  EXPECT_EQ(list.RemoveItem(6), 1);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.value, 77);
  EXPECT_FALSE(list.AddItem(nullptr));
}

TEST_F(DataLinkLists, CheckAppendsTheIdsOfChangedSourcesOnly) {
  Handle shown = UnmarkedVariable(ProcessVariableTable(), "vShown", 1);
  UnmarkedVariable(ProcessVariableTable(), "vQuiet", 2);
  Handle shared = UnmarkedVariable(&InterprocessVariables, "gShared", 3);
  DataLinkList list(0, 1);
  list.AddItem(new TableLinkItem(10, 1, kPeople));
  list.AddItem(new TableLinkItem(11, 1, kNotes));
  list.AddItem(new FieldLinkItem(12, 1, kPeople, 2));
  list.AddItem(new FieldLinkItem(13, 1, kPeople, 1));
  list.AddItem(new NamedObjectLinkItem(14, 1, P("vShown"), 0));
  list.AddItem(new NamedObjectLinkItem(15, 1, P("vQuiet"), 0));
  list.AddItem(new NamedObjectLinkItem(16, 1, P("gShared"), 1));
  list.AddItem(new NamedObjectLinkItem(17, 1, P("vMissing"), 0));
  EXPECT_EQ(Checked(list), std::vector<int32_t>{});

  ASSERT_NO_FATAL_FAILURE(ChangeFirstSalary());
  SetVariableChangeWord(shown, kVariableChanged);
  SetVariableChangeWord(shared, uint32_t(1) << 1);  // process 1 has not seen it
  EXPECT_EQ(Checked(list), (std::vector<int32_t>{10, 12, 14, 16}));
  // The table item took the new state; the other marks stay until their
  // owners clear them.
  EXPECT_EQ(Checked(list), (std::vector<int32_t>{12, 14, 16}));
}

TEST_F(DataLinkLists, RecordsAndOwnVariablesOfAnotherProcessAreNotChecked) {
  Handle shown = UnmarkedVariable(ProcessVariableTable(), "vShown", 1);
  Handle shared = UnmarkedVariable(&InterprocessVariables, "gShared", 3);
  DataLinkList list(0, 2);
  list.AddItem(new TableLinkItem(20, 2, kPeople));
  list.AddItem(new FieldLinkItem(21, 2, kPeople, 2));
  list.AddItem(new NamedObjectLinkItem(22, 2, P("vShown"), 0));
  // With the mask byte the prefix may be given or not.
  list.AddItem(new NamedObjectLinkItem(23, 2, P("<>gShared"), 1));
  list.AddItem(new NamedObjectLinkItem(24, 2, P("gShared"), 1));
  ASSERT_NO_FATAL_FAILURE(ChangeFirstSalary());
  SetVariableChangeWord(shown, kVariableChanged);
  SetVariableChangeWord(shared, uint32_t(1) << 2);  // only process 2 has not seen it
  // Process 1 runs: only the interprocess change, read through process 2's bit.
  EXPECT_EQ(Checked(list), (std::vector<int32_t>{23, 24}));
  // Once process 2 runs its table item still sees the change it missed.
  gLinkProcess = 2;
  EXPECT_EQ(Checked(list), (std::vector<int32_t>{20, 21, 22, 23, 24}));
}

TEST_F(DataLinkLists, ANullHandleReceivesNothing) {
  DataLinkList list(0, 1);
  list.AddItem(new NamedObjectLinkItem(1, 40, P("gAny"), 1));  // a process above 31 always sees a change
  UnmarkedVariable(&InterprocessVariables, "gAny", 0);
  EXPECT_EQ(list.Check(nullptr), -50);
  EXPECT_EQ(Checked(list), std::vector<int32_t>{1});
}

TEST_F(DataLinkLists, AnIdHandleThatCannotGrowAnswersTheMemoryErrorAndKeepsTheIdsBefore) {
  DataLinkList list(0, 1);
  UnmarkedVariable(&InterprocessVariables, "gAny", 0);
  for (int32_t id = 1; id <= 64; ++id) list.AddItem(new NamedObjectLinkItem(id, 40, P("gAny"), 1));
  Handle ids = AllocHandle(0);
  LockHandle(ids);  // a locked block cannot move to grow past its room
  EXPECT_EQ(list.Check(ids), -108);
  const std::vector<int32_t> kept = IdsOf(ids);
  EXPECT_LT(kept.size(), 64u);
  for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], int32_t(i + 1));
  FreeHandle(ids);
}
