/*
 * Checks the handle wrappers, which leave their result in LastOSError besides what they return.
 * The fixture puts an odd value there before each test, so a call that sets nothing is noticed.
 * Budget and grow-zone procedure are process-wide, and the fixture resets both after each test.
 * Handles are freed by the tests themselves, and two tests compare the memory in use before and
 * after.
 */
#include "foundation/memory/mem_wrappers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/resources/os_error.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {

int32_t gGrowZoneCalls = 0;
// Counts the calls and answers 0, meaning that nothing was freed.
int32_t CountingGrowZone(int32_t) {
  ++gGrowZoneCalls;
  return 0;
}

std::string Bytes(Handle h) { return (h && *h) ? std::string(*h, size_t(HandleByteSize(h))) : ""; }

// Makes a handle with these bytes. The copy is skipped for an empty text or a failed allocation,
// so the caller has to check for null.
Handle Holding(const std::string& bytes) {
  Handle h = MemNewHandle(int32_t(bytes.size()));
  if (h && !bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

class MemWrappers : public ::testing::Test {
 protected:
  void SetUp() override { LastOSError = 12345; }
  void TearDown() override {
    SetMemoryBudget(-1);
    SetGrowZoneProc(nullptr);
  }
};

}  // namespace

TEST_F(MemWrappers, ANegativeSizeGivesNullWithoutAllocating) {
  gGrowZoneCalls = 0;
  SetGrowZoneProc(CountingGrowZone);
  int64_t before = MemoryInUse();
  for (int32_t size : {-1, INT32_MIN}) {
    // Cleared on each round so that the kMemFull of the round before cannot pass for this one.
    LastOSError = 0;
    EXPECT_EQ(MemNewHandle(size), nullptr) << size;
    EXPECT_EQ(LastOSError, qzerr::kMemFull) << size;
  }
  EXPECT_EQ(MemoryInUse(), before);
  // The negative size is refused before the memory layer looks for room, so no caches would be
  // emptied for it.
  EXPECT_EQ(gGrowZoneCalls, 0);
}

TEST_F(MemWrappers, EveryCallLeavesTheLayersResult) {
  Handle h = Holding("abcdef");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(LastOSError, 0);
  EXPECT_EQ(MemSetHandleSize(h, 4000), 0);
  EXPECT_EQ(Bytes(h).substr(0, 6), "abcdef");
  // Shrinking keeps the leading bytes and makes the size exactly 3.
  EXPECT_EQ(MemSetHandleSize(h, 3), 0);
  EXPECT_EQ(Bytes(h), "abc");

  MemLockHandle(h);
  EXPECT_NE(GetHandleFlags(h) & kHandleLocked, 0);
  MemUnlockHandle(h);
  AllowResourcePurge(h);
  EXPECT_NE(GetHandleFlags(h) & kHandlePurgeable, 0);
  KeepResourceResident(h);
  EXPECT_EQ(GetHandleFlags(h) & kHandlePurgeable, 0);

  // A shortage leaves the handle as it was.
  SetMemoryBudget(MemoryInUse());
  EXPECT_EQ(MemSetHandleSize(h, 100000), qzerr::kMemFull);
  EXPECT_EQ(LastOSError, qzerr::kMemFull);
  EXPECT_EQ(Bytes(h), "abc");
  SetMemoryBudget(-1);

  EXPECT_EQ(MemSetHandleSize(nullptr, 5), qzerr::kNilHandle);
  MemDisposeHandle(h);
  EXPECT_EQ(LastOSError, 0);
  // Disposing of null counts as success, unlike resizing null, which gives kNilHandle.
  MemDisposeHandle(nullptr);
  EXPECT_EQ(LastOSError, 0);
}

TEST_F(MemWrappers, DisposingThroughAVariableClearsIt) {
  for (auto dispose : {MemDisposeHandleVar, MemDisposeHandleVarAlways}) {
    int64_t before = MemoryInUse();
    Handle h = Holding("xyz");
    dispose(&h);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(MemoryInUse(), before);
    // The first call cleared the variable, which makes a second dispose harmless. A null address
    // is accepted as well.
    dispose(&h);  // already null
    dispose(nullptr);
    EXPECT_EQ(h, nullptr);
  }
}

// An empty source (no data, or data of size 0) gives a new empty handle.
TEST_F(MemWrappers, DuplicatesAreIndependentCopiesAlsoOfEmptyHandles) {
  Handle noData = AllocEmptyHandle();
  Handle zero = MemNewHandle(0);
  Handle full = Holding("payload");
  for (Handle source : {full, zero, noData}) {
    Handle copy = nullptr;
    // The new handle is both returned and stored in copy.
    EXPECT_EQ(MemDupHandle(source, &copy), copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(LastOSError, 0);
    EXPECT_EQ(HandleByteSize(copy), HandleByteSize(source));
    EXPECT_EQ(Bytes(copy), Bytes(source));
    MemDisposeHandle(copy);

    EXPECT_TRUE(MemDupHandleToHandle(source, &copy));
    EXPECT_EQ(Bytes(copy), Bytes(source));
    MemDisposeHandle(copy);
  }
  // The call only overwrites the variable; the handle full is still valid and is freed below.
  Handle copy = full;  // a stale value is replaced by the null result
  EXPECT_EQ(MemDupHandle(nullptr, &copy), nullptr);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(LastOSError, qzerr::kNilHandle);
  for (Handle h : {noData, zero, full}) MemDisposeHandle(h);
}

TEST_F(MemWrappers, TextsGoIntoHandlesWithoutTheLengthByteAndBack) {
  const uint8_t text[] = "\x05hello";
  Handle h = nullptr;
  int16_t length = -1;
  PStrToNewHandle(text, &h, &length);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(Bytes(h), "hello");

  const struct {
    int32_t count;
    const char* expected;
  } cases[] = {{3, "hel"}, {5, "hello"}, {99, "hello"}, {0, ""}, {-4, ""}};
  for (const auto& c : cases) {
    uint8_t out[256];
    // The count is cut to the handle's size and to no less than 0: 99 gives the 5 characters of
    // hello, and -4 gives an empty string.
    HandleToPStr(&h, c.count, out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), c.expected) << c.count;
  }
  // No more than a string holds.
  Handle big = MemNewHandle(400);
  std::memset(*big, 'b', 400);
  uint8_t out[256];
  HandleToPStr(&big, 400, out);
  // The length is kept in one byte, so 400 characters are cut to 255, which with that byte just
  // fill out.
  EXPECT_EQ(out[0], 255);
  Handle none = nullptr;
  HandleToPStr(&none, 10, out);
  EXPECT_EQ(out[0], 0);

  Handle empty = nullptr;
  PStrToNewHandle(reinterpret_cast<const uint8_t*>("\x00"), &empty, &length);
  // An empty text still gets a handle, of size 0, so null is left to mean failure.
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(HandleByteSize(empty), 0);

  // A shortage: no handle and no count.
  SetMemoryBudget(MemoryInUse());
  // Starts from a non-null value to show that failure clears it. The handle itself remains in big,
  // which is freed at the end.
  Handle failed = big;
  PStrToNewHandle(text, &failed, &length);
  EXPECT_EQ(failed, nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(LastOSError, qzerr::kMemFull);
  SetMemoryBudget(-1);
  for (Handle x : {h, big, empty}) MemDisposeHandle(x);
}
