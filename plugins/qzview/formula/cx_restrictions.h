// What a sheet lets its formulas use of the host while its restriction flag
// is set: the variables and project methods by name and the commands by
// number; and the tables by number, which the sheet's links keep to. With the flag clear everything is allowed; with it
// set, only what a list holds, and a list never given allows nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class VString;

class CXRestrictions {
 public:
  void SetVariables(std::vector<std::u16string> names) { variables_ = std::move(names); }
  void SetCommands(std::vector<int32_t> numbers) { commands_ = std::move(numbers); }
  void SetTables(std::vector<int32_t> numbers) { tables_ = std::move(numbers); }
  // The lists as given (none when never given).
  const std::optional<std::vector<std::u16string>>& Variables() const { return variables_; }
  const std::optional<std::vector<int32_t>>& Commands() const { return commands_; }
  const std::optional<std::vector<int32_t>>& Tables() const { return tables_; }
  void Clear();

  // The checks under the sheet's flag. Variable names compare as the host
  // compares them, without regard to case.
  bool AllowsVariable(bool restricted, const VString* name) const;
  bool AllowsCommand(bool restricted, int32_t number) const;
  bool AllowsTable(bool restricted, int32_t number) const;

 private:
  std::optional<std::vector<std::u16string>> variables_;
  std::optional<std::vector<int32_t>> commands_;
  std::optional<std::vector<int32_t>> tables_;
};

// The lists an array-linking command passes, checked position by position
// of the table list. A table number of 0: the entry is an array variable of
// the value kind at the same position of the second list (kinds 0 to 4, 6,
// 8 to 11 and 24), allowed only when variable names are given (else 9); any
// other kind gives 74. Else the second list holds the table's field, whose
// host type (-1 when there is no such field) must be one of 0 to 4, 6, 8,
// 9, 11 and 24: a missing field gives 75, another type 78. A position the
// second list does not reach reads as field or kind -1. Answers 0, or the
// error code with all the lists given emptied.
int32_t ValidateLinkLists(std::vector<int32_t>* tables, std::vector<int32_t>* fieldsOrKinds,
                          std::vector<std::u16string>* variableNames,
                          const std::function<int32_t(int32_t table, int32_t field)>& fieldType);
