#include "plugins/qzpack/pack_launch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/fs/shell_execute.h"
#include "platform/fs/volumes.h"
#include "platform/text/charsets.h"
#include "plugins/qzpack/pack_host.h"

extern char** environ;

namespace qzpack {

namespace {

constexpr int32_t kShowNormal = 5;
constexpr int32_t kShowMaximized = 3;
constexpr int32_t kShowMinimized = 6;

int32_t ShowStateOf(int16_t mode) {
  return mode == 1 ? kShowMaximized : mode == 2 ? kShowMinimized : kShowNormal;
}

// The PString in the Windows character set, zero-terminated.
std::string NativeText(ConstStringPtr text) {
  char c[256];
  PStringToC(text, c);
  const size_t n = std::strlen(c);
  std::string out(n, '\0');
  if (n) TextToNative(c, out.data(), int32_t(n));
  return out;
}

bool Executable(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program's file: a Windows path through the drive map, a POSIX path as
// it is, a bare name from the search path. Empty when none.
std::string ProgramPath(const std::string& program) {
  if (program.find('\\') != std::string::npos || (program.size() > 1 && program[1] == ':')) {
    std::string posix;
    if (NativeFromWindowsPath(program.c_str(), &posix) != 0) return {};
    return Executable(posix) ? posix : std::string();
  }
  if (program.find('/') != std::string::npos) return Executable(program) ? program : std::string();
  const char* search = std::getenv("PATH");
  std::string paths = search ? search : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= paths.size()) {
    size_t end = paths.find(':', start);
    if (end == std::string::npos) end = paths.size();
    const std::string folder = end > start ? paths.substr(start, end - start) : ".";
    const std::string candidate = folder + "/" + program;
    if (Executable(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> args;
  std::string current;
  bool inArgument = false, quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inArgument) args.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current.push_back(c);
      inArgument = true;
    }
  }
  if (inArgument) args.push_back(current);
  return args;
}

int16_t LaunchProgram(ConstStringPtr commandLine, int16_t windowMode) {
  (void)windowMode;  // no window of the program is shown by this system
  const std::vector<std::string> args = SplitCommandLine(NativeText(commandLine));
  if (args.empty()) return -1;
  const std::string program = ProgramPath(args[0]);
  if (program.empty()) return -1;
  // Everything the children need is made before they exist: between fork
  // and exec only async-signal-safe calls are made.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  const pid_t middle = fork();
  if (middle < 0) {
    close(report[0]);
    close(report[1]);
    return -1;
  }
  if (middle == 0) {
    // The middle child starts the program and ends at once, so that the
    // program belongs to the system's reaper and never stays a zombie.
    close(report[0]);
    setsid();
    const pid_t child = fork();
    if (child == 0) {
      execve(program.c_str(), argv.data(), environ);
      const int error = errno;
      (void)!write(report[1], &error, sizeof error);
      _exit(127);
    }
    _exit(child < 0 ? 1 : 0);
  }
  close(report[1]);
  int status = 0;
  while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got;
  while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return got > 0 ? int16_t(-1) : int16_t(0);
}

int16_t OpenDocument(ConstStringPtr file, int16_t windowMode, ConstStringPtr parameters,
                     ConstStringPtr folder) {
  const std::string nativeFile = NativeText(file);
  const std::string nativeParameters = parameters ? NativeText(parameters) : std::string();
  std::string nativeFolder;
  if (folder && folder[0]) {
    nativeFolder = NativeText(folder);
  } else {
    Str255 structure;
    StructureFolder(structure);
    nativeFolder = NativeText(structure);
  }
  const intptr_t answer = win::ShellExecuteA(nullptr, nullptr, nativeFile.c_str(),
                                             nativeParameters.empty() ? nullptr : nativeParameters.c_str(),
                                             nativeFolder.c_str(), ShowStateOf(windowMode));
  const int16_t low = int16_t(answer & 0xFFFF);
  return low > 31 ? int16_t(0) : low;
}

}  // namespace qzpack
