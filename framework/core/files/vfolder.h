// VFolder: a folder on disk. Its stored path always ends in a backslash
// (an empty path stays empty). The saved current folder of PushCurrent is
// owned and deleted with the folder.
//
// Errors: the codes of file_errors.h; MakeCurrent and friends answer 0 or -1.
#pragma once

#include <cstdint>

#include "framework/core/files/vfile_system_item.h"

class VLongArray;
template <typename T>
class VArrayListPtrOf;

class VFolder : public VFileSystemItem {
 public:
  VFolder();
  explicit VFolder(const VString* path);
  explicit VFolder(const char* ansiPath);
  explicit VFolder(ConstStringPtr macPath);
  explicit VFolder(const char16_t* path);
  ~VFolder() override;

  void GetName(VString* out) const override;
  // The canonical path: the current folder read after changing into this one.
  void GetFullPath(VString* out) const override;
  VFolder* GetParentFolder() const override;
  bool IsFolder() const override;

  void SetPath(const VString* path);
  // A new folder for path + name; the caller owns it.
  VFolder* GetSubFolder(const VString* name) const;

  int16_t Create(bool replace);
  int16_t Delete();
  bool IsEmpty();
  // Makes every missing folder along the path; the last creation's error.
  OSErr CreatePath();
  OSErr MakeCurrent();
  OSErr PushCurrent();
  // Makes the folder saved by PushCurrent current again (and forgets it).
  OSErr PopCurrent();
  OSErr SetToCurrent();

  // A new list of the entry names (kind 0 all, 1 files, 2 folders), names
  // starting with '.' left out; with types, only files whose extension's
  // type is among them. Null when the folder cannot be listed.
  VArrayListPtrOf<VString*>* ListNames(const VLongArray* types, int32_t kind);

 private:
  void EndWithBackslash();

  VFolder* savedCurrent_ = nullptr;
};
