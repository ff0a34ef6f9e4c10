// The call-back's host information codes: the host information block, the
// packages by number and by id, the areas and blocks a package may read with
// code 262 (and only those), the hook slots, the structure-change lock and
// the host flags and values of the shell that the codes move.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "foundation/memory/low_memory.h"
#include "foundation/resources/data_file.h"
#include "foundation/resources/data_segments.h"
#include "network/requests/structure_requests.h"
#include "platform/base/ref_table.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/sandbox.h"
#include "plugins/host/backup/log_file.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/callback/entry_families.h"
#include "plugins/host/callback/host_info_entries.h"
#include "plugins/host/loader/package_calls.h"
#include "plugins/host/loader/package_tables.h"
#include "shell/processes/host_flags.h"
#include "shell/processes/process_context.h"
#include "shell/start/application_main.h"
#include "shell/system/program_folders.h"
#include "tests/plugins/host/callback/testpack_road_fixture.h"

namespace {

std::string HostInfoText(const uint8_t* field) { return std::string(reinterpret_cast<const char*>(field + 1), field[0]); }

// The first byte of a flag word as the package sees it in memory.
uint8_t HostInfoFlagByte(const void* field) { return *static_cast<const uint8_t*>(field); }

// Code 262 on an address: the value, or nothing (error -1).
bool HostInfoRead(const void* address, int32_t* value) {
  EntryParamBlock b{};
  b.long1 = reinterpret_cast<intptr_t>(address);
  HostEntryDispatch(EX_MEMORY_READ, &b);
  *value = int32_t(b.long2);
  return b.error == 0;
}

class HostInfoEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handles_ = LiveHandleCount();
    context_ = AllocProcessContext();
    ASSERT_NE(context_, nullptr);
    saved_ = CurrentProcessContext;
    CurrentProcessContext = context_;
    InstallContextFreeNotice(ForgetPackageAreas);
  }
  void TearDown() override {
    CurrentProcessContext = saved_;
    if (context_) FreeProcessContext(context_);
    InstallContextFreeNotice(nullptr);
    ClearHostHookSlots();
    SetStructureChangeLock(false);
    SetHostModeFlag(false);
    SetHostValue(0);
    SetHostValuePair(0, 0);
    SetServerBusyState(false);
    SetHostFilePath("");
    EXPECT_EQ(LiveHandleCount(), handles_);
  }
  EntryParamBlock* Send(int16_t code) {
    HostEntryDispatch(code, &block_);
    return &block_;
  }

  ProcessContext* context_ = nullptr;
  ProcessContext* saved_ = nullptr;
  EntryParamBlock block_{};
  int32_t handles_ = 0;
};

// Code 262 reads what 24, 25, 69, 159 and 163 handed out, to the last whole
// word of each, and nothing beside them; a process's areas stop being
// readable when its context is freed.
TEST_F(HostInfoEntriesTest, OnlyHandedAddressesAreReadable) {
  ASSERT_EQ(Send(EX_PROCESS_AREA_B)->error, 0);
  auto* second = static_cast<uint8_t*>(block_.handle);
  ASSERT_EQ(Send(EX_PROCESS_AREA_A)->error, 0);
  auto* first = static_cast<uint8_t*>(block_.handle);
  EXPECT_EQ(first, context_->packages.areas[0]);
  EXPECT_EQ(second, context_->packages.areas[1]);
  const int32_t word = 0x5A6B7C8D;
  std::memcpy(second + kPackageAreaSize - 4, &word, 4);
  int32_t value = 0;
  EXPECT_TRUE(HostInfoRead(second + kPackageAreaSize - 4, &value));
  EXPECT_EQ(value, word);
  EXPECT_FALSE(HostInfoRead(second + kPackageAreaSize - 3, &value));  // runs past the area

  ASSERT_EQ(Send(EX_HOST_DATA_POINTER)->error, 0);
  auto* data = static_cast<uint8_t*>(block_.handle);
  EXPECT_TRUE(HostInfoRead(data + 12, &value));
  EXPECT_FALSE(HostInfoRead(data + 13, &value));  // 16 bytes
  ASSERT_EQ(Send(EX_STRING_TABLE)->error, 0);
  const auto* strings = static_cast<const uint8_t*>(block_.handle);
  EXPECT_EQ(HostInfoText(strings), "QZServer");
  EXPECT_TRUE(HostInfoRead(strings, &value));
  ASSERT_EQ(Send(EX_MEMORY_ROUTINE)->error, 0);
  EXPECT_EQ(block_.handle, reinterpret_cast<void*>(&LowMemoryCallback));
  EXPECT_TRUE(HostInfoRead(block_.handle, &value));

  int32_t local = 7;
  EXPECT_FALSE(HostInfoRead(&local, &value));
  FreeProcessContext(context_);
  CurrentProcessContext = saved_;
  context_ = nullptr;
  EXPECT_FALSE(HostInfoRead(first, &value));
  EXPECT_FALSE(HostInfoRead(second, &value));
  // Without a process there is no area to hand out.
  block_.handle = first;
  EXPECT_EQ(Send(EX_PROCESS_AREA_A)->error, -1);
  EXPECT_EQ(block_.handle, nullptr);
}

// The flag word at +272 of the host information block numbers its bits from
// the high bit of its first byte: bit 1 (0x40) and bit 6 (0x02) always, bit
// 3 (0x10) unless the process's package flag is set (code 57 with 0), bit 7
// (0x01) in a web connection process.
TEST_F(HostInfoEntriesTest, HostInformationFlagsFollowTheProcess) {
  struct Case {
    intptr_t flagArgument;  // sent with code 57
    uint8_t web;
    uint8_t byte;
  } cases[] = {
      {1, 0, 0x40 | 0x10 | 0x02},
      {0, 0, 0x40 | 0x02},
      {5, 1, 0x40 | 0x10 | 0x02 | 0x01},
      {0, 1, 0x40 | 0x02 | 0x01},
  };
  for (const Case& c : cases) {
    block_ = {};
    block_.long1 = c.flagArgument;
    ASSERT_EQ(Send(EX_PROCESS_FLAG_SET)->error, 0);
    EXPECT_EQ(context_->packages.packageFlag, c.flagArgument == 0 ? 1 : 0);
    context_->webFlag = c.web;
    block_ = {};
    block_.long1 = -1;  // garbage the block must not keep
    std::memset(&block_.handle, 0xFF, sizeof block_.handle);
    ASSERT_EQ(Send(EX_HOST_INFO)->error, 0);
    EXPECT_EQ(HostInfoFlagByte(&block_.long1), c.byte) << c.flagArgument << "/" << int(c.web);
    const auto* rest = reinterpret_cast<const uint8_t*>(&block_.long1);
    EXPECT_EQ(rest[1] | rest[2] | rest[3], 0);
    EXPECT_EQ(HostInfoFlagByte(&block_.handle), 0);  // the data file is never read-only
    EXPECT_EQ(uint32_t(block_.long2), 0xF0010706u);
  }
}

TEST_F(HostInfoEntriesTest, HookSlotsTakeOneRoutineEach) {
  struct Case {
    intptr_t kind;
    intptr_t routine;
    int16_t error;
  } cases[] = {
      {1, 0x1000, 0}, {1, 0x2000, -3}, {2, 0x3000, 0}, {2, 0x3000, -3}, {3, 0x4000, -2}, {0, 0x4000, -2}, {-1, 0x4000, -2},
  };
  for (const Case& c : cases) {
    block_ = {};
    block_.long1 = c.kind;
    block_.long2 = c.routine;
    block_.long3 = 0x12345;  // a 16-bit value: 0x2345 is kept
    EXPECT_EQ(Send(EX_HOOK_INSTALL)->error, c.error) << c.kind << " " << c.routine;
  }
  intptr_t routine = 0;
  int16_t value = 0;
  ASSERT_TRUE(HostHookSlot(1, &routine, &value));
  EXPECT_EQ(routine, 0x1000);  // the first routine stays
  EXPECT_EQ(value, 0x2345);
  ASSERT_TRUE(HostHookSlot(2, &routine, &value));
  EXPECT_EQ(routine, 0x3000);
  // Unloading the packages empties the slots: their routines are gone.
  UnloadAllPackages();
  EXPECT_FALSE(HostHookSlot(1, &routine, &value));
  block_.long1 = 1;
  EXPECT_EQ(Send(EX_HOOK_INSTALL)->error, 0);
}

// Codes that read or set one flag or value of the shell, the request server
// or the process: each case sends its code and checks what moved.
TEST_F(HostInfoEntriesTest, FlagsAndValuesMoveBetweenPackageAndHost) {
  CurrentPackageNumber = 15100;
  block_.long1 = -5;
  EXPECT_EQ(Send(EX_PACKAGE_CURRENT)->long1, 15100);
  CurrentPackageNumber = 0;

  EXPECT_EQ(HostFlagWord(), 0);
  Send(EX_HOST_FLAG_39);
  EXPECT_EQ(HostFlagWord(), 1);
  Send(EX_HOST_MODE_ON);
  EXPECT_TRUE(HostModeFlag());
  Send(EX_HOST_MODE_OFF);
  EXPECT_FALSE(HostModeFlag());
  Send(EX_STRUCTURE_LOCK);
  EXPECT_TRUE(StructureChangeLocked());
  Send(EX_STRUCTURE_LOCK);
  EXPECT_TRUE(StructureChangeLocked());
  Send(EX_STRUCTURE_UNLOCK);
  EXPECT_FALSE(StructureChangeLocked());

  EXPECT_EQ(Send(EX_HOST_VALUE_164)->error, -1);  // no database: no look resource
  SetHostValue(-77);
  EXPECT_EQ(intptr_t(Send(EX_HOST_VALUE_79)->handle), -77);

  block_ = {};
  ASSERT_EQ(Send(EX_HOST_VALUES_531)->error, 0);
  EXPECT_EQ(block_.long1, 30);  // not set: the defaults
  EXPECT_EQ(block_.long2, 19);
  SetHostValuePair(4, 0);
  Send(EX_HOST_VALUES_531);
  EXPECT_EQ(block_.long1, 4);
  EXPECT_EQ(block_.long2, 19);

  for (int16_t code : {EX_ZERO_RESULT, EX_ZERO_RESULT_120}) {
    block_.long1 = 99;
    EXPECT_EQ(Send(code)->long1, 0) << code;
    EXPECT_EQ(block_.error, 0);
  }
  block_.handle = &block_;
  EXPECT_EQ(Send(EX_HANDLE_CLEAR)->handle, nullptr);
  EXPECT_EQ(Send(EX_UNSUPPORTED_119)->error, -1);
  EXPECT_EQ(block_.long2, 10000);

  EXPECT_EQ(Send(EX_SERVER_STATE)->long1, 2);
  SetServerBusyState(true);
  EXPECT_EQ(Send(EX_SERVER_STATE)->long1, 1);
  SetServerBusyState(false);

  SetHostFilePath("C:\\QZ\\Host.ini");
  EXPECT_EQ(HostInfoText(Send(EX_HOST_FILE_PATH)->text), "C:\\QZ\\Host.ini");
  SetHostFilePath(std::string(256, 'x'));  // too long for the text: empty, never cut
  EXPECT_EQ(Send(EX_HOST_FILE_PATH)->text[0], 0);

  // 335 and 427: the program's path, the shared folder's with its separator.
  std::string program = HostInfoText(Send(EX_APPLICATION_PATH)->text);
  EXPECT_NE(program.find("plugins_tests"), std::string::npos) << program;
  // The shared folder is answered once it exists: this test makes it in a
  // sandbox of its own rather than finding one an earlier run left.
  Sandbox sandbox;
  std::filesystem::create_directories(sandbox.Path("C/Windows/All Users/Application Data/QZ"));
  SharedDataPath[0] = 0;  // found again in this sandbox
  std::string shared = HostInfoText(Send(EX_FOLDER_PATH)->text);
  SharedDataPath[0] = 0;
  ASSERT_FALSE(shared.empty());
  EXPECT_EQ(shared.back(), '\\');
  EXPECT_EQ(shared, "C:\\Windows\\All Users\\Application Data\\QZ\\");
}

bool gHostInfoBarUp = false;
const EntryGuardSource kHostInfoGuard = {[] { return gHostInfoBarUp; }, [] { return int32_t(0); }, [](int32_t) {}};

// While the process's call-back bar is up the barred codes (24, 25, 57) do
// nothing and report no error, and 535 answers 0 rather than 2.
TEST_F(HostInfoEntriesTest, TheCallBackBarStopsTheBarredCodes) {
  InstallEntryGuardSource(&kHostInfoGuard);
  gHostInfoBarUp = true;
  for (int16_t code : {EX_PROCESS_AREA_B, EX_PROCESS_AREA_A}) {
    block_.handle = &block_;
    EXPECT_EQ(Send(code)->error, 0) << code;
    EXPECT_EQ(block_.handle, nullptr) << code;
  }
  block_.long1 = 0;
  EXPECT_EQ(Send(EX_PROCESS_FLAG_SET)->error, 0);
  EXPECT_EQ(context_->packages.packageFlag, 0);
  EXPECT_EQ(Send(EX_SERVER_STATE)->long1, 0);
  SetServerBusyState(true);
  EXPECT_EQ(Send(EX_SERVER_STATE)->long1, 1);  // the busy state comes first
  gHostInfoBarUp = false;
  InstallEntryGuardSource(nullptr);
}

// Code 537 answers at +8 whether a bit of the process's 32-byte group set is
// clear, and 0 for a bit outside the set.
TEST_F(HostInfoEntriesTest, GroupSetBitsAreAskedOneByOne) {
  context_->packages.groupSet[0] = 0x01;   // bit 0
  context_->packages.groupSet[31] = 0x80;  // bit 255
  struct Case {
    int16_t bit;
    uint8_t clear;
  } cases[] = {{0, 0}, {1, 1}, {254, 1}, {255, 0}, {256, 0}, {-1, 0}};
  for (const Case& c : cases) {
    block_.first = c.bit;
    block_.flag = 7;
    EXPECT_EQ(Send(EX_GROUP_BIT_CLEAR)->flag, c.clear) << c.bit;
  }
}

// Through the test plug-in, over the test database: the host information
// block, the packages by number and by id.
class HostInfoRoadTest : public TestPackRoadTest {};

TEST_F(HostInfoRoadTest, ThePlugInReadsTheHostInformationBlock) {
  ProcessContext* context = AllocProcessContext();
  ASSERT_NE(context, nullptr);
  ProcessContext* saved = CurrentProcessContext;
  CurrentProcessContext = context;  // the process whose flags the block reports
  EntryParamBlock flag{};
  flag.long1 = 0;
  ASSERT_EQ(send_(EX_PROCESS_FLAG_SET, &flag), 0);
  // The data file as the server's opening names it.
  const FileSpec savedData = DataFileSpec;
  DataFileSpec = StructureFileSpec;
  std::memcpy(DataFileSpec.name, "\x08" "Base.QZD", 9);

  EntryParamBlock b{};
  std::memset(&b, 0x5C, sizeof b);
  ASSERT_EQ(send_(EX_HOST_INFO, &b), 0);
  EXPECT_EQ(b.first, StructureFileRefNum);
  EXPECT_EQ(b.second, LogFileRef);
  EXPECT_EQ(b.flag2, 0);
  EXPECT_EQ(HostInfoText(b.text), "Base.QZB");
  EXPECT_EQ(HostInfoFlagByte(&b.handle), 0);
  EXPECT_EQ(HostInfoFlagByte(&b.long1), 0x40 | 0x02);  // the package flag is set: no bit 3
  EXPECT_EQ(uint32_t(b.long2), 0xF0010706u);
  EXPECT_NE(b.long3, 0);  // working directories of both folders
  EXPECT_NE(b.long4, 0);
  EXPECT_EQ(b.value.real, double(StructureFileSpec.folderId));
  int16_t volume = 0;
  std::memcpy(&volume, b.date, 2);
  EXPECT_EQ(volume, StructureFileSpec.volume);
  EXPECT_EQ(b.objectValue, ApplicationResourceFile);
  EXPECT_EQ(b.shortValue, -1) << "the structure is not open as a toolbox resource file";
  EXPECT_EQ(HostInfoText(b.text2), "Base.QZD");
  DataFileSpec = savedData;

  // +4 cannot hold the handle of the table information: it holds a token
  // that names the handle code 113 answers, the same one on every call.
  EntryParamBlock handles{};
  ASSERT_EQ(send_(EX_STRUCTURE_HANDLES, &handles), 0);
  ASSERT_NE(b.record, 0);
  EXPECT_EQ(GlobalRefTable().Lookup(uint32_t(b.record)), reinterpret_cast<void*>(handles.long1));
  EXPECT_EQ(reinterpret_cast<Handle>(handles.long1), StructureHeader);
  EXPECT_EQ(handles.handle, DataDirectory);
  EXPECT_EQ(handles.long2, reinterpret_cast<intptr_t>(*StructureHeader + 78));
  EntryParamBlock again{};
  send_(EX_HOST_INFO, &again);
  EXPECT_EQ(again.record, b.record);

  CurrentProcessContext = saved;
  FreeProcessContext(context);
}

// The host information block and code 347 name the structure's files
// alike: the manager's reference (+0 of both) and the structure's toolbox
// resource file (+308 of 56, +2 of 347), -1 until code 334 opens it and
// again once the last use is dropped.
TEST_F(HostInfoRoadTest, TheHostInformationAndCode347NameTheStructuresFilesAlike) {
  // The structure's toolbox resources lie in its companion, a toolbox
  // resource file beside it.
  FileSpec companion{};
  CompanionName(&StructureFileSpec, &companion);
  std::string companionPath;
  ASSERT_EQ(NativePathOfSpec(&companion, &companionPath), 0);
  std::filesystem::copy_file(QZ_TESTPACK_DIR "/TestPack.RSR", companionPath);
  EntryParamBlock acquire{};
  acquire.flag = 1;
  ASSERT_EQ(send_(EX_STRUCTURE_RESFILE_ACQUIRE, &acquire), 0);
  const auto toolbox = int16_t(acquire.long1);
  ASSERT_GT(toolbox, 0);
  EntryParamBlock release{};
  struct Case {
    const char* name;
    EntryParamBlock* before;  // sent with 334 first, or null
    int16_t toolbox;
  } const cases[] = {{"held by 334", nullptr, toolbox}, {"released", &release, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before) {
      ASSERT_EQ(send_(EX_STRUCTURE_RESFILE_ACQUIRE, c.before), 0);
    }
    EntryParamBlock info{}, files{};
    std::memset(&files, 0x5C, sizeof files);
    ASSERT_EQ(send_(EX_HOST_INFO, &info), 0);
    ASSERT_EQ(send_(EX_STRUCTURE_FILES, &files), 0);
    EXPECT_EQ(info.first, StructureFileRefNum);
    EXPECT_EQ(files.first, info.first);
    EXPECT_EQ(info.shortValue, c.toolbox);
    EXPECT_EQ(files.second, info.shortValue);
  }
}

TEST_F(HostInfoRoadTest, ThePlugInReadsPackagesByNumberAndById) {
  const int16_t count = PackageCount();
  const PackageRecord* pack = PackageAt(count);
  EntryParamBlock b{};
  b.long1 = count;
  ASSERT_EQ(send_(EX_PACKAGE_INFO, &b), 0);
  EXPECT_EQ(HostInfoText(b.text), "TestPack");
  EXPECT_EQ(b.long1, 15100);
  EXPECT_EQ(b.long2, reinterpret_cast<intptr_t>(pack->entry));
  EXPECT_NE(b.long2, 0);
  EXPECT_EQ(b.long3, pack->entryKind);
  EXPECT_EQ(b.long4, pack->resourceFile);
  EXPECT_EQ(b.handle, pack->data);

  for (intptr_t outside : {intptr_t(0), intptr_t(count + 1), intptr_t(-3)}) {
    EntryParamBlock none{};
    std::memset(&none, 0x5C, sizeof none);
    none.long1 = outside;
    ASSERT_EQ(send_(EX_PACKAGE_INFO, &none), 0) << outside;
    EXPECT_EQ(none.text[0], 0);
    EXPECT_EQ(none.long2 | none.long3 | none.long4, 0);
    EXPECT_EQ(none.handle, nullptr);
  }

  // A second package under the same id: the later one answers.
  const int16_t twin = RegisterPackage(reinterpret_cast<ConstStringPtr>("\x04Twin"), pack->fileSpec, -1, 15100,
                                       15100, 0, 0, BuiltInModule(), nullptr, kLibraryBuiltIn, kEntryKindStdcall);
  ASSERT_EQ(twin, count + 1);
  PackageAt(twin)->enabled = 0;  // no notice goes to it
  PackageAt(twin)->data = reinterpret_cast<Handle>(&b);  // a slot to tell the two apart
  struct Case {
    intptr_t id;
    intptr_t number;
    void* data;
  } cases[] = {{15100, twin, &b}, {4242, 0, nullptr}};
  for (const Case& c : cases) {
    EntryParamBlock byId{};
    byId.long1 = c.id;
    byId.handle = &byId;
    ASSERT_EQ(send_(EX_PACKAGE_BY_ID, &byId), 0);
    EXPECT_EQ(byId.long2, c.number) << c.id;
    EXPECT_EQ(byId.handle, c.data) << c.id;
  }
  PackageAt(twin)->data = nullptr;
}

}  // namespace

// What packages took of the structure goes when they are unloaded: the
// structure's toolbox file held by 334 is closed, and the token 56 handed
// out for the table information no longer finds anything.
TEST_F(HostInfoRoadTest, UnloadingThePackagesReleasesWhatTheyHeldOfTheStructure) {
  FileSpec companion{};
  CompanionName(&StructureFileSpec, &companion);
  std::string companionPath;
  ASSERT_EQ(NativePathOfSpec(&companion, &companionPath), 0);
  std::filesystem::copy_file(QZ_TESTPACK_DIR "/TestPack.RSR", companionPath);
  EntryParamBlock acquire{};
  acquire.flag = 1;
  ASSERT_EQ(send_(EX_STRUCTURE_RESFILE_ACQUIRE, &acquire), 0);
  ASSERT_EQ(send_(EX_STRUCTURE_RESFILE_ACQUIRE, &acquire), 0);  // held twice, never released
  ASSERT_GT(StructureToolboxFile(), 0);
  EntryParamBlock info{};
  ASSERT_EQ(send_(EX_HOST_INFO, &info), 0);
  const auto token = uint32_t(info.record);
  ASSERT_EQ(GlobalRefTable().Lookup(token), StructureHeader);
  PackCall(kPackTeardown, 0);
  UnloadAllPackages();
  EXPECT_EQ(StructureToolboxFile(), -1);
  EXPECT_EQ(OpenResourceFileNumber(&companion), -1);
  EXPECT_EQ(GlobalRefTable().Lookup(token), nullptr);
  ASSERT_TRUE(LoadAllPackages());  // the fixture's tear-down unloads them again
  PackCall(kPackInit, 0);
}
