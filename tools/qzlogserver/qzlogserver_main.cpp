// qzlogserver: a log server keeping a mirror database current (README.md).
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/volumes.h"
#include "tools/qzlogserver/log_server.h"

namespace {

// The signal handler only sets this flag, a type that a handler may write; closing the files is
// left to main, after its loop.
volatile std::sig_atomic_t stopping = 0;
void Stop(int) { stopping = 1; }

bool SpecOf(const std::string& posix, FileSpec* spec) {
  std::string windows;
  if (WindowsFromNativePath(posix, &windows) != 0) return false;
  return SpecFromNativePath(windows.c_str(), spec) == 0;
}

// The data file's stamp: 16 bits at 12 of the directory's header record, in
// the machine's order as the host hands it.
uint16_t DataStamp() {
  // Stays 0 while no directory is loaded, so the stamp has to be read after OpenDataDirectory.
  uint16_t stamp = 0;
  if (DataDirectory && *DataDirectory) std::memcpy(&stamp, *DataDirectory + 12, 2);
  return stamp;
}

int Usage() {
  std::fprintf(stderr, "usage: qzlogserver [-p PORT] MIRROR-FOLDER NAME\n"
                       "  serves logs into MIRROR-FOLDER/NAME.QZB and NAME.QZD (a set qzrestore made)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int32_t port = 19900;
  int first = 1;
  // With `-p 0 /m Shop`, argc is 5 and first becomes 3, which leaves the two operands needed.
  if (argc > 2 && std::strcmp(argv[1], "-p") == 0) {
    port = std::atoi(argv[2]);
    first = 3;
  }
  // The range is checked here because the port is cut to 16 bits when it is passed to Start.
  if (argc - first != 2 || port < 0 || port > 0xFFFF) return Usage();
  const std::string folder = argv[first];
  const std::string name = argv[first + 1];
  RFInit();
  FileSpec structure, data;
  if (!SpecOf(folder + "/" + name + ".QZB", &structure) || !SpecOf(folder + "/" + name + ".QZD", &data)) {
    std::fprintf(stderr, "qzlogserver: no mirror database %s in %s\n", name.c_str(), folder.c_str());
    return 1;
  }
  // Each stage runs only if the one before succeeded, so the first error is the one reported.
  OSErr err = OpenStructureFile(&structure);
  if (!err) err = storage::OpenDataStorage(&data, storage::StorageOptions{});
  if (!err) err = OpenDataDirectory();
  if (err) {
    std::fprintf(stderr, "qzlogserver: the mirror database cannot be opened (%d)\n", int(err));
    return 1;
  }
  logserver::LogServer server(logserver::ReplayLog);
  // Set before Start, so that the first record sent already carries the stamp and the measured
  // space.
  server.folder = folder;
  server.info.dataStamp = DataStamp();
  if (const int16_t e = server.Start(uint16_t(port))) {
    std::fprintf(stderr, "qzlogserver: cannot listen on port %d (%d)\n", int(port), int(e));
    return 1;
  }
  std::signal(SIGINT, Stop);
  std::signal(SIGTERM, Stop);
  // Port() is printed, not the argument, since 0 asks for any free port. The flush gets the line
  // to a reader on a pipe at once.
  std::printf("qzlogserver: listening on port %u\n", unsigned(server.Port()));
  std::fflush(stdout);
  while (!stopping) {
    server.Pump();
    // The pause keeps the loop from spinning while no backup is connected.
    usleep(2000);
  }
  // The server stops first, so that no log is replayed into files being closed; these then close
  // in the reverse order of opening.
  server.Stop();
  CloseDataDirectory();
  err = storage::CloseDataStorage(false);
  const OSErr closed = CloseStructureFile();
  std::printf("qzlogserver: %d logs integrated, %d dropped\n", int(server.logsIntegrated), int(server.logsDropped));
  // Dropped logs do not change the exit status; a failed close does.
  return err || closed ? 1 : 0;
}
