// Result codes of the page store. Every call answers an OSErr: 0, a code of
// the layer (platform/base/errors.h: -36 input/output, -34 disk or segment
// full, -108 memory, -43 file missing) or one of the engine's own below.
#pragma once

#include "platform/base/types.h"

namespace storage {

// A data file, segment or page that fails its checks: bad magic, checksum,
// version, page size, an address outside its segment's extents. The file is
// refused and nothing is written to it.
constexpr OSErr kErrDamaged = -10520;
// The file (or a segment) carries another database's identity.
constexpr OSErr kErrForeign = -10521;
// A page was asked for as one kind and holds another.
constexpr OSErr kErrWrongKind = -10522;
// A change outside a commit scope, or a scope call out of order.
constexpr OSErr kErrNoScope = -10523;
// The scope was rolled back by an inner failure; its commit writes nothing.
constexpr OSErr kErrScopeRolledBack = -10524;
// No storage is open, or it is already open.
constexpr OSErr kErrNotOpen = -10525;
constexpr OSErr kErrAlreadyOpen = -10526;
// Every frame of the cache is pinned or held by the open scope.
constexpr OSErr kErrCacheFull = -10527;
// The journal is damaged (not merely torn by a kill or a power cut): commits
// may be lost past the damage. The open is refused and the journal kept as
// it is; an open with the repair setting keeps it aside and goes on.
constexpr OSErr kErrJournalDamaged = -10528;
// A page that passes its own checks but is not the copy last written there:
// an older copy (a lost write, a page put back). page_seals.h.
constexpr OSErr kErrStalePage = -10529;

}  // namespace storage
