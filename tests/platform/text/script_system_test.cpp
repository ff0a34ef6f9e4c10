/*
 * With one script enabled, 0x82 and 0xA0, which form one character in Shift-JIS, still count as
 * single bytes.
 */
#include "platform/text/script_system.h"

#include <gtest/gtest.h>

TEST(ScriptSystem, RomanAloneMakesASingleByteSystem) {
  EXPECT_EQ(ScriptSystemVariable(kScriptEnabledCount), 1);
  EXPECT_EQ(ScriptSystemVariable(kScriptSystemScript), 0);
  EXPECT_EQ(ScriptSystemVariable(kScriptKeyboard), 0);
  const unsigned char text[] = {0x82, 0xA0, 'a'};
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(ByteKindInScript(text, i, kSystemScript), kByteSingle);
}
