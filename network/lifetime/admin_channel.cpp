/*
 * Answers administration commands, one text line each, over a local socket without blocking the
 * server. AdminChannelPoll looks at the sockets at most once per tick and wakes the window process
 * when one has work; ServeAdminChannel then accepts, reads, runs, writes and last removes finished
 * connections. Bytes gather in a connection's `in` until a newline completes a command,
 * RunAdminCommand makes the answer, and `out` holds what the socket has not yet taken. The
 * commands act on the same serverWindowModel and command functions as the administration window.
 * Since a command may yield, connections are found again by index or descriptor after it.
 */
#include "network/lifetime/admin_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <charconv>
#include <cstdio>
#include <sstream>
#include <vector>

#include "engine/engine.h"
#include "network/lifetime/connection_groups.h"
#include "network/lifetime/server_commands.h"
#include "network/lifetime/server_run.h"
#include "network/lifetime/server_shutdown.h"
#include "network/lifetime/server_window_model.h"
#include "network/requests/request_log.h"
#include "platform/net/local_channel.h"
#include "platform/time/clock.h"
#include "shell/shell.h"

namespace {

struct AdminConnection {
  int32_t fd = -1;
  std::string in;
  std::string out;
  bool closing = false;  // close once the answer is out
};

// An answer the peer does not read is dropped past this.
constexpr size_t kAdminOutputBytes = 1 << 20;

// -1 while the channel is closed; the serving and polling functions test this first and do nothing
// then.
int32_t AdminListener = -1;
std::string adminSocketPath;
std::vector<AdminConnection> AdminConnections;
uint32_t AdminLastPollTick = 0;

std::vector<std::string> AdminWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// True only when the whole text is one number in range: "", "+5", " 5" and "12x" all fail. "12x"
// still stores 12 in `value`, so callers must test the result before using it.
bool AdminParseNumber(const std::string& text, int32_t* value) {
  const char* last = text.data() + text.size();
  const auto parsed = std::from_chars(text.data(), last, *value);
  return parsed.ec == std::errc() && parsed.ptr == last;
}

// A Pascal string holds its length in byte 0 and up to 255 characters after it, with no terminator
// to rely on.
std::string AdminPString(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// The body must bring its own newlines. A failed command also shows serverCommandError, so -43
// gives "error: The command failed. (-43)"; the answer has to be built before another command
// overwrites that code.
std::string AdminAnswer(int16_t status, const std::string& body = std::string()) {
  std::string answer = status == kCommandDone ? "ok" : std::string("error: ") + ServerCommandText(status);
  if (status == kCommandFailed) answer += " (" + std::to_string(serverCommandError) + ")";
  answer += "\n";
  return answer + body;
}

}  // namespace

std::string AdminStatusOf(const ServerWindowModel& m, const ServerFilesPage& files) {
  char line[256];
  std::string text;
  std::snprintf(line, sizeof line, "processes %d, clients %d, cache hit %.1f%%, activity %.1f%%\n", m.countTask,
                m.countUser, m.cacheHit, m.activity);
  text += line;
  std::snprintf(line, sizeof line, "free memory %d KB, cache %d KB\n", files.freeKilobytes,
                files.cacheKilobytes);
  text += line;
  // RefreshFilesPage leaves the name empty when no database is open, so the length byte decides
  // whether the line appears.
  if (files.database[0]) {
    // These names are appended directly, not through `line`: each may be 255 characters long, so
    // two would not fit its 256 bytes.
    text += "database " + AdminPString(files.database) + ", data " + AdminPString(files.dataFile);
    if (files.logFile[0]) text += ", log " + AdminPString(files.logFile);
    text += "\n";
  }
  text += std::string("request log ") + (RequestLogIsOn() ? "on" : "off") + "\n";
  if (shutdownState.waiting) {
    if (shutdownState.timeLimited) {
      std::snprintf(line, sizeof line, "shutting down: %d:%02d left, %d users, %d processes\n",
                    shutdownState.page.minutesLeft, shutdownState.page.secondsLeft, shutdownState.page.users,
                    shutdownState.page.processes);
    } else {
      std::snprintf(line, sizeof line, "shutting down: waiting for %d users\n", shutdownState.page.users);
    }
    text += line;
  }
  for (const TaskRow& row : m.rows) text += TaskRowLine(row) + "\n";
  return text;
}

namespace {

std::string AdminStatusText() {
  RefreshTasksPage(&serverWindowModel);
  RefreshFilesPage(&serverFilesPage);
  return AdminStatusOf(serverWindowModel, serverFilesPage);
}

// "3" gives group 3 with process 0, which stands for the whole group; "3.7" gives process 7 of
// group 3. "3." is refused because the empty text after the dot is no number.
int16_t AdminDisconnect(const std::string& target) {
  const size_t dot = target.find('.');
  int32_t group = 0, process = 0;
  if (!AdminParseNumber(target.substr(0, dot), &group)) return kCommandUnknown;
  if (dot != std::string::npos && !AdminParseNumber(target.substr(dot + 1), &process)) return kCommandUnknown;
  // Group 1 is the server's own and cannot be disconnected. The upper bounds also keep both
  // int16_t casts below exact.
  if (group <= 1 || group > connectionGroupCount || process < 0 || process > 0x7FFF) return kCommandNoSuchClient;
  // The target is passed through the window's shared selection: UpdateServerMenus enables the
  // command only for a selected group above 1, and DisconnectSelected works on the same model. The
  // selection is not restored afterwards.
  serverWindowModel.selectedGroup = int16_t(group);
  serverWindowModel.selectedProcess = int16_t(process);
  return DoServerCommand(kCmdDisconnect);
}

// The scheduler stops watching before the close, since the system may give the same descriptor
// number to the next file opened. The entry stays in the list with -1, so a second call does
// nothing; removing it is the caller's part.
void AdminDrop(AdminConnection& c) {
  if (c.fd >= 0) {
    UnwatchSchedulerSocket(c.fd);
    close(c.fd);
  }
  c.fd = -1;
}

// Takes waiting connections until LocalAccept gives neither a descriptor nor a refused user.
// `refused` starts at -1 because 0 is a valid user number.
void AdminAccept() {
  for (;;) {
    int32_t fd = -1;
    int64_t refused = -1;
    const int32_t err = LocalAccept(AdminListener, &fd, &refused);
    if (refused >= 0) {
      Str255 text;
      // The text has under 60 characters and the number adds at most 20, so the count from
      // snprintf stays below 200 and fits the length byte.
      text[0] = uint8_t(std::snprintf(reinterpret_cast<char*>(text + 1), 200,
                                      "The administration channel refused a connection of user %lld.",
                                      static_cast<long long>(refused)));
      ReportServerMessage(text);
      continue;
    }
    if (err != 0 || fd < 0) return;
    // A connection over the limit is accepted, told why and closed, so its peer does not wait in
    // the queue for an answer.
    if (int32_t(AdminConnections.size()) >= kAdminConnectionLimit) {
      static const char kBusy[] = "error: too many administration AdminConnections\n\n";
      (void)!write(fd, kBusy, sizeof kBusy - 1);
      close(fd);
      continue;
    }
    WatchSchedulerSocket(fd);
    AdminConnection c;
    c.fd = fd;
    AdminConnections.push_back(std::move(c));
  }
}

void AdminRead(AdminConnection& c) {
  char buffer[1024];
  for (;;) {
    const ssize_t n = read(c.fd, buffer, sizeof buffer);
    if (n > 0) {
      c.in.append(buffer, size_t(n));
      // Past 2048 waiting bytes the reading stops for this pass, so a peer that keeps sending
      // cannot hold the loop; the rest stays in the socket.
      if (c.in.size() > 4 * kAdminLineLimit) break;
      continue;
    }
    // After the end of input a complete line already received still runs below, and its answer is
    // still sent, so a peer may send a command and then shut its sending side.
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) c.closing = true;
    break;
  }
  size_t end;
  while (!c.in.empty() && (end = c.in.find('\n')) != std::string::npos) {
    // A line over 512 bytes leaves the loop for the size check below, which is sure to hold
    // because the buffer contains that whole line.
    if (end > kAdminLineLimit) break;
    std::string line = c.in.substr(0, end);
    c.in.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The command may yield (a log switch waits for transactions): the
    // answer goes to this connection, looked up again by its descriptor.
    const int32_t fd = c.fd;
    // The added newline is the empty line that ends an answer. `c` must not be used after this
    // call, as a change to AdminConnections during a yield can leave it dangling.
    const std::string answer = RunAdminCommand(line) + "\n";
    for (AdminConnection& k : AdminConnections) {
      if (k.fd == fd) k.out += answer;
    }
    return;  // one command per pass and connection: the rest at the next
  }
  // Reached without a newline in the buffer or with an overlong line. Up to 512 bytes are kept as
  // the start of a line still to be completed.
  if (c.in.size() > kAdminLineLimit) {
    c.out += "error: line too long\n\n";
    c.in.clear();
    c.closing = true;
  }
}

void AdminWrite(AdminConnection& c) {
  while (!c.out.empty()) {
    // MSG_NOSIGNAL turns a vanished peer into an error instead of a signal that ends the process;
    // MSG_DONTWAIT keeps a slow peer from stopping the window process.
    const ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      c.out.erase(0, size_t(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    c.closing = true;
    // Output must be emptied here, because ServeAdminChannel keeps a closing connection for as
    // long as some is left.
    c.out.clear();
    break;
  }
  if (c.out.size() > kAdminOutputBytes) {
    c.out.clear();
    c.closing = true;
  }
}

bool AdminHasWork() {
  if (AdminListener < 0) return false;
  std::vector<pollfd> fds;
  fds.push_back({AdminListener, POLLIN, 0});
  for (const AdminConnection& c : AdminConnections) {
    // POLLOUT is asked for only while output waits. An idle socket is nearly always writable and
    // would otherwise count as work at each tick.
    fds.push_back({c.fd, short(c.out.empty() ? POLLIN : POLLIN | POLLOUT), 0});
    // AdminRead runs one command per pass, so more lines may wait in `in`, where poll cannot see
    // them.
    if (c.in.find('\n') != std::string::npos) return true;
  }
  return poll(fds.data(), nfds_t(fds.size()), 0) > 0;
}

}  // namespace

// Opening again first closes the old channel. The path is stored only once listening has
// succeeded, so after a failure AdminChannelPath is empty.
int32_t OpenAdminChannel(const std::string& folderGiven) {
  CloseAdminChannel();
  const std::string folder = folderGiven.empty() ? LocalChannelFolder(kAdminChannelName) : folderGiven;
  int32_t err = PrepareLocalChannelFolder(folder);
  if (err != 0) return err;
  const std::string path = folder + "/" + kAdminSocketName;
  err = LocalListen(path, &AdminListener);
  if (err != 0) return err;
  adminSocketPath = path;
  WatchSchedulerSocket(AdminListener);
  return 0;
}

// Drops the connections with any answers not yet sent. The socket file is removed only if this
// process was listening, and a call on a closed channel changes nothing.
void CloseAdminChannel() {
  for (AdminConnection& c : AdminConnections) AdminDrop(c);
  AdminConnections.clear();
  if (AdminListener >= 0) {
    UnwatchSchedulerSocket(AdminListener);
    close(AdminListener);
    unlink(adminSocketPath.c_str());
  }
  AdminListener = -1;
  adminSocketPath.clear();
}

bool AdminChannelOpen() { return AdminListener >= 0; }
const std::string& AdminChannelPath() { return adminSocketPath; }

void ServeAdminChannel() {
  if (AdminListener < 0) return;
  AdminAccept();
  for (size_t i = 0; i < AdminConnections.size(); ++i) {
    if (AdminConnections[i].fd < 0) continue;
    AdminRead(AdminConnections[i]);
    // The command run by AdminRead may have yielded and the list changed, so both index and
    // descriptor are tested again.
    if (i < AdminConnections.size() && AdminConnections[i].fd >= 0) AdminWrite(AdminConnections[i]);
  }
  // Going from the back, an erase moves only entries already visited. A closing connection stays
  // until its answer is out.
  for (size_t i = AdminConnections.size(); i-- > 0;) {
    AdminConnection& c = AdminConnections[i];
    if (c.fd >= 0 && (!c.closing || !c.out.empty())) continue;
    AdminDrop(c);
    AdminConnections.erase(AdminConnections.begin() + ptrdiff_t(i));
  }
}

void AdminChannelPoll() {
  if (AdminListener < 0 || serverWindowProcess == 0) return;
  const uint32_t now = CurrentTicks();
  // The scheduler may pass many times within one tick; only the first pass pays for the poll call.
  if (now == AdminLastPollTick) return;
  AdminLastPollTick = now;
  if (AdminHasWork()) DelayProcess(serverWindowProcess, 0);
}

// Verb and word count must both match, so "status now" falls through to "Unknown command." Words
// are case-sensitive.
std::string RunAdminCommand(const std::string& line) {
  const std::vector<std::string> w = AdminWords(line);
  if (w.empty()) return AdminAnswer(kCommandUnknown);
  const std::string& verb = w[0];
  const size_t n = w.size();
  if (verb == "status" && n == 1) return AdminAnswer(kCommandDone, AdminStatusText());
  if (verb == "shutdown" && n == 2) {
    if (w[1] == "cancel") return AdminAnswer(CancelServerShutdown());
    if (w[1] == "wait") return AdminAnswer(ConfirmServerShutdown(kShutdownWaitForClients));
    int32_t minutes = 0;
    // The range keeps the cast to int16_t exact: 40000 minutes is refused instead of wrapping to a
    // negative number.
    if (AdminParseNumber(w[1], &minutes) && minutes >= 0 && minutes <= 0x7FFF) {
      return AdminAnswer(ConfirmServerShutdown(int16_t(minutes)));
    }
    return AdminAnswer(kCommandUnknown);
  }
  if (verb == "disconnect" && n == 2) return AdminAnswer(AdminDisconnect(w[1]));
  if (verb == "requestlog" && n == 2 && (w[1] == "on" || w[1] == "off")) return AdminAnswer(SwitchRequestLog(w[1] == "on"));
  if (n == 1 && verb == "backup") return AdminAnswer(DoServerCommand(kCmdBackup));
  if (n == 1 && verb == "logbackup") return AdminAnswer(DoServerCommand(kCmdLogBackup));
  if (n == 1 && verb == "newlog") return AdminAnswer(DoServerCommand(kCmdNewLogFile));
  if (n == 1 && verb == "stoplog") return AdminAnswer(DoServerCommand(kCmdStopLogFile));
  if (verb == "web" && n == 2 && (w[1] == "start" || w[1] == "stop")) {
    return AdminAnswer(DoServerCommand(w[1] == "start" ? kCmdStartWeb : kCmdStopWeb));
  }
  // The shell's open request: the rest of the line is one path, spaces and all.
  if (verb == "open" && n >= 2) {
    // The verb is the first word, so the first "open" found is the verb itself, and n >= 2 ensures
    // that a path follows. In "open  my file " the path runs from position 6 to 12, seven
    // characters: "my file".
    const size_t start = line.find_first_not_of(" \t", line.find("open") + 4);
    const size_t end = line.find_last_not_of(" \t\r");
    const OSErr err = RequestShellOpen(line.substr(start, end + 1 - start).c_str());
    return err == 0 ? std::string("ok\n") : std::string("error: ") + ShellOpenErrorText(err) + "\n";
  }
  if (verb == "cache" && (n == 1 || (n == 2 && w[1] == "reset"))) {
    double rates[5];
    // With two words the second is "reset", so n == 2 serves as the reset flag. The call also
    // refreshes serverWindowModel, so cacheHit is read only after it.
    OpenCacheWindow(n == 2, rates);
    // The names must keep the index order of the kinds in cacheCounters, since rates[i] is printed
    // beside kKinds[i].
    static const char* const kKinds[5] = {"records", "addresses", "indexes", "directory", "other"};
    std::string body;
    char text[96];
    std::snprintf(text, sizeof text, "all %.1f%%\n", serverWindowModel.cacheHit);
    body += text;
    for (int i = 0; i < 5; ++i) {
      std::snprintf(text, sizeof text, "%s %.1f%%\n", kKinds[i], rates[i]);
      body += text;
    }
    return AdminAnswer(kCommandDone, body);
  }
  return AdminAnswer(kCommandUnknown);
}
