// The server program: reads its command line, has the program's
// composition (shell/wiring) fill the registration points of the lower
// subsystems with the higher ones, and runs the program start. With no
// structure on the command line it opens the demo database, made on first
// start in the "demo" folder beside the program.
//
// SIGTERM (the service stop) gives the clients a minute; SIGINT and SIGPWR
// (the service manager's shutdown) quit at the next pass. The quit closes the
// database (its data written) before the program ends. The administration
// channel (qzadmin) is the administration window's menu.
#include <arpa/inet.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "forms/wiring/drawing_wiring.h"
#include "network/component/net_registry.h"
#include "network/lifetime/admin_channel.h"
#include "network/lifetime/server_run.h"
#include "network/lifetime/server_shutdown.h"
#include "network/lifetime/system_processes.h"
#include "network/ssl/ssl_service.h"
#include "network/tcpip/tcp_component.h"
#include "platform/net/local_channel.h"
#include "network/tcpclient/winsock_binding.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "platform/tbx/display_folder.h"
#include "shell/processes/scheduler.h"
#include "shell/start/application_main.h"
#include "shell/start/demo_database.h"
#include "shell/start/program_start.h"
#include "shell/start/startup_document.h"
#include "shell/system/service_mode.h"
#include "shell/wiring/program_wiring.h"
#include "toolkit/looks/look_parts.h"
#include "toolkit/widgets/kind_registry.h"
#include "web/http/http_client.h"
#include "web/server/web_server.h"
#include "web/xml/xml_library.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;
// SIGTERM gives the clients a minute (as a service stop does); SIGINT and
// SIGPWR quit at the next pass.
void OnStopSignal(int signal) { stopSignal = signal == SIGTERM ? 2 : 1; }

std::string programFolder;   // POSIX
std::string commandLine;
bool usingDemo = false;
bool announced = false;
bool webAnnounced = false;


// Where the framed protocol listens, once the database process has published,
// and where the web server listens, once its process runs (it may start a
// pass or more after the database process).
void Announce() {
  in_addr address;
  address.s_addr = SocketLayerAnyAddress();
  if (!announced && databaseProcess > 0) {
    announced = true;
    for (int16_t i = 1; i <= NcCount(); ++i) {
      if (NcProtocolCode(i) != 2) continue;
      // A component whose publication failed (its port taken by another
      // program, say) has no listener: its failure has been reported.
      const uint16_t port = TcpListenerPort(NcSlot(i)->context);
      if (port != 0) std::printf("QZServer: listening on %s:%u\n", inet_ntoa(address), port);
    }
    std::fflush(stdout);
  }
  if (announced && !webAnnounced && webServer.ServerProcess > 0) {
    webAnnounced = true;
    std::printf("QZServer: web server on %s:%u\n", inet_ntoa(address), uint16_t(ChosenWebPort()));
    std::fflush(stdout);
  }
}

// Once per scheduler pass, on the main thread, after the tool bar's.
void EachPass() {
  ServiceIdle();
  if (stopSignal) {
    const int16_t minutes = stopSignal == 2 ? 1 : 0;
    stopSignal = 0;
    RequestServerShutdown(minutes);
  }
  AdminChannelPoll();
  Announce();
}


// The demo's files are made once the program's resources and the language's
// symbols are loaded (its methods are parsed). A demo that cannot be made
// leaves nothing to open: the server then quits.
void MakeDemo() {
  const std::string folder = programFolder + "/demo";
  const OSErr err = CreateDemoDatabase(WindowsPath(folder).c_str());
  if (err != 0) {
    std::fprintf(stderr, "QZServer: the demo database cannot be made in %s (error %d)\n", folder.c_str(), int(err));
    ClearCommandLineDocuments();
    return;
  }
  std::printf("QZServer: demo database %s/%s\n", folder.c_str(), kDemoStructureName);
}

void InstallSubsystems() {
  if (usingDemo) MakeDemo();
  ProgramWiring wiring;
  wiring.programFolder = programFolder;
  wiring.eachPass = EachPass;
  WireProgram(wiring);
}

bool QuitStillRunning() { return quitInProgress != 0; }

// The administration channel: qzadmin reaches the server through it. A
// channel that cannot open leaves the server running without it.
void OpenAdministration() {
  const int32_t err = OpenAdminChannel();
  if (err != 0) {
    std::fprintf(stderr, "QZServer: the administration channel is not open: %s\n", std::strerror(err));
  } else {
    std::printf("QZServer: administration channel %s\n", AdminChannelPath().c_str());
    std::fflush(stdout);
  }
}

// A second start with a document: the running server gets the shell's open
// request for it through its administration channel, as the system's shell
// would ask the running program.
void ForwardOpenRequest(const std::string& document) {
  int32_t fd = -1;
  const std::string path = LocalChannelFolder(kAdminChannelName) + "/" + kAdminSocketName;
  uint32_t uid = 0;
  if (LocalConnect(path, &fd) != 0) {
    std::fprintf(stderr, "QZServer: the running copy's administration channel does not answer\n");
    return;
  }
  if (LocalPeerUid(fd, &uid) != 0 || !LocalPeerAllowed(uid)) {
    std::fprintf(stderr, "QZServer: the administration channel belongs to another user\n");
    close(fd);
    return;
  }
  const std::string line = "open " + document + "\n";
  std::string answer;
  if (write(fd, line.data(), line.size()) == ssize_t(line.size())) {
    char buffer[512];
    ssize_t n = 0;
    while (answer.find("\n\n") == std::string::npos && (n = read(fd, buffer, sizeof buffer)) > 0) {
      answer.append(buffer, size_t(n));
    }
  }
  close(fd);
  if (answer.compare(0, 3, "ok\n") != 0) {
    std::fprintf(stderr, "QZServer: the running copy refused to open %s: %s", document.c_str(),
                 answer.empty() ? "no answer\n" : answer.c_str());
  }
}

// The listening address: QZ_LISTEN_ADDRESS when set, else loopback for the
// demo (it has no passwords) and every address for a real database.
void ChooseListenAddress() {
  const char* text = std::getenv("QZ_LISTEN_ADDRESS");
  in_addr address;
  if (text != nullptr && inet_aton(text, &address) != 0) {
    SetSocketLayerAnyAddress(address.s_addr);
  } else if (usingDemo) {
    SetSocketLayerAnyAddress(htonl(INADDR_LOOPBACK));
  }
}

std::string ProgramFolder(const char* argv0) {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string self = n > 0 ? std::string(path, size_t(n)) : std::string(argv0);
  return self.substr(0, self.rfind('/'));
}

std::string AbsolutePath(const char* path) {
  if (path[0] == '/') return path;
  char here[4096];
  return getcwd(here, sizeof here) ? std::string(here) + "/" + path : std::string(path);
}

}  // namespace

int main(int argc, char** argv) {
  programFolder = ProgramFolder(argv[0]);
  std::vector<std::string> documents;
  bool serviceSwitch = false;
  // The service manager starts the program as: program -s "C:\path\Base.QZB".
  // "-s" is a switch for the service mode; "-repair" repairs the database's
  // data file before it opens (the damaged file kept beside it, a report
  // "<data file>.repair.txt" written); every other argument is a document, a
  // Windows path as it stands, else a path of this machine.
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += argument.find(' ') == std::string::npos ? argument : "\"" + argument + "\"";
    if (argument.compare(0, 2, "-s") == 0) {
      serviceSwitch = true;
      continue;
    }
    if (argument == "-repair") {
      serverDatabase.repair = true;
      continue;
    }
    const bool windowsPath = (argument.size() > 1 && argument[1] == ':') || argument[0] == '\\';
    documents.push_back(windowsPath ? argument : WindowsPath(AbsolutePath(argv[i])));
  }
  // A service runs as a user of its own: as root only where the setting
  // AllowRootService=1 (section "QZServer" of "QZ.INI") says so.
  if (serviceSwitch && geteuid() == 0 && ReadServerIniValue("AllowRootService", 0) == 0) {
    std::fprintf(stderr,
                 "QZServer: refusing to run as a service as root; run it as its service user "
                 "(ServiceUser), or set AllowRootService=1 in section QZServer of QZ.INI\n");
    return 1;
  }
  usingDemo = documents.empty();
  for (const std::string& d : documents) AddCommandLineDocument(d.c_str());
  if (usingDemo) {
    mkdir((programFolder + "/demo").c_str(), 0755);
    AddCommandLineDocument(WindowsPath(programFolder + "/demo/" + kDemoStructureName).c_str());
  }
  ChooseListenAddress();
  // QZ_SCREEN: a folder that serves as the program's display (the desktop
  // shown as pictures, keys and clicks typed in; platform/tbx/display_folder.h).
  if (const char* screen = std::getenv("QZ_SCREEN"); screen != nullptr && screen[0] != 0) {
    if (!StartDisplayFolder(screen)) {
      std::fprintf(stderr, "QZServer: QZ_SCREEN names no folder: %s\n", screen);
      return 1;
    }
  }

  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGPWR, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  static ProgramServices services = {};
  services.hostEntry = HostEntryDispatch;
  services.installSubsystems = InstallSubsystems;
  services.loadSslLibrary = LoadSslLibrary;
  services.loadNetworkComponents = LoadNetworkComponents;
  services.serverRun = ServerRun;
  services.quitInProgress = QuitStillRunning;
  services.quitApplication = QuitApplication;
  services.endSubsystems = CloseDatabaseServices;
  // The SOAP client's proxy, read once for the run at the start.
  services.readProxySettings = LoadProxySettings;
  InstallProgramServices(&services);

  // The XML library serves the whole run; when it cannot start, SOAP
  // answers that it is not loaded.
  const bool xmlStarted = StartXmlLibrary();
  if (!xmlStarted) std::fprintf(stderr, "QZServer: the XML library could not be started\n");
  OpenAdministration();
  WinMain(programFolder.c_str(), commandLine.c_str(), 1);
  ToolkitStop();
  StopDisplayFolder();
  SendLookQuitNotice();
  EndFormDrawingResources();
  CloseAdminChannel();
  if (RunningCopyFound && !usingDemo) ForwardOpenRequest(documents.back());
  if (xmlStarted) StopXmlLibrary();
  // A run that never opened its database failed, whatever the quit said.
  if (RunningCopyFound || ImmediateStop != 0) return 0;
  if (!DatabaseStarted) {
    std::fprintf(stderr, "QZServer: no database was opened\n");
    return 1;
  }
  std::printf("QZServer: stopped\n");
  return 0;
}

