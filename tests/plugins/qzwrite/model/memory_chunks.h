// A chunk store in plain memory for the model's tests: the chunks a writer
// put, as they are, and readers run over chunks a test lays out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/framework.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"

class QZWriteMemoryChunks : public QZWriteChunkStore {
 public:
  bool PutChunk(uint32_t type, int16_t id, const uint8_t* bytes, int32_t size) override;
  Handle GetChunk(uint32_t type, int16_t id) override;
  int16_t AddChunk(uint32_t type, const uint8_t* bytes, int32_t size) override;
  bool RemoveChunk(uint32_t type, int16_t id) override;
  // The bytes of a chunk (none: empty) and whether it is there.
  const std::vector<uint8_t>* Find(uint32_t type, int16_t id) const;
  // A chunk's name (a style sheet's, for one); false when there is no such
  // chunk.
  bool SetChunkName(uint32_t type, int16_t id, const std::u16string& name);
  std::u16string GetChunkName(uint32_t type, int16_t id) const;
  // The ids of a type's chunks in the collection's order.
  std::vector<int16_t> ChunkIds(uint32_t type) const;

 private:
  struct Chunk {
    uint32_t type;
    int16_t id;
    std::vector<uint8_t> bytes;
    std::u16string name;
  };
  std::vector<Chunk> chunks_;
};

inline bool QZWriteMemoryChunks::PutChunk(uint32_t type, int16_t id, const uint8_t* bytes, int32_t size) {
  if (size < 0 || (size > 0 && bytes == nullptr)) return false;
  std::vector<uint8_t> copy(bytes, bytes + size);
  for (Chunk& chunk : chunks_) {
    if (chunk.type == type && chunk.id == id) {
      chunk.bytes = std::move(copy);
      return true;
    }
  }
  chunks_.push_back(Chunk{type, id, std::move(copy), {}});
  return true;
}

inline int16_t QZWriteMemoryChunks::AddChunk(uint32_t type, const uint8_t* bytes, int32_t size) {
  for (int32_t id = 1; id <= 32767; ++id) {
    if (Find(type, int16_t(id)) != nullptr) continue;
    return PutChunk(type, int16_t(id), bytes, size) ? int16_t(id) : int16_t(-1);
  }
  return -1;
}

inline bool QZWriteMemoryChunks::RemoveChunk(uint32_t type, int16_t id) {
  for (auto it = chunks_.begin(); it != chunks_.end(); ++it) {
    if (it->type == type && it->id == id) {
      chunks_.erase(it);
      return true;
    }
  }
  return false;
}

inline const std::vector<uint8_t>* QZWriteMemoryChunks::Find(uint32_t type, int16_t id) const {
  for (const Chunk& chunk : chunks_)
    if (chunk.type == type && chunk.id == id) return &chunk.bytes;
  return nullptr;
}

inline Handle QZWriteMemoryChunks::GetChunk(uint32_t type, int16_t id) {
  const std::vector<uint8_t>* bytes = Find(type, id);
  if (bytes == nullptr || gMemoryMgr == nullptr) return nullptr;
  return gMemoryMgr->NewHandleFromBytes(bytes->data(), int32_t(bytes->size()));
}

inline bool QZWriteMemoryChunks::SetChunkName(uint32_t type, int16_t id, const std::u16string& name) {
  for (Chunk& chunk : chunks_) {
    if (chunk.type == type && chunk.id == id) {
      chunk.name = name;
      return true;
    }
  }
  return false;
}

inline std::u16string QZWriteMemoryChunks::GetChunkName(uint32_t type, int16_t id) const {
  for (const Chunk& chunk : chunks_)
    if (chunk.type == type && chunk.id == id) return chunk.name;
  return {};
}

inline std::vector<int16_t> QZWriteMemoryChunks::ChunkIds(uint32_t type) const {
  std::vector<int16_t> ids;
  for (const Chunk& chunk : chunks_)
    if (chunk.type == type) ids.push_back(chunk.id);
  return ids;
}
