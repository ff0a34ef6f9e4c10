/*
 * Answers and sets numbered parameters: some selectors are passed on to the engine host, the rest
 * are kept here in a table of counts that grows on demand and is emptied by the reset.
 */
#include "engine/structure/database_parameters.h"

#include <vector>

#include "engine/structure/engine_host.h"
#include "engine/structure/structure_file.h"

namespace {

// [table - 1][selector - 1]; grown as tables are met.
std::vector<std::vector<int32_t>> gCounts;

bool HeldOutside(int16_t selector) {
  return (selector >= 9 && selector <= 11) || selector == 13 || selector == 14;
}

int32_t Refuse(uint8_t* error) {
  if (error) *error = 1;
  return 0;
}

}  // namespace

int32_t DatabaseParameter(int16_t table, int16_t selector, bool set, int32_t value,
                          uint8_t* error) {
  if (error) *error = 0;
  if (selector < kFirstDatabaseParameter || selector > kLastDatabaseParameter) return Refuse(error);
  // Tested before the table number, so these selectors are answered whatever table is given.
  if (HeldOutside(selector)) {
    bool refused = false;
    int32_t answer = Host().OuterDatabaseParameter(selector, set, value, &refused);
    return refused ? Refuse(error) : answer;
  }
  if (table < 1 || table > TableCount()) return Refuse(error);
  // New rows start at zero and existing ones keep their counts.
  if (gCounts.size() < size_t(table)) gCounts.resize(table, std::vector<int32_t>(kLastDatabaseParameter, 0));
  int32_t& cell = gCounts[table - 1][selector - 1];
  // Out-of-range values are clamped, not refused: -5 is kept as 0 and 250000 as 100000.
  if (set) cell = value < 0 ? 0 : value > kMaxParameterCount ? kMaxParameterCount : value;
  return cell;
}

int32_t DatabaseParameter(int16_t selector, int32_t value, bool set, int32_t) {
  return DatabaseParameter(1, selector, set, value, nullptr);
}

void ResetDatabaseParameters() { gCounts.clear(); }
