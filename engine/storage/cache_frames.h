// Inside the page store: the cache's frames as the commit scope and the
// checkpoint see them.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/storage/page_format.h"
#include "platform/base/types.h"

namespace storage {

struct Frame {
  Handle handle = nullptr;   // 8 KiB in the private heap, when there is one
  uint8_t* buffer = nullptr; // else 8 KiB of the cache's arena; both null: a free slot
  PageAddress address = 0;
  int32_t pins = 0;
  int32_t scopeEntry = -1;   // index of its before-image in the open scope
  bool dirty = false;        // committed changes not yet in the file
  bool referenced = false;   // CLOCK bit
  bool orphan = false;       // left by a rollback while pinned; freed at unpin
  uint8_t priority = 0;      // above 1: passes the CLOCK hand that many times more
  uint8_t scan = 0;          // read by a sequential scan: 1 kept, 2 passing through
  bool used = false;         // pinned since it came in (false: read ahead only)
  bool borrowed = false;     // `buffer` lies in the scan's read-ahead run (page_cache.cpp)
  // Marks a reader set on the bytes as they are (the record pages: the slots
  // whose stored form passed its check); cleared wherever the bytes may change.
  uint64_t marks[4] = {};
  bool Present() const { return handle || buffer; }
};

std::vector<Frame>& Frames();
uint8_t* FrameBytes(int32_t frame);
// The frame holding a page, -1 when none.
int32_t FindFrame(PageAddress address);
// Clears a frame's marks: its bytes are about to change or have been replaced.
void ClearFrameMarks(int32_t frame);
// Removes a frame from the cache (a page made in a rolled-back scope).
void ForgetFrame(int32_t frame);

// The commit scope's side (commit_scope.cpp).
// Keeps the before-image of a frame at its first change in the scope; a
// `fresh` frame (a page being made) has none: rollback forgets it.
OSErr KeepBeforeImage(int32_t frame, bool fresh);
// The committed bytes of a frame held by the scope (its before-image), null
// for a fresh one; and marks it written to its file.
const uint8_t* ScopeCommittedImage(int32_t frame);
void ScopeMarkWritten(int32_t frame);
// A close that discards (a failure, or a simulated kill): the open scope is
// forgotten as the cache is, nothing restored.
void AbandonCommitScope();

// Spilling, for a scope bigger than the cache (commit_scope.cpp). Start
// only right after a checkpoint: the before-images go, the file holds them.
bool ScopeSpilling();
void ScopeStartSpilling();
// Appends an unpinned scope frame's page to the journal and detaches it from
// the frame, which the cache then drops.
OSErr ScopeSpillFrame(int32_t frame);
// Where the scope's spilled image of a page is in the journal; -1 when none.
int32_t ScopeSpilledImage(PageAddress address);
// A spilled page read back into `frame` belongs to the scope again.
void ScopeTakeBackSpilled(PageAddress address, int32_t frame);

// Committed pages whose image is only in the journal (spilled by a scope
// that committed), until the checkpoint writes them to their files.
void NoteJournalPage(PageAddress address, int32_t imageAt);
std::vector<std::pair<PageAddress, int32_t>> JournalPagesSorted();
void ClearJournalPages();
// A page not in the cache as it stands: from the journal when its newest
// image is there, else from its file (unchecked).
OSErr ReadNewestImage(PageAddress address, uint8_t* page);

// Set while a checkpoint runs, so that making room in the cache never starts
// another.
void SetCheckpointing(bool on);

}  // namespace storage
