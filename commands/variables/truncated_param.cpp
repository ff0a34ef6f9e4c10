#include "commands/variables/truncated_param.h"

#include <cmath>

#include "commands/dispatch/command_parameters.h"

int32_t TruncatedLongParam(CommandFrame* frame, int16_t n) {
  const TaggedValue* value = CommandParamValue(frame, n);
  if (value == nullptr) return 0;
  if (value->tag == kTagLongint || value->tag == kTagTime) return ValueLongint(value);
  const double d = std::trunc(ValueAsNumber(value));
  if (!(d > -2147483648.0)) return INT32_MIN;
  if (!(d < 2147483647.0)) return INT32_MAX;
  return int32_t(d);
}
