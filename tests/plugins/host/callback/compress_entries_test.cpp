// Entry code 441 through the call-back: both methods both ways, the
// "nothing done" answers, and damaged packed data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/host/entry_param_block.h"
#include "plugins/host/callback/entry_dispatch.h"

namespace {

struct Call {
  uint8_t compress;
  uint8_t method;
  std::vector<uint8_t>* plain;
  int32_t plainSize;
  std::vector<uint8_t>* packed;
  int32_t packedSize;
};

intptr_t Run441(const Call& c) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.flag = c.compress;
  block.handle = reinterpret_cast<void*>(uintptr_t(c.method));
  block.long1 = reinterpret_cast<intptr_t>(c.plain->data());
  block.long2 = c.plainSize;
  block.long3 = reinterpret_cast<intptr_t>(c.packed->data());
  block.long4 = c.packedSize;
  block.objectValue = -7;
  HostEntryDispatch(-EX_COMPRESSION, &block);
  EXPECT_EQ(block.error, 0);
  return block.objectValue;
}

TEST(CompressEntriesTest, BothMethodsRoundTripAndRefusalsAnswerZero) {
  std::string text;
  while (text.size() < 20000) text += "plug-in block " + std::to_string(text.size() % 13);
  for (uint8_t method : {uint8_t(1), uint8_t(2), uint8_t(9)}) {
    SCOPED_TRACE(int(method));
    std::vector<uint8_t> plain(text.begin(), text.end());
    std::vector<uint8_t> packed(plain.size() + 32);
    const auto size = int32_t(plain.size());
    const intptr_t packedSize = Run441({1, method, &plain, size, &packed, 0});
    ASSERT_GT(packedSize, 0);
    ASSERT_LT(packedSize, size / 2);
    std::vector<uint8_t> back(plain.size());
    EXPECT_EQ(Run441({0, method, &back, size, &packed, int32_t(packedSize)}), size);
    EXPECT_EQ(back, plain);
    // Damage: a cut stream answers 0 or bytes, never a write past +276.
    std::vector<uint8_t> small(100);
    const intptr_t cut = Run441({0, method, &small, 100, &packed, int32_t(packedSize)});
    EXPECT_TRUE(cut == 0 || cut == 100);
  }
  // Data that does not shrink: 0 for both methods, the plug-in keeps its bytes.
  std::vector<uint8_t> noise(3000);
  uint32_t x = 5;
  for (auto& b : noise) b = uint8_t((x = x * 1103515245u + 12345u) >> 16);
  std::vector<uint8_t> packed(noise.size() + 32);
  EXPECT_EQ(Run441({1, 1, &noise, 3000, &packed, 0}), 0);
  EXPECT_EQ(Run441({1, 2, &noise, 3000, &packed, 0}), 0);
}

}  // namespace
