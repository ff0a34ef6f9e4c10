// VResFile: a resource file of the layer (platform/rsrc) seen through the
// framework.
//
// Opened by path, the file is the one named after the path with ".RSR" in
// place of a short extension ("C:\base\data.dat" opens "C:\base\data.RSR"),
// created when asked, with the framework's byte-order conversion installed;
// the object then closes it when deleted. Made over a file number already
// open, the object never closes it. Deletion writes the file's changes.
//
// Every operation makes this file current for its work and puts the
// previously current file back. Fetches look in this file only, or down the
// whole chain from it when the all-files flag is set. A VResFile whose file
// did not open answers nothing (null, -1, 0, false) and never reads other
// files' resources; Update answers kResFileNotOpen.
//
// Resource data in handles are in machine order. Removing a resource frees
// its handle.
#pragma once

#include <cstdint>

#include "framework/core/io/vres_file_base.h"
#include "framework/core/object/vptr_stack.h"

// Update of a VResFile without a file.
constexpr int32_t kResFileNotOpen = 401;

class VResFile : public VResFileBase {
 public:
  // Opens (create: creates when missing) the resource file for the path, a
  // Windows path of at most 255 characters; a longer one is not opened.
  VResFile(const VString* path, bool create);
  explicit VResFile(int16_t fileNumber);
  ~VResFile() override;

  // GetResource: the layer holds no handle for the caller, the flag receives
  // 0. ReleaseResourceHandle keeps a resource while it has changes not yet
  // written. SetResourceName looks from this file down the whole chain.
  VRES_FILE_SOURCE_OPERATIONS
  int32_t GetResourceSizeOnDisk(ResType type, int16_t id) override;
  void BeginUse() override;
  void EndUse() override;
  int32_t GetCharSet() override;  // Mac

  int16_t GetFileNumber() const { return fileNumber_; }
  // 1: fetches search every open file from this one down; 0 (the default):
  // this file only.
  void SetAllFiles(uint8_t flag) { allFiles_ = flag; }
  uint8_t GetAllFiles() const { return allFiles_; }

 private:
  // Fetch of this file (or the chain) with or without the data; the current
  // file must already be this one.
  Handle Fetch(ResType type, int16_t id, bool withData);
  Handle FetchIndexed(ResType type, int16_t index, bool withData);
  // Removes a resource whose handle the layer gave us and frees the handle.
  bool Remove(Handle resource);
  // The handle leaves our hands: the string cache must not keep it.
  void LetGo(Handle resource);

  uint8_t allFiles_ = 0;
  int16_t fileNumber_ = -1;
  VDoubleStack savedFiles_;
  uint8_t closeOnDelete_ = 0;
};
