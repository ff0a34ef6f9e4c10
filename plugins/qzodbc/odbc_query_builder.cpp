/*
 * Runs the dialog that turns the user's choices into a query description. One BuilderState holds
 * the choices: clicks change it, and the pair list and the boxes are redrawn from it.
 * BuildDescription turns the state into a description, which OK registers and Save writes and
 * disposes of; loading a document goes the other way and fills the state. QueryMethodText makes
 * method text from the same state. One statement, allocated at the start, serves the source table
 * menu, the column list and the clause editor in turn.
 */
#include "plugins/qzodbc/odbc_query_builder.h"

#include <cstring>

#include "platform/mem/handles.h"
#include "platform/rsrc/string_lists.h"
#include "platform/tbx/menus.h"
#include "platform/ui/clipboard_store.h"
#include "plugins/qzodbc/driver_manager.h"
#include "plugins/qzodbc/odbc_codes.h"
#include "plugins/qzodbc/odbc_connection.h"
#include "plugins/qzodbc/odbc_dialogs.h"
#include "plugins/qzodbc/odbc_errors.h"
#include "plugins/qzodbc/odbc_host.h"
#include "plugins/qzodbc/odbc_query.h"
#include "plugins/qzodbc/odbc_query_document.h"
#include "plugins/qzodbc/odbc_query_editor.h"
#include "plugins/qzodbc/odbc_text.h"

namespace qzodbc {
namespace {

// The builder's items.
constexpr int16_t kClausesButton = 3, kSaveButton = 4, kLoadButton = 5, kDatabasePopUp = 7, kSourcePopUp = 9,
                  kColumnList = 10, kFieldList = 11, kAddButton = 12, kPairList = 14, kRemoveButton = 15,
                  kForUpdateBox = 16, kMethodButton = 17, kNowaitBox = 18, kDistinctBox = 23;
// The variable prompt's name.
constexpr int16_t kPromptName = 3;
constexpr int16_t kPromptFreeLength = 10;
constexpr uint8_t kBackspace = 8, kLeftArrow = 28, kDownArrow = 31;
// A longer name is cut to 63 characters, the limit the query document also keeps. The cut name is
// what a pair stores, because addPair reads it back from the list row.
constexpr size_t kLongestColumnName = 63, kLongestTypeName = 15;
constexpr int16_t kCommandNames = 8;
constexpr uint8_t kQuote = '"', kReturn = 13;
constexpr OSType kTextScrap = 0x54455854;  // 'TEXT'
constexpr int16_t kErrMethodText = 1006;

std::string Str(ConstStringPtr s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

std::string ListString(int16_t list, int16_t index) {
  Str255 s = {0};
  GetListString(s, list, index);
  return Str(s);
}

void ToPString(const std::string& text, StringPtr out) { CStringToPString(text.c_str(), out); }

std::string Cut(const char* text, size_t room) {
  std::string s(text);
  return s.size() > room ? s.substr(0, room) : s;
}

// The columns of the data source's table: name, a tab, the type name.
std::vector<std::string> SourceColumns(OdbcStatement* s, const std::string& table) {
  std::vector<std::string> rows;
  if (table.empty()) return rows;
  Str255 name = {0};
  ToPString(table, name);
  if (!Succeeded(OdbcColumns(s, nullptr, name, nullptr))) {
    ReportStatementError(s);
    return rows;
  }
  // A fetch error ends the loop but keeps the rows read so far. Both ways out reach the close
  // below, which frees the statement for the next catalog call.
  for (;;) {
    const int16_t rc = OdbcFetch(s);
    if (rc == SQL_NO_DATA_FOUND) break;
    if (!Succeeded(rc)) {
      ReportStatementError(s);
      break;
    }
    char column[256] = {0}, type[256] = {0};
    int64_t n = 0, m = 0;
    // In the result of the ODBC column catalog, column 4 is the column's name and column 6 its
    // type name. They are read in ascending order because many drivers refuse to go back within a
    // row. A negative length means NULL: a row without a name is skipped, one without a type keeps
    // an empty type.
    if (!Succeeded(OdbcGetData(s, 4, SQL_C_CHAR, column, sizeof column, &n)) || n < 0) continue;
    if (!Succeeded(OdbcGetData(s, 6, SQL_C_CHAR, type, sizeof type, &m)) || m < 0) type[0] = 0;
    rows.push_back(Cut(column, kLongestColumnName) + "\t" + Cut(type, kLongestTypeName));
  }
  (void)OdbcFreeStmt(s, SQL_CLOSE);
  return rows;
}

std::string BeforeTab(const std::string& row) { return row.substr(0, row.find('\t')); }

// A text as the language reads it back: between double quotes, a quote or
// a CR inside written through the character command.
std::string LanguageText(const std::string& text) {
  // The command's name comes from a string list, with a fixed word when the list gives none. With
  // that word a"b becomes "a"+CHARACTER(34)+"b": the literal is closed, the code added and a new
  // literal opened, so the result stays one expression even when the quote is the first or last
  // character.
  std::string character = ListString(kCommandNames, kCharacterCommand);
  if (character.empty()) character = "CHARACTER";
  std::string out(1, char(kQuote));
  for (char c : text) {
    if (uint8_t(c) == kQuote || uint8_t(c) == kReturn)
      out += "\"+" + character + "(" + std::to_string(int(uint8_t(c))) + ")+\"";
    else
      out += c;
  }
  return out + char(kQuote);
}

// The description the dialog's state stands for, not registered; null
// (reported) when it cannot be made.
QueryDescription* BuildDescription(const BuilderState& state) {
  // The caller owns the result and must dispose of it or hand it to RegisterQueryDescription. A
  // failure after the record exists disposes of it here, so a half-built description never gets
  // out.
  Str255 table = {0};
  ToPString(state.sourceTable, table);
  QueryDescription* q = NewQueryDescription(table, state.distinct, state.forUpdate, state.nowait);
  if (q == nullptr) {
    ReportPluginError(kErrMemory);
    return nullptr;
  }
  for (const BuilderPair& pair : state.pairs) {
    Str255 field = {0}, column = {0};
    ToPString(pair.field, field);
    ToPString(pair.column, column);
    if (AddQueryColumn(q, field, column) != 1) {
      DisposeQuery(q);
      return nullptr;
    }
  }
  // The table list stays as the columns made it unless one was written.
  for (int16_t n = 1; n <= kClauseCount; ++n) {
    const std::string& clause = state.clauses[n - 1];
    if (n == 1 && clause.empty()) continue;
    if (!ReplaceClause(q, n, clause.data(), int32_t(clause.size()))) {
      ReportPluginError(kErrMemory);
      DisposeQuery(q);
      return nullptr;
    }
  }
  return q;
}

// The variable for the method text, asked in its prompt; the preset name
// when the prompt is cancelled or cannot be shown.
void AskVariable(StringPtr name) {
  Str255 preset = {0};
  GetListString(preset, kDialogTextList, 5);
  // The preset is stored as the answer before the dialog opens, so the early return and a cancel
  // both leave it in place; only OK overwrites it.
  CopyPString(preset, name);
  OdbcDialog d;
  if (!d.Open(kVariablePromptDialog)) return;
  d.SetText(kPromptName, preset);
  d.Focus(kPromptName);
  d.SetEnabled(kOkItem, preset[0] > 0);
  d.SetKeyFilter([&d](uint8_t c) {
    Str255 typed = {0};
    d.Text(kPromptName, typed);
    // With up to 10 characters in the item every key passes. From 11 on the text must carry a
    // variable prefix, or only backspace and the arrow keys (28 to 31) still work.
    if (typed[0] <= kPromptFreeLength || IsVariablePrefix(typed)) return true;
    return c == kBackspace || (c >= kLeftArrow && c <= kDownArrow);
  });
  d.SetTypedHook([&d] {
    Str255 typed = {0};
    d.Text(kPromptName, typed);
    d.SetEnabled(kOkItem, typed[0] > 0);
  });
  int16_t hit = 0;
  while ((hit = d.Next()) != kOkItem && hit != kCancelItem) {
  }
  if (hit == kOkItem) d.Text(kPromptName, name);
}

}  // namespace

std::string QueryMethodText(const BuilderState& state, ConstStringPtr variableName) {
  const std::string variable = Str(variableName);
  auto flag = [](bool on) { return std::string(on ? ";1" : ";0"); };
  // The list string supplies the words between the variable and the arguments. A source table EMP
  // with only DISTINCT on gives "EMP";1;0;0) and a CR, the flags in the order in which
  // CreateQueryDescription takes them.
  std::string text = variable + ListString(kDialogTextList, 2) + LanguageText(state.sourceTable) +
                     flag(state.distinct) + flag(state.forUpdate) + flag(state.nowait) + ")\r";
  // The test on the variable opens here and is closed by the last line of the text, so the column
  // and clause lines all lie inside it.
  text += ListString(kMethodWordList, 2) + "(" + variable + "#0)\r";
  for (const BuilderPair& pair : state.pairs)
    text += ListString(kDialogTextList, 4) + variable + ";" + LanguageText(pair.column) + ";" +
            LanguageText(pair.field) + ")\r";
  // Clause 1, the table list, is made from the columns.
  for (int16_t n = 2; n <= kClauseCount; ++n)
    if (!state.clauses[n - 1].empty())
      text += ListString(kDialogTextList, 7) + variable + ";" + std::to_string(n) + ";" +
              LanguageText(state.clauses[n - 1]) + ")\r";
  return text + ListString(kMethodWordList, 4) + "\r";
}

int32_t QueryBuilder(OdbcConnection* connection, ConstStringPtr sourceTable, int16_t tableNumber) {
  // OK is 0 from the outset, so the early returns and a cancel leave it so.
  SetOK(0);
  OdbcStatement* s = NewStatement(connection);
  if (s == nullptr) return -1;
  MenuHandle databaseMenu = NewMenuRecord(kBuilderDatabaseMenu, reinterpret_cast<ConstStringPtr>("\0"));
  MenuHandle sourceMenu = NewMenuRecord(kBuilderSourceMenu, reinterpret_cast<ConstStringPtr>("\0"));
  if (databaseMenu == nullptr || sourceMenu == nullptr) {
    if (databaseMenu) DisposeMenuRecord(databaseMenu);
    if (sourceMenu) DisposeMenuRecord(sourceMenu);
    FreeStatement(s, false);
    ReportPluginError(kErrMemory);
    return -1;
  }
  // Each database menu item stands for a table number; tables without a
  // name are not offered.
  std::vector<int16_t> tables;
  int16_t databaseItem = 0;
  const int16_t tableCount = TableCount();
  // The vector maps a menu item to its table: item i stands for tables[i - 1]. With tables 1, 2
  // and 3, of which 2 has no name, it holds 1 and 3, and item 2 means table 3.
  for (int16_t t = 1; t <= tableCount; ++t) {
    Str255 name = {0};
    TableName(t, name);
    if (name[0] == 0) continue;
    // The item is appended as a placeholder x and named in a second step, so the table name never
    // passes through the append call, where the Menu Manager gives characters such as ; and ( a
    // meaning of their own.
    AppendMenuItems(databaseMenu, reinterpret_cast<ConstStringPtr>("\1x"));
    WriteMenuItemText(databaseMenu, MenuItemCount(databaseMenu), name);
    tables.push_back(t);
    if (t == tableNumber) databaseItem = int16_t(tables.size());
  }
  if (databaseItem == 0 && !tables.empty()) databaseItem = 1;
  std::vector<std::string> sourceTables;
  int16_t sourceItem = FillSourceTableMenu(s, sourceMenu, sourceTable, &sourceTables);
  // Item 0 makes chosenSource give an empty name, for which SourceColumns returns no rows.
  if (sourceTables.empty()) sourceItem = 0;

  int32_t result = 0;
  {
    // The block ends the dialog's life before the menus it shows as pop-ups and the statement its
    // columns are read with are disposed of below.
    OdbcDialog d;
    if (!d.Open(kQueryBuilderDialog)) {
      result = -1;
    } else {
      BuilderState state;
      std::vector<std::string> fieldRefs;  // by row of the field list
      // Pop-up values count from 1 and the vector from 0. A value out of range, as when no table
      // is listed, gives table 0, for which refillFields shows no fields.
      auto databaseTable = [&] {
        const int16_t v = d.PopUpValue(kDatabasePopUp);
        return v >= 1 && v <= int16_t(tables.size()) ? tables[size_t(v - 1)] : int16_t(0);
      };
      auto chosenSource = [&] {
        const int16_t v = d.PopUpValue(kSourcePopUp);
        return v >= 1 && v <= int16_t(sourceTables.size()) ? sourceTables[size_t(v - 1)] : std::string();
      };
      auto refillColumns = [&] { d.SetList(kColumnList, SourceColumns(s, state.sourceTable)); };
      // The table's fields that no pair holds yet.
      auto refillFields = [&] {
        // rows and fieldRefs must grow together, after both continue lines, because addPair uses
        // the selected row as an index into fieldRefs. A field added to only one of them would
        // give the later rows a wrong reference.
        std::vector<std::string> rows;
        fieldRefs.clear();
        const int16_t table = databaseTable();
        const int16_t fieldCount = table > 0 ? FieldCount(table) : int16_t(0);
        for (int16_t f = 1; f <= fieldCount; ++f) {
          Str255 reference = {0}, name = {0};
          int16_t type = 0;
          FieldReference(table, f, reference, &type);
          FieldName(table, f, name);
          if (name[0] == 0) continue;
          bool paired = false;
          for (const BuilderPair& p : state.pairs) paired = paired || p.field == Str(reference);
          if (paired) continue;
          // Type codes count from 0 and list strings from 1, so type 0 takes string 1.
          rows.push_back(Str(name) + "\t" + ListString(kFieldTypeNames, int16_t(type + 1)));
          fieldRefs.push_back(Str(reference));
        }
        d.SetList(kFieldList, rows);
      };
      auto showPairs = [&] {
        std::vector<std::string> rows;
        for (const BuilderPair& p : state.pairs) rows.push_back(state.sourceTable + "." + p.column + "\t" + p.field);
        d.SetList(kPairList, rows);
      };
      auto showFlags = [&] {
        d.SetChecked(kDistinctBox, state.distinct);
        d.SetChecked(kForUpdateBox, state.forUpdate);
        d.SetChecked(kNowaitBox, state.forUpdate && state.nowait);
        d.SetEnabled(kNowaitBox, state.forUpdate);
      };
      auto updateButtons = [&] {
        const bool any = !state.pairs.empty();
        d.SetEnabled(kAddButton, d.ListSelection(kColumnList) >= 0 && d.ListSelection(kFieldList) >= 0);
        d.SetEnabled(kRemoveButton, any && d.ListSelection(kPairList) >= 0);
        for (int16_t item : {kOkItem, kSaveButton, kMethodButton}) d.SetEnabled(item, any);
      };
      auto addPair = [&] {
        const int16_t column = d.ListSelection(kColumnList), field = d.ListSelection(kFieldList);
        // A double click in one list can arrive while the other has no selection; nothing is added
        // then.
        if (column < 0 || field < 0 || size_t(field) >= fieldRefs.size()) return;
        state.pairs.push_back({BeforeTab(d.ListRows(kColumnList)[size_t(column)]), fieldRefs[size_t(field)]});
        showPairs();
        // The next row of both lists: the paired field leaves its list.
        d.SelectRow(kColumnList, int16_t(column + 1));
        // The pair is already in the state, so this drops its field and the rows below move up.
        // Selecting the old index then lands on the next field: when row 3 is paired, the former
        // row 4 is now row 3. The column list keeps its rows, so its selection has to move by one.
        refillFields();
        d.SelectRow(kFieldList, field);
      };

      d.SetPopUp(kDatabasePopUp, databaseMenu, databaseItem);
      d.SetPopUp(kSourcePopUp, sourceMenu, sourceItem);
      state.sourceTable = chosenSource();
      refillColumns();
      refillFields();
      showPairs();
      showFlags();
      updateButtons();

      int16_t hit = 0;
      while ((hit = d.Next()) != kOkItem && hit != kCancelItem) {
        switch (hit) {
          case kDatabasePopUp:
          case kSourcePopUp:
            state.sourceTable = chosenSource();
            // Choosing in either pop-up discards the pairs, which name columns of the old source
            // and fields of the old database table. Clause 1 goes with them, so that
            // BuildDescription takes the table list from the new columns; clauses 2 to 7 stay.
            if (!state.pairs.empty()) {
              state.pairs.clear();
              state.clauses[0].clear();
              showPairs();
              refillColumns();
              refillFields();
            } else if (hit == kSourcePopUp) {
              refillColumns();
            } else {
              refillFields();
            }
            break;
          case kColumnList:
          case kFieldList:
            if (d.DoubleClicked()) addPair();
            break;
          case kAddButton: addPair(); break;
          case kPairList: break;
          case kRemoveButton: {
            const int16_t at = d.ListSelection(kPairList);
            if (at < 0 || size_t(at) >= state.pairs.size()) break;
            state.pairs.erase(state.pairs.begin() + at);
            showPairs();
            refillFields();
            break;
          }
          case kForUpdateBox:
            state.forUpdate = !state.forUpdate;
            // NOWAIT is cleared with FOR UPDATE, so it does not come back ticked when FOR UPDATE
            // is turned on again.
            if (!state.forUpdate) state.nowait = false;
            showFlags();
            break;
          case kNowaitBox:
            state.nowait = !state.nowait;
            showFlags();
            break;
          case kDistinctBox:
            state.distinct = !state.distinct;
            showFlags();
            break;
          case kClausesButton:
            (void)QueryEditorDialog(s, state.clauses);
            break;
          case kSaveButton:
            // This description exists only for the writing and is never registered. The empty name
            // makes WriteQueryDocument ask for a file.
            if (QueryDescription* q = BuildDescription(state)) {
              (void)WriteQueryDocument(q, reinterpret_cast<ConstStringPtr>("\0"), 1);
              DisposeQuery(q);
            }
            break;
          case kLoadButton:
            // A null result, as from a cancelled file dialog, leaves the state as it was.
            if (QueryDescription* q = ReadQueryDocument(reinterpret_cast<ConstStringPtr>("\0"), nullptr, 1)) {
              state.sourceTable = Str(q->tableName);
              for (int16_t i = 1; i <= int16_t(sourceTables.size()); ++i)
                if (sourceTables[size_t(i - 1)] == state.sourceTable) d.SetPopUp(kSourcePopUp, sourceMenu, i);
              state.pairs.clear();
              int16_t pairedTable = 0;
              for (int16_t i = 0; i < ItemCount(q->columns); ++i) {
                const BoundItem& item = Items(q->columns)[i];
                Str255 reference = {0};
                int16_t type = 0;
                // A table number above 0 marks a field, whose reference is made from the numbers;
                // otherwise the item is bound to a variable and its name is used. The first field
                // found decides which database table the pop-up shows.
                if (item.table > 0) {
                  FieldReference(item.table, item.field, reference, &type);
                  if (pairedTable == 0) pairedTable = item.table;
                } else {
                  CopyPString(item.variableName, reference);
                }
                state.pairs.push_back({Str(item.columnName), Str(reference)});
              }
              // The pop-up must be set before refillFields below, which reads the table from it.
              for (int16_t i = 1; i <= int16_t(tables.size()); ++i)
                if (tables[size_t(i - 1)] == pairedTable) d.SetPopUp(kDatabasePopUp, databaseMenu, i);
              state.distinct = q->distinct != 0;
              state.forUpdate = q->forUpdate != 0;
              state.nowait = q->nowait != 0;
              // The document's clauses come with it, so that OK keeps them.
              for (int16_t n = 0; n < kClauseCount; ++n) {
                // The clause's length is the size of its handle, not the place of a zero byte; a
                // null handle is an empty clause.
                Handle c = q->clauses[n];
                state.clauses[n] = c ? std::string(*c, size_t(HandleByteSize(c))) : std::string();
              }
              DisposeQuery(q);
              refillColumns();
              refillFields();
              showPairs();
              showFlags();
            }
            break;
          case kMethodButton: {
            // AskVariable gives a name even on cancel, so the text goes to the clipboard whatever
            // the answer.
            Str255 variable = {0};
            AskVariable(variable);
            const std::string text = QueryMethodText(state, variable);
            ClearClipboard();
            if (WriteClipboard(int32_t(text.size()), kTextScrap, text.data()) != 0) ReportPluginError(kErrMethodText);
            break;
          }
          default: break;
        }
        updateButtons();
        d.Draw();
      }
      if (hit == kOkItem) {
        QueryDescription* q = BuildDescription(state);
        // Registration takes the description over and disposes of it itself when it fails, so
        // nothing is freed here. Ids start at 100, so a result above 0 means success.
        result = q == nullptr ? -1 : RegisterQueryDescription(q);
        if (result > 0) SetOK(1);
      }
    }
  }
  DisposeMenuRecord(databaseMenu);
  DisposeMenuRecord(sourceMenu);
  FreeStatement(s, false);
  return result;
}

}  // namespace qzodbc
