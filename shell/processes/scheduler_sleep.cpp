#include "shell/processes/scheduler_sleep.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

#include "platform/time/clock.h"

namespace {

// One epoll set holds the wake descriptor (level-triggered) and the watched
// sockets (edge-triggered: a socket with unread data whose process is not
// reading yet wakes one sleep, not every sleep until it is read).
int sleepEpoll = -1;
int wakeDescriptor = -1;

int SleepEpoll() {
  if (sleepEpoll >= 0) return sleepEpoll;
  sleepEpoll = epoll_create1(EPOLL_CLOEXEC);
  if (sleepEpoll < 0) return -1;
  wakeDescriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeDescriptor >= 0) {
    epoll_event e = {};
    e.events = EPOLLIN;
    e.data.fd = wakeDescriptor;
    epoll_ctl(sleepEpoll, EPOLL_CTL_ADD, wakeDescriptor, &e);
  }
  return sleepEpoll;
}

// One wait over the set; true when any member was ready (a wake is consumed).
bool PollOnce(int timeoutMs) {
  const int set = SleepEpoll();
  if (set < 0) {
    if (timeoutMs > 0) usleep(useconds_t(timeoutMs) * 1000);
    return false;
  }
  epoll_event events[64];
  int ready = epoll_wait(set, events, 64, timeoutMs);
  if (ready < 0 && errno == EINTR) return true;  // a signal may have brought work
  if (ready <= 0) return false;
  for (int i = 0; i < ready; ++i) {
    if (events[i].data.fd != wakeDescriptor) continue;
    uint64_t count = 0;
    (void)!read(wakeDescriptor, &count, sizeof count);
  }
  return true;
}

}  // namespace

void WatchSchedulerSocket(int32_t fd) {
  const int set = SleepEpoll();
  if (fd < 0 || set < 0) return;
  epoll_event e = {};
  e.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
  e.data.fd = fd;
  // Watching one twice keeps the one entry (EEXIST).
  epoll_ctl(set, EPOLL_CTL_ADD, fd, &e);
}

void UnwatchSchedulerSocket(int32_t fd) {
  if (fd < 0 || sleepEpoll < 0) return;
  epoll_ctl(sleepEpoll, EPOLL_CTL_DEL, fd, nullptr);
}

void WakeScheduler() {
  SleepEpoll();
  const int wake = wakeDescriptor;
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
