/*
 * Fills a buffer by calling getrandom until it is full, since one call may give fewer bytes or be
 * interrupted by a signal.
 */
#include "platform/base/system_random.h"

#include <sys/random.h>

#include <cerrno>

bool SystemRandomBytes(void* buffer, size_t length) {
  auto* out = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  while (done < length) {
    const ssize_t n = getrandom(out + done, length - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += size_t(n);
  }
  return true;
}
