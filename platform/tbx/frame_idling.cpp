#include "platform/tbx/frame_idling.h"

// A tenth of a second: often enough for carets and clocks, rarely enough that
// idling costs nothing.
uint32_t MacToolboxCall1040() { return 6; }
