/*
 * Turns a Windows path or file URL into the native form the desktop's opener understands, then
 * starts the opener on it. ShellExecuteA resolves the target through NativeTarget, which fails for
 * a missing file, and then checks for a display before launching. ShellOpenAddress skips the
 * resolving and passes its text on as it came. Both launch through gLauncher when one is set,
 * otherwise through SpawnOpener, and report refusals through ShellLog.
 */
#include "platform/fs/shell_execute.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/fs/file_locations.h"
#include "platform/fs/win_folders.h"

extern char** environ;

namespace win {
namespace {

DocumentLauncher gLauncher = nullptr;
ShellLogSink gLogSink = nullptr;

// True means the process was started, not that the document opened: the opener's exit status is
// collected but not looked at.
bool SpawnOpener(const std::string& target) {
  const char* argv[] = {kDocumentOpener, target.c_str(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, kDocumentOpener, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  // The opener hands the document on and ends; it is reaped aside.
  std::thread([child] {
    // Waiting on a detached thread keeps the caller from blocking and leaves no zombie process
    // behind. The child's id is captured by value because this function returns before the wait
    // ends.
    int status = 0;
    waitpid(child, &status, 0);
  }).detach();
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A percent sign without two hex digits after it is kept as plain text. "%20" gives 2 * 16 + 0
    // = 32, a space, and the index then skips both digits.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += char(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// The characters a POSIX path may not carry as they are in a file URL.
std::string EscapeForUrl(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    // Bytes from 127 up are escaped one at a time, so a two-byte UTF-8 character such as C3 A9
    // becomes "%C3%A9". Slashes pass unchanged and keep separating the folders.
    if (c <= ' ' || c >= 127 || c == '%' || c == '#' || c == '?' || c == '"') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

// The POSIX path of a Windows path of an existing file, empty when none.
std::string NativePathOf(const std::string& windowsPath) {
  if (GetFileAttributesA(windowsPath.c_str()) == INVALID_FILE_ATTRIBUTES) return std::string();
  FileSpec spec{};
  if (SpecFromNativePath(windowsPath.c_str(), &spec) != 0) return std::string();
  std::string posix;
  if (NativePathOfSpec(&spec, &posix) != 0) return std::string();
  return posix;
}

// The opener's target for a Windows path or a file URL; empty when the file
// is missing.
std::string NativeTarget(const std::string& target) {
  static const char kFileUrl[] = "file:///";
  if (target.compare(0, sizeof kFileUrl - 1, kFileUrl) != 0) return NativePathOf(target);
  const size_t hash = target.find('#');
  std::string path = Unescape(target.substr(sizeof kFileUrl - 1, hash == std::string::npos ? std::string::npos
                                                                                          : hash - (sizeof kFileUrl - 1)));
  for (char& c : path) if (c == '/') c = '\\';
  const std::string posix = NativePathOf(path);
  if (posix.empty()) return posix;
  return "file://" + EscapeForUrl(posix) + (hash == std::string::npos ? std::string() : target.substr(hash));
}

}  // namespace

void ShellLog(const std::string& line) {
  if (gLogSink) return gLogSink(line);
  std::fprintf(stderr, "QZServer: %s\n", line.c_str());
}

bool DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  return (x && *x) || (wayland && *wayland);
}

void SetDocumentLauncher(DocumentLauncher launcher) { gLauncher = launcher; }
void SetShellLogSink(ShellLogSink sink) { gLogSink = sink; }

intptr_t FindExecutableA(const char* file, const char*, char* result) {
  // Emptied first, so each failing return below leaves an empty string in the caller's buffer.
  if (result) result[0] = 0;
  if (!file || NativePathOf(file).empty()) return SE_ERR_FNF;
  if (!DisplayAvailable()) return SE_ERR_NOASSOC;
  if (result) std::snprintf(result, 260, "%s", kDocumentOpener);
  return 42;
}

intptr_t ShellExecuteA(void*, const char* verb, const char* file, const char* parameters, const char*, int32_t) {
  if (verb && std::strcmp(verb, "open") != 0) return SE_ERR_NOASSOC;
  if (!file) return SE_ERR_FNF;
  // Lets a caller pass the name FindExecutableA gave together with the document. If the parameters
  // are null or empty, the opener's name is itself looked up as a file.
  const bool viaOpener = std::strcmp(file, kDocumentOpener) == 0 && parameters && *parameters;
  const std::string target = viaOpener ? parameters : file;
  // Resolved before the display check, so a missing file answers SE_ERR_FNF even where there is no
  // display.
  const std::string native = NativeTarget(target);
  if (native.empty()) {
    ShellLog("cannot open " + target + ": the file does not exist");
    return SE_ERR_FNF;
  }
  if (!DisplayAvailable()) {
    ShellLog("no display to open " + native);
    return SE_ERR_NOASSOC;
  }
  const bool started = gLauncher ? gLauncher(native) : SpawnOpener(native);
  if (!started) {
    ShellLog("the document opener could not start for " + native);
    return SE_ERR_ACCESSDENIED;
  }
  return 42;
}

intptr_t ShellOpenAddress(const char* verb, const char* address, int32_t) {
  // The verb only chooses the wording of the log lines; it is not checked and both kinds start the
  // same way.
  const char* what = verb ? "address" : "web address";
  if (!address || !*address || address[0] == '-') {
    ShellLog(std::string("refused to open the ") + what + " \"" + (address ? address : "") + "\"");
    return SE_ERR_NOASSOC;
  }
  if (!DisplayAvailable()) {
    ShellLog(std::string("no display to open the ") + what + " " + address);
    return SE_ERR_NOASSOC;
  }
  const bool started = gLauncher ? gLauncher(address) : SpawnOpener(address);
  if (!started) {
    ShellLog(std::string("the opener could not start for ") + address);
    return SE_ERR_ACCESSDENIED;
  }
  return 42;
}

}  // namespace win
