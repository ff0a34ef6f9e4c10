// The start-up settings: the settings record's defaults and memory floor, the
// memory settings written at start, the interface settings' corrections, the
// plug-in folder names and the registered owner.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/endian.h"
#include "foundation/resources/swap_templates.h"
#include "platform/config/registry.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/sandbox.h"
#include "shell/start/application_main.h"

namespace {

// Checks what the program settles at start: the decoded settings record, the memory figures
// derived from it, the corrected interface values, the plug-in folder names and the owner read
// from the registry. Each test runs in the sandbox, which supplies the files and registry it
// touches. Several results land in globals or Pascal strings, so the tests read the length from
// byte 0 and the text from byte 1.
class ApplicationMainTest : public SandboxTest {};

// Each case writes four fields at their byte offsets, low byte first, then decodes, checks the
// memory and asks for the settings. The check takes the record by pointer and comes before the
// values are compared.
TEST_F(ApplicationMainTest, SettingsRecordDefaultsAndMemoryFloor) {
  struct Case {
    const char* what;
    int32_t required;  // field 44
    int16_t blockKB;   // field 86
    int16_t count;     // field 84
    int16_t cache;     // field 82
    int32_t expectRequired, expectBlockBytes, expectCount, expectCache;
  };
  // A required memory of 1000 is raised to the floor of 300000, while 400000 stands. Zero block
  // fields become 768 KB, or 786432 bytes, and a count of 2.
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
    // No case writes this field, so 50000 is the default for a stored zero.
    EXPECT_EQ(r.keptSize, 50000) << c.what;
    EXPECT_EQ(MemorySettingAtStart(r, 0), c.expectBlockBytes) << c.what;
    EXPECT_EQ(MemorySettingAtStart(r, 1), c.expectCount) << c.what;
    EXPECT_EQ(MemorySettingAtStart(r, -2), c.expectCache) << c.what;
  }
  // A short resource reads as zeros past its end; old systems refuse too much.
  AppSettingsRecord shortOne = DecodeAppSettings(reinterpret_cast<const uint8_t*>("abc"), 3);
  // The block size lies at byte 86, far past the three given, so it reads as zero and takes its
  // default.
  EXPECT_EQ(shortOne.blockSizeKB, 768);
  shortOne.requiredMemory = 7000000;
  EXPECT_FALSE(CheckMemoryAvailable(&shortOne, false));
  EXPECT_TRUE(CheckMemoryAvailable(&shortOne, true));
}

TEST_F(ApplicationMainTest, TheProgramsSettingsRecordReadsInMachineOrder) {
  OpenApplicationResources();
  ASSERT_GT(ApplicationResourceFile, 0);
  // The file has to exist for the path to resolve with result 0.
  sandbox_.WriteFile("C/App/probe", "");
  FileSpec folder{};
  ASSERT_EQ(SpecFromNativePath("C:\\App\\probe", &folder), 0);
  // Loaded before the fetch, so that the record's numbers arrive in the order DecodeAppSettings
  // reads.
  ASSERT_EQ(LoadSwapTemplates(&folder), 0);  // the program's 'Swap' 256
  Handle settings = FetchResource(kAppSettingsType, 0);
  ASSERT_NE(settings, nullptr);
  // Without this check a short record could pass, since missing bytes decode to the same defaults
  // that are expected below.
  ASSERT_EQ(HandleByteSize(settings), kAppSettingsSize);
  AppSettingsRecord r = DecodeAppSettings(reinterpret_cast<const uint8_t*>(*settings), HandleByteSize(settings));
  EXPECT_EQ(r.keptSize, 50000);
  EXPECT_EQ(r.requiredMemory, 300000);
  EXPECT_EQ(r.cacheUnits, 64);
  EXPECT_EQ(r.blockCount, 2);
  EXPECT_EQ(r.blockSizeKB, 768);
  EXPECT_EQ(r.placementMode, 0);
  EXPECT_EQ(r.fontLeadingFloor, 0);
  EXPECT_EQ(r.fontLineGrid, 0);
  EXPECT_EQ(r.fontGridLines, 0);
  CloseResourceFile(ApplicationResourceFile);
  // The global outlives the test and must not keep the number of a closed file.
  ApplicationResourceFile = 0;
}

// Each slot has its own replacement: 0 becomes 12 in the second slot but 9 in the third.
TEST_F(ApplicationMainTest, InterfaceSettingsOutOfRangeAreReplaced) {
  int16_t values[10] = {-1, 0, 0, -1, 0, 5, 14, 10, 3, 11};
  CorrectInterfaceSettings(values);
  const int16_t expected[10] = {1, 12, 9, 4, 9, 5, 14, 10, 3, 11};
  // All ten values are compared, so the five in range are shown to be untouched.
  EXPECT_EQ(0, std::memcmp(values, expected, sizeof values));
}

TEST_F(ApplicationMainTest, PluginFolderNamesFallBackToTheirDefaults) {
  SetPluginFolderNames();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(MacPluginFolderName + 1), MacPluginFolderName[0]), "MacQZX");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(WinPluginFolderName + 1), WinPluginFolderName[0]), "WinQZX");
}

// Both values must be present for result 0; with either missing the result is -1.
TEST_F(ApplicationMainTest, RegisteredOwnerFromTheSetupKey) {
  Str255 owner, organisation;
  EXPECT_EQ(GetRegisteredOwner(owner, organisation), -1);
  EXPECT_EQ(owner[0], 0);
  win::HKEY key = 0;
  // The key and value names must match those GetRegisteredOwner looks up, spelling included.
  ASSERT_EQ(win::RegCreateKeyExA(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\QZ\\Setup", 0, nullptr, 0, win::KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
            0);
  // The size counts the closing zero: "Ann" takes 4 bytes, yet comes back with a Pascal length of
  // 3.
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

}  // namespace
