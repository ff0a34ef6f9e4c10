// The verification and repair dialogs' helpers: register blocks (header,
// checksum, stamp, and the register read back from a resource file only when
// it checks), the text report, the resource-file scope and the progress
// dialog's event filter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/text/dialog_services.h"
#include "platform/base/endian.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "platform/time/date_records.h"
#include "shell/maintenance/maintenance_filter.h"
#include "shell/maintenance/maintenance_report.h"
#include "shell/maintenance/register_blocks.h"
#include "shell/maintenance/resource_file_scope.h"

namespace maintenance_test {

// Checks the helpers down to the stored bytes: sample blocks are built here, changed at fixed
// header offsets, and then sealed, checked, or written to a resource file and read back. Blocks
// that belong to no file are freed by the test, while blocks that became resources go with their
// file. The scope tests depend on which file is current, so they open and select files in a set
// order. The filter test swaps the process-wide dialog services for two recording functions and
// puts the old ones back at the end.
struct MaintenanceName {
  explicit MaintenanceName(const std::string& text) : bytes(1, uint8_t(text.size())) {
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  // Points into bytes: a name made inside a call's arguments lives until that call has returned,
  // and the pointer must not be kept longer.
  operator ConstStringPtr() const { return bytes.data(); }
  std::vector<uint8_t> bytes;
};

uint8_t* MaintenanceBytes(Handle h) { return reinterpret_cast<uint8_t*>(*h); }

// A sealed 44-byte "RegR" block whose data word is 0x11223344.
Handle SmallSealedBlock() {
  Handle block = NewRegisterBlock(kRecordRegisterTag, 44);
  StoreLE32(MaintenanceBytes(block) + 40, 0x11223344u);
  // Sealing comes last because the checksum covers the data; a word stored afterwards would make
  // the check fail.
  SealRegisterBlock(block);
  return block;
}

}  // namespace maintenance_test

using namespace maintenance_test;

TEST(RegisterBlock, SealingWritesTheSizeAndTheExactChecksum) {
  const int32_t handles = LiveHandleCount();
  Handle block = SmallSealedBlock();
  ASSERT_NE(block, nullptr);
  // The checksum is the exclusive-or of the block's 16-bit words with its own field as zero:
  // 0x0100, 0x6752, 0x5265, 0x002C, 0x3344 and 0x1122 give 0x167D. It fills the lower half of a
  // 32-bit field, and the upper half is zero.
  const uint8_t expected[16] = {0x00, 0x01, 0x00, 0x00,  // format 256
                                0x52, 0x67, 0x65, 0x52,  // 'RegR'
                                0x7D, 0x16, 0x00, 0x00,  // the words' exclusive-or
                                0x2C, 0x00, 0x00, 0x00}; // 44 bytes
  EXPECT_EQ(std::memcmp(MaintenanceBytes(block), expected, 16), 0);
  EXPECT_TRUE(CheckRegisterBlock(block, kRecordRegisterTag));
  FreeHandle(block);
  EXPECT_EQ(LiveHandleCount(), handles);
}

TEST(RegisterBlock, ACheckFailsForEachDamagedField) {
  struct Damage {
    const char* name;
    int32_t offset;
    uint32_t value;
    bool reseal;  // put a right checksum back after the damage
  };
  // The first three rows get a right checksum, so that only the size or the tag can make the check
  // fail. In the last row the lower half is right, so the check has to compare all 32 bits.
  const Damage cases[] = {
      {"size one byte more, right checksum", kRegisterSizeOffset, 45, true},
      {"size one byte less, right checksum", kRegisterSizeOffset, 43, true},
      {"another tag", kRegisterTagOffset, FourCC("RegI"), true},
      {"a data byte changed", 40, 0x11223345u, false},
      {"checksum's upper half set", kRegisterChecksumOffset, 0x0001167Du, false},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    Handle block = SmallSealedBlock();
    StoreLE32(MaintenanceBytes(block) + c.offset, c.value);
    if (c.reseal) {
      // Cleared first, because the checksum is formed with this field as zero.
      StoreLE32(MaintenanceBytes(block) + kRegisterChecksumOffset, 0);
      StoreLE32(MaintenanceBytes(block) + kRegisterChecksumOffset, RegisterBlockChecksum(block));
    }
    const std::vector<uint8_t> before(MaintenanceBytes(block), MaintenanceBytes(block) + 44);
    EXPECT_FALSE(CheckRegisterBlock(block, kRecordRegisterTag));
    // The check leaves the block as it was (the stored checksum is kept).
    EXPECT_EQ(std::vector<uint8_t>(MaintenanceBytes(block), MaintenanceBytes(block) + 44), before);
    FreeHandle(block);
  }
  // Blocks shorter than the header and null handles fail; sealing them does nothing.
  Handle tiny = AllocZeroedHandle(12);
  // The size field starts at byte 12, just past this block, so each call must look at the handle's
  // size before it touches the header.
  SealRegisterBlock(tiny);
  StampRegisterBlock(tiny);
  EXPECT_FALSE(CheckRegisterBlock(tiny, 0));
  EXPECT_FALSE(CheckRegisterBlock(nullptr, kRecordRegisterTag));
  FreeHandle(tiny);
}

TEST(RegisterBlock, AnOddBlockIsCheckedWithoutItsLastByte) {
  Handle block = NewRegisterBlock(FourCC("RegS"), 41);
  MaintenanceBytes(block)[40] = 0x5A;
  SealRegisterBlock(block);
  EXPECT_EQ(LoadLE32(MaintenanceBytes(block) + kRegisterSizeOffset), 41u);
  // Byte 40 is left over after 20 whole words, so changing it goes unnoticed, although the stored
  // size 41 counts it.
  MaintenanceBytes(block)[40] = 0xA5;
  EXPECT_TRUE(CheckRegisterBlock(block, FourCC("RegS")));
  FreeHandle(block);
}

TEST(RegisterBlock, AFreshRecordRegisterIsEmptyAndStampedWithTheClock) {
  Handle block = NewRegisterBlock(kRecordRegisterTag, kRecordRegisterSize);
  // 40 bytes of header, two 32-bit words and 50 slots of 4 bytes: 40 + 8 + 200 = 248.
  ASSERT_EQ(HandleByteSize(block), 248);
  const uint8_t* data = MaintenanceBytes(block) + kRegisterHeaderSize;
  EXPECT_EQ(LoadLE32(data), 0u);
  EXPECT_EQ(LoadLE32(data + 4), 50u);
  for (int32_t i = 0; i < kRecordRegisterCapacity; ++i) ASSERT_EQ(int32_t(LoadLE32(data + 8 + 4 * i)), -1);

  // A set time lets the date worked out here be compared with the stamp to the second; on the real
  // clock the second could change in between.
  UseVirtualClock(true);
  SetVirtualUnixTime(1700000000);
  uint32_t seconds = 0;
  ASSERT_EQ(0, ReadClockSeconds(&seconds));
  DateRecord now{};
  SecondsToDateRecord(seconds, &now);
  StampRegisterBlock(block);
  UseVirtualClock(false);
  const int16_t fields[6] = {now.year, now.month, now.day, now.hour, now.minute, now.second};
  for (int32_t i = 0; i < 6; ++i)
    EXPECT_EQ(int32_t(LoadLE32(MaintenanceBytes(block) + kRegisterDateOffset + 4 * i)), fields[i]) << i;
  EXPECT_EQ(now.year, 2023);
  FreeHandle(block);
}

class RegisterFileTest : public SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    CreateResourceFile(MaintenanceName("C:\\Base.data"));
    file_ = OpenResourceFile(MaintenanceName("C:\\Base.data"));
    ASSERT_GE(file_, 0);
  }
  void TearDown() override {
    while (CurrentResourceFile() != -1) CloseResourceFile(CurrentResourceFile());
    SandboxTest::TearDown();
  }
  int16_t file_ = -1;
};

TEST_F(RegisterFileTest, AWrittenRegisterReadsBackAndADamagedOneIsReplaced) {
  // The file holds no such register yet, so the read hands out a new empty block that the caller
  // owns.
  Handle fresh = ReadRegisterBlock(kRecordRegisterTag, 1, kRecordRegisterSize);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(HomeResourceFile(fresh), -1);  // not yet a resource
  StoreLE32(MaintenanceBytes(fresh) + kRegisterHeaderSize, 1);
  StoreLE32(MaintenanceBytes(fresh) + kRegisterHeaderSize + 8, 77);
  // Seals the changed data as well, since the register read back further down has to pass the
  // check. The block now belongs to the file and is no longer freed here.
  ASSERT_EQ(WriteRegisterBlock(fresh, kRecordRegisterTag, 1), 0);
  EXPECT_EQ(HomeResourceFile(fresh), file_);

  // Reopened: the register as written.
  CloseResourceFile(file_);
  file_ = OpenResourceFile(MaintenanceName("C:\\Base.data"));
  Handle stored = ReadRegisterBlock(kRecordRegisterTag, 1, kRecordRegisterSize);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(HomeResourceFile(stored), file_);
  EXPECT_EQ(LoadLE32(MaintenanceBytes(stored) + kRegisterHeaderSize + 8), 77u);

  // A byte changed behind the register's back: a fresh, empty block instead.
  MaintenanceBytes(stored)[kRegisterHeaderSize + 8] = 78;
  // The changed copy in memory is found again and fails its checksum; the caller gets a block
  // outside the file and has to free it.
  Handle replaced = ReadRegisterBlock(kRecordRegisterTag, 1, kRecordRegisterSize);
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(HomeResourceFile(replaced), -1);
  EXPECT_EQ(LoadLE32(MaintenanceBytes(replaced) + kRegisterHeaderSize), 0u);
  FreeHandle(replaced);
}

TEST(MaintenanceReport, LinesEndWithCarriageReturnAndLineFeed) {
  const int32_t handles = LiveHandleCount();
  MaintenanceReport* report = ReportOpen(nullptr, 3);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(MaintenanceReportActive, 1);
  EXPECT_EQ(report->value, 3);
  ReportWriteLine(report, MaintenanceName("Table 1: 2 records lost"));
  ReportWriteLine(report, MaintenanceName(""));
  // An empty line still writes its two end bytes: 23 + 2 + 0 + 2 = 27.
  const std::string expected = "Table 1: 2 records lost\r\n\r\n";
  ASSERT_EQ(MemStreamLength(&report->stream), int32_t(expected.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(MemStreamLock(&report->stream)), expected.size()),
            expected);
  // Empties the text but keeps the report open, so the next line starts at 0 and "ok" takes 2 + 2
  // bytes.
  ReportReset(report);
  EXPECT_EQ(MemStreamLength(&report->stream), 0);
  ReportWriteLine(report, MaintenanceName("ok"));
  EXPECT_EQ(MemStreamLength(&report->stream), 4);
  ReportClose(report);
  EXPECT_EQ(MaintenanceReportActive, 0);
  EXPECT_EQ(LiveHandleCount(), handles);
}

class ResourceScopeTest : public SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    CreateResourceFile(MaintenanceName("C:\\App.rsr"));
    CreateResourceFile(MaintenanceName("C:\\Base.data"));
    app_ = OpenResourceFile(MaintenanceName("C:\\App.rsr"));
    ASSERT_GE(app_, 0);
    ASSERT_EQ(SpecFromNativePath("C:\\Base.data", &base_), 0);
  }
  void TearDown() override {
    while (CurrentResourceFile() != -1) CloseResourceFile(CurrentResourceFile());
    SandboxTest::TearDown();
  }
  int16_t app_ = -1;
  FileSpec base_{};
};

TEST_F(ResourceScopeTest, AFileTheScopeOpenedIsClosedAndTheEarlierFileIsCurrentAgain) {
  ResourceFileScope scope{};
  const int16_t file = ResourceFileScopeBegin(&scope, &base_, 3);
  ASSERT_GE(file, 0);
  // The scope remembers that it opened the file itself; only then does its end close it.
  EXPECT_EQ(scope.opened, 1);
  EXPECT_EQ(scope.previousFile, app_);
  EXPECT_EQ(CurrentResourceFile(), file);
  // Changes reach the file through the scope.
  Handle data = AllocZeroedHandle(4);
  AddResourceEntry(data, FourCC("RegI"), 5, MaintenanceName(""));
  UpdateScopeFile(&scope);
  ResourceFileScopeEnd(&scope);
  EXPECT_EQ(OpenResourceFileNumber(&base_), -1);
  EXPECT_EQ(CurrentResourceFile(), app_);
  // The scope holds no file any more, so a second end neither closes one nor changes which is
  // current.
  EXPECT_EQ(scope.file, -1);
  ResourceFileScopeEnd(&scope);  // a second end does nothing
  EXPECT_EQ(CurrentResourceFile(), app_);

  // Opened again after the close, so finding the resource shows that it was written to the file.
  ResourceFileScopeBegin(&scope, &base_, 1);
  EXPECT_NE(FetchResourceFromCurrent(FourCC("RegI"), 5), nullptr);
  ResourceFileScopeEnd(&scope);
}

TEST_F(ResourceScopeTest, AFileOpenBeforeStaysOpenAndAMissingOneLeavesTheScopeEmpty) {
  const int16_t base = OpenResourceFile(MaintenanceName("C:\\Base.data"));
  SelectResourceFile(app_);
  ResourceFileScope scope{};
  EXPECT_EQ(ResourceFileScopeBegin(&scope, &base_, 3), base);
  EXPECT_EQ(scope.opened, 0);
  EXPECT_EQ(CurrentResourceFile(), base);
  ResourceFileScopeEnd(&scope);
  EXPECT_EQ(OpenResourceFileNumber(&base_), base);
  EXPECT_EQ(CurrentResourceFile(), app_);

  FileSpec missing{};
  (void)SpecFromNativePath("C:\\Missing.data", &missing);  // -43 for a file still to be made
  // A failed begin leaves a scope on which update and end may still be called, and the earlier
  // file stays current.
  EXPECT_EQ(ResourceFileScopeBegin(&scope, &missing, 3), -1);
  EXPECT_EQ(scope.opened, 0);
  UpdateScopeFile(&scope);
  ResourceFileScopeEnd(&scope);
  EXPECT_EQ(CurrentResourceFile(), app_);
}

namespace maintenance_test {

int32_t gRouted = 0;
int16_t gRoutedKind = 0;
const DialogRecord* gLiveDialog = nullptr;

// Notes the kind before clearing it, so the test can see both what arrived and whether the
// caller's event was touched.
uint8_t MaintenanceRecordRoute(EventRecord* event) {
  ++gRouted;
  gRoutedKind = event->kind;
  event->kind = 0;  // the router may change its copy
  return 1;
}
bool MaintenanceDialogLive(const DialogRecord* dialog) { return dialog == gLiveDialog; }

}  // namespace maintenance_test

TEST(MaintenanceFilter, RoutesACopyAndStopsOnceTheProgressDialogIsGone) {
  const ShellDialogServices saved = DialogServices();
  ShellDialogServices services{};
  services.DlgRouteEvent = MaintenanceRecordRoute;
  services.DialogIsLive = MaintenanceDialogLive;
  InstallShellDialogServices(&services);
  auto* dialog = reinterpret_cast<DialogRecord*>(&gRouted);  // only compared
  gLiveDialog = dialog;
  MaintenanceProgressDialog = dialog;

  const EventRecord event{kMouseDown, 0, 0, {10, 10}, 0};
  bool stop = true;
  EXPECT_EQ(MaintenanceEventFilter(&event, &stop), 1);
  EXPECT_FALSE(stop);
  EXPECT_EQ(gRoutedKind, kMouseDown);
  EXPECT_EQ(event.kind, kMouseDown);

  gLiveDialog = nullptr;  // closed by its stop button
  MaintenanceEventFilter(&event, &stop);
  EXPECT_TRUE(stop);
  gLiveDialog = dialog;
  // After the reset the filter asks to stop although the dialog counts as live again.
  MaintenanceFilterReset();
  stop = false;
  MaintenanceEventFilter(&event, &stop);
  EXPECT_TRUE(stop);
  // All three calls passed their event on, also the two that asked to stop.
  EXPECT_EQ(gRouted, 3);

  InstallShellDialogServices(&saved);
}
