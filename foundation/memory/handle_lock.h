// HandleLock: pins a handle for the time of a block. Construction saves the
// handle's state byte and locks it; release (or destruction) puts the saved
// state back, so a handle that was already locked stays locked.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class HandleLock {
 public:
  explicit HandleLock(Handle handle);  // a null handle is held as nothing
  virtual ~HandleLock();
  HandleLock(const HandleLock&) = delete;
  HandleLock& operator=(const HandleLock&) = delete;

  // Restores the saved state now; later releases do nothing.
  void Release();

 private:
  Handle handle_;
  uint8_t saved_ = 0;
};
