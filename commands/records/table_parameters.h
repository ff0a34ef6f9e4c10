// Table and keyword parameters of the record, query and structure commands.
//
// A table parameter is a field-reference token (its table in the token);
// when a command lets the table out, the process's default table stands in.
// Keywords are operator tokens given in a parameter's place (`*`, `>`, `<`).
#pragma once

#include <cstdint>

#include "commands/dispatch/command_frame.h"
#include "foundation/text/language_token.h"

constexpr int16_t kErrNoTable = 5;
constexpr int16_t kErrNotSubtable = 6;
// The selection position before the first record.
constexpr int32_t kBeforeFirstRecord = 17000000;

// The operator code of a keyword parameter n; -1 for anything else.
int16_t CommandParamKeyword(CommandFrame* frame, int16_t n);
// Parameter n names a table (a field-reference token); its table in *table.
bool CommandParamTable(CommandFrame* frame, int16_t n, int16_t* table);
// Parameter n names a field (a field-reference token with a field).
const Token* CommandParamField(CommandFrame* frame, int16_t n);
// The table of parameter 1, or the default table; 0 when neither.
int16_t TableOrDefault(CommandFrame* frame);
// The process's default table (0 none).
int16_t DefaultTable();
// Whether the running process serves a browser connection.
bool InWebProcess();
// Position 0 of the table's selection and its first record current, or no
// record when the selection is empty (what a query or sort leaves).
void LoadFirstSelected(int16_t table);
// The command's execution context current again, pointing at its table's
// current record (after a command that moved records or ran statements).
void ReturnToCommandContext(CommandFrame* frame);
