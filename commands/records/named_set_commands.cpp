// Named sets and named selections from methods: a set is a bitmap of one
// table's records with a current record, a named selection a copy of a
// table's selection; both are the engine's (engine/sets/named_sets.h).
// Without a name the set "UserSet" is meant. A missing set raises 39, a
// missing named selection 84; a refused request changes nothing.
#include "commands/records/named_set_commands.h"

#include <cstring>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/records/table_parameters.h"
#include "engine/engine.h"
#include "language/language.h"

namespace {

constexpr int16_t kErrNoSuchSet = 39;
constexpr int16_t kErrNoNamedSelection = 84;
constexpr int16_t kErrSetsOfTwoTables = kErrWrongData;  // sets of two tables

// The set name of parameter n, "UserSet" when it is not given.
void SetName(CommandFrame* frame, int16_t n, Str255 name) {
  if (!CommandParamTextIfGiven(frame, n, name) || name[0] == 0)
    std::memcpy(name, kUserSetName, size_t(kUserSetName[0]) + 1);
  if (name[0] > kSetNameMax) name[0] = kSetNameMax;
}

// Commands that take a table first: the table (or the default one) and
// where the name parameter is.
bool TableAndName(CommandFrame* frame, int16_t* table, int16_t* nameAt) {
  int16_t given = 0;
  *nameAt = CommandParamTable(frame, 1, &given) ? 2 : 1;
  *table = given > 0 ? given : DefaultTable();
  if (*table <= 0 || *table > TableCount()) {
    RaiseCommandError(kErrNoTable, frame);
    return false;
  }
  return true;
}

void Refused(CommandFrame* frame, OSErr err) {
  if (err == kNoSuchSet) RaiseCommandError(kErrNoSuchSet, frame);
  else if (err == kSetsOfDifferentTables) RaiseCommandError(kErrSetsOfTwoTables, frame);
  else if (err == kNoNamedSelection || err == int16_t(kReportedNoNamedSelection - 65536))
    RaiseCommandError(kErrNoNamedSelection, frame);
}

// CREATE SET([table];{name}): the table's selection, its current record.
void CMD_CREATE_SET(CommandFrame* frame) {
  int16_t table = 0, at = 0;
  if (!TableAndName(frame, &table, &at)) return;
  Str255 name;
  SetName(frame, at, name);
  const TableState* state = CurrentTableState(table);
  Refused(frame, CreateSetFromSelection(name, table, state ? state->position : -1));
}

void CMD_CREATE_EMPTY_SET(CommandFrame* frame) {
  int16_t table = 0, at = 0;
  if (!TableAndName(frame, &table, &at)) return;
  Str255 name;
  SetName(frame, at, name);
  Refused(frame, CreateEmptySet(name, table));
}

// CMD_ADD_TO_SET and CMD_REMOVE_FROM_SET: the table's current record.
void CmdAddRemove(CommandFrame* frame) {
  int16_t table = 0, at = 0;
  if (!TableAndName(frame, &table, &at)) return;
  Str255 name;
  SetName(frame, at, name);
  Refused(frame, AddRemoveSetRecord(name, table, frame->number == kCmdAddToSet));
}

// USE SET: the set's records become its table's selection; the set's
// current record, when it is among them, becomes current.
void CMD_USE_SET(CommandFrame* frame) {
  Str255 name;
  SetName(frame, 1, name);
  int16_t table = 0;
  int32_t current = -1;
  OSErr err = UseSet(name, &table, &current);
  if (err) return Refused(frame, err);
  const TableState* state = CurrentTableState(table);
  if (!state) return;
  int32_t position = 0;
  for (int32_t i = 0; current >= 0 && i < state->recordCount; ++i)
    if (GetSelectedRecord(i, table) == current) position = i;
  SetSelectionPosition(table, position);
  if (OSErr failed = GotoRecordAndSelect(state->recordCount > 0 ? GetSelectedRecord(position, table) : -1, table, 0))
    EngineError = failed;
  RefreshContextRecord();
}

void CMD_CLEAR_SET(CommandFrame* frame) {
  Str255 name;
  SetName(frame, 1, name);
  RemoveSetFromList(name);
}

// CMD_UNION, CMD_INTERSECTION and CMD_DIFFERENCE (A; B; C): C becomes A op B.
void CmdCombine(CommandFrame* frame) {
  Str255 a, b, c;
  SetName(frame, 1, a);
  SetName(frame, 2, b);
  SetName(frame, 3, c);
  int16_t op = frame->number == kCmdUnion ? kSetUnion : frame->number == kCmdIntersection ? kSetIntersection
                                                                                          : kSetDifference;
  Refused(frame, CombineSets(op, a, b, c));
}

void CMD_COPY_SET(CommandFrame* frame) {
  Str255 source, destination;
  SetName(frame, 1, source);
  SetName(frame, 2, destination);
  Refused(frame, CopySet(source, destination));
}

// IS IN SET({name}): the set's table's current record is in it.
void CMD_IS_IN_SET(CommandFrame* frame) {
  Str255 name;
  SetName(frame, 1, name);
  if (!FindNamedSet(name)) {
    SetResultBoolean(frame, 0);
    return RaiseCommandError(kErrNoSuchSet, frame);
  }
  TableState* state = CurrentTableState(SetTable(name));
  SetResultBoolean(frame, state && state->currentRecord >= 0 && SetHasRecord(name, state->currentRecord));
}

void CMD_RECORDS_IN_SET(CommandFrame* frame) {
  Str255 name;
  SetName(frame, 1, name);
  if (!FindNamedSet(name)) {
    SetResultLong(frame, 0);
    return RaiseCommandError(kErrNoSuchSet, frame);
  }
  SetResultLong(frame, SetRecordCount(name));
}

// CMD_COPY_NAMED_SELECTION and CMD_CUT_NAMED_SELECTION([table]; name).
void CmdKeepNamedSelection(CommandFrame* frame) {
  int16_t table = 0, at = 0;
  if (!TableAndName(frame, &table, &at)) return;
  Str255 name = {0};
  CommandParamText(frame, at, name);
  if (name[0] > kNamedSelectionNameMax) name[0] = kNamedSelectionNameMax;
  Refused(frame, frame->number == kCmdCutNamedSelection ? CutNamedSelection(table, name)
                                                         : CopyNamedSelection(table, name));
  if (frame->number == kCmdCutNamedSelection) {
    UnloadRecord(table);
    RefreshContextRecord();
  }
}

void CMD_USE_NAMED_SELECTION(CommandFrame* frame) {
  Str255 name = {0};
  CommandParamText(frame, 1, name);
  int16_t table = 0;
  OSErr err = UseNamedSelection(name, &table);
  if (err) return Refused(frame, err);
  const TableState* state = CurrentTableState(table);
  if (!state) return;
  int32_t position = state->position >= 0 && state->position < state->recordCount ? state->position : 0;
  SetSelectionPosition(table, position);
  if (OSErr failed = GotoRecordAndSelect(state->recordCount > 0 ? GetSelectedRecord(position, table) : -1, table, 0))
    EngineError = failed;
  RefreshContextRecord();
}

void CMD_CLEAR_NAMED_SELECTION(CommandFrame* frame) {
  Str255 name = {0};
  CommandParamText(frame, 1, name);
  Refused(frame, ClearNamedSelection(name));
}

}  // namespace

void RegisterNamedSetCommands() {
  SetCommandImplementation(kCmdClearSet, CMD_CLEAR_SET);
  SetCommandImplementation(kCmdCreateSet, CMD_CREATE_SET);
  SetCommandImplementation(kCmdUseSet, CMD_USE_SET);
  SetCommandImplementation(kCmdAddToSet, CmdAddRemove);
  SetCommandImplementation(kCmdRemoveFromSet, CmdAddRemove);
  SetCommandImplementation(kCmdIsInSet, CMD_IS_IN_SET);
  SetCommandImplementation(kCmdUnion, CmdCombine);
  SetCommandImplementation(kCmdIntersection, CmdCombine);
  SetCommandImplementation(kCmdDifference, CmdCombine);
  SetCommandImplementation(kCmdRecordsInSet, CMD_RECORDS_IN_SET);
  SetCommandImplementation(kCmdCreateEmptySet, CMD_CREATE_EMPTY_SET);
  SetCommandImplementation(kCmdCopySet, CMD_COPY_SET);
  SetCommandImplementation(kCmdCopyNamedSelection, CmdKeepNamedSelection);
  SetCommandImplementation(kCmdCutNamedSelection, CmdKeepNamedSelection);
  SetCommandImplementation(kCmdUseNamedSelection, CMD_USE_NAMED_SELECTION);
  SetCommandImplementation(kCmdClearNamedSelection, CMD_CLEAR_NAMED_SELECTION);
}
