// A plug-in's description resource, searched in every open resource file.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// 'QZpx' when flag is non-zero, 'QZPX' otherwise; null when absent.
Handle FetchPluginResource(int16_t flag, int16_t id);
