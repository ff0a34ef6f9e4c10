// The start-up's questions to the layer (versions, graphics features, the
// colour table, cursors) and the server's off-screen main window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/sandbox.h"
#include "shell/processes/process_windows.h"
#include "shell/start/application_main.h"

namespace {

// Asks the start-up functions for their results and reads them back, partly from return values and
// partly from globals such as StartupColorTable, WindowTitleHeight and StartupCursors. The fixture
// adds nothing to SandboxTest, so each test prepares its own resources, settings and windows, and
// gives back the colour tables and windows it makes. The window tests go in two steps:
// MainWindowPlacement turns settings into a rectangle, then CreateServerMainWindow builds a real
// window from the same kind of settings.
class StartupFeaturesTest : public SandboxTest {};

TEST_F(StartupFeaturesTest, VersionsAndGraphicsFeaturesAsTheLayerAnswers) {
  ASSERT_TRUE(CheckSystemVersions());
  EXPECT_TRUE(SystemVersionAtLeast1000);
  EXPECT_TRUE(SystemVersionAtLeast1030);  // the layer is 0x1040
  InitGraphicsFeatures();
  EXPECT_FALSE(QuickTimePresent);
  EXPECT_TRUE(VirtualMemoryPresent);
  EXPECT_NE(GraphicsFeatures & 1, 0);
  EXPECT_EQ(StartupColorTable, nullptr);  // the program has no table 2000
  InitShellGlobals();
  EXPECT_NE(ApplicationFilePath[0], 0);
  EXPECT_EQ(CompiledCodeServicesTable(), nullptr);
  LoadStartupCursors();
  // A byte comparison that only proves slot 0 differs from the arrow; the cursor's shape is not
  // checked.
  EXPECT_NE(std::memcmp(&StartupCursors[0], &ArrowCursor(), sizeof(Cursor)), 0);  // the I-beam
}

TEST_F(StartupFeaturesTest, ColourTableCountIsCheckedAgainstItsBytes) {
  const unsigned char name[] = "\x0B" "C:\\clut.rsr";
  CreateResourceFile(name);
  const int16_t file = OpenResourceFile(name);
  ASSERT_GT(file, 0);
  struct Case {
    int16_t id;
    uint16_t countLessOne;
    int32_t entries;  // entries actually there
    bool loads;
  };
  // A table is 8 bytes of header and 8 per entry, and must hold one entry more than its stored
  // count. Table 2000 stores 2 and has 3 entries in 32 bytes, so it loads. Table 2001 stores 3,
  // which needs 40 bytes, but has 32. Table 2002 stores 0, which still means one entry, but has
  // the header alone.
  for (const Case& c : {Case{2000, 2, 3, true}, Case{2001, 3, 3, false}, Case{2002, 0, 0, false}}) {
    const int32_t size = 8 + 8 * c.entries;
    Handle data = AllocHandle(size);
    std::memset(*data, 0, size_t(size));
    StoreBE16(reinterpret_cast<uint8_t*>(*data) + 6, c.countLessOne);
    AddResourceEntry(data, FourCC("clut"), c.id, reinterpret_cast<const unsigned char*>(""));
    Handle table = LoadColorTable(c.id);
    EXPECT_EQ(table != nullptr, c.loads) << c.id;
    if (table) {
      EXPECT_EQ(ColorTableCount(table), 3);
      FreeHandle(table);
    }
  }
  // Table 2000 is now in an open resource file, so this call finds it and leaves a handle in the
  // global.
  InitGraphicsFeatures();
  ASSERT_NE(StartupColorTable, nullptr);
  FreeHandle(StartupColorTable);
  // The global outlives the test, so it must not keep pointing at the freed handle.
  StartupColorTable = nullptr;
  CloseResourceFile(file);
}

TEST_F(StartupFeaturesTest, MainWindowPlacementByMode) {
  const Rect screen = {0, 0, 748, 1024};
  struct Case {
    int16_t mode;
    int32_t corner1, corner2;  // (v << 16 | h) each
    Rect expected;
  };
  const Case cases[] = {
      {0, 0, 0, {18, 0, 748, 1024}},
      {2, (40 << 16) | 30, (440 << 16) | 630, {40, 30, 440, 630}},
      {3, (10 << 16) | 10, (500 << 16) | 700, {10, 10, 500, 700}},
      {3, (500 << 16) | 10, (10 << 16) | 700, {18, 0, 748, 1024}},  // corners that make no rectangle
      {1, (40 << 16) | 30, (440 << 16) | 630, {18, 0, 748, 1024}},
  };
  for (const Case& c : cases) {
    AppSettingsRecord settings = {};
    settings.placementMode = c.mode;
    settings.placementCorner1 = c.corner1;
    settings.placementCorner2 = c.corner2;
    // The 18 is kept free at the top when the corners are not used: the screen's top of 0 becomes
    // 18, and its other sides stay.
    const Rect r = MainWindowPlacement(settings, screen, 18);
    EXPECT_EQ(r.top, c.expected.top) << c.mode;
    EXPECT_EQ(r.left, c.expected.left) << c.mode;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.mode;
    EXPECT_EQ(r.right, c.expected.right) << c.mode;
  }
}

TEST_F(StartupFeaturesTest, TheServerMainWindowIsOffScreenInFront) {
  AppSettingsRecord settings = {};
  settings.placementMode = 2;
  settings.placementCorner1 = (40 << 16) | 30;
  settings.placementCorner2 = (440 << 16) | 630;
  WindowPtr w = CreateServerMainWindow(settings);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ServerMainWindow(), w);
  EXPECT_EQ(FrontWindow(), w);
  EXPECT_EQ(CurrentPort(), &w->port);
  EXPECT_EQ(w->windowKind, kUserWindowKind);
  EXPECT_TRUE(w->visible);
  EXPECT_GT(WindowTitleHeight, 0);
  Rect content;
  RegionBounds(w->contRgn, &content);
  // The window keeps its size of 400 by 600 but is moved so that its bottom right corner lies at
  // -10000, which puts its top at -10400 and its left at -10600.
  EXPECT_EQ(content.bottom, -10000);
  EXPECT_EQ(content.right, -10000);
  EXPECT_EQ(content.bottom - content.top, 400);
  EXPECT_EQ(content.right - content.left, 600);
  Str255 title;
  GetWindowTitle(w, title);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(title + 1), title[0]), "QZ Server");
  DisposeServerMainWindow();
  EXPECT_EQ(ServerMainWindow(), nullptr);
  EXPECT_FALSE(IsLiveWindow(w));
  // Corners far apart (from a damaged settings record) still give a window
  // whose far corner is where it belongs.
  settings.placementCorner1 = int32_t(uint32_t(uint16_t(-30000)) << 16 | uint16_t(-30000));
  settings.placementCorner2 = (30000 << 16) | 30000;
  w = CreateServerMainWindow(settings);
  ASSERT_NE(w, nullptr);
  RegionBounds(w->contRgn, &content);
  EXPECT_EQ(content.bottom, -10000);
  EXPECT_EQ(content.right, -10000);
  // The corners are 60000 apart each way, and -10000 - 60000 = -70000 does not fit a 16-bit
  // coordinate. The full size therefore cannot be kept, and only a non-empty rectangle is
  // expected.
  EXPECT_LT(content.top, content.bottom);
  EXPECT_LT(content.left, content.right);
  DisposeServerMainWindow();
}

}  // namespace
