/*
 * Turns a DatabaseModel into a structure file and a data file. The whole model is checked first,
 * so faults in names, relations and values are found before any file is made. The structure is
 * then created and filled with tables, methods and accounts, followed by the caller's additions.
 * The data file is made while the structure is still open: records go in first, then the indexes
 * over them, and the table definitions are saved again with the index numbers. The steps share the
 * engine's global state (the open structure, its table names and header, the account lists), so
 * their order matters. A failing step fills ModelProblem and stops the rest, and the files made so
 * far are removed.
 */
#include "shell/start/database_model.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "shell/users/password_hashes.h"
#include "shell/users/user_accounts.h"

namespace {

// With its length byte a name fills 32 bytes, which is why the method id can stand at offset 32 of
// a method list entry.
constexpr size_t kNameLimit = 31;
constexpr size_t kPasswordLimit = 15;
constexpr int32_t kAccountWindowSize = 16;

// The result is false in every case, so a caller can report and leave in one return, or assign it
// to its ok flag. It overwrites whatever problem was there, so clean-up code tests ok first to
// keep the earlier cause.
bool Fail(ModelProblem* problem, OSErr error, int32_t line, const std::string& message) {
  problem->error = error;
  problem->line = line;
  problem->message = message;
  return false;
}

// The key under which names are compared: "Invoices" and "INVOICES" give the same one. The cast
// matters because toupper is undefined for a negative char, which bytes above 127 can be.
std::string Upper(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Writes 32 bytes whatever the name's length, so the target needs that much room. "Ann" becomes
// the length 3, the three letters and 28 zeros; a longer name is cut at 31 characters.
void PutName(uint8_t* at, const std::string& name) {
  const size_t n = std::min(name.size(), kNameLimit);
  std::memset(at, 0, kNameLimit + 1);
  at[0] = uint8_t(n);
  std::memcpy(at + 1, name.data(), n);
}

// Field positions by table and field name, from 1.
struct Place {
  // Zero means not set. Both numbers are one more than the index into the model's vectors, so 1 is
  // subtracted wherever they are used for access.
  int16_t table = 0;
  int16_t field = 0;
};
// Table numbers follow model order: the first table is 1. Of two equal names the later would win,
// so the numbers are dependable once CheckAll has refused duplicates and more than 255 tables.
std::map<std::string, int16_t> TableNumbers(const DatabaseModel& model) {
  std::map<std::string, int16_t> numbers;
  for (size_t t = 0; t < model.tables.size(); ++t) numbers[Upper(model.tables[t].name)] = int16_t(t + 1);
  return numbers;
}
// Ignores case in both names. When nothing matches, *place keeps what it held.
bool FindField(const DatabaseModel& model, const std::string& table, const std::string& field, Place* place) {
  const auto numbers = TableNumbers(model);
  const auto t = numbers.find(Upper(table));
  if (t == numbers.end()) return false;
  const std::vector<FieldModel>& fields = model.tables[size_t(t->second - 1)].fields;
  for (size_t f = 0; f < fields.size(); ++f) {
    if (Upper(fields[f].name) == Upper(field)) {
      *place = Place{t->second, int16_t(f + 1)};
      return true;
    }
  }
  return false;
}
// Takes a Place that FindField has filled. There is no bounds check, and a default Place would
// index far outside the vectors.
const FieldModel& FieldAt(const DatabaseModel& model, const Place& place) {
  return model.tables[size_t(place.table - 1)].fields[size_t(place.field - 1)];
}

// The length is counted in bytes: 31 pass, 32 are refused. Without this check PutName would
// shorten the name silently, and two different names could become one in the file.
bool CheckName(const std::string& what, const std::string& name, int32_t line, ModelProblem* problem) {
  if (name.empty()) return Fail(problem, -50, line, what + " has no name");
  if (name.size() > kNameLimit) return Fail(problem, -50, line, what + " name \"" + name + "\" is longer than 31 characters");
  return true;
}

// Everything that can be told from the model alone, before a file exists.
bool CheckAll(const DatabaseModel& model, ModelProblem* problem) {
  // Index 255 is the 256th table, the first one too many, so the problem names its line.
  if (model.tables.size() > 255) return Fail(problem, -50, model.tables[255].line, "more than 255 tables");
  std::map<std::string, int32_t> seen;
  for (const TableModel& table : model.tables) {
    if (!CheckName("the table", table.name, table.line, problem)) return false;
    if (!seen.emplace(Upper(table.name), table.line).second)
      return Fail(problem, -50, table.line, "a second table named \"" + table.name + "\"");
    if (table.fields.size() > size_t(kMaxFields)) return Fail(problem, -50, table.line, "more than 511 fields");
    // Made anew for every table: two tables may both have a field "Name", one table may not.
    std::map<std::string, int32_t> fields;
    for (const FieldModel& field : table.fields) {
      if (!CheckName("the field", field.name, field.line, problem)) return false;
      if (!fields.emplace(Upper(field.name), field.line).second)
        return Fail(problem, -50, field.line, "a second field named \"" + field.name + "\" in " + table.name);
      if (field.type == kFieldAlpha && (field.alphaLength < 1 || field.alphaLength > 80))
        return Fail(problem, -50, field.line, "an alpha field's length is 1 to 80");
    }
  }
  // Relations need a second pass because a table may relate to one that stands later in the model,
  // and because the look-up needs unique names.
  for (const TableModel& table : model.tables) {
    for (const FieldModel& field : table.fields) {
      if (field.relatedTable.empty()) continue;
      Place target;
      if (!FindField(model, field.relatedTable, field.relatedField, &target))
        return Fail(problem, -50, field.line, "no field " + field.relatedTable + "." + field.relatedField + " to relate to");
      // The type alone is compared, so an alpha field of 20 characters may relate to one of 80.
      if (FieldAt(model, target).type != field.type)
        return Fail(problem, -50, field.line,
                    "a related field has the type of " + field.relatedTable + "." + field.relatedField);
    }
  }
  // Methods have names of their own: a method may be called the same as a table. The map is
  // cleared again before the users for the same reason.
  seen.clear();
  for (const MethodModel& method : model.methods) {
    if (!CheckName("the method", method.name, method.line, problem)) return false;
    if (!seen.emplace(Upper(method.name), method.line).second)
      return Fail(problem, -50, method.line, "a second method named \"" + method.name + "\"");
  }
  // Kept apart from the reused map because the users' group lists are looked up in it below.
  std::map<std::string, int32_t> groups;
  for (const GroupModel& group : model.groups) {
    if (!CheckName("the group", group.name, group.line, problem)) return false;
    if (!groups.emplace(Upper(group.name), group.line).second)
      return Fail(problem, -50, group.line, "a second group named \"" + group.name + "\"");
  }
  seen.clear();
  for (const UserModel& user : model.users) {
    if (!CheckName("the user", user.name, user.line, problem)) return false;
    if (!seen.emplace(Upper(user.name), user.line).second)
      return Fail(problem, -50, user.line, "a second user named \"" + user.name + "\"");
    if (user.password.size() > kPasswordLimit)
      return Fail(problem, -50, user.line, "a password has at most 15 characters");
    if (user.password.find('\0') != std::string::npos)
      return Fail(problem, -50, user.line, "a password holds no NUL character");
    for (const std::string& group : user.groups) {
      if (!groups.count(Upper(group))) return Fail(problem, -50, user.line, "no group named \"" + group + "\"");
    }
  }
  const auto numbers = TableNumbers(model);
  for (const RecordsModel& records : model.records) {
    const auto t = numbers.find(Upper(records.table));
    if (t == numbers.end()) return Fail(problem, -50, records.line, "no table named \"" + records.table + "\"");
    const TableModel& table = model.tables[size_t(t->second - 1)];
    for (const RecordRow& row : records.rows) {
      // A row with fewer values than fields passes; SaveRecords fills the rest with empty texts.
      if (row.values.size() > table.fields.size())
        return Fail(problem, -50, row.line,
                    "a record of " + std::to_string(row.values.size()) + " values for " +
                        std::to_string(table.fields.size()) + " fields");
      for (size_t f = 0; f < row.values.size(); ++f) {
        // The converted value is dropped here; the conversion is run for its verdict. SaveRecords
        // converts the text again when it writes.
        StoredField value;
        std::string message;
        if (!StoredFieldOfText(table.fields[f], row.values[f], &value, &message))
          return Fail(problem, -50, row.line, table.fields[f].name + ": " + message);
      }
    }
  }
  return true;
}

// Accepts a decimal number within low and high, both included, and leaves *out alone otherwise.
// Empty text is refused, so a caller for which empty means zero handles that itself.
bool WholeNumber(const std::string& text, int64_t low, int64_t high, int64_t* out) {
  if (text.empty()) return false;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would
  // otherwise make a good number fail.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // errno catches numbers beyond 64 bits and *end catches trailing characters: "12x" stops at the
  // x and is refused.
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  *out = v;
  return true;
}

// Does not enlarge the name block: the table must already have its slot there, else the answer is
// false. Table 3 is written at twice kTableNameSize.
bool SetTableName(int16_t table, const std::string& name) {
  if (HandleByteSize(TableNames) < kTableNameSize * table) return false;
  PutName(reinterpret_cast<uint8_t*>(*TableNames) + kTableNameSize * (table - 1), name);
  return true;
}

// Creates the tables in model order, so that the engine's table numbers agree with those
// TableNumbers gives. The name slots and the relations rest on this.
bool AddTables(const DatabaseModel& model, ModelProblem* problem) {
  for (size_t t = 0; t < model.tables.size(); ++t) {
    const TableModel& table = model.tables[t];
    Handle d = nullptr;
    if (OSErr err = CreateTable(&d, Rect{0, 0, 0, 0})) return Fail(problem, err, table.line, "the table cannot be made");
    for (const FieldModel& f : table.fields) {
      const int16_t field = AppendFieldDescriptor(d, f.name.c_str(), f.type, f.type == kFieldAlpha ? f.alphaLength : 0);
      if (field == 0) return Fail(problem, -108, f.line, "the field cannot be added");
      FieldSet16(d, field, kFieldFlags, int16_t(f.flags));
      Place target;
      // The target's numbers come from the model and not from the engine, so a relation to a table
      // that is not yet created can be stored now.
      if (!f.relatedTable.empty() && FindField(model, f.relatedTable, f.relatedField, &target)) {
        FieldSet16(d, field, kFieldRelatedTable, target.table);
        FieldSet16(d, field, kFieldRelatedField, target.field);
      }
    }
    // Comes after the last field of the table has been appended, so that the offsets cover all of
    // them.
    ComputeFieldOffsets(d);
    if (!SetTableName(int16_t(t + 1), table.name)) return Fail(problem, kStructureDamaged, table.line, "no room for the table's name");
  }
  if (model.webPort >= 0)
    if (OSErr err = SetWebPort(uint16_t(model.webPort))) return Fail(problem, err, 0, "the web port cannot be stored");
  // A negative setting leaves the header's default; any other is reduced to 0 or 1.
  if (model.webAutoStart >= 0) (*StructureHeader)[kHeaderWebAutoStart] = uint8_t(model.webAutoStart ? 1 : 0);
  if (OSErr err = SaveTableDefinitions(0)) return Fail(problem, err, 0, "the table definitions cannot be written");
  return true;
}

// The model's methods while they are parsed. A call keeps the name of the
// method it calls, so every name is known before the first method is parsed
// (as the project method list is while a method is saved): methods may call
// each other in any order. The look-up the writing replaced comes back after.
const std::vector<MethodModel>* NamedMethods = nullptr;

// The look-up the parser calls for a name in a method's text. It answers from the list in
// NamedMethods and gives back the model's spelling, not the caller's; spelled receives the length
// byte and at most 31 characters.
bool ModelMethodNamed(ConstStringPtr name, Str255 spelled) {
  if (NamedMethods == nullptr) return false;
  for (const MethodModel& m : *NamedMethods) {
    uint8_t own[kNameLimit + 1];
    PutName(own, m.name);
    if (NameCompare(own, name) == kTextsEqual) {
      std::memcpy(spelled, own, size_t(own[0]) + 1);
      return true;
    }
  }
  return false;
}

// Puts the model's look-up in place for as long as the object lives, so every return from
// AddMethods restores the previous one. The method vector must outlive it. Two of these must not
// overlap: the end of the inner one clears NamedMethods for the outer as well.
class ModelMethodNames {
 public:
  explicit ModelMethodNames(const std::vector<MethodModel>& methods) {
    NamedMethods = &methods;
    previous_ = InstallMethodNameLookup(ModelMethodNamed);
  }
  ~ModelMethodNames() {
    InstallMethodNameLookup(previous_);
    NamedMethods = nullptr;
  }
  // A copy would restore the look-up and clear the list a second time, possibly while the original
  // is still in use.
  ModelMethodNames(const ModelMethodNames&) = delete;
  ModelMethodNames& operator=(const ModelMethodNames&) = delete;

 private:
  MethodNameLookup previous_ = nullptr;
};

// Parses and stores the methods one by one, collecting a list entry for each, then writes the
// entries together as one resource. The list comes last because an entry needs the id that storing
// the method yields.
bool AddMethods(const DatabaseModel& model, ModelProblem* problem) {
  if (model.methods.empty()) return true;
  // Has to be a named local: a temporary would be destroyed at the end of this line and the
  // parsing would run without the names.
  const ModelMethodNames names(model.methods);
  std::string list;
  for (const MethodModel& m : model.methods) {
    Handle statements = nullptr;
    std::vector<LineProblem> problems;
    OSErr err = ParseMethodText(nullptr, reinterpret_cast<const uint8_t*>(m.text.data()), int32_t(m.text.size()),
                                &statements, &problems);
    if (err == 0 && !problems.empty()) {
      if (statements) DisposeStatementBlocks(statements);
      return Fail(problem, -1, m.line + problems.front().line,
                  "the method " + m.name + " does not parse here (error " + std::to_string(problems.front().code) + ")");
    }
    int16_t id = 0;
    if (err == 0) err = SaveFormCCQZ(StructureFileRefNum, &id, statements, int16_t(StatementCount(statements)), nullptr);
    // The statements belong to this loop and are released whether or not they were stored, before
    // the error is looked at.
    if (statements) DisposeStatementBlocks(statements);
    if (err != 0) return Fail(problem, err, m.line, "the method " + m.name + " cannot be stored");
    // The entry starts as zeros, so bytes not set below stay zero: the name takes bytes 0 to 31,
    // the little-endian id 32 and 33, the attributes 40.
    std::string entry(kMethodEntrySize, '\0');
    PutName(reinterpret_cast<uint8_t*>(&entry[0]), m.name);
    StoreLE16(&entry[32], uint16_t(id));
    entry[40] = char(m.attributes);
    list += entry;
  }
  // RFAddResource is given no file, so the structure file has to be the current one until the list
  // is added.
  CurrentFile use(StructureFileRefNum);
  Handle h = AllocHandle(int32_t(list.size()));
  if (h == nullptr) return Fail(problem, -108, 0, "no memory for the method list");
  std::memcpy(*h, list.data(), list.size());
  OSErr err = RFAddResource(h, kMethodListType, 0);
  // A block that could not be added is still owned here and must be freed; once added it belongs
  // to the resource file and is left alone.
  if (err != 0) {
    FreeHandle(h);
    return Fail(problem, err, 0, "the method list cannot be written");
  }
  if ((err = RFUpdateFile(StructureFileRefNum)) != 0) return Fail(problem, err, 0, "the method list cannot be written");
  return true;
}

// Gives a new block the caller owns, or null without memory. An empty password leaves the password
// bytes zero and is not scrambled.
Handle NewAccount(const std::string& name, const std::string& password) {
  Handle h = AllocZeroedHandle(kUserAccountSize);
  if (h == nullptr) return nullptr;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(*h);
  std::memset(bytes + kAccountWindow, 0xFF, kAccountWindowSize);
  PutName(bytes + kAccountName, name);
  if (!password.empty()) {
    // ScramblePassword takes a text with a leading length byte. The 15-character limit checked
    // earlier keeps the length well inside it, and the clear copy is overwritten after use.
    Str255 clear = {};
    clear[0] = uint8_t(password.size());
    std::memcpy(clear + 1, password.data(), password.size());
    ScramblePassword(bytes + kAccountPassword, clear);
    std::memset(clear, 0, sizeof clear);
  }
  return h;
}

// The accounts as the lists hold them: Designer and Administrator first,
// then the model's users; the groups with their members' numbers.
bool AddAccounts(const DatabaseModel& model, ModelProblem* problem) {
  // Groups without users still lead to the two standard accounts; with neither, nothing is
  // written.
  if (model.users.empty() && model.groups.empty()) return true;
  // The lists must be empty before the new accounts are appended, since an account's position
  // stands for its number.
  ReleaseUsersAndGroups();
  std::vector<std::string> names = {"Designer", "Administrator"};
  std::vector<std::string> passwords(2);
  // Runs parallel to model.users. The users Ann, Designer and Bob get 3, 1 and 4: Designer fills
  // the first account, the others are appended behind the two standard ones.
  std::vector<int16_t> numbers;
  for (const UserModel& user : model.users) {
    const std::string upper = Upper(user.name);
    int16_t number = 0;
    if (upper == "DESIGNER") number = 1;
    else if (upper == "ADMINISTRATOR") number = 2;
    if (number == 0) {
      names.push_back(user.name);
      passwords.push_back(user.password);
      number = int16_t(names.size());
    } else {
      names[size_t(number - 1)] = user.name;
      passwords[size_t(number - 1)] = user.password;
    }
    numbers.push_back(number);
  }
  for (size_t i = 0; i < names.size(); ++i) {
    Handle account = NewAccount(names[i], passwords[i]);
    // Accounts already appended are not freed here; BuildDatabase releases the lists on failure
    // too.
    if (account == nullptr) return Fail(problem, -108, 0, "no memory for the accounts");
    PositiveUsers.push_back(account);
  }
  for (const GroupModel& group : model.groups) {
    std::vector<int16_t> members;
    for (size_t u = 0; u < model.users.size(); ++u) {
      for (const std::string& name : model.users[u].groups)
        if (Upper(name) == Upper(group.name)) members.push_back(numbers[u]);
    }
    // Each member takes two bytes behind the head, so a group of three needs the head and 6 more.
    Handle h = AllocZeroedHandle(kGroupHeadSize + 2 * int32_t(members.size()));
    if (h == nullptr) return Fail(problem, -108, group.line, "no memory for the group");
    uint8_t* bytes = reinterpret_cast<uint8_t*>(*h);
    PutName(bytes + kGroupName, group.name);
    StoreLE16(bytes + kGroupMemberCount, uint16_t(members.size()));
    for (size_t m = 0; m < members.size(); ++m) StoreLE16(bytes + kGroupMembers + 2 * m, uint16_t(members[m]));
    PositiveGroups.push_back(h);
  }
  // The stored-key form of the passwords is the accounts' own save.
  InstallUserAccounts();
  if (OSErr err = SaveUsersAndGroups()) return Fail(problem, err, model.users.empty() ? 0 : model.users[0].line, "the accounts cannot be written");
  return true;
}

// Encodes each row with a value for every field of its table and saves it as a new record. The
// look-up by at() would throw for an unknown table, which CheckAll has ruled out.
bool SaveRecords(const DatabaseModel& model, ModelProblem* problem) {
  const auto numbers = TableNumbers(model);
  for (const RecordsModel& records : model.records) {
    const int16_t table = numbers.at(Upper(records.table));
    const TableModel& definition = model.tables[size_t(table - 1)];
    for (const RecordRow& row : records.rows) {
      StoredRecordImage image;
      for (size_t f = 0; f < definition.fields.size(); ++f) {
        StoredField value;
        std::string message;
        // With two texts for four fields, the last two are converted from empty text and become
        // the empty values of their types.
        if (!StoredFieldOfText(definition.fields[f], f < row.values.size() ? row.values[f] : std::string(), &value,
                               &message))
          return Fail(problem, -50, row.line, definition.fields[f].name + ": " + message);
        image.fields.push_back(value);
      }
      std::vector<uint8_t> form;
      OSErr err = EncodeStoredRecord(image, &form);
      // Set again for every row, because the save gets its address and the next row must once more
      // ask for a new record.
      int32_t record = kNewRecord;
      if (err == 0) err = SaveStoredForm(table, &record, form.data(), int32_t(form.size()));
      if (err != 0) return Fail(problem, err, row.line, "the record cannot be saved");
    }
  }
  return true;
}

// Runs after all records are saved, so each index is built over the full table. This is also where
// equal keys in a unique field come to light, as CheckAll does not compare values between rows.
bool BuildIndexes(const DatabaseModel& model, ModelProblem* problem) {
  bool any = false;
  for (size_t t = 0; t < model.tables.size(); ++t) {
    for (size_t f = 0; f < model.tables[t].fields.size(); ++f) {
      const FieldModel& field = model.tables[t].fields[f];
      if (!(field.flags & kFieldIndexed)) continue;
      // Engine numbers start at 1: the second field of the third table is passed as 3, 2.
      OSErr err = BuildFieldIndex(int16_t(t + 1), int16_t(f + 1));
      if (err == kUniqueKeyViolation)
        return Fail(problem, err, field.line, "the records hold one value of the unique field " + field.name + " twice");
      if (err != 0) return Fail(problem, err, field.line, "the index of " + field.name + " cannot be built");
      any = true;
    }
  }
  // The definitions keep the numbers of the indexes just made.
  if (any) {
    if (OSErr err = SaveTableDefinitions(0)) return Fail(problem, err, 0, "the table definitions cannot be written");
  }
  return true;
}

// The storage is closed on both paths once it was created, the directory only if it was opened,
// and in that order. A failed close counts as a failure, but does not replace an earlier problem.
bool FillData(const DatabaseModel& model, const FileSpec& data, ModelProblem* problem) {
  if (OSErr err = storage::CreateDataStorage(&data, storage::StorageOptions{}))
    return Fail(problem, err, 0, "the data file cannot be made");
  bool ok = true;
  if (OSErr err = OpenDataDirectory()) ok = Fail(problem, err, 0, "the data file's directory cannot be made");
  else {
    ok = SaveRecords(model, problem) && BuildIndexes(model, problem);
    CloseDataDirectory();
  }
  const OSErr closed = storage::CloseDataStorage(false);
  if (ok && closed != 0) ok = Fail(problem, closed, 0, "the data file cannot be closed");
  return ok;
}

// Deletes whatever lies at the two locations, which is why neither file may exist beforehand.
// Results of unlink are ignored, since a writing that stopped early has not made all of these
// files.
void RemoveMade(const FileSpec& structure, const FileSpec& data) {
  std::string path;
  if (NativePathOfSpec(&data, &path) == 0) {
    unlink(path.c_str());
    // The journal and the page seals are named after the whole data file name.
    unlink((path + ".QZW").c_str());
    unlink((path + ".QZG").c_str());
  }
  if (NativePathOfSpec(&structure, &path) == 0) unlink(path.c_str());
}

}  // namespace

// Clears *problem first, so a result from an earlier call cannot be mistaken for one of this
// check.
bool CheckDatabaseModel(const DatabaseModel& model, ModelProblem* problem) {
  *problem = ModelProblem{};
  return CheckAll(model, problem);
}

// Used both for checking and for writing, so the two agree on what fits. Empty text is accepted
// for every type handled here and gives its empty value; on failure *out is untouched and message
// says why.
bool StoredFieldOfText(const FieldModel& field, const std::string& text, StoredField* out, std::string* message) {
  int64_t n = 0;
  switch (field.type) {
    case kFieldAlpha:
      if (text.size() > size_t(field.alphaLength)) {
        *message = "longer than " + std::to_string(field.alphaLength) + " characters";
        return false;
      }
      *out = StoredField::Alpha(text);
      return true;
    case kFieldText:
      *out = StoredField::Bytes(kFieldText, text);
      return true;
    case kFieldInteger:
    case kFieldLongint:
      // WholeNumber refuses empty text, so zero is set here. The field's type picks the range:
      // 40000 is refused for an integer and accepted for a longint.
      if (text.empty()) n = 0;
      else if (!WholeNumber(text, field.type == kFieldInteger ? -32768 : INT32_MIN,
                            field.type == kFieldInteger ? 32767 : INT32_MAX, &n)) {
        *message = "\"" + text + "\" is no whole number of the field's size";
        return false;
      }
      *out = field.type == kFieldInteger ? StoredField::Integer(int16_t(n)) : StoredField::Longint(int32_t(n));
      return true;
    case kFieldReal: {
      double v = 0;
      if (!text.empty()) {
        char* end = nullptr;
        v = std::strtod(text.c_str(), &end);
        // The test for finite values refuses "inf" and "nan", which strtod accepts, and numbers
        // such as 1e999 that overflow to infinity.
        if (*end != '\0' || !std::isfinite(v)) {
          *message = "\"" + text + "\" is no number";
          return false;
        }
      }
      *out = StoredField::Real(v);
      return true;
    }
    case kFieldBoolean: {
      const std::string u = Upper(text);
      if (u.empty() || u == "FALSE" || u == "0" || u == "NO") *out = StoredField::Boolean(false);
      else if (u == "TRUE" || u == "1" || u == "YES") *out = StoredField::Boolean(true);
      else {
        *message = "\"" + text + "\" is neither true nor false";
        return false;
      }
      return true;
    }
    case kFieldDate: {
      int64_t y = 0, m = 0, d = 0;
      if (text.empty()) {
        *out = StoredField::Date(0, 0, 0);
        return true;
      }
      // Length and hyphens are tested first, so the substrings are known to exist. "2024-03-09" is
      // passed on as day 9, month 3, year 2024.
      if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !WholeNumber(text.substr(0, 4), 1, 9999, &y) ||
          !WholeNumber(text.substr(5, 2), 1, 12, &m) || !WholeNumber(text.substr(8, 2), 1, 31, &d)) {
        *message = "\"" + text + "\" is no date YYYY-MM-DD";
        return false;
      }
      *out = StoredField::Date(int16_t(d), int16_t(m), int16_t(y));
      return true;
    }
    case kFieldTime: {
      int64_t h = 0, m = 0, s = 0;
      if (text.empty()) {
        *out = StoredField::Time(0);
        return true;
      }
      // Stored as seconds since midnight: "01:02:03" gives 3600 + 120 + 3 = 3723, and the largest
      // is 86399.
      if (text.size() != 8 || text[2] != ':' || text[5] != ':' || !WholeNumber(text.substr(0, 2), 0, 23, &h) ||
          !WholeNumber(text.substr(3, 2), 0, 59, &m) || !WholeNumber(text.substr(6, 2), 0, 59, &s)) {
        *message = "\"" + text + "\" is no time HH:MM:SS";
        return false;
      }
      *out = StoredField::Time(int32_t(h * 3600 + m * 60 + s));
      return true;
    }
    case kFieldPicture:
    case kFieldBlob:
      // Model text cannot express such a value, but the field still needs its empty place in the
      // record.
      if (!text.empty()) {
        *message = "a picture or BLOB field takes no value here";
        return false;
      }
      *out = StoredField::Bytes(field.type, std::string());
      return true;
    default:
      *message = "a field of type " + std::to_string(field.type) + " takes no value here";
      return false;
  }
}

// The entry point that fixes the order of the steps. Failures before the structure file exists
// return directly; later ones pass through the common end, which releases the accounts, closes the
// structure and removes the files.
bool BuildDatabase(const DatabaseModel& model, const FileSpec& structure, const FileSpec& data,
                   const StructureAdditions& additions, ModelProblem* problem) {
  if (!CheckDatabaseModel(model, problem)) return false;
  if (OSErr err = CreateStructureFile(&structure)) return Fail(problem, err, 0, "the structure file cannot be made");
  // Stops at the first step that fails, leaving its problem in place. An empty additions function
  // is skipped and counts as success.
  bool ok = AddTables(model, problem) && AddMethods(model, problem) && AddAccounts(model, problem) &&
            (!additions || additions(problem));
  // The structure must still be open here: the records and indexes go by its tables, and
  // BuildIndexes writes the definitions once more.
  if (ok) ok = FillData(model, data, problem);
  // The account lists and password hashes are global, so they are emptied after success as well,
  // and do not carry over to the next database.
  ReleaseUsersAndGroups();
  PasswordHashes.clear();
  const OSErr closed = CloseStructureFile();
  if (ok && closed != 0) ok = Fail(problem, closed, 0, "the structure file cannot be closed");
  // A half-made database would be taken for a finished one.
  if (!ok) RemoveMade(structure, data);
  return ok;
}
