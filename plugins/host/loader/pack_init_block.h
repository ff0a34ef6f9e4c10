// What a package sees of the host: its entry point's form, the block of the
// initialisation selectors, and the selectors the host sends. A plug-in
// includes this header alone; it reaches the host only through the call-back
// address the block carries, never by linking against the server.
//
// `QuzenPack(selector, block, data slot, result slot)`: a negative selector
// is a notice, a positive one the number of a command of the package. The
// data slot is the package's own (what it allocates there it frees at
// teardown). The result slot is pointer-wide because some results are
// addresses (a string result's buffer); notices preset it to -1.
#pragma once

#include <cstdint>

#include "framework/core/host/entry_param_block.h"

using QuzenPackProc = void (*)(int16_t selector, void* block, Handle* data, intptr_t* result);

// Selectors.
constexpr int16_t kPackInit = -1;
constexpr int16_t kPackTeardown = -2;
constexpr int16_t kPackProcessStart = -3;
constexpr int16_t kPackProcessEnd = -4;
constexpr int16_t kPackMemoryShort = -10;
constexpr int16_t kPackInitOther = -200;
constexpr int16_t kPackClientTable = -201;
constexpr int16_t kPackClientEnd = -202;

// The answer to the initialisation by which a package asks for -10.
constexpr int32_t kPackWantsMemoryNotices = 1022;

constexpr uint32_t kPackHostVersion = 0xF0010706u;

// Versions (low 16 bits of `packageVersion`) from which a package gets area
// messages, process notices and the third capability.
constexpr uint16_t kPackAreaMessagesVersion = 0x600;
constexpr uint16_t kPackProcessNoticesVersion = 0x650;
constexpr uint16_t kPackThirdCapabilityVersion = 0x660;

struct PackInitBlock {
  uint32_t hostVersion;     // kPackHostVersion
  int32_t second;           // 20
  int32_t third;            // 3
  HostEntryProc hostEntry;  // the call-back
  int32_t packageVersion;   // 0 on the call; the package writes its version
};
