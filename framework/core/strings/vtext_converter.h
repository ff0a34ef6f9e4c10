// VTextConverter: the framework's one locale object. It converts text between
// the Mac character set, the Windows ANSI set and UTF-16, reads and writes
// UTF-8, maps case, tests character classes and orders texts.
//
// Conversions are table-driven. The twelve tables are resources of the
// layer's open resource files ('macu', 'umac', 'winu', 'uwin' by script id;
// 'lwrn', 'lwra', 'uprn', 'upra' by language id, else id 0; 'uset' 0-3),
// fetched once, detached (the converter owns and disposes them) and checked
// against their size when loaded: a damaged table counts as missing.
// Table data are used in machine order, so the file that carries them must
// convert them when read (SwapRsrcProc of framework/root/swap_rsrc.h).
// Tables are locked only while an operation uses them.
//
// The tables are generated at build time (tools/convtables) and, with the
// language names (language_names.r), listed in the CMake variable
// QZ_CONVERTER_TABLE_SOURCES; qz_program_resources puts them in the
// program's resources. A test program embeds them with
//   qz_resources(<test> <name>.rsr SOURCES ${QZ_CONVERTER_TABLE_SOURCES} EMBED)
// (the framework's strings and io tests already do) and opens its image as a
// layer resource file with SwapRsrcProc before making the converter:
// tests/framework/core/strings/converter_fixture.h does that.
//
// Stepping conversions take the source and destination positions by
// reference and advance them; they answer true when the whole source was
// converted, false when the destination end came first. A character the
// target set lacks is dropped and does not make a conversion fail. Nothing is
// ever written at or past the destination end. Errors are returned values.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "platform/base/types.h"

class VString;
template <typename T>
class VListOf;

// SetLanguage when a table is missing (or damaged).
constexpr int32_t kConverterTableMissing = -8232;

// Language ids with a meaning of their own.
constexpr int32_t kLanguageNotSet = -2;
constexpr int32_t kLanguageUserDefault = 0;
constexpr int32_t kLanguageSystemDefault = -1;

class VTextConverter : public VObject {
 public:
  // The table slots, in the converter's order.
  enum TableIndex : int32_t {
    kMacToUnicode, kUnicodeToMac, kAnsiToUnicode, kUnicodeToAnsi,
    kLowerNoAccents, kLowerAccents, kUpperNoAccents, kUpperAccents,
    kClass0, kClass1, kClass2, kClass3,
    kTableCount
  };

  // Language not set, wildcard '@' enabled, no tables.
  VTextConverter();
  ~VTextConverter() override;
  VTextConverter(const VTextConverter&) = delete;
  VTextConverter& operator=(const VTextConverter&) = delete;

  // Stores and resolves the language, then loads every table not yet loaded
  // (loaded tables stay, whatever the language). 0 or kConverterTableMissing.
  int32_t SetLanguage(int32_t language);
  // The resolved language id: not set counts as the user default; the user
  // and system defaults come from the locale of the process. Stored.
  int32_t GetLanguage();
  // The script id of the character-set tables for a language, -1 for none.
  static int32_t ScriptOfLanguage(int32_t language);
  // The table as loaded (machine order), or null.
  Handle GetTable(TableIndex index) const { return tables_[index]; }

  // --- 8-bit to UTF-16 ---
  bool ToUnicodeFromMac(const uint8_t*& source, char16_t*& destination, const char16_t* destinationEnd,
                        int32_t byteCount);
  bool ToUnicodeFromAnsi(const uint8_t*& source, char16_t*& destination, const char16_t* destinationEnd,
                         int32_t byteCount);
  // Up to the zero byte (not converted, not consumed).
  bool ToUnicodeFromMacCString(const uint8_t*& source, char16_t*& destination,
                               const char16_t* destinationEnd);
  bool ToUnicodeFromAnsiCString(const uint8_t*& source, char16_t*& destination,
                                const char16_t* destinationEnd);
  // One character (one or more bytes in a multi-byte set).
  bool ToUnicodeFromMacChar(const uint8_t*& source, char16_t*& destination, const char16_t* destinationEnd);
  bool ToUnicodeFromAnsiChar(const uint8_t*& source, char16_t*& destination,
                             const char16_t* destinationEnd);
  // 0 for a byte the table does not map (or no table, above 127).
  char16_t MacCharToUnicode(uint8_t c);
  char16_t AnsiCharToUnicode(uint8_t c);

  // --- UTF-16 to 8-bit ---
  bool ToMacFromUnicode(const char16_t*& source, uint8_t*& destination, const uint8_t* destinationEnd,
                        int32_t charCount);
  bool ToAnsiFromUnicode(const char16_t*& source, uint8_t*& destination, const uint8_t* destinationEnd,
                         int32_t charCount);
  bool ToMacFromUnicodeCString(const char16_t*& source, uint8_t*& destination,
                               const uint8_t* destinationEnd);
  bool ToAnsiFromUnicodeCString(const char16_t*& source, uint8_t*& destination,
                                const uint8_t* destinationEnd);
  bool ToMacFromUnicodeChar(const char16_t*& source, uint8_t*& destination, const uint8_t* destinationEnd);
  bool ToAnsiFromUnicodeChar(const char16_t*& source, uint8_t*& destination,
                             const uint8_t* destinationEnd);

  // --- UTF-8 ---
  // Stops before a sequence that the input cuts short (not consumed), when
  // the destination is full, or with false at a value above 0x10FFFF.
  bool ToUnicodeFromUtf8(const uint8_t* bytes, int32_t byteCount, int32_t* bytesUsed, char16_t* destination,
                         int32_t capacity, int32_t* unitsWritten);
  // Always true; stops before a character that does not fit, and at a high
  // surrogate that is the last unit.
  bool ToUtf8FromUnicode(const char16_t* units, int32_t unitCount, int32_t* unitsUsed, uint8_t* destination,
                         int32_t capacity, int32_t* bytesWritten);

  // --- Mac <-> ANSI, by the converter's language (1033 with no converter) ---
  static bool ToMacFromAnsi(const uint8_t*& source, uint8_t*& destination, const uint8_t* destinationEnd,
                            int32_t byteCount);
  static bool ToAnsiFromMac(const uint8_t*& source, uint8_t*& destination, const uint8_t* destinationEnd,
                            int32_t byteCount);

  // --- Case and classes ---
  // In place; the accent flag picks the tables that keep accents ('upra',
  // 'lwra'); without it the tables that drop them ('uprn', 'lwrn').
  void MapUpper(char16_t* text, int32_t count, bool accents);
  void MapLower(char16_t* text, int32_t count, bool accents);
  char16_t UpperChar(char16_t c, bool accents);
  char16_t LowerChar(char16_t c, bool accents);
  // Class 0 letters, 1 digits, 2 characters after which text may wrap,
  // 3 white space.
  bool IsInClass0(char16_t c);
  bool IsInClass1(char16_t c);
  bool IsInClass2(char16_t c);
  bool IsInClass3(char16_t c);

  // --- Ordering: -1, 0, 1 (-2 when the system cannot compare) ---
  int32_t CompareChars(char16_t a, char16_t b, int32_t caseSensitive);
  // Value against pattern; a null pointer is a null string. A pattern ending
  // in the enabled wildcard matches every value that starts with the rest.
  int32_t CompareUniText(const char16_t* value, int32_t valueLength, const char16_t* pattern,
                         int32_t patternLength, int32_t caseSensitive);
  // The same on two UTF-16 strings; a null pointer or a null value is null.
  int32_t CompareUnicode(const VString* value, const VString* pattern, int32_t caseSensitive);
  // Any two strings; those that are not UTF-16 are compared through copies.
  int32_t Compare(const VString* a, const VString* b, int32_t caseSensitive);

  char16_t GetWildcard() const { return wildcard_; }
  void SetWildcard(char16_t c) { wildcard_ = c; }
  bool IsWildcardEnabled() const { return wildcardEnabled_ != 0; }
  void EnableWildcard(bool enabled) { wildcardEnabled_ = enabled ? 1 : 0; }

  // --- Language names ('XDLN' 128, kept loaded after the first use) ---
  bool GetLanguageName(uint32_t key, VString* name);
  // Appends every entry's key and a new string with its name (the lists own
  // what they receive).
  void GetLanguageList(VListOf<uint32_t>* keys, VListOf<VString*>* names);

 private:
  class TableUse;

  bool LoadTable(TableIndex index, ResType type, int16_t id);
  bool BytesToUnicodeChar(TableIndex index, const uint8_t*& source, const uint8_t* sourceEnd,
                          char16_t*& destination, const char16_t* destinationEnd);
  bool UnicodeToBytesChar(TableIndex index, const char16_t*& source, uint8_t*& destination,
                          const uint8_t* destinationEnd);
  bool BytesToUnicode(TableIndex index, const uint8_t*& source, const uint8_t* sourceEnd, bool stopAtZero,
                      char16_t*& destination, const char16_t* destinationEnd);
  bool UnicodeToBytes(TableIndex index, const char16_t*& source, const char16_t* sourceEnd, bool stopAtZero,
                      uint8_t*& destination, const uint8_t* destinationEnd);
  bool BytesThroughUnicode(TableIndex in, TableIndex out, const uint8_t*& source, uint8_t*& destination,
                           const uint8_t* destinationEnd, int32_t byteCount);
  void MapCase(TableIndex index, char16_t* text, int32_t count);
  bool IsInClass(TableIndex index, char16_t c);
  bool LoadLanguageNames();
  template <typename Visit>
  void ForEachLanguageName(Visit visit);

  int32_t language_ = kLanguageNotSet;
  char16_t wildcard_ = u'@';
  uint8_t wildcardEnabled_ = 1;
  Handle tables_[kTableCount] = {};
  const uint16_t* locked_[kTableCount] = {};
  Handle languageNames_ = nullptr;
};

// The converter of the framework: null before InitTextConverter and after the
// framework's stop deletes it.
extern VTextConverter* gTextConverter;

// Makes the converter (deleting one made before) and loads the tables of the
// user's language; when some are missing, tries English (1033) and answers
// false. False as well when no object can be made.
bool InitTextConverter();
