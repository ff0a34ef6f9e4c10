#include "foundation/text/semaphores.h"

#include <cstring>

#include "foundation/resources/res_neighbours.h"
#include "foundation/strings/pstring.h"
#include "foundation/strings/pstring_compare.h"
#include "foundation/strings/text_search.h"
#include "foundation/text/process_service_table.h"

bool SemaphoresUnowned = false;

namespace {

SemaphoreList* gList = nullptr;

// A raw name as stored: at most 31 bytes, whatever the caller passed.
void RawName(ConstStringPtr name, Str31 out) {
  if (name) PStrCopy(name, out, sizeof(Str31));
  else out[0] = 0;
}

void CutName(ConstStringPtr name, Str31 out) {
  Str255 whole;
  if (name) PStrCopy(name, whole, sizeof whole);
  else whole[0] = 0;
  PStrTruncate(whole, kSemaphoreNameMax);
  PStrCopy(whole, out, sizeof(Str31));
}

void RemoveFromList(int32_t index) { gList->RemoveAt(index); }

// Release with all waiters: every waiter still waiting is woken, the
// semaphore goes away unless a take on it is still under way.
void ReleaseAll(Semaphore* s, int32_t index) {
  const ProcessServices& p = Processes();
  for (int32_t i = 0; i < s->GetCount(); ++i) {
    SemaphoreWaiter w = s->WaiterAt(i);
    p.setWaitFlag(w.process, 0, w.flag);
  }
  s->owner = 0;
  s->RemoveAll();
  if (s->useCount == 0) RemoveFromList(index);
}

// A free semaphore that nobody waits for and no take is using is removed.
void DropIfUnused(Semaphore* s, int32_t index) {
  if (s->owner == 0 && s->GetCount() == 0 && s->useCount == 0) RemoveFromList(index);
}

bool TakeNamed(const Str31 name, int32_t ticks) {
  if (!gList) return true;
  ++gList->changeCounter;
  const int16_t current = RunningProcessNumber();
  int32_t index = 0;
  Semaphore* s = gList->Find(name, &index);
  if (!s) {
    s = new Semaphore(name, current);
    if (!s) return true;
    if (!gList->InsertAt(&s, index)) {
      delete s;
      return true;
    }
    return false;
  }
  if (s->owner == current) return false;
  if (s->owner == 0) {
    // Free but kept for a take still under way: it goes to whoever asks.
    s->owner = current;
    return false;
  }
  if (SemaphoresUnowned || ticks <= 0) return true;

  const ProcessServices& p = Processes();
  int16_t flag = 1;
  SemaphoreWaiter me = {&flag, p.schedulerNumber(current), current};
  if (s->Append(&me) < 0) return true;
  ++s->useCount;
  p.waitOnFlag(&flag);
  p.delayProcess(current, ticks);
  p.yield();
  p.delayProcess(current, 0);
  p.waitOnFlag(nullptr);

  // The list may have changed while this process slept.
  if (!gList) return true;
  s = gList->Find(name, &index);
  if (!s) return true;
  if (s->useCount > 0) --s->useCount;
  s->RemoveWaiter(&flag, current);
  const bool heldElsewhere = s->owner != current;
  DropIfUnused(s, index);
  return heldElsewhere;
}

void ClearNamed(const Str31 name) {
  if (!gList) return;
  ++gList->changeCounter;
  int32_t index = 0;
  Semaphore* s = gList->Find(name, &index);
  if (!s) return;
  if (!SemaphoresUnowned && s->owner != RunningProcessNumber()) return;
  s->owner = 0;
  const ProcessServices& p = Processes();
  for (int32_t i = 0; i < s->GetCount() && s->owner == 0; ++i) {
    SemaphoreWaiter w = s->WaiterAt(i);
    if (p.setWaitFlag(w.process, 0, w.flag)) s->owner = w.process;
  }
  if (s->owner == 0 && s->useCount == 0) RemoveFromList(index);
}

int16_t OwnerNamed(const Str31 name) {
  if (!gList) return 0;
  int32_t index = 0;
  Semaphore* s = gList->Find(name, &index);
  return s ? s->owner : 0;
}

}  // namespace

Semaphore::Semaphore(ConstStringPtr name, int16_t owner)
    : HandleArray(int16_t(sizeof(SemaphoreWaiter)), 4, 0), owner(owner) {
  RawName(name, name_);
}

SemaphoreWaiter Semaphore::WaiterAt(int32_t index) {
  SemaphoreWaiter w = {nullptr, 0, 0};
  GetAt(index, &w);
  return w;
}

void Semaphore::RemoveWaiter(const int16_t* flag, int16_t process) {
  for (int32_t i = 0; i < count_; ++i) {
    SemaphoreWaiter w = WaiterAt(i);
    if (w.flag == flag && w.process == process) {
      RemoveAt(i);
      return;
    }
  }
}

void Semaphore::RemoveWaitersOf(int16_t process) {
  for (int32_t i = count_ - 1; i >= 0; --i)
    if (WaiterAt(i).process == process) RemoveAt(i);
}

SemaphoreList::SemaphoreList() : ObjectArray(8, true, false, kArraySorted) {}

int32_t SemaphoreList::Compare(const void* a, const void* b) {
  Semaphore* x;
  Semaphore* y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  int16_t c = PStrCompare(x->Name(), y->Name());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

Semaphore* SemaphoreList::At(int32_t index) const {
  return InRange(index) ? static_cast<Semaphore*>(ObjectAt(index)) : nullptr;
}

Semaphore* SemaphoreList::Find(ConstStringPtr name, int32_t* index) {
  int32_t low = 0, high = count_;
  while (low < high) {
    int32_t mid = low + (high - low) / 2;
    int16_t c = PStrCompare(At(mid)->Name(), name);
    if (c == 0) {
      *index = mid;
      return At(mid);
    }
    if (c < 0) low = mid + 1;
    else high = mid;
  }
  *index = low;
  return nullptr;
}

void InitSemaphoreList() {
  if (!gList) gList = new SemaphoreList;
}

void DisposeSemaphoreList() {
  delete gList;
  gList = nullptr;
}

SemaphoreList* GetSemaphoreList() { return gList; }

bool TakeSemaphore(ConstStringPtr name, int32_t ticks) {
  Str31 cut;
  CutName(name, cut);
  return TakeNamed(cut, ticks);
}

bool TakeSemaphoreRaw(ConstStringPtr name, int32_t ticks) {
  Str31 raw;
  RawName(name, raw);
  return TakeNamed(raw, ticks);
}

void ClearSemaphore(ConstStringPtr name) {
  Str31 cut;
  CutName(name, cut);
  ClearNamed(cut);
}

void ClearSemaphoreRaw(ConstStringPtr name) {
  Str31 raw;
  RawName(name, raw);
  ClearNamed(raw);
}

int16_t SemaphoreOwner(ConstStringPtr name) {
  Str31 cut;
  CutName(name, cut);
  return OwnerNamed(cut);
}

int16_t SemaphoreOwnerRaw(ConstStringPtr name) {
  Str31 raw;
  RawName(name, raw);
  return OwnerNamed(raw);
}

void ReleaseProcessSemaphores(int16_t process) {
  if (!gList || process == 0) return;
  for (int32_t i = gList->GetCount() - 1; i >= 0; --i) {
    Semaphore* s = gList->At(i);
    s->RemoveWaitersOf(process);
    if (!SemaphoresUnowned && s->owner == process) ReleaseAll(s, i);
  }
}
