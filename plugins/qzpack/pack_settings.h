// Thin commands that pass a question or a setting to the host through one
// entry code each, and the two web body filters that run project methods.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace qzpack {

int32_t ToolBarShown();
int16_t TableAttributes(int16_t table, int16_t* first, int16_t* second);
int16_t FieldRelation(int16_t table, int16_t field, int16_t* relatedTable, int16_t* relatedField,
                      int32_t* value, Str255 name);
int32_t GetTipsEnabled();
void SetTipsEnabled(int32_t value);
void GetPreferenceWord(int16_t index, int16_t* value);
void SetPreferenceWord(int16_t index, int16_t value);

// Names cut to 31 characters; an empty name switches its filter off.
void SetWebFilters(ConstStringPtr requestMethod, ConstStringPtr replyMethod, int16_t option);

// The routines the host calls for the bodies (exposed for the tests).
void RequestFilter(const uint8_t* data, int32_t length, uint8_t** out, int32_t* outLength);
void ReplyFilter(const uint8_t* data, int32_t length, uint8_t** out, int32_t* outLength);
void ReleaseFilterOutput(uint8_t* data, int32_t length);

}  // namespace qzpack
