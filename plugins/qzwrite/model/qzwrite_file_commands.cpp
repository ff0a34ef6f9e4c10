/*
 * Carries out open, style sheet import, save and save-as as short sequences around the document:
 * the overridable hooks are asked first, the file is handed over, and the numeric result is turned
 * into a string-list item to show. Opening asks about conversion before replacement, and a refusal
 * at either point ends it before the document reads anything. Open, import and save-as also set
 * the document's host flag from whether a file came through; a save over the native file leaves
 * that flag alone.
 */
#include "plugins/qzwrite/model/qzwrite_file_commands.h"

#include "framework/core/files/vfile.h"
#include "framework/core/host/host_services.h"
#include "framework/framework.h"
#include "platform/fs/win_files.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"
#include "plugins/qzwrite/model/qzwrite_document.h"

namespace qzwfilecommands {
constexpr int16_t kOpenMessages = 6, kSaveErrors = 22, kNotWritten = 1012, kRepaired = 1097;
}  // namespace qzwfilecommands

void QZWriteFileCommands::ShowMessage(int16_t list, int16_t item) {
  if (resources_ != nullptr) (void)AlertFromResource(resources_, list, item);
}

int16_t QZWriteFileCommands::OpenMessageItem(int16_t result) {
  switch (result) {
    case 0:
    case 1097:  // the repair notice, then as done
      return 0;
    case 1015: return 8;
    case 1032: return 9;
    case 1041: return 1;
    case 1096: return 21;
    default: return 7;
  }
}

bool QZWriteFileCommands::IsOlderVersion(const VFile* file, uint32_t type) {
  constexpr uint32_t kOlder = QZWriteTag("QWR6");
  if (type == kOlder) return true;
  // A specific type other than QWR6 is answered without looking at the file; its stored type
  // matters for WANY alone.
  if (file == nullptr || type != QZWriteTag("WANY")) return false;
  std::string posix;
  return win::NativeFromWin(file->GetAnsiPath().c_str(), &posix) && QZWriteDocument::StoredFileType(posix) == kOlder;
}

bool QZWriteFileCommands::OpenWithFile(VFile* file, uint32_t type) {
  // A refusal deletes the file and nulls the pointer, so the replacement question is skipped and
  // the shared exit below clears the host flag.
  if (file != nullptr && IsOlderVersion(file, type) && !MayConvertOlder()) {
    delete file;
    file = nullptr;
  }
  if (file != nullptr && !MayReplaceDocument()) {
    delete file;
    file = nullptr;
  }
  if (file == nullptr) {
    document_->SetHostFlag(false);
    return false;
  }
  std::u16string report;
  const int16_t result = document_->OpenFile(file, &type, &report);
  document_->Update(true, false, true);
  if (result == qzwfilecommands::kRepaired) RepairNotice();
  const int16_t item = OpenMessageItem(result);
  if (item != 0) ShowMessage(int16_t(base_ + qzwfilecommands::kOpenMessages), item);
  document_->SetHostFlag(true);
  return true;
}

bool QZWriteFileCommands::ImportStyleSheets(VFile* file, uint32_t type) {
  document_->SetHostFlag(file != nullptr);
  if (file == nullptr) return false;
  const int16_t result = document_->ImportStyleSheets(file, type);
  if (result == qzwfilecommands::kRepaired) RepairNotice();
  const int16_t item = OpenMessageItem(result);
  if (item != 0) ShowMessage(int16_t(base_ + qzwfilecommands::kOpenMessages), item);
  return true;
}

bool QZWriteFileCommands::SaveAsCommand() {
  uint32_t type = QZWriteTag("QWR7");
  VFile* file = ChooseSaveFile(&type);
  document_->SetHostFlag(file != nullptr);
  if (file == nullptr) return false;
  const int16_t result = document_->SaveFile(file, &type);
  if (result != 0) ShowMessage(int16_t(base_ + qzwfilecommands::kSaveErrors), SaveMessageItem(result));
  document_->Update(true, false, true);
  return result == 0;
}

bool QZWriteFileCommands::SaveCommand() {
  if (!document_->HasNativeFile()) return SaveAsCommand();
  if (document_->SaveNative()) return true;
  // SaveNative gives just yes or no, so a failure is reported as 1012, which is item 1012 - 999 =
  // 13.
  ShowMessage(int16_t(base_ + qzwfilecommands::kSaveErrors), SaveMessageItem(qzwfilecommands::kNotWritten));
  return false;
}
