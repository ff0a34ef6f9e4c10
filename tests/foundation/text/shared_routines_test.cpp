#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/text/file_length.h"
#include "foundation/text/form_call_parameter.h"
#include "foundation/text/plugin_resources.h"
#include "foundation/text/port_saver.h"
#include "foundation/text/small_icon.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_locations.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/sandbox.h"

namespace {

class SharedRoutinesTest : public SandboxTest {
 protected:
  void TearDown() override {
    SystemVersionFlags[0] = 0;
    if (resources_ > 0) CloseResourceFile(resources_);
  }
  // A resource file in the sandbox, open and current, holding one resource.
  void OpenWith(ResType type, int16_t id, const std::string& bytes) {
    const unsigned char name[] = "\x0B" "C:\\test.rsr";
    CreateResourceFile(name);
    resources_ = OpenResourceFile(name);
    ASSERT_GT(resources_, 0);
    Handle data = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*data, bytes.data(), bytes.size());
    AddResourceEntry(data, type, id, reinterpret_cast<const unsigned char*>(""));
    ASSERT_EQ(LastResourceError(), 0);
  }
  int16_t resources_ = 0;
};

TEST_F(SharedRoutinesTest, FileLengthBothWaysKeepsThePosition) {
  FileSpec spec;
  (void)SpecFromNativePath("C:\\data.bin", &spec);  // -43: not made yet
  ASSERT_EQ(CreateFileFromSpec(&spec, FourCC("QZ06"), FourCC("TEXT"), 0), 0);
  int16_t file = 0;
  ASSERT_EQ(OpenDataForkFromSpec(&spec, 3, &file), 0);
  int32_t count = 1234;
  std::string bytes(size_t(count), 'x');
  ASSERT_EQ(FSWrite(file, &count, bytes.data()), 0);
  ASSERT_EQ(SetFPos(file, 1, 100), 0);
  for (uint8_t flag : {0, 1}) {
    SystemVersionFlags[0] = flag;
    int32_t length = 0, position = 0;
    EXPECT_EQ(FileGetEOF(file, &length), 0) << int(flag);
    EXPECT_EQ(length, 1234) << int(flag);
    ASSERT_EQ(GetFilePosition(file, &position), 0);
    EXPECT_EQ(position, 100) << int(flag);
  }
  int32_t length = -1;
  EXPECT_NE(FileGetEOF(file + 77, &length), 0);  // not an open file
  EXPECT_EQ(FSClose(file), 0);
}

TEST_F(SharedRoutinesTest, PluginResourceTypeFollowsTheFlag) {
  OpenWith(FourCC("QZpx"), 300, "abc");
  EXPECT_NE(FetchPluginResource(1, 300), nullptr);
  EXPECT_EQ(FetchPluginResource(0, 300), nullptr);
}

TEST_F(SharedRoutinesTest, SmallIconDrawsOneEntryAtTheCorner) {
  gfx::Surface surface;
  ASSERT_EQ(surface.Create(40, 40, gfx::kWhite), 0);
  GrafPort port;
  OpenColorPortRecord(&port);
  AttachPortSurface(&port, &surface, Point{0, 0});
  std::string icons(64, '\0');
  icons[32] = char(0x80);  // entry 1: its top-left pixel only
  OpenWith(FourCC("SICN"), 500, icons);
  auto black = [&](int h, int v) { return (surface.PixelAt(h, v) & gfx::kColorMask) == gfx::kBlack; };
  {
    PortSaver saver(&port);
    DrawSmallIcon(500, 1, (5 << 16) | 7, 1);   // top-left corner at (5, 7)
    DrawSmallIcon(500, 1, (30 << 16) | 30, 0);  // bottom-right corner at (30, 30)
    DrawSmallIcon(500, 2, 0, 1);                 // beyond the resource
    DrawSmallIcon(501, 0, 0, 1);                 // no such resource
  }
  EXPECT_TRUE(black(5, 7));
  EXPECT_TRUE(black(14, 14));
  int dark = 0;
  for (int v = 0; v < 40; ++v)
    for (int h = 0; h < 40; ++h) dark += black(h, v);
  EXPECT_EQ(dark, 2);
  ClosePortRecord(&port);
}

TEST(PortSaver, RestoresThePortBefore) {
  GrafPort first, second;
  OpenPortRecord(&first);
  OpenPortRecord(&second);
  SetCurrentPort(&first);
  {
    PortSaver saver(&second);
    EXPECT_EQ(CurrentPort(), &second);
  }
  EXPECT_EQ(CurrentPort(), &first);
  ClosePortRecord(&second);
  ClosePortRecord(&first);
}

TEST(FormCallParameter, IsTakenOnceThenDefault) {
  EXPECT_EQ(TakeFormCallParameter(), 19);
  SetFormCallParameter(4);
  EXPECT_EQ(TakeFormCallParameter(), 4);
  EXPECT_EQ(TakeFormCallParameter(), 19);
}

}  // namespace
