/*
 * Decides from the event mask stored in a form object whether a method runs for an event, and
 * finds a subform's detail form by name. Events 0 and 2 pass before a mask is read; the others are
 * settled by testing a bit. Handles are measured first, and one too short for its kind counts as
 * having no events.
 */
#include "forms/runtime/form_events.h"

#include <cstddef>
#include <cstring>

#include "engine/engine.h"
#include "forms/model/form_object.h"
#include "foundation/text/name_compare.h"
#include "platform/mem/handles.h"

uint32_t ObjectEventMask(Handle object) {
  if (!object || !*object || HandleByteSize(object) < int32_t(sizeof(FormObjectHead))) return 0;
  FormObjectHead head;
  std::memcpy(&head, *object, sizeof head);
  uint32_t mask = 0;
  auto read = [&](size_t offset, size_t recordSize) {
    // The mask keeps its 0 when the record is shorter than its kind demands, so every bit tested
    // later is clear.
    if (HandleByteSize(object) >= int32_t(recordSize)) std::memcpy(&mask, *object + offset, sizeof mask);
  };
  switch (head.kind) {
    case 1: read(offsetof(FieldObject, eventMask), sizeof(FieldObject)); break;
    case 9: read(offsetof(VariableObject, eventMask), sizeof(VariableObject)); break;
    // A header only has to reach through its four mask bytes, so one shorter than a full
    // FormHeader still answers.
    case 17: read(offsetof(FormHeader, eventMask), offsetof(FormHeader, eventMask) + 4); break;
    default: break;
  }
  return mask;
}

namespace {

constexpr int16_t kDoubleClickEvent = 13;
constexpr int16_t kClickEvent = 4;

// The & 31 keeps the shift within 32 bits; event 33, for example, tests bit 1.
bool MaskHas(uint32_t mask, int16_t event) { return (mask & (uint32_t(1) << (uint16_t(event) & 31))) != 0; }

}  // namespace

bool ObjectHasEvent(Handle object, int16_t event, int16_t* effective) {
  if (effective) *effective = event;
  if (event == 0 || event == 2) return true;
  const uint32_t mask = ObjectEventMask(object);
  if (event == kDoubleClickEvent && !MaskHas(mask, event)) {
    // A double click falls back to the click, and is reported as one.
    if (effective) *effective = kClickEvent;
    return MaskHas(mask, kClickEvent);
  }
  return MaskHas(mask, event);
}

bool FormHasEvent(Handle objects, int16_t event) {
  if (event == 0 || event == 2) return true;
  if (!objects || !*objects || HandleByteSize(objects) < int32_t(sizeof(FormObjectHead))) return false;
  if (ObjectHead(objects)->kind != kObjFormHeader) return true;
  if (HandleByteSize(objects) < int32_t(offsetof(FormHeader, eventsOff) + 1)) return false;
  const FormHeader* header = ObjectAs<FormHeader>(objects);
  if (header->eventsOff) return false;
  return MaskHas(header->eventMask, event) || (event == kDoubleClickEvent && MaskHas(header->eventMask, kClickEvent));
}

int16_t FindSubformByName(Handle subformObject, int16_t fallback, Handle formList) {
  if (!subformObject || !*subformObject ||
      HandleByteSize(subformObject) < int32_t(sizeof(SubformObject)))
    return fallback;
  Str31 wanted;
  std::memcpy(wanted, *subformObject + offsetof(SubformObject, listFormName), sizeof wanted);
  // A Str31 has room for 31 characters after its length byte, so a larger stored length would send
  // the comparison past the buffer.
  if (wanted[0] > 31) wanted[0] = 31;
  const int16_t count = FormListCount(formList);
  for (int16_t n = 1; n <= count; ++n) {
    FormListEntry entry;
    if (GetFormListEntry(formList, n, &entry) && NameCompare(entry.name, wanted) == 0) return n;
  }
  return fallback;
}
