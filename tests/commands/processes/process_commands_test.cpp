// Process commands run from methods on the real scheduler, as in the server:
// processes 1 and 2 stand for the system processes, the method runs in
// process 3, so the first process it starts is number 4.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "commands/processes/process_commands.h"
#include "foundation/resources/res_neighbours.h"
#include "foundation/text/process_service_table.h"
#include "foundation/text/semaphores.h"
#include "language/variables/language_state.h"
#include "platform/tbx/trap_table.h"
#include "platform/time/clock.h"
#include "shell/processes/foundation_services.h"
#include "shell/processes/process_table.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "tests/commands/dispatch/library_method_fixture.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

bool stopIdle = false;

void Idle() {
  CurrentProcessContext->creatorWaits = 0;
  while (!stopIdle) Yield();
  EndProcess(int16_t(-currentProcess));
}

// What the method's process leaves for the test.
struct Outcome {
  int16_t error = 0;
  std::map<std::string, double> numbers;
  std::map<std::string, std::string> texts;
};

// A process body takes no parameters, so RunInProcess hands the method and the wanted names to
// Runner through these variables and gets the results back through outcome.
std::string methodText;
std::vector<std::string> wanted;
Outcome* outcome = nullptr;
bool runnerDone = false;

class ProcessMethodTest : public LibraryMethodTest {
 public:
  // Runs the method in a process of its own, then reads the variables it set
  // while its own variables are still current.
  static void Runner() {
    CurrentProcessContext->creatorWaits = 0;
    Run(methodText);
    outcome->error = LastRuntimeError;
    for (const std::string& name : wanted) {
      TaggedValue v;
      Str255 n;
      n[0] = uint8_t(name.size());
      std::memcpy(n + 1, name.data(), n[0]);
      GetProcessVariable(n, &v);
      // Booleans and numbers all become doubles, so a true is compared as 1. A variable with
      // another tag, such as one never set, gets no entry.
      switch (v.tag) {
        case kTagBoolean: outcome->numbers[name] = ValueBoolean(&v); break;
        case kTagLongint: outcome->numbers[name] = ValueLongint(&v); break;
        case kTagReal: outcome->numbers[name] = ValueReal(&v); break;
        case kTagText: case kTagFixedString: outcome->texts[name] = Text(v); break;
        default: break;
      }
    }
    // Set after the results are stored, because RunInProcess stops waiting as soon as it sees it.
    runnerDone = true;
    EndProcess(int16_t(-currentProcess));
  }

 protected:
  void SetUp() override {
    LibraryMethodTest::SetUp();
    // Saved before the process services are installed, so that TearDown can put the same routine
    // back.
    systemTask_ = GetTrapRoutine(trap::kSystemTask, TrapKind::kToolboxTrap);
    InstallShellProcessServices();
    // Started processes stay until <>vRun is 0, delaying process 4 (the
    // first of them) at every turn, so that they end on their own.
    Methods({{"Holder", Lines({"<>vGot:=SEMAPHORE(\"lock\")", "<>vHeld:=$1", "While (<>vRun=1)",
                               "DELAY PROCESS(4;60)", "End while"})},
             {"Twice", Lines({"<>vFirst:=SEMAPHORE(\"twice\")", "<>vSecond:=SEMAPHORE(\"twice\")",
                              "While (<>vRun=1)", "DELAY PROCESS(4;60)", "End while"})},
             {"Other", Lines({"<>vOther:=SEMAPHORE(\"twice\")"})}});
    StartScheduler();
  }
  void TearDown() override {
    // The scheduler stops first, since ending the processes still runs a method and scheduler
    // passes that need the services removed below.
    StopScheduler();
    SetTrapRoutine(trap::kSystemTask, TrapKind::kToolboxTrap, systemTask_);
    InstallLanguageStateSource(nullptr);
    InstallProcessServices(nullptr);
    InstallRunningProcess(nullptr);
    LibraryMethodTest::TearDown();
  }
  // <>vRun is set before any process starts, as the loops of Holder and Twice would otherwise end
  // at once. The two idle processes must get numbers 1 and 2, because the tests count on 3 for the
  // runner and on 4 and 5 for what it starts.
  void StartScheduler() {
    Run(Lines({"<>vRun:=1"}));
    stopIdle = false;
    ResetSchedulerState();
    InstallSchedulerNeighbours(nullptr);
    ReadSchedulerSettings();
    InitSemaphoreList();
    for (int i = 1; i <= 2; ++i) ASSERT_EQ(NewProcess(Idle, 1, 0, P("system"), 0, kProcessTypeUnset), i);
  }
  // Ends the started processes by letting their methods run out. With <>vRun at 0 their loops
  // finish at the next test, but a paused or delayed process would not get there, so all are
  // resumed and their delays cleared first. The idle processes go last, and the table is disposed
  // of after their final passes.
  void StopScheduler() {
    Run(Lines({"<>vRun:=0"}));
    for (int16_t n = 3; n <= ProcessSlotCount(); ++n) ResumeProcess(n);
    for (int16_t n = 3; n <= ProcessSlotCount(); ++n) DelayProcess(n, 0);
    // A tick goes by before each pass, so that delays can run out. The limit of 200 keeps a
    // process that does not end from hanging the test; the count below then fails instead.
    for (int i = 0; i < 200 && LiveProcessCount() > 2; ++i) {
      DelayTicks(1);
      SchedulerPass(0);
    }
    EXPECT_EQ(LiveProcessCount(), 2);
    stopIdle = true;
    for (int i = 0; i < 4; ++i) SchedulerPass(0);
    DisposeProcessTable();
    ResetSchedulerState();
    DisposeSemaphoreList();
  }
  // The method's lines run in process 3 until it ends.
  Outcome RunInProcess(const std::vector<std::string>& lines, std::vector<std::string> names) {
    Outcome out;
    methodText = Lines(lines);
    wanted = std::move(names);
    outcome = &out;
    runnerDone = false;
    // Number 3 is free only if nothing but the two idle processes is there, which holds after a
    // fresh StartScheduler.
    EXPECT_EQ(NewProcess(Runner, 1, 0, P("runner"), 0, kProcessTypeUnset), 3);
    for (int i = 0; i < 500 && !runnerDone; ++i) {
      DelayTicks(1);
      SchedulerPass(0);
    }
    EXPECT_TRUE(runnerDone);
    outcome = nullptr;
    return out;
  }
  FrameworkMemory memory_;
  TrapRoutine systemTask_ = nullptr;
};

struct Expected {
  const char* variable;
  double value;
};

// The names in numbers and texts are also the list of variables that Runner reads, so a variable
// left out of both is not looked at.
struct Case {
  const char* name;
  std::vector<std::string> lines;
  std::vector<Expected> numbers;
  std::vector<std::pair<const char*, const char*>> texts;
};

TEST_F(ProcessMethodTest, StartsFindsDescribesAndSteersProcesses) {
  // SEMAPHORE answers 0 when the caller gets or already has the semaphore and 1 when another
  // process holds it: Twice gets 0 two times, Other gets 1. CLEAR SEMAPHORE from the runner, which
  // does not hold "twice", leaves it held. The first row reads <>vHeld right after NEW PROCESS, so
  // Holder must have run up to its loop by then. Process names are cut to 30 characters, and
  // vTimeNone keeps its 7 because no process 0 exists to describe.
  const Case cases[] = {
      {"a new process runs its method with its parameters and keeps its name",
       {"vP:=NEW PROCESS(\"Holder\";0;\"holder\";\"given\")", "vHeld:=<>vHeld",
        "vNumber:=PROCESS NUMBER(\"holder\")", "vState:=PROCESS STATE(vP)",
        "vHeldElsewhere:=TEST SEMAPHORE(\"lock\")", "vTaken:=SEMAPHORE(\"lock\")"},
       {{"vP", 4}, {"vNumber", 4}, {"vState", 1}, {"vHeldElsewhere", 1}, {"vTaken", 1}},
       {{"vHeld", "given"}}},
      {"a unique start finds the running process and starts nothing",
       {"vP:=NEW PROCESS(\"Holder\";0;\"holder\")", "vAgain:=NEW PROCESS(\"Holder\";0;\"holder\";*)",
        "vCount:=COUNT USER PROCESSES"},
       {{"vP", 4}, {"vAgain", 4}, {"vCount", 3}},
       {}},
      {"an unknown method starts nothing and raises nothing",
       {"vP:=NEW PROCESS(\"Missing\";0;\"missing\")", "vNumber:=PROCESS NUMBER(\"missing\")"},
       {{"vP", 0}, {"vNumber", 0}},
       {}},
      {"properties of a process, and of no process",
       {"vP:=NEW PROCESS(\"Holder\";0;\"a name longer than thirty characters\")",
        "PROCESS PROPERTIES(vP;vName;vState;vTime;vVisible;vId)", "vTimeNone:=7",
        "PROCESS PROPERTIES(0;vNone;vStateNone;vTimeNone;vVisibleNone;vIdNone;vOriginNone)",
        "vStateBeyond:=PROCESS STATE(99)"},
       {{"vState", 1}, {"vVisible", 1}, {"vStateNone", -100}, {"vTimeNone", 7}, {"vVisibleNone", 0},
        {"vIdNone", 0}, {"vOriginNone", 0}, {"vStateBeyond", -100}},
       {{"vName", "a name longer than thirty char"}, {"vNone", ""}}},
      {"pause and delay leave the system processes alone",
       {"PAUSE PROCESS(1)", "DELAY PROCESS(2;600)", "vOne:=PROCESS STATE(1)", "vTwo:=PROCESS STATE(2)",
        "vP:=NEW PROCESS(\"Holder\";0;\"holder\")", "DELAY PROCESS(vP;0)", "PAUSE PROCESS(vP)",
        "vPaused:=PROCESS STATE(vP)"},
       {{"vOne", 0}, {"vTwo", 0}, {"vPaused", 5}},
       {}},
      {"a semaphore taken twice by one process, then wanted by another",
       {"vP:=NEW PROCESS(\"Twice\";0;\"twice\")", "vQ:=NEW PROCESS(\"Other\";0;\"other\")",
        "vFirst:=<>vFirst", "vSecond:=<>vSecond", "vOther:=<>vOther", "vHeld:=TEST SEMAPHORE(\"twice\")",
        "CLEAR SEMAPHORE(\"twice\")", "vStillHeld:=TEST SEMAPHORE(\"twice\")"},
       {{"vP", 4}, {"vQ", 5}, {"vFirst", 0}, {"vSecond", 0}, {"vOther", 1}, {"vHeld", 1}, {"vStillHeld", 1}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a new process table and semaphore list, so numbers start again at 3 and no
    // semaphore is left from the case before. The first stop ends the scheduler that SetUp
    // started.
    StopScheduler();
    StartScheduler();
    std::vector<std::string> names;
    for (const Expected& e : c.numbers) names.push_back(e.variable);
    for (const auto& t : c.texts) names.push_back(t.first);
    Outcome out = RunInProcess(c.lines, names);
    EXPECT_EQ(out.error, 0);
    for (const Expected& e : c.numbers) {
      // Checked before the lookup, because operator[] would add a missing variable as 0 and so
      // satisfy the rows that expect 0.
      ASSERT_TRUE(out.numbers.count(e.variable)) << e.variable;
      EXPECT_EQ(out.numbers[e.variable], e.value) << e.variable;
    }
    for (const auto& [variable, text] : c.texts) EXPECT_EQ(out.texts[variable], text) << variable;
  }
}

}  // namespace
