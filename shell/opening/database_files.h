// The files behind the open-database dialog's choices: a structure's data
// file and code kind, the folder and name of a new database, and the
// template a new database may be copied from.
//
// Paths are full Windows paths in the Mac set, as the dialog and the recent
// list hold them ("C:\Bases\Stock.QZB").
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

constexpr ResType kNewStructureType = FourCC("BAS5");
constexpr ResType kOtherStructureType = FourCC("BASN");
constexpr ResType kNewDataFileType = FourCC("DAT5");
constexpr ResType kDatabaseCreator = FourCC("QZ06");
constexpr ResType kDataPathType = FourCC("STR ");
constexpr int16_t kDataPathId = 13000;
// Strings of the dialog: 15 and 16 around a missing structure's path, 18
// the template structure's file name.
constexpr int16_t kOpenDialogStrings = 1091;
constexpr int16_t kTemplateNameItem = 18;
// A structure's name is cut to this many characters (its extension aside).
constexpr int32_t kStructureNameLimit = 26;
constexpr int32_t kDatabaseFolderAttempts = 100;

// Code kinds of a structure: 0 interpreted only, 1 compiled only, 2 both,
// 3 no such file.
constexpr int16_t kCodeKindMissing = 3;

// A path ending with ".QZB" (any case) loses it; then ".QZD" is appended.
void DataPathFromStructurePath(std::string* path);

bool PathExists(const std::string& path);
// The folder of a path, up to and including its last backslash.
std::string FolderOfPath(const std::string& path);
std::string NameOfPath(const std::string& path);

// The code kind and default open mode ('QZQZ' 4) of a structure file; kind
// 3 and mode 0 when it does not exist.
void StructureCodeKindOfFile(const std::string& path, int16_t* kind, int32_t* openMode);
// The data file a structure names ('STR ' 13000), empty when it names none
// or cannot be opened.
std::string StructureDataPath(const std::string& structurePath);
// The data file of a structure: its 'STR ' 13000, else (when the file
// exists or the kind is not 3) the structure's path turned into a data path.
void ReadStructureFacts(const std::string& path, std::string* dataPath, int16_t* kind, int32_t* openMode);
// Replaces the structure's 'STR ' 13000 with the path and updates the file;
// the layer's error, 0 when done.
OSErr WriteStructureDataPath(const std::string& structurePath, const std::string& dataPath);

// The new structure's path with its name (extension aside) cut to 26.
std::string LimitStructureName(const std::string& path);
// A new folder beside the file, named as the file (extension aside) and,
// when that folder exists, followed by 1, 2 ... 99; the file's path inside
// it, or empty when no folder could be made.
std::string CreateDatabaseFolder(const std::string& path);

// "Templates" in the extensions folder, and the template structure in it.
std::string TemplateStructurePath();
bool TemplatesAvailable();
// Copies the template structure and its ".RSR" companion to the new
// structure's path; failures are not reported.
void CopyTemplateStructure(const std::string& path);
