/*
 * Creates windows, moving one that would open out of reach back onto the main screen, and works
 * out the database's window rectangle from its mode. NewProcessWindow tells the shell the window
 * kind and then goes through CreateWindowPlaced, which corrects the bounds, sets the dialog option
 * and has the layer make the window. The switches are shared globals that other code may set
 * before a call.
 */
#include "foundation/text/window_placement.h"

#include <cstring>

#include "foundation/text/dialog_services.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_zoom.h"

int16_t FrameTopOffsetValue = 0;
uint8_t WindowPlacementSwitch = 0;
uint8_t FrameKeepsToolbar = 1;
uint8_t OpeningKindTwoDialog = 0;
uint8_t WindowTitleSwitch = 1;
WindowPlacement DatabaseWindowPlacement;

namespace {

constexpr int16_t kDialogOptionGroup = 0;
constexpr int16_t kDialogWindowOption = 31;
constexpr uint32_t kAttribute10 = 0x10;
// The placement flag of the window being made, for the time of the creation.
uint8_t gCreatingPlacement = 0;

// The comparisons are strict, so rectangles that only share an edge do not meet.
bool Meet(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

WindowPtr NewProcessWindow(const Rect* bounds, uint8_t placement, ConstStringPtr title,
                           bool visible, int16_t definition, int16_t kind, WindowPtr behind,
                           bool closeBox, intptr_t reference) {
  // Saved and put back rather than cleared, so a window made while another is being made leaves
  // the outer one's flag in force.
  uint8_t saved = gCreatingPlacement;
  gCreatingPlacement = placement;
  const ShellDialogServices& shell = DialogServices();
  if (shell.SetNextWindowKind) shell.SetNextWindowKind(kind);
  WindowPtr w = CreateWindowPlaced(bounds, placement, title, visible, definition, kind, behind,
                                   closeBox, reference);
  gCreatingPlacement = saved;
  return w;
}

WindowPtr CreateWindowPlaced(const Rect* bounds, uint8_t, ConstStringPtr title, bool visible,
                             int16_t definition, int16_t, WindowPtr behind, bool closeBox,
                             intptr_t reference) {
  Rect placed = *bounds;
  // While the switch is 0 the window is not moved; it is turned on below, so later windows are
  // checked. A top of -1000 or less is left alone too.
  if (placed.top > -1000 && WindowPlacementSwitch) {
    Rect titleBar{int16_t(placed.top - 20), placed.left, int16_t(placed.top - 2), placed.right};
    Rect screen = MainScreenRect();
    // With the screen cut by 20 at the top and left, a title bar that reaches in no further than
    // that counts as off screen.
    screen.top = int16_t(screen.top + 20);
    screen.left = int16_t(screen.left + 20);
    if (!Meet(titleBar, screen)) {
      int16_t top = FrameKeepsToolbar ? 80 : 50;
      // Only the position changes; bottom and right are rebuilt from the wanted height and width.
      placed = Rect{top, 20, int16_t(top + bounds->bottom - bounds->top),
                    int16_t(20 + bounds->right - bounds->left)};
    }
  }
  WindowPlacementSwitch = 1;
  int32_t option = OpeningKindTwoDialog ? 0x40 | 0x02 : 0x01;
  // The value returned here is combined with the new bits, so those already set are kept.
  int32_t previous = EmulationOption(kDialogOptionGroup, kDialogWindowOption, 0);
  EmulationOption(kDialogOptionGroup, kDialogWindowOption, previous | option);
  return NewWindowRecord(nullptr, &placed, title, visible, definition, behind, closeBox, reference);
}

void GetWindowPlacementRect(Rect* destination) {
  Rect screen = MainScreenRect();
  const WindowPlacement& p = DatabaseWindowPlacement;
  switch (p.mode) {
    case 0:
      *destination = Rect{int16_t(screen.top + 22 + FrameTopOffset()), int16_t(screen.left + 3),
                          int16_t(screen.bottom - 4), int16_t(screen.right - 5)};
      break;
    case 1:
      *destination = Rect{int16_t(screen.top + 1), int16_t(screen.left + 1),
                          int16_t(screen.bottom - 1), int16_t(screen.right - 1)};
      break;
    case 3: {
      // Half the spare room goes on each side: a rectangle 400 wide on a screen 1000 wide starts
      // 300 from its left edge.
      int16_t w = int16_t(p.rect.right - p.rect.left), h = int16_t(p.rect.bottom - p.rect.top);
      int16_t left = int16_t(screen.left + (screen.right - screen.left - w) / 2);
      int16_t top = int16_t(screen.top + (screen.bottom - screen.top - h) / 2);
      *destination = Rect{top, left, int16_t(top + h), int16_t(left + w)};
      break;
    }
    default:
      *destination = p.rect;
      break;
  }
}

int16_t MenuBarHeight() { return kMenuBarHeight; }
int16_t FrameTopOffset() { return FrameTopOffsetValue; }

void BringWindowForward(WindowPtr window) {
  const ShellDialogServices& shell = DialogServices();
  if (shell.SelectProcessWindow) shell.SelectProcessWindow(window);
}

void SetWindowTitleIfDifferent(WindowPtr window, ConstStringPtr title) {
  Str255 current;
  GetWindowTitle(window, current);
  // Counts the length byte in, so a title that merely begins with the other still differs.
  if (std::memcmp(current, title, size_t(title[0]) + 1) != 0) SetWindowTitle(window, title);
}

void SetServerWindowTitle(WindowPtr window, ConstStringPtr title) {
  if (WindowTitleSwitch && CurrentProcessFields().number == 1)
    SetWindowTitleIfDifferent(window, title);
}

void SetWindowZoomOn(WindowPtr window, int32_t value) { SetWindowZoomState(window, 1, value); }
void SetWindowZoomOff(WindowPtr window) { SetWindowZoomState(window, 0, 0); }

void ClearWindowAttribute10(WindowPtr window) {
  SetWindowAttributes(window, GetWindowAttributes(window) & ~kAttribute10);
}

void SetWindowAttribute10(WindowPtr window) {
  SetWindowAttributes(window, GetWindowAttributes(window) | kAttribute10);
}
