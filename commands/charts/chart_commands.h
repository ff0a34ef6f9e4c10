// The chart commands: GRAPH builds a chart in a form's chart area from
// variables or arrays, GRAPH SETTINGS sets the axes, grid and titles of the
// chart an area shows. Both are clients of the chart package, which they
// call through its entry as the language calls a plug-in's commands.
//
// The program installs the package's entry (the command library does not
// reach the plug-in host); without one every chart call answers 0.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// One call of a chart command: the arguments in order, each a language value
// (longints, reals, texts, arrays; an out argument is written in place), and
// the count. The result is the command's answer (a chart document, a type).
struct ChartCallArguments {
  static constexpr int16_t kMax = 8;
  int16_t count;
  struct TaggedValue* values[kMax];
};
using ChartPackageEntry = void (*)(int16_t command, void* arguments, Handle* data, intptr_t* result);

// Null removes it. data: where the package keeps its data handle.
void InstallChartPackageEntry(ChartPackageEntry entry, Handle* data);

void RegisterChartCommands();
