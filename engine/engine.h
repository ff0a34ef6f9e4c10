// The engine's front header: everything the subsystems above the engine
// may call. Code outside engine/ includes this header and no other engine
// header (tools/check_layers.py holds the tree to that). Callers read a
// table's state but change it only through the engine's calls
// (table_state_changes.h), never by assigning its members.
#pragma once

// The structure: tables, fields, the structure file and its services.
#include "engine/structure/database_parameters.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/field_types.h"
#include "engine/structure/menu_order.h"
#include "engine/structure/structure_description.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/structure_folders.h"
#include "engine/structure/structure_header.h"
#include "engine/structure/structure_services.h"
#include "engine/structure/table_descriptor.h"
#include "engine/structure/table_form_list.h"
#include "engine/structure/table_from_definition.h"
#include "engine/structure/table_titles.h"
#include "engine/structure/users_and_groups.h"

// The data file: opening, closing, flushing.
#include "engine/storage/checkpoint.h"
#include "engine/storage/data_storage.h"

// Records: the current record of each table and process, stored records, locks, saving.
#include "engine/records/address_table.h"
#include "engine/records/buffer_stored_form.h"
#include "engine/records/current_record.h"
#include "engine/records/data_directory.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_buffer_store.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_locks.h"
#include "engine/records/record_saving.h"
#include "engine/records/record_store.h"
#include "engine/records/sequence_numbers.h"
#include "engine/records/stored_record.h"
#include "engine/records/subrecord_walk.h"
#include "engine/records/subtables.h"
#include "engine/records/table_state.h"
#include "engine/records/table_state_changes.h"
#include "engine/records/verifier.h"

// Repair: a damaged data file salvaged into a sound one.
#include "engine/repair/data_repair.h"

// Selections: the current selection of each table and process.
#include "engine/selections/current_selection.h"
#include "engine/selections/record_bitmaps.h"
#include "engine/selections/table_mask.h"

// Named sets and selection transfer.
#include "engine/sets/apply_to_selection.h"
#include "engine/sets/locked_set.h"
#include "engine/sets/named_sets.h"
#include "engine/sets/selection_transfer.h"
#include "engine/sets/set_document.h"

// Indexes: access, jobs, checks, statistics.
#include "engine/indexes/index_access.h"
#include "engine/indexes/index_check.h"
#include "engine/indexes/index_jobs.h"
#include "engine/indexes/index_key.h"
#include "engine/indexes/index_selections.h"
#include "engine/indexes/index_statistics.h"

// Queries and sorting.
#include "engine/queries/query_line.h"
#include "engine/queries/query_scan.h"
#include "engine/queries/query_settings.h"
#include "engine/queries/run_query.h"
#include "engine/queries/selection_statistics.h"
#include "engine/queries/sort_order.h"

// Relations between tables.
#include "engine/relations/automatic_relations.h"
#include "engine/relations/field_relation.h"
#include "engine/relations/related_records.h"
#include "engine/relations/relation_path.h"

// Transactions.
#include "engine/transactions/transaction.h"
#include "engine/transactions/transaction_gates.h"
#include "engine/transactions/transaction_records.h"

// The forms' name for a table's entry in the data directory: the entry's
// 32-bit sequence counter lies at this offset.
constexpr int32_t kTableDirectoryEntrySequence = kDirSequence;
// The data header's table entries as the log and the forms read them.
inline int32_t TableDirectoryEntrySequence(int16_t table) { return DirGet32(table, kDirSequence); }

// The cache's hits and lookups for the runtime explorer's hit rates: group 0
// the whole cache, groups 1 to 5 its kinds of lookup: records, index nodes,
// address tables, the directory and the rest; zeros for another group.
void CacheHitCounts(int32_t group, uint32_t* hits, uint32_t* lookups);
