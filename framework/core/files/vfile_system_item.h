// VFileSystemItem: a named disk item (VFile, VFolder) — a Windows-style path
// plus a little cached state. Constructing one touches no disk.
//
// The state is resolved lazily by Exists/GetState: 0 unknown, 1 absent, 2
// something of the other kind is there, 3 present and closed, 4..7 a file
// open in access mode 1..4. Operations that change the disk reset it where
// they say so; otherwise it is kept (build a new item for a fresh answer).
//
// A typed file stores its path without the extension its type gives; the
// type map of gSystem adds it back in GetPath. Items that keep their
// extension as text hold it (without the dot) in an owned string.
//
// Paths are UTF-16 inside; the system calls get the Windows set ("A" calls)
// or UTF-16 with the long-path prefix "\\?\" ("W" calls).
#pragma once

#include <cstdint>
#include <string>

#include "framework/root/vobject.h"
#include "framework/core/strings/vuni_string.h"
#include "platform/base/types.h"

class VFolder;

class VFileSystemItem : public VObject {
 public:
  ~VFileSystemItem() override;
  VFileSystemItem(const VFileSystemItem&) = delete;
  VFileSystemItem& operator=(const VFileSystemItem&) = delete;

  // The last component of the stored path (no extension text added).
  virtual void GetName(VString* out) const;
  virtual void GetFullPath(VString* out) const = 0;
  // A new folder for the path up to the last backslash; null when there is
  // none or memory is out. The caller owns it.
  virtual VFolder* GetParentFolder() const;
  virtual bool IsFolder() const = 0;
  virtual bool KeepsExtensionText() const;
  // Opens the item to the owner's group (see win_security.h): 0, or -1 when
  // the system reported success with an error pending.
  virtual OSErr AllowEveryone();
  // False for files and folders alike (IsFolder tells them apart).
  virtual bool IsFolderItem() const { return false; }

  // The full path: files add "." + extension text, or the extension their
  // type gives.
  void GetPath(VString* out) const;
  // The same, zero-terminated in an 8-bit set (kCharSetMac or kCharSetAnsi);
  // a type-derived extension only when it fits with the zero.
  void GetPathCString(char* buffer, int32_t capacity, int32_t charSet) const;
  // The same in UTF-16; a short buffer keeps a type-derived extension and
  // loses the end of the path.
  void GetPathUnicode(char16_t* buffer, int32_t capacity) const;
  // The item names another path from now on (its state is looked up again).
  void SetPath(const VString* path);
  // Empty for folders; else "." and the extension, or empty.
  void GetExtension(VString* out) const;

  bool Exists();
  int32_t GetState();

  // The full path in the Windows set, for the "A" system calls.
  std::string GetAnsiPath() const;
  // The native path the system calls take (the same text), zero-terminated
  // through c_str().
  std::string GetNativePath() const { return GetAnsiPath(); }
  // "\\?\" and the full path, for the "W" system calls (relative paths get
  // no prefix).
  std::u16string GetWidePath() const;

 protected:
  VFileSystemItem() = default;
  explicit VFileSystemItem(const VString* path);
  explicit VFileSystemItem(const char* ansiPath);
  // A PString in the Mac set.
  explicit VFileSystemItem(ConstStringPtr macPath);
  explicit VFileSystemItem(const char16_t* path);
  VFileSystemItem(const VFolder* folder, const VString* name);

  // The extension code a typed item's path gets from the type map; 0 none.
  virtual FourCharCode TypeExtension() const;
  // Moves a final ".xxx" of the stored path into the extension text (when
  // the item keeps one) or drops it.
  void SplitExtension();
  // The extension code's characters, in reading order up to the first 0.
  static void AppendExtensionCode(FourCharCode code, VString* out);

  int32_t state_ = 0;
  VUniString path_;
  VString* extensionText_ = nullptr;

 private:
  void ResolveState();
  bool IsAbsolutePath() const;
};
