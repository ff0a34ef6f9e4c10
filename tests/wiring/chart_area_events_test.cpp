// A chart area of a form as the program runs it: the host's area events for
// an area of kind 10 reach the chart package the program wires, which makes
// the area's document at set-up from the area's file ("Sales_.QZCT" for an
// area named Sales of a form without such a field), answers the minimum
// size, draws it, and disposes it at release.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/chart_document.h"
#include "chart/chart_globals.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_reader.h"
#include "chart/document/chart_writer.h"
#include "plugins/host/loader/area_events.h"
#include "plugins/host/loader/chart_package.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "shell/wiring/wiring_parts.h"
#include "tests/chart/document/chart_stream_builder.h"
#include "tests/language/interpreter/executor_fixture.h"
#include "tests/plugins/host/loader/plugin_load.h"

namespace {

struct FormChartArea {
  uint8_t name[32];
  Rect rect;
  int32_t data;
  uint8_t state[2];
};
FormChartArea& ChartAreaOf(Handle h) { return *reinterpret_cast<FormChartArea*>(*h); }

const PluginAreaAccess kFormChartAreas = {
    [](Handle) -> uint8_t { return 10; },
    [](Handle h, StringPtr name) { std::memcpy(name, ChartAreaOf(h).name, 32); },
    [](Handle, StringPtr name, int16_t* index) {
      name[0] = 0;
      *index = 0;
    },
    [](Handle h) { return ChartAreaOf(h).rect; },
    [] { return Rect{0, 0, 0, 0}; },
    [] { return Rect{0, 0, 0, 0}; },
    [](Handle h) { return ChartAreaOf(h).data; },
    [](Handle h, int32_t d) { ChartAreaOf(h).data = d; },
    [](Handle h, int16_t which) { return ChartAreaOf(h).state[which]; },
    [](Handle h, int16_t which, uint8_t v) { ChartAreaOf(h).state[which] = v; },
    nullptr,
    nullptr,
    nullptr,
};

class ChartAreaInProgramTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    SetBuiltInPackageEntry(kQuickReportPackageId, nullptr);
    SetBuiltInPackageEntry(kOleToolsPackageId, nullptr);
    WireChart();
    ASSERT_NO_FATAL_FAILURE(LoadPlugins(sandbox_.Path("C/WinQZX"), {}));
    InstallPluginAreaAccess(&kFormChartAreas);
  }
  void TearDown() override {
    InstallPluginAreaAccess(nullptr);
    UnloadPlugins();
    ExecutorTest::TearDown();
  }
};

TEST_F(ChartAreaInProgramTest, AnAreaReadsItsFileDrawsAndIsDisposedAtRelease) {
  // The area's file: the reader's fixture of nine objects.
  {
    const std::vector<uint8_t> bytes = chart_fixture::Document(false);
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    auto* d = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
    ASSERT_EQ(ReadChartDocument(d, h, 0), 0);
    FreeHandle(h);
    const uint8_t name[] = "\x0BSales_.QZCT";
    int16_t file = 0;
    ASSERT_EQ(SaveDocumentAs(d, name, 0, &file), 0);
    (void)FSClose(file);
    DisposeChartContents(d);
    std::free(d);
  }
  Handle area = AllocHandle(sizeof(FormChartArea));
  std::memset(*area, 0, sizeof(FormChartArea));
  std::memcpy(ChartAreaOf(area).name, "\x05Sales", 6);
  ChartAreaOf(area).rect = Rect{0, 0, 300, 400};
  GrafPtr world = nullptr;
  const Rect page{0, 0, 300, 400};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &page, nullptr, nullptr, 0), 0);
  const GrafPtr saved = CurrentPort();
  SetCurrentWorld(world, nullptr);

  // Set-up in a form with the focus (full mode), no table.
  PluginAreaEvent = EventRecord{};
  PluginAreaEvent.modifiers = 1;
  const intptr_t answer = SendAreaEvent(area, 0);
  EXPECT_NE(answer, kAreaNoPackageMessage);
  const int32_t reference = ChartAreaOf(area).data;
  ASSERT_NE(reference, 0);
  ChartDocument* d = DocumentRecord(ChartDocumentOfReference(reference));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(ListCount(d->objects), 9);
  EXPECT_EQ(d->displayMode, kChartFull);

  PluginAreaEvent = EventRecord{};
  PluginAreaEvent.kind = 50;
  EXPECT_EQ(SendAreaEvent(area, 1), intptr_t((150 << 16) | 300));
  EXPECT_EQ(PluginAreaEvent.modifiers, 121);
  PluginAreaEvent = EventRecord{};
  PluginAreaEvent.kind = kAreaKindUpdate;
  SendAreaEvent(area, 1);
  EXPECT_EQ(d->needsRedraw, 0);

  // Release (kind 17): the document goes and the area's data is cleared.
  PluginAreaEvent = EventRecord{};
  PluginAreaEvent.message = 130;
  SendAreaEvent(area, 2);
  EXPECT_EQ(ChartAreaOf(area).data, 0);
  EXPECT_EQ(ChartDocumentOfReference(reference), nullptr);

  SetCurrentPort(saved);
  DisposeOffscreenWorld(world);
  FreeHandle(area);
}

}  // namespace
