// VFile: a file on disk, named by path, with a Mac-style type and creator.
// Nothing is opened by constructing one; its native handle (kept in the
// embedded VFileRef) is the file's own and is closed by Close or on
// destruction.
//
// Types: a type of 0 is looked up from the path's extension through gSystem's
// type map; a typed file shows the map's extension for its type unless it
// keeps its extension as text (keep flag, or type 0 or '????').
//
// Sizes and positions: the 32-bit answers cap at 2147483647; GetSize64 and
// the copies work with 64-bit sizes, so files past 2 GiB copy whole.
//
// Errors: the codes of file_errors.h; 0 means success.
#pragma once

#include <cstdint>

#include "framework/core/files/vfile_system_item.h"
#include "platform/fs/win_files.h"

class VFile;
class VFileStream;
class VDate;
class VHour;

// Asked whether a file opened for writing may finish closing.
class VFileCloseGuard : public VObject {
 public:
  ~VFileCloseGuard() override = default;
  virtual bool ConsentToClose(VFile* file) = 0;
};

// The platform reference of a file: its owner and native handle.
class VFileRef : public VObject {
 public:
  explicit VFileRef(VFile* owner) : owner_(owner) {}
  ~VFileRef() override;

  // Access modes 1..4 (read; write; read and write; read and write shared
  // with other writers). -2 for other modes; else 0 or the mapped error.
  OSErr Open(int32_t mode);
  // A new file (fails when one exists), read and write, others may read.
  OSErr Create();
  OSErr Close();
  bool IsOpen() const { return handle_ != nullptr; }
  win::HANDLE Native() const { return handle_; }

 private:
  VFile* owner_;
  win::HANDLE handle_ = nullptr;
};

// Which time GetDate reads.
enum class VFileDateKind : int32_t { kModification = 0, kCreation = 1, kAccess = 2 };

class VFile : public VFileSystemItem {
 public:
  VFile(const VString* path, OSType type, OSType creator, int32_t keepExtension);
  VFile(const char* ansiPath, OSType type, OSType creator, int32_t keepExtension);
  VFile(ConstStringPtr macPath, OSType type, OSType creator, int32_t keepExtension);
  VFile(const char16_t* path, OSType type, OSType creator, int32_t keepExtension);
  VFile(const VFolder* folder, const VString* name, OSType type, OSType creator,
        int32_t keepExtension);
  ~VFile() override;

  // folder + name; null when memory is out.
  static VFile* VFileInFolder(const VFolder* folder, const VString* name, OSType type,
                              OSType creator, int32_t keepExtension);

  void GetFullPath(VString* out) const override;
  bool IsFolder() const override;
  bool KeepsExtensionText() const override;

  virtual OSErr ReadAt(void* buffer, int32_t* count, int32_t position);
  // *count in: wanted; out: read. 200 when fewer bytes came.
  virtual OSErr Read(void* buffer, int32_t* count);
  virtual OSErr Write(const void* data, int32_t count);
  virtual OSErr WriteAt(const void* data, int32_t count, int32_t position);

  OSType GetType() const { return type_; }
  OSType GetCreator() const { return creator_; }

  // Mode 0 tries 4, 3, 2, 1. The second argument is not used.
  OSErr Open(int32_t mode, int32_t unused = 0);
  // With strict, a file that is not open gives 201.
  OSErr Close(bool strict);
  OSErr Flush();
  OSErr Delete();
  // Leaves the file open for reading and writing (state 6).
  OSErr Create(bool replace);
  // A new file holding an empty resource map (288 bytes).
  OSErr CreateResourceFile(bool keepOpen, bool replace);
  // The place of the next write: 213 unless the file is open for writing.
  OSErr SetPosition(int32_t position);
  // From the start of the file; 201 when it is not open.
  OSErr SetPositionFromStart(int32_t position);
  OSErr Skip(int32_t offset);
  // Skip, then the read or the write; a failed skip reads nothing and is
  // the answer.
  OSErr ReadAfterSkip(void* buffer, int32_t* count, int32_t offset);
  OSErr WriteAfterSkip(const void* data, int32_t count, int32_t offset);
  // -1 when not open.
  int32_t GetPosition();
  OSErr SetSize(int32_t length);
  // -1 for a missing file.
  int32_t GetSize();
  int64_t GetSize64();
  OSErr AttachStream(VFileStream* stream);
  VFileStream* GetStream() const { return stream_; }
  // The owner is told when a writing close ends (it may refuse: 215). The
  // previous owner is not released.
  void SetOwner(VFileCloseGuard* guard, bool owns);
  // Moves the file within its folder.
  OSErr Rename(const VString* newName);
  // Moves the closed file to the target's path: 0, -1 when the move fails,
  // 217 while the file is open.
  OSErr MoveTo(const VFileSystemItem* target);
  // The system's flag for the file's type: false for '????' and for types
  // the type map does not list.
  bool HasTypeFlag() const;

  OSErr CopyTo(VFile* destination, bool replace, bool intoExisting);
  // The destination takes this file's type and creator.
  OSErr CopyToPath(const VString* path, bool replace, bool intoExisting);
  OSErr CopyFrom(VFile* source, bool replace);

  // Last write as a Windows file time (100 ns since 1601, UTC); 0 when the
  // file cannot be opened.
  uint64_t GetWriteTime();
  // Date and time in universal time; cleared (0/0/0, 0:00:00) on failure.
  void GetDate(VDate* date, VHour* time, VFileDateKind kind = VFileDateKind::kModification);
  OSErr GetVolumeInfo(int32_t* directoryId, int16_t* volume);
  OSErr GetFreeSpace(uint64_t* bytes);

  // Shell links (files with the extension LNK; here, symbolic links).
  bool IsShellLink();
  // A new item for the link's final target (a chain of links is followed),
  // null when this file or the target is missing; a copy of this file when
  // the link cannot be read. The caller owns it.
  VFileSystemItem* ResolveLink();
  // Makes this missing file a link to the target: 0, -1, or 217 when a file
  // is already here.
  OSErr MakeLinkTo(VFileSystemItem* target);
  // Draws a 'PICT' file into the current port within the frame (through
  // QuickTime: false without it).
  bool DrawAsPicture(const Rect* frame, bool progress);

 protected:
  FourCharCode TypeExtension() const override;

 private:
  void Init(OSType type, OSType creator, int32_t keepExtension);
  OSErr WriteMacInfo(bool* written);
  OSErr CopyBetween(VFile* source, VFile* destination);
  // Both name one file (paths compared ignoring case, as the disk does).
  bool SamePath(VFile* other) const;
  bool IsOpen() const { return state_ >= 4; }
  bool CanWrite() const { return state_ > 4; }

  OSType type_ = 0;
  OSType creator_ = 0;
  VFileCloseGuard* guard_ = nullptr;
  VFileStream* stream_ = nullptr;
  uint8_t ownsGuard_ = 0;
  int32_t keepExtension_ = 0;
  VFileRef ref_{this};

  friend class VFileRef;
};
