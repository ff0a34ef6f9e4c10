// Commit scopes.
//
// Invariants: a frame is in `entries` exactly while its scopeEntry points
// there; an entry's before-image is the page as last committed (null for a
// page made in the scope); `wasDirty` says whether those committed bytes are
// still to be written to the file. Nothing of an open scope reaches the
// journal before the outermost commit.
#include "engine/storage/commit_scope.h"

#include <cstring>
#include <memory>
#include <vector>

#include "engine/storage/cache_frames.h"
#include "engine/storage/checkpoint.h"
#include "engine/storage/data_storage.h"
#include "engine/storage/journal.h"
#include "engine/storage/segment_head.h"
#include "engine/storage/storage_errors.h"
#include "foundation/resources/data_segments.h"
#include "platform/base/errors.h"

namespace storage {

namespace {

struct Entry {
  int32_t frame;
  PageAddress address;
  std::unique_ptr<uint8_t[]> before;  // null: made in this scope
  bool wasDirty;
};

struct Undo {
  ScopeUndoProc proc;
  void* context;
};

struct Scope {
  int32_t depth = 0;
  bool rolledBack = false;
  std::vector<Entry> entries;
  std::vector<Undo> undo;
};

Scope& S() {
  static Scope scope;
  return scope;
}

void Release() {
  Scope& s = S();
  for (Entry& e : s.entries) Frames()[size_t(e.frame)].scopeEntry = -1;
  s.entries.clear();
  s.undo.clear();
}

// Puts every page back as it was before the scope.
void Restore() {
  Scope& s = S();
  for (size_t k = s.entries.size(); k-- > 0;) {
    Entry& e = s.entries[k];
    Frame& f = Frames()[size_t(e.frame)];
    f.scopeEntry = -1;
    if (e.before) {
      std::memcpy(FrameBytes(e.frame), e.before.get(), kPageSize);
      f.dirty = e.wasDirty;
    } else {
      ForgetFrame(e.frame);
    }
  }
  s.entries.clear();
  for (size_t k = s.undo.size(); k-- > 0;) s.undo[k].proc(s.undo[k].context);
  s.undo.clear();
  AfterRollBack();
}

}  // namespace

OSErr KeepBeforeImage(int32_t frame, bool fresh) {
  Scope& s = S();
  if (s.depth == 0) return kErrNoScope;
  Frame& f = Frames()[size_t(frame)];
  Entry e{frame, f.address, nullptr, f.dirty};
  if (!fresh) {
    e.before.reset(new (std::nothrow) uint8_t[kPageSize]);
    if (!e.before) return qzerr::kMemFull;
    std::memcpy(e.before.get(), FrameBytes(frame), kPageSize);
  }
  f.scopeEntry = int32_t(s.entries.size());
  s.entries.push_back(std::move(e));
  return 0;
}

const uint8_t* ScopeCommittedImage(int32_t frame) {
  int32_t k = Frames()[size_t(frame)].scopeEntry;
  return k >= 0 ? S().entries[size_t(k)].before.get() : nullptr;
}

void ScopeMarkWritten(int32_t frame) {
  int32_t k = Frames()[size_t(frame)].scopeEntry;
  if (k >= 0) S().entries[size_t(k)].wasDirty = false;
}

OSErr BeginCommitScope() {
  if (!DataStorageOpen()) return kErrNotOpen;
  ++S().depth;
  return 0;
}

int32_t CommitScopeDepth() { return S().depth; }
bool InCommitScope() { return S().depth > 0; }

OSErr OnScopeRollBack(ScopeUndoProc proc, void* context) {
  if (S().depth == 0) return kErrNoScope;
  S().undo.push_back({proc, context});
  return 0;
}

void RollBackScope() {
  Scope& s = S();
  if (s.depth == 0) return;
  Restore();
  if (--s.depth > 0) s.rolledBack = true;
  else s.rolledBack = false;
}

OSErr CommitScope() {
  Scope& s = S();
  if (s.depth == 0) return kErrNoScope;
  if (s.depth > 1) {
    --s.depth;
    return s.rolledBack ? kErrScopeRolledBack : OSErr(0);
  }
  if (s.rolledBack) {
    Restore();
    s.depth = 0;
    s.rolledBack = false;
    return kErrScopeRolledBack;
  }
  OSErr err = 0;
  bool wrote = false;
  for (Entry& e : s.entries) {
    uint8_t* bytes = FrameBytes(e.frame);
    // A page rewritten with its committed bytes needs no frame.
    if (e.before && std::memcmp(bytes + 4, e.before.get() + 4, kPageSize - 4) == 0) continue;
    SealPage(bytes);
    err = JournalAppendPage(e.address, bytes);
    if (err) break;
    wrote = true;
  }
  if (!err && wrote) err = JournalCommit(Store().syncMode);
  if (err) {
    JournalDropUncommitted();
    Restore();
    s.depth = 0;
    return err;
  }
  for (Entry& e : s.entries) {
    Frame& f = Frames()[size_t(e.frame)];
    bool same = e.before && std::memcmp(FrameBytes(e.frame) + 4, e.before.get() + 4, kPageSize - 4) == 0;
    f.dirty = same ? e.wasDirty : true;
  }
  Release();
  s.depth = 0;
  if (wrote) UnsavedChanges = 1;
  return 0;
}

}  // namespace storage
