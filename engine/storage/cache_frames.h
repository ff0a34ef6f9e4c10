// Inside the page store: the cache's frames as the commit scope and the
// checkpoint see them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/storage/page_format.h"
#include "platform/base/types.h"

namespace storage {

struct Frame {
  Handle handle = nullptr;   // 8 KiB in the private heap; null for a free slot
  PageAddress address = 0;
  int32_t pins = 0;
  int32_t scopeEntry = -1;   // index of its before-image in the open scope
  bool dirty = false;        // committed changes not yet in the file
  bool referenced = false;   // CLOCK bit
  bool orphan = false;       // left by a rollback while pinned; freed at unpin
};

std::vector<Frame>& Frames();
uint8_t* FrameBytes(int32_t frame);
// The frame holding a page, -1 when none.
int32_t FindFrame(PageAddress address);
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
// Set while a checkpoint runs, so that making room in the cache never starts
// another.
void SetCheckpointing(bool on);

}  // namespace storage
