// The document's named cell styles: a name and an attribute record under a
// 16-bit id. Ids are given in order from 1 and never given again.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/strings/vuni_string.h"
#include "plugins/qzview/model/cx_attributes.h"

class VStringArray;
class VLongArray;

constexpr uint16_t kCXNoStyle = 0xFFFF;

struct CXStyleEntry {
  uint16_t id = 0;
  VStr<40> name;
  CXCellAttributes attributes;
};

class CXStyleList {
 public:
  CXStyleList() = default;
  // A copy keeps the entries and the next id (a document takes a whole
  // list at once).
  CXStyleList(const CXStyleList&) = default;
  CXStyleList& operator=(const CXStyleList&) = default;

  const CXStyleEntry* Find(uint16_t id) const;
  bool GetAttributes(uint16_t id, CXCellAttributes* attributes) const;
  void SetAttributes(uint16_t id, const CXCellAttributes& attributes);
  void Remove(uint16_t id);
  // 0 for an index outside 1..count.
  uint16_t IdAt(int32_t index) const;
  // kCXNoStyle when no style has the name.
  uint16_t FindByName(const VString* name) const;
  uint16_t Add(const VString* name);
  void Rename(uint16_t id, const VString* name);
  void Export(VStringArray* names, VLongArray* ids) const;
  // A copy of the entry, or an entry of zeros.
  CXStyleEntry EntryAt(int32_t index) const;
  CXStyleEntry EntryLike(const CXStyleEntry& entry) const;
  int32_t Count() const { return int32_t(entries_.size()); }
  uint16_t NextId() const { return nextId_; }
  // Every style goes; numbering starts again from 1.
  void Clear() {
    entries_.clear();
    nextId_ = 1;
  }

  void Write(VStream* stream) const;
  void Read(VStream* stream);

 private:
  void Insert(const CXStyleEntry& entry);
  static CXStyleEntry Zeros();
  std::vector<CXStyleEntry> entries_;
  uint16_t nextId_ = 1;
};
