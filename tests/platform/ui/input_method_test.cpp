/*
 * Checks that input method calls find no context by default and answer 0, and that a test can
 * install an object that accepts the calls and records them. Installing null ends the recording,
 * and the values stay readable because the test owns the object.
 */
#include "platform/ui/input_method.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace win;

TEST(InputMethod, TheServerHasNoContextATestCanRecordOne) {
  EXPECT_EQ(ImmGetContext(nullptr), nullptr);
  EXPECT_EQ(ImmGetOpenStatus(nullptr), 0);
  EXPECT_EQ(ImmSetCompositionFontA(nullptr, nullptr), 0);
  EXPECT_EQ(ImmNotifyIME(nullptr, NI_COMPOSITIONSTR, CPS_COMPLETE, 0), 0);

  InputContext recording;
  InstallRecordingInputContext(&recording);
  HIMC context = ImmGetContext(nullptr);
  // The installed object itself serves as the context handle.
  ASSERT_EQ(context, &recording);
  EXPECT_EQ(ImmGetOpenStatus(context), 1);
  LOGFONTA font{};
  font.lfHeight = -16;
  font.lfWeight = 700;
  std::strcpy(font.lfFaceName, "Arial");
  EXPECT_EQ(ImmSetCompositionFontA(context, &font), 1);
  COMPOSITIONFORM form{CFS_POINT, POINT{9, 20}, RECT{}};
  EXPECT_EQ(ImmSetCompositionWindow(context, &form), 1);
  EXPECT_EQ(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0), 1);
  EXPECT_EQ(ImmReleaseContext(nullptr, context), 1);
  InstallRecordingInputContext(nullptr);

  EXPECT_EQ(ImmGetContext(nullptr), nullptr);
  // ImmGetContext ran three times, but the calls before installing and after removing did not
  // reach this object, so one is counted.
  EXPECT_EQ(recording.gets, 1);
  EXPECT_EQ(recording.releases, 1);
  EXPECT_TRUE(recording.fontSet);
  EXPECT_EQ(recording.font.lfHeight, -16);
  EXPECT_EQ(recording.font.lfWeight, 700);
  EXPECT_STREQ(recording.font.lfFaceName, "Arial");
  EXPECT_EQ(recording.form.dwStyle, CFS_POINT);
  EXPECT_EQ(recording.form.ptCurrentPos.x, 9);
  EXPECT_EQ(recording.notifications, 1);
  EXPECT_EQ(recording.lastAction, NI_COMPOSITIONSTR);
  EXPECT_EQ(recording.lastIndex, CPS_COMPLETE);
}

}  // namespace
