// A database as plain data (tables, fields, project methods, users and
// groups, records) and the writer that makes its structure and data files
// from it through the engine's, the language's and the accounts' own calls:
// the demo database and tools/qzdb make their files here, so a database made
// by either opens as one made by the program.
//
// Contract:
// - Every element keeps the line it came from (0 for a model written in
//   code); a problem found while writing names that line.
// - Names are checked before anything is written (lengths, duplicates,
//   relations to a field of the same type); a method that does not parse, a
//   record value that does not fit its field, a unique index over equal keys
//   stop the writing.
// - Every method's name is known before the first is parsed, so methods
//   call each other in any order; the parser's method-name look-up is the
//   writing's own while it parses and is put back after.
// - Users: when the model has any, the accounts 1 (Designer) and 2
//   (Administrator) are made first; a model user of either name fills that
//   account, the others follow from 3 in model order. Passwords are stored as
//   the accounts store them (salted keys, user_accounts.h); the clear text
//   lives only in the model.
// - Nothing stays open afterwards and, after a failure, neither file (nor the
//   data file's journal) is left behind.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

struct FieldModel {
  std::string name;
  uint8_t type = 0;          // field_types.h
  int16_t alphaLength = 0;   // alpha only, 1..80
  uint16_t flags = 0;        // kFieldIndexed, kFieldUnique, kFieldMandatory, kFieldInvisible
  std::string relatedTable;  // empty: no relation
  std::string relatedField;
  int32_t line = 0;
};
struct TableModel {
  std::string name;
  std::vector<FieldModel> fields;
  int32_t line = 0;
};
struct MethodModel {
  std::string name;
  std::string text;         // the method's lines, each ended by "\r"
  uint8_t attributes = 0;   // the method list's attribute byte (method_store.h)
  int32_t line = 0;         // the `method` line; its text starts on the next
};
struct GroupModel {
  std::string name;
  int32_t line = 0;
};
struct UserModel {
  std::string name;
  std::string password;     // clear, at most 15 characters; empty: none
  std::vector<std::string> groups;
  int32_t line = 0;
};
// Records of one table: one row of texts per record, in field order; a row
// may hold fewer texts than fields (the rest stay empty).
struct RecordRow {
  std::vector<std::string> values;
  int32_t line = 0;
};
struct RecordsModel {
  std::string table;
  std::vector<RecordRow> rows;
  int32_t line = 0;
};
struct DatabaseModel {
  std::vector<TableModel> tables;
  std::vector<MethodModel> methods;
  std::vector<GroupModel> groups;
  std::vector<UserModel> users;
  std::vector<RecordsModel> records;
  // The structure header's web server fields; -1 leaves the default.
  int32_t webPort = -1;
  int32_t webAutoStart = -1;
};

// What stopped a writing: the error, the model line (0: none) and a message
// for a person.
struct ModelProblem {
  OSErr error = 0;
  int32_t line = 0;
  std::string message;
};

// Run with the new structure open, after its tables, methods and accounts
// and before the data file: the caller's own structure resources (forms,
// settings). False with *problem set stops the writing.
using StructureAdditions = std::function<bool(ModelProblem* problem)>;

// The text of a record value as the field stores it: false with a message
// when it does not fit (a number that is none, a date that is not
// YYYY-MM-DD, an alpha longer than its field, a picture or BLOB given text).
struct StoredField;
bool StoredFieldOfText(const FieldModel& field, const std::string& text, StoredField* out, std::string* message);

// The checks BuildDatabase makes before it writes anything: true, or false
// with the first problem.
bool CheckDatabaseModel(const DatabaseModel& model, ModelProblem* problem);

// Writes the model into new files at the two file locations (neither may
// exist). True when both are made; false with *problem.
bool BuildDatabase(const DatabaseModel& model, const FileSpec& structure, const FileSpec& data,
                   const StructureAdditions& additions, ModelProblem* problem);
