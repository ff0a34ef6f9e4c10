#include "platform/tbx/display_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/time/clock.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "tbx_fixture.h"

namespace {

class DisplayFolderTest : public TbxTest {
 protected:
  void TearDown() override {
    StopDisplayFolder();
    TbxTest::TearDown();
  }
  void Type(const std::string& lines) {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    input << lines;
  }
  // The records a line gave: kind and key, taken off the input.
  std::vector<std::pair<win::InputKind, int32_t>> TakeInput() {
    std::vector<std::pair<win::InputKind, int32_t>> taken;
    win::InputRecord record;
    while (win::PeekInput(&record)) {
      taken.emplace_back(record.kind, record.key);
      win::MSG message;
      win::TakeInputMessage(&message);
    }
    return taken;
  }
};

// One input line per pass, a line not understood skipped, a shot written
// only under a plain name inside the folder and once the screen settled.
TEST_F(DisplayFolderTest, LinesBecomeInputAndShotsOfTheDesktop) {
  EXPECT_FALSE(StartDisplayFolder(sandbox_.Path("nowhere")));
  std::filesystem::create_directories(sandbox_.Path("screen"));
  ASSERT_TRUE(StartDisplayFolder(sandbox_.Path("screen")));
  ASSERT_NE(Document(Rect{100, 100, 200, 200}), nullptr);
  Type("key shift F8\nclick 5 6\nwiggle 1\nkey F13\nshot ../outside\nshot desk\n");
  PollDisplayFolder();
  using K = win::InputKind;
  EXPECT_EQ(TakeInput(), (std::vector<std::pair<K, int32_t>>{{K::kKeyDown, win::VK_SHIFT},
                                                             {K::kKeyDown, win::VK_F1 + 7},
                                                             {K::kKeyUp, win::VK_F1 + 7},
                                                             {K::kKeyUp, win::VK_SHIFT}}));
  PollDisplayFolder();
  EXPECT_EQ(TakeInput(), (std::vector<std::pair<K, int32_t>>{{K::kButtonDown, win::VK_LBUTTON},
                                                             {K::kButtonUp, win::VK_LBUTTON}}));
  // The bad lines go; the shot waits until nothing moved for a while.
  PollDisplayFolder();
  EXPECT_TRUE(TakeInput().empty());
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("screen/desk.png")));
  AdvanceClock(int64_t(31) * 1000000 / 60 + 1000);
  PollDisplayFolder();
  EXPECT_TRUE(std::filesystem::exists(sandbox_.Path("screen/desk.png")));
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("outside.png")));
  // A line still being written waits for its end.
  Type("key F");
  PollDisplayFolder();
  EXPECT_TRUE(TakeInput().empty());
  Type("5\n");
  PollDisplayFolder();
  EXPECT_EQ(TakeInput().size(), 2u);
  // A file written anew is read from its start.
  std::filesystem::remove(sandbox_.Path("screen/input"));
  Type("key A\n");
  PollDisplayFolder();
  EXPECT_EQ(TakeInput().size(), 2u);
}

}  // namespace
