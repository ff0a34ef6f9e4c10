/*
 * Checks how a table of numbered commands is filled from resources, grown, searched and emptied,
 * and how frames reach its commands through their parents. The fixture reads through one resource
 * file object and compares pool bytes and live handles before and after each test body. Whatever a
 * test makes must therefore be gone when its body ends, which is why the tables are locals and
 * lists are emptied by hand. Table 500 is the full example; the other ids hold the edge cases.
 */
#include "framework/views/frames/vcommand_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/io/vres_file.h"
#include "framework/core/values/vchain_list.h"
#include "framework/root/vmem_pool.h"
#include "framework/views/frames/vcommand.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "tests/framework/views/frames/frames_fixture.h"

namespace {

// A null command gives "(none)", so a failed look-up shows as a readable mismatch and not as a
// crash.
std::string TitleOf(const VCommand* command) {
  if (!command) return "(none)";
  char buffer[256];
  command->GetTitleString()->GetCString(buffer, int32_t(sizeof buffer), 1);
  return buffer;
}

VStr<255> TableText(const char* ascii) {
  VStr<255> s;
  s.SetCString(ascii, 1);
  return s;
}

// Counts what the edit commands' controls are told.
class EditControl : public VCommandControl {
 public:
  // Counts calls whatever the flag says, so switching a command off counts as well.
  void EnableControl(bool, int16_t) override { ++enables; }
  void RefreshControl(int16_t) override {}
  void ForgetCommand(VCommand*) override {}
  int32_t enables = 0;
};

// The command tables of command_tables.r, carried by the test program (the
// current resource file once the converter fixture has opened it, with the
// framework's byte-order conversion).
class CommandTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Made before the baseline is taken and deleted after the checks, so the file's own memory
    // never counts as a leak.
    file_ = new VResFile(CurrentResourceFile());
    // The file keeps the last string list it read: read once beforehand.
    VStr<255> warm;
    // The literal is a length-prefixed string: the leading byte 7 counts the seven characters
    // ":9100,1".
    file_->GetStringFromSpec(&warm, reinterpret_cast<ConstStringPtr>("\x07:9100,1"));
    poolBefore_ = gMemPool->GetUsedBytes();
    handlesBefore_ = LiveHandleCount();
  }
  void TearDown() override {
    // These are EXPECT and not ASSERT, so the file below is still deleted after a mismatch.
    EXPECT_EQ(gMemPool->GetUsedBytes(), poolBefore_) << "framework memory left in use";
    EXPECT_EQ(LiveHandleCount(), handlesBefore_) << "handles left behind";
    delete file_;
  }

  ConverterFixture converter_;
  VResFile* file_ = nullptr;
  int32_t poolBefore_ = 0;
  int32_t handlesBefore_ = 0;
};

TEST_F(CommandTableTest, LoadsCommandsGroupsAndTitlesFromTheResource) {
  VCommandTable table(file_, 500);
  // The capacity follows the largest number and not the count of commands, so places in between
  // can be empty.
  EXPECT_EQ(table.GetCapacity(), 20) << "the largest number loaded";
  EXPECT_EQ(TitleOf(table.GetUndo()), "Undo");
  EXPECT_EQ(TitleOf(table.GetSelectAll()), "Select all");
  EXPECT_EQ(TitleOf(table.Get(20)), "Italic") << "a title taken from the string list";
  // 2 is a gap inside the table, 21 lies just past its end, and 0 and -1 lie below the first
  // number.
  for (int32_t missing : {0, 2, 21, -1}) EXPECT_EQ(table.Get(missing), nullptr) << missing;

  // -10 "Align": command 10 leads the group whose members are 'XCOM' "Align".
  VCommand* leader = table.Get(10);
  // ASSERT, because everything after it dereferences the leader.
  ASSERT_NE(leader, nullptr);
  EXPECT_TRUE(leader->IsGroupLeader());
  EXPECT_EQ(TitleOf(leader), "Align");
  std::vector<std::string> members;
  // The member list counts from 1, so the last index is the count itself.
  for (int32_t i = 1; i <= leader->GetMembers().GetCount(); ++i) {
    const VCommand* member = leader->GetMembers().GetAt(i);
    EXPECT_EQ(member->GetLeader(), leader);
    // A member is reachable both through its leader and under its own number, and both ways must
    // give the same object.
    EXPECT_EQ(table.Get(member->GetNumber()), member);
    members.push_back(std::to_string(member->GetNumber()) + " " + TitleOf(member));
  }
  // The list test below reads the same resource and also finds a member numbered 10. Here place 10
  // belongs to the leader, and no second 10 shows up among the members.
  EXPECT_EQ(members, (std::vector<std::string>{"11 Left", "12 Centre", "13 Bold"}));
  EXPECT_FALSE(table.Get(11)->IsGroupLeader());

  // The group works through the table's commands.
  table.Get(10)->SetLongValue(nullptr, 12, 0);
  // The leader's value names the member to switch on: 12 gives member 12 the value 1 and member 11
  // the value 0.
  EXPECT_EQ(table.Get(11)->GetLongValue(), 0);
  EXPECT_EQ(table.Get(12)->GetLongValue(), 1);
}

TEST_F(CommandTableTest, LoadingEdgeCases) {
  struct Case {
    int16_t id;
    int32_t capacity;
    std::vector<std::string> commands;  // "number title" of every command
  };
  const Case cases[] = {
      {502, 5, {"5 Paste"}},                 // a count beyond the data
      {503, 5, {"5 Second"}},                // the later entry takes the place
      {504, 30, {"30 No such group"}},       // a leader without members
      {505, 3, {"3 Cut"}},                   // stopped where no place could be had
      {599, 0, {}},                          // no resource
  };
  for (const Case& c : cases) {
    // A new table for each id, so nothing loaded for one case can show up in the next.
    VCommandTable table(file_, c.id);
    EXPECT_EQ(table.GetCapacity(), c.capacity) << c.id;
    std::vector<std::string> commands;
    // Numbers start at 1 and the capacity is itself a valid number, hence the <=. Empty places are
    // skipped.
    for (int32_t n = 1; n <= table.GetCapacity(); ++n) {
      if (table.Get(n)) commands.push_back(std::to_string(n) + " " + TitleOf(table.Get(n)));
    }
    EXPECT_EQ(commands, c.commands) << c.id;
  }
  // Loading replaces what the table held.
  VCommandTable table(file_, 500);
  // The capacity drops from 20 to 5 and command 1 is gone, so the second load does not merge with
  // the first.
  table.Load(file_, 502);
  EXPECT_EQ(table.GetCapacity(), 5);
  EXPECT_EQ(table.Get(1), nullptr);
}

TEST_F(CommandTableTest, AddRemoveAndReserve) {
  VCommandTable table(nullptr, 0);
  EXPECT_EQ(table.GetCapacity(), 0);
  EXPECT_EQ(table.Get(1), nullptr);
  // Numbers below 1 are refused with null.
  EXPECT_EQ(table.Add(0, nullptr), nullptr);
  EXPECT_EQ(table.Add(-3, nullptr), nullptr);
  VCommand* cut = table.Add(3, Place(TableText("Cut")));
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(table.GetCapacity(), 3);
  EXPECT_EQ(table.Add(3, nullptr), nullptr) << "taken";
  // Jumping from 3 places to 300 forces the table to grow. Pointers handed out earlier must stay
  // valid, which comparing with cut proves.
  VCommand* far = table.Add(300, nullptr);
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(table.Get(3), cut) << "kept through growing";
  EXPECT_EQ(table.Get(150), nullptr) << "new places are empty";
  EXPECT_TRUE(table.Reserve(10)) << "already that large";
  EXPECT_EQ(table.GetCapacity(), 300);
  EXPECT_FALSE(table.Reserve(INT32_MAX)) << "more than memory can hold";
  // The failed reservation must leave the old places as they were.
  EXPECT_EQ(table.Get(300), far);

  table.Remove(3);
  EXPECT_EQ(table.Get(3), nullptr);
  table.Remove(3);  // nothing there
  // Removing 3 does not disturb 300, and a command added without a title starts enabled.
  EXPECT_TRUE(table.IsEnabled(300));
  table.Clear();
  EXPECT_EQ(table.GetCapacity(), 0);
  EXPECT_EQ(table.Get(300), nullptr);
}

TEST_F(CommandTableTest, EditStateChangesTheTitlesAndOnlyChangedBits) {
  VCommandTable table(nullptr, 0);
  EditControl controls[7];
  // Command n is bound to controls[n - 1]. The result of Add is used unchecked because numbers 1
  // to 7 are free in a new table.
  for (int32_t n = 1; n <= 7; ++n) table.Add(n, nullptr)->AddControl(&controls[n - 1]);
  table.Get(2)->SetEnabled(false, 0);
  table.Get(5)->SetEnabled(false, 0);
  // The two calls above have already reached their controls, so the counters start again from
  // zero.
  for (EditControl& c : controls) c.enables = 0;
  // Bit n - 1 stands for command n: clearing 2 and 16 leaves 0x6D, with commands 2 and 5 off,
  // which is the state set above.
  const int32_t current = 0x7F & ~(2 | 16);

  // The answer is false because the bits match and the mode is 0, yet both titles are still
  // stored.
  EXPECT_FALSE(table.SetEditState(current, Place(TableText("Undo Typing")), Place(TableText("Redo")), 0));
  EXPECT_EQ(TitleOf(table.GetUndo()), "Undo Typing");
  EXPECT_EQ(TitleOf(table.GetRedo()), "Redo");
  for (const EditControl& c : controls) EXPECT_EQ(c.enables, 0) << "no enabled state touched";

  // The same bits with a drawing mode are still applied (nothing changes).
  EXPECT_TRUE(table.SetEditState(current, nullptr, nullptr, 1));
  // 1 | 2 leaves only commands 1 and 2 enabled and switches off the rest.
  EXPECT_TRUE(table.SetEditState(1 | 2, nullptr, nullptr, 0));
  for (int32_t n = 1; n <= 7; ++n) EXPECT_EQ(table.IsEnabled(n), n <= 2) << n;
  EXPECT_EQ(TitleOf(table.GetUndo()), "Undo Typing") << "a null title leaves the title";
  // The controls are declared after the table and so are destroyed first. Clearing here lets the
  // commands go while the controls they are bound to still exist.
  table.Clear();
}

TEST_F(CommandTableTest, ACommandListTakesEveryEntryWithTheMembersAfterTheirLeader) {
  VChainListPtrOf<VCommand*> list;
  // An entry already in the list, to show that loading drops it: 99 is missing from the result.
  list.Append(new VCommand(99));
  LoadCommandList(&list, file_, 500);
  std::vector<std::string> loaded;
  for (int32_t i = 1; i <= list.GetCount(); ++i) {
    const VCommand* c = list.GetAt(i);
    // Written as the number, then "*" for a leader or "<n" for a member of leader n, so "11<10" is
    // member 11 of group 10.
    loaded.push_back(std::to_string(c->GetNumber()) + (c->IsGroupLeader() ? "*" : "") +
                     (c->GetLeader() ? "<" + std::to_string(c->GetLeader()->GetNumber()) : ""));
  }
  // The list keeps resource order, including an entry numbered 0 and the member numbered 10,
  // neither of which can be fetched from the table as such.
  EXPECT_EQ(loaded, (std::vector<std::string>{"1", "20", "0", "10*", "11<10", "12<10", "10<10", "13<10", "7"}));
  list.RemoveAll(false);
}

// A root that answers the frame chain's command look-ups from a table.
class TableRoot : public VView {
 public:
  // The table is borrowed: it must outlive the root, which does not delete it.
  explicit TableRoot(VCommandTable* table) : table_(table) {}
  VCommand* GetAttachedObject(int32_t id) override { return table_->Get(id); }

 private:
  VCommandTable* table_;
};

// The group's list is the one being read: it is not read again inside itself
// (its resource would be released while still walked).
TEST_F(CommandTableTest, AGroupNamingItsOwnTableHasNoMembers) {
  VCommandTable table(file_, 506);
  // The entry after the group is still read: the capacity comes from the leader's number 31, and
  // "Clear" is found at 6.
  EXPECT_EQ(table.GetCapacity(), 31);
  ASSERT_NE(table.Get(31), nullptr);
  EXPECT_TRUE(table.Get(31)->IsGroupLeader());
  EXPECT_EQ(table.Get(31)->GetMembers().GetCount(), 0);
  EXPECT_EQ(TitleOf(table.Get(6)), "Clear");

  VChainListPtrOf<VCommand*> list;
  LoadCommandList(&list, file_, 506);
  // ASSERT, because the next lines take entries 1 and 2.
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetAt(1)->GetMembers().GetCount(), 0);
  EXPECT_EQ(TitleOf(list.GetAt(2)), "Clear");
  list.RemoveAll(false);
}

TEST_F(CommandTableTest, FramesReachTheCommandsOfTheirChain) {
  VCommandTable table(file_, 500);
  auto* root = new TableRoot(&table);
  auto* frame = new VFrame(root, Place(VRect(0, 0, 10, 10)));
  // The frame has no table of its own, so the look-up has to climb to its parent.
  EXPECT_EQ(frame->GetAttachedObject(20), table.Get(20));

  frame->SetCommandLong(20, 14);
  EXPECT_EQ(frame->GetCommandLong(20), 14);
  // Filled beforehand, so the test sees that the call replaces the text and does not merely leave
  // it empty.
  VStr<255> text = TableText("stale");
  frame->GetCommandText(20, &text);
  char buffer[32];
  text.GetCString(buffer, 32, 1);
  EXPECT_STREQ(buffer, "14");
  frame->SetCommandText(20, Place(TableText("Serif")));
  frame->GetCommandText(20, &text);
  text.GetCString(buffer, 32, 1);
  EXPECT_STREQ(buffer, "Serif");
  frame->SetCommandEnabled(20, false);
  EXPECT_FALSE(frame->IsCommandEnabled(20));
  frame->SetCommandTitle(20, Place(TableText("Face")));
  EXPECT_EQ(TitleOf(table.Get(20)), "Face");
  // Compares pointers: the frame hands out the command's own title string and not a copy.
  EXPECT_EQ(frame->GetCommandTitleString(20), table.Get(20)->GetTitleString());

  // A number without command: nothing, zero, empty.
  frame->SetCommandLong(19, 1);
  EXPECT_EQ(frame->GetCommandLong(19), 0);
  frame->GetCommandText(19, &text);
  // The text still held "Serif", so a length of 0 shows that a missing command empties it.
  EXPECT_EQ(text.GetLength(), 0);
  EXPECT_FALSE(frame->IsCommandEnabled(19));
  EXPECT_EQ(frame->GetCommandTitleString(19), nullptr);
  // The frame goes with its root, and both go before the table, which lives to the end of the
  // scope.
  delete root;
}

}  // namespace
