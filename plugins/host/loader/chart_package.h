// The chart area package (id 14500) as the host sees it: its entry routine
// and the chart engine's copy of the package's data handle. Until the chart
// engine exists the entry serves no selector: notices keep their preset -1
// answer and commands do nothing; the teardown clears the data slot.
#pragma once

#include "plugins/host/loader/pack_init_block.h"

extern Handle ChartPackageData;

void ChartAreaEntry(int16_t selector, void* block, Handle* data, intptr_t* result);
