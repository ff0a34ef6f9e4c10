/*
 * Stores two one-byte delimiter codes in named process variables and reads them back. The setter
 * reads the variable first, so that the code goes back in a form that fits its tag, as a number or
 * a one-character string. The getter turns the value into a byte again, or answers the caller's
 * fallback.
 */
#include "language/variables/delimiter_variables.h"

#include "language/values/value_ops.h"
#include "language/variables/variables.h"

namespace {

// The length byte is a literal of its own because the F after it is a hex digit and would be read
// as part of the escape.
const unsigned char kFieldDelimiterName[] = "\x0A" "FLDdelimit";
const unsigned char kRecordName[] = "\x0A" "RECdelimit";

bool IsDelimiterNumberTag(uint8_t tag) {
  return tag == kTagReal || tag == kTagRealAlt || tag == kTagLongint || tag == kTagEightByte;
}

void SetOne(ConstStringPtr name, uint8_t code) {
  TaggedValue value;
  GetProcessVariable(name, &value);
  // Both setters release what the variable held when they change its type.
  if (IsDelimiterNumberTag(value.tag)) {
    if (value.tag == kTagReal || value.tag == kTagRealAlt) MakeRealValue(&value, code);
    else SetLongintValue(code, &value);
  } else {
    const unsigned char text[2] = {1, code};
    SetValueText(&value, text);
  }
  SetProcessVariable(name, &value);
}

uint8_t GetOne(ConstStringPtr name, uint8_t fallback) {
  TaggedValue value;
  GetProcessVariable(name, &value);
  switch (value.tag) {
    case kTagReal:
    case kTagRealAlt:
    case kTagLongint:
      // The cast keeps the low byte, so a longint 265 gives 9.
      return uint8_t(ValueToLongint(&value));
    case kTagAlpha:
    case kTagText:
    case kTagFixedString: {
      Str255 text;
      GetValueString(&value, text);
      return text[0] > 0 ? text[1] : fallback;
    }
    default:
      return fallback;
  }
}

}  // namespace

void SetDelimiterVariables(uint8_t field, uint8_t record) {
  SetOne(kFieldDelimiterName, field);
  SetOne(kRecordName, record);
}

void GetDelimiterSettings(uint8_t* field, uint8_t* record) {
  *field = GetOne(kFieldDelimiterName, kDefaultFieldDelimiter);
  *record = GetOne(kRecordName, kDefaultRecordDelimiter);
}

void DefaultDelimiters(uint8_t* field, uint8_t* record) { GetDelimiterSettings(field, record); }
