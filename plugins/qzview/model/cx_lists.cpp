/*
 * Keeps texts under small numeric ids, maps font numbers to such ids, and holds the document
 * information record, each with its own stream form. The lists stay sorted by id, so lookups by id
 * search by halves while lookups by text walk the entries. Add hands out ids from a running
 * counter that is stored with the list, and Read restores both. Reading takes the fields in the
 * order that writing puts them, so the two sides must change together.
 */
#include "plugins/qzview/model/cx_lists.h"

#include <algorithm>
#include <ctime>

#include "framework/framework.h"
#include "platform/qd/text_drawing.h"

void CXWriteFixedString(VStream* stream, const VString* text, int32_t units) {
  std::vector<int16_t> buffer(size_t(units), 0);
  const int32_t most = units - 2;
  // At most units - 2 characters are kept and a longer text is cut; with 42 units that is 40,
  // which leaves one unit for the count and at least one zero at the end. A null text is written
  // as an empty one.
  const int32_t length = std::min(text ? text->GetLength() : 0, most);
  buffer[0] = int16_t(length);
  for (int32_t i = 1; i <= length; ++i) buffer[size_t(i)] = int16_t(text->GetUniChar(i));
  stream->PutShorts(buffer.data(), units);
}

void CXReadFixedString(VStream* stream, VString* text, int32_t units) {
  std::vector<int16_t> buffer(size_t(units), 0);
  stream->ReadShorts(buffer.data(), units);
  CXCheckStream(stream);
  // The stored count comes from the stream, so it is held within the buffer before it is used as a
  // length.
  const int32_t length = std::clamp<int32_t>(buffer[0], 0, units - 2);
  std::vector<char16_t> characters(size_t(length) + 1, 0);
  for (int32_t i = 0; i < length; ++i) characters[size_t(i)] = char16_t(buffer[size_t(i + 1)]);
  text->SetUniCString(characters.data());
}

template <int32_t N>
const typename CXTextList<N>::Entry* CXTextList<N>::Find(int16_t id) const {
  auto at = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const Entry& entry, int16_t wanted) { return entry.id < wanted; });
  // The pointer goes into the vector and holds only until an entry is inserted or removed.
  return at != entries_.end() && at->id == id ? &*at : nullptr;
}

template <int32_t N>
bool CXTextList<N>::TextOf(int16_t id, VString* text) const {
  const Entry* entry = Find(id);
  if (!entry) return false;
  text->SetString(&entry->text);
  return true;
}

template <int32_t N>
int16_t CXTextList<N>::IdOf(const VString* text) const {
  // The walk runs in id order, so when two entries share a text the lower id is answered.
  for (const Entry& entry : entries_) {
    if (entry.text.CompareTo(text, 0) == 0) return entry.id;
  }
  return 0;
}

template <int32_t N>
void CXTextList<N>::InsertSorted(int16_t id, const VString* text) {
  auto at = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const Entry& entry, int16_t wanted) { return entry.id < wanted; });
  if (at != entries_.end() && at->id == id) return;  // duplicates are refused
  // Inserting may move the vector's storage, so the iterator that emplace returns is used from
  // here on.
  at = entries_.emplace(at);
  at->id = id;
  at->text.SetString(text);
}

template <int32_t N>
int16_t CXTextList<N>::Add(const VString* text) {
  // A text already listed gives its existing id and uses up no new one. In a fresh format list the
  // first text gets 256, the same text again 256, and a different one 257.
  if (const int16_t known = IdOf(text)) return known;
  const int16_t id = nextId_++;
  InsertSorted(id, text);
  return id;
}

template <int32_t N>
bool CXTextList<N>::Remove(int16_t id) {
  const Entry* entry = Find(id);
  if (!entry) return false;
  // The counter is left alone, so Add does not hand the removed id out again.
  entries_.erase(entries_.begin() + (entry - entries_.data()));
  return true;
}

template <int32_t N>
bool CXTextList<N>::SetText(int16_t id, const VString* text) {
  const Entry* entry = Find(id);
  if (!entry) return false;
  // Ids decide the order, so a new text needs no re-sorting. Equal texts are not looked for,
  // unlike in Add.
  entries_[size_t(entry - entries_.data())].text.SetString(text);
  return true;
}

template <int32_t N>
void CXTextList<N>::FillArray(VStringArray* array) const {
  array->SetCount(Count(), true);
  for (int32_t i = 0; i < Count(); ++i) array->SetFromString(&entries_[size_t(i)].text, i + 1);
}

template <int32_t N>
void CXTextList<N>::Write(VStream* stream) const {
  stream->PutWord(1);
  stream->PutWord(nextId_);
  stream->PutLong(Count());
  for (const Entry& entry : entries_) {
    stream->PutWord(entry.id);
    CXWriteFixedString(stream, &entry.text, N + 2);
  }
}

template <int32_t N>
void CXTextList<N>::Read(VStream* stream) {
  entries_.clear();
  CXReadVersion(stream, 1);
  const int16_t next = stream->ReadShortValue();
  const int32_t count = stream->ReadLong();
  // An entry takes its id and the fixed string: 86 bytes for N = 40, 126 for N = 60. The counter
  // is replaced only after this check.
  CXCheckCount(stream, count, 2 + 2 * (N + 2));
  nextId_ = next;
  VStr<N> text;
  for (int32_t i = 0; i < count; ++i) {
    const int16_t id = stream->ReadShortValue();
    CXReadFixedString(stream, &text, N + 2);
    // Sorting on insertion accepts entries stored in any order; of a repeated id the first one
    // stays.
    InsertSorted(id, &text);
  }
}

// The member bodies are in this source file, so each length in use must be instantiated here;
// another N would compile from the header but fail to link.
template class CXTextList<40>;
template class CXTextList<60>;

namespace {

void EmulationFontName(int16_t number, VString* name) {
  Str255 pascal{};
  FontNameByNumber(number, pascal);
  name->SetMacPString(pascal);
}

}  // namespace

// Ids start at 1 because IdOf answers 0 for an unknown text.
FontList::FontList(NameLookup lookup) : CXTextList(1), lookup_(lookup ? lookup : EmulationFontName) {}

int16_t FontList::IdOfFontNumber(int16_t number) {
  auto at = std::lower_bound(byNumber_.begin(), byNumber_.end(), number,
                             [](const Cached& entry, int16_t wanted) { return entry.number < wanted; });
  if (at != byNumber_.end() && at->number == number) return at->id;
  VStr<255> name;
  lookup_(number, &name);
  // Two font numbers with the same name share one id, since Add looks for the text first.
  const int16_t id = Add(&name);
  // Add changes the entries but not byNumber_, so the position found above is still the sorted
  // place.
  byNumber_.insert(at, Cached{number, id});
  return id;
}

// --- document information ---------------------------------------------------------

namespace {

void Now(VDate* date, VHour* time) {
  if (gSystem) {
    gSystem->GetCurrentDateTime(date, time);
    return;
  }
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  // The C library counts months from 0 and years from 1900, hence the two additions. The time is
  // in seconds since midnight: 13:05:09 becomes 47109.
  date->SetDate(VDateRecord{int16_t(local.tm_mday), int16_t(local.tm_mon + 1), int16_t(local.tm_year + 1900)});
  time->SetTime(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

}  // namespace

DocumentInfo::DocumentInfo() : createdTime_(0), modifiedTime_(0) { Clear(); }

void DocumentInfo::Clear() {
  for (VUniString& text : texts_) text.Clear();
  Now(&createdDate_, &createdTime_);
  Now(&modifiedDate_, &modifiedTime_);
}

void DocumentInfo::StampModified() { Now(&modifiedDate_, &modifiedTime_); }

void DocumentInfo::Write(VStream* stream) const {
  stream->PutWord(1);
  // WriteObject takes a non-const pointer, so the cast is needed to call it from a const method.
  auto put = [stream](const VValue& value) { stream->WriteObject(const_cast<VValue*>(&value), true); };
  for (const VUniString& text : texts_) put(text);
  put(createdDate_);
  put(createdTime_);
  put(modifiedDate_);
  put(modifiedTime_);
}

void DocumentInfo::Read(VStream* stream) {
  int16_t version = 0;
  if (stream->ReadShort(&version) != 0) throw CXLanguageErrorKind{kCXErrorDamagedStream};
  // Each value is read through the value factory and must be of the kind
  // this record keeps; the record changes only when all of it was read.
  VValue* read[kTextCount + 4] = {};
  bool good = true;
  // The expected kinds follow the order in Write: five texts, then date and time of creation, then
  // date and time of modification.
  const int32_t kinds[kTextCount + 4] = {8, 8, 8, 8, 8, 7, 6, 7, 6};
  for (int32_t i = 0; i < kTextCount + 4 && good; ++i) {
    read[i] = stream->ReadNewValue();
    good = read[i] && read[i]->GetValueKind() == kinds[i] && stream->GetError() == 0;
  }
  // All nine values were read whatever the version, so the stream stands behind them even when the
  // fields are left as they were.
  if (good && version == 1) {
    for (int32_t i = 0; i < kTextCount; ++i) texts_[i].Assign(read[i]);
    createdDate_.Assign(read[kTextCount]);
    createdTime_.Assign(read[kTextCount + 1]);
    modifiedDate_.Assign(read[kTextCount + 2]);
    modifiedTime_.Assign(read[kTextCount + 3]);
  }
  // Runs before the throw so that values read ahead of a failure are freed too; slots not reached
  // are null, which delete ignores.
  for (VValue* value : read) delete value;
  if (!good) throw CXLanguageErrorKind{kCXErrorDamagedStream};
}

void DocumentInfo::CopyFrom(const DocumentInfo& other) {
  // The dates and times are taken over as well; copying does not stamp a new modification time.
  for (int32_t i = 0; i < kTextCount; ++i) texts_[i].Assign(&other.texts_[i]);
  createdDate_.Assign(&other.createdDate_);
  createdTime_.Assign(&other.createdTime_);
  modifiedDate_.Assign(&other.modifiedDate_);
  modifiedTime_.Assign(&other.modifiedTime_);
}
