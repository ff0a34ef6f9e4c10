#include "shell/wiring/program_wiring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/install_slots.h"
#include "platform/ui/system_settings.h"
#include "toolkit/colour/standard_colours.h"

namespace {

std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += "\n  " + name;
  return text;
}

// The program's own wiring, as the start calls it, fills every point that
// the server needs filled.
TEST(ProgramWiringTest, LeavesNoRequiredSlotEmpty) {
  ASSERT_FALSE(InstallSlots().empty());
  WireProgram(ProgramWiring{});
  const std::vector<std::string> empty = EmptyRequiredSlots();
  EXPECT_TRUE(empty.empty()) << "required slots the program leaves empty:" << Listed(empty);
}

// The looks draw buttons in the packed system colours: the program's start
// sets them from the platform's, or every push button is a black box.
TEST(ProgramWiringTest, SetsTheColoursButtonsAreDrawnWith) {
  std::fill(std::begin(SystemColorTable), std::end(SystemColorTable), PackedBGR(0));
  WireProgram(ProgramWiring{});
  const int32_t platformIndex[kSystemColorCount] = {6, 16, 15, 14, 18, 17, 20};
  for (int16_t i = 0; i < kSystemColorCount; ++i)
    EXPECT_EQ(uint32_t(SystemColorAt(i)), uint32_t(win::GetSysColor(platformIndex[i]))) << i;
  EXPECT_NE(uint32_t(SystemColorAt(kSysButtonFace)), 0u);
}

}  // namespace
