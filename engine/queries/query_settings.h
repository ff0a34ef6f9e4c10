// A process's query settings: where the result of its next query goes, the
// number a counting query found, whether queries run within the selection,
// and the most records a query keeps.
//
// Each process owns one QuerySettings (kept with its context and switched
// with it as CurrentTableStates is); without one the calls use a single
// default block. The destination's named kinds reach the named sets and
// named selections (engine/sets) through DeliverQueryResult.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

enum QueryDestinationKind : int16_t {
  kDestinationSelection = 0,
  kDestinationSet = 1,             // the named set `name`
  kDestinationNamedSelection = 2,  // the selection, also kept under `name`
  kDestinationCount = 3,           // only the number found, into `count`
};

struct QuerySettings {
  int16_t destination;
  uint8_t name[81];    // PString, at most 80 characters
  int32_t count;       // what a counting query found; -1 before one runs
  uint8_t inSelection; // the next queries look only at the selection
  int32_t limit;       // records a query keeps; below 1 no limit
};

// The running process's settings; null uses the default block.
extern QuerySettings* CurrentQuerySettings;
QuerySettings& ProcessQuerySettings();
// A block with its starting values (selection, no name, count -1, no limit).
void ResetQuerySettings(QuerySettings* settings);

int32_t QueryLimit();
void SetQueryLimit(int32_t limit);
// Sets the destination; an empty name (or a count without one) is kind 0.
void SetQueryDestination(int16_t kind, ConstStringPtr name);

// Hands a query's result (a record bitmap of the table's slots, which stays
// the caller's) to the process's destination: the selection (position 0),
// a named set, the selection kept under the name, or the count.
OSErr DeliverQueryResult(int16_t table, Handle bitmap);
