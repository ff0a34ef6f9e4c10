// The layer's interval for the periodic idling of framework frames (call
// #1040), in ticks of 1/60 second.
#pragma once

#include <cstdint>

uint32_t MacToolboxCall1040();
