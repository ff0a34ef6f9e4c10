// Package windows: a package's plug-in area shown in a window of its own.
//
// The list holds one WindowListEntry per open package window, addressed
// 1-based. Every event of such a window reaches the package through the
// host's area event record (PluginAreaEvent) and SendAreaEvent on the entry's
// area object, an active object of entry type 11 that names the area command
// by its number (the compact reference). While an event is handed over, the
// area object's private data holds the window's reference and its two state
// bytes the entry's active and second-state bytes; both are copied from the
// entry before the call and back after it, so the package sets the reference
// during the load event (16) and a window whose reference stays 0 is refused.
//
// Ownership: the list owns each entry's area object, framework object, drag
// type set and data link, and the window; ClosePackageWindow frees them all. Only the
// process that owns the window hands its events to the package; another
// process asks for a close through the close state (1), which the owner acts
// on in its next IdlePackageWindows.
//
// The forms make and free the area object (the host cannot include them):
// the program installs PackageWindowAreas. Without them no window opens.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/events.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_records.h"

class DataLinkList;
class VObject;

// Answers of the package in the event record's modifiers word.
constexpr uint16_t kPackageReplyInMessage = 121;
constexpr uint16_t kPackageKeyNotHandled = 112;
constexpr int32_t kPackageRefusesClose = 122;
constexpr int32_t kForcedCloseMessage = 130;
// Drag and drop answers ("OK", "NO").
constexpr uint16_t kAreaReplyOK = 20299;
constexpr uint16_t kAreaReplyNO = 20047;

// Event kinds of package windows beyond the host's own.
enum : int16_t {
  kPackageIdle = 0,
  kPackageLoaded = 20,
  kPackageDeactivated = 22,
  kPackageZoomed = 24,
  kPackageResized = 25,
  kPackageEditFirst = 30,  // 30 to 35: Edit menu items 1, 3, 4, 5, 6, 7
  kPackageCommand = 42,
  kPackageMenu = 43,
  kPackageSmallestSize = 50,
};

// Close states.
enum : int32_t { kCloseNormal = 0, kCloseRequested = 1, kClosing = 2 };

// Without an answer the window is kept at least this size (pixels).
constexpr int16_t kDefaultSmallestWidth = 100;
constexpr int16_t kDefaultSmallestHeight = 70;
constexpr int16_t kPackageTitleMax = 80;
constexpr int16_t kAreaNameMax = 31;
// Quitting waits this long (ticks) for other processes' windows to close.
constexpr uint32_t kQuitCloseTicks = 600;

constexpr ResType kHiddenWindowResource = FourCC("WNVS");

struct WindowListEntry {
  WindowPtr window;
  uint8_t areaName[32];  // PString
  int16_t commandNumber;
  int32_t reference;     // 0 until the package gives one
  Rect zoomRect;
  uint8_t flag;
  uint8_t offscreen;     // draw through an off-screen buffer
  uint8_t active;
  uint8_t secondState;
  int32_t dragData;
  VObject* frameworkObject;  // owned
  VObject* dragTypes;        // owned
  Handle areaObject;         // owned
  int32_t closeState;
  DataLinkList* dataLink;    // owned; null until a package attaches one
};

struct PackageWindowAreas {
  // A new active object of entry type 11 for the command, named after the
  // area (null when memory runs out).
  Handle (*newArea)(ConstStringPtr areaName, int16_t command);
  void (*disposeArea)(Handle area);
  // The area's rectangle becomes `rect` and the form scroll offsets are
  // cleared, so that the package sees its window's port rectangle.
  void (*placeArea)(Handle area, const Rect* rect);
};
void InstallPackageWindowAreas(const PackageWindowAreas* areas);  // copied; null: none

// The application's Windows menu (null: none) and the number of its own
// items, after which the separator and one item per package window follow.
// test seam; default: none: the server has no Windows menu.
void InstallPackageWindowsMenu(MenuHandle menu, int16_t fixedItems);

// Told of each package window ClosePackageWindow removes, before the window
// is disposed (the program forgets the drop report kept for it).
using PackageWindowClosedHook = void (*)(WindowPtr window);
void InstallPackageWindowClosedHook(PackageWindowClosedHook hook);  // null: none

// The process that closed a package window last.
extern int16_t LastClosedByProcess;

int16_t PackageWindowCount();
// Null outside 1..PackageWindowCount(); valid until the list changes.
WindowListEntry* PackageWindowAt(int16_t index);

int16_t FindWindowByKey(int32_t reference);  // the last entry with it; 0 none
// The window of the last entry with the key; null when none (or key 0).
WindowPtr PackageWindowOfKey(int32_t reference);
// Lets the window commands take a package window's key wherever they take
// a window reference.
void InstallPackageWindowReferences();
int16_t FindPackageWindow(WindowPtr window);
bool IsPackageWindow(WindowPtr window);
// Whether an entry of the list holds `area` as its area object: such an
// area stands while its entry does, whatever chains a package frees during
// one of its events (the area access's liveness test asks it).
bool IsPackageWindowArea(Handle area);

// title: at most 80 characters (empty: the default title); areaName: at most
// 31. `placement` is kept by NewProcessWindow during the creation.
WindowPtr OpenPackageWindow(ConstStringPtr areaName, const Rect* rect, ConstStringPtr title, int16_t definition,
                            uint8_t placement);
// The entry's window and its Windows menu item take the title (at most 80
// characters; empty: the default title, the area's name). False outside
// 1..PackageWindowCount().
bool RenamePackageWindow(int16_t index, ConstStringPtr title);
// Hands PluginAreaEvent to the entry's area with the SendAreaEvent mode.
void SendPackageWindowEvent(int16_t index, int16_t mode);
bool DrawPackageWindow(WindowPtr window);
bool ClosePackageWindow(WindowPtr window, bool forced);
// As a caller that is not the window's owner must close it: the owner (or,
// when its owner has ended, the caller) closes it now, with
// ClosePackageWindow's answer; a live owner of another process is asked
// through the close state (true). False for a window that is not listed.
bool CloseOrRequestPackageWindow(WindowPtr window, bool forced);
void IdlePackageWindows();
bool PackageWindowMenuCommand(int32_t command);
void PackageWindowMenuChosen(int16_t menu);
bool RoutePackageWindowEvent(const EventRecord* event);
void CloseAllPackageWindows();
// An ending process's windows, from the last entry to the first, forced
// (the shell's process end calls it through InstallPackageWindowsCloser).
void ClosePackageWindowsOfProcess(int16_t process);

// Asks the package for the window's smallest size (event 50): false when it
// refuses any resize, else the smallest width and height.
bool PackageWindowSmallestSize(int16_t index, int16_t* width, int16_t* height);
// The resize protocol of the grow part: event 50, the user's grow, then 25
// and 24 when the size changed. Answers whether it changed.
bool GrowPackageWindow(WindowPtr window, const EventRecord* event);
bool ZoomPackageWindow(WindowPtr window);

// The language's OPEN PACKAGE WINDOW (command 309) over OpenPackageWindow;
// the program registers it with the command library installed.
void RegisterPackageWindowCommand();

// Frees every entry and its window (the end of the program, tests).
void DisposePackageWindows();
