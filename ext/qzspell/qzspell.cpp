// QZSpell: the speller library QZWrite binds by name, over hunspell. Each
// session (SpellInit) holds one main dictionary, one user dictionary (a word
// list file), the words to ignore and the words to change always; the
// suggestions of the last word asked for are handed out a buffer at a time.
#include <hunspell/hunspell.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "plugins/qzwrite/editing/qzwrite_speller_api.h"

// C linkage keeps the plain function name and default visibility keeps it in the library's symbol
// table, so a lookup by name finds it.
#define QZSPELL_EXPORT extern "C" __attribute__((visibility("default")))
// The test variants keep one entry point to themselves.
#ifdef QZSPELL_WITHOUT_CLOSE_UDR
#define QZSPELL_EXPORT_CLOSE_UDR [[maybe_unused]] static
#else
// With the entry point withheld, the function becomes static: it still compiles, but a lookup by
// name finds nothing.
#define QZSPELL_EXPORT_CLOSE_UDR QZSPELL_EXPORT
#endif
#ifdef QZSPELL_WITHOUT_ADD_CHANGE
#define QZSPELL_EXPORT_ADD_CHANGE [[maybe_unused]] static
#else
#define QZSPELL_EXPORT_ADD_CHANGE QZSPELL_EXPORT
#endif

namespace {

constexpr uint16_t kQZSpellUserDictionary = 1;

// Words in the sets and the change map are kept as ISO 8859-1 bytes, as the callers pass them;
// they become UTF-8 only on the way to hunspell or the user file. The session owns its hunspell
// handle, so erasing it from the map frees the dictionary too.
struct QZSpellSession {
  Hunhandle* hunspell = nullptr;
  uint32_t options = 0;
  std::string userPath;
  bool userOpen = false;
  std::set<std::string> userWords;
  std::set<std::string> ignored;
  std::map<std::string, std::string> changes;
  std::vector<std::string> suggestions;   // ISO 8859-1
  // Index of the first suggestion not yet handed out. It must go back to 0 whenever the list is
  // replaced.
  size_t nextSuggestion = 0;
  ~QZSpellSession() {
    if (hunspell) Hunspell_destroy(hunspell);
  }
};

// The function-local static is built on first use, so the map exists however early an entry point
// is called. Holding sessions by pointer keeps their addresses stable and avoids copying a struct
// that owns a hunspell handle.
std::map<uint32_t, std::unique_ptr<QZSpellSession>>& QZSpellSessions() {
  static std::map<uint32_t, std::unique_ptr<QZSpellSession>> sessions;
  return sessions;
}
uint32_t gQZSpellNextId = 1;

QZSpellSession* QZSpellFind(uint32_t id) {
  auto found = QZSpellSessions().find(id);
  return found == QZSpellSessions().end() ? nullptr : found->second.get();
}

// ISO 8859-1 codes equal the first 256 Unicode code points, so a byte from 0x80 up becomes exactly
// two bytes: 0xE9 gives 0xC3 0xA9.
std::string QZSpellToUtf8(const uint8_t* text, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t c = text[i];
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// False when the text holds a character beyond ISO 8859-1.
bool QZSpellFromUtf8(const std::string& text, std::string* out) {
  // Only lead bytes up to 0xC3 can stand for a code point below 0x100: 0xC3 0xA9 gives back 0xE9,
  // while a lead byte of 0xC4 fails. On failure the output may hold the part converted so far, so
  // callers use it only on true.
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t c = uint8_t(text[i]);
    if (c < 0x80) {
      *out += char(c);
    } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size() && c <= 0xC3) {
      *out += char(((c & 0x1F) << 6) | (uint8_t(text[++i]) & 0x3F));
    } else {
      return false;
    }
  }
  return true;
}

bool QZSpellIsLetterOrDigit(uint8_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // In ISO 8859-1 the letters above ASCII are the two ordinal signs, the micro sign and everything
  // from 0xC0, except the multiplication sign 0xD7 and the division sign 0xF7.
  return c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

// The next word at or after *at: letters and digits, with apostrophes
// between them.
bool QZSpellNextWord(const uint8_t* text, int32_t count, int32_t* at, int32_t* length) {
  // An apostrophe counts only with a letter or digit on both sides. "don't" is one word of length
  // 5, while "dogs' tails" first gives "dogs" with length 4, because a space follows the
  // apostrophe. When no word is left, *at is not changed.
  int32_t i = *at;
  while (i < count && !QZSpellIsLetterOrDigit(text[i])) ++i;
  if (i >= count) return false;
  int32_t end = i;
  while (end < count) {
    if (QZSpellIsLetterOrDigit(text[end])) {
      ++end;
    } else if (text[end] == '\'' && end + 1 < count && QZSpellIsLetterOrDigit(text[end + 1])) {
      end += 2;
    } else {
      break;
    }
  }
  *at = i;
  *length = end - i;
  return true;
}

bool QZSpellAccepts(QZSpellSession* session, const std::string& word) {
  // The session's own lists match the exact bytes, including case, and are asked before hunspell.
  // The caller must have made sure that a main dictionary is open.
  if (session->ignored.count(word) || session->userWords.count(word)) return true;
  // A word made only of digits, such as "1984", passes without a lookup; "4th" still goes to
  // hunspell.
  bool digitsOnly = true;
  for (char c : word) digitsOnly = digitsOnly && c >= '0' && c <= '9';
  if (digitsOnly) return true;
  return Hunspell_spell(session->hunspell, QZSpellToUtf8(reinterpret_cast<const uint8_t*>(word.data()),
                                                         word.size()).c_str()) != 0;
}

// As many of the pending suggestions as fit, from the next one.
void QZSpellHandOut(QZSpellSession* session, QZSpellResult* result) {
  result->suggestionCount = 0;
  uint32_t used = 0;
  while (session->nextSuggestion < session->suggestions.size()) {
    const std::string& s = session->suggestions[session->nextSuggestion];
    // Suggestions are packed one after another, each with its terminating zero. In an 8-byte
    // buffer "cat" takes 4 bytes and "cart" would need 5 more, so the loop stops and the next call
    // starts at "cart".
    if (used + s.size() + 1 > result->suggestionsSize) break;
    std::memcpy(result->suggestions + used, s.c_str(), s.size() + 1);
    // The rating follows the position in the whole list, not in this batch: 100 for the first, 99
    // for the second, and 1 from the hundredth on. When the ratings array is full, suggestions are
    // still handed out, only unrated.
    if (result->ratings && result->suggestionCount < result->ratingsSize)
      result->ratings[result->suggestionCount] = uint8_t(100 - (session->nextSuggestion < 100 ? session->nextSuggestion : 99));
    used += uint32_t(s.size() + 1);
    ++result->suggestionCount;
    ++session->nextSuggestion;
  }
}

// The whole file is rewritten from the set, one UTF-8 word per line in the set's sorted order, so
// it mirrors userWords after each change.
uint16_t QZSpellWriteUserFile(QZSpellSession* session) {
  FILE* file = std::fopen(session->userPath.c_str(), "w");
  if (!file) return kQZSpellNoFile;
  bool ok = true;
  for (const std::string& word : session->userWords) {
    const std::string line = QZSpellToUtf8(reinterpret_cast<const uint8_t*>(word.data()), word.size()) + "\n";
    ok = ok && std::fwrite(line.data(), 1, line.size(), file) == line.size();
  }
  // Buffered data may fail to reach the disk only at the close, so its result counts too. The
  // close comes first in the expression so that it runs even after a failed write.
  ok = std::fclose(file) == 0 && ok;
  return ok ? kQZSpellOk : kQZSpellNoFile;
}

// The user's words join the main dictionary's, so that hunspell accepts
// their capitalised forms too.
void QZSpellTeach(QZSpellSession* session, const std::string& word) {
  // Without a main dictionary there is nothing to teach yet; SpellOpenMdr teaches all user words
  // again, so the two dictionaries can be opened in either order.
  if (session->hunspell)
    Hunspell_add(session->hunspell, QZSpellToUtf8(reinterpret_cast<const uint8_t*>(word.data()), word.size()).c_str());
}

// Reduces a dictionary path to the part the two hunspell files share: "english.lex" becomes
// "english", from which callers build "english.aff" and "english.dic". A path that is nothing but
// an ending is left alone.
std::string QZSpellStem(std::string path) {
  for (const char* ending : {".lex", ".dic", ".aff"}) {
    const size_t n = std::strlen(ending);
    if (path.size() > n && path.compare(path.size() - n, n, ending) == 0) path.resize(path.size() - n);
  }
  return path;
}

}  // namespace

QZSPELL_EXPORT uint16_t SpellVer(uint32_t* version, uint32_t* engine, uint32_t* kind) {
  if (version) *version = 0x0100;
  if (engine) *engine = 0x0107;
  if (kind) *kind = 0;
  return kQZSpellOk;
}

QZSPELL_EXPORT uint16_t SpellInit(uint32_t* id, QZSpellSpecialCharacters* special) {
  if (!id) return kQZSpellBadArgument;
  const uint32_t next = gQZSpellNextId++;
  QZSpellSessions()[next] = std::make_unique<QZSpellSession>();
  *id = next;
  return kQZSpellOk;
}

QZSPELL_EXPORT uint16_t SpellOptions(uint32_t id, uint32_t options) {
  QZSpellSession* session = QZSpellFind(id);
  if (!session) return kQZSpellBadId;
  session->options = options;
  return kQZSpellOk;
}

QZSPELL_EXPORT uint16_t SpellTerminate(uint32_t id, uint8_t force) {
  return QZSpellSessions().erase(id) ? kQZSpellOk : kQZSpellBadId;
}

QZSPELL_EXPORT uint16_t SpellVerifyMdr(const char* path, uint16_t language, uint16_t* found) {
  if (!path || !found) return kQZSpellBadArgument;
  const std::string stem = QZSpellStem(path);
  // Both files must open for reading. Each is closed on its own, since one may have opened when
  // the other did not.
  FILE* aff = std::fopen((stem + ".aff").c_str(), "r");
  FILE* dic = std::fopen((stem + ".dic").c_str(), "r");
  *found = aff && dic ? 1 : 0;
  if (aff) std::fclose(aff);
  if (dic) std::fclose(dic);
  return *found ? kQZSpellOk : kQZSpellNoFile;
}

QZSPELL_EXPORT uint16_t SpellOpenMdr(uint32_t id, const char* path, const char* exclusionPath, uint8_t create,
                                     uint8_t cache, uint16_t language, QZSpellMainDictionary* main) {
  QZSpellSession* session = QZSpellFind(id);
  if (!session) return kQZSpellBadId;
  if (!path || !main) return kQZSpellBadArgument;
  uint16_t found = 0;
  if (SpellVerifyMdr(path, language, &found) != kQZSpellOk) return kQZSpellNoFile;
  const std::string stem = QZSpellStem(path);
  Hunhandle* handle = Hunspell_create((stem + ".aff").c_str(), (stem + ".dic").c_str());
  if (!handle) return kQZSpellNoMemory;
  // The old dictionary is given up only once the new one exists, so a failed open leaves the
  // session with the one it had.
  if (session->hunspell) Hunspell_destroy(session->hunspell);
  session->hunspell = handle;
  // A fresh hunspell handle knows only its own files, so the user's words have to be added again.
  for (const std::string& word : session->userWords) QZSpellTeach(session, word);
  // The exclusion list is optional: its words are never accepted, so
  // they are simply not added.
  main->id = 1;
  main->language = language;
  return kQZSpellOk;
}

QZSPELL_EXPORT uint16_t SpellCloseMdr(uint32_t id, QZSpellMainDictionary* main) {
  QZSpellSession* session = QZSpellFind(id);
  if (!session) return kQZSpellBadId;
  if (session->hunspell) Hunspell_destroy(session->hunspell);
  // Clearing the pointer keeps the session's destructor from freeing the handle a second time, and
  // makes SpellCheck answer kQZSpellNoFile until another dictionary is opened.
  session->hunspell = nullptr;
  return kQZSpellOk;
}

QZSPELL_EXPORT uint16_t SpellOpenUdr(uint32_t id, const char* path, uint8_t create, uint16_t kind, uint16_t* user,
                                     uint8_t* readOnly) {
  QZSpellSession* session = QZSpellFind(id);
  if (!session) return kQZSpellBadId;
  if (!path || !user) return kQZSpellBadArgument;
  FILE* file = std::fopen(path, "r");
  bool writable = true;
  if (!file) {
    if (!create) return kQZSpellNoFile;
    // A missing file is created empty and then opened for reading, so the loading below is the
    // same for new and existing files.
    file = std::fopen(path, "w");
    if (!file) return kQZSpellNoFile;
    std::fclose(file);
    file = std::fopen(path, "r");
    if (!file) return kQZSpellNoFile;
  } else {
    // Opening for append tests whether the file can be written without touching its contents;
    // opening with "w" would empty it.
    FILE* probe = std::fopen(path, "a");
    writable = probe != nullptr;
    if (probe) std::fclose(probe);
  }
  // The old words go only after the file has been opened, so a failed call keeps the previous user
  // dictionary.
  session->userWords.clear();
  char line[512];
  while (std::fgets(line, sizeof line, file)) {
    std::string word(line);
    while (!word.empty() && (word.back() == '\n' || word.back() == '\r')) word.pop_back();
    std::string latin;
    // Blank lines and words that ISO 8859-1 cannot express are not loaded.
    if (!word.empty() && QZSpellFromUtf8(word, &latin)) session->userWords.insert(latin);
  }
  for (const std::string& known : session->userWords) QZSpellTeach(session, known);
  std::fclose(file);
  session->userPath = path;
  session->userOpen = true;
  *user = kQZSpellUserDictionary;
  if (readOnly) *readOnly = writable ? 0 : 1;
  return kQZSpellOk;
}

QZSPELL_EXPORT_CLOSE_UDR uint16_t SpellCloseUdr(uint32_t id, uint16_t user, uint8_t force) {
  QZSpellSession* session = QZSpellFind(id);
  if (!session) return kQZSpellBadId;
  if (user != kQZSpellUserDictionary || !session->userOpen) return kQZSpellBadArgument;
  session->userOpen = false;
  // Only the words in memory are dropped. Adding, deleting and clearing each rewrite the file at
  // once, so nothing is left to save here.
  session->userWords.clear();
  return kQZSpellOk;
}

QZSPELL_EXPORT uint16_t SpellAddUdr(uint32_t id, uint16_t user, const char* word) {
  QZSpellSession* session = QZSpellFind(id);
  if (!session) return kQZSpellBadId;
  if (!word || !*word) return kQZSpellBadArgument;
  // Ignored words live only as long as the session: they need no open user dictionary and are
  // never written to the file.
  if (user == kQZSpellIgnoreList) {
    session->ignored.insert(word);
    return kQZSpellOk;
  }
  if (user != kQZSpellUserDictionary || !session->userOpen) return kQZSpellBadArgument;
  // A word already present counts as success and spares rewriting the file.
  if (!session->userWords.insert(word).second) return kQZSpellOk;
  QZSpellTeach(session, word);
  return QZSpellWriteUserFile(session);
}

QZSPELL_EXPORT_ADD_CHANGE uint16_t SpellAddChangeUdr(uint32_t id, uint16_t user, const char* word, const char* change) {
  QZSpellSession* session = QZSpellFind(id);
  if (!session) return kQZSpellBadId;
  if (user != kQZSpellChangeList || !word || !*word || !change) return kQZSpellBadArgument;
  // A second change for the same word replaces the first. An empty replacement is allowed; only
  // null is refused.
  session->changes[word] = change;
  return kQZSpellOk;
}

QZSPELL_EXPORT uint16_t SpellDelUdr(uint32_t id, uint16_t user, const char* word) {
  QZSpellSession* session = QZSpellFind(id);
  if (!session) return kQZSpellBadId;
  if (!word) return kQZSpellBadArgument;
  // Deleting a word that is not in the chosen list is answered as a bad argument, for all three
  // lists.
  if (user == kQZSpellIgnoreList) return session->ignored.erase(word) ? kQZSpellOk : kQZSpellBadArgument;
  if (user == kQZSpellChangeList) return session->changes.erase(word) ? kQZSpellOk : kQZSpellBadArgument;
  if (user != kQZSpellUserDictionary || !session->userOpen) return kQZSpellBadArgument;
  if (!session->userWords.erase(word)) return kQZSpellBadArgument;
  return QZSpellWriteUserFile(session);
}

QZSPELL_EXPORT uint16_t SpellClearUdr(uint32_t id, uint16_t user) {
  QZSpellSession* session = QZSpellFind(id);
  if (!session) return kQZSpellBadId;
  if (user == kQZSpellIgnoreList) {
    session->ignored.clear();
    return kQZSpellOk;
  }
  if (user == kQZSpellChangeList) {
    session->changes.clear();
    return kQZSpellOk;
  }
  if (user != kQZSpellUserDictionary || !session->userOpen) return kQZSpellBadArgument;
  session->userWords.clear();
  return QZSpellWriteUserFile(session);
}

QZSPELL_EXPORT uint16_t SpellGetSizeUdr(uint32_t id, uint16_t user, uint32_t* words) {
  QZSpellSession* session = QZSpellFind(id);
  if (!session) return kQZSpellBadId;
  if (user != kQZSpellUserDictionary || !words || !session->userOpen) return kQZSpellBadArgument;
  *words = uint32_t(session->userWords.size());
  return kQZSpellOk;
}

QZSPELL_EXPORT uint16_t SpellGetListUdr(uint32_t id, uint16_t user, uint32_t first, char* buffer, uint32_t size,
                                        uint32_t* count) {
  QZSpellSession* session = QZSpellFind(id);
  if (!session) return kQZSpellBadId;
  if (user != kQZSpellUserDictionary || !buffer || !count || !session->userOpen) return kQZSpellBadArgument;
  *count = 0;
  uint32_t used = 0, index = 0;
  for (const std::string& word : session->userWords) {
    // Pages through the sorted words; the caller gets the next page by adding *count to first.
    // With "ant", "bee" and "cow" and 8 bytes, the first call returns two words (4 bytes each) and
    // a call with first = 2 returns "cow".
    if (index++ < first) continue;
    if (used + word.size() + 1 > size) break;
    std::memcpy(buffer + used, word.c_str(), word.size() + 1);
    used += uint32_t(word.size() + 1);
    ++*count;
  }
  return kQZSpellOk;
}

QZSPELL_EXPORT uint16_t SpellCheck(uint32_t id, uint16_t command, QZSpellInput* input, QZSpellResult* result) {
  QZSpellSession* session = QZSpellFind(id);
  if (!session) return kQZSpellBadId;
  // Empty input may come with a null text pointer; any other count needs the text.
  if (!input || !result || input->count < 0 || (input->count > 0 && !input->text)) return kQZSpellBadArgument;
  if (!session->hunspell) return kQZSpellNoFile;
  result->suggestionCount = 0;
  switch (command) {
    case kQZSpellCheck: {
      int32_t at = 0, length = 0;
      while (QZSpellNextWord(input->text, input->count, &at, &length)) {
        const std::string word(reinterpret_cast<const char*>(input->text) + at, size_t(length));
        // Changes are looked up before the spelling, so a word with a replacement is reported even
        // if the dictionary accepts it.
        auto change = session->changes.find(word);
        if (change != session->changes.end()) {
          result->errorOffset = at;
          result->errorLength = length;
          result->status = kQZSpellChangeAlways;
          session->suggestions = {change->second};
          session->nextSuggestion = 0;
          // Without a buffer the replacement stays pending, and kQZSpellMoreSuggestions can still
          // fetch it.
          if (result->suggestions) QZSpellHandOut(session, result);
          return kQZSpellOk;
        }
        if (!QZSpellAccepts(session, word)) {
          result->errorOffset = at;
          result->errorLength = length;
          result->status = kQZSpellUnknown;
          return kQZSpellOk;
        }
        // Steps past the accepted word; without this the same word would be found again forever.
        at += length;
      }
      result->errorOffset = input->count;
      result->errorLength = 0;
      result->status = kQZSpellClean;
      return kQZSpellOk;
    }
    case kQZSpellSuggest: {
      if (!result->suggestions) return kQZSpellBadArgument;
      // Old suggestions are dropped first, so a later request for more never mixes two words. The
      // whole input is taken as the one word to look up, without splitting it.
      session->suggestions.clear();
      session->nextSuggestion = 0;
      char** list = nullptr;
      const int n = Hunspell_suggest(session->hunspell, &list,
                                     QZSpellToUtf8(input->text, size_t(input->count)).c_str());
      for (int i = 0; i < n; ++i) {
        std::string latin;
        if (QZSpellFromUtf8(list[i], &latin)) session->suggestions.push_back(latin);
      }
      // The list was allocated by hunspell and has to be released through it; the strings kept
      // were copied during conversion.
      if (list) Hunspell_free_list(session->hunspell, &list, n);
      QZSpellHandOut(session, result);
      // kQZSpellNoMore means there was nothing to offer at all. If suggestions exist but none
      // fitted the buffer, the status is still kQZSpellClean.
      result->status = session->nextSuggestion < session->suggestions.size() || result->suggestionCount
                           ? kQZSpellClean : kQZSpellNoMore;
      return kQZSpellOk;
    }
    case kQZSpellMoreSuggestions:
      if (!result->suggestions) return kQZSpellBadArgument;
      QZSpellHandOut(session, result);
      result->status = result->suggestionCount ? kQZSpellClean : kQZSpellNoMore;
      return kQZSpellOk;
    default:
      return kQZSpellBadCommand;
  }
}
