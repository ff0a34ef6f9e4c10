// The package requests over the plug-in host's tables, with two packages
// registered in the test: what clients receive of them, and the pieces of
// data they exchange with one.
#include "network/requests/package_requests.h"

#include "database_fixture.h"
#include "platform/mem/handles.h"
#include "plugins/host/loader/client_packages.h"
#include "plugins/host/loader/package_calls.h"
#include "plugins/host/loader/package_tables.h"
#include "plugins/host/loader/plugin_host_install.h"
#include "shell/processes/process_neighbours.h"
#include "shell/processes/process_table.h"

namespace {

constexpr int16_t kOpenId = 15100;
constexpr int16_t kGuardedId = 15200;
constexpr int32_t kGuardedGroup = 7;

// What the package saw.
struct PackageSeen {
  std::vector<int16_t> selectors;
  std::vector<int32_t> clientKeys;  // of -201 and -202
  Bytes written;
  Bytes lastBlock;
} packageSeen;
const uint8_t kPieceBytes[] = {'p', 'i', 'e', 'c', 'e'};

void PieceEntry(int16_t selector, void* block, Handle*, intptr_t* result) {
  packageSeen.selectors.push_back(selector);
  auto* b = static_cast<uint8_t*>(block);
  switch (selector) {
    case kPackClientTable:
    case kPackClientEnd:
      packageSeen.clientKeys.push_back(int32_t(LoadLE32(b + 10)));
      break;
    case kPackagePieceRead:
      packageSeen.lastBlock.assign(b, b + kPackagePieceBlockSize);
      StoreLE32(b + 6, sizeof kPieceBytes);
      *result = reinterpret_cast<intptr_t>(kPieceBytes);
      break;
    case kPackagePieceWrite:
      packageSeen.lastBlock.assign(b, b + kPackagePieceBlockSize);
      packageSeen.written.assign(reinterpret_cast<const uint8_t*>(*result),
                          reinterpret_cast<const uint8_t*>(*result) + LoadLE32(b + 6));
      break;
    default:
      break;
  }
}

class PackageRequestsTest : public DatabaseRequestsTest {
 protected:
  void SetUp() override {
    DatabaseRequestsTest::SetUp();
    packageSeen = PackageSeen{};
    InstallPluginHost();
    InstallPackageNoticeCall(PackCall);
    FileSpec spec = Spec("Open.so");
    const uint8_t open[] = {4, 'O', 'p', 'e', 'n'};
    const uint8_t guarded[] = {7, 'G', 'u', 'a', 'r', 'd', 'e', 'd'};
    ASSERT_EQ(RegisterPackage(open, spec, -1, kOpenId, kOpenId, 0, 1, BuiltInModule(), PieceEntry,
                              kLibraryBuiltIn, kEntryKindStdcall),
              1);
    ASSERT_EQ(RegisterPackage(guarded, spec, -1, kGuardedId, kGuardedId, 0, 0, BuiltInModule(), PieceEntry,
                              kLibraryBuiltIn, kEntryKindStdcall),
              2);
    const uint8_t declaration[] = {14, 'S', 'u', 'm', '(', '&', 'L', ';', '&', 'R', ')', ':', 'R', ' ', ' '};
    AddPackageCommand(kOpenId, 1, 1, declaration);
    PackageAt(2)->accessGroup = kGuardedGroup;
    for (int16_t n = 1; n <= 2; ++n) PackageAt(n)->started = 1;
  }
  void TearDown() override {
    DatabaseRequestsTest::TearDown();
    UnloadAllPackages();
    InstallPackageNoticeCall(nullptr);
    RemovePluginHost();
  }
  static Bytes Piece(int16_t id, int32_t a, int16_t b, const Bytes& data = {}) {
    return Cat({Le16(id), Le32(a), Le16(b), data});
  }
};

TEST_F(PackageRequestsTest, TableCopyDisablesPackagesOutsideTheUsersGroups) {
  int16_t process = 0;
  const int32_t c = Connected(41, &process);
  const Bytes reply = Exchange(c, RQ_PACKAGE_TABLE);
  ASSERT_EQ(StatusOf(reply), 0);
  const Bytes records = DataOf(reply);
  ASSERT_EQ(records.size(), size_t(2 * kClientPackageRecordSize));
  const uint8_t* open = records.data();
  const uint8_t* guarded = records.data() + kClientPackageRecordSize;
  EXPECT_EQ(Bytes(open, open + 5), (Bytes{4, 'O', 'p', 'e', 'n'}));
  EXPECT_EQ(LoadLE16(open + 32), kOpenId);
  EXPECT_EQ(open[49], 1) << "enabled";
  EXPECT_EQ(LoadLE16(open + 74), 1) << "folder index";
  EXPECT_EQ(LoadLE32(open + 64), 0xFFFFFFFFu) << "a built-in";
  EXPECT_EQ(LoadLE32(guarded + 40), uint32_t(kGuardedGroup));
  EXPECT_EQ(guarded[49], 0) << "disabled for this client";
  EXPECT_EQ(PackageAt(2)->enabled, 1) << "only in the copy";
  // Only the enabled package hears of the copy, with the client's key.
  EXPECT_EQ(packageSeen.selectors, (std::vector<int16_t>{kPackClientTable}));
  EXPECT_EQ(packageSeen.clientKeys, (std::vector<int32_t>{41}));
  // A copy renewed for a second request stays one copy.
  ProcessContext* context = LiveProcessContext(process);
  ASSERT_NE(context, nullptr);
  Handle copy = context->request.packageTable;
  EXPECT_EQ(DataOf(Exchange(c, RQ_PACKAGE_TABLE)), records);
  EXPECT_EQ(context->request.packageTable, copy);
  // The client's next connection shares the copy; it goes with the last of
  // them, and the packages hear of it once.
  int16_t second = 0;
  Connected(41, &second);
  ASSERT_EQ(LiveProcessContext(second)->request.packageTable, copy);
  packageSeen.selectors.clear();
  EndProcess(process);
  EXPECT_TRUE(packageSeen.selectors.empty());
  EndProcess(second);
  EXPECT_EQ(packageSeen.selectors, (std::vector<int16_t>{kPackClientEnd}));
}

TEST_F(PackageRequestsTest, CommandTableGivesSeventySixBytesPerCommand) {
  const int32_t c = Connected(1);
  const Bytes entries = DataOf(Exchange(c, RQ_COMMAND_TABLE));
  ASSERT_EQ(entries.size(), size_t(kClientCommandEntrySize));
  EXPECT_EQ(Bytes(entries.begin(), entries.begin() + 4), (Bytes{3, 'S', 'u', 'm'}));
  EXPECT_EQ(LoadLE16(entries.data() + 36), kOpenId);
  EXPECT_EQ(LoadLE16(entries.data() + 38), 1);
  EXPECT_EQ(LoadLE16(entries.data() + 40), 1);
  EXPECT_EQ(LoadLE16(entries.data() + 42), 2) << "parameters";
  EXPECT_EQ(entries[48], ParameterTypeOfLetter('L'));
  EXPECT_EQ(entries[49], ParameterTypeOfLetter('R'));
}

TEST_F(PackageRequestsTest, PiecesGoToThePackageWithTheirBlock) {
  int16_t process = 0;
  const int32_t c = Connected(9, &process);
  EXPECT_EQ(Exchange(c, RQ_SEGMENT_READ, Piece(kOpenId, 0x01020304, 5)), Reply(0, Bytes(kPieceBytes, kPieceBytes + 5)));
  EXPECT_EQ(packageSeen.selectors, (std::vector<int16_t>{kPackagePieceRead, kPackagePieceRelease}));
  EXPECT_EQ(LoadLE32(packageSeen.lastBlock.data()), 0x01020304u);
  EXPECT_EQ(LoadLE16(packageSeen.lastBlock.data() + 4), 5);
  EXPECT_EQ(LoadLE32(packageSeen.lastBlock.data() + 10), 9u) << "client key";
  EXPECT_EQ(LoadLE32(packageSeen.lastBlock.data() + 14), uint32_t(process));

  EXPECT_EQ(Exchange(c, RQ_SEGMENT_WRITE, Piece(kOpenId, 7, 8, {'d', 'a', 't', 'a'})), Reply(0));
  EXPECT_EQ(packageSeen.written, (Bytes{'d', 'a', 't', 'a'}));
  EXPECT_EQ(LoadLE32(packageSeen.lastBlock.data() + 6), 4u);

  // No such package: nothing called. A short body is refused.
  packageSeen.selectors.clear();
  EXPECT_EQ(Exchange(c, RQ_SEGMENT_READ, Piece(99, 0, 0)), Reply(0));
  EXPECT_EQ(Exchange(c, RQ_SEGMENT_WRITE, Piece(99, 0, 0, {1})), Reply(0));
  EXPECT_TRUE(packageSeen.selectors.empty());
  EXPECT_EQ(Exchange(c, RQ_SEGMENT_READ, {1, 2, 3}), Reply(kStatusBadBody));
}

TEST_F(PackageRequestsTest, GroupReloadReadsTheGracResource) {
  {
    CurrentFile current(StructureFileRefNum);
    Handle h = AllocHandle(4);
    StoreLE32(reinterpret_cast<uint8_t*>(*h), 12);
    ASSERT_EQ(RFAddResource(h, kPackageGroupType, kGuardedId), 0);
  }
  const int32_t c = Connected(1);
  EXPECT_EQ(Exchange(c, RQ_PACKAGE_GROUP_RELOAD, Le16(kGuardedId)), Reply(0));
  EXPECT_EQ(PackageAt(2)->accessGroup, 12);
  EXPECT_EQ(Exchange(c, RQ_PACKAGE_GROUP_RELOAD, Le16(kOpenId)), Reply(0));
  EXPECT_EQ(PackageAt(1)->accessGroup, 0) << "no resource: kept";
}

}  // namespace
