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
// the mask, unchanged; 13 with bit 13 clear is answered by bit 4 and
// reported as 4 either way.
// The events-off flag of a form header is not consulted here.
bool ObjectHasEvent(Handle object, int16_t event, int16_t* effective);
// Whether a form's own method runs for the event, asked of its object list:
// 0 and 2 always; a null list never; a list not headed by a form header
// always; a header whose events are off never; else bit (event & 31) of the
// header's mask, and for 13 bit 4 as well.
bool FormHasEvent(Handle objects, int16_t event);

// The 1-based entry of the form list whose name equals the subform object's
// list form name (NameCompare), else `fallback`.
int16_t FindSubformByName(Handle subformObject, int16_t fallback, Handle formList);
