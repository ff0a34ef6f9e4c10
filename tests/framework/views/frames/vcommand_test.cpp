/*
 * Checks single commands and command groups: their values, enabled state, titles and choices, and
 * who is told when one changes or is deleted. Bound objects write each call they get into a shared
 * log, so the tests compare the exact order, the modes and who was left out. Groups are built by
 * MakeGroup and taken apart by Free, because the fixture compares pool bytes and live handles
 * around each test body. Bound objects must either outlive their command or be removed from it
 * first, since a command calls them when it is deleted.
 */
#include "framework/views/frames/vcommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/typed_arrays.h"
#include "framework/core/values/vlong.h"
#include "framework/root/vmem_pool.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/framework/views/frames/frames_fixture.h"

namespace {

std::string CommandAscii(const VString& s) {
  char buffer[256];
  s.GetCString(buffer, int32_t(sizeof buffer), 1);
  return buffer;
}

VStr<255> CommandText(const char* ascii) {
  VStr<255> s;
  s.SetCString(ascii, 1);
  return s;
}

// What is bound to a command, logging what the command asks of it as
// "<tag> <call>".
class Bound final : public VCommandControl, public VCommandMenuItem, public VCommandMenuBridge {
 public:
  // The log is borrowed and shared by several objects; the tag is what tells their entries apart.
  Bound(const char* tag, std::vector<std::string>* log) : tag_(tag), log_(log) {}
  void EnableControl(bool flag, int16_t mode) override {
    // The flag is written as 0 or 1, so switching off with mode 0 reads "enable 0 0".
    Note("enable " + std::to_string(flag) + " " + std::to_string(mode));
  }
  void RefreshControl(int16_t mode) override { Note("refresh " + std::to_string(mode)); }
  void UpdateFromCommand(VCommand*) override { Note("item"); }
  void UpdateTitle(VCommand*) override { Note("bridge"); }
  // One override answers for the roles this object is bound in. The command is being destroyed at
  // this point, so the pointer is kept only to compare its address later.
  void ForgetCommand(VCommand* command) override {
    Note("forget");
    forgotten = command;
  }
  VCommand* forgotten = nullptr;

 private:
  void Note(const std::string& what) { log_->push_back(tag_ + " " + what); }
  std::string tag_;
  std::vector<std::string>* log_;
};

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    poolBefore_ = gMemPool->GetUsedBytes();
    handlesBefore_ = LiveHandleCount();
  }
  void TearDown() override {
    EXPECT_EQ(gMemPool->GetUsedBytes(), poolBefore_) << "framework memory left in use";
    EXPECT_EQ(LiveHandleCount(), handlesBefore_) << "handles left behind";
  }
  // A leader numbered 1 with members of the given numbers, each with a
  // control bound to it, tagged by its number ("m3"); the leader's is "lead".
  struct Group {
    // Plain pointers that the test must hand to Free. bound[0] belongs to the leader and bound[i +
    // 1] to members[i].
    VCommand* leader;
    std::vector<VCommand*> members;
    std::vector<Bound*> bound;
  };
  Group MakeGroup(std::initializer_list<int32_t> numbers) {
    Group g{new VCommand(1, nullptr, true), {}, {}};
    g.bound.push_back(new Bound("lead", &log_));
    g.leader->AddControl(g.bound.back());
    for (int32_t n : numbers) {
      auto* member = new VCommand(n);
      // Both directions are linked: the member learns its leader here and the leader lists the
      // member on the next line.
      member->SetLeader(g.leader);
      g.leader->AddMember(member);
      g.members.push_back(member);
      g.bound.push_back(new Bound(("m" + std::to_string(n)).c_str(), &log_));
      member->AddControl(g.bound.back());
    }
    return g;
  }
  // Commands go before the bound objects, because deleting a command calls ForgetCommand on
  // whatever is still bound to it. A leader already deleted may be left as null.
  void Free(Group& g) {
    for (VCommand* m : g.members) delete m;
    delete g.leader;
    for (Bound* b : g.bound) delete b;
  }
  static std::vector<int32_t> Values(const Group& g) {
    std::vector<int32_t> values;
    // -1 marks a member that has no value at all, which GetLongValue alone would report as 0, the
    // same as switched off.
    for (const VCommand* m : g.members) values.push_back(m->IsValueNull() ? -1 : m->GetLongValue());
    return values;
  }

  ConverterFixture converter_;
  std::vector<std::string> log_;
  int32_t poolBefore_ = 0;
  int32_t handlesBefore_ = 0;
};

TEST_F(CommandTest, ALeadersValueSwitchesItsMembers) {
  struct Case {
    int32_t value;
    std::vector<int32_t> members;
  };
  // With members 2, 3 and 4, the value 3 gives {0, 1, 0}. kGroupMixed gives each member 2, and 9
  // matches no member, so all go off while the leader still keeps 9.
  for (const Case& c : {Case{3, {0, 1, 0}}, Case{kGroupMixed, {2, 2, 2}}, Case{9, {0, 0, 0}}, Case{4, {0, 0, 1}}}) {
    Group g = MakeGroup({2, 3, 4});
    // members[1] is number 3, so a text value has to give way to a number in each case.
    g.members[1]->SetStringValue(nullptr, Place(CommandText("text")), 0);  // another kind: replaced
    g.leader->SetLongValue(nullptr, c.value, 1);
    EXPECT_EQ(Values(g), c.members) << "leader value " << c.value;
    EXPECT_EQ(g.leader->GetLongValue(), c.value);
    Free(g);
  }
}

TEST_F(CommandTest, AMemberSwitchedOnSwitchesTheOthersOffAndNamesItselfInTheLeader) {
  Group g = MakeGroup({2, 3, 4});
  // Member 2 is switched on first, so that switching on member 4 has something to switch off.
  g.leader->SetLongValue(nullptr, 2, 0);
  log_.clear();
  // Any strength of "on" becomes 1: the 5 given here is read back as 1, and the leader takes the
  // member's number, 4.
  g.members[2]->SetLongValue(nullptr, 5, 2);
  EXPECT_EQ(Values(g), (std::vector<int32_t>{0, 0, 1}));
  EXPECT_EQ(g.leader->GetLongValue(), 4);
  // The other members are told (mode 1); the member itself before and after
  // its value is stored.
  EXPECT_EQ(log_, (std::vector<std::string>{"m2 refresh 1", "m3 refresh 1", "m4 refresh 2", "m4 refresh 2"}));

  // Switching a member off leaves the group as it is: the leader never
  // names a member that is off.
  g.members[2]->SetLongValue(nullptr, 0, 1);
  EXPECT_EQ(Values(g), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(g.leader->GetLongValue(), 4);
  Free(g);
}

TEST_F(CommandTest, NumberAndTextValuesNotifyOnlyOnChangeAndSkipTheSender) {
  VCommand command(40);
  // These are destroyed before the command, being declared after it, so they are removed by hand
  // at the end. item is bound in both menu roles and logs once for each.
  Bound sender("sender", &log_), other("other", &log_), item("menu", &log_);
  command.AddControl(&sender);
  command.AddControl(&other);
  command.AddMenuItem(&item);
  command.AddMenuBridge(&item);
  EXPECT_EQ(command.GetLongValue(), 0);
  // An unset value also reads as 0, so only IsValueNull tells the two apart.
  EXPECT_TRUE(command.IsValueNull());

  command.SetLongValue(&sender, 7, 1);
  EXPECT_EQ(command.GetLongValue(), 7);
  // The sender already knows the new value and is left out; the others are told in the order
  // controls, items, bridges.
  EXPECT_EQ(log_, (std::vector<std::string>{"other refresh 1", "menu item", "menu bridge"}));
  log_.clear();
  command.SetLongValue(&sender, 7, 1);
  EXPECT_TRUE(log_.empty()) << "the same number again";

  command.SetStringValue(&sender, Place(CommandText("seven")), 1);  // a number value is replaced by a text
  VStr<255> text;
  command.GetValueText(&text);
  EXPECT_EQ(CommandAscii(text), "seven");
  // The other control, the menu item and the menu bridge, again without the sender.
  EXPECT_EQ(log_.size(), 3u);
  log_.clear();
  command.SetStringValue(&sender, Place(CommandText("seven")), 1);
  EXPECT_TRUE(log_.empty()) << "the same text again";

  command.SetLongValue(nullptr, 8, 0);  // and a text by a number
  // The kind is checked as well as the number, to show that the text object itself was replaced.
  EXPECT_EQ(command.GetValue()->GetValueKind(), 3);
  EXPECT_EQ(command.GetLongValue(), 8);

  command.ClearValue(nullptr, 1);
  EXPECT_TRUE(command.IsValueNull());
  command.RemoveControl(&sender);
  command.RemoveControl(&other);
  command.RemoveMenuItem(&item);
  command.RemoveMenuBridge(&item);
}

TEST_F(CommandTest, ATextTooLongForTheValueReplacesIt) {
  VCommand command(41);
  // A value with room for 31 characters; the text below has 41, so storing it in place would cut
  // it.
  command.SetValue(nullptr, new VStr<31>, true, 0);
  VStr<255> longText = CommandText("a text of more than thirty-one characters");
  command.SetStringValue(nullptr, &longText, 0);
  VStr<255> out;
  command.GetValueText(&out);
  EXPECT_EQ(CommandAscii(out), CommandAscii(longText));
}

TEST_F(CommandTest, EnabledStateAndTitleReachWhatShowsTheCommand) {
  VCommand command(42, Place(CommandText("Bold")), false);
  Bound control("control", &log_), menu("menu", &log_);
  command.AddControl(&control);
  // Were it listed twice, the log below would show the enable and refresh lines twice.
  command.AddControl(&control);  // listed once
  command.AddMenuItem(&menu);
  command.AddMenuBridge(&menu);

  // A command starts enabled, so this changes nothing and nobody is told, whatever the mode.
  command.SetEnabled(true, 1);
  EXPECT_TRUE(log_.empty()) << "unchanged";
  command.SetEnabled(false, 2);
  EXPECT_FALSE(command.IsEnabled());
  // The control gets the new state with mode 0 and then one refresh with the caller's mode 2, so
  // the requested mode arrives only once.
  EXPECT_EQ(log_, (std::vector<std::string>{"control enable 0 0", "control refresh 2", "menu item", "menu bridge"}));

  log_.clear();
  // Titles are compared by content: this is a new string object with the same text.
  command.SetTitle(Place(CommandText("Bold")));
  EXPECT_TRUE(log_.empty()) << "the same title";
  command.SetTitle(Place(CommandText("Heavy")));
  EXPECT_EQ(log_, (std::vector<std::string>{"menu item", "menu bridge"})) << "controls do not show titles";
  VStr<255> title;
  command.GetTitle(&title);
  EXPECT_EQ(CommandAscii(title), "Heavy");
  command.RemoveControl(&control);
  command.RemoveMenuItem(&menu);
  command.RemoveMenuBridge(&menu);
}

TEST_F(CommandTest, ChoicesAreFoundAndSelectedByPlace) {
  VCommand command(43);
  auto* sizes = new VLongArray;
  for (int32_t size : {9, 10, 12}) sizes->AppendLong(size, false);
  command.SetChoices(sizes, false);
  // Setting the array the command already owns must not delete it first, or the command would be
  // left with a dead pointer.
  command.SetChoices(sizes, false);  // the same: kept
  // Places count from 1, so 0 is free to mean "not found".
  EXPECT_EQ(command.IndexOfChoice(nullptr), 0) << "no value yet";

  command.SetStringValue(nullptr, Place(CommandText("x")), 0);  // replaced by the choices' kind
  // Place 3 of {9, 10, 12} is 12, and the value becomes a number again.
  command.SelectChoice(nullptr, 3, 1);
  EXPECT_EQ(command.GetLongValue(), 12);
  EXPECT_EQ(command.IndexOfChoice(nullptr), 3);
  VLong ten(10), eleven(11);
  // With an argument the given value is looked up and not the command's own, which is still 12.
  EXPECT_EQ(command.IndexOfChoice(&ten), 2);
  EXPECT_EQ(command.IndexOfChoice(&eleven), 0);

  // Choices that belong to someone else are not deleted with the command.
  VLongArray shared;
  shared.AppendLong(1, false);
  // The flag marks the array as belonging to someone else. The earlier array was the command's own
  // and must be freed, which the fixture's pool check covers.
  command.SetChoices(&shared, true);
  VCommand copy(0);
  // The copy takes the number 43 over its own 0 and points at the same choices, but gets a
  // separate value object holding 12.
  copy.CopyFrom(&command);
  EXPECT_EQ(copy.GetChoices(), &shared);
  EXPECT_EQ(copy.GetNumber(), 43);
  EXPECT_EQ(copy.GetLongValue(), 12);
  EXPECT_NE(copy.GetValue(), command.GetValue());
}

TEST_F(CommandTest, ACommandThatGoesFirstIsForgottenByAllThatHeldIt) {
  Bound control("control", &log_), menu("menu", &log_);
  auto* command = new VCommand(44);
  // Kept as an integer, because the pointer itself may not be used once the command is deleted.
  const auto address = reinterpret_cast<uintptr_t>(command);
  command->AddControl(&control);
  command->AddMenuItem(&menu);
  delete command;
  EXPECT_EQ(log_, (std::vector<std::string>{"control forget", "menu forget"}));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(control.forgotten), address);

  // Groups unlink both ways, whichever goes first.
  Group g = MakeGroup({2, 3});
  VCommand copy(0);
  copy.CopyFrom(g.members[0]);
  EXPECT_EQ(copy.GetLeader(), g.leader);
  // Members 2 and 3, plus the copy.
  EXPECT_EQ(g.leader->GetMembers().GetCount(), 3) << "a copy joins its leader";
  delete g.members[0];
  // Dropped from the group as well, so that Free does not delete it a second time.
  g.members.erase(g.members.begin());
  EXPECT_EQ(g.leader->GetMembers().GetCount(), 2);
  g.leader->SetLongValue(nullptr, 3, 1);
  // Only member 3 is left in g.members, and the leader's value 3 switches it on. The copy still
  // has number 2 and is not listed in g.
  EXPECT_EQ(Values(g), (std::vector<int32_t>{1}));
  delete g.leader;
  // Free deletes this pointer too, and deleting null does nothing.
  g.leader = nullptr;
  EXPECT_EQ(g.members[0]->GetLeader(), nullptr);
  EXPECT_EQ(copy.GetLeader(), nullptr);
  // Without a leader to reach, setting the value must not touch the group that is gone.
  g.members[0]->SetLongValue(nullptr, 1, 1);  // a plain command now
  EXPECT_EQ(g.members[0]->GetLongValue(), 1);
  Free(g);
}

// Bound things that unbind themselves when told of a change or of the
// command's deletion: every one of them is still told once.
TEST_F(CommandTest, ThingsThatUnbindWhileToldAreAllTold) {
  struct Unbinding final : VCommandControl, VCommandMenuItem, VCommandMenuBridge {
    explicit Unbinding(int32_t r) : role(r) {}
    void EnableControl(bool, int16_t) override {}
    // A refresh does not say which command it comes from, so the command is remembered in bound.
    void RefreshControl(int16_t) override { Unbind(bound); }
    void UpdateFromCommand(VCommand* command) override { Unbind(command); }
    void UpdateTitle(VCommand* command) override { Unbind(command); }
    void ForgetCommand(VCommand* command) override { Unbind(command); }
    // The role picks the one list this object was added to, and the object leaves that list while
    // the command is still walking it.
    void Unbind(VCommand* command) {
      if (role == 0) command->RemoveControl(this);
      if (role == 1) command->RemoveMenuItem(this);
      if (role == 2) command->RemoveMenuBridge(this);
      ++told;
    }
    int32_t role;
    VCommand* bound = nullptr;
    int32_t told = 0;
  };
  // Both walks are tried: the one that tells of a change and the one that says goodbye on
  // deletion.
  for (bool deleting : {false, true}) {
    for (int32_t role = 0; role < 3; ++role) {
      // Three objects, because removing the first moves the second into its place; a plain walk by
      // index would then skip the second.
      Unbinding first(role), second(role), third(role);
      auto* command = new VCommand(45);
      for (Unbinding* u : {&first, &second, &third}) {
        u->bound = command;
        if (role == 0) command->AddControl(u);
        if (role == 1) command->AddMenuItem(u);
        if (role == 2) command->AddMenuBridge(u);
      }
      // No sender is given, so nobody is left out of the notification.
      if (deleting) delete command;
      else command->Notify(nullptr, 1);
      for (Unbinding* u : {&first, &second, &third})
        EXPECT_EQ(u->told, 1) << "role " << role << (deleting ? " deleting" : " notifying");
      // In the deleting case the command is already gone.
      if (!deleting) delete command;
    }
  }
}

}  // namespace
