/*
 * Reads PICT data from hexadecimal text and checks the byte order in memory and on output, the
 * errors for bad text, and how a picture gives up and takes back its handle. With the native flag
 * the size and frame words are held in machine order, while WriteData puts out big-endian bytes
 * again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/core/io/vhandle_stream.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/pictures/vpicture_box.h"
#include "platform/base/endian.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

class PictDataTest : public ::testing::Test {
 protected:
  // A stream over a copy of the text.
  int16_t ReadHex(VPICTPicture* picture, const std::string& text, bool native) {
    Handle h = gMemoryMgr->NewHandleFromBytes(text.data(), int32_t(text.size()));
    int16_t result;
    {
      // The stream works on the handle's variable, so it is closed and gone before the handle is
      // disposed of.
      VHandleStream stream(&h);
      stream.OpenForRead();
      result = picture->ReadHex(&stream, u';', native);
      stream.CloseRead();
    }
    gMemoryMgr->DisposeHandle(h);
    return result;
  }
  FrameworkMemory memory_;
};

// Size 12, frame (0, 0, 20, 30) big-endian, then two data bytes.
const std::string kHex = "000C000000000014\r\n001EABCD;";

TEST_F(PictDataTest, HexTextInMachineOrderAndBackOutBigEndian) {
  VPICTPicture picture;
  // The line break inside the digits is skipped. Native order turns the first word's bytes 00 0C
  // into 0C 00; the last two bytes are data and stay AB CD.
  ASSERT_EQ(ReadHex(&picture, kHex, true), 0);
  ASSERT_EQ(picture.GetByteSize(), 12);
  int32_t width = 0, height = 0;
  picture.GetFrameSize(&width, &height);
  EXPECT_EQ(width, 30);
  EXPECT_EQ(height, 20);
  EXPECT_EQ(LoadLE16(*picture.GetHandle()), 12);

  Handle out = nullptr;
  {
    VHandleStream stream(&out);
    stream.OpenForWrite();
    EXPECT_EQ(picture.WriteData(&stream), 0);
    stream.CloseWrite(true);
  }
  ASSERT_EQ(gMemoryMgr->GetHandleSize(out), 12);
  EXPECT_EQ(std::memcmp(*out, "\x00\x0C\x00\x00\x00\x00\x00\x14\x00\x1E\xAB\xCD", 12), 0);
  EXPECT_EQ(LoadLE16(*picture.GetHandle()), 12);  // the picture itself is not swapped
  gMemoryMgr->DisposeHandle(out);

  // Without the native flag the words stay as the text gives them, big-endian.
  VPICTPicture raw;
  ASSERT_EQ(ReadHex(&raw, kHex, false), 0);
  EXPECT_EQ(LoadBE16(*raw.GetHandle()), 12);
}

TEST_F(PictDataTest, BadHexLeavesThePictureAlone) {
  VPICTPicture picture;
  ASSERT_EQ(ReadHex(&picture, kHex, true), 0);
  // Fails on a character that is no hexadecimal digit and, next, on a digit without its partner.
  EXPECT_EQ(ReadHex(&picture, "00G1;", true), -50);
  EXPECT_EQ(ReadHex(&picture, "000;", true), -50);
  EXPECT_NE(ReadHex(&picture, "0000", true), 0);  // no end character
  EXPECT_EQ(picture.GetByteSize(), 12);
}

TEST_F(PictDataTest, HandlesAndBoxes) {
  VPICTPicture picture;
  ASSERT_EQ(ReadHex(&picture, kHex, true), 0);
  Handle taken = picture.TakeHandle();
  EXPECT_FALSE(picture.HasData());
  // True hands the handle back to the picture, which is why the test does not dispose of it.
  picture.SetHandle(taken, true);
  EXPECT_EQ(picture.GetHandle(), taken);

  VPictureBox box(nullptr, 0, 1);
  auto* copy = new VPICTPicture(*picture.GetHandle(), picture.GetByteSize());
  box.SetPicture(copy);
  EXPECT_EQ(box.GetPicture(), copy);
  EXPECT_EQ(box.GetWidth(), 30);
  box.SetPicture(nullptr);
  EXPECT_EQ(box.GetWidth(), 0);
}

}  // namespace
