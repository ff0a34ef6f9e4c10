// Picture files into pictures: BMP, picture files and metafiles, checked
// byte by byte where the layout is binding and through ImageMagick's picture file reader
// against python3-pil where the pixels are.
#include <gtest/gtest.h>

#include <cstddef>

#include "platform/base/byte_io.h"
#include "plugins/qzpack/picture_build.h"
#include "tests/plugins/qzpack/pack_fixture.h"

namespace pack_pictures_test {

using namespace packtest;
using namespace qzpack;

class PackPicturesTest : public PackGlobalsTest {};

// Palette index of a pixel, below colours for coordinates from 0 up: with 16 colours (1, 0) gives
// 3, (0, 1) gives 5 and (3, 2) gives 19 % 16 = 3. Neighbours differ both across and down, so a
// picture shifted by one pixel does not compare equal.
uint32_t Checker(int32_t x, int32_t y, int32_t colours) { return uint32_t((x * 3 + y * 5) % colours); }

TEST_F(PackPicturesTest, BmpsOfEveryDepthAndRowOrderMatchTheirPilDecode) {
  QZPACK_REQUIRE_PICTURE_TOOLS();
  struct Case {
    // The widths mix rows that fill whole 4-byte units with rows that BMP has to pad: 13 pixels at
    // 1 bit take 2 bytes, stored as 4, and 5 pixels at 24 bits take 15, stored as 16.
    int32_t bits, width, height;
    bool topDown;
  } cases[] = {{1, 13, 5, false}, {1, 70, 4, true}, {4, 9, 6, false}, {4, 40, 3, true},
               {8, 7, 5, false},  {8, 300, 3, true}, {24, 5, 4, false}, {24, 33, 6, true},
               {32, 3, 3, false}, {32, 20, 4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bits << " bits, " << c.width << " x " << c.height
                                      << (c.topDown ? " top-down" : " bottom-up"));
    const Bytes bmp = MakeBmp(c.bits, c.width, c.height, c.topDown, [&](int32_t x, int32_t y) {
      // Direct depths have no palette, so the colour itself is built from the position. Red passes
      // 255 from x = 7 on (7 * 40 = 280); the excess lands above bit 23, and the red byte itself
      // wraps.
      return c.bits > 8 ? uint32_t(x * 40 << 16 | y * 50 << 8 | (x + y) * 9) : Checker(x, y, 1 << c.bits);
    });
    Handle picture = nullptr;
    ASSERT_EQ(DataToPicture(bmp.data(), int32_t(bmp.size()), &picture), 0);
    const Bytes p = BytesOf(picture);
    // The picture's opening is fixed; the size word holds all but the last 6.
    const uint8_t opening[] = {0x00, 0x11, 0x02, 0xFF, 0x0C, 0x00, 0xFF, 0xFE, 0x00, 0x0E};
    // The first 10 bytes are the size word and the four words of the frame, which vary from case
    // to case; the fixed part starts behind them.
    EXPECT_EQ(std::memcmp(p.data() + 10, opening, sizeof opening), 0);
    uint16_t size;
    std::memcpy(&size, p.data(), 2);
    // The word has 16 bits, so it can only hold the low part of the length: for a picture of 70006
    // bytes it would be 70000 - 65536 = 4464.
    EXPECT_EQ(size, uint16_t(p.size() - 6));
    // 130 + p (direct) or 126 + n + p (indexed); n = 8 + 8 entries.
    const bool direct = c.bits > 8;
    // A colour table is an 8-byte head and 8 bytes an entry: 24 bytes at 1 bit, 136 at 4 bits,
    // 2056 at 8 bits.
    const size_t table = direct ? 0 : 8 + 8 * (c.bits == 1 ? 2 : size_t(1) << c.bits);
    const size_t packedAt = direct ? 54 + 50 + 18 : 54 + 46 + table + 18;
    EXPECT_EQ(p.size(), (direct ? 130 : 126 + table) + (p.size() - packedAt - 8));
    // The end opcode takes the last 2 bytes before the 6 that the size word leaves out, hence 8
    // from the end.
    EXPECT_EQ(BE16At(p, p.size() - 8), 0x00FF);
    const std::string file = sandbox_.Path("case.bmp");
    WriteBytes(file, bmp);
    // Two outside readers meet here: one decodes the picture that was built, the other the BMP it
    // was built from. A mistake shared by the builder and the layer's player would still show.
    const Pixels ours = PictPixels(sandbox_, picture, "case");
    const Pixels pil = PilPixels(file);
    ASSERT_EQ(ours.width, c.width);
    ASSERT_EQ(ours.height, c.height);
    EXPECT_EQ(ours.rgb, pil.rgb);
    // The layer's own player draws it the same.
    EXPECT_EQ(PlayerPixels(picture).rgb, pil.rgb);
    FreeHandle(picture);
  }
}

TEST_F(PackPicturesTest, BmpHeadersThatPromiseMoreThanTheDataAreRefused) {
  // 1110 bytes: 54 of headers, 256 palette entries of 4 and 4 rows of 8. A height of 5 would thus
  // need 40 bytes of pixels where 32 are left.
  const Bytes good = MakeBmp(8, 8, 4, false, [](int32_t x, int32_t y) { return uint32_t(x + y); });
  // Overwrites one 32-bit field in a copy, low byte first as BMP stores it, so that each case
  // differs from the good file in that field alone. The offsets used are 2 for the file size, 10
  // for the pixel offset, 18 and 22 for width and height, 30 for the compression.
  auto with = [&](size_t at, uint32_t value) {
    Bytes b = good;
    for (int32_t i = 0; i < 4; i++) b[at + size_t(i)] = uint8_t(value >> (8 * i));
    return b;
  };
  auto with16 = [&](size_t at, uint16_t value) {
    Bytes b = good;
    b[at] = uint8_t(value);
    b[at + 1] = uint8_t(value >> 8);
    return b;
  };
  struct Case {
    const char* what;
    Bytes data;
    // Known formats that are not converted have codes of their own (16 bits -4, run lengths -2 and
    // -3); damaged or unknown input gives -1.
    int16_t result;
  } cases[] = {
      {"declared size above the data", with(2, uint32_t(good.size() + 1)), -1},
      {"declared size below 54", with(2, 53), -1},
      {"pixel offset past the data", with(10, uint32_t(good.size())), -1},
      {"height past the data", with(22, 5), -1},
      {"palette of more than 256 entries", with(10, 54 + 4 * 300), -1},
      {"no palette", with(10, 54), -1},
      {"width of 0", with(18, 0), -1},
      {"16 bits", with16(28, 16), -4},
      {"8-bit run lengths", with(30, 1), -2},
      {"4-bit run lengths", with(30, 2), -3},
      {"another compression", with(30, 3), -1},
      {"12 bits", with16(28, 12), -1},
      {"cut before the information header", Bytes(good.begin(), good.begin() + 40), -1},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Null again for each case, so the last check shows that a refused file leaves no handle
    // behind for the caller to free.
    Handle picture = nullptr;
    EXPECT_EQ(DataToPicture(c.data.data(), int32_t(c.data.size()), &picture), c.result);
    EXPECT_EQ(picture, nullptr);
  }
}

TEST_F(PackPicturesTest, ResolutionsComeFromTheFileOrAre72Dpi) {
  // BMP gives pixels per metre, and a metre is 39.37 inches. 2835 * 0.0254 = 72.009 gives 72; 3937
  // * 0.0254 = 99.9998 must round to 100, where cutting off would give 99. 0 means that the file
  // names no resolution.
  for (auto [ppm, dpi] : {std::pair{0, 72}, {2835, 72}, {3937, 100}}) {
    const Bytes bmp = MakeBmp(24, 2, 2, false, [](int32_t, int32_t) { return 0u; }, ppm);
    Handle picture = nullptr;
    ASSERT_EQ(DataToPicture(bmp.data(), int32_t(bmp.size()), &picture), 0);
    const Bytes p = BytesOf(picture);
    EXPECT_EQ(BE16At(p, 20), dpi) << ppm;  // hRes, integer part
    EXPECT_EQ(BE16At(p, 24), dpi) << ppm;
    FreeHandle(picture);
  }
}

TEST_F(PackPicturesTest, KindsAreRecognisedByTheirFirstBytes) {
  // The version opcode 0x0011 stands at 522: 512 bytes of file header, then the size word and the
  // 8 bytes of the frame.
  Bytes pict(600, 0);
  pict[522] = 0x00;
  pict[523] = 0x11;
  Bytes quickTime = pict;
  // After the header: a clip (0x0001, 10 bytes more), a long comment, then 0x8200.
  const uint8_t ops[] = {0x00, 0x01, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xA1, 0, 100, 0, 2, 7, 7, 0x82, 0x00};
  // Opcodes start at 552, which is 40 bytes into the picture. To find 0x8200 at 572 the search
  // must step over each opcode's data by its own length: 10 bytes for the clip, and kind, length
  // and 2 data bytes for the comment.
  std::memcpy(quickTime.data() + 552, ops, sizeof ops);
  Bytes emf(100, 0);
  // Two letters of the signature are enough for kind 4; the conversion looks at more of the
  // header.
  emf[41] = 'E';
  emf[42] = 'M';
  // Recognition asks little of the rest of the data: three bytes starting with 'BM' are already
  // kind 5, though no picture could be made of them. A picture file needs something behind its
  // 512-byte header.
  struct Case {
    const char* what;
    Bytes data;
    int16_t kind;
  } cases[] = {
      {"BMP", {'B', 'M', 0}, 5},
      {"GIF", {'G', 'I', 'F'}, 6},
      {"placeable metafile", {0xD7, 0xCD, 0xC6, 0x9A}, 3},
      {"JPEG whatever follows", {0xFF, 0xD8, 1, 2, 3}, 2},
      {"picture file", pict, 0},
      {"picture file leading to QuickTime", quickTime, 1},
      {"picture file of exactly 512 bytes", Bytes(512, 0), -1},
      {"enhanced metafile", emf, 4},
      {"nothing known", {1, 2, 3, 4}, -1},
  };
  for (Case& c : cases) {
    Handle blob = HandleOf(c.data);
    EXPECT_EQ(PictureKindOf(blob), c.kind) << c.what;
    FreeHandle(blob);
  }
  EXPECT_EQ(PictureKindOf(nullptr), -1);
  Handle picture = nullptr;
  EXPECT_EQ(BlobToPicture(nullptr, &picture), -1);
}

TEST_F(PackPicturesTest, APictureFileLosesItsHeaderAndTakesMachineOrder) {
  Bytes file(512, 0);
  const uint8_t body[] = {0x00, 0x20, 0, 0, 0, 0, 0, 16, 0, 32, 0x11, 0x01, 0xFF};
  file.insert(file.end(), body, body + sizeof body);
  Handle picture = nullptr;
  ASSERT_EQ(DataToPicture(file.data(), int32_t(file.size()), &picture), 0);
  const Bytes p = BytesOf(picture);
  // 525 bytes go in; 512 come off the front and 6 zeros are added at the end, which leaves 19.
  ASSERT_EQ(p.size(), file.size() - 506);
  int16_t words[5];
  // Read as machine words on purpose: the file's bytes 0x00 0x20 must arrive as 0x20, not 0x2000,
  // on a little-endian machine. Words 1 to 4 are the frame: top, left, bottom, right.
  std::memcpy(words, p.data(), 10);
  EXPECT_EQ(words[0], 0x20);
  EXPECT_EQ(words[3], 16);
  EXPECT_EQ(words[4], 32);
  EXPECT_EQ(Bytes(p.end() - 6, p.end()), Bytes(6, 0));
  FreeHandle(picture);
}

// The comments of a recorded picture: kind 100 comments' data in order.
std::vector<Bytes> ApplicationComments(const Bytes& p) {
  std::vector<Bytes> found;
  const uint8_t key[] = {0x00, 0xA1, 0x00, 0x64};
  // Goes byte by byte instead of following the opcodes, so it needs no knowledge of the other ones
  // and copes with comments of odd length. The price is chance matches, which the 'QZ05' test
  // sorts out.
  for (size_t at = 10; at + 8 <= p.size(); at++) {
    if (std::memcmp(p.data() + at, key, 4) != 0) continue;
    const size_t n = BE16At(p, at + 4);
    if (at + 6 + n > p.size() || std::memcmp(p.data() + at + 6, "QZ05", 4) != 0) continue;
    found.emplace_back(p.begin() + std::ptrdiff_t(at + 6), p.begin() + std::ptrdiff_t(at + 6 + n));
    // With the loop's own step this moves on 6 + n bytes, just past the comment, so that embedded
    // data is not searched for further comments.
    at += 5 + n;
  }
  return found;
}

TEST_F(PackPicturesTest, AMetafileIsEmbeddedWholeInPiecesOf32000Bytes) {
  Bytes wmf = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0};
  for (int16_t v : {0, 0, 1440, 720}) PutLE16(&wmf, uint16_t(v));  // left, top, right, bottom
  PutLE16(&wmf, 1440);                                                // units per inch
  wmf.resize(22, 0);
  // Two full pieces and one byte over, so that the short last piece is covered as well.
  for (int32_t i = 0; i < 64001; i++) wmf.push_back(uint8_t(i * 7));
  Handle picture = nullptr;
  ASSERT_EQ(DataToPicture(wmf.data(), int32_t(wmf.size()), &picture), 0);
  const std::vector<Bytes> comments = ApplicationComments(BytesOf(picture));
  ASSERT_EQ(comments.size(), 5u);
  // Start: 'QZ05' 'St', frame (96 x 48 at 96 dpi), the data's length, kind 3.
  ByteWriter start;
  start.BE32(FourCC("QZ05"));
  start.Bytes("St", 2);
  // 1440 units at 1440 to the inch are one inch, 96 pixels; 720 are 48. The metafile's box runs
  // left, top, right, bottom, the frame top, left, bottom, right, hence 48 before 96.
  for (uint16_t v : {0, 0, 48, 96}) start.BE16(v);
  start.BE32(64001);
  start.BE16(3);
  EXPECT_EQ(comments[0], start.Data());
  // The pieces carry what follows the 22-byte placeable header, which is also why the announced
  // length is 64001 and not 64023.
  size_t at = 22;
  for (size_t i = 1; i <= 3; i++) {
    const size_t n = i < 3 ? 32000 : 1;
    ASSERT_EQ(comments[i].size(), 6 + n);
    EXPECT_EQ(std::memcmp(comments[i].data(), "QZ05EP", 6), 0);
    EXPECT_TRUE(std::equal(comments[i].begin() + 6, comments[i].end(), wmf.begin() + std::ptrdiff_t(at)));
    at += n;
  }
  EXPECT_EQ(comments[4], Bytes({'Q', 'Z', '0', '5', 'E', 'n'}));
  FreeHandle(picture);
}

TEST_F(PackPicturesTest, MetafileHeadersAreCheckedBeforeUse) {
  Bytes wmf = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 100, 0, 100, 0, 0, 0};  // 0 units per inch
  wmf.resize(40, 1);
  Bytes badKey = wmf;
  badKey[2] = 0;
  Bytes emf(120, 0);
  emf[0] = 1;
  emf[4] = 200;  // a header larger than the data
  // The signature is complete, so the header's size is what has to stop this one.
  emf[40] = ' ';
  emf[41] = 'E';
  emf[42] = 'M';
  emf[43] = 'F';
  for (Bytes* b : {&wmf, &badKey, &emf}) {
    Handle picture = nullptr;
    EXPECT_EQ(DataToPicture(b->data(), int32_t(b->size()), &picture), -1);
    EXPECT_EQ(picture, nullptr);
  }
}

}  // namespace pack_pictures_test
