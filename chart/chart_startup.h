// The chart package's start-up: the host and memory checks, then the
// defaults of the globals, the menus and the tool slots.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"

constexpr int16_t kChartHostTooOld = 3;
constexpr int16_t kChartMemoryShort = 4;
constexpr int16_t kChartOldestHost = 1317;
constexpr int32_t kChartMemoryNeeded = 0x80000;  // bytes

// 0 when started, 3 for a host below version 1317, 4 below 512 KiB free.
int16_t ChartPackageStart(ChartDocument* defaultDocument);
// 'DPRF' and 'MSTL' 14500 (with their defaults), the off-screen port.
void LoadChartPreferences();
void ChartDefaults();
void ChartMenusStart();
void UpdateColourMenus();
void ChartToolSlotsStart();
