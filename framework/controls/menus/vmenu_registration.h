// The program-wide registry that gives each native menu item its command
// identifier and maps the identifier back to (menu, item), and the item-data
// holder that a self-drawn menu's single native item carries.
//
// A registration takes the first empty slot (identifiers count from 1), so
// identifiers freed when a native menu is destroyed are given again to the
// next one. Identifiers stay below the system commands (0xF000); when none is
// free a registration gets 0 and is never found: Register then deletes it.
//
// Ownership: the registry owns its registrations; RemoveRegistrations and
// FreeMenuRegistry delete them. A registration does not own its menu.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"

class VMenuBase;

class VMenuRegistration : public VObject {
 public:
  VMenuRegistration(VMenuBase* menu, int16_t item);
  ~VMenuRegistration() override;
  VMenuRegistration(const VMenuRegistration&) = delete;
  VMenuRegistration& operator=(const VMenuRegistration&) = delete;

  VMenuBase* GetMenu() const { return menu_; }
  int16_t GetItem() const { return item_; }
  uint16_t GetIdentifier() const { return identifier_; }

  // A registration of (menu, item) in the registry; answers its identifier,
  // or 0 when none was free (nothing is then kept).
  static uint16_t Register(VMenuBase* menu, int16_t item);
  // The registration of an identifier; null when empty or out of range.
  static VMenuRegistration* FindRegistration(uint32_t identifier);
  // Deletes every registration of the menu, emptying their slots.
  static void RemoveRegistrations(VMenuBase* menu);

 private:
  VMenuBase* menu_;
  int16_t item_;
  uint16_t identifier_ = 0;
};

// Made at the framework's start (and on first use), freed at its stop with
// every registration left.
void CreateMenuRegistry();
void FreeMenuRegistry();
// Registrations alive (tests check that native menus give theirs back).
int32_t MenuRegistrationCount();

// What a native menu item carries as its item data: the menu it stands for.
// A self-drawn menu's single native item carries one of these; the items of
// an item menu (VMenuItem) are the other kind, and IsItem tells them apart.
// A holder going away is forgotten by the window procedure's tracking.
class VMenuItemData : public VObject {
 public:
  explicit VMenuItemData(VMenuBase* menu) : menu_(menu) {}
  ~VMenuItemData() override;
  VMenuItemData(const VMenuItemData&) = delete;
  VMenuItemData& operator=(const VMenuItemData&) = delete;
  virtual bool IsItem() { return false; }
  VMenuBase* GetMenu() const { return menu_; }

 protected:
  VMenuBase* menu_;
};
