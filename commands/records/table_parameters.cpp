#include "commands/records/table_parameters.h"

#include "commands/commands.h"
#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/dispatch_command.h"
#include "commands/dispatch/shell_services.h"
#include "engine/engine.h"
#include "language/language.h"

int16_t CommandParamKeyword(CommandFrame* frame, int16_t n) {
  Token* t = CommandParamToken(frame, n);
  if (!t || t->kind != kTokenOperator) return -1;
  return int16_t(TokenCode(*t));
}

bool CommandParamTable(CommandFrame* frame, int16_t n, int16_t* table) {
  Token* t = CommandParamToken(frame, n);
  if (!t || t->kind != kTokenField) return false;
  *table = int16_t(TokenTable(*t));
  return true;
}

const Token* CommandParamField(CommandFrame* frame, int16_t n) {
  Token* t = CommandParamToken(frame, n);
  return t && t->kind == kTokenField && TokenField(*t) != 0 ? t : nullptr;
}

int16_t DefaultTable() { return CurrentCommandBlock()->defaultTable; }

int16_t TableOrDefault(CommandFrame* frame) {
  int16_t table = 0;
  if (CommandParamTable(frame, 1, &table) && table > 0) return table;
  return DefaultTable();
}

bool InWebProcess() { return CommandShell().webProcess(); }
bool CommandInWebProcess() { return InWebProcess(); }

void LoadFirstSelected(int16_t table) {
  const TableState* state = CurrentTableState(table);
  if (!state) return;
  SetSelectionPosition(table, 0);
  if (OSErr failed = GotoRecordAndSelect(state->recordCount > 0 ? GetSelectedRecord(0, table) : -1, table, 0))
    EngineError = failed;
}

void ReturnToCommandContext(CommandFrame* frame) {
  if (frame->savedContext) ExecutionContext = frame->savedContext;
  RefreshContextRecord();
}
