// The process viewer as a framework area placed in the explorer's form
// object "vZoneScript": a plug-in area whose docked inner view is the
// viewer's grid (three columns, two rows per process, no header strips).
// The grid keeps the rows' geometry, so clicks find their row through it
// and the drawing walks its cells; the sampling and the drawing of each
// cell are the viewer's (process_viewer.h).
//
// The tip of a resting pointer is a dragger made for the graph under it,
// holding that graph's samples: shown after 30 ticks of rest, gone when the
// pointer leaves the graph or after 300 ticks, deleted then. Unlike a drag,
// it is stepped at the explorer's idle turns instead of polling the mouse
// in a loop of its own, so the other processes run while it is shown. It
// draws the sample's state into a 200 x 20 off-screen port and shows that
// in a borderless window of its own, 16 pixels below the pointer; the
// window's updates are copied from the port again (and so end).
//
// The explorer drives the zone by area events (HandleAreaEvent), as a form
// drives its areas. Coordinates: points and the zone's rectangle are in the
// window's local coordinates. Ownership: the zone owns its grid (a child view) and its tip.
#pragma once

#include <cstdint>

#include "debugger/process_viewer.h"
#include "framework/views/port/voffscreen_ports.h"
#include "framework/controls/grid/vgrid.h"
#include "framework/views/frames/vdragger.h"
#include "framework/views/plugin/vplugin.h"
#include "platform/base/types.h"

constexpr uint32_t kViewerTipRestTicks = 30;
constexpr uint32_t kViewerTipLifeTicks = 300;
// Two clicks at one point within this many ticks make a double click.
constexpr uint32_t kViewerDoubleClickTicks = 30;
// The Alt (option) key in an event's modifiers.
constexpr int16_t kViewerAltModifier = 0x800;
// The tip's off-screen port and window.
constexpr int16_t kViewerTipWidth = 200;
constexpr int16_t kViewerTipHeight = 20;

class ProcessViewerGrid : public VGrid {
 public:
  ProcessViewerGrid(VView* zone, int32_t zoneWidth);
  // Rows and row heights as the viewer's rows are now.
  void Follow(const ProcessViewer& viewer);
};

// The tip of one history graph: the state texts of its samples, read when
// it is made; the text shown is the one of the sample under the pointer.
class ProcessViewerTip : public VDragger {
 public:
  ProcessViewerTip(VView* zone, const VMouseEvent& rest, const ProcessViewer& viewer, int32_t process,
                   const Rect& graph, uint32_t now);
  ~ProcessViewerTip() override;

  void BeginDrag(VPort* port) override;
  void DragMoved(VPort* port, VFrame* previousTarget, VFrame* newTarget, int32_t dx, int32_t dy) override;
  void EndDrag(VPort* port, VFrame* target) override;
  void DrawFeedback(VPort* port, bool erasing) override;

  // One turn with the pointer at a local point: false once the tip is over
  // (the pointer left the graph, or its time is up). Moved over another
  // sample, the tip shows that sample's state.
  bool Step(Point local, uint32_t now);
  int32_t Process() const { return process_; }
  const uint8_t* Text() const { return text_; }
  bool Shown() const { return shown_; }
  // The tip's window while it is shown, else null.
  WindowPtr Window() const { return window_; }
  // An update of the tip's window: its pixels copied from the off-screen
  // port, the update region emptied. False for any other window.
  bool Update(WindowPtr window);

 private:
  // The state text of the sample drawn at a local point; false where none.
  bool SampleTextAt(Point local, StringPtr out) const;
  // The text on the tip's background, framed, into the off-screen port.
  void DrawIntoPort();
  // The off-screen port's pixels onto the window, in the current port.
  void CopyToWindow();
  void RemoveWindow();

  ProcessHistoryGraph samples_;
  int32_t process_;
  int32_t graphWidth_;
  Rect graph_;
  uint32_t since_;
  Point pointer_{0, 0};  // at the rest, local
  Str255 text_ = {0};
  bool shown_ = false;
  VOffscreenPort* port_ = nullptr;
  WindowPtr window_ = nullptr;
};

class ProcessViewerZone : public VPlugIn {
 public:
  explicit ProcessViewerZone(const Rect& zone);
  ~ProcessViewerZone() override;

  ProcessViewer& Viewer() { return viewer_; }
  ProcessViewerGrid* Grid() const { return grid_; }
  const Rect& ZoneRect() const { return zone_; }

  // The area's events, points in the window's local coordinates:
  // kAreaMouseDown (when: the event's tick, modifiers: the event's) answers
  // kAreaMsgUsed when it fell in the zone, two at one point within 30 ticks
  // making a double click; kAreaUpdate draws the zone into the current port;
  // kAreaIdle samples when due and follows the pointer at `where` (when: the
  // tick), answering kAreaMsgUsed when the zone wants drawing again. Other
  // events go to the framework's area.
  void HandleAreaEvent(AreaEventBlock* block) override;

  // A sample when its time has come; true when one was taken (new
  // processes get their rows in the grid).
  bool SampleTurn();
  // A mouse-down at a local point: false outside the zone. A click in the
  // first 24 pixels of a process row or a double click toggles it (with
  // Alt, every process row), elsewhere it selects it.
  bool MouseDownAt(Point local, bool doubleClick, bool alt);
  // The grid row under a local point, 0 where none.
  int32_t GridRowAt(Point local) const;
  // The pointer at a local point at that tick: the tip's rest, showing and
  // ending.
  void PointerAt(Point local, uint32_t now);
  const ProcessViewerTip* Tip() const { return tip_; }
  void EndTip();
  // An update event's window: true when it was the tip's, drawn now.
  bool UpdateTip(WindowPtr window);
  // The zone drawn into the current port, cell by cell.
  void DrawZone();

 private:
  ProcessViewer viewer_;
  ProcessViewerGrid* grid_ = nullptr;
  ProcessViewerTip* tip_ = nullptr;
  Rect zone_;
  Point restPoint_{-1000, -1000};
  uint32_t restSince_ = 0;
  bool tipDone_ = false;  // shown at this rest already
  uint32_t lastClickTicks_ = 0;
  Point lastClick_{-1000, -1000};
};
