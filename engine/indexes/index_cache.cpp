/*
 * Walks the cached index nodes to total up a table's share of the cache or to shift the priority
 * of its pages. Both functions hand a TableWalk to ForEachCachedPage as context, and its Owns
 * decides from the index number in the node's header whether a page counts.
 */
#include "engine/indexes/index_cache.h"

#include <algorithm>
#include <map>

#include "engine/indexes/index_access.h"
#include "engine/storage/data_storage.h"
#include "engine/storage/page_cache.h"
#include "engine/structure/structure_header.h"
#include "platform/base/endian.h"

namespace {

constexpr int32_t kNodeIndexAt = 16;  // the owning index in a node's header (index_tree.cpp)

struct TableWalk {
  int16_t table;
  int16_t amount;
  int32_t count = 0;
  // Lasts for one walk; negative answers are kept too, so GetIndexInfo is asked once per index
  // number however many nodes it has.
  std::map<int32_t, bool> ofTable;  // index -> belongs to the table

  bool Owns(const storage::CachedPage& page) {
    int32_t index = int32_t(LoadLE32(page.bytes + kNodeIndexAt));
    auto found = ofTable.find(index);
    if (found != ofTable.end()) return found->second;
    IndexInfo info;
    bool owns = GetIndexInfo(index, &info) && info.table == table;
    ofTable[index] = owns;
    return owns;
  }
};

bool TableInRange(int16_t table) { return table >= 1 && table <= kMaxTables; }

}  // namespace

int32_t CacheTableStats(int16_t table, int32_t* count) {
  *count = 0;
  if (!storage::DataStorageOpen() || !TableInRange(table)) return 0;
  TableWalk walk{table, 0, 0, {}};
  storage::ForEachCachedPage(storage::kPageIndexNode, [](storage::CachedPage& page, void* context) {
    auto* w = static_cast<TableWalk*>(context);
    if (w->Owns(page)) ++w->count;
  }, &walk);
  *count = walk.count;
  return walk.count * storage::kPageSize;
}

int16_t AgeCacheTable(int16_t table, int16_t amount) {
  if (!storage::DataStorageOpen() || !TableInRange(table)) return table;
  TableWalk walk{table, amount, 0, {}};
  storage::ForEachCachedPage(storage::kPageIndexNode, [](storage::CachedPage& page, void* context) {
    auto* w = static_cast<TableWalk*>(context);
    // Priority 0 is skipped and the clamp starts at 1, so aging neither revives such a page nor
    // creates one: 9 plus 3 gives 10, 2 minus 5 gives 1.
    if (page.pinned || *page.priority == 0 || !w->Owns(page)) return;
    *page.priority = uint8_t(std::clamp<int32_t>(*page.priority + w->amount, 1, 10));
  }, &walk);
  return table;
}
