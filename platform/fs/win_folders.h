// The Windows-style calls on files and folders by name: attributes, copy,
// move, delete, folders, folder listings, full and temporary paths, drives and
// disk space. Paths and errors as in win_files.h; further error numbers: 18 no
// more files, 145 folder not empty, 17 not the same device.
//
// Attributes: read-only is a file without its owner's write permission (and
// is honoured even by a process that could write anyway); hidden is kept in
// file_meta.h's store; folders carry 0x10; a file with nothing else is 0x80.
#pragma once

#include <cstdint>

#include "platform/fs/win_files.h"

namespace win {

constexpr uint32_t FILE_ATTRIBUTE_READONLY = 0x01;
constexpr uint32_t FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr uint32_t INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

constexpr uint32_t DRIVE_UNKNOWN = 0;
constexpr uint32_t DRIVE_NO_ROOT_DIR = 1;
constexpr uint32_t DRIVE_REMOVABLE = 2;
constexpr uint32_t DRIVE_FIXED = 3;
constexpr uint32_t DRIVE_REMOTE = 4;
constexpr uint32_t DRIVE_CDROM = 5;

struct WIN32_FILE_ATTRIBUTE_DATA {
  uint32_t fileAttributes;
  FILETIME creationTime;
  FILETIME lastAccessTime;
  FILETIME lastWriteTime;
  uint32_t fileSizeHigh;
  uint32_t fileSizeLow;
};

struct WIN32_FIND_DATAA {
  uint32_t fileAttributes;
  FILETIME creationTime;
  FILETIME lastAccessTime;
  FILETIME lastWriteTime;
  uint32_t fileSizeHigh;
  uint32_t fileSizeLow;
  char fileName[260];
  char alternateFileName[14];  // always empty here
};

uint32_t GetFileAttributesA(const char* path);
uint32_t GetFileAttributesW(const char16_t* path);
// Only the read-only and hidden bits can change.
BOOL SetFileAttributesA(const char* path, uint32_t attributes);
// `level` must be 0 (the standard information); `info` is a
// WIN32_FILE_ATTRIBUTE_DATA.
BOOL GetFileAttributesExA(const char* path, int32_t level, void* info);
BOOL GetFileAttributesExW(const char16_t* path, int32_t level, void* info);

// Copies bytes, write time, read-only state, type and creator. With
// `failIfExists` an existing destination gives 80.
BOOL CopyFileA(const char* existing, const char* newName, BOOL failIfExists);
// Moves a file or folder; an existing destination gives 183. A file moves
// across drives by copy and delete; a folder gives 17.
BOOL MoveFileA(const char* existing, const char* newName);
// MoveFileA; with MOVEFILE_REPLACE_EXISTING an existing file at the
// destination is replaced in one step (a folder there still gives 183), so
// that a reader sees either the old file or the new one, never a half.
constexpr uint32_t MOVEFILE_REPLACE_EXISTING = 1;
BOOL MoveFileExA(const char* existing, const char* newName, uint32_t flags);
// A read-only file gives 5, a file open without delete sharing 32.
BOOL DeleteFileA(const char* path);
BOOL CreateDirectoryA(const char* path, void* security);
BOOL RemoveDirectoryA(const char* path);

// Lists the entries of a folder whose names match the last part of `pattern`
// ('*' any run, '?' one character, ignoring case; "*.*" matches every name).
// A folder other than a drive root lists "." and ".." first, then its entries
// in name order. Nothing matching gives 2, a missing folder 3. The search
// handle is the caller's until FindClose.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* found);
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* found);
BOOL FindClose(HANDLE search);

// The full path of a name, relative ones taken from the current folder, "."
// and ".." resolved, the file need not exist. Answers the length written, or
// the room needed (with the terminating zero) when `bufferLength` is too
// small; 0 on failure. `filePart` (when given) points at the last name.
uint32_t GetFullPathNameA(const char* name, uint32_t bufferLength, char* buffer, char** filePart);
// Looks for `fileName` (with `extension` added when it has none) in the
// folders of `path` (separated by ';'), or in the current folder when `path`
// is null. Answers as GetFullPathNameA; 0 with 2 when not found.
uint32_t SearchPathA(const char* path, const char* fileName, const char* extension,
                     uint32_t bufferLength, char* buffer, char** filePart);
// The temporary folder with a final backslash: the system's temporary folder
// when a drive holds it, else "C:\TEMP\" (made when missing).
uint32_t GetTempPathA(uint32_t bufferLength, char* buffer);

// Drives: the root ("C:\", or null for the current drive) of a drive with a
// root folder answers its kind (SetDriveKind, volumes.h; fixed, 3, unless
// set); a drive without one, or a path that is not a root, has no root (1);
// network names are not served (1).
uint32_t GetDriveTypeA(const char* root);
// One bit per drive with a root folder, bit 0 for A.
uint32_t GetLogicalDrives();
// Space of the volume holding `root` in 512-byte sectors; cluster counts are
// capped at 0xFFFFFFFF.
BOOL GetDiskFreeSpaceA(const char* root, uint32_t* sectorsPerCluster, uint32_t* bytesPerSector,
                       uint32_t* freeClusters, uint32_t* totalClusters);
BOOL GetDiskFreeSpaceExA(const char* folder, uint64_t* freeToCaller, uint64_t* totalBytes,
                         uint64_t* totalFree);

}  // namespace win

namespace win {

// The wide listing: names in UTF-16; the pattern may carry the "\\?\"
// prefix. Same handles, order and errors as the ANSI calls.
struct WIN32_FIND_DATAW {
  uint32_t fileAttributes;
  FILETIME creationTime;
  FILETIME lastAccessTime;
  FILETIME lastWriteTime;
  uint32_t fileSizeHigh;
  uint32_t fileSizeLow;
  char16_t fileName[260];
  char16_t alternateFileName[14];  // always empty here
};

HANDLE FindFirstFileW(const char16_t* pattern, WIN32_FIND_DATAW* found);
BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* found);

}  // namespace win

namespace win {

// Symbolic links. The calls above look through a link at what it names;
// these see the link itself, so that a walk over a folder tree can keep to
// the tree.
constexpr uint32_t FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
// The attributes of the item itself: a symbolic link answers 0x400, with
// 0x10 when it names a folder; anything else as GetFileAttributesA.
uint32_t GetLinkAttributesA(const char* path);
// Makes `newName` a symbolic link holding the same target text as the link
// `existing` (never a copy of what it names). 80 when `newName` exists, 87
// when `existing` is no link.
BOOL CopySymbolicLinkA(const char* existing, const char* newName);
// Removes a symbolic link itself; 87 when the path is no link.
BOOL DeleteSymbolicLinkA(const char* path);

// Network shares are not served by this machine: every connection is
// refused with 50 (the request is not supported).
uint32_t WNetAddConnectionA(const char* remoteName, const char* password, const char* localName);

}  // namespace win
