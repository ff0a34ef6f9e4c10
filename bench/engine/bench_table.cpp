/*
 * Describes the benchmark table by appending its fields one by one, in the order that the engine
 * peer's field numbers 1 to 8 rely on, and computes their offsets last.
 */
#include "bench_table.h"

#include "engine/structure/field_types.h"
#include "engine/structure/table_descriptor.h"

namespace bench {

void AppendBenchFields(Handle d) {
  AppendFieldDescriptor(d, "Id", kFieldLongint, 0);
  AppendFieldDescriptor(d, "Name", kFieldAlpha, 30);
  AppendFieldDescriptor(d, "Code", kFieldAlpha, 20);
  AppendFieldDescriptor(d, "Amount", kFieldReal, 0);
  AppendFieldDescriptor(d, "Day", kFieldDate, 0);
  AppendFieldDescriptor(d, "Flag", kFieldBoolean, 0);
  AppendFieldDescriptor(d, "Count", kFieldInteger, 0);
  AppendFieldDescriptor(d, "Notes", kFieldText, 0);
  ComputeFieldOffsets(d);
}

}  // namespace bench
