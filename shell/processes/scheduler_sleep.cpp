#include "shell/processes/scheduler_sleep.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/time/clock.h"

namespace {

std::vector<int32_t> watched;
int wakeDescriptor = -1;

int WakeDescriptor() {
  if (wakeDescriptor < 0) wakeDescriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  return wakeDescriptor;
}

// One poll over the wake descriptor and the watched sockets; true when any is
// ready (the wake is consumed).
bool PollOnce(int timeoutMs) {
  std::vector<pollfd> fds;
  fds.reserve(watched.size() + 1);
  const int wake = WakeDescriptor();
  if (wake >= 0) fds.push_back({wake, POLLIN, 0});
  for (int32_t fd : watched) fds.push_back({fd, POLLIN, 0});
  if (fds.empty()) {
    if (timeoutMs > 0) usleep(useconds_t(timeoutMs) * 1000);
    return false;
  }
  const int ready = poll(fds.data(), nfds_t(fds.size()), timeoutMs);
  if (ready <= 0) return false;
  if (wake >= 0 && (fds[0].revents & POLLIN)) {
    uint64_t count = 0;
    (void)!read(wake, &count, sizeof count);
  }
  return true;
}

}  // namespace

void WatchSchedulerSocket(int32_t fd) {
  if (fd < 0 || std::find(watched.begin(), watched.end(), fd) != watched.end()) return;
  watched.push_back(fd);
}

void UnwatchSchedulerSocket(int32_t fd) {
  watched.erase(std::remove(watched.begin(), watched.end(), fd), watched.end());
}

void WakeScheduler() {
  const int wake = WakeDescriptor();
  if (wake < 0) return;
  const uint64_t one = 1;
  (void)!write(wake, &one, sizeof one);
}

bool SchedulerSleep(uint32_t ticks) {
  // Under the virtual clock time moves only when told: look once, then let
  // the layer move the clock by the whole sleep.
  if (VirtualClockOn() || ticks == 0) {
    const bool ready = PollOnce(0);
    if (!ready && ticks) DelayTicks(ticks);
    return ready;
  }
  const uint32_t start = CurrentTicks();
  for (;;) {
    const uint32_t passed = CurrentTicks() - start;
    if (passed >= ticks) return false;
    const int timeoutMs = int((ticks - passed) * 1000 / 60) + 1;
    if (PollOnce(timeoutMs)) return true;
  }
}
