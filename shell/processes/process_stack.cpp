#include "shell/processes/process_stack.h"

#include <sys/mman.h>
#include <unistd.h>

#include <boost/context/detail/fcontext.hpp>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#define QZ_FIBER_ANNOTATIONS 1
#endif

namespace bc = boost::context::detail;

namespace {

// The scheduler's own suspended point while a process runs, and the bounds
// of the thread's stack (learnt at the first switch) for the sanitizer.
bc::fcontext_t schedulerContext = nullptr;
const void* schedulerStackLow = nullptr;
size_t schedulerStackBytes = 0;
void* schedulerFakeStack = nullptr;
MachineState* runningState = nullptr;

size_t PageBytes() { return size_t(sysconf(_SC_PAGESIZE)); }

void BeforeSwitch(void** fakeStackSave, const void* low, size_t bytes) {
#ifdef QZ_FIBER_ANNOTATIONS
  __sanitizer_start_switch_fiber(fakeStackSave, low, bytes);
#else
  (void)fakeStackSave, (void)low, (void)bytes;
#endif
}

void AfterSwitchToScheduler() {
#ifdef QZ_FIBER_ANNOTATIONS
  __sanitizer_finish_switch_fiber(schedulerFakeStack, nullptr, nullptr);
#endif
}

void AfterSwitchToProcess(MachineState* state) {
#ifdef QZ_FIBER_ANNOTATIONS
  const void* low = nullptr;
  size_t bytes = 0;
  __sanitizer_finish_switch_fiber(state->fakeStack, &low, &bytes);
  if (!schedulerStackLow) schedulerStackLow = low, schedulerStackBytes = bytes;
#else
  (void)state;
#endif
}

// The scheduler side of every switch: in, and back when the process suspends.
void SwitchIn(MachineState* state, bc::transfer_t (*onTop)(bc::transfer_t)) {
  MachineState* previous = runningState;
  runningState = state;
  BeforeSwitch(&schedulerFakeStack, state->stackLow, state->stackBytes);
  bc::transfer_t back = onTop ? bc::ontop_fcontext(static_cast<bc::fcontext_t>(state->context), state, onTop)
                              : bc::jump_fcontext(static_cast<bc::fcontext_t>(state->context), state);
  AfterSwitchToScheduler();
  // data null: the process has finished for good and its point is worthless.
  state->context = back.data ? back.fctx : nullptr;
  runningState = previous;
}

void Trampoline(bc::transfer_t from) {
  auto* state = static_cast<MachineState*>(from.data);
  schedulerContext = from.fctx;
  AfterSwitchToProcess(state);
  // The entry is stored where the stack pointer starts (StartOnStack).
  auto entry = *reinterpret_cast<ProcessEntryRoutine*>(static_cast<char*>(const_cast<void*>(state->stackLow)) +
                                                       state->stackBytes - 64);
  entry();
  // An entry must end with ExitToScheduler; one that returns ends the same way.
  SuspendToScheduler(true);
}

ProcessEntryRoutine pendingOnTopRoutine = nullptr;

bc::transfer_t OnTop(bc::transfer_t from) {
  auto* state = static_cast<MachineState*>(from.data);
  schedulerContext = from.fctx;
  AfterSwitchToProcess(state);
  ProcessEntryRoutine routine = pendingOnTopRoutine;
  pendingOnTopRoutine = nullptr;
  routine();
  SuspendToScheduler(true);
  return from;  // never reached
}

}  // namespace

bool AllocStackBlock(size_t bytes, StackBlock* block) {
  *block = StackBlock{};
  const size_t page = PageBytes();
  if (bytes < kMinProcessStackBytes) bytes = kMinProcessStackBytes;
  bytes = (bytes + page - 1) / page * page;
  const size_t total = bytes + page;
  void* mapping = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapping == MAP_FAILED) return false;
  if (mprotect(mapping, page, PROT_NONE) != 0) {
    munmap(mapping, total);
    return false;
  }
  block->mapping = mapping;
  block->mappingBytes = total;
  block->low = static_cast<char*>(mapping) + page;
  block->high = block->low + bytes;
  return true;
}

void FreeStackBlock(StackBlock* block) {
  if (!block->mapping) return;
#ifdef QZ_FIBER_ANNOTATIONS
  // Frames that were never unwound leave poisoned shadow behind; a later
  // mapping at the same address must not inherit it.
  ASAN_UNPOISON_MEMORY_REGION(block->low, size_t(block->high - block->low));
#endif
  munmap(block->mapping, block->mappingBytes);
  *block = StackBlock{};
}

void StartOnStack(MachineState* state, const StackBlock& block, ProcessEntryRoutine entry) {
  state->stackLow = block.low;
  state->stackBytes = size_t(block.high - block.low);
  state->fakeStack = nullptr;
  // The process's stack begins 64 bytes below the top; the entry waits there.
  char* top = block.high - 64;
  *reinterpret_cast<ProcessEntryRoutine*>(top) = entry;
  state->context = bc::make_fcontext(top, size_t(top - block.low), Trampoline);
  SwitchIn(state, nullptr);
}

void ResumeMachine(MachineState* state) {
  if (state->context) SwitchIn(state, nullptr);
}

void ResumeMachineAt(MachineState* state, ProcessEntryRoutine routine) {
  if (!state->context) return;
  pendingOnTopRoutine = routine;
  SwitchIn(state, OnTop);
}

void SuspendToScheduler(bool forGood) {
  MachineState* state = runningState;
  BeforeSwitch(forGood ? nullptr : &state->fakeStack, schedulerStackLow, schedulerStackBytes);
  bc::transfer_t back = bc::jump_fcontext(schedulerContext, forGood ? nullptr : state);
  if (forGood) __builtin_unreachable();
  schedulerContext = back.fctx;
  AfterSwitchToProcess(state);
}

bool OnProcessStack() { return runningState != nullptr; }
