// Page seals: what tells a page in a file from an older copy of it.
//
// A page's checksum (page_format.h, +0) changes with every change of the
// page, so it names the version. Each time the store writes a page to a
// segment file (checkpoint, journal replay) it keeps the page's checksum
// here; every read of a page from a file compares the checksum it finds with
// the one kept. A page that passes its own checks but carries another
// checksum is an old copy: a write the disk acknowledged and lost, or a page
// put back from elsewhere. It is refused with kErrStalePage.
//
// The table lives beside the data file in "<data file>.QZG", rewritten in
// place and synced each time the segment files are synced, after them: it
// never holds seals of writes that are not on disk (and no rename is
// involved, whose durability would need the folder synced). A crash before
// it is written leaves the older table, and the journal, not yet reset
// then, is replayed at the next open, which writes (and seals) every page
// the checkpoint had written. A table torn by a crash is not believed at
// all (older seals would refuse sound pages).
//
// Layout, little-endian: +0 u32 'QZGS', +4 u32 version 1, +8 u64 the
// database identity, +16 u32 entry count, +20 u32 CRC-32C of bytes 0..19
// and the entries, +24 entries of (u32 page address, u32 checksum) in
// address order.
//
// A page with no seal (a file made by a build that kept no seals, a page not
// written since the table was lost, a missing or damaged table, which is
// logged) is taken as it is, and the checksum read becomes its seal: from
// then on an older copy of that page is refused too. The cost on a read is
// one hash lookup per page read from a file (an insert for a page read the
// first time without a seal); pages found in the cache are not looked up.
#pragma once

#include <cstdint>

#include "engine/storage/page_format.h"
#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

namespace storage {

// Reads the table of the data file `dataFile` for the database `identity`.
// A missing table leaves it empty; a damaged or foreign one too, and says so
// in the event log. Never fails the open.
void LoadPageSeals(const FileSpec* dataFile, uint64_t identity);
// Forgets the table (the store closes).
void ClearPageSeals();
// Removes the table file of a data file being made anew.
void RemovePageSeals(const FileSpec* dataFile);

// The page just written to its file at `address`.
void NotePageWritten(PageAddress address, const uint8_t* page);
// Whether the page read from the file at `address` is the one last written
// there. With no seal kept for it, true, and what was read is sealed.
bool PageSealCurrent(PageAddress address, const uint8_t* page);
// Writes the table to its file when it changed since it was last written.
OSErr SavePageSeals();

// For the checks: the number of seals kept.
int32_t PageSealCount();
// Whether the open found no table file beside the data file (until a table
// is written): a data file that was written to had one, unless a build that
// kept none made it or the table was lost.
bool PageSealTableMissing();

}  // namespace storage
