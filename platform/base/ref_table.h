// 32-bit tokens for pointers that must travel in a 32-bit slot: a language
// longint, a record word sent to a client, a field of a stored block.
//
// A token is non-zero, unique while registered and not reused soon after it is
// released (a generation count lives in its high bits), so a stale token looks
// up as null and the caller's "bad reference" path runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class RefTable {
 public:
  // Registers a pointer; answers its token (0 only when p is null).
  uint32_t Register(void* p);
  // The pointer of a live token, or null for 0, an unknown or a released token.
  void* Lookup(uint32_t token) const;
  // Forgets a token; later lookups answer null.
  void Release(uint32_t token);
  size_t LiveCount() const { return live_; }

 private:
  struct Slot {
    void* ptr = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
};

// The process-wide table used by the layer and the system.
RefTable& GlobalRefTable();
