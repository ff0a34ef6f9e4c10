// Commit scopes: each engine call is all or nothing.
//
// A scope is opened before the first change of an engine call and closed by
// CommitScope or RollBackScope. Scopes nest: an inner Begin joins the outer
// scope and only the outermost Commit reaches the journal. The first change
// to a page in the scope keeps its before-image; RollBackScope (at any
// depth) puts every page back, gives back the pages the scope allocated,
// runs the registered undo procedures (newest first) and marks the outer
// scopes rolled back, so their Commit answers kErrScopeRolledBack and writes
// nothing. After a rollback nothing of the scope is left, not even in memory.
//
// When the outermost Commit returns 0 the changes are durable (journal.h:
// synced in kSyncFull mode, written to the journal in kSyncNormal). A failed
// journal write rolls the scope back and answers the error.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace storage {

OSErr BeginCommitScope();
OSErr CommitScope();
void RollBackScope();
// Nesting depth (0 = no scope open).
int32_t CommitScopeDepth();
bool InCommitScope();

// State kept outside pages (a handle mirroring a page, a counter) registers
// how to undo itself; the procedure runs on rollback only and is forgotten
// at the end of the outermost scope. A procedure registered again with the
// same context runs once, at the place of its first registration.
using ScopeUndoProc = void (*)(void* context);
OSErr OnScopeRollBack(ScopeUndoProc proc, void* context);

// Runs `body` in a scope: commits when it answers 0, else rolls back and
// answers its error.
template <typename Body>
OSErr RunInCommitScope(Body body) {
  OSErr err = BeginCommitScope();
  if (err) return err;
  err = body();
  if (err) {
    RollBackScope();
    return err;
  }
  return CommitScope();
}

}  // namespace storage
