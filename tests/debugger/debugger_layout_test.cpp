// The debugger window's layout record and its keeping: the stored bytes, the
// splitter percentages, damaged records, and the layout and watch set kept
// by the process and written for the user.
#include "debugger/debugger_layout.h"

#include <vector>

#include "debugger/debug_state.h"
#include "foundation/memory/mem_wrappers.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "tests/debugger/debugger_fixture.h"

namespace {

class DebuggerLayouts : public DebuggerTest {};

// Machine order after the item stream's 4-byte header: version 1, the
// bounds, three percentages and two 32-bit settings.
TEST_F(DebuggerLayouts, TheStoredRecordHoldsEachFieldInOrder) {
  DebuggerLayout layout;
  layout.bounds = Rect{40, 30, 340, 530};
  layout.first = 60;
  layout.second = 35;
  layout.third = 45;
  layout.expressionsSetting = 0x0109;
  layout.objectsSetting = 0x11;
  Handle h = WriteDebuggerLayout(layout);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(HandleByteSize(h), 4 + 2 + 8 + 6 + 8);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(*h) + 4;
  const std::vector<int16_t> shorts = {1, 40, 30, 340, 530, 60, 35, 45};
  for (size_t i = 0; i < shorts.size(); ++i) EXPECT_EQ(int16_t(LoadLE16(b + 2 * i)), shorts[i]) << i;
  EXPECT_EQ(int32_t(LoadLE32(b + 16)), 0x0109);
  EXPECT_EQ(int32_t(LoadLE32(b + 20)), 0x11);
  DebuggerLayout back;
  ASSERT_TRUE(ReadDebuggerLayout(h, &back));
  EXPECT_EQ(back.bounds.right, 530);
  EXPECT_EQ(back.third, 45);
  EXPECT_EQ(back.objectsSetting, 0x11);
  // Cut anywhere, or of another version: the defaults stay.
  for (int32_t cut = 0; cut < HandleByteSize(h); ++cut) {
    Handle part = nullptr;
    ASSERT_TRUE(MemDupHandleToHandle(h, &part));
    ResizeHandle(part, cut);
    DebuggerLayout defaults;
    EXPECT_FALSE(ReadDebuggerLayout(part, &defaults)) << cut;
    EXPECT_EQ(defaults.first, 50);
    FreeHandle(part);
  }
  reinterpret_cast<uint8_t*>(*h)[4] = 2;
  EXPECT_FALSE(ReadDebuggerLayout(h, &back));
  FreeHandle(h);
}

TEST_F(DebuggerLayouts, PercentagesPlaceTheSplittersBelowTheButtonStrip) {
  DebuggerLayout layout;
  layout.bounds = Rect{100, 0, 430, 400};  // 300 pixels below the strip
  ComputeProportions(&layout, 280, 100, 190);
  EXPECT_EQ(layout.first, 50);   // (280 - 130) x 100 / 300
  EXPECT_EQ(layout.second, 25);  // 100 x 100 / 400
  EXPECT_EQ(layout.third, 40);   // (190 - 130) x 100 / 150
  int16_t main = 0, vertical = 0, right = 0;
  PlaceSplitters(layout, &main, &vertical, &right);
  EXPECT_EQ(main, 280);
  EXPECT_EQ(vertical, 100);
  EXPECT_EQ(right, 190);
}

// Written for the user, read back by the next process of that user; the
// process keeps what it holds.
TEST_F(DebuggerLayouts, AWrittenLayoutIsReadByTheNextWindowOfTheUser) {
  EXPECT_EQ(DebuggerResourceId(0), -1);
  EXPECT_EQ(DebuggerResourceId(3), -3);
  DebuggerLayout layout;
  layout.bounds = Rect{10, 10, 310, 410};
  layout.first = 70;
  Handle watches = AllocHandle(3);
  ASSERT_EQ(SaveDebuggerState(WriteDebuggerLayout(layout), watches, true), 0);
  DebugProcessState* process = CurrentDebugState();
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(LoadDebuggerState(), process->layout);
  // Another process of the user holds nothing yet.
  FreeHandle(process->layout);
  process->layout = nullptr;
  FreeHandle(process->watchSet);
  process->watchSet = nullptr;
  Handle read = LoadDebuggerState();
  DebuggerLayout back;
  ASSERT_TRUE(ReadDebuggerLayout(read, &back));
  EXPECT_EQ(back.first, 70);
  ASSERT_NE(process->watchSet, nullptr);
  EXPECT_EQ(HandleByteSize(process->watchSet), 3);
  // Kept without writing: the file keeps the written one.
  layout.first = 20;
  ASSERT_EQ(SaveDebuggerState(WriteDebuggerLayout(layout), nullptr, false), 0);
  ASSERT_TRUE(ReadDebuggerLayout(LoadDebuggerState(), &back));
  EXPECT_EQ(back.first, 20);
  FreeHandle(process->layout);
  process->layout = nullptr;
  ASSERT_TRUE(ReadDebuggerLayout(LoadDebuggerState(), &back));
  EXPECT_EQ(back.first, 70);
}

}  // namespace
