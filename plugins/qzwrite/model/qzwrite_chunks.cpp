#include "plugins/qzwrite/model/qzwrite_chunks.h"

#include "framework/framework.h"

bool ReadQZWriteTag(VStream* stream, uint32_t tag) {
  const uint32_t read = uint32_t(stream->ReadLong());
  if (stream->GetError() != 0) return false;
  if (read == tag) return true;
  if (read != QZWriteSwap32(tag)) return false;
  int16_t source = 0, target = 0;
  stream->GetByteOrders(&source, &target);
  stream->SetByteOrder(source == kOrderLittle ? kOrderBig : kOrderLittle, kKeepOrder);
  return true;
}

int32_t QZWriteResolution() {
  const int32_t screen = ScreenPixelsPerInchX();
  return screen > 0 ? screen : 96;
}

int32_t QZWritePixelsToTwips(int32_t pixels) {
  return int32_t(int64_t(pixels) * 1440 / QZWriteResolution());
}

int32_t QZWriteTwipsToPixels(int32_t twips) {
  return int32_t(int64_t(twips) * QZWriteResolution() / 1440);
}

bool QZWriteMemoryChunks::PutChunk(uint32_t type, int16_t id, const uint8_t* bytes, int32_t size) {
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

int16_t QZWriteMemoryChunks::AddChunk(uint32_t type, const uint8_t* bytes, int32_t size) {
  for (int32_t id = 1; id <= 32767; ++id) {
    if (Find(type, int16_t(id)) != nullptr) continue;
    return PutChunk(type, int16_t(id), bytes, size) ? int16_t(id) : int16_t(-1);
  }
  return -1;
}

bool QZWriteMemoryChunks::RemoveChunk(uint32_t type, int16_t id) {
  for (auto it = chunks_.begin(); it != chunks_.end(); ++it) {
    if (it->type == type && it->id == id) {
      chunks_.erase(it);
      return true;
    }
  }
  return false;
}

const std::vector<uint8_t>* QZWriteMemoryChunks::Find(uint32_t type, int16_t id) const {
  for (const Chunk& chunk : chunks_)
    if (chunk.type == type && chunk.id == id) return &chunk.bytes;
  return nullptr;
}

Handle QZWriteMemoryChunks::GetChunk(uint32_t type, int16_t id) {
  const std::vector<uint8_t>* bytes = Find(type, id);
  if (bytes == nullptr || gMemoryMgr == nullptr) return nullptr;
  return gMemoryMgr->NewHandleFromBytes(bytes->data(), int32_t(bytes->size()));
}

bool QZWriteMemoryChunks::SetChunkName(uint32_t type, int16_t id, const std::u16string& name) {
  for (Chunk& chunk : chunks_) {
    if (chunk.type == type && chunk.id == id) {
      chunk.name = name;
      return true;
    }
  }
  return false;
}

std::u16string QZWriteMemoryChunks::GetChunkName(uint32_t type, int16_t id) const {
  for (const Chunk& chunk : chunks_)
    if (chunk.type == type && chunk.id == id) return chunk.name;
  return {};
}

std::vector<int16_t> QZWriteMemoryChunks::ChunkIds(uint32_t type) const {
  std::vector<int16_t> ids;
  for (const Chunk& chunk : chunks_)
    if (chunk.type == type) ids.push_back(chunk.id);
  return ids;
}
