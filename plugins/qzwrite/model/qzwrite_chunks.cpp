/*
 * Reads record tags, converts lengths between pixels and twips, and stores a document's parts as
 * chunks named by type and id. The collection wraps a framework object laid over a memory block:
 * its methods find, copy, add and name chunks through that object, and WriteBlock has the result
 * written into the block. Chunk data is locked while its bytes are copied, and its handle is
 * released afterwards.
 */
#include "plugins/qzwrite/model/qzwrite_chunks.h"

#include <cstring>

#include "framework/core/strings/vuni_string.h"
#include "framework/framework.h"

bool ReadQZWriteTag(VStream* stream, uint32_t tag) {
  const uint32_t read = uint32_t(stream->ReadLong());
  if (stream->GetError() != 0) return false;
  if (read == tag) return true;
  if (read != QZWriteSwap32(tag)) return false;
  int16_t source = 0, target = 0;
  stream->GetByteOrders(&source, &target);
  // Flips the source order alone and keeps the target's, so the fields after the tag are read the
  // right way round. A tag 0x41424344 stored the other way arrives as 0x44434241.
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

// The 64-bit product keeps large lengths from overflowing before the division. Truncation makes a
// round trip lossy: at 96 dots per inch, 100 twips give 6 pixels, and those give 90 twips.
int32_t QZWriteTwipsToPixels(int32_t twips) {
  return int32_t(int64_t(twips) * QZWriteResolution() / 1440);
}

namespace {

void QZWriteChunkNameToString(const std::u16string& name, VUniString* text) {
  std::u16string terminated = name;
  text->SetUniCString(terminated.c_str());
}

}  // namespace

QZWriteChunkCollection::QZWriteChunkCollection() {
  block_ = gMemoryMgr != nullptr ? gMemoryMgr->NewEmptyHandle() : nullptr;
  file_ = new VChunkCollection(block_, true, true);
}

QZWriteChunkCollection::QZWriteChunkCollection(Handle block) : block_(block) {
  if (block_ == nullptr && gMemoryMgr != nullptr) block_ = gMemoryMgr->NewEmptyHandle();
  file_ = new VChunkCollection(block_, false, true);
}

QZWriteChunkCollection::~QZWriteChunkCollection() {
  // The collection goes first: it may still write into its block.
  delete file_;
  if (block_ != nullptr && gMemoryMgr != nullptr) gMemoryMgr->DisposeHandle(block_);
}

bool QZWriteChunkCollection::IsOpen() const { return file_ != nullptr && file_->IsOpen(); }

bool QZWriteChunkCollection::HasChunk(uint32_t type, int16_t id) const {
  return file_ != nullptr && file_->HasResource(type, id);
}

bool QZWriteChunkCollection::PutChunk(uint32_t type, int16_t id, const uint8_t* bytes, int32_t size) {
  if (!IsOpen() || size < 0 || (size > 0 && bytes == nullptr) || gMemoryMgr == nullptr) return false;
  // Adding may draw another id than the one asked for, so success means getting exactly this id
  // back.
  if (!file_->HasResource(type, id)) return AddNamedChunk(type, id, {}, bytes, size) == id;
  Handle data = file_->GetResource(type, id, nullptr);
  if (data == nullptr) return false;
  // Resized before locking, so the address copied to belongs to the data at its new size. The
  // handle is released whether or not this works.
  bool put = file_->SetResourceSize(data, size);
  if (put && size > 0) {
    std::memcpy(file_->LockResourceData(data), bytes, size_t(size));
    file_->UnlockResourceData(data);
  }
  if (put) file_->WriteResourceNow(data);
  file_->ReleaseResourceHandle(data);
  return put;
}

// The caller gets a copy of its own, so the collection's handle can be released here.
Handle QZWriteChunkCollection::GetChunk(uint32_t type, int16_t id) {
  if (!IsOpen() || gMemoryMgr == nullptr) return nullptr;
  Handle data = file_->GetResource(type, id, nullptr);
  if (data == nullptr) return nullptr;
  const int32_t size = file_->GetResourceSize(data);
  Handle copy = gMemoryMgr->NewHandleFromBytes(file_->LockResourceData(data), size);
  file_->UnlockResourceData(data);
  file_->ReleaseResourceHandle(data);
  return copy;
}

int16_t QZWriteChunkCollection::AddNamedChunk(uint32_t type, int16_t id, const std::u16string& name,
                                              const uint8_t* bytes, int32_t size) {
  if (!IsOpen()) return -1;
  VUniString text;
  QZWriteChunkNameToString(name, &text);
  return file_->AddResource(type, id, &text, bytes, size);
}

int16_t QZWriteChunkCollection::AddChunk(uint32_t type, const uint8_t* bytes, int32_t size) {
  return AddNamedChunk(type, -1, {}, bytes, size);
}

bool QZWriteChunkCollection::RemoveChunk(uint32_t type, int16_t id) {
  return IsOpen() && file_->RemoveResource(type, id);
}

bool QZWriteChunkCollection::SetChunkName(uint32_t type, int16_t id, const std::u16string& name) {
  if (!HasChunk(type, id)) return false;
  VUniString text;
  QZWriteChunkNameToString(name, &text);
  file_->SetResourceName(type, id, &text);
  return true;
}

std::u16string QZWriteChunkCollection::GetChunkName(uint32_t type, int16_t id) const {
  if (!HasChunk(type, id)) return {};
  VUniString text;
  file_->GetResourceNameById(&text, type, id);
  // One character more than the length is offered, then the name is cut to the count GetUniChars
  // reports; a negative count gives an empty name.
  std::u16string name(size_t(text.GetLength()) + 1, u'\0');
  const int32_t count = text.GetUniChars(name.data(), 0, int32_t(name.size()));
  name.resize(size_t(count > 0 ? count : 0));
  return name;
}

std::vector<int16_t> QZWriteChunkCollection::ChunkIds(uint32_t type) const {
  std::vector<int16_t> ids;
  if (!IsOpen()) return ids;
  const int16_t count = file_->CountResources(type);
  // The framework's index of a type's chunks starts at 1, so the count itself is still a valid
  // index.
  for (int16_t k = 1; k <= count; ++k) ids.push_back(file_->GetIndexedResourceId(type, k));
  return ids;
}

int32_t QZWriteChunkCollection::CountChunks(uint32_t type) const { return IsOpen() ? file_->CountResources(type) : 0; }

bool QZWriteChunkCollection::WriteBlock() { return IsOpen() && file_->Update() == 0; }
