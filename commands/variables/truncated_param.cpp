/*
 * Reads a parameter as a 32-bit integer: longints and times are taken directly, other values
 * through their number, so 2.9 gives 2.
 */
#include "commands/variables/truncated_param.h"

#include "commands/dispatch/command_parameters.h"
#include "framework/core/values/value_cells.h"

int32_t TruncatedLongParam(CommandFrame* frame, int16_t n) {
  const TaggedValue* value = CommandParamValue(frame, n);
  if (value == nullptr) return 0;
  if (value->tag == kTagLongint || value->tag == kTagTime) return ValueLongint(value);
  return TruncateToLong(ValueAsNumber(value));
}
