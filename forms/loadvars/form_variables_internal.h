// What the files of this folder share beyond form_variables.h.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct HList;

// The first field of the object's options (0 without options).
int16_t ObjectChoiceList(Handle object);
// Types 5, 6, 16, 21, 25 and 26.
bool IsListFillType(uint8_t type);
void SetObjectShownList(Handle object, HList* list);
void SetObjectOwnList(Handle object, HList* list);
