// CXNumberedTextList: short texts that cells name by a 16-bit number (the
// document's input filters). Entries stay sorted by number (compared as
// unsigned); new numbers are handed out in increasing order and never
// reused, also after a list was stored and read back.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/strings/vuni_string.h"

class VStream;
class VStringArray;
class VLongArray;

class CXNumberedTextList {
 public:
  // Texts taken into an entry keep at most this many characters.
  static constexpr int32_t kMostCharacters = 60;
  // The units of an entry's text in the stream form.
  static constexpr int32_t kStreamUnits = 62;

  struct Entry {
    uint16_t number = 0;
    VStr<kMostCharacters> text;
  };

  explicit CXNumberedTextList(bool noDuplicates = true) : noDuplicates_(noDuplicates) {}

  // With duplicates refused and the number present: that entry's position;
  // else the entry is put in its place and the new count answered.
  int32_t InsertSorted(uint16_t number, const VString* text);
  // The position from 1, 0 when absent.
  int32_t FindByNumber(uint16_t number) const;
  // Null outside 1..count.
  const Entry* EntryAt(int32_t position) const;
  bool GetText(uint16_t number, VString* text) const;
  // The number of the first entry with the text, 0 when none.
  uint16_t FindByText(const VString* text) const;
  // The number of the text's entry, made with the next number when absent.
  uint16_t NumberFor(const VString* text);
  // False when no entry has the number.
  bool Remove(uint16_t number);
  bool SetText(uint16_t number, const VString* text);
  // Texts (and numbers when given) sized to the count, entry k at k.
  void FillLists(VStringArray* texts, VLongArray* numbers) const;

  int32_t Count() const { return int32_t(entries_.size()); }
  uint16_t NextNumber() const { return nextNumber_; }
  void Clear() {
    entries_.clear();
    nextNumber_ = 1;
  }

  // 16-bit version 1, 16-bit next number, 32-bit count, then each entry's
  // number and its text in 62 units. Reading throws 24 for a newer version
  // and the damage code for a count the stream cannot hold; the list is
  // then empty.
  void WriteTo(VStream* stream) const;
  void ReadFrom(VStream* stream);

 private:
  std::vector<Entry> entries_;
  uint16_t nextNumber_ = 1;
  bool noDuplicates_;
};
