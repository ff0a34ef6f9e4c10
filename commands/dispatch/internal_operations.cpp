// The internal operations 2049 to 2065 through which compiled code reads and
// writes fields and compares values. They read the caller's list directly
// and write through CurrentCommandResult; the comparisons write a plain
// 16-bit -1, 0 or 1 there, not a tagged value.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "commands/dispatch/command_parameters.h"
#include "engine/engine.h"
#include "foundation/text/date_rec.h"
#include "foundation/text/error_reporting.h"
#include "foundation/text/name_compare.h"
#include "foundation/text/real_math.h"
#include "foundation/text/text_compare.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {

// The longest text a repetition may build, in bytes. RepeatText cuts the number of whole copies to
// stay within it, so a longer request comes back shorter and raises no error.
constexpr int32_t kRepeatTextMax = 32767;

// Reads an entry without any test. RunInternalOperation has already refused a list with a null
// address among the entries an operation needs.
const TaggedValue* Value(void** parameters, int32_t i) {
  return static_cast<const TaggedValue*>(parameters[i]);
}

// Copies two raw bytes, so nothing else in the result cell changes, its tag included if it has
// one. Without a result cell the answer is dropped.
void WriteComparison(int16_t r) {
  if (CurrentCommandResult) std::memcpy(CurrentCommandResult, &r, sizeof r);
}

// The text and name comparisons answer 0 equal, 1 after, 2 before.
int16_t Ordered(int16_t answer) {
  return answer == kTextBefore ? -1 : (answer == kTextAfter ? 1 : 0);
}

// The characters of a text value; null without a handle.
const uint8_t* TextBytes(const TaggedValue* v, int32_t* length) {
  // The length is set to 0 before the handle is tested, so a caller that gets null also gets a
  // length of 0.
  Handle h = ValueTextHandle(v);
  *length = 0;
  if (!h || !*h) return nullptr;
  *length = ValueTextLength(v);
  // The stored length is held to the size of the handle's block, so a value claiming more
  // characters than it has is not read past its end.
  if (*length > HandleByteSize(h)) *length = HandleByteSize(h);
  return reinterpret_cast<const uint8_t*>(*h);
}

// The count in a PackedText has 16 bits with a sign, so a text of 40000 bytes is compared by its
// first 32767. The handle is passed on as it is, null included.
PackedText Packed(const TaggedValue* v) {
  int32_t length = 0;
  TextBytes(v, &length);
  return PackedText{int16_t(length > INT16_MAX ? INT16_MAX : length), ValueTextHandle(v)};
}

// The alpha value comes first in the argument list whichever side the caller had it on; alphaFirst
// tells which side that was and so gives the answer its sign. An alpha "b" against a text without
// a handle gives 1 when alphaFirst is true and -1 when it is false.
void CompareAlphaWithText(const TaggedValue* alpha, const TaggedValue* text, bool alphaFirst) {
  ConstStringPtr a = ValueString(alpha);
  int32_t length = 0;
  const uint8_t* t = TextBytes(text, &length);
  // A text without a handle has no characters to point at, so the answer comes from the alpha
  // alone: equal when that is empty too, otherwise the alpha is the greater.
  if (!ValueTextHandle(text)) {
    int16_t nonEmpty = alphaFirst ? 1 : -1;
    WriteComparison(a[0] ? nonEmpty : 0);
    return;
  }
  WriteComparison(Ordered(alphaFirst ? CompareTextMode1(a + 1, t, a[0], length)
                                     : CompareTextMode1(t, a + 1, length, a[0])));
}

// The first part that differs decides, from year to month to day: 1 January 2001 against 31
// December 2000 gives 1 on the year alone.
int16_t CompareDates(const DateRec& a, const DateRec& b) {
  if (a.year != b.year) return a.year < b.year ? -1 : 1;
  if (a.month != b.month) return a.month < b.month ? -1 : 1;
  if (a.day != b.day) return a.day < b.day ? -1 : 1;
  return 0;
}

bool IsNumberTag(uint8_t tag) { return tag == kTagReal || tag == kTagLongint || tag == kTagEightByte; }

// Takes the text and the number in either order, told apart by the first operand's tag. The tag
// already in the result cell picks the form: a fixed string is filled within its capacity,
// anything else becomes a new text with its own handle.
void RepeatText(void** parameters) {
  TaggedValue* result = CurrentCommandResult;
  if (!result) return;
  const TaggedValue* first = Value(parameters, 0);
  const TaggedValue* second = Value(parameters, 1);
  const TaggedValue* text = IsNumberTag(first->tag) ? second : first;
  const TaggedValue* number = IsNumberTag(first->tag) ? first : second;
  double counted = ValueAsNumber(number);
  // Converting a NaN or an out-of-range double to an integer is undefined, so NaN becomes 0 and
  // the rest is held to 16 bits first: 2.9 gives 2 and 100000 gives 32767. A negative count makes
  // no copies.
  int16_t count = int16_t(int32_t(std::isnan(counted) ? 0 : std::fmax(-32768.0, std::fmin(32767.0, counted))));

  const uint8_t* bytes = nullptr;
  int32_t length = 0;
  if (text->tag == kTagText) {
    bytes = TextBytes(text, &length);
  } else {
    bytes = ValueString(text) + 1;
    length = ValueString(text)[0];
  }
  if (result->tag == kTagFixedString) {
    int32_t max = ValueStringLength(result);
    StringPtr out = ValueString(result);
    out[0] = 0;
    // Adds whole copies while the next one still fits: with capacity 10 and a text of 4 bytes, a
    // count of 5 stops after two copies, at 8 bytes.
    for (int16_t i = 0; i < count && length > 0 && out[0] + length <= max; ++i) {
      std::memcpy(out + 1 + out[0], bytes, size_t(length));
      out[0] = uint8_t(out[0] + length);
    }
    return;
  }
  int32_t total = 0;
  // The count is cut before the multiplication, so the product cannot overflow: 1000 bytes
  // repeated 50 times gives 32767 / 1000 = 32 copies, 32000 bytes. The test on length also keeps
  // the division from meeting zero.
  if (length > 0 && count > 0) total = int32_t(kRepeatTextMax / length < count ? kRepeatTextMax / length : count) * length;
  Handle h = total > 0 ? AllocHandle(total) : nullptr;
  // With no block, the result below is an empty text with a null handle. The zero total also keeps
  // the copying loop from running, which would never advance with a length of 0.
  if (!h) total = 0;
  for (int32_t at = 0; at < total; at += length) std::memcpy(*h + at, bytes, size_t(length));
  // The old result is cleared after the copies are made, so a text operand sharing the result's
  // cell can still be read until then.
  ClearValue(result);
  result->tag = kTagText;
  SetValueTextLength(result, uint16_t(total));
  SetValueTextHandle(result, h);
}

// Turns both dates into day counts and subtracts the second from the first, so 10 March minus 1
// March is 9 and the reverse is -9. The caller sets the result's tag beforehand, and it picks the
// form of the number; other tags get a real.
void DateDifference(void** parameters) {
  TaggedValue* result = CurrentCommandResult;
  if (!result) return;
  DateRec a = ValueDate(Value(parameters, 0));
  DateRec b = ValueDate(Value(parameters, 1));
  double da = 0, db = 0;
  DateToDays(&a, &da);
  DateToDays(&b, &db);
  double days = da - db;
  if (result->tag == kTagEightByte) {
    int64_t n = int64_t(days);
    // The halves are cut from the unsigned form, which keeps the sign bits: -1 becomes two halves
    // of 0xFFFFFFFF.
    SetValueEightByteLow(result, int32_t(uint32_t(uint64_t(n))));
    SetValueEightByteHigh(result, int32_t(uint32_t(uint64_t(n) >> 32)));
  } else if (result->tag == kTagLongint) {
    SetValueLongint(result, RealToLong(&days));
  } else {
    MakeRealValue(result, days);
  }
}

void DateMoveDays(void** parameters, int32_t direction) {
  TaggedValue* result = CurrentCommandResult;
  if (!result) return;
  DateRec d = ValueDate(Value(parameters, 0));
  double days = 0;
  DateToDays(&d, &days);
  // The step is made on the day count, so month and year ends need no handling here. Multiplying
  // as double also lets the lowest longint change sign without overflow.
  days += double(direction) * ValueToLongint(Value(parameters, 1));
  DateRec moved{};
  DaysToDate(days, &moved);
  SetValueDate(result, moved);
}

// The entry holds the error code itself, not an address. A positive code is raised only while no
// error method is installed; zero and negative codes go to RaiseError in either case.
void ShowRuntimeError(void** parameters) {
  int16_t code = int16_t(reinterpret_cast<intptr_t>(parameters[0]));
  int16_t before = LastRuntimeError;
  if (code > 0) {
    if (!CurrentLanguageState()->errorMethodInstalled) RaiseCommandError(code, nullptr);
  } else {
    RaiseError(0, code);
  }
  // Raising may change LastRuntimeError, so the value from before is put back and showing an error
  // does not count as a new one.
  LastRuntimeError = before;
}

// The handle of a field's stored data (text, picture, BLOB), null for none.
Handle FieldDataHandle(const TaggedValue* v) {
  switch (v->tag) {
    case kTagText: return ValueTextHandle(v);
    case kTagPicture:
    case kTagBlob: return ValueDataHandle(v);
    default: return nullptr;
  }
}

// Reads or replaces one byte of a field's text, picture or BLOB, counted from 0. When the field
// cannot be resolved, a read answers 0 and a write does nothing; an index outside the data leaves
// the value of a read as it was.
void FieldByte(void** parameters, bool write) {
  const Token* token = static_cast<const Token*>(parameters[0]);
  TaggedValue* value = static_cast<TaggedValue*>(parameters[1]);
  int32_t index = ValueToLongint(Value(parameters, 2));
  Handle descriptor = nullptr;
  RecordBuffer* record = nullptr;
  int16_t field = 0;
  if (ResolveFieldRef(token, &descriptor, &record, &field) <= 0) {
    if (!write) MakeLongintValue(value, 0);
    return;
  }
  TaggedValue stored;
  if (GetFieldValue(descriptor, record, field, &stored) != 0) return;
  Handle data = FieldDataHandle(&stored);
  bool inside = data && index >= 0 && index < HandleByteSize(data);
  if (!write) {
    // The cast to unsigned makes a byte of 200 read as 200, not -56.
    if (inside) MakeLongintValue(value, uint8_t((*data)[index]));
    return;
  }
  // Only the low byte of the number is kept, so 300 stores 44.
  if (inside) (*data)[index] = char(uint8_t(ValueToLongint(value)));
  // The byte was changed through the value that was fetched, so that whole value is handed back to
  // the field. EngineError is touched only on failure.
  if (OSErr failed = SetFieldValue(descriptor, record, field, &stored)) EngineError = failed;
}

// Entries each operation reads; a shorter list runs nothing.
int16_t EntriesNeeded(int16_t number) {
  switch (number) {
    case 2061: case 2062: return 1;
    case 2060: case 2064: case 2065: return 3;
    case 2063: return 0;
    // Covers 2049 to 2059, which take two entries each. Unknown numbers land here too and then
    // match no case in the dispatcher.
    default: return 2;
  }
}

}  // namespace

// Checks the list once for all operations: a short list or a null address among the needed entries
// ends the call before anything is written. A new operation must have its count in EntriesNeeded,
// since the routines below do not test their entries.
void RunInternalOperation(int16_t number, void** parameters, int16_t count) {
  int16_t needed = EntriesNeeded(number);
  if (count < needed || (needed > 0 && !parameters)) return;
  // 2061 and 2062 carry a number in place of the first address.
  for (int16_t i = (number == 2061 || number == 2062) ? 1 : 0; i < needed; ++i)
    if (!parameters[i]) return;
  switch (number) {
    case 2049: {  // CMD_READ_FIELD_VALUE
      // The flag is raised for this one read and then put back to its former value rather than to
      // 0, so a caller that had already set it keeps it.
      int16_t keep = KeepFixedStringField;
      KeepFixedStringField = 1;
      GetFieldRefValue(static_cast<const Token*>(parameters[0]), static_cast<TaggedValue*>(parameters[1]));
      KeepFixedStringField = keep;
      break;
    }
    case 2050:  // CMD_WRITE_FIELD_VALUE
      SetFieldRefValue(static_cast<const Token*>(parameters[0]), Value(parameters, 1));
      break;
    case 2051: {  // CMD_COMPARE_TEXTS
      PackedText a = Packed(Value(parameters, 0)), b = Packed(Value(parameters, 1));
      WriteComparison(Ordered(CompareHandleText(&a, &b)));
      break;
    }
    case 2052:  // CMD_COMPARE_DATES
      WriteComparison(CompareDates(ValueDate(Value(parameters, 0)), ValueDate(Value(parameters, 1))));
      break;
    case 2053:  // CMD_COMPARE_NAMES
      WriteComparison(Ordered(NameCompare(ValueString(Value(parameters, 0)), ValueString(Value(parameters, 1)))));
      break;
    case 2054:  // CMD_COMPARE_ALPHA_WITH_TEXT
      CompareAlphaWithText(Value(parameters, 0), Value(parameters, 1), true);
      break;
    case 2055:  // CMD_COMPARE_TEXT_WITH_ALPHA
      // The operands are swapped so that the alpha, here the second entry, comes first; false
      // turns the sign back to the caller's order.
      CompareAlphaWithText(Value(parameters, 1), Value(parameters, 0), false);
      break;
    case 2056:  // CMD_REPEAT_TEXT
      RepeatText(parameters);
      break;
    case 2057:  // CMD_DATE_DIFFERENCE
      DateDifference(parameters);
      break;
    case 2058:  // CMD_DATE_MINUS_DAYS
      DateMoveDays(parameters, -1);
      break;
    case 2059:  // CMD_DATE_PLUS_DAYS
      DateMoveDays(parameters, 1);
      break;
    // The third entry points at a plain byte with the operator's code, not at a tagged value.
    case 2060:  // CMD_APPLY_OPERATOR
      // The operator raises its own run-time error.
      if (CurrentCommandResult)
        (void)ApplyOperator(Value(parameters, 0), Value(parameters, 1),
                            *static_cast<const uint8_t*>(parameters[2]), CurrentCommandResult, 0);
      break;
    case 2061:  // CMD_SHOW_RUNTIME_ERROR
      ShowRuntimeError(parameters);
      break;
    // The group number travels in the entry itself, which is why the null check starts after it:
    // group 0 would look like a missing address.
    case 2062:  // CMD_CURRENT_USER_IN_GROUP
      if (CurrentCommandResult)
        SetValueBoolean(CurrentCommandResult,
                        UserInGroup(int16_t(reinterpret_cast<intptr_t>(parameters[0]))) ? 1 : 0);
      break;
    case 2064:  // CMD_GET_FIELD_BYTE
      FieldByte(parameters, false);
      break;
    case 2065:  // CMD_SET_FIELD_BYTE
      FieldByte(parameters, true);
      break;
    default:  // 2063: nothing
      break;
  }
}
