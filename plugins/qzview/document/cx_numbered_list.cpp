/*
 * Keeps short texts in a vector sorted by their 16-bit numbers, so that lookups by number are
 * binary searches and lookups by text are linear. Adding, reading a stream and asking for an
 * unknown text's number all go through one sorted insertion, and texts are cut to the same limit
 * on their way in. Positions given out count from 1, with 0 for absent. The next number is kept
 * apart from the entries and stored with them, so removing an entry does not free its number.
 */
#include "plugins/qzview/document/cx_numbered_list.h"

#include <algorithm>

#include "framework/framework.h"
#include "plugins/qzview/model/cx_base.h"
#include "plugins/qzview/model/cx_lists.h"

namespace {

// Copies first and cuts the copy, so the caller's text keeps its full length.
void Keep(VString* into, const VString* text) {
  into->SetString(text);
  if (into->GetLength() > CXNumberedTextList::kMostCharacters) into->SetLength(CXNumberedTextList::kMostCharacters);
}

}  // namespace

int32_t CXNumberedTextList::InsertSorted(uint16_t number, const VString* text) {
  auto at = std::lower_bound(entries_.begin(), entries_.end(), number,
                             [](const Entry& entry, uint16_t wanted) { return entry.number < wanted; });
  // A refused duplicate leaves the stored text as it was and ignores the new one.
  if (noDuplicates_ && at != entries_.end() && at->number == number) return int32_t(at - entries_.begin()) + 1;
  at = entries_.emplace(at);
  at->number = number;
  Keep(&at->text, text);
  return Count();
}

int32_t CXNumberedTextList::FindByNumber(uint16_t number) const {
  auto at = std::lower_bound(entries_.begin(), entries_.end(), number,
                             [](const Entry& entry, uint16_t wanted) { return entry.number < wanted; });
  return at != entries_.end() && at->number == number ? int32_t(at - entries_.begin()) + 1 : 0;
}

const CXNumberedTextList::Entry* CXNumberedTextList::EntryAt(int32_t position) const {
  return position >= 1 && position <= Count() ? &entries_[size_t(position - 1)] : nullptr;
}

bool CXNumberedTextList::GetText(uint16_t number, VString* text) const {
  const Entry* entry = EntryAt(FindByNumber(number));
  if (!entry) return false;
  text->SetString(&entry->text);
  return true;
}

uint16_t CXNumberedTextList::FindByText(const VString* text) const {
  VStr<kMostCharacters> kept;
  // The wanted text is cut like the stored ones; otherwise a text over 60 characters would not
  // match its own entry and would get a new number on every request.
  Keep(&kept, text);
  for (const Entry& entry : entries_)
    if (entry.text.CompareTo(&kept, 0) == 0) return entry.number;
  return 0;
}

uint16_t CXNumberedTextList::NumberFor(const VString* text) {
  if (const uint16_t known = FindByText(text)) return known;
  const uint16_t number = nextNumber_++;
  InsertSorted(number, text);
  return number;
}

bool CXNumberedTextList::Remove(uint16_t number) {
  const int32_t position = FindByNumber(number);
  if (position == 0) return false;
  entries_.erase(entries_.begin() + (position - 1));
  return true;
}

bool CXNumberedTextList::SetText(uint16_t number, const VString* text) {
  const int32_t position = FindByNumber(number);
  if (position == 0) return false;
  Keep(&entries_[size_t(position - 1)].text, text);
  return true;
}

void CXNumberedTextList::FillLists(VStringArray* texts, VLongArray* numbers) const {
  texts->SetCount(Count(), true);
  if (numbers) numbers->SetCount(Count(), true);
  for (int32_t i = 0; i < Count(); ++i) {
    texts->SetFromString(&entries_[size_t(i)].text, i + 1);
    if (numbers) numbers->SetLong(entries_[size_t(i)].number, i + 1);
  }
}

void CXNumberedTextList::WriteTo(VStream* stream) const {
  stream->PutWord(1);
  stream->PutWord(int16_t(nextNumber_));
  stream->PutLong(Count());
  for (const Entry& entry : entries_) {
    stream->PutWord(int16_t(entry.number));
    CXWriteFixedString(stream, &entry.text, kStreamUnits);
  }
}

void CXNumberedTextList::ReadFrom(VStream* stream) {
  entries_.clear();
  CXReadVersion(stream, 1);
  const uint16_t next = uint16_t(stream->ReadShortValue());
  const int32_t count = stream->ReadLong();
  // An entry takes 2 bytes of number and 62 units of 2 bytes, 126 in all, which bounds the count
  // before the loop trusts it.
  CXCheckCount(stream, count, 2 + 2 * kStreamUnits);
  VStr<kStreamUnits> text;
  try {
    for (int32_t i = 0; i < count; ++i) {
      const uint16_t number = uint16_t(stream->ReadShortValue());
      CXReadFixedString(stream, &text, kStreamUnits);
      // Inserting rather than appending restores the order even if the stream's entries are not
      // sorted, which the binary searches depend on.
      InsertSorted(number, &text);
    }
  } catch (...) {
    entries_.clear();
    throw;
  }
  // Taken over only after all entries were read; a failed read empties the list but leaves the
  // next number alone.
  nextNumber_ = next;
}
