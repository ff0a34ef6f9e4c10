#include "shell/processes/scheduler_neighbours.h"

namespace {
SchedulerNeighbours installed{};
}

void InstallSchedulerNeighbours(const SchedulerNeighbours* neighbours) {
  installed = neighbours ? *neighbours : SchedulerNeighbours{};
}

const SchedulerNeighbours& Neighbours() { return installed; }
