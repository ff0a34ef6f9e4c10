// The query builder (command 21): a dialog in which the user pairs the
// columns of a data source's table with the fields of a database table,
// sets DISTINCT, FOR UPDATE and NOWAIT, writes the clauses in the query
// editor, and obtains a query description, a document of it, or the text
// of a method that builds it (put on the clipboard).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace qzodbc {

struct OdbcConnection;

constexpr int16_t kQueryBuilderDialog = 11763;
constexpr int16_t kVariablePromptDialog = 11777;
constexpr int16_t kBuilderDatabaseMenu = 11861;
constexpr int16_t kBuilderSourceMenu = 11860;
constexpr int16_t kDialogTextList = 11764;
constexpr int16_t kFieldTypeNames = 11770;
constexpr int16_t kMethodWordList = 42;   // the server's: 2 opens a test, 4 closes it
constexpr int16_t kCharacterCommand = 90;  // the language's command of a character code

// Command 21: the id of a new query description when accepted (OK 1), 0
// when cancelled, -1 when the description could not be made.
int32_t QueryBuilder(OdbcConnection* connection, ConstStringPtr sourceTable, int16_t tableNumber);

// One column paired with a field (or variable).
struct BuilderPair {
  std::string column;
  std::string field;  // the field reference, [Table]Field
};
struct BuilderState {
  std::string sourceTable;
  bool distinct = false, forUpdate = false, nowait = false;
  std::vector<BuilderPair> pairs;
  std::string clauses[7];
};

// The method text that builds the state's query description into the
// variable, lines ended by CR. A text that holds a double quote or a CR is
// written as a concatenation with the language's character command, so the
// method reads back what the description holds.
std::string QueryMethodText(const BuilderState& state, ConstStringPtr variable);

}  // namespace qzodbc
