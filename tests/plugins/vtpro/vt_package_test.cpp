// The package globals: the host's version as the plug-in reads it, the
// pattern count without a pattern list, the area list, and the menu items'
// command numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/menus.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"

namespace {

uint32_t gAnsweredVersion = 0;

void VersionHost(int16_t code, EntryParamBlock* block) {
  if (code == EX_HOST_INFO) block->long2 = intptr_t(gAnsweredVersion);
}

// The globals made against a host answering `version`.
Handle PackageFor(uint32_t version) {
  gAnsweredVersion = version;
  HostEntryProc kept = gVTHostCallBack;
  gVTHostCallBack = VersionHost;
  Handle package = nullptr;
  (void)VTInitPackage(&package);
  gVTHostCallBack = kept;
  return package;
}

TEST(VTPackageTest, TheHostVersionIsLoweredBelow0x600) {
  const struct {
    uint32_t answered;
    uint16_t seen;
  } cases[] = {{0x05FF, 0x03FF}, {0x0600, 0x0600}, {0xF0010706, 0x0706}};
  for (const auto& c : cases) {
    Handle package = PackageFor(c.answered);
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(VTHostVersion(), c.seen) << c.answered;
    // Tool tips are kept only for hosts from 0x600; this plug-in has none here.
    EXPECT_EQ(VTPackage(package)->tipStrings, nullptr);
    EXPECT_EQ(VTPatternCount(), 32);  // no 'PAT#' 256 in the chain
    EXPECT_EQ(VTPackage(package)->reloadSwitchA, 2);
    EXPECT_EQ(VTPackage(package)->resourceStackDepth, -1);
    EXPECT_STREQ(VTPackage(package)->reportExtension, "VTP");
    VTDisposePackage(package);
  }
}

TEST(VTPackageTest, AnAreaRegisteredTwiceAndUnregisteredOnceStaysOnce) {
  Handle package = PackageFor(0x0706);
  ASSERT_NE(package, nullptr);
  Handle context = AllocZeroedHandle(16);
  const uint32_t token = VTNewAreaToken(context);
  ASSERT_EQ(VTRegisterArea(package, token), 0);
  ASSERT_EQ(VTRegisterArea(package, token), 0);
  VTUnregisterArea(package, token);
  EXPECT_EQ(HandleByteSize(VTPackage(package)->areaList), 4);
  EXPECT_EQ(VTFindAreaContext(package, token), context);
  VTUnregisterArea(package, token);
  EXPECT_EQ(VTFindAreaContext(package, token), nullptr);
  VTUnregisterArea(package, token);  // absent: nothing
  VTReleaseAreaToken(token);
  FreeHandle(context);
  VTDisposePackage(package);
}

TEST(VTPackageTest, ResourcesComeThroughTheBundleAndGoAtTeardown) {
  std::ifstream in(QZ_VTPRO_RESOURCES, std::ios::binary);
  const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(image.empty());
  const int16_t saved = CurrentResourceFile();
  const int16_t file = OpenResourceImage(image.data(), uint32_t(image.size()), "report writer resources");
  ASSERT_GT(file, 0);
  SelectResourceFile(file);
  Handle package = PackageFor(0x0706);
  ASSERT_NE(package, nullptr);
  const VTPackageGlobals* g = VTPackage(package);
  // Menus take the ids of their slots; the font menu gets the fonts.
  ASSERT_NE(g->menus[0], nullptr);
  EXPECT_EQ(MenuRecordId(g->menus[0]), 18000);
  EXPECT_EQ(g->menus[1], nullptr);
  ASSERT_NE(g->menus[14], nullptr);
  EXPECT_EQ(MenuRecordId(g->menus[14]), 220);
  ASSERT_NE(g->menus[9], nullptr);
  EXPECT_GT(MenuItemCount(g->menus[9]), 1);
  ASSERT_NE(g->pictures[0], nullptr);
  EXPECT_EQ(HandleByteSize(g->pictures[0]), 10);
  EXPECT_EQ(g->pictures[1], nullptr);
  EXPECT_EQ(g->cursors[0][0], 0x7F);
  EXPECT_NE(g->pixelPatterns[0], nullptr);
  EXPECT_NE(g->colorIcons[0], nullptr);
  EXPECT_NE(g->menuDefinitions[0], nullptr);
  EXPECT_EQ(VTPatternCount(), 12);
  // The run's variables are named by the first six texts of the list.
  const char* const runNames[6] = {"vDate", "vTime", "vPage", "vRecord", "vArea", "vObject"};
  for (int16_t i = 0; i < 6; ++i) {
    const uint8_t* name = g->runVariableNames[i];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), runNames[i]) << i;
  }
  VTDisposePackage(package);  // menus, pictures and icons freed (leak checks)
  SelectResourceFile(saved);
  CloseResourceFile(file);
}

TEST(VTPackageTest, MenuItemsMapToCommandNumbers) {
  const struct {
    int32_t menu, item, command;
  } cases[] = {
      {18001, 4, 100}, {18001, 14, 110}, {221, 3, 7003}, {18000, 7, 7},   {220, 5, 1005},   {222, 2, 1102},
      {222, 9, 1100},  {18002, 22, 217}, {18003, 19, 313}, {18004, 7, 405}, {18017, 16, 6014}, {18017, 12, 6000},
      {18020, 9, 5009}, {18020, 10, 5000}, {18016, 3, 2003}, {18018, 1, 3001}, {18019, 2, 4002}, {999, 1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VTMenuCommandNumber(c.menu * 65536 + c.item), c.command) << c.menu << " " << c.item;
}

}  // namespace

namespace {

// A host for the close-window helper: it records the processes it is asked
// to start (the test runs their routines), the windows it closes, the
// yields and the ends of processes.
struct CloseHost {
  uint32_t version = 0x0706;
  std::vector<void (*)()> started;
  std::vector<uint32_t> closed;
  int32_t yields = 0, ended = 0;
};
CloseHost gClose;

void CloseWindowHost(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case EX_HOST_INFO: block->long2 = intptr_t(gClose.version); break;
    case EX_PROCESS_NEW_LOCAL:
      EXPECT_EQ(block->long3, -16384);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(block->text2 + 1), block->text2[0]),
                "$VTP Close Window Helper");
      gClose.started.push_back(reinterpret_cast<void (*)()>(block->handle));
      block->long1 = intptr_t(gClose.started.size());
      break;
    case EX_WINDOW_CLOSE: gClose.closed.push_back(uint32_t(uintptr_t(block->handle))); break;
    case EX_PROCESS_YIELD: ++gClose.yields; break;
    case EX_TERMINATE_PROCESS: ++gClose.ended; break;
    default: break;
  }
}

}  // namespace

// Two close requests made before either helper ran: each helper takes the
// oldest request, so both windows close and both areas are freed (one slot
// would have lost the first). An area already gone when its helper runs
// only has its window closed; an old host closes at once.
TEST(VTPackageTest, EveryCloseRequestIsCarriedOutByItsOwnHelper) {
  gClose = CloseHost{};
  HostEntryProc kept = gVTHostCallBack;
  gVTHostCallBack = CloseWindowHost;
  Handle package = nullptr;
  ASSERT_EQ(VTInitPackage(&package), 0);
  Handle a = VTNewOffscreenArea(package), b = VTNewOffscreenArea(package);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const uint32_t ra = VTContext(a)->reference, rb = VTContext(b)->reference;
  VTRequestClose(a);
  VTRequestClose(b);
  ASSERT_EQ(gClose.started.size(), 2u);
  EXPECT_TRUE(gClose.closed.empty()) << "nothing happens before the helpers run";
  EXPECT_EQ(VTFindAreaContext(package, ra), a);
  for (auto routine : gClose.started) routine();
  EXPECT_EQ(gClose.closed, (std::vector<uint32_t>{ra, rb}));
  EXPECT_EQ(VTFindAreaContext(package, ra), nullptr);
  EXPECT_EQ(VTFindAreaContext(package, rb), nullptr);
  EXPECT_EQ(gClose.yields, 2 * (3 + 9 + 3));
  EXPECT_EQ(gClose.ended, 2);
  EXPECT_EQ(VTPendingCloseRequests(), 0);

  Handle c = VTNewOffscreenArea(package);
  const uint32_t rc = VTContext(c)->reference;
  VTRequestClose(c);
  VTDisposeAreaContext(c);
  gClose.started.back()();
  EXPECT_EQ(gClose.closed.back(), rc);
  EXPECT_EQ(gClose.yields, 30 + 3 + 9);
  VTDisposePackage(package);

  gClose = CloseHost{};
  gClose.version = 0x0650;
  ASSERT_EQ(VTInitPackage(&package), 0);
  Handle d = VTNewOffscreenArea(package);
  VTRequestClose(d);
  EXPECT_TRUE(gClose.started.empty());
  EXPECT_EQ(gClose.closed, (std::vector<uint32_t>{VTContext(d)->reference}));
  VTDisposeAreaContext(d);
  VTDisposePackage(package);
  gVTHostCallBack = kept;
}
