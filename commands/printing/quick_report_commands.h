// The quick report commands a method may call (SET QUICK REPORT CELL 767,
// SET QUICK REPORT NAME 790). This server has no quick report editor: each
// raises error 9850 naming the command as the method wrote it, and sets OK
// to 0.
#pragma once

#include "commands/dispatch/command_frame.h"

constexpr int16_t kErrNoQuickReports = 9850;

void RegisterQuickReportCommands();

void CMD_SET_QUICK_REPORT_CELL(CommandFrame* frame);  // 767
void CMD_SET_QUICK_REPORT_NAME(CommandFrame* frame);  // 790
