#include "shell/properties/properties_services.h"

namespace {
PropertiesServices installed{};
}  // namespace

void InstallPropertiesServices(const PropertiesServices* services) {
  installed = services ? *services : PropertiesServices{};
}

const PropertiesServices& PropertiesServicesInUse() { return installed; }
