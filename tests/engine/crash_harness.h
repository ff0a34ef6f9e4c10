// Crash tests: a child process does durable work and acknowledges each
// answered operation through a pipe; the parent kills it with SIGKILL at a
// chosen point and keeps what was acknowledged, to check after reopening.
//
// The child inherits the test's state (sandbox, open nothing: close every
// database before a run) and ends with _exit, never returning into the test
// framework. Shared by the engine's test folders.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace crash {

// Child side: called once an operation has been answered.
inline void Acknowledge(int fd, uint32_t value) {
  uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
  ssize_t done = write(fd, bytes, sizeof bytes);
  (void)done;
}

struct KilledRun {
  std::vector<uint32_t> acknowledged;
  bool killed = false;    // false: the child finished (or failed) first
  int exitCode = -1;      // the child's exit code when it was not killed
};

// Forks; the child runs `body(fd)` and exits 0 when it returns (a failing
// child exits with its own code). The parent waits for `acksBeforeKill`
// acknowledgements, then `extraMicros` more, kills the child and collects
// every acknowledgement written before the kill.
inline KilledRun RunAndKill(const std::function<void(int)>& body, int32_t acksBeforeKill, int32_t extraMicros) {
  KilledRun run;
  int fds[2];
  if (pipe(fds) != 0) return run;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    body(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  auto readOne = [&](uint32_t* value) {
    uint8_t b[4];
    size_t got = 0;
    while (got < 4) {
      ssize_t n = read(fds[0], b + got, 4 - got);
      if (n <= 0) return false;
      got += size_t(n);
    }
    *value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
  };
  uint32_t value = 0;
  while (int32_t(run.acknowledged.size()) < acksBeforeKill && readOne(&value)) run.acknowledged.push_back(value);
  if (extraMicros > 0) usleep(useconds_t(extraMicros));
  run.killed = kill(pid, SIGKILL) == 0;
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) {
    run.killed = false;
    run.exitCode = WEXITSTATUS(status);
  }
  while (readOne(&value)) run.acknowledged.push_back(value);
  close(fds[0]);
  return run;
}

}  // namespace crash
