/*
 * Answers a request for a program in the cgi-bin folder by running it and sending what it prints.
 * RunCgiRequest takes the URL apart, checks the kind of program and has its file opened.
 * BuildCgiVariables then turns the request into named variables, which RunCgiProgram hands over as
 * the program's whole environment, besides PATH. That function feeds the body in and collects the
 * output through pipes, yielding to the server's other processes between steps, under limits of
 * time and size. Its result code becomes a status page; output goes to the browser directly or
 * through ReplyFromCgiOutput.
 */
#include "web/pages/cgi_programs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/engine.h"
#include "foundation/memory/mem_wrappers.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "shell/shell.h"
#include "web/http/form_data.h"
#include "web/http/header_values.h"
#include "web/http/request_line.h"
#include "web/http/url_decode.h"
#include "web/http/web_text.h"
#include "web/http/web_text_search.h"
#include "web/server/reply_sending.h"
#include "web/server/reply_writing.h"
#include "web/server/web_connection.h"
#include "web/server/web_page_cache.h"
#include "web/server/web_path.h"
#include "web/server/web_server.h"
#include "web/server/web_settings.h"

namespace {

// The folder of the web folder whose programs may run.
constexpr char kCgiFolder[] = "cgi-bin";
constexpr char kDefaultPath[] = "/usr/local/bin:/usr/bin:/bin";
constexpr int32_t kReadBuffer = 16384;

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  }
  return text;
}

// A header name as an environment name: token characters only, "-" as "_".
std::string HeaderVariableName(const std::string& name) {
  std::string out;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    // "Accept-Language" becomes "ACCEPT_LANGUAGE". Any other character is dropped, "=" among them,
    // which would end the name early in an environment string.
    if (c == '-') out += '_';
    else if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || c == '_') out += c;
  }
  return Upper(out);
}

// The size comes from the handle and not from a closing zero, so zero bytes in the text are kept;
// callers that need a C string cut it themselves.
std::string HandleText(Handle h) { return h ? std::string(*h, size_t(HandleByteSize(h))) : std::string(); }

bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

struct FormVariables {
  CgiVariables* variables;
};

// ParseFormData calls this for each field, with data pointing to the FormVariables. Uploaded files
// get no variable, and only the converted copy is disposed of here.
void AddFormVariable(Handle name, Handle value, uint8_t isFile, void* data) {
  if (isFile || !name) return;
  std::string n = HandleText(name);
  for (char& c : n) {
    // An "=" inside the name would be read as its end: field "a=b" becomes FORMVAR_A_B.
    if (c == ',' || c == '=') c = '_';
  }
  Handle converted = value ? ConvertHandleToWebCharset(value) : nullptr;
  std::string v = HandleText(converted);
  MemDisposeHandle(converted);
  // An environment string ends at its first zero byte.
  v = v.substr(0, v.find('\0'));
  const std::string env = "FORMVAR_" + Upper(n);
  // A value is cut at a zero byte, but a field whose name holds one is left out whole.
  if (env.find('\0') == std::string::npos) static_cast<FormVariables*>(data)->variables->Add(env, v);
}

// The present flags are read first so that O_NONBLOCK is added to them and does not replace them.
void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Ends the child's whole process group and reaps the child.
void KillAndReap(pid_t child) {
  // A negative number addresses the process group, which RunCgiProgram gives the same number as
  // the child. The wait is repeated when a signal interrupts it, so that the child does not stay
  // behind as a zombie.
  kill(-child, SIGKILL);
  kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

// The first entry with the name wins. The pointer leads into the list itself, so it must not be
// kept past a change to the variables.
const std::string* CgiVariables::FindCgiVariable(const std::string& name) const {
  for (const auto& v : list_) {
    if (strcasecmp(v.first.c_str(), name.c_str()) == 0) return &v.second;
  }
  return nullptr;
}

CgiVariables BuildCgiVariables(const CgiRequest& r, bool forCgi) {
  CgiVariables v;
  v.Add("GATEWAY_INTERFACE", "CGI/1.1");
  v.Add("SCRIPT_NAME", r.scriptName);
  v.Add("SERVER_SOFTWARE", r.serverSoftware);
  v.Add("SERVER_PROTOCOL", "HTTP/1.0");
  v.Add("SERVER_PORT", std::to_string(r.serverPort));
  v.Add("SERVER_PORT_SECURE", r.secure ? "1" : "0");
  v.Add("REMOTE_ADDR", r.remoteAddress);
  const std::string raw = HandleText(r.rawRequest);
  // These copies of the whole request, and URL below, are added only for callers other than CGI;
  // RunCgiRequest passes true and goes without them.
  if (!forCgi) {
    v.Add("ALL_HTTP", raw);
    v.Add("ALL_RAW", raw);
  }
  v.Add("REQUEST_METHOD", r.method);
  if (!forCgi) v.Add("URL", r.url);
  v.Add("QUERY_STRING", r.queryString);
  v.Add("PATH_INFO", r.pathInfo);
  if (!r.pathInfo.empty()) {
    Handle info = MemNewHandleQuiet(int32_t(r.pathInfo.size()));
    if (info) std::memcpy(*info, r.pathInfo.data(), r.pathInfo.size());
    Handle decoded = info ? UrlDecode(info) : nullptr;
    // The path behind the program's name is decoded and put after the web folder to give a place
    // on disk. It is then cut at a zero byte and at 255 characters.
    std::string translated = r.webFolder + HandleText(decoded);
    MemDisposeHandle(info);
    MemDisposeHandle(decoded);
    translated = translated.substr(0, translated.find('\0'));
    v.Add("PATH_TRANSLATED", translated.substr(0, 255));
  }
  bool authAdded = false;
  // The scan starts at the first line end, which skips the request line.
  size_t at = raw.find('\r');
  while (at != std::string::npos) {
    size_t start = at + 1;
    if (start < raw.size() && raw[start] == '\n') ++start;
    size_t end = raw.find('\r', start);
    const std::string line = raw.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (line.empty()) break;
    // Moving on before the tests below is what lets their continue statements reach the next line
    // and not read the same one forever.
    at = end;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string name = line.substr(0, colon);
    // The line supplies only the name; the value is looked up by that name in the whole request.
    Handle value = GetHeaderValue(r.rawRequest, name.c_str());
    std::string text = HandleText(value);
    MemDisposeHandle(value);
    text = text.substr(0, text.find('\0'));
    if (SameName(name, "Authorization") && r.hasUser) {
      v.Add("AUTH_TYPE", "Basic");
      v.Add("REMOTE_USER", r.user);
      authAdded = true;
    }
    // Proxy headers reach no variable: HTTP_PROXY would steer the program's
    // own outgoing requests.
    if (SameName(name, "Proxy-Authorization") || SameName(name, "Proxy")) continue;
    if (SameName(name, "Content-Length")) v.Add("CONTENT_LENGTH", text);
    else if (SameName(name, "Content-Type")) v.Add("CONTENT_TYPE", text);
    else if (SameName(name, "Host")) v.Add("SERVER_NAME", text);
    else {
      const std::string env = HeaderVariableName(name);
      // The second test catches a name that turns into PROXY only when its odd characters are
      // dropped, such as "Pro.xy", which the comparison above does not see.
      if (!env.empty() && env != "PROXY") v.Add("HTTP_" + env, text);
    }
  }
  // Both variables exist in every case, empty when no user is known.
  if (!authAdded) {
    v.Add("AUTH_TYPE", "");
    v.Add("REMOTE_USER", "");
  }
  if (r.formData) {
    // The FORMVAR_ prefix keeps form fields apart from the variables above, so a field called
    // "remote_user" cannot replace REMOTE_USER.
    FormVariables data{&v};
    ParseFormData(r.formData, r.boundary, AddFormVariable, &data);
  }
  return v;
}

std::vector<std::string> BuildEnvironmentBlock(const CgiVariables& variables) {
  std::vector<std::string> block;
  // Nothing of the server's own environment but where programs are found.
  const char* path = std::getenv("PATH");
  block.push_back(std::string("PATH=") + (path && *path ? path : kDefaultPath));
  for (const auto& v : variables.list()) block.push_back(v.first + "=" + v.second);
  return block;
}

// Answers 0, or the code of a failure: 404 when the program cannot be started, 502 for trouble
// with pipes or too much output, 504 when time runs out, 500 when the output could not be stored.
// programFd remains the caller's to close. On 0 the output may still be null, when the program
// printed nothing; otherwise the handle passes to the caller.
int16_t RunCgiProgram(int programFd, const std::string& programPath, const std::string& workFolder, bool perl,
                      const CgiVariables& variables, Handle body, Handle* output) {
  *output = nullptr;
  std::vector<std::string> environment = BuildEnvironmentBlock(variables);
  // -1 marks an end that is not open. Every close below sets it again, so closeAll can run at any
  // point without closing a number that has since gone to another file.
  int input[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  auto closeAll = [&] {
    for (int* p : {input, out, err}) {
      for (int i = 0; i < 2; ++i) {
        if (p[i] >= 0) close(p[i]);
        p[i] = -1;
      }
    }
  };
  // With close-on-exec the child keeps only the copies made onto 0, 1 and 2. If it inherited the
  // writing end of its own input, it would never see that input end.
  if (pipe2(input, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    closeAll();
    return 502;
  }
  // The program file is reached through the descriptor the resolver opened.
  // Inherited without close-on-exec (the scheduler runs on one thread, so no
  // other child starts before it is closed again below).
  const int program = fcntl(programFd, F_DUPFD, 10);
  if (program < 0) {
    closeAll();
    return 502;
  }
  // The child looks this name up among its own descriptors, so it runs the very file that was
  // opened, even if the path has come to mean another since. Being absolute, the name also
  // survives the change of folder below.
  const std::string programName = "/proc/self/fd/" + std::to_string(program);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  if (!workFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workFolder.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  // Blocked and ignored signals pass through exec. The program therefore starts with nothing
  // blocked and with the default action for SIGPIPE and SIGCHLD, whatever the server has set for
  // itself.
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Group 0 makes the child the leader of a new group with its own process number. The kill calls
  // on -child depend on this; without it they would not reach what the program started.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<std::string> words;
  if (perl) {
    words = {"perl", programName};
  } else {
    words = {programPath, programPath};
  }
  std::vector<char*> argv;
  // argv and envp point into the strings of words and environment, so neither vector may change
  // before the spawn call returns.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t child = -1;
  const int spawned = perl ? posix_spawnp(&child, "perl", &actions, &attributes, argv.data(), envp.data())
                           : posix_spawn(&child, programName.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The server must give up its copies of the child's ends: as long as it held out[1] or err[1]
  // itself, reading would never report the end of the output.
  close(program);
  close(input[0]);
  close(out[1]);
  close(err[1]);
  input[0] = out[1] = err[1] = -1;
  if (spawned != 0) {
    closeAll();
    return 404;
  }
  // A blocking read or write would stop all the server's processes, and could lock up for good
  // when the program waits for room in its output pipe while the server waits for room in its
  // input pipe.
  SetNonBlocking(input[1]);
  SetNonBlocking(out[0]);
  SetNonBlocking(err[0]);

  const bool post = [&] {
    const std::string* method = variables.FindCgiVariable("REQUEST_METHOD");
    return method && strcasecmp(method->c_str(), "POST") == 0;
  }();
  const int32_t bodySize = post && body ? HandleByteSize(body) : 0;
  int32_t written = 0;
  // Without a body the input is closed at once, so a program that reads it sees the end and does
  // not wait.
  if (bodySize == 0) {
    close(input[1]);
    input[1] = -1;
  }
  MemStream collected;
  MemStreamOpen(&collected, 0, 0);
  const uint32_t start = CurrentTicks();
  int16_t result = 0;
  bool outOpen = true, errOpen = true;
  char buffer[kReadBuffer];
  while (outOpen || errOpen) {
    // Ticks are sixtieths of a second, so a limit of 30 seconds would be 1800. The unsigned
    // difference stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 it is 32.
    if (CurrentTicks() - start >= uint32_t(kCgiTimeoutSeconds) * 60) {
      result = 504;
      break;
    }
    pollfd fds[3];
    int n = 0;
    // The array holds only the open pipes, packed together, and each index remembers where its
    // pipe went: once the error pipe is closed, the input moves from place 2 to place 1.
    const int outAt = outOpen ? n : -1;
    if (outOpen) fds[n++] = {out[0], POLLIN, 0};
    const int errAt = errOpen ? n : -1;
    if (errOpen) fds[n++] = {err[0], POLLIN, 0};
    const int inAt = input[1] >= 0 ? n : -1;
    if (input[1] >= 0) fds[n++] = {input[1], POLLOUT, 0};
    // The timeout of 0 makes poll return at once; waiting is left to DelayProcess below, which
    // lets the other processes run meanwhile. After an interrupted call revents is still 0, so the
    // pass moves nothing.
    const int ready = poll(fds, nfds_t(n), 0);
    if (ready < 0 && errno != EINTR) {
      result = 502;
      break;
    }
    if (inAt >= 0 && (fds[inAt].revents & (POLLOUT | POLLERR | POLLHUP))) {
      // *body is read anew for each write, because other processes run between passes and no old
      // pointer is carried over. The pipe may take only a part, and written keeps the place for
      // the next pass.
      const ssize_t w = write(input[1], *body + written, size_t(bodySize - written));
      if (w > 0) written += int32_t(w);
      // A program that does not read its whole body just does not get it.
      if ((w < 0 && errno != EAGAIN) || written >= bodySize) {
        close(input[1]);
        input[1] = -1;
      }
    }
    if (outAt >= 0 && (fds[outAt].revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t got = read(out[0], buffer, sizeof buffer);
      if (got > 0) {
        // The check comes before the write, so the collected text never passes kCgiOutputMax. One
        // read too many ends the program, and what was collected is dropped.
        if (MemStreamLength(&collected) + got > kCgiOutputMax) {
          result = 502;
          break;
        }
        MemStreamWrite(&collected, buffer, int32_t(got));
      } else if (got == 0 || errno != EAGAIN) {
        outOpen = false;
      }
    }
    if (errAt >= 0 && (fds[errAt].revents & (POLLIN | POLLHUP | POLLERR))) {
      // The program's messages are not part of the reply.
      const ssize_t got = read(err[0], buffer, sizeof buffer);
      // The messages are read all the same and thrown away, for a program that fills this pipe
      // would otherwise stop in the middle of its work.
      if (got == 0 || (got < 0 && errno != EAGAIN)) errOpen = false;
    }
    if (ready > 0) {
      Yield();
    } else {
      // Nothing to move: the process sleeps a tick, so that an idle server
      // does not spin while the program works.
      DelayProcess(currentProcess, 1);
      Yield();
    }
  }
  if (result != 0) {
    KillAndReap(child);
  } else {
    // Output closed: the program has ended, or ends now.
    int status = 0;
    pid_t reaped = 0;
    // A program may close its output and go on running. It is watched here without blocking,
    // against the same start time, so the limit covers both phases together.
    while ((reaped = waitpid(child, &status, WNOHANG)) == 0) {
      if (CurrentTicks() - start >= uint32_t(kCgiTimeoutSeconds) * 60) {
        result = 504;
        break;
      }
      DelayProcess(currentProcess, 1);
      Yield();
    }
    if (result != 0) KillAndReap(child);
    else kill(-child, SIGKILL);  // what it left running in its group goes too
  }
  closeAll();
  if (result == 0 && collected.firstError) result = 500;
  // The stream ends in exactly one way: turned into the caller's handle, or disposed of.
  if (result == 0 && MemStreamLength(&collected) > 0) *output = MemStreamTrim(&collected);
  else MemStreamDispose(&collected);
  return result;
}

int16_t RunCgiRequest(const char* method) {
  WebConnectionFields* f = CurrentWebFields();
  // -108 is the memory error and goes back to the caller without a page; the other failures are
  // answered with a page here.
  if (!f) return -108;
  WebRequest* r = &f->request;
  Handle raw = r->HeaderText ? GetRequestUrlRaw(r->HeaderText) : nullptr;
  const std::string rawUrl = HandleText(raw);
  MemDisposeHandle(raw);
  auto answer = [&](int16_t code) -> int16_t {
    switch (code) {
      case 0: return 0;
      case 403: SendStatusPage(54); break;
      case 404: SendStatusPage(kPageNotFound); break;
      case 502: SendStatusPage(55); break;
      case 504: SendStatusPage(53); break;
      default: SendStatusPage(kPageError); break;
    }
    // Once a status page has been sent the request counts as answered, so the result is 0 even
    // though the program failed.
    f->ReplySent = 1;
    return 0;
  };
  if (rawUrl.empty()) return answer(500);
  const size_t marker = rawUrl.find("/cgi-bin/");
  if (marker == std::string::npos) return answer(404);
  // The 9 is the length of "/cgi-bin/". From "/cgi-bin/report.pl/a/b?x=1" this leaves
  // "report.pl/a/b?x=1", which splits into the name "report.pl", the extra path "/a/b" and the
  // query "x=1".
  const std::string behind = rawUrl.substr(marker + 9);
  const size_t question = behind.find('?');
  const std::string path = behind.substr(0, question);
  const std::string query = question == std::string::npos ? std::string() : behind.substr(question + 1);
  const size_t slash = path.find('/');
  const std::string name = path.substr(0, slash);
  const std::string extra = slash == std::string::npos ? std::string() : path.substr(slash);
  r->SessionIndex = -2;
  if (name.empty()) return answer(404);
  Handle nameHandle = MemNewHandleQuiet(int32_t(name.size()));
  if (!nameHandle) return -108;
  std::memcpy(*nameHandle, name.data(), name.size());
  const int32_t kind = GetMimeType(nameHandle, nullptr);
  MemDisposeHandle(nameHandle);
  // Windows extension libraries cannot be loaded here.
  if (!(kind & (kMimeCgi | kMimeScript))) return answer(403);
  if (extra.find("..") != std::string::npos || extra.find("//") != std::string::npos) return answer(403);
  const std::string relative = std::string(kCgiFolder) + "/" + name;
  Handle programPath = MemNewHandleQuiet(int32_t(relative.size()));
  if (!programPath) return -108;
  std::memcpy(*programPath, relative.data(), relative.size());
  int fd = -1;
  PageCacheKey key = {};
  // From success here until the close after the run, fd belongs to this function. A return added
  // in between would have to close it first.
  const int16_t resolved = ResolveWebPath(programPath, &fd, &key, nullptr);
  MemDisposeHandle(programPath);
  if (resolved == -108) return -108;
  if (resolved != 0) return answer(404);

  CgiRequest request;
  request.rawRequest = r->HeaderText;
  request.formData = r->Query;
  request.boundary = r->Boundary;
  // snprintf cuts an overlong method to the field and always closes it with a zero.
  std::snprintf(request.method, sizeof request.method, "%s", method);
  request.url = rawUrl;
  request.queryString = query;
  request.pathInfo = extra;
  request.scriptName = name;
  Str255 server;
  BuildServerHeader(server, 1);
  request.serverSoftware.assign(reinterpret_cast<const char*>(server + 1), server[0]);
  ProcessContext* context = CurrentProcessContext;
  Str255 address;
  AddressToText(uint32_t(context->web.peer[kPendingWordLocal]), address);
  request.localAddress.assign(reinterpret_cast<const char*>(address + 1), address[0]);
  AddressToText(uint32_t(context->web.peer[kPendingWordPeer]), address);
  request.remoteAddress.assign(reinterpret_cast<const char*>(address + 1), address[0]);
  request.remoteAddressNumber = uint32_t(context->web.peer[kPendingWordPeer]);
  request.serverPort = uint16_t(WebHooks().webPort ? WebHooks().webPort() : int16_t(WebPort()));
  request.hasUser = f->WebUserName[0] > 0;
  request.user.assign(reinterpret_cast<const char*>(f->WebUserName + 1), f->WebUserName[0]);
  request.secure = f->SecureConnection != 0;
  std::string folder;
  // The root folder is stored as an empty text, because "/" and a name are appended to it: "/"
  // itself would give "//cgi-bin".
  if (NativeFolderPath(key.volume, key.folder, &folder)) request.webFolder = folder == "/" ? "" : folder;
  const CgiVariables variables = BuildCgiVariables(request, true);
  const std::string fullPath = request.webFolder + "/" + relative;
  Handle output = nullptr;
  // r->Query serves twice: parsed into the FORMVAR_ variables above, and here as the body that a
  // POST program reads from its standard input.
  const int16_t code = RunCgiProgram(fd, fullPath, request.webFolder + "/" + kCgiFolder, (kind & kMimeScript) != 0,
                                     variables, r->Query, &output);
  close(fd);
  if (code != 0) return answer(code);
  if (!output) return answer(500);
  int16_t status = 0;
  // A program whose name starts with "nph-" in any letter case, such as "nph-status.pl", writes
  // the complete reply itself, so its output goes out unchanged. The handle is locked because the
  // sending works on a plain pointer into it.
  if (name.size() > 3 && strncasecmp(name.c_str(), "nph-", 4) == 0) {
    WebReplySender sender = ReplySenderOf(context, f);
    MemLockHandle(output);
    status = WebConnectionWriteAll(&sender, *output, HandleByteSize(output));
  } else {
    status = ReplyFromCgiOutput(output);
  }
  MemDisposeHandle(output);
  // The mark is set even when sending failed, so that no second reply follows on the same request;
  // the failure itself travels in status.
  f->ReplySent = 1;
  return status;
}
