/*
 * Lets the user rewrite a query description's clauses in one text field, switching clauses with a
 * pop-up and appending words or column names by double-click. EditQueryClauses copies the clause
 * handles into strings, passes them to QueryEditorDialog with a temporary statement, and stores
 * them back only if the dialog was accepted. Inside the dialog, edits collect in a second array,
 * and the caller's strings stay as given until OK. One statement serves the column listings in
 * turn, so each must end its cursor before the next starts.
 */
#include "plugins/qzodbc/odbc_query_editor.h"

#include <algorithm>
#include <vector>

#include "platform/mem/handles.h"
#include "platform/rsrc/string_lists.h"
#include "platform/tbx/menus.h"
#include "plugins/qzodbc/driver_manager.h"
#include "plugins/qzodbc/odbc_codes.h"
#include "plugins/qzodbc/odbc_connection.h"
#include "plugins/qzodbc/odbc_dialogs.h"
#include "plugins/qzodbc/odbc_errors.h"
#include "plugins/qzodbc/odbc_host.h"
#include "plugins/qzodbc/odbc_query.h"
#include "plugins/qzodbc/odbc_text.h"

namespace qzodbc {
namespace {

// The dialog's items.
constexpr int16_t kRevert = 3, kWords = 4, kColumns = 5, kMoreWords = 6, kField = 7, kClausePopUp = 13,
                  kTablePopUp = 14;
constexpr int16_t kWordList = 11776, kMoreWordList = 11777;
constexpr size_t kFieldRoom = 255;
constexpr size_t kCellRoom = 64;
constexpr int16_t kClausesKept = 5;  // 2 to 6: what OK commits

// Reads entries from 1 upwards until one comes back empty. That is the only end mark, so an empty
// entry inside a list would hide those after it.
std::vector<std::string> ListStrings(int16_t list) {
  std::vector<std::string> rows;
  for (int16_t i = 1;; ++i) {
    Str255 s = {0};
    GetListString(s, list, i);
    if (s[0] == 0) break;
    rows.emplace_back(reinterpret_cast<const char*>(s + 1), s[0]);
  }
  return rows;
}

// The columns of the table (SQLColumns, column 4 of each row).
std::vector<std::string> TableColumns(OdbcStatement* s, const std::string& table) {
  std::vector<std::string> rows;
  Str255 name = {0};
  CStringToPString(table.c_str(), name);
  if (!Succeeded(OdbcColumns(s, nullptr, name, nullptr))) {
    ReportStatementError(s);
    return rows;
  }
  for (;;) {
    uint64_t fetched = 0;
    const int16_t rc = OdbcExtendedFetch(s, SQL_FETCH_NEXT, 1, &fetched);
    // Each way out of this loop reaches the SQL_CLOSE below, which ends the cursor so that the
    // same statement can list another table. After an error the names already read are kept.
    if (rc == SQL_NO_DATA_FOUND) break;
    if (!Succeeded(rc)) {
      ReportStatementError(s);
      break;
    }
    char column[kCellRoom] = {0};
    int64_t n = 0;
    // A negative length means SQL_NULL_DATA or SQL_NO_TOTAL, and such a row is skipped.
    if (Succeeded(OdbcGetData(s, 4, SQL_C_CHAR, column, sizeof column, &n)) && n >= 0) rows.emplace_back(column);
  }
  (void)OdbcFreeStmt(s, SQL_CLOSE);
  return rows;
}

std::string Cut(const std::string& text, size_t room) { return text.size() > room ? text.substr(0, room) : text; }

// A clause typed over several lines is stored as one: each return becomes a space.
std::string FieldText(const OdbcDialog& d) {
  Str255 t = {0};
  d.Text(kField, t);
  std::string text(reinterpret_cast<const char*>(t + 1), t[0]);
  std::replace(text.begin(), text.end(), '\r', ' ');
  return text;
}

// A Pascal string has a single length byte, so 255 bytes is the most the field can be given.
void ShowField(OdbcDialog& d, const std::string& text) {
  Str255 t = {0};
  CStringToPString(Cut(text, kFieldRoom).c_str(), t);
  d.SetText(kField, t);
}

}  // namespace

bool QueryEditorDialog(OdbcStatement* statement, std::string clauses[7]) {
  SetOK(0);
  MenuHandle clauseMenu = NewMenuFromResource(kClauseMenu);
  MenuHandle tableMenu = NewMenuRecord(kEditorTableMenu, reinterpret_cast<ConstStringPtr>("\0"));
  // One menu may exist without the other, so each is tested before disposal. OK is still 0 from
  // the call above.
  if (clauseMenu == nullptr || tableMenu == nullptr) {
    if (clauseMenu) DisposeMenuRecord(clauseMenu);
    if (tableMenu) DisposeMenuRecord(tableMenu);
    ReportPluginError(kErrMemory);
    return false;
  }
  std::vector<std::string> tables;
  (void)FillSourceTableMenu(statement, tableMenu, nullptr, &tables);
  bool accepted = false;
  {
    // d is destroyed at the end of this block, before the two menus handed to its pop-ups are
    // disposed of.
    OdbcDialog d;
    if (d.Open(kQueryEditorDialog)) {
      d.SetList(kWords, ListStrings(kWordList));
      d.SetList(kMoreWords, ListStrings(kMoreWordList));
      // Counts from 1 like the pop-up's value, with 0 for no table; the name is therefore
      // tables[table - 1].
      int16_t table = tables.empty() ? 0 : 1;
      d.SetList(kColumns, table ? TableColumns(statement, tables[0]) : std::vector<std::string>());
      d.SetPopUp(kTablePopUp, tableMenu, table);
      // v is both the pop-up's item and the index into clauses: item 1 is clauses[1]. clauses[0],
      // the table list, is never shown in the field.
      int16_t v = 1;  // WHERE
      d.SetPopUp(kClausePopUp, clauseMenu, v);
      std::string working[7];
      for (int16_t i = 0; i < 7; ++i) working[i] = clauses[i];
      ShowField(d, clauses[v]);
      d.Focus(kField);
      d.SetReturnTyped(true);
      d.SetEnabled(kRevert, false);
      bool changed = false;
      auto append = [&](const std::string& addition) {
        ShowField(d, FieldText(d) + addition);
        if (!changed) {
          d.SetEnabled(kRevert, true);
          changed = true;
        }
      };
      // Goes back to the text the dialog was called with, not to the copy in working.
      auto reload = [&] {
        ShowField(d, clauses[v]);
        changed = false;
        d.SetEnabled(kRevert, false);
      };
      int16_t hit = 0;
      while ((hit = d.Next()) != kOkItem && hit != kCancelItem) {
        switch (hit) {
          case kWords:
          case kMoreWords:
            if (d.DoubleClicked() && d.ListSelection(hit) >= 0)
              append(Cut(d.ListRows(hit)[size_t(d.ListSelection(hit))], kCellRoom) + " ");
            break;
          case kColumns:
            if (d.DoubleClicked() && d.ListSelection(hit) >= 0 && table > 0)
              append(tables[size_t(table - 1)] + "." + d.ListRows(hit)[size_t(d.ListSelection(hit))] + " ");
            break;
          case kClausePopUp: {
            const int16_t w = d.PopUpValue(kClausePopUp);
            if (w < 1 || w > kClausesKept) break;
            // The field must be saved under the old v before v moves on, or the text would land in
            // the wrong clause.
            working[v] = FieldText(d);
            v = w;
            ShowField(d, working[v]);
            break;
          }
          case kTablePopUp:
            table = d.PopUpValue(kTablePopUp);
            if (table >= 1 && table <= int16_t(tables.size()))
              d.SetList(kColumns, TableColumns(statement, tables[size_t(table - 1)]));
            reload();
            break;
          case kRevert: reload(); break;
          default: break;
        }
      }
      if (hit == kOkItem) {
        // working is otherwise filled only when the clause changes, so the text now in the field
        // has to be fetched before the copy.
        working[v] = FieldText(d);
        for (int16_t i = 1; i <= kClausesKept; ++i) clauses[i] = working[i];
        accepted = true;
      }
    }
  }
  DisposeMenuRecord(clauseMenu);
  DisposeMenuRecord(tableMenu);
  SetOK(accepted ? 1 : 0);
  return accepted;
}

void EditQueryClauses(OdbcConnection* connection, QueryDescription* query) {
  if (connection == nullptr || query == nullptr) return;
  OdbcStatement* s = NewStatement(connection);
  if (s == nullptr) return;
  // A clause without a handle stays an empty string. The others are copied by handle size, so no
  // terminating zero is needed.
  std::string clauses[7];
  for (int16_t i = 0; i < 7; ++i)
    if (Handle h = query->clauses[i]) clauses[i].assign(*h, size_t(HandleByteSize(h)));
  if (QueryEditorDialog(s, clauses))
    for (int16_t i = 0; i < 7; ++i)
      if (!ReplaceClause(query, int16_t(i + 1), clauses[i].data(), int32_t(clauses[i].size()))) {
        // Clauses replaced before the failure keep their new text; the loop stops and the
        // statement is still freed.
        ReportPluginError(kErrMemory);
        break;
      }
  FreeStatement(s, false);
}

}  // namespace qzodbc
