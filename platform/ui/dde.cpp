/*
 * Keeps global atoms and packed message parameters in tables inside the process. An atom is a
 * counted name that lives until its deletes match its adds. For four message kinds a pair of
 * values is stored behind a token, which stays readable until FreeDDElParam drops it; other
 * messages carry the high value itself. ResetDde empties both tables.
 */
#include "platform/ui/dde.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "platform/mem/handles.h"
#include "platform/text/charsets.h"

namespace win {
namespace {

struct AtomEntry {
  std::string name;
  int32_t count = 0;
};

struct DdeState {
  std::map<ATOM, AtomEntry> atoms;
  std::map<LPARAM, std::pair<uintptr_t, uintptr_t>> packed;
  // Starts at 1 and counts up, so the first tokens differ from 0 and a freed one is not handed out
  // again at once.
  LPARAM nextToken = 1;
};

DdeState& Dde() {
  static DdeState s;
  return s;
}

constexpr ATOM kFirstAtom = 0xC000;

bool IsPackedMessage(UINT message) {
  return message == WM_DDE_ACK || message == WM_DDE_ADVISE || message == WM_DDE_DATA ||
         message == WM_DDE_POKE;
}

}  // namespace

ATOM GlobalFindAtomA(const char* name) {
  if (!name || !*name) return 0;
  // Case is ignored, so adding "Topic" and then "TOPIC" gives one atom with a count of 2 that
  // keeps the first spelling.
  for (const auto& [atom, entry] : Dde().atoms) {
    if (EqualAnsiIgnoringCase(entry.name, name)) return atom;
  }
  return 0;
}

ATOM GlobalAddAtomA(const char* name) {
  if (!name || !*name || std::strlen(name) > 255) return 0;
  DdeState& s = Dde();
  if (ATOM found = GlobalFindAtomA(name)) {
    ++s.atoms[found].count;
    return found;
  }
  // Takes the lowest free number. The counter is wider than an atom because a 16-bit one would
  // wrap from 0xFFFF to 0 and the loop would not end.
  for (uint32_t a = kFirstAtom; a <= 0xFFFF; ++a) {
    if (s.atoms.count(ATOM(a))) continue;
    s.atoms[ATOM(a)] = AtomEntry{name, 1};
    return ATOM(a);
  }
  return 0;
}

UINT GlobalGetAtomNameA(ATOM atom, char* buffer, int32_t size) {
  auto it = Dde().atoms.find(atom);
  if (it == Dde().atoms.end() || !buffer || size <= 0) return 0;
  // One byte is kept for the terminator: a size of 1 writes an empty text and answers 0.
  const size_t n = std::min(it->second.name.size(), size_t(size - 1));
  std::memcpy(buffer, it->second.name.data(), n);
  buffer[n] = 0;
  return UINT(n);
}

// Answers 0 when the atom was known and the atom itself when not. A name added twice survives the
// first delete.
ATOM GlobalDeleteAtom(ATOM atom) {
  auto it = Dde().atoms.find(atom);
  if (it == Dde().atoms.end()) return atom;
  if (--it->second.count <= 0) Dde().atoms.erase(it);
  return 0;
}

int32_t LiveAtomCount() { return int32_t(Dde().atoms.size()); }

LPARAM PackDDElParam(UINT message, uintptr_t low, uintptr_t high) {
  if (!IsPackedMessage(message)) return LPARAM(high);
  DdeState& s = Dde();
  const LPARAM token = s.nextToken++;
  s.packed[token] = {low, high};
  return token;
}

// Reading does not release the pair. An unknown token sets both outputs to 0 and answers 0; either
// output may be null.
BOOL UnpackDDElParam(UINT message, LPARAM lParam, uintptr_t* low, uintptr_t* high) {
  uintptr_t lo = 0, hi = 0;
  BOOL known = 1;
  if (!IsPackedMessage(message)) {
    hi = uintptr_t(lParam);
  } else {
    auto it = Dde().packed.find(lParam);
    if (it != Dde().packed.end()) {
      lo = it->second.first;
      hi = it->second.second;
    } else {
      known = 0;
    }
  }
  if (low) *low = lo;
  if (high) *high = hi;
  return known;
}

BOOL FreeDDElParam(UINT message, LPARAM lParam) {
  if (!IsPackedMessage(message)) return 1;
  return Dde().packed.erase(lParam) ? 1 : 0;
}

int32_t LivePackedParamCount() { return int32_t(Dde().packed.size()); }

void* GlobalLock(Handle memory) {
  // A handle without storage or with no bytes answers null before a lock is taken, so there is
  // nothing to unlock after it.
  if (!memory || !*memory || HandleByteSize(memory) <= 0) return nullptr;
  LockHandle(memory);
  return *memory;
}

BOOL GlobalUnlock(Handle memory) {
  if (!memory || !*memory) return 0;
  UnlockHandle(memory);
  return 1;
}

// Token numbers start again at 1, so a token kept from before may name a different pair
// afterwards.
void ResetDde() { Dde() = DdeState{}; }

}  // namespace win
