/*
 * Keeps one static routine table that installing overwrites whole and the accessor hands out by
 * reference.
 */
#include "shell/processes/scheduler_neighbours.h"
#include "platform/base/install_slots.h"

namespace {
SchedulerNeighbours installed{};
}

static InstallSlot schedulerNeighboursSlot("InstallSchedulerNeighbours", SlotNeed::kRequired);
void InstallSchedulerNeighbours(const SchedulerNeighbours* neighbours) {
  schedulerNeighboursSlot.Fill(neighbours != nullptr);
  // Null resets every routine to null; references already obtained from Neighbours stay valid and
  // see the change.
  installed = neighbours ? *neighbours : SchedulerNeighbours{};
}

const SchedulerNeighbours& Neighbours() { return installed; }
