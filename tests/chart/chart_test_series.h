// Test data for charts: replaces a chart record's series with real values,
// one row per series (the old list is freed).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"

inline void ReplaceChartSeries(Handle chart, const std::vector<std::vector<double>>& rows) {
  Handle list = nullptr;
  ASSERT_EQ(NewSeriesList(nullptr, int16_t(rows.size()), &list), 0);
  for (size_t s = 0; s < rows.size(); ++s) {
    Handle values = nullptr;
    ASSERT_EQ(NewValueList(nullptr, 0, kValueReal, int32_t(rows[s].size()), &values), 0);
    for (size_t c = 0; c < rows[s].size(); ++c)
      chart_layout::PutReal(ValueItemAddress(values, int32_t(c + 1)), 0, rows[s][c]);
    SetSlotHandle(SeriesEntry(list, int16_t(s + 1)) + kSeriesValues, values);
  }
  Handle old = TakeSlotHandle(Bytes(chart) + kChartSeriesList);
  DisposeSeriesList(nullptr, &old);
  SetSlotHandle(Bytes(chart) + kChartSeriesList, list);
}

// The record tests that look at a type's bare record take the type's
// handler out of the table for their time (the package's start installs the
// built types process-wide).
#include "chart/engine/chart_handlers.h"

class WithoutChartHandler {
 public:
  explicit WithoutChartHandler(int16_t code)
      : handler_(ChartHandlerOfType(code)), previous_(SetChartTypeHandler(handler_, nullptr)) {}
  ~WithoutChartHandler() { SetChartTypeHandler(handler_, previous_); }
  WithoutChartHandler(const WithoutChartHandler&) = delete;
  WithoutChartHandler& operator=(const WithoutChartHandler&) = delete;

 private:
  int16_t handler_;
  ChartTypeHandler previous_;
};
