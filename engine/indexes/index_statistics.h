// Figures of a field taken along its index: the sum, average, maximum or
// minimum over the table's current selection, and the distinct values of
// the field in the selection.
//
// The statistic reads the keys of the index the caller has taken
// (BeginIndexAccess) and keeps the entries whose record is in the
// selection. The table's current record is left out of the stored data and
// its value (start value) taken in its place: the start of the sum and of
// the comparisons. With no current record (-1) the start is 0 for the sum
// and average, -1e200 for the maximum and 1e200 for the minimum. The average
// divides by the selection count; an empty selection gives 0.
//
// Errors: the statistic answers 0 and leaves -9970 (55566 reported) or a
// page error in EngineError; DistinctFieldValues answers them.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

enum StatisticMode : int16_t { kStatisticSum = 1, kStatisticAverage, kStatisticMaximum, kStatisticMinimum };

// fieldType: the field's type (real, integer, longint, time or eight-byte
// number), kept for callers: the keys are read by the index's own type;
// index: the index taken, of the table's field.
double IndexStatistic(int16_t mode, uint8_t fieldType, int16_t table, int32_t currentRecord, double currentValue,
                      int32_t index);
inline double FieldStatisticsByIndex(int16_t mode, uint8_t fieldType, int16_t table, int32_t leftOut, double start,
                                     int32_t index) {
  return IndexStatistic(mode, fieldType, table, leftOut, start, index);
}

// Fills the array (an array value of the field's kind: reals for real and
// eight-byte numbers, integers, longints for longint and time, dates, texts
// for alpha, booleans) with the distinct values of the field over the
// table's current selection in key order: along index `indexOrField` when
// it is positive, else by reading the selected records' field
// -indexOrField. Values the database holds equal (alpha in other capitals)
// count once, as the first met. *found is set when a value was found.
// 0, or an error (-50 an array of another kind or a field without keys).
OSErr DistinctFieldValues(TaggedValue* array, int16_t table, int32_t indexOrField, uint8_t fieldType, int16_t flag,
                          int16_t* found);
inline OSErr CollectDistinctValues(TaggedValue* array, int16_t table, int32_t indexOrField, uint8_t fieldType,
                                   int16_t flag, int16_t* found) {
  return DistinctFieldValues(array, table, indexOrField, fieldType, flag, found);
}
