// Picture commands through methods: frames and trailing values, PICT files
// (ImageMagick reads them back with the picture's frame size), thumbnails
// by mode, the commands that need QuickTime without it, and with the
// layer's stand-in started: images in BLOBs, files and documents, read
// back by ImageMagick, and compression.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "commands/documents/document_list.h"
#include "framework/core/pictures/quicktime.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/shapes.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "platform/testkit/sandbox.h"
#include "tests/commands/dispatch/library_method_fixture.h"

namespace {

// A recorded picture of the frame's size with 6 trailing bytes 1, 2, 3.
Handle RecordedPicture(int16_t width, int16_t height) {
  // Rect lists top, left, bottom, right, so the height comes before the width here although the
  // parameters run the other way round.
  const Rect bounds = {0, 0, height, width};
  GrafPtr world = nullptr, savedPort = nullptr;
  DeviceHandle savedDevice = nullptr;
  EXPECT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  // Recording goes to the current port, so the offscreen world has to be current while it lasts.
  // The port and device found here are put back before the world is disposed of; otherwise a
  // disposed world would stay current.
  GetCurrentWorld(&savedPort, &savedDevice);
  SetCurrentWorld(world, nullptr);
  Handle pic = OpenPictureRecording(&bounds);
  // From a quarter to half of the frame each way: in a 200 by 100 picture, rows 25 to 50 and
  // columns 50 to 100. The paint gives the exporters some content.
  const Rect box = {int16_t(height / 4), int16_t(width / 4), int16_t(height / 2), int16_t(width / 2)};
  PaintRectArea(&box);
  ClosePictureRecording();
  SetCurrentWorld(savedPort, savedDevice);
  DisposeOffscreenWorld(world);
  // The length before growing is also the offset of the trailer. The handle is dereferenced only
  // after the resize, because resizing may move the block.
  const int32_t size = HandleByteSize(pic);
  ResizeHandle(pic, size + 6);
  // Three 16-bit numbers, high byte first, which PICTURE PROPERTIES gives back as its last three
  // values.
  const uint8_t trailer[6] = {0, 1, 0, 2, 0, 3};
  std::memcpy(*pic + size, trailer, 6);
  return pic;
}

// Puts recorded pictures into process variables and takes them out again, so that a test can run
// commands on them and compare raw bytes. Documents are closed before the base class tears down,
// even after a test that stopped early.
class PictureCommandsTest : public LibraryMethodTest {
 protected:
  void TearDown() override {
    CloseAllDocuments();
    LibraryMethodTest::TearDown();
  }
  // The variable is given this very handle, with a size that counts the trailer. Tests that need
  // the original bytes copy them into a string first, and none disposes of the handle afterwards.
  static void SetPicture(const char* name, Handle pic) {
    SetVariableTo(name, [&](TaggedValue* v) {
      v->tag = kTagPicture;
      SetValueDataSize(v, uint32_t(HandleByteSize(pic)));
      SetValueDataHandle(v, pic);
    });
  }
  // Answers null when the variable holds another type, so a command that left no picture shows up
  // as a null handle and not as foreign bytes read as a picture.
  static Handle PictureOf(const char* name) {
    TaggedValue v;
    GetProcessVariable(P(name), &v);
    return v.tag == kTagPicture ? ValueDataHandle(&v) : nullptr;
  }
  // A failed ASSERT leaves only this helper, not the test that called it, so the checks after a
  // failed run are still carried out.
  void RunOk(const std::vector<std::string>& lines) {
    Run(Lines(lines));
    ASSERT_EQ(LastRuntimeError, 0);
  }
};

// The trailer 1, 2, 3 arrives in v4, v5 and v6, and PICTURE SIZE counts those six bytes along with
// the picture data.
TEST_F(PictureCommandsTest, PropertiesGiveTheFrameAndTheTrailingValues) {
  SetPicture("vP", RecordedPicture(200, 100));
  RunOk({"PICTURE PROPERTIES(vP;vW;vH;v4;v5;v6)", "vSize:=PICTURE SIZE(vP)"});
  EXPECT_EQ(Variable("vW"), 200);
  EXPECT_EQ(Variable("vH"), 100);
  EXPECT_EQ(Variable("v4"), 1);
  EXPECT_EQ(Variable("v6"), 3);
  EXPECT_EQ(Variable("vSize"), HandleByteSize(PictureOf("vP")));
}

// Written without a type, the file is 512 zero bytes followed by the whole value, trailer
// included. Reading takes all of that as picture data and adds a zero trailer of its own, hence
// the six extra bytes.
TEST_F(PictureCommandsTest, PictFilesKeepTheValueAndReadBackSixBytesLonger) {
  Handle pic = RecordedPicture(120, 80);
  const std::string value(*pic, size_t(HandleByteSize(pic)));
  SetPicture("vP", pic);
  RunOk({"WRITE PICTURE FILE(\"p.pct\";vP)", "vOk1:=OK", "READ PICTURE FILE(\"p.pct\";vQ)", "vOk2:=OK"});
  EXPECT_EQ(Variable("vOk1"), 1);
  EXPECT_EQ(Variable("vOk2"), 1);
  const std::string file = Sandbox::ReadFile(sandbox_.Path("C/p.pct"));
  // This has to stop the test: on a file shorter than 512 bytes the substr calls below would
  // throw.
  ASSERT_EQ(file.size(), 512 + value.size());
  EXPECT_EQ(file.substr(0, 512), std::string(512, '\0'));
  // The header words big-endian in the file: the frame's bottom and right.
  EXPECT_EQ(LoadBE16(file.data() + 512 + 6), 80);
  EXPECT_EQ(LoadBE16(file.data() + 512 + 8), 120);
  // The ten bytes left out are the size word and the four frame words, whose byte order in the
  // file need not be the one in memory. From there on file and value agree byte for byte.
  EXPECT_EQ(file.substr(512 + 10), value.substr(10));
  Handle back = PictureOf("vQ");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::string(*back, size_t(HandleByteSize(back))), value + std::string(6, '\0'));
  // ImageMagick reads the file with the picture's frame size.
  const std::string command = "identify -format '%w %h' " + sandbox_.Path("C/p.pct") + " 2>/dev/null";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char line[64] = {0};
    const bool read = fgets(line, sizeof line, pipe) != nullptr;
    // pclose waits for the program and gives its exit status, so the line is read first. Both a
    // line and status 0 are needed before the sizes are compared.
    const int status = pclose(pipe);
    if (status == 0 && read) EXPECT_STREQ(line, "120 80");
    else ADD_FAILURE() << "identify (imagemagick) could not read the PICT file";
  }
}

// The source is 200 by 100. Scaled to a width of 48 it is 24 high, the frame that mode 5 gives;
// modes 6 and 2 both keep the full 48 by 48, so the frame alone does not tell those two apart.
TEST_F(PictureCommandsTest, ThumbnailsFitStretchOrShrinkToTheDrawnSize) {
  struct Case {
    int mode;
    int width, height;
  } cases[] = {{6, 48, 48}, {5, 48, 24}, {2, 48, 48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SetPicture("vP", RecordedPicture(200, 100));
    RunOk({"CREATE THUMBNAIL(vP;vT;48;48;" + std::to_string(c.mode) + ")", "PICTURE PROPERTIES(vT;vW;vH)"});
    EXPECT_EQ(Variable("vW"), c.width);
    EXPECT_EQ(Variable("vH"), c.height);
  }
}

// This fixture never starts the QuickTime layer, so both commands end with -9955. The error is
// cleared by hand, since RunOk below insists on 0.
TEST_F(PictureCommandsTest, QuickTimeCommandsAnswerItsAbsence) {
  SetPicture("vP", RecordedPicture(10, 10));
  for (const char* line : {"COMPRESS PICTURE(vP;\"jpeg\";0.5)", "BLOB TO PICTURE(vB;vP)"}) {
    SCOPED_TRACE(line);
    Run(Lines({line}));
    EXPECT_EQ(LastRuntimeError, -9955);
    LastRuntimeError = 0;
  }
  // Without an encoder, GIF data is empty and the BLOB is still stored.
  RunOk({"PICTURE TO GIF(vP;vB)", "vOk:=OK"});
  EXPECT_EQ(Variable("vOk"), 1);
}

// The layer starts once the base fixture stands and stops before that is taken down.
class PictureCommandsWithQuickTimeTest : public PictureCommandsTest {
 protected:
  void SetUp() override {
    PictureCommandsTest::SetUp();
    StartQuickTime();
  }
  void TearDown() override {
    StopQuickTime();
    PictureCommandsTest::TearDown();
  }
  static Handle BlobOf(const char* name) {
    TaggedValue v;
    GetProcessVariable(P(name), &v);
    return v.tag == kTagBlob ? ValueDataHandle(&v) : nullptr;
  }
  // A picture under six bytes gives an empty string, which fails the comparison with six zeros
  // instead of reading before the block.
  static std::string Trailer(Handle picture) {
    const int32_t size = HandleByteSize(picture);
    return size >= 6 ? std::string(*picture + size - 6, 6) : "";
  }
  std::string Identify(const std::string& file) {
    return testkit::ProgramOutput("identify -format '%m %w %h' " + sandbox_.Path("C/" + file) + " 2>/dev/null");
  }
};

// Each exporter's data in a BLOB, and the BLOB back into a picture of the
// same frame; data no importer takes gives an empty picture and OK 0.
TEST_F(PictureCommandsWithQuickTimeTest, BlobsCarryEachFormatBothWays) {
  const struct {
    const char* type;
    const char* signature;
  } cases[] = {{"BMPf", "BM"}, {"GIFf", "GIF87a"}, {"jpeg", "\xFF\xD8\xFF"}, {"PNGf", "\x89PNG"}, {"TIFF", "II*"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    SetPicture("vP", RecordedPicture(60, 30));
    RunOk({std::string("PICTURE TO BLOB(vP;vB;\"") + c.type + "\")", "vOk1:=OK", "BLOB TO PICTURE(vB;vQ)", "vOk2:=OK",
           "PICTURE PROPERTIES(vQ;vW;vH;v4;v5;v6)"});
    Handle blob = BlobOf("vB");
    ASSERT_NE(blob, nullptr);
    // Only as many bytes as the signature has are compared. The minimum keeps a shorter BLOB from
    // being read past its end; it then fails as a mismatch.
    EXPECT_EQ(std::string(*blob, std::min<size_t>(HandleByteSize(blob), std::strlen(c.signature))), c.signature);
    EXPECT_EQ(Variable("vOk1"), 1);
    EXPECT_EQ(Variable("vOk2"), 1);
    EXPECT_EQ(Variable("vW"), 60);
    EXPECT_EQ(Variable("vH"), 30);
    // The source picture carried 1, 2, 3, so zeros here show that the trailer does not travel
    // through an image format.
    EXPECT_EQ(Variable("v4") + Variable("v5") + Variable("v6"), 0) << "a made picture's trailing values are 0";
  }
  RunOk({"PICTURE TO BLOB(vP;vB;\"PCXf\")", "vOk:=OK", "vSize:=BLOB SIZE(vB)"});
  EXPECT_EQ(Variable("vOk"), 1) << "a type without an exporter still stores an empty BLOB";
  EXPECT_EQ(Variable("vSize"), 0);
  // vQ still holds the picture of the last format above, so a size of 0 shows that the failed
  // import emptied it.
  RunOk({"TEXT TO BLOB(\"not a picture\";vB;3)", "BLOB TO PICTURE(vB;vQ)", "vOk:=OK", "vSize:=PICTURE SIZE(vQ)"});
  EXPECT_EQ(Variable("vOk"), 0);
  EXPECT_EQ(Variable("vSize"), 0);
}

// Picture files in the exporter's format, read by ImageMagick and back by
// the importers; a PICT file leaves the value's trailing bytes out, and
// reading gives zero trailing bytes.
TEST_F(PictureCommandsWithQuickTimeTest, PictureFilesGoThroughTheExporters) {
  QZ_REQUIRE_PROGRAM("identify", "imagemagick");
  Handle pic = RecordedPicture(120, 80);
  const std::string value(*pic, size_t(HandleByteSize(pic)));
  SetPicture("vP", pic);
  const struct {
    const char* file;
    const char* type;
    const char* identified;
  } cases[] = {{"p.png", "PNGf", "PNG 120 80"}, {"p.gif", "GIFf", "GIF 120 80"}, {"p.tif", "TIFF", "TIFF 120 80"},
               {"p.bmp", "BMPf", "BMP3 120 80"}, {"p.jpg", "JPEG", "JPEG 120 80"}, {"p.pct", "PICT", "PICT 120 80"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    RunOk({std::string("WRITE PICTURE FILE(\"") + c.file + "\";vP;\"" + c.type + "\")", "vOk1:=OK",
           std::string("READ PICTURE FILE(\"") + c.file + "\";vQ)", "vOk2:=OK", "vDoc:=DOCUMENT",
           "PICTURE PROPERTIES(vQ;vW;vH)"});
    EXPECT_EQ(Variable("vOk1"), 1);
    EXPECT_EQ(Variable("vOk2"), 1);
    EXPECT_EQ(Variable("vW"), 120);
    EXPECT_EQ(Variable("vH"), 80);
    EXPECT_EQ(Identify(c.file), c.identified);
    EXPECT_EQ(Trailer(PictureOf("vQ")), std::string(6, '\0'));
  }
  const std::string file = Sandbox::ReadFile(sandbox_.Path("C/p.pct"));
  // With the type PICT named the six trailing bytes stay out of the file, unlike a write without a
  // type, which keeps them.
  EXPECT_EQ(file.size(), 512 + value.size() - 6);
  // Sixteen bytes fewer than the value: ten of header at the front and six of trailer at the end.
  EXPECT_EQ(file.substr(512 + 10), value.substr(10, value.size() - 16));
  // vQ holds what the last round of the loop read, so the PICT case has to stay last in the table.
  EXPECT_EQ(std::string(*PictureOf("vQ"), value.size() - 6), value.substr(0, value.size() - 6));
  // Neither a missing exporter nor a missing file is a run-time error: RunOk passes and only OK
  // tells. PICTURE TO BLOB differs, leaving OK at 1 for the same type.
  RunOk({"WRITE PICTURE FILE(\"p.pcx\";vP;\"PCXf\")", "vOk:=OK", "READ PICTURE FILE(\"missing.png\";vQ)",
         "vOk2:=OK", "vDoc:=DOCUMENT"});
  EXPECT_EQ(Variable("vOk"), 0) << "no exporter of that type";
  EXPECT_EQ(Variable("vOk2"), 0);
}

// Documents: a picture written and read back without a type is the same
// picture with zero trailing bytes; a typed document is converted whole.
TEST_F(PictureCommandsWithQuickTimeTest, DocumentsHoldPicturesOrImages) {
  Handle pic = RecordedPicture(50, 40);
  const std::string value(*pic, size_t(HandleByteSize(pic)));
  SetPicture("vP", pic);
  RunOk({"vDoc:=CREATE DOCUMENT(\"d.pct\")", "WRITE PICTURE TO DOCUMENT(vDoc;vP)",
         "READ PICTURE FROM DOCUMENT(vDoc;\"\";0;vQ)", "CLOSE DOCUMENT(vDoc)"});
  Handle back = PictureOf("vQ");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::string(*back, size_t(HandleByteSize(back))), value.substr(0, value.size() - 6) + std::string(6, '\0'));

  RunOk({"PICTURE TO BLOB(vP;vB;\"GIFf\")", "BLOB TO DOCUMENT(\"d.gif\";vB)", "vDoc:=OPEN DOCUMENT(\"d.gif\")",
         "READ PICTURE FROM DOCUMENT(vDoc;\"GIFf\";0;vG)", "PICTURE PROPERTIES(vG;vW;vH)", "CLOSE DOCUMENT(vDoc)"});
  EXPECT_EQ(Variable("vW"), 50);
  EXPECT_EQ(Variable("vH"), 40);

  sandbox_.WriteFile("C/junk.gif", "GIF89a but nothing after");
  Run(Lines({"vDoc:=OPEN DOCUMENT(\"junk.gif\")", "READ PICTURE FROM DOCUMENT(vDoc;\"GIFf\";0;vG)"}));
  EXPECT_EQ(LastRuntimeError, -50) << "damaged image data: error 98 with the importer's answer";
  LastRuntimeError = 0;
  // The failing method has no CLOSE DOCUMENT line, so its document is closed here.
  CloseAllDocuments();
}

// Compression with the 'jpeg' codec keeps the frame and the trailing
// values; other codecs are not on this system.
TEST_F(PictureCommandsWithQuickTimeTest, PicturesAndPictureFilesCompressWithJpeg) {
  SetPicture("vP", RecordedPicture(64, 32));
  // The command replaces the picture in vP itself, and the trailer 1, 2, 3 survives, which it does
  // not in a conversion to an image format.
  RunOk({"COMPRESS PICTURE(vP;\"JPEG\";768)", "PICTURE PROPERTIES(vP;vW;vH;v4;v5;v6)"});
  EXPECT_EQ(Variable("vW"), 64);
  EXPECT_EQ(Variable("vH"), 32);
  EXPECT_EQ(Variable("v4"), 1);
  EXPECT_EQ(Variable("v6"), 3);
  Handle compressed = PictureOf("vP");
  const std::string bytes(*compressed, size_t(HandleByteSize(compressed)));
  // The JPEG data sits somewhere within the picture, so its opening bytes are searched for and not
  // expected at the start.
  EXPECT_NE(bytes.find("\xFF\xD8\xFF"), std::string::npos) << "a JPEG stream inside";
  Run(Lines({"COMPRESS PICTURE(vP;\"cvid\";512)"}));
  EXPECT_EQ(LastRuntimeError, -8961);
  LastRuntimeError = 0;

  // A fresh picture, because vP is already compressed: JPEG bytes found in the file can then only
  // come from COMPRESS PICTURE FILE.
  SetPicture("vF", RecordedPicture(64, 32));
  RunOk({"WRITE PICTURE FILE(\"c.pct\";vF)", "vDoc:=OPEN DOCUMENT(\"c.pct\")",
         "COMPRESS PICTURE FILE(vDoc;\"JPEG\";512)", "CLOSE DOCUMENT(vDoc)", "READ PICTURE FILE(\"c.pct\";vQ)",
         "PICTURE PROPERTIES(vQ;vW;vH)"});
  const std::string file = Sandbox::ReadFile(sandbox_.Path("C/c.pct"));
  EXPECT_NE(file.find("\xFF\xD8\xFF"), std::string::npos);
  EXPECT_EQ(Variable("vW"), 64);
  EXPECT_EQ(Variable("vH"), 32);
  // A codec outside the table is passed on as its bytes, and has no compressor.
  Run(Lines({"vDoc:=OPEN DOCUMENT(\"c.pct\")", "COMPRESS PICTURE FILE(vDoc;\"Cvid\";512)"}));
  EXPECT_EQ(LastRuntimeError, -8961);
  LastRuntimeError = 0;
  // vDoc and the document it names outlive the method that failed above, so this one goes on using
  // them without opening the file again.
  Run(Lines({"COMPRESS PICTURE FILE(vDoc;\"ABCD\";512)"}));
  EXPECT_EQ(LastRuntimeError, -8961);
  LastRuntimeError = 0;
  CloseAllDocuments();
}

}  // namespace
