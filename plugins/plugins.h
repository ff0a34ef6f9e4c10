// The plug-in host as the layers above it use it: the numbers of the
// built-in packages and the registration of their entry routines. A
// built-in package's entry has the form of a plug-in's (`QuzenPackProc`)
// and sees the host as a plug-in does (host/loader/pack_init_block.h, the
// other header the layers above may include). Code above the plug-in host
// includes only these two (the program's composition, which installs the
// host, and the tests reach further).
#pragma once

#include <cstdint>

#include "plugins/host/loader/pack_init_block.h"

constexpr int16_t kChartPackageId = 14500;
constexpr int16_t kQuickReportPackageId = 14900;
constexpr int16_t kOleToolsPackageId = 14950;
constexpr int16_t kBackupPackageId = 10760;

// The entry routines of the chart, OLE tools and quick-report packages,
// installed by their owners before loading; a null entry keeps the host's
// empty one. The chart's is required of the program.
void SetBuiltInPackageEntry(int16_t packageId, QuzenPackProc entry);

// Used by the quick-report editor and its dialogs.
#include "plugins/host/loader/area_events.h"
