#include "network/requests/login_services.h"

namespace {

const LoginServices kAbsent = {};
const LoginServices* installed = &kAbsent;

}  // namespace

void InstallLoginServices(const LoginServices* services) { installed = services ? services : &kAbsent; }

const LoginServices& InstalledLoginServices() { return *installed; }
