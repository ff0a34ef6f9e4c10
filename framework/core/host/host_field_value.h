// A framework value stored into a field of the current record of a host
// table (entry code 18), converted to the field's type, which the host is
// asked for first. Pictures go into dialog objects through
// VDialQZ::SetObjectPicture (vdial_qz.h).
//
// Text, alpha and the numbers need a single value; a picture field takes a
// picture value, and any other value clears it. The host takes the data
// handle of a text or picture field when it stores the value.
#pragma once

#include <cstdint>

class VValue;

// True when the host stored the value. False, and nothing sent, for a field
// type the host does not tell or that has no form here, and for a multiple
// value into a field that is no picture; false too on a host error.
bool SetFieldValue(const VValue* value, int16_t table, int16_t field, bool view);
