/*
 * Creates, draws, highlights and places the two scroll bars of a chart area. Creation stores both
 * control handles in the document, and the other functions reach the bars through them. Bars can
 * also be made outside full mode, but then start hidden; drawing and placing act in full mode
 * only.
 */
#include "chart/chart_area_scroll_bars.h"

#include "chart/chart_menu_state.h"
#include "chart/chart_window_events.h"
#include "chart/document/chart_view.h"
#include "chart/document/chart_view_geometry.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/window_records.h"

void MakeAreaScrollBars(ChartDocument* d) {
  // One existing bar is enough to stop, so a handle already held is never overwritten.
  if (d == nullptr || d->horizontalBar != nullptr || d->verticalBar != nullptr) return;
  if (d->offscreen || d->displayMode > kChartReduced || d->hostPort == nullptr) return;
  auto window = reinterpret_cast<WindowPtr>(d->hostPort);
  if (!IsLiveWindow(window)) return;
  const bool full = d->displayMode == kChartFull;
  CreateScrollBars(d, window, &d->innerRect, full && HorizontalBarShown(d), full && VerticalBarShown(d),
                   &d->horizontalBar, &d->verticalBar);
  SetAreaScrollBarsActive(d, d->active != 0);
  UpdateScrollBars(d);
}

void DrawAreaScrollBars(ChartDocument* d) {
  if (d == nullptr || d->displayMode != kChartFull) return;
  if (HorizontalBarShown(d)) ShowOrRedrawControl(d, d->horizontalBar);
  if (VerticalBarShown(d)) ShowOrRedrawControl(d, d->verticalBar);
  if (HorizontalBarShown(d) && ZoomBoxShown(d)) DrawZoomBox(d);
}

void SetAreaScrollBarsActive(ChartDocument* d, bool active) {
  if (d == nullptr) return;
  const uint8_t hilite = active ? 0 : kControlInactive;
  // A missing bar, or one already at the wanted value, is skipped.
  for (ControlHandle bar : {d->horizontalBar, d->verticalBar})
    if (bar != nullptr && bar->hilite != hilite) HiliteControlRecord(bar, hilite);
}

void PlaceAreaScrollBars(ChartDocument* d) {
  if (d == nullptr || d->horizontalBar == nullptr || d->displayMode != kChartFull) return;
  PlaceHorizontalScrollBar(d);
  PlaceVerticalScrollBar(d);
  UpdateScrollBars(d);
}
