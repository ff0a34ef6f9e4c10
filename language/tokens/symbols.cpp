/*
 * Translates between the language's texts and its numbers, in both directions, for symbols, words,
 * keywords, operators and commands. LoadLanguageSymbols fills fixed tables from string lists, and
 * until it has run the symbol, word, keyword and operator look-ups find nothing. Command names are
 * searched by halves in a sorted index, which is rebuilt when the current word list is no longer
 * the one it was made from. Plug-in commands and named constants are passed on to look-ups
 * installed from outside; without one, nothing is found by name.
 */
#include "language/tokens/symbols.h"
#include "platform/base/install_slots.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/foundation.h"
#include "language/tokens/token.h"

// Entries are numbered from 1 and hold a length byte with up to 3 characters; entry 0 is not
// filled.
uint8_t SyntaxStrings[kSyntaxStringCount + 1][4];

namespace {

struct SymbolTables {
  // Numbered from 1 like the string lists, with 256 bytes for the longest PString and its length
  // byte.
  uint8_t symbols[kSymbolCount + 1][256];
  uint8_t words[kWordCount + 1][256];
  uint8_t keywords[kKeywordCount + 1][256];
  // Visible commands sorted by name, each with its name (a PString).
  std::vector<std::pair<int16_t, std::vector<uint8_t>>> commandIndex;
  int16_t commandList = 0;            // the list the index was built from
};
SymbolTables Tables;

// Only the pointer is kept, so the installed look-up must live for as long as it is installed.
const PluginCommandLookup* PluginLookup = nullptr;
const NamedConstantLookup* ConstantLookup = nullptr;

// Keyword token kinds in the order of STR# 34 items 1..12.
constexpr uint8_t kKeywordKinds[kKeywordCount] = {
    kTokenIf,     kTokenElse,     kTokenEndIf, kTokenWhile,  kTokenEndWhile, kTokenCaseOf,
    kTokenCaseBranch, kTokenEndCase, kTokenRepeat, kTokenUntil, kTokenFor,  kTokenEndFor};

// The symbol (positive) or word (negative) of each operator code.
constexpr int16_t kOperatorSymbols[kOpLastWord + 1] = {16, 17, 19, 18, 21, 22, 23, 25, 26,
                                                       27, 20, 28, 29, 24, 30, 31, 35, 36,
                                                       -1, -2, -3, -4, -5, -6, -7};

// Copies the length byte and the text, so `to` needs room for up to 256 bytes.
void CopyPString(StringPtr to, const uint8_t* from) { std::memcpy(to, from, size_t(from[0]) + 1); }

// A text with a wildcard is refused, or it would match as a pattern. An empty listed text matches
// nothing, which covers tables not yet loaded.
bool SameText(ConstStringPtr listed, ConstStringPtr text) {
  return listed[0] > 0 && !NameHasWildcard(text) && NameCompare(listed, text) == kTextsEqual;
}

void BuildCommandIndex() {
  // The list is noted here so that FindCommandByName can see when the language has changed since.
  Tables.commandList = LanguageWordList;
  Tables.commandIndex.clear();
  for (int16_t n = 1; n <= kCommandCount; ++n) {
    Str255 name;
    GetIndexedString(name, Tables.commandList, n);
    // Numbers without a name and hidden commands (a leading '@') stay out, so a look-up by name
    // cannot reach them.
    if (name[0] == 0 || name[1] == '@') continue;
    Tables.commandIndex.emplace_back(n, std::vector<uint8_t>(name, name + name[0] + 1));
  }
  // The order must come from NameCompare, which the search also uses; with another order the
  // halving would miss names.
  std::stable_sort(Tables.commandIndex.begin(), Tables.commandIndex.end(),
                   [](const auto& a, const auto& b) {
                     return NameCompare(a.second.data(), b.second.data()) == kTextBefore;
                   });
}

}  // namespace

bool NameHasWildcard(ConstStringPtr name) {
  for (int32_t i = 1; i <= name[0]; ++i)
    if (name[i] == WildcardChar) return true;
  return false;
}

// A number out of range gives an empty PString, not null, so callers can copy the result
// unchecked.
const uint8_t* LanguageSymbol(int16_t n) {
  static const uint8_t kEmpty[1] = {0};
  return n >= 1 && n <= kSymbolCount ? Tables.symbols[n] : kEmpty;
}

const uint8_t* LanguageWord(int16_t n) {
  static const uint8_t kEmpty[1] = {0};
  return n >= 1 && n <= kWordCount ? Tables.words[n] : kEmpty;
}

OSErr LoadLanguageSymbols() {
  for (int16_t i = 1; i <= kSymbolCount; ++i) GetIndexedString(Tables.symbols[i], kSymbolList, i);
  for (int16_t i = 1; i <= kWordCount; ++i) GetIndexedString(Tables.words[i], kWordList, i);
  for (int16_t i = 1; i <= kKeywordCount; ++i)
    GetIndexedString(Tables.keywords[i], kKeywordList, i);
  // Syntax strings keep at most 3 characters of each symbol or word.
  auto slot = [](int16_t n, const uint8_t* text) {
    // A text of 5 characters is stored as its first 3 with the length 3.
    uint8_t length = text[0] > 3 ? 3 : text[0];
    SyntaxStrings[n][0] = length;
    std::memcpy(SyntaxStrings[n] + 1, text + 1, length);
  };
  for (int16_t n = 1; n <= 31; ++n) slot(n, Tables.symbols[n]);
  // Slot 32 holds a word in the midst of the symbols, while the last seven slots hold words 1 to
  // 7: slot 40 takes word 40 - 39 = 1.
  slot(32, Tables.words[8]);
  for (int16_t n = 33; n <= 39; ++n) slot(n, Tables.symbols[n]);
  for (int16_t n = 40; n <= 46; ++n) slot(n, Tables.words[n - 39]);
  BuildCommandIndex();
  // The first symbol, the first keyword and the command index stand for the whole: if one of them
  // is empty, the string lists count as missing.
  if (Tables.symbols[1][0] == 0 || Tables.keywords[1][0] == 0 || Tables.commandIndex.empty())
    return -192;
  return 0;
}

// --- Commands -----------------------------------------------------------------

int16_t FindCommandByName(ConstStringPtr name) {
  // A wildcard would compare equal to many names and make the search by halves answer an arbitrary
  // one.
  if (!name || name[0] == 0 || NameHasWildcard(name)) return 0;
  if (Tables.commandList != LanguageWordList) BuildCommandIndex();
  const auto& index = Tables.commandIndex;
  size_t low = 0, high = index.size();
  while (low < high) {
    size_t mid = (low + high) / 2;
    int16_t order = NameCompare(name, index[mid].second.data());
    // The answer is the command number kept with the name, not the position in the index.
    if (order == kTextsEqual) return index[mid].first;
    if (order == kTextAfter) low = mid + 1;
    else high = mid;
  }
  return 0;
}

void CommandName(int16_t number, Str255 name) {
  name[0] = 0;
  if (number >= 1 && number <= kCommandCount) GetIndexedString(name, LanguageWordList, number);
}

// A number out of range has an empty name and is not hidden. The length is tested first because
// name[1] is not set for an empty name.
bool CommandIsHidden(int16_t number) {
  Str255 name;
  CommandName(number, name);
  return name[0] > 0 && name[1] == '@';
}

// --- Keywords and operators ---------------------------------------------------------

uint8_t FindKeyword(ConstStringPtr text) {
  if (!text) return 0;
  for (int16_t i = 1; i <= kKeywordCount; ++i)
    if (SameText(Tables.keywords[i], text)) return kKeywordKinds[i - 1];
  return 0;
}

// A kind that is no keyword leaves the text empty.
void KeywordText(uint8_t kind, Str255 text) {
  text[0] = 0;
  for (int16_t i = 0; i < kKeywordCount; ++i)
    if (kKeywordKinds[i] == kind) CopyPString(text, Tables.keywords[i + 1]);
}

int16_t FindOperatorCode(ConstStringPtr text) {
  if (!text) return -1;
  // Compares with the text of each code in turn. The lowest code wins where two texts compare
  // equal, and -1 means none, since 0 is a valid code.
  for (int16_t code = 0; code <= kOpLastWord; ++code) {
    Str255 own;
    OperatorText(uint8_t(code), own);
    if (SameText(own, text)) return code;
  }
  return -1;
}

void OperatorText(uint8_t code, Str255 text) {
  text[0] = 0;
  if (code > kOpLastWord) return;
  // The sign picks the table: code 2 gives 19, symbol 19, while code 18 gives -1, word 1.
  int16_t s = kOperatorSymbols[code];
  CopyPString(text, s > 0 ? LanguageSymbol(s) : LanguageWord(int16_t(-s)));
}

// --- Plug-in commands and named constants -----------------------------------------

static InstallSlot pluginCommandLookupSlot("InstallPluginCommandLookup", SlotNeed::kRequired);
void InstallPluginCommandLookup(const PluginCommandLookup* lookup) {
  pluginCommandLookupSlot.Fill(lookup != nullptr);
  PluginLookup = lookup;
}
static InstallSlot namedConstantLookupSlot("InstallNamedConstantLookup", SlotNeed::kFilledAtStart);
void InstallNamedConstantLookup(const NamedConstantLookup* lookup) {
  namedConstantLookupSlot.Fill(lookup != nullptr);
  ConstantLookup = lookup;
}

int16_t FindPluginCommandByName(ConstStringPtr name) {
  // Finding nothing is also the answer when no look-up is installed or it has no `find`.
  if (!name || name[0] == 0 || !PluginLookup || !PluginLookup->find) return 0;
  return PluginLookup->find(name);
}

// When this test fails, `value` and `type` are left as they were, so read them only after true.
bool FindNamedConstant(ConstStringPtr name, Str255 value, uint8_t* type) {
  if (!name || name[0] == 0 || !ConstantLookup || !ConstantLookup->find) return false;
  return ConstantLookup->find(name, value, type);
}

namespace {
// A kind-22 or kind-36 token's name; given by numbers, the owner's lookup
// names it, else "(a, b)".
void NameOrNumbers(const Token* token, bool (*lookup)(int16_t, int16_t, Str255), Str255 name) {
  name[0] = 0;
  if (!token) return;
  uint16_t a, b;
  // A token that is not given by numbers carries its own name, and no look-up is asked.
  if (!TokenIsCompactRef(*token, &a, &b)) return CopyPString(name, TokenName(*token));
  if (lookup && lookup(int16_t(a), int16_t(b), name)) return;
  char text[32];
  // The numbers 3 and 7 give "(3, 7)", length 6. The longest case, "(65535, 65535)", has 14
  // characters and fits the buffer.
  int n = std::snprintf(text, sizeof text, "(%u, %u)", unsigned(a), unsigned(b));
  name[0] = uint8_t(n);
  std::memcpy(name + 1, text, size_t(n));
}
}  // namespace

void PluginCommandName(const Token* token, Str255 name) {
  // With no look-up installed, a null function is passed and the numbers are shown instead.
  NameOrNumbers(token, PluginLookup ? PluginLookup->name : nullptr, name);
}

void ConstantName(const Token* token, Str255 name) {
  NameOrNumbers(token, ConstantLookup ? ConstantLookup->name : nullptr, name);
}
