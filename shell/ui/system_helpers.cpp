#include "shell/ui/system_helpers.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/config/shell_folders.h"
#include "platform/config/windows_folder.h"
#include "platform/fs/win_files.h"
#include "platform/fs/win_folders.h"
#include "platform/gdi/gdi.h"
#include "platform/mem/handles.h"
#include "platform/text/charsets.h"
#include "platform/ui/input.h"
#include "platform/ui/native_windows.h"

Str31 ApplicationName;

namespace {

constexpr int32_t kLeftButton = 1;
constexpr int32_t kRightButton = 2;
constexpr int32_t kCapsLockVirtualKey = 20;
constexpr uint32_t kNoErrorBox = 0x8000;

void NativeToMac(const char* native, size_t length, StringPtr out, size_t limit = 255) {
  length = std::min(length, limit);
  TextFromNative(native, out + 1, int32_t(length));
  out[0] = uint8_t(length);
}

void NameFrom(win::BOOL (*call)(char*, uint32_t*), StringPtr name) {
  char buffer[256];
  uint32_t size = sizeof buffer;
  name[0] = 0;
  if (call(buffer, &size)) NativeToMac(buffer, std::strlen(buffer), name);
}

}  // namespace

void GetComputerNameText(StringPtr name) { NameFrom(win::GetComputerNameA, name); }

void GetUserNameText(StringPtr name) { NameFrom(win::GetUserNameA, name); }

void GetWindowsFolderText(StringPtr folder) {
  char buffer[1024];
  const uint32_t n = win::GetWindowsDirectoryA(buffer, sizeof buffer);
  folder[0] = 0;
  if (n > 0 && n < sizeof buffer) NativeToMac(buffer, n, folder);
}

void GetTempFolderText(StringPtr folder) {
  char buffer[1024];
  const uint32_t n = win::GetTempPathA(sizeof buffer, buffer);
  folder[0] = 0;
  if (n > 0 && n < sizeof buffer) NativeToMac(buffer, n, folder);
}

void GetProgramPathText(StringPtr path) {
  char buffer[1024];
  const uint32_t n = win::GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  path[0] = 0;
  if (n > 0 && n < sizeof buffer) NativeToMac(buffer, n, path);
}

void SetApplicationName() {
  char buffer[1024];
  const uint32_t n = win::GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  ApplicationName[0] = 0;
  if (n == 0 || n >= sizeof buffer) return;
  const char* name = buffer;
  for (const char* p = buffer; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  NativeToMac(name, std::strlen(name), ApplicationName, 31);
}

win::HMODULE LoadLibraryQuiet(const char* name) {
  const uint32_t oldMode = win::SetErrorMode(kNoErrorBox);
  win::HMODULE module = win::LoadLibraryA(name);
  win::SetErrorMode(oldMode);
  return module;
}

win::HMODULE LoadLibraryQuiet(ConstStringPtr name) {
  char text[256];
  std::memcpy(text, name + 1, name[0]);
  text[name[0]] = 0;
  TextToNative(text, text, name[0]);
  return LoadLibraryQuiet(text);
}

bool GetWindowsFlavour() { return false; }
bool IsWin32sOnly() { return false; }
bool IsWindowsNT() { return true; }
bool IsWindowsVersion4() { return true; }
bool CanOpenFiveDisplayContexts() { return true; }
int32_t GetProcessorType() { return 8664; }

int32_t MenuBarMetric() { return win::GetSystemMetrics(win::SM_CYMENU); }
int32_t ScreenWidth() { return win::GetSystemMetrics(win::SM_CXFULLSCREEN); }
int32_t ScreenHeight() { return win::GetSystemMetrics(win::SM_CYFULLSCREEN); }

int16_t MouseButtonState() {
  const bool swapped = win::GetSystemMetrics(win::SM_SWAPBUTTON) != 0;
  const bool left = (win::GetAsyncKeyState(kLeftButton) & 0x8000) != 0;
  const bool right = (win::GetAsyncKeyState(kRightButton) & 0x8000) != 0;
  const bool primary = swapped ? right : left;
  const bool secondary = swapped ? left : right;
  return int16_t((primary ? 1 : 0) | (secondary ? 2 : 0));
}

int16_t CapsLockState() { return win::GetKeyState(kCapsLockVirtualKey); }

void FlushGraphics() { win::GdiFlush(); }

Ptr AllocStackBlock(int32_t byteCount) { return AllocBlock(byteCount); }
void FreeStackBlock(Ptr block) { FreeBlock(block); }

void* LockWorkingSet(int32_t bytes, int32_t* locked) {
  *locked = 0;
  const int64_t page = sysconf(_SC_PAGESIZE);
  if (bytes <= 0 || page <= 0) return nullptr;
  const int64_t size = (int64_t(bytes) + page - 1) / page * page;
  struct rlimit limit;
  // Beyond the locking limit mlock fails anyway; asking first keeps the
  // mapping from being made for nothing.
  if (getrlimit(RLIMIT_MEMLOCK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      uint64_t(size) > uint64_t(limit.rlim_cur)) {
    return nullptr;
  }
  if (size > INT32_MAX) return nullptr;
  void* block = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return nullptr;
  if (mlock(block, size_t(size)) != 0) {
    munmap(block, size_t(size));
    return nullptr;
  }
  *locked = int32_t(size);
  return block;
}

void UnlockWorkingSet(void* block, int32_t size, int32_t amount) {
  (void)amount;
  if (!block || size <= 0) return;
  munlock(block, size_t(size));
  munmap(block, size_t(size));
}

void FileDialogHook(int16_t opening, int32_t first, int32_t second, void* dialog) {
  (void)opening, (void)first, (void)second, (void)dialog;
}
