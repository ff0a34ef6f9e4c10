// QZWriteWinSpeller: spell checking with a speller library bound by name.
// The library loads by its bare name only, through the layer's
// LoadLibraryA, which looks beside the program (".dll" stands for ".so"):
// a name the user picks keeps its file name and nothing of its folder. The
// name and the main dictionary's path are remembered in the package's
// preferences ('TEXT' resources of the base id and the base id + 1); the
// user and exclusion dictionaries lie in the structure file's folder.
//
// The editor's spelling dialog runs the check: it calls CheckNext, then
// GetWord and ListSuggestions while a word is shown, and SkipWord,
// ReplaceWord, ChangeAll, IgnoreAll or AddWord for its buttons.
//
// Ownership: each document owns one; it owns the loaded library and the
// text buffer of a check. Everything outside (preferences, file dialogs,
// alerts, the structure folder, the dialog) is reached through the host
// it is given, which stays the caller's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/root/vobject.h"
#include "platform/mod/modules.h"
#include "plugins/qzwrite/editing/qzwrite_speller_api.h"

class QZWriteDocument;
class QZWriteWinSpeller;

// The current text's selection replaced by the text (in the engine's form,
// one change batch), the view brought up to date with scrolling; answers
// the insertion's error.
int16_t QZWriteReplaceSelectionText(QZWriteDocument* document, const std::string& text);

// The editor's spelling dialog, run modally over a speller; its list
// object is filled through ClearList and AppendToList.
class QZWriteSpellingWindow {
 public:
  virtual ~QZWriteSpellingWindow() = default;
  virtual void RunModal() = 0;
  virtual void ClearList(const char* name) = 0;
  virtual void AppendToList(const char* name, const std::string& text) = 0;
};

// What the speller asks of the plug-in and the host.
class QZWriteSpellerHost {
 public:
  virtual ~QZWriteSpellerHost() = default;
  // The package's base resource id.
  virtual int16_t BaseId() = 0;
  // A 'TEXT' resource of the preferences: read, written (at once), removed.
  virtual bool GetRemembered(int16_t id, std::string* text) = 0;
  virtual void Remember(int16_t id, const std::string& text) = 0;
  virtual void Forget(int16_t id) = 0;
  // The open-file dialog of the 'FGET' resource id; false on cancel.
  virtual bool AskFile(int16_t id, std::string* windowsPath) = 0;
  // Message n of the package's message list, and its out-of-memory alert.
  virtual void ShowMessage(int16_t n) = 0;
  virtual void ShowOutOfMemory() = 0;
  // The structure file's folder, a Windows path ending in a backslash.
  virtual std::string StructureFolder() = 0;
  // String n of the package's list 'STR#' id.
  virtual std::string ListString(int16_t list, int16_t n) = 0;
  // The spelling dialog over the speller (null when none can be made); the
  // caller deletes it.
  virtual QZWriteSpellingWindow* MakeSpellingDialog(QZWriteWinSpeller* speller) = 0;
};

class QZWriteWinSpeller : public VObject {
 public:
  static constexpr int32_t kBufferCharacters = 32000;
  static constexpr uint32_t kSuggestionBytes = 256;
  static constexpr uint32_t kRatingBytes = 32;
  // Messages of the package's list.
  static constexpr int16_t kMessageCheckOver = 3, kMessageOptionsRefused = 4, kMessageLibraryUnusable = 5,
                           kMessageNoMainDictionary = 6;

  QZWriteWinSpeller(QZWriteDocument* document, QZWriteSpellerHost* host);
  ~QZWriteWinSpeller() override;
  QZWriteWinSpeller(const QZWriteWinSpeller&) = delete;
  QZWriteWinSpeller& operator=(const QZWriteWinSpeller&) = delete;

  // Library, dictionaries and options; false (and nothing open) when any
  // fails or the user cancels.
  bool OpenSpeller();
  bool FindLibrary();
  bool AskLibraryPath(std::string* name);
  // Loads the library by bare name and binds its entry points (all but
  // SpellCloseUdr required; message 5 otherwise), then SpellInit.
  bool OpenLibrary(const std::string& name);
  bool FindMainDictionary();
  bool AskDictionaryPath(std::string* path);
  bool OpenMainDictionary(const std::string& path);
  bool OpenUserDictionary();
  bool SetOptions();
  void Close();
  bool IsLoaded() const { return module_ != nullptr; }
  // The range to check, the buffer, the dialog run modally.
  void RunDialog();

  // The dialog's calls.
  bool CheckNext();
  void GetWord(std::string* word) const;
  void SkipWord();
  void ReplaceWord(const std::string& text);
  void ChangeAll(const std::string& text);
  void IgnoreAll();
  void AddWord();
  void ListSuggestions(const char* listName);

  // For the document's spell-check command: the dialog of the running check.
  QZWriteSpellingWindow* GetDialog() const { return dialog_; }

 private:
  struct Entries {
    QZSpellVerProc ver = nullptr;
    QZSpellInitProc init = nullptr;
    QZSpellOptionsProc options = nullptr;
    QZSpellCheckProc check = nullptr;
    QZSpellTerminateProc terminate = nullptr;
    QZSpellVerifyMdrProc verifyMdr = nullptr;
    QZSpellOpenMdrProc openMdr = nullptr;
    QZSpellOpenUdrProc openUdr = nullptr;
    QZSpellAddUdrProc addUdr = nullptr;
    QZSpellAddChangeUdrProc addChangeUdr = nullptr;
    QZSpellDelUdrProc delUdr = nullptr;
    QZSpellClearUdrProc clearUdr = nullptr;
    QZSpellGetSizeUdrProc getSizeUdr = nullptr;
    QZSpellGetListUdrProc getListUdr = nullptr;
    QZSpellCloseMdrProc closeMdr = nullptr;
    QZSpellCloseUdrProc closeUdr = nullptr;
  };
  void Unload();
  void MoveInput(int32_t characters);
  // A dictionary file of the structure folder, by string n of the list
  // base + 10, as a path of the system.
  std::string StructureFile(int16_t n);

  QZWriteDocument* document_;
  QZWriteSpellerHost* host_;
  win::HMODULE module_ = nullptr;
  std::string libraryName_;
  std::string dictionaryPath_;
  Entries entries_;
  uint32_t spellerId_ = 0;
  uint16_t userId_ = 0;
  QZSpellMainDictionary main_ = {};
  QZSpellSpecialCharacters special_ = {};
  QZSpellInput input_ = {};
  QZSpellResult result_ = {};
  uint8_t suggestions_[kSuggestionBytes + kRatingBytes] = {};
  std::vector<uint8_t> buffer_;
  bool needPiece_ = true;
  int32_t rangeStart_ = 0, rangeEnd_ = 0, base_ = 0;
  int32_t pieceLength_ = 0, consumed_ = 0, lengthChange_ = 0, secondChange_ = 0;
  QZWriteSpellingWindow* dialog_ = nullptr;
};
