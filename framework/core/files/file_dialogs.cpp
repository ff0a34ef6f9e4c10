// The file dialogs of VSystem: descriptions read from 'FGET' and 'FPUT'
// resources, the system's save dialog, and the open dialog over them
// (file_pickers.cpp runs it).
#include <cstring>
#include <string>

#include "framework/core/files/vfile.h"
#include "framework/core/files/vfile_dialog_desc.h"
#include "framework/core/files/vfile_type_filter.h"
#include "framework/core/files/vfolder.h"
#include "framework/core/io/vres_file_base.h"
#include "framework/core/io/vsystem.h"
#include "platform/fs/win_file_dialogs.h"

namespace {

constexpr ResType kOpenDescription = FourCC("FGET");
constexpr ResType kSaveDescription = FourCC("FPUT");
// Overwrite prompt, hide read-only, path must exist, share aware, explorer
// style, long names, resizable.
constexpr uint32_t kSaveFlags = 0x00A84806;
constexpr int32_t kFileBufferSize = 2048;

void ReadDescription(VResFileBase* source, Handle resource, bool save, VFileDialogDesc* desc) {
  if (!source || !resource) return;
  const auto* data = reinterpret_cast<const uint8_t*>(*resource);
  const int32_t size = source->GetResourceSize(resource);
  if (save)
    desc->ReadSaveDescription(source, data, size);
  else
    desc->ReadOpenDescription(source, data, size);
  source->ReleaseResourceHandle(resource);
}

std::string AnsiOf(const VString& text) {
  char buffer[kFileBufferSize];
  text.GetCString(buffer, sizeof buffer, 1);
  return buffer;
}

// The name the dialog starts with: the proposed file's name and its type's
// extension, "*" and ".*" standing in for what is missing.
std::string ProposedName(VFile* proposed) {
  if (!proposed) return "*.*";
  VStr<255> name;
  proposed->GetName(&name);
  std::string text = name.GetLength() > 0 ? AnsiOf(name) : "*";
  const FourCharCode extension = gSystem->ExtensionForType(proposed->GetType());
  if (extension == 0) return text + ".*";
  text += '.';
  for (int32_t shift = 24; shift >= 0; shift -= 8) {
    const char c = char((extension >> shift) & 0xFF);
    if (c == 0 || c == ' ') break;
    text += c;
  }
  return text;
}

VFile* RunSaveDialog(VFileDialogDesc* desc, VFile* proposed, OSType* chosenType) {
  std::string filterText;
  desc->GetFilterText(&filterText);
  char file[kFileBufferSize];
  std::string name = ProposedName(proposed);
  name.resize(std::min(name.size(), size_t(kFileBufferSize - 1)));
  std::memcpy(file, name.c_str(), name.size() + 1);
  std::string folder;
  if (proposed) {
    VStr<1024> path;
    proposed->GetPath(&path);
    if (path.GetLength() > 0)
      if (VFolder* parent = proposed->GetParentFolder()) {
        VStr<1024> parentPath;
        parent->GetPath(&parentPath);
        folder = AnsiOf(parentPath);
        delete parent;
      }
  }
  const std::string title = AnsiOf(*desc->GetTitle());

  win::OPENFILENAMEA dialog = {};
  dialog.structSize = sizeof dialog;
  dialog.filter = filterText.c_str();
  dialog.filterIndex = uint32_t(desc->GetDefaultFilter());
  dialog.file = file;
  dialog.maxFile = kFileBufferSize;
  dialog.initialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.title = title.empty() ? nullptr : title.c_str();
  dialog.owner = gSystem->GetTopLevelWindow();
  dialog.flags = kSaveFlags;
  // The hook follows the type menu, and shows the extra button of the
  // template when the description has a text for it.
  const bool extraButton = desc->GetExtraButtonText(2, nullptr);
  if (desc->CountFilters() > 1 || extraButton) {
    dialog.flags |= win::OFN_ENABLEHOOK;
    dialog.hook = SaveDialogHook;
  }
  if (extraButton) {
    dialog.flags |= win::OFN_ENABLETEMPLATE;
    dialog.instance = gSystem->GetOwnerInstance();
    dialog.templateName = reinterpret_cast<const char*>(kFileDialogTemplate);
  }

  BeginFileDialogHook(desc, 2);
  const bool chosen = win::GetSaveFileNameA(&dialog) != 0;
  EndFileDialogHook(desc);
  if (!chosen) return nullptr;
  desc->SetDefaultFilter(int16_t(dialog.filterIndex));
  const VFileTypeFilter* line = desc->GetFilter(desc->GetDefaultFilter());
  const OSType type = line ? line->GetType(1) : 0;
  if (chosenType) *chosenType = desc->GetChosenType();
  // A typed file shows its type's extension, so the typed one goes; a line
  // without a type keeps the name as typed.
  if (type != 0 && dialog.fileExtension > 0) file[dialog.fileExtension - 1] = 0;
  return new VFile(file, type, 0, 0);
}

}  // namespace

VFile* VSystem::AskSaveFile(VFile* proposed, VResFileBase* source, int16_t id,
                            OSType* chosenType) {
  if (chosenType) *chosenType = 0;
  VFileDialogDesc desc;
  if (source)
    ReadDescription(source, source->GetResource(kSaveDescription, id, nullptr), true, &desc);
  return RunSaveDialog(&desc, proposed, chosenType);
}

VFile* VSystem::AskSaveFileByName(VFile* proposed, VResFileBase* source, const VString* name,
                                  OSType* chosenType) {
  if (chosenType) *chosenType = 0;
  VFileDialogDesc desc;
  if (source)
    ReadDescription(source, source->GetResourceByNameOrNumber(kSaveDescription, name, nullptr),
                    true, &desc);
  return RunSaveDialog(&desc, proposed, chosenType);
}

VFileSystemItem* VSystem::AskOpenFile(VResFileBase* source, int16_t id, OSType* chosenType) {
  VFileDialogDesc desc;
  if (source)
    ReadDescription(source, source->GetResource(kOpenDescription, id, nullptr), false, &desc);
  VFileSystemItem* item = RunOpenDialog(&desc);
  if (chosenType) *chosenType = item ? desc.GetChosenType() : 0;
  return item;
}

VFileSystemItem* VSystem::AskOpenFileByName(VResFileBase* source, const VString* name,
                                            OSType* chosenType) {
  VFileDialogDesc desc;
  if (source)
    ReadDescription(source, source->GetResourceByNameOrNumber(kOpenDescription, name, nullptr),
                    false, &desc);
  VFileSystemItem* item = RunOpenDialog(&desc);
  if (chosenType) *chosenType = item ? desc.GetChosenType() : 0;
  return item;
}

