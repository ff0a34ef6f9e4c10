// The window of an interactive backup run: its panels (the files, the last
// backup, the target volumes, the options and the progress), drawn from the
// layout resource 'DITL' 10800 of the plug-in's file, and the round of its
// events that the run takes between copy steps.
//
// The layout's items are addressed by number. Each item's box is given
// below the window's own 15-pixel menu strip; ItemTextOrigin moves it into
// the window. Buttons and check boxes of the layout become the window's
// controls (start, stop, eject, quit and the five options); the other items
// hold the labels drawn by DrawLabels (an item without a text only marks
// where a value goes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_records.h"
#include "plugins/qzbackup/backup_log.h"
#include "plugins/qzbackup/backup_run.h"

namespace qzbackup {

constexpr int16_t kBackupWindowLayout = 10800;
constexpr int16_t kLargeWindowLayout = 10900;
constexpr int16_t kWindowMenuStrip = 15;
// String lists of the window.
constexpr int16_t kVolumeTexts = 10801;
constexpr int16_t kStartRefusedItem = 16;  // the alert's first line when Start is refused
constexpr int16_t kProjectRefusedItem = 19;  // ... and when a project cannot be opened
constexpr int16_t kOpenProjectPromptItem = 3;  // of kRunTexts
// The run's alerts (their texts by number) used by the window.
constexpr int16_t kRunAlerts = 10803;
constexpr int16_t kCannotGoOnAlert = 3;
constexpr int16_t kLogToServerAlert = 7;
constexpr int16_t kStoppedAlert = 8;
constexpr int16_t kVolumeRefusedAlert = 11;
constexpr int16_t kVolumeUnusableAlert = 20;
constexpr int16_t kVolumeBusyAlert = 25;
// The alert (ALRT) that asks for a disk in a removable drive, ^0 its name.
constexpr int16_t kInsertDiskAlert = 10813;
constexpr int16_t kNoServerAlert = 31;
// The help menu's about box and the version it shows.
constexpr int16_t kHelpMenu = 10881;
constexpr int16_t kAboutItem = 5;
constexpr int16_t kAboutVersion = 10801;
// kRunTexts (10802): backup_log.h
// Layout items that are controls.
constexpr int16_t kStartItem = 1;
constexpr int16_t kStopItem = 2;
constexpr int16_t kEjectItem = 3;
constexpr int16_t kQuitItem = 6;
constexpr int16_t kOptionItems[5] = {34, 35, 36, 39, 42};
// Value rectangles.
constexpr int16_t kStripItem = 8;
constexpr int16_t kPhaseItem = 11;
constexpr int16_t kSetsItem = 18;
constexpr int16_t kSetsArrowsItem = 19;
constexpr int16_t kBackArrowItem = 46;
constexpr int16_t kForwardArrowItem = 47;
constexpr int16_t kFurtherLabelItem = 43;
constexpr int16_t kFurtherValueItem = 44;
constexpr int16_t kVolumeSpacing = 79;

// The window's own state beside the run.
struct BackupWindowState {
  WindowPtr window = nullptr;
  bool shown = false;
  std::vector<std::string> labels;  // by item - 1
  std::vector<Rect> boxes;          // as stored, by item - 1
  std::vector<int16_t> kinds;
  ControlHandle start = nullptr, stop = nullptr, eject = nullptr, quit = nullptr;
  ControlHandle options[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  int16_t firstVisibleRow = 0;
  int32_t progressCalls = 0;
  uint32_t lastRefresh = 0;
  bool quitAsked = false;
  bool ejected = false;  // the target was ejected: none chosen since
  // The window's menus: project, log server, help.
  MenuHandle menus[3] = {nullptr, nullptr, nullptr};
};

// Builds the window of the run (shown when `visible`) from the layout of
// the plug-in's file, with its controls; false when the layout or the
// window cannot be made (the run then goes on without one).
bool OpenBackupWindow(BackupRun* run, bool visible);
void DisposeBackupWindow(BackupRun* run);

// Item `index` of the layout: its box in the window; the pen goes to its
// text's origin (2 pixels in, 3 above the bottom). False for an item the
// layout does not have or whose box is empty.
bool ItemTextOrigin(const BackupRun& run, int16_t index, Rect* rect);

// The panels. Each draws in the run's window and keeps the current port.
void DrawLabels(BackupRun* run, int16_t first, int16_t last);
void DrawRunInfo(BackupRun* run);
void DrawVolumeInfo(BackupRun* run);
void DrawVolumeStrip(BackupRun* run);
void DrawVolume(BackupRun* run, int16_t index);
// Rect 8 with the log servers (icons 10802, and 10902 for the chosen one)
// for a log sent to a log server, labelled with the server's name.
constexpr int16_t kMirrorIcon = 10802;
constexpr int16_t kChosenMirrorIcon = 10902;
void DrawMirrorStrip(BackupRun* run);
// The 16 by 16 warning (icon 10809, in rect 7) while whole disks are asked
// for on a target that is no diskette drive; the rect erased otherwise.
constexpr int16_t kWarningItem = 7;
constexpr int16_t kWarningIcon = 10809;
void DrawWarningIcon(BackupRun* run);
void StatusLinePen(BackupRun* run, int16_t line);
void DrawProgress(BackupRun* run, bool full);
// The phase's icon in rect 29, while the copy runs in a shown window.
void DrawPhaseIcon(BackupRun* run);
// The whole window, as its update draws it.
void DrawBackupWindow(BackupRun* run);

// A small window of kind 4 at (20, 50, 250, 100) titled for the run.
WindowPtr NewProgressWindow(const BackupRun& run);

// The disks a removable volume of `sizeKB` with `freeKB` free needs for
// what is still to copy (0 when none is to be shown).
int32_t DisksNeeded(const BackupRun& run, int64_t sizeKB, int64_t freeKB);

// Volume i's 32 by 32 icon box in the strip.
Rect VolumeIconRect(const BackupRun& run, int16_t index);
// The volume under a local point of the strip, or -1.
int16_t VolumeAtPoint(const BackupRun& run, Point local);

// Start of a log backup to the chosen, connected log server: the server is
// told how many bytes follow (a client asks its server with request 18)
// and must confirm. True with the run sending (state 0, segment 1); false
// with the run failed, its alert shown.
bool StartSendingToServer(BackupRun* run);

// A command of the window's menus (project 10801 or 10901, log server
// 10803 or 10903, help 10881); answers whether it asks the run to end.
bool RunMenuCommand(BackupRun* run, int16_t menu, int16_t item);

// One round of the window's events; false when the run must end (it failed
// or the user asked to quit).
bool BackupWindowRound(BackupRun* run);

}  // namespace qzbackup
