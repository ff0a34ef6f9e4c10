// The scheduler's idle sleep: one epoll wait over the sockets that may bring
// work and a wake descriptor, so that a connection or a wake-up ends the sleep at
// once. Time is read and, under the virtual clock, moved only through the
// layer's tick calls.
#pragma once

#include <cstdint>

// Sockets whose readiness ends the sleep (listening and connected sockets of
// the network components). Watching one twice keeps one entry.
void WatchSchedulerSocket(int32_t fd);
void UnwatchSchedulerSocket(int32_t fd);
// Ends the current or the next sleep early; safe from a signal handler or
// another thread (the service control thread).
void WakeScheduler();
// Sleeps up to `ticks` (0 only looks). True when a watched socket or a wake
// ended it.
bool SchedulerSleep(uint32_t ticks);
// A network operation has just been left pending: the next pass looks at the
// network components at once instead of sleeping (what it waits for may
// already be in the socket, where no new readiness will announce it).
void RequestNetworkPoll();
