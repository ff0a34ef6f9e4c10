/*
 * Tests the QuickTime routines from format codes and importers up to saving a picture file as a
 * JPEG. Test pictures come from two sources: a byte builder that writes opcodes by hand, for files
 * that are damaged or cut short, and a recorded drawing of a blue square, for images that must
 * really decode. The extraction tests put a file on disk, run the routine on it and then look at
 * both the answer and the files left behind, since a refusal must leave the picture unchanged.
 * Handles are plain memory that the tests free themselves, apart from those a conversion consumes.
 */
#include "framework/core/pictures/quicktime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "framework/core/files/vfile.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/values/varray_list.h"
#include "platform/base/endian.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/jpeg_pictures.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/shapes.h"
#include "tests/framework/core/files/file_fixture.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

TEST(QuickTime, FormatCodes) {
  // The two directions are not inverses: "GIF " gives 101 but 101 gives "GIFf", and "PNGf" gives 0
  // although 107 gives "PNGf".
  EXPECT_EQ(FormatCodeForType(FourCC("GIF ")), 101);
  EXPECT_EQ(FormatCodeForType(FourCC("PICT")), 1);
  EXPECT_EQ(FormatCodeForType(FourCC("QTIM")), 105);
  EXPECT_EQ(FormatCodeForType(FourCC("PNGf")), 0);
  EXPECT_EQ(TypeForFormatCode(101), FourCC("GIFf"));
  EXPECT_EQ(TypeForFormatCode(107), FourCC("PNGf"));
  EXPECT_EQ(TypeForFormatCode(2), 0u);
}

TEST(QuickTime, TheLayersStandInStartsAsQuickTimeWithItsExporters) {
  FrameworkMemory memory;
  const int32_t version = StartQuickTime();
  // The major version sits in the top byte, so 0x03000000 shifted right by 24 gives 3.
  EXPECT_GE(uint32_t(version) >> 24, 3u) << "the graphics importers came with QuickTime 3";
  EXPECT_EQ(GetQuickTimeVersion(), version);
  std::unique_ptr<VPictureFormatList> exporters(GetExporterList());
  ASSERT_NE(exporters, nullptr);
  std::string subtypes;
  // The list counts from 1, so the last index is the count itself.
  for (int32_t i = 1; i <= exporters->GetCount(); ++i) {
    const VPictureFormat* f = exporters->GetAt(i);
    EXPECT_EQ(f->componentType, FourCC("grex"));
    // Four bytes take the code and the fifth stays zero, which ends the C string.
    char code[5] = {};
    StoreBE32(code, f->componentSubtype);
    subtypes += std::string(code) + " ";
  }
  EXPECT_EQ(subtypes, "BMPf GIFf JPEG PNGf TIFF PICT ");
  exporters->RemoveAll(false);
  int16_t error = 0;
  EXPECT_EQ(LoadPictureFromFile(nullptr, &error), nullptr);
  EXPECT_EQ(error, 600);
  EXPECT_EQ(PictureFromImageBytes("x", 1, FourCC("JPEG"), &error), nullptr);
  EXPECT_EQ(error, 600);
  EXPECT_FALSE(AskCompressionSettings(nullptr));
  // A pointer that is never followed; it only has to differ from null, so that the check below
  // proves the cancelled call cleared it.
  VFile* chosen = reinterpret_cast<VFile*>(1);
  EXPECT_EQ(SavePictureToFile(nullptr, nullptr, FourCC("PNGf"), 0, true, &chosen), kProgressCancelled)
      << "no screen to ask for a file on";
  EXPECT_EQ(chosen, nullptr);
  StopQuickTime();
  EXPECT_EQ(GetQuickTimeVersion(), 0);
}

TEST(QuickTime, PictureHeadersSwapBetweenTheTwoHandleForms) {
  // Size 12, the frame 1, 2, 3, 4, then two data bytes that must come through both conversions
  // unswapped.
  const uint8_t bytes[12] = {0x0C, 0x00, 1, 0, 2, 0, 3, 0, 4, 0, 0xAA, 0xBB};  // machine order
  Handle layer = AllocHandle(12);
  std::memcpy(*layer, bytes, 12);
  // This form copies and leaves the source handle alive, which is why it can be converted again
  // below; the PictureToQTHandle call there consumes it.
  QTHandle qt = CopyPictureToQTHandle(layer);
  ASSERT_NE(qt, nullptr);
  EXPECT_EQ(LoadBE16(*qt), 0x000C);
  EXPECT_EQ(LoadBE16(*qt + 8), 4);
  EXPECT_EQ(uint8_t((*qt)[10]), 0xAA);  // the data after the header is not touched
  Handle back = PictureFromQTHandle(qt, nullptr);  // frees qt
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::memcmp(*back, bytes, 12), 0);
  FreeHandle(back);

  QTHandle again = PictureToQTHandle(layer, nullptr);  // frees layer
  EXPECT_EQ(LoadBE16(*again + 2), 1);
  DisposeQTHandle(again);

  QTHandle tiny = BytesToQTPicture("\x01\x02\x03", 3);  // shorter than a header: copied as is
  EXPECT_EQ(std::memcmp(*tiny, "\x01\x02\x03", 3), 0);
  DisposeQTHandle(tiny);
}

TEST(QuickTime, ProgressWithoutAWindowDoesNothing) {
  EXPECT_EQ(ProgressProc(1, 32768, 4), 0);
  EXPECT_EQ(ProgressProc(0, 0, 4), 0);
  EXPECT_EQ(ProgressProc(1, 70000, 4), 0);
  EXPECT_EQ(ProgressProc(2, 0, 4), 0);
}

// A compressed picture file: 512-byte file header, picture size and frame,
// version 2 opcodes, then QuickTime data holding a JPEG stream.
class PictureBytes {
 public:
  // Starts with 512 zero bytes, a zero size word and the frame 0, 0, 10, 10, so the first opcode
  // lands at offset 522.
  PictureBytes() : bytes_(512, '\0') { Word(0).Word(0).Word(0).Word(10).Word(10); }
  // Writes the high byte first whatever the machine's order, as a picture file needs. Returning
  // the builder lets calls be chained.
  PictureBytes& Word(uint16_t v) {
    bytes_ += char(v >> 8);
    bytes_ += char(v & 0xFF);
    return *this;
  }
  PictureBytes& Long(uint32_t v) { return Word(uint16_t(v >> 16)).Word(uint16_t(v)); }
  PictureBytes& Raw(const std::string& b) {
    bytes_ += b;
    return *this;
  }
  // Version 2 opcodes start at even offsets. The 522 bytes in front are even too, so the parity of
  // the whole text serves: after "abc" one zero byte is added.
  PictureBytes& Pad() {
    if (bytes_.size() & 1) bytes_ += '\0';
    return *this;
  }
  // Opcodes a compressed picture starts with.
  PictureBytes& Opening() {
    // The version opcode and its version 2 operand, then the header opcode with its 24 bytes of
    // data.
    Word(0x0011).Word(0x02FF);
    Word(0x0C00).Raw(std::string(24, '\x01'));
    Word(0x0001).Word(10).Long(0).Long(0x000A000A);  // clip region
    Word(0x00A1).Word(100).Word(3).Raw("abc").Pad();  // long comment
    return Word(0x0028).Long(0).Raw("\x02hi").Pad();  // long text
  }
  PictureBytes& QuickTimeData(const std::string& data) {
    // The length covers the 82 filler bytes and the data but not the pad byte. "no image here" has
    // 13 bytes, so the length is 95 and one pad byte follows uncounted.
    Word(0x8200).Long(uint32_t(82 + data.size()));
    return Raw(std::string(82, '\x02')).Raw(data).Pad();
  }
  const std::string& Text() const { return bytes_; }

 private:
  std::string bytes_;
};

// Real JPEG start and end markers around plain text: enough for extraction, which goes by markers,
// but nothing a decoder accepts.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg bytes\xFF\xD9";

class JpegExtractTest : public FileTest {
 protected:
  int16_t Extract(const std::string& bytes) {
    // The fixture's file name and the C: path must mean the same file, as the bytes are written
    // through one and read through the other.
    Put("pic.pct", bytes);
    VFile file("C:\\pic.pct", 0, 0, 1);
    return ExtractJpegStream(&file, true);
  }
};

TEST_F(JpegExtractTest, TheStreamReplacesThePictureUnderAJpegName) {
  PictureBytes p;
  p.Opening().QuickTimeData("head" + kJpeg).Word(0x00FF);
  EXPECT_EQ(Extract(p.Text()), 0);
  EXPECT_FALSE(OnDisk("pic.pct"));
  // The "head" bytes before the start marker and the opcode after the data are both gone.
  EXPECT_EQ(Get("pic.jpg"), kJpeg);
}

TEST_F(JpegExtractTest, AJpegNameAlreadyTakenIsAnsweredAndKeepsBothFiles) {
  PictureBytes p;
  p.Opening().QuickTimeData("head" + kJpeg).Word(0x00FF);
  Put("pic.jpg", "older");
  // By the time the rename fails, the stream has already replaced the picture's contents, so this
  // error does not mean an unchanged file.
  EXPECT_NE(Extract(p.Text()), 0) << "the rename's error";
  EXPECT_EQ(Get("pic.jpg"), "older");
  EXPECT_EQ(Get("pic.pct"), kJpeg) << "the stream stays under the picture's name";
}

TEST_F(JpegExtractTest, NoMarkerLeavesTheFileAsItIs) {
  PictureBytes p;
  p.Opening().QuickTimeData("no image here").Word(0x00FF);
  // Finding no stream also answers 0, so only the files show whether anything was extracted.
  EXPECT_EQ(Extract(p.Text()), 0);
  EXPECT_EQ(Get("pic.pct"), p.Text());

  PictureBytes ended;  // the end before any QuickTime data
  ended.Opening().Word(0x00FF);
  EXPECT_EQ(Extract(ended.Text()), 0);
  EXPECT_EQ(Get("pic.pct"), ended.Text());
}

TEST_F(JpegExtractTest, TruncatedOrUnwalkablePicturesAreRefused) {
  PictureBytes p;
  p.Opening().QuickTimeData("head" + kJpeg).Word(0x00FF);
  // The first case loses the end opcode and six stream bytes: 102 are announced and 96 remain. The
  // opening opcodes end at offset 584 and the QuickTime length at 590, so the cut at 600 keeps ten
  // of the filler bytes. The third announces 32767 bytes of comment and has none.
  const std::string cases[] = {
      p.Text().substr(0, p.Text().size() - 8),  // the QuickTime data runs past the end
      p.Text().substr(0, 600),                  // cut inside the opening opcodes
      PictureBytes().Word(0x00A1).Word(1).Word(0x7FFF).Text(),  // a comment longer than the file
      PictureBytes().Word(0x0098).Raw(std::string(40, '\0')).Text(),  // pixel data
  };
  for (const std::string& bytes : cases) {
    // Names the failing case by its size in the test output.
    SCOPED_TRACE(bytes.size());
    EXPECT_EQ(Extract(bytes), -43);
    EXPECT_EQ(Get("pic.pct"), bytes);
  }
}

// A drawn picture: a blue square on white, in a 40 x 24 frame.
Handle BlueSquarePicture() {
  // A Rect runs top, left, bottom, right, so this is 40 wide and 24 high.
  const Rect frame{0, 0, 24, 40};
  GrafPtr world = nullptr;
  EXPECT_EQ(NewOffscreenWorld(&world, 32, &frame, nullptr, nullptr, 0), 0);
  GrafPtr savedPort = nullptr;
  DeviceHandle savedDevice = nullptr;
  GetCurrentWorld(&savedPort, &savedDevice);
  SetCurrentWorld(world, nullptr);
  // Drawing between opening and closing is recorded into the handle, so the offscreen world must
  // already be the current port. The caller frees the handle.
  PicHandle pic = OpenPictureRecording(&frame);
  const RGBColor blue{0, 0, 0xFFFF};
  SetForeRGB(&blue);
  // Covers columns 16 to 23 and rows 8 to 15, so the pixel at (20, 12), read by later tests, is
  // blue.
  const Rect square{8, 16, 16, 24};
  PaintRectArea(&square);
  ClosePictureRecording();
  // The old port comes back first, so that the world is not current when it is disposed.
  SetCurrentWorld(savedPort, savedDevice);
  DisposeOffscreenWorld(world);
  return pic;
}

TEST(PictureCompression, OnlyJpegSettingsAreAnswered) {
  VSpatialSettings asked{FourCC("jpeg"), 0, 512};
  ASSERT_TRUE(AskCompressionSettings(&asked));
  EXPECT_EQ(asked.codecType, FourCC("jpeg"));
  EXPECT_EQ(asked.depth, 0);
  EXPECT_EQ(asked.spatialQuality, 512);
  VSpatialSettings high{FourCC("jpeg"), 24, 4000};
  ASSERT_TRUE(AskCompressionSettings(&high));
  // 4000 is held to the top level of 1024, while 512 above passes unchanged.
  EXPECT_EQ(high.spatialQuality, 1024);
  EXPECT_EQ(high.depth, 24);
  VSpatialSettings other{FourCC("rle "), 0, 512};
  EXPECT_FALSE(AskCompressionSettings(&other));

  Handle source = BlueSquarePicture();
  Handle out = AllocHandle(0);
  EXPECT_EQ(CompressPictureHandle(source, out, 512, FourCC("rle ")), kQuickTimeAbsent);
  // A refused codec leaves the caller's output handle empty, and still the caller's to free.
  EXPECT_EQ(HandleByteSize(out), 0);
  FreeHandle(out);
  FreeHandle(source);
}

// A picture compressed in memory and saved as a picture file: the JPEG
// export finds its stream, which decodes to the picture's size.
TEST_F(JpegExtractTest, TheExportFindsTheStreamOfACompressedPicture) {
  // Taken before the first allocation, so the later comparison shows that neither recording nor
  // compressing leaves a handle behind.
  const int64_t handlesBefore = HandleMemoryInUse();
  Handle source = BlueSquarePicture();
  Handle compressed = AllocHandle(0);
  ASSERT_EQ(CompressPictureHandle(source, compressed, 768, FourCC("jpeg")), 0);
  // A picture file is the picture handle's bytes behind a 512-byte header, here all zeros.
  std::string file(512, '\0');
  file.append(*compressed, size_t(HandleByteSize(compressed)));
  FreeHandle(compressed);
  FreeHandle(source);
  EXPECT_EQ(HandleMemoryInUse(), handlesBefore);
  ASSERT_EQ(Extract(file), 0);
  const std::string jpeg = Get("pic.jpg");
  ASSERT_GT(jpeg.size(), 4u);
  EXPECT_EQ(jpeg.substr(0, 4), std::string("\xFF\xD8\xFF\xE0", 4));
  EXPECT_EQ(jpeg.substr(jpeg.size() - 2), std::string("\xFF\xD9", 2)) << "the stream ends the opcode";
  gfx::Surface image;
  ASSERT_TRUE(DecodeJpegImage(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), &image));
  EXPECT_EQ(image.Width(), 40);
  EXPECT_EQ(image.Height(), 24);
  const gfx::Color blue = image.PixelAt(20, 12);
  // JPEG is lossy, so the blue in the low byte and the red in bits 16 to 23 are checked against
  // limits instead of exact values.
  EXPECT_GT(blue & 0xFF, 0xE0u);
  EXPECT_LT((blue >> 16) & 0xFF, 0x20u);
}

// The JPEG export of a picture file: compressed in place, then only its
// stream kept under a JPEG name. A picture that does not draw whole
// changes nothing.
TEST_F(JpegExtractTest, ExportJpegCompressesThePictureFileAndKeepsItsStream) {
  Handle source = BlueSquarePicture();
  std::string file(512, '\0');
  file.append(*source, size_t(HandleByteSize(source)));
  FreeHandle(source);
  // Ten bytes are the size word and the four frame words; the opcodes after them keep their order.
  Swap16Run(file.data() + 512, 10);  // a file's header words are big-endian
  Put("pic.pct", file);
  VFile typed("C:\\pic.pct", FourCC("PICT"), 0, 1);
  const Rect frame{0, 0, 24, 40};
  GrafPtr world = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &frame, nullptr, nullptr, 0), 0);
  GrafPtr savedPort = nullptr;
  DeviceHandle savedDevice = nullptr;
  GetCurrentWorld(&savedPort, &savedDevice);
  SetCurrentWorld(world, nullptr);
  EXPECT_TRUE(typed.DrawAsPicture(&frame, false)) << "the picture file draws into the current port";
  // The pixel has to be read while the world still exists. The mask leaves only the colour bits
  // for the exact comparison, which works here because nothing has been compressed yet.
  const gfx::Color drawn = PortSurface(world)->PixelAt(20, 12) & gfx::kColorMask;
  SetCurrentWorld(savedPort, savedDevice);
  DisposeOffscreenWorld(world);
  EXPECT_EQ(drawn, gfx::Color(0x0000FF)) << "the blue square";
  VFile picture("C:\\pic.pct", 0, 0, 1);
  ASSERT_EQ(ExportJpeg(&picture, nullptr, 768, false), 0);
  const std::string jpeg = Get("pic.jpg");
  gfx::Surface image;
  ASSERT_TRUE(DecodeJpegImage(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), &image));
  EXPECT_EQ(image.Width(), 40);
  EXPECT_EQ(image.Height(), 24);

  PictureBytes damaged;  // QuickTime data whose stream does not decode
  // The markers are there, so extraction alone would accept this file; the export has to draw the
  // picture first and fails on the text between them.
  damaged.Opening().QuickTimeData(kJpeg).Word(0x00FF);
  Put("bad.pct", damaged.Text());
  VFile bad("C:\\bad.pct", 0, 0, 1);
  EXPECT_NE(ExportJpeg(&bad, nullptr, 512, false), 0);
  EXPECT_EQ(Get("bad.pct"), damaged.Text());
}

// Image files and bytes of each importer's format into the picture classes.
TEST_F(JpegExtractTest, PicturesLoadFromImageFilesAndBytes) {
  Handle source = BlueSquarePicture();
  // The picture kind each format's bytes are given with (PNG has none).
  const struct {
    OSType type;
    int32_t kind;
  } cases[] = {{FourCC("PNGf"), 0}, {FourCC("TIFF"), 104}, {FourCC("BMPf"), 100}, {FourCC("GIFf"), 101},
               {FourCC("JPEG"), 103}};
  for (const auto& c : cases) {
    Handle data = ExportPictureHandle(source, c.type);
    ASSERT_NE(data, nullptr);
    const std::string bytes(*data, size_t(HandleByteSize(data)));
    Put("image.dat", bytes);
    // Neither the name nor the zero type tells the format, and the same file is rewritten for each
    // case.
    VFile file("C:\\image.dat", 0, 0, 1);
    VPICTPicture loaded;
    loaded.LoadFromFile(file);
    ASSERT_TRUE(loaded.HasData());
    EXPECT_EQ(loaded.GetWidth(), 40);
    EXPECT_EQ(loaded.GetHeight(), 24);
    if (c.kind != 0) {
      VPICTPicture fromBytes;
      fromBytes.SetFromImageBytes(c.kind, bytes.data(), int32_t(bytes.size()));
      EXPECT_TRUE(fromBytes.HasData());
      VPICTPicture wrongKind;  // a named importer reads only its own format
      // TIFF bytes are offered as kind 100 and all the others as 104, so the kind never matches
      // the data.
      wrongKind.SetFromImageBytes(c.kind == 104 ? 100 : 104, bytes.data(), int32_t(bytes.size()));
      EXPECT_EQ(wrongKind.GetLastError(), 600);
    }
    FreeHandle(data);
  }
  FreeHandle(source);
}

}  // namespace

// Named, so that the unity build's neighbours cannot clash with it.
namespace quicktime_routines_test {

TEST(QuickTimeRoutines, CodecQualitySnapsToItsLevels) {
  // Pairs of input and expected level. Values drop to the level below, so 511 gives 256 and 1022
  // gives 768; 1023 is a level of its own, and anything above 1024 becomes 1024.
  const int32_t cases[][2] = {{0, 0},       {255, 0},     {256, 256},   {511, 256},   {512, 512},
                              {1000, 768},  {1022, 768},  {1023, 1023}, {1024, 1024}, {5000, 1024}};
  for (const auto& c : cases) {
    int32_t quality = c[0];
    SnapCodecQuality(&quality);
    EXPECT_EQ(quality, c[1]) << c[0];
  }
}

TEST(QuickTimeRoutines, EachRoutineKeepsItsFailingPaths) {
  FrameworkMemory memory;
  // An arbitrary start value, which shows whether a routine wrote an error at all.
  int16_t error = 7;
  EXPECT_EQ(PictureFromImageBytes("x", 1, 0, &error), nullptr);
  EXPECT_EQ(error, 7) << "a zero subtype never reaches an importer";
  EXPECT_EQ(ImportPictureFile("C:\\missing.jpg", &error), nullptr);
  EXPECT_EQ(error, 600);
  // Old text in the buffer proves that asking without a screen empties the path.
  char path[16] = "stale";
  AskPictureFile(path, sizeof path);
  EXPECT_EQ(path[0], 0);
  Handle picture = AllocHandle(16);
  // A null picture is no error: the answer is 0.
  EXPECT_EQ(ExportPicture(path, sizeof path, nullptr, FourCC("PNGf"), false), 0);
  // The dialog route: the picture gets a file's header, and the dialog
  // without a screen is a cancel.
  EXPECT_EQ(ExportPicture(path, sizeof path, picture, FourCC("PNGf"), true), kProgressCancelled);
  // The header is inserted into the caller's own handle and stays there after the cancel, so 16
  // bytes have become 528.
  EXPECT_EQ(HandleByteSize(picture), 16 + 512);
  EXPECT_EQ(ExportPictureToHandle(picture, FourCC("PNGf")), nullptr) << "not a picture";
  EXPECT_EQ(PictureFromImageHandle(picture), nullptr);
  FreeHandle(picture);

  // The PICT class records the failures.
  VPICTPicture imported;
  // Kind 103 has an importer that fails on these four bytes, while 102 below has none; both end in
  // error 600.
  imported.SetFromImageBytes(103, "jpeg", 4);
  EXPECT_FALSE(imported.HasData());
  EXPECT_EQ(imported.GetLastError(), 600);
  VPICTPicture noImporter;
  noImporter.SetFromImageBytes(102, "pcx", 3);  // PCX has no importer
  EXPECT_EQ(noImporter.GetFirstError(), 600);
  EXPECT_EQ(ImporterSubtypeForKind(108), FourCC("8BPS"));
  EXPECT_EQ(ImporterSubtypeForKind(2), 0u);
}

}  // namespace quicktime_routines_test
