#include "shell/ui/emulation_globals.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/ui/message_box.h"
#include "shell/system/event_log_source.h"

SystemVariableBlock SystemVariables;
ScrapRecord TheScrapRecord;
void* CurrentDrawingPort = nullptr;

namespace {

// The program's other system variables: what the layer keeps in them is its
// own business; the program only guarantees that they live for the run.
int32_t otherVariables[kFilledVariableSlots];

struct TableString {
  int32_t id;
  const char* text;
};
constexpr TableString kTable[] = {
    {2048, "Initialization Error"},
    {2049, "Windows version must be 3.0 or higher."},
    {2050, "CPU must be Intel 386 or higher."},
    {2051, "Windows must be in enhanced and protected mode."},
    {2054, "Not enough free memory to run \"QZ Server \"."},
    {2056, "Problem during initialization. \"QZ Server \" cannot be run."},
    {2176, "QZ Server"},
    {2177, "QZServer.HLP"},
};

}  // namespace

const char* ProgramTableString(int32_t id) {
  for (const TableString& s : kTable)
    if (s.id == id) return s.text;
  return "";
}

int32_t StartFailureString(int16_t code) {
  switch (code) {
    case 1: return 2049;
    case 2: return 2050;
    case 3: return 2051;
    case 100: return 2052;
    case 101: return 2053;
    case 102: return 2054;
    default: return 2056;
  }
}

bool InitEmulationGlobals() {
  std::memset(&SystemVariables, 0, sizeof SystemVariables);
  SystemVariables.size = kSystemVariableBlockSize;
  SystemVariables.version = kSystemVariableBlockVersion;
  for (int32_t k = 0; k < kFilledVariableSlots; ++k) {
    if (k == kUnusedVariableSlot) continue;
    SystemVariables.slots[k] = &otherVariables[k];
  }
  SystemVariables.slots[kCurrentPortSlot] = &CurrentDrawingPort;
  SystemVariables.slots[kScrapRecordSlot] = &TheScrapRecord;
  const int16_t code = RegisterSystemVariables(&SystemVariables);
  if (code == 0) return CompleteEmulationStart();
  std::string text = ProgramTableString(StartFailureString(code));
  // Codes 100 and 101 have no text of their own: the general one says enough.
  if (text.empty()) text = ProgramTableString(2056);
  win::MessageBoxA(nullptr, text.c_str(), ProgramTableString(2048), win::MB_OK | win::MB_ICONSTOP);
  Str255 message;
  const size_t length = std::min<size_t>(text.size(), 255);
  message[0] = uint8_t(length);
  std::memcpy(message + 1, text.data(), length);
  LogSystemEvent(kEventCommandError, message);
  return false;
}
