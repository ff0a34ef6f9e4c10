#include "commands/system/text_execution_commands.h"

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/higher_services.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {

void CMD_EXECUTE_TEXT(CommandFrame* f) {
  Handle text = CommandParamTextHandle(f, 1);
  if (LastRuntimeError || !text) {
    if (text) FreeHandle(text);
    return;
  }
  MethodContext* running = f->savedContext;
  Handle table = running ? running->tableDescriptor : nullptr;
  RecordBuffer* record = running ? running->record : nullptr;
  TokenStream tokens = nullptr;
  const int16_t parsed =
      ParseFormula(table, &tokens, reinterpret_cast<const uint8_t*>(*text), HandleByteSize(text), 0);
  FreeHandle(text);
  if (parsed != 0 || !tokens) {
    // Nothing of a text that does not read runs.
    if (tokens) DisposeTokenStream(tokens);
    RaiseCommandError(parsed == -108 ? int16_t(-108) : kErrSyntax, f);
    return;
  }
  ++ExecutedTextCount;
  TaggedValue result;
  MakeUndefinedValue(&result);
  Interpret(table, record, running, tokens, 1, &result);
  --ExecutedTextCount;
  ClearValue(&result);
  DisposeTokenStream(tokens);
  ExecutionContext = running;
  if (running) RefreshContextRecord();
}

void CMD_START_WEB_SERVER(CommandFrame*) {
  SetOKValue(0);
  if (CommandHigher().startWebServer && CommandHigher().startWebServer() == 1) SetOKValue(1);
}

}  // namespace

void RegisterTextExecutionCommands() {
  SetCommandImplementation(63, CMD_EXECUTE_TEXT);
  SetCommandImplementation(617, CMD_START_WEB_SERVER);
}
