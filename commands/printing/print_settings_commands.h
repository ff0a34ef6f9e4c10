// The server's print settings: one print record for the whole server (every
// process shares it, so a change applies to every later print job), read and
// changed by numbered option through the layer's print options
// (platform/print/print_options.h), the lists of papers and paper sources
// of the current printer, and the choice and list of printers. Paper sizes
// are points in the language and tenths of a millimetre in the layer.
//
// Every command sets OK from its success. Unknown options and names not
// found only leave OK at 0; a numeric option read into a variable that holds
// no number raises 7, a text option read into one that holds no text 8.
#pragma once

#include <cstdint>

#include "commands/dispatch/command_frame.h"
#include "platform/base/types.h"
#include "platform/print/print_options.h"

constexpr int16_t kErrNotNumberVariable = 7;
constexpr int16_t kErrNotTextVariable = 8;

// Registers the print settings and the print marker commands.
void RegisterPrintingCommands();

// The server's print record and the job name of option 12 (empty: none).
PrintOptionRecord& ServerPrintRecord();
const uint8_t* PrintJobName();  // PString
// Back to the default printer's settings and no job name (tests).
void ResetServerPrintSettings();

// Points and tenths of a millimetre, truncated.
int32_t PointsToTenthsMm(double points);
int32_t TenthsMmToPoints(double tenths);

// Lookups over the current printer's lists (-2 or -6 for the identifier
// lists). Positions are 0-based here; -1 means none.
int32_t PaperIndexOfId(int32_t id, int32_t list);
int32_t PaperIdAt(int32_t position, int32_t list);
bool PaperSizeOfName(ConstStringPtr name, int32_t* first, int32_t* second);
bool PaperSourceOfName(ConstStringPtr name, int32_t* id);
// The first size entry whose first number is within 1 of b and whose second
// is within 1 of a.
bool PaperIndexOfSize(int32_t a, int32_t b, int32_t* position);
// Parameter n becomes a number array of the block's 16-bit (element size 2
// or 4) or first 32-bit (size 8) entries times factor, truncated, or a text
// array of its texts (any other size). False when a run-time error stopped it.
bool FillArrayFromList(CommandFrame* frame, int16_t n, const uint8_t* block, int32_t elementSize, int32_t count,
                       double factor);

void CMD_SET_PRINT_OPTION(CommandFrame* frame);         // 733
void CMD_GET_PRINT_OPTION(CommandFrame* frame);         // 734
void CMD_GET_PRINT_OPTION_VALUES(CommandFrame* frame);  // 785
void CMD_SET_CURRENT_PRINTER(CommandFrame* frame);      // 787
void CMD_GET_CURRENT_PRINTER(CommandFrame* frame);      // 788
void CMD_PRINTER_LIST(CommandFrame* frame);             // 789
