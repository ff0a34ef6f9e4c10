// The storage checks: a read-only walk of the open storage that finds what
// must never be. Used by tests after a crash and by the verifier above.
//
// Checked: every segment's head page and extents (inside the file, not
// overlapping each other or the file's resource structures), the space map
// (every map page and segment head marked in use), every page in use that
// can be read passes its checksum and names its own address and is the copy
// last written there (page_seals.h), the segment
// table pages, the root slots (0 or a page in use).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace storage {

struct StorageProblem {
  int32_t address;
  std::string what;
};

// Answers 0 and fills `problems` (empty when sound); an error when the walk
// itself could not run.
OSErr CheckDataStorage(std::vector<StorageProblem>* problems);

}  // namespace storage
