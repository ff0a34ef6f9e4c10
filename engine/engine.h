// The engine's front door: everything the subsystems above the engine may
// call, grouped by what a caller wants done. Each line names the header and
// the calls it offers; the contract of each call (what it answers, who owns
// what) is in that header.
//
// Rules for callers outside engine/ (tools/check_layers.py holds the tree
// to the first):
// - include this header and no other engine header;
// - read a table's state (TableState) freely, but change it only through
//   the engine's calls (table_state_changes.h), never by assigning members;
// - calls answer an OSErr (0, or a negative code of record_errors.h) that
//   the compiler will not let a caller drop;
// - the engine works for the running process: its current record,
//   selection and transaction are those of the process the scheduler runs.
#pragma once

// --- The structure: tables and fields, and the structure file --------------
// EngineHost, InstallEngineHost: what the engine asks of the server above it.
#include "engine/structure/engine_host.h"
// OpenStructureFile, CreateStructureFile, CloseStructureFile, TableCount,
// TableDescriptorOf, CreateTable, SaveTableDefinitions.
#include "engine/structure/structure_file.h"
// StructureHeader ('PRQZ' 0): the header and table list of the open structure.
#include "engine/structure/structure_header.h"
// TableDescriptor, FieldDescriptor ('FIQZ'): FieldTypeOf, FieldOffset, DescGet16.
#include "engine/structure/table_descriptor.h"
// Field type codes: FieldDataSize, IsKnownFieldType, IsHandleFieldType.
#include "engine/structure/field_types.h"
// CreateTableFromDefinition: a table a client sent, checked and made.
#include "engine/structure/table_from_definition.h"
// The name lists and the user's view: DescribeTable, StructureViewTable, BuildFieldList.
#include "engine/structure/structure_description.h"
// The titles the user view gives tables and fields: GetTableTitle, NewTableTitles.
#include "engine/structure/table_titles.h"
// A table's form list ('TFQZ'): GetFormListEntry, DefaultInputForm, DefaultOutputForm.
#include "engine/structure/table_form_list.h"
// Structure settings: web port and auto-start, look, read-only, compiled mode.
#include "engine/structure/structure_services.h"
// DatabaseParameter by selector, ResetDatabaseParameters.
#include "engine/structure/database_parameters.h"
// The server's menu order: ResetMenuOrder, InsertMenusInListedOrder, MenuCommandNumber.
#include "engine/structure/menu_order.h"
// FolderPathByKind (the plug-in folders), DocumentFolder.
#include "engine/structure/structure_folders.h"
// Stored accounts ('PAQZ'): ReadUsersAndGroups, GetUserAccount, CheckUserPassword.
#include "engine/structure/users_and_groups.h"

// --- The data file --------------------------------------------------------
// OpenDataStorage, CreateDataStorage, CloseDataStorage, FlushDatabaseFiles,
// AddDataSegment, FreeDataBlocks.
#include "engine/storage/data_storage.h"
// The cache flush: FlushCache, FlushCacheNow (within a time limit), Checkpoint.
#include "engine/storage/checkpoint.h"

// --- Records ----------------------------------------------------------------
// TableState: one process's state of one table; CurrentTableState.
#include "engine/records/table_state.h"
// The only changes callers make to a TableState: InstallCurrentRecord,
// ClearCurrentRecord, SetCurrentRecordNumber, SetSelectionPosition, ...
#include "engine/records/table_state_changes.h"
// The current record: GotoRecord, PushRecord, PopRecord, ReleaseCurrentRecord.
#include "engine/records/current_record.h"
// Saving and deleting: SaveNewRecord, SaveRecord, SaveCurrentRecord,
// DeleteRecords, DeleteSelection, RunTableTrigger.
#include "engine/records/record_saving.h"
// RecordBuffer, a record in memory: NewRecordBuffer, GetFieldValue, SetFieldValue.
#include "engine/records/record_buffer.h"
// Buffers to and from the data file: SaveRecordBuffer, LoadRecordIntoBuffer.
#include "engine/records/record_buffer_store.h"
// Buffers to and from their stored form: WriteStoredRecord, ReadStoredRecord.
#include "engine/records/buffer_stored_form.h"
// StoredRecord, the exact byte form of a record: Encode/Decode/ValidateStoredRecord.
#include "engine/records/stored_record.h"
// Records by number: LoadStoredForm, SaveStoredForm, DeleteStoredRecord, CountRecords.
#include "engine/records/record_store.h"
// Where each record slot lies: ReadAddressEntry, VisitAddressPages.
#include "engine/records/address_table.h"
// The data directory's table entries: DirGet32, DirSet32, DirectoryTableCount.
#include "engine/records/data_directory.h"
// Server-wide record locks: LockRecord, UnlockRecord, RecordLockHolder.
#include "engine/records/record_locks.h"
// Sequence numbers: SequenceCounter, ReserveSequenceNumber.
#include "engine/records/sequence_numbers.h"
// Subtable fields: GetSubtableField, CurrentSubrecord, DeleteCurrentSubrecord.
#include "engine/records/subtables.h"
// A subtable field's subrecords: SubrecordCount, NthSubrecord.
#include "engine/records/subrecord_walk.h"
// The record layer's result codes and the engine's reported-error word.
#include "engine/records/record_errors.h"
// VerifyDataFile: a read-only walk that finds what must never be.
#include "engine/records/verifier.h"

// --- Repair -----------------------------------------------------------------
// RepairDataFile: a damaged data file salvaged into a sound one.
#include "engine/repair/data_repair.h"

// --- Selections ---------------------------------------------------------------
// The current selection: GetSelectedRecord, SetSelectionSize, SelectOneRecord,
// SelectAllRecords, ReduceSelection, SelectionFromBitmap.
#include "engine/selections/current_selection.h"
// Record bitmaps: InitRecordBitmap, FillBitmapFromSelection, RecordBitmapBytes.
#include "engine/selections/record_bitmaps.h"
// The table mask and automatic-relation switches: SetTableMask, SetAutomaticRelations.
#include "engine/selections/table_mask.h"

// --- Named sets, named selections and transfers ----------------------------
// Named sets and selections: CreateSetFromSelection, UseSet, CombineSets,
// CopyNamedSelection, UseNamedSelection.
#include "engine/sets/named_sets.h"
// Sets as 'SETT' documents: SaveSetToDocument, LoadSetFromDocument.
#include "engine/sets/set_document.h"
// "LockedSet": the records a whole-selection change found locked.
#include "engine/sets/locked_set.h"
// SelectionArrayTransfer: field values between a selection and arrays.
#include "engine/sets/selection_transfer.h"
// ApplyToSelection: a statement run once for every selected record.
#include "engine/sets/apply_to_selection.h"

// --- Indexes --------------------------------------------------------------------
// Using an index: BeginIndexAccess, EndIndexAccess, FindRecordByKey, IndexCursor.
#include "engine/indexes/index_access.h"
// Index keys: CompareIndexKey, SearchKeyFromValue, KeyItemFromRecord.
#include "engine/indexes/index_key.h"
// Index jobs: QueueIndexBuild, QueueIndexDeletion, CancelIndexBuilds, DropFieldIndex.
#include "engine/indexes/index_jobs.h"
// Index checks: CheckFieldIndex, VerifyIndexes.
#include "engine/indexes/index_check.h"
// Selections along an index: SelectByIndexRange, IndexSort, IndexSearch.
#include "engine/indexes/index_selections.h"
// Figures along an index: FieldStatisticsByIndex, DistinctFieldValues.
#include "engine/indexes/index_statistics.h"

// --- Queries and sorting -------------------------------------------------------
// QueryLine, a 96-byte query line: ReadQueryLine, WriteQueryLine.
#include "engine/queries/query_line.h"
// Lines made ready and one record tested: PrepareQueryLines, RecordMatches.
#include "engine/queries/query_scan.h"
// Where a query's result goes: SetQueryDestination, SetQueryLimit.
#include "engine/queries/query_settings.h"
// RunQuery, RunQueryLines, QueryByIndexedValue, QueryByKeyArray, QueryByFormula.
#include "engine/queries/run_query.h"
// Figures by reading the selection: SelectionStatistic.
#include "engine/queries/selection_statistics.h"
// Sorting the selection: ClearSortOrder, AddSortCriterion, SortSelection.
#include "engine/queries/sort_order.h"

// --- Relations between tables --------------------------------------------------
// GetFieldRelation: a field's relation in use and its automatic flags.
#include "engine/relations/field_relation.h"
// FindRelatedRecord, SelectRelatedRecords, RelateSelection.
#include "engine/relations/related_records.h"
// FindRelationPath, SelectThroughRelationPath.
#include "engine/relations/relation_path.h"
// What GotoRecord loads through automatic relations: LoadAutomaticRelations.
#include "engine/relations/automatic_relations.h"

// --- Transactions -----------------------------------------------------------------
// StartTransaction, ValidateTransaction, CancelTransaction, InTransaction.
#include "engine/transactions/transaction.h"
// The transaction gate and the write gate: WaitAtTransactionGate, EnterWriteGate.
#include "engine/transactions/transaction_gates.h"
// The running transaction's records: TransactionRecordsOf, TransactionLoadForm.
#include "engine/transactions/transaction_records.h"

// --- Defined here ---------------------------------------------------------------
// The forms' name for a table's entry in the data directory: the entry's
// 32-bit sequence counter lies at this offset.
constexpr int32_t kTableDirectoryEntrySequence = kDirSequence;
// The data header's table entries as the log and the forms read them.
inline int32_t TableDirectoryEntrySequence(int16_t table) { return DirGet32(table, kDirSequence); }

// The cache's hits and lookups for the runtime explorer's hit rates: group 0
// the whole cache, groups 1 to 5 its kinds of lookup: records, index nodes,
// address tables, the directory and the rest; zeros for another group.
void CacheHitCounts(int32_t group, uint32_t* hits, uint32_t* lookups);
