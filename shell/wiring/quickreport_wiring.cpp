// Quick reports: the built-in package 14900's entry, registered with the
// plug-in host before the packages load, and the host's package table for
// the editor's question whether package 13000 is there, and the language's
// quick-report commands.
#include "plugins/host/loader/package_tables.h"
#include "quickreport/commands/qr_language_commands.h"
#include "quickreport/package/quick_report_package.h"
#include "shell/wiring/wiring_parts.h"

namespace {

bool PackageEnabled(int16_t packageId) {
  const PackageRecord* record = PackageAt(PackageIndexByNumber(packageId));
  return record != nullptr && record->enabled != 0;
}

}  // namespace

void WireQuickReports() {
  SetQRPackageFinder(PackageEnabled);
  InstallQuickReportPackage();
  RegisterQuickReportLanguageCommands();  // after the command library is installed
}
