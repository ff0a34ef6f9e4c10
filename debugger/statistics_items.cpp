#include "debugger/statistics_items.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "debugger/call_chain.h"
#include "debugger/debug_manager.h"
#include "debugger/debug_state.h"
#include "debugger/figure_texts.h"
#include "debugger/list_calls.h"
#include "debugger/value_text.h"
#include "debugger/watch_rows.h"
#include "engine/engine.h"
#include "foundation/text/display_formats.h"
#include "foundation/text/message_strings.h"
#include "foundation/text/real_text.h"
#include "foundation/text/time_text.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "shell/shell.h"
#include "toolkit/toolkit.h"

namespace {

ServerStatisticsSources sources{};
bool extendedOn = false;

int64_t schedulerSums[kSchedulerPartCount] = {};
int32_t schedulerCounts[kSchedulerPartCount] = {};
int64_t schedulerFrequency = 1000000000;  // the main thread's clock: nanoseconds

// The component selectors (0-32) and the scheduler's parts (33-38).
const char* const kSelectorNames[] = {
    "c_Init", "c_Idle", "c_DeInit", "c_Publish", "c_unPublish", "c_Listen", "c_SelectAddr", "c_FindAddr",
    "c_Open", "c_Close", "c_Read", "c_Write", "c_SetOption", "c_GetOption", "c_AltListen", "c_AltIdle",
    "c_AltClose", "c_AltRead", "c_AltWrite", "somethingToRead", "endWrite", "c_AltPublish",
    "c_AltUnpublish", "c_WriteBegin", "c_AltOpen", "c_InetInterfaceInfo", "c_LoadTCPIPNetworkShortcuts",
    "c_OpenBroadcast", "c_CloseBroadcast", "c_DoBroadcast", "c_ReadBroadcast", "c_ReadBroadcastZones",
    "c_ToggleReject", "sch_Sheduler", "sch_Process", "sch_System", "sch_Network", "sch_DirectUpdate",
    "sch_ToolBar"};
constexpr int32_t kSelectorNameCount = int32_t(sizeof(kSelectorNames) / sizeof(kSelectorNames[0]));

using figure_text::ByteSize;
using figure_text::Put;
using figure_text::Text;
std::string ListText(int16_t list, int16_t item) { return figure_text::ListText(list, item); }
std::string YesNo(bool on) { return ListText(kBooleanTexts, on ? 7 : 8); }
// The pattern with each "^" in turn replaced by the next number.
std::string Fill(std::string pattern, std::initializer_list<int64_t> numbers) {
  size_t from = 0;
  for (int64_t n : numbers) {
    const size_t at = pattern.find('^', from);
    if (at == std::string::npos) break;
    const std::string digits = std::to_string(n);
    pattern.replace(at, 1, digits);
    from = at + digits.size();
  }
  return pattern;
}

bool Totals(NetworkTotals* out) {
  *out = NetworkTotals{};
  return extendedOn && sources.networkTotals != nullptr && sources.networkTotals(out);
}

// Time and calls: "n ms/s (c calls)"; without a known rate only the unit.
std::string TimeAndCalls(bool known, int64_t milliseconds, int32_t calls) {
  std::string number = "ms/s";
  if (known) {
    Str255 text = {0};
    PerSecondText(milliseconds, "ms/s", text, 256);
    number = Text(text);
  }
  return number + " (" + std::to_string(calls / 3) + " calls)";
}

ProcessContext* Current() { return CurrentProcessContext; }

class StatisticsItem : public ExplorerItem {
 public:
  StatisticsItem(int32_t kind, int16_t index) : ExplorerItem(kind), index(index) {}
  ExplorerItem* Clone() const override { return new StatisticsItem(kind, index); }
  bool IsSameItem(const ExplorerItem& other) const override {
    return other.kind == kind && static_cast<const StatisticsItem&>(other).index == index;
  }
  static bool HasIndex(int32_t kind) { return kind == 45 || kind == 46; }
  OSErr ReadFields(ItemStream* stream) override {
    if (HasIndex(kind)) return stream->ReadShort(&index);
    if (kind == 49) {
      OSErr error = stream->ReadLong(&ticks);
      return error == 0 ? stream->ReadLong(&requests) : error;
    }
    return 0;
  }
  OSErr WriteFields(ItemStream* stream) override {
    if (HasIndex(kind)) return stream->WriteShort(&index);
    if (kind == 49) {
      OSErr error = stream->WriteLong(&ticks);
      return error == 0 ? stream->WriteLong(&requests) : error;
    }
    return 0;
  }
  int16_t GetIconId() const override { return 877; }

  void GetLabel(StringPtr out, int16_t size, MethodContext*, uint8_t) override {
    static const int16_t kLabelItems[] = {
        // kinds 13 to 28
        1, 2, 13, 3, 4, 0, 0, 0, 0, 7, 8, 10, 11, 9, 12, 14};
    std::string text;
    switch (kind) {
      case 42: text = "Received Requests"; break;
      case 43: text = "Received Bytes"; break;
      case 44: text = "Sent Bytes"; break;
      case 45:
      case 46: {
        text = "Time in: ";
        const int32_t n = kind == 45 ? index : index + 33;
        if (n >= 0 && n <= 32 + (kind == 46 ? kSchedulerPartCount : 0) && n < kSelectorNameCount)
          text += kSelectorNames[n];
        break;
      }
      case 47: case 48: case 49: case 50: text = ListText(kStatisticsTexts, int16_t(kind - 32)); break;
      default:
        if (kind >= 13 && kind <= 28 && kLabelItems[kind - 13] != 0)
          text = ListText(kStatisticsTexts, kLabelItems[kind - 13]);
        break;
    }
    Put(out, size, text);
  }

  void GetValueText(StringPtr out, int16_t size, MethodContext*, uint8_t) override {
    Put(out, size, Value());
  }

  void InitRow(ListRowInfo* row, MethodContext* frame) override {
    ExplorerItem::InitRow(row, frame);
    row->flags |= kRowNoEdit;
    if (kind == 26 && DestinationHasRow()) row->flags |= kRowChildren;
    row->value1 = GetIconId();
  }
  void ExpandRow(WatchRows* tree, int32_t row) override {
    if (kind == 26) AddDestinationRow(tree, row);
  }
  void CollapseRow(WatchRows* tree, int32_t row) override {
    if (kind == 26) ListDeleteChildren(tree->List(), row);
  }
  bool UpdateRow(WatchRows* tree, int32_t row, uint8_t, ListRowInfo* info) override {
    if (kind != 26) return true;
    if ((info->flags & kRowOpen) != 0) {
      ListDeleteChildren(tree->List(), row);
      AddDestinationRow(tree, row);
    }
    const int32_t flags = DestinationHasRow() ? (info->flags | kRowChildren) : (info->flags & ~kRowChildren);
    if (flags != info->flags) {
      info->flags = flags;
      ListSetRowInfo(tree->List(), row, info);
    }
    return false;
  }

  int16_t index;
  int32_t ticks = 0;
  int32_t requests = 0;

 private:
  // A set or a named selection opens into its row; the selection and a
  // count have none.
  static bool DestinationHasRow() {
    ProcessContext* p = Current();
    const int16_t mode = p != nullptr ? p->engine.query.destination : 0;
    return mode == kDestinationSet || mode == kDestinationNamedSelection;
  }
  // The set or named selection the next query delivers to.
  static void AddDestinationRow(WatchRows* tree, int32_t row) {
    ProcessContext* p = Current();
    if (p == nullptr) return;
    const int16_t mode = p->engine.query.destination;
    if (mode != kDestinationSet && mode != kDestinationNamedSelection) return;
    ExplorerItem* item = NewNamedItem(mode == kDestinationSet ? kItemSet : kItemNamedSelection, p->engine.query.name);
    if (item == nullptr) return;
    tree->InsertItemRow(row, -1, item);
    item->Release();
  }

  std::string Value() {
    ProcessContext* p = Current();
    NetworkTotals totals;
    switch (kind) {
      case 13: return std::string();  // frames here carry no status byte
      case 14: return ByteSize(StackSpaceLeft());
      case 15: {
        const int32_t lowest = p != nullptr ? CurrentCallChain().LowestStackSpace() : -1;
        return lowest >= 0 ? ByteSize(lowest) : std::string("-");
      }
      case 16: return ByteSize(FreeMem());
      case 17: return YesNo(p != nullptr && p->engine.inTransaction != 0);
      case 22: return YesNo(p != nullptr && p->webFlag != 0);
      case 23: return YesNo(p != nullptr && p->request.loggedIn != 0);
      case 24: return std::to_string(p != nullptr ? p->serial : 0);
      case 27: return std::to_string(p != nullptr ? p->bytesSent : 0);
      case 25: return p != nullptr ? Text(p->request.stationName) : std::string();
      case 26: return Destination(p);
      case 28: {
        DebugManager* m = TheDebugManager();
        const int32_t n = m != nullptr ? m->ShortagesLastMinute() : 0;
        return ListText(kShortageTexts, int16_t(n <= 1 ? 1 : n <= 5 ? 2 : n <= 20 ? 3 : 4));
      }
      case 42:
      case 43:
      case 44: {
        if (!Totals(&totals)) return "-";
        const int32_t n = kind == 42 ? totals.requests : kind == 43 ? totals.bytesReceived : totals.bytesSent;
        if (n == 0) return "-";
        Str255 text = {0};
        PerSecondText(n / 3, "/s", text, 256);
        return Text(text);
      }
      case 45: {
        if (index < 0 || index >= kNetworkSelectorCount || !Totals(&totals)) return "-";
        if (totals.selectorTime[index] == 0 && totals.selectorCalls[index] == 0) return "-";
        // Counter units a millisecond, then a third of the three seconds.
        const int64_t perMillisecond = totals.frequency / 1000;
        const int64_t time = perMillisecond != 0 ? totals.selectorTime[index] / perMillisecond / 3 : 0;
        return TimeAndCalls(perMillisecond != 0, time, totals.selectorCalls[index]);
      }
      case 46: {
        if (index < 0 || index >= kSchedulerPartCount) return "-";
        if (schedulerSums[index] == 0 && schedulerCounts[index] == 0) return "-";
        const int64_t divisor = schedulerFrequency * 3 / 1000;
        return TimeAndCalls(divisor != 0, divisor != 0 ? schedulerSums[index] / divisor : 0, schedulerCounts[index]);
      }
      case 47: {
        if (!WebRunning() || sources.webCache == nullptr) return "-";
        int32_t entries = 0, used = 0, budget = 0;
        sources.webCache(&entries, &used, &budget);
        const int64_t share = budget < 1024 ? 0 : int64_t(used / 1024) * 100 / (budget / 1024);
        return Fill(ListText(kStatisticsTexts, 23), {budget < 1024 ? 0 : entries, share});
      }
      case 48: {
        if (!WebRunning() || sources.webServerStats == nullptr) return "-";
        int32_t served = 0, seconds = 0;
        sources.webServerStats(&served, &seconds);
        Str255 text = {0};
        TimeToText(seconds, text, 1);
        return Text(text);
      }
      case 49: return WebRate();
      case 50: {
        if (!WebRunning() || sources.webConnections == nullptr) return "-";
        int32_t now = 0, most = 0;
        sources.webConnections(&now, &most);
        return Fill(ListText(kStatisticsTexts, 25), {now, most});
      }
      default: return std::string();
    }
  }

  static bool WebRunning() { return sources.webRunning != nullptr && sources.webRunning(); }

  // Requests a second since the last drawing; the first drawing has none.
  std::string WebRate() {
    const uint32_t now = CurrentTicks();
    int32_t served = 0, seconds = 0;
    const bool running = WebRunning() && sources.webServerStats != nullptr;
    if (running) sources.webServerStats(&served, &seconds);
    std::string text = "-";
    if (running && uint32_t(ticks) != now && ticks != 0) {
      const uint32_t more = uint32_t(served) - uint32_t(requests);
      const uint32_t elapsed = now - uint32_t(ticks);
      const float span = float(elapsed) * 0.016666668f;  // seconds, 1/60 in single precision
      const int64_t rate = int64_t(float(more) / span);
      text = Fill(ListText(kStatisticsTexts, 24), {served, rate});
    }
    ticks = int32_t(now);
    requests = served;
    return text;
  }

  static std::string Destination(ProcessContext* p) {
    const int16_t mode = p != nullptr ? p->engine.query.destination : 0;
    switch (mode) {
      case kDestinationSet: return ListText(kStatisticsTexts, 20) + Text(p->engine.query.name);
      case kDestinationNamedSelection: return ListText(kStatisticsTexts, 21) + Text(p->engine.query.name);
      case kDestinationCount: return ListText(kStatisticsTexts, 22);
      default: return ListText(kStatisticsTexts, 19);
    }
  }
};

}  // namespace

void InstallServerStatisticsSources(const ServerStatisticsSources* installed) {
  sources = installed != nullptr ? *installed : ServerStatisticsSources{};
  if (sources.setCounting != nullptr) sources.setCounting(extendedOn);
}

bool ExtendedStatisticsOn() { return extendedOn; }

void SetExtendedStatistics(bool on) {
  extendedOn = on;
  if (sources.setCounting != nullptr) sources.setCounting(on);
  if (!on) {
    std::fill(std::begin(schedulerSums), std::end(schedulerSums), 0);
    std::fill(std::begin(schedulerCounts), std::end(schedulerCounts), 0);
  }
}

void ReceiveSchedulerTimes(const int64_t* sums, const int32_t* counts) {
  for (int32_t i = 0; i < kSchedulerPartCount; ++i) {
    schedulerSums[i] = sums[i];
    schedulerCounts[i] = counts[i];
  }
}

void SetSchedulerFrequency(int64_t frequency) { schedulerFrequency = frequency; }

ExplorerItem* NewStatisticsItem(int32_t kind, int16_t index) {
  const bool known = (kind >= 13 && kind <= 17) || (kind >= 22 && kind <= 28) || (kind >= 42 && kind <= 50);
  return known ? new StatisticsItem(kind, index) : nullptr;
}

void AddStatisticsRows(WatchRows* tree, int32_t parent) {
  int32_t after = -1;
  auto add = [&](ExplorerItem* item) {
    if (item == nullptr) return;
    const int32_t row = tree->InsertItemRow(parent, after, item);
    if (row >= 0) after = row;
    item->Release();
  };
  add(NewItemOfKind(21, 0));
  for (int32_t kind : {13, 17, 28, 14, 15, 16}) add(NewStatisticsItem(kind, 0));
  if (extendedOn) {
    for (int32_t kind : {42, 43, 44}) add(NewStatisticsItem(kind, 0));
    for (int16_t i = 0; i < kNetworkSelectorCount; ++i) add(NewStatisticsItem(45, i));
    for (int16_t i = 0; i < kSchedulerPartCount; ++i) add(NewStatisticsItem(46, i));
  }
  for (int32_t kind : {22, 23, 26, 27, 24, 25, 47, 48, 49, 50}) add(NewStatisticsItem(kind, 0));
}

void PerSecondText(int64_t number, const char* unit, StringPtr out, int16_t size) {
  double value = double(number);
  Str255 text = {0};
  RealToText(&value, text, 0);
  std::string format = std::string("### ##0 ") + unit;
  Str255 pattern = {0};
  Put(pattern, 256, format);
  ApplyDisplayFormat(text, pattern);
  Put(out, size, Text(text));
}
