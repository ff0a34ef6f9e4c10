// Single resources of the open resource files: getting them into memory,
// adding, changing and removing them, their attributes, the per-process holds
// and the listings the host and the request handlers pass on.
//
// Lookups search from the current file (the default file when none is
// current) down to file 1, stopping after the current file while the one-file
// switch is set; within a file the last block of the type and its entries
// from the last. Protected resources are found only when hidden ones are
// asked for. A resource's data handle belongs to the map from the get or add
// that attaches it until it is detached or removed (the caller keeps it) or
// the file closes. Changes reach the file with the next RFUpdateFile.
//
// RFError after each call: 0, -3 (handle in no map; absent for removal by
// id), -5 (not found), -6 (no file to add to), -108, or a read error.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

// Getting.
Handle RFGetResource(ResType type, int16_t id, bool includeHidden);
Handle RFGetResourceQuiet(ResType type, int16_t id);
Handle RFGetIndResource(ResType type, int16_t index, int16_t unused);
Handle RFFindLoadedResource(ResType type, int16_t id);
// A new handle of the data as stored (a protected resource stays scrambled and
// is therefore not converted), not attached to the map.
Handle RFReadResourceCopy(ResType type, int16_t id, uint32_t* timeStamp);
Handle RFGetResourceHeld(ResType type, int16_t id, bool* heldByOther, bool includeHidden);

// Changing.
OSErr RFChangedResource(Handle resource);
OSErr RFAddResource(Handle resource, ResType type, int16_t id);
OSErr RFAddResourceVariant(Handle resource, ResType type, int16_t id);
OSErr RFRemoveResource(Handle resource);
OSErr RFRemoveResourceByID(ResType type, int16_t id, bool includeHidden);
void RFLockResource(Handle resource);
void RFUnlockResource(Handle resource);
void RFMakePurgeable(Handle resource);
void RFMakeNonPurgeable(Handle resource);
// The entry forgets its handle. Changes not yet written are written first, so
// that the map never names space that holds nothing; when that write fails
// the resource stays attached and the error is answered.
OSErr RFDetachResource(Handle resource);
int16_t RFSetResLoad(int16_t load);

// Queries.
void RFGetResInfo(Handle resource, int16_t* id, ResType* type);
int16_t RFWasPurgeable(Handle resource);
uint32_t RFGetStamp(Handle resource);
uint32_t RFGetStampByID(ResType type, int16_t id, bool includeHidden);
int16_t RFGetIndProtected(ResType type, int16_t index, int16_t* id);
int16_t RFCountTypes();
ResType RFGetIndType(int16_t index);
int16_t RFCountResources(ResType type, int16_t unused);
Handle RFResourceIDs(ResType type, int16_t* count);
Handle RFResourceTypes();
int32_t RFResourceSize(ResType type, int16_t id);
int16_t RFUniqueID(ResType type);
int16_t RFResourceHolder(ResType type, int16_t id);

// Holds of the running process (res_neighbours.h).
void RFReleaseHold(ResType type, int16_t id);
void RFReleaseHoldByHandle(Handle resource);
void RFReleaseProcessHolds(int16_t process);

// Inside the manager: where an entry lives.
struct ResLocation {
  int16_t file;    // 1-based index
  Handle block;
  int16_t entry;   // 0-based
};
bool RFFindHandle(Handle resource, ResLocation* where);
// The attributes of a resource's map entry that belong to the resource (not
// the process that holds it); 0 for a handle that is no loaded resource.
uint16_t RFEntryAttributes(Handle resource);
// One entry of an open file's map.
struct ResMapItem {
  ResType type;
  int16_t id;
  uint16_t attributes;  // as in the map, the holder's bits included
  uint32_t timeStamp;
};
// The entries of the open file with the reference number, in map order;
// none for a number no open file has.
std::vector<ResMapItem> RFMapItems(int16_t refNum);
// Gives a resource's map entry the protection and the time stamp of the
// entry it was copied from; false for a handle that is no loaded resource.
bool RFTakeEntryMarks(Handle resource, const ResMapItem& source);
// Whether (type, id) is in a file of the search order; reads nothing.
bool RFResourceExists(ResType type, int16_t id, bool includeHidden);
// Writes one entry's data now (res_update.cpp).
OSErr RFWriteEntryData(int16_t index, ResType type, int16_t entry, Handle block);
