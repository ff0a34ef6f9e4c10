/*
 * Compares two tagged values by first requiring the same tag and then reading both with that tag's
 * accessor.
 */
#include "foundation/text/value_equality.h"

#include "foundation/strings/pstring_compare.h"

bool TaggedValuesEqual(const TaggedValue* a, const TaggedValue* b) {
  // Settles the same record and two nulls before any tag is read, so a NaN held in one record
  // equals itself and unlisted tags can still be equal.
  if (a == b) return true;
  if (!a || !b || a->tag != b->tag) return false;
  switch (a->tag) {
    case kTagAlpha:
    case kTagFixedString:  // the maximum length before the string is not compared
      return PStrCompare(ValueString(a), ValueString(b)) == 0;
    case kTagReal:
      return ValueReal(a) == ValueReal(b);
    case kTagDate: {
      DateRec x = ValueDate(a), y = ValueDate(b);
      return DateEqual(&x, &y);
    }
    case kTagBoolean:
      return ValueBoolean(a) == ValueBoolean(b);
    case kTagLongint:
    case kTagTime:
      return ValueLongint(a) == ValueLongint(b);
    case kTagEightByte:
      return ValueEightByteLow(a) == ValueEightByteLow(b) &&
             ValueEightByteHigh(a) == ValueEightByteHigh(b);
    default:
      return false;
  }
}
