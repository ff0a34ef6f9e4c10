// What the word processor's stored records share: four-character
// tags and versions, the byte-order switch on a reversed tag, and the screen
// resolution lengths are kept at in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/io/vhandle_res_file.h"
#include "platform/base/types.h"

class VStream;

// Where a document keeps its stored parts: chunks named by a type and an id.
// The document's own collection below is one.
class QZWriteChunkStore {
 public:
  virtual ~QZWriteChunkStore() = default;
  // Stores the bytes as the chunk of that type and id, replacing one already
  // there; false when it cannot.
  virtual bool PutChunk(uint32_t type, int16_t id, const uint8_t* bytes, int32_t size) = 0;
  // A new handle holding the chunk's bytes, which the caller disposes; null
  // when there is no such chunk or no memory for it.
  virtual Handle GetChunk(uint32_t type, int16_t id) = 0;
  // Stores the bytes as a new chunk of the type under an id the collection
  // chooses (the lowest one from 1 the type does not use); -1 when it
  // cannot.
  virtual int16_t AddChunk(uint32_t type, const uint8_t* bytes, int32_t size) = 0;
  // False when there is no such chunk.
  virtual bool RemoveChunk(uint32_t type, int16_t id) = 0;
};

// The document's collection: the framework's typed-chunk collection over a
// block this object owns. Add never replaces (a used id or -1 draws a free
// one from 1 to 32000); PutChunk is the replace-or-add of the chunk writers.
class QZWriteChunkCollection : public QZWriteChunkStore {
 public:
  // A new, empty collection.
  QZWriteChunkCollection();
  // Over a stored block, which the collection takes (null: empty).
  explicit QZWriteChunkCollection(Handle block);
  ~QZWriteChunkCollection() override;
  QZWriteChunkCollection(const QZWriteChunkCollection&) = delete;
  QZWriteChunkCollection& operator=(const QZWriteChunkCollection&) = delete;

  bool PutChunk(uint32_t type, int16_t id, const uint8_t* bytes, int32_t size) override;
  Handle GetChunk(uint32_t type, int16_t id) override;
  int16_t AddChunk(uint32_t type, const uint8_t* bytes, int32_t size) override;
  bool RemoveChunk(uint32_t type, int16_t id) override;
  // Adds under the id asked for (or a drawn one); the id used or -1.
  int16_t AddNamedChunk(uint32_t type, int16_t id, const std::u16string& name, const uint8_t* bytes,
                        int32_t size);
  bool HasChunk(uint32_t type, int16_t id) const;
  bool SetChunkName(uint32_t type, int16_t id, const std::u16string& name);
  std::u16string GetChunkName(uint32_t type, int16_t id) const;
  // Ascending.
  std::vector<int16_t> ChunkIds(uint32_t type) const;
  int32_t CountChunks(uint32_t type) const;
  // The collection written into its block: false when the block cannot
  // grow or the collection is not open. The block stays the collection's.
  bool WriteBlock();
  Handle GetBlock() const { return block_; }
  bool IsOpen() const;
  // The framework object itself.
  VChunkCollection* Collection() const { return file_; }

 private:
  Handle block_ = nullptr;
  VChunkCollection* file_ = nullptr;
};

// A four-character code as the 32-bit number it is stored as.
constexpr uint32_t QZWriteTag(const char (&text)[5]) {
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
         (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

constexpr uint32_t QZWriteSwap32(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

// Reads a record's tag: true when it is `tag`, also when it arrives with its
// bytes reversed, in which case the stream reads the other byte order from
// then on. False (the stream's order unchanged) for any other tag.
bool ReadQZWriteTag(VStream* stream, uint32_t tag);

// Dots per inch of the screen that lengths in memory are counted in: the
// framework's screen when it knows one, else 96.
int32_t QZWriteResolution();
// Pixels to twips and back, truncated.
int32_t QZWritePixelsToTwips(int32_t pixels);
int32_t QZWriteTwipsToPixels(int32_t twips);
