// One-bit masks: the layout, sizes cut to 255, and a picture's WBMP form
// read back by netpbm's wbmptopbm and by ImageMagick with the pixels drawn.
#include "debugger/picture_mask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/shapes.h"
#include "platform/testkit/program_output.h"
#include "platform/testkit/sandbox.h"

namespace {

// Mask callbacks get a column and a row and say whether that pixel is set. The last argument is
// the caller's own data, passed as null in these tests.
bool Never(int32_t, int32_t, void*) { return false; }
bool Diagonal(int32_t column, int32_t row, void*) { return column == row; }

// Copies the bytes out, so the result stays valid after the handle is freed.
std::vector<uint8_t> MaskBytes(Handle h) {
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  return std::vector<uint8_t>(p, p + HandleByteSize(h));
}

class PictureMasks : public SandboxTest {
 protected:
  void SetUp() override {
    const Rect bounds{0, 0, 40, 40};
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    GetCurrentWorld(&savedPort_, &savedDevice_);
    // Drawn records and paints in the current port, so a world is made current for each test.
    // TearDown puts the saved port back before it disposes of the world.
    SetCurrentWorld(world_, nullptr);
  }
  void TearDown() override {
    SetCurrentWorld(savedPort_, savedDevice_);
    DisposeOffscreenWorld(world_);
  }
  // White with black blocks: a bar along the top row and a block whose
  // edges fall inside bytes.
  static PicHandle Drawn(int16_t width, int16_t height) {
    // A Rect lists top, left, bottom, right, so the height comes before the width.
    const Rect frame{0, 0, height, width};
    PicHandle picture = OpenPictureRecording(&frame);
    EraseRectArea(&frame);
    const Rect bar{0, 0, 1, width};
    PaintRectArea(&bar);
    // The block covers columns 13 to 149 and rows 5 to height - 4, as right and bottom are
    // exclusive. Column 13 is bit 5 of byte 1 and column 150 is bit 6 of byte 18, so neither edge
    // falls on a byte boundary.
    const Rect block{5, 13, int16_t(height - 3), 150};
    PaintRectArea(&block);
    ClosePictureRecording();
    return picture;
  }
  // A pixel of Drawn is black.
  static bool Black(int32_t h, int32_t v, int32_t height) {
    // Repeats the rectangles of Drawn as a formula, so a change to one needs the same change in
    // the other.
    return v == 0 || (v >= 5 && v < height - 3 && h >= 13 && h < 150);
  }

  GrafPtr world_ = nullptr;
  GrafPtr savedPort_ = nullptr;
  DeviceHandle savedDevice_ = nullptr;
};

TEST_F(PictureMasks, TheLayoutAndItsLimits) {
  Handle diagonal = MakeBitMask(3, 10, Diagonal, nullptr);
  ASSERT_NE(diagonal, nullptr);
  // MakeBitMask takes the height first, while the header holds the width, 10, in byte 2 and the
  // height, 3, in byte 3. Ten pixels need two bytes a row, and the diagonal moves from 0x80 to
  // 0x40 to 0x20.
  EXPECT_EQ(MaskBytes(diagonal), (std::vector<uint8_t>{0, 0, 10, 3, 0x80, 0x00, 0x40, 0x00, 0x20, 0x00}));
  FreeHandle(diagonal);
  Handle empty = MakeBitMask(300, 300, Never, nullptr);
  ASSERT_NE(empty, nullptr);
  const std::vector<uint8_t> bytes = MaskBytes(empty);
  // Both sizes are cut from 300 to 255. A row of 255 pixels takes 32 bytes, so the mask has 4 +
  // 255 * 32 = 8164 bytes.
  ASSERT_EQ(bytes.size(), size_t(4 + 255 * 32));
  EXPECT_EQ(bytes[2], 255);
  EXPECT_EQ(bytes[3], 255);
  EXPECT_EQ(std::count(bytes.begin() + 4, bytes.end(), 0), 255 * 32);
  FreeHandle(empty);

  PicHandle wide = Drawn(300, 40);
  Handle mask = PictureBitMask(wide);
  ASSERT_NE(mask, nullptr);
  // The width alone is cut here: 40 rows of 32 bytes and the header make 1284 bytes.
  EXPECT_EQ(HandleByteSize(mask), 4 + 40 * 32);
  EXPECT_EQ(MaskBytes(mask)[2], 255);
  EXPECT_EQ(MaskBytes(mask)[3], 40);
  FreeHandle(mask);
  FreeHandle(wide);
}

TEST_F(PictureMasks, AWbmpReadByOtherProgramsWithThePixelsDrawn) {
  PicHandle picture = Drawn(200, 30);
  Handle wbmp = PictureToWbmp(picture);
  FreeHandle(picture);
  ASSERT_NE(wbmp, nullptr);
  const std::string bytes(*wbmp, size_t(HandleByteSize(wbmp)));
  FreeHandle(wbmp);
  // Type 0, no extension, 200 as two bytes, 30 as one.
  ASSERT_GE(bytes.size(), 5u);
  // 200 is 1 * 128 + 72, written as 0x81 with its top bit marking a further byte, then 0x48. The
  // length 5 is given because the text begins with zero bytes, where a plain C string would end.
  EXPECT_EQ(bytes.substr(0, 5), std::string("\x00\x00\x81\x48\x1e", 5));
  const std::string file = sandbox_.WriteFile("drawn.wbmp", bytes);
  for (const std::string& command :
       {"wbmptopbm '" + file + "'", "convert 'wbmp:" + file + "' pbm:-"}) {
    SCOPED_TRACE(command);
    int status = -1;
    // pnmtoplainpnm turns the output of either reader into the same text form, so one parser
    // serves both. The status of a pipe is that of its last command, so the header and pixel count
    // below also check the reader.
    const std::string pbm = testkit::RunProgram(command + " 2>/dev/null | pnmtoplainpnm", &status);
    ASSERT_EQ(status, 0);
    // The plain form: "P1", the sizes, then one digit per pixel, 1 black.
    std::vector<char> digits;
    std::string header;
    size_t at = 0;
    int fields = 0;
    // Reads the three header fields and leaves the position behind the height, so the digits of
    // "200 30" are not counted as pixels.
    while (at < pbm.size() && fields < 3) {
      while (at < pbm.size() && std::isspace(uint8_t(pbm[at]))) ++at;
      size_t end = at;
      while (end < pbm.size() && !std::isspace(uint8_t(pbm[end]))) ++end;
      header += pbm.substr(at, end - at) + " ";
      at = end;
      ++fields;
    }
    EXPECT_EQ(header, "P1 200 30 ");
    for (; at < pbm.size(); ++at)
      if (pbm[at] == '0' || pbm[at] == '1') digits.push_back(pbm[at]);
    ASSERT_EQ(digits.size(), size_t(200 * 30));
    // Mismatches are counted first and reported once, instead of up to 6000 separate failures.
    int32_t wrong = 0;
    for (int32_t v = 0; v < 30; ++v)
      for (int32_t h = 0; h < 200; ++h)
        if ((digits[size_t(v * 200 + h)] == '1') != Black(h, v, 30)) ++wrong;
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
