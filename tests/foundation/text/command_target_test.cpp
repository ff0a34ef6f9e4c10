// The toolkit root handles nothing itself; a notification reaches the
// subclass's HandleNotify with its arguments unchanged.
#include "foundation/text/command_target.h"

#include <gtest/gtest.h>

namespace {

// Keeps the arguments of the last call and answers true, which tells this override apart from the
// root's false.
class Hearing : public CommandTarget {
 public:
  bool HandleNotify(CommandTarget* from, int32_t c, int32_t v, intptr_t d) override {
    sender = from;
    code = c;
    value = v;
    data = d;
    return true;
  }
  CommandTarget* sender = nullptr;
  int32_t code = 0, value = 0;
  intptr_t data = 0;
};

TEST(CommandTarget, NotifyPassesItsArgumentsToHandleNotifyAndTheRestAnswersFalse) {
  CommandTarget root;
  EXPECT_FALSE(root.HandleMessage(1, 2, 3, 4));
  // Through the root, Notify ends in the base HandleNotify, hence false.
  EXPECT_FALSE(root.Notify(&root, 1, 2, 3));
  EXPECT_FALSE(root.DoCommand(-2, 0, 0));

  Hearing hearing;
  int block = 0;
  // A real address travels as the data argument, so a cut to 32 bits on the way could show up in
  // the last comparison.
  EXPECT_TRUE(hearing.Notify(&root, 12, -7, reinterpret_cast<intptr_t>(&block)));
  EXPECT_EQ(hearing.sender, &root);
  EXPECT_EQ(hearing.code, 12);
  EXPECT_EQ(hearing.value, -7);
  EXPECT_EQ(hearing.data, reinterpret_cast<intptr_t>(&block));

  EXPECT_TRUE(ToolkitAlwaysTrue());
  EXPECT_EQ(ToolkitAnswerZero(), 0);
}

}  // namespace
