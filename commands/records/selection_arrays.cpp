#include "commands/records/selection_arrays.h"

#include <cmath>
#include <vector>

#include "commands/dispatch/command_parameters.h"
#include "engine/engine.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"

namespace {

constexpr int32_t kWholeSelectionEnd = 2000000000;
constexpr int16_t kTransferFailedMessage = 62;

struct Pair {
  const Token* field;
  VariableRef array;
};

// The pairs from parameter `from` on; false when a pair names a subtable
// field or a field of a subtable (error 2 raised) or is not a field and a
// variable.
bool ReadPairs(CommandFrame* frame, int16_t from, bool arrayFirst, std::vector<Pair>* pairs) {
  for (int16_t n = from; n + 1 <= frame->count; n += 2) {
    Token* field = CommandParamToken(frame, arrayFirst ? int16_t(n + 1) : n);
    Token* array = CommandParamToken(frame, arrayFirst ? n : int16_t(n + 1));
    Pair pair{field, {}};
    if (!field || field->kind != kTokenField || !array || !TokenVariableRef(array, &pair.array)) return false;
    int16_t table = int16_t(TokenTable(*field));
    Handle d = table >= 1 && table <= TableCount() ? TableDescriptorOf(table) : nullptr;
    int16_t number = int16_t(TokenField(*field));
    if (TokenPathLength(*field) != 0 ||
        (d && number >= 1 && number <= DescriptorFieldCount(d) && FieldTypeOf(d, number) == kFieldSubtable)) {
      RaiseCommandError(kErrTransferSubtableField, frame);
      return false;
    }
    pairs->push_back(pair);
  }
  return true;
}

// The running method's table, or the table of the first field given.
int16_t TransferTable(const std::vector<Pair>& pairs) {
  if (ExecutionContext && ExecutionContext->tableNumber) return ExecutionContext->tableNumber;
  return pairs.empty() ? 0 : int16_t(TokenTable(*pairs[0].field));
}

int16_t FieldTable(const Token* field, int16_t table) {
  int16_t own = int16_t(TokenTable(*field));
  return own ? own : table;
}

// The arrays are the transfer's own while it fills them; each then goes to
// its variable.
void SelectionToArrays(CommandFrame* frame, int16_t from, int32_t first, int32_t last) {
  std::vector<Pair> pairs;
  if (!ReadPairs(frame, from, false, &pairs)) return;
  int16_t table = TransferTable(pairs);
  SelectionArrayTransfer transfer(table);
  for (const Pair& pair : pairs)
    if (transfer.AddTransferField(FieldTable(pair.field, table), int16_t(TokenField(*pair.field))) < 0) return;
  if (transfer.CopySelectionToArrays(first, last) == 0) {
    for (size_t i = 0; i < pairs.size(); ++i) {
      TaggedValue array;
      if (transfer.TakeTransferArray(int32_t(i), &array) == 0) SetVariableByRef(&pairs[i].array, &array);
    }
  }
  RefreshContextRecord();
}

}  // namespace

void CMD_SELECTION_TO_ARRAY(CommandFrame* frame) { SelectionToArrays(frame, 1, 0, kWholeSelectionEnd); }

namespace {

// Positions are whole numbers cut toward zero (not rounded), from 1.
int32_t Position(CommandFrame* frame, int16_t n) {
  double x = std::trunc(CommandParamReal(frame, n));
  if (!(x > -kWholeSelectionEnd)) x = -kWholeSelectionEnd;  // also not-a-number
  if (x > kWholeSelectionEnd) x = kWholeSelectionEnd;
  return int32_t(x) - 1;
}

}  // namespace

void CMD_SELECTION_RANGE_TO_ARRAY(CommandFrame* frame) {
  int32_t first = Position(frame, 1);
  int32_t last = Position(frame, 2);
  if (first > last) last = first - 1;
  SelectionToArrays(frame, 3, first, last);
}

void CMD_ARRAY_TO_SELECTION(CommandFrame* frame) {
  std::vector<Pair> pairs;
  if (frame->count >= 2 && !ReadPairs(frame, 1, true, &pairs)) return;
  int16_t table = TransferTable(pairs);
  SelectionArrayTransfer transfer(table);
  // The variables' own arrays: the reads share their handles and are only
  // dropped afterwards.
  std::vector<TaggedValue> arrays(pairs.size());
  std::vector<bool> copies(pairs.size());
  bool accepted = true;
  for (size_t i = 0; i < pairs.size(); ++i) {
    copies[i] = ReadParamVariable(&pairs[i].array, &arrays[i]);
    if (accepted && transfer.AddTransferField(FieldTable(pairs[i].field, table), int16_t(TokenField(*pairs[i].field)),
                                              &arrays[i]) < 0)
      accepted = false;
  }
  // Locked records went to "LockedSet"; any other failure of the writes
  // (memory among them) is the language's error. Without pairs there is
  // nothing to write, whatever the table.
  if (accepted)
    if (OSErr err = transfer.CopyArraysToSelection(); err != 0 && !pairs.empty())
      RaiseError(kTransferFailedMessage, err);
  for (size_t i = 0; i < pairs.size(); ++i) DropParamRead(&arrays[i], copies[i]);
  RefreshContextRecord();
}
