// The statistics rows of the explorer: figures of the current process (its
// stack, transaction, query destination, flags and counters), of the
// server (free memory, memory shortages), of the network layer (requests,
// bytes and the time of each component selector and scheduler part, three
// second totals shown per second) and of the web server.
//
// The network and web layers stand beside the debugger, not below it: the
// program installs what the rows read of them (ServerStatisticsSources).
// Without a source a row shows "-".
#pragma once

#include <cstdint>

#include "debugger/explorer_items.h"

class WatchRows;

constexpr int16_t kStatisticsTexts = 856;   // row labels and the web rows' patterns
constexpr int16_t kFrameStatusTexts = 855;  // a frame's status n: item n
constexpr int16_t kShortageTexts = 871;     // memory shortages: rare, some, frequent, constant
constexpr int16_t kBooleanTexts = 50;       // 7 true, 8 false

constexpr int32_t kNetworkSelectorCount = 34;  // component selectors 0-32 and the scheduler's 33
constexpr int32_t kSchedulerPartCount = 6;

// Three-second totals; counter units of `frequency` a second.
struct NetworkTotals {
  int32_t requests;
  int32_t bytesReceived;
  int32_t bytesSent;
  int64_t selectorTime[kNetworkSelectorCount];
  int32_t selectorCalls[kNetworkSelectorCount];
  int64_t frequency;
};

struct ServerStatisticsSources {
  // The network layer's last totals; false while it counts nothing.
  bool (*networkTotals)(NetworkTotals* out);
  // Turns the counting of the network layer and of the main thread's time
  // on or off.
  void (*setCounting)(bool on);
  bool (*webRunning)();
  // Requests served and seconds since the start.
  void (*webServerStats)(int32_t* requests, int32_t* seconds);
  // Entries of the page cache, bytes in use and its budget.
  void (*webCache)(int32_t* entries, int32_t* usedBytes, int32_t* sizeBytes);
  // Web connections now and the most seen at once.
  void (*webConnections)(int32_t* current, int32_t* highest);
};
// Null fields keep their rows at "-"; null clears all.
void InstallServerStatisticsSources(const ServerStatisticsSources* sources);

// The extended-statistics switch: its rows in categories 12 and 14, and
// the counting of the network layer and of the main thread's time.
bool ExtendedStatisticsOn();
void SetExtendedStatistics(bool on);

// The scheduler parts' time (the main thread's six categories), handed over
// every three seconds; frequency in counter units a second.
void ReceiveSchedulerTimes(const int64_t* sums, const int32_t* counts);
void SetSchedulerFrequency(int64_t frequency);

// An item of a statistics kind (13-17, 22-28, 42-50); none for another.
ExplorerItem* NewStatisticsItem(int32_t kind, int16_t index);
// The rows of category 12, in their order.
void AddStatisticsRows(WatchRows* tree, int32_t parent);

// "n" formatted with "### ##0" and the unit after it ("/s", "ms/s").
void PerSecondText(int64_t number, const char* unit, StringPtr out, int16_t size);
