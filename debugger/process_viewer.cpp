#include "debugger/process_viewer.h"

#include <algorithm>
#include <cstring>

#include "debugger/explorer_items.h"
#include "debugger/structure_lists.h"
#include "foundation/text/colour_codes.h"
#include "foundation/text/message_strings.h"
#include "platform/qd/drawing_procs.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/time/clock.h"
#include "shell/shell.h"

namespace {

int16_t SlotCountOfTable() { return ProcessSlotCount(); }
int16_t StateOfTable(int16_t number) { return GetProcessState(number); }
int32_t TimeOfTable(int16_t number) {
  int32_t leave = -1;
  return GetProcessTime(number, &leave);
}
bool EndedInTable(int16_t number) { return GetProcessState(number) == -1; }
void NameInTable(int16_t number, StringPtr out) {
  out[0] = 0;
  ProcessContext* context = ProcessContextAt(number);
  if (context == nullptr) return;
  const uint8_t n = std::min<uint8_t>(context->name[0], 31);
  std::memcpy(out + 1, context->name + 1, n);
  out[0] = n;
}
bool FlaggedInTable(int16_t number) {
  ProcessRecord* record = LiveProcessRecord(number);
  return record != nullptr && record->paused != 0;
}

const ProcessViewerSources kProcessTable = {SlotCountOfTable, StateOfTable, TimeOfTable, EndedInTable, NameInTable, FlaggedInTable};
ProcessViewerSources viewerSources = kProcessTable;

constexpr int16_t kProcessRowHeight = 20;
constexpr int16_t kDetailHeight = 50;
constexpr int32_t kToggleWidth = 24;

void PenRGB(uint16_t red, uint16_t green, uint16_t blue) {
  const RGBColor c{uint16_t(red * 257), uint16_t(green * 257), uint16_t(blue * 257)};
  SetForeRGB(&c);
}
void PenIndex(int16_t index) {
  RGBColor c;
  RGB24ToColor(PaletteColor(index), &c);
  SetForeRGB(&c);
}
void StrokeLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  MovePenTo(int16_t(x1), int16_t(y1));
  DrawLineTo(int16_t(x2), int16_t(y2));
}
void ShowText(ConstStringPtr text) { DrawTextRun(text + 1, 0, text[0]); }
int32_t ShownWidth(ConstStringPtr text) { return MeasureTextRun(text + 1, 0, text[0]); }
void AddText(StringPtr out, const char* text) {
  const size_t n = std::min<size_t>(std::strlen(text), size_t(255 - out[0]));
  std::memcpy(out + 1 + out[0], text, n);
  out[0] = uint8_t(out[0] + n);
}
void AddText(StringPtr out, ConstStringPtr text) {
  const size_t n = std::min<size_t>(text[0], size_t(255 - out[0]));
  std::memcpy(out + 1 + out[0], text + 1, n);
  out[0] = uint8_t(out[0] + n);
}

// The colour of a state-strip run: the state rule's colour of state + 1;
// states beyond the table's seven (6, and a gone process) in colour 10.
int16_t StripColour(int16_t state) {
  Str255 unused;
  int16_t colour = 10;
  const int16_t next = int16_t(state + 1);
  if (state >= 0 && next <= 6) ProcessStateText(next, false, unused, &colour);
  else colour = 10;
  return colour;
}

}  // namespace

const ProcessViewerSources& CurrentProcessViewerSources() { return viewerSources; }

void InstallProcessViewerSources(const ProcessViewerSources* installed) {
  viewerSources = kProcessTable;
  if (installed == nullptr) return;
  if (installed->count) viewerSources.count = installed->count;
  if (installed->state) viewerSources.state = installed->state;
  if (installed->runningTime) viewerSources.runningTime = installed->runningTime;
  if (installed->ended) viewerSources.ended = installed->ended;
  if (installed->name) viewerSources.name = installed->name;
  if (installed->flagged) viewerSources.flagged = installed->flagged;
}

void ProcessStateText(int16_t state, bool ended, StringPtr out, int16_t* colour) {
  static const int16_t kColours[] = {11, 12, 13, 14, 15, 16, 18};
  out[0] = 0;
  if (ended) {
    GetIndexedString(out, kProcessNameTexts, 3);
    *colour = 0;
  } else if (state == -100) {
    *colour = 10;
  } else if (state >= 0 && state <= 6) {
    GetIndexedString(out, kProcessStateTexts, int16_t(state + 1));
    *colour = kColours[state];
  } else {
    AddText(out, "Not created yet");
    *colour = 10;
  }
}

ProcessViewer::ProcessViewer(int32_t zoneWidth) : zoneWidth_(zoneWidth), graphWidth_(zoneWidth - 61) {
  const int16_t count = viewerSources.count();
  for (int32_t i = 0; i < count; ++i) AddProcessRows(i);
  shown_ = count;
  lastSample_ = CurrentTicks();
}

void ProcessViewer::AddProcessRows(int32_t process) {
  ViewerRow row;
  row.hasChildren = 1;
  row.process = process;
  rows_.push_back(row);
  row.hasChildren = 0;
  rows_.push_back(row);
  graphs_.emplace_back();
  gauges_.emplace_back();
  graphs_.back().previousTime = viewerSources.runningTime(int16_t(process + 1));
}

bool ProcessViewer::Idle() {
  const uint32_t now = CurrentTicks();
  const uint32_t passed = now - lastSample_;
  if (passed <= uint32_t(interval_ * 60)) return false;
  Sample(std::max<int32_t>(1, int32_t(passed / 60)));
  lastSample_ = now;
  return true;
}

void ProcessViewer::Sample(int32_t seconds) {
  elapsed_ = seconds;
  totalCpu_ = 0;
  const int16_t count = viewerSources.count();
  for (int32_t i = shown_; i < count; ++i) AddProcessRows(i);
  shown_ = std::max<int32_t>(shown_, count);
  for (int32_t i = 0; i < shown_; ++i) {
    const int16_t number = int16_t(i + 1);
    const int16_t state = viewerSources.state(number);
    if (state == -100) continue;
    const int32_t time = viewerSources.runningTime(number);
    ProcessHistoryGraph& graph = graphs_[size_t(i)];
    const int32_t cpu = (time - graph.previousTime) / seconds;
    for (int32_t s = 0; s < seconds; ++s) {
      if (++graph.newest > kHistorySamples) {
        graph.newest = 1;
        graph.wrapped = true;
      }
      graph.states[size_t(graph.newest - 1)] = state;
      graph.cpu[size_t(graph.newest - 1)] = cpu;
    }
    totalCpu_ += cpu;
    gauges_[size_t(i)].cpu = cpu;
    rows_[size_t(2 * i)].lastState = state;
    graph.previousTime = time;
  }
}

int32_t ProcessViewer::SelectedProcess() const {
  for (size_t r = 0; r < rows_.size(); ++r)
    if (rows_[r].selected) return (int32_t(r) + 1 + 1) / 2;
  return 0;
}

void ProcessViewer::SelectProcess(int32_t process) {
  const int32_t gridRow = 2 * process - 1;
  if (gridRow < 1 || gridRow > RowCount()) return;
  if (rows_[size_t(gridRow - 1)].hasChildren)
    for (ViewerRow& row : rows_) row.selected = 0;
  rows_[size_t(gridRow - 1)].selected = 1;
}

void ProcessViewer::Click(int32_t gridRow, int32_t x, bool doubleClick, bool alt) {
  if (gridRow < 1 || gridRow > RowCount()) return;
  ViewerRow& row = rows_[size_t(gridRow - 1)];
  if (!row.hasChildren) return;
  if (x < kToggleWidth || doubleClick) {
    const uint8_t expanded = row.expanded ? 0 : 1;
    if (alt) {
      for (ViewerRow& each : rows_)
        if (each.hasChildren) each.expanded = expanded;
    } else {
      row.expanded = expanded;
    }
    return;
  }
  for (ViewerRow& each : rows_) each.selected = 0;
  row.selected = 1;
}

int32_t ProcessViewer::RowHeight(int32_t gridRow) const {
  const ViewerRow& row = Row(gridRow);
  if (row.hasChildren) return kProcessRowHeight;
  return rows_[size_t(gridRow - 2)].expanded ? kDetailHeight : 0;
}

int32_t ProcessViewer::GaugePercent(int32_t process) const {
  const int32_t total = std::max<int32_t>(totalCpu_, 60);
  return std::clamp<int32_t>(gauges_[size_t(process)].cpu * 100 / total, 0, 100);
}

int32_t ProcessViewer::TakeGraphOffset(int32_t process) {
  ProcessHistoryGraph& graph = graphs_[size_t(process)];
  graph.offset += elapsed_;
  if (graph.offset >= 6) graph.offset /= 6;
  const int32_t used = graph.offset;
  graph.offset += 1;
  return used;
}

void ProcessViewer::GaugeSteps(int32_t process, int32_t height, int32_t* steps, int32_t* lit, int32_t* peak) {
  CpuGauge& gauge = gauges_[size_t(process)];
  const int32_t total = std::max<int32_t>(totalCpu_, 60);
  *steps = std::max<int32_t>((height - 23) / 4 + 1, 1);
  *lit = std::min<int32_t>(*steps * gauge.cpu / total, *steps - 1);
  // The peak stays for up to 10 drawings, or until a higher step is lit.
  if (*lit > gauge.lastBar || ++gauge.redraws > 10) {
    gauge.lastBar = *lit;
    gauge.redraws = 0;
  }
  *peak = gauge.lastBar;
}

void ProcessViewer::TipText(int32_t process, int32_t x, StringPtr out) const {
  out[0] = 0;
  if (process < 0 || process >= int32_t(graphs_.size())) return;
  const ProcessHistoryGraph& graph = graphs_[size_t(process)];
  const int32_t back = graphWidth_ - 9 - x;  // samples older than the newest
  const int32_t samples = graph.wrapped ? kHistorySamples : graph.newest;
  if (graph.newest == 0 || back < 0 || back >= samples || x < 0) return;
  int32_t index = graph.newest - back;
  if (index < 1) index += kHistorySamples;
  int16_t colour = 0;
  ProcessStateText(graph.states[size_t(index - 1)], false, out, &colour);
}

void ProcessViewer::Draw(const Rect& zone) {
  int32_t top = zone.top;
  for (int32_t r = 1; r <= RowCount() && top < zone.bottom; ++r) {
    const int32_t height = RowHeight(r);
    if (height == 0) continue;
    const Rect row{int16_t(top), zone.left, int16_t(top + height), zone.right};
    if (Row(r).hasChildren) {
      DrawProcessRow(r, row);
    } else {
      const int32_t process = Row(r).process;
      DrawGuide(row);
      const Rect graph{row.top, int16_t(row.left + 40), row.bottom, int16_t(row.left + 40 + graphWidth_)};
      const Rect gauge{row.top, graph.right, row.bottom, int16_t(graph.right + 45)};
      DrawGraph(process, graph);
      DrawGauge(process, gauge);
    }
    top += height;
  }
}

void ProcessViewer::DrawGuide(const Rect& row) {
  PenRGB(0, 0, 0);
  StrokeLine(row.left + 8, row.top, row.left + 8, row.bottom - 1);
}

void ProcessViewer::DrawProcessRow(int32_t gridRow, const Rect& cell) {
  const ViewerRow& row = Row(gridRow);
  const int16_t number = int16_t(row.process + 1);
  const bool ended = viewerSources.ended(number);
  RGBColor back{0xFFFF, 0xFFFF, 0xFFFF};
  if (row.selected) back = RGBColor{0xC000, 0xD800, 0xFFFF};
  SetForeRGB(&back);
  PaintRectArea(&cell);
  PenRGB(0, 0, 0);
  const Rect triangle{int16_t(cell.top + 4), int16_t(cell.left + 4), int16_t(cell.top + 16),
                      int16_t(cell.left + 16)};
  (void)DrawCachedIcon(triangle, row.expanded ? 139 : 138);  // no icon: none drawn
  const Rect icon{int16_t(cell.top + 2), int16_t(cell.left + 20), int16_t(cell.top + 18), int16_t(cell.left + 36)};
  (void)DrawCachedIcon(icon, int16_t(ended ? 547 : 540 + row.lastState));  // no icon: none drawn
  Str255 text = {0};
  AddText(text, " (");
  const std::string digits = std::to_string(number);
  AddText(text, digits.c_str());
  AddText(text, ") ");
  Str255 name = {0};
  viewerSources.name(number, name);
  AddText(text, name);
  SetTextStyle(uint8_t(ended ? 0x03 : 0x01));  // bold, and italic once ended
  MovePenTo(int16_t(cell.left + 40), int16_t(cell.top + 14));
  ShowText(text);
  SetTextStyle(0);
  Str255 state = {0};
  int16_t colour = 0;
  ProcessStateText(ended ? -1 : int16_t(row.lastState), ended, state, &colour);
  AddText(state, "  ");
  const std::string seconds = std::to_string(viewerSources.runningTime(number) / 60);
  AddText(state, seconds.c_str());
  AddText(state, " s  ");
  PenIndex(colour);
  MovePenTo(int16_t(cell.right - ShownWidth(state)), int16_t(cell.top + 14));
  ShowText(state);
  PenRGB(0, 0, 0);
}

void ProcessViewer::DrawGraph(int32_t process, const Rect& cell) {
  const ProcessHistoryGraph& graph = graphs_[size_t(process)];
  const int32_t width = cell.right - cell.left;
  const int32_t bottom = cell.bottom;
  RGBColor black{0, 0, 0};
  SetForeRGB(&black);
  PaintRectArea(&cell);
  // 1. The background grid, scrolling with the samples.
  const int32_t offset = TakeGraphOffset(process);
  static const Pattern kDotted = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
  SetPenPattern(&kDotted);
  SetPenSize(1, 1);
  PenRGB(0, 50, 0);
  for (int32_t y = cell.top; y < bottom; y += 6) StrokeLine(cell.left, y, cell.right - 1, y);
  for (int32_t x = 0; x <= width; x += 6)
    if (x - offset >= 0) StrokeLine(cell.left + x - offset, cell.top, cell.left + x - offset, bottom - 1);
  static const Pattern kSolid = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  SetPenPattern(&kSolid);
  if (graph.newest == 0) return;
  const int32_t samples = graph.wrapped ? kHistorySamples : graph.newest;
  const int32_t last = graph.wrapped ? graph.newest : samples;
  auto height = [&](int32_t index) { return graph.cpu[size_t(index - 1)] * 30 / 60; };
  const int32_t h = height(last);
  // 2. The dot of the newest figure.
  PenRGB(0, 200, 0);
  const Rect dot{int16_t(bottom - h - 15), int16_t(cell.left + graphWidth_ - 10), int16_t(bottom - h - 11),
                 int16_t(cell.left + graphWidth_ - 6)};
  PaintOvalArea(&dot);
  // 3. The CPU history as a step line over a base 13 above the bottom.
  const int32_t base = bottom - 13;
  int32_t x = cell.left + graphWidth_ - 9;
  int32_t y = base - h;
  MovePenTo(int16_t(x), int16_t(y));
  int32_t index = last;
  for (int32_t n = 1; n < samples && x > cell.left; ++n) {
    index = index == 1 ? kHistorySamples : index - 1;
    const int32_t next = base - height(index);
    --x;
    if (next != y) {
      DrawLineTo(int16_t(x), int16_t(y));
      DrawLineTo(int16_t(x), int16_t(next));
      y = next;
    }
  }
  DrawLineTo(int16_t(x), int16_t(y));
  DrawLineTo(int16_t(x), int16_t(base));
  DrawLineTo(int16_t(cell.left), int16_t(base));
  // 4. The states as a strip 6 above the bottom, one run per equal samples.
  SetPenSize(3, 3);
  x = cell.left + graphWidth_ - 9;
  index = last;
  for (int32_t n = 0; n < samples && x > cell.left;) {
    const int16_t state = graph.states[size_t(index - 1)];
    const int32_t runEnd = x;
    while (n < samples && x > cell.left && graph.states[size_t(index - 1)] == state) {
      index = index == 1 ? kHistorySamples : index - 1;
      --x;
      ++n;
    }
    PenIndex(StripColour(state));
    StrokeLine(x, bottom - 6, runEnd, bottom - 6);
  }
  SetPenSize(1, 1);
  PenRGB(0, 0, 0);
}

void ProcessViewer::DrawGauge(int32_t process, const Rect& cell) {
  RGBColor black{0, 0, 0};
  SetForeRGB(&black);
  PaintRectArea(&cell);
  int32_t steps = 0, lit = 0, peak = 0;
  GaugeSteps(process, cell.bottom - cell.top, &steps, &lit, &peak);
  const int32_t centre = (cell.left + cell.right) / 2;
  auto step = [&](int32_t n) {
    const int32_t y = cell.bottom - 20 - 4 * n;
    StrokeLine(centre - 12, y, centre - 2, y);
    StrokeLine(centre + 2, y, centre + 12, y);
  };
  PenRGB(0, 100, 0);
  for (int32_t n = 0; n < steps; ++n) step(n);
  PenIndex(12);
  for (int32_t n = 0; n <= lit; ++n) step(n);
  PenIndex(11);
  step(peak);
  Str255 text = {0};
  const std::string percent = std::to_string(GaugePercent(process));
  AddText(text, percent.c_str());
  AddText(text, " %");
  PenIndex(viewerSources.flagged(int16_t(process + 1)) ? 11 : 12);
  MovePenTo(int16_t(centre - ShownWidth(text) / 2), int16_t(cell.bottom - 5));
  ShowText(text);
  PenRGB(0, 0, 0);
}
