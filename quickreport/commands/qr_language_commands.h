// The language's quick-report commands (735-776 and 790-798): methods make
// off-screen reports, change their columns, sorts, totals, formats, borders,
// bands and destinations, run them, keep them in BLOBs and drive the editor
// of an area in a form.
//
// Every command but 735 and 790 names its report by an area reference (the
// area's RefTable token, valid while the package lists the area). Checks come
// first, in parameter order: an unknown area raises 9850, a wrong parameter n
// 9850 + n, the message being the command's name; a failed check changes
// nothing (a bad justification of 759 excepted: the format is still written
// with the default justification).
//
// Colours cross as 0x00RRGGBB; the report keeps 0x00BBGGRR.
#pragma once

#include <cstdint>

constexpr int16_t kQRErrorBase = 9850;

// Puts the commands in the command table; the program's quick-report wiring
// calls it after the command library is installed.
void RegisterQuickReportLanguageCommands();

// The red and blue bytes exchanged (both directions).
int32_t SwapRedBlue(int32_t colour);
