// The process viewer of the explorer's process page: two rows per process,
// the first with the process's state icon, number, name, state text and
// running time, the second (shown once the first is expanded) with a
// history of the process's CPU use and states and a CPU gauge. The viewer
// samples the processes at a chosen speed, one sample per elapsed second.
//
// Geometry: columns 40, zone width - 61 and 45 wide; for process i
// (0-based) grid row 2i + 1 is its row (20 high) and 2i + 2 its detail row
// (50 high expanded, else 0).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

constexpr int32_t kHistorySamples = 1024;

// What the viewer reads of the processes (the shell's process table unless
// replaced; null fields keep the table's).
struct ProcessViewerSources {
  int16_t (*count)();
  // -100 no such process; 0 to 6 the states of the table.
  int16_t (*state)(int16_t number);
  // Ticks run in all.
  int32_t (*runningTime)(int16_t number);
  bool (*ended)(int16_t number);
  void (*name)(int16_t number, StringPtr out);  // at most 31 characters
  // The process's flag in its scheduler record.
  bool (*flagged)(int16_t number);
};
void InstallProcessViewerSources(const ProcessViewerSources* sources);
// The sources in use (the runtime explorer's process list reads them too).
const ProcessViewerSources& CurrentProcessViewerSources();

// A sample's state text and colour index: states 0 to 6 items 1 to 7 of
// STR# 205 in colours 11-16 and 18; an ended process item 3 of STR# 169 in
// colour 0; -100 no text; another state "Not created yet" in colour 10.
void ProcessStateText(int16_t state, bool ended, StringPtr out, int16_t* colour);

struct ProcessHistoryGraph {
  std::array<int16_t, kHistorySamples> states{};
  std::array<int32_t, kHistorySamples> cpu{};
  int32_t newest = 0;  // 1 to 1024; 0 before the first sample
  bool wrapped = false;
  int32_t previousTime = 0;
  int32_t offset = 0;  // the background grid's scroll
};

struct CpuGauge {
  int32_t cpu = 0;
  int32_t lastBar = -1;  // the peak step shown
  int32_t redraws = 0;   // drawings since the peak was lit
};

struct ViewerRow {
  uint8_t expanded = 0;
  uint8_t hasChildren = 0;  // 1 on a process row, 0 on its detail row
  uint8_t selected = 0;
  int32_t process = 0;      // 0-based
  int32_t lastState = 0;
};

class ProcessViewer {
 public:
  // The zone's width; the graph column is 61 narrower.
  explicit ProcessViewer(int32_t zoneWidth);

  // Speed 0 to 3 ("thSpeed"): a sample every 3 - speed seconds.
  void SetSpeed(int16_t speed) { interval_ = 3 - speed; }
  // Samples when more than the interval has passed; true when it did.
  bool Idle();

  int32_t ProcessesShown() const { return shown_; }
  // (selected grid row + 1) / 2, 0 when none.
  int32_t SelectedProcess() const;
  void SelectProcess(int32_t process);
  // A click at x on a grid row: in its first 24 pixels, or a double click,
  // toggles a process row (with Alt every process row takes the new state);
  // elsewhere it selects the row.
  void Click(int32_t gridRow, int32_t x, bool doubleClick, bool alt);

  int32_t RowCount() const { return int32_t(rows_.size()); }
  int32_t GraphWidth() const { return graphWidth_; }
  const ViewerRow& Row(int32_t gridRow) const { return rows_[size_t(gridRow - 1)]; }
  int32_t RowHeight(int32_t gridRow) const;
  const ProcessHistoryGraph& Graph(int32_t process) const { return graphs_[size_t(process)]; }
  const CpuGauge& Gauge(int32_t process) const { return gauges_[size_t(process)]; }
  int32_t SecondsElapsed() const { return elapsed_; }
  int32_t TotalCpu() const { return totalCpu_; }
  // The gauge's percentage: CPU x 100 / the last total (at least 60).
  int32_t GaugePercent(int32_t process) const;
  // The offset the graph's background is drawn with: it first grows by the
  // seconds elapsed and becomes its quotient by 6 from 6 up; after the
  // drawing it grows by 1.
  int32_t TakeGraphOffset(int32_t process);
  // The gauge's steps lit and its peak step for a bar of that height.
  void GaugeSteps(int32_t process, int32_t height, int32_t* steps, int32_t* lit, int32_t* peak);

  // The tip of a point at x in a process's graph: the state text of the
  // sample drawn there (the newest at graph width - 9, one pixel further
  // left for each older one); empty where no sample is drawn.
  void TipText(int32_t process, int32_t x, StringPtr out) const;

  // Draws the whole zone into the current port, the rows from the top of
  // the rectangle.
  void Draw(const Rect& zone);
  void DrawProcessRow(int32_t gridRow, const Rect& cell);
  // Column 1 of a detail row: the tree's guide line.
  void DrawGuide(const Rect& row);
  void DrawGraph(int32_t process, const Rect& cell);
  void DrawGauge(int32_t process, const Rect& cell);

 private:
  void AddProcessRows(int32_t process);
  void Sample(int32_t seconds);

  int32_t zoneWidth_;
  int32_t graphWidth_;
  int32_t interval_ = 2;
  uint32_t lastSample_ = 0;
  int32_t shown_ = 0;
  int32_t elapsed_ = 1;
  int32_t totalCpu_ = 0;
  std::vector<ViewerRow> rows_;
  std::vector<ProcessHistoryGraph> graphs_;
  std::vector<CpuGauge> gauges_;
};
