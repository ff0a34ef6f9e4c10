#include "plugins/host/loader/chart_package.h"

Handle ChartPackageData = nullptr;

void ChartAreaEntry(int16_t selector, void*, Handle* data, intptr_t*) {
  if (selector == kPackTeardown && data != nullptr) *data = nullptr;
}
