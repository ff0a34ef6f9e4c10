/*
 * Checks that a picture array owns clones of what it is given, and that it refuses what pictures
 * cannot do. Elements are assigned, copied with the array and taken out again, with pointers
 * compared at each step to show who owns what. Finding, comparing and streaming then give their
 * refusal answers.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/root/verrors.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/pictures/vpicture_array.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vlong.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

class VPictureArrayTest : public ::testing::Test {
 protected:
  FrameworkMemory memory_;
};

TEST_F(VPictureArrayTest, ElementsAreClonedPicturesOwnedByTheArray) {
  VPictureArray array;
  EXPECT_EQ(array.GetValueKind(), 109);
  EXPECT_EQ(array.GetElementKind(), kValueKindPicture);
  EXPECT_FALSE(array.IsSingle());
  // Makes three empty slots, counted from 1, that the assignments below fill.
  array.SetCount(3, false);

  VQTPicture picture("data", 4);
  array.Assign(&picture, 1);
  auto* stored = static_cast<VPicture*>(array.GetElement(1));
  ASSERT_NE(stored, nullptr);
  EXPECT_NE(stored, &picture);
  EXPECT_NE(stored->GetData(), picture.GetData());
  EXPECT_EQ(stored->GetPictureSize(), 4);

  VLong notAPicture(5);
  array.Assign(&notAPicture, 1);  // replaces the picture by nothing
  EXPECT_EQ(array.GetElement(1), nullptr);
  array.SetElementFromClone(&picture, 2);
  ASSERT_NE(array.GetElement(2), nullptr);

  VPictureArray copy(array);
  ASSERT_NE(copy.GetElement(2), nullptr);
  EXPECT_NE(copy.GetElement(2), array.GetElement(2));
  // Taking passes ownership to the caller and empties the slot without removing it, so the count
  // stays 3 and the append answers 4.
  std::unique_ptr<VValue> taken(array.TakeElement(2));
  EXPECT_EQ(array.GetElement(2), nullptr);
  EXPECT_EQ(array.AppendElement(new VRawPicture, false), 4);
}

TEST_F(VPictureArrayTest, PicturesAreNeitherOrderedNorStreamed) {
  VPictureArray array;
  array.AppendElement(new VPICTPicture("ab", 2), false);
  VPICTPicture other("ab", 2);
  // The bytes are equal, yet nothing is found.
  EXPECT_EQ(array.Find(&other, 1, true, 0), -1);
  EXPECT_EQ(array.CompareTo(&other, 0, 1), kCannotCompare);
  EXPECT_EQ(array.WriteToStream(nullptr, kValueTag), verr::kNotSupported);
  EXPECT_EQ(array.ReadFromStream(nullptr, 0), verr::kNotSupported);
}

}  // namespace
