/*
 * Checks how array values lay out their storage and who owns the handles kept in it. Sizes are
 * compared with worked figures, then arrays are grown and shrunk through ResizeArrayStorage and
 * their elements inspected. The resizing tests also compare the handle memory in use before and
 * after, so a handle that neither the resize nor ClearValue frees fails them.
 */
#include "foundation/memory/array_elements.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/memory/mem_wrappers.h"
#include "platform/mem/handles.h"

namespace {

// Storage has an element 0 besides the counted ones, so two longints take 3 * 4 = 12 bytes.
// Booleans count it too: 15 elements need 16 bits, one word, while 16 need 17 bits and a second
// word.
TEST(ArrayElements, StorageSizesFollowTheLayout) {
  struct Case {
    uint8_t tag;
    int32_t count;
    int32_t bytes;
  };
  const Case cases[] = {
      {kTagRealArray, 2, 3 * 8},         {kTagRealArrayAlt, 2, 3 * 8},
      {kTagEightByteArray, 2, 3 * 8},    {kTagIntegerArray, 2, 3 * 2},
      {kTagLongintArray, 2, 3 * 4},      {kTagTimeArray, 2, 3 * 4},
      {kTagDateArray, 1, 2 * kDateElementSize},
      {kTagTextArray, 1, 2 * kTextElementSize},
      {kTagPictureArray, 1, 2 * kPictureElementSize},
      {kTagBlobArray, 1, 2 * kPictureElementSize},
      {kTagArray2D, 1, 2 * kArrayRowSize},
      {kTagBooleanArray, 0, 2},          {kTagBooleanArray, 15, 2},
      {kTagBooleanArray, 16, 4},  // bits in 16-bit words
      {kTagFixedStringArray, 2, 2 + 3 * 10},  // the size word, then 10-byte strings
  };
  for (const Case& c : cases)
    EXPECT_EQ(StorageBytes(c.tag, c.count, ArrayElementSize(c.tag, 9)), c.bytes) << int(c.tag) << " " << c.count;
  // INT32_MAX / 4 is 536870911; with element 0 that is 536870912 * 8 = 2^32 bytes, beyond an
  // int32_t, so the size is reported as -1.
  EXPECT_EQ(StorageBytes(kTagRealArray, INT32_MAX / 4, 8), -1);
}

// Growing a damaged array (storage beyond its count holding stale bytes)
// clears what it adds: no stale handle is taken for an element's own.
TEST(ArrayElements, GrowingClearsWhatADamagedStorageHeldBeyondTheCount) {
  const int64_t before = HandleMemoryInUse();
  {
    TaggedValue texts{};
    texts.tag = kTagTextArray;
    SetValueArrayCount(&texts, 1);
    // Room for elements 0 to 3 although the count is 1. Growing to 3 needs no more bytes, so the
    // stale elements 2 and 3 are cleared only if the resize goes by the old count, not by the old
    // storage size.
    Handle storage = AllocZeroedHandle(4 * kTextElementSize);
    std::memset(*storage + 2 * kTextElementSize, 0xA5, 2 * kTextElementSize);
    SetValueArrayElements(&texts, storage);
    ASSERT_EQ(ResizeArrayStorage(&texts, 3), 0);
    for (int32_t i = 2; i <= 3; ++i) EXPECT_EQ(TextElementHandle(ElementAddress(&texts, i)), nullptr) << i;
    ClearValue(&texts);

    TaggedValue bits{};
    bits.tag = kTagBooleanArray;
    SetValueArrayCount(&bits, 3);
    Handle words = AllocZeroedHandle(2);
    (*words)[0] = char(0xFF);
    (*words)[1] = char(0xFF);
    SetValueArrayElements(&bits, words);
    // Twelve elements still fit the one word. Bits 0 to 3 belong to the old count and stay set; 4
    // to 12 must be cleared.
    ASSERT_EQ(ResizeArrayStorage(&bits, 12), 0);
    for (int32_t i = 0; i <= 12; ++i) EXPECT_EQ(GetElementBit(&bits, i), i <= 3) << i;
    ClearValue(&bits);
  }
  EXPECT_EQ(HandleMemoryInUse(), before);
}

// Resizing releases the handles of the elements it drops, BLOBs and rows too.
TEST(ArrayElements, ShrinkingReleasesWhatTheDroppedElementsHold) {
  const int64_t before = HandleMemoryInUse();
  for (uint8_t tag : {kTagTextArray, kTagPictureArray, kTagBlobArray, kTagArray2D}) {
    TaggedValue array{};
    ASSERT_EQ(NewArrayStorage(&array, tag, 3, ArrayElementSize(tag, 0)), 0);
    for (int32_t i = 1; i <= 3; ++i) {
      uint8_t* element = ElementAddress(&array, i);
      if (tag == kTagArray2D) {
        TaggedValue row{};
        ASSERT_EQ(NewArrayStorage(&row, kTagLongintArray, 2, 4), 0);
        // The array takes over the row's storage, so the local row is not cleared.
        StoreRow(element, row);
      } else {
        Handle h = MemNewHandle(4);
        // A text element keeps its handle after two leading bytes, the others at the start. The
        // handle itself is stored, so the array owns it from here.
        std::memcpy(element + (tag == kTagTextArray ? 2 : 0), &h, sizeof h);
      }
    }
    ASSERT_EQ(ResizeArrayStorage(&array, 1), 0) << int(tag);
    EXPECT_EQ(HeldCount(&array), 1);
    ClearValue(&array);
  }
  EXPECT_EQ(HandleMemoryInUse(), before);
}

}  // namespace
