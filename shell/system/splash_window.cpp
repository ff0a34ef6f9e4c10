#include "shell/system/splash_window.h"

#include <cstring>

#include "platform/base/endian.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resources.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/window_classes.h"

namespace {

constexpr ResType kNoSplashType = FourCC("SCSS");
constexpr uint32_t kOwnDeviceContext = 0x20;
constexpr uint32_t kToolWindow = 0x80;
constexpr uint32_t kSplashStyle = 0x00CF0000;
constexpr const char* kSplashBitmapType = "DIB ";
constexpr const char* kSplashRegionType = "RGN ";
constexpr uintptr_t kSplashBitmapId = 9999;
constexpr uintptr_t kSplashRegionId = 1;
constexpr uint32_t kBitmapHeaderSize = 40;
constexpr int32_t kLargestSide = 4096;

win::HWND splash = nullptr;
SplashBitmap picture;
bool havePicture = false;

// A resource of the program file as stored; null when it is missing.
const uint8_t* SplashResource(const char* type, uintptr_t id, uint32_t* size) {
  win::HRSRC found = win::FindResourceA(nullptr, reinterpret_cast<const char*>(id), type);
  if (!found) return nullptr;
  *size = win::SizeofResource(nullptr, found);
  return static_cast<const uint8_t*>(win::LockResource(win::LoadResource(nullptr, found)));
}

bool LoadSplashBitmap() {
  uint32_t size = 0;
  const uint8_t* bytes = SplashResource(kSplashBitmapType, kSplashBitmapId, &size);
  havePicture = bytes && DecodeSplashBitmap(bytes, size, &picture);
  return havePicture;
}

void ForgetSplashBitmap() {
  picture = SplashBitmap{};
  havePicture = false;
}

}  // namespace

bool DecodeSplashBitmap(const uint8_t* b, uint32_t size, SplashBitmap* out) {
  if (!b || size < kBitmapHeaderSize || LoadLE32(b) != kBitmapHeaderSize) return false;
  win::BITMAPINFOHEADER h{};
  h.biSize = kBitmapHeaderSize;
  h.biWidth = int32_t(LoadLE32(b + 4));
  h.biHeight = int32_t(LoadLE32(b + 8));
  h.biPlanes = LoadLE16(b + 12);
  h.biBitCount = LoadLE16(b + 14);
  h.biCompression = LoadLE32(b + 16);
  h.biClrUsed = LoadLE32(b + 32);
  const int64_t rows = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
  const uint16_t depth = h.biBitCount;
  if (h.biWidth <= 0 || h.biWidth > kLargestSide || rows == 0 || rows > kLargestSide || h.biPlanes != 1 ||
      h.biCompression != 0 || (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32)) {
    return false;
  }
  const uint32_t most = depth <= 8 ? (1u << depth) : 0;
  const uint32_t colours = h.biClrUsed != 0 ? h.biClrUsed : most;
  if (depth <= 8 ? colours > most : colours > 256) return false;
  const int64_t stride = ((int64_t(h.biWidth) * depth + 31) / 32) * 4;
  const int64_t tableBytes = int64_t(colours) * 4;
  if (kBitmapHeaderSize + tableBytes + stride * rows > size) return false;
  out->width = h.biWidth;
  out->height = int32_t(rows);
  out->info.assign(sizeof(win::BITMAPINFOHEADER) + size_t(tableBytes), 0);
  std::memcpy(out->info.data(), &h, sizeof h);
  std::memcpy(out->info.data() + sizeof h, b + kBitmapHeaderSize, size_t(tableBytes));
  out->bits = b + kBitmapHeaderSize + tableBytes;
  return true;
}

win::HWND SplashWindow() { return splash; }

bool PaintSplashBitmap(win::HDC dc) {
  if (!havePicture) return false;
  const auto* info = reinterpret_cast<const win::BITMAPINFO*>(picture.info.data());
  return win::SetDIBitsToDevice(dc, 0, 0, uint32_t(picture.width), uint32_t(picture.height), 0, 0, 0,
                                uint32_t(picture.height), picture.bits, info, win::DIB_RGB_COLORS) != 0;
}

win::LRESULT SplashWindowProc(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_PAINT: {
      win::HDC dc = win::GetDC(window);
      PaintSplashBitmap(dc);
      win::ReleaseDC(window, dc);
      win::ValidateRect(window, nullptr);
      return 0;
    }
    case win::WM_DESTROY:
      ForgetSplashBitmap();
      break;
    default:
      break;
  }
  return win::DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterSplashClass(win::HINSTANCE instance) {
  if (win::FindWindowClass(kSplashClassName)) return true;  // registered by an earlier start
  win::WNDCLASSA splashClass{};
  splashClass.style = kOwnDeviceContext;
  splashClass.lpfnWndProc = SplashWindowProc;
  splashClass.hInstance = instance;
  splashClass.hbrBackground = static_cast<win::HBRUSH>(win::GetStockObject(win::NULL_BRUSH));
  splashClass.lpszClassName = kSplashClassName;
  return win::RegisterClassA(&splashClass) != 0;
}

void CentreSplashWindow(win::HWND window) {
  int32_t left = win::GetSystemMetrics(win::SM_CXSCREEN) / 2 - kSplashSize / 2;
  int32_t top = win::GetSystemMetrics(win::SM_CYSCREEN) / 2 - kSplashSize / 2;
  win::MoveWindow(window, left, top, kSplashSize, kSplashSize, 0);
}

win::HRGN LoadSplashRegion(win::HWND window) {
  uint32_t size = 0;
  const uint8_t* bytes = SplashResource(kSplashRegionType, kSplashRegionId, &size);
  if (!bytes) return nullptr;
  win::HRGN region = win::ExtCreateRegion(nullptr, size, bytes);
  if (!region) return nullptr;
  win::RECT frame{};
  win::POINT client{0, 0};
  win::GetWindowRect(window, &frame);
  win::ClientToScreen(window, &client);
  win::OffsetRgn(region, client.x - frame.left, client.y - frame.top);
  return region;
}

bool ShowSplashWindow(win::HINSTANCE instance, int32_t showCommand) {
  (void)showCommand;  // the splash is always shown restored
  if (splash) return false;
  if (FetchResource(kNoSplashType, 1)) return false;
  if (!LoadSplashBitmap()) return false;
  if (!RegisterSplashClass(instance)) {
    ForgetSplashBitmap();
    return false;
  }
  splash = win::CreateWindowExA(kToolWindow, kSplashClassName, "", kSplashStyle, 0, 0, 0, 0, nullptr,
                                nullptr, instance, nullptr);
  if (!splash) {
    ForgetSplashBitmap();
    return false;
  }
  CentreSplashWindow(splash);
  if (win::HRGN outline = LoadSplashRegion(splash)) {
    if (win::SetWindowRgn(splash, outline, 0) == 0) win::DeleteObject(outline);
  }
  // The layer's desktop has no topmost band: the top of the order serves.
  win::ShowWindow(splash, win::SW_SHOWNORMAL);
  win::UpdateWindow(splash);
  win::SetWindowPos(splash, win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  return true;
}

void CloseSplashWindow() {
  if (!splash) return;
  win::SetWindowRgn(splash, nullptr, 0);  // the shape goes with the window
  win::DestroyWindow(splash);
  splash = nullptr;
  ForgetSplashBitmap();
}
