// What toolkit windows use of the application shell: the window list's
// update and event procedures, the off-screen drawing of windows, the
// progress window and the minimised state, as one table of routines that the
// shell installs at start-up (the toolkit stands below the shell).
//
// The table is copied. Until one is installed, and for every routine a table
// leaves null: registering procedures does nothing (the window is driven by
// its handler's RunModal alone), no drawing goes off-screen, no progress
// window exists and no window is minimised or zoomed.
#pragma once

#include <cstdint>

#include "platform/qd/port.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

using ToolkitUpdateProc = void (*)(void* data);
using ToolkitEventProc = void (*)(void* data, const EventRecord* event);

struct ToolkitWindowServices {
  // The shell's window list calls `update` for the window's update events and
  // `event` for its other events, each with `data`; null procedures remove
  // the registration.
  void (*setWindowProcs)(WindowPtr window, ToolkitUpdateProc update, ToolkitEventProc event, void* data);
  // Nested off-screen drawing of the current port's window over a rectangle
  // (window coordinates); the end copies the buffer to the window.
  void (*beginOffscreen)(const Rect* rect);
  void (*endOffscreen)();
  // The off-screen port this process draws into, else null; the window port
  // an off-screen port stands for.
  GrafPtr (*offscreenPortInUse)();
  GrafPtr (*realPortOf)(GrafPtr port);
  // The shell's progress window (null: none), its update and its close box.
  WindowPtr (*progressWindow)();
  void (*updateProgressWindow)();
  void (*closeProgressWindow)();
  // Inside an update of a minimised window: draws the numbered colour icon
  // and answers true; false when the window is not minimised.
  bool (*drawMinimisedIcon)(WindowPtr window, int16_t iconId);
  bool (*isMinimised)(WindowPtr window);
  void (*restoreMinimised)(WindowPtr window);
  // Zooms the window in or out (part kInZoomIn or kInZoomOut) after its zoom
  // box was released over.
  void (*zoomWindow)(WindowPtr window, int16_t part);
};

// test seam; default: the toolkit's defaults (no process windows, the current port).
void InstallToolkitWindowServices(const ToolkitWindowServices* services);
// The installed table, every routine present.
const ToolkitWindowServices& WindowServices();

// The window background of the dialog look, through which the toolkit's
// widgets draw.
void ToolkitWindowBackground(RGBColor* colour);
