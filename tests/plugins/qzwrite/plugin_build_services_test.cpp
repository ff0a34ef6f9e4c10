// The help-tip service and the picture holder of the plug-in build: a tip
// reaches the host with its frame's screen rectangle and, when it points,
// the point ('WHER'); a holder owns its picture and takes its size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/core/host/entry_param_block.h"
#include "framework/core/pictures/vpicture.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/plugin/vhelp_tip_service.h"
#include "framework/plugin/vpicture_holder.h"
#include "framework/views/frames/vframe.h"
#include "framework/views/frames/vview.h"
#include "framework/views/geometry/vpoint.h"
#include "framework/views/geometry/vshape.h"
#include "framework/plugin/vglobal_memory_mgr.h"
#include "framework/core/object/vmemory_mgr.h"
#include "platform/base/endian.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

struct SeenTip {
  int codes = 0;
  Rect rect{};
  uint32_t tag = 0;
  int32_t v = 0, h = 0;
};
SeenTip gSeen;

void TipHost(int16_t code, EntryParamBlock* block) {
  block->error = 0;
  if (code != 305 && code != -305) return;
  ++gSeen.codes;
  std::memcpy(&gSeen.rect, reinterpret_cast<const void*>(block->long1), sizeof gSeen.rect);
  gSeen.tag = uint32_t(block->long2);
  gSeen.v = int32_t(block->long3), gSeen.h = int32_t(block->long4);
}

TEST(PlugInBuildServicesTest, ATipGivesTheFramesScreenRectangleAndThePointItShows) {
  FrameworkMemory memory;
  HostEntryProc saved = gHostEntry;
  gHostEntry = &TipHost;
  VRect rootBounds(0, 0, 300, 200), bounds(30, 40, 100, 20);
  VView root(nullptr, &rootBounds);
  VFrame& frame = *new VFrame(&root, &bounds);  // the root deletes it
  VHelpTipService tips;
  EXPECT_EQ(tips.GetFlag(), 0);
  tips.SetFlag(1);
  EXPECT_EQ(tips.GetFlag(), 1);

  VStr<40> text;
  text.SetCString("Ruler", 0);
  struct Case {
    const VPoint* where;
    uint32_t tag;
    int32_t v, h;
  };
  const VPoint inside(5, 6);
  const Case cases[] = {{nullptr, 0, 0, 0}, {&inside, FourCC("WHER"), 46, 35}};
  for (const Case& c : cases) {
    gSeen = SeenTip{};
    tips.ShowTip(&text, &frame, c.where);
    ASSERT_EQ(gSeen.codes, 1);
    EXPECT_EQ(gSeen.rect.top, 40);
    EXPECT_EQ(gSeen.rect.left, 30);
    EXPECT_EQ(gSeen.rect.bottom, 60);
    EXPECT_EQ(gSeen.rect.right, 130);
    EXPECT_EQ(gSeen.tag, c.tag);
    EXPECT_EQ(gSeen.v, c.v);
    EXPECT_EQ(gSeen.h, c.h);
  }
  gHostEntry = saved;
}

// A picture of w x h pixels: the 10-byte header in machine order (size,
// then the frame as top, left, bottom, right) and an end code.
VPicture* Picture(int16_t w, int16_t h) {
  uint8_t bytes[12] = {};
  StoreLE16(bytes, 12);
  StoreLE16(bytes + 6, uint16_t(h));
  StoreLE16(bytes + 8, uint16_t(w));
  StoreBE16(bytes + 10, 0x00FF);
  VPicture* picture = VPicture::NewOfKind(1);
  EXPECT_TRUE(picture && picture->SetFromBytes(bytes, sizeof bytes));
  return picture;
}

TEST(PlugInBuildServicesTest, AHolderOwnsItsPictureAndTakesItsSize) {
  // The plug-in build's pictures keep their data in its movable memory.
  FrameworkMemory framework;
  VGlobalMemoryMgr memory;
  gMemoryMgr = &memory;
  VPictureHolder holder(Picture(40, 30));
  EXPECT_EQ(holder.GetWidth(), 40);
  EXPECT_EQ(holder.GetHeight(), 30);
  // The old picture goes with the replacement (ASan tells a leak).
  holder.SetPicture(Picture(8, 9));
  EXPECT_EQ(holder.GetWidth(), 8);
  EXPECT_EQ(holder.GetHeight(), 9);
  holder.SetPicture(nullptr);
  EXPECT_EQ(holder.GetWidth(), 0);
  EXPECT_EQ(holder.GetPicture(), nullptr);
  holder.SetPicture(Picture(2, 3));
  holder.SetPicture(nullptr);
  gMemoryMgr = &framework.Manager();
}

}  // namespace
