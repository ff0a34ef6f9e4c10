#include "shell/system/service_mode.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/config/atomic_file.h"
#include "platform/fs/volumes.h"
#include "platform/mod/modules.h"
#include "platform/svc/service_control.h"
#include "platform/testkit/sandbox.h"
#include "shell/system/service_names.h"

namespace {

int16_t shutdownPreset = -1;

class ServiceModeTest : public SandboxTest {
 protected:
  void SetUp() override {
    // The program file must be on a drive for its path to be known.
    ASSERT_EQ(0, SetDriveRoot('D', std::filesystem::read_symlink("/proc/self/exe").parent_path().string()));
    char program[512];
    ASSERT_GT(win::GetModuleFileNameA(nullptr, program, sizeof program), 0u);
    program_ = program;
    shutdownPreset = -1;
    InstallServiceShutdown([](int16_t preset) { shutdownPreset = preset; });
    unsetenv("QZ_SERVICE");
  }
  void TearDown() override {
    EndServiceMode();
    InstallServiceShutdown(nullptr);
    unsetenv("QZ_SERVICE");
  }
  FileSpec Structure(const char* name) {
    sandbox_.WriteFile(std::string("C/Bases/") + name, "");
    FileSpec spec{};
    EXPECT_EQ(SpecFromNativePath((std::string("C:\\Bases\\") + name).c_str(), &spec), 0);
    return spec;
  }
  static uint32_t State(const char* key) {
    win::SERVICE_STATUS status;
    int32_t pid = 0;
    ReadServiceStatus(key, &status, &pid);
    return status.dwCurrentState;
  }
  // The main thread's scheduler passes until the state is reached.
  static bool PumpUntil(const char* key, uint32_t state) {
    for (int32_t i = 0; i < 2000; ++i) {
      ServiceIdle();
      if (State(key) == state) return true;
      usleep(5000);
    }
    return false;
  }
  static bool Exists(const char* key) {
    win::SC_HANDLE manager = win::OpenSCManagerA(nullptr, nullptr, win::SC_MANAGER_ALL_ACCESS);
    win::SC_HANDLE service = win::OpenServiceA(manager, key, 4);
    if (service) win::CloseServiceHandle(service);
    win::CloseServiceHandle(manager);
    return service != nullptr;
  }
  std::string program_;
};

TEST_F(ServiceModeTest, SwitchWithoutAnyServiceRunsAsApplication) {
  setenv("QZ_SERVICE", "QZS C:..Bases..x.QZB", 1);
  EXPECT_EQ(StartServiceMode("QZServer -s \"C:\\Bases\\x.QZB\""), 0);
  EXPECT_FALSE(IsRunningAsService());
  EXPECT_TRUE(CanShowDialogs());
  EXPECT_TRUE(ServiceApiAvailable());
}

TEST_F(ServiceModeTest, SwitchOutsideTheServiceManagerRunsAsApplication) {
  ASSERT_TRUE(BindServiceApi());
  FileSpec base = Structure("x.QZB");
  ASSERT_TRUE(InstallAsService(&base));
  EndServiceMode();
  EXPECT_EQ(StartServiceMode("QZServer -s \"C:\\Bases\\x.QZB\""), 0);
  EXPECT_FALSE(IsRunningAsService()) << "the dispatcher fails without the manager";
}

TEST_F(ServiceModeTest, StartRunningAndStopAreReported) {
  ASSERT_TRUE(BindServiceApi());
  FileSpec base = Structure("x.QZB");
  ASSERT_TRUE(InstallAsService(&base));
  EXPECT_EQ(CountServerServices(), 1);
  EndServiceMode();  // StartServiceMode binds the functions itself
  const char* key = "QZS C:..Bases..x.QZB";
  setenv("QZ_SERVICE", key, 1);
  EXPECT_EQ(StartServiceMode("QZServer -s \"C:\\Bases\\x.QZB\""), 0);
  ASSERT_TRUE(IsRunningAsService());
  EXPECT_TRUE(CanShowDialogs()) << "installed as an interactive service";
  EXPECT_TRUE(IsInstalledAsService(&base));
  EXPECT_TRUE(InstallAsService(&base)) << "nothing to do while running as the service";
  EXPECT_FALSE(RemoveThisService(&base));
  ASSERT_TRUE(PumpUntil(key, win::SERVICE_START_PENDING));

  EXPECT_FALSE(ReportServiceRunning());
  EXPECT_EQ(State(key), win::SERVICE_RUNNING);
  // Interrogation is answered without the main thread.
  EXPECT_TRUE(PostServiceRequest(5));

  raise(SIGTERM);
  ASSERT_TRUE(PumpUntil(key, win::SERVICE_STOP_PENDING));
  EXPECT_EQ(shutdownPreset, 1) << "a stop gives the clients a minute";
  EndServiceMode();
  EXPECT_EQ(State(key), win::SERVICE_STOPPED);
  EXPECT_FALSE(ServiceApiAvailable());
}

TEST_F(ServiceModeTest, InstallReplacesStoppedServicesOfThisProgramOnly) {
  ASSERT_TRUE(BindServiceApi());
  FileSpec first = Structure("a.QZB"), second = Structure("b.QZB");
  EXPECT_FALSE(IsInstalledAsService(&first));
  EXPECT_FALSE(IsInstalledAsService(&first)) << "the answer is kept";
  ASSERT_TRUE(InstallAsService(&first));
  EXPECT_TRUE(IsInstalledAsService(&first)) << "installing forgets the kept answer";
  // Another copy of the program keeps its service.
  ASSERT_EQ(InstallService("QZS other", "QZ Server: other", "C:\\x.QZB"), 0);
  win::SC_HANDLE manager = win::OpenSCManagerA(nullptr, nullptr, win::SC_MANAGER_ALL_ACCESS);
  win::SC_HANDLE other = win::OpenServiceA(manager, "QZS other", 0xF01FF);
  ASSERT_TRUE(win::ChangeServiceConfigA(other, win::SERVICE_NO_CHANGE, win::SERVICE_NO_CHANGE,
                                        win::SERVICE_NO_CHANGE, "C:\\Elsewhere\\QZServer -s \"C:\\x.QZB\"",
                                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  win::CloseServiceHandle(other);
  win::CloseServiceHandle(manager);

  ASSERT_TRUE(InstallAsService(&second));
  EXPECT_FALSE(Exists("QZS C:..Bases..a.QZB")) << "one program file, one stopped service";
  EXPECT_TRUE(Exists("QZS C:..Bases..b.QZB"));
  EXPECT_TRUE(Exists("QZS other"));

  // A running service of this program refuses the installation.
  ReplaceFile(ServiceStatusFile("QZS C:..Bases..b.QZB"),
              "state 4\ncontrols 5\nexit 0\nspecific 0\npid " + std::to_string(getpid()) + "\n", true);
  EXPECT_EQ(InstallService("QZS C:..Bases..a.QZB", "QZ Server: a", "C:\\Bases\\a.QZB"), -2);
  unlink(ServiceStatusFile("QZS C:..Bases..b.QZB").c_str());

  EXPECT_TRUE(RemoveThisService(&second));
  EXPECT_TRUE(RemoveThisService(&second)) << "a missing service counts as removed";
  EXPECT_FALSE(IsInstalledAsService(&second));
  EXPECT_TRUE(RemoveStoppedServerServices());
  EXPECT_FALSE(Exists("QZS other"));
}

}  // namespace
