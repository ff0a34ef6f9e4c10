// chromium headless as the visitor's browser, driven over its debugging pipe
// (fd 3 in, fd 4 out, messages ended by a zero byte). Every wait runs the
// given pass so the in-process server serves the browser meanwhile. The
// profile lives in the test's sandbox and no host but the loopback resolves.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

class HeadlessChromium {
 public:
  HeadlessChromium() = default;
  HeadlessChromium(const HeadlessChromium&) = delete;
  HeadlessChromium& operator=(const HeadlessChromium&) = delete;
  ~HeadlessChromium() { Stop(); }

  // Starts chromium and waits for its first answer; false with the reason
  // when it cannot start at all.
  bool Start(const std::string& profile, std::function<void()> pass, int32_t passes, std::string* why) {
    pass_ = std::move(pass);
    int toChrome[2], fromChrome[2];
    if (pipe(toChrome) != 0 || pipe(fromChrome) != 0) {
      *why = "no pipes";
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChrome[0], 3);
    posix_spawn_file_actions_adddup2(&actions, fromChrome[1], 4);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words = {"chromium",
                                      "--headless",
                                      "--no-sandbox",
                                      "--disable-gpu",
                                      "--remote-debugging-pipe",
                                      "--user-data-dir=" + profile,
                                      "--no-first-run",
                                      "--no-default-browser-check",
                                      "--disable-extensions",
                                      "--disable-background-networking",
                                      "--disable-component-update",
                                      "--disable-sync",
                                      "--disable-default-apps",
                                      "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
                                      "about:blank"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // Its home, configuration and cache are the profile's too; its own
    // process group, so that its helpers end with it.
    std::vector<std::string> settings = {"HOME=" + profile, "XDG_CONFIG_HOME=" + profile, "XDG_CACHE_HOME=" + profile};
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
          entry.rfind("XDG_CACHE_HOME=", 0) != 0)
        settings.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : settings) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int spawned = posix_spawnp(&pid_, "chromium", &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(toChrome[0]);
    close(fromChrome[1]);
    toFd_ = toChrome[1];
    fromFd_ = fromChrome[0];
    fcntl(fromFd_, F_SETFL, fcntl(fromFd_, F_GETFL) | O_NONBLOCK);
    if (spawned != 0) {
      pid_ = 0;
      *why = "chromium could not be run";
      return false;
    }
    std::string reply;
    if (!Call("Browser.getVersion", "{}", "", &reply, passes)) {
      *why = "chromium did not answer on its debugging pipe";
      return false;
    }
    return true;
  }

  // Asks chromium to close, then ends its process group.
  void Stop() {
    if (pid_ > 0 && toFd_ >= 0) {
      static const char close[] = "{\"id\":0,\"method\":\"Browser.close\"}";
      if (write(toFd_, close, sizeof close) == ssize_t(sizeof close)) {
        for (int i = 0; i < 200 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) usleep(10000);
      }
    }
    if (toFd_ >= 0) ::close(toFd_);
    if (fromFd_ >= 0) ::close(fromFd_);
    toFd_ = fromFd_ = -1;
    if (pid_ > 0) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
  }

  // One command; true with its whole answer once it came.
  bool Call(const std::string& method, const std::string& params, const std::string& session, std::string* reply,
            int32_t passes = 20000) {
    const int id = nextId_++;
    std::string message = "{\"id\":" + std::to_string(id) + ",\"method\":\"" + method + "\",\"params\":" + params;
    if (!session.empty()) message += ",\"sessionId\":\"" + session + "\"";
    message += "}";
    message.push_back('\0');
    if (write(toFd_, message.data(), message.size()) != ssize_t(message.size())) return false;
    const std::string prefix = "{\"id\":" + std::to_string(id) + ",";
    for (int32_t i = 0; i < passes; ++i) {
      Collect();
      for (auto it = messages_.begin(); it != messages_.end(); ++it) {
        if (it->rfind(prefix, 0) != 0) continue;
        *reply = *it;
        messages_.erase(it);
        return reply->find("\"error\":") == std::string::npos || reply->find("\"result\":") != std::string::npos;
      }
      pass_();
    }
    return false;
  }

  // A page of its own browser context (cookies and cache apart); answers
  // its session id, empty when it failed.
  std::string NewPage() {
    std::string reply;
    if (!Call("Target.createBrowserContext", "{}", "", &reply)) return "";
    const std::string context = Field(reply, "browserContextId");
    if (!Call("Target.createTarget", "{\"url\":\"about:blank\",\"browserContextId\":\"" + context + "\"}", "", &reply))
      return "";
    const std::string target = Field(reply, "targetId");
    if (!Call("Target.attachToTarget", "{\"targetId\":\"" + target + "\",\"flatten\":true}", "", &reply)) return "";
    return Field(reply, "sessionId");
  }

  bool Navigate(const std::string& session, const std::string& url) {
    std::string reply;
    return Call("Page.navigate", "{\"url\":\"" + url + "\"}", session, &reply);
  }

  // The page script's value as text ("<no value>" when it threw or gave none).
  std::string Evaluate(const std::string& session, const std::string& expression) {
    std::string reply;
    if (!Call("Runtime.evaluate", "{\"expression\":" + Quoted(expression) + ",\"returnByValue\":true}", session,
              &reply))
      return "<no answer>";
    if (reply.find("\"exceptionDetails\"") != std::string::npos) return "<no value>";
    const std::string value = Field(reply, "value");
    return value;
  }

  // Evaluates until the script answers `wanted` (or the passes run out);
  // answers the last value.
  std::string EvaluateUntil(const std::string& session, const std::string& expression,
                            const std::function<bool(const std::string&)>& wanted, int32_t tries = 1500) {
    std::string value;
    for (int32_t i = 0; i < tries; ++i) {
      value = Evaluate(session, expression);
      if (wanted(value)) return value;
      for (int k = 0; k < 20; ++k) pass_();
    }
    return value;
  }

  // A text as a JSON string.
  static std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += c;
      } else if (uint8_t(c) < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(uint8_t(c)));
        out += escaped;
      } else {
        out += c;
      }
    }
    return out + "\"";
  }

  // The first string member of that name in a message, unescaped.
  static std::string Field(const std::string& message, const std::string& name) {
    const std::string key = "\"" + name + "\":\"";
    size_t at = message.find(key);
    if (at == std::string::npos) return "";
    std::string out;
    for (at += key.size(); at < message.size() && message[at] != '"'; ++at) {
      if (message[at] != '\\' || at + 1 >= message.size()) {
        out += message[at];
        continue;
      }
      const char e = message[++at];
      if (e == 'n') out += '\n';
      else if (e == 'r') out += '\r';
      else if (e == 't') out += '\t';
      else if (e == 'u' && at + 4 < message.size()) {
        const unsigned code = unsigned(std::stoul(message.substr(at + 1, 4), nullptr, 16));
        out += code < 0x80 ? char(code) : '?';
        at += 4;
      } else out += e;
    }
    return out;
  }

 private:
  void Collect() {
    char chunk[65536];
    for (;;) {
      const ssize_t n = read(fromFd_, chunk, sizeof chunk);
      if (n <= 0) break;
      pending_.append(chunk, size_t(n));
    }
    for (size_t end; (end = pending_.find('\0')) != std::string::npos;) {
      std::string message = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      // Events are not waited for.
      if (message.rfind("{\"id\":", 0) == 0) messages_.push_back(std::move(message));
    }
  }

  std::function<void()> pass_;
  pid_t pid_ = 0;
  int toFd_ = -1;
  int fromFd_ = -1;
  int nextId_ = 1;
  std::string pending_;
  std::deque<std::string> messages_;
};
