// The chart area package: its entry is the host's built-in package 14500,
// and the language's chart commands and the shell's chart reset call it
// directly, with the host's copy of its data handle.
#include "chart/chart_entry.h"
#include "commands/charts/chart_commands.h"
#include "plugins/host/loader/chart_package.h"
#include "plugins/host/loader/package_loader.h"
#include "shell/ui/chart_helpers.h"
#include "shell/wiring/wiring_parts.h"

void WireChart() {
  SetBuiltInPackageEntry(kChartPackageId, ChartAreaEntry);
  InstallChartArea(ChartAreaEntry, &ChartPackageData);
  InstallChartPackageEntry(ChartAreaEntry, &ChartPackageData);
}
