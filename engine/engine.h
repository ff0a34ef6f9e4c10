// The engine's front header: the services other subsystems call, under their
// canonical names, with thin aliases where pieces of the system spell one
// service differently.
#pragma once

#include "engine/indexes/index_access.h"
#include "engine/indexes/index_check.h"
#include "engine/indexes/index_jobs.h"
#include "engine/records/current_record.h"
#include "engine/records/data_directory.h"
#include "engine/records/record_buffer_store.h"
#include "engine/records/record_locks.h"
#include "engine/records/record_saving.h"
#include "engine/records/sequence_numbers.h"
#include "engine/records/subtables.h"
#include "engine/records/subrecord_walk.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_store.h"
#include "engine/records/stored_record.h"
#include "engine/records/verifier.h"
#include "engine/selections/current_selection.h"
#include "engine/selections/record_bitmaps.h"
#include "engine/selections/table_mask.h"
#include "engine/storage/checkpoint.h"
#include "engine/storage/data_storage.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/field_types.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/structure_header.h"
#include "engine/structure/table_descriptor.h"
#include "engine/structure/table_from_definition.h"
#include "engine/structure/users_and_groups.h"
#include "engine/transactions/transaction.h"

// The forms' name for a table's entry in the data directory: the entry's
// 32-bit sequence counter lies at this offset.
constexpr int32_t kTableDirectoryEntrySequence = kDirSequence;
// The data header's table entries as the log and the forms read them.
inline int32_t TableDirectoryEntrySequence(int16_t table) { return DirGet32(table, kDirSequence); }
