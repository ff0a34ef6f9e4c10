// Small icons: a 'SICN' resource is a row of 16 by 16 one-bit images of 32
// bytes each (2 bytes per row). DrawSmallIcon copies one of them onto the
// current port in transfer mode 1 (set bits black, the rest left as it was).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// position: left edge in the high 16 bits, top edge in the low 16 bits; with
// flag 0 the point is the icon's bottom-right corner instead (moved by -16).
// A missing resource or an index beyond it draws nothing.
void DrawSmallIcon(int16_t listId, int16_t index, int32_t position, int16_t flag);
