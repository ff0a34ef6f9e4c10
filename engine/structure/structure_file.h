// The open structure: the structure file (a resource file of the program's
// own format) with its header 'PRQZ' 0, table names 'WNQZ' 0 (32 bytes per
// table, in table order), table definitions 'FIQZ' and form lists 'TFQZ', and
// the in-memory TableEntry of each table.
//
// Every resource handle here belongs to the resource-file manager's map and
// lives until the structure file closes. Opening checks every count, size and
// id before use: a damaged structure is refused (-10502) with nothing kept
// open, never half loaded. A subtable field names its subtable's definition by
// id; opening follows those ids (at most 32 levels, no cycles) so that a
// loaded structure's subtables are all present and well formed.
//
// Errors: the resource-file manager's codes pass through; -10502 damaged
// structure; -10507 the structure's check does not match its description
// (a byte changed outside the program: refused, never read wrong); 55564
// bad table number; -108 memory.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/resources/res_files.h"
#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

constexpr ResType kStructureType = FourCC("PRQZ");
constexpr ResType kTableNamesType = FourCC("WNQZ");
constexpr ResType kDescriptorType = FourCC("FIQZ");
constexpr ResType kFormListType = FourCC("TFQZ");
constexpr int32_t kTableNameSize = 32;
constexpr int16_t kMaxSubtableDepth = 32;
constexpr OSErr kStructureDamaged = -10502;
// The structure's check 'CKQZ' 0 (12 bytes, little-endian: u16 version 1,
// u16 resources covered, u32 CRC-32C, u32 0) does not match the resources
// that describe tables, fields, indexes and relations: 'PRQZ' 0, 'WNQZ' 0
// and every table's 'FIQZ' with its subtables' depth first, each taken as
// its type, id (u16), length (u32) and bytes. Written at every update of
// the structure file; a file without it opens and gains it at its next
// update.
constexpr ResType kStructureCheckType = FourCC("CKQZ");
constexpr OSErr kStructureCheckMismatch = -10507;
constexpr OSErr kBadTableNumber = int16_t(55564 - 65536);

// One per table of the open structure (tables numbered from 1).
struct TableEntry {
  Handle descriptor;      // the table's TableDescriptor ('FIQZ')
  Handle recordCacheMap;  // kept by the record cache; null until it is used
  int32_t recordCount;    // existing records, -1 until counted
};

// Globals of the open structure. StructureHeader is null when none is open.
extern Handle StructureHeader;
extern Handle TableNames;
extern int16_t StructureFileRefNum;
extern FileSpec StructureFileSpec;
extern FileSpec DataFileSpec;
extern std::vector<TableEntry> TableEntries;  // [0] is table 1
// The structure window's line and title heights, set for a new structure.
extern int16_t StructureLineHeight;
extern int16_t StructureTitleHeight;

// Makes a resource file current for the life of the object.
class CurrentFile {
 public:
  explicit CurrentFile(int16_t refNum) : previous_(RFCurrentFile()) { RFUseFile(refNum); }
  ~CurrentFile() {
    if (previous_ > 0) RFUseFile(previous_);
  }

 private:
  int16_t previous_;
};

// Whether a structure file's table definitions agree with its header and
// names, as an open checks them: 0, -10502 or the manager's error.
OSErr CheckStructureForms(int16_t refNum);

// Writes the default resources of a new structure into an open resource file
// ('PRQZ' 0 with no tables, 'PRQZ' 1, 'WNQZ' 0) and sets the structure
// window's line height to 13 and title height to 16. False on failure.
bool CreateStructureDefaults(int16_t refNum);
// Creates a new structure file at a specification (no file may exist there),
// writes its defaults and opens it as the structure. 0 or an error.
OSErr CreateStructureFile(const FileSpec* spec);
// Opens a structure file and loads its tables. 0 or an error; on an error no
// structure is open.
OSErr OpenStructureFile(const FileSpec* spec);
// Writes the changes and closes the structure file; forgets the tables.
OSErr CloseStructureFile();
// The check of the open structure's description, computed from the
// resources in memory, written as 'CKQZ' 0 with them (all marked changed).
// Done by every update of the structure file.
OSErr StampStructureCheck();
// The structure file that a text names, in the program's folder: as it
// stands, else with ".QZB", else with ".QZC". True with its file specification.
bool LocateNamedStructure(FileSpec* spec, ConstStringPtr text);

int16_t TableCount();
// The entry of table t, null outside 1..TableCount().
TableEntry* TableEntryOf(int16_t table);
Handle TableDescriptorOf(int16_t table);
// The definition of a subtable field's subtable, null when the field is no
// subtable field or its definition is missing.
Handle SubtableDescriptor(Handle descriptor, int16_t field);
// The table's form list ('TFQZ'), null when it has none.
Handle TableFormList(Handle descriptor);
// Table t's name as a length-prefixed text (empty for a bad number).
void TableName(int16_t table, Str255 name);

// The structure side of a new table: a form list, a definition with no
// fields, a name (the host's stem + the table number) and a header entry.
// An empty rectangle gets a default place. The new definition goes to
// *descriptor. 0 or an error (55564 when the structure holds 255 tables).
OSErr CreateTable(Handle* descriptor, const Rect& box);
// The structure side of a new subtable definition (table number 0): 0 and its
// 'FIQZ' id in *id, or an error.
OSErr CreateSubtableDescriptor(Handle* descriptor, int16_t* id);
// Writes the table definitions, names and header to the structure file
// (creating the one-byte marker 'PRQZ' 1 when missing) and marks the header
// changed. The argument is not used. 0 or the manager's error.
OSErr SaveTableDefinitions(int32_t unused);
