// The checks of active objects: variables of the language, hierarchical
// lists, and the leave and enter events of plug-in areas.
#include <cstring>

#include "forms/checks/entry_check_parts.h"
#include "forms/lists/hlist.h"
#include "forms/lists/hlist_display.h"
#include "forms/model/form_object.h"
#include "forms/refresh/value_refresh.h"
#include "forms/runtime/current_form_event.h"
#include "forms/runtime/form_values.h"
#include "foundation/text/date_text.h"
#include "foundation/text/eight_byte_number.h"
#include "foundation/text/real_text.h"
#include "foundation/text/time_text.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {

constexpr uint8_t kHierarchicalListType = 23;
// Area events of a plug-in area's entry.
constexpr int16_t kAreaEventEnter = 21;
constexpr int16_t kAreaEventLeave = 22;
constexpr int16_t kAreaEventMovingOn = 41;

VariableTable* TableOf(const VariableObject* v) {
  return v->interprocess != 0 ? &InterprocessVariables : ProcessVariableTable();
}

// The text of an entry as a text value (a fixed-length string keeps its
// declared length); false when no room was found for it.
bool EnteredTextValue(EntryCheck* check, const TaggedValue& old, TaggedValue* value) {
  CollapseSelectionBeforeCheck(check);
  Handle text = nullptr;
  int32_t length = 0;
  bool owned = false;
  if (GetEnteredText(check->entryArea, check->entryFilter, &text, &length, &owned) != 0) return false;
  if (!check->checksOff) {
    uint8_t first[256];
    EnteredTextPrefix(text, length, first);
    CheckTextChoiceLists(check, first);
    if (check->accepted) CollapseSelectionAfterCheck(check);
  }
  bool made = true;
  if (check->accepted) {
    *value = TaggedValue{};
    if (old.tag == kTagFixedString) {
      value->tag = kTagFixedString;
      SetValueStringLength(value, ValueStringLength(&old));
    } else {
      value->tag = kTagUndefined;
    }
    SetValueTextBytes(value, length > 0 ? *text : nullptr, length);
    made = value->tag != kTagText || length == 0 || ValueTextHandle(value) != nullptr;
  }
  if (owned && text != nullptr) FreeHandle(text);
  return made;
}

// The entered text read by the longint rule (digits accumulate, every "-"
// toggles the sign, other characters are skipped) without a 32-bit wrap;
// a run of digits past any longint stops growing.
double WideLongintText(ConstStringPtr entered) {
  constexpr int64_t kBeyondLongint = int64_t(1) << 40;
  int64_t value = 0;
  bool negative = false;
  for (int i = 1; i <= entered[0]; ++i) {
    if (entered[i] >= '0' && entered[i] <= '9') {
      if (value < kBeyondLongint) value = value * 10 + (entered[i] - '0');
    } else if (entered[i] == '-') {
      negative = !negative;
    }
  }
  return double(negative ? -value : value);
}

// Converts the entered text by the variable's tag; false for a tag the
// check leaves alone.
bool ConvertVariableText(EntryCheck* check, const TaggedValue& old, TaggedValue* value) {
  const bool checks = !check->checksOff;
  const bool raw = old.tag == kTagDate || old.tag == kTagTime;
  uint8_t entered[256];
  Handle text = raw && check->entryArea ? TextEditTextHandle(check->entryArea) : nullptr;
  int32_t length = raw ? EntryAreaLength(check->entryArea) : 0;
  bool owned = false;
  if (!raw && GetEnteredText(check->entryArea, check->entryFilter, &text, &length, &owned) != 0) {
    check->accepted = 0;
    return true;
  }
  EnteredTextPrefix(text, length, entered);
  if (owned && text != nullptr) FreeHandle(text);
  *value = TaggedValue{};
  switch (old.tag) {
    case kTagReal: {
      const double number = CheckedRealEntry(check, entered);
      value->tag = kTagReal;
      SetValueReal(value, number);
      return true;
    }
    case kTagEightByte: {
      double number = 0;
      TextToReal(entered, &number, 0);
      EightByteNumber work{0, 0};
      TextToEightByte(entered, &work);
      if (checks) CheckNumberBounds(check, number);
      value->tag = kTagEightByte;
      SetValueEightByteLow(value, work.low);
      SetValueEightByteHigh(value, work.high);
      return true;
    }
    case kTagLongint: {
      // Read as PStrToLong reads it, but wide enough that the range check
      // sees the number typed rather than its low 32 bits.
      const double typed = WideLongintText(entered);
      const int32_t number = PStrToLong(entered);
      if (checks && !FitsInLongint(typed)) RefuseEntry(check, kNumberMessagesList, kLongintRangeItem, nullptr);
      else if (checks) CheckNumberBounds(check, number);
      value->tag = kTagLongint;
      SetValueLongint(value, number);
      return true;
    }
    case kTagDate:
      TakeDateEntry(check, entered, value);
      return true;
    case kTagTime:
      TakeTimeEntry(check, entered, value);
      return true;
    default:
      return false;
  }
}

// Sets the current form event to `event` (parameter 0 when moving on, 1
// when staying) and sends it to the plug-in area and its methods.
void SendAreaEntryEvent(FormWindow* window, Handle object, int16_t event, uint8_t movingOn) {
  CurrentFormEvent().eventCode = event;
  CurrentFormEvent().parameter = movingOn ? 0 : 1;
  CurrentFormEvent().secondParameter = 0;
  SendObjectEvent(window, object, kSendCurrentEvent);
}

}  // namespace

uint8_t CheckActiveObject(EntryCheck* check) {
  if (check->entryArea == nullptr) return 1;
  Handle object = check->object;
  if (ObjectAs<VariableObject>(object)->displayType == kHierarchicalListType) {
    HList* list = HListOfObject(object);
    if (list != nullptr) HListStoreEdit(list);
    return 1;
  }
  TaggedValue old;
  GetObjectValue(object, &old, nullptr, nullptr, nullptr, false);  // shares the variable's handles
  TaggedValue value{};
  switch (old.tag) {
    case kTagText:
    case kTagUndefined:
    case kTagBoolean:
    case kTagFixedString:
      if (!EnteredTextValue(check, old, &value)) return check->accepted = 0;
      break;
    default:
      if (!ConvertVariableText(check, old, &value)) return 1;  // other tags are left alone
      break;
  }
  if (!check->accepted) return 0;
  VariableObject* v = ObjectAs<VariableObject>(object);
  Str31 name;
  std::memcpy(name, v->variableName, sizeof name);
  if (name[0] > 31) name[0] = 31;
  if (!AssignVariableIn(TableOf(v), name, &value)) {
    ClearValue(&value);
    return check->accepted = 0;
  }
  // The variable holds the new value now; the old text is nobody's.
  if (old.tag == kTagText) ClearValue(&old);
  return 1;
}

uint8_t CheckPluginAreaEntry(EntryCheck* check, uint8_t movingOn, FormWindow* window) {
  Handle object = check->object;
  if (ObjectAs<VariableObject>(object)->areaEntered == 0) return 1;
  ClipToDisplayedForm(window);
  SendAreaEntryEvent(window, object, kAreaEventLeave, movingOn);
  ObjectAs<VariableObject>(object)->areaEntered = 0;
  if (CurrentFormEvent().parameter == kAreaRefusesEntry) return check->accepted = 0;
  if (movingOn) {
    SendAreaEntryEvent(window, object, kAreaEventMovingOn, movingOn);
  } else if (ObjectAs<VariableObject>(object)->areaEntered == 0) {
    SendAreaEntryEvent(window, object, kAreaEventEnter, movingOn);
    ObjectAs<VariableObject>(object)->areaEntered = 1;
  }
  return 1;
}

HList* HListOfObject(Handle object) {
  if (object == nullptr || *object == nullptr || ObjectHead(object)->kind != kObjVariable ||
      HandleByteSize(object) < int32_t(sizeof(VariableObject)))
    return nullptr;
  TaggedValue value;
  GetObjectValue(object, &value, nullptr, nullptr, nullptr, false);
  if (value.tag != kTagLongint && value.tag != kTagReal) return nullptr;
  HList* list = HListFromToken(uint32_t(ValueAsLong(&value)));
  if (list == nullptr || (list->ownerObject != nullptr && list->ownerObject != object)) return nullptr;
  list->ownerObject = object;
  return list;
}
