// The service tool: the command-line face of the service table (README.md).
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/config/profiles.h"
#include "platform/fs/volumes.h"
#include "platform/fs/win_files.h"
#include "platform/svc/service_control.h"
#include "platform/svc/service_units.h"
#include "shell/shell.h"

namespace {

const char* StateName(uint32_t state) {
  // The state number is the index, so 4 gives "running" and the order of the names is fixed; 8 and
  // above fall back to "unknown".
  static const char* const names[] = {"unknown", "stopped", "start pending", "stop pending",
                                      "running", "continue pending", "pause pending", "paused"};
  return state < 8 ? names[state] : "unknown";
}

// A POSIX path of a mapped drive becomes its Windows path.
std::string WindowsPath(const char* path) {
  std::string windows;
  if (path[0] == '/' && WindowsFromNativePath(path, &windows) == 0) return windows;
  return path;
}

// The argument may be a service name already or the path of a structure, so a service can be named
// by the same path that install was given. A path too long for a name ends the program here with
// status 2, so callers get a usable key and need no check.
std::string KeyName(const char* argument) {
  if (IsServerServiceName(argument)) return argument;
  std::string key;
  if (!MakeServiceKeyName(WindowsPath(argument), &key)) {
    std::fprintf(stderr, "qzsvc: the path is too long for a service name\n");
    std::exit(2);
  }
  return key;
}

int Fail(const char* what) {
  std::fprintf(stderr, "qzsvc: %s failed (error %u)\n", what, win::GetLastError());
  return 1;
}

// The stored configuration of a service, or null (the caller frees it).
std::vector<uint8_t> Config(win::SC_HANDLE manager, const std::string& key) {
  std::vector<uint8_t> buffer;
  win::SC_HANDLE service = win::OpenServiceA(manager, key.c_str(), 1);
  uint32_t needed = 0;
  // The first query has no buffer and is expected to fail while it sets the size needed; the
  // second fills a buffer of that size. An empty vector therefore tells the caller that the
  // service could not be opened or read.
  if (service && !win::QueryServiceConfigA(service, nullptr, 0, &needed) && needed > 0) {
    buffer.resize(needed);
    if (!win::QueryServiceConfigA(service, reinterpret_cast<win::QUERY_SERVICE_CONFIGA*>(buffer.data()),
                                  needed, &needed))
      buffer.clear();
  }
  if (service) win::CloseServiceHandle(service);
  return buffer;
}

// The account the service runs as: "ServiceUser" of section "QZServer" of
// "QZ.INI", by default a system user of its own.
std::string ServiceUserSetting() {
  char name[64] = {};
  win::GetPrivateProfileStringA("QZServer", "ServiceUser", "qzserver", name, sizeof name, kAppIniFile);
  return name;
}

// Runs a program found through PATH and waits for it. The arguments reach it without a shell, so
// nothing in them is split or expanded. The answer is its exit status, or -1 when it could not be
// spawned or did not exit normally.
int RunQuietly(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The service's user exists (made as a system user without a login when
// missing, which needs root), and owns the structure's folder and the files
// in it, so that the server can write its data, logs and journals there.
bool PrepareServiceUser(const std::string& user, const std::string& structure) {
  if (!AccountIsUser(user.c_str())) return true;
  if (!ValidServiceUser(user.c_str())) {
    std::fprintf(stderr, "qzsvc: \"%s\" is not a valid user name (setting ServiceUser)\n", user.c_str());
    return false;
  }
  if (getpwnam(user.c_str()) == nullptr) {
    if (geteuid() != 0) {
      std::fprintf(stderr, "qzsvc: the user %s does not exist; install as root to have it made\n", user.c_str());
      return false;
    }
    // An exit status of 0 from useradd is not enough: getpwnam must find the new user too, because
    // the code below takes the owner's ids from that entry.
    if (RunQuietly({"useradd", "--system", "--user-group", "--no-create-home", "--home-dir", "/nonexistent",
                    "--shell", "/usr/sbin/nologin", user}) != 0 ||
        getpwnam(user.c_str()) == nullptr) {
      std::fprintf(stderr, "qzsvc: the user %s could not be made\n", user.c_str());
      return false;
    }
    std::printf("made the system user %s\n", user.c_str());
  }
  const passwd* account = getpwnam(user.c_str());
  std::string posix;
  if (geteuid() != 0 || NativeFromWindowsPath(structure.c_str(), &posix) != 0) return true;
  const std::string folder = posix.substr(0, posix.rfind('/'));
  // Never a system folder: only a folder of its own is handed over.
  if (folder.empty() || folder == "/" || folder == "/tmp" || folder == "/usr" || folder == "/etc") return true;
  std::error_code error;
  lchown(folder.c_str(), account->pw_uid, account->pw_gid);
  // Subfolders and what they hold keep their owner. lchown acts on a symbolic link itself, so the
  // file a link points to is not handed over through it. If the folder cannot be opened, the
  // iterator starts at its end and the loop does nothing.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file(error)) lchown(entry.path().c_str(), account->pw_uid, account->pw_gid);
  }
  return true;
}

// As root, the daemon drops to the service's user before it runs.
bool BecomeServiceUser(const char* accountName) {
  if (geteuid() != 0 || !AccountIsUser(accountName)) return true;
  const passwd* account = getpwnam(accountName);
  // The order matters: the supplementary groups and the group id can only be set while the process
  // is still root, so setuid comes last. The chain stops at the first step that fails.
  return account != nullptr && initgroups(account->pw_name, account->pw_gid) == 0 &&
         setgid(account->pw_gid) == 0 && setuid(account->pw_uid) == 0;
}

// Double fork: the service runs in a session of its own, detached from us.
int StartDaemon(const std::string& key, const char* commandLine, const char* account) {
  std::vector<std::string> arguments;
  if (!ServiceArguments(commandLine, &arguments)) {
    std::fprintf(stderr, "qzsvc: the service's program is on no drive\n");
    return 1;
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // This pipe carries a start error back to the parent. O_CLOEXEC closes the write end when execv
  // succeeds, so the parent then reads end-of-file; when execv or the change of user fails, the
  // child writes its error number instead.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return Fail("pipe");
  pid_t first = fork();
  if (first < 0) return Fail("fork");
  // The first child leaves at once, so the parent can reap it without waiting for the service, and
  // the grandchild is adopted by another process. Not being the leader of the new session, the
  // grandchild cannot pick up a controlling terminal by opening one.
  if (first == 0) {
    setsid();
    if (fork() != 0) _exit(0);
    setenv("QZ_SERVICE", key.c_str(), 1);
    if (!BecomeServiceUser(account)) {
      // getpwnam may leave errno at 0 when the account is simply absent; EPERM then stands in, so
      // that the parent has an error to print.
      const int error = errno ? errno : EPERM;
      (void)!write(report[1], &error, sizeof error);
      _exit(127);
    }
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execv(arguments[0].c_str(), argv.data());
    int error = errno;
    (void)!write(report[1], &error, sizeof error);
    _exit(127);
  }
  // The parent has to close its own copy of the write end before reading. With that copy open,
  // read would not see end-of-file after a successful execv and would wait forever.
  close(report[1]);
  waitpid(first, nullptr, 0);
  int error = 0;
  bool failed = read(report[0], &error, sizeof error) == ssize_t(sizeof error);
  close(report[0]);
  if (failed) {
    std::fprintf(stderr, "qzsvc: cannot run %s: %s\n", arguments[0].c_str(), std::strerror(error));
    return 1;
  }
  std::printf("started %s\n", key.c_str());
  return 0;
}

// Sends the signal without waiting for its effect, so a status asked for right afterwards may
// still show the old state. A process id of 0 has to be turned away first, because kill would take
// it as the caller's own process group.
int Signal(const std::string& key, int signal) {
  win::SERVICE_STATUS status;
  int32_t pid = 0;
  ReadServiceStatus(key.c_str(), &status, &pid);
  if (pid == 0) {
    std::fprintf(stderr, "qzsvc: %s is not running\n", key.c_str());
    return 1;
  }
  return kill(pid, signal) == 0 ? 0 : Fail("kill");
}

int Usage() {
  std::fprintf(stderr,
               "usage: qzsvc install <program> <structure> [--unit-dir DIR] | remove <service> | list |\n"
               "       start | stop | shutdown | pause | continue | status <service> | unit <service> <dir>\n");
  return 2;
}

}  // namespace

// The commands are ordered by what they need: list uses only the manager, install a program and a
// structure, remove just the key. Those after them work from the stored configuration, so a
// service that cannot be read fails before its command is looked at.
int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string command = argv[1];
  win::SC_HANDLE manager = win::OpenSCManagerA(nullptr, nullptr, win::SC_MANAGER_ALL_ACCESS);
  if (command == "list") {
    uint32_t needed = 0, count = 0, resume = 0;
    win::EnumServicesStatusA(manager, win::SERVICE_WIN32, win::SERVICE_STATE_ALL, nullptr, 0, &needed, &count, &resume);
    if (needed == 0) return 0;
    std::vector<uint8_t> buffer(needed);
    auto* records = reinterpret_cast<win::ENUM_SERVICE_STATUSA*>(buffer.data());
    if (!win::EnumServicesStatusA(manager, win::SERVICE_WIN32, win::SERVICE_STATE_ALL, records, needed, &needed,
                                  &count, &resume))
      return Fail("listing");
    for (uint32_t i = 0; i < count; ++i)
      if (IsServerServiceName(records[i].lpServiceName))
        std::printf("%s\t%s\t%s\n", records[i].lpServiceName, StateName(records[i].ServiceStatus.dwCurrentState),
                    records[i].lpDisplayName);
    return 0;
  }
  if (command == "install" && argc >= 4) {
    if (argc == 6 && std::strcmp(argv[4], "--unit-dir") == 0) setenv("QZ_SERVICE_UNIT_DIR", argv[5], 1);
    else if (argc != 4) return Usage();
    std::string structure = WindowsPath(argv[3]), key, display;
    // Both names come from the structure's path alone, so installing the same structure again with
    // another program asks for the same key.
    if (!MakeServiceKeyName(structure, &key) || !MakeServiceName(structure, &display)) return Fail("naming");
    std::string line = ServiceCommandLine(WindowsPath(argv[2]), structure);
    const std::string user = ServiceUserSetting();
    if (!PrepareServiceUser(user, structure)) return 1;
    // The dependency list is a row of strings closed by an empty one; the written \0 and the
    // literal's own terminator supply the two nulls.
    win::SC_HANDLE service = win::CreateServiceA(manager, key.c_str(), display.c_str(), 0xF01BF, 0x110, 3, 1,
                                                 line.c_str(), nullptr, nullptr, "Spooler\0", user.c_str(), nullptr);
    if (!service)
      return win::GetLastError() == win::ERROR_CANTWRITE ? Fail("writing the systemd unit") : Fail("install");
    win::CloseServiceHandle(service);
    std::printf("installed %s\n", key.c_str());
    return 0;
  }
  if (argc < 3) return Usage();
  std::string key = KeyName(argv[2]);
  if (command == "remove") {
    win::SC_HANDLE service = win::OpenServiceA(manager, key.c_str(), 0x10000);
    if (!service) return Fail("remove");
    if (!win::DeleteService(service))
      return win::GetLastError() == win::ERROR_CANTWRITE ? Fail("removing the systemd unit") : Fail("remove");
    win::CloseServiceHandle(service);
    return 0;
  }
  std::vector<uint8_t> config = Config(manager, key);
  if (config.empty()) return Fail("reading the service");
  // This is a view into the bytes of `config`, so the vector must outlive it and must not be
  // resized meanwhile.
  auto* stored = reinterpret_cast<win::QUERY_SERVICE_CONFIGA*>(config.data());
  if (command == "status") {
    win::SERVICE_STATUS status;
    int32_t pid = 0;
    ReadServiceStatus(key.c_str(), &status, &pid);
    std::printf("%s\t%s\tpid %d\n", key.c_str(), StateName(status.dwCurrentState), pid);
    return 0;
  }
  if (command == "start") {
    win::SERVICE_STATUS status;
    int32_t pid = 0;
    // The process id decides here, not the state, so a service that is still stopping and has a
    // process is not started a second time.
    ReadServiceStatus(key.c_str(), &status, &pid);
    if (pid != 0) {
      std::fprintf(stderr, "qzsvc: %s already runs (pid %d)\n", key.c_str(), pid);
      return 1;
    }
    return StartDaemon(key, stored->lpBinaryPathName, stored->lpServiceStartName);
  }
  if (command == "stop") return Signal(key, SIGTERM);
  if (command == "shutdown") return Signal(key, SIGPWR);
  if (command == "pause") return Signal(key, SIGUSR1);
  if (command == "continue") return Signal(key, SIGUSR2);
  if (command == "unit" && argc == 4) {
    if (!WriteServiceUnit(argv[3], key.c_str(), stored->lpDisplayName, stored->lpBinaryPathName,
                          stored->lpServiceStartName))
      return Fail("writing the unit");
    std::printf("%s/%s\n", argv[3], ServiceUnitName(key.c_str()).c_str());
    return 0;
  }
  return Usage();
}
