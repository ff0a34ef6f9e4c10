// The Mac-style calls on files and folders as entries of a folder: create,
// delete, rename, make a folder, and the catalogue information of an entry
// (kind, type and creator, lengths, dates, folder ids).
//
// Names are in the Mac character set, at most 63 bytes. Common errors: -35
// bad volume, -120 no such folder, -43 no such entry, -37 bad name.
#pragma once

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

// Catalogue attribute bits.
constexpr uint8_t kCatLocked = 0x01;  // read-only
constexpr uint8_t kCatFolder = 0x10;

// Parameter block of PBGetCatInfo. Which entry: `index` 0 names it by `name`
// inside `folderId` (an empty name, or a name that is a path, as
// MakeFileSpec takes it); `index` n > 0 is the n-th entry of the folder in
// name order (past the last gives -43); a negative `index` is the folder
// `folderId` itself. With an index, the entry's name is written to `name`
// when it is not null (room for 64 bytes).
struct CatInfoBlock {
  StringPtr name;
  int16_t volume;
  int16_t index;
  int32_t folderId;        // in: the folder; out: a folder's own id
  uint8_t attributes;      // out: kCatLocked, kCatFolder
  OSType fileType;         // out: 0 for folders and files without a type
  OSType creator;
  int32_t dataLength;      // out: bytes (2147483647 when longer)
  int32_t resourceLength;  // out: always 0, files here have no second part
  uint32_t created;        // out: seconds since 1904, local time
  uint32_t modified;
  int32_t parentId;        // out: the folder holding the entry (1 for a root)
  int16_t entryCount;      // out: entries inside a folder
};
OSErr PBGetCatInfo(CatInfoBlock* block);

// Creates an empty file with a type and creator (the script code is kept for
// callers' sake and not used). -48 when the name exists.
OSErr CreateFileFromSpec(const FileSpec* spec, OSType creator, OSType type, int16_t script);
OSErr CreateFileByName(ConstStringPtr name, int16_t volume, OSType creator, OSType type);
// Deletes a file or an empty folder. -47 open or not empty, -45 locked.
OSErr DeleteFileFromSpec(const FileSpec* spec);
// Whether the file a file spec names (through links, the file they lead to) is
// open anywhere in this process; false for a missing file.
bool FileSpecInUse(const FileSpec* spec);
// Renames within the same folder. -48 the new name exists, -45 locked.
OSErr RenameFile(const FileSpec* spec, ConstStringPtr newName);
// Puts the source file in the target's place in one step, replacing a file
// there (its type and creator go with it). Both name entries of one volume;
// -45 a locked target, -48 a folder in the target's place.
OSErr ReplaceFileFromSpec(const FileSpec* source, const FileSpec* target);
// Makes a folder and answers its id. -48 when the name exists.
OSErr CreateFolder(const FileSpec* spec, int32_t* folderId);

// Aliases (shortcuts) are the file system's symbolic links. Replaces a
// file spec that names one by what the chain of links finally names
// (at most 8 links: a longer chain or a loop gives -43, as does a chain that
// ends nowhere or outside every drive); *wasAlias tells whether it did.
// Anything that is no link is left as it is.
OSErr ResolveAliasFile(FileSpec* spec, bool* wasAlias);
