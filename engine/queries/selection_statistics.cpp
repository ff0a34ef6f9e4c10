/*
 * Computes a maximum, minimum, sum or average of one numeric field by loading the selected records
 * one after another. The caller may supply a value for one record, which is used in place of the
 * stored one. Errors go to EngineError while the function returns 0, so the result alone cannot
 * tell a failure from a true zero.
 */
#include "engine/queries/selection_statistics.h"

#include <algorithm>

#include "engine/queries/query_scan.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_buffer_store.h"
#include "engine/records/record_errors.h"
#include "engine/records/table_state.h"
#include "engine/selections/current_selection.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/field_types.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/memory/engine_error.h"

namespace {

constexpr int32_t kStatisticYieldStep = 1024;

bool IsNumberType(uint8_t type) {
  return type == kFieldReal || type == kFieldInteger || type == kFieldLongint || type == kFieldTime ||
         type == kFieldInteger64;
}

double Failed(OSErr err) {
  EngineError = err;
  return 0;
}

}  // namespace

double SelectionStatistic(int16_t mode, int16_t table, int16_t field, int32_t currentRecord, double currentValue) {
  const TableState* state = CurrentTableState(table);
  Handle d = TableDescriptorOf(table);
  if (!state || !d) return Failed(kTableNotValid);
  if (field < 1 || field > DescriptorFieldCount(d)) return Failed(kBadQueryField);
  if (!IsNumberType(FieldTypeOf(d, field))) return Failed(kFieldNotNumeric);
  int32_t n = state->recordCount;
  // Returns before the extreme starting values below could come out as a result for an empty
  // selection.
  if (n <= 0) return 0;
  bool hasCurrent = currentRecord >= 0;
  // The supplied value is the starting point. Without one, the starts of -1e200 and 1e200 give way
  // to the first ordinary value compared.
  double result = hasCurrent                      ? currentValue
                  : mode == kStatisticMaximum     ? -1e200
                  : mode == kStatisticMinimum     ? 1e200
                                                  : 0;
  for (int32_t i = 0; i < n; ++i) {
    if (i % kStatisticYieldStep == 0 && i) Host().Yield();
    int32_t record = GetSelectedRecord(i, table);
    // A transaction's own records count too: the load answers with its copy.
    if (record < 0 || record == currentRecord) continue;
    RecordBuffer* buffer = nullptr;
    if (OSErr err = LoadRecordIntoBuffer(d, &buffer, record, table)) return Failed(err);
    TaggedValue value{};
    OSErr err = GetFieldValue(d, buffer, field, &value);
    DisposeRecordBuffer(d, buffer);
    if (err) return Failed(err);
    double x = ValueAsNumber(&value);
    if (mode == kStatisticMaximum) result = std::max(result, x);
    else if (mode == kStatisticMinimum) result = std::min(result, x);
    else result += x;
  }
  // n is the size of the whole selection, current record included, which must therefore belong to
  // it. Stored values 10 and 20 with a current value of 60 give 90 / 3 = 30.
  return mode == kStatisticAverage ? result / n : result;
}
