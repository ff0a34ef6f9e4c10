/*
 * Maps a folder number to a native path built from the environment or fixed system folders, then
 * hands it to WindowsFromNativePath and copies the Windows form out. The call fails if either
 * stage has no answer. The program files folder takes the same second stage but starts from the
 * running executable. The two name calls skip the mapping and share CopyOut, which sets their size
 * protocol.
 */
#include "platform/config/shell_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/fs/volumes.h"

namespace {

// Only an absolute value counts: unset, empty or relative text gives the fallback, so
// XDG_DATA_HOME=share still yields ~/.local/share.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v == '/' ? std::string(v) : fallback;
}

std::string Home() {
  const char* h = std::getenv("HOME");
  if (h && *h == '/') return h;
  const passwd* pw = getpwuid(getuid());
  return pw && pw->pw_dir ? std::string(pw->pw_dir) : std::string("/");
}

bool NativeFolder(int32_t folder, std::string* out) {
  const std::string home = Home();
  const std::string data = EnvOr("XDG_DATA_HOME", home + "/.local/share");
  const std::string config = EnvOr("XDG_CONFIG_HOME", home + "/.config");
  switch (folder) {
    case 6: *out = data + "/qzserver/Favorites"; return true;
    case 7: *out = config + "/autostart"; return true;
    case 11: *out = data + "/applications"; return true;
    case 16: *out = EnvOr("XDG_DESKTOP_DIR", home + "/Desktop"); return true;
    case 20: *out = data + "/fonts"; return true;
    case 22: *out = "/usr/share/applications"; return true;
    case 24: *out = "/etc/xdg/autostart"; return true;
    case 26: *out = config; return true;
    case 35: *out = "/var/lib/qzserver"; return true;
    default: return false;
  }
}

// On success *size becomes the length without the terminator, on failure the room needed with it.
// "abc" with *size 3 fails and sets 4; with 4 it succeeds and sets 3.
bool CopyOut(const std::string& text, char* buffer, uint32_t* size) {
  if (!buffer || !size || text.size() + 1 > *size) {
    if (size) *size = uint32_t(text.size() + 1);
    return false;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  *size = uint32_t(text.size());
  return true;
}

}  // namespace

namespace win {

int32_t SHGetFolderPathA(void*, int32_t folder, void*, uint32_t, char* path) {
  std::string native, windows;
  if (!path || !NativeFolder(folder, &native)) return E_FAIL;
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  if (WindowsFromNativePath(native, &windows) != 0 || windows.size() >= size_t(kMaxPath)) return E_FAIL;
  // A path of three characters is a drive root such as "C:\", which must keep its backslash.
  if (windows.size() > 3 && windows.back() == '\\') windows.pop_back();
  std::memcpy(path, windows.c_str(), windows.size() + 1);
  return S_OK;
}

bool ProgramFilesFolder(std::string* path) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return false;
  std::string native(self, size_t(n));
  // The first pass drops the program's name, the second its folder: /opt/qz/bin/app becomes
  // /opt/qz/bin, then /opt/qz. A cut at the leading slash leaves "/".
  for (int up = 0; up < 2; ++up) {
    const size_t slash = native.rfind('/');
    if (slash == std::string::npos) return false;
    native.resize(slash == 0 ? 1 : slash);
  }
  std::string windows;
  if (WindowsFromNativePath(native, &windows) != 0) return false;
  if (windows.size() > 3 && windows.back() == '\\') windows.pop_back();
  *path = windows;
  return true;
}

BOOL GetComputerNameA(char* buffer, uint32_t* size) {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return 0;
  return CopyOut(name, buffer, size) ? 1 : 0;
}

BOOL GetUserNameA(char* buffer, uint32_t* size) {
  passwd entry;
  passwd* found = nullptr;
  char scratch[4096];
  // A user without an entry gives 0 with found null, so both are tested. The strings found live in
  // scratch, hence the copy before returning.
  if (getpwuid_r(geteuid(), &entry, scratch, sizeof scratch, &found) != 0 || !found) return 0;
  return CopyOut(found->pw_name, buffer, size) ? 1 : 0;
}

}  // namespace win
