// The chart area package (id 14500) as the host sees it: the chart engine's
// copy of the package's data handle, which the host refreshes after every
// call of the package. The package's entry comes from the chart engine
// through SetBuiltInPackageEntry.
#pragma once

#include "platform/base/types.h"

extern Handle ChartPackageData;
