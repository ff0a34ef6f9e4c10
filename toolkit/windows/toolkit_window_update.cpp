// Drawing a toolkit window's items: the window background through the dialog
// look, then every widget that meets the area to redraw. Widgets with a
// toolbox control are drawn on screen after the (possibly off-screen) pass,
// so a control is never copied over by the buffer.
#include "foundation/text/port_saver.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "toolkit/looks/look_controls.h"
#include "toolkit/looks/look_parts.h"
#include "toolkit/windows/toolkit_window.h"
#include "toolkit/windows/window_items.h"
#include "toolkit/windows/window_services.h"

using namespace toolkit_items;

namespace {

const RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
const RGBColor kBlack{0, 0, 0};
const Rect kNoRect{0, 0, 0, 0};

// Owns a region for a block.
class RegionScope {
 public:
  RegionScope() : region_(NewRegion()) {}
  ~RegionScope() { FreeRegion(region_); }
  // Copying is barred because both copies would free the same region.
  RegionScope(const RegionScope&) = delete;
  RegionScope& operator=(const RegionScope&) = delete;
  RgnHandle get() const { return region_; }

 private:
  RgnHandle region_;
};

// Tests against the region's real shape, not its bounding box: a rectangle lying wholly in a hole
// of the region does not meet it.
bool RectMeetsRegion(const Rect& r, RgnHandle region) {
  RegionScope rect, common;
  SetRectRegion(rect.get(), &r);
  SectRegion(rect.get(), region, common.get());
  return !EmptyRegion(common.get());
}

// Leaves the back colour white for the widgets that are drawn next.
void DrawBackground(const Rect& portRect) {
  LookFrameRect(portRect, DialogLookRoutine);
  SetBackRGB(&kWhite);
}

}  // namespace

void ToolkitWindow::HandleUpdate() {
  if (!toolboxWindow) return;
  // When the shell has drawn the minimised icon, the items must not be painted over it.
  if (WindowServices().drawMinimisedIcon(toolboxWindow, iconId)) return;
  // The begin and end calls must stay paired around the drawing, since the update narrows the
  // window's visible region until it ends.
  BeginWindowUpdate(toolboxWindow);
  UpdateItems();
  EndWindowUpdate(toolboxWindow);
}

// Has two ways of drawing, chosen by the port that is current once any off-screen pass has begun.
// One paints the background around the widgets and then each widget that meets the visible area.
// The other paints the full background, then the widgets outside the controls' area, and finally
// the controls' area on screen.
void ToolkitWindow::UpdateItems() {
  if (!toolboxWindow) return;
  GrafPtr windowPort = &toolboxWindow->port;
  PortSaver saver(windowPort);
  const Rect portRect = windowPort->portRect;
  const Rect area = PortVisibleBounds(windowPort);
  const ToolkitWindowServices& shell = WindowServices();
  bool offscreen = false;
  if (drawOffscreen) {
    shell.beginOffscreen(&area);
    offscreen = true;
  }
  GrafPtr current = CurrentPort();
  // True when the current port is the off-screen port in use, or when it does not resolve to this
  // window's port.
  const bool outsideUpdate = (current && current == shell.offscreenPortInUse()) || shell.realPortOf(current) != windowPort;
  if (outsideUpdate) {
    RegionScope background, widget;
    SetRectRegion(background.get(), &portRect);
    // Cuts each widget's region out of the background, so the fill does not wipe a widget before
    // it is redrawn. A widget that reports no region is filled over.
    for (int32_t i = Count(*this) - 1; i >= 0; --i) {
      Widget* w = At(*this, i);
      if (w && w->GetRegion(widget.get())) DiffRegion(background.get(), widget.get(), background.get());
    }
    SetClipRegion(background.get());
    DrawBackground(portRect);
    for (int32_t i = 0; i < Count(*this); ++i) {
      Widget* w = At(*this, i);
      if (!w) continue;
      Rect drawn;
      w->GetDrawnBounds(&drawn);
      if (ItemRectsMeet(drawn, area)) w->Draw();
    }
  } else {
    ClipToRect(&current->portRect);
    DrawBackground(current->portRect);
    SetForeRGB(&kBlack);
    SetBackRGB(&kWhite);
    // R: the toolbox controls' area, with what widgets add to it.
    RegionScope controls, part, clip;
    for (ControlHandle c = FirstWindowControl(toolboxWindow); c; c = NextWindowControl(c)) {
      SetRectRegion(part.get(), &c->rect);
      UnionRegion(controls.get(), part.get(), controls.get());
    }
    for (int32_t i = 0; i < Count(*this); ++i) {
      Widget* w = At(*this, i);
      // Emptied for each widget, so GetExtraUpdateRegion never finds the region of the previous
      // one in it.
      SetRectRegion(part.get(), &kNoRect);
      if (w && w->GetExtraUpdateRegion(part.get())) UnionRegion(controls.get(), part.get(), controls.get());
    }
    SetRectRegion(clip.get(), &area);
    // What remains is the visible area without the controls; the widget pass below cannot paint
    // where the controls go.
    DiffRegion(clip.get(), controls.get(), clip.get());
    SetClipRegion(clip.get());
    for (int32_t i = 0; i < Count(*this); ++i) {
      Widget* w = At(*this, i);
      if (!w) continue;
      Rect drawn;
      w->GetDrawnBounds(&drawn);
      if (RectMeetsRegion(drawn, clip.get())) w->Draw();
    }
    if (offscreen) shell.endOffscreen();
    // Cleared so that the check near the end, which serves the other branch, does not end the same
    // pass twice.
    offscreen = false;
    if (!EmptyRegion(controls.get())) {
      SetCurrentPort(windowPort);
      SetClipRegion(controls.get());
      for (int32_t i = 0; i < Count(*this); ++i) {
        Widget* w = At(*this, i);
        // DrawContent is called directly here, so this IsShown test is what keeps hidden widgets
        // off the screen.
        if (w && RectMeetsRegion(w->bounds, controls.get()) && w->IsShown()) w->DrawContent();
      }
    }
  }
  if (offscreen) shell.endOffscreen();
  SetCurrentPort(windowPort);
  // Widens the clip to the whole port again, so the narrow clip regions set above do not limit
  // later drawing.
  ClipToRect(&portRect);
}
