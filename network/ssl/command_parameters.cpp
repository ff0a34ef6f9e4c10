/*
 * Gives checked access to a command's parameters by number. The read and write helpers share one
 * lookup that answers null for a bad block or index, so each tests one pointer before it looks at
 * the tag.
 */
#include "network/ssl/command_parameters.h"

#include <cmath>

#include "platform/mem/handles.h"

// Index 1 is values[0]; a null entry in the array comes back as null too.
TaggedValue* CommandParameter(CommandParameterBlock* params, int16_t index) {
  if (!params || !params->values || index < 1 || index > params->count) return nullptr;
  return params->values[index - 1];
}

Handle BlobParameterHandle(CommandParameterBlock* params, int16_t index) {
  TaggedValue* value = CommandParameter(params, index);
  return value && value->tag == kTagBlob ? ValueDataHandle(value) : nullptr;
}

bool StoreBlobParameterHandle(CommandParameterBlock* params, int16_t index, Handle handle) {
  TaggedValue* value = CommandParameter(params, index);
  if (!value) return false;
  // Storing the handle the value already holds must not reach ClearValue, which would free it. Its
  // size is still refreshed, since the handle may have been resized.
  if (value->tag == kTagBlob && ValueDataHandle(value) == handle) {
    SetValueDataSize(value, uint32_t(HandleByteSize(handle)));
    return true;
  }
  ClearValue(value);
  value->tag = kTagBlob;
  SetValueDataSize(value, handle ? uint32_t(HandleByteSize(handle)) : 0);
  SetValueDataHandle(value, handle);
  return true;
}

bool LongParameter(CommandParameterBlock* params, int16_t index, int32_t* result) {
  const TaggedValue* value = CommandParameter(params, index);
  if (!value || !result) return false;
  switch (value->tag) {
    case kTagInteger:
      *result = ValueInteger(value);
      return true;
    case kTagLongint:
    case kTagTime:
      *result = ValueLongint(value);
      return true;
    case kTagReal:
    case kTagRealAlt: {
      // Fractions are cut toward zero: 3.9 gives 3, -2.7 gives -2.
      const double d = ValueReal(value);
      // Out of range or not a number reads as 0 rather than wrapping.
      *result = std::isfinite(d) && d >= INT32_MIN && d <= INT32_MAX ? int32_t(d) : 0;
      return true;
    }
    default:
      return false;
  }
}
