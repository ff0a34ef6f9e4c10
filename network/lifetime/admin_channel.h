// The administration channel: the administration window's menu for a server
// without a screen. A UNIX socket ("admin" in LocalChannelFolder("qzserver"),
// the folder 0700, the socket 0600) that only the server's own user and root
// may use (the kernel's peer credentials are checked at every connection).
// The tool qzadmin speaks it.
//
// Protocol: a command is one line of text. Its answer is "ok" or
// "error: <text>", then the answer's lines, then one empty line. Commands:
//   status                       the tasks page, counters, files page
//   shutdown N | wait | cancel   N minutes for the clients, or wait for them
//   disconnect G[.P]             group G (all its connections) or process P
//   requestlog on | off
//   backup | logbackup | newlog | stoplog
//   web start | stop
//   cache [reset]                the cache window's hit rates
//   open PATH                    the shell's open request for a document (a
//                                readable regular file), as a second start
//                                makes it
// A line longer than kAdminLineLimit ends the connection.
//
// The window process serves the channel at each of its passes; the program
// calls AdminChannelPoll at each scheduler pass so that a command wakes it.
#pragma once

#include <cstdint>
#include <string>

constexpr const char* kAdminChannelName = "qzserver";
constexpr const char* kAdminSocketName = "admin";
constexpr size_t kAdminLineLimit = 512;
constexpr int32_t kAdminConnectionLimit = 8;

// Opens the channel in `folder` (LocalChannelFolder(kAdminChannelName) when
// empty); answers 0 or the errno. EADDRINUSE: another server of this user
// has the channel.
int32_t OpenAdminChannel(const std::string& folder = std::string());
void CloseAdminChannel();
bool AdminChannelOpen();
const std::string& AdminChannelPath();

void ServeAdminChannel();
void AdminChannelPoll();

struct ServerWindowModel;
struct ServerFilesPage;
// The body of the answer to `status` for that tasks page and files page (the
// command takes both afresh first): the counters, the files, the request
// log, the shutdown wait, then one line per row (TaskRowLine).
std::string AdminStatusOf(const ServerWindowModel& model, const ServerFilesPage& files);

// The answer to one command line, without the closing empty line.
std::string RunAdminCommand(const std::string& line);
