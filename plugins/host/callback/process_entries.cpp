// Entry codes on processes and events: packages start, end, pause, wake and
// delay processes of the scheduler, give way to the others, ask about the
// process table and wait for or post events.
//
// A package's process runs its routine and then ends itself, so a routine
// that returns leaves no process behind. The routine is handed to the new
// process through one slot that the process empties at its first step;
// creation waits for that step, so two creations never share the slot.
#include <cstring>
#include <map>

#include "foundation/foundation.h"
#include "platform/tbx/events.h"
#include "platform/tbx/print_driver.h"
#include "plugins/host/callback/entry_families.h"
#include "shell/shell.h"

namespace {

using PackageRoutine = void (*)();

constexpr uint8_t kProcessNameOut = 80;
constexpr int16_t kAnyProcessFromPackage = -2;
// Turns a package's process gets to end on its own when the packages go.
constexpr int kQuitRounds = 50;

PackageRoutine gStartingRoutine = nullptr;

void PackageProcessEntry() {
  PackageRoutine routine = gStartingRoutine;
  gStartingRoutine = nullptr;
  CurrentProcessContext->creatorWaits = 0;
  // The table notes the number only once the first turn is over; the
  // routine's first steps must see it already.
  CurrentProcessContext->processNumber = currentProcess;
  if (routine) routine();
  EndProcess(int16_t(-currentProcess));
}

void NewPackageProcess(EntryParamBlock* block) {
  block->long1 = 0;
  auto routine = reinterpret_cast<PackageRoutine>(block->handle);
  if (!routine) return;
  Str255 name;
  uint8_t length = block->text2[0] > kProcessNameMax ? kProcessNameMax : block->text2[0];
  name[0] = length;
  std::memcpy(name + 1, block->text2 + 1, length);
  gStartingRoutine = routine;
  int16_t number = NewProcess(PackageProcessEntry, 1, int32_t(block->long3), name, 0, kProcessTypeUnset);
  gStartingRoutine = nullptr;
  if (number <= 0) return;
  SetProcessType(number, kProcessTypePlugin);
  block->long1 = number;
}

}  // namespace

void EndPackageProcesses() {
  for (int16_t n = 1; n <= ProcessSlotCount(); ++n) {
    if (n == currentProcess) continue;
    ProcessContext* context = LiveProcessContext(n);
    if (context == nullptr || context->processType != kProcessTypePlugin) continue;
    // Asked to quit and woken, the process ends its own way (its windows
    // closed by its own code) in its next turn: its event wait hands it the
    // quit event at once. One that does not is ended by force. The turns
    // are given without waiting for events, so nothing sleeps here.
    context->request.quitMarker = kQuitMarkerQuitAsked;
    ResumeProcess(n);
    for (int round = 0; round < kQuitRounds && LiveProcessContext(n) != nullptr; ++round) {
      if (currentProcess == 0) SchedulerPass(0);
      else Yield();
    }
    if (LiveProcessContext(n) != nullptr) KillProcess(n, false);
  }
}

namespace {

int16_t ProcessArg(intptr_t value) {
  return value < INT16_MIN || value > INT16_MAX ? 0 : int16_t(value);
}

void ProcessInfo(EntryParamBlock* block) {
  int16_t number = ProcessArg(block->long1);
  ProcessContext* context = number >= 1 ? ProcessContextAt(number) : nullptr;
  if (!context) return;
  uint8_t length = context->name[0] > kProcessNameOut ? kProcessNameOut : context->name[0];
  block->text2[0] = length;
  std::memcpy(block->text2 + 1, context->name + 1, length);
  block->long2 = GetProcessState(number);
  auto counter = int32_t(block->long4);
  block->long3 = GetProcessTime(number, &counter);
  block->long4 = counter;
}

void EventWait(EntryParamBlock* block) {
  auto* event = static_cast<EventRecord*>(block->handle);
  EventRecord ignored{};
  uint32_t ticks = block->long2 < 0 ? 0 : uint32_t(block->long2);
  block->long4 = WaitNextEventFor(int16_t(block->long1), event ? event : &ignored, ticks, nullptr);
}

void EventPost(EntryParamBlock* block) {
  const auto* event = static_cast<const EventRecord*>(block->handle);
  int16_t process = ProcessArg(block->long1);
  if (process == kAnyProcessFromPackage) process = 0;
  if (!event) {
    block->error = -50;
    return;
  }
  // Without the scheduler's routing every process reads the layer's queue
  // (code 361 waits on it), so the event goes there; a full queue is an error.
  if (Neighbours().postEventToProcess) Neighbours().postEventToProcess(event, process);
  else block->error = PostEventRecordFull(*event);
}

// Without the scheduler's patch routine nothing could be installed: the
// package is told so (-1) rather than answered as if it had been.
bool InstallTraps(EntryParamBlock* block) {
  if (!Neighbours().installTrapPatches) {
    block->error = kHostCodeNotServed;
    return false;
  }
  Neighbours().installTrapPatches();
  return true;
}

// The print driver for a package: 556 opens it outside the scheduler, 558
// always; 557 closes it only for the process that opened it, so a package
// cannot close the driver under another process's job.
std::map<int16_t, int32_t> gPrintDriverOpens;  // opens not yet closed, by process

void PrintDriverEntry(int16_t code, EntryParamBlock* block) {
  if (code == EX_PRINTER_DRIVER_CLOSE) {
    auto it = gPrintDriverOpens.find(currentProcess);
    if (it == gPrintDriverOpens.end()) return;
    PrintCloseDriver();
    if (--it->second == 0) gPrintDriverOpens.erase(it);
    return;
  }
  block->long1 = 0;
  block->long2 = 0;
  if (code == EX_PRINTER_DRIVER_TRY_OPEN && currentProcess == 0) return;
  PrintOpenDriver();
  if (PrintLastError() != 0) return;
  OpenHostPrintSettings();  // what packages exchange with 581 and 582
  ++gPrintDriverOpens[currentProcess];
  block->long2 = 1;
}

}  // namespace

bool ProcessEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case EX_PROCESS_NEW: case EX_PROCESS_NEW_LOCAL: NewPackageProcess(block); break;
    case EX_TERMINATE_PROCESS:
      // The scheduler itself has no process to end.
      if (currentProcess == 0) block->error = kHostCodeNotServed;
      else EndProcess(int16_t(-currentProcess));
      break;
    case EX_PROCESS_PAUSE: PauseProcess(ProcessArg(block->long1)); break;
    case EX_PROCESS_RESUME: ResumeProcess(ProcessArg(block->long1)); break;
    case EX_PROCESS_DELAY: DelayProcess(ProcessArg(block->long1), int32_t(block->long2)); break;
    case EX_PROCESS_CURRENT: block->long1 = currentProcess; break;
    case EX_PROCESS_SCHEDULE: YieldIfDue(); break;
    case EX_PROCESS_YIELD: Yield(); break;
    case EX_PROCESS_INFO: ProcessInfo(block); break;
    case EX_PROCESS_COUNT:
      block->long1 = ProcessSlotCount();
      block->long2 = LiveProcessCount();
      break;
    case EX_TRAP_PATCHES_SET:
      InstallTraps(block);
      InstallFontMetricsPatch();
      break;
    case EX_TRAP_PATCHES_RESTORE: RemoveFontMetricsPatch(); break;
    case EX_TRAP_PATCHES_ALL_RESTORE: break;  // the layer's traps are never replaced
    case EX_TRAP_PATCHES_ALL_SET:
      if (InstallTraps(block)) Yield();
      break;
    case EX_EVENT_POST: EventPost(block); break;
    case EX_EVENT_WAIT: EventWait(block); break;
    case EX_USER_NUMBER: {
      int16_t user = CurrentProcessContext ? CurrentProcessContext->request.userNumber : 0;
      block->long1 = user == 0 ? 1 : user;
      break;
    }
    case EX_FALSE_RESULT: block->long1 = 0; break;
    case EX_PRINTER_DRIVER_TRY_OPEN: case EX_PRINTER_DRIVER_CLOSE: case EX_PRINTER_DRIVER_OPEN:
      PrintDriverEntry(code, block); break;
    default: return false;
  }
  return true;
}
