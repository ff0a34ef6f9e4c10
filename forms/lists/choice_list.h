// Choice lists: the named lists of values a designer defines once ('List'
// resources of the structure file, the program's own 'ENQZ' lists in the
// same format) and their directory 'LEQZ' 0. In memory a list is an HList.
//
// Byte layouts (every number big-endian):
// - 'LEQZ' 0: count n (u16), change counter (u32), n entries of 34 bytes: a
//   32-byte name field (a PString of at most 31 characters) and the 'List'
//   id (u16). Entries are numbered 1 to n; a count beyond the bytes is cut to
//   the entries that are there.
// - 'List': a 44-byte header (32-byte name field written empty,
//   expandPictureBase u32, 255, editAllowed u8, minRowHeight u16, 0 u32),
//   then the items of the top level and an end marker 0 (u16). An item is
//   marker 1 (u16), a 50-byte record (pictureRef u32, reference u32, style,
//   enterable, a 36-byte text field holding texts of up to 31 characters,
//   sub-list flag, long-text flag, 0 u16), the text as a PString when the
//   long-text flag is set, and its sub-list's items with their own end marker
//   when the sub-list flag is set.
//
// Reading trusts nothing: every marker, record and text is checked against
// the stream, levels are walked with a stack of our own, and a damaged list
// builds no items at all (the error is answered). Saving builds the complete
// new bytes before the old resource is touched, so a failed save leaves the
// old list readable.
#pragma once

#include <cstdint>

#include "forms/lists/hlist.h"
#include "foundation/memory/list_records.h"
#include "foundation/memory/mem_stream.h"
#include "platform/base/types.h"

constexpr ResType kChoiceListType = FourCC("List");
constexpr ResType kEnumerationListType = FourCC("ENQZ");
constexpr ResType kChoiceListDirectoryType = FourCC("LEQZ");
constexpr int16_t kChoiceListDirectoryId = 0;
constexpr int32_t kChoiceListEntryBytes = 34;
constexpr int32_t kChoiceListDirectoryHead = 6;
// A marker other than 0 or 1, a record text longer than its field, or an
// item tree that leads back into itself.
constexpr OSErr kChoiceListDamaged = -50;

// The directory of the open structure ('LEQZ' 0) as last fetched; null
// while no structure is open or it has none. The handle is the map's.
extern Handle ChoiceListDirectory;
// Fetches the directory from the structure file, creating an empty one
// (count 0, counter 0) when asked and there is none. Null on failure or
// without an open structure.
Handle LoadChoiceListDirectory(bool create);
// Drops the global (the structure closed; the map frees the handle).
void ForgetChoiceListDirectory();

// Names are PStrings of at most 31 characters compared with NameCompare.
int16_t ChoiceListIndexByName(ConstStringPtr name);  // 1-based, 0 when absent
int16_t ChoiceListIdByName(ConstStringPtr name);     // -1 when absent
int16_t ChoiceListIndexById(int16_t id);             // 0 when absent
// Empty when the index has no entry.
void ChoiceListNameAt(StringPtr name, int16_t index);

// With a non-empty name the id comes from the directory (null and id 0 when
// the name is unknown); with an empty name the resource is fetched by id and
// the name filled from the directory. *purgeable is always 0.
Handle GetChoiceListResource(StringPtr name, int16_t* id, uint8_t* purgeable);

// Appends a directory entry for the handle, which becomes the resource. Id 0,
// -1 or an id the type already has is replaced by a fresh one. While
// EngineError is set only the directory is resized.
void AddChoiceList(Handle list, ConstStringPtr name, int16_t* id, int16_t* index);
void AddEnumerationList(Handle list, ConstStringPtr name, int16_t* id, int16_t* index);

// Clears the list and rebuilds it from 'List' id. Answers RFError when the
// resource is missing, else the stream's error (0 on success); on an error
// the list is left empty.
OSErr HListLoadChoiceList(int16_t id, HList* list, bool takeEditable);
// Reads the items of one level and all below it into `list`'s blocks (not
// linked into the list). Null with *error set on a damaged stream: nothing
// read is kept.
Handle ReadChoiceListItems(HList* list, MemStream* stream, Handle* lastItem, OSErr* error);
// Writes the chain from firstItem with its sub-lists and every end marker.
OSErr WriteChoiceListItems(MemStream* stream, Handle firstItem);
// The same codec under the names the hierarchical-list commands use.
inline Handle ReadHListItems(HList* list, MemStream* stream, Handle* lastItem, OSErr* error) {
  return ReadChoiceListItems(list, stream, lastItem, error);
}
inline OSErr WriteHListItems(MemStream* stream, Handle firstItem) { return WriteChoiceListItems(stream, firstItem); }

// Writes the list as 'List' id of the structure file (replacing the old one
// only once the new bytes are complete), writes the map, flushes the database
// files and tells every other connection group (kind 1: 'List', id, the
// structure file's reference number).
OSErr SaveChoiceList(int16_t id, HList* list);
