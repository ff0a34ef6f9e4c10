// Inside the rsrc module: the open files, their entries and the chain state
// that resource_files.cpp, resources.cpp and string_lists.cpp share.
//
// The module owns every ResourceFile and ResourceEntry. An entry owns its
// handle while attached; detaching or removing gives the handle to the caller.
// Single-threaded like the rest of the layer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/rsrc/resource_swap.h"

struct ResourceFile;

struct ResourceEntry {
  ResourceFile* file = nullptr;
  ResType type = 0;
  int16_t id = 0;
  uint8_t attributes = 0;
  std::string name;
  bool onDisk = false;     // diskOffset/diskSize hold its stored bytes
  uint32_t diskOffset = 0;  // from the start of the file
  uint32_t diskSize = 0;
  Handle handle = nullptr;
  bool loaded = false;  // the handle has received its data at least once
};

struct ResourceFile {
  int16_t refNum = -1;
  std::string path;  // POSIX path; empty for an image in memory
  int fd = -1;
  const uint8_t* image = nullptr;
  uint32_t imageSize = 0;
  bool writable = false;
  bool dirty = false;  // something differs from the file's map or data area
  uint16_t mapAttributes = 0;
  uint64_t device = 0, inode = 0;
  ResourceSwapProc swapProc = nullptr;
  // Index order: entries of a type in the order they were read or added.
  std::vector<std::unique_ptr<ResourceEntry>> entries;
};

struct ResourceChain {
  std::vector<std::unique_ptr<ResourceFile>> files;  // [0] is the top (newest)
  int16_t current = -1;
  int16_t lastRefNum = 0;
  OSErr lastError = 0;
  bool autoLoad = true;
};

ResourceChain& Chain();
void SetResourceError(OSErr err);
ResourceFile* FindResourceFile(int16_t refNum);
// Files searched from the current one down (only the current one when
// `currentOnly`); empty when no file is current.
std::vector<ResourceFile*> SearchOrder(bool currentOnly);
// The entry attached to a handle, or null.
ResourceEntry* EntryOfHandle(Handle h);
// Gives the entry a handle (and data when `withData`), loading or reloading
// purged data; the resource's swap runs on what is read. Error code.
OSErr AttachHandle(ResourceEntry* e, bool withData);
// The entry's bytes in file order: from its handle when changed, else from
// the file.
OSErr StoredBytes(ResourceEntry* e, std::vector<uint8_t>* out);
// Attaches a handle to an entry (and sets its resource bit).
void BindHandle(ResourceEntry* e, Handle h);
// Writes a changed entry's data at the end of its file and points the entry
// at them; the map is rewritten by the file's next update.
OSErr AppendResourceData(ResourceEntry* e);
// Forgets the handle of an entry (the handle's resource bit is cleared; the
// handle itself is not freed).
void ForgetHandle(ResourceEntry* e);
