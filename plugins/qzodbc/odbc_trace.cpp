/*
 * Writes the plug-in's activity to the debug window: command headings, call parameters, results
 * and errors. The small label, number and text writers put out pieces of a line, and the others
 * combine them after consulting the switches in Trace(). A line stays open until a piece is
 * written with lineEnd set, so the order of the calls shapes the output. An error can also make
 * the host run a stop line, whether or not errors are being traced.
 */
#include "plugins/qzodbc/odbc_trace.h"

#include <cstdio>
#include <cstring>

#include "framework/framework.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/string_lists.h"
#include "plugins/qzodbc/odbc_codes.h"
#include "plugins/qzodbc/odbc_debug.h"
#include "plugins/qzodbc/odbc_errors.h"
#include "plugins/qzodbc/odbc_host.h"
#include "plugins/qzodbc/odbc_text.h"

namespace qzodbc {

namespace {

constexpr int16_t kLabels = 11771;
constexpr int16_t kCommandNames = 11760;
constexpr int16_t kHostCommands = 8;
constexpr int16_t kStopCommandItem = 157;
constexpr int32_t kStartTurns = 100;

constexpr int16_t kLabelResult = 1;
constexpr int16_t kLabelCode = 5;
constexpr int16_t kLabelMessage = 7;
constexpr int16_t kLabelError = 8;
constexpr int16_t kLabelProcess = 12;
constexpr int16_t kLabelErrorProcess = 38;
constexpr int16_t kLabelKind = 39;

// The host runs item 157 of its command names as a line of the language.
void RunStopLine() {
  static bool running = false;  // a report made while it runs stops nothing more
  if (running) return;
  Str255 line = {0};
  GetListString(line, kHostCommands, kStopCommandItem);
  if (line[0] == 0) return;
  // One byte more than the line's length leaves room for the terminator.
  Handle text = AllocHandle(line[0] + 1);
  // Set before the memory error is reported, so that a report leading back here returns at the
  // guard above. Each way out from this point must clear it again, or later errors would no longer
  // run the line.
  running = true;
  if (text == nullptr) {
    ReportPluginError(kErrMemory);
    running = false;
    return;
  }
  std::memcpy(*text, line + 1, line[0]);
  static_cast<char*>(*text)[line[0]] = 0;
  EntryParamBlock b{};
  b.handle = text;
  // The trace line's formula reports its own errors through the host.
  (void)CallHost(EX_FORMULA_EXECUTE_TEXT, &b);
  FreeHandle(text);
  running = false;
}

}  // namespace

void TraceLabel(int16_t item, int16_t face, bool lineEnd) {
  Str255 label = {0};
  GetListString(label, kLabels, item);
  DebugAppend(label + 1, label[0], face, lineEnd);
}

void TraceNumber(int32_t value, int16_t face, bool lineEnd, bool parenthesised) {
  // The longest result, (-2147483648), has 13 characters and fits with its terminator.
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, parenthesised ? "(%d)" : "%d", value);
  DebugAppend(digits, n, face, lineEnd);
}

void TraceText(bool lineEnd, const void* text, int32_t length) {
  DebugAppend(text, length, kFacePlain, lineEnd);
}

void TraceLabelled(int16_t item, int32_t value) {
  TraceLabel(item, kFaceItalic, false);
  TraceNumber(value, kFacePlain, true, false);
}

void TraceLabelledString(int16_t item, ConstStringPtr value) {
  TraceLabel(item, kFaceItalic, false);
  TraceText(true, value + 1, value[0]);
}

// The name ends at the first parenthesis, or at the first colon when there is no parenthesis:
// "Fetch(a:b)" and "Fetch:a" both give "Fetch". A colon in first place cuts nothing, since the
// name would be empty.
void CommandLineName(ConstStringPtr full, StringPtr out) {
  int32_t length = full[0];
  const void* paren = std::memchr(full + 1, '(', size_t(length));
  const void* colon = std::memchr(full + 1, ':', size_t(length));
  if (paren != nullptr) length = int32_t(static_cast<const uint8_t*>(paren) - (full + 1));
  else if (colon != nullptr && colon != full + 1) length = int32_t(static_cast<const uint8_t*>(colon) - (full + 1));
  out[0] = uint8_t(length);
  // The length was read before out[0] was written and memmove permits overlap, so out may be the
  // same string as full, as it is in TraceCommandLine.
  std::memmove(out + 1, full + 1, size_t(length));
}

void TraceCommandLine(int16_t selector) {
  if (selector <= 0) return;
  // A window that was requested but is not open yet gets up to kStartTurns yields to appear. If it
  // still has not opened, the command goes untraced.
  if (!DebugWindowOpen() && DebugWindowRequested())
    for (int32_t i = 0; i < kStartTurns && !DebugWindowOpen(); ++i) {
      EntryParamBlock b{};
      // The loop is bounded; a refused turn only shortens the wait.
      (void)CallHost(EX_PROCESS_YIELD, &b);
    }
  if (!DebugWindowOpen()) return;
  Str255 name = {0};
  GetListString(name, kCommandNames, selector);
  CommandLineName(name, name);
  // An empty piece with lineEnd set ends the line, which separates this command from the output
  // before it.
  DebugAppend(nullptr, 0, kFacePlain, true);
  DebugAppend(name + 1, name[0], kFaceBold, true);
  if (Trace().processNumbers) TraceLabelled(kLabelProcess, CurrentProcess());
}

void TraceCallNumber(int16_t item, int32_t value) {
  // The switch is tested here, so callers can trace unconditionally.
  if (Trace().calls) TraceLabelled(item, value);
}

void TraceCallString(int16_t item, ConstStringPtr value) {
  if (Trace().calls) TraceLabelledString(item, value);
}

void TraceCallText(int16_t item, const void* text, int32_t length) {
  if (!Trace().calls) return;
  TraceLabel(item, kFaceItalic, false);
  TraceText(true, text, length);
}

void TraceResultNumber(int32_t value) {
  if (!Trace().results) return;
  TraceLabel(kLabelResult, kFaceBoldItalic, false);
  TraceNumber(value, kFacePlain, true, false);
}

void TraceResultString(ConstStringPtr value) {
  if (!Trace().results) return;
  TraceLabel(kLabelResult, kFaceBoldItalic, false);
  TraceText(true, value + 1, value[0]);
}

void TraceError(int32_t code, int32_t kind, const std::string& message, int32_t process) {
  // Tracing and stopping are separate switches. The report is written first, so it is already
  // there when the stop line runs.
  if (Trace().errors) {
    TraceLabel(kLabelError, kFaceBold, true);
    TraceLabelled(kLabelCode, code);
    TraceLabel(kLabelMessage, kFaceItalic, false);
    TraceText(true, message.data(), int32_t(message.size()));
    TraceLabelled(kLabelKind, kind);
    if (Trace().processNumbers) TraceLabelled(kLabelErrorProcess, process);
  }
  if (Trace().stopOnError) RunStopLine();
}

}  // namespace qzodbc
