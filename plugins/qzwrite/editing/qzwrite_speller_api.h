// The calls of a speller library as QZWrite binds them by name (QZSpell.so
// is ours, over hunspell). Every call answers a 16-bit error, 0 on success.
// The records are the in-process form of this interface: counts and flags
// keep their widths, addresses are pointer-wide.
//
// Texts are one byte per character, ISO 8859-1; paths are the system's own
// (the caller converts its Windows paths). The main dictionary's path may
// end in ".lex", ".dic" or ".aff": the library opens the ".aff" and ".dic"
// files of the same stem. The user dictionary is a word list, one word a
// line in UTF-8, made when missing and written at once by SpellAddUdr.
#pragma once

#include <cstdint>

extern "C" {

// Dictionary ids of the session's own lists: words to ignore until the
// session ends, and words to change always.
constexpr uint16_t kQZSpellIgnoreList = 0xFFFE;
constexpr uint16_t kQZSpellChangeList = 0xFFFD;

// SpellCheck commands.
enum : uint16_t { kQZSpellCheck = 2, kQZSpellSuggest = 3, kQZSpellMoreSuggestions = 4 };
// Spell states of the input.
enum : uint16_t { kQZSpellContinue = 1, kQZSpellStart = 2 };
// Statuses of the result: the text is clean, a word is unknown, a word is to
// be changed always (its replacement is the first suggestion), no more
// suggestions.
enum : uint16_t { kQZSpellClean = 0, kQZSpellUnknown = 1, kQZSpellChangeAlways = 2, kQZSpellNoMore = 8 };
// Errors.
enum : uint16_t {
  kQZSpellOk = 0, kQZSpellBadId = 1, kQZSpellBadArgument = 2, kQZSpellNoFile = 3, kQZSpellNoMemory = 4,
  kQZSpellBadCommand = 5
};

// The special characters given to SpellInit (11 bytes, cleared).
struct QZSpellSpecialCharacters {
  uint8_t bytes[11];
};

struct QZSpellMainDictionary {
  uint32_t id;            // out of SpellOpenMdr
  uint16_t language;      // the language asked for
  uint8_t userReadOnly;   // out of SpellOpenUdr: the user dictionary cannot be written
};

struct QZSpellInput {
  int32_t count;                          // characters left at text
  uint16_t mainCount;                     // 1
  uint16_t userCount;                     // 1
  uint16_t state;                         // kQZSpellStart or kQZSpellContinue
  const uint8_t* text;
  const QZSpellMainDictionary* main;
  const uint16_t* user;                   // the user dictionary's id
};

struct QZSpellResult {
  int32_t errorOffset;       // from text, of the word found
  int32_t errorLength;
  uint16_t status;
  uint16_t suggestionCount;  // zero-terminated strings one after another
  uint32_t suggestionsSize;  // 256
  uint8_t* suggestions;
  uint8_t* ratings;          // one byte a suggestion
  uint32_t ratingsSize;      // 32
};

using QZSpellVerProc = uint16_t (*)(uint32_t* version, uint32_t* engine, uint32_t* kind);
using QZSpellInitProc = uint16_t (*)(uint32_t* id, QZSpellSpecialCharacters* special);
using QZSpellOptionsProc = uint16_t (*)(uint32_t id, uint32_t options);
using QZSpellCheckProc = uint16_t (*)(uint32_t id, uint16_t command, QZSpellInput* input, QZSpellResult* result);
using QZSpellTerminateProc = uint16_t (*)(uint32_t id, uint8_t force);
using QZSpellVerifyMdrProc = uint16_t (*)(const char* path, uint16_t language, uint16_t* found);
using QZSpellOpenMdrProc = uint16_t (*)(uint32_t id, const char* path, const char* exclusionPath, uint8_t create,
                                        uint8_t cache, uint16_t language, QZSpellMainDictionary* main);
using QZSpellOpenUdrProc = uint16_t (*)(uint32_t id, const char* path, uint8_t create, uint16_t kind,
                                        uint16_t* user, uint8_t* readOnly);
using QZSpellAddUdrProc = uint16_t (*)(uint32_t id, uint16_t user, const char* word);
using QZSpellAddChangeUdrProc = uint16_t (*)(uint32_t id, uint16_t user, const char* word, const char* change);
using QZSpellDelUdrProc = uint16_t (*)(uint32_t id, uint16_t user, const char* word);
using QZSpellClearUdrProc = uint16_t (*)(uint32_t id, uint16_t user);
using QZSpellGetSizeUdrProc = uint16_t (*)(uint32_t id, uint16_t user, uint32_t* words);
// The words one after another, each zero-terminated, as many as fit.
using QZSpellGetListUdrProc = uint16_t (*)(uint32_t id, uint16_t user, uint32_t first, char* buffer,
                                           uint32_t size, uint32_t* count);
using QZSpellCloseMdrProc = uint16_t (*)(uint32_t id, QZSpellMainDictionary* main);
using QZSpellCloseUdrProc = uint16_t (*)(uint32_t id, uint16_t user, uint8_t force);

}  // extern "C"
