// Commit scopes.
//
// Invariants: a frame is in `entries` exactly while its scopeEntry points
// there; an entry's before-image is the page as last committed (null for a
// page made in the scope, or once the committed bytes are known to be in the
// file: `inFile`); `wasDirty` says whether those committed bytes are still
// to be written to the file.
//
// A scope bigger than the cache spills: the first spill follows a
// checkpoint, so every committed page is then in its file and before-images
// are dropped (rollback reads the file again). A spilled page's frame goes;
// its image is appended to the journal as a frame without a commit frame
// (recovery ignores it unless the scope's commit frame follows), and the
// entry keeps where. Rollback cuts the journal back to the last commit.
#include "engine/storage/commit_scope.h"

#include <cstring>
#include <memory>
#include <unordered_map>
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
  int32_t frame;  // -1 while spilled
  PageAddress address;
  std::unique_ptr<uint8_t[]> before;  // null: made in this scope, or inFile
  bool wasDirty;
  bool inFile = false;     // the committed bytes are those of the file
  int32_t spilledAt = -1;  // journal offset of its last spilled image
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
  bool spilling = false;
  std::unordered_map<PageAddress, int32_t> spilled;  // address -> entry, frame gone
};

Scope& S() {
  static Scope scope;
  return scope;
}

void Release() {
  Scope& s = S();
  for (Entry& e : s.entries)
    if (e.frame >= 0) Frames()[size_t(e.frame)].scopeEntry = -1;
  s.entries.clear();
  s.undo.clear();
  s.spilled.clear();
  s.spilling = false;
}

// Puts every page back as it was before the scope.
void Restore() {
  Scope& s = S();
  for (size_t k = s.entries.size(); k-- > 0;) {
    Entry& e = s.entries[k];
    if (e.frame < 0) continue;  // spilled: its file bytes are the committed ones
    Frame& f = Frames()[size_t(e.frame)];
    f.scopeEntry = -1;
    ClearFrameMarks(e.frame);
    if (e.before) {
      std::memcpy(FrameBytes(e.frame), e.before.get(), kPageSize);
      f.dirty = e.wasDirty;
    } else if (e.inFile && f.pins > 0 && ReadPageFromFile(e.address, FrameBytes(e.frame)) == 0) {
      // A page held pinned (a segment head) keeps its frame: the file's bytes.
      f.dirty = false;
    } else {
      ForgetFrame(e.frame);
    }
  }
  s.entries.clear();
  s.spilled.clear();
  if (s.spilling) {
    // The spilled frames are cut off; should that fail, the next commit
    // writes over them from the last commit's end all the same.
    (void)JournalDropUncommitted();
    s.spilling = false;
  }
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
  if (s.spilling && !fresh) {
    e.inFile = true;  // nothing dirty outside the scope while it spills
  } else if (!fresh) {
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

bool ScopeSpilling() { return S().spilling; }

void AbandonCommitScope() {
  Scope& s = S();
  s.entries.clear();
  s.undo.clear();
  s.spilled.clear();
  s.spilling = false;
  s.rolledBack = false;
  s.depth = 0;
}

void ScopeStartSpilling() {
  Scope& s = S();
  for (Entry& e : s.entries) {
    if (!e.before) continue;
    e.before.reset();
    e.inFile = true;
    e.wasDirty = false;
  }
  s.spilling = true;
}

OSErr ScopeSpillFrame(int32_t frame) {
  Scope& s = S();
  Frame& f = Frames()[size_t(frame)];
  int32_t k = f.scopeEntry;
  if (!s.spilling || k < 0 || f.pins > 0) return qzerr::kParam;
  Entry& e = s.entries[size_t(k)];
  uint8_t* bytes = FrameBytes(frame);
  SealPage(bytes);
  int32_t at = -1;
  if (OSErr err = JournalAppendPage(e.address, bytes, &at)) return err;
  e.spilledAt = at;
  e.frame = -1;
  s.spilled[e.address] = k;
  f.scopeEntry = -1;
  return 0;
}

int32_t ScopeSpilledImage(PageAddress address) {
  auto it = S().spilled.find(address);
  return it == S().spilled.end() ? -1 : S().entries[size_t(it->second)].spilledAt;
}

void ScopeTakeBackSpilled(PageAddress address, int32_t frame) {
  Scope& s = S();
  auto it = s.spilled.find(address);
  if (it == s.spilled.end()) return;
  s.entries[size_t(it->second)].frame = frame;
  Frames()[size_t(frame)].scopeEntry = it->second;
  s.spilled.erase(it);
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
  // Registered once per scope: a big scope would otherwise keep (and run)
  // one per change.
  for (const Undo& u : S().undo)
    if (u.proc == proc && u.context == context) return 0;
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
  bool wrote = s.spilling && !s.spilled.empty();
  for (Entry& e : s.entries) {
    if (e.frame < 0) continue;
    uint8_t* bytes = FrameBytes(e.frame);
    // A page rewritten with its committed bytes needs no frame.
    if (e.before && std::memcmp(bytes + 4, e.before.get() + 4, kPageSize - 4) == 0) continue;
    SealPage(bytes);
    // A page with committed bytes journals what changed in it; one made in
    // the scope, or whose committed bytes are only in its file (a spilling
    // scope), goes whole.
    err = e.before ? JournalAppendChange(e.address, bytes, e.before.get()) : JournalAppendPage(e.address, bytes);
    if (err) break;
    wrote = true;
  }
  if (!err && wrote) err = JournalCommit(Store().syncMode);
  if (err) {
    // The commit already failed with `err`; a cut that fails too is
    // written over by the next commit, as above.
    (void)JournalDropUncommitted();
    Restore();
    s.depth = 0;
    return err;
  }
  for (Entry& e : s.entries) {
    if (e.frame < 0) {
      // Its committed image stays in the journal until the next checkpoint.
      NoteJournalPage(e.address, e.spilledAt);
      continue;
    }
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
