#include "commands/records/field_statistics.h"

#include <cmath>

#include "commands/dispatch/command_parameters.h"
#include "engine/engine.h"
#include "language/language.h"

namespace {

constexpr double kSubtableMaxStart = -1e50;
constexpr double kSubtableMinStart = 1e50;
constexpr uint16_t kIndexNotForStatistics = 0x0200;
// Below this share of the table, loading the selected records is cheaper
// than walking the whole index.
constexpr double kIndexWorthShare = 0.05;

bool StatisticType(uint8_t type) {
  return type == kFieldReal || type == kFieldInteger || type == kFieldLongint || type == kFieldTime ||
         type == kFieldInteger64;
}

// The field as a number; the eight-byte number reads as 0.
double FieldNumber(Handle d, const RecordBuffer* record, int16_t field) {
  TaggedValue v;
  if (GetFieldValue(d, record, field, &v)) return 0;
  return v.tag == kTagEightByte ? 0 : ValueAsNumber(&v);
}

}  // namespace

bool ResolveSubrecords(const Token* token, Subrecords* out) {
  int16_t depth = TokenPathLength(*token);
  if (depth <= 0) return false;
  uint16_t path[kTokenPathMax];
  for (int16_t i = 0; i < depth; ++i) path[i] = TokenPathValue(*token, i);
  Token parent = *token;
  SetTokenFieldRef(&parent, path[depth - 1], TokenTable(*token), int16_t(depth - 1), path);
  Handle d = nullptr;
  RecordBuffer* record = nullptr;
  int16_t field = 0;
  if (ResolveFieldRef(&parent, &d, &record, &field) <= 0 || FieldTypeOf(d, field) != kFieldSubtable) return false;
  GetSubtableField(d, record, field, &out->first);
  out->descriptor = SubtableDescriptor(d, field);
  out->field = int16_t(TokenField(*token));
  return out->descriptor && out->field >= 1 && out->field <= DescriptorFieldCount(out->descriptor);
}

namespace {

void StoreStatistic(CommandFrame* frame, double x, bool timeField) {
  TaggedValue* result = frame->result;
  if (!result) return;
  if (result->tag == kTagUndefined) result->tag = timeField ? kTagTime : kTagReal;
  if (result->tag == kTagReal) MakeRealValue(result, x);
  else if (result->tag == kTagTime) MakeTimeValue(result, int32_t(std::lround(x)));
}

void SubtableStatistic(CommandFrame* frame, const Subrecords& sub) {
  uint8_t type = FieldTypeOf(sub.descriptor, sub.field);
  if (!StatisticType(type)) return RaiseCommandError(kErrStatisticNotNumeric, frame);
  double x = frame->number == kStatisticMaximum ? kSubtableMaxStart
             : frame->number == kStatisticMinimum ? kSubtableMinStart
                                                  : 0;
  int32_t count = 0;
  for (RecordBuffer* r = sub.first; r; r = r->shown, ++count) {
    double v = FieldNumber(sub.descriptor, r, sub.field);
    switch (frame->number) {
      case kStatisticMaximum: if (v >= x) x = v; break;
      case kStatisticMinimum: if (v <= x) x = v; break;
      default: x += v; break;
    }
  }
  if (frame->number == kStatisticAverage) x = count ? x / count : 0;
  StoreStatistic(frame, x, type == kFieldTime);
}

void TableStatistic(CommandFrame* frame, int16_t table, int16_t field) {
  Handle d = TableDescriptorOf(table);
  TableState* state = CurrentTableState(table);
  if (!d || !state || field < 1 || field > DescriptorFieldCount(d)) return;
  uint8_t type = FieldTypeOf(d, field);
  if (!StatisticType(type)) return;
  int32_t records = CountRecords(table);
  bool large = records > 0 && double(state->recordCount) / records > kIndexWorthShare;
  int32_t current = -1;
  double currentValue = 0;
  if (state->loaded && state->recordBuffer && state->currentRecord >= 0) {
    current = state->currentRecord;
    currentValue = FieldNumber(d, state->recordBuffer, field);  // unsaved changes count
  }
  uint16_t flags = uint16_t(FieldGet16(d, field, kFieldFlags));
  int32_t index = FieldIndexNumber(table, field);
  double x;
  // The index does not show the changes of a running transaction yet.
  if ((flags & kFieldIndexed) && !(flags & kIndexNotForStatistics) && large && index >= 0 &&
      !TransactionChangesTable(table) && BeginIndexAccess(index)) {
    x = IndexStatistic(frame->number, type, table, current, currentValue, index);
    EndIndexAccess();
  } else {
    // Also when the index cannot be taken: the scan gives the same figure.
    x = SelectionStatistic(frame->number, table, field, current, currentValue);
  }
  StoreStatistic(frame, x, type == kFieldTime);
}

// The field token of parameter 1; null for a variable (no result).
const Token* FieldToken(CommandFrame* frame) {
  Token* token = CommandParamToken(frame, 1);
  return token && token->kind == kTokenField ? token : nullptr;
}

int16_t TokenTableOrContext(const Token* token) {
  int16_t table = int16_t(TokenTable(*token));
  if (!table && ExecutionContext) table = ExecutionContext->tableNumber;
  return table;
}

}  // namespace

// CMD_FIELD_SUM, CMD_FIELD_AVERAGE, CMD_FIELD_MAX and CMD_FIELD_MIN: one
// routine, told apart by the frame's number.
void CmdFieldStatistic(CommandFrame* frame) {
  const Token* token = FieldToken(frame);
  if (!token) return;
  if (TokenPathLength(*token) > 0) {
    Subrecords sub;
    if (ResolveSubrecords(token, &sub)) SubtableStatistic(frame, sub);
    return;
  }
  ++StatisticsNesting;
  TableStatistic(frame, TokenTableOrContext(token), int16_t(TokenField(*token)));
  --StatisticsNesting;
}

// CMD_FIELD_STD_DEVIATION, CMD_FIELD_VARIANCE and CMD_FIELD_SUM_SQUARES: one
// routine, told apart by the frame's number.
void CmdSubtableDistribution(CommandFrame* frame) {
  const Token* token = FieldToken(frame);
  Subrecords sub;
  if (!token || !ResolveSubrecords(token, &sub)) return;
  uint8_t type = FieldTypeOf(sub.descriptor, sub.field);
  if (type != kFieldReal && type != kFieldInteger && type != kFieldLongint)
    return RaiseCommandError(kErrStatisticNotNumeric, frame);
  double n = 0, s = 0, q = 0;
  for (RecordBuffer* r = sub.first; r; r = r->shown) {
    double x = FieldNumber(sub.descriptor, r, sub.field);
    n += 1;
    s += x;
    q += x * x;
  }
  // Fewer than two subrecords give not-a-number, as the processor does.
  double variance = (n * q - s * s) / (n * (n - 1));
  double x = frame->number == 28 ? q : frame->number == 27 ? variance : std::pow(variance, 0.5);
  if (frame->result) MakeRealValue(frame->result, x);
}
