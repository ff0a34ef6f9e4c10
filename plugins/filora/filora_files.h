// Filora's operations on files and folders: file information, file types
// mapped to name extensions, dates, attributes, the resource companion of a
// file, copying, moving, renaming, deleting and listing folders.
//
// Paths are Windows paths in the Windows character set; a folder is written
// with a final backslash in every result. Errors are 16-bit codes: 0, a
// positive system error (the last error of a failed file call), or -43 no
// such item, -50 no extension known for a type, -51 not a folder or no such
// item, -108 out of memory, or the layer's error for a path it cannot name.
//
// Symbolic links are items of their own: a tree copy copies a link as a
// link, and sizes, listings and deletion never look through one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/memory/tagged_value.h"
#include "foundation/text/date_rec.h"
#include "platform/base/types.h"
#include "platform/fs/catalog.h"
#include "plugins/filora/filora_host.h"

namespace filora {

// What fileInfo gathers for one item.
struct FileInfo {
  uint8_t folder = 0;
  uint8_t hidden = 0;
  uint8_t readOnly = 0;
  uint8_t link = 0;
  OSType type = 0;
  int32_t dataLogical = 0;
  int32_t dataPhysical = 0;
  int32_t resourceLogical = 0;
  int32_t resourcePhysical = 0;
  int32_t itemCount = 0;
};
OSErr GetFileInfo(const std::string& path, FileInfo* info);
// The layer's file specification of a path and the catalogue information of
// the item it names (the name in `spec`); 0 or the layer's error.
OSErr CatalogOf(const std::string& path, FileSpec* spec, CatInfoBlock* cat);

// The companion file that holds a file's resource part: "base.qzd" has
// "base.qzr", "x.rsr" none (empty), "a.b" "a.rsr", "archive.backup"
// "archive.backup.rsr". The companion counts only when it exists.
std::string CompanionPath(const std::string& path);
bool ExistingCompanion(const std::string& path, std::string* companion);

// The extension (3 characters) and description of a file type from the
// plug-in's 'ExtW' resources; false when none maps the type.
bool ExtensionOfType(OSType type, std::string* extension, std::string* description);
// The type of the first four characters of a string (0 when shorter).
OSType TypeOfString(ConstStringPtr text);
// Renames the file to the extension of the type; on success the path text
// receives the new path.
int16_t ChangeExtensionByType(TextRecord* path, OSType type);
// The item's 4-character type (as the catalogue gives it); false on an error.
bool FileTypeOf(const std::string& path, OSType* type);

// Dates: kind 1 creation, 2 last write. Seconds as the layer counts them,
// in local time; false when the file cannot be opened or read.
constexpr int32_t kCreationTime = 1;
constexpr int32_t kWriteTime = 2;
bool GetFileSeconds(const std::string& path, int32_t kind, uint32_t* seconds);
int16_t SetFileSeconds(const std::string& path, int32_t kind, const DateRec& date, int32_t timeOfDay);
DateRec DateOfSeconds(uint32_t seconds);
int32_t TimeOfDayOfSeconds(uint32_t seconds);

// Attributes: 0, -43 no such item, or the system's error.
OSErr SetAttribute(const std::string& path, uint32_t attribute, bool on);
// The item's attributes, or -43 / the system's error in *error.
bool ItemAttributes(const std::string& path, uint32_t* attributes, int16_t* error);

int16_t CopyFileItem(const std::string& source, const std::string& target, bool withCompanion);
// Copies a file or a whole folder tree into the folder keeping its name. A
// target inside the source tree is refused with 87 and nothing is made.
int16_t CopyInto(const std::string& source, const std::string& folder, bool withCompanion);
int16_t MoveInto(const std::string& source, const std::string& folder, bool withCompanion);
int16_t RenameItem(const std::string& path, const std::string& newName, bool withCompanion);
int16_t DeleteItem(const std::string& path, bool withCompanion);
int16_t CreateFolderItem(const std::string& path);

// Path parts: the folder (with its backslash) and the last name (with a
// backslash when it names a folder); the given text when it cannot be
// resolved.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// Listing: the names of a folder's items in search order, without names
// starting with "." (folders end with a backslash). -51 for a path that is
// no folder, or the search's error.
OSErr ListItems(const std::string& folder, std::vector<std::string>* names);
// The folder path with a final backslash.
std::string FolderPath(const std::string& folder);
// Command 38: fills a text-array variable by name.
int16_t ListToVariable(const std::string& folder, ConstStringPtr variable);
// Command 39: resizes the array (and fills a text array).
int16_t ListToArray(const std::string& folder, TaggedValue* array);
// Command 41: the full path of item n (0 and 1 the first), or the folder's
// own path when there is none.
std::string ItemPath(const std::string& folder, int32_t index);

// Fills a text array with an empty element 0 and the texts (already in the
// program's set) in elements 1 to n; the old elements are released. -108
// when memory runs out.
OSErr FillTextArray(TaggedValue* array, const std::vector<std::string>& texts);
// Empties an array value and resizes it to `count` elements of its kind.
OSErr ResizeArray(TaggedValue* array, int32_t count);

}  // namespace filora
