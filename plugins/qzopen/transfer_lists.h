// Transfer lists: each entry pairs a field of the other server with a
// local place (a local field, or a variable by name), and carries an
// optional format text for values that become text. Lists live in memory
// only; references grow from 1 and are never reused while the plug-in is
// loaded.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/base/types.h"
#include "plugins/qzopen/remote_session.h"

namespace qzopen {

constexpr int16_t kErrNoList = 10137;
constexpr int16_t kErrMixedTables = 10138;
constexpr int16_t kErrEmptyList = 10139;
constexpr int16_t kErrSameTarget = 10157;
constexpr int16_t kErrNoEntry = 10163;
constexpr int16_t kErrBadRange = 10164;

int16_t NewTransferList(int32_t* reference);
// -1: every list not in use (the last refusal answered).
int16_t DisposeTransferList(int32_t reference);
void DisposeAllTransferLists();
// An entry: a local field when `name` is empty, else a variable by name.
int16_t AddTransferByName(int32_t list, int16_t remoteTable, int16_t remoteField, int16_t localTable,
                          int16_t localField, ConstStringPtr name);
// An entry from a variable or field reference as the host passes one (a
// variable by name, its interprocess scope kept, or a local field).
int16_t AddTransferByReference(int32_t list, int16_t remoteTable, int16_t remoteField, const uint8_t* reference);
// The format text of the first entry of that remote table and field (an
// empty text removes it).
int16_t SetTransferFormatText(int32_t list, int16_t remoteTable, int16_t remoteField, ConstStringPtr text);

// Checks used by the table and field tests of the commands: answers 0 or
// the error of the first entry that fails (field 0: the table alone).
using EntryCheck = int16_t (*)(void* context, int16_t table, int16_t field, int16_t* type);
// Runs the request of a long transfer, yielding to the host's other
// processes while it waits when the session asks for it (null: at once).
using Waiter = int16_t (*)(void* context, const std::function<int16_t()>& request);

// The selection of `table` (positions first to last when `range`) into the
// lists' array variables, one column per entry. First above last, or a
// negative bound, empties the targets and answers 0; a table or a range
// the other server does not have gives 10164.
int16_t SelectionToArrays(RemoteSession* s, int32_t list, int16_t table, const int32_t* range, EntryCheck check,
                          void* context, Waiter wait = nullptr);
// The current record of `table` into the list's variables (`*locked` 1
// when the other server holds it locked); the values of the variables
// into the current record (36) or a new one (37) of the list's one table.
// Entries of local fields read and write the current record's field here.
int16_t FetchRecordValues(RemoteSession* s, int32_t list, int16_t table, uint8_t* locked, EntryCheck check,
                          void* context);
int16_t SaveRecordFromList(RemoteSession* s, int32_t list, bool create, EntryCheck check, void* context);
// The lists' arrays into records of its one table: as many records as the
// shortest array has elements (none: 10162).
constexpr int16_t kErrNoElement = 10162;
int16_t ArraysToRecords(RemoteSession* s, int32_t list, EntryCheck check, void* context, Waiter wait = nullptr);
// The lookup and checks every list command starts with (0 when the list
// can be used).
int16_t CheckListForUse(int32_t list);

}  // namespace qzopen
