/*
 * Chooses one POSIX folder, from the override or else the environment, and resolves configuration
 * names against it. ResolveConfigFile sends bare names through the drive mapping first and joins
 * them to the folder directly only if that fails. GetWindowsDirectoryA reports the same folder in
 * Windows form.
 */
#include "platform/config/windows_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/fs/volumes.h"
#include "platform/text/charsets.h"

namespace {

std::string gOverride;

// QZ_WINDIR is taken as it stands, even when relative, while XDG_CONFIG_HOME must be absolute to
// count. The password entry is asked only when HOME is unset or empty, and /tmp stands in when
// that has no folder either.
std::string FromEnvironment() {
  const char* dir = std::getenv("QZ_WINDIR");
  if (dir && *dir) return dir;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg == '/') return std::string(xdg) + "/qzserver";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const struct passwd* pw = getpwuid(getuid());
    home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
  }
  return std::string(home) + "/.config/qzserver";
}

std::string WithoutTrailingSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

}  // namespace

void SetWindowsFolder(const std::string& posixPath) { gOverride = WithoutTrailingSlash(posixPath); }

std::string WindowsFolder() {
  // Without an override the environment is read again on each call, so a later change to it takes
  // effect.
  return gOverride.empty() ? WithoutTrailingSlash(FromEnvironment()) : gOverride;
}

bool ResolveConfigFile(const char* ansiName, std::string* posixPath) {
  if (!ansiName || !*ansiName) return false;
  if (std::strpbrk(ansiName, "\\/:") != nullptr)
    return NativeFromWindowsPath(ansiName, posixPath) == 0;
  for (const char* c = ansiName; *c; ++c)
    if (uint8_t(*c) < 0x20) return false;
  if (std::strcmp(ansiName, ".") == 0 || std::strcmp(ansiName, "..") == 0) return false;
  // Through the drives, so that "qz.ini" on disk answers for "QZ.INI".
  std::string folder = WindowsFolder();
  std::string windowsFolder;
  if (WindowsFromNativePath(folder, &windowsFolder) == 0) {
    // A drive root already ends in a backslash; other folders need one before the name is joined.
    if (windowsFolder.empty() || windowsFolder.back() != '\\') windowsFolder += '\\';
    if (NativeFromWindowsPath((windowsFolder + ansiName).c_str(), posixPath) == 0) return true;
  }
  *posixPath = folder + "/" + AnsiToUtf8(ansiName);
  return true;
}

namespace win {

uint32_t GetWindowsDirectoryA(char* buffer, uint32_t size) {
  std::string path;
  if (WindowsFromNativePath(WindowsFolder(), &path) != 0) return 0;
  if (path.size() > 3 && path.back() == '\\') path.pop_back();
  if (!buffer || path.size() + 1 > size) return uint32_t(path.size() + 1);
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return uint32_t(path.size());
}

}  // namespace win
