/*
 * Reads and writes nested chunk groups on a byte channel, keeping the open groups as a chain of
 * contexts from the innermost, context_, back to the member root_. Opening a reader or writer
 * records the channel's position as the start, and the source adapter adds it to each seek. Chunk
 * calls act on the innermost context, so groups must be closed in the reverse order of their
 * opening. Group handlers reach the object through the user pointer set in the constructor.
 */
#include "foundation/resources/iff_chunk_stream.h"

#include <new>

#include "platform/base/endian.h"

int32_t IffVStreamSource::SourceSize() {
  int32_t size = stream->GetSize();
  // Only a positive size is made relative to the start: 500 bytes with a start of 100 gives 400.
  // Zero and negative answers pass through unchanged.
  return size > 0 ? size - start : size;
}

OSErr IffVStreamSource::SourceSeek(int32_t position) {
  // The sum is tested in 64 bits because a large position added to the start could overflow 32
  // bits.
  if (int64_t(start) + position > INT32_MAX) return verr::kEndOfData;
  return stream->SetPosition(start + position);
}

OSErr IffVStreamSource::SourceRead(void* buffer, int32_t count, int32_t* got) {
  *got = count;
  OSErr err = stream->Read(buffer, got);
  // Running out of data is a short read, which the chunk reader judges.
  return err == verr::kEndOfData ? OSErr(0) : err;
}

OSErr IffVStreamSource::SourceWrite(const void* data, int32_t count) { return stream->Write(data, count); }

namespace {

// Relies on the user pointer being the `this` stored by the constructor as an IffChunkStream
// pointer.
IffChunkStream* Owner(IffContext* context) { return static_cast<IffChunkStream*>(context->client->user); }

int32_t FormHandler(IffContext* context) { return Owner(context)->HandleForm(context); }
int32_t CatHandler(IffContext* context) { return Owner(context)->HandleCat(context); }
int32_t ListHandler(IffContext* context) { return Owner(context)->HandleList(context); }
int32_t PropHandler(IffContext* context) { return Owner(context)->HandleProp(context); }

}  // namespace

IffChunkStream::IffChunkStream(VByteChannel* stream) : stream_(stream) {
  source_.stream = stream;
  handlers_ = IffHandlers{FormHandler, CatHandler, ListHandler, PropHandler, this};
}

IffChunkStream::~IffChunkStream() { DropLevels(); }

// These four versions accept a group without reading its contents.
int32_t IffChunkStream::HandleForm(IffContext* context) { return kIffOk; }
int32_t IffChunkStream::HandleCat(IffContext* context) { return kIffOk; }
int32_t IffChunkStream::HandleList(IffContext* context) { return kIffOk; }
int32_t IffChunkStream::HandleProp(IffContext* context) { return kIffOk; }

// Frees the nested contexts from the innermost outwards without closing their groups. root_ is a
// member, not a heap object, so the walk stops there.
void IffChunkStream::DropLevels() {
  while (context_ != &root_) {
    IffContext* parent = context_->parent;
    delete context_;
    context_ = parent;
  }
}

int32_t IffChunkStream::OpenReader() {
  DropLevels();
  open_ = false;
  if (stream_->GetSize() <= 0) return kIffStreamError;
  int32_t position = stream_->GetPosition();
  // A negative position counts as 0; both copies of the start must agree, since seeks use one and
  // the final resize the other.
  start_ = source_.start = position > 0 ? position : 0;
  int32_t err = IffOpenReader(&root_, &source_, &handlers_);
  open_ = err == kIffOk;
  return err;
}

int32_t IffChunkStream::ReadFile() {
  int32_t err = OpenReader();
  if (err != kIffOk) return err;
  int32_t id = IffNextChunk(&root_);
  // An end of group before the first chunk means there was nothing to read, so it is reported as
  // not being a chunk file; other negative codes pass through.
  if (id < 0) return id == kIffEndOfGroup ? kIffNotChunkFile : id;
  int32_t result;
  switch (uint32_t(id)) {
    case kIffForm: result = HandleForm(&root_); break;
    case kIffCat: result = HandleCat(&root_); break;
    case kIffList: result = HandleList(&root_); break;
    default: return kIffMalformed;
  }
  // A positive handler result becomes kIffNotChunkFile; zero and negative results are answered as
  // they are.
  return result > 0 ? kIffNotChunkFile : result;
}

int32_t IffChunkStream::NextChunk() { return IffNextChunk(context_); }
int32_t IffChunkStream::NextChunkDispatch() { return IffNextChunkDispatch(context_); }
int32_t IffChunkStream::ReadBytes(void* buffer, int32_t n) { return IffReadBytes(context_, buffer, n); }
int32_t IffChunkStream::ReadShorts(int16_t* values, int32_t count) { return IffReadShorts(context_, values, count); }
int32_t IffChunkStream::ReadLongs(int32_t* values, int32_t count) { return IffReadLongs(context_, values, count); }
int32_t IffChunkStream::Skip(int32_t n) { return IffSkip(context_, n); }

int32_t IffChunkStream::OpenGroup() {
  IffContext* child = new (std::nothrow) IffContext;
  if (child == nullptr) return kIffStreamError;
  int32_t err = IffOpenGroup(context_, child);
  // The child becomes current only after a successful open, so on failure it is freed and the
  // level stays as it was.
  if (err != kIffOk) {
    delete child;
    return err;
  }
  context_ = child;
  return kIffOk;
}

int32_t IffChunkStream::CloseGroup() {
  // The root has no parent to return to and must not be deleted, so closing at that level is
  // refused.
  if (context_ == &root_) return kIffBadCall;
  int32_t err = IffCloseGroup(context_);
  // On an error the level stays open and its context remains owned by the chain.
  if (err != kIffOk) return err;
  IffContext* parent = context_->parent;
  delete context_;
  context_ = parent;
  return kIffOk;
}

int32_t IffChunkStream::OpenWriter(int32_t bound) {
  DropLevels();
  int32_t position = stream_->GetPosition();
  start_ = source_.start = position > 0 ? position : 0;
  int32_t err = IffOpenWriter(&root_, &source_, bound);
  open_ = err == kIffOk;
  return err;
}

int32_t IffChunkStream::PutChunkHeader(int32_t id, int32_t size) { return IffPutChunkHeader(context_, id, size); }
int32_t IffChunkStream::WriteBytes(const void* data, int32_t n) { return IffWriteBytes(context_, data, n); }
int32_t IffChunkStream::PutChunkEnd() { return IffPutChunkEnd(context_); }
int32_t IffChunkStream::PutChunk(int32_t id, int32_t size, const void* data) {
  return IffPutChunk(context_, id, size, data);
}

// Makes the new group the current level, so later writes go inside it until EndGroup returns to
// the parent.
int32_t IffChunkStream::StartGroup(int32_t groupId, int32_t size, FourCharCode subtype) {
  IffContext* child = new (std::nothrow) IffContext;
  if (child == nullptr) return kIffStreamError;
  int32_t err = IffStartGroup(context_, groupId, size, subtype, child);
  if (err != kIffOk) {
    delete child;
    return err;
  }
  context_ = child;
  return kIffOk;
}

int32_t IffChunkStream::EndGroup() {
  int32_t err = CloseGroup();
  // CloseGroup has already made the parent current, so this ends the group's own chunk in the
  // parent.
  if (err == kIffOk) err = IffPutChunkEnd(context_);
  if (err != kIffOk || context_ != &root_) return err;
  // Back at the root, the channel is cut to the end of what was written, dropping older bytes
  // beyond it: start 100 and root position 58 give a length of 158.
  return stream_->Resize(start_ + root_.position) != 0 ? kIffStreamError : kIffOk;
}

int32_t IffChunkStream::WriteByte(uint8_t value) { return WriteBytes(&value, 1); }

int32_t IffChunkStream::WriteShort(int16_t value) {
  uint8_t bytes[2];
  // Stored low byte first whatever the machine's order: 0x1234 goes out as 34 12.
  StoreLE16(bytes, uint16_t(value));
  return WriteBytes(bytes, 2);
}

int32_t IffChunkStream::WriteLong(int32_t value) {
  uint8_t bytes[4];
  StoreLE32(bytes, uint32_t(value));
  return WriteBytes(bytes, 4);
}

int32_t IffChunkStream::WriteText(const void* text, int32_t byteCount, int32_t charSet) {
  if (charSet != 2) return WriteBytes(text, byteCount);
  const char16_t* units = static_cast<const char16_t*>(text);
  // Character set 2 holds 16-bit units, so 6 bytes go out as 3 values, each through WriteShort to
  // fix its byte order; other sets are written as plain bytes.
  for (int32_t i = 0; i < byteCount / 2; ++i) {
    int32_t err = WriteShort(int16_t(units[i]));
    if (err != kIffOk) return err;
  }
  return kIffOk;
}

// On success the caller owns the new block; on an error `text` is left untouched. No terminating
// zero is added, and character set 2 needs an even byte count.
int32_t IffChunkStream::ReadText(int32_t byteCount, int32_t charSet, Ptr* text) {
  if (byteCount < 0 || charSet < 0 || charSet > 2 || (charSet == 2 && (byteCount & 1) != 0)) return kIffMalformed;
  // The count is checked against the chunk before anything is allocated.
  if (context_->chunkId <= 0 || byteCount > context_->chunkSize - context_->bytesDone) return kIffPastChunk;
  Ptr block = AllocBlock(byteCount);
  if (block == nullptr) return kIffStreamError;
  int32_t err = charSet == 2 ? ReadShorts(reinterpret_cast<int16_t*>(block), byteCount / 2)
                             : ReadBytes(block, byteCount);
  if (err != kIffOk) {
    FreeBlock(block);
    return err;
  }
  *text = block;
  return kIffOk;
}
