// Two linked pseudo-terminals (socat) standing for a serial line: the
// server's end is port 5 (the "Serial ports" entry of the INI file), and a
// python3-serial script at the far end records what arrives until the line
// is quiet, then echoes it back. Both programs are this test's children,
// stopped by their process ids.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/config/profiles.h"
#include "platform/testkit/sandbox.h"
#include "shell/start/program_start.h"

namespace pty_link {

inline const char kEchoScript[] = R"(import serial, sys, time
port = serial.Serial(sys.argv[1], 9600, timeout=0.1)
open(sys.argv[3], 'w').close()
data = b''
last = time.time()
deadline = last + 10
while time.time() < deadline:
    chunk = port.read(4096)
    if chunk:
        data += chunk
        last = time.time()
    elif data and time.time() - last > 0.4:
        break
with open(sys.argv[2], 'wb') as out:
    out.write(data)
port.write(data)
port.flush()
time.sleep(2)
)";

inline pid_t Spawn(const std::vector<std::string>& argv) {
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    execvp(args[0], args.data());
    _exit(127);
  }
  return child;
}

inline void Stop(pid_t child) {
  if (child <= 0) return;
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
}

inline bool WaitFor(const std::string& path) {
  for (int i = 0; i < 100; ++i) {
    if (std::filesystem::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// 9600 bits per second, 8 data bits, no parity, one stop bit.
constexpr int32_t kPort5Selector = 105;
constexpr int32_t kLineWord = 10 + 3072 + 16384;

class Link {
 public:
  ~Link() {
    Stop(echo_);
    Stop(socat_);
  }
  // Makes the terminals and names the server's end as port 5.
  bool Start(const Sandbox& sandbox) {
    folder_ = sandbox.Path("pty");
    std::filesystem::create_directories(folder_);
    socat_ = Spawn({"socat", "pty,raw,echo=0,link=" + folder_ + "/server", "pty,raw,echo=0,link=" + folder_ + "/far"});
    if (!WaitFor(folder_ + "/server") || !WaitFor(folder_ + "/far")) return false;
    return win::WritePrivateProfileStringA("Serial ports", "COM5", (folder_ + "/server").c_str(), kAppIniFile) != 0;
  }
  bool StartEcho(const Sandbox& sandbox) {
    sandbox.WriteFile("echo.py", kEchoScript);
    // Debian's interpreter, where python3-serial is installed.
    echo_ = Spawn({"/usr/bin/python3", sandbox.Path("echo.py"), folder_ + "/far", folder_ + "/got", folder_ + "/ready"});
    return WaitFor(folder_ + "/ready");
  }
  // What the far end received.
  std::string Received() const { return Sandbox::ReadFile(folder_ + "/got"); }

 private:
  std::string folder_;
  pid_t socat_ = 0;
  pid_t echo_ = 0;
};

}  // namespace pty_link
