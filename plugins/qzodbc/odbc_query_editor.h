// The query editor: the dialog in which the clauses of a query description
// are written, by typing and by double-clicking words, the columns of the
// data source's tables and further words in three lists.
#pragma once

#include <cstdint>
#include <string>

namespace qzodbc {

struct OdbcConnection;
struct OdbcStatement;
struct QueryDescription;

constexpr int16_t kQueryEditorDialog = 11764;
constexpr int16_t kClauseMenu = 11864;
constexpr int16_t kEditorTableMenu = 11865;

// Runs the dialog on the statement (for the column listings) over the seven
// clause texts (the table list, WHERE ... ORDER BY). On OK the clauses 2 to
// 6, as edited, replace the given ones and OK is 1; on Cancel nothing
// changes and OK is 0. Answers whether it was accepted.
bool QueryEditorDialog(OdbcStatement* statement, std::string clauses[7]);

// Command 29: the description's clauses through the dialog, on a private
// statement of the connection.
void EditQueryClauses(OdbcConnection* connection, QueryDescription* query);

}  // namespace qzodbc
