#include "framework/core/files/vfolder_iterator.h"

#include "framework/core/files/vfile.h"
#include "framework/core/files/vfile_type_filter.h"
#include "framework/core/files/vfolder.h"

namespace {

std::u16string UnicodeOf(const VString& text) {
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out += text.GetUniChar(i);
  return out;
}

}  // namespace

VFolderIterator::VFolderIterator(const VFolder* folder, uint32_t options, FourCharCode type)
    : search_(win::INVALID_HANDLE_VALUE) {
  resolveLinks_ = (options & kResolveLinks) != 0;
  includeHidden_ = (options & kHidden) != 0;
  includeFolders_ = (options & kFolders) != 0;
  includeFiles_ = (options & kFiles) != 0;
  if (type != 0) filter_ = new VFileTypeFilter(static_cast<const VString*>(nullptr), type);
  if (folder) {
    VStr<1024> path;
    folder->GetPath(&path);
    folderPath_ = UnicodeOf(path);
  }
  // Long-path forms: "\\?\UNC\server\share" for network paths, "\\?\" else.
  if (folderPath_.rfind(u"\\\\", 0) == 0)
    pattern_ = u"\\\\?\\UNC\\" + folderPath_.substr(2);
  else
    pattern_ = u"\\\\?\\" + folderPath_;
  pattern_ += u"*";
}

VFolderIterator::~VFolderIterator() {
  CloseSearch();
  delete filter_;
}

void VFolderIterator::CloseSearch() {
  if (search_ != win::INVALID_HANDLE_VALUE) win::FindClose(search_);
  search_ = win::INVALID_HANDLE_VALUE;
}

VFileSystemItem* VFolderIterator::First() {
  position_ = 0;
  count_ = 0;
  return Next();
}

VFileSystemItem* VFolderIterator::Next() {
  if (position_ < 0) return nullptr;
  win::WIN32_FIND_DATAW found;
  bool have;
  if (position_ > 0 && search_ != win::INVALID_HANDLE_VALUE) {
    have = win::FindNextFileW(search_, &found);
    ++position_;
  } else {
    CloseSearch();
    search_ = win::FindFirstFileW(pattern_.c_str(), &found);
    have = search_ != win::INVALID_HANDLE_VALUE;
    position_ = 1;
  }
  while (have) {
    if (VFileSystemItem* item = ItemFor(found)) {
      ++count_;
      return item;
    }
    have = win::FindNextFileW(search_, &found);
    ++position_;
  }
  CloseSearch();
  position_ = -1;
  return nullptr;
}

VFileSystemItem* VFolderIterator::ItemFor(const win::WIN32_FIND_DATAW& found) {
  if (found.fileName[0] == u'.') return nullptr;
  if ((found.fileAttributes & win::FILE_ATTRIBUTE_HIDDEN) && !includeHidden_) return nullptr;
  const std::u16string path = folderPath_ + found.fileName;
  VFileSystemItem* item = nullptr;
  if (found.fileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) {
    if (!includeFolders_) return nullptr;
    item = new VFolder(path.c_str());
  } else {
    if (!includeFiles_) return nullptr;
    auto* file = new VFile(path.c_str(), 0, 0, 0);
    item = file;
    if (resolveLinks_ && file->IsShellLink()) {
      item = file->ResolveLink();
      delete file;
      if (!item) return nullptr;
    }
    if (!item->IsFolder() && filter_ &&
        !filter_->Accepts(static_cast<VFile*>(item)->GetType())) {
      delete item;
      return nullptr;
    }
  }
  VStr<1024> itemPath;
  item->GetPath(&itemPath);
  currentPath_ = UnicodeOf(itemPath);
  currentIsFolder_ = item->IsFolder();
  return item;
}

VFileSystemItem* VFolderIterator::Current() {
  if (count_ == 0 || currentPath_.empty()) return nullptr;
  if (currentIsFolder_) return new VFolder(currentPath_.c_str());
  return new VFile(currentPath_.c_str(), 0, 0, 0);
}

VFileSystemItem* VFolderIterator::Previous() {
  return count_ == 1 ? First() : nullptr;
}

VFileSystemItem* VFolderIterator::Last() {
  VFileSystemItem* last = nullptr;
  while (VFileSystemItem* item = Next()) {
    delete last;
    last = item;
  }
  return last;
}
