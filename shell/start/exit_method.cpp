#include "shell/start/exit_method.h"

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/start/startup_document.h"

uint8_t ExitMethodRan = 0;

namespace {

// The method runner's stack: larger than any method's frames need.
constexpr int32_t kExitMethodStackBytes = 262144;

Handle exitMethodCode = nullptr;
int16_t exitMethodBlocks = 0;
int16_t exitMethodNumber = 0;
bool exitMethodRunning = false;
bool exitMethodEnded = false;

void PassOrYieldForExit() {
  if (currentProcess != 0) {
    Yield();
  } else {
    SchedulerPass(1);
  }
}

[[noreturn]] void ExitMethodRunner() {
  ProcessContext* self = CurrentProcessContext;
  self->creatorWaits = 0;
  Handle code = exitMethodCode;
  int16_t blocks = exitMethodBlocks;
  exitMethodCode = nullptr;
  exitMethodBlocks = 0;
  ExecuteDatabaseMethod(code, blocks, -1, nullptr, exitMethodNumber);
  MemDisposeHandleList(&code, &blocks);
  ReleaseLoadedRecords();
  exitMethodEnded = true;
  EndProcess(int16_t(-self->processNumber));
  ExitToScheduler();
}

}  // namespace

void RunExitMethod() {
  if (exitMethodRunning) {
    while (!exitMethodEnded) PassOrYieldForExit();
    return;
  }
  if (ExitMethodRan || (!DatabaseStarted && !StartupMethodRunning) || StructureFileRefNum == 0) return;
  const int16_t number = DatabaseMethodTable.exit;
  if (number == 0 || number == -1) return;
  ExitMethodRan = 1;
  int16_t blocks = 0;
  Handle code = LoadFormCCQZ(number, &blocks, nullptr);
  if (code == nullptr) return;
  exitMethodRunning = true;
  exitMethodEnded = false;
  exitMethodCode = code;
  exitMethodBlocks = blocks;
  exitMethodNumber = number;
  // The method runs while the quit is under way: for its time the processes
  // must not see the quit flag, or it would be ended as they are.
  const int16_t savedQuit = quitFlag;
  quitFlag = 0;
  static const uint8_t kName[] = "\x0B" "Exit method";
  const int16_t runner = NewProcess(ExitMethodRunner, -1, kExitMethodStackBytes, kName, 0, kProcessTypeUnset);
  if (runner == 0) {
    // Never started: the code is still ours.
    if (exitMethodCode != nullptr) MemDisposeHandleList(&exitMethodCode, &exitMethodBlocks);
    exitMethodEnded = true;
  }
  while (!exitMethodEnded) {
    if (LiveProcessContext(runner) == nullptr) break;  // ended by force
    PassOrYieldForExit();
  }
  if (exitMethodCode != nullptr) MemDisposeHandleList(&exitMethodCode, &exitMethodBlocks);
  quitFlag = savedQuit;
  exitMethodRunning = false;
  exitMethodEnded = true;
}
