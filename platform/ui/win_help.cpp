#include "platform/ui/win_help.h"

namespace win {
namespace {

struct HelpState {
  HelpCall last;
  int32_t count = 0;
};

HelpState& Help() {
  static HelpState s;
  return s;
}

}  // namespace

BOOL WinHelpA(HWND, const char* file, UINT command, uintptr_t data) {
  HelpState& s = Help();
  s.last = HelpCall{file ? file : "", command, "", data};
  if ((command == HELP_KEY || command == HELP_PARTIALKEY) && data) {
    s.last.key = reinterpret_cast<const char*>(data);
  }
  ++s.count;
  return 0;
}

const HelpCall& LastHelpCall() { return Help().last; }
int32_t HelpCallCount() { return Help().count; }
void ResetHelpCalls() { Help() = HelpState{}; }

}  // namespace win
