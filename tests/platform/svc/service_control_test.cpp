/*
 * Services are created, opened, queried, enumerated and deleted through a manager handle that the
 * fixture opens for each test. When QZ_SERVICE_UNIT_DIR names a folder, creating a service also
 * writes a systemd unit there, and deleting the service removes it. One test forks a child that
 * runs as a service: QZ_SERVICE names it, NOTIFY_SOCKET carries its messages back, and
 * ReadServiceStatus gives the parent its state and pid. Error codes are read right after the
 * failing call, before another call can change them.
 */
#include "platform/svc/service_control.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/config/registry.h"
#include "platform/mod/modules.h"
#include "platform/svc/service_units.h"
#include "platform/testkit/sandbox.h"

namespace {

class ServiceTest : public SandboxTest {
 protected:
  void SetUp() override { manager_ = win::OpenSCManagerA(nullptr, nullptr, win::SC_MANAGER_ALL_ACCESS); }
  void TearDown() override {
    win::CloseServiceHandle(manager_);
    // The environment belongs to the whole process, so a folder left set here would make later
    // tests write units too.
    unsetenv("QZ_SERVICE_UNIT_DIR");
  }
  // The caller owns the returned handle and has to close it. A refused service gives null, with
  // the reason in GetLastError.
  win::SC_HANDLE Create(const char* name, const char* commandLine = "C:\\QZ\\QZServer -s \"C:\\b\\x.QZB\"") {
    // The dependencies are a list ended by an empty string: the literal's explicit null and its
    // implicit one together give "Spooler" and then the end.
    return win::CreateServiceA(manager_, name, "QZ Server: x", win::SERVICE_ALL_ACCESS, 0x110, 3, 1,
                               commandLine, nullptr, nullptr, "Spooler\0", nullptr, nullptr);
  }
  // Key names of the services enumerated in `state`, sized by a first call.
  std::vector<std::string> Enumerate(uint32_t state) {
    uint32_t needed = 0, count = 0, resume = 0;
    std::vector<std::string> names;
    // With no buffer the call can only succeed when there is nothing to list, hence the count of
    // 0. Otherwise it fails with ERROR_MORE_DATA and leaves the size to allocate in needed.
    if (win::EnumServicesStatusA(manager_, win::SERVICE_WIN32, state, nullptr, 0, &needed, &count, &resume)) {
      EXPECT_EQ(count, 0u);
      return names;
    }
    EXPECT_EQ(win::GetLastError(), win::ERROR_MORE_DATA);
    std::vector<uint8_t> buffer(needed);
    auto* records = reinterpret_cast<win::ENUM_SERVICE_STATUSA*>(buffer.data());
    EXPECT_TRUE(win::EnumServicesStatusA(manager_, win::SERVICE_WIN32, state, records, needed, &needed, &count, &resume));
    // Each name is copied into a string, so the result does not depend on the buffer, which goes
    // away on return.
    for (uint32_t i = 0; i < count; ++i) names.push_back(records[i].lpServiceName);
    return names;
  }
  win::SC_HANDLE manager_ = nullptr;
};

TEST_F(ServiceTest, CreateOpenQueryAndDelete) {
  win::SC_HANDLE service = Create("QZS C:..b..x.QZB");
  ASSERT_NE(service, nullptr);
  // The same key name with other letter case counts as the same service.
  EXPECT_EQ(Create("qzs c:..B..X.qzb"), nullptr) << "key names ignore case";
  EXPECT_EQ(win::GetLastError(), win::ERROR_SERVICE_EXISTS);

  uint32_t needed = 0;
  // This sizing call has to fail: it has no buffer, and only tells in needed how many bytes the
  // real call below wants.
  EXPECT_FALSE(win::QueryServiceConfigA(service, nullptr, 0, &needed));
  EXPECT_EQ(win::GetLastError(), win::ERROR_INSUFFICIENT_BUFFER);
  std::vector<uint8_t> buffer(needed);
  auto* config = reinterpret_cast<win::QUERY_SERVICE_CONFIGA*>(buffer.data());
  ASSERT_TRUE(win::QueryServiceConfigA(service, config, needed, &needed));
  EXPECT_EQ(config->dwServiceType, 0x110u);
  EXPECT_STREQ(config->lpBinaryPathName, "C:\\QZ\\QZServer -s \"C:\\b\\x.QZB\"");
  EXPECT_STREQ(config->lpDisplayName, "QZ Server: x");
  EXPECT_STREQ(config->lpDependencies, "Spooler");

  win::SERVICE_STATUS status;
  ASSERT_TRUE(win::QueryServiceStatus(service, &status));
  EXPECT_EQ(status.dwCurrentState, win::SERVICE_STOPPED);
  // The configuration gives back the type as created, 0x110, while the status reports 0x10 for the
  // same service.
  EXPECT_EQ(status.dwServiceType, 0x10u);

  ASSERT_TRUE(win::DeleteService(service));
  // The handle is still open after the deletion, but the service behind it is gone, so a second
  // deletion reports a missing service and not a bad handle. The handle itself still has to be
  // closed.
  EXPECT_FALSE(win::DeleteService(service));
  EXPECT_EQ(win::GetLastError(), win::ERROR_SERVICE_DOES_NOT_EXIST);
  win::CloseServiceHandle(service);
  EXPECT_FALSE(win::CloseServiceHandle(service)) << "a closed handle is refused";
}

TEST_F(ServiceTest, OpenRefusesMissingAndBadNames) {
  struct Case { const char* name; uint32_t error; };
  // A well-formed name that is not found and a name that cannot be a key get different errors. The
  // backslash is refused because it separates registry keys.
  const Case cases[] = {{"QZS none", win::ERROR_SERVICE_DOES_NOT_EXIST}, {"", win::ERROR_INVALID_NAME},
                        {"a\\b", win::ERROR_INVALID_NAME}, {nullptr, win::ERROR_INVALID_NAME}};
  for (const Case& c : cases) {
    EXPECT_EQ(win::OpenServiceA(manager_, c.name, 1), nullptr);
    EXPECT_EQ(win::GetLastError(), c.error) << (c.name ? c.name : "null");
  }
  // This number was not handed out by OpenSCManagerA, so the manager handle is refused before the
  // name matters.
  EXPECT_EQ(win::OpenServiceA(reinterpret_cast<win::SC_HANDLE>(uintptr_t(999999)), "x", 1), nullptr);
  EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE);
}

TEST_F(ServiceTest, EnumerationListsServicesOnlyAndFiltersByState) {
  // The event log's key sits among the services without being one.
  win::HKEY key = 0;
  ASSERT_EQ(win::RegCreateKeyExA(win::HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\EventLog", 0,
                                 nullptr, 0, win::KEY_ALL_ACCESS, nullptr, &key, nullptr), 0);
  win::RegCloseKey(key);
  EXPECT_TRUE(Enumerate(win::SERVICE_STATE_ALL).empty());
  // Created as b then a but expected as a then b, so the order of creation does not show in the
  // list.
  win::CloseServiceHandle(Create("QZS b"));
  win::CloseServiceHandle(Create("QZS a"));
  EXPECT_EQ(Enumerate(win::SERVICE_STATE_ALL), (std::vector<std::string>{"QZS a", "QZS b"}));
  // Neither service was ever started, so both count as inactive and the active list is empty.
  EXPECT_EQ(Enumerate(win::SERVICE_INACTIVE).size(), 2u);
  EXPECT_TRUE(Enumerate(win::SERVICE_ACTIVE).empty());
}

TEST_F(ServiceTest, UnitWrittenToTheConfiguredFolderAndRemovedWithTheService) {
  setenv("QZ_SERVICE_UNIT_DIR", sandbox_.Path("units").c_str(), 1);
  // The percent sign and the backslashes in this command line are what the unit has to escape.
  win::SC_HANDLE service = Create("QZS C:..b..50%.QZB", "C:\\QZ\\QZServer -s \"C:\\b\\50%.QZB\"");
  ASSERT_NE(service, nullptr);
  std::string unit = Sandbox::ReadFile(sandbox_.Path("units/" + ServiceUnitName("QZS C:..b..50%.QZB")));
  EXPECT_NE(unit.find("Type=notify\n"), std::string::npos) << unit;
  // The program's path becomes a host path under the sandbox's C folder, since systemd has to find
  // the file. The argument stays a Windows path for the program to read, with each backslash
  // doubled and "50%" written as "50%%", because systemd would otherwise treat them as an escape
  // and a specifier.
  EXPECT_NE(unit.find("ExecStart=\"" + sandbox_.Path("C/QZ/QZServer") + "\" \"-s\" \"C:\\\\b\\\\50%%.QZB\"\n"),
            std::string::npos) << unit;
  EXPECT_NE(unit.find("\"QZ_SERVICE=QZS C:..b..50%%.QZB\""), std::string::npos) << unit;
  ASSERT_TRUE(win::DeleteService(service));
  win::CloseServiceHandle(service);
  EXPECT_TRUE(Sandbox::ReadFile(sandbox_.Path("units/" + ServiceUnitName("QZS C:..b..50%.QZB"))).empty());
}

// The unit folder is kept with the service: its removal finds the unit
// without the variable. A unit that cannot be written or removed fails the
// call and leaves the service as it was.
TEST_F(ServiceTest, UnitThatCannotBeWrittenOrRemovedFailsTheCall) {
  const std::string unitName = ServiceUnitName("QZS u");
  sandbox_.WriteFile("plain", "a file, not a folder");
  // "plain" is a file, so no folder can be made below it and the unit has nowhere to go.
  setenv("QZ_SERVICE_UNIT_DIR", sandbox_.Path("plain/units").c_str(), 1);
  EXPECT_EQ(Create("QZS u"), nullptr);
  EXPECT_EQ(win::GetLastError(), win::ERROR_CANTWRITE);
  // The failed creation left no half-made service behind.
  EXPECT_EQ(win::OpenServiceA(manager_, "QZS u", 0), nullptr);

  setenv("QZ_SERVICE_UNIT_DIR", sandbox_.Path("units").c_str(), 1);
  win::SC_HANDLE service = Create("QZS u");
  ASSERT_NE(service, nullptr);
  unsetenv("QZ_SERVICE_UNIT_DIR");
  // A folder with a file in it where the unit was: unlink refuses it.
  const std::string unit = sandbox_.Path("units/" + unitName);
  ASSERT_EQ(std::remove(unit.c_str()), 0);
  sandbox_.WriteFile("units/" + unitName + "/inside", "x");
  EXPECT_FALSE(win::DeleteService(service));
  EXPECT_EQ(win::GetLastError(), win::ERROR_CANTWRITE);
  // The service can still be opened after the failed deletion, so the deletion can be tried again.
  win::SC_HANDLE again = win::OpenServiceA(manager_, "QZS u", 0);
  EXPECT_NE(again, nullptr);
  win::CloseServiceHandle(again);

  ASSERT_EQ(std::remove((unit + "/inside").c_str()), 0);
  ASSERT_EQ(std::remove(unit.c_str()), 0);
  // An ordinary file is back at the unit's path, so the same handle that failed above now deletes
  // both the unit and the service.
  sandbox_.WriteFile("units/" + unitName, "[Unit]\n");
  EXPECT_TRUE(win::DeleteService(service));
  win::CloseServiceHandle(service);
  EXPECT_NE(access(unit.c_str(), F_OK), 0);
  EXPECT_EQ(win::OpenServiceA(manager_, "QZS u", 0), nullptr);
}

// The service's account becomes the unit's user, with a runtime folder of
// its own; the built-in account names none, and a name a unit cannot carry
// is refused.
TEST_F(ServiceTest, UnitRunsAsTheServiceAccount) {
  // valid is the expected answer of ServiceUnitText, and user tells whether the unit should name
  // the account. A newline in an account would end the User= line and start another setting, so
  // that name is refused as a whole.
  struct Case {
    const char* account;
    bool valid;
    bool user;
  } cases[] = {{"qzserver", true, true}, {"_db-2", true, true}, {"LocalSystem", true, false},
               {"", true, false},        {nullptr, true, false}, {"Root", false, false},
               {"a b", false, false},    {"x\nUser=root", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account ? c.account : "(none)");
    std::string unit;
    EXPECT_EQ(ServiceUnitText("QZS x", "x", "C:\\QZ\\QZServer -s x", &unit, c.account), c.valid);
    if (!c.valid) continue;
    // For a null or empty account the search is for "User=" alone, so it proves that the unit has
    // no such line at all.
    EXPECT_EQ(unit.find("User=" + std::string(c.account ? c.account : "")) != std::string::npos, c.user) << unit;
    // These settings go together with the user. systemd makes /run/qzserver for the account, and
    // XDG_RUNTIME_DIR=/run is the folder above it.
    EXPECT_EQ(unit.find("RuntimeDirectory=qzserver\nRuntimeDirectoryMode=0700\n") != std::string::npos, c.user);
    EXPECT_EQ(unit.find("\"XDG_RUNTIME_DIR=/run\"") != std::string::npos, c.user);
  }
  setenv("QZ_SERVICE_UNIT_DIR", sandbox_.Path("units").c_str(), 1);
  // The refusal also reaches the caller of CreateServiceA: a bad account gives
  // ERROR_INVALID_PARAMETER, unlike the ERROR_CANTWRITE of a unit that cannot be written.
  EXPECT_EQ(win::CreateServiceA(manager_, "QZS y", "y", 0xF01BF, 0x110, 3, 1, "C:\\QZ\\QZServer -s y", nullptr,
                                nullptr, nullptr, "Bad User", nullptr),
            nullptr);
  EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_PARAMETER);
  unsetenv("QZ_SERVICE_UNIT_DIR");
}

TEST_F(ServiceTest, FunctionsBindByNameFromAdvapi) {
  win::HMODULE advapi = win::LoadLibraryA("ADVAPI32.DLL");
  ASSERT_NE(advapi, nullptr);
  // The event log functions are looked up in the same library as the service functions.
  for (const char* name : {"CloseServiceHandle", "CreateServiceA", "ChangeServiceConfigA", "DeleteService",
                           "OpenSCManagerA", "OpenServiceA", "QueryServiceConfigA", "QueryServiceStatus",
                           "RegisterServiceCtrlHandlerA", "SetServiceStatus", "StartServiceCtrlDispatcherA",
                           "EnumServicesStatusA", "RegisterEventSourceA", "ReportEventA", "DeregisterEventSource"})
    EXPECT_NE(win::GetProcAddress(advapi, name), nullptr) << name;
}

TEST_F(ServiceTest, DispatcherOutsideAServiceProcessFails) {
  // The variable marks a process as started for a service, so it must be absent for the dispatcher
  // to refuse.
  unsetenv("QZ_SERVICE");
  const win::SERVICE_TABLE_ENTRYA table[] = {{"x", [](uint32_t, char**) {}}, {nullptr, nullptr}};
  EXPECT_FALSE(win::StartServiceCtrlDispatcherA(table));
  EXPECT_EQ(win::GetLastError(), win::ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
  EXPECT_EQ(win::RegisterServiceCtrlHandlerA("x", [](uint32_t) {}), 0u);
}

// The service run in the child: running at once, stopping on the stop
// control, reporting pause and continue.
win::SERVICE_STATUS_HANDLE childStatus = 0;
// Needs the handle in childStatus, so ChildMain has to register its handler before the first
// report.
void Report(uint32_t state) {
  win::SERVICE_STATUS status{win::SERVICE_WIN32_OWN_PROCESS, state, 5, 0, 0, 0, 0};
  win::SetServiceStatus(childStatus, &status);
}
void ChildHandler(uint32_t control) {
  if (control == win::SERVICE_CONTROL_STOP || control == win::SERVICE_CONTROL_SHUTDOWN) {
    Report(win::SERVICE_STOP_PENDING);
    Report(win::SERVICE_STOPPED);
  } else if (control == win::SERVICE_CONTROL_PAUSE) {
    Report(win::SERVICE_PAUSED);
  }
}
// Returns while the service is still running. The process lives on in the dispatcher until the
// handler has reported SERVICE_STOPPED.
void ChildMain(uint32_t argc, char** argv) {
  childStatus = win::RegisterServiceCtrlHandlerA(argv[0], ChildHandler);
  Report(win::SERVICE_START_PENDING);
  Report(win::SERVICE_RUNNING);
}

// Waits at most 20 seconds, so a silent child fails the test instead of hanging it. The socket
// carries datagrams, so one recv gives exactly one message. The texts in brackets match no
// expected message and show in the failure which step went wrong.
std::string Receive(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 20000) != 1) return "(nothing)";
  char buffer[128];
  ssize_t got = recv(fd, buffer, sizeof buffer, 0);
  return got > 0 ? std::string(buffer, size_t(got)) : "(error)";
}

TEST_F(ServiceTest, ServiceProcessTellsSystemdReadyThenStoppingOnSigterm) {
  std::string socketPath = sandbox_.Path("notify");
  int listener = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, because strcpy also writes the closing null into the fixed-size path.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  // Bound before the fork, so the child's first message finds the socket and waits there until the
  // parent reads it.
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  win::CloseServiceHandle(Create("QZS child"));

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Set in the child only; the parent keeps its own environment unchanged.
    setenv("NOTIFY_SOCKET", socketPath.c_str(), 1);
    setenv("QZ_SERVICE", "QZS child", 1);
    // The table calls the service "coucou", yet its status is found under "QZS child", the name
    // given by QZ_SERVICE.
    const win::SERVICE_TABLE_ENTRYA table[] = {{"coucou", ChildMain}, {nullptr, nullptr}};
    // _exit leaves out the exit handlers and the buffered output inherited from the parent, which
    // would otherwise run or be written twice.
    _exit(win::StartServiceCtrlDispatcherA(table) ? 0 : 1);
  }
  EXPECT_EQ(Receive(listener), "READY=1");
  win::SERVICE_STATUS status;
  int32_t pid = 0;
  // Read right after READY=1, so the running state and the pid have to be recorded before that
  // message is sent.
  ReadServiceStatus("QZS child", &status, &pid);
  EXPECT_EQ(status.dwCurrentState, win::SERVICE_RUNNING);
  EXPECT_EQ(pid, child);
  EXPECT_EQ(Enumerate(win::SERVICE_ACTIVE), std::vector<std::string>{"QZS child"});

  kill(child, SIGTERM);
  EXPECT_EQ(Receive(listener), "STOPPING=1");
  int exitStatus = 0;
  // Waiting for the exit first makes the state read below the final one.
  ASSERT_EQ(waitpid(child, &exitStatus, 0), child);
  EXPECT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0) << exitStatus;
  ReadServiceStatus("QZS child", &status, &pid);
  EXPECT_EQ(status.dwCurrentState, win::SERVICE_STOPPED);
  close(listener);
}

TEST_F(ServiceTest, StateOfAVanishedProcessReadsAsStopped) {
  pid_t child = fork();
  if (child == 0) _exit(0);
  // Until it is reaped, a finished child still holds its pid. After this the pid in the status
  // text belongs to no running child.
  waitpid(child, nullptr, 0);
  std::string text = "state 4\ncontrols 5\nexit 0\nspecific 0\npid " + std::to_string(child) + "\n";
  // Only the file's name is kept from ServiceStatusFile, the part after the last slash, since
  // WriteFile is given a path relative to the sandbox.
  sandbox_.WriteFile("C/Windows/services/" + ServiceStatusFile("QZS gone").substr(ServiceStatusFile("QZS gone").rfind('/') + 1), text);
  win::SERVICE_STATUS status;
  // Starts as 1, so the 0 expected below must have been written by ReadServiceStatus.
  int32_t pid = 1;
  ReadServiceStatus("QZS gone", &status, &pid);
  EXPECT_EQ(status.dwCurrentState, win::SERVICE_STOPPED);
  EXPECT_EQ(pid, 0);
}

}  // namespace
