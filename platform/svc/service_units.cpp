/*
 * Turns a service's key name, command line and account into the text of a systemd unit, and writes
 * or removes that file. WriteServiceUnit builds the whole text first, through ServiceUnitText and
 * ServiceArguments, and touches the folder only when that succeeded. RemoveServiceUnit derives the
 * same file name from the key name through ServiceUnitName, so no record of the name is needed
 * here.
 */
#include "platform/svc/service_units.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/config/atomic_file.h"
#include "platform/config/windows_folder.h"
#include "platform/fs/volumes.h"
#include "platform/text/charsets.h"

namespace {

// systemd reads C escapes inside quotes and expands "%" and "$".
std::string Quoted(const std::string& text) {
  // Backslash and double quote get a backslash in front, percent and dollar are doubled: C:\a%b
  // comes out as "C:\\a%%b".
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out.push_back('\\');
    if (c == '%') out.push_back('%');
    if (c == '$') out.push_back('$');
    out.push_back(c);
  }
  return out + "\"";
}

std::string PlainValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '%') out.push_back('%');
    // The value is unquoted and ends with its line, so a newline or other control character
    // becomes '?' and cannot begin another setting. The cast keeps UTF-8 bytes from 0x80 up, which
    // a signed char would make negative.
    out.push_back(uint8_t(c) < 0x20 ? '?' : c);
  }
  return out;
}

}  // namespace

bool ServiceArguments(const char* commandLine, std::vector<std::string>* arguments) {
  arguments->clear();
  const char* p = commandLine ? commandLine : "";
  while (*p) {
    while (*p == ' ') ++p;
    if (!*p) break;
    std::string argument;
    bool quoted = false;
    // A quote only flips the state and is dropped, so "C:\My App\s.exe" -n "a b" gives three
    // arguments and a bare "" gives an empty one. A backslash is a plain character here and does
    // not escape a quote.
    for (; *p && (quoted || *p != ' '); ++p) {
      if (*p == '"')
        quoted = !quoted;
      else
        argument.push_back(*p);
    }
    arguments->push_back(argument);
  }
  if (arguments->empty() || arguments->front().empty()) return false;
  if (arguments->front().front() == '/') return true;
  std::string program;
  // On failure the split texts stay in *arguments, so callers must go by the result, not by the
  // list.
  if (NativeFromWindowsPath(arguments->front().c_str(), &program) != 0) return false;
  arguments->front() = program;
  return true;
}

uint64_t ServiceNameHash(const char* serviceName) {
  uint64_t hash = 1469598103934665603ull;
  // Folding first gives "Abc" and "ABC" one hash. Unit names come from it, so changing the folding
  // or the constants would keep RemoveServiceUnit from finding units already written.
  for (const char* c = serviceName; *c; ++c) hash = (hash ^ FoldAnsiCase(uint8_t(*c))) * 1099511628211ull;
  return hash;
}

std::string ServiceUnitName(const char* serviceName) {
  uint64_t hash = ServiceNameHash(serviceName);
  char name[64];
  std::snprintf(name, sizeof name, "qzserver-%016llx.service", static_cast<unsigned long long>(hash));
  return name;
}

bool ValidServiceUser(const char* name) {
  if (name == nullptr || !((*name >= 'a' && *name <= 'z') || *name == '_')) return false;
  size_t length = 0;
  for (const char* c = name; *c; ++c, ++length) {
    const bool ok = (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == '_' || *c == '-';
    // length counts the characters before this one, so 32 pass and the 33rd is refused.
    if (!ok || length >= 32) return false;
  }
  return true;
}

bool AccountIsUser(const char* account) {
  return account != nullptr && *account != 0 && std::strcmp(account, "LocalSystem") != 0;
}

bool ServiceUnitText(const char* serviceName, const char* displayName, const char* commandLine,
                     std::string* text, const char* account) {
  std::vector<std::string> arguments;
  if (!ServiceArguments(commandLine, &arguments)) return false;
  std::string user;
  if (AccountIsUser(account)) {
    if (!ValidServiceUser(account)) return false;
    // The server runs unprivileged; its administration channel lies in a
    // runtime folder only that user can enter.
    user = std::string("User=") + account + "\nRuntimeDirectory=qzserver\nRuntimeDirectoryMode=0700\n";
  }
  std::string exec = Quoted(AnsiToUtf8(arguments[0]));
  for (size_t i = 1; i < arguments.size(); ++i) {
    exec += ' ';
    exec += Quoted(AnsiToUtf8(arguments[i]));
  }
  *text = "[Unit]\nDescription=" + PlainValue(AnsiToUtf8(displayName ? displayName : serviceName)) +
          "\nAfter=network.target\n\n[Service]\nType=notify\nNotifyAccess=main\n" + user +
          "Environment=" + Quoted("QZ_SERVICE=" + AnsiToUtf8(serviceName)) + " " +
          Quoted("QZ_WINDIR=" + WindowsFolder()) + (user.empty() ? "" : " \"XDG_RUNTIME_DIR=/run\"") +
          "\nExecStart=" + exec +
          // The clients get a minute to leave when the service stops.
          "\nKillSignal=SIGTERM\nTimeoutStopSec=90\n\n[Install]\nWantedBy=multi-user.target\n";
  return true;
}

bool WriteServiceUnit(const std::string& posixFolder, const char* serviceName,
                      const char* displayName, const char* commandLine, const char* account) {
  std::string text;
  return ServiceUnitText(serviceName, displayName, commandLine, &text, account) &&
         ReplaceFile(posixFolder + "/" + ServiceUnitName(serviceName), text, true);
}

bool RemoveServiceUnit(const std::string& posixFolder, const char* serviceName) {
  // A file that is already gone answers false too.
  return unlink((posixFolder + "/" + ServiceUnitName(serviceName)).c_str()) == 0;
}

std::string ConfiguredUnitFolder() {
  const char* folder = std::getenv("QZ_SERVICE_UNIT_DIR");
  return folder ? std::string(folder) : std::string();
}
