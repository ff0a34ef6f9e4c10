// What a sheet lets its formulas use of the host while its restriction flag
// is set: the variables by name, the project methods by id and the
// commands by number; and the tables by number, which the sheet's links
// keep to. With the flag clear everything is allowed; with it
// set, only what a list holds, and a list never given allows nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class VString;

class CXRestrictions {
 public:
  void SetVariables(std::vector<std::u16string> names) { variables_ = std::move(names); }
  void SetMethods(std::vector<int32_t> ids) { methods_ = std::move(ids); }
  void SetCommands(std::vector<int32_t> numbers) { commands_ = std::move(numbers); }
  void SetTables(std::vector<int32_t> numbers) { tables_ = std::move(numbers); }
  // The lists as given (none when never given).
  const std::optional<std::vector<std::u16string>>& Variables() const { return variables_; }
  const std::optional<std::vector<int32_t>>& Methods() const { return methods_; }
  const std::optional<std::vector<int32_t>>& Commands() const { return commands_; }
  const std::optional<std::vector<int32_t>>& Tables() const { return tables_; }
  void Clear();

  // The checks under the sheet's flag. Variable names compare as the host
  // compares them, without regard to case.
  bool AllowsVariable(bool restricted, const VString* name) const;
  bool AllowsMethod(bool restricted, int32_t id) const;
  bool AllowsCommand(bool restricted, int32_t number) const;
  bool AllowsTable(bool restricted, int32_t number) const;

 private:
  std::optional<std::vector<std::u16string>> variables_;
  std::optional<std::vector<int32_t>> methods_;
  std::optional<std::vector<int32_t>> commands_;
  std::optional<std::vector<int32_t>> tables_;
};
