#include "shell/wiring/program_wiring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/install_slots.h"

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

}  // namespace
