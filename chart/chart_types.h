// The chart types' services as the chart engine calls them. The types built
// so far install their handlers at start-up; the chart-making commands (26
// to 28 and 500) have their handlers, the other chart commands none yet.
// The remaining stand-ins keep the engine's calls in place and make no tool
// template.
#pragma once

#include <cstdint>

#include "chart/chart_dispatch.h"
#include "chart/engine/chart_create_commands.h"
#include "chart/engine/chart_object_commands.h"
#include "chart/engine/chart_settings_commands.h"
#include "chart/engine/chart_text_link_commands.h"
#include "chart/types/chart_3d_types.h"
#include "chart/types/chart_area.h"
#include "chart/types/chart_column.h"
#include "chart/types/chart_line.h"
#include "chart/types/chart_pie.h"
#include "chart/types/chart_picture.h"
#include "chart/types/chart_polar.h"
#include "chart/types/chart_xy.h"

// The chart types at package start: the types built so far install their
// handlers in the type table.
inline void ChartTypesStart(ChartDocument*) {
  InstallAreaChartType();
  InstallColumnChartType();
  InstallLineChartType();
  InstallPieChartType();
  InstallPictureChartType();
  InstallPolarChartType();
  InstallXYChartType();
  Install3DChartTypes();
}
// At the package's end: the types' handlers leave the type table.
inline void ChartTypesStop() {
  RemoveAreaChartType();
  RemoveColumnChartType();
  RemoveLineChartType();
  RemovePieChartType();
  RemovePictureChartType();
  RemovePolarChartType();
  RemoveXYChartType();
  Remove3DChartTypes();
}
// The handler of a chart-type command (26-55, 58-103, 108-121, 500); null
// for the commands not served yet.
inline ChartCommandHandler ChartTypeCommandHandler(int16_t command) {
  if (ChartCommandHandler h = ChartCreationCommandHandler(command)) return h;
  if (ChartCommandHandler h = ChartObjectCommandHandler(command)) return h;
  if (ChartCommandHandler h = ChartTextLinkCommandHandler(command)) return h;
  return ChartSettingsCommandHandler(command);
}
