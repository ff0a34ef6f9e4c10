/*
 * Turns a numbered chart command into a handler call and keeps the error bookkeeping around it.
 * ChartCommandDispatch resets the shared error, then RunChartCommand looks the number up and calls
 * the handler either directly with the default document or inside RunAreaCommand's frame. The
 * returned code goes to gChart->lastError, then to the per-process table, then to the error
 * method. Command 13 skips this path and reads the stored codes back. A handler can dispose its
 * document or end the package, so both are checked again after it returns.
 */
#include "chart/chart_dispatch.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "chart/chart_area_events.h"
#include "chart/chart_document_commands.h"
#include "chart/chart_globals.h"
#include "chart/chart_host.h"
#include "chart/chart_memory.h"
#include "chart/chart_types.h"
#include "foundation/foundation.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"

namespace {

constexpr int16_t kFirstCommand = 2;
constexpr int16_t kLastTableCommand = 121;
constexpr int16_t kNewChartDialogCommand = 500;
constexpr int16_t kMethodCallVersion = 0x450;
constexpr int32_t kErrorEntryBytes = 6;
constexpr int32_t kMethodNameMax = 31;

int16_t NewOffscreenAreaCommand(ChartDocument*, intptr_t* result, void**) {
  Handle h = nullptr;
  const int16_t error = NewOffscreenChartDocument(&h);
  *result = h == nullptr ? 0 : int32_t(DocumentRecord(h)->reference);
  return error;
}

// The variable holding the reference is set to 0 once the area is closed;
// the default document and form areas are left alone.
int16_t CloseOffscreenChartCommand(ChartDocument*, intptr_t* result, void** parameters) {
  auto* variable = static_cast<int32_t*>(parameters[0]);
  if (variable == nullptr) return kChartNotOpen;
  *result = 0;
  // Reference -1 is answered before the lookup, so the variable keeps its -1 and the default
  // document stays open.
  if (*variable == kChartDefaultReference) return IsChartDocument(DefaultChartDocument()) ? 0 : kChartNotOpen;
  Handle h = ChartDocumentOfReference(*variable);
  // Selecting h is needed for the close itself: CloseChartDocumentWindow unlinks
  // gChart->currentDocument, not the document passed to it.
  if (h == nullptr || !SelectChartDocument(h)) return kChartNotOpen;
  ChartDocument* d = DocumentRecord(h);
  if (!d->offscreen || h == gChart->defaultDocument) return 0;
  CloseChartDocumentWindow(d);
  // Must follow the close, which unlinks the record and nulls offscreenWindow; otherwise the list
  // would keep a dangling handle.
  DisposeChartDocument(h);
  *variable = 0;
  return 0;
}

void SetMethodName(uint8_t* field, void** parameters) {
  const auto* name = static_cast<const uint8_t*>(parameters[0]);
  // The length is zeroed first, so a null name clears the method and turns the callback off.
  field[0] = 0;
  if (name == nullptr) return;
  // Longer names are cut, not refused: a length byte of 40 stores 31 characters, which fill 32
  // bytes with the length byte.
  const int32_t n = name[0] < kMethodNameMax ? name[0] : kMethodNameMax;
  std::memcpy(field + 1, name + 1, size_t(n));
  field[0] = uint8_t(n);
}

int16_t SetErrorMethodCommand(ChartDocument*, intptr_t*, void** parameters) {
  SetMethodName(gChart->errorMethod, parameters);
  return 0;
}

int16_t SetNotifyMethodCommand(ChartDocument*, intptr_t*, void** parameters) {
  SetMethodName(gChart->notifyMethod, parameters);
  return 0;
}

// Free commands run without RunAreaCommand, so their first parameter is not read as an area
// reference; for 14 and 16 it is a method name.
bool IsFreeCommand(int16_t command) {
  return command == 6 || command == 10 || command == 11 || command == 14 || command == 16 ||
         (command >= 78 && command <= 85);
}

ChartCommandHandler DocumentCommandHandler(int16_t command) {
  switch (command) {
    case 10: return NewOffscreenAreaCommand;
    case 11: return CloseOffscreenChartCommand;
    case 14: return SetErrorMethodCommand;
    case 16: return SetNotifyMethodCommand;
    default: return ChartDocumentCommandHandler(command);
  }
}

// Gives 0 when no document is current, as after an area command whose reference was not open,
// because SelectChartDocument clears the current document on failure.
int32_t CurrentReference() {
  const ChartDocument* d = DocumentRecord(gChart->currentDocument);
  return d == nullptr ? 0 : int32_t(d->reference);
}

void CallErrorMethod(int16_t code) {
  int32_t method = 0;
  // An unknown method name is ignored silently; the command's code is already stored by then.
  if (ChartFindMethod(gChart->errorMethod, &method) != 0 || method <= 0) return;
  Handle parameters = nullptr;
  if (NewMethodParams(3, &parameters) != 0) return;
  MakeLongintValue(MethodParamAt(1, parameters), CurrentReference());
  MakeLongintValue(MethodParamAt(2, parameters), code);
  TaggedValue* text = MethodParamAt(3, parameters);
  text->tag = kTagFixedString;
  // The full 255 characters are reserved before ChartErrorText writes its length byte and text at
  // offset 4 of the value.
  SetValueStringLength(text, 255);
  ChartErrorText(code, reinterpret_cast<uint8_t*>(text) + 4);
  (void)ChartExecuteMethod(method, parameters, 3);
  ClearValue(MethodParamAt(0, parameters));
  DisposeChartHandle(parameters);
}

// Older hosts: the call as a statement, Method(reference;code;"text").
void CallErrorMethodByText(int16_t code) {
  Str255 message;
  ChartErrorText(code, message);
  std::string statement(reinterpret_cast<const char*>(gChart->errorMethod + 1), gChart->errorMethod[0]);
  // The longest case, "(-2147483648;-32768;" plus the quote, is 21 characters, so 40 bytes
  // suffice.
  char numbers[40];
  std::snprintf(numbers, sizeof numbers, "(%d;%d;\"", int(CurrentReference()), int(code));
  statement += numbers;
  statement.append(reinterpret_cast<const char*>(message + 1), message[0]);
  statement += "\")";
  (void)ChartExecuteText(reinterpret_cast<const uint8_t*>(statement.data()), int32_t(statement.size()));
}

// The frame of an area command: the document selected, drawing through its
// own port, clipped to it; the host's port back afterwards.
int16_t RunAreaCommand(int16_t command, ChartCommandHandler handler, void** parameters, intptr_t* result) {
  const int32_t reference = parameters != nullptr && parameters[0] != nullptr ? *static_cast<int32_t*>(parameters[0]) : 0;
  Handle h = ChartDocumentOfReference(reference);
  if (!SelectChartDocument(h)) {
    // Some commands mark their outputs as not computed.
    if (ChartCommandAnswersWithoutDocument(command)) (void)handler(nullptr, result, parameters);
    return kChartNotOpen;
  }
  ChartDocument* d = DocumentRecord(h);
  const GrafPtr saved = CurrentPort();
  // The document's own off-screen port wins over the host's; with neither, the handler draws in
  // whatever port is current.
  GrafPtr port = d->offscreenWindow != nullptr ? d->offscreenWindow : d->hostPort;
  if (port != nullptr) {
    SetCurrentPort(port);
    ClipToRect(&port->portRect);
  }
  const int16_t error = handler(d, result, parameters);
  // The handler may have disposed the document. IsChartDocument compares h with the list without
  // dereferencing it, so d and port are touched only while the document is still linked.
  if (IsChartDocument(h)) InvalidateChangedArea(d);
  if (port != nullptr && IsChartDocument(h)) ClipToRect(&port->portRect);
  SetCurrentPort(saved);
  return error;
}

}  // namespace

ChartCommandEntry LookupChartCommand(int16_t command) {
  const bool inTable = (command >= kFirstCommand && command <= kLastTableCommand) || command == kNewChartDialogCommand;
  if (!inTable || command == kChartLastError) return {ChartCommandKind::kNone, nullptr};
  ChartCommandHandler handler = DocumentCommandHandler(command);
  // Numbers the document handlers do not claim are tried as chart type commands; a null from both
  // makes RunChartCommand answer 0 and leave the result slot untouched.
  if (handler == nullptr) handler = ChartTypeCommandHandler(command);
  return {IsFreeCommand(command) ? ChartCommandKind::kFree : ChartCommandKind::kArea, handler};
}

int16_t RunChartCommand(Handle defaultDocument, void** parameters, int16_t command, intptr_t* result) {
  const ChartCommandEntry entry = LookupChartCommand(command);
  if (entry.handler == nullptr) return 0;
  if (entry.kind == ChartCommandKind::kFree) return entry.handler(DocumentRecord(defaultDocument), result, parameters);
  return RunAreaCommand(command, entry.handler, parameters, result);
}

void ChartCommandDispatch(int16_t command, void** parameters, intptr_t* result) {
  Handle defaultDocument = DefaultChartDocument();
  // Handled before lastError is reset, so asking for the error does not erase it.
  if (command == kChartLastError) {
    Str255 scratch;
    auto* text = parameters != nullptr && parameters[0] != nullptr ? static_cast<uint8_t*>(parameters[0]) : scratch;
    *result = GetLastChartError(text);
    return;
  }
  gChart->lastError = 0;
  const int16_t code = RunChartCommand(defaultDocument, parameters, command, result);
  // The handler may have run a method that ended the package.
  if (gChart == nullptr) return;
  gChart->lastError = code;
  // Code 0 is passed on too, since a success removes the process's entry.
  if (gChart->processErrors != nullptr) RecordProcessError(code);
  // Both records are written before the method is called, so a method that issues command 13 finds
  // this code stored.
  if (code == 0 || gChart->errorMethod[0] == 0) return;
  if (gChart->hostVersion >= kMethodCallVersion) CallErrorMethod(code);
  else CallErrorMethodByText(code);
}

void ChartErrorText(int16_t code, StringPtr text) {
  text[0] = 0;
  // Codes outside 1 to 66, such as 0 or -108, leave the empty string set above.
  if (code >= 1 && code <= kChartLastErrorText) GetIndexedString(text, kChartErrorTexts, code);
}

int32_t FindProcessError(Handle table, int32_t process) {
  if (table == nullptr) return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*table);
  const int32_t count = int32_t(LoadLE32(bytes));
  // Entries are packed 6 bytes apart after the 4-byte count, so the second one starts at byte 10.
  for (int32_t i = 0; i < count; ++i)
    if (int32_t(LoadLE32(bytes + 4 + i * kErrorEntryBytes)) == process) return i + 1;
  return 0;
}

void RecordProcessError(int16_t code) {
  Handle table = gChart->processErrors;
  int32_t process = 0;
  if (table == nullptr || ChartCurrentProcess(&process) != 0) return;
  const int32_t index = FindProcessError(table, process);
  const int32_t count = int32_t(LoadLE32(*table));
  if (code != 0) {
    if (index == 0) {
      // With two entries the block grows to 4 + 3 * 6 = 22 bytes and the new entry starts at 16.
      // The count is raised last, so a failed resize leaves the table as it was; *table is read
      // again because resizing can move the block.
      if (ResizeChartHandle(table, 4 + (count + 1) * kErrorEntryBytes) != 0) return;
      uint8_t* entry = reinterpret_cast<uint8_t*>(*table) + 4 + count * kErrorEntryBytes;
      StoreLE32(entry, uint32_t(process));
      StoreLE16(entry + 4, uint16_t(code));
      StoreLE32(*table, uint32_t(count + 1));
    } else {
      StoreLE16(reinterpret_cast<uint8_t*>(*table) + 4 + (index - 1) * kErrorEntryBytes + 4, uint16_t(code));
    }
  } else if (index != 0) {
    uint8_t* bytes = reinterpret_cast<uint8_t*>(*table);
    // Closes the gap by moving later entries down: removing entry 2 of 3 copies 6 bytes from
    // offset 16 to 10. Removing the last entry moves nothing.
    std::memmove(bytes + 4 + (index - 1) * kErrorEntryBytes, bytes + 4 + index * kErrorEntryBytes,
                 size_t((count - index) * kErrorEntryBytes));
    // The count is lowered before the block shrinks, so if the resize fails the leftover bytes are
    // simply not counted.
    StoreLE32(bytes, uint32_t(count - 1));
    (void)ResizeChartHandle(table, 4 + (count - 1) * kErrorEntryBytes);
  }
}

int16_t GetLastChartError(StringPtr text) {
  // The shared code stands unless the calling process has an entry; it is the latest command's,
  // whichever process ran it.
  int16_t code = gChart->lastError;
  Handle table = gChart->processErrors;
  int32_t process = 0;
  if (table != nullptr && ChartCurrentProcess(&process) == 0) {
    const int32_t index = FindProcessError(table, process);
    if (index != 0) code = int16_t(LoadLE16(reinterpret_cast<uint8_t*>(*table) + 4 + (index - 1) * kErrorEntryBytes + 4));
  }
  ChartErrorText(code, text);
  return code;
}
