#include "framework/core/object/vpaged_list.h"

#include <gtest/gtest.h>

#include "framework/core/object/vsparse_table.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

// Stores through the tables directly: the list's own Store is not part of it.
class FilledList : public VPagedList {
 public:
  using VPagedList::VPagedList;
  void Put(int32_t position, VObject* item) { SparseTableSet(&root_, position - 1, item, shift_, &count_); }
};

class VPagedListTest : public ::testing::Test {
 protected:
  FrameworkMemory memory_;
};

TEST_F(VPagedListTest, LargestPositionPicksTheDepthAndCapacity) {
  struct Case {
    int32_t largest, capacity;
  };
  const Case cases[] = {
      {0, 256},          {255, 256},           {256, 65536},       {300, 65536},
      {65535, 65536},    {65536, 16777216},    {16777215, 16777216}, {16777216, INT32_MAX},
      {INT32_MAX, INT32_MAX}, {-1, INT32_MAX},
  };
  for (const Case& c : cases) {
    VPagedList list(c.largest);
    EXPECT_EQ(list.GetCapacity(), c.capacity) << c.largest;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetCount(), 0);
  }
}

TEST_F(VPagedListTest, NextFromFindsTheFirstItemAtOrAfterAPosition) {
  int64_t before = MemoryInUse();
  VObject nine, far;
  {
    FilledList list(100000);
    int32_t position = 1;
    EXPECT_EQ(list.NextFrom(&position), nullptr);  // empty
    EXPECT_EQ(position, 1);

    list.Put(10, &nine);  // key 9
    list.Put(70001, &far);
    EXPECT_FALSE(list.IsEmpty());
    EXPECT_EQ(list.GetCount(), 2);
    struct Case {
      int32_t from;
      VObject* item;
      int32_t position;
    };
    const Case cases[] = {{1, &nine, 10}, {-3, &nine, 10}, {10, &nine, 10}, {11, &far, 70001}, {70002, nullptr, 70002}};
    for (const Case& c : cases) {
      position = c.from;
      EXPECT_EQ(list.NextFrom(&position), c.item) << c.from;
      EXPECT_EQ(position, c.position) << c.from;
    }
  }
  // The tables went with the list; the items are still the caller's.
  EXPECT_EQ(MemoryInUse(), before);
}

}  // namespace
