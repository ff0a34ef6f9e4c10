/*
 * Converts text between Mac, ANSI, UTF-16 and UTF-8, maps case, tests character classes and orders
 * strings, largely through tables loaded from resources for one language. SetLanguage fills the
 * table slots, and later operations reach a table through a TableUse, which keeps its handle
 * locked for the length of the call. Bulk table conversions repeat a one-character step that
 * advances the caller's source and destination pointers, so a false answer leaves both at the
 * point reached. Mac and ANSI bytes are copied, mapped through two fixed tables or taken through
 * UTF-16, depending on the language of the shared converter.
 */
#include "framework/core/strings/vtext_converter.h"

#include "framework/core/strings/vmac_string.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vlist.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/text/charsets.h"
#include "platform/text/win_locale.h"

VTextConverter* gTextConverter = nullptr;

namespace {

// The script number serves as the resource id of the byte/UTF-16 tables, so many languages share
// one set: 1031 and 1036 both lead to id 0.
struct LanguageScript {
  uint16_t language;
  uint8_t script;
};

// ScriptOfLanguage scans this list from the front, so the rows may stand in any order; here they
// are grouped by script.
const LanguageScript kLanguageScripts[] = {
    {1027, 0},  {1030, 0},  {1031, 0},  {1033, 0},  {1034, 0},  {1035, 0},  {1036, 0},  {1040, 0},
    {1043, 0},  {1044, 0},  {1046, 0},  {1052, 0},  {1053, 0},  {1057, 0},  {1069, 0},  {1078, 0},
    {2055, 0},  {2057, 0},  {2058, 0},  {2060, 0},  {2064, 0},  {2067, 0},  {2068, 0},  {2070, 0},
    {2077, 0},  {3079, 0},  {3081, 0},  {3082, 0},  {3084, 0},  {4103, 0},  {4105, 0},  {4106, 0},
    {4108, 0},  {5127, 0},  {5129, 0},  {5130, 0},  {5132, 0},  {6153, 0},  {6154, 0},  {7177, 0},
    {7178, 0},  {8201, 0},  {8202, 0},  {9225, 0},  {9226, 0},  {10249, 0}, {10250, 0}, {11273, 0},
    {11274, 0}, {12298, 0}, {13322, 0}, {14346, 0}, {15370, 0}, {16394, 0}, {17418, 0}, {18442, 0},
    {19466, 0}, {20490, 0}, {1041, 1},  {1028, 2},  {4100, 2},  {2052, 3},  {3076, 3},  {1042, 4},
    {2066, 4},  {1025, 5},  {2049, 5},  {3073, 5},  {4097, 5},  {5121, 5},  {6145, 5},  {7169, 5},
    {8193, 5},  {9217, 5},  {10241, 5}, {11265, 5}, {12289, 5}, {13313, 5}, {14337, 5}, {15361, 5},
    {16385, 5}, {1037, 6},  {1032, 7},  {1026, 8},  {1049, 8},  {1058, 8},  {1059, 8},  {3098, 8},
    {1029, 9},  {1038, 9},  {1045, 9},  {1051, 9},  {1061, 9},  {1062, 9},  {1063, 9},  {2074, 9},
    {1050, 10}, {1060, 10}, {1039, 11}, {1080, 11}, {1065, 12}, {1048, 13}, {1054, 14}, {1066, 15},
    {1055, 16},
};

struct TableResource {
  ResType type;
  int16_t fixedId;  // -1: the id depends on the language
};

// Indexed by TableIndex: SetLanguage uses one number for both the row and the slot in tables_, so
// the order here must follow that enum.
const TableResource kTableResources[VTextConverter::kTableCount] = {
    {FourCC("macu"), -1}, {FourCC("umac"), -1}, {FourCC("winu"), -1}, {FourCC("uwin"), -1},
    {FourCC("lwrn"), -1}, {FourCC("lwra"), -1}, {FourCC("uprn"), -1}, {FourCC("upra"), -1},
    {FourCC("uset"), 0},  {FourCC("uset"), 1},  {FourCC("uset"), 2},  {FourCC("uset"), 3},
};

// Bounds the key length a table may declare, and is also how far the one-character conversions let
// themselves look ahead.
constexpr int32_t kLongestKey = 8;  // bytes of one character in a multi-byte set

// Byte strings in the tables are padded to whole 16-bit words: a length of 3 takes 4 bytes, a
// length of 4 stays 4.
int32_t EvenUp(int32_t n) { return (n + 1) & ~1; }

// --- checks of a table's layout against its size (units of 16 bits) ---

bool ValidBytesToUnicode(const uint16_t* t, int32_t words) {
  // Word 0 is the longest byte sequence of one character; the lookup trusts it for its stride, so
  // it is bounded first.
  if (words < 1 || t[0] < 1 || t[0] > kLongestKey) return false;
  // With one byte per character the table is a plain array: 256 units after the header word,
  // indexed by the byte.
  if (t[0] == 1) return words >= 1 + 256;
  if (words < 2) return false;
  // An entry is one UTF-16 unit followed by its padded key: 2 words for keys of up to 2 bytes, 3
  // words for keys of 3 or 4.
  int32_t entryWords = 1 + EvenUp(t[0]) / 2;
  // Word 1 counts the entries. 100 entries of 2 words need 202 words with the header; the 64-bit
  // product cannot overflow.
  return 2 + int64_t(t[1]) * entryWords <= words;
}

// Layout: longest byte length, number of blocks, then the blocks. A block holds its first and last
// character and one padded byte string for each character between them, both ends included.
bool ValidUnicodeToBytes(const uint16_t* t, int32_t words) {
  if (words < 2 || t[0] < 1 || t[0] > kLongestKey) return false;
  int32_t entryWords = EvenUp(t[0]) / 2;
  int64_t at = 2;
  for (int32_t block = 0; block < t[1]; ++block) {
    // The size test must come first, since it allows the block's two header words to be read. A
    // last below first would give a wrong entry count.
    if (at + 2 > words || t[at + 1] < t[at]) return false;
    // A block from 0x80 to 0xFF with one-byte entries takes 2 + 128 words, as each entry is padded
    // to a full word.
    at += 2 + int64_t(t[at + 1] - t[at] + 1) * entryWords;
  }
  return at <= words;
}

// Layout: number of blocks, then for each block its first and last character and one replacement
// unit per character.
bool ValidCaseTable(const uint16_t* t, int32_t words) {
  if (words < 1) return false;
  int64_t at = 1;
  for (int32_t block = 0; block < t[0]; ++block) {
    if (at + 2 > words || t[at + 1] < t[at]) return false;
    at += 2 + int64_t(t[at + 1] - t[at] + 1);
  }
  return at <= words;
}

// Layout: number of ranges, then a first and last character for each. Only the size is tested; the
// ascending order that IsInClass needs has to come from the resource.
bool ValidClassTable(const uint16_t* t, int32_t words) { return words >= 1 && 1 + 2 * int64_t(t[0]) <= words; }

bool ValidTable(int32_t index, Handle h) {
  // Sizes are counted in whole words, so an odd last byte is left out: 7 bytes count as 3 words.
  int32_t words = HandleByteSize(h) / 2;
  if (words < 1 || *h == nullptr) return false;
  const uint16_t* t = reinterpret_cast<const uint16_t*>(*h);
  switch (index) {
    case VTextConverter::kMacToUnicode:
    case VTextConverter::kAnsiToUnicode:
      return ValidBytesToUnicode(t, words);
    case VTextConverter::kUnicodeToMac:
    case VTextConverter::kUnicodeToAnsi:
      return ValidUnicodeToBytes(t, words);
    case VTextConverter::kClass0:
    case VTextConverter::kClass1:
    case VTextConverter::kClass2:
    case VTextConverter::kClass3:
      return ValidClassTable(t, words);
    // The four upper and lower case tables share one layout and end up here.
    default:
      return ValidCaseTable(t, words);
  }
}

// --- the fixed Mac <-> ANSI tables of the Western languages ---

// ANSI bytes whose character the Mac set lacks (or placed elsewhere), with
// the Mac byte each is paired with.
const uint8_t kAnsiMacPairs[26][2] = {
    {0x80, 0xAD}, {0x81, 0xB0}, {0x8A, 0xDE}, {0x8D, 0xB2}, {0x8E, 0xB3}, {0x8F, 0xB6}, {0x90, 0xB7},
    {0x9A, 0xDF}, {0x9D, 0xBA}, {0x9E, 0xFD}, {0xA4, 0xDB}, {0xA6, 0xBD}, {0xAD, 0xF0}, {0xB2, 0xC3},
    {0xB3, 0xC5}, {0xB9, 0xC6}, {0xBC, 0xF9}, {0xBD, 0xDA}, {0xBE, 0xD7}, {0xD0, 0xF5}, {0xD7, 0xFB},
    {0xDD, 0xFA}, {0xDE, 0xB8}, {0xF0, 0xFE}, {0xFD, 0xFF}, {0xFE, 0xB9},
};

// The second table is derived from the first, so a change to the pairs alters both directions
// together.
struct WesternTables {
  uint8_t ansiToMac[256];
  uint8_t macToAnsi[256];
  WesternTables() {
    // Starting from identity gives every byte a value: one with neither a Mac counterpart nor a
    // pair stays as it is.
    for (int32_t a = 0; a < 256; ++a) ansiToMac[a] = uint8_t(a);
    for (int32_t a = 128; a < 256; ++a) {
      char16_t u = AnsiToUnicode(uint8_t(a));
      // 0xDB is the currency sign in the Mac set these pairs were made for;
      // it is paired explicitly, never by the euro.
      for (int32_t m = 128; m < 256; ++m)
        if (m != 0xDB && MacToUnicode(uint8_t(m)) == u) ansiToMac[a] = uint8_t(m);
    }
    // Runs after the search so that a pair overrides what the search found: ANSI 0xA4 ends as Mac
    // 0xDB.
    for (const auto& pair : kAnsiMacPairs) ansiToMac[pair[0]] = pair[1];
    // Inverts the finished table. Should two ANSI bytes lead to one Mac byte, the higher one wins,
    // because it is written last.
    for (int32_t a = 0; a < 256; ++a) macToAnsi[ansiToMac[a]] = uint8_t(a);
  }
};

// The tables are built on the first call and shared from then on; languages on other routes never
// pay for them.
const WesternTables& Western() {
  static const WesternTables tables;
  return tables;
}

enum class ByteRoute { kCopy, kWestern, kThroughUnicode };

// Being listed here is separate from the script list: 2057 has script 0 like 1033, yet it takes
// the route through UTF-16 because it has no case of its own.
ByteRoute RouteOf(int32_t language) {
  switch (language) {
    case 1028: case 1041: case 1042: case 2052:
      return ByteRoute::kCopy;
    case 1030: case 1031: case 1033: case 1036: case 1040: case 1044: case 1053: case 2070: case 3082:
      return ByteRoute::kWestern;
    default:
      return ByteRoute::kThroughUnicode;
  }
}

// A null table means a plain copy. With 5 bytes to map and room for 3, it answers false with
// source moved on by 3, so the caller can resume there.
bool MapBytes(const uint8_t* table, const uint8_t*& source, uint8_t*& destination,
              const uint8_t* destinationEnd, int32_t byteCount) {
  // A negative count is treated as no bytes at all.
  const uint8_t* end = source + (byteCount > 0 ? byteCount : 0);
  while (source < end) {
    // Tested only while source bytes remain, so 3 bytes into exactly 3 places still answer true.
    if (destination >= destinationEnd) return false;
    *destination++ = table != nullptr ? table[*source] : *source;
    ++source;
  }
  return true;
}

// Folds a to z onto capitals, 97 becoming 65. Code 192 becomes 256, which still sorts above the
// other codes CompareChars sends here, all of them at most 192.
int32_t FoldedCode(char16_t c) {
  if (c >= 97 && c <= 122) return c - 32;
  if (c == 192) return 256;
  return c;
}

int32_t Sign(int32_t n) { return n < 0 ? -1 : n > 0 ? 1 : 0; }

}  // namespace

// Locks a table for one operation, unless an outer operation holds it.
class VTextConverter::TableUse {
 public:
  // The pointer in locked_ doubles as the lock marker. A nested use finds it set, shares it and
  // does not become owner, so each table is locked once however deep the calls go.
  TableUse(VTextConverter* converter, TableIndex index) : converter_(converter), index_(index) {
    Handle h = converter->tables_[index];
    if (h != nullptr && converter->locked_[index] == nullptr) {
      LockHandle(h);
      // Read after LockHandle, so the stored pointer belongs to the locked block and holds until
      // the owner unlocks it.
      converter->locked_[index] = reinterpret_cast<const uint16_t*>(*h);
      owner_ = true;
    }
  }
  ~TableUse() {
    // A nested use must leave the lock alone, or the outer operation would go on with a pointer
    // into an unlocked block.
    if (!owner_) return;
    UnlockHandle(converter_->tables_[index_]);
    converter_->locked_[index_] = nullptr;
  }
  // A copy of an owner would unlock the handle a second time.
  TableUse(const TableUse&) = delete;
  TableUse& operator=(const TableUse&) = delete;

  // Null when the table was not loaded, so users of it have to test before reading.
  const uint16_t* Table() const { return converter_->locked_[index_]; }

 private:
  VTextConverter* converter_;
  TableIndex index_;
  bool owner_ = false;
};

VTextConverter::VTextConverter() = default;

VTextConverter::~VTextConverter() {
  // LoadTable detached these handles from their resources, so the converter owns them and has to
  // free them itself.
  for (Handle& h : tables_) {
    if (h != nullptr) FreeHandle(h);
    h = nullptr;
  }
  if (languageNames_ != nullptr) FreeHandle(languageNames_);
}

// --- language and tables ---

int32_t VTextConverter::GetLanguage() {
  // Defaults are resolved on first use and the result is stored, so later calls return the same
  // number. An unset language becomes the user default and then falls into the next test.
  if (language_ == kLanguageNotSet) language_ = kLanguageUserDefault;
  // The low 16 bits of an LCID are the language id; the bits above hold the sort order. 0x00010407
  // thus gives 0x0407, which is 1031.
  if (language_ == kLanguageUserDefault)
    language_ = int32_t(win::GetUserDefaultLCID() & 0xFFFF);
  else if (language_ == kLanguageSystemDefault)
    language_ = int32_t(win::GetSystemDefaultLCID() & 0xFFFF);
  return language_;
}

int32_t VTextConverter::ScriptOfLanguage(int32_t language) {
  for (const LanguageScript& entry : kLanguageScripts)
    if (entry.language == language) return entry.script;
  // No valid script is negative, so callers can test for below zero.
  return -1;
}

bool VTextConverter::LoadTable(TableIndex index, ResType type, int16_t id) {
  Handle h = FetchResource(type, id);
  if (h == nullptr) return false;
  // From here on the handle belongs to the converter, which is why a rejected table is freed below
  // and not released as a resource.
  DetachResource(h);
  KeepHandleResident(h);
  // The lookups index by the counts stored in the table without testing its size again, so nothing
  // may enter tables_ before passing this check.
  if (!ValidTable(index, h)) {
    FreeHandle(h);
    return false;
  }
  tables_[index] = h;
  return true;
}

int32_t VTextConverter::SetLanguage(int32_t language) {
  language_ = language;
  int32_t resolved = GetLanguage();
  int32_t script = ScriptOfLanguage(resolved);
  // An unlisted variant falls back to its main language: the low 10 bits name the language and
  // 0x400 its first variant. 5124 (0x1404) becomes 0x0404, which is 1028, script 2.
  if (script < 0) script = ScriptOfLanguage((resolved & 0x3FF) | 0x400);
  int32_t result = 0;
  for (int32_t i = 0; i < kTableCount; ++i) {
    // Filled slots are kept, so a further call only fills gaps. InitTextConverter's second call
    // works this way.
    if (tables_[i] != nullptr) continue;
    TableIndex index = TableIndex(i);
    ResType type = kTableResources[i].type;
    bool loaded;
    // The id is either fixed, the script for the byte/UTF-16 tables, or the language for the case
    // tables. The range test keeps the language within int16_t, and id 0 stands in when no table
    // exists for it.
    if (kTableResources[i].fixedId >= 0)
      loaded = LoadTable(index, type, kTableResources[i].fixedId);
    else if (i <= kUnicodeToAnsi)
      loaded = script >= 0 && LoadTable(index, type, int16_t(script));
    else
      loaded = (resolved > 0 && resolved <= 32767 && LoadTable(index, type, int16_t(resolved))) ||
               LoadTable(index, type, 0);
    // One missing table does not end the loop: the others still load, and the result reports that
    // something was absent.
    if (!loaded) result = kConverterTableMissing;
  }
  return result;
}

// Replaces the shared converter, so pointers kept to the old one become invalid.
bool InitTextConverter() {
  delete gTextConverter;
  gTextConverter = new VTextConverter();
  if (gTextConverter == nullptr) return false;
  if (gTextConverter->SetLanguage(kLanguageUserDefault) == 0) return true;
  // On failure the converter stays in place with its language set to 1033 and the empty slots
  // tried again for that language. False therefore means incomplete tables, not an absent
  // converter.
  gTextConverter->SetLanguage(1033);
  return false;
}

// --- 8-bit to UTF-16 ---

bool VTextConverter::BytesToUnicodeChar(TableIndex index, const uint8_t*& source, const uint8_t* sourceEnd,
                                        char16_t*& destination, const char16_t* destinationEnd) {
  // Room is tested before the byte is looked at, so a full destination answers false even for a
  // byte that would write nothing.
  if (destination >= destinationEnd) return false;
  uint8_t b = *source;
  // ASCII maps to itself without a table, so plain text converts even when the table is missing.
  if (b < 128) {
    *destination++ = b;
    ++source;
    return true;
  }
  const uint16_t* t = locked_[index];
  // Without a table, bytes from 128 up are skipped and write nothing, and the step still counts as
  // a success.
  if (t == nullptr) {
    ++source;
    return true;
  }
  if (t[0] == 1) {
    // A 0 in the table marks a byte without a character; it is consumed and leaves no trace in the
    // output.
    if (t[1 + b] != 0) *destination++ = char16_t(t[1 + b]);
    ++source;
    return true;
  }
  // Entries sorted by their bytes; an entry's bytes end at its first 0.
  int32_t keyLength = t[0];
  // Must match the stride in ValidBytesToUnicode. With 2-byte keys an entry takes 2 words, so the
  // entry at index 4 starts at t + 10.
  int32_t entryWords = 1 + EvenUp(keyLength) / 2;
  int32_t low = 0, high = int32_t(t[1]) - 1;
  while (low <= high) {
    int32_t middle = (low + high) / 2;
    const uint16_t* entry = t + 2 + middle * entryWords;
    const uint8_t* key = reinterpret_cast<const uint8_t*>(entry + 1);
    int32_t order = 0, length = 0;
    // Keys shorter than keyLength end at a 0 byte, which lets one- and two-byte characters share a
    // table.
    for (; length < keyLength && key[length] != 0; ++length) {
      // Input that ends inside a key sorts before it. The search then moves down, where shorter
      // keys with the same beginning lie.
      if (source + length >= sourceEnd) {
        order = -1;
        break;
      }
      if (source[length] != key[length]) {
        order = source[length] < key[length] ? -1 : 1;
        break;
      }
    }
    // An empty key would match any input and consume nothing, which would keep the calling loop
    // from ending.
    if (order == 0 && length > 0) {
      *destination++ = char16_t(entry[0]);
      source += length;
      return true;
    }
    if (order < 0)
      high = middle - 1;
    else
      low = middle + 1;
  }
  // No key matched: one byte is dropped and conversion goes on with the next.
  ++source;
  return true;
}

bool VTextConverter::BytesToUnicode(TableIndex index, const uint8_t*& source, const uint8_t* sourceEnd,
                                    bool stopAtZero, char16_t*& destination, const char16_t* destinationEnd) {
  // For zero-ended text the passed end is ignored and may be null. The terminator is neither
  // consumed nor written, so source stops on it.
  if (stopAtZero) {
    sourceEnd = source;
    while (*sourceEnd != 0) ++sourceEnd;
  }
  // Holds the lock across the whole loop; the one-character step reads locked_ directly and takes
  // no lock itself.
  TableUse use(this, index);
  while (source < sourceEnd)
    if (!BytesToUnicodeChar(index, source, sourceEnd, destination, destinationEnd)) return false;
  return true;
}

bool VTextConverter::ToUnicodeFromMac(const uint8_t*& source, char16_t*& destination,
                                      const char16_t* destinationEnd, int32_t byteCount) {
  return BytesToUnicode(kMacToUnicode, source, source + (byteCount > 0 ? byteCount : 0), false, destination,
                        destinationEnd);
}

bool VTextConverter::ToUnicodeFromAnsi(const uint8_t*& source, char16_t*& destination,
                                       const char16_t* destinationEnd, int32_t byteCount) {
  return BytesToUnicode(kAnsiToUnicode, source, source + (byteCount > 0 ? byteCount : 0), false, destination,
                        destinationEnd);
}

bool VTextConverter::ToUnicodeFromMacCString(const uint8_t*& source, char16_t*& destination,
                                             const char16_t* destinationEnd) {
  return BytesToUnicode(kMacToUnicode, source, nullptr, true, destination, destinationEnd);
}

bool VTextConverter::ToUnicodeFromAnsiCString(const uint8_t*& source, char16_t*& destination,
                                              const char16_t* destinationEnd) {
  return BytesToUnicode(kAnsiToUnicode, source, nullptr, true, destination, destinationEnd);
}

// No end is passed in, so the step may look up to kLongestKey bytes ahead; comparing a key stops
// at its first differing byte.
bool VTextConverter::ToUnicodeFromMacChar(const uint8_t*& source, char16_t*& destination,
                                          const char16_t* destinationEnd) {
  TableUse use(this, kMacToUnicode);
  return BytesToUnicodeChar(kMacToUnicode, source, source + kLongestKey, destination, destinationEnd);
}

bool VTextConverter::ToUnicodeFromAnsiChar(const uint8_t*& source, char16_t*& destination,
                                           const char16_t* destinationEnd) {
  TableUse use(this, kAnsiToUnicode);
  return BytesToUnicodeChar(kAnsiToUnicode, source, source + kLongestKey, destination, destinationEnd);
}

// Returns 0 when the byte has no character. The input ends after this one byte, so the lead byte
// of a longer sequence cannot match that sequence.
char16_t VTextConverter::MacCharToUnicode(uint8_t c) {
  char16_t unit = 0;
  char16_t* out = &unit;
  // The step advances the pointers it is given, so it gets local ones and the result is read from
  // unit.
  const uint8_t* in = &c;
  TableUse use(this, kMacToUnicode);
  BytesToUnicodeChar(kMacToUnicode, in, in + 1, out, out + 1);
  return unit;
}

char16_t VTextConverter::AnsiCharToUnicode(uint8_t c) {
  char16_t unit = 0;
  char16_t* out = &unit;
  const uint8_t* in = &c;
  TableUse use(this, kAnsiToUnicode);
  BytesToUnicodeChar(kAnsiToUnicode, in, in + 1, out, out + 1);
  return unit;
}

// --- UTF-16 to 8-bit ---

bool VTextConverter::UnicodeToBytesChar(TableIndex index, const char16_t*& source, uint8_t*& destination,
                                        const uint8_t* destinationEnd) {
  char16_t c = *source;
  if (c <= 127) {
    if (destination >= destinationEnd) return false;
    *destination++ = uint8_t(c);
    ++source;
    return true;
  }
  const uint16_t* t = locked_[index];
  if (t != nullptr) {
    // Entries are padded to an even size, so their spacing can exceed the longest byte string:
    // length 1 gives a spacing of 2.
    int32_t width = EvenUp(t[0]);
    const uint16_t* block = t + 2;
    for (int32_t i = 0; i < t[1]; ++i) {
      uint16_t first = block[0], last = block[1];
      // Blocks must ascend: a character below the start of this block cannot be in a later one.
      if (c < first) break;
      if (c <= last) {
        // Entries have equal spacing, so the place is computed directly. For 0xE9 in a block
        // starting at 0xA0 with width 2, it is 73 * 2 = 146 bytes in.
        const uint8_t* entry = reinterpret_cast<const uint8_t*>(block + 2) + (c - first) * width;
        int32_t length = 0;
        while (length < t[0] && entry[length] != 0) ++length;
        // Room is needed for the whole character, so a multi-byte one is never split. On false,
        // source still points at it.
        if (destination + length > destinationEnd) return false;
        for (int32_t k = 0; k < length; ++k) *destination++ = entry[k];
        break;
      }
      // Skips the two header words and all entries of the block; the same sum is used in
      // ValidUnicodeToBytes.
      block += 2 + (last - first + 1) * (width / 2);
    }
  }
  // Also reached when no entry was found: such a character is dropped, and the step still
  // succeeds.
  ++source;
  return true;
}

bool VTextConverter::UnicodeToBytes(TableIndex index, const char16_t*& source, const char16_t* sourceEnd,
                                    bool stopAtZero, uint8_t*& destination, const uint8_t* destinationEnd) {
  // As in BytesToUnicode, the end is found here and the terminator itself is not converted.
  if (stopAtZero) {
    sourceEnd = source;
    while (*sourceEnd != 0) ++sourceEnd;
  }
  TableUse use(this, index);
  while (source < sourceEnd)
    if (!UnicodeToBytesChar(index, source, destination, destinationEnd)) return false;
  return true;
}

bool VTextConverter::ToMacFromUnicode(const char16_t*& source, uint8_t*& destination,
                                      const uint8_t* destinationEnd, int32_t charCount) {
  return UnicodeToBytes(kUnicodeToMac, source, source + (charCount > 0 ? charCount : 0), false, destination,
                        destinationEnd);
}

bool VTextConverter::ToAnsiFromUnicode(const char16_t*& source, uint8_t*& destination,
                                       const uint8_t* destinationEnd, int32_t charCount) {
  return UnicodeToBytes(kUnicodeToAnsi, source, source + (charCount > 0 ? charCount : 0), false, destination,
                        destinationEnd);
}

bool VTextConverter::ToMacFromUnicodeCString(const char16_t*& source, uint8_t*& destination,
                                             const uint8_t* destinationEnd) {
  return UnicodeToBytes(kUnicodeToMac, source, nullptr, true, destination, destinationEnd);
}

bool VTextConverter::ToAnsiFromUnicodeCString(const char16_t*& source, uint8_t*& destination,
                                              const uint8_t* destinationEnd) {
  return UnicodeToBytes(kUnicodeToAnsi, source, nullptr, true, destination, destinationEnd);
}

bool VTextConverter::ToMacFromUnicodeChar(const char16_t*& source, uint8_t*& destination,
                                          const uint8_t* destinationEnd) {
  TableUse use(this, kUnicodeToMac);
  return UnicodeToBytesChar(kUnicodeToMac, source, destination, destinationEnd);
}

bool VTextConverter::ToAnsiFromUnicodeChar(const char16_t*& source, uint8_t*& destination,
                                           const uint8_t* destinationEnd) {
  TableUse use(this, kUnicodeToAnsi);
  return UnicodeToBytesChar(kUnicodeToAnsi, source, destination, destinationEnd);
}

// --- UTF-8 ---

bool VTextConverter::ToUnicodeFromUtf8(const uint8_t* bytes, int32_t byteCount, int32_t* bytesUsed,
                                       char16_t* destination, int32_t capacity, int32_t* unitsWritten) {
  // Works on text that arrives in pieces. The caller must offer the bytes after bytesUsed again,
  // in front of the next piece.
  int32_t in = 0, out = 0;
  bool answer = true;
  while (in < byteCount) {
    uint8_t lead = bytes[in];
    // Number of continuation bytes the lead byte announces. -1 marks a byte that cannot start a
    // sequence: 0x80 to 0xBF, 0xFE and 0xFF.
    int32_t extra = lead < 0x80 ? 0 : lead < 0xC0 ? -1 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF8 ? 3
                    : lead < 0xFC ? 4 : lead < 0xFE ? 5 : -1;
    uint32_t value = 0xFFFD;  // a byte that starts no sequence reads as the replacement character
    // A broken sequence consumes just its lead byte, so the byte that broke it is read afresh: E2
    // 41 gives U+FFFD and then A.
    int32_t length = 1;
    if (extra >= 0) {
      int32_t available = 0;
      while (available < extra && in + 1 + available < byteCount &&
             (bytes[in + 1 + available] & 0xC0) == 0x80)
        ++available;
      // True only when the input ran out while the sequence was still good, as with E2 82 at the
      // very end. A wrong byte in the middle is an error instead, not a wait.
      bool cutShort = available < extra && in + 1 + available >= byteCount;
      if (cutShort) break;  // the rest arrives later: not consumed
      if (available == extra) {
        // The mask keeps the payload bits of the lead byte: for extra 2 it is 0x0F, so E2 yields
        // 2. With 82 and AC following, the value grows to 0x82 and then 0x20AC.
        value = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int32_t k = 1; k <= extra; ++k) value = (value << 6) | (bytes[in + k] & 0x3F);
        length = 1 + extra;
        // Beyond the last Unicode code point: conversion stops before this sequence and answers
        // false.
        if (value > 0x10FFFF) {
          answer = false;
          break;
        }
        // Surrogate codes are meaningful only as UTF-16 pairs, so one spelled out in UTF-8 is
        // replaced.
        if (value >= 0xD800 && value <= 0xDFFF) value = 0xFFFD;
      }
    }
    int32_t units = value > 0xFFFF ? 2 : 1;
    // Both halves of a pair must fit, so the output never ends in half a character for lack of
    // room.
    if (out + units > capacity) {
      answer = false;
      break;
    }
    if (units == 2) {
      // Splits the value less 0x10000 into two 10-bit halves: 0x1F600 leaves 0xF600, giving 0xD83D
      // and 0xDE00.
      destination[out++] = char16_t(0xD800 + ((value - 0x10000) >> 10));
      destination[out++] = char16_t(0xDC00 + ((value - 0x10000) & 0x3FF));
    } else {
      destination[out++] = char16_t(value);
    }
    in += length;
  }
  // Set on every way out of the loop. A cut-off tail still answers true, so only this count
  // reveals it.
  if (bytesUsed != nullptr) *bytesUsed = in;
  if (unitsWritten != nullptr) *unitsWritten = out;
  return answer;
}

// Answers true in every case. Lack of room and an unfinished pair both show solely as unitsUsed
// being smaller than unitCount.
bool VTextConverter::ToUtf8FromUnicode(const char16_t* units, int32_t unitCount, int32_t* unitsUsed,
                                       uint8_t* destination, int32_t capacity, int32_t* bytesWritten) {
  int32_t in = 0, out = 0;
  while (in < unitCount) {
    uint32_t value = units[in];
    int32_t consumed = 1;
    if (value >= 0xD800 && value <= 0xDBFF) {
      if (in + 1 >= unitCount) break;  // its partner arrives later
      char16_t low = units[in + 1];
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Joins the two 10-bit halves again: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
        // 0x1F600.
        value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
        consumed = 2;
      } else {
        // Only the first unit is consumed here; the one after it was no partner and is converted
        // in its own right.
        value = 0xFFFD;
      }
    } else if (value >= 0xDC00 && value <= 0xDFFF) {
      value = 0xFFFD;
    }
    int32_t length = value <= 0x7F ? 1 : value <= 0x7FF ? 2 : value <= 0xFFFF ? 3 : 4;
    // A sequence is written whole or not at all, so the output can be cut off only between
    // characters.
    if (out + length > capacity) break;
    uint8_t* d = destination + out;
    if (length == 1) {
      d[0] = uint8_t(value);
    } else {
      // Indexed by the sequence length; the entries for 0 and 1 are placeholders, as one-byte text
      // takes the other branch.
      static const uint8_t kLeadMarks[5] = {0, 0, 0xC0, 0xE0, 0xF0};
      // Fills from the last byte back, 6 bits at a time. 0x20AC writes AC, then 82, and leaves 2
      // for the lead byte, which becomes E2.
      for (int32_t k = length - 1; k > 0; --k) {
        d[k] = uint8_t(0x80 | (value & 0x3F));
        value >>= 6;
      }
      d[0] = uint8_t(kLeadMarks[length] | value);
    }
    out += length;
    in += consumed;
  }
  if (unitsUsed != nullptr) *unitsUsed = in;
  if (bytesWritten != nullptr) *bytesWritten = out;
  return true;
}

// --- Mac <-> ANSI ---

namespace {

// With no shared converter the answer is 1033, which takes the fixed-table route. The route
// through UTF-16 is thus reached only when gTextConverter is not null.
int32_t ConverterLanguage() { return gTextConverter != nullptr ? gTextConverter->GetLanguage() : 1033; }

}  // namespace

bool VTextConverter::ToMacFromAnsi(const uint8_t*& source, uint8_t*& destination,
                                   const uint8_t* destinationEnd, int32_t byteCount) {
  switch (RouteOf(ConverterLanguage())) {
    case ByteRoute::kCopy:
      return MapBytes(nullptr, source, destination, destinationEnd, byteCount);
    case ByteRoute::kWestern:
      return MapBytes(Western().ansiToMac, source, destination, destinationEnd, byteCount);
    default:
      return gTextConverter->BytesThroughUnicode(kAnsiToUnicode, kUnicodeToMac, source, destination,
                                                 destinationEnd, byteCount);
  }
}

bool VTextConverter::ToAnsiFromMac(const uint8_t*& source, uint8_t*& destination,
                                   const uint8_t* destinationEnd, int32_t byteCount) {
  switch (RouteOf(ConverterLanguage())) {
    case ByteRoute::kCopy:
      return MapBytes(nullptr, source, destination, destinationEnd, byteCount);
    case ByteRoute::kWestern:
      return MapBytes(Western().macToAnsi, source, destination, destinationEnd, byteCount);
    default:
      return gTextConverter->BytesThroughUnicode(kMacToUnicode, kUnicodeToAnsi, source, destination,
                                                 destinationEnd, byteCount);
  }
}

bool VTextConverter::BytesThroughUnicode(TableIndex in, TableIndex out, const uint8_t*& source,
                                         uint8_t*& destination, const uint8_t* destinationEnd, int32_t byteCount) {
  const uint8_t* sourceEnd = source + (byteCount > 0 ? byteCount : 0);
  TableUse useIn(this, in);
  TableUse useOut(this, out);
  while (source < sourceEnd) {
    // Remembered so that a character which does not fit can be taken back whole.
    const uint8_t* before = source;
    // One unit is enough, since a step writes at most one. It may also write none, and then the
    // inner loop does not run.
    char16_t unit[1];
    char16_t* unitEnd = unit;
    BytesToUnicodeChar(in, source, sourceEnd, unitEnd, unit + 1);
    for (const char16_t* u = unit; u < unitEnd;) {
      if (!UnicodeToBytesChar(out, u, destination, destinationEnd)) {
        // The byte was already read but its result found no room; stepping back lets the next call
        // convert it again instead of losing it.
        source = before;
        return false;
      }
    }
  }
  return true;
}

// --- case and classes ---

void VTextConverter::MapCase(TableIndex index, char16_t* text, int32_t count) {
  TableUse use(this, index);
  const uint16_t* t = use.Table();
  // Without a table the text stays as it was.
  if (t == nullptr || text == nullptr) return;
  for (int32_t i = 0; i < count; ++i) {
    char16_t c = text[i];
    const uint16_t* block = t + 1;
    for (int32_t b = 0; b < t[0]; ++b) {
      uint16_t first = block[0], last = block[1];
      // Relies on ascending blocks, like the byte lookup: below this block means the character has
      // no mapping and is kept.
      if (c < first) break;
      if (c <= last) {
        // Replaces one unit by one unit in place, so the length never changes. In a block starting
        // at 97, character 99 takes its replacement from block[4].
        text[i] = char16_t(block[2 + (c - first)]);
        break;
      }
      block += 2 + (last - first + 1);
    }
  }
}

void VTextConverter::MapUpper(char16_t* text, int32_t count, bool accents) {
  MapCase(accents ? kUpperAccents : kUpperNoAccents, text, count);
}

void VTextConverter::MapLower(char16_t* text, int32_t count, bool accents) {
  MapCase(accents ? kLowerAccents : kLowerNoAccents, text, count);
}

// Maps the by-value parameter in place, as text of length 1.
char16_t VTextConverter::UpperChar(char16_t c, bool accents) {
  MapUpper(&c, 1, accents);
  return c;
}

char16_t VTextConverter::LowerChar(char16_t c, bool accents) {
  MapLower(&c, 1, accents);
  return c;
}

bool VTextConverter::IsInClass(TableIndex index, char16_t c) {
  TableUse use(this, index);
  const uint16_t* t = use.Table();
  // A missing table makes every character a non-member.
  if (t == nullptr) return false;
  int32_t low = 0, high = int32_t(t[0]) - 1;
  while (low <= high) {
    int32_t middle = (low + high) / 2;
    // Ranges are word pairs after the count, so range 3 starts at word 7. Both ends belong to the
    // range, and the halving search needs them ascending and not overlapping.
    const uint16_t* range = t + 1 + 2 * middle;
    if (c < range[0])
      high = middle - 1;
    else if (c > range[1])
      low = middle + 1;
    else
      return true;
  }
  return false;
}

bool VTextConverter::IsInClass0(char16_t c) { return IsInClass(kClass0, c); }
bool VTextConverter::IsInClass1(char16_t c) { return IsInClass(kClass1, c); }
bool VTextConverter::IsInClass2(char16_t c) { return IsInClass(kClass2, c); }
bool VTextConverter::IsInClass3(char16_t c) { return IsInClass(kClass3, c); }

// --- ordering ---

int32_t VTextConverter::CompareChars(char16_t a, char16_t b, int32_t caseSensitive) {
  // Up to 192 the order is by code and does not depend on the user's locale. For 97 against 66,
  // the case-sensitive answer is 1, while folding turns 97 into 65 and gives -1.
  if (a <= 192 && b <= 192) return caseSensitive != 0 ? Sign(a - b) : Sign(FoldedCode(a) - FoldedCode(b));
  if (a == b) return 0;
  // Kana type and character width are ignored even when case counts.
  uint32_t flags = win::NORM_IGNOREKANATYPE | win::NORM_IGNOREWIDTH;
  if (caseSensitive == 0) flags |= win::NORM_IGNORECASE;
  // CompareStringW answers 1, 2 or 3 for less, equal and greater; taking off 2 gives -1, 0 or 1.
  return win::CompareStringW(win::LOCALE_USER_DEFAULT, flags, &a, 1, &b, 1) - 2;
}

int32_t VTextConverter::CompareUniText(const char16_t* value, int32_t valueLength, const char16_t* pattern,
                                       int32_t patternLength, int32_t caseSensitive) {
  // Null pointers are settled first: two nulls are equal, and a null sorts before any text, even
  // empty text.
  if (value == nullptr || pattern == nullptr) return value == pattern ? 0 : value == nullptr ? -1 : 1;
  if (valueLength < 0) valueLength = 0;
  if (patternLength < 0) patternLength = 0;
  int32_t prefix = patternLength - 1;
  // The wildcard counts only as the last character of the pattern, never in value. If it were @,
  // the pattern ab@ would equal abc and ab. A value shorter than the prefix takes the ordinary
  // comparison, where the wildcard is a character like any other.
  if (wildcardEnabled_ != 0 && patternLength > 0 && pattern[prefix] == wildcard_ && valueLength >= prefix) {
    // A pattern of the wildcard alone has prefix 0, so the loop is skipped and any value matches.
    for (int32_t i = 0; i < prefix; ++i) {
      int32_t order = CompareChars(value[i], pattern[i], caseSensitive);
      if (order != 0) return order;
    }
    return 0;
  }
  for (int32_t i = 0;; ++i) {
    // Tested before either text is read, so empty text is fine. When one text runs out the shorter
    // sorts first: ab against abc gives -1.
    if (i == valueLength || i == patternLength) return Sign(valueLength - patternLength);
    int32_t order = CompareChars(value[i], pattern[i], caseSensitive);
    if (order != 0) return order;
  }
}

// --- language names ---

bool VTextConverter::LoadLanguageNames() {
  // Loaded on first need and kept until the destructor frees it; a failed load is tried again on
  // the next call.
  if (languageNames_ != nullptr) return true;
  Handle h = FetchResource(FourCC("XDLN"), 128);
  if (h == nullptr) return false;
  DetachResource(h);
  KeepHandleResident(h);
  languageNames_ = h;
  return true;
}

bool VTextConverter::GetLanguageName(uint32_t key, VString* name) {
  if (name == nullptr || !LoadLanguageNames()) return false;
  bool found = false;
  // The visitor answers true to go on and false to stop, so the first entry with the key wins.
  // Without a match, name is left untouched.
  ForEachLanguageName([&](uint32_t entryKey, ConstStringPtr entryName) {
    if (entryKey != key) return true;
    name->SetMacPString(entryName);
    found = true;
    return false;
  });
  return found;
}

// Fills two parallel lists: each key and its name are appended together. Existing contents stay.
// The name objects are created here and not kept by the converter, which does not delete them.
void VTextConverter::GetLanguageList(VListOf<uint32_t>* keys, VListOf<VString*>* names) {
  if (keys == nullptr || names == nullptr || !LoadLanguageNames()) return;
  ForEachLanguageName([&](uint32_t entryKey, ConstStringPtr entryName) {
    VMacString* name = new VMacString();
    if (name == nullptr) return false;
    name->SetMacPString(entryName);
    keys->Append(entryKey);
    names->Append(name);
    return true;
  });
}

// Entries: a 32-bit key and a PString each, after a 16-bit count; the walk
// ends at the count or where an entry would pass the end of the data.
template <typename Visit>
void VTextConverter::ForEachLanguageName(Visit visit) {
  int32_t size = HandleByteSize(languageNames_);
  const uint8_t* data = reinterpret_cast<const uint8_t*>(*languageNames_);
  if (size < 2 || data == nullptr) return;
  // The count and the keys are put together byte by byte, low byte first, so entries need no
  // alignment.
  uint16_t count = uint16_t(data[0] | (data[1] << 8));
  int32_t at = 2;
  for (uint16_t i = 0; i < count; ++i) {
    // An entry is 4 key bytes, a length byte and the characters, so a 6-letter name takes 11
    // bytes. The first test allows the length byte to be read for the second.
    if (at + 5 > size || at + 5 + data[at + 4] > size) return;
    uint32_t key = uint32_t(data[at]) | (uint32_t(data[at + 1]) << 8) | (uint32_t(data[at + 2]) << 16) |
                   (uint32_t(data[at + 3]) << 24);
    Str255 name;
    // Copies the length byte too, hence the <=. A length of 255 fills the 256 bytes exactly. The
    // visitor gets this local copy, good only during its call.
    for (int32_t k = 0; k <= data[at + 4]; ++k) name[k] = data[at + 4 + k];
    if (!visit(key, name)) return;
    at += 5 + data[at + 4];
  }
}

// --- ordering of string objects ---

namespace {

// The UTF-16 text of a string, or of a UTF-16 copy of it.
class UnicodeText {
 public:
  // UTF-16 text is locked and read in place; only another kind of string costs a converted copy.
  explicit UnicodeText(const VString* string) {
    if (!string->IsUnicode()) {
      copy_ = new VUniString(string);
      string = copy_;
    }
    locked_ = const_cast<VString*>(string);
    if (locked_ == nullptr) return;
    text_ = static_cast<const char16_t*>(locked_->LockText());
    length_ = locked_->GetLength();
  }
  ~UnicodeText() {
    // Must come before the delete, because locked_ may be the copy itself.
    if (locked_ != nullptr) locked_->UnlockText();
    delete copy_;
  }
  // A copied object would unlock the text and delete the converted string twice.
  UnicodeText(const UnicodeText&) = delete;
  UnicodeText& operator=(const UnicodeText&) = delete;

  // Null when no copy could be made.
  const char16_t* Text() const { return text_; }
  int32_t Length() const { return length_; }

 private:
  VUniString* copy_ = nullptr;
  VString* locked_ = nullptr;
  const char16_t* text_ = nullptr;
  int32_t length_ = 0;
};

// A null pointer and a string whose IsNull is true count alike and sort before any other string.
// The result means something only when decided is true: with two real strings it is 1 regardless
// of their text.
int32_t NullOrder(const VString* a, const VString* b, bool* decided) {
  bool aNull = a == nullptr || a->IsNull();
  bool bNull = b == nullptr || b->IsNull();
  *decided = aNull || bNull;
  return aNull && bNull ? 0 : aNull ? -1 : 1;
}

}  // namespace

// Same ordering as Compare, so a closing wildcard in pattern works here as well.
int32_t VTextConverter::CompareUnicode(const VString* value, const VString* pattern, int32_t caseSensitive) {
  return Compare(value, pattern, caseSensitive);
}

int32_t VTextConverter::Compare(const VString* a, const VString* b, int32_t caseSensitive) {
  bool decided;
  int32_t order = NullOrder(a, b, &decided);
  if (decided) return order;
  // Both objects must outlive the comparison, since they hold the locks behind the pointers passed
  // to it.
  UnicodeText ta(a);
  UnicodeText tb(b);
  const char16_t* empty = u"";
  // A copy that could not be made compares as empty text, never as null.
  return CompareUniText(ta.Text() != nullptr ? ta.Text() : empty, ta.Length(),
                        tb.Text() != nullptr ? tb.Text() : empty, tb.Length(), caseSensitive);
}
