/*
 * Turns the searched text and the pattern into lists of integer keys and matches them in one scan
 * that never steps back in the text. One caller builds the text's list from the raw bytes of a
 * stored document, the other from the engine's items, where attributes can also rule a unit out.
 * Each unit carries its own text position, because a soft hyphen takes a position but no place in
 * the list. The engine's search answers through the selection, and replacing then changes text and
 * attributes as one undo action.
 */
#include "plugins/qzwrite/model/qzwrite_search.h"

#include <cstring>

#include "framework/framework.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"

namespace qzsearch {

// For example 'a' (97) becomes 65, while '[' stays as it is. Without a text converter the units
// from '{' on are compared unfolded.
uint32_t Fold(uint16_t unit, bool caseSensitive) {
  if (caseSensitive) return unit;
  if (unit >= 'a' && unit <= 'z') return uint32_t(unit - 32);
  if (unit >= '{' && gTextConverter != nullptr) return gTextConverter->UpperChar(char16_t(unit), true);
  return unit;
}

int32_t FindPattern(const std::vector<Unit>& units, const std::vector<uint32_t>& pattern, bool wholeWord,
                    bool beforeWord, bool afterWord) {
  const auto m = int32_t(pattern.size());
  const auto n = int32_t(units.size());
  if (m == 0 || n < m) return -1;
  // How far each prefix of the pattern recurs in itself, so that a failed
  // attempt never skips an occurrence that began inside it.
  std::vector<int32_t> border(size_t(m), 0);
  // border[i] is the length of the longest proper prefix of the pattern that also ends at i:
  // "abab" gives 0, 0, 1, 2.
  for (int32_t i = 1, k = 0; i < m; ++i) {
    while (k > 0 && pattern[size_t(i)] != pattern[size_t(k)]) k = border[size_t(k - 1)];
    if (pattern[size_t(i)] == pattern[size_t(k)]) ++k;
    border[size_t(i)] = k;
  }
  // k counts the pattern units matched so far. With "aab" in "aaab", the third 'a' fails against
  // 'b', k falls from 2 to border[1] = 1 and rises to 2 again, and the 'b' completes the match
  // with first = 3 - 3 + 1 = 1.
  for (int32_t i = 0, k = 0; i < n; ++i) {
    const uint32_t key = units[size_t(i)].key;
    while (k > 0 && key != pattern[size_t(k)]) k = border[size_t(k - 1)];
    if (key == pattern[size_t(k)]) ++k;
    if (k < m) continue;
    const int32_t first = i - m + 1;
    const bool wordBefore = first > 0 ? units[size_t(first - 1)].word : beforeWord;
    const bool wordAfter = i + 1 < n ? units[size_t(i + 1)].word : afterWord;
    if (!wholeWord || (!wordBefore && !wordAfter)) return first;
    // A match refused by the whole-word rule may overlap a later one, so the scan goes on from its
    // border. This also keeps k below m, which the next comparison needs to stay inside the
    // pattern.
    k = border[size_t(k - 1)];
  }
  return -1;
}

}  // namespace qzsearch

namespace {

using qzsearch::kNoKey;
using qzsearch::Unit;

std::vector<uint32_t> FoldedPattern(const std::u16string& pattern, bool caseSensitive) {
  std::vector<uint32_t> keys;
  keys.reserve(pattern.size());
  for (char16_t c : pattern) keys.push_back(qzsearch::Fold(c, caseSensitive));
  return keys;
}

// The stored data read within its bytes, in its byte order.
class StoredReader {
 public:
  StoredReader(const uint8_t* data, int32_t size) : data_(data), size_(size) {}
  void SetSwapped(bool swapped) { swapped_ = swapped; }
  // Subtracting from size_ avoids the overflow that at + count could have with a huge stored
  // length. Word and Long check nothing themselves, so their callers ask here first.
  bool Has(int32_t at, int32_t count) const { return at >= 0 && count >= 0 && at <= size_ - count; }
  uint16_t Word(int32_t at) const {
    uint16_t value;
    std::memcpy(&value, data_ + at, 2);
    return swapped_ ? uint16_t(value << 8 | value >> 8) : value;
  }
  int32_t Long(int32_t at) const {
    uint32_t value;
    std::memcpy(&value, data_ + at, 4);
    if (swapped_)
      value = (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
    return int32_t(value);
  }

 private:
  const uint8_t* data_;
  int32_t size_;
  bool swapped_ = false;
};

constexpr uint16_t kStoredMarker = 0x8F8E;

}  // namespace

int32_t QZWriteFindInStoredData(const uint8_t* data, int32_t byteLength, const std::u16string& pattern,
                                bool wholeWord, bool caseSensitive) {
  if (data == nullptr || byteLength < 4) return -2;
  StoredReader reader(data, byteLength);
  // Zero reads the same in both byte orders, so it can be tested before the order is known; the
  // marker then settles the order.
  if (reader.Word(0) != 0) return -2;
  const uint16_t marker = reader.Word(2);
  if (marker != kStoredMarker) {
    reader.SetSwapped(true);
    if (reader.Word(2) != kStoredMarker) return -2;
  }
  // The head is an object of the marker's kind covering the document's
  // parts; the body's text follows it.
  std::vector<Unit> units;
  int32_t position = 0;
  bool body = false;
  for (int32_t at = 0; reader.Has(at, 2);) {
    const uint16_t unit = reader.Word(at);
    if (unit != 0) {
      units.push_back({qzsearch::Fold(unit, caseSensitive), ++position, IsQZWriteWordCharacter(unit)});
      at += 2;
      continue;
    }
    if (!reader.Has(at, 4)) break;
    const uint16_t kind = reader.Word(at + 2);
    if (kind < qzobj::kFirstObject) {
      if (!reader.Has(at, 8)) break;
      at += 8;
      continue;
    }
    if (!reader.Has(at, 12)) break;
    const int32_t size = reader.Long(at + 4);
    if (size < 0 || !reader.Has(at + 12, size)) break;
    at += 12 + size;
    if (!body) {
      body = true;
      continue;
    }
    // Every object after the head takes a position, even a soft hyphen that adds no unit, so the
    // letters around the hyphen become neighbours.
    ++position;
    if (kind == qzobj::kSoftHyphen) continue;
    units.push_back({kind == qzobj::kTab ? uint32_t('\t') : kNoKey, position, false});
  }
  const int32_t found = qzsearch::FindPattern(units, FoldedPattern(pattern, caseSensitive), wholeWord, false, false);
  // The index is not the position: in "ab", soft hyphen, "cd", the pattern "cd" is found at index
  // 2 but position 4.
  return found < 0 ? -1 : units[size_t(found)].position;
}

bool QZWriteEngine::FindText(int32_t from, int32_t to, const std::u16string& pattern,
                             const QZWriteProperties* attributes, const QZWritePropertiesStates* states,
                             bool wholeWord, bool caseSensitive) {
  if (from < 0) from = 0;
  if (from > length_) from = length_;
  if (to > length_) to = length_;
  bool filter = false;
  // Only a state of exactly 1 on a code up to 45 makes a filter; tab changes are not searched for.
  if (attributes != nullptr && states != nullptr)
    for (int16_t code = 0; code <= qzattr::kLastParagraph && !filter; ++code) filter = states->Get(code) == 1;
  const bool attributesOnly = pattern.empty();
  if (attributesOnly && !filter) {
    SetSelection(from, from);
    return false;
  }

  // The unit before the start, a space at the text's start.
  bool beforeWord = false;
  if (wholeWord && from > 0) {
    SetSelection(from - 1, from - 1);
    // Attribute records may lie between the caret and the unit that follows it, so they are
    // stepped over.
    for (int32_t offset = startOffset_;;) {
      const Item item = ItemAt(offset);
      if (item.kind != Item::kRecord) {
        beforeWord = item.kind == Item::kCharacter && IsQZWriteWordCharacter(item.unit);
        break;
      }
      offset += item.size;
    }
  }

  SetSelection(from, from);
  QZWriteProperties running;
  // The walk starts inside the text, so the attributes in force there come from the selection;
  // records met later update them.
  running.Assign(selection_);
  std::vector<Unit> units;
  int32_t offset = startOffset_;
  int32_t position = from;
  bool afterWord = false;
  for (;;) {
    const Item item = ItemAt(offset);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
    offset += item.size;
    if (item.kind == Item::kRecord) {
      if (item.unit != qzattr::kTabChange) running.Set(int16_t(item.unit), item.value);
      continue;
    }
    if (position >= to) {
      // The unit after the end decides a whole word that ends there.
      if (item.kind == Item::kObject && item.unit == qzobj::kSoftHyphen) continue;
      afterWord = item.kind == Item::kCharacter && IsQZWriteWordCharacter(item.unit);
      break;
    }
    const bool matches = !filter || running.EqualWhere(*attributes, *states);
    Unit unit;
    unit.position = position++;
    if (attributesOnly) {
      unit.key = matches ? 0 : kNoKey;
    } else if (item.kind == Item::kCharacter) {
      // A unit with the wrong attributes gets no key but keeps its word flag, so it still counts
      // as a neighbour in the whole-word test.
      unit.key = matches ? qzsearch::Fold(item.unit, caseSensitive) : kNoKey;
      unit.word = IsQZWriteWordCharacter(item.unit);
    } else if (item.unit == qzobj::kSoftHyphen) {
      continue;
    } else if (item.unit == qzobj::kTab) {
      unit.key = matches ? uint32_t('\t') : kNoKey;
    }
    units.push_back(unit);
  }

  int32_t first = -1, last = -1;
  if (attributesOnly) {
    // Without a pattern the result is the first unbroken run of units that have the attributes.
    for (size_t i = 0; i < units.size(); ++i) {
      if (units[i].key == kNoKey) {
        if (first >= 0) break;
        continue;
      }
      if (first < 0) first = int32_t(i);
      last = int32_t(i);
    }
  } else {
    const std::vector<uint32_t> keys = FoldedPattern(pattern, caseSensitive);
    first = qzsearch::FindPattern(units, keys, wholeWord, beforeWord, afterWord);
    last = first + int32_t(keys.size()) - 1;
  }
  if (first < 0) return false;
  // Positions, not indexes, bound the selection, so soft hyphens inside the match are selected
  // with it. When nothing is found the caret stays at from.
  SetSelection(units[size_t(first)].position, units[size_t(last)].position + 1);
  return true;
}

int16_t QZWriteEngine::ReplaceSelection(const uint8_t* bytes, int32_t byteCount, int32_t count,
                                        const QZWriteProperties* attributes, const QZWritePropertiesStates* states) {
  BeginUndoAction(10, 0);
  int16_t error = 0;
  // Null bytes leave the text alone and change only attributes; bytes with a count of zero delete
  // the selection.
  if (bytes != nullptr) error = byteCount > 0 ? PlainInsertText(bytes, byteCount, count) : PlainDeleteSelection();
  // An attribute that cannot be applied keeps the text replaced and stops
  // the others.
  int16_t attributeError = 0;
  if (error == 0 && attributes != nullptr && states != nullptr) {
    for (int16_t code = 0; code < qzattr::kCodeCount && attributeError == 0; ++code)
      if (states->Get(code) == 1) attributeError = PlainSetProperty(code, attributes->Get(code));
  }
  // The undo action is told only of a text error; an attribute error still goes back to the
  // caller.
  EndUndoAction(error);
  if (error == 0) error = attributeError;
  return error;
}
