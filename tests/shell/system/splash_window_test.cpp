#include "shell/system/splash_window.h"

#include <gtest/gtest.h>

#include "platform/ui/native_windows.h"

namespace {

TEST(SplashWindow, CentredToolWindowClosedAnyNumberOfTimes) {
  win::ResetNativeWindows();
  ASSERT_TRUE(ShowSplashWindow(nullptr, 1));
  EXPECT_FALSE(ShowSplashWindow(nullptr, 1)) << "shown once";
  win::HWND splash = SplashWindow();
  ASSERT_NE(splash, nullptr);
  win::RECT rect{};
  win::GetWindowRect(splash, &rect);
  EXPECT_EQ(rect.left, 1280 / 2 - 200);
  EXPECT_EQ(rect.top, 1024 / 2 - 200);
  EXPECT_EQ(rect.right - rect.left, 400);
  EXPECT_TRUE(win::IsWindowVisible(splash));
  CloseSplashWindow();
  EXPECT_FALSE(win::IsWindow(splash));
  CloseSplashWindow();
  EXPECT_EQ(SplashWindow(), nullptr);
}

}  // namespace
