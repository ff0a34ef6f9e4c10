// VFolderIterator: walks the entries of one folder, giving a new VFile or
// VFolder per entry (owned by the caller). Nothing is read until First.
//
// Option bits: 0x02 folders, 0x04 files, 0x08 hidden entries, 0x10 links
// replaced by their targets. A type (not 0) keeps only files the filter made
// from it accepts. Names starting with '.' are never listed.
//
// Only forward motion: Previous restarts from the first entry when standing
// on it and answers null otherwise. A listing that fails simply ends.
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/files/vfile_system_item.h"
#include "framework/core/values/vlist.h"
#include "platform/fs/win_folders.h"

class VFileTypeFilter;
class VFolder;

class VFolderIterator : public VIteratorOf<VFileSystemItem*> {
 public:
  static constexpr uint32_t kFolders = 0x02;
  static constexpr uint32_t kFiles = 0x04;
  static constexpr uint32_t kHidden = 0x08;
  static constexpr uint32_t kResolveLinks = 0x10;

  VFolderIterator(const VFolder* folder, uint32_t options, FourCharCode type);
  ~VFolderIterator() override;

  VFileSystemItem* First() override;
  VFileSystemItem* Next() override;
  VFileSystemItem* Current() override;
  VFileSystemItem* Previous() override;
  VFileSystemItem* Last() override;
  // Items returned so far.
  int32_t GetIndex() const override { return count_; }
  bool IsDone() const { return position_ < 0; }

  // The list slots of an iterator have no meaning over a folder.
  void Start(VListOf<VFileSystemItem*>*) override {}
  intptr_t Seek(VFileSystemItem* const&) override { return 0; }
  void SetIndex(int32_t) override {}

 private:
  void CloseSearch();
  // The item for an entry, or null when the entry is skipped.
  VFileSystemItem* ItemFor(const win::WIN32_FIND_DATAW& found);

  VFileTypeFilter* filter_ = nullptr;
  uint8_t resolveLinks_ = 0;
  uint8_t includeHidden_ = 0;
  uint8_t includeFolders_ = 0;
  uint8_t includeFiles_ = 0;
  std::u16string pattern_;
  std::u16string folderPath_;
  std::u16string currentPath_;
  uint8_t currentIsFolder_ = 0;
  win::HANDLE search_;
  int32_t position_ = -1;
  int32_t count_ = 0;
};
