// The administration window, the cache window and the shutdown dialogs on a
// screen. The network keeps their state (server_window_model.h,
// server_shutdown.h) and the window process decides when they open, change
// and close; the program fills these entries with its form dialogs ("Server
// Window", "Cache Window", "ServerQuit", "Shutting Down Server"). Without
// them, or where the program may not show dialogs, the window process runs
// headless. The administration channel works either way.
//
// Main thread only, from the server window process; the table is copied.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct ServerWindowModel;
struct ServerFilesPage;
struct ShutdownPage;

struct ServerScreenHooks {
  bool (*canShowDialogs)();
  // Opens "Server Window" hidden; false when it could not open.
  bool (*openWindow)();
  void (*showWindow)();  // shown and brought forward
  // The tasks page; the files page too when `files` is not null.
  void (*drawWindow)(const ServerWindowModel* model, const ServerFilesPage* files);
  void (*closeWindow)();
  // Opens "Cache Window" (or brings it forward) when `open`; draws it when
  // it is open. Answers whether it is open.
  bool (*drawCacheWindow)(const double rates[5], bool open);
  void (*closeCacheWindow)();
  // The modal "ServerQuit": true when accepted, with the minutes typed and
  // whether they limit the wait.
  bool (*askQuit)(int16_t* minutes, uint8_t* timeLimited);
  // "Shutting Down Server": `timeLimited` 0 for the wait without a limit.
  void (*openShutdownWindow)(uint8_t timeLimited);
  void (*drawShutdownWindow)(const ShutdownPage* page);
  void (*closeShutdownWindow)();
  // The window process's wait: lets the other processes run for up to
  // `ticks` (or until it is woken) and gives the event that came, if any, to
  // the screen's dialogs.
  void (*waitEvent)(uint32_t ticks);
  // The window's menu bar takes the commands' enabled states and texts
  // (UpdateServerMenus calls it once they are set); null: no menu bar.
  void (*updateMenus)();
};
void InstallServerScreenHooks(const ServerScreenHooks* hooks);
const ServerScreenHooks& ServerScreen();
// The hooks are installed and the program may show dialogs.
bool ServerScreenUsable();
