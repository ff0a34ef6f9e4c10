/*
 * Holds the one table through which the dialog reaches other parts; installing null leaves an
 * empty table, so callers test single entries, never the table.
 */
#include "shell/properties/properties_services.h"
#include "platform/base/install_slots.h"

namespace {
PropertiesServices installed{};
}  // namespace

static InstallSlot propertiesServicesSlot("InstallPropertiesServices", SlotNeed::kRequired);
void InstallPropertiesServices(const PropertiesServices* services) {
  propertiesServicesSlot.Fill(services != nullptr);
  installed = services ? *services : PropertiesServices{};
}

const PropertiesServices& PropertiesServicesInUse() { return installed; }
