/*
 * Holds the host's values in file-local variables, each reached through its own setter and getter,
 * without locking.
 */
#include "shell/processes/host_flags.h"

namespace {

int32_t gHostFlagWord = 0;
bool gHostMode = false;
int32_t gHostValue = 0;
int32_t gHostPair[2] = {0, 0};
bool gBusy = false;
// Built on first use, so it doesn't depend on the initialisation order of other statics.
std::string& HostFile() {
  static std::string path;
  return path;
}

}  // namespace

void RaiseHostFlagWord() { gHostFlagWord = 1; }
int32_t HostFlagWord() { return gHostFlagWord; }

void SetHostModeFlag(bool on) { gHostMode = on; }
bool HostModeFlag() { return gHostMode; }

void SetHostValue(int32_t value) { gHostValue = value; }
int32_t HostValue() { return gHostValue; }

void SetHostValuePair(int32_t first, int32_t second) {
  gHostPair[0] = first;
  gHostPair[1] = second;
}

// Each half defaults separately: a stored pair (0, 5) reads as 30 and 5.
void GetHostValuePair(int32_t* first, int32_t* second) {
  *first = gHostPair[0] ? gHostPair[0] : kHostPairFirstDefault;
  *second = gHostPair[1] ? gHostPair[1] : kHostPairSecondDefault;
}

void SetServerBusyState(bool busy) { gBusy = busy; }
bool ServerBusyState() { return gBusy; }

void SetHostFilePath(const std::string& path) { HostFile() = path; }
const std::string& HostFilePath() { return HostFile(); }
