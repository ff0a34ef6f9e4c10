// The server's date (126), time (127) and the installation's registered
// owner (187).
//
// Contract: each answers once on CurrentProcessContext; 126 and 127 read the
// layer's clock (local time), 187 the owner through the installed source.
#pragma once

#include <cstdint>

#include "network/network.h"
#include "platform/base/types.h"

constexpr int32_t kOwnerFieldSize = 256;

// 187's owner source (InstallationOwnerSource): network/network.h.

void ServeServerDate(int32_t argument);         // 126
void ServeServerTime(int32_t argument);         // 127
void ServeInstallationOwner(int32_t argument);  // 187
