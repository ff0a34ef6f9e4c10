#include "foundation/memory/tagged_value.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/memory/array_elements.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/text/array_record.h"
#include "platform/mem/handles.h"

namespace {

TEST(TaggedValue, FieldsSitAtTheirOffsetsWithWidenedHandles) {
  TaggedValue v{};
  SetValueArrayCount(&v, 0x11223344);
  SetValueArrayCurrent(&v, 7);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&v);
  EXPECT_EQ(bytes[2], 0x44);
  EXPECT_EQ(bytes[5], 0x11);
  EXPECT_EQ(bytes[14], 7);
  // The array part matches the row record that two-dimensional arrays hold.
  v.tag = kTagRealArray;
  ArrayRecord row = LoadArrayRecord(&v);
  EXPECT_EQ(row.count, 0x11223344);
  EXPECT_EQ(row.current, 7);
  EXPECT_EQ(kTextElementSize, 10);
}

// Under the address sanitizer a handle left behind by ClearValue is a leak.
TEST(TaggedValue, ClearValueFreesEveryHandleAndLeavesUndefined) {
  TaggedValue text{};
  text.tag = kTagText;
  SetValueTextLength(&text, 3);
  SetValueTextHandle(&text, MemNewHandle(3));
  ClearValue(&text);
  EXPECT_EQ(text.tag, kTagUndefined);
  EXPECT_EQ(ValueTextHandle(&text), nullptr);

  TaggedValue texts{};
  texts.tag = kTagTextArray;
  SetValueArrayCount(&texts, 1);
  Handle elements = AllocZeroedHandle(2 * kTextElementSize);
  SetTextElement(*elements + kTextElementSize, 2, MemNewHandle(2));
  SetValueArrayElements(&texts, elements);
  ClearValue(&texts);
  EXPECT_EQ(texts.tag, kTagUndefined);

  // A two-dimensional array of one text row.
  TaggedValue grid{};
  grid.tag = kTagArray2D;
  SetValueArrayCount(&grid, 0);
  Handle rows = AllocZeroedHandle(kArrayRowSize);
  Handle rowElements = AllocZeroedHandle(kTextElementSize);
  SetTextElement(*rowElements, 1, MemNewHandle(1));
  StoreArrayRecord(*rows, ArrayRecord{kTagTextArray, 0, rowElements, 0});
  SetValueArrayElements(&grid, rows);
  ClearValue(&grid);
  EXPECT_EQ(grid.tag, kTagUndefined);

  // BLOB arrays hold a handle per element, as picture arrays do.
  TaggedValue blobs{};
  blobs.tag = kTagBlobArray;
  SetValueArrayCount(&blobs, 1);
  Handle blobElements = AllocZeroedHandle(2 * kPictureElementSize);
  Handle blob = MemNewHandle(5);
  std::memcpy(*blobElements + kPictureElementSize, &blob, sizeof blob);
  SetValueArrayElements(&blobs, blobElements);
  ClearValue(&blobs);
  EXPECT_EQ(blobs.tag, kTagUndefined);

  // A count larger than the handle never reads past it.
  TaggedValue damaged{};
  damaged.tag = kTagPictureArray;
  SetValueArrayCount(&damaged, 1000);
  SetValueArrayElements(&damaged, AllocZeroedHandle(kPictureElementSize));
  ClearValue(&damaged);
  EXPECT_EQ(damaged.tag, kTagUndefined);
}

}  // namespace
