// The layer's ordering of texts in the Mac character set (Roman script).
//
// Each byte has a class: its base form, upper case without diacritic ("a",
// "A" and the a with diaeresis share the class "A"), and a rank, its place in
// the layer's character order (a permutation of 0..255). Ranks keep the
// classes together and in order; inside a class the plain upper-case form
// comes first, then the plain lower-case one, then the accented forms.
//
// Texts are compared by class first, character by character (a text that is
// a prefix of the other comes first); texts of equal classes throughout are
// then ordered by the rank of their first differing character.
#pragma once

#include <cstdint>

// The upper-case form (diacritics kept; a letter without one in the set stays).
uint8_t CharacterUpper(uint8_t c);
uint8_t CharacterClass(uint8_t c);
uint8_t CharacterRank(uint8_t c);

// -1 when a comes before b, 0 when both are the same bytes, 1 after.
int16_t CompareTextOrder(const void* a, const void* b, int32_t lengthA, int32_t lengthB);
// True when both texts have the same length and the same classes throughout
// (case and diacritics ignored).
bool EqualText(const void* a, const void* b, int32_t lengthA, int32_t lengthB);
