// One root of the registry store in memory, and its text file. The file is
// for people to read:
//
//   [SOFTWARE\QZ\Setup]
//   "RegistredOwner"=sz:"Jane Doe"
//   @=sz:"default value of the key"
//   "Version"=dword:00050001
//   "EventMessageFile"=expand:"QZMSG.DLL"
//   "Blob"=hex(3):01,ff,20
//
// A "[path]" line names a key (names joined by "\"; in names, "%" and bytes
// that are not plain text are written "%HH"); value lines below belong to it.
// In quoted texts, \\ \" \n \r \t and \xHH escape, and the Windows character
// set is written as UTF-8. Reading skips what it cannot understand (a broken
// line is dropped, the rest is kept), so a damaged file never fails.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct RegValue {
  std::string name;   // "" is the key's default value
  uint32_t type = 0;  // REG_SZ, REG_DWORD, ...
  std::string data;   // texts without their terminating zero
};

struct RegNode {
  std::string name;
  std::vector<RegValue> values;                    // in the order they were made
  std::vector<std::unique_ptr<RegNode>> children;  // sorted by name ignoring case

  RegNode* Child(std::string_view childName) const;
  // The child of that name, made (in sorted place) when missing.
  RegNode* MakeChild(std::string_view childName, bool* made);
  void RemoveChild(const RegNode* child);
  RegValue* Value(std::string_view valueName);
};

// Parses a store file into `root` (emptied first).
void ParseRegistryText(std::string_view text, RegNode* root);
// Writes the whole tree; `title` goes into the first comment line.
std::string FormatRegistryText(const RegNode& root, std::string_view title);
