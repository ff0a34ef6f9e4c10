/*
 * Gives native menu items their command identifiers and finds the menu and item again through one
 * program-wide table of pointers. Constructing a registration places it in the first empty slot
 * and destroying it empties that slot, so the table follows the objects' lifetimes. The table and
 * the hint for the next free slot are shared by the functions here and have to change together.
 */
#include "framework/controls/menus/vmenu_registration.h"

#include <algorithm>
#include <vector>

#include "framework/controls/menus/native_menu_bridge.h"

namespace {

// Slot i holds identifier i + 1.
std::vector<VMenuRegistration*>* gRegistry = nullptr;
// No slot below this one is empty: the search for a free slot starts here.
size_t gFirstFree = 0;
// System commands (WM_SYSCOMMAND identifiers) begin here.
constexpr uint32_t kFirstSystemIdentifier = 0xF000;

std::vector<VMenuRegistration*>& Registry() {
  if (!gRegistry) gRegistry = new std::vector<VMenuRegistration*>();
  return *gRegistry;
}

}  // namespace

VMenuRegistration::VMenuRegistration(VMenuBase* menu, int16_t item) : menu_(menu), item_(item) {
  std::vector<VMenuRegistration*>& slots = Registry();
  size_t at = gFirstFree;
  while (at < slots.size() && slots[at]) ++at;
  gFirstFree = at;
  // Index 0xEFFE is the last one usable, giving identifier 0xEFFF; the next would give 0xF000. The
  // limit also keeps the cast to 16 bits exact.
  if (at + 1 >= kFirstSystemIdentifier) return;  // no identifier left: never found
  if (at == slots.size()) slots.push_back(this);
  else slots[at] = this;
  identifier_ = uint16_t(at + 1);
}

uint16_t VMenuRegistration::Register(VMenuBase* menu, int16_t item) {
  auto* registration = new VMenuRegistration(menu, item);
  const uint16_t identifier = registration->GetIdentifier();
  if (identifier == 0) delete registration;
  return identifier;
}

VMenuRegistration::~VMenuRegistration() {
  // A registration that got no slot has identifier 0 and must not touch the table.
  if (gRegistry && identifier_ > 0 && identifier_ <= gRegistry->size() &&
      (*gRegistry)[identifier_ - 1] == this) {
    (*gRegistry)[identifier_ - 1] = nullptr;
    gFirstFree = std::min<size_t>(gFirstFree, identifier_ - 1);
  }
}

VMenuRegistration* VMenuRegistration::FindRegistration(uint32_t identifier) {
  if (!gRegistry || identifier < 1 || identifier > gRegistry->size()) return nullptr;
  return (*gRegistry)[identifier - 1];
}

void VMenuRegistration::RemoveRegistrations(VMenuBase* menu) {
  if (!gRegistry) return;
  for (size_t at = 0; at < gRegistry->size(); ++at) {
    VMenuRegistration*& slot = (*gRegistry)[at];
    if (slot && slot->menu_ == menu) {
      VMenuRegistration* gone = slot;
      // Emptied before the delete, so the destructor finds no match; the hint is therefore lowered
      // here.
      slot = nullptr;
      gFirstFree = std::min(gFirstFree, at);
      delete gone;
    }
  }
}

void CreateMenuRegistry() { Registry(); }

void FreeMenuRegistry() {
  if (!gRegistry) return;
  std::vector<VMenuRegistration*>* slots = gRegistry;
  gRegistry = nullptr;  // the destructors find no slot to empty
  gFirstFree = 0;
  for (VMenuRegistration* r : *slots) delete r;
  delete slots;
}

int32_t MenuRegistrationCount() {
  int32_t n = 0;
  if (gRegistry)
    for (VMenuRegistration* r : *gRegistry) n += r != nullptr;
  return n;
}

VMenuItemData::~VMenuItemData() { ForgetMenuItemData(this); }
