// The lists of list objects: text arrays filled from an object's text list
// or from a choice list, hierarchical lists built from a choice list, and
// the list fields of an active object by role (form_variables.h).
#include <algorithm>
#include <cstring>

#include "forms/drawing/active_object_fields.h"
#include "forms/lists/choice_list.h"
#include "forms/lists/hlist.h"
#include "forms/loadvars/form_variables.h"
#include "forms/loadvars/form_variables_internal.h"
#include "forms/loadvars/object_value_access.h"
#include "forms/model/form_object.h"
#include "forms/model/object_options.h"
#include "foundation/memory/variable_ref.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {

// Calls `take` with each text of a text list, each checked against the
// bytes that are there: a count beyond them keeps the texts that fit.
// Answers how many there were.
template <typename Take>
int16_t ForEachListText(Handle list, Take take) {
  if (!list || !*list || HandleByteSize(list) < 2) return 0;
  int16_t count = 0;
  std::memcpy(&count, *list, sizeof count);
  int32_t at = 2;
  int16_t found = 0;
  for (int16_t i = 0; i < count; ++i) {
    const int32_t size = HandleByteSize(list);
    // Read again each time: the handle's data may move between calls.
    const auto* bytes = reinterpret_cast<const uint8_t*>(*list);
    if (at >= size || at + 1 + bytes[at] > size) break;
    Str255 text;
    std::memcpy(text, bytes + at, size_t(bytes[at]) + 1);
    at += 1 + text[0];
    take(text);
    ++found;
  }
  return found;
}

bool FillCondition(const TaggedValue& value) {
  const bool undefined = value.tag == kTagUndefined;
  return (undefined || !ProcessVariablesSwapped()) &&
         (!CompiledModeRunning() || undefined || value.tag == kTagTextArray);
}

// A current element below 0 (never one the language makes) counts as 0.
int16_t WantedElement(const TaggedValue& value) {
  return value.tag == kTagTextArray ? std::max<int16_t>(ValueArrayCurrent(&value), 0) : int16_t(1);
}

bool IsDropDownType(uint8_t type) { return type == 21 || type == 26; }

void FillFromTextList(Handle object, Handle list) {
  TaggedValue value;
  GetObjectVariable(object, &value);
  if (!FillCondition(value)) return;
  const int16_t wanted = WantedElement(value);
  ClearValue(&value);
  InitTextArray(&value);
  const int16_t count = ForEachListText(list, [&](ConstStringPtr text) { ValueArrayAppendText(&value, text); });
  SetValueArrayCurrent(&value, wanted <= count ? wanted : int16_t(0));
  SetObjectVariable(object, &value);
}

void FillFromChoiceList(Handle object, uint8_t type) {
  const int16_t choice = ObjectChoiceList(object);
  if (choice == 0 || choice == -1) return;
  TaggedValue value;
  GetObjectVariable(object, &value);
  if (!FillCondition(value)) return;
  HList temporary;
  HListInit(&temporary, 0, 255);
  if (HListLoadChoiceList(choice, &temporary, false) == 0) {
    int16_t wanted = WantedElement(value);
    ClearValue(&value);
    InitTextArray(&value);
    int32_t count = 0;
    for (Handle item = temporary.firstItem; item; item = HandleFromBits(HItem(item)->next)) {
      if (ValueArrayAppendText(&value, HItem(item)->text) == 0) ++count;
    }
    if (wanted == 0 && IsDropDownType(type)) wanted = 1;
    if (wanted > count) wanted = int16_t(count);
    SetValueArrayCurrent(&value, wanted);
    SetObjectVariable(object, &value);
  }
  HListDispose(&temporary);
}

}  // namespace

bool ProcessVariablesSwapped() { return CurrentLanguageState()->variablesSwapped != 0; }

int16_t ObjectChoiceList(Handle object) {
  if (!IsActiveObject(object)) return 0;
  Handle options = HandleFromBits(ActiveData(object)->options);
  if (!options || !*options || HandleByteSize(options) < int32_t(sizeof(ObjectOptions))) return 0;
  return reinterpret_cast<const ObjectOptions*>(*options)->choiceList;
}

bool IsListFillType(uint8_t type) {
  return type == 5 || type == 6 || type == 16 || type == 21 || type == 25 || type == 26;
}

HList* ObjectShownList(Handle object) {
  if (!IsActiveObject(object) || PluginAreaKind(object) != 0) return nullptr;
  // A method may clear the list while the form still shows it: a list that
  // is gone is no list (the next refresh shows the variable's new one).
  auto* list = reinterpret_cast<HList*>(static_cast<uintptr_t>(ActiveData(object)->areaObject));
  return HListIsLive(list) ? list : nullptr;
}

void SetObjectShownList(Handle object, HList* list) {
  if (!IsActiveObject(object) || PluginAreaKind(object) != 0) return;
  ActiveData(object)->areaObject = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(list));
}

HList* ObjectOwnList(Handle object) {
  if (!IsActiveObject(object)) return nullptr;
  return reinterpret_cast<HList*>(static_cast<uintptr_t>(ActiveData(object)->styleHelper));
}

void SetObjectOwnList(Handle object, HList* list) {
  if (IsActiveObject(object)) ActiveData(object)->styleHelper = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(list));
}

Handle ObjectTextList(Handle object) {
  if (!IsActiveObject(object)) return nullptr;
  return HandleFromBits(ActiveData(object)->defaultStyle);
}

void FillListFromChoiceList(Handle object) {
  if (!IsActiveObject(object)) return;
  const uint8_t type = ActiveData(object)->displayType;
  if (!IsListFillType(type)) return;
  Handle list = ObjectTextList(object);
  if (ForEachListText(list, [](ConstStringPtr) {}) > 0) {
    FillFromTextList(object, list);
    return;
  }
  if (type != 16) FillFromChoiceList(object, type);
}

void PrepareHListObject(Handle object) {
  if (!IsActiveObject(object)) return;
  const uint8_t type = ActiveData(object)->displayType;
  if (type != 16 && type != 23 && type != 24) return;
  const int16_t choice = ObjectChoiceList(object);
  if (choice == 0 || choice == -1) return;
  ObjectValueAccessor accessor(object, nullptr);
  TaggedValue value;
  if (accessor.ReadObjectValue(&value) && ProcessVariablesSwapped()) return;
  HList* list = ObjectOwnList(object);
  if (!HListIsLive(list)) {
    // A stale pointer is no longer ours to free: whoever disposed the list
    // released it.
    list = new HList;
    HListInit(list, 0, 31);
    list->doubleClickExpands = 1;
    list->doubleClickEdits = 0;
    // A choice list that cannot be loaded leaves the variable as it was and
    // the object without a list.
    if (HListLoadChoiceList(choice, list, false) != 0) {
      HListDispose(list);
      delete list;
      SetObjectOwnList(object, nullptr);
      return;
    }
    SetObjectOwnList(object, list);
  }
  accessor.WriteObjectLongint(int32_t(list->token));
}

void FillObjectLists(Handle first) {
  for (Handle o = first; o && *o; o = HandleFromBits(ObjectHead(o)->next)) {
    if (!IsActiveObject(o)) continue;
    const uint8_t type = ActiveData(o)->displayType;
    if (IsListFillType(type)) FillListFromChoiceList(o);
    if (type == 16 || type == 23 || type == 24) PrepareHListObject(o);
  }
}
