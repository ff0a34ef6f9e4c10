/*
 * Exercises the typed resource readers and writers, the use-counted preferences file, the per-user
 * window rectangle, the structure header hold and the launch mark against resource files that the
 * tests create. The services are captureless lambdas over the variables below, so a test switches
 * database, user or running process by assigning a variable between calls. In these tests a
 * positive id addresses the preferences file and a negative id the database opened by
 * OpenDatabase. Calls that report a result code are checked by that code, the plain readers by the
 * fallback value they return.
 */
#include "foundation/resources/resource_values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/resources/preferences_file.h"
#include "foundation/resources/res_neighbours.h"
#include "platform/rsrc/resource_files.h"
#include "tests/foundation/resources/res_fixture.h"

namespace {

constexpr ResType kType = FourCC("TEST");

// 0 means that no database is open; OpenDatabase replaces it with the number of a newly created
// file.
int16_t valuesStructureFile = 0;
int16_t currentUser = 0;
// Changing this between two calls lets one test act as two processes.
int16_t valuesRunning = 0;
Handle header = nullptr;

class ResourceValues : public ResFileTest {
 protected:
  void SetUp() override {
    ResFileTest::SetUp();
    valuesStructureFile = 0;
    currentUser = 0;
    valuesRunning = 0;
    header = nullptr;
    ResourceValueServices s{};
    s.structureFile = [] { return valuesStructureFile; };
    s.currentUser = [] { return currentUser; };
    s.defaultWindowRect = [](Rect* r) { *r = Rect{1, 2, 3, 4}; };
    s.structureHeader = [] { return &header; };
    InstallResourceValueServices(&s);
    InstallRunningProcess([] { return valuesRunning; });
    // The length byte is a literal of its own because a hex escape swallows every hex digit after
    // it, and the C of the path is one.
    CreateResourceFile(reinterpret_cast<ConstStringPtr>("\x0C" "C:\\prefs.RSR"));
    (void)SpecFromNativePath("C:\\prefs.RSR", &PrefsFileSpec);  // -43 for a file still to be made
  }
  // A failed assertion can leave uses open. They are released while the callbacks still answer,
  // and the callbacks are removed last.
  void TearDown() override {
    while (PrefsUseCount > 0) ReleasePrefsFile();
    ResFileTest::TearDown();
    InstallResourceValueServices(nullptr);
    InstallRunningProcess(nullptr);
  }
  void OpenDatabase() { valuesStructureFile = Create("base.QZB"); }
};

TEST_F(ResourceValues, NestedUsesOpenAndCloseThePreferencesFileOnce) {
  CreateResourceFile(reinterpret_cast<ConstStringPtr>("\x0C" "C:\\other.rsr"));
  const int16_t before = OpenResourceFile(reinterpret_cast<ConstStringPtr>("\x0C" "C:\\other.rsr"));
  ASSERT_NE(before, -1);
  ASSERT_TRUE(OpenPrefsFile());
  const int16_t ref = PrefsFileRef;
  EXPECT_NE(ref, -1);
  // Opening the preferences must leave the caller's current file in place.
  EXPECT_EQ(CurrentResourceFile(), before);
  ASSERT_TRUE(OpenPrefsFile());
  EXPECT_EQ(PrefsFileRef, ref);
  EXPECT_EQ(PrefsUseCount, 2);
  ReleasePrefsFile();
  EXPECT_EQ(PrefsFileRef, ref);
  ReleasePrefsFile();
  EXPECT_EQ(PrefsFileRef, -1);
  EXPECT_EQ(PrefsUseCount, 0);
  EXPECT_EQ(CurrentResourceFile(), before);
  ReleasePrefsFile();  // one too many changes nothing
  EXPECT_EQ(PrefsUseCount, 0);

  (void)SpecFromNativePath("C:\\missing.RSR", &PrefsFileSpec);  // -43 for a file still to be made
  // A failed open adds no use, so no release is owed for it.
  EXPECT_FALSE(OpenPrefsFile());
  EXPECT_EQ(PrefsUseCount, 0);
  uint8_t b;
  EXPECT_EQ(ResReadBytes(kType, 1, &b, 1, false), kResPrefsUnavailable);
  EXPECT_EQ(ResWriteByte(kType, 1, 7), kResPrefsUnavailable);
  // This reader has no result code to return, so the caller's fallback of 9 comes back instead.
  EXPECT_EQ(ResReadByte(kType, 1, 9), 9);
  CloseResourceFile(before);
}

TEST_F(ResourceValues, PreferenceValuesPersistAndReportTheirCodes) {
  EXPECT_EQ(ResWriteLong(kType, 5, 0x01020304), 0);
  EXPECT_EQ(ResWritePStr(kType, 6, reinterpret_cast<ConstStringPtr>("\x03" "abc")), 0);
  EXPECT_EQ(PrefsFileRef, -1);  // released after each call, so the file was written
  EXPECT_EQ(ResReadLong(kType, 5, -1), 0x01020304);
  Str255 text;
  ResReadPStr(kType, 6, text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 4), "\x03" "abc");

  uint8_t eight[8];
  // Resource 5 holds the 4 bytes of the long, fewer than the 8 asked for.
  EXPECT_EQ(ResReadBytes(kType, 5, eight, 8, false), kResPrefsTooSmall);
  EXPECT_EQ(ResReadBytes(kType, 99, eight, 1, false), kResPrefsNotFound);
  ResReadPStr(kType, 99, text);
  EXPECT_EQ(text[0], 0);

  // Writing again resizes the resource in place.
  EXPECT_EQ(ResWriteByte(kType, 5, 0x7F), 0);
  EXPECT_EQ(ResReadByte(kType, 5, 0), 0x7F);
  // One byte is left of the former four, so reading a long gives the fallback.
  EXPECT_EQ(ResReadLong(kType, 5, -1), -1);

  // The junk start value shows that the call itself sets the handle, to a copy that the caller has
  // to free.
  Handle copy = reinterpret_cast<Handle>(1);
  EXPECT_EQ(ResReadCopy(kType, 6, &copy, false), 0);
  EXPECT_EQ(Data(copy), "\x03" "abc");
  FreeHandle(copy);
  EXPECT_EQ(ResReadCopy(kType, 99, &copy, false), kResPrefsNotFound);
  EXPECT_EQ(copy, nullptr);
}

TEST_F(ResourceValues, DatabaseValuesTakeNegativeIds) {
  EXPECT_EQ(ResReadLong(FourCC("cnfs"), -1, 0), 0);
  uint8_t eight[8];
  EXPECT_EQ(ResReadBytes(kType, -5, eight, 1, true), kResFromDbNoDatabase);
  EXPECT_EQ(ResWriteLong(kType, -5, 4), kResFromDbNoDatabase);

  OpenDatabase();
  EXPECT_EQ(ResWriteLong(kType, -5, 77), 0);
  EXPECT_EQ(ResReadLong(kType, -5, 0), 77);
  EXPECT_EQ(ResReadBytes(kType, -5, eight, 8, true), kResFromDbTooSmall);
  EXPECT_EQ(ResReadBytes(kType, -6, eight, 1, true), kResFromDbNotFound);
  EXPECT_EQ(ResReadLong(kType, 5, 3), 3);  // a positive id reads the preferences

  Handle value = NewData("xyz");
  // Writing does not take over the handle: the test still owns and frees it.
  EXPECT_EQ(ResWriteHandle(kType, -7, value, true), 0);
  FreeHandle(value);
  Handle copy = nullptr;
  EXPECT_EQ(ResReadCopy(kType, -7, &copy, true), 0);
  EXPECT_EQ(Data(copy), "xyz");
  FreeHandle(copy);
}

TEST_F(ResourceValues, WindowRectanglesPerUser) {
  Rect r;
  GetUserWindowRect(kType, &r);
  EXPECT_EQ(r.right, 4);  // no database: the default
  OpenDatabase();
  // Four 16-bit values, low byte first: the leading 10 is read back as top and the last, 220, as
  // right.
  const uint8_t stored[8] = {10, 0, 20, 0, 110, 0, 220, 0};
  ASSERT_EQ(ResWriteBytes(kType, -1, stored, 8, true), 0);
  GetUserWindowRect(kType, &r);  // no user counts as user 1
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.right, 220);
  currentUser = -3;  // a negative number is negated
  // User -3 becomes 3, whose rectangle has the id -3; only 4 of its 8 bytes are stored here.
  ASSERT_EQ(ResWriteBytes(kType, -3, stored, 4, true), 0);
  GetUserWindowRect(kType, &r);
  EXPECT_EQ(r.top, 1);  // too short: the default
}

TEST_F(ResourceValues, OneProcessHoldsTheStructureHeader) {
  OpenDatabase();
  ASSERT_EQ(RFAddResource(NewData("head"), kStructureHeaderType, 0), 0);
  valuesRunning = 2;
  // False means that the running process now has the header, true that another process holds it.
  EXPECT_FALSE(HoldStructureHeader());
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(Data(header), "head");
  EXPECT_FALSE(HoldStructureHeader());  // already ours
  valuesRunning = 3;
  EXPECT_TRUE(HoldStructureHeader());
  // The release is made as process 2, the holder; after it process 3 can take the header.
  valuesRunning = 2;
  ReleaseStructureHeader();
  valuesRunning = 3;
  EXPECT_FALSE(HoldStructureHeader());
  ReleaseStructureHeader();
}

int quits = 0;

TEST_F(ResourceValues, QuittingClearsTheLaunchMarkFirst) {
  const uint8_t mark[3] = {1, 2, 3};
  ASSERT_EQ(ResWriteBytes(kLaunchMarkType, kLaunchMarkId, mark, 3, false), 0);
  ResourceValueServices s{};
  s.quit = [] { ++quits; };
  InstallResourceValueServices(&s);
  quits = 0;
  ClearLaunchMarkAndQuit();
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(QuitRequested, 1);
  EXPECT_EQ(PrefsFileRef, -1);
  uint8_t back[3];
  ASSERT_EQ(ResReadBytes(kLaunchMarkType, kLaunchMarkId, back, 3, false), 0);
  // Only the first byte of the mark is cleared; the third keeps its value.
  EXPECT_EQ(back[0], 0);
  EXPECT_EQ(back[2], 3);
  // The flag is global and would otherwise stay set for later tests.
  QuitRequested = 0;
}

}  // namespace
