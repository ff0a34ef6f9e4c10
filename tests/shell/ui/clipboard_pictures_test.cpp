// Pictures to and from bitmaps and into enhanced metafiles, checked against
// real readers: python3-pil makes the bitmap, ImageMagick reads the picture,
// emf2svg-conv and wmf2svg read the metafiles.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/gdi/gdi.h"
#include "platform/mem/handles.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/testkit/sandbox.h"
#include "platform/ui/win_clipboard.h"
#include "shell/ui/clipboard_hook.h"
#include "shell/ui/emulation_globals.h"

// POSIX leaves it to the program to declare this. It is handed to the spawned shell so that the
// tools find their usual environment.
extern char** environ;

namespace {

// Adds a count of live GDI objects to the handle count, so a test fails if it leaves a device
// context, a metafile or a memory block behind.
class ClipboardPicturesTest : public SandboxTest {
 protected:
  void SetUp() override {
    win::ResetWinClipboard();
    ResetClipboardHook();
    TheScrapRecord = {};
    handles_ = LiveHandleCount();
    objects_ = gdi::LiveObjectCount();
  }
  void TearDown() override {
    // The hook and the clipboard let go of what they hold before the counts are compared. What
    // remains above the baseline was leaked by the test or by the code it called.
    ResetClipboardHook();
    win::ResetWinClipboard();
    EXPECT_EQ(LiveHandleCount(), handles_);
    EXPECT_EQ(gdi::LiveObjectCount(), objects_);
  }
  // Runs a program; its output and error text.
  std::string Run(const std::vector<std::string>& command, int* exitCode) {
    const std::string out = sandbox_.Path("run.out");
    // The shell is used for the redirection. The command's first word arrives as $0 and the rest
    // as "$@", so arguments with spaces or quotes reach the program unchanged and are not parsed
    // again.
    std::vector<std::string> words = {"sh", "-c", "\"$0\" \"$@\" >'" + out + "' 2>&1"};
    words.insert(words.end(), command.begin(), command.end());
    std::vector<char*> argv;
    // The pointers go into the strings of "words", which must not change from here until the
    // spawn.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = 0;
    *exitCode = -1;
    if (posix_spawnp(&child, "sh", nullptr, nullptr, argv.data(), environ) != 0) return "cannot start";
    // The exit code stays -1 when the child was ended by a signal or could not be waited for. A
    // program the shell cannot find gives 127, with the shell's message in the returned text.
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) *exitCode = WEXITSTATUS(status);
    return Sandbox::ReadFile(out);
  }
  // Copies the block, so the result outlives the handle. A null handle gives an empty string.
  static std::string Bytes(Handle h) { return h ? std::string(*h, size_t(HandleByteSize(h))) : std::string(); }
  int32_t handles_ = 0;
  int32_t objects_ = 0;
};

// The red, green, blue bytes of a 32-bit bottom-up packed DIB, rows top down.
std::string RgbOfDib(const std::string& dib) {
  const auto* d = reinterpret_cast<const uint8_t*>(dib.data());
  const int32_t w = int32_t(LoadLE32(d + 4)), h = int32_t(LoadLE32(d + 8));
  std::string rgb;
  // The last stored row is the top one, so the walk goes from h - 1 down to 0.
  for (int32_t v = h - 1; v >= 0; --v) {
    for (int32_t x = 0; x < w; ++x) {
      // Pixels start right after the 40-byte header, as there is no colour table, and 4-byte
      // pixels need no padding at the row ends.
      const uint8_t* p = d + 40 + (size_t(v) * size_t(w) + size_t(x)) * 4;
      // Stored as blue, green, red and an unused byte, hence the order 2, 1, 0.
      rgb += char(p[2]), rgb += char(p[1]), rgb += char(p[0]);
    }
  }
  return rgb;
}

// A picture as a file: 512 zero bytes, then the picture with its size word
// and frame big-endian (the layer keeps them in machine order).
std::string PictFile(const std::string& picture) {
  std::string file(512, '\0');
  std::string p = picture;
  // Swaps five 16-bit words, the size and the four sides of the frame. Everything after these 10
  // bytes is big-endian already and stays as it is. The picture must hold at least 10 bytes.
  for (size_t i = 0; i + 1 < 10; i += 2) std::swap(p[i], p[i + 1]);
  return file + p;
}

TEST_F(ClipboardPicturesTest, EightBitBitmapFromPilReadsBackWithEqualPixels) {
  // 300 wide: rows above 250 bytes take a two-byte packed count.
  sandbox_.WriteFile("make.py",
                     "import sys\n"
                     "from PIL import Image\n"
                     "w, h = 300, 7\n"
                     "im = Image.new('P', (w, h))\n"
                     "im.putpalette([(i * 7) % 256 if c == 0 else (255 - i) if c == 1 else (i * 3) % 256\n"
                     "               for i in range(256) for c in range(3)])\n"
                     "im.putdata([(x // 3 + y * 40) % 256 if x % 50 else 9 for y in range(h) for x in range(w)])\n"
                     "im.save(sys.argv[1], 'BMP')\n"
                     "open(sys.argv[2], 'wb').write(im.convert('RGB').tobytes())\n");
  int code = -1;
  std::string out = Run({"/usr/bin/python3", sandbox_.Path("make.py"), sandbox_.Path("in.bmp"), sandbox_.Path("in.rgb")},
                        &code);
  ASSERT_EQ(code, 0) << out;
  const std::string bmp = Sandbox::ReadFile(sandbox_.Path("in.bmp"));
  const std::string expected = Sandbox::ReadFile(sandbox_.Path("in.rgb"));
  ASSERT_GT(bmp.size(), 14u);
  // The depth is at offset 14 of the bitmap header, which itself follows the 14-byte file header,
  // hence 28.
  ASSERT_EQ(LoadLE16(bmp.data() + 28), 8) << "an 8-bit bitmap";
  // The clipboard's DIB is the file without its 14-byte file header.
  const std::string dib = bmp.substr(14);
  Handle block = AllocHandle(int32_t(dib.size()));
  std::memcpy(*block, dib.data(), dib.size());
  // From here the clipboard owns the block, so the test does not free it.
  ASSERT_TRUE(win::SetClipboardData(win::CF_DIB, block));

  int32_t length = 0;
  Handle into = AllocHandle(0);
  ASSERT_EQ(ClipboardHook(0, win::CF_DIB, nullptr, into, FourCC("PICT"), nullptr, &length), 1);
  const std::string picture = Bytes(into);
  FreeHandle(into);
  ASSERT_EQ(length, int32_t(picture.size()));
  // A copy of an indexed pixel map with the bitmap's 256 colours.
  const auto* p = reinterpret_cast<const uint8_t*>(picture.data());
  // The size word and frame take 10 bytes, the version 4, the header opcode 26 and the clip 12, so
  // the copy opcode is at 52.
  const size_t at = 10 + 26 + 2 + 2 + 10 + 2;  // version, header, clip
  ASSERT_EQ(LoadBE16(p + at), 0x0098);
  // The two top bits of the row bytes are flags and are masked off. 300 pixels of 8 bits leave
  // 300.
  EXPECT_EQ(LoadBE16(p + at + 2) & 0x3FFF, 300);
  // Past the opcode, the row bytes, the 8 bytes of bounds and 36 more of pixel map, the colour
  // table starts. Its size word is 6 bytes in and holds the count less one, so 256 entries read as
  // 255.
  EXPECT_EQ(LoadBE16(p + at + 2 + 2 + 8 + 36 + 6), 255) << "colour table of 256 entries";

  // ImageMagick reads the picture with the same pixels.
  sandbox_.WriteFile("out.pict", PictFile(picture));
  // The rgb: output is bare triples of bytes, the same layout the Python script wrote with
  // tobytes, so the files can be compared whole.
  out = Run({"convert", sandbox_.Path("out.pict"), "-depth", "8", "rgb:" + sandbox_.Path("out.rgb")}, &code);
  ASSERT_EQ(code, 0) << out;
  // Comparing inside EXPECT_TRUE keeps a failure from printing 6300 bytes twice.
  EXPECT_TRUE(Sandbox::ReadFile(sandbox_.Path("out.rgb")) == expected) << "ImageMagick's pixels differ";

  // And our own player draws it back into the same pixels.
  OSErr error = qzerr::kNone;
  Handle back = PictureToDib(p, int32_t(picture.size()), &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_TRUE(RgbOfDib(Bytes(back)) == expected);
  FreeHandle(back);
}

// A packed DIB of the depth, bottom-up, with a table for the indexed depths.
std::string MakeDib(int32_t width, int32_t height, int32_t depth, const std::vector<uint32_t>& colors,
                    const std::vector<uint8_t>& rowsBottomUp) {
  std::string d(40, '\0');
  // This pointer goes into the string and is good only until the first append below, which may
  // move the bytes. The header is therefore filled in completely first.
  auto* h = reinterpret_cast<uint8_t*>(d.data());
  // A negative height is stored as its two's complement and marks the rows as top-down.
  StoreLE32(h, 40), StoreLE32(h + 4, uint32_t(width)), StoreLE32(h + 8, uint32_t(height));
  StoreLE16(h + 12, 1), StoreLE16(h + 14, uint16_t(depth));
  // Zero for the depths without a table, whose pixels hold their colours directly.
  StoreLE32(h + 32, uint32_t(colors.size()));
  for (uint32_t c : colors) {
    uint8_t q[4];
    // Little-endian storage gives the table's byte order: 0xFF0000, red, becomes 00 00 FF 00.
    StoreLE32(q, c);  // 0x00RRGGBB as blue, green, red, 0
    d.append(reinterpret_cast<const char*>(q), 4);
  }
  d.append(rowsBottomUp.begin(), rowsBottomUp.end());
  return d;
}

TEST_F(ClipboardPicturesTest, EveryDepthRoundTripsThroughThePlayer) {
  struct Case {
    const char* name;
    int32_t depth;
    std::vector<uint32_t> colors;
    std::vector<uint8_t> rows;  // 3 x 2, bottom row first, 4-byte aligned
    std::string rgbTopDown;
  };
  const std::string red = std::string("\xFF\x00\x00", 3), green = std::string("\x00\xFF\x00", 3), blue = std::string("\x00\x00\xFF", 3),
                    white = "\xFF\xFF\xFF", black = std::string(3, '\0');
  // The rows are stored bottom first and the expected pixels are listed top first. In the 4-bit
  // case the second row, 0x21 0x00, holds entries 2, 1, 0 and so gives blue, green, red at the
  // start of the result. In the 24-bit case three pixels take 9 bytes and are padded to 12.
  const Case cases[] = {
      // Bit set = table entry 1 (white); a picture's set bits are black, so
      // the rows are inverted.
      {"1-bit", 1, {0x000000, 0xFFFFFF}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}, black + white + black + white + black + white},
      {"4-bit", 4, {0xFF0000, 0x00FF00, 0x0000FF}, {0x01, 0x20, 0, 0, 0x21, 0x00, 0, 0},
       blue + green + red + red + green + blue},
      {"16-bit", 16, {}, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0, 0xFF, 0x7F, 0, 0, 0x00, 0x7C, 0, 0},
       white + black + red + red + green + blue},
      {"24-bit", 24, {}, {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0},
       white + black + red + red + green + blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dib = MakeDib(3, 2, c.depth, c.colors, c.rows);
    OSErr error = qzerr::kNone;
    Handle picture = BitmapToPicture(reinterpret_cast<const uint8_t*>(dib.data()), int32_t(dib.size()), &error);
    ASSERT_NE(picture, nullptr) << error;
    Handle back = PictureToDib(reinterpret_cast<const uint8_t*>(*picture), HandleByteSize(picture), &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(RgbOfDib(Bytes(back)), c.rgbTopDown);
    FreeHandle(back);
    FreeHandle(picture);
  }
  // A top-down DIB (negative height) gives the same picture as its bottom-up twin.
  std::string up = MakeDib(3, 2, 24, {}, cases[3].rows);
  // Exchanges the two 12-byte rows of the 24-bit case, so that with height -2 they describe the
  // same image.
  std::vector<uint8_t> swapped(cases[3].rows.begin() + 12, cases[3].rows.end());
  swapped.insert(swapped.end(), cases[3].rows.begin(), cases[3].rows.begin() + 12);
  std::string down = MakeDib(3, -2, 24, {}, swapped);
  // The error pointer may be null when the caller does not want the reason.
  Handle a = BitmapToPicture(reinterpret_cast<const uint8_t*>(up.data()), int32_t(up.size()), nullptr);
  Handle b = BitmapToPicture(reinterpret_cast<const uint8_t*>(down.data()), int32_t(down.size()), nullptr);
  ASSERT_TRUE(a && b);
  // Equal bytes, not just equal pixels: the row direction must leave no trace in the picture.
  EXPECT_EQ(Bytes(a), Bytes(b));
  FreeHandle(a);
  FreeHandle(b);
}

TEST_F(ClipboardPicturesTest, DamagedOrOversizedBitmapsAreNotConverted) {
  // Three pixels of 8 bits padded to 4 bytes make two rows of 4. The table has two colours and the
  // pixels all use entry 1.
  const std::string good = MakeDib(3, 2, 8, {0, 0xFFFFFF}, std::vector<uint8_t>(8, 1));
  // Returns a copy of the good bitmap with one header field changed. The width here is the field's
  // size in bytes, 4 or 2.
  auto with = [&](size_t at, uint32_t value, int width) {
    std::string d = good;
    if (width == 4) StoreLE32(&d[at], value);
    else StoreLE16(&d[at], uint16_t(value));
    return d;
  };
  struct Case {
    const char* name;
    std::string dib;
  };
  // The last case has a width well below 15000 and all of its row bytes present, so it is the
  // length of a row that gets it refused.
  const Case cases[] = {
      {"compressed", with(16, 1, 4)},
      {"two planes", with(12, 2, 2)},
      {"depth 2", with(14, 2, 2)},
      {"width 15001", with(4, 15001, 4)},
      {"height 15001", with(8, 15001, 4)},
      {"no width", with(4, 0, 4)},
      {"more colours than the depth has", with(32, 257, 4)},
      {"rows cut short", good.substr(0, good.size() - 1)},
      {"header cut short", good.substr(0, 39)},
      // 3751 pixels of 32 bits: 15004 row bytes.
      {"rows above 15000 bytes", MakeDib(3751, 1, 32, {}, std::vector<uint8_t>(15004, 0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OSErr error = qzerr::kNone;
    EXPECT_EQ(BitmapToPicture(reinterpret_cast<const uint8_t*>(c.dib.data()), int32_t(c.dib.size()), &error), nullptr);
    EXPECT_EQ(error, qzerr::kParam);
  }
  // Through the hook: no "Mac-PICT" comes of it, and nothing is found.
  Handle block = AllocHandle(int32_t(cases[0].dib.size()));
  std::memcpy(*block, cases[0].dib.data(), cases[0].dib.size());
  // The DIB format is on the clipboard, so the miss below comes from the failed conversion and not
  // from an absent format.
  ASSERT_TRUE(win::SetClipboardData(win::CF_DIB, block));
  int32_t length = 0;
  EXPECT_EQ(ClipboardHook(0, win::CF_DIB, nullptr, nullptr, FourCC("PICT"), nullptr, &length), 0);
  EXPECT_EQ(length, kClipboardNoData);
  EXPECT_FALSE(win::IsClipboardFormatAvailable(win::RegisterClipboardFormatA("Mac-PICT")));
}

// Records a small picture while it is constructed and owns the handle until it is destroyed. Ok
// must be checked before Bytes or Size, because both use the handle without a test.
class RecordedPicture {
 public:
  // White 40 x 20 with a red left half, its frame away from the origin.
  RecordedPicture() {
    // The port must be open before the recording starts and may close only after the recording has
    // ended.
    OpenColorPortRecord(&port_);
    // The sides are top, left, bottom, right, so this is 40 wide and 20 high with its corner at
    // (20, 10).
    const Rect frame{10, 20, 30, 60};
    picture_ = reinterpret_cast<Handle>(OpenPictureRecording(&frame));
    // The white is drawn over the whole frame first and the red over its left half. The metafile
    // test relies on this order.
    EraseRectArea(&frame);
    SetClassicForeColor(205);
    const Rect left{10, 20, 30, 40};
    PaintRectArea(&left);
    ClosePictureRecording();
    ClosePortRecord(&port_);
  }
  ~RecordedPicture() {
    if (picture_) FreeHandle(picture_);
  }
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(*picture_); }
  int32_t Size() const { return HandleByteSize(picture_); }
  bool Ok() const { return picture_ != nullptr; }

 private:
  GrafPort port_{};
  Handle picture_ = nullptr;
};

TEST_F(ClipboardPicturesTest, PlainPictureGoesOutAsBitmapAndPalette) {
  {
    // The block ends before the checks, so the picture is freed by then and the clipboard's data
    // cannot depend on its memory.
    RecordedPicture picture;
    ASSERT_TRUE(picture.Ok());
    int32_t length = picture.Size();
    ASSERT_EQ(ClipboardHook(1, 0, nullptr, nullptr, FourCC("PICT"), picture.Bytes(), &length), 1);
  }
  Handle dib = win::GetClipboardData(win::CF_DIB);
  ASSERT_NE(dib, nullptr);
  const std::string d = Bytes(dib);
  const auto* h = reinterpret_cast<const uint8_t*>(d.data());
  EXPECT_EQ(LoadLE32(h + 4), 40u);
  EXPECT_EQ(LoadLE32(h + 8), 20u);
  EXPECT_EQ(LoadLE16(h + 14), 32);
  // Resolution is given in pixels a metre: 96 / 0.0254 is 3779.5, rounded to 3780.
  EXPECT_EQ(LoadLE32(h + 24), 3780u) << "96 pixels an inch";
  const std::string rgb = RgbOfDib(d);
  // Classic red.
  EXPECT_EQ(rgb.substr(0, 3), std::string("\xDD\x08\x06", 3));
  // Pixel 39 is the last of the top row. Were the frame's left edge of 20 not subtracted, the
  // colours would be shifted to the right.
  EXPECT_EQ(rgb.substr(3 * 39, 3), "\xFF\xFF\xFF") << "the frame is moved to the origin";
  EXPECT_EQ(rgb.substr(3 * (40 * 20 - 1), 3), "\xFF\xFF\xFF");
  Handle palette = win::GetClipboardData(win::CF_PALETTE);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(LoadLE16(*palette), 0x300);
  // A 4-byte head, the version and the entry count, then 4 bytes for each colour.
  EXPECT_EQ(HandleByteSize(palette), 4 + 4 * int32_t(LoadLE16(*palette + 2)));
  // A picture the player refuses puts no bitmap, and the write fails.
  win::ResetWinClipboard();
  // The frame is 16 by 16 in machine order and so not empty. The refusal has to come from the four
  // bytes after it.
  const std::string junk = std::string("\0\0\0\0\0\0\x10\0\x10\0\x11\x01\x77\x77", 14);
  int32_t length = int32_t(junk.size());
  EXPECT_EQ(ClipboardHook(1, 0, nullptr, nullptr, FourCC("PICT"), junk.data(), &length), 0);
  EXPECT_FALSE(win::IsClipboardFormatAvailable(win::CF_DIB));
}

TEST_F(ClipboardPicturesTest, PictureDrawnIntoAnEnhancedMetafileThatEmf2svgReads) {
  RecordedPicture picture;
  ASSERT_TRUE(picture.Ok());
  win::HENHMETAFILE metafile = PictureToEnhMetafile(picture.Bytes(), picture.Size());
  ASSERT_NE(metafile, nullptr);
  // Asked with no buffer, the call returns the size needed; the second call then fills a string of
  // that size.
  const uint32_t size = win::GetEnhMetaFileBits(metafile, 0, nullptr);
  std::string bits(size, '\0');
  win::GetEnhMetaFileBits(metafile, size, reinterpret_cast<uint8_t*>(bits.data()));
  // Played back into a bitmap of the frame: red left, white right.
  gfx::Surface surface;
  // The surface starts black, so red and white at the two points show that the metafile painted
  // both halves.
  ASSERT_EQ(surface.Create(40, 20, gfx::kBlack), qzerr::kNone);
  win::HDC dc = gdi::CreateSurfaceDC(&surface);
  const win::RECT all{0, 0, 40, 20};
  ASSERT_TRUE(win::PlayEnhMetaFile(dc, metafile, &all));
  // The top byte of the pixel is masked off, as the colour is in the lower three.
  EXPECT_EQ(surface.PixelAt(5, 10) & 0xFFFFFF, 0xDD0806u);
  EXPECT_EQ(surface.PixelAt(35, 10) & 0xFFFFFF, 0xFFFFFFu);
  // The context goes before the surface it draws on, and both it and the metafile must be gone
  // before the fixture counts objects.
  win::DeleteDC(dc);
  win::DeleteEnhMetaFile(metafile);

  sandbox_.WriteFile("out.emf", bits);
  int code = -1;
  const std::string out =
      Run({"emf2svg-conv", "-i", sandbox_.Path("out.emf"), "-o", sandbox_.Path("out.svg")}, &code);
  ASSERT_EQ(code, 0) << out;
  const std::string svg = Sandbox::ReadFile(sandbox_.Path("out.svg"));
  EXPECT_NE(svg.find("<svg"), std::string::npos) << svg.substr(0, 400);
  // The picture's two rectangles as shapes, not an image of the canvas.
  std::string lower = svg;
  // Lowered so that tag names and hex colours match whatever case the converter writes. The cast
  // is needed because tolower is undefined for negative values.
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(lower.find("<image"), std::string::npos) << svg;
  // Accepts 40 as well as 40.00, since the number format is the converter's choice. The attributes
  // have to come in this order.
  const std::regex whole(R"(<rect[^>]*width="40(\.0*)?" height="20(\.0*)?"[^>]*fill="#ffffff")");
  const std::regex redHalf(R"(<rect[^>]*width="20(\.0*)?" height="20(\.0*)?"[^>]*fill="#dd0806")");
  std::smatch white, red;
  ASSERT_TRUE(std::regex_search(lower, white, whole)) << svg;
  ASSERT_TRUE(std::regex_search(lower, red, redHalf)) << svg;
  // SVG paints in document order, so an earlier position means the shape lies underneath.
  EXPECT_LT(white.position(0), red.position(0)) << "the red half is drawn over the white";

  // A picture without a frame makes no metafile.
  const std::string empty(12, '\0');
  EXPECT_EQ(PictureToEnhMetafile(reinterpret_cast<const uint8_t*>(empty.data()), 12), nullptr);
}

TEST_F(ClipboardPicturesTest, PictureDrawnIntoAMetafileThatWmf2svgReads) {
  RecordedPicture picture;
  ASSERT_TRUE(picture.Ok());
  MetafilePictRecord record{};
  ASSERT_TRUE(PictureToMetafile(&record, picture.Bytes(), picture.Size()));
  // Mode 1 counts in pixels, so the extents are simply the frame's width and height, whatever its
  // origin.
  EXPECT_EQ(record.mappingMode, 1);
  EXPECT_EQ(record.xExtent, 40);
  EXPECT_EQ(record.yExtent, 20);
  const uint32_t size = win::GetMetaFileBitsEx(record.metafile, 0, nullptr);
  std::string bits(size, '\0');
  win::GetMetaFileBitsEx(record.metafile, size, reinterpret_cast<uint8_t*>(bits.data()));
  // The bits were copied out above, so the metafile can go now. The record still holds its old
  // handle value afterwards.
  win::DeleteMetaFile(record.metafile);
  // The header's size in words is the whole.
  EXPECT_EQ(LoadLE32(bits.data() + 6) * 2, size);
  sandbox_.WriteFile("out.wmf", bits);
  int code = -1;
  const std::string out = Run({"wmf2svg", "-o", sandbox_.Path("out.svg"), sandbox_.Path("out.wmf")}, &code);
  ASSERT_EQ(code, 0) << out;
  const std::string svg = Sandbox::ReadFile(sandbox_.Path("out.svg"));
  EXPECT_NE(svg.find("<svg"), std::string::npos) << svg.substr(0, 400);
  // Here the drawing arrives as a bitmap inside the metafile, where the enhanced one must hold
  // shapes and no image.
  EXPECT_NE(svg.find("<image"), std::string::npos) << svg.substr(0, 600);
  // Nothing for a picture without a frame.
  const std::string empty(12, '\0');
  EXPECT_FALSE(PictureToMetafile(&record, reinterpret_cast<const uint8_t*>(empty.data()), 12));
  // The record is reused from above, so a failed conversion has to clear the old handle and not
  // just return false.
  EXPECT_EQ(record.metafile, 0u);
}

}  // namespace
