#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/sandbox.h"
#include "platform/ui/message_box.h"
#include "shell/start/program_start.h"
#include "shell/ui/chart_helpers.h"
#include "shell/ui/companion_resources.h"
#include "shell/ui/emulation_globals.h"

namespace {

class EmulationGlobalsTest : public SandboxTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    win::ResetMessageBoxes();
  }
  void TearDown() override {
    DestroyFrameWindow();
    RefuseSystemVariables(0);
    StopToolboxEmulation();
  }
};

TEST_F(EmulationGlobalsTest, BlockHandedOverWithItsSlots) {
  ASSERT_TRUE(InitEmulationGlobals());
  EXPECT_EQ(SystemVariables.size, 244);
  EXPECT_EQ(SystemVariables.version, 256);
  for (int k = 0; k < 60; ++k) {
    const bool filled = k < 57 && k != 53;
    EXPECT_EQ(SystemVariables.slots[k] != nullptr, filled) << k;
  }
  EXPECT_EQ(SystemVariables.slots[11], static_cast<void*>(&CurrentDrawingPort));
  EXPECT_EQ(SystemVariables.slots[20], static_cast<void*>(&TheScrapRecord));
  // Every filled slot is a variable of its own.
  for (int a = 0; a < 57; ++a)
    for (int b = a + 1; b < 57; ++b) {
      if (SystemVariables.slots[a]) {
        EXPECT_NE(SystemVariables.slots[a], SystemVariables.slots[b]) << a << " " << b;
      }
    }
  EXPECT_EQ(win::LastMessageBox().count, 0);
}

TEST_F(EmulationGlobalsTest, RefusalShowsTheCodesText) {
  struct Case {
    int16_t code;
    const char* text;
  } cases[] = {
      {1, "Windows version must be 3.0 or higher."},
      {3, "Windows must be in enhanced and protected mode."},
      {102, "Not enough free memory to run \"QZ Server \"."},
      {100, "Problem during initialization. \"QZ Server \" cannot be run."},
      {77, "Problem during initialization. \"QZ Server \" cannot be run."},
  };
  for (const Case& c : cases) {
    RefuseSystemVariables(c.code);
    EXPECT_FALSE(InitEmulationGlobals()) << c.code;
    EXPECT_EQ(win::LastMessageBox().text, c.text) << c.code;
    EXPECT_EQ(win::LastMessageBox().caption, "Initialization Error");
    EXPECT_EQ(win::LastMessageBox().type, win::MB_ICONSTOP);
  }
  EXPECT_EQ(StartFailureString(102), 2054);
  // The start stops there.
  RefuseSystemVariables(102);
  EXPECT_FALSE(StartFrame(1));
  FrameExists = false;
}

struct ChartCall {
  int16_t command;
  std::vector<int32_t> values;
};
std::vector<ChartCall> chartCalls;
Handle chartPrivate = reinterpret_cast<Handle>(0x1234);
int32_t ChartParameterCount(int16_t command) {
  switch (command) {
    case 4: return 1;
    case 24: case 25: return 3;
    case 105: return 5;
    default: return 0;
  }
}
void RecordChart(int16_t command, void* parameters, Handle* data, intptr_t*) {
  EXPECT_EQ(*data, chartPrivate);
  ChartCall call{command, {}};
  void** addresses = static_cast<void**>(parameters);
  for (int32_t i = 0; i < ChartParameterCount(command); ++i) call.values.push_back(*static_cast<int32_t*>(addresses[i]));
  chartCalls.push_back(call);
}

TEST(ChartHelpers, ResetSendsTheFixedCommands) {
  chartCalls.clear();
  ResetChartArea(42);  // nothing installed: nothing happens
  EXPECT_TRUE(chartCalls.empty());
  InstallChartArea(RecordChart, &chartPrivate);
  ResetChartArea(42);
  InstallChartArea(nullptr, nullptr);
  const std::vector<std::pair<int16_t, std::vector<int32_t>>> expected = {
      {4, {42}},          {25, {42, 0, 1}}, {24, {42, 1, 0}}, {24, {42, 2, 0}},
      {24, {42, 3, 0}},   {24, {42, 6, 0}}, {24, {42, 9, 0}}, {105, {42, -1, -1, -1, 0}},
  };
  ASSERT_EQ(chartCalls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(chartCalls[i].command, expected[i].first) << i;
    EXPECT_EQ(chartCalls[i].values, expected[i].second) << i;
  }
}

TEST(ChartHelpers, TypesTranslated) {
  const int16_t table[][3] = {{1, 2, 0}, {2, 2, 2}, {3, 2, 1}, {4, 4, 0}, {5, 1, 0}, {6, 5, 0}, {7, 6, 0}, {8, 3, 0}};
  for (const auto& row : table) {
    int16_t type = row[0], sub = 99;
    ChartTypeToEngine(&type, &sub);
    EXPECT_EQ(type, row[1]) << row[0];
    EXPECT_EQ(sub, row[2]) << row[0];
  }
  for (int16_t other : {0, 9, -1}) {
    int16_t type = other, sub = 99;
    ChartTypeToEngine(&type, &sub);
    EXPECT_EQ(type, other);
    EXPECT_EQ(sub, 99);
  }
}

class CompanionResourcesTest : public SandboxTest {};

TEST_F(CompanionResourcesTest, TypeFromTheOwnersIdAndTheItemAsId) {
  EXPECT_EQ(CompanionResourceType(3), FourCC("Fi\0\3"));
  EXPECT_EQ(CompanionResourceType(0x1234), (ResType('F') << 24) | (ResType('i') << 16) | 0x1234u);
  RFInit();
  FileSpec spec;
  (void)SpecFromNativePath("C:\\companions.QZB", &spec);  // -43 for a file still to be made
  const int16_t file = RFCreateFile(&spec, FourCC("QZ06"), FourCC("BAS5"));
  ASSERT_GT(file, 0);
  Handle table = AllocHandle(4);
  ASSERT_EQ(RFAddResource(table, FourCC("TFQZ"), 3), 0);
  Handle text = AllocHandle(5);
  std::memcpy(*text, "field", 5);
  ASSERT_EQ(RFAddResource(text, CompanionResourceType(3), 5), 0);
  EXPECT_EQ(GetCompanionResource(table, 5), text);
  EXPECT_EQ(GetCompanionResource(table, 6), nullptr);
  EXPECT_EQ(GetCompanionResource(nullptr, 5), nullptr);
  RFCloseFile(file, false);
}

}  // namespace
