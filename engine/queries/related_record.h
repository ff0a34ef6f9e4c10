// The record that a relation path leads to from a record: each link's field
// value is looked up in the related table (many to one), as query lines and
// sort levels on another table's fields read it.
//
// Errors: -9951 (kNoRelation) a link whose field has no relation in use;
// the errors of loading the related record. No related record is no error.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/relations/relation_path.h"
#include "platform/base/types.h"

struct RecordBuffer;

// Loads the record at the end of `path` from `buffer` (a record of `table`)
// into *related, a new buffer of the last table (TableDescriptorOf) that the
// caller frees; null when a link finds no record. An empty path loads nothing.
OSErr LoadRelatedRecord(const std::vector<RelationLink>& path, int16_t table, const RecordBuffer* buffer,
                        RecordBuffer** related);
