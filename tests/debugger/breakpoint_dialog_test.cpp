// The breakpoint properties dialog run by a script: each modal round does
// what the user did (typed into an object, clicked a radio button) and hits
// an object, ends validated or cancelled. The dialog's record and variables
// are the forms' own; only the window is left out.
#include "debugger/breakpoint_dialog.h"

#include <functional>
#include <string>
#include <vector>

#include "debugger/debug_entries.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_variables.h"
#include "language/variables/language_state.h"
#include "language/variables/variable_table.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "tests/debugger/debugger_fixture.h"

namespace {

// Runs EditBreakpoint without a window and checks what it shows and stores. The fixture replaces
// the dialog's open, modal and close calls; each modal call plays the next Round of the test's
// Script, which changes the dialog's variables and says whether the dialog ends. The calls log
// what they see in the same Script, and the tests compare that log and the breakpoint entry
// afterwards. A script must be filled in before EditBreakpoint is called.
struct Round {
  std::function<void(DialogRecord*)> work;  // what the user did first
  uint8_t ends = 0;                         // 1 the round ends the dialog
  uint8_t cancelled = 0;
};

struct Script {
  // The replaced calls capture nothing, so they find the running test's script through this static
  // pointer. It is returned by reference so that SetUp and TearDown can assign it.
  static Script*& Current() {
    static Script* current = nullptr;
    return current;
  }
  std::vector<Round> rounds;
  size_t next = 0;
  std::vector<std::string> forms;
  std::vector<std::string> conditionsShown;  // vCondition after each round that went on
  std::vector<int32_t> skipsShown;
  int32_t closes = 0;
};

std::string DialogText(DialogRecord* d, const char* name) {
  // The length byte starts at 0, so the result is empty if nothing is written to the buffer.
  Str255 text = {0};
  DlgGetText(d, name, text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}
// The length must fit the one length byte, so the text may have at most 255 characters.
void SetText(DialogRecord* d, const char* name, const std::string& text) {
  Str255 p;
  p[0] = uint8_t(text.size());
  std::copy(text.begin(), text.end(), p + 1);
  DlgSetText(d, name, p);
}

class BreakpointDialog : public DebuggerTest {
 protected:
  void SetUp() override {
    DebuggerTest::SetUp();
    Script::Current() = &script_;
    BreakpointDialogCalls calls{};
    calls.open = [](const char* form, DialogRecord* record) -> DialogRecord* {
      Script::Current()->forms.push_back(form);
      return record;
    };
    calls.modal = [](DialogRecord* d, StringPtr hit, uint8_t* cancelled) -> uint8_t {
      Script* s = Script::Current();
      // The values are read at the start of the following call, once the dialog has dealt with the
      // round before. That is how a typed 5000 is seen as 1000. A round that ended the dialog is
      // not logged.
      if (s->next > 0 && !s->rounds[s->next - 1].ends) {
        s->conditionsShown.push_back(DialogText(d, "vCondition"));
        s->skipsShown.push_back(DlgGetLong(d, "vSkipCount"));
      }
      // A dialog that asks for more rounds than the script has is cancelled, so a test can't loop
      // forever.
      if (s->next >= s->rounds.size()) {
        *cancelled = 1;
        return 1;
      }
      Round& r = s->rounds[s->next++];
      if (r.work) r.work(d);
      // A zero length byte: the round reports an empty object name.
      hit[0] = 0;
      *cancelled = r.cancelled;
      return r.ends;
    };
    calls.close = [](DialogRecord* d) {
      ++Script::Current()->closes;
      // The record is freed here, so the tests copy what they need from it during the rounds.
      DlgFreeRecord(d);
    };
    InstallBreakpointDialogCalls(&calls);
    CallingMethods();
    id_ = Breakpoint("Outer", 2);
    ASSERT_GT(id_, 0);
  }
  void TearDown() override {
    // The calls are taken out before the pointer is cleared, since they use Script::Current()
    // without a null check.
    InstallBreakpointDialogCalls(nullptr);
    Script::Current() = nullptr;
    DebuggerTest::TearDown();
  }
  // Looked up by id on each use, so no pointer to the entry is kept while the dialog runs.
  BreakpointEntry* Entry() { return manager_->FindBreakpoint(id_); }
  std::string Condition() {
    Str255 text = {0};
    Entry()->ConditionText(text, 255);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  void SetCondition(const std::string& text) {
    uint8_t bytes[256];
    std::copy(text.begin(), text.end(), bytes);
    int16_t length = int16_t(text.size());
    manager_->SetBreakpointCondition(id_, bytes, &length, 255);
  }

  Script script_;
  int32_t id_ = 0;
};

TEST_F(BreakpointDialog, ShowsTheBreakpointAndStoresTheClampedSkipCountWhenValidated) {
  SetCondition("vX=1");
  Entry()->SetSkipCount(3);
  std::string locationShown, conditionShown;
  int32_t skipsShown = -1, notSet = -1, set = -1;
  // The first round reads the starting values, types 5000 and lets the dialog go on; the second
  // does nothing and validates. The limit of 1000 is therefore seen twice, in the dialog after
  // round one and in the entry at the end.
  script_.rounds = {
      {[&](DialogRecord* d) {
         locationShown = DialogText(d, "vLocation");
         conditionShown = DialogText(d, "vCondition");
         skipsShown = DlgGetLong(d, "vSkipCount");
         notSet = DlgGetLong(d, "cBreakv5");
         set = DlgGetLong(d, "cBreakv6");
         DlgSetLong(d, "vSkipCount", 5000);
       }},
      {nullptr, 1, 0},
  };
  EXPECT_TRUE(EditBreakpoint(id_, false));
  EXPECT_EQ(script_.forms, std::vector<std::string>{"BreakPoint"});
  Str255 subject = {0};
  Entry()->SubjectText(subject, 255);
  EXPECT_EQ(locationShown, std::string(reinterpret_cast<const char*>(subject + 1), subject[0]));
  EXPECT_FALSE(locationShown.empty());
  EXPECT_EQ(conditionShown, "vX=1");
  EXPECT_EQ(skipsShown, 3);
  EXPECT_EQ(set, 1);
  EXPECT_NE(notSet, 1);
  EXPECT_EQ(script_.skipsShown, std::vector<int32_t>{1000});
  EXPECT_EQ(Entry()->SkipCount(), 1000);
  EXPECT_EQ(script_.closes, 1);
}

TEST_F(BreakpointDialog, CancelAfterEditingTheConditionRestoresTheFirstOne) {
  SetCondition("vX=1");
  Entry()->SetSkipCount(2);
  // The first round's text comes back as "vY=2", without its blanks. The second round then changes
  // the skip count and the disabled box and cancels, so none of the three edits may remain: the
  // entry keeps "vX=1", 2 and enabled.
  script_.rounds = {
      {[](DialogRecord* d) { SetText(d, "vCondition", "vY = 2"); }},
      {[](DialogRecord* d) {
         DlgSetLong(d, "vSkipCount", -4);
         DlgSetLong(d, "bDisabled", 1);
       },
       1, 1},
  };
  EXPECT_FALSE(EditBreakpoint(id_, false));
  // The edited condition was parsed and shown while the dialog ran.
  ASSERT_EQ(script_.conditionsShown.size(), 1u);
  EXPECT_EQ(script_.conditionsShown[0], "vY=2");
  EXPECT_EQ(Condition(), "vX=1");
  EXPECT_EQ(Entry()->SkipCount(), 2);
  EXPECT_FALSE(Entry()->Disabled());
  EXPECT_EQ(script_.closes, 1);
}

// The set flag is cBreakv6 alone, with or without the lock; a negative skip
// count is stored as 0; the disabled box toggles the entry.
TEST_F(BreakpointDialog, ValidatingStoresTheSetFlagOfTheSecondRadioButton) {
  struct Case {
    bool lock;
    int32_t notSet, set;
    // The last row clears both buttons and still expects false, which shows that the first button
    // has no say in the stored flag.
    bool stored;
  } cases[] = {{false, 1, 0, false}, {false, 0, 1, true}, {true, 0, 1, true}, {true, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lock) + " " + std::to_string(c.set));
    // Assigned in place, so Script::Current() still points to it; the reset also puts `next` back
    // to 0 and empties the logs.
    script_ = Script{};
    bool notSetDimmed = false;
    script_.rounds = {{[&](DialogRecord* d) {
                         Str31 name;
                         DialogVariableName("cBreakv5", name);
                         {
                           // The inner braces end this scope before the DlgSetLong calls below.
                           // The variable is looked up inside it, and a result of 0 or less counts
                           // as not found, which leaves notSetDimmed false.
                           DialogScope scope(d);
                           VariableTable* table = ProcessVariableTable();
                           const int32_t n = FindInVariableTable(table, name);
                           Handle v = n > 0 ? VariableEntry(table, n) : nullptr;
                           notSetDimmed = v != nullptr && (VariableAttributes(v) & kVariableDisabled) != 0;
                         }
                         DlgSetLong(d, "cBreakv5", c.notSet);
                         DlgSetLong(d, "cBreakv6", c.set);
                         DlgSetLong(d, "vSkipCount", -4);
                         DlgSetLong(d, "bDisabled", Entry()->Disabled() ? 0 : 1);
                       },
                       1, 0}};
    // Taken before the dialog, because the round sets the box to the opposite of the entry's
    // state. The same entry serves all four cases, so it goes disabled, enabled, disabled,
    // enabled.
    const bool wasDisabled = Entry()->Disabled();
    EXPECT_TRUE(EditBreakpoint(id_, c.lock));
    EXPECT_EQ(notSetDimmed, c.lock);
    EXPECT_EQ(Entry()->Set(), c.stored);
    EXPECT_EQ(Entry()->SkipCount(), 0);
    EXPECT_NE(Entry()->Disabled(), wasDisabled);
  }
}

TEST_F(BreakpointDialog, AnIdOfNoBreakpointShowsNothing) {
  EXPECT_FALSE(EditBreakpoint(id_ + 100, false));
  // An empty list means that the open call was never reached, not merely that the dialog was
  // cancelled.
  EXPECT_TRUE(script_.forms.empty());
}

// The program's resources hold the form under the name the dialog opens.
TEST_F(BreakpointDialog, TheProgramsResourcesHoldTheForm) {
  const int16_t program = OpenProgramResources();
  ASSERT_GT(program, 0);
  Str255 name = {10, 'B', 'r', 'e', 'a', 'k', 'P', 'o', 'i', 'n', 't'};
  Handle form = FetchNamedResource(FourCC("FOQZ"), name);
  EXPECT_NE(form, nullptr);
  // The form's data is released while its file is still open.
  if (form) ReleaseResourceData(form);
  CloseResourceFile(program);
}

}  // namespace
