/*
 * Checks lists that keep variable-length items back to back in one run of bytes, and a stream that
 * reads and writes through a memory handle. The list tests make an edit, then compare offsets,
 * byte totals and item text with values worked out by hand. A sorted list and a list that reuses
 * freed slots are covered as well. The stream tests pass a handle from a writer to a reader and
 * look at the bytes in between.
 */
#include "foundation/memory/packed_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory/item_handle_stream.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {

std::vector<int32_t> Offsets(const PackedList& list) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < list.GetCount(); ++i) out.push_back(list.OffsetAt(i));
  return out;
}

// The length starts at -1, so a lookup that leaves it negative gives an empty string, just as an
// item of no bytes does.
std::string Item(PackedList& list, int32_t i) {
  char buffer[64];
  int32_t length = -1;
  list.GetItem(i, buffer, sizeof buffer, &length);
  return std::string(buffer, length < 0 ? 0 : length);
}

// ab, (empty), cde
void Fill(PackedList& list) {
  list.Append("ab", 2);
  list.Append("", 0);
  list.Append("cde", 3);
}

TEST(PackedList, EditsKeepOffsetsInStepWithTheBytes) {
  PackedList list(4, 8, 0);
  Fill(list);
  // The empty item takes no bytes, so it shares offset 2 with cde, and 2 + 0 + 3 gives the 5
  // bytes.
  EXPECT_EQ(Offsets(list), (std::vector<int32_t>{0, 2, 2}));
  EXPECT_EQ(list.ByteSize(), 5);
  EXPECT_EQ(Item(list, 1), "");

  PackedList removed(4, 8, 0);
  Fill(removed);
  removed.RemoveAt(0);
  EXPECT_EQ(Offsets(removed), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(Item(removed, 1), "cde");

  PackedList range(4, 8, 0);
  Fill(range);
  // The second argument is a count: items 1 and 2 go and ab stays.
  range.RemoveRange(1, 2);
  EXPECT_EQ(range.GetCount(), 1);
  EXPECT_EQ(range.ByteSize(), 2);
  EXPECT_EQ(Item(range, 0), "ab");
  range.RemoveRange(0, 2);  // past the end: nothing
  EXPECT_EQ(range.GetCount(), 1);

  // wxyz is two bytes longer than ab, so the later offsets move from 2 to 4.
  EXPECT_TRUE(list.SetItem(0, "wxyz", 4));
  EXPECT_EQ(Offsets(list), (std::vector<int32_t>{0, 4, 4}));
  EXPECT_EQ(Item(list, 2), "cde");

  // The index comes before the length. The item 12 goes in at index 1 and moves its followers to
  // offset 6; index 9 in a list of four is refused.
  EXPECT_TRUE(list.InsertAt("12", 1, 2));
  EXPECT_FALSE(list.InsertAt("x", 9, 1));
  EXPECT_EQ(Offsets(list), (std::vector<int32_t>{0, 4, 6, 6}));
  list.RemoveLast();
  EXPECT_EQ(list.ByteSize(), 6);
  EXPECT_EQ(Item(list, 1), "12");
}

class TextList : public PackedList {
 public:
  TextList() : PackedList(4, 8, kArraySorted) {}
  // Items are passed without a terminator, so the strings are built from pointer and length.
  int32_t Compare(const void* a, int32_t la, const void* b, int32_t lb) override {
    int r = std::string(static_cast<const char*>(a), la).compare(std::string(static_cast<const char*>(b), lb));
    return r < 0 ? -1 : r > 0 ? 1 : 0;
  }
};

TEST(PackedList, SortedAddKeepsOrder) {
  TextList list;
  for (const char* word : {"pear", "apple", "fig", "banana"}) list.Add(word, int32_t(std::strlen(word)));
  EXPECT_EQ(Item(list, 0), "apple");
  EXPECT_EQ(Item(list, 3), "pear");
  int32_t index = -1;
  EXPECT_TRUE(list.FindSorted("fig", 3, &index));
  EXPECT_EQ(index, 2);
  // On a miss the expected index is where cherry would go, after banana (1) and before fig (2).
  EXPECT_FALSE(list.FindSorted("cherry", 6, &index));
  EXPECT_EQ(index, 2);
}

TEST(SlotPackedList, RemovedSlotIsReused) {
  SlotPackedList list(4, 8, 0);
  Fill(list);
  list.RemoveAt(1);
  list.RemoveAt(1);  // already free: nothing
  EXPECT_EQ(list.GetCount(), 2);
  list.RemoveAt(0);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.Add("new", 3), 0);  // the most recently freed
  EXPECT_EQ(list.Add("two", 3), 1);
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(Item(list, 1), "two");
  EXPECT_EQ(Item(list, 2), "cde");
  // Both freed slots are in use again, so this item goes to a new one at the end.
  EXPECT_EQ(list.Add("end", 3), 3);
}

TEST(ItemHandleStream, ReadsPastTheEndGiveWhatRemained) {
  ItemHandleStream writer;
  EXPECT_EQ(writer.Write("0123456789", 10), 0);
  Handle h = nullptr;
  writer.TakeHandle(&h);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(HandleByteSize(h), 10);

  ItemHandleStream reader;
  reader.SetHandle(h);
  EXPECT_EQ(reader.Write("x", 1), -1);  // writes only append
  char buffer[16] = {};
  EXPECT_EQ(reader.Read(buffer, 15), qzerr::kEndOfFile);
  EXPECT_EQ(reader.LastCount(), 10);
  EXPECT_EQ(std::string(buffer), "0123456789");
}

// An item that streams one 32-bit value.
class Number : public StreamItem {
 public:
  int32_t value = 0;
  int32_t ReadItems(ItemStream* stream, void* context) override { return stream->ReadLong(&value); }
  int32_t WriteItems(ItemStream* stream) override { return stream->WriteLong(&value); }
};

TEST(ItemHandleStream, ObjectSavedToAHandleLoadsBack) {
  Number out;
  out.value = 0x01020304;
  Handle h = nullptr;
  EXPECT_EQ(WriteObjectToHandle(&out, &h), 0);
  ASSERT_EQ(HandleByteSize(h), 8);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(*h);
  // The last four bytes are the value, low byte first.
  EXPECT_EQ(std::vector<uint8_t>(b, b + 8), (std::vector<uint8_t>{0, 0, 5, 0, 4, 3, 2, 1}));

  Number in;
  EXPECT_EQ(ReadObjectFromHandle(&in, h), 0);
  EXPECT_EQ(in.value, 0x01020304);
  EXPECT_EQ(HandleByteSize(h), 8);  // still the caller's
  FreeHandle(h);

  // Two bytes are fewer than the 8 a saved Number takes, so the load runs out of data.
  Handle shortHandle = AllocHandle(2);
  EXPECT_EQ(ReadObjectFromHandle(&in, shortHandle), qzerr::kEndOfFile);
  FreeHandle(shortHandle);
}

}  // namespace
