// VHandleResFile: typed resources kept in one memory image, the 'VRES'
// container, behind the VResFileBase interface.
//
// The image lives in a handle of the framework's memory manager, or, read
// only, in a block the caller owns. It is written in the writer's byte
// order and read in either:
//   header  magic 'VRES', version '0100', entry count (32-bit each)
//   entry   marker 0x8E8EA1A1, type, name (length byte + 31 Mac characters),
//           data length n (32-bit), id (16-bit), reserved 0 (16-bit),
//           n bytes of data, padding to a multiple of 4
// Entries are indexed at load; data is copied out only when fetched, and
// converted then from the other byte order (the user value, when set, is an
// int32_t (*)(int16_t, ResType, int32_t, Ptr) tried before SwapRsrcProc).
//
// Ownership: the image stays the caller's; only Update rewrites it (in
// machine order), and destruction calls Update for a changed, writable
// container. Fetched handles belong to the container: one fetch, one
// release; DetachResource hands one over. Removing a resource frees its
// handle.
//
// Chunk form (the third constructor argument): the image of a typed-chunk
// collection. Entries are written in ascending order of the unsigned type,
// then of the signed id, and the reserved word is carried through. Fetched
// data are handed over exactly as stored, whatever the image's byte order;
// when an image of the other order is written again, only the data of
// entries that were never fetched go through the swapping routine first.
// An image without the magic is an empty collection.
//
// Failure: an image without the magic, or whose header or entries run past
// its end, gives a container that is not valid: every operation answers
// nothing and Update answers kVResNotValid; the image is never touched. A
// read-only container answers nothing to changes. Out of memory: fetches
// and adds answer null or -1, Update answers verr::kNoMemory and leaves the
// image as it was.
#pragma once

#include <cstdint>

#include "framework/core/io/vres_file_base.h"

template <typename T>
class VChainListOf;

// Update of a container that is not valid.
constexpr int32_t kVResNotValid = 400;

class VHandleResFile : public VResFileBase {
 public:
  // With create the handle's contents are ignored: an empty, changed image.
  VHandleResFile(Handle image, bool create);
  VHandleResFile(Handle image, bool create, bool chunkForm);
  // Read-only, over byteCount bytes at the address.
  VHandleResFile(const void* block, int32_t byteCount);
  ~VHandleResFile() override;

  // GetResource's flag receives 0.
  VRES_FILE_SOURCE_OPERATIONS
  int16_t GetNamedResourceIdV(ResType type, const VString* name) override;
  int32_t GetResourceSizeOnDisk(ResType type, int16_t id) override;

  bool IsReadOnly() const { return readOnly_ != 0; }
  bool IsChanged() const { return changed_ != 0; }
  // The image was written in the other byte order (until Update).
  bool IsSwapped() const { return swapped_ != 0; }
  bool IsChunkForm() const { return chunkForm_ != 0; }
  // The version word of the image's header (carried through).
  uint32_t GetImageVersion() const { return version_; }

  struct Entry;
  struct IdNode;
  struct TypeNode;

 private:
  void Load();
  // False when the entry's bytes do not lie inside the image.
  bool LoadEntry(const uint8_t* image, int32_t size, int32_t* position);
  void Insert(Entry* entry);
  bool Remove(ResType type, int16_t id);
  // Find answers nothing on a container that is not valid; Lookup serves
  // the loading too.
  Entry* Find(ResType type, int16_t id) const;
  Entry* Lookup(ResType type, int16_t id) const;
  TypeNode* FindType(ResType type) const;
  Entry* LoadedEntryOf(Handle resource) const;
  Entry* FirstNamed(ResType type, const VString* name) const;
  // Image bytes for reading: locked handle or the block. Null when none.
  const uint8_t* LockImage(int32_t* size);
  void UnlockImage();
  // Data in the other order put into machine order.
  void ConvertData(ResType type, int32_t byteCount, void* data);
  // Into the loaded entries unless there already.
  void Hold(Entry* entry);
  void Unhold(Entry* entry);
  void FreeAll();
  bool Writable() const { return valid_ && !readOnly_; }
  template <typename F>
  void ForEachToWrite(F visit) const;

  Handle image_ = nullptr;
  const uint8_t* block_ = nullptr;
  int32_t blockSize_ = 0;
  VChainListOf<Entry*>* loaded_ = nullptr;
  uint8_t readOnly_ = 0;
  uint8_t valid_ = 0;
  uint8_t changed_ = 0;
  uint8_t swapped_ = 0;
  uint8_t chunkForm_ = 0;
  uint32_t magic_ = 0;
  uint32_t version_ = 0;
  int32_t count_ = 0;
  TypeNode* types_ = nullptr;
  int16_t typeCount_ = 0;
};

// The typed-chunk collection of stored documents: this container in its
// chunk form.
using VChunkCollection = VHandleResFile;
