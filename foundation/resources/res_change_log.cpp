#include "foundation/resources/res_change_log.h"

#include <map>
#include <utility>

namespace {

// Ordered by id, then type, as the log's walks compare them.
std::map<std::pair<int16_t, ResType>, int16_t>& Log() {
  static std::map<std::pair<int16_t, ResType>, int16_t> log;
  return log;
}

}  // namespace

void RFChangeLogAdd(ResType type, int16_t id) {
  int16_t& count = Log()[{id, type}];
  if (count < INT16_MAX) ++count;
}

int16_t RFChangeCount(ResType type, int16_t id) {
  auto it = Log().find({id, type});
  return it == Log().end() ? 0 : it->second;
}

void RFChangeLogClear() { Log().clear(); }
