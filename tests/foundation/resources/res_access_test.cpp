#include "foundation/resources/res_access.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "foundation/resources/res_change_log.h"
#include "foundation/resources/res_map.h"
#include "foundation/resources/res_names.h"
#include "foundation/resources/res_neighbours.h"
#include "foundation/resources/res_space.h"
#include "platform/base/errors.h"
#include "platform/time/clock.h"
#include "res_fixture.h"

namespace {

constexpr ResType kTest = FourCC("TEST");
constexpr ResType kText = FourCC("STR ");

int16_t running = 0;
int16_t Running() { return running; }

struct Notice {
  ResType type;
  int16_t id;
  int16_t kind;
};
std::vector<Notice> notices;
void Watch(ResType type, int16_t id, int16_t kind) { notices.push_back({type, id, kind}); }

class ResAccess : public ResFileTest {
 protected:
  void SetUp() override {
    ResFileTest::SetUp();
    running = 0;
    notices.clear();
    InstallRunningProcess(Running);
    InstallResourceWatchers(Watch);
  }
  void TearDown() override {
    ResFileTest::TearDown();
    InstallRunningProcess(nullptr);
    InstallResourceWatchers(nullptr);
  }
  ResEntry& Entry(Handle h) {
    ResLocation at{};
    EXPECT_TRUE(RFFindHandle(h, &at));
    return BlockEntries(at.block)[at.entry];
  }
  int16_t Reopen(int16_t ref, const std::string& name) {
    RFCloseFile(ref, true);
    return Open(name);
  }
  static StringPtr P(const char* text) {
    static Str255 buffer;
    buffer[0] = uint8_t(std::strlen(text));
    std::memcpy(buffer + 1, text, buffer[0]);
    return buffer;
  }
  static std::string Text(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
};

TEST_F(ResAccess, TypedResourcesLiveAcrossCloseAndReopen) {
  int16_t ref = Create("life.QZB");
  ASSERT_EQ(RFAddResource(NewData("alpha"), kTest, 1), 0);
  ASSERT_EQ(RFAddResource(NewData("beta"), kTest, 2), 0);
  ASSERT_EQ(RFAddResource(NewData("text"), kText, 128), 0);
  RFSetResourceName(kTest, 2, P("Second"), true);
  ref = Reopen(ref, "life.QZB");
  ASSERT_GT(ref, 0);
  EXPECT_EQ(Data(RFGetResource(kTest, 1, true)), "alpha");
  EXPECT_EQ(RFCountTypes(), 3);  // with the name list
  EXPECT_EQ(RFGetNamedResourceID(kTest, P("second"), false), 2);

  // Change: grow one resource past its unit, rewrite another in place.
  Handle alpha = RFGetResource(kTest, 1, true);
  int32_t oldPlace = Entry(alpha).dataPosition;
  std::string grown(100, 'A');
  ResizeHandle(alpha, 100);
  std::memcpy(*alpha, grown.data(), 100);
  ASSERT_EQ(RFChangedResource(alpha), 0);
  EXPECT_NE(Entry(alpha).dataPosition, oldPlace);
  EXPECT_FALSE(SpaceUnitInUse(1, oldPlace / 64));
  Handle beta = RFGetResource(kTest, 2, true);
  int32_t betaPlace = Entry(beta).dataPosition;
  std::memcpy(*beta, "BETA", 4);
  ASSERT_EQ(0, RFChangedResource(beta));
  EXPECT_EQ(Entry(beta).dataPosition, betaPlace);
  ASSERT_EQ(RFRemoveResourceByID(kText, 128, true), 0);
  ref = Reopen(ref, "life.QZB");

  EXPECT_EQ(Data(RFGetResource(kTest, 1, true)), grown);
  EXPECT_EQ(Data(RFGetResource(kTest, 2, true)), "BETA");
  EXPECT_EQ(RFGetResource(kText, 128, true), nullptr);
  EXPECT_EQ(RFError, -5);
  EXPECT_EQ(RFResourceSize(kTest, 1), 100);
  Handle two = RFGetResource(kTest, 2, true);
  ASSERT_EQ(RFRemoveResource(two), 0);
  FreeHandle(two);  // removal hands the handle back
  ref = Reopen(ref, "life.QZB");
  EXPECT_EQ(RFCountResources(kTest, 0), 1);
  Str255 name;
  RFGetResourceName(kTest, 2, name, true);
  EXPECT_EQ(RFError, -5);
}

TEST_F(ResAccess, GettingTwiceGivesTheSameHandleAndMovesPurgeable) {
  Create("get.QZB");
  ASSERT_EQ(0, RFAddResource(NewData("data"), kTest, 1));
  Forget(kTest, 1);  // written, then forgotten
  Handle first = RFGetResource(kTest, 1, true);
  EXPECT_EQ(RFWasPurgeable(first), 1);  // fresh reads start purgeable
  EXPECT_FALSE(Entry(first).attributes & kResAttrPurgeable);
  EXPECT_EQ(RFGetResource(kTest, 1, true), first);
  EXPECT_EQ(RFWasPurgeable(first), 0);
  RFLockResource(first);
  EXPECT_TRUE(GetHandleFlags(first) & kHandleLocked);
  RFUnlockResource(first);
  EXPECT_FALSE(GetHandleFlags(first) & kHandleLocked);
  EXPECT_EQ(Data(first), "data");
}

TEST_F(ResAccess, WithLoadingOffAGetAttachesAnEmptyHandle) {
  Create("load.QZB");
  ASSERT_EQ(0, RFAddResource(NewData("stored"), kTest, 1));
  Forget(kTest, 1);
  EXPECT_EQ(RFSetResLoad(0), 1);
  Handle empty = RFGetResource(kTest, 1, true);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(HandleByteSize(empty), 0);
  EXPECT_EQ(RFSetResLoad(1), 0);
  Handle full = RFGetResource(kTest, 1, true);
  EXPECT_EQ(Data(full), "stored");
  uint32_t stamp = 0;
  Handle copy = RFReadResourceCopy(kTest, 1, &stamp);
  EXPECT_EQ(Data(copy), "stored");
  EXPECT_NE(copy, full);
  EXPECT_EQ(stamp, RFGetStamp(full));
  FreeHandle(copy);
}

TEST_F(ResAccess, AddingOverAnExistingResource) {
  int16_t ref = Create("add.QZB");
  Handle old = NewData("0123");
  ASSERT_EQ(0, RFAddResource(old, kTest, 1));
  ASSERT_EQ(0, RFUpdateFile(ref));
  int32_t place = Entry(old).dataPosition;
  // The same handle again stays attached and keeps its place.
  EXPECT_EQ(RFAddResource(old, kTest, 1), 0);
  EXPECT_EQ(RFFindLoadedResource(kTest, 1), old);
  EXPECT_EQ(Entry(old).dataPosition, place);
  // A bigger new handle replaces (and frees) the old one and moves.
  Handle bigger = NewData(std::string(200, 'z'));
  EXPECT_EQ(RFAddResource(bigger, kTest, 1), 0);
  EXPECT_EQ(RFFindLoadedResource(kTest, 1), bigger);
  EXPECT_NE(Entry(bigger).dataPosition, place);
  EXPECT_EQ(RFCountResources(kTest, 0), 1);
  // An entry without data, then data for it.
  EXPECT_EQ(RFAddResource(nullptr, kText, 5), 0);
  EXPECT_EQ(RFResourceSize(kText, 5), 0);
  ref = Reopen(ref, "add.QZB");
  EXPECT_EQ(Data(RFGetResource(kTest, 1, true)), std::string(200, 'z'));
  EXPECT_EQ(Data(RFGetResource(kText, 5, true)), "");
}

TEST_F(ResAccess, ProtectedResourcesAreScrambledOnDiskAndHidden) {
  int16_t ref = Create("prot.QZB");
  const std::string secret = "a secret of 24 bytes....";
  Handle h = NewData(secret);
  ASSERT_EQ(0, RFAddResource(h, kTest, 9));
  Entry(h).attributes |= kResAttrProtected | kResAttrKeyVariant;
  ASSERT_EQ(0, RFUpdateFile(ref));
  std::string b = Bytes("prot.QZB");
  int32_t place = Entry(h).dataPosition;
  EXPECT_NE(b.substr(place + 8, secret.size()), secret);
  ref = Reopen(ref, "prot.QZB");

  EXPECT_EQ(RFGetResource(kTest, 9, false), nullptr);
  EXPECT_EQ(RFError, -5);
  int16_t id = 0;
  EXPECT_EQ(RFGetIndProtected(kTest, 1, &id), 1);
  EXPECT_EQ(id, 9);
  Handle copy = RFReadResourceCopy(kTest, 9, nullptr);
  EXPECT_NE(Data(copy), secret);  // as stored
  FreeHandle(copy);
  Handle got = RFGetResource(kTest, 9, true);
  EXPECT_EQ(Data(got), secret);
  // A change of the same size still carries its key (the time stamp) to disk.
  AdvanceClock(5000000);
  std::memcpy(*got, "A SECRET", 8);
  ASSERT_EQ(0, RFChangedResource(got));
  ref = Reopen(ref, "prot.QZB");
  EXPECT_EQ(Data(RFGetResource(kTest, 9, true)), "A SECRET of 24 bytes....");
}

TEST_F(ResAccess, UniqueIdsArePositiveAndUnused) {
  Create("ids.QZB");
  std::set<int16_t> used;
  for (int i = 0; i < 300; ++i) {
    int16_t id = RFUniqueID(kTest);
    EXPECT_GT(id, 0);
    EXPECT_TRUE(used.insert(id).second);
    ASSERT_EQ(0, RFAddResource(nullptr, kTest, id));
  }
  // A type with the top ids taken still gets a fresh one.
  for (int32_t id = 32700; id <= 32767; ++id) ASSERT_EQ(0, RFAddResource(nullptr, kText, int16_t(id)));
  for (int i = 0; i < 50; ++i) {
    int16_t id = RFUniqueID(kText);
    EXPECT_GT(id, 0);
    EXPECT_LT(id, 32700);
  }
}

TEST_F(ResAccess, NamesFollowTheirResources) {
  int16_t ref = Create("names.QZB");
  for (int16_t id : {1, 2}) ASSERT_EQ(0, RFAddResource(NewData("t"), kTest, id));
  ASSERT_EQ(0, RFAddResource(NewData("s"), kText, 1));
  RFSetResourceName(kTest, 1, P("One"), true);
  RFSetResourceName(kText, 1, P("Text one"), true);
  RFSetResourceName(kTest, 2, P("A name longer than thirty-one characters"), true);
  Handle list = RFFindLoadedResource(kResNameListType, kResNameListId);
  ASSERT_NE(list, nullptr);
  // Two types; the new id stands first among its type's names.
  std::string l = Data(list);
  EXPECT_EQ(At32(l, 0), 2u);
  EXPECT_EQ(At32(l, 4), kTest);
  EXPECT_EQ(At32(l, 8), 2u);
  EXPECT_EQ(At16(l, 12), 2);
  EXPECT_EQ(l[14], 31);
  EXPECT_EQ(At16(l, 12 + 34), 1);
  EXPECT_EQ(At32(l, 12 + 68), kText);

  Str255 name;
  RFGetResourceName(kTest, 2, name, true);
  EXPECT_EQ(Text(name), "A name longer than thirty-one c");
  Handle names = RFResourceNames(kTest, true);
  ASSERT_EQ(HandleByteSize(names), 64);
  EXPECT_EQ(Text(reinterpret_cast<uint8_t*>(*names)), "One");
  FreeHandle(names);
  EXPECT_EQ(RFGetNamedResourceID(kTest, P("nothing"), true), 0);
  EXPECT_EQ(RFError, -5);
  RFSetResourceName(kTest, 77, P("x"), true);
  EXPECT_EQ(RFError, -5);

  // Removing the type's last names leaves the type with a count of 0.
  ASSERT_EQ(0, RFRemoveResourceByID(kTest, 1, true));
  ASSERT_EQ(0, RFRemoveResourceByID(kTest, 2, true));
  l = Data(RFFindLoadedResource(kResNameListType, kResNameListId));
  EXPECT_EQ(At32(l, 0), 2u);
  EXPECT_EQ(At32(l, 8), 0u);
  EXPECT_EQ(At32(l, 12), kText);
  ref = Reopen(ref, "names.QZB");
  RFGetResourceName(kText, 1, name, true);
  EXPECT_EQ(Text(name), "Text one");
  EXPECT_EQ(RFGetNamedResourceID(kText, P("TEXT ONE"), false), 1);
}

TEST_F(ResAccess, HoldsBelongToTheirProcess) {
  Create("holds.QZB");
  ASSERT_EQ(0, RFAddResource(NewData("h"), kTest, 1));
  bool other = true;
  running = 3;
  Handle h = RFGetResourceHeld(kTest, 1, &other, true);
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(other);
  EXPECT_EQ(RFResourceHolder(kTest, 1), 3);
  running = 4;
  RFGetResourceHeld(kTest, 1, &other, true);
  EXPECT_TRUE(other);
  // Process 4's change is not recorded while 3 holds the resource.
  ResizeHandle(h, 500);
  ASSERT_EQ(0, RFChangedResource(h));
  EXPECT_EQ(Entry(h).storedSize, 9);
  RFReleaseHold(kTest, 1);
  EXPECT_EQ(RFResourceHolder(kTest, 1), 3);
  RFReleaseProcessHolds(3);
  EXPECT_EQ(RFResourceHolder(kTest, 1), 0);
  ASSERT_EQ(0, RFChangedResource(h));
  EXPECT_EQ(Entry(h).storedSize, 508);
}

TEST_F(ResAccess, ChangesAreCountedAndWatchersTold) {
  Create("log.QZB");
  Handle h = NewData("x");
  ASSERT_EQ(0, RFAddResource(h, kTest, 1));
  ASSERT_EQ(0, RFChangedResource(h));
  ASSERT_EQ(0, RFChangedResource(h));
  EXPECT_EQ(RFChangeCount(kTest, 1), 2);
  EXPECT_EQ(RFChangeCount(kTest, 2), 0);
  ASSERT_EQ(0, RFRemoveResource(h));
  ASSERT_EQ(notices.size(), 4u);
  EXPECT_EQ(notices[0].kind, kResourceAdded);
  EXPECT_EQ(notices[1].kind, kResourceChanged);
  EXPECT_EQ(notices[3].kind, kResourceRemoved);
  EXPECT_EQ(notices[3].type, kTest);
  FreeHandle(h);
  RFCloseFile(RFCurrentFile(), true);
  EXPECT_EQ(RFChangeCount(kTest, 1), 0);  // every close empties the log
}

TEST_F(ResAccess, HandlesInNoMapAreReported) {
  Create("none.QZB");
  Handle stray = NewData("s");
  int16_t id = 0;
  ResType type = 0;
  RFGetResInfo(stray, &id, &type);
  EXPECT_EQ(id, -10000);
  EXPECT_EQ(type, 0x21212121u);
  EXPECT_EQ(RFError, -3);
  EXPECT_EQ(RFChangedResource(stray), -3);
  EXPECT_EQ(RFRemoveResource(stray), -3);
  EXPECT_EQ(RFDetachResource(stray), -3);
  EXPECT_EQ(RFGetStamp(stray), 0u);
  EXPECT_EQ(RFRemoveResourceByID(kTest, 1, true), -3);
  EXPECT_EQ(RFGetIndType(5), 0x3F3F3F3Fu);
  int16_t count = 7;
  EXPECT_EQ(RFResourceIDs(kTest, &count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(RFResourceTypes(), nullptr);
  EXPECT_EQ(RFGetIndResource(kTest, 1, 0), nullptr);
  EXPECT_EQ(RFError, -5);
  FreeHandle(stray);
}

TEST_F(ResAccess, LaterFilesAreSearchedFirstAndOneFileStopsAtTheCurrent) {
  int16_t a = Create("lower.QZB");
  ASSERT_EQ(0, RFAddResource(NewData("lower"), kTest, 1));
  ASSERT_EQ(0, RFAddResource(NewData("only below"), kTest, 2));
  Create("upper.QZB");
  ASSERT_EQ(0, RFAddResource(NewData("upper"), kTest, 1));
  EXPECT_EQ(Data(RFGetResource(kTest, 1, true)), "upper");
  EXPECT_EQ(Data(RFGetResource(kTest, 2, true)), "only below");
  EXPECT_EQ(RFGetResourceQuiet(kTest, 2), nullptr);
  RFUseFile(a);
  EXPECT_EQ(Data(RFGetResource(kTest, 1, true)), "lower");
  EXPECT_EQ(RFCountResources(kTest, 0), 2);
  int16_t count = 0;
  Handle ids = RFResourceIDs(kTest, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(int16_t(LoadLE16(*ids + 2)), 2);
  FreeHandle(ids);
}

// A file written by a big-endian machine: built here field by field.
std::string BigEndianFile() {
  std::string f(5760, '\0');
  uint8_t* p = reinterpret_cast<uint8_t*>(&f[0]);
  ResHeader h{kResTagNew, 5760, 4672, 64, 2 + 6 + 20, 0, kResMarker, {0, 0}};
  EncodeResHeader(h, false, p);
  StoreBE32(p + 64, 4160);
  for (int u = 0; u < 90; ++u) p[4160 + u / 8] |= uint8_t(1 << (u % 8));
  StoreBE16(p + 4672, 1);
  StoreBE16(p + 4674, 1);
  StoreBE32(p + 4676, FourCC("mem!"));
  ResEntry e{nullptr, 5696, 16, 0, 5, 1000};
  EncodeResEntry(e, false, p + 4680);
  EncodeDataHeader(FourCC("mem!"), 5, false, p + 5696);
  StoreBE32(p + 5704, 0x01020304);
  StoreBE32(p + 5708, 0x0A0B0C0D);
  return f;
}

TEST_F(ResAccess, ABigEndianFileIsReadConvertedAndStaysBigEndian) {
  sandbox_.WriteFile("C/mac.QZB", BigEndianFile());
  int16_t ref = Open("mac.QZB");
  ASSERT_GT(ref, 0);
  EXPECT_EQ(RFFileIsNative(ref), 0);
  Handle h = RFGetResource(FourCC("mem!"), 5, true);
  ASSERT_EQ(HandleByteSize(h), 8);
  EXPECT_EQ(LoadLE32(*h), 0x01020304u);  // machine order
  EXPECT_EQ(RFGetStamp(h), 1000u);
  ResizeHandle(h, 12);
  StoreLE32(*h + 8, 0x11223344);
  ASSERT_EQ(0, RFChangedResource(h));
  ASSERT_EQ(0, RFAddResource(NewData("more"), FourCC("STR "), 7));
  RFSetResourceName(FourCC("mem!"), 5, P("Memory"), true);
  RFCloseFile(ref, true);

  std::string b = Bytes("mac.QZB");
  ResHeader disk;
  DecodeResHeader(reinterpret_cast<const uint8_t*>(b.data()), false, &disk);
  EXPECT_EQ(disk.tag, kResTagNew);
  EXPECT_EQ(disk.flags, 0);
  EXPECT_EQ(disk.marker, kResMarker);
  EXPECT_EQ(disk.mapPosition, 4672);
  EXPECT_EQ(LoadBE32(b.data() + 64), 4160u);
  EXPECT_EQ(LoadBE16(b.data() + 4672), 3);  // types
  EXPECT_EQ(LoadBE32(b.data() + 4676), FourCC("mem!"));
  EXPECT_EQ(LoadBE32(b.data() + 4680 + 8), 20u);  // stored size, in place
  EXPECT_EQ(LoadBE16(b.data() + 5696), kDataHeaderMarker);
  EXPECT_EQ(LoadBE32(b.data() + 5698), FourCC("mem!"));
  EXPECT_EQ(LoadBE32(b.data() + 5704), 0x01020304u);
  EXPECT_EQ(LoadBE32(b.data() + 5712), 0x11223344u);
  // The name list too is stored in the file's order.
  EXPECT_NE(b.find(std::string("\0\0\0\x01" "mem!" "\0\0\0\x01" "\0\x05" "\x06Memory", 19)),
            std::string::npos);

  ref = Open("mac.QZB");
  Str255 name;
  RFGetResourceName(FourCC("mem!"), 5, name, true);
  EXPECT_EQ(Text(name), "Memory");
  EXPECT_EQ(LoadLE32(*RFGetResource(FourCC("mem!"), 5, true) + 8), 0x11223344u);
  EXPECT_EQ(Data(RFGetResource(FourCC("STR "), 7, true)), "more");
}

}  // namespace
