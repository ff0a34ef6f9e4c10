// CheckEnteredValue: the dispatch by object kind and the checks of field
// objects (the variable and plug-in area objects are in variable_entry.cpp).
#include "forms/checks/entry_checks.h"

#include <cstring>

#include "forms/checks/entry_check_parts.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/model/form_object.h"
#include "forms/refresh/event_levels.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_window.h"
#include "foundation/strings/text_search.h"
#include "foundation/text/alerts.h"
#include "foundation/text/date_text.h"
#include "foundation/text/eight_byte_number.h"
#include "foundation/text/message_strings.h"
#include "foundation/text/message_texts.h"
#include "foundation/text/real_math.h"
#include "foundation/text/real_text.h"
#include "foundation/text/text_compare.h"
#include "foundation/text/time_text.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/tbx/text_edit.h"
#include "platform/text/script_system.h"

void RefuseEntry(EntryCheck* check, int16_t list, int16_t item, ConstStringPtr value) {
  uint8_t message[256];
  GetIndexedString(message, list, item);
  if (value != nullptr) {
    uint8_t shown[256];
    PStrSubstCaret(shown, message, value);
    AlertDialog(shown);
  } else {
    AlertDialog(message);
  }
  check->accepted = 0;
}

void ClipToDisplayedForm(FormWindow* window) {
  // The displayed form's rectangle: the window's content; without a window
  // the clip rectangle the caller set stays.
  if (window == nullptr) return;
  SetFormClipRect(window->contentRect);
  ClipToRect(&window->contentRect);
}

namespace {

// Automatic relation flags of a field: towards the one record (bit 6) and
// towards the many records (bit 4).
constexpr uint16_t kLookupOneFlag = kRelationAutomaticOne;
constexpr uint16_t kLookupManyFlag = 0x0010;

bool HandledFieldType(uint8_t type) {
  switch (type) {
    case kFieldAlpha:
    case kFieldReal:
    case kFieldText:
    case kFieldDate:
    case kFieldInteger:
    case kFieldLongint:
    case kFieldTime:
    case kFieldInteger64:
      return true;
    default:
      return false;
  }
}

// A text field: the whole text, of any length, becomes the field's value.
void CheckTextField(EntryCheck* check, Handle table, RecordBuffer* record, int16_t field) {
  CollapseSelectionBeforeCheck(check);
  Handle text = nullptr;
  int32_t length = 0;
  bool owned = false;
  if (GetEnteredText(check->entryArea, check->entryFilter, &text, &length, &owned) != 0) {
    check->accepted = 0;  // no room for the text: nothing is stored
    return;
  }
  if (!check->checksOff) {
    uint8_t first[256];
    EnteredTextPrefix(text, length, first);
    CheckTextChoiceLists(check, first);
    if (check->accepted) CollapseSelectionAfterCheck(check);
  }
  TaggedValue old{};
  // Without the field's old block the new one cannot replace it: refused.
  if (check->accepted && GetFieldValue(table, record, field, &old) != 0) check->accepted = 0;
  if (check->accepted) {
    // The record keeps layer handles (it frees them with the layer), so the
    // copy is one too.
    Handle copy = nullptr;
    if (length > 0) {
      copy = AllocHandle(length);
      if (copy != nullptr) std::memcpy(*copy, *text, size_t(length));
    }
    if (length > 0 && copy == nullptr) {
      check->accepted = 0;
    } else {
      TaggedValue value{};
      value.tag = kTagText;
      SetValueTextLength(&value, uint16_t(length));
      SetValueTextHandle(&value, copy);
      if (SetFieldValue(table, record, field, &value) == 0) {
        // The record took the copy and let go of its old block: ours to free.
        Handle previous = old.tag == kTagText ? ValueTextHandle(&old) : nullptr;
        if (previous != nullptr && previous != copy) FreeHandle(previous);
      } else {
        if (copy != nullptr) FreeHandle(copy);
        check->accepted = 0;
      }
    }
  }
  if (owned && text != nullptr) FreeHandle(text);
}

// The entered text of a field or variable of a type other than text: the
// raw text for dates and times, else what GetEnteredText gives, cut to 80.
bool EnteredCharacters(EntryCheck* check, bool raw, StringPtr entered) {
  entered[0] = 0;
  if (check->entryArea == nullptr) return true;
  if (raw) {
    EnteredTextPrefix(TextEditTextHandle(check->entryArea), EntryAreaLength(check->entryArea), entered);
    return true;
  }
  Handle text = nullptr;
  int32_t length = 0;
  bool owned = false;
  if (GetEnteredText(check->entryArea, check->entryFilter, &text, &length, &owned) != 0) return false;
  EnteredTextPrefix(text, length, entered);
  if (owned && text != nullptr) FreeHandle(text);
  return true;
}

// Appends the wildcard to the alpha field's value and stores it; *kept
// receives the value read (empty when it was), *added whether the wildcard
// was added. Answers the field's read or write error.
OSErr AddWildcard(Handle table, RecordBuffer* record, int16_t field, StringPtr kept, bool* added) {
  TaggedValue value{};
  kept[0] = 0;
  *added = false;
  if (OSErr err = GetFieldValue(table, record, field, &value)) return err;
  if (value.tag != kTagAlpha) return 0;
  StringPtr text = ValueString(&value);
  std::memcpy(kept, text, size_t(text[0]) + 1);
  if (text[0] > 0) {
    const uint8_t wildcard = DoubleByteSystem ? WildcardChar : uint8_t('@');
    bool endsWithIt = text[text[0]] == wildcard;
    if (endsWithIt && DoubleByteSystem)
      endsWithIt = ByteKindInScript(text + 1, text[0] - 1, kSystemScript) == kByteSingle;
    if (!endsWithIt && text[0] < kEnteredTextMax) {
      text[++text[0]] = wildcard;
      *added = true;
    }
  }
  SetValueStringLength(&value, text[0]);
  OSErr err = SetFieldValue(table, record, field, &value);
  if (err) *added = false;
  return err;
}

// The related records and the form brought up to date after a field entry.
void LookUpRelatedRecords(const FieldEntryCall& call, EntryCheck* check, int16_t field, uint8_t type) {
  const uint16_t flags = uint16_t(FieldGet16(call.fieldTable, field, kFieldFlags));
  const int16_t related = FieldGet16(call.fieldTable, field, kFieldRelatedTable);
  const bool lookup = (((flags & kLookupOneFlag) != 0 || ManyToOneAutomatic()) && related > 0) ||
                      (flags & kLookupManyFlag) != 0 || OneToManyAutomatic();
  if (!lookup) return;
  uint8_t kept[256] = {0};
  bool added = false;
  const uint16_t options = uint16_t(FieldGet16(call.fieldTable, field, kFieldRelationOptions));
  const bool wildcard = (options & kFieldWildcardLookup) != 0 && type == kFieldAlpha && related > 0;
  // A value the wildcard could not join is looked up as entered, and the
  // entry refused: the field may not hold what was typed.
  if (wildcard && AddWildcard(call.fieldTable, call.fieldRecord, field, kept, &added) != 0) check->accepted = 0;

  BeginEventLevel(call.pageObjects, call.formTable, call.formRecord);
  NoteLastChangedField(call.fieldTable, call.fieldRecord, field);
  SetOKValue(1);
  // A failed look-up sets OK to 0, which refuses the entry below.
  (void)GotoRecord(kKeepRecord, call.fieldTableNumber, 1, 1);
  if (CurrentLanguageState()->okValue == 0) check->accepted = 0;
  if (wildcard && added) {
    // Nothing found with the wildcard: the value goes back to what was
    // entered (a wildcard the user typed stays).
    const TableState* state = CurrentTableState(related);
    if (state != nullptr && state->recordCount == 0) {
      TaggedValue value{};
      value.tag = kTagAlpha;
      SetValueStringLength(&value, kept[0]);
      std::memcpy(ValueString(&value), kept, size_t(kept[0]) + 1);
      // The field keeps the wildcard: the entry is not the value entered.
      if (SetFieldValue(call.fieldTable, call.fieldRecord, field, &value) != 0) check->accepted = 0;
    }
  }
  ClipToDisplayedForm(call.window);
  RefreshFormValues(call.window, call.pageObjects, call.formTable, call.formRecord, check->object,
                    reinterpret_cast<Handle>(check->entryArea), call.formTableNumber);
}

// Converts and checks the entered text of a field of a type other than
// text; fills the value to store. The accepted flag tells the outcome.
void ConvertFieldText(EntryCheck* check, Handle table, int16_t field, uint8_t type, StringPtr entered,
                      TaggedValue* value) {
  const bool checks = !check->checksOff;
  switch (type) {
    case kFieldAlpha: {
      if (checks) CheckTextChoiceLists(check, entered);
      if (check->accepted) CollapseSelectionAfterCheck(check);
      // A declared length outside 1 to 80 holds 80, as the record does.
      const int16_t declared = FieldGet16(table, field, kFieldAlphaLength);
      PStrTruncate(entered, declared >= 1 && declared <= kEnteredTextMax ? declared : int16_t(kEnteredTextMax));
      value->tag = kTagAlpha;
      SetValueStringLength(value, entered[0]);
      std::memcpy(ValueString(value), entered, size_t(entered[0]) + 1);
      break;
    }
    case kFieldReal:
    case kFieldInteger64: {
      const double number = CheckedRealEntry(check, entered);
      if (type == kFieldReal) {
        value->tag = kTagReal;
        SetValueReal(value, number);
      } else {
        // The 8-byte work value starts at zero; its text conversion leaves it.
        EightByteNumber work{0, 0};
        TextToEightByte(entered, &work);
        value->tag = kTagEightByte;
        SetValueEightByteLow(value, work.low);
        SetValueEightByteHigh(value, work.high);
      }
      break;
    }
    case kFieldInteger:
    case kFieldLongint: {
      double number = 0;
      TextToReal(entered, &number, 0);
      const bool fits = type == kFieldInteger ? FitsInInteger(number) : FitsInLongint(number);
      if (checks && !fits)
        RefuseEntry(check, kNumberMessagesList, type == kFieldInteger ? kIntegerRangeItem : kLongintRangeItem,
                    nullptr);
      else if (checks) CheckNumberBounds(check, number);
      const int32_t whole = RealToLong(&number);
      if (type == kFieldInteger) {
        value->tag = kTagInteger;
        SetValueInteger(value, int16_t(whole));
      } else {
        value->tag = kTagLongint;
        SetValueLongint(value, whole);
      }
      break;
    }
    case kFieldDate:
      TakeDateEntry(check, entered, value);
      break;
    case kFieldTime:
      TakeTimeEntry(check, entered, value);
      break;
    default:
      break;
  }
}

uint8_t CheckFieldObject(const FieldEntryCall& call, EntryCheck* check) {
  if (call.fieldTable == nullptr || call.fieldRecord == nullptr ||
      HandleByteSize(check->object) < int32_t(sizeof(FieldObject)))
    return 1;
  const int16_t field = ObjectAs<FieldObject>(check->object)->fieldNumber;
  if (field < 1 || field > DescriptorFieldCount(call.fieldTable)) return 1;
  const uint8_t type = FieldTypeOf(call.fieldTable, field);
  if (!HandledFieldType(type)) return 1;
  if (type == kFieldText) {
    CheckTextField(check, call.fieldTable, call.fieldRecord, field);
    return check->accepted;
  }
  if (type == kFieldAlpha) CollapseSelectionBeforeCheck(check);
  uint8_t entered[256];
  if (!EnteredCharacters(check, type == kFieldDate || type == kFieldTime, entered)) {
    check->accepted = 0;  // no room for the entered text
    return 0;
  }
  TaggedValue value{};
  value.tag = kTagUndefined;
  ConvertFieldText(check, call.fieldTable, field, type, entered, &value);
  if (check->accepted) {
    SearchKey key{};
    if (SearchKeyFromValue(type, &value, &key) == 0)
      CheckUniqueValue(check, call.fieldTable, call.fieldTableNumber, field, key, call.recordNumber,
                       call.fieldRecord);
  }
  if (check->accepted && SetFieldValue(call.fieldTable, call.fieldRecord, field, &value) != 0) check->accepted = 0;
  // The look-up runs after a refusal too, on the unchanged value.
  if (!check->checksOff) LookUpRelatedRecords(call, check, field, type);
  return check->accepted;
}

}  // namespace

double CheckedRealEntry(EntryCheck* check, ConstStringPtr entered) {
  double number = 0;
  TextToReal(entered, &number, 0);
  if (check->checksOff) return number;
  if (!IsValidReal(number)) RefuseEntry(check, kNumberMessagesList, kNotANumberItem, nullptr);
  else CheckNumberBounds(check, number);
  return number;
}

void TakeDateEntry(EntryCheck* check, ConstStringPtr entered, TaggedValue* value) {
  DateRec date{};
  TextToDate(entered, &date);
  if (!check->checksOff) {
    if (!IsValidDate(&date)) RefuseEntry(check, kDateMessagesList, kNotADateItem, nullptr);
    else CheckDateBounds(check, date);
  }
  value->tag = kTagDate;
  SetValueDate(value, date);
}

void TakeTimeEntry(EntryCheck* check, ConstStringPtr entered, TaggedValue* value) {
  int32_t seconds = 0;
  TextToTime(entered, &seconds);
  if (!check->checksOff) {
    if (TimeParseValid == 0) RefuseEntry(check, kTimeMessagesList, kNotATimeItem, nullptr);
    else CheckTimeBounds(check, seconds);
  }
  value->tag = kTagTime;
  SetValueTime(value, seconds);
}

uint8_t CheckEnteredValue(Handle pageObjects, Handle fieldTable, Handle formTable, RecordBuffer* fieldRecord,
                          RecordBuffer* formRecord, Handle object, uint8_t checksOff, int32_t recordNumber,
                          int16_t fieldTableNumber, int16_t formTableNumber, TextEditRecord* entryArea,
                          Handle entryFilter, uint8_t movingOn, FormWindow* window) {
  if (object == nullptr || *object == nullptr || HandleByteSize(object) < int32_t(sizeof(FormObjectHead))) return 1;
  EntryCheck check{};
  check.object = object;
  check.entryArea = entryArea;
  check.entryFilter = entryFilter;
  check.checksOff = checksOff;
  check.accepted = 1;
  const uint8_t kind = ObjectHead(object)->kind;
  if (kind == kObjField) {
    if (HandleByteSize(object) < int32_t(sizeof(FieldObject))) return 1;
    check.options = HandleFromBits(ObjectAs<FieldObject>(object)->options);
    FieldEntryCall call{pageObjects, fieldTable, formTable, fieldRecord, formRecord, recordNumber,
                        fieldTableNumber, formTableNumber, window};
    return CheckFieldObject(call, &check);
  }
  if (kind == kObjVariable) {
    if (HandleByteSize(object) < int32_t(sizeof(VariableObject))) return 1;
    check.options = HandleFromBits(ObjectAs<VariableObject>(object)->options);
    if (IsPluginAreaObject(object)) return CheckPluginAreaEntry(&check, movingOn, window);
    return CheckActiveObject(&check);
  }
  return 1;
}
