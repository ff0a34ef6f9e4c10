// The start-up settings: the settings record's defaults and memory floor, the
// memory settings written at start, the interface settings' corrections, the
// plug-in folder names and the registered owner.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/endian.h"
#include "platform/config/registry.h"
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

class ApplicationMainTest : public SandboxTest {};

TEST_F(ApplicationMainTest, SettingsRecordDefaultsAndMemoryFloor) {
  struct Case {
    const char* what;
    int32_t required;  // field 44
    int16_t blockKB;   // field 86
    int16_t count;     // field 84
    int16_t cache;     // field 82
    int32_t expectRequired, expectBlockBytes, expectCount, expectCache;
  };
  const Case cases[] = {
      {"all zero", 0, 0, 0, 0, 300000, 786432, 2, 64 * 16384},
      {"field 44 of 1000", 1000, 0, 0, 0, 300000, 786432, 2, 64 * 16384},
      {"given", 400000, 100, 3, 10, 400000, 102400, 3, 10 * 16384},
  };
  for (const Case& c : cases) {
    uint8_t bytes[kAppSettingsSize] = {};
    StoreLE32(bytes + 44, uint32_t(c.required));
    StoreLE16(bytes + 82, uint16_t(c.cache));
    StoreLE16(bytes + 84, uint16_t(c.count));
    StoreLE16(bytes + 86, uint16_t(c.blockKB));
    AppSettingsRecord r = DecodeAppSettings(bytes, sizeof bytes);
    EXPECT_TRUE(CheckMemoryAvailable(&r, true)) << c.what;
    EXPECT_EQ(r.requiredMemory, c.expectRequired) << c.what;
    EXPECT_EQ(r.keptSize, 50000) << c.what;
    EXPECT_EQ(MemorySettingAtStart(r, 0), c.expectBlockBytes) << c.what;
    EXPECT_EQ(MemorySettingAtStart(r, 1), c.expectCount) << c.what;
    EXPECT_EQ(MemorySettingAtStart(r, -2), c.expectCache) << c.what;
  }
  // A short resource reads as zeros past its end; old systems refuse too much.
  AppSettingsRecord shortOne = DecodeAppSettings(reinterpret_cast<const uint8_t*>("abc"), 3);
  EXPECT_EQ(shortOne.blockSizeKB, 768);
  shortOne.requiredMemory = 7000000;
  EXPECT_FALSE(CheckMemoryAvailable(&shortOne, false));
  EXPECT_TRUE(CheckMemoryAvailable(&shortOne, true));
}

TEST_F(ApplicationMainTest, InterfaceSettingsOutOfRangeAreReplaced) {
  int16_t values[10] = {-1, 0, 0, -1, 0, 5, 14, 10, 3, 11};
  CorrectInterfaceSettings(values);
  const int16_t expected[10] = {1, 12, 9, 4, 9, 5, 14, 10, 3, 11};
  EXPECT_EQ(0, std::memcmp(values, expected, sizeof values));
}

TEST_F(ApplicationMainTest, PluginFolderNamesFallBackToTheirDefaults) {
  SetPluginFolderNames();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(MacPluginFolderName + 1), MacPluginFolderName[0]), "MacQZX");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(WinPluginFolderName + 1), WinPluginFolderName[0]), "WinQZX");
}

TEST_F(ApplicationMainTest, RegisteredOwnerFromTheSetupKey) {
  Str255 owner, organisation;
  EXPECT_EQ(GetRegisteredOwner(owner, organisation), -1);
  EXPECT_EQ(owner[0], 0);
  win::HKEY key = 0;
  ASSERT_EQ(win::RegCreateKeyExA(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\QZ\\Setup", 0, nullptr, 0, win::KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
            0);
  ASSERT_EQ(win::RegSetValueExA(key, "RegistredOwner", 0, win::REG_SZ, reinterpret_cast<const uint8_t*>("Ann"), 4), 0);
  EXPECT_EQ(GetRegisteredOwner(owner, organisation), -1);  // the organisation is missing
  ASSERT_EQ(win::RegSetValueExA(key, "RegistredOrganisation", 0, win::REG_SZ,
                                reinterpret_cast<const uint8_t*>("Kelvo"), 6),
            0);
  win::RegCloseKey(key);
  EXPECT_EQ(GetRegisteredOwner(owner, organisation), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(owner + 1), owner[0]), "Ann");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(organisation + 1), organisation[0]), "Kelvo");
}

TEST_F(ApplicationMainTest, VersionsAndGraphicsFeaturesAsTheLayerAnswers) {
  ASSERT_TRUE(CheckSystemVersions());
  EXPECT_TRUE(SystemVersionAtLeast1000);
  EXPECT_TRUE(SystemVersionAtLeast1030);  // the layer is 0x1040
  InitGraphicsFeatures();
  EXPECT_FALSE(QuickTimePresent);
  EXPECT_TRUE(VirtualMemoryPresent);
  EXPECT_NE(GraphicsFeatures & 1, 0);
  EXPECT_EQ(StartupColorTable, nullptr);  // the program has no table 2000
  InitShellGlobals();
  EXPECT_EQ(QuitKeyFlag, 1);
  EXPECT_NE(ApplicationFilePath[0], 0);
  EXPECT_EQ(CompiledCodeServicesTable(), nullptr);
  LoadStartupCursors();
  EXPECT_NE(std::memcmp(&StartupCursors[0], &ArrowCursor(), sizeof(Cursor)), 0);  // the I-beam
}

TEST_F(ApplicationMainTest, ColourTableCountIsCheckedAgainstItsBytes) {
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
  InitGraphicsFeatures();
  ASSERT_NE(StartupColorTable, nullptr);
  FreeHandle(StartupColorTable);
  StartupColorTable = nullptr;
  CloseResourceFile(file);
}

TEST_F(ApplicationMainTest, MainWindowPlacementByMode) {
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
    const Rect r = MainWindowPlacement(settings, screen, 18);
    EXPECT_EQ(r.top, c.expected.top) << c.mode;
    EXPECT_EQ(r.left, c.expected.left) << c.mode;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.mode;
    EXPECT_EQ(r.right, c.expected.right) << c.mode;
  }
}

TEST_F(ApplicationMainTest, TheServerMainWindowIsOffScreenInFront) {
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
}

}  // namespace
