/*
 * Releases an attribute record that is marked as an own copy and carries only defaults, judging it
 * from a local copy of the handle's bytes.
 */
#include "foundation/memory/form_object_attributes.h"

#include <cstring>

#include "foundation/memory/mem_wrappers.h"
#include "platform/mem/handles.h"

namespace {

bool HoldsOnlyDefaults(const FormObjectAttributes& a) {
  for (int16_t n : a.numbers)
    if (n != kAttributeNumberDefault) return false;
  for (uint8_t f : a.flags)
    if (f != 0) return false;
  for (uint8_t s : a.styles)
    if (s != kAttributeStyleDefault) return false;
  for (const auto& text : a.texts)
    if (text[0] != 0) return false;
  return true;
}

}  // namespace

void FreeDefaultAttributes(Handle* record) {
  if (!record || !*record || !**record) return;
  if (HandleByteSize(*record) < int32_t(sizeof(FormObjectAttributes))) return;
  FormObjectAttributes a;
  std::memcpy(&a, **record, sizeof a);
  if (a.ownCopy && HoldsOnlyDefaults(a)) MemDisposeHandleVar(record);
}
