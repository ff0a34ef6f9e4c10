#include "foundation/memory/handle_list_disposal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/mem/handles.h"

namespace {

std::vector<Handle> gHandedOver;
void RecordHandOver(Handle list) { gHandedOver.push_back(list); }
bool gCleaningUp = false;
bool CleaningUp() { return gCleaningUp; }

// An array handle of n handles of 100 bytes each (null where `gaps` says).
Handle ListOf(int32_t n, bool gaps = false) {
  Handle list = AllocHandle(n * int32_t(sizeof(Handle)));
  for (int32_t i = 0; i < n; ++i) {
    Handle entry = (gaps && i % 2) ? nullptr : AllocHandle(100);
    std::memcpy(*list + size_t(i) * sizeof(Handle), &entry, sizeof entry);
  }
  return list;
}

class HandleListDisposal : public ::testing::Test {
 protected:
  void SetUp() override {
    gHandedOver.clear();
    gCleaningUp = false;
    InstallHandleListHandOver(RecordHandOver);
    InstallProcessCleanupQuery(CleaningUp);
  }
  void TearDown() override {
    InstallHandleListHandOver(nullptr);
    InstallProcessCleanupQuery(nullptr);
  }
};

}  // namespace

// The count's sign does not matter; a count beyond the array frees only what
// the array holds; null entries are skipped.
TEST_F(HandleListDisposal, FreesTheCountsAbsoluteValueOfHandlesThenTheArray) {
  const struct {
    int32_t entries;
    int16_t count;
    bool gaps;
  } cases[] = {{3, -3, false}, {3, 3, false}, {4, 9, false}, {2, -32768, false}, {5, 5, true}, {0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    int64_t before = MemoryInUse();
    Handle list = ListOf(c.entries, c.gaps);
    int16_t count = c.count;
    MemDisposeHandleList(&list, &count);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(MemoryInUse(), before);
  }
  // Only the first |count| entries go.
  Handle list = ListOf(3);
  Handle third;
  std::memcpy(&third, *list + 2 * sizeof(Handle), sizeof third);
  int16_t count = -2;
  MemDisposeHandleList(&list, &count);
  EXPECT_EQ(HandleByteSize(third), 100);
  FreeHandle(third);
}

TEST_F(HandleListDisposal, TheArrayIsHandedOverUnlessTheProcessIsCleaningUp) {
  Handle list = ListOf(1);
  Handle kept = list;
  int16_t count = 1;
  MemDisposeHandleList(&list, &count);
  EXPECT_EQ(gHandedOver, std::vector<Handle>{kept});

  gHandedOver.clear();
  gCleaningUp = true;
  list = ListOf(1);
  count = 1;
  MemDisposeHandleList(&list, &count);
  EXPECT_TRUE(gHandedOver.empty());

  list = nullptr;  // nothing to free: nothing handed over
  MemDisposeHandleList(&list, &count);
  MemDisposeHandleList(nullptr, nullptr);
  EXPECT_TRUE(gHandedOver.empty());
}
