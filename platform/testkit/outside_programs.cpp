/*
 * Tells tests whether an outside tool can be used, as a text that is empty on success and
 * otherwise holds the reason and the package to install. Programs are only looked for on disk,
 * while Python modules are tried by really importing them.
 */
#include "platform/testkit/outside_programs.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/testkit/program_output.h"

namespace testkit {

namespace {

bool Runnable(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

// The shell's lookup: a name with a slash is taken as it is, any other is
// searched in PATH's folders (an empty entry is the working folder).
bool Found(const std::string& program) {
  if (program.find('/') != std::string::npos) return Runnable(program);
  const char* path = std::getenv("PATH");
  const std::string folders = path ? path : "/usr/bin:/bin";
  // "/a::/b" tries /a, then the working folder for the empty entry, then /b; the last entry is
  // tried before the search gives up.
  for (size_t from = 0;;) {
    const size_t end = folders.find(':', from);
    const std::string folder = folders.substr(from, end == std::string::npos ? std::string::npos : end - from);
    if (Runnable((folder.empty() ? "." : folder) + "/" + program)) return true;
    if (end == std::string::npos) return false;
    from = end + 1;
  }
}

std::string Install(const std::string& package) {
  return " (install the Debian package " + package + ": apt-get install " + package + ")";
}

}  // namespace

bool UnderCi() {
  const char* ci = std::getenv("CI");
  return ci && *ci && std::strcmp(ci, "false") != 0 && std::strcmp(ci, "0") != 0;
}

std::string MissingProgram(const std::string& program, const std::string& package) {
  return Found(program) ? std::string() : program + " is not installed" + Install(package);
}

std::string MissingPythonModules(const std::string& modules, const std::string& package) {
  // Checked first, so a missing interpreter is reported as such and not as a failed import.
  if (!Found("/usr/bin/python3")) return MissingProgram("/usr/bin/python3", "python3");
  int status = 0;
  // Error output is folded into the result, so the reason Python gives ends up in the message.
  const std::string out = RunProgram("/usr/bin/python3 -c 'import " + modules + "' 2>&1", &status);
  if (status == 0) return std::string();
  return "python3 cannot import " + modules + Install(package) + (out.empty() ? "" : ": " + out);
}

}  // namespace testkit
