/*
 * Holds the installed table behind a pointer that is never null: installing null goes back to a
 * table of null routines, so callers test only routines.
 */
#include "network/requests/login_services.h"
#include "platform/base/install_slots.h"

namespace {

const LoginServices kAbsent = {};
const LoginServices* installed = &kAbsent;

}  // namespace

static InstallSlot loginServicesSlot("InstallLoginServices", SlotNeed::kRequired);
void InstallLoginServices(const LoginServices* services) {
  loginServicesSlot.Fill(services != nullptr);
  installed = services ? services : &kAbsent;
}

const LoginServices& InstalledLoginServices() { return *installed; }
