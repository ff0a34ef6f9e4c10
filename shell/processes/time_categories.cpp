/*
 * Adds up the time between the begin and end of categories on the monotonic clock, then publishes
 * the sums and starts afresh once three seconds have passed. That check sits in EndTimeCategory,
 * so nothing is published while no category ends.
 */
#include "shell/processes/time_categories.h"

#include <time.h>

#include "shell/processes/scheduler_neighbours.h"

bool timeStatisticsOn = false;

namespace {

constexpr int64_t kFrequency = 1000000000;  // nanoseconds

int64_t Counter() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * kFrequency + t.tv_nsec;
}

int32_t depth = 1;  // 1 when no category is open
int16_t openCategory = 0;
int64_t beganAt = 0;
int64_t lastEndedAt = 0;
int64_t periodStart = 0;
TimeStatistics running{};
TimeStatistics published{};
int64_t forcedEnd = 0;

void PublishWhenDue(int64_t now) {
  if (now - periodStart < 3 * kFrequency) return;
  published = running;
  published.frequency = kFrequency;
  if (Neighbours().publishTimeStatistics) Neighbours().publishTimeStatistics(published.sums, published.counts);
  running = TimeStatistics{};
  periodStart = now;
}

}  // namespace

void BeginTimeCategory(int16_t category) {
  // Counted even with statistics off, so that NoTimeCategoryOpen stays right: 1 becomes 0 here and
  // 1 again at the end.
  --depth;
  if (!timeStatisticsOn) return;
  const int64_t now = Counter();
  if (!periodStart) periodStart = now;
  // Time between categories goes to sum 0: an end at 10 ms and a begin at 14 ms add 4 ms. Before
  // the first end there is no gap to add.
  if (lastEndedAt) running.sums[0] += now - lastEndedAt;
  openCategory = category;
  beganAt = now;
}

void EndTimeCategory() {
  ++depth;
  // beganAt is still 0 if statistics were switched on after the begin; there is then no start to
  // measure from.
  if (!timeStatisticsOn || !beganAt) return;
  const int64_t now = Counter();
  if (openCategory >= 0 && openCategory < kTimeCategoryCount) {
    running.sums[openCategory] += now - beganAt;
    ++running.counts[openCategory];
  } else if (openCategory == kForcedEndCategory) {
    // Kept apart from the published sums and not cleared with them; ResetTimeCategories clears it.
    forcedEnd += now - beganAt;
  }
  lastEndedAt = now;
  PublishWhenDue(now);
}

bool NoTimeCategoryOpen() { return depth == 1; }

const TimeStatistics& PublishedTimeStatistics() { return published; }

int64_t ForcedEndTime() { return forcedEnd; }

void ResetTimeCategories() {
  depth = 1;
  openCategory = 0;
  beganAt = lastEndedAt = periodStart = forcedEnd = 0;
  running = published = TimeStatistics{};
}
