/*
 * Checks arrays of object pointers: how they are written to and read from a stream, and who
 * deletes the objects. A byte vector stands in for the stream, and a small object that counts its
 * live instances shows each missing or extra delete. An array either owns its objects or leaves
 * them to the caller, as its constructor is told. The array's own storage comes from a pool that
 * the fixture installs before a test and checks for leftovers after it, so arrays must be gone by
 * the end of the test body.
 */
#include "foundation/memory/object_array.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/memory/item_stream.h"
#include "foundation/memory/owning_list.h"
#include "framework/root/vmem_pool.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {

// An item stream over a byte vector; reading past the end is -39.
class BytesStream : public ItemStream {
 public:
  // The swap flag picks the byte order of the numbers: 1 puts the high byte first.
  explicit BytesStream(uint8_t swap = 0, std::vector<uint8_t> bytes = {}) : data(std::move(bytes)) {
    SetSwapFlag(swap);
  }
  // A read is all or nothing: when the bytes do not suffice, neither the destination nor the
  // position changes.
  OSErr Read(void* destination, int32_t count) override {
    if (at + size_t(count) > data.size()) return qzerr::kEndOfFile;
    std::memcpy(destination, data.data() + at, size_t(count));
    at += size_t(count);
    return 0;
  }
  // Writing appends and leaves the read position alone, so a stream just written can be read from
  // its start.
  OSErr Write(const void* source, int32_t count) override {
    const uint8_t* p = static_cast<const uint8_t*>(source);
    data.insert(data.end(), p, p + count);
    return 0;
  }
  std::vector<uint8_t> data;
  size_t at = 0;
};

// Number of Box objects alive, raised by the constructor and lowered by the destructor.
int gLive = 0;

// A streamed object holding one 32-bit value; its kind is 7.
class Box : public StreamItem {
 public:
  explicit Box(int32_t v = 0) : value(v) { ++gLive; }
  ~Box() override { --gLive; }
  int32_t ReadItems(ItemStream* stream, void*) override { return stream->ReadLong(&value); }
  int32_t WriteItems(ItemStream* stream) override { return stream->WriteLong(&value); }
  int32_t value;
};

class Boxes : public ObjectArray {
 public:
  Boxes(bool owns, bool kinds) : ObjectArray(2, owns, kinds) {}
  StreamItem* CreateItem(int32_t kind) override {
    // Answering null makes the read stop with kMemFull.
    if (kind == -1) return nullptr;  // a kind this array cannot make
    return new Box;
  }
  int32_t ItemKind(StreamItem*) override { return 7; }
  int32_t ValueAt(int32_t i) {
    StreamItem* item = nullptr;
    GetAt(i, &item);
    return static_cast<Box*>(item)->value;
  }
  // The array stores the pointer, not a copy of the object. Only an owning array deletes it later,
  // so this suits owning arrays.
  void Put(int32_t v) {
    StreamItem* box = new Box(v);
    Add(&box);
  }
};

// Every test runs with its own block pool and checks that it gives back
// every object it made.
class ObjectArrays : public ::testing::Test {
 protected:
  void SetUp() override {
    gMemPool = &pool_;
    gLive = 0;
  }
  void TearDown() override {
    EXPECT_EQ(gLive, 0);
    // The test's arrays are already destroyed here while the pool still exists, so any bytes in
    // use are a leak.
    EXPECT_EQ(pool_.GetUsedBytes(), 0);
    gMemPool = nullptr;
  }
  VMemPool pool_;
};

TEST_F(ObjectArrays, WritesVersionMarkCountKindsAndObjects) {
  struct Case {
    uint8_t swap;
    bool kinds;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {1, true, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0, 1, 2, 0, 0, 0, 7, 0, 0, 0, 3}},
      {0, true, {0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 7, 0, 0, 0, 2, 1, 0, 0, 7, 0, 0, 0, 3, 0, 0, 0}},
      {1, false, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2, 0, 0, 1, 2, 0, 0, 0, 3}},
  };
  for (const Case& c : cases) {
    Boxes boxes(true, c.kinds);
    boxes.Put(258);
    boxes.Put(3);
    BytesStream out(c.swap);
    // The stream holds -1 for version 1, then the count 2, then for each object its kind 7, if
    // kinds are kept, and its value. 258 is 0x0102, which makes the byte order visible.
    EXPECT_EQ(boxes.WriteItems(&out), 0);
    EXPECT_EQ(out.data, c.bytes);
  }
}

TEST_F(ObjectArrays, ReadsBackWhatItWrote) {
  for (bool kinds : {false, true}) {
    Boxes written(true, kinds);
    for (int32_t v : {5, -1, 40000}) written.Put(v);
    BytesStream stream(1);
    ASSERT_EQ(written.WriteItems(&stream), 0);

    Boxes read(true, kinds);
    read.Put(99);  // replaced by what is read
    EXPECT_EQ(read.ReadItems(&stream, nullptr), 0);
    ASSERT_EQ(read.GetCount(), 3);
    EXPECT_EQ(read.ValueAt(0), 5);
    EXPECT_EQ(read.ValueAt(1), -1);
    EXPECT_EQ(read.ValueAt(2), 40000);
  }
}

TEST_F(ObjectArrays, BadStreamsLeaveTheArrayEmptyWithAnError) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t error;
  } cases[] = {
      {"no version mark", {0, 0, 0, 0, 0, 0, 0, 1}, -1},
      {"positive first value", {0, 0, 0, 1, 0, 0, 0, 0}, -1},
      {"smallest first value", {0x80, 0, 0, 0, 0, 0, 0, 0}, -1},
      {"negative count", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, -1},
      {"empty stream", {}, qzerr::kEndOfFile},
      {"no count", {0xFF, 0xFF, 0xFF, 0xFF}, qzerr::kEndOfFile},
      {"object cut short", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 7, 0}, qzerr::kEndOfFile},
      {"kind it cannot make", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}, qzerr::kMemFull},
      // A count far beyond the data reserves no more than a bounded run.
      {"huge count", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 7, 0, 0, 0, 1}, qzerr::kEndOfFile},
  };
  // Both kinds of array must end up empty; they differ only in what happens to the object added
  // beforehand.
  for (bool owns : {true, false}) {
    for (const Case& c : cases) {
      Boxes boxes(owns, true);
      StreamItem* earlier = new Box(1);
      boxes.Add(&earlier);
      BytesStream in(1, c.bytes);
      int64_t before = MemoryInUse();
      EXPECT_EQ(boxes.ReadItems(&in, nullptr), c.error) << c.name;
      // The huge count is 0x00FFFFFF, over 16 million items. Room for all their pointers would go
      // far past this limit, so the count cannot be trusted for the allocation.
      EXPECT_LE(MemoryInUse(), before + 65536) << c.name;
      EXPECT_EQ(boxes.GetCount(), 0) << c.name;
      // An owning array deletes the earlier object even though the read fails. The other array
      // leaves it, but objects made during the failed read are gone in both cases, or the count
      // would be above 1.
      EXPECT_EQ(gLive, owns ? 0 : 1) << c.name;
      if (!owns) delete earlier;
    }
  }
}

class OnlyVersionOne : public Boxes {
 public:
  OnlyVersionOne() : Boxes(true, false) {}
  // Receives the version from the stream and answers whether it can be read.
  bool GetVersion(int32_t* version) override {
    bool known = *version == 1;
    *version = 1;
    return known;
  }
};

TEST_F(ObjectArrays, ASubclassMayRefuseAVersion) {
  OnlyVersionOne a;
  // The version is stored negated: 0xFFFFFFFE is -2, so version 2, which the subclass refuses.
  BytesStream v2(1, {0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 0});
  EXPECT_EQ(a.ReadItems(&v2, nullptr), -1);
  BytesStream v1(1, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
  EXPECT_EQ(a.ReadItems(&v1, nullptr), 0);
}

TEST_F(ObjectArrays, OwnedObjectsDieWithTheirItems) {
  Boxes boxes(true, false);
  for (int32_t v = 0; v < 6; ++v) boxes.Put(v);
  boxes.RemoveAt(0);
  EXPECT_EQ(gLive, 5);
  boxes.RemoveRange(3, 100);  // cut at the last item: two objects
  EXPECT_EQ(gLive, 3);
  // The items left are 1, 2 and 3, so the cut took 4 and 5.
  EXPECT_EQ(boxes.ValueAt(2), 3);
  StreamItem* last = nullptr;
  // Fetched before the removal, because RemoveLast does not delete the object and the test would
  // lose its only pointer to it.
  boxes.GetAt(2, &last);
  boxes.RemoveLast();  // drops the pointer only
  EXPECT_EQ(gLive, 3);
  delete last;
  boxes.RemoveAll();
  EXPECT_EQ(gLive, 0);
  boxes.Put(8);
  StreamItem* none = nullptr;
  boxes.Add(&none);  // null items are skipped when deleting
}

TEST_F(ObjectArrays, ANullItemCannotBeWritten) {
  Boxes boxes(true, false);
  boxes.Put(1);
  StreamItem* none = nullptr;
  boxes.Add(&none);
  BytesStream out(1);
  // A null item has nothing to write, so the whole write fails.
  EXPECT_EQ(boxes.WriteItems(&out), qzerr::kParam);
}

TEST_F(ObjectArrays, ArraysThatDoNotOwnLeaveObjectsAlone) {
  // These live on the stack, so a delete by the array would be an error, not just a wrong count.
  Box a(1), b(2);
  {
    Boxes boxes(false, false);
    StreamItem* items[] = {&a, &b};
    for (StreamItem*& item : items) boxes.Add(&item);
    boxes.RemoveAt(0);
    boxes.RemoveAll();
    // One item is left in so that the destructor is tested along with the removals.
    boxes.Add(&items[0]);
  }
  EXPECT_EQ(gLive, 2);
  EXPECT_EQ(a.value, 1);
}

TEST_F(ObjectArrays, OwningListDeletesOnEveryRemoval) {
  {
    OwningList list(3);
    for (int32_t v = 0; v < 7; ++v) {
      VObject* box = new Box(v);
      list.Append(&box);
    }
    VObject* extra = new Box(9);
    // Add refuses and does not take the object, so extra still belongs to the test and can go to
    // InsertAt. That makes 8 items.
    EXPECT_EQ(list.Add(&extra), -1);
    EXPECT_TRUE(list.InsertAt(&extra, 0));
    EXPECT_EQ(gLive, 8);
    list.RemoveAt(0);
    // Unlike in the array above, RemoveLast deletes the object here.
    list.RemoveLast();
    EXPECT_EQ(gLive, 6);
    // Of 6 items, only those at 4 and 5 lie in the range, so the count of 10 is cut to 2.
    list.RemoveRange(4, 10);
    EXPECT_EQ(gLive, 4);
    EXPECT_EQ(list.GetCount(), 4);
    list.RemoveAll();
    EXPECT_EQ(gLive, 0);
    VObject* left = new Box(1);
    list.Append(&left);
  }
  EXPECT_EQ(gLive, 0);  // the destructor removed the last one
}

}  // namespace
