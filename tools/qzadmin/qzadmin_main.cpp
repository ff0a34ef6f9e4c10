// qzadmin: the administration window's menu for a server without a screen.
//
//   qzadmin [-c socket] command words...   runs one command
//   qzadmin [-c socket]                    runs a command per line of input
//
// It connects to the server's administration channel ("admin" in the folder
// $XDG_RUNTIME_DIR/qzserver, else /tmp/qzserver-<uid>; a service's is in
// /run/qzserver) and prints the
// answers; an answer starting "error:" goes to the standard error and makes
// the exit status 1. The server only lets in its own user and root; the tool
// in turn only talks to a server run by its own user or root.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/net/local_channel.h"

namespace {

// One answer: its lines up to the empty line that ends it. False when the
// server closed the channel first.
bool ReadAnswer(int fd, std::string* pending, std::string* answer) {
  answer->clear();
  for (;;) {
    const size_t end = pending->find("\n\n");
    if (end != std::string::npos) {
      *answer = pending->substr(0, end + 1);
      pending->erase(0, end + 2);
      return true;
    }
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending->append(buffer, size_t(n));
  }
}

bool SendAll(int fd, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = write(fd, text.data() + sent, text.size() - sent);
    if (n <= 0) return false;
    sent += size_t(n);
  }
  return true;
}

// Prints an answer; true when it was not an error.
bool Show(const std::string& answer) {
  if (answer.compare(0, 6, "error:") == 0) {
    std::fputs(answer.c_str(), stderr);
    return false;
  }
  // "ok" alone says nothing more than the exit status.
  const std::string body = answer.compare(0, 3, "ok\n") == 0 ? answer.substr(3) : answer;
  std::fputs(body.c_str(), stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path = LocalChannelFolder("qzserver") + "/admin";
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "-c") == 0) {
    path = argv[2];
    first = 3;
  }
  if (first < argc && (std::strcmp(argv[first], "-h") == 0 || std::strcmp(argv[first], "--help") == 0)) {
    std::puts("usage: qzadmin [-c socket] [command words...]\n"
              "commands: status | shutdown N|wait|cancel | disconnect G[.P] | requestlog on|off |\n"
              "          backup | logbackup | newlog | stoplog | web start|stop | cache [reset] |\n"
              "          open PATH");
    return 0;
  }
  int32_t fd = -1;
  int32_t err = LocalConnect(path, &fd);
  // A server installed as a service keeps its channel in its runtime folder.
  if (err != 0 && first == 1) {
    const std::string service = "/run/qzserver/admin";
    if (LocalConnect(service, &fd) == 0) {
      path = service;
      err = 0;
    }
  }
  if (err != 0) {
    std::fprintf(stderr, "qzadmin: no server answers at %s: %s\n", path.c_str(), std::strerror(err));
    return 2;
  }
  uint32_t uid = 0;
  if (LocalPeerUid(fd, &uid) != 0 || !LocalPeerAllowed(uid)) {
    std::fprintf(stderr, "qzadmin: the channel at %s belongs to another user\n", path.c_str());
    close(fd);
    return 2;
  }
  std::string pending, answer;
  bool allGood = true;
  auto run = [&](const std::string& line) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) return true;
    if (!SendAll(fd, line + "\n") || !ReadAnswer(fd, &pending, &answer)) {
      std::fprintf(stderr, "qzadmin: the server closed the channel\n");
      return false;
    }
    if (!Show(answer)) allGood = false;
    std::fflush(stdout);
    return true;
  };
  bool connected = true;
  if (first < argc) {
    std::string line;
    for (int i = first; i < argc; ++i) {
      if (i > first) line += ' ';
      line += argv[i];
    }
    connected = run(line);
  } else {
    std::string line;
    while (connected && std::getline(std::cin, line)) connected = run(line);
  }
  close(fd);
  if (!connected) return 2;
  return allGood ? 0 : 1;
}
