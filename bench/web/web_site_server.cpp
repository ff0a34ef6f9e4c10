// The web server alone, serving a folder on a loopback port, for the
// benchmark beside nginx (web_bench.sh): no database, the page cache on, no
// log. Runs until SIGTERM or SIGINT.
//
//   web_site_server PORT FOLDER
#include <arpa/inet.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "network/component/net_registry.h"
#include "network/component/net_wrappers.h"
#include "network/tcpip/tcp_component.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/volumes.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "web/server/web_page_cache.h"
#include "web/server/web_server.h"
#include "web/server/web_settings.h"

namespace {

volatile sig_atomic_t stopRequested = 0;
uint16_t benchPort = 0;
std::string benchFolder;

void OnStopSignal(int) { stopRequested = 1; }
int16_t BenchPort() { return int16_t(benchPort); }

void BenchSettings() {
  WebCache = 8 << 20;
  WebLog = 0;
  WebMaxTasks = 200;
  WebIdleMax = 100;
  WebIdleKeep = 20;
  const uint8_t loopback[4] = {127, 0, 0, 1};
  WebListenAddress = WebListenAddressOfBytes(loopback);
  // The folder becomes the default web folder directly.
  std::string windows;
  if (WindowsFromNativePath(benchFolder, &windows) == 0 && !windows.empty()) {
    WebFolderVolume = VolumeOfDrive(windows[0]);
    WebFolderId = FolderIdOfNativePath(benchFolder);
  }
  WebPath[0] = 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: web_site_server PORT FOLDER\n");
    return 2;
  }
  benchPort = uint16_t(std::atoi(argv[1]));
  benchFolder = argv[2];
  signal(SIGTERM, OnStopSignal);
  signal(SIGINT, OnStopSignal);
  signal(SIGPIPE, SIG_IGN);
  static SchedulerNeighbours neighbours = {};
  FillNetworkNeighbours(&neighbours);
  FillWebServerNeighbours(&neighbours);
  InstallSchedulerNeighbours(&neighbours);
  NcCreateRegistry();
  if (NcRegister(TcpComponentEntry, 2, nullptr, nullptr) != 0) return 1;
  WebServerHooks hooks = {};
  hooks.webPort = BenchPort;
  hooks.loadSettings = BenchSettings;
  InstallWebServerHooks(&hooks);
  if (StartWebServer(0) != 1) {
    std::fprintf(stderr, "web_site_server: the web port could not be published\n");
    return 1;
  }
  // The folder was set by the settings hook; the start's set-up keeps it.
  BenchSettings();
  PageCacheReset();
  std::printf("web_site_server: 127.0.0.1:%u\n", unsigned(benchPort));
  std::fflush(stdout);
  while (!stopRequested) SchedulerPass(0);
  StopWebServer();
  return 0;
}
