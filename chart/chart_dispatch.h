// Chart commands: how a command number finds its handler, the frame an area
// command runs in, the last error (shared, and per process when the host is
// recent enough) and the error method.
//
// A handler takes the document record (the default document's for a free
// command), the command's result slot and the array of parameter addresses
// in declaration order, and answers a 16-bit error, 0 for success. The
// result slot is the host's, pointer-wide; 32-bit results are stored whole
// in it. An output that cannot be computed is set to -32000.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"

using ChartCommandHandler = int16_t (*)(ChartDocument* document, intptr_t* result, void** parameters);

enum class ChartCommandKind : uint8_t { kNone, kArea, kFree };

struct ChartCommandEntry {
  ChartCommandKind kind;
  ChartCommandHandler handler;  // null: the command does nothing yet
};

constexpr int16_t kChartLastError = 13;
constexpr int16_t kChartStackShort = -9996;
constexpr int32_t kChartStackNeeded = 18000;  // bytes
constexpr int32_t kChartNoValueResult = -32000;
constexpr int16_t kChartErrorTexts = 14521;   // STR#: item n is the text of code n
constexpr int16_t kChartLastErrorText = 66;

// The command's kind and handler; kind kNone for a number that is no chart
// command (1, 122-499, above 500).
ChartCommandEntry LookupChartCommand(int16_t command);
// Runs one command with the full bookkeeping: last error, per-process error,
// error method.
void ChartCommandDispatch(int16_t command, void** parameters, intptr_t* result);
// The handler in its frame; 1 for an area command on a reference that is not
// open, 0 for a number without handler.
int16_t RunChartCommand(Handle defaultDocument, void** parameters, int16_t command, intptr_t* result);

// Command 13: the calling process's own last error when its last command
// failed, else the shared one; its text (STR# 14521) into text.
int16_t GetLastChartError(StringPtr text);
// The text of a chart error code: STR# 14521 item code for 1-66, else empty.
void ChartErrorText(int16_t code, StringPtr text);

// The per-process table: a 32-bit count, then {32-bit process, 16-bit code}.
void RecordProcessError(int16_t code);
// 1-based index of the process's entry, 0 when it has none.
int32_t FindProcessError(Handle table, int32_t process);
