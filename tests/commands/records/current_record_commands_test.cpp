// Current record, selection and structure information commands run from
// methods over the People data file.
#include <gtest/gtest.h>

#include <cstring>

#include "commands/dispatch/higher_services.h"
#include "engine/engine.h"
#include "shell/processes/process_context.h"
#include "language/variables/pointer_value.h"
#include "tests/commands/records/record_method_fixture.h"

namespace {

// Each test here runs commands as lines of a method through Run, then reads the answers back from
// process variables with Number, Text or Value and compares them with the engine's own state for
// the table. SetUp stores twelve people, so record numbers run from 0 to 11 and a new record
// becomes number 12. The later fixtures derive from this one and replace the installed window
// services with fakes that note their calls in gWindows, so that a window command can be checked
// without showing a form. Several tests run more than one method in a row and rely on the
// selection, locks or read-only state that the earlier one left.
class CurrentRecordMethodTest : public RecordMethodTest {
 protected:
  void SetUp() override {
    RecordMethodTest::SetUp();
    LoadPeople(12);
  }
};

// The rows form one walk through the selection: each starts where the row before it stopped, so
// they cannot be reordered or run singly. Position counts from 0 and SELECTED RECORD NUMBER from
// 1, so the last of twelve records is position 11 and number 12. One step further gives position
// 12, number 13 and no current record, and PREVIOUS RECORD comes back from there to 11.
TEST_F(CurrentRecordMethodTest, MovingThroughTheSelectionFollowsItsPositions) {
  const struct {
    const char* lines;
    int32_t position;
    int32_t record;  // current record, -1 none
    int32_t selected;
    bool before, end;
  } cases[] = {
      {"SELECT ALL([People])\rFIRST RECORD([People])", 0, 0, 1, false, false},
      {"NEXT RECORD([People])", 1, 1, 2, false, false},
      {"LAST RECORD([People])", 11, 11, 12, false, false},
      {"NEXT RECORD([People])", 12, -1, 13, false, true},
      {"PREVIOUS RECORD([People])", 11, 11, 12, false, false},
      {"FIRST RECORD([People])\rPREVIOUS RECORD([People])", kBeforeFirstRecord, -1, 0, true, false},
      {"NEXT RECORD([People])", 0, 0, 1, false, false},
      {"SET DEFAULT TABLE([People])\rNEXT RECORD\rSELECT CURRENT ONLY", 0, 1, 1, false, false},
  };
  // The assertion on Run ends the test at the first method that fails, because the following rows
  // would start from the wrong place.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    std::string text = c.lines;
    std::vector<std::string> lines;
    // The bound includes text.size() so that the last piece, which has no \r after it, is still
    // taken. For "A\rB" the loop cuts "A" at 0, sets at to 2, finds no further \r and cuts "B" up
    // to 3, then stops with at at 4.
    for (size_t at = 0; at <= text.size();) {
      size_t end = text.find('\r', at);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    lines.push_back("vPos:=SELECTED RECORD NUMBER([People])");
    lines.push_back("vRec:=RECORD NUMBER([People])");
    lines.push_back("vBefore:=BEFORE SELECTION([People])");
    lines.push_back("vEnd:=END SELECTION([People])");
    ASSERT_EQ(Run(lines), 0);
    EXPECT_EQ(State(kPeople)->position, c.position);
    EXPECT_EQ(Number("vRec"), c.record);
    EXPECT_EQ(Number("vPos"), c.selected);
    EXPECT_EQ(Number("vBefore"), c.before);
    EXPECT_EQ(Number("vEnd"), c.end);
  }
}

TEST_F(CurrentRecordMethodTest, AnEmptySelectionIsBeforeAndAtItsEnd) {
  // With the record unloaded there is no current record for SELECT CURRENT ONLY to keep, which is
  // how the selection becomes empty. LAST RECORD on it must pass without an error.
  ASSERT_EQ(Run({"SELECT ALL([People])", "FIRST RECORD([People])", "UNLOAD RECORD([People])",
                 "SELECT CURRENT ONLY([People])", "LAST RECORD([People])", "vN:=RECORDS IN SELECTION([People])",
                 "vB:=BEFORE SELECTION([People])", "vE:=END SELECTION([People])",
                 "vS:=SELECTED RECORD NUMBER([People])", "vL:=IS RECORD LOADED([People])"}),
            0);
  EXPECT_EQ(Number("vN"), 0);
  EXPECT_EQ(Number("vB"), 1);
  EXPECT_EQ(Number("vE"), 1);
  EXPECT_EQ(Number("vS"), 0);
  EXPECT_EQ(Number("vL"), 0);
  // Position 0 would be the first record of a filled selection. Here BEFORE SELECTION and END
  // SELECTION are both true because there are no records, not because of the position.
  EXPECT_EQ(State(kPeople)->position, 0);
}

TEST_F(CurrentRecordMethodTest, NewDuplicateSaveAndDeleteChangeTheTable) {
  // Numbers follow the twelve stored people: the new record is saved as 12 and makes the count 13,
  // and its duplicate is saved as 13 and makes it 14. A duplicate counts as a new record until it
  // is saved, and carries the field values over, hence "Zed".
  ASSERT_EQ(Run({"SET DEFAULT TABLE([People])", "NEW RECORD", "vNew:=IS NEW RECORD", "[People]Name:=\"Zed\"",
                 "[People]Salary:=42", "vMod:=RECORD MODIFIED", "SAVE RECORD", "vCount:=RECORDS IN TABLE",
                 "vNum:=RECORD NUMBER", "DUPLICATE RECORD", "vDupNew:=IS NEW RECORD", "SAVE RECORD",
                 "vCount2:=RECORDS IN TABLE", "vNum2:=RECORD NUMBER", "vName2:=[People]Name"}),
            0);
  EXPECT_EQ(Number("vNew"), 1);
  EXPECT_EQ(Number("vMod"), 1);
  EXPECT_EQ(Number("vCount"), 13);
  EXPECT_EQ(Number("vNum"), 12);
  EXPECT_EQ(Number("vDupNew"), 1);
  EXPECT_EQ(Number("vCount2"), 14);
  EXPECT_EQ(Number("vNum2"), 13);
  EXPECT_EQ(Text("vName2"), "Zed");

  ASSERT_EQ(Run({"SET DEFAULT TABLE([People])", "SELECT ALL", "FIRST RECORD", "DELETE RECORD", "vCount:=RECORDS IN TABLE",
                 "vLoaded:=IS RECORD LOADED"}),
            0);
  // One of the fourteen records is gone, and deleting the current record leaves none loaded.
  EXPECT_EQ(Number("vCount"), 13);
  EXPECT_EQ(Number("vLoaded"), 0);
}

TEST_F(CurrentRecordMethodTest, DeleteSelectionLeavesRecordsLockedElsewhereInLockedSet) {
  // Loading a record locks it for the process that loads it, so record 4 is taken under the second
  // process before the first one deletes.
  RunAs(kSecond);
  ASSERT_EQ(GotoRecord(4, kPeople), 0);  // the second process holds record 4
  RunAs(kFirst);
  ASSERT_EQ(Run({"SELECT ALL([People])", "DELETE SELECTION([People])", "vN:=RECORDS IN SELECTION([People])",
                 "vLeft:=RECORDS IN TABLE([People])"}),
            0);
  EXPECT_EQ(Number("vN"), 0);
  EXPECT_EQ(Number("vLeft"), 1);
  // A Pascal string: the first byte, 9, is the length of the name that follows. The hex escape
  // ends at the L because L is no hex digit; a name beginning with A to F would be swallowed by
  // it.
  Str255 locked = "\x09LockedSet";
  EXPECT_EQ(SetRecordCount(locked), 1);
  EXPECT_TRUE(SetHasRecord(locked, 4));
  // Only the holder can give the lock back, so the unload runs as the second process; the first is
  // made current again for the teardown.
  RunAs(kSecond);
  UnloadRecord(kPeople);
  RunAs(kFirst);
}

TEST_F(CurrentRecordMethodTest, PushPopReadOnlyAndOldValues) {
  // The push happens on record 1, the next step reaches 2, and the pop brings record 1 back as the
  // current one. OLD FIELD VALUE then still gives the stored name although the field was assigned
  // "Changed".
  ASSERT_EQ(Run({"SET DEFAULT TABLE([People])", "SELECT ALL", "FIRST RECORD", "NEXT RECORD", "PUSH RECORD",
                 "NEXT RECORD", "vMid:=RECORD NUMBER", "POP RECORD", "vBack:=RECORD NUMBER",
                 "[People]Name:=\"Changed\"", "vOld:=OLD FIELD VALUE([People]Name)",
                 "vOldBorn:=OLD FIELD VALUE([People]Born)"}),
            0);
  EXPECT_EQ(Number("vMid"), 2);
  EXPECT_EQ(Number("vBack"), 1);
  EXPECT_EQ(Text("vOld"), NameOf(1));

  // Without a current record there is nothing to push, which is run-time error 42. OLD FIELD VALUE
  // is milder in the same state: it raises nothing and still answers with a value of the field's
  // own type, a date.
  EXPECT_EQ(Run({"UNLOAD RECORD([People])", "PUSH RECORD([People])"}), 42);
  ASSERT_EQ(Run({"UNLOAD RECORD([People])", "vOldBorn:=OLD FIELD VALUE([People]Born)"}), 0);
  EXPECT_EQ(Value("vOldBorn").tag, kTagDate);

  // The state belongs to one table: People turns read-only while Notes does not. With * in place
  // of a table, the commands reach both of them.
  ASSERT_EQ(Run({"SET READ ONLY([People])", "vA:=READ ONLY STATE([People])", "vB:=READ ONLY STATE([Notes])"}), 0);
  EXPECT_EQ(Number("vA"), 1);
  EXPECT_EQ(Number("vB"), 0);
  ASSERT_EQ(Run({"SET READ ONLY(*)", "vB:=READ ONLY STATE([Notes])", "SET READ WRITE(*)", "vA:=READ ONLY STATE([People])"}), 0);
  EXPECT_EQ(Number("vB"), 1);
  EXPECT_EQ(Number("vA"), 0);
}

// The engine's refusals are no run-time errors: each is the engine's last
// error after the command.
TEST_F(CurrentRecordMethodTest, AnEngineRefusalIsTheEnginesLastError) {
  // The first case leaves People read-only, so the second has to begin with SET READ WRITE. It
  // also shows that a later successful save does not keep reporting the earlier refusal.
  const struct {
    std::vector<std::string> lines;
    OSErr error;
  } cases[] = {
      {{"SET READ ONLY([People])", "SELECT ALL([People])", "FIRST RECORD([People])", "[People]Name:=\"Zed\"",
        "SAVE RECORD([People])"},
       kRecordLocked},
      {{"SET READ WRITE([People])", "SELECT ALL([People])", "FIRST RECORD([People])", "SAVE RECORD([People])"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.back());
    ASSERT_EQ(Run(c.lines), 0);
    EXPECT_EQ(EngineError, c.error);
  }
}

TEST_F(CurrentRecordMethodTest, ATableIsNeededWithoutADefault) {
  EXPECT_EQ(Run({"vX:=IS NEW RECORD"}), 5);
  EXPECT_EQ(Run({"NEXT RECORD"}), 5);
}

TEST_F(CurrentRecordMethodTest, SequenceNumbersAreTakenOncePerRecord) {
  // The second call for the same new record must give the first number again instead of advancing
  // the counter.
  ASSERT_EQ(Run({"SET DEFAULT TABLE([People])", "NEW RECORD", "vA:=SEQUENCE NUMBER", "vB:=SEQUENCE NUMBER"}), 0);
  EXPECT_EQ(Number("vA"), Number("vB"));
  EXPECT_EQ(Number("vA"), SequenceCounter(kPeople));  // the number taken is the counter's value after
}

TEST_F(CurrentRecordMethodTest, TablesAndFieldsByNumberNameAndPointer) {
  // TABLE and FIELD convert both ways: a number gives a pointer and a pointer gives the number.
  // FIELD(1;6;2) points to subfield 2 of field 6, yet FIELD on that pointer answers 6, and GET
  // FIELD PROPERTIES on it describes the subtable, not the subfield. The two NEXT RECORD lines
  // lead from record 0 to person 2, whose kids are counted at the end.
  ASSERT_EQ(Run({"vT:=COUNT TABLES", "vP:=TABLE(2)", "vN:=TABLE(vP)", "vName:=TABLE NAME(1)",
                 "vF:=COUNT FIELDS(vP)", "vFP:=FIELD(1;6;2)", "vFN:=FIELD NAME(1;6;2)", "vFNum:=FIELD(vFP)",
                 "vName2:=FIELD NAME(1;2)", "vDef:=DEFAULT TABLE",
                 "GET FIELD PROPERTIES(1;1;vType;vLen;vIdx;vUnique;vInv)",
                 "GET FIELD PROPERTIES(vFP;vType2)", "$f:=2", "GET FIELD PROPERTIES(1;$f;vType3)", "SELECT ALL([People])", "FIRST RECORD([People])", "NEXT RECORD([People])", "NEXT RECORD([People])",
                 "vSub:=RECORDS IN SUBTABLE([People]Kids)"}),
            0);
  EXPECT_EQ(Number("vT"), 2);
  EXPECT_EQ(Number("vN"), 2);
  EXPECT_EQ(Text("vName"), "People");
  EXPECT_EQ(Number("vF"), 2);
  EXPECT_EQ(Text("vFN"), "Age");
  EXPECT_EQ(Number("vFNum"), 6);
  EXPECT_EQ(Text("vName2"), "Salary");
  TaggedValue def = Value("vDef");
  // With no default table set, the answer is still of pointer type, but nil.
  EXPECT_TRUE(def.tag == kTagPointer && IsNilPointer(&def));
  EXPECT_EQ(Number("vType"), kFieldAlpha);
  EXPECT_EQ(Number("vLen"), 40);
  EXPECT_EQ(Number("vIdx"), 0);
  EXPECT_EQ(Number("vType2"), kFieldSubtable);
  EXPECT_EQ(Number("vType3"), kFieldReal);
  EXPECT_EQ(Number("vSub"), 2);  // person 2 has two kids

  // Table 3 is past the two that exist, field 1 is an alpha field without subfields, and field 99
  // does not exist: each gives 53. Asking for the subrecords of a plain field gives 6.
  const struct {
    const char* line;
    int16_t error;
  } refusals[] = {{"vX:=TABLE(3)", 53}, {"vX:=FIELD(1;1;1)", 53}, {"vX:=FIELD(1;99)", 53},
                  {"vX:=RECORDS IN SUBTABLE([People]Name)", 6}};
  // A current record is loaded before each line, so that the refusal comes from the line itself
  // and not from a missing record.
  for (const auto& r : refusals) EXPECT_EQ(Run({"SELECT ALL([People])", "FIRST RECORD([People])", r.line}), r.error) << r.line;
}

}  // namespace

namespace {

// The fakes are lambdas without captures, so they can report only through something global. SetUp
// empties it for each test.
struct WindowCalls {
  std::vector<std::string> seen;
} gWindows;

// Gives the running process a context of its own and installs the fake window services. The
// constructor's argument becomes the context's webFlag, which lets a derived fixture repeat the
// same checks for a process that serves no browser.
class WebWindowMethodTest : public CurrentRecordMethodTest {
 protected:
  explicit WebWindowMethodTest(uint8_t web = 1) : web_(web) {}
  void SetUp() override {
    CurrentRecordMethodTest::SetUp();
    gWindows = {};
    context_ = AllocProcessContext();
    context_->webFlag = web_;
    CurrentProcessContext = context_;
    // Starting from an empty set leaves the services that are not filled in below unset.
    CommandHigherServices higher{};
    higher.runListWindow = [](int16_t table, int16_t mode, bool star, bool last) {
      gWindows.seen.push_back("list " + std::to_string(table) + " " + std::to_string(mode) + " " +
                              std::to_string(star) + " " + std::to_string(last));
    };
    // The returned 1 stands for an accepted window; the variable OK is expected to be 1 after ADD
    // RECORD.
    higher.runRecordWindow = [](int16_t table, int32_t record) -> int16_t {
      gWindows.seen.push_back("record " + std::to_string(table) + " " + std::to_string(record));
      return 1;
    };
    InstallCommandHigherServices(&higher);
  }
  // The services go first and the global pointer is cleared before the context it points to is
  // freed, so nothing is left pointing at freed memory when the base fixture tears down.
  void TearDown() override {
    InstallCommandHigherServices(nullptr);
    CurrentProcessContext = nullptr;
    FreeProcessContext(context_);
    CurrentRecordMethodTest::TearDown();
  }
  // Every record and list window command handed to the forms, then none
  // once the process is asked to stop.
  void HandsEveryWindowToTheForms() {
    ASSERT_EQ(Run({"SELECT ALL([People])", "DISPLAY SELECTION([People])", "MODIFY SELECTION([People];*)",
                   "FIRST RECORD([People])", "SELECT CURRENT ONLY([People])", "DISPLAY SELECTION([People])",
                   "ADD RECORD([People])", "vOK:=OK", "MODIFY RECORD([People])"}),
              0);
    // A selection of twelve goes to the list window, with mode 0 for DISPLAY and 1 for MODIFY, and
    // the * arrives as the third number. Once SELECT CURRENT ONLY has cut the selection to one
    // record, DISPLAY SELECTION opens the record window on record 0 instead. ADD RECORD passes -3
    // where the others pass a record number.
    EXPECT_EQ(gWindows.seen, (std::vector<std::string>{"list 1 0 0 0", "list 1 1 1 0", "record 1 0",
                                                        "record 1 -3", "record 1 0"}));
    EXPECT_EQ(Number("vOK"), 1);
    context_->commands.stopRequested = 1;  // a process asked to stop only gives way
    ASSERT_EQ(Run({"SELECT ALL([People])", "DISPLAY SELECTION([People])", "ADD RECORD([People])"}), 0);
    // Still the five calls from before: neither window command reached a service.
    EXPECT_EQ(gWindows.seen.size(), 5u);
  }

  ProcessContext* context_ = nullptr;
  uint8_t web_;
};

// A process that serves no browser shows its record and list windows on
// the screen: the same commands reach the same forms.
class ScreenWindowMethodTest : public WebWindowMethodTest {
 protected:
  ScreenWindowMethodTest() : WebWindowMethodTest(0) {}
};

TEST_F(WebWindowMethodTest, WindowsAreHandedToTheFormsOfAWebProcess) { HandsEveryWindowToTheForms(); }

TEST_F(ScreenWindowMethodTest, WindowsAreHandedToTheFormsOfAnOrdinaryProcess) {
  HandsEveryWindowToTheForms();
  // Without the forms installed the commands show nothing and fail nothing.
  InstallCommandHigherServices(nullptr);
  // The shared checks left the stop request set, which alone would hold the windows back. It is
  // cleared so that only the absent services can explain why nothing is shown.
  context_->commands.stopRequested = 0;
  ASSERT_EQ(Run({"SELECT ALL([People])", "DISPLAY SELECTION([People])", "ADD RECORD([People])", "vOK:=OK"}), 0);
  EXPECT_EQ(gWindows.seen.size(), 5u);
  EXPECT_EQ(Number("vOK"), 0);
}

// The process's form-run state as the forms would keep it: the event code
// and word, and one cell of the run time.
struct FakeFormState {
  int16_t event;
  int16_t word;
  int32_t currentForm;
} gFormState;

// A command that opens a window must save the caller's form state first and restore it afterwards,
// because the inner form writes over the same state.
TEST_F(WebWindowMethodTest, AFormWindowRunByACommandLeavesTheCallersFormStateAsItWas) {
  // Begins with the services SetUp installed and replaces or adds only what this test needs.
  CommandHigherServices higher = CommandHigher();
  higher.saveFormEventState = [](void* block, int32_t size) {
    ASSERT_GE(size, int32_t(sizeof gFormState));
    std::memcpy(block, &gFormState, sizeof gFormState);
    // Saving also clears the word, so the inner form finds 0 where the outer one had 7.
    gFormState.word = 0;
  };
  higher.restoreFormEventState = [](const void* block, int32_t) { std::memcpy(&gFormState, block, sizeof gFormState); };
  // The inner form sees the word cleared and handles events of its own.
  auto inner = [] {
    gWindows.seen.push_back("word " + std::to_string(gFormState.word));
    // Each of these values differs from the outer form's 4, 7 and 12, so a missing restore shows
    // in every field.
    gFormState = FakeFormState{16, 9, 77};
  };
  // The service lambdas below cannot capture the local inner, but they may name a static variable,
  // so it is reached through this pointer.
  static void (*gInner)() = nullptr;
  gInner = inner;
  higher.runListWindow = [](int16_t, int16_t, bool, bool) { gInner(); };
  higher.runRecordWindow = [](int16_t, int32_t) -> int16_t {
    gInner();
    return 1;
  };
  InstallCommandHigherServices(&higher);
  const char* const commands[] = {"DISPLAY SELECTION([People])", "MODIFY SELECTION([People])",
                                  "ADD RECORD([People])", "MODIFY RECORD([People])"};
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    gWindows = {};
    gFormState = FakeFormState{4, 7, 12};  // the outer form handles a click
    ASSERT_EQ(Run({"SELECT ALL([People])", "FIRST RECORD([People])", command}), 0);
    // Exactly one window ran, and it ran after the save had cleared the word.
    EXPECT_EQ(gWindows.seen, std::vector<std::string>{"word 0"});
    EXPECT_EQ(gFormState.event, 4);
    EXPECT_EQ(gFormState.word, 7);
    EXPECT_EQ(gFormState.currentForm, 12);
  }
}

}  // namespace
