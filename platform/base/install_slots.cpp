/*
 * Gathers the install points as their constructors run and answers queries from a sorted copy. The
 * registry keeps bare pointers and nothing here removes one, so a slot must outlive every later
 * query.
 */
#include "platform/base/install_slots.h"

#include <algorithm>
#include <cstring>

namespace {

// Built on first use: the points register during static initialisation, in
// no order between units.
std::vector<const InstallSlot*>& Registry() {
  static std::vector<const InstallSlot*> slots;
  return slots;
}

}  // namespace

InstallSlot::InstallSlot(const char* name, SlotNeed need) : name_(name), need_(need) { Registry().push_back(this); }

std::vector<const InstallSlot*> InstallSlots() {
  std::vector<const InstallSlot*> slots = Registry();
  // Registration order can differ between builds; sorting by name makes the answer repeatable.
  std::sort(slots.begin(), slots.end(),
            [](const InstallSlot* a, const InstallSlot* b) { return std::strcmp(a->name(), b->name()) < 0; });
  return slots;
}

std::vector<std::string> EmptyRequiredSlots() {
  std::vector<std::string> empty;
  for (const InstallSlot* slot : InstallSlots())
    if (slot->need() == SlotNeed::kRequired && !slot->filled()) empty.emplace_back(slot->name());
  return empty;
}
