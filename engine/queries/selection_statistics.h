// Figures of a numeric field over a table's current selection, by reading
// the selected records (index_statistics.h takes them along an index): the
// sum, average, maximum or minimum.
//
// The current record (currentRecord, -1 for none) is left out of the stored
// data and its value (currentValue) taken in its place, as the start of the
// sum and of the comparisons; without one the sum starts at 0, the maximum
// at -1e200 and the minimum at +1e200. The average divides by the
// selection's count; an empty selection gives 0. Long runs give way to
// other processes.
//
// Errors: the figure is 0 and EngineError holds 55564 (kTableNotValid) a
// table without a state, kBadQueryField a field outside the table,
// kFieldNotNumeric (55567) a field that is not a number, or the error of
// reading a record.
#pragma once

#include <cstdint>

#include "engine/indexes/index_statistics.h"

constexpr OSErr kFieldNotNumeric = int16_t(55567 - 65536);

double SelectionStatistic(int16_t mode, int16_t table, int16_t field, int32_t currentRecord, double currentValue);
inline double FieldStatistics(int16_t mode, int16_t table, int16_t field, int32_t leftOut, double start) {
  return SelectionStatistic(mode, table, field, leftOut, start);
}
