// The speller library's host in the plug-in: remembered names in the
// package's preferences file, the file dialogs of the package's 'FGET'
// descriptions, its message list, the structure folder from the host, and
// the editor's spelling dialog, which the editor installs (without one the
// check has no dialog to run in and ends at once).
#pragma once

#include <cstdint>
#include <string>

#include "plugins/qzwrite/editing/qzwrite_win_speller.h"

class VPackage;
class VResFileBase;

// The editor's spelling dialog over a speller (the caller deletes it).
using QZWriteSpellingDialogFactory = QZWriteSpellingWindow* (*)(QZWriteWinSpeller* speller);
void SetQZWriteSpellingDialogFactory(QZWriteSpellingDialogFactory factory);

class QZWritePackageSpellerHost : public QZWriteSpellerHost {
 public:
  // Out of memory for a check: message 7 of the list.
  static constexpr int16_t kMessageNoMemory = 7;
  // The package and its resources stay the caller's.
  QZWritePackageSpellerHost(VPackage* package, VResFileBase* resources, int16_t baseId);

  int16_t BaseId() override { return baseId_; }
  bool GetRemembered(int16_t id, std::string* text) override;
  void Remember(int16_t id, const std::string& text) override;
  void Forget(int16_t id) override;
  bool AskFile(int16_t id, std::string* windowsPath) override;
  void ShowMessage(int16_t n) override;
  void ShowOutOfMemory() override;
  std::string StructureFolder() override;
  std::string ListString(int16_t list, int16_t n) override;
  QZWriteSpellingWindow* MakeSpellingDialog(QZWriteWinSpeller* speller) override;

 private:
  VPackage* package_;
  VResFileBase* resources_;
  int16_t baseId_;
};
