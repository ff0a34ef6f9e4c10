// Named semaphores: a name of up to 31 characters is held by one process at
// a time; others may wait for it a number of ticks; it is freed when its owner
// clears it or ends (the scheduler calls ReleaseProcessSemaphores).
//
// Processes are cooperative: a waiter sleeps on a flag on its own stack and a
// release hands the semaphore over by making the waiter the owner before it
// clears that flag (through the scheduler, which writes only to a process
// that is alive and waiting on it). A semaphore with an operation under way
// (its use counter: a take that sleeps) is never deleted; it stays free
// (owner 0) until the last such operation ends, and a free one is taken by
// the next take.
//
// Names compare byte by byte, case-sensitive. The cutting forms cut a name to
// 31 characters (30 on a double-byte system when the cut would split a
// character); the raw forms trust the caller and only cut at 31 bytes.
#pragma once

#include <cstdint>

#include "foundation/memory/handle_array.h"
#include "foundation/memory/object_array.h"
#include "platform/base/types.h"

constexpr int16_t kSemaphoreNameMax = 31;

// A waiting process: its wait flag's address (widened to a native pointer),
// its scheduler number and its process number.
struct SemaphoreWaiter {
  int16_t* flag;
  int16_t schedulerNumber;
  int16_t process;
};

// One semaphore: an array of its waiters in the order they came.
class Semaphore : public HandleArray {
 public:
  Semaphore(ConstStringPtr name, int16_t owner);

  ConstStringPtr Name() const { return name_; }
  SemaphoreWaiter WaiterAt(int32_t index);
  // Removes the entry of that flag and process, when there is one.
  void RemoveWaiter(const int16_t* flag, int16_t process);
  // Removes every entry of the process.
  void RemoveWaitersOf(int16_t process);

  int16_t owner = 0;  // process number; 0: nobody
  int32_t useCount = 0;

 private:
  Str31 name_;
};

// The semaphores, owned and kept in name order.
class SemaphoreList : public ObjectArray {
 public:
  SemaphoreList();
  int32_t Compare(const void* a, const void* b) override;

  // The semaphore of that name (its index in *index), or null with *index
  // where it would go.
  Semaphore* Find(ConstStringPtr name, int32_t* index);
  Semaphore* At(int32_t index) const;

  uint32_t changeCounter = 0;  // raised by every take and clear
};

// While set, ownership is not checked: any process may clear a semaphore
// and a process's end leaves its semaphores alone.
extern bool SemaphoresUnowned;

// The one list, made at start-up; without it every take answers true.
void InitSemaphoreList();
void DisposeSemaphoreList();
SemaphoreList* GetSemaphoreList();

// False when the current process holds the semaphore after the call, true
// when another process holds it. With ticks > 0 the process waits up to that
// many ticks for a holder in another process to let it go.
bool TakeSemaphore(ConstStringPtr name, int32_t ticks);
bool TakeSemaphoreRaw(ConstStringPtr name, int32_t ticks);
// Releases the semaphore when the current process owns it (or ownership is
// not checked): the first waiter still waiting becomes the owner; without
// one the semaphore goes away.
void ClearSemaphore(ConstStringPtr name);
void ClearSemaphoreRaw(ConstStringPtr name);
// The owner's process number, 0 when the semaphore does not exist.
int16_t SemaphoreOwner(ConstStringPtr name);
int16_t SemaphoreOwnerRaw(ConstStringPtr name);
// At the end of a process: every semaphore it owns is released with all its
// waiters woken, and removed. Its own waiter entries are dropped too, so that
// no entry keeps the address of a flag on a stack that is gone.
void ReleaseProcessSemaphores(int16_t process);
