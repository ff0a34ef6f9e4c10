/*
 * Both commands go straight to one helper that raises the error and clears OK, without reading any
 * of their parameters.
 */
#include "commands/printing/quick_report_commands.h"

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"

namespace {

void RaiseNoQuickReports(CommandFrame* frame) {
  Str255 name;
  // The name comes from the frame's command number, which lets one helper serve both commands.
  CommandName(frame->number, name);
  RaiseErrorText(kErrNoQuickReports, name);
  SetOKValue(0);
}

}  // namespace

void CMD_SET_QUICK_REPORT_CELL(CommandFrame* frame) { RaiseNoQuickReports(frame); }
void CMD_SET_QUICK_REPORT_NAME(CommandFrame* frame) { RaiseNoQuickReports(frame); }

void RegisterQuickReportCommands() {
  SetCommandImplementation(767, CMD_SET_QUICK_REPORT_CELL);
  SetCommandImplementation(790, CMD_SET_QUICK_REPORT_NAME);
}
