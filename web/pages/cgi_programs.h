// CGI programs: a "/cgi-bin/" URL runs a program of the web folder's
// "cgi-bin" folder as a child process (CGI/1.1), and its output becomes the
// reply.
//
// Contract:
// - Only a regular file inside the web folder's cgi-bin folder runs: the name
//   is resolved by the web folder's path resolver (no symbolic link, no way
//   out of the folder), and the very file it opened is the one executed
//   (through its descriptor), so nothing can be swapped in between.
// - Programs run with an argument vector, never through a shell; ".pl" and
//   ".cgi" scripts run under "perl" found on PATH. The child gets an empty
//   environment but PATH and the CGI variables, its own process group, and
//   stdin, stdout and stderr on pipes; the body is written while the output
//   is read, so neither side can block the other.
// - The web connection's process polls the child and yields between polls.
//   After kCgiTimeoutSeconds the whole process group is killed and reaped
//   and the request gets 504; output beyond kCgiOutputMax is refused (502).
// - ISAPI extensions (Windows libraries, ".dll") cannot run here: their URLs
//   get 403, as kind 2048 does.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/types.h"

constexpr int32_t kCgiTimeoutSeconds = 30;
constexpr int32_t kCgiOutputMax = 64 << 20;

struct CgiRequest {
  Handle rawRequest;     // the request bytes as received (not owned)
  Handle formData;       // Query (not owned)
  Handle boundary;       // not owned
  char method[32];
  std::string url;        // as it stood in the request line
  std::string queryString;
  std::string pathInfo;
  std::string scriptName;
  std::string serverSoftware;
  std::string localAddress;
  uint16_t serverPort;
  std::string remoteAddress;
  uint32_t remoteAddressNumber;
  std::string user;       // empty when the request carried none
  bool hasUser;
  bool secure;
  std::string webFolder;  // native path of the web folder, for PATH_TRANSLATED
};

// The variables, newest first (a new one goes in front).
class CgiVariables {
 public:
  void Add(const std::string& name, const std::string& value) { list_.insert(list_.begin(), {name, value}); }
  // The first (newest) of that name, case ignored; null when none.
  const std::string* FindCgiVariable(const std::string& name) const;
  const std::vector<std::pair<std::string, std::string>>& list() const { return list_; }

 private:
  std::vector<std::pair<std::string, std::string>> list_;
};

CgiVariables BuildCgiVariables(const CgiRequest& request, bool forCgi);
// "NAME=value" strings: PATH, then the variables (newest first).
std::vector<std::string> BuildEnvironmentBlock(const CgiVariables& variables);

// Runs the program open at programFd; workFolder is its working folder,
// programPath its full path (its first argument). Answers 0 (output set),
// 404 (it cannot start), 500, 502 (pipe failure or too much output) or 504.
int16_t RunCgiProgram(int programFd, const std::string& programPath, const std::string& workFolder, bool perl,
                      const CgiVariables& variables, Handle body, Handle* output);

// The URL dispatcher's handler of "/cgi-bin/" URLs.
int16_t RunCgiRequest(const char* method);
