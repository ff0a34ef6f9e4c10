// VPictureTable: the named pictures an area offers the host, each entry a
// name and two kind flags (which lists of the area the name belongs to).
// Entries keep the order they were added in; a name is listed once.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/strings/vuni_string.h"

class VStringArray;

class VPictureTable {
 public:
  VPictureTable() = default;
  virtual ~VPictureTable() = default;
  VPictureTable(const VPictureTable&) = delete;
  VPictureTable& operator=(const VPictureTable&) = delete;

  // Refused (false) for an empty name or a name already in the table.
  bool Add(const VString* name, bool firstKind, bool secondKind);
  // Removes every entry of the first (or the second) kind.
  void RemoveKind(bool first);
  bool IsEmpty() const { return entries_.empty(); }
  int32_t Count() const { return int32_t(entries_.size()); }
  // Appends the names of the entries of the kinds asked for.
  void ListNames(bool firstKind, bool secondKind, VStringArray* names) const;

 private:
  struct Entry {
    VStr<63> name;
    uint8_t firstKind;
    uint8_t secondKind;
  };
  std::vector<Entry> entries_;
};
