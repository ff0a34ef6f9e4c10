// Where the main thread's time goes, in six categories measured with the
// high-resolution counter while the runtime explorer asks for statistics:
// 0 outside any, 1 processes, 2 event waits, 3 housekeeping, 4 window
// callbacks, 5 tool window upkeep. Every three seconds the sums and counts
// are published and start again.
//
// Apart from the statistics, begin and end move a depth counter that tells
// whether any category is open (NoTimeCategoryOpen).
#pragma once

#include <cstdint>

constexpr int16_t kTimeCategoryCount = 6;
// The forced end charges its time here; the published figures have no slot
// for it, so it is kept apart.
constexpr int16_t kForcedEndCategory = 6;

struct TimeStatistics {
  int64_t sums[kTimeCategoryCount];  // counter units
  int32_t counts[kTimeCategoryCount];
  int64_t frequency;                 // counter units per second
};

extern bool timeStatisticsOn;

void BeginTimeCategory(int16_t category);
void EndTimeCategory();
bool NoTimeCategoryOpen();
// The figures last published (all zero before the first three seconds).
const TimeStatistics& PublishedTimeStatistics();
int64_t ForcedEndTime();
void ResetTimeCategories();
