/*
 * Drives a spell check of the document's current text through a library whose functions are looked
 * up by name at run time. OpenSpeller must succeed first: it gets the library, the main
 * dictionary, the user dictionary and the options, in that order. RunDialog then fixes the range
 * and hands control to a modal dialog, which steps through the words with CheckNext and answers
 * them with the skip, replace and list calls. These calls share input_, result_ and the text
 * buffer. Corrections go into the document and not into the buffer, so separate counters map a
 * buffer place to its document place.
 */
#include "plugins/qzwrite/editing/qzwrite_win_speller.h"

#include <cctype>
#include <cstring>
#include <new>
#include <type_traits>

#include "platform/fs/volumes.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"

namespace {

// A library never answering "no more" still ends the list.
constexpr int32_t kQZWriteSpellerMaxSuggestionCalls = 64;

// The file name of a path the user picked, its ".dll" or ".so" ending taken
// off: the library is looked for by this name beside the program only.
std::string QZWriteSpellerBareName(const std::string& path) {
  const size_t slash = path.find_last_of("\\/:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The endings are tried in this order on what is left, so "a.so.dll" loses both and becomes "a",
  // while "a.dll.so" becomes "a.dll". A name that is nothing but an ending is kept.
  for (const char* ending : {".dll", ".so"}) {
    const size_t n = std::strlen(ending);
    if (name.size() > n) {
      bool same = true;
      for (size_t i = 0; i < n; ++i)
        same = same && std::tolower(uint8_t(name[name.size() - n + i])) == uint8_t(ending[i]);
      if (same) name.resize(name.size() - n);
    }
  }
  return name;
}

// Names read back from the preferences have not been through QZWriteSpellerBareName, so
// OpenLibrary tests whatever it gets before loading.
bool QZWriteSpellerIsBareName(const std::string& name) {
  return !name.empty() && name.find_first_of("\\/:") == std::string::npos && name != "." && name != "..";
}

}  // namespace

int16_t QZWriteReplaceSelectionText(QZWriteDocument* document, const std::string& text) {
  QZWriteEngine* engine = document->GetCurrent();
  int32_t count = 0;
  const std::vector<uint8_t> encoded = QZWriteEngine::EncodeText(text, &count);
  document->RelayoutBefore();
  // Text that encodes to no characters turns the replacement into a plain deletion of the
  // selection.
  const int16_t error = count > 0 ? engine->InsertText(encoded.data(), int32_t(encoded.size()), count)
                                  : engine->DeleteSelection();
  document->RelayoutAfter();
  document->Update(true, false, false);
  return error;
}

QZWriteWinSpeller::QZWriteWinSpeller(QZWriteDocument* document, QZWriteSpellerHost* host)
    : document_(document), host_(host) {}

QZWriteWinSpeller::~QZWriteWinSpeller() { Close(); }

// A failure after the library has opened closes it again; FindLibrary needs no such step, because
// OpenLibrary unloads on its own failures.
bool QZWriteWinSpeller::OpenSpeller() {
  if (!FindLibrary()) return false;
  if (!FindMainDictionary() || !OpenUserDictionary() || !SetOptions()) {
    Close();
    return false;
  }
  return true;
}

bool QZWriteWinSpeller::FindLibrary() {
  const int16_t id = host_->BaseId();
  std::string name;
  // A remembered name that no longer opens is forgotten before the user is asked, so a later run
  // does not start from it.
  if (host_->GetRemembered(id, &name)) {
    if (OpenLibrary(name)) return true;
    host_->Forget(id);
  }
  do {
    if (!AskLibraryPath(&name)) return false;
  } while (!OpenLibrary(name));
  host_->Remember(id, name);
  return true;
}

bool QZWriteWinSpeller::AskLibraryPath(std::string* name) {
  std::string path;
  if (!host_->AskFile(int16_t(host_->BaseId() + 2), &path)) return false;
  *name = QZWriteSpellerBareName(path) + ".dll";
  return true;
}

bool QZWriteWinSpeller::OpenLibrary(const std::string& name) {
  Close();
  module_ = QZWriteSpellerIsBareName(name) ? win::LoadLibraryA(name.c_str()) : nullptr;
  bool complete = module_ != nullptr;
  // Generic so that each address is cast to its own entry's type. It also runs when no module was
  // loaded: the entries then become null and complete stays false.
  auto bind = [&](auto* entry, const char* entryName, bool required) {
    using Proc = std::remove_reference_t<decltype(*entry)>;
    *entry = module_ ? reinterpret_cast<Proc>(win::GetProcAddress(module_, entryName)) : nullptr;
    if (required && !*entry) complete = false;
  };
  bind(&entries_.ver, "SpellVer", true);
  bind(&entries_.init, "SpellInit", true);
  bind(&entries_.options, "SpellOptions", true);
  bind(&entries_.check, "SpellCheck", true);
  bind(&entries_.terminate, "SpellTerminate", true);
  bind(&entries_.verifyMdr, "SpellVerifyMdr", true);
  bind(&entries_.openMdr, "SpellOpenMdr", true);
  bind(&entries_.openUdr, "SpellOpenUdr", true);
  bind(&entries_.addUdr, "SpellAddUdr", true);
  bind(&entries_.addChangeUdr, "SpellAddChangeUdr", true);
  bind(&entries_.delUdr, "SpellDelUdr", true);
  bind(&entries_.clearUdr, "SpellClearUdr", true);
  bind(&entries_.getSizeUdr, "SpellGetSizeUdr", true);
  bind(&entries_.getListUdr, "SpellGetListUdr", true);
  bind(&entries_.closeMdr, "SpellCloseMdr", true);
  bind(&entries_.closeUdr, "SpellCloseUdr", false);
  // SpellInit has not run yet, so the module is unloaded directly instead of through Close, which
  // would call SpellTerminate.
  if (!complete) {
    Unload();
    host_->ShowMessage(kMessageLibraryUnusable);
    return false;
  }
  std::memset(&special_, 0, sizeof special_);
  spellerId_ = 0;
  if (entries_.init(&spellerId_, &special_) != 0) {
    Unload();
    return false;
  }
  libraryName_ = name;
  return true;
}

bool QZWriteWinSpeller::FindMainDictionary() {
  const int16_t id = int16_t(host_->BaseId() + 1);
  std::string path;
  if (host_->GetRemembered(id, &path)) {
    if (OpenMainDictionary(path)) return true;
    host_->Forget(id);
  }
  do {
    if (!AskDictionaryPath(&path)) return false;
  } while (!OpenMainDictionary(path));
  host_->Remember(id, path);
  return true;
}

bool QZWriteWinSpeller::AskDictionaryPath(std::string* path) {
  if (!host_->AskFile(int16_t(host_->BaseId() + 1), path)) return false;
  *path += ".lex";
  return true;
}

// Answers an empty string when the list has no such name or the path cannot be converted.
// OpenUserDictionary treats that as a failure; OpenMainDictionary passes it on as the exclusion
// path.
std::string QZWriteWinSpeller::StructureFile(int16_t n) {
  const std::string name = host_->ListString(int16_t(host_->BaseId() + 10), n);
  std::string native;
  if (name.empty() || NativeFromWindowsPath((host_->StructureFolder() + name).c_str(), &native) != 0) return {};
  return native;
}

bool QZWriteWinSpeller::OpenMainDictionary(const std::string& path) {
  if (!module_) return false;
  std::string native;
  const std::string exclusion = StructureFile(12);
  // Starts as a failure, so a path that cannot be converted ends in the same message as a
  // dictionary the library refuses.
  uint16_t error = 1;
  if (NativeFromWindowsPath(path.c_str(), &native) == 0) {
    std::memset(&main_, 0, sizeof main_);
    error = entries_.openMdr(spellerId_, native.c_str(), exclusion.c_str(), 1, 1,
                             uint16_t(document_->Params().language_), &main_);
  }
  if (error != 0) {
    host_->ShowMessage(kMessageNoMainDictionary);
    return false;
  }
  dictionaryPath_ = path;
  return true;
}

// Has to follow OpenMainDictionary, which zeroes main_: the library is given the address of
// main_.userReadOnly here.
bool QZWriteWinSpeller::OpenUserDictionary() {
  if (!module_) return false;
  const std::string path = StructureFile(11);
  if (path.empty()) return false;
  return entries_.openUdr(spellerId_, path.c_str(), 1, kQZSpellIgnoreList, &userId_, &main_.userReadOnly) == 0;
}

bool QZWriteWinSpeller::SetOptions() {
  if (!module_) return false;
  if (entries_.options(spellerId_, 1) == 0) return true;
  host_->ShowMessage(kMessageOptionsRefused);
  return false;
}

void QZWriteWinSpeller::Close() {
  if (!module_) return;
  // The optional entry may be missing. Both calls have to come before Unload, since their code
  // lies in the module it frees.
  if (entries_.closeUdr) (void)entries_.closeUdr(spellerId_, userId_, 1);  // closing, nothing to answer
  (void)entries_.terminate(spellerId_, 1);
  Unload();
}

void QZWriteWinSpeller::Unload() {
  if (module_) (void)win::FreeLibrary(module_);
  module_ = nullptr;
  entries_ = Entries();
  spellerId_ = 0;
  userId_ = 0;
}

void QZWriteWinSpeller::RunDialog() {
  QZWriteEngine* engine = document_->GetCurrent();
  if (!module_ || !engine) return;
  if (engine->HasSelection()) {
    engine->GetSelection(&rangeStart_, &rangeEnd_);
    base_ = rangeStart_;
  } else {
    rangeStart_ = 0;
    rangeEnd_ = engine->GetLength();
    base_ = 0;
  }
  try {
    buffer_.assign(kBufferCharacters, 0);
  } catch (const std::bad_alloc&) {
    host_->ShowOutOfMemory();
    return;
  }
  input_ = {};
  input_.mainCount = 1;
  input_.userCount = 1;
  input_.state = kQZSpellStart;
  input_.text = buffer_.data();
  input_.main = &main_;
  input_.user = &userId_;
  result_ = {};
  std::memset(suggestions_, 0, sizeof suggestions_);
  result_.suggestionsSize = kSuggestionBytes;
  result_.suggestions = suggestions_;
  result_.ratings = suggestions_ + kSuggestionBytes;
  result_.ratingsSize = kRatingBytes;
  // Makes the first CheckNext read a piece; the zero counters keep its adjustment of base_ and the
  // range from moving anything.
  needPiece_ = true;
  pieceLength_ = consumed_ = lengthChange_ = secondChange_ = 0;
  std::unique_ptr<QZWriteSpellingWindow> dialog(host_->MakeSpellingDialog(this));
  if (dialog) {
    dialog_ = dialog.get();
    dialog->RunModal();
    dialog_ = nullptr;
  }
  buffer_.clear();
  buffer_.shrink_to_fit();
}

void QZWriteWinSpeller::MoveInput(int32_t characters) {
  if (characters < 0) characters = 0;
  if (characters > input_.count) characters = input_.count;
  input_.count -= characters;
  input_.text += characters;
  consumed_ += characters;
}

// True means a word is selected in the document and waits for the dialog's answer; false means the
// range is done or the check failed. The outer loop takes one piece of text at a time, the inner
// one the library's findings in it.
bool QZWriteWinSpeller::CheckNext() {
  QZWriteEngine* engine = document_->GetCurrent();
  if (!module_ || !engine || buffer_.empty()) return false;
  for (;;) {
    if (needPiece_) {
      // Steps over the last piece as it now stands in the document: 32000 characters in which a
      // 3-letter word became 5 letters move base_ by 32002. The range shifts by the same change,
      // because the text behind moved too.
      base_ += pieceLength_ + lengthChange_;
      rangeStart_ += secondChange_;
      rangeEnd_ += secondChange_;
      std::string piece;
      if (!engine->ReadPiece(&rangeStart_, rangeEnd_, kBufferCharacters, &piece)) return false;
      std::memcpy(buffer_.data(), piece.data(), piece.size());
      input_.count = int32_t(piece.size());
      input_.text = buffer_.data();
      pieceLength_ = int32_t(piece.size());
      consumed_ = lengthChange_ = secondChange_ = 0;
      input_.state = kQZSpellStart;
      needPiece_ = false;
    }
    for (;;) {
      if (entries_.check(spellerId_, kQZSpellCheck, &input_, &result_) != 0) return false;
      if (result_.status == kQZSpellClean) break;
      // The length is subtracted rather than added, so the test cannot overflow. With 10
      // characters left and a length of 3, offset 7 is accepted and 8 ends the check.
      if (result_.errorOffset < 0 || result_.errorLength <= 0 ||
          result_.errorOffset > input_.count - result_.errorLength)
        return false;  // a word outside the text given: the check ends
      // Leaves input_.text at the word itself, where GetWord, SkipWord and ReplaceWord expect it.
      // With base_ 100, nothing consumed, offset 12 and length 5, the selection becomes 112 to
      // 117.
      MoveInput(result_.errorOffset);
      input_.state = kQZSpellContinue;
      engine->SetSelection(base_ + consumed_, base_ + consumed_ + result_.errorLength);
      document_->Update(true, false, false);
      // A change-always word is replaced without the dialog and the loop goes on; other findings
      // go back to the caller.
      if (result_.status != kQZSpellChangeAlways) return true;
      const size_t n = strnlen(reinterpret_cast<const char*>(suggestions_), kSuggestionBytes);
      ReplaceWord(std::string(reinterpret_cast<const char*>(suggestions_), n));
    }
    needPiece_ = true;
  }
}

void QZWriteWinSpeller::GetWord(std::string* word) const {
  const int32_t n = result_.errorLength > 0 && result_.errorLength <= input_.count ? result_.errorLength : 0;
  word->assign(reinterpret_cast<const char*>(input_.text), size_t(n));
}

void QZWriteWinSpeller::SkipWord() { MoveInput(result_.errorLength); }

void QZWriteWinSpeller::ReplaceWord(const std::string& text) {
  QZWriteEngine* engine = document_->GetCurrent();
  const int32_t before = engine->GetLength();
  (void)QZWriteReplaceSelectionText(document_, text);  // the length change says what the text became
  const int32_t change = engine->GetLength() - before;
  lengthChange_ += change;
  secondChange_ += change;
  const int32_t skipped = result_.errorLength < input_.count ? result_.errorLength : input_.count;
  // consumed_ counts along the changed document, the input along the old buffer, so MoveInput does
  // not fit here. A 3-letter word at 4 replaced by 5 letters leaves consumed_ at 9 while the input
  // stands at 7.
  consumed_ += int32_t(text.size());
  input_.text += skipped;
  input_.count -= skipped;
}

// The word is copied first, because ReplaceWord moves the input past it.
void QZWriteWinSpeller::ChangeAll(const std::string& text) {
  std::string word;
  GetWord(&word);
  if (module_) (void)entries_.addChangeUdr(spellerId_, kQZSpellChangeList, word.c_str(), text.c_str());
  ReplaceWord(text);
}

void QZWriteWinSpeller::IgnoreAll() {
  std::string word;
  GetWord(&word);
  if (module_) (void)entries_.addUdr(spellerId_, kQZSpellIgnoreList, word.c_str());
  SkipWord();
}

// Differs from IgnoreAll in the list alone: the word goes to the opened user dictionary. The
// answer is dropped, so the check moves on even when adding fails.
void QZWriteWinSpeller::AddWord() {
  std::string word;
  GetWord(&word);
  if (module_) (void)entries_.addUdr(spellerId_, userId_, word.c_str());
  SkipWord();
}

void QZWriteWinSpeller::ListSuggestions(const char* listName) {
  if (dialog_) dialog_->ClearList(listName);
  if (!module_) return;
  const int32_t savedCount = input_.count;
  const int32_t savedOffset = result_.errorOffset, savedLength = result_.errorLength;
  const uint16_t savedStatus = result_.status;
  // Limits the input to the shown word for these queries. They reuse input_ and result_, so the
  // values the running check depends on are saved above and put back at the end.
  input_.count = result_.errorLength;
  uint16_t command = kQZSpellSuggest;
  for (int32_t call = 0; call < kQZWriteSpellerMaxSuggestionCalls; ++call) {
    result_.suggestionsSize = kSuggestionBytes;
    if (entries_.check(spellerId_, command, &input_, &result_) != 0) break;
    size_t at = 0;
    // The suggestions lie one after another, each ended by a zero byte: "cat" and "car" start at 0
    // and 4. The count and the array size both bound the walk.
    for (uint16_t i = 0; i < result_.suggestionCount && at < kSuggestionBytes; ++i) {
      const size_t n = strnlen(reinterpret_cast<const char*>(suggestions_ + at), kSuggestionBytes - at);
      if (dialog_) dialog_->AppendToList(listName, std::string(reinterpret_cast<const char*>(suggestions_ + at), n));
      at += n + 1;
    }
    if (result_.status == kQZSpellNoMore) break;
    command = kQZSpellMoreSuggestions;
  }
  input_.count = savedCount;
  result_.errorOffset = savedOffset;
  result_.errorLength = savedLength;
  result_.status = savedStatus;
}
