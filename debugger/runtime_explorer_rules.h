// The runtime explorer's rules that need no window: its placement, kept as
// the structure's 'exru' resource per user (10 bytes, big-endian: top,
// left, bottom, right of the content in screen coordinates, then the page),
// where the window opens, how many pages it has, and which process buttons
// the viewer's selected process allows.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/qd_types.h"

constexpr ResType kExplorerPlacementType = FourCC("exru");
constexpr int32_t kExplorerPlacementSize = 10;
// Without a stored placement: 580 x 340.
constexpr Rect kExplorerDefaultRect = {80, 20, 420, 600};

struct ExplorerPlacement {
  Rect rect = kExplorerDefaultRect;
  int16_t page = 1;
};

// Minus the user's number, -1 for user 0.
int16_t ExplorerPlacementId(int16_t user);
// False (and the default placement) unless the bytes are exactly 10. A
// stored page 0 reads as 1.
bool DecodeExplorerPlacement(const uint8_t* bytes, int32_t size, ExplorerPlacement* out);
void EncodeExplorerPlacement(const ExplorerPlacement& placement, uint8_t out[kExplorerPlacementSize]);
// The structure's placement for the user; the default when there is none
// or it is damaged.
ExplorerPlacement ReadExplorerPlacement(int16_t user);
OSErr WriteExplorerPlacement(int16_t user, const ExplorerPlacement& placement);
// Centred on the screen when it fits there, else 10 pixels from its
// top-left corner (same size).
Rect PlaceExplorerRect(const Rect& wanted, const Rect& screen);
// Four pages; two (the process viewer and the statistics) when the
// database runs compiled code.
int16_t ExplorerPageCount(bool compiled);

// The process commands of the explorer's buttons.
enum : int32_t {
  kProcessPause = 27,
  kProcessResume = 28,
  kProcessTrace = 29,
  kProcessHide = 30,
  kProcessShow = 31,
  kProcessToFront = 32,
  kProcessAbort = 33,
};

// What the rules need to know of the server's processes (0: none).
struct ExplorerProcessFacts {
  int16_t running = 0;            // the process running now
  int16_t interfaceProcess = 0;
  int16_t cacheFlushProcess = 0;
  int16_t webServerProcess = 0;
  int16_t suspendingProcess = 0;  // the one that suspended the others
  bool compiled = false;
  bool ended = false;             // of the process asked about
  bool controllable = true;       // of the process asked about
};

bool ProcessCommandAllowed(int16_t process, int32_t command, const ExplorerProcessFacts& facts);
// The facts of the running server for that process.
ExplorerProcessFacts ServerProcessFacts(int16_t process);
