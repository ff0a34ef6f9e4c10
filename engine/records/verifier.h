// The verifier: a read-only walk of the open data file that finds what must
// never be, for the tests after a crash and for maintenance.
//
// Checked, beyond the page store's own checks (storage_check.h): the
// directory's entries; every table's address tree (levels, table, no page
// reached twice); every live record (its place, prefix, number and stored
// form); the deleted chain (every deleted slot on it once, nothing else);
// the counts; every record page's unit maps against the records that live
// there and its space-map byte; and every page of the record layer's kinds
// that is in use in the space map is reachable, and every reachable page is
// in use. Indexes: engine/indexes/index_check.h VerifyIndexes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

struct VerifyProblem {
  int16_t table;
  int32_t record;
  int32_t address;
  std::string what;
};

// 0 with `problems` filled (empty when sound); an error when the walk could
// not run at all (no data file open).
OSErr VerifyDataFile(std::vector<VerifyProblem>* problems);
