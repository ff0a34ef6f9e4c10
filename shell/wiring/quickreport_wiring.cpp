// Quick reports: the built-in package 14900's entry, registered with the
// plug-in host before the packages load.
#include "quickreport/package/quick_report_package.h"
#include "shell/wiring/wiring_parts.h"

void WireQuickReports() { InstallQuickReportPackage(); }
