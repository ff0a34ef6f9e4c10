// Record pages and runs: where the bytes of stored records live.
//
// A record page belongs to one table. Its first 64-byte unit is its header
// (after the page store's 16 bytes): +16 table, +18 free units, +20 the
// 128-bit map of units in use (unit 0, the header, always), +36 the 128-bit
// map of units where a record starts. Units 1..127 hold records; a record
// takes contiguous units in one page.
// A record too large for a page (over 8128 bytes with its prefix) takes a run:
// a chain of run pages, each with +16 the next page (0 = last), +20 the bytes
// it holds, +24 (first page) the record's size, +28 the table, and the bytes
// from +32.
// Every record starts with a 6-byte prefix: u16 1 while it exists (0 once
// deleted), u32 its record number. The space map's byte of a record page is
// its count of free units.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

namespace storage {
class PinnedPage;
}

constexpr int32_t kRecordPrefixSize = 6;
constexpr int32_t kUnitSize = 64;
constexpr int32_t kUnitsPerPage = 128;
constexpr int32_t kLargestInPage = (kUnitsPerPage - 1) * kUnitSize;

// Where a record's bytes are: its page (or first run page) and its unit (0
// for a run).
struct RecordPlace {
  int32_t page = 0;
  uint8_t unit = 0;
};

// Needs a commit scope. Places `size` bytes (prefix included) for a table:
// in its fill page, another of its pages with room, or a new page; a run when
// too large for a page.
OSErr PlaceRecordBytes(int16_t table, const uint8_t* bytes, int32_t size, RecordPlace* place);
// Needs a commit scope. Rewrites a record where it is when the new bytes take
// no more units than the old; false in *done otherwise (nothing changed).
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
// Needs a commit scope. Marks the record deleted (its prefix's first word 0)
// and gives its units or run pages back; an emptied page goes back to the
// space map.
OSErr FreeRecordBytes(int16_t table, const RecordPlace& place, int32_t size);

// For the verifier: the header of a record page.
struct RecordPageInfo {
  int16_t table;
  uint8_t freeUnits;
  uint8_t used[16];
  uint8_t starts[16];
};
OSErr ReadRecordPageInfo(int32_t page, RecordPageInfo* info);
// The pages of a run, first to last (-10011 for a broken chain).
OSErr RunPages(int16_t table, int32_t first, std::vector<int32_t>* pages);
