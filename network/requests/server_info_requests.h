// The server's date (126), time (127) and the installation's registered
// owner (187).
//
// Contract: each answers once on CurrentProcessContext; 126 and 127 read the
// layer's clock (local time), 187 the owner through the installed source.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kOwnerFieldSize = 256;

// Fills the registered owner and organisation (empty when none); installed
// by the plug-in host, which answers them through its call-back.
using InstallationOwnerSource = void (*)(Str255 owner, Str255 organisation);
void InstallInstallationOwnerSource(InstallationOwnerSource source);  // null: none

void ServeServerDate(int32_t argument);         // 126
void ServeServerTime(int32_t argument);         // 127
void ServeInstallationOwner(int32_t argument);  // 187
