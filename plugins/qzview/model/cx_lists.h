// The document's own display formats and font names, each a list sorted by
// id, and the document information record. A cell's attributes name formats
// (ids from 256) and fonts (ids from 1) by these ids.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vhour.h"
#include "plugins/qzview/model/cx_base.h"

class VStringArray;

// A fixed-size string of `units` 16-bit units (a count, up to units - 2
// characters, a terminator), written as its units in the stream's order.
void CXWriteFixedString(VStream* stream, const VString* text, int32_t units);
void CXReadFixedString(VStream* stream, VString* text, int32_t units);

// A list of texts by id; N is the text's most characters.
template <int32_t N>
class CXTextList {
 public:
  struct Entry {
    int16_t id = 0;
    VStr<N> text;
  };

  explicit CXTextList(int16_t firstId) : nextId_(firstId) {}

  const Entry* Find(int16_t id) const;
  bool TextOf(int16_t id, VString* text) const;
  // 0 when no entry has the text.
  int16_t IdOf(const VString* text) const;
  int16_t Add(const VString* text);
  // False when no entry has the id.
  bool Remove(int16_t id);
  bool SetText(int16_t id, const VString* text);
  void FillArray(VStringArray* array) const;
  int32_t Count() const { return int32_t(entries_.size()); }
  // The id of entry i (from 0, in list order); 0 outside the list.
  int16_t IdAt(int32_t i) const { return i >= 0 && i < Count() ? entries_[size_t(i)].id : 0; }
  int16_t NextId() const { return nextId_; }
  // Every entry goes; the next id stays where it is.
  void Clear() { entries_.clear(); }
  void Write(VStream* stream) const;
  // Throws on a newer version or damage; the list is then left empty.
  void Read(VStream* stream);

 protected:
  void InsertSorted(int16_t id, const VString* text);
  std::vector<Entry> entries_;
  int16_t nextId_;
};

// The document's own display formats: the first id is 256.
class FormatList : public CXTextList<40> {
 public:
  static constexpr int16_t kFirstId = 256;
  FormatList() : CXTextList(kFirstId) {}
};

// The fonts named by the cells: the first id is 1. Fonts met by number (in
// older documents) are looked up once and their ids kept.
class FontList : public CXTextList<60> {
 public:
  // The name of a font number; the emulation layer's by default.
  using NameLookup = void (*)(int16_t number, VString* name);
  explicit FontList(NameLookup lookup = nullptr);
  int16_t IdOfFontNumber(int16_t number);
  // The fonts and the ids kept by number go; the next id stays.
  void Clear() {
    CXTextList::Clear();
    byNumber_.clear();
  }

 private:
  struct Cached {
    int16_t number;
    int16_t id;
  };
  NameLookup lookup_;
  std::vector<Cached> byNumber_;
};

// Five texts and the creation and modification dates and times.
class DocumentInfo {
 public:
  static constexpr int32_t kTextCount = 5;
  DocumentInfo();
  DocumentInfo(const DocumentInfo&) = delete;
  DocumentInfo& operator=(const DocumentInfo&) = delete;

  // Empties the texts; both dates today, both times now.
  void Clear();
  void StampModified();
  void Write(VStream* stream) const;
  // A record of another version is skipped: the fields keep their values.
  void Read(VStream* stream);
  void CopyFrom(const DocumentInfo& other);

  VUniString& Text(int32_t i) { return texts_[i]; }
  const VUniString& Text(int32_t i) const { return texts_[i]; }
  VDate& Created() { return createdDate_; }
  VHour& CreatedTime() { return createdTime_; }
  VDate& Modified() { return modifiedDate_; }
  VHour& ModifiedTime() { return modifiedTime_; }

 private:
  VUniString texts_[kTextCount];
  VDate createdDate_;
  VHour createdTime_;
  VDate modifiedDate_;
  VHour modifiedTime_;
};
