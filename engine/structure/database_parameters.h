// Database parameters by selector (1 to 27), read and set for a table.
//
// Selectors 9 to 11 are the scheduler settings ('schd' 0 to 2) and 13 and 14
// the network time-outs; their values live with the scheduler and the network
// layer, reached through the engine host. Every other selector is a per-table
// count kept by the engine for the run, clamped to 0..100000.
//
// A refused request (selector outside 1..27, a table that does not exist, a
// request the holder of the value refuses) answers 0 and sets the error byte
// to 1; the byte is cleared on entry.
#pragma once

#include <cstdint>

constexpr int16_t kFirstDatabaseParameter = 1;
constexpr int16_t kLastDatabaseParameter = 27;
constexpr int32_t kMaxParameterCount = 100000;

// The parameter's value, after setting it to `value` when `set` is true.
// `error` may be null.
int32_t DatabaseParameter(int16_t table, int16_t selector, bool set, int32_t value,
                          uint8_t* error);
// The same for table 1, in the argument order of the request handlers
// (selector, value, set flag, a further argument that is not used).
int32_t DatabaseParameter(int16_t selector, int32_t value, bool set, int32_t unused);
// Forgets the per-table counts (the structure closed).
void ResetDatabaseParameters();
