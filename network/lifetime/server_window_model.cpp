/*
 * Builds the tasks page as plain data and turns its rows into text lines; nothing here draws. A
 * refresh measures the ticks elapsed since the previous one, copies the engine's cache counts,
 * then walks the connection groups and adds a head row followed by one row per live process.
 * Requests only set flags in the shared model and wake the window process, which does the rebuild
 * on its own turn. Disconnecting works the same way: it marks processes and wakes them.
 */
#include "network/lifetime/server_window_model.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "network/lifetime/connection_groups.h"
#include "network/lifetime/server_run.h"
#include "shell/shell.h"
#include "platform/time/clock.h"

ServerWindowModel serverWindowModel;
ServerCacheCounters cacheCounters = {};

namespace {

// Appends to a length-prefixed string, cutting whatever would push the length byte past 255. With
// 250 bytes present, a 10-byte addition keeps its first 5.
void AppendModelText(Str255 text, const uint8_t* more, int32_t length) {
  const int32_t room = 255 - text[0];
  if (length > room) length = room;
  if (length <= 0) return;
  std::memcpy(text + 1 + text[0], more, size_t(length));
  text[0] = uint8_t(text[0] + length);
}

void AppendModelText(Str255 text, const char* more) {
  AppendModelText(text, reinterpret_cast<const uint8_t*>(more), int32_t(std::strlen(more)));
}

// The order of the tests is the priority: an ending process shows as ending even when it is also
// an API client or a web process.
int16_t RowColour(const ProcessContext* p) {
  if (p->closeRequested || p->abortRequested) return kRowColourEnding;
  if (p->request.apiClient) return kRowColourApi;
  if (p->componentIndex == kComponentServerRun) return kRowColourServerRun;
  if (p->componentIndex == kComponentWeb) return kRowColourWeb;
  return kRowColourNormal;
}

// A client group is labelled from its first process alone, so if that one is no longer live the
// station stays blank and the user reads "no user".
void GroupText(int16_t group, const ConnectionGroup* g, Str255 text) {
  text[0] = 0;
  if (group == 1) {
    AppendModelText(text, "Server");
    return;
  }
  const ProcessContext* first = g->processCount > 0 ? LiveProcessContext(g->processNumbers[0]) : nullptr;
  if (first) AppendModelText(text, first->request.stationName + 1, first->request.stationName[0]);
  if (!g->clientGroup) return;
  AppendModelText(text, " - ");
  Handle account = first && first->request.userNumber >= 0 ? GetUserAccount(first->request.userNumber) : nullptr;
  if (account) {
    const uint8_t* name = reinterpret_cast<const uint8_t*>(*account) + kAccountName;
    AppendModelText(text, name + 1, std::min<int32_t>(name[0], 31));
  } else {
    AppendModelText(text, "no user");
  }
}

}  // namespace

// Lookups and hits are halved together so the hit rate survives: 1,200,000,000 lookups with
// 900,000,000 hits become 600,000,000 and 450,000,000, still 75%.
void KeepCacheCountersInRange(ServerCacheCounters* c) {
  if (c->lookups < 0) {
    *c = {};
  } else if (c->lookups > 1073741824) {
    c->lookups /= 2;
    c->hits /= 2;
    for (int i = 0; i < 5; ++i) {
      c->kindLookups[i] /= 2;
      c->kindHits[i] /= 2;
    }
  }
}

void RefreshServerWindow(uint8_t reason) {
  serverWindowModel.refreshRequested = 1;
  if (reason) serverWindowModel.fileNamesRequested = 1;
  if (serverWindowProcess) DelayProcess(serverWindowProcess, 0);
}

namespace {

// The engine's counts when the page's counters were last reset: the page
// shows what was counted since (the engine's own counters are its own).
CacheCountersBlock cacheCounterBase = {};

// The base is a reference because a restart of the engine's count must clear it for later calls
// too. With base 1000, a count of 1500 gives 500; a later count of 40 zeroes the base and gives
// 40.
int32_t CounterValue(uint32_t engineCount, uint32_t& base) {
  // The engine's count below the base: its counters started again.
  if (engineCount < base) base = 0;
  return int32_t(std::min<uint32_t>(engineCount - base, 0x7FFFFFFF));
}

// The engine counts its cache's lookups and hits; the page shows them.
void TakeEngineCacheCounters(ServerCacheCounters* c) {
  c->lookups = CounterValue(CacheCounters.lookups, cacheCounterBase.lookups);
  c->hits = CounterValue(CacheCounters.hits, cacheCounterBase.hits);
  for (int i = 0; i < 5; ++i) {
    c->kindLookups[i] = CounterValue(CacheCounters.kindLookups[i], cacheCounterBase.kindLookups[i]);
    c->kindHits[i] = CounterValue(CacheCounters.kindHits[i], cacheCounterBase.kindHits[i]);
  }
}

}  // namespace

void ResetCacheCounters() {
  // The engine's counters are left untouched; remembering their present values makes the next
  // refresh start from zero.
  cacheCounterBase = CacheCounters;
  cacheCounters = {};
}

namespace {

}  // namespace

void RefreshTasksPage(ServerWindowModel* m) {
  m->refreshTick = CurrentTicks();
  const uint32_t diff = m->refreshTick >= m->lastRefreshTick ? m->refreshTick - m->lastRefreshTick
                                                             : m->lastRefreshTick - m->refreshTick;
  // At least 1, because the shares below divide by it and two refreshes can fall in the same tick.
  const int32_t elapsed = int32_t(std::max<uint32_t>(1, std::min<uint32_t>(diff, 0x7FFFFFFF)));
  TakeEngineCacheCounters(&cacheCounters);
  KeepCacheCountersInRange(&cacheCounters);
  m->cacheHit = 100.0 * std::max(cacheCounters.hits, 0) / std::max(cacheCounters.lookups, 1);
  m->countTask = LiveProcessCount();
  // Group 1 is the server's own and is not counted as a user.
  m->countUser = std::max<int32_t>(0, connectionGroupCount - 1);
  m->rows.clear();
  int64_t activeTicks = 0;
  for (int16_t group = 1; group <= connectionGroupCount; ++group) {
    const ConnectionGroup* g = ConnectionGroupAt(group);
    if (!g) continue;
    TaskRow head = {};
    head.group = group;
    head.expanded = g->expanded;
    head.colour = kRowColourNormal;
    GroupText(group, g, head.text);
    // The head row is kept by index, since a later push_back may move the vector's storage and
    // leave a reference dangling.
    const size_t headAt = m->rows.size();
    m->rows.push_back(head);
    for (int16_t i = 0; i < g->processCount; ++i) {
      const int16_t number = g->processNumbers[i];
      const ProcessContext* p = LiveProcessContext(number);
      if (!p) continue;
      TaskRow row = {};
      row.group = group;
      row.process = number;
      row.state = GetProcessState(number);
      // The ticks since the last refresh: read here, reset once below.
      int32_t recent = -2;
      // Passing -2 reads the recent ticks without clearing them, so the activity pass below still
      // finds them.
      row.totalTicks = GetProcessTime(number, &recent);
      row.recentTicks = std::min(std::max(recent, 0), elapsed);
      // Widened to 64 bits because ticks times 100 can exceed 32 bits. 15 recent ticks of 60
      // elapsed give 25.
      row.percent = int32_t(int64_t(row.recentTicks) * 100 / elapsed);
      row.colour = RowColour(p);
      char head[24];
      std::snprintf(head, sizeof head, "Process %d: ", number);
      AppendModelText(row.text, head);
      AppendModelText(row.text, p->name + 1, p->name[0]);
      m->rows[headAt].totalTicks += row.totalTicks;
      // The group's sum is capped at the elapsed ticks: processes with 40 and 30 ticks out of 60
      // give 60, so the group shows 100%, not 116%. The running total has no such cap.
      m->rows[headAt].recentTicks = std::min(m->rows[headAt].recentTicks + row.recentTicks, elapsed);
      m->rows.push_back(row);
    }
    m->rows[headAt].percent = int32_t(int64_t(m->rows[headAt].recentTicks) * 100 / elapsed);
  }
  // Activity: every live process's time since the last refresh, read and
  // reset.
  for (int16_t slot = 1; slot <= ProcessSlotCount(); ++slot) {
    if (!LiveProcessContext(slot)) continue;
    int32_t reset = 0;
    GetProcessTime(slot, &reset);
    activeTicks += std::min(std::max(reset, 0), elapsed);
  }
  m->activity = 100.0 * double(std::min<int64_t>(activeTicks, elapsed)) / elapsed;
  m->lastRefreshTick = m->refreshTick;
  m->refreshRequested = 0;
}

// Only marks and wakes the processes; they end later, on their own turns. The selection is cleared
// even when nothing matched.
int32_t DisconnectSelected(ServerWindowModel* m) {
  const int16_t group = m->selectedGroup;
  int32_t asked = 0;
  const ConnectionGroup* g = group > 1 ? ConnectionGroupAt(group) : nullptr;
  if (g) {
    for (int16_t i = 0; i < g->processCount; ++i) {
      // The selection is compared with process numbers, and 0 takes the whole group.
      if (m->selectedProcess != 0 && g->processNumbers[i] != m->selectedProcess) continue;
      ProcessContext* p = LiveProcessContext(g->processNumbers[i]);
      if (!p) continue;
      p->closeRequested = 1;
      p->abortRequested = 1;
      // Both flags are set before the wake, so a process waiting out a delay finds them when it
      // runs.
      DelayProcess(g->processNumbers[i], 0);
      ++asked;
    }
  }
  m->selectedGroup = m->selectedProcess = 0;
  RefreshServerWindow(0);
  return asked;
}

namespace {

// Counts 60 ticks to the second and drops the remainder: 223380 ticks are 3723 seconds, shown as
// 1:02:03.
std::string RowTicks(int32_t ticks) {
  const int32_t seconds = ticks / 60;
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

const char* RowStateText(int16_t state) {
  switch (state) {
    case 0: return "ready";
    case 1: return "delayed";
    case 2: return "waiting for an event";
    case 3: return "waiting on a count";
    case 4: return "waiting on a flag";
    case 5: return "paused";
    case 6: return "hidden";
    default: return "ended";
  }
}

}  // namespace

// The row's text carries a length byte and no terminator, so it is copied to a string before
// formatting. Process number 0 marks a group row.
std::string TaskRowLine(const TaskRow& row) {
  const std::string text(reinterpret_cast<const char*>(row.text + 1), row.text[0]);
  char line[320];
  if (row.process == 0) {
    std::snprintf(line, sizeof line, "group %d: %s  %s %d%%", row.group, text.c_str(), RowTicks(row.totalTicks).c_str(),
                  row.percent);
  } else {
    std::snprintf(line, sizeof line, "  %d.%d %s  %s  %s %d%%%s", row.group, row.process, text.c_str(),
                  RowStateText(row.state), RowTicks(row.totalTicks).c_str(), row.percent,
                  row.colour == kRowColourEnding ? "  (ending)" : "");
  }
  return line;
}
