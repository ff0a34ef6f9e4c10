// The administration window's content as a model, built by the server window
// process: the tasks page (one row per connection group, one per process
// under it, with their times and shares), the counters beside it, and the
// memory and files page. A front end with a screen draws it; without one the
// administration channel reports it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

// Classic colour indices of the rows.
constexpr int16_t kRowColourEnding = 205;   // close or abort requested
constexpr int16_t kRowColourApi = 341;      // an API client's connection
constexpr int16_t kRowColourServerRun = 409;  // started on the server by request 146
constexpr int16_t kRowColourWeb = 273;      // serving a web request
constexpr int16_t kRowColourNormal = 33;
constexpr int16_t kComponentServerRun = -5;
constexpr int16_t kComponentWeb = -6;

struct TaskRow {
  int16_t group;          // 1-based connection group
  int16_t process;        // 0 on a group row
  uint8_t expanded;       // group rows: shown open
  Str255 text;            // group: station [and user]; process: number and name
  int16_t state;          // process rows: GetProcessState
  int32_t totalTicks;
  int32_t recentTicks;    // since the last refresh, at most the elapsed ticks
  int32_t percent;        // recentTicks * 100 / elapsed
  int16_t colour;
};

struct ServerWindowModel {
  std::vector<TaskRow> rows;
  int32_t countTask = 0;   // "counttask"
  int32_t countUser = 0;   // "countuser"
  double cacheHit = 0;     // "cachehit"
  double activity = 0;     // "activity"
  uint32_t lastRefreshTick = 0;
  uint32_t refreshTick = 0;
  // Selection: group (1-based) and place in it (0 the group row).
  int16_t selectedGroup = 0;
  int16_t selectedProcess = 0;
  uint8_t refreshRequested = 0;
  uint8_t fileNamesRequested = 0;
};
extern ServerWindowModel serverWindowModel;

// The page's copy of the engine's cache counters: a whole-cache pair and
// five pairs by kind of lookup.
struct ServerCacheCounters {
  int32_t lookups, hits;
  int32_t kindLookups[5], kindHits[5];
};
extern ServerCacheCounters cacheCounters;
// Reset when the lookups went negative, halved past 2^30.
void KeepCacheCountersInRange(ServerCacheCounters* c);
// Starts the page's counters from zero (the cache window's option key).
void ResetCacheCounters();

// Asks for a redraw (and of the files page with a non-zero reason) and wakes
// the server window process.
void RefreshServerWindow(uint8_t reason);
// Rebuilds the tasks page and its counters.
void RefreshTasksPage(ServerWindowModel* model);
// Disconnects the selected client: its selected process, or every process
// of its group; nothing for group 1 (the server's own). Answers the
// processes asked to end.
int32_t DisconnectSelected(ServerWindowModel* model);

// One row of the tasks page as a line of text, the same on the window's list
// and in the administration channel's status: a group row
// "group G: <text>  H:MM:SS P%", a process row
// "  G.N <text>  <state>  H:MM:SS P%" ("  (ending)" once asked to end).
std::string TaskRowLine(const TaskRow& row);
