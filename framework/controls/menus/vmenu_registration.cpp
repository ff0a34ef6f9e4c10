#include "framework/controls/menus/vmenu_registration.h"

#include <vector>

#include "framework/controls/menus/native_menu_bridge.h"

namespace {

// Slot i holds identifier i + 1.
std::vector<VMenuRegistration*>* gRegistry = nullptr;
// System commands (WM_SYSCOMMAND identifiers) begin here.
constexpr uint32_t kFirstSystemIdentifier = 0xF000;

std::vector<VMenuRegistration*>& Registry() {
  if (!gRegistry) gRegistry = new std::vector<VMenuRegistration*>();
  return *gRegistry;
}

}  // namespace

VMenuRegistration::VMenuRegistration(VMenuBase* menu, int16_t item) : menu_(menu), item_(item) {
  std::vector<VMenuRegistration*>& slots = Registry();
  size_t at = 0;
  while (at < slots.size() && slots[at]) ++at;
  if (at + 1 >= kFirstSystemIdentifier) return;  // no identifier left: never found
  if (at == slots.size()) slots.push_back(this);
  else slots[at] = this;
  identifier_ = uint16_t(at + 1);
}

VMenuRegistration::~VMenuRegistration() {
  if (gRegistry && identifier_ > 0 && identifier_ <= gRegistry->size() &&
      (*gRegistry)[identifier_ - 1] == this)
    (*gRegistry)[identifier_ - 1] = nullptr;
}

VMenuRegistration* VMenuRegistration::FindRegistration(uint32_t identifier) {
  if (!gRegistry || identifier < 1 || identifier > gRegistry->size()) return nullptr;
  return (*gRegistry)[identifier - 1];
}

void VMenuRegistration::RemoveRegistrations(VMenuBase* menu) {
  if (!gRegistry) return;
  for (VMenuRegistration*& slot : *gRegistry) {
    if (slot && slot->menu_ == menu) {
      VMenuRegistration* gone = slot;
      slot = nullptr;
      delete gone;
    }
  }
}

void CreateMenuRegistry() { Registry(); }

void FreeMenuRegistry() {
  if (!gRegistry) return;
  std::vector<VMenuRegistration*>* slots = gRegistry;
  gRegistry = nullptr;  // the destructors find no slot to empty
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
