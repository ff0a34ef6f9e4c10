// The runtime explorer's placement, its pages and the process buttons the
// viewer's selection allows.
#include "debugger/runtime_explorer_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/debugger/debugger_fixture.h"

namespace {

// Checks the explorer's pure rules with literal values: the stored form of a placement, where the
// window goes on a given screen, and which process commands are allowed. The placement tests share
// the comparison below, which reads the four edges one by one. One test goes through the debugger
// fixture instead, because it writes a placement and reads it back.
bool SameRect(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST(ExplorerPlacementTest, TenBigEndianBytesAndTheDefaultOtherwise) {
  // Pairs run top, left, bottom, right, page, high byte first: 0xFF 0xF6 is -10 as a signed value,
  // and 1, 144 is 256 + 144 = 400.
  const uint8_t stored[] = {0, 50, 0xFF, 0xF6, 1, 144, 2, 88, 0, 3};  // left -10
  ExplorerPlacement p;
  ASSERT_TRUE(DecodeExplorerPlacement(stored, 10, &p));
  EXPECT_TRUE(SameRect(p.rect, Rect{50, -10, 400, 600}));
  EXPECT_EQ(p.page, 3);
  uint8_t written[10];
  EncodeExplorerPlacement(p, written);
  EXPECT_EQ(std::vector<uint8_t>(written, written + 10), std::vector<uint8_t>(stored, stored + 10));

  // A page 0 reads as 1; any other size reads as the default placement.
  const uint8_t pageZero[] = {0, 1, 0, 2, 0, 3, 0, 4, 0, 0};
  ASSERT_TRUE(DecodeExplorerPlacement(pageZero, 10, &p));
  EXPECT_EQ(p.page, 1);
  // A refused size still writes the output: the rectangle left by the previous decode is replaced
  // by the default.
  EXPECT_FALSE(DecodeExplorerPlacement(stored, 9, &p));
  EXPECT_TRUE(SameRect(p.rect, kExplorerDefaultRect));
  EXPECT_EQ(p.page, 1);
  EXPECT_EQ(kExplorerDefaultRect.right - kExplorerDefaultRect.left, 580);
  EXPECT_EQ(kExplorerDefaultRect.bottom - kExplorerDefaultRect.top, 340);

  // User 0 gets -1 and not 0; user 3 is simply negated.
  EXPECT_EQ(ExplorerPlacementId(0), -1);
  EXPECT_EQ(ExplorerPlacementId(3), -3);
}

TEST(ExplorerPlacementTest, CentredWhenItFitsElseNearTheCorner) {
  // 340 high in 768 leaves 428, half of it above: top 214. 580 wide in 1024 gives left 222.
  EXPECT_TRUE(SameRect(PlaceExplorerRect(kExplorerDefaultRect, Rect{0, 0, 768, 1024}), Rect{214, 222, 554, 802}));
  // The width would fit, but 340 exceeds the height of 300, so both axes fall back to 10.
  EXPECT_TRUE(SameRect(PlaceExplorerRect(kExplorerDefaultRect, Rect{0, 0, 300, 1024}), Rect{10, 10, 350, 590}));
  EXPECT_EQ(ExplorerPageCount(false), 4);
  EXPECT_EQ(ExplorerPageCount(true), 2);
}

TEST_F(DebuggerTest, TheExplorerPlacementIsKeptPerUserInTheStructure) {
  ExplorerPlacement p;
  p.rect = Rect{100, 40, 440, 620};
  p.page = 4;
  ASSERT_EQ(WriteExplorerPlacement(0, p), 0);
  const ExplorerPlacement read = ReadExplorerPlacement(0);
  EXPECT_TRUE(SameRect(read.rect, p.rect));
  EXPECT_EQ(read.page, 4);
  // Another user has none yet.
  EXPECT_TRUE(SameRect(ReadExplorerPlacement(2).rect, kExplorerDefaultRect));
}

TEST(ProcessButtonsTest, WhatTheSelectedProcessAllows) {
  ExplorerProcessFacts f;
  f.running = 6;
  f.interfaceProcess = 3;
  f.cacheFlushProcess = 4;
  f.webServerProcess = 5;
  f.suspendingProcess = 7;
  // Per process, the commands 27 to 33 allowed (1) or not (0).
  struct Case {
    int16_t process;
    const char* allowed;  // pause resume trace hide show front abort
  } cases[] = {
      {0, "0000000"}, {1, "0010110"}, {2, "0001110"}, {3, "0000010"}, {4, "0001110"},
      {5, "0001110"}, {6, "0000000"}, {7, "0001111"}, {8, "1111111"},
  };
  for (const Case& c : cases) {
    for (int32_t command = kProcessPause; command <= kProcessAbort; ++command) {
      // Command 27 reads index 0 and 33 reads index 6, so each string needs exactly seven
      // characters.
      const bool want = c.allowed[command - kProcessPause] == '1';
      EXPECT_EQ(ProcessCommandAllowed(c.process, command, f), want) << c.process << " " << command;
    }
  }
  EXPECT_FALSE(ProcessCommandAllowed(8, 34, f));
  // Process 8 was allowed all seven commands above, so each refusal below comes from the one fact
  // changed in the copy.
  ExplorerProcessFacts ended = f;
  ended.ended = true;
  EXPECT_FALSE(ProcessCommandAllowed(8, kProcessToFront, ended));
  ExplorerProcessFacts compiled = f;
  compiled.compiled = true;
  EXPECT_FALSE(ProcessCommandAllowed(8, kProcessTrace, compiled));
  ExplorerProcessFacts locked = f;
  locked.controllable = false;
  EXPECT_FALSE(ProcessCommandAllowed(8, kProcessPause, locked));
  EXPECT_FALSE(ProcessCommandAllowed(8, kProcessAbort, locked));
  EXPECT_TRUE(ProcessCommandAllowed(8, kProcessTrace, locked));
}

}  // namespace
