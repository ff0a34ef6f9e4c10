#include "shell/ui/chart_helpers.h"
#include "platform/base/install_slots.h"

namespace {

ChartEntryProc chartEntry = nullptr;
Handle* chartData = nullptr;

void CallChart(int16_t command, std::initializer_list<int32_t*> parameters) {
  void* addresses[8] = {};
  int32_t n = 0;
  for (int32_t* p : parameters) addresses[n++] = p;
  intptr_t result = 0;
  chartEntry(command, addresses, chartData, &result);
}

}  // namespace

static InstallSlot chartAreaSlot("InstallChartArea", SlotNeed::kRequired);
void InstallChartArea(ChartEntryProc entry, Handle* data) {
  chartAreaSlot.Fill(entry != nullptr);
  chartEntry = entry;
  chartData = data;
}

void ResetChartArea(int32_t area) {
  if (!chartEntry) return;
  int32_t zero = 0, one = 1, minus = -1;
  CallChart(4, {&area});
  CallChart(25, {&area, &zero, &one});
  for (int32_t n : {1, 2, 3, 6, 9}) {
    int32_t value = n;
    zero = 0;
    CallChart(24, {&area, &value, &zero});
  }
  int32_t m1 = minus, m2 = minus, m3 = minus;
  zero = 0;
  CallChart(105, {&area, &m1, &m2, &m3, &zero});
}

void ChartTypeToEngine(int16_t* type, int16_t* subKind) {
  static const int16_t kTable[8][2] = {{2, 0}, {2, 2}, {2, 1}, {4, 0}, {1, 0}, {5, 0}, {6, 0}, {3, 0}};
  if (*type < 1 || *type > 8) return;
  const int16_t* row = kTable[*type - 1];
  *type = row[0];
  *subKind = row[1];
}
