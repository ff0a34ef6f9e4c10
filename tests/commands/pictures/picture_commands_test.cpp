// Picture commands through methods: frames and trailing values, PICT files
// (ImageMagick reads them back with the picture's frame size), thumbnails
// by mode, and the commands that need QuickTime.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "commands/documents/document_list.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/shapes.h"
#include "platform/testkit/sandbox.h"
#include "tests/commands/dispatch/library_method_fixture.h"

namespace {

// A recorded picture of the frame's size with 6 trailing bytes 1, 2, 3.
Handle RecordedPicture(int16_t width, int16_t height) {
  const Rect bounds = {0, 0, height, width};
  GrafPtr world = nullptr, savedPort = nullptr;
  DeviceHandle savedDevice = nullptr;
  EXPECT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  GetCurrentWorld(&savedPort, &savedDevice);
  SetCurrentWorld(world, nullptr);
  Handle pic = OpenPictureRecording(&bounds);
  const Rect box = {int16_t(height / 4), int16_t(width / 4), int16_t(height / 2), int16_t(width / 2)};
  PaintRectArea(&box);
  ClosePictureRecording();
  SetCurrentWorld(savedPort, savedDevice);
  DisposeOffscreenWorld(world);
  const int32_t size = HandleByteSize(pic);
  ResizeHandle(pic, size + 6);
  const uint8_t trailer[6] = {0, 1, 0, 2, 0, 3};
  std::memcpy(*pic + size, trailer, 6);
  return pic;
}

class PictureCommandsTest : public LibraryMethodTest {
 protected:
  void TearDown() override {
    CloseAllDocuments();
    LibraryMethodTest::TearDown();
  }
  static void SetPicture(const char* name, Handle pic) {
    SetVariableTo(name, [&](TaggedValue* v) {
      v->tag = kTagPicture;
      SetValueDataSize(v, uint32_t(HandleByteSize(pic)));
      SetValueDataHandle(v, pic);
    });
  }
  static Handle PictureOf(const char* name) {
    TaggedValue v;
    GetProcessVariable(P(name), &v);
    return v.tag == kTagPicture ? ValueDataHandle(&v) : nullptr;
  }
  void RunOk(const std::vector<std::string>& lines) {
    Run(Lines(lines));
    ASSERT_EQ(LastRuntimeError, 0);
  }
};

TEST_F(PictureCommandsTest, PropertiesGiveTheFrameAndTheTrailingValues) {
  SetPicture("vP", RecordedPicture(200, 100));
  RunOk({"PICTURE PROPERTIES(vP;vW;vH;v4;v5;v6)", "vSize:=PICTURE SIZE(vP)"});
  EXPECT_EQ(Variable("vW"), 200);
  EXPECT_EQ(Variable("vH"), 100);
  EXPECT_EQ(Variable("v4"), 1);
  EXPECT_EQ(Variable("v6"), 3);
  EXPECT_EQ(Variable("vSize"), HandleByteSize(PictureOf("vP")));
}

TEST_F(PictureCommandsTest, PictFilesKeepTheValueAndReadBackSixBytesLonger) {
  Handle pic = RecordedPicture(120, 80);
  const std::string value(*pic, size_t(HandleByteSize(pic)));
  SetPicture("vP", pic);
  RunOk({"WRITE PICTURE FILE(\"p.pct\";vP)", "vOk1:=OK", "READ PICTURE FILE(\"p.pct\";vQ)", "vOk2:=OK"});
  EXPECT_EQ(Variable("vOk1"), 1);
  EXPECT_EQ(Variable("vOk2"), 1);
  const std::string file = Sandbox::ReadFile(sandbox_.Path("C/p.pct"));
  ASSERT_EQ(file.size(), 512 + value.size());
  EXPECT_EQ(file.substr(0, 512), std::string(512, '\0'));
  // The header words big-endian in the file: the frame's bottom and right.
  EXPECT_EQ(LoadBE16(file.data() + 512 + 6), 80);
  EXPECT_EQ(LoadBE16(file.data() + 512 + 8), 120);
  EXPECT_EQ(file.substr(512 + 10), value.substr(10));
  Handle back = PictureOf("vQ");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::string(*back, size_t(HandleByteSize(back))), value + std::string(6, '\0'));
  // ImageMagick reads the file with the picture's frame size.
  const std::string command = "identify -format '%w %h' " + sandbox_.Path("C/p.pct") + " 2>/dev/null";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char line[64] = {0};
    const bool read = fgets(line, sizeof line, pipe) != nullptr;
    const int status = pclose(pipe);
    if (status == 0 && read) EXPECT_STREQ(line, "120 80");
    else ADD_FAILURE() << "identify (imagemagick) could not read the PICT file";
  }
}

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

}  // namespace
