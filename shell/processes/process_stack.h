// A process's stack and the switch between the scheduler and a process.
//
// A stack is one private mapping with an inaccessible guard page below it, so
// that running off the end faults at once instead of overwriting a
// neighbour. The switch saves and loads a `MachineState` (the suspended
// context and the bounds of its stack); the sanitizer is told of every switch
// so that it checks the running stack, not the thread's own.
//
// The scheduler holds the only state of its own stack (`schedulerState` in the
// scheduler's words): a process reaches the scheduler only through
// SuspendToScheduler. A finished or killed process is never resumed again and
// never unwound: its stack is simply unmapped.
#pragma once

#include <cstddef>
#include <cstdint>

// The smallest stack we hand out: frames on 64-bit are far larger than those
// the stack sizes of the processes were chosen for.
constexpr size_t kMinProcessStackBytes = 256 * 1024;

struct StackBlock {
  void* mapping = nullptr;  // the whole mapping, guard page included
  size_t mappingBytes = 0;
  char* low = nullptr;      // lowest usable address (just above the guard)
  char* high = nullptr;     // one past the highest usable address
};

// Reserves a stack of at least `bytes` (rounded up to whole pages, never below
// kMinProcessStackBytes). False when the system refuses the memory.
bool AllocStackBlock(size_t bytes, StackBlock* block);
// Unmaps the stack; the block becomes empty. Nothing on it is unwound.
void FreeStackBlock(StackBlock* block);

struct MachineState {
  void* context = nullptr;       // the suspended point; null before the start
  const void* stackLow = nullptr;
  size_t stackBytes = 0;
  void* fakeStack = nullptr;     // the sanitizer's companion stack, if any
};

using ProcessEntryRoutine = void (*)();

// From the scheduler's stack: starts `entry` on the block (the stack pointer
// 64 bytes below its top) and comes back when the process first suspends.
void StartOnStack(MachineState* state, const StackBlock& block, ProcessEntryRoutine entry);
// From the scheduler's stack: resumes the process until it suspends.
void ResumeMachine(MachineState* state);
// From the scheduler's stack: resumes the process at `routine` instead of
// where it stopped, on the process's own stack above its abandoned frames.
void ResumeMachineAt(MachineState* state, ProcessEntryRoutine routine);
// From a process: saves its state and goes back to the scheduler. With
// `forGood` the process will never be resumed (the sanitizer drops its
// companion stack), and the call does not return.
void SuspendToScheduler(bool forGood);
// True while code runs on a process's stack.
bool OnProcessStack();
