/*
 * Searches relations depth first and carries a selection along the links found. From tries the
 * links of a table, and Step adds one to the shared path and takes it off again if it leads
 * nowhere, so on success the path holds exactly the links from start to target in order.
 * SelectThroughRelationPath then replays them.
 */
#include "engine/relations/relation_path.h"

#include <bitset>

#include "engine/relations/field_relation.h"
#include "engine/relations/related_records.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"

namespace {

struct PathSearch {
  int16_t to;
  bool backwards;  // links may also be followed from the one side
  std::bitset<256> visited;
  std::vector<RelationLink>* path;

  bool Step(const RelationLink& link, int16_t next) {
    // A table stays marked after a dead end, so it is not entered twice; the path is the first one
    // found and need not be the shortest.
    if (visited[size_t(next)]) return false;
    visited[size_t(next)] = true;
    path->push_back(link);
    if (From(next)) return true;
    path->pop_back();
    return false;
  }

  bool From(int16_t table) {
    if (table == to) return true;
    // Tested after the arrival check, so a path of exactly 32 links still succeeds.
    if (int32_t(path->size()) >= kMaxRelationSteps) return false;
    Handle d = TableDescriptorOf(table);
    int16_t fields = d ? DescriptorFieldCount(d) : 0;
    FieldRelation r;
    for (int16_t f = 1; f <= fields; ++f)
      if (GetFieldRelation(table, f, &r) && Step({table, f, 0}, r.relatedTable)) return true;
    if (!backwards) return false;
    for (int16_t other = 1; other <= TableCount(); ++other) {
      Handle od = TableDescriptorOf(other);
      int16_t count = od ? DescriptorFieldCount(od) : 0;
      for (int16_t f = 1; f <= count; ++f)
        if (GetFieldRelation(other, f, &r) && r.relatedTable == table && Step({other, f, 1}, other)) return true;
    }
    return false;
  }
};

bool Search(int16_t from, int16_t to, bool backwards, std::vector<RelationLink>* path) {
  path->clear();
  if (!TableDescriptorOf(from) || !TableDescriptorOf(to)) return false;
  PathSearch search{to, backwards, {}, path};
  search.visited[size_t(from)] = true;
  return search.From(from);
}

}  // namespace

bool FindRelationPath(int16_t from, int16_t to, std::vector<RelationLink>* path) {
  return Search(from, to, false, path);
}

bool SelectThroughRelationPath(int16_t from, int16_t to) {
  std::vector<RelationLink> path;
  if (!Search(from, to, true, &path)) return false;
  int32_t steps = int32_t(path.size());
  OSErr err = 0;
  for (int32_t i = 0; i < steps && !err; ++i) {
    const RelationLink& link = path[size_t(i)];
    FieldRelation r;
    GetFieldRelation(link.table, link.field, &r);
    // Each step reads the selection the step before it built, so the tables in between get new
    // selections too. RelateSelection takes the target first: for a forward link that is the
    // related table, for a backward one the field's own table.
    err = link.backward ? RelateSelection(r.table, r.field, r.relatedTable, r.relatedField)
                        : RelateSelection(r.relatedTable, r.relatedField, r.table, r.field);
  }
  Host().Progress(0, 0);
  return err == 0;
}
