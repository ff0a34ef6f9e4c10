// Companion resources: per-item texts of a structure resource, one resource
// per item, of type 'F' 'i' followed by the owner's id (high byte first) and
// with the item's number as id.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

ResType CompanionResourceType(int16_t ownerId);
// The companion of item n of the owning resource, loaded; null when missing.
Handle GetCompanionResource(Handle owner, int16_t item);
