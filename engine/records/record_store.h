// Stored records of the data file: writing, reading and deleting a table's
// records by number, the numbers given out and reused, and the counts.
//
// Numbering: a new record takes the head of the table's deleted chain (the
// record deleted last) when there is one, else a new slot at the end. A
// deletion makes the record the head of the chain (its address entry names
// the next, 17000000 ends it). Numbers are given when a record is saved.
//
// Every change is one commit scope: the record's bytes, its address entry and
// the directory change together or not at all, and a save whose stored form
// is not sound (stored_record.h) is refused before anything is written. A
// read checks the record's prefix (it exists, it is this number) and its
// stored form before handing it out.
//
// Errors: 55564 (kTableNotValid) bad table; -10503 a number outside the
// table's slots (55033 reported); -10011 a deleted record or one whose bytes
// are not the record (a damaged place); -10502 a damaged stored form (55034
// reported); the page store's codes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/storage/page_cache.h"
#include "platform/base/types.h"

// Saves a stored form (without prefix) as record *record of a table: -3 (a
// new record) gets its number in *record; a number >= 0 replaces that
// existing record.
OSErr SaveStoredForm(int16_t table, int32_t* record, const uint8_t* form, int32_t size);
// The stored form of a record, checked.
OSErr LoadStoredForm(int16_t table, int32_t record, std::vector<uint8_t>* form);
// Reads stored forms one after another (a scan in record order) as
// LoadStoredForm does, checks included, without copying them: the address
// table's leaf and the record page of the last read stay pinned for the next
// one. A form is valid until the next Load or Release; Release before
// anything else can change the data file (giving way to other processes).
class StoredFormReader {
 public:
  explicit StoredFormReader(int16_t table) : table_(table) {}
  OSErr Load(int32_t record, const uint8_t** form, int32_t* size);
  void Release();

 private:
  int16_t table_;
  int32_t leafFirst_ = -1;  // the first slot of the pinned leaf
  int32_t slots_ = -1;      // the table's slot count when it was pinned
  int8_t transaction_ = -1;  // whether the process is in a transaction; -1 not known yet
  storage::PinnedPage leaf_, page_;
  std::vector<uint8_t> copy_;  // a transaction's own form, or a run's bytes
};
// Deletes an existing record.
OSErr DeleteStoredRecord(int16_t table, int32_t record);

// Existing records of a table: counted once by walking its address table,
// then kept in its TableEntry (-1 there = not counted). 0 for a bad table.
int32_t CountRecords(int16_t table);
// The head of the table's deleted chain (17000000 = none).
int32_t TableFirstDeletedRecord(int16_t table);
// Record slots of a table (numbers 0..slots-1 have been given out).
int32_t TableSlotCount(int16_t table);
// (record, table, out address): -10503 (55033 reported) outside the slots;
// 0 and no address for a record of the running transaction (18000000 on);
// -10011 for a deleted record; otherwise 1 with the record's data-file
// address (its page's position plus 64 x its unit or slot, record_pages.h,
// with its segment in the low 6 bits).
int32_t GetRecordAddress(int32_t record, int16_t table, int32_t* address);
