// The shell's scheduler and window table over a fresh emulation layer, as
// the fixtures of processes, windows and the call-backs on them need it:
// the layer started, the scheduler's state and the window table empty, the
// scheduler's neighbours cleared and those asked for installed, and, when
// asked, a process table of live records without stacks. Stop takes it all
// down again (the process table too) and leaves the layer stopped;
// StartTables and StopTables do the same over a layer started elsewhere.
#pragma once

#include <cstdint>

#include "platform/tbx/layer_start.h"
#include "platform/ui/native_windows.h"
#include "shell/processes/process_events.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_services.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"

class ShellWindowStage {
 public:
  // The neighbours Start installs, in this order.
  enum Neighbours : uint8_t {
    kNoNeighbours = 0,
    kWindowNeighbours = 1,   // the window table's
    kServiceNeighbours = 2,  // the process services' (their state reset first)
    kEventNeighbours = 4,    // the process events'
    kAllNeighbours = 7,
  };

  // liveRecords >= 0: a new process table with that many live records.
  static void Start(uint8_t neighbours = kWindowNeighbours, int liveRecords = -1) {
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    StartTables(neighbours, liveRecords);
  }
  static void Stop() {
    StopTables();
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }
  // The same over a layer the fixture started itself.
  static void StartTables(uint8_t neighbours = kWindowNeighbours, int liveRecords = -1) {
    ResetSchedulerState();
    ResetProcessWindows();
    if (neighbours & kServiceNeighbours) ResetProcessServices();
    InstallSchedulerNeighbours(nullptr);
    if (neighbours & kWindowNeighbours) InstallProcessWindowNeighbours();
    if (neighbours & kServiceNeighbours) InstallProcessServiceNeighbours();
    if (neighbours & kEventNeighbours) InstallProcessEventNeighbours();
    if (liveRecords >= 0) LiveRecords(liveRecords);
  }
  static void StopTables() {
    DisposeProcessRecordTable();
    ResetProcessWindows();
    InstallSchedulerNeighbours(nullptr);
    ResetSchedulerState();
  }
  // A new process table of `count` live records (numbers 1 to count).
  static void LiveRecords(int count) {
    NewProcessRecordTable();
    for (int i = 0; i < count; ++i) GetProcessRecord(TakeProcessRecord())->alive = 1;
  }
};
