#include "plugins/host/loader/chart_package.h"

Handle ChartPackageData = nullptr;
