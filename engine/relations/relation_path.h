// Paths of relations between two tables, and a selection carried along one.
//
// A path is a list of links (table, field): the field of that table relates
// to another table. FindRelationPath follows fields from the table it stands
// on towards the tables they relate to (many to one) only;
// SelectThroughRelationPath also follows them backwards (one to many). Both
// search depth first, visit each table once and give up beyond 32 links.
#pragma once

#include <cstdint>
#include <vector>

constexpr int32_t kMaxRelationSteps = 32;

struct RelationLink {
  int16_t table;   // the table whose field holds the relation
  int16_t field;
  uint8_t backward;  // the path goes from the related table to `table`
};

// True when a path leads from `from` to `to`, with its links in *path
// (empty when the two are the same table).
bool FindRelationPath(int16_t from, int16_t to, std::vector<RelationLink>* path);

// Carries from's selection along a path to `to`, link by link, reporting
// progress: true when a path exists and to's selection was built. False
// when there is no path or a step failed (its error left in EngineError).
bool SelectThroughRelationPath(int16_t from, int16_t to);
