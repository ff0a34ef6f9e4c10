// QZWriteSpellingDialog ("wrSpelling"): the window of a spelling check, in
// which the user handles the words the speller rejects one at a time.
// "vWrongWord" shows the word, "ListSuggestions" the speller's proposals
// and "vCorrectWord" the replacement (the first proposal to begin with;
// choosing another one only copies it). Each button is one call of the
// speller (butIgnore skips this occurrence, butIgnoreAll every one,
// butChange replaces this one, butChangeAll this and the later ones,
// butAdd takes the word into the user dictionary), after which the next
// rejected word is shown; after the last one the dialog closes by itself.
// A text without rejected words never opens it.
//
// The speller makes the dialog for its check, runs it and deletes it; the
// document changes with each replacement, not when the dialog closes.
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/host/vdial_qz.h"
#include "plugins/qzwrite/editing/qzwrite_win_speller.h"

class VPlugIn;

class QZWriteSpellingDialog : public VDialQZ, public QZWriteSpellingWindow {
 public:
  // The speller stays the caller's.
  QZWriteSpellingDialog(VPlugIn* area, QZWriteWinSpeller* speller);
  // The dialog the package's speller host makes for a check.
  static QZWriteSpellingWindow* Make(QZWriteWinSpeller* speller);

  // QZWriteSpellingWindow: the run, and the list the speller fills.
  void RunModal() override;
  void ClearList(const char* name) override;
  void AppendToList(const char* name, const std::string& text) override;

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  // The next rejected word shown, or the dialog closed.
  void Next();

  QZWriteWinSpeller* speller_;
  int32_t items_ = 0;
};
