/*
 * Keeps a count of changes per resource and a separate generation number. Adding to the log or
 * clearing it also advances the generation, and emptying the counts never resets it.
 */
#include "foundation/resources/res_change_log.h"

#include <map>
#include <utility>

namespace {

// Ordered by id, then type, as the log's walks compare them.
std::map<std::pair<int16_t, ResType>, int16_t>& Log() {
  static std::map<std::pair<int16_t, ResType>, int16_t> log;
  return log;
}

uint64_t gResourcesGeneration = 1;

}  // namespace

uint64_t RFResourcesGeneration() { return gResourcesGeneration; }
void RFNoteResourcesChanged() { ++gResourcesGeneration; }

void RFChangeLogAdd(ResType type, int16_t id) {
  RFNoteResourcesChanged();
  int16_t& count = Log()[{id, type}];
  // The count stays at INT16_MAX rather than overflowing.
  if (count < INT16_MAX) ++count;
}

int16_t RFChangeCount(ResType type, int16_t id) {
  auto it = Log().find({id, type});
  return it == Log().end() ? 0 : it->second;
}

void RFChangeLogClear() {
  RFNoteResourcesChanged();
  Log().clear();
}
