// Which objects take which form events, and the detail form of a subform.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Form event codes (what methods receive) named here.
constexpr int16_t kOnLoad = 1;
constexpr int16_t kOnCloseForm = 24;

// The 32-bit event mask of a field (kind 1), variable (kind 9) or form header
// (kind 17) object; 0 for any other kind, a null handle or a record too short
// for its kind.
uint32_t ObjectEventMask(Handle object);
// Whether the object's method runs for the event, and the code it receives
// (`effective`, may be null): 0 and 2 always, unchanged; bit (event & 31) of
// the mask, unchanged; 13 with bit 13 clear but bit 4 set becomes 4.
bool ObjectHasEvent(Handle object, int16_t event, int16_t* effective);

// The 1-based entry of the form list whose name equals the subform object's
// list form name (NameCompare), else `fallback`.
int16_t FindSubformByName(Handle subformObject, int16_t fallback, Handle formList);
