// Record pages and runs: where the bytes of stored records live.
//
// A record page belongs to one table. Its header follows the page store's
// 16 bytes: +16 table, +18 its space-map byte (below), +19 its layout.
// Records never span pages. Two layouts, told apart by +19; a data file may
// hold both, and each page keeps its own:
//
// Layout 1, packed (every page made now): records lie byte to byte in a heap
// from +32 up; a slot array grows down from the page's end, slot s (1..127)
// at 8192 - 4 s: u16 offset of its record (0 = an empty slot), u16 its
// length. +20 u16 slots, +22 u16 the heap's end, +24 u16 bytes of live
// records, +26 u16 live records. A record keeps its slot for its life in the
// page; a deletion leaves a hole that the next record needing the room
// closes up by moving the page's records down. The space-map byte is the
// room left for one more record (a slot included) in 64-byte units, at
// most 127. The record's address names its slot: the page plus 64 x slot.
//
// Layout 0, units (files written before the packed layout): 64-byte units,
// unit 0 the header: +18 free units, +20 the 128-bit map of units in use,
// +36 the 128-bit map of units where a record starts; a record takes
// contiguous units 1..127 and its address is its first unit's. Such pages
// are still read, rewritten, freed and filled.
//
// A record too large for a page (over 8128 bytes with its prefix) takes a
// run: a chain of run pages, each with +16 the next page (0 = last), +20 the
// bytes it holds, +24 (first page) the record's size, +28 the table, and the
// bytes from +32.
// Every record starts with a 6-byte prefix: u16 1 while it exists (0 once
// deleted), u32 its record number.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/types.h"

namespace storage {
class PinnedPage;
}

constexpr int32_t kRecordPrefixSize = 6;
constexpr int32_t kUnitSize = 64;
constexpr int32_t kUnitsPerPage = 128;
constexpr int32_t kLargestInPage = (kUnitsPerPage - 1) * kUnitSize;

// Where a record's bytes are: its page (or first run page) and its unit or
// slot (0 for a run).
struct RecordPlace {
  int32_t page = 0;
  uint8_t unit = 0;
};

// Needs a commit scope. Places `size` bytes (prefix included) for a table:
// in its fill page, another of its pages with room, or a new page; a run when
// too large for a page.
OSErr PlaceRecordBytes(int16_t table, const uint8_t* bytes, int32_t size, RecordPlace* place);
// Needs a commit scope. Rewrites a record in its place (same page, unit or
// slot) when the new bytes fit there; false in *done otherwise (nothing
// changed).
OSErr RewriteRecordBytes(int16_t table, const RecordPlace& place, int32_t oldSize, const uint8_t* bytes,
                         int32_t size, bool* done);
// Reads a record's bytes (prefix included). `size` is the size its address
// entry gives for a record in a page (a run keeps its own). Everything read
// is checked against the page: a mismatch answers -10011.
OSErr ReadRecordBytes(int16_t table, const RecordPlace& place, int32_t size, std::vector<uint8_t>* out);
// The same for a record within one page (unit > 0), without a copy: *bytes
// points into *page, pinned here unless it already holds place.page.
OSErr PinRecordBytes(int16_t table, const RecordPlace& place, int32_t size, storage::PinnedPage* page,
                     const uint8_t** bytes);
// Whether the stored form of the record at `place`, in the page PinRecordBytes
// pinned for it, passed its check since the page's bytes last changed; and
// the note that it did. Only a packed page's slot names its bytes exactly
// (the page holds their length), so only those are noted: a scan then
// checks each record once while its page stays cached and unchanged.
bool RecordFormChecked(const storage::PinnedPage& page, const RecordPlace& place);
void NoteRecordFormChecked(storage::PinnedPage& page, const RecordPlace& place);
// Needs a commit scope. Marks the record deleted (its prefix's first word 0)
// and gives its room or run pages back; an emptied page goes back to the
// space map.
OSErr FreeRecordBytes(int16_t table, const RecordPlace& place, int32_t size);

// For the verifier: the table of a record page (-10011 when the page is no
// sound record page of either layout).
OSErr RecordPageTable(int32_t page, int16_t* table);
// For the verifier: checks a record page of `table` against the records its
// address entries place there, as (unit or slot, size): the records lie
// where the page says, nothing else is in use, the counts and the space
// map's byte agree. Empty when sound, else what is wrong.
std::string CheckRecordPage(int32_t page, int16_t table, const std::vector<std::pair<int32_t, int32_t>>& records);
// The pages of a run, first to last (-10011 for a broken chain).
OSErr RunPages(int16_t table, int32_t first, std::vector<int32_t>* pages);

// For the repair, which finds records whose address entries are lost: the
// records a page in use holds, whatever their entries say. A record page
// gives each live slot with its exact size, or each unit where a record
// starts with the span of units it may take (the stored form's head tells
// its own size); the first page of a run gives the run (unit 0, size 0).
// Any other page gives nothing. *table: the table the page belongs to (0
// with nothing). The page store's error for a page that cannot be read.
struct PageRecord {
  RecordPlace place;
  int32_t size;
};
OSErr RecordsOnPage(int32_t page, int16_t* table, std::vector<PageRecord>* records);

// Tests only: new record pages take the unit layout, as in files written
// before the packed layout.
extern bool NewRecordPagesInUnits;
