// The repair of a data file: its records salvaged into a new, sound file
// that takes the damaged one's place, the damaged one kept beside it.
//
// What is kept: every record whose bytes lie on a page that reads soundly and
// whose stored form checks, under its own number. A record is found through
// its address entry, or, where the address page is damaged, on the record
// pages in use (a record's prefix carries its number). Deleted slots stay
// deleted; the address tables, the deleted chains, the space map and every
// index are built anew from the records kept; the sequence counters, the
// data header and the data file's own resources ('STR ' 13005 ...) are
// carried over.
//
// What is lost is told exactly where it can be: a record whose address entry
// reads but whose bytes do not is lost by number. Under a damaged address
// page the numbers not found on any record page are either deleted slots or
// lost records; the directory's count of existing records tells how many
// were lost among them (0: they were all deleted). A directory whose pages
// cannot be read is forgotten: every table's records are then looked for on
// the record pages, a number found on none is taken as deleted, and the
// sequence counters start again at each table's count of numbers (the
// report says so).
//
// Files, all in the data file's folder ("Base.QZD" here):
//   Base.QZD~R, Base.QZD~R.QZW  a copy of the damaged file and its journal,
//                               opened (the journal replayed, a damaged one
//                               kept aside) and read; removed at the end
//   Base.QZD~N                  the new file, made and verified
//   Base.QZD.old (.old2 ...)    the damaged file once the new one is in its
//                               place; its journal beside it as Base.QZD.old.QZW
// The damaged file is never written: it is copied, then renamed. A new file
// that does not verify clean is removed and the damaged one left as it was.
//
// Needs the structure open and no data file open; the new file is left closed.
// Errors: the page store's for a copy that cannot be opened at all (kErrDamaged,
// kErrForeign, kErrJournalDamaged ...: nothing changed), -43 no data file,
// -48 no free name for the kept file, -37 a data file name too long for the
// work files' names (63 characters at most), kErrRepairUnsound (the new file does
// not verify: nothing changed), kErrRepairSegments (secondary segments are
// not repaired), the file system's codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

constexpr OSErr kErrRepairUnsound = -10560;
constexpr OSErr kErrRepairSegments = -10561;

// What became of one table's records.
struct TableRepair {
  int16_t table = 0;
  int32_t kept = 0;
  // Found on record pages because their address entries were unreadable.
  int32_t foundOnPages = 0;
  // Lost, each by number (ascending).
  std::vector<int32_t> lost;
  // Lost among `uncertain` (numbers under a damaged address page found on no
  // page: each deleted or lost), when the count is all that is known.
  int32_t lostAmongUncertain = 0;
  std::vector<int32_t> uncertain;
  // Found on pages beyond what the directory counts (kept all the same).
  int32_t beyondCount = 0;
};

struct RepairReport {
  std::string dataPath;  // the data file repaired (POSIX)
  std::string keptPath;  // where the damaged file now is; empty when nothing changed
  // What the verifier found in the damaged file (after its journal was
  // replayed), as lines.
  std::vector<std::string> foundBefore;
  std::vector<TableRepair> tables;
  // Indexes that could not be built (a unique field holding a value twice).
  std::vector<std::string> indexProblems;
  // What the verifier found in the new file: empty when it took the place.
  std::vector<std::string> foundAfter;
  // Why nothing changed, when the repair failed.
  std::string failure;

  int32_t LostCount() const;
};

// Repairs the data file `data` of the open structure, as above.
OSErr RepairDataFile(const FileSpec* data, RepairReport* report);
