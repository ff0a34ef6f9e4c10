// File specifications: a volume, a folder id and a name, the way the Mac-style
// calls name files. The name is a length-prefixed text of at most 63 bytes in
// the Mac character set; a specification may name a file that does not exist.
//
// Folder ids: the root of every volume is 2 (and 1 stands for "the parent of
// the root", which is the root itself here). Any other folder gets an id the
// first time it is seen, kept in a table of id <-> Windows path for the run of
// the process; an id whose folder has gone away resolves to -120.
//
// Volume 0 with folder 0 is the default folder; a working-directory number
// (from OpenWorkingDirectory) stands for its volume and folder together.
// SetDefaultVolume also makes that folder the layer's current folder, so
// Windows-style relative names resolve in the same place.
#pragma once

#include <string>

#include "platform/base/types.h"

constexpr int32_t kRootParentFolderId = 1;
constexpr int32_t kRootFolderId = 2;

struct FileSpec {
  int16_t volume;
  int32_t folderId;
  Str63 name;  // Mac character set
};

// The full Windows path of a volume, a folder id and a name already converted
// to the Windows set ("C:\Data\Base.QZB"); an empty name gives the folder's
// path with a final backslash. Existing names take their case on disk.
// Errors (the path is then empty): -35 bad volume, -120 unknown folder or one
// that no longer exists, -37 a name longer than 63 or holding a separator.
OSErr FullPathFromSpec(int16_t volume, int32_t folderId, ConstStringPtr ansiName,
                       std::string* path);

// The file specification of a Windows path (Windows set, zero-terminated). A file
// that does not exist yet is filled all the same and gives -43; a path whose
// folder does not exist gives -120 with the volume filled and folder id 0.
// A drive root gives folder 1 and the drive letter as name. Other errors:
// -35 bad drive, -37 bad name (also a last name longer than 63 bytes).
OSErr SpecFromNativePath(const char* path, FileSpec* spec);
// The same call under the name the framework's file class uses.
inline OSErr PathToFileSpec(const char* path, FileSpec* spec) {
  return SpecFromNativePath(path, spec);
}

// A specification from a volume, a folder and a name in the Mac set. A name
// that holds a backslash or starts with a drive ("C:") is a path: absolute
// with a drive or a leading backslash, else relative to the folder. Volume 0
// with folder 0 is the default folder. Errors as SpecFromNativePath.
OSErr MakeFileSpec(int16_t volume, int32_t folderId, ConstStringPtr name, FileSpec* spec);

// The file beside `of` whose name is of's name followed by `suffix` (a data
// file's journal, its page seals, a kept copy): false, `out` untouched, when
// the name would pass 63 characters.
bool FileSpecWithSuffix(const FileSpec& of, const char* suffix, FileSpec* out);

// The default volume: a working-directory number for the layer's current
// folder. SetDefaultVolume takes a drive's volume number (its root) or a
// working-directory number; -35 for anything else.
OSErr GetDefaultVolume(int16_t* volume);
OSErr SetDefaultVolume(int16_t volume);
// A working-directory number for a folder; the same folder always gets the
// same number. -35 bad volume, -120 unknown folder.
OSErr OpenWorkingDirectory(int16_t volume, int32_t folderId, int16_t* workingDirectory);

// Inside the file module: the POSIX path a specification names (the file need
// not exist; its folder must). Errors as FullPathFromSpec.
OSErr NativePathOfSpec(const FileSpec* spec, std::string* posixPath);
// The id of an existing folder given by its POSIX path (registering it), 0
// when no drive holds it.
int32_t FolderIdOfNativePath(const std::string& posixFolder);
// Forgets every folder id and working directory (tests).
void ResetFileSpecs();
