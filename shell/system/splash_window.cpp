#include "shell/system/splash_window.h"

#include "platform/rsrc/resources.h"
#include "platform/ui/native_windows.h"

namespace {

constexpr ResType kNoSplashType = FourCC("SCSS");
constexpr uint32_t kOwnDeviceContext = 0x20;
constexpr uint32_t kToolWindow = 0x80;
constexpr uint32_t kSplashStyle = 0x00CF0000;

win::HWND splash = nullptr;

}  // namespace

win::HWND SplashWindow() { return splash; }

win::LRESULT SplashWindowProc(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  return win::DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterSplashClass(win::HINSTANCE instance) {
  win::WNDCLASSA splashClass{};
  splashClass.style = kOwnDeviceContext;
  splashClass.lpfnWndProc = SplashWindowProc;
  splashClass.hInstance = instance;
  splashClass.lpszClassName = kSplashClassName;
  return win::RegisterClassA(&splashClass) != 0;
}

void CentreSplashWindow(win::HWND window) {
  int32_t left = win::GetSystemMetrics(win::SM_CXSCREEN) / 2 - kSplashSize / 2;
  int32_t top = win::GetSystemMetrics(win::SM_CYSCREEN) / 2 - kSplashSize / 2;
  win::MoveWindow(window, left, top, kSplashSize, kSplashSize, 0);
}

bool ShowSplashWindow(win::HINSTANCE instance, int32_t showCommand) {
  if (splash) return false;
  if (FetchResource(kNoSplashType, 1)) return false;
  RegisterSplashClass(instance);
  splash = win::CreateWindowExA(kToolWindow, kSplashClassName, "", kSplashStyle, 0, 0, 0, 0, nullptr,
                                nullptr, instance, nullptr);
  if (!splash) return false;
  CentreSplashWindow(splash);
  // The layer's desktop has no topmost band: the top of the order serves.
  win::ShowWindow(splash, win::SW_SHOWNORMAL);
  win::SetWindowPos(splash, win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  return true;
}

void CloseSplashWindow() {
  if (!splash) return;
  win::DestroyWindow(splash);
  splash = nullptr;
}
