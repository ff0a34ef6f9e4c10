/*
 * Puts pictures on the clipboard and takes them back, with PICT data as the one form that passes.
 * The clipboard outlives a single test, so the fixture empties it before and after each one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/core/io/vclipboard.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/pictures/picture_kinds.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

class ClipboardPictureTest : public ::testing::Test {
 protected:
  void SetUp() override { ClipboardClear(); }
  void TearDown() override { ClipboardClear(); }
  FrameworkMemory memory_;
};

TEST_F(ClipboardPictureTest, PictPicturesRoundTripAsTheirBytes) {
  // Size word and frame, then the end opcode.
  const std::vector<uint8_t> bytes = {14, 0, 0, 0, 0, 0, 20, 0, 30, 0, 0, 0, 0x00, 0xFF};
  // The first word, 14, agrees with the number of bytes, so the data is consistent as a picture.
  VPICTPicture picture(bytes.data(), int32_t(bytes.size()));
  ASSERT_TRUE(ClipboardPutPicture(&picture));
  EXPECT_EQ(ClipboardGetSize(FourCC("PICT")), int32_t(bytes.size()));
  // The picture returned is the caller's to delete. The handle from GetData below stays with it
  // and is not disposed of here.
  std::unique_ptr<VPICTPicture> back(ClipboardGetPicture());
  ASSERT_NE(back, nullptr);
  Handle data = back->GetData();
  ASSERT_NE(data, nullptr);
  auto* p = reinterpret_cast<const uint8_t*>(*data);
  EXPECT_EQ(std::vector<uint8_t>(p, p + gMemoryMgr->GetHandleSize(data)), bytes);
}

TEST_F(ClipboardPictureTest, PicturesWithoutPictDataPutNothing) {
  VPICTPicture empty;
  EXPECT_FALSE(ClipboardPutPicture(&empty));
  EXPECT_FALSE(ClipboardPutPicture(nullptr));
  // No route from a raw picture to PICT.
  VRawPicture raw(gMemoryMgr->NewHandleFromBytes("raw", 3), true);
  // Proves that the raw picture does hold data, so the refusal below is due to its kind and not to
  // emptiness.
  ASSERT_TRUE(raw.HasData());
  EXPECT_FALSE(ClipboardPutPicture(&raw));
  // None of the three refused calls may have left a picture behind.
  EXPECT_EQ(ClipboardGetPicture(), nullptr);
}

}  // namespace
