/*
 * Forwards a request for a chart's picture to the one installed source, and answers null for
 * another selector or while no source is installed.
 */
#include "web/formpages/chart_lookup.h"

#include "platform/base/install_slots.h"

namespace {
ChartPictureSource gSource = nullptr;
}  // namespace

static InstallSlot chartPictureSlot("InstallChartPictureSource", SlotNeed::kRequired);
void InstallChartPictureSource(ChartPictureSource source) {
  chartPictureSlot.Fill(source != nullptr);
  gSource = source;
}

Handle ChartAreaEntry(int16_t selector, int32_t reference) {
  if (selector != kChartPictureSelector || gSource == nullptr) return nullptr;
  return gSource(reference);
}
