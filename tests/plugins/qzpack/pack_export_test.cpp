// Pictures written as files: the 8-bit BMP drawn here, read back by
// python3-pil and netpbm's bmptopnm, and the GIF the host encodes.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/core/host/entry_codes.h"
#include "platform/fs/file_meta.h"
#include "plugins/qzpack/picture_build.h"
#include "plugins/qzpack/picture_export.h"
#include "tests/plugins/qzpack/pack_fixture.h"

namespace pack_export_test {

using namespace packtest;
using namespace qzpack;

class PackExportTest : public PackGlobalsTest {
 protected:
  // A picture of colours of the default 256-colour table (white, black, the
  // cube's reds and blues), 3 pixels wide or more.
  Handle Picture(int32_t width, int32_t height) {
    // Rows start at colour 0, 2, 4, 0, 2, so a picture written upside down or shifted sideways
    // would not compare equal.
    static constexpr uint32_t kColours[] = {0xFFFFFF, 0x000000, 0xFF0000, 0x0000FF, 0x33CC66, 0x996633};
    const Bytes bmp = MakeBmp(24, width, height, false,
                              [](int32_t x, int32_t y) { return kColours[(x + 2 * y) % 6]; });
    Handle picture = nullptr;
    EXPECT_EQ(DataToPicture(bmp.data(), int32_t(bmp.size()), &picture), 0);
    WriteBytes(sandbox_.Path("source.bmp"), bmp);
    return picture;
  }
  std::vector<uint8_t> Name(const std::string& s) {
    // The name is passed with its length in front in one byte, so it can be at most 255 bytes
    // long.
    std::vector<uint8_t> p(1, uint8_t(s.size()));
    p.insert(p.end(), s.begin(), s.end());
    return p;
  }
};

uint32_t LE32(const Bytes& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST_F(PackExportTest, AnEightBitBmpHoldsThePicturesPixelsBottomUp) {
  QZ_REQUIRE_FOUND(testkit::MissingPythonModules("PIL", "python3-pil"));
  QZ_REQUIRE_FOUND(testkit::MissingProgram("bmptopnm", "netpbm"));
  // The widths give 1, 0 and 3 bytes of row padding.
  for (int32_t width : {3, 4, 13}) {
    SCOPED_TRACE(width);
    Handle picture = Picture(width, 5);
    sandbox_.WriteFile("C/out.bmp", "an older file of another kind");
    ASSERT_EQ(WritePictureBmp(picture, Name("C:\\out.bmp").data()), 0);
    const Bytes b = ReadBytes(sandbox_.Path("C/out.bmp"));
    // Rows are rounded up to 4 bytes: width 13 gives stride 16 and a file of 16 * 5 + 1078 = 1158
    // bytes. The 1078 is 54 bytes of headers plus 256 table entries of 4 bytes.
    const uint32_t stride = uint32_t(width + 3) & ~3u;
    ASSERT_GE(b.size(), 1078u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(LE32(b, 2), stride * 5 + 1078);
    EXPECT_EQ(b.size(), stride * 5 + 1078);
    EXPECT_EQ(LE32(b, 10), 1078u);
    EXPECT_EQ(LE32(b, 22), 5u);  // positive: bottom-up
    EXPECT_EQ(b[28], 8);
    if (width == 3) {
      EXPECT_EQ(b[1078 + 3], 0);  // the row's padding
    }
    const Pixels pil = PilPixels(sandbox_.Path("C/out.bmp"));
    // RGB is compared, not the index bytes, so the order of the colour table does not matter.
    EXPECT_EQ(pil.rgb, PilPixels(sandbox_.Path("source.bmp")).rgb);
    int status = 0;
    const std::string pnm = testkit::RunProgram("bmptopnm '" + sandbox_.Path("C/out.bmp") + "' 2>/dev/null", &status);
    EXPECT_EQ(ParsePnm(Bytes(pnm.begin(), pnm.end())).rgb, pil.rgb);
    OSType type = 0, creator = 0;
    GetTypeAndCreator(sandbox_.Path("C/out.bmp"), &type, &creator);
    EXPECT_EQ(type, FourCC("BMP "));
    EXPECT_EQ(creator, FourCC("QZ06"));
    FreeHandle(picture);
  }
  EXPECT_EQ(WritePictureBmp(nullptr, Name("C:\\none.bmp").data()), -1);
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("C/none.bmp")));
}

TEST_F(PackExportTest, ColoursOutsideTheTableTakeTheNearestOne) {
  const Bytes bmp = MakeBmp(24, 2, 1, false, [](int32_t x, int32_t) { return x ? 0xFE0101u : 0x010203u; });
  Handle picture = nullptr;
  ASSERT_EQ(DataToPicture(bmp.data(), int32_t(bmp.size()), &picture), 0);
  ASSERT_EQ(WritePictureBmp(picture, Name("C:\\near.bmp").data()), 0);
  const Bytes b = ReadBytes(sandbox_.Path("C/near.bmp"));
  auto colour = [&](uint8_t index) {
    // Entries are stored blue, green, red, then a spare byte; entry 255 ends right before the
    // first pixel at 1078.
    const size_t at = 54 + 4 * size_t(index);
    return uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 1]) << 8 | b[at];
  };
  EXPECT_EQ(colour(b[1078]), 0x000000u);
  EXPECT_EQ(colour(b[1079]), 0xFF0000u);
  FreeHandle(picture);
}

struct GifHost {
  static inline Handle seen = nullptr;
  static inline int16_t answer = 0;
  // The entry is a plain function without a context pointer, hence the static state, which
  // outlives a test: set answer before each export.
  static void Entry(int16_t code, EntryParamBlock* block) {
    if (code != EX_PICTURE_CONVERT) return;
    seen = static_cast<Handle>(block->handle);
    block->error = answer;
    // The encoded file travels back as a handle in an integer field, and a refusal leaves 0 there.
    block->long1 = answer == 0 ? reinterpret_cast<intptr_t>(HandleOf({'G', 'I', 'F', '8', '9', 'a'})) : 0;
  }
};

TEST_F(PackExportTest, TheHostEncodesTheGifAndTheFileHoldsItsBytes) {
  StartPackGlobals(&GifHost::Entry);
  Handle picture = Picture(4, 4);
  GifHost::answer = 0;
  ASSERT_EQ(WritePictureGif(picture, Name("C:\\out.gif").data()), 0);
  EXPECT_EQ(GifHost::seen, picture);
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/out.gif")), "GIF89a");
  GifHost::answer = -1;
  EXPECT_EQ(WritePictureGif(picture, Name("C:\\failed.gif").data()), -1);
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("C/failed.gif")));
  // The host would still answer -1 here, so the 0 shows that a null picture does not end in the
  // host's error. The BMP writer answers -1 for the same input.
  EXPECT_EQ(WritePictureGif(nullptr, Name("C:\\empty.gif").data()), 0);
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("C/empty.gif")));
  SetPictureMode(picture, 0x1234);
  // The mode sits in the last two bytes of the picture value, high byte first.
  const Bytes p = BytesOf(picture);
  EXPECT_EQ(p[p.size() - 2], 0x12);
  EXPECT_EQ(p[p.size() - 1], 0x34);
  FreeHandle(picture);
}

}  // namespace pack_export_test
