// Single resources of the layer's open files (see resource_files.h).
//
// A resource is a (type, id) pair in one file, with an optional name of up to
// 255 bytes and attribute bits (resource_format.h: kResChanged, kResPreload,
// kResProtected, kResLocked, kResPurgeable). Fetching gives a layer handle
// with the resource bit set; fetching the same resource again gives the same
// handle while it stays attached. The file owns that handle: callers give it
// back with ReleaseResourceData, or take it over with DetachResource or
// RemoveResourceEntry. Data in a fetched handle are in machine order
// (resource_swap.h).
//
// "All files" searches go from the current file down the chain; the
// "FromCurrent"/"InCurrent" forms look at the current file only.
//
// Every call sets LastResourceError: -192 resource not found (also for a
// handle that is not an attached resource), -193 no current file, -194 add
// refused (read-only file, a handle already a resource, an id already used in
// the file), -196 remove refused (protected or read-only), -198 refused by an
// attribute (protected; changed data not yet written), -61 the file is
// read-only, -108 not enough memory, -199/-36 the file cannot be read.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// With 0, fetches give handles without data (HandleByteSize 0) until
// LoadResourceData; with non-zero (the default) data are read at once.
void SetResourceAutoLoad(int16_t flag);

Handle FetchResource(ResType type, int16_t id);
Handle FetchResourceFromCurrent(ResType type, int16_t id);
// Names compare ignoring the case of ASCII letters.
Handle FetchNamedResource(ResType type, ConstStringPtr name);
Handle FetchNamedResourceFromCurrent(ResType type, ConstStringPtr name);
// Index from 1, in file order down the chain.
int16_t CountResourcesOfType(ResType type);
int16_t CountResourcesOfTypeInCurrent(ResType type);
Handle FetchIndexedResource(ResType type, int16_t index);
Handle FetchIndexedResourceFromCurrent(ResType type, int16_t index);
// Distinct types; *type is 0 for an index out of range.
int16_t CountResourceTypes();
int16_t CountResourceTypesInCurrent();
void FetchIndexedType(ResType* type, int16_t index);
void FetchIndexedTypeFromCurrent(ResType* type, int16_t index);
// The lowest id from 128 up (else from 1 up) that no open file uses for the
// type; -1 when every one is taken.
int16_t UniqueResourceId(ResType type);

// Reads the data of a handle fetched without them, or whose data were purged.
void LoadResourceData(Handle resource);
// Frees the handle; the next fetch reads the data again. A resource with
// unwritten changes is kept (-198).
void ReleaseResourceData(Handle resource);
// The handle becomes the caller's plain handle; the resource stays in its
// file. Refused (-198) while the resource has unwritten changes.
void DetachResource(Handle resource);

// Any output may be null. `name` receives a length-prefixed text (256 bytes).
void GetResourceInfo(Handle resource, int16_t* id, ResType* type, StringPtr name);
// A null name keeps the current one.
void SetResourceInfo(Handle resource, int16_t id, ConstStringPtr name);
int16_t GetResourceAttributes(Handle resource);
// Sets the stored attributes; the changed bit is the layer's and is kept.
void SetResourceAttributes(Handle resource, int16_t attributes);
// Bytes the resource takes (or will take) in its file; -1 on error.
int32_t GetResourceSizeOnDisk(Handle resource);

// Adds a caller's handle (data in machine order) to the current file as a
// changed resource; the file owns the handle from now on.
void AddResourceEntry(Handle data, ResType type, int16_t id, ConstStringPtr name);
// Marks the resource's data as changed; they are written by WriteResource or
// UpdateResFile and kept in memory (never purged) until then.
void ChangedResource(Handle resource);
// Writes a changed resource's data to its file now (the map follows at the
// file's next update). Nothing for an unchanged resource.
void WriteResource(Handle resource);
// Takes the resource out of its file; the handle becomes the caller's.
void RemoveResourceEntry(Handle resource);
