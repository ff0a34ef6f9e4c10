#include "foundation/memory/handle_lock.h"

#include "platform/mem/handles.h"

HandleLock::HandleLock(Handle handle) : handle_(handle) {
  if (!handle_) return;
  saved_ = GetHandleFlags(handle_);
  LockHandle(handle_);
}

HandleLock::~HandleLock() { Release(); }

void HandleLock::Release() {
  if (!handle_) return;
  SetHandleFlags(handle_, saved_);
  handle_ = nullptr;
}
