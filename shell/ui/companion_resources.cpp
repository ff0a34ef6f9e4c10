#include "shell/ui/companion_resources.h"

#include "foundation/foundation.h"

ResType CompanionResourceType(int16_t ownerId) {
  return (ResType('F') << 24) | (ResType('i') << 16) | ResType(uint16_t(ownerId));
}

Handle GetCompanionResource(Handle owner, int16_t item) {
  if (!owner) return nullptr;
  int16_t id = 0;
  ResType type = 0;
  RFGetResInfo(owner, &id, &type);
  if (type == 0) return nullptr;  // a handle that is no resource has no companions
  return RFGetResource(CompanionResourceType(id), item, false);
}
