#include "forms/editing/edit_commands.h"

#include <gtest/gtest.h>

#include "forms/runtime/form_host.h"

TEST(EditCommandHandlers, FillTheMenuCommandSlot) {
  FormRunHandlers handlers{};
  AddEditCommandHandlers(&handlers);
  EXPECT_EQ(handlers.menuCommand, &HandleFormMenuCommand);
}
