// Text search and replace: what the Find and Replace dialogs give the
// document, the matcher the engine and the stored-document search share,
// and the search in a stored document that is never opened.
//
// Matching: the pattern is compared unit by unit; without case sensitivity
// both sides are folded (a to z lose 32, units from '{' on go through the
// framework's upper-case mapping that keeps accents). A tab object matches
// a tab (9) of the pattern, a soft hyphen is passed over, any other object
// interrupts a match. With whole word, a match must neither follow nor
// precede a word character (IsQZWriteWordCharacter); objects count as
// spaces. Of the occurrences the one whose first unit comes first is found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugins/qzwrite/model/qzwrite_properties.h"

struct QZWriteFindReplaceParameters {
  std::u16string findText;
  QZWriteProperties findAttributes;
  QZWritePropertiesStates findStates{false};
  std::u16string replaceText;
  QZWriteProperties replaceAttributes;
  QZWritePropertiesStates replaceStates{false};
  bool wholeWord = false;
  bool caseSensitive = false;
  bool wrapAround = false;
  // Set by the Replace dialog: everywhere (true) or once.
  bool replaceAll = false;
};

// A replacement in the engine's own form, made once per replace-all.
struct QZWriteEncodedText {
  bool ready = false;
  std::vector<uint8_t> bytes;
  int32_t count = 0;
};

namespace qzsearch {

// A unit of searched text: its compared key (kNoKey never matches), its
// position and whether it is a word character.
constexpr uint32_t kNoKey = 0x10000;
struct Unit {
  uint32_t key = kNoKey;
  int32_t position = 0;
  bool word = false;
};

// The unit as it is compared.
uint32_t Fold(uint16_t unit, bool caseSensitive);

// The first occurrence of the folded pattern in units: the index of its
// first unit, or -1. beforeWord and afterWord: whether word characters lie
// before the first and after the last unit of the list.
int32_t FindPattern(const std::vector<Unit>& units, const std::vector<uint32_t>& pattern, bool wholeWord,
                    bool beforeWord, bool afterWord);

}  // namespace qzsearch

// Searches the body of a document in its stored form (the data of a
// record field or a file, in either byte order) without opening it: the
// 1-based body position of the first match, -1 when there is none, -2 when
// the data is not a stored document. Reads only the byteLength bytes.
int32_t QZWriteFindInStoredData(const uint8_t* data, int32_t byteLength, const std::u16string& pattern,
                                bool wholeWord, bool caseSensitive);
