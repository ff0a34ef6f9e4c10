// The process commands on a process's windows: hide them, show them, bring
// them to the front, and the process whose window is in front. The
// scheduler keeps which process owns which window.
#include "commands/dispatch/command_frame.h"
#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/shell_services.h"
#include "commands/windows/window_commands.h"
#include "foundation/text/error_reporting.h"

namespace {

constexpr int16_t kHideRefusedMessage = 101;
// The engine's code for a process showing a layer dialog, as reported.
constexpr uint16_t kHideRefusedCode = 55588;

// A number no 16-bit process number equals names no process (0).
int16_t ProcessParam(CommandFrame* f) {
  const int32_t n = CommandParamLong(f, 1);
  return n >= INT16_MIN && n <= INT16_MAX ? int16_t(n) : 0;
}

void CMD_HIDE_PROCESS(CommandFrame* f) {
  const int16_t process = ProcessParam(f);
  if (process == 0 || process == 1) return;
  if (CommandShell().hideProcessWindows(process) != 0) RaiseError(kHideRefusedMessage, int16_t(kHideRefusedCode));
}

void CMD_SHOW_PROCESS(CommandFrame* f) {
  const int16_t process = ProcessParam(f);
  if (process != 0) CommandShell().showProcessWindows(process);
}

void CMD_BRING_PROCESS_TO_FRONT(CommandFrame* f) {
  const int16_t process = ProcessParam(f);
  if (process != 0) CommandShell().bringProcessToFront(process);
}

void CMD_FRONTMOST_PROCESS(CommandFrame* f) { SetResultLong(f, CommandShell().frontmostProcess(f->count > 0)); }

}  // namespace

void RegisterProcessWindowCommands() {
  SetCommandImplementation(324, CMD_HIDE_PROCESS);
  SetCommandImplementation(325, CMD_SHOW_PROCESS);
  SetCommandImplementation(326, CMD_BRING_PROCESS_TO_FRONT);
  SetCommandImplementation(327, CMD_FRONTMOST_PROCESS);
}
