#include "debugger/process_viewer_zone.h"

#include <cstring>

#include "foundation/text/dialog_services.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/views/geometry/vshape.h"
#include "platform/gdi/native_contexts.h"
#include "platform/qd/port.h"
#include "platform/tbx/screen_port.h"
#include "platform/tbx/window_records.h"
#include "platform/ui/message_queue.h"
#include "shell/shell.h"
#include "toolkit/toolkit.h"

namespace {

constexpr int32_t kZoneGuideColumn = 40;
constexpr int32_t kZoneGaugeColumn = 45;
// The viewer's three columns are 24 wider than the width they are given
// (40 + (w - 61) + 45): given the zone less that, the gauge stays inside.
constexpr int32_t kZoneOverhang = 24;

bool InViewerRect(const Rect& r, Point p) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

// The tip's window below the pointer, this far down.
constexpr int16_t kTipBelowPointer = 16;
// Its plain box definition, as the toolkit's tips have.
constexpr int16_t kTipWindowDefinition = 2;

// The tip shown now (one at a time): the scheduler's drawing routine of its
// window finds it here.
ProcessViewerTip* shownTip = nullptr;

void DrawShownTip(WindowPtr window, int32_t) {
  if (shownTip != nullptr && shownTip->Update(window)) return;
  // A call handed on before the tip ended may come after its window went.
  if (!IsLiveWindow(window)) return;
  // A window no tip owns any more: its update ends all the same.
  GrafPtr saved = nullptr;
  GetCurrentPort(&saved);
  SetCurrentPort(&window->port);
  BeginWindowUpdate(window);
  EndWindowUpdate(window);
  SetCurrentPort(saved);
}

// Wholly on the main display, below its menu bar.
void PlaceTipOnDisplay(Rect* r) {
  const Rect screen = MainScreenRect();
  int16_t h = r->left, v = r->top;
  if (screen.right > screen.left && screen.bottom > screen.top) {
    if (h + kViewerTipWidth > screen.right) h = int16_t(screen.right - kViewerTipWidth);
    if (v + kViewerTipHeight > screen.bottom) v = int16_t(screen.bottom - kViewerTipHeight);
    if (h < screen.left) h = screen.left;
    if (v < screen.top + kMenuBarHeight) v = int16_t(screen.top + kMenuBarHeight);
  }
  *r = Rect{v, h, int16_t(v + kViewerTipHeight), int16_t(h + kViewerTipWidth)};
}

}  // namespace

ProcessViewerGrid::ProcessViewerGrid(VView* zone, int32_t zoneWidth) : VGrid(zone, 3, 0, nullptr) {
  SetColumnWidth(int16_t(kZoneGuideColumn), 1, false);
  SetColumnWidth(int16_t(zoneWidth - 61), 2, false);
  SetColumnWidth(int16_t(kZoneGaugeColumn), 3, false);
}

void ProcessViewerGrid::Follow(const ProcessViewer& viewer) {
  if (GetRowCount() != viewer.RowCount()) SetRowCount(viewer.RowCount(), true);
  for (int32_t row = 1; row <= viewer.RowCount(); ++row) {
    const int16_t height = int16_t(viewer.RowHeight(row));
    if (GetRowHeight(row, false) != height) SetRowHeight(height, row, false);
  }
}

ProcessViewerTip::ProcessViewerTip(VView* zone, const VMouseEvent& rest, const ProcessViewer& viewer,
                                   int32_t process, const Rect& graph, uint32_t now)
    : VDragger(zone, rest), samples_(viewer.Graph(process)), process_(process), graphWidth_(viewer.GraphWidth()),
      graph_(graph), since_(now) {}

ProcessViewerTip::~ProcessViewerTip() { RemoveWindow(); }

void ProcessViewerTip::DrawIntoPort() {
  port_->SetFillPattern(6);
  port_->SetFillRGB(255, 255, 225);
  port_->PaintRect(0, 0, kViewerTipWidth, kViewerTipHeight);
  port_->SetPenPattern(6);
  port_->SetPenWidth(1);
  port_->SetPenRGB(0, 0, 0);
  port_->FrameRectValues(0, 0, kViewerTipWidth, kViewerTipHeight);
  port_->UseSystemFont(5);
  port_->SetTextRGB(0, 0, 0);
  VStr<255> text;
  text.SetMacPString(text_);
  port_->DrawTextInRect(text, 0, 1, 4, 1, kViewerTipWidth - 8, kViewerTipHeight - 2, true);
}

void ProcessViewerTip::CopyToWindow() {
  win::HDC dc = NativeDeviceContext(&window_->port);
  if (dc == nullptr) return;
  VPort screen(dc, true);
  const VRect all(0, 0, kViewerTipWidth, kViewerTipHeight);
  port_->CopyBitsToPort(all, &screen, all, 0);
  FlushPortDrawing();
}

void ProcessViewerTip::BeginDrag(VPort*) {
  if (text_[0] == 0 || window_ != nullptr) return;
  // The pointer in global coordinates, from the explorer's window (the
  // current port).
  Point at = pointer_;
  LocalToGlobalPoint(&at);
  Rect bounds{int16_t(at.v + kTipBelowPointer), at.h, int16_t(at.v + kTipBelowPointer + kViewerTipHeight),
              int16_t(at.h + kViewerTipWidth)};
  PlaceTipOnDisplay(&bounds);
  port_ = new VOffscreenPort(kViewerTipWidth, kViewerTipHeight, 32);
  DrawIntoPort();
  static const uint8_t kTitle[] = {4, 'T', 'i', 'p', 's'};
  if (DialogServices().SetNextWindowKind) DialogServices().SetNextWindowKind(kTipWindowKind);
  window_ = NewWindowRecord(nullptr, &bounds, kTitle, false, kTipWindowDefinition,
                            reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
  if (window_ == nullptr) {
    RemoveWindow();
    return;
  }
  // Where the program's scheduler offers updates, the window's owner draws
  // it through this routine; elsewhere the explorer passes them on.
  int32_t data = 0;
  (void)SetWindowDrawProc(window_, DrawShownTip, &data);
  shownTip = this;
  ShowWindowRecord(window_);
  // Drawn whole at once: the pending paint of the new window taken into its
  // update now, and that update drawn and ended, so none is left to come.
  win::UpdateWindow(NativeWindowHandle(window_));
  (void)Update(window_);
  shown_ = true;
}

bool ProcessViewerTip::Update(WindowPtr window) {
  if (window == nullptr || window != window_) return false;
  GrafPtr saved = nullptr;
  GetCurrentPort(&saved);
  SetCurrentPort(&window_->port);
  BeginWindowUpdate(window_);
  CopyToWindow();
  EndWindowUpdate(window_);
  SetCurrentPort(saved);
  return true;
}

void ProcessViewerTip::RemoveWindow() {
  if (shownTip == this) shownTip = nullptr;
  if (window_ != nullptr) {
    GrafPtr saved = nullptr;
    GetCurrentPort(&saved);
    const bool wasCurrent = saved == &window_->port;
    if (IsLiveWindow(window_)) DisposeWindowRecord(window_);
    if (!wasCurrent) SetCurrentPort(saved);
    window_ = nullptr;
  }
  delete port_;
  port_ = nullptr;
  shown_ = false;
}

void ProcessViewerTip::DragMoved(VPort*, VFrame*, VFrame*, int32_t, int32_t) {}

void ProcessViewerTip::EndDrag(VPort*, VFrame*) { RemoveWindow(); }

void ProcessViewerTip::DrawFeedback(VPort*, bool) {}

bool ProcessViewerTip::SampleTextAt(Point local, StringPtr out) const {
  // The sample drawn at the pointer: the newest at graph width - 9, one
  // pixel further left for each older one.
  out[0] = 0;
  const int32_t back = graphWidth_ - 9 - (local.h - graph_.left);
  const int32_t count = samples_.wrapped ? kHistorySamples : samples_.newest;
  if (samples_.newest == 0 || back < 0 || back >= count) return false;
  int32_t index = samples_.newest - back;
  if (index < 1) index += kHistorySamples;
  int16_t colour = 0;
  ProcessStateText(samples_.states[size_t(index - 1)], false, out, &colour);
  return out[0] != 0;
}

bool ProcessViewerTip::Step(Point local, uint32_t now) {
  if (!InViewerRect(graph_, local) || now - since_ >= kViewerTipLifeTicks) {
    EndDrag(nullptr, nullptr);
    return false;
  }
  if (!shown_) {
    if (!SampleTextAt(local, text_)) return false;
    pointer_ = local;
    BeginDrag(nullptr);
    return shown_;
  }
  // Moved over another sample: its text, where it has one, drawn into the
  // port and the window again.
  Str255 text;
  if (SampleTextAt(local, text) && std::memcmp(text, text_, size_t(text[0]) + 1) != 0) {
    std::memcpy(text_, text, size_t(text[0]) + 1);
    DrawIntoPort();
    GrafPtr saved = nullptr;
    GetCurrentPort(&saved);
    SetCurrentPort(&window_->port);
    CopyToWindow();
    SetCurrentPort(saved);
  }
  return true;
}

ProcessViewerZone::ProcessViewerZone(const Rect& zone)
    : VPlugIn(nullptr, nullptr, nullptr), viewer_(zone.right - zone.left - kZoneOverhang), zone_(zone) {
  SetNameCString("vZoneScript");
  SetPosition(zone.left, zone.top, 0);
  SetSize(zone.right - zone.left, zone.bottom - zone.top, 0);
  grid_ = new ProcessViewerGrid(this, zone.right - zone.left - kZoneOverhang);
  grid_->ShowColumnHeaders(false, true);
  grid_->ShowRowHeaders(false, true);
  SetDockedFrame(grid_, false);
  grid_->Follow(viewer_);
}

ProcessViewerZone::~ProcessViewerZone() {
  delete tip_;
  tip_ = nullptr;
  // The grid goes with the dock's children.
}

void ProcessViewerZone::HandleAreaEvent(AreaEventBlock* block) {
  if (block == nullptr || block->record == nullptr) return;
  AreaEventRecord* record = block->record;
  const Point where = record->where;
  const uint32_t ticks = uint32_t(record->when);
  switch (record->kind) {
    case kAreaMouseDown: {
      const bool twice = ticks - lastClickTicks_ <= kViewerDoubleClickTicks && lastClick_.h == where.h &&
                         lastClick_.v == where.v;
      if (!MouseDownAt(where, twice, (record->modifiers & kViewerAltModifier) != 0)) return;
      lastClickTicks_ = ticks;
      lastClick_ = where;
      record->message = kAreaMsgUsed;
      return;
    }
    case kAreaUpdate: DrawZone(); return;
    case kAreaIdle: {
      const bool sampled = SampleTurn();
      PointerAt(where, ticks);
      if (sampled) record->message = kAreaMsgUsed;
      return;
    }
    default: VPlugIn::HandleAreaEvent(block); return;
  }
}

bool ProcessViewerZone::SampleTurn() {
  if (!viewer_.Idle()) return false;
  grid_->Follow(viewer_);
  return true;
}

int32_t ProcessViewerZone::GridRowAt(Point local) const {
  if (!InViewerRect(zone_, local)) return 0;
  const int32_t y = local.v - zone_.top;
  if (viewer_.RowCount() == 0 || y >= grid_->GetRowEnd(viewer_.RowCount(), false)) return 0;
  const int32_t row = grid_->RowAt(y, false);
  return row >= 1 && row <= viewer_.RowCount() && grid_->GetRowHeight(row, false) > 0 ? row : 0;
}

bool ProcessViewerZone::MouseDownAt(Point local, bool doubleClick, bool alt) {
  if (!InViewerRect(zone_, local)) return false;
  EndTip();
  grid_->Follow(viewer_);
  if (const int32_t row = GridRowAt(local)) viewer_.Click(row, local.h - zone_.left, doubleClick, alt);
  grid_->Follow(viewer_);
  return true;
}

void ProcessViewerZone::EndTip() {
  delete tip_;
  tip_ = nullptr;
}

bool ProcessViewerZone::UpdateTip(WindowPtr window) { return tip_ != nullptr && tip_->Update(window); }

void ProcessViewerZone::PointerAt(Point local, uint32_t now) {
  if (tip_ != nullptr && !tip_->Step(local, now)) {
    EndTip();
    tipDone_ = true;
  }
  if (local.h != restPoint_.h || local.v != restPoint_.v) {
    restPoint_ = local;
    restSince_ = now;
    tipDone_ = false;
    return;
  }
  if (tip_ != nullptr || tipDone_ || now - restSince_ < kViewerTipRestTicks) return;
  grid_->Follow(viewer_);
  const int32_t row = GridRowAt(local);
  if (row == 0 || viewer_.Row(row).hasChildren != 0) return;
  const int32_t top = zone_.top + grid_->GetRowOffset(row, false);
  const int32_t left = zone_.left + grid_->GetColumnOffset(2, false);
  const Rect graph{int16_t(top), int16_t(left), int16_t(top + grid_->GetRowHeight(row, false)),
                   int16_t(left + grid_->GetColumnWidth(2, false))};
  if (!InViewerRect(graph, local)) return;
  const VMouseEvent rest(local.h - zone_.left, local.v - zone_.top, now, true, false, false, false, false, 0, 0);
  tip_ = new ProcessViewerTip(this, rest, viewer_, viewer_.Row(row).process, graph, now);
  if (!tip_->Step(local, now)) {
    EndTip();
    tipDone_ = true;
  }
}

void ProcessViewerZone::DrawZone() {
  // The viewer's rows may have changed since the last layout.
  grid_->Follow(viewer_);
  for (int32_t r = 1; r <= viewer_.RowCount(); ++r) {
    const int32_t height = grid_->GetRowHeight(r, false);
    const int32_t top = zone_.top + grid_->GetRowOffset(r, false);
    if (top >= zone_.bottom) break;
    if (height == 0) continue;
    const Rect row{int16_t(top), zone_.left, int16_t(top + height), zone_.right};
    if (viewer_.Row(r).hasChildren) {
      viewer_.DrawProcessRow(r, row);
      continue;
    }
    const int32_t process = viewer_.Row(r).process;
    viewer_.DrawGuide(row);
    const int16_t graphLeft = int16_t(zone_.left + grid_->GetColumnOffset(2, false));
    const int16_t gaugeLeft = int16_t(zone_.left + grid_->GetColumnOffset(3, false));
    viewer_.DrawGraph(process, Rect{row.top, graphLeft, row.bottom, gaugeLeft});
    viewer_.DrawGauge(process,
                      Rect{row.top, gaugeLeft, row.bottom, int16_t(gaugeLeft + grid_->GetColumnWidth(3, false))});
  }
}
