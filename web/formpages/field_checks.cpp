/*
 * Writes the browser-side entry checks of form inputs in two halves that must agree:
 * WriteFieldCheckScript defines the three JavaScript functions, and WriteFieldCheckAttributes
 * writes onBlur calls to them with the same names and argument order. The attribute writer settles
 * the value type first, then the bounds and the mandatory flag, and writes nothing when none of
 * these gives a check. Both build their text in a string and write it in one call.
 */
#include "web/formpages/field_checks.h"

#include <cstring>
#include <string>

#include "engine/engine.h"
#include "forms/forms.h"
#include "foundation/text/message_strings.h"
#include "foundation/text/real_text.h"
#include "platform/mem/handles.h"
#include "web/formpages/object_layout.h"
#include "web/http/web_text.h"

namespace {

int16_t FormChecksWrite(MemStream* stream, const std::string& text) {
  return int16_t(MemStreamWrite(stream, text.data(), int32_t(text.size())));
}

// A message of a string list as the body of a JavaScript string between
// double quotes: nothing in it can close the string or the script.
void FormChecksAppendJsText(std::string* out, ConstStringPtr text) {
  for (int32_t i = 1; i <= text[0]; ++i) {
    const uint8_t c = text[i];
    // The escape is two hex digits, so an apostrophe, 0x27, goes out as \x27. Bytes of 0x80 and
    // above pass through unchanged.
    if (c == '"' || c == '\\' || c == '\'' || c == '<' || c == '>' || c == '&' || c < 0x20) {
      static const char kHex[] = "0123456789ABCDEF";
      *out += "\\x";
      *out += kHex[c >> 4];
      *out += kHex[c & 15];
    } else {
      *out += char(c);
    }
  }
}

// Item `index` of the list, cut before its first "^".
void FormChecksMessage(int16_t list, int16_t index, StringPtr out) {
  GetIndexedString(out, list, index);
  const void* caret = std::memchr(out + 1, '^', out[0]);
  // Cutting changes the length byte alone: in "Max ^0" the caret lies 4 bytes past the first
  // character, so the length becomes 4.
  if (caret) out[0] = uint8_t(static_cast<const uint8_t*>(caret) - (out + 1));
}

// `op` is the failing comparison: with "<" and a bound of 5 an entry of 3 raises the alert. An
// entry that starts with no number parses to NaN, which compares false, so an empty input passes
// this check.
void FormChecksNumberCheck(std::string* script, const char* name, const char* op, const char* bound,
                           int16_t item) {
  *script += std::string("function ") + name + "(obj," + bound + ")\r\n";
  *script += "{\r\n";
  *script += std::string("\tif (parseFloat(obj.value) ") + op + " " + bound + ")\r\n";
  *script += "\t{\r\n";
  *script += "\t\talert(\"";
  Str255 message;
  FormChecksMessage(kCheckMessagesList, item, message);
  FormChecksAppendJsText(script, message);
  *script += std::string("\" + String(") + bound + "));\r\n";
  *script += "\t}\r\n";
  *script += "}\r\n";
}

bool FormChecksNumericType(uint8_t type) { return type == kTagReal || type == kTagInteger || type == kTagLongint; }

// A bound of the entry-check record as a number for the script; false when
// it is not a real bound.
bool FormChecksRealBound(const RangeValue& range, std::string* text) {
  if (range.tag != kRangeReal) return false;
  const double value = RangeReal(range);
  uint8_t number[kRealTextBytes];
  // The script reads numbers with a period whatever the system's separator.
  RealToText(&value, number, 1);
  if (number[0] == 0) return false;  // not a number
  text->assign(reinterpret_cast<const char*>(number + 1), number[0]);
  return true;
}

const ObjectOptions* FormChecksOptions(Handle options) {
  // A record is accepted once it reaches up to entryOrder, so fields from entryOrder on must not
  // be read through the result.
  if (!options || !*options || HandleByteSize(options) < int32_t(offsetof(ObjectOptions, entryOrder))) return nullptr;
  return reinterpret_cast<const ObjectOptions*>(*options);
}

}  // namespace

void InputSizeForType(uint8_t type, int16_t* maxLength, int16_t* size, int16_t length) {
  switch (type) {
    case kTagAlpha: *maxLength = *size = length; break;
    case kTagReal:
    case kTagInteger:
    case kTagLongint: *maxLength = 80, *size = 15; break;
    case kTagText:
    case kTagUndefined:
    case kTagFixedString: *maxLength = 32700, *size = 30; break;
    case kTagDate:
    case kTagTime: *maxLength = 80, *size = 10; break;
    default: break;
  }
}

int16_t WriteFieldCheckScript(MemStream* stream) {
  std::string script = "<SCRIPT LANGUAGE=\"JAVASCRIPT\">\r\n";
  FormChecksNumberCheck(&script, "check_min_num", "<", "min", 3);
  FormChecksNumberCheck(&script, "check_max_num", ">", "max", 2);
  script += "function check_null(obj)\r\n{\r\n\tif (obj.value == \"\")\r\n\t{\r\n\t\talert(\"";
  Str255 message;
  // Items 1 and 5 are joined into one alert with nothing put between them, and neither is cut at a
  // caret.
  GetIndexedString(message, kMandatoryMessageList, 1);
  FormChecksAppendJsText(&script, message);
  GetIndexedString(message, kMandatoryMessageList, 5);
  FormChecksAppendJsText(&script, message);
  script += "\");\r\n\t}\r\n}\r\n</SCRIPT>\r\n";
  return FormChecksWrite(stream, script);
}

int16_t WriteFieldCheckAttributes(MemStream* stream, Handle object, FormPageContext* context) {
  if (!object || !*object) return 0;
  const uint8_t kind = ObjectHead(object)->kind;
  const ObjectOptions* options = nullptr;
  uint8_t type = kTagUndefined;
  bool mandatory = false;
  if (kind == kObjField && HandleByteSize(object) >= int32_t(sizeof(FieldObject))) {
    const auto* f = ObjectAs<FieldObject>(object);
    int16_t table = f->tableNumber;
    // Table 0 in a field object means the form's own table, which the context alone can supply.
    if (table == 0 && context && context->form) table = context->form->tableNumber;
    Handle descriptor = TableDescriptorOf(table);
    // Field numbers start at 1 and are checked before the descriptor is indexed with them.
    if (!descriptor || f->fieldNumber < 1 || f->fieldNumber > DescriptorFieldCount(descriptor)) return 0;
    type = FieldTypeOf(descriptor, f->fieldNumber);
    if (type == kFieldPicture || type == kFieldBoolean || type == kFieldSubtable || type == kFieldBlob) return 0;
    // The mandatory flag counts for alpha and numeric fields alone; a date field that carries it
    // gets no check_null call.
    const bool mandatoryType = type == kFieldAlpha || FormChecksNumericType(type);
    mandatory = mandatoryType && (uint16_t(FieldGet16(descriptor, f->fieldNumber, kFieldFlags)) & kFieldMandatory);
    options = FormChecksOptions(HandleFromBits(f->options));
  } else if (kind == kObjVariable && HandleByteSize(object) >= int32_t(sizeof(VariableObject))) {
    options = FormChecksOptions(HandleFromBits(ObjectAs<VariableObject>(object)->options));
    if (!options) return 0;  // an object without a record takes no checks
    // A variable's type is that of its present value, so the value is read with the form's session
    // current.
    TaggedValue value;
    {
      FormPageSessionScope session(context ? context->session : 0);
      GetObjectVariable(object, &value);
    }
    type = value.tag;
  } else {
    return 0;
  }
  if (type == kTagUndefined) return 0;
  std::string minimum, maximum;
  const bool numeric = FormChecksNumericType(type);
  // Each flag also tells that its text was filled, so the text is used below only under its flag.
  const bool hasMin = numeric && options && FormChecksRealBound(options->rangeMin, &minimum);
  const bool hasMax = numeric && options && FormChecksRealBound(options->rangeMax, &maximum);
  if (!hasMin && !hasMax && !mandatory) return 0;
  // With bounds that print as 1 and 10 on a mandatory field the calls are check_min_num(this,1);
  // check_max_num(this,10); check_null(this);
  std::string text = " onBlur=\"";
  if (hasMin) text += "check_min_num(this," + minimum + ");";
  if (hasMax) text += " check_max_num(this," + maximum + ");";
  if (mandatory) text += " check_null(this);";
  text += "\"";
  return FormChecksWrite(stream, text);
}
