#include "framework/core/system/framework_start.h"

#include <gtest/gtest.h>

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vclipboard.h"
#include "framework/core/io/vsystem.h"
#include "framework/root/vmem_pool.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/core/views/vhelp_tips.h"
#include "framework/core/views/rich_text_library.h"
#include "framework/core/views/view_layer.h"
#include "tests/framework/core/host/host_fixture.h"

namespace {

// Which services exist at one moment.
struct Services {
  bool pool, manager, converter, bridge, system, cursor, clipboard;
};

Services Now() {
  return {gMemPool != nullptr, gMemoryMgr != nullptr, gTextConverter != nullptr, gHostBridge != nullptr,
          gSystem != nullptr,  gCursor != nullptr,     gClipboard != nullptr};
}

class FrameworkStartTest : public ::testing::Test {
 protected:
  // The tests start from a program where nothing of the framework runs.
  void SetUp() override {
    ASSERT_EQ(gMemPool, nullptr);
    ASSERT_EQ(gMemoryMgr, nullptr);
  }
  void TearDown() override { gHostEntry = nullptr; }

  FakeHost host_;
};

TEST_F(FrameworkStartTest, ServicesAreMadeInOrderAndReleasedAtStop) {
  Services atBridge{};
  // The bridge asks the host for its information as it is made.
  host_.answers[56] = [&atBridge](EntryParamBlock*) { atBridge = Now(); };
  InitFramework(&FakeHost::Entry);
  EXPECT_TRUE(atBridge.pool && atBridge.manager && atBridge.converter);
  EXPECT_FALSE(atBridge.system || atBridge.cursor || atBridge.clipboard);
  ASSERT_FALSE(host_.calls.empty());
  EXPECT_EQ(host_.calls.front().sentCode, -56);

  Services started = Now();
  EXPECT_TRUE(started.pool && started.manager && started.converter && started.bridge && started.system &&
              started.cursor && started.clipboard);
  EXPECT_EQ(gHostEntry, &FakeHost::Entry);
  EXPECT_EQ(gCursor->GetNumber(), 4);  // the start-up -2 was shown as 4
  ASSERT_NE(gHelpTips, nullptr);
  EXPECT_FALSE(gHelpTips->IsDelayArmed());
  EXPECT_NE(gViewLongArray, nullptr);
  // The rich edit library is absent here: no rich text areas are made.
  EXPECT_FALSE(IsRichTextAvailable());

  // 'TEXT' and 'PICT' are registered, in that order.
  ClipboardClear();
  const char bytes[] = "ab";
  ASSERT_TRUE(ClipboardPutData(FourCC("PICT"), bytes, 2));
  ASSERT_TRUE(ClipboardPutData(FourCC("TEXT"), bytes, 2));
  EXPECT_EQ(gClipboard->RefreshAvailable(), 2);
  EXPECT_EQ(gClipboard->GetAvailableType(1), FourCC("TEXT"));
  EXPECT_EQ(gClipboard->GetAvailableType(2), FourCC("PICT"));
  ClipboardClear();

  new VClipboardType(FourCC("left"));  // still alive at stop: freed with the pool
  EndFramework();
  Services stopped = Now();
  EXPECT_FALSE(stopped.pool || stopped.manager || stopped.converter || stopped.bridge || stopped.system ||
               stopped.cursor || stopped.clipboard);
  EXPECT_EQ(gViewLongArray, nullptr);
  EndFramework();  // nothing to stop
  EXPECT_EQ(gMemPool, nullptr);
}

}  // namespace
