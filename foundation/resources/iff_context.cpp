/*
 * Reads and writes nested chunks over an IffSource, with one IffContext for each open level. A
 * reader steps with IffNextChunk and takes data through IffReadBytes, on which the typed reads are
 * built; a writer puts data between IffPutChunkHeader and IffPutChunkEnd. Levels share the source
 * but keep their own positions, so a child's progress reaches its parent only when IffCloseGroup
 * copies it back. The parent context must therefore outlive the child and stay unused while the
 * child is open.
 */
#include "foundation/resources/iff_context.h"

#include "platform/base/endian.h"

namespace {

// The room a chunk's data takes with its pad: 5 gives 6, 6 stays 6.
int32_t Even(int32_t size) { return size + (size & 1); }

int32_t LoadId(const uint8_t* bytes, bool reversed) {
  return int32_t(reversed ? LoadBE32(bytes) : LoadLE32(bytes));
}

// The bytes of the current chunk not yet read or written.
int32_t ChunkLeft(const IffContext* context) { return context->chunkSize - context->bytesDone; }

// Leaves the code in chunkId, where IffNextChunk finds it and answers it again without touching
// the stream.
int32_t Fail(IffContext* context, int32_t code) {
  context->chunkId = code;
  return code;
}

// Reads exactly n bytes at the context's position.
int32_t ReadAt(IffContext* context, void* buffer, int32_t n) {
  // Seeks before each transfer because another level may have moved the shared stream. The
  // context's position advances only after a full read.
  if (context->stream->SourceSeek(context->position) != 0) return kIffMalformed;
  int32_t got = 0;
  if (context->stream->SourceRead(buffer, n, &got) != 0) return kIffStreamError;
  if (got != n) return kIffMalformed;
  context->position += n;
  return kIffOk;
}

int32_t WriteAt(IffContext* context, const void* data, int32_t n) {
  if (context->stream->SourceSeek(context->position) != 0) return kIffStreamError;
  if (context->stream->SourceWrite(data, n) != 0) return kIffStreamError;
  context->position += n;
  return kIffOk;
}

// True when n more bytes fit the level's bound.
bool FitsBound(const IffContext* context, int64_t n) {
  // kIffUnknownSize is a negative number, so it has to be ruled out before the comparison. The
  // 64-bit n keeps the sum from wrapping.
  return context->bound == kIffUnknownSize || context->position + n <= context->bound;
}

IffGroupHandler HandlerFor(const IffHandlers* handlers, int32_t id) {
  if (handlers == nullptr) return nullptr;
  switch (uint32_t(id)) {
    case kIffForm: return handlers->form;
    case kIffCat: return handlers->cat;
    case kIffList: return handlers->list;
    case kIffProp: return handlers->prop;
  }
  return nullptr;
}

int32_t CallHandler(IffContext* context, int32_t id) {
  IffGroupHandler handler = HandlerFor(context->client, id);
  return handler != nullptr ? handler(context) : kIffOk;
}

// The outermost id decides the file's byte order.
int32_t OutermostId(IffContext* context, const uint8_t* header) {
  // A file starting with the bytes "FORM" gives no group id when loaded little-endian but does
  // when loaded big-endian, so it sets reversed to 1.
  int32_t asIs = LoadId(header, false);
  if (IffIsGroupId(asIs)) {
    context->reversed = 0;
    return asIs;
  }
  int32_t other = LoadId(header, true);
  if (!IffIsGroupId(other)) return kIffNotChunkFile;
  context->reversed = 1;
  return other;
}

}  // namespace

bool IffIsGroupId(int32_t id) {
  uint32_t code = uint32_t(id);
  return code == kIffForm || code == kIffList || code == kIffCat || code == kIffProp;
}

int32_t IffOpenReader(IffContext* context, IffSource* stream, IffHandlers* client) {
  *context = IffContext{};
  context->stream = stream;
  context->client = client;
  context->bound = stream->SourceSize();
  // One chunk header takes 8 bytes; a source that cannot tell its size (below 1) is refused here
  // too.
  if (context->bound < 8) return Fail(context, kIffNotChunkFile);
  if (stream->SourceSeek(0) != 0) return Fail(context, kIffStreamError);
  return kIffOk;
}

int32_t IffNextChunk(IffContext* context) {
  if (context->chunkId < 0) return context->chunkId;
  // Passes over whatever the caller left unread, and the pad: a 5-byte chunk with 2 bytes read
  // moves on by 6 - 2 = 4. After a closed child level, bytesDone already counts what the child
  // consumed.
  if (context->chunkId != 0) context->position += Even(context->chunkSize) - context->bytesDone;
  context->chunkId = context->chunkSize = context->bytesDone = 0;
  if (context->position >= context->bound) return Fail(context, kIffEndOfGroup);
  if (context->bound - context->position < 8) return Fail(context, kIffMalformed);

  uint8_t header[8];
  int32_t err = ReadAt(context, header, 8);
  if (err != kIffOk) return Fail(context, err);
  // Only a level without a parent works out the byte order; child levels inherit it from
  // IffOpenGroup.
  int32_t id = context->parent == nullptr ? OutermostId(context, header) : LoadId(header, context->reversed);
  if (id < 0) return Fail(context, id);
  if (id == 0) return Fail(context, kIffMalformed);
  int32_t size = LoadId(header + 4, context->reversed);
  // The sum is made in 64 bits so that a huge size cannot wrap below the bound. The pad is not
  // counted: an odd last chunk may end the file without one, and the next call then finds the
  // position past the bound and answers kIffEndOfGroup.
  if (size < 0 || int64_t(context->position) + size > context->bound) return Fail(context, kIffMalformed);
  context->chunkId = id;
  context->chunkSize = size;
  if (IffIsGroupId(id)) {
    uint8_t subtype[4];
    if (size < 4) return Fail(context, kIffMalformed);
    err = ReadAt(context, subtype, 4);
    if (err != kIffOk) return Fail(context, err);
    context->subtype = FourCharCode(LoadId(subtype, context->reversed));
    // The subtype is part of the group's size, so a group of size 20 has 16 bytes left for its
    // chunks.
    context->bytesDone = 4;
  }
  return id;
}

int32_t IffNextChunkDispatch(IffContext* context) {
  int32_t id = IffNextChunk(context);
  if (id <= 0) return id;
  if (uint32_t(id) == kIffProp) return Fail(context, kIffMalformed);
  if (!IffIsGroupId(id)) return id;
  int32_t result = CallHandler(context, id);
  // A negative handler result is stored as the level's error; a positive one is dropped and the id
  // returned.
  return result < 0 ? Fail(context, result) : id;
}

int32_t IffReadBytes(IffContext* context, void* buffer, int32_t n) {
  if (n < 0) return kIffBadCall;
  // Asking for too much reads nothing and leaves chunkId alone, so the caller can still go on to
  // the next chunk.
  if (context->chunkId <= 0 || n > ChunkLeft(context)) return kIffPastChunk;
  if (n == 0) return kIffOk;
  int32_t err = ReadAt(context, buffer, n);
  if (err != kIffOk) return err;
  context->bytesDone += n;
  return kIffOk;
}

int32_t IffReadShorts(IffContext* context, int16_t* values, int32_t count) {
  // Keeps count * 2 within 32 bits.
  if (count < 0 || count > INT32_MAX / 2) return kIffBadCall;
  int32_t err = IffReadBytes(context, values, count * 2);
  if (err != kIffOk) return err;
  for (int32_t i = 0; i < count; ++i) {
    // The raw file bytes already lie in the array and are converted in place.
    const void* at = &values[i];
    values[i] = int16_t(context->reversed ? LoadBE16(at) : LoadLE16(at));
  }
  return kIffOk;
}

int32_t IffReadLongs(IffContext* context, int32_t* values, int32_t count) {
  if (count < 0 || count > INT32_MAX / 4) return kIffBadCall;
  int32_t err = IffReadBytes(context, values, count * 4);
  if (err != kIffOk) return err;
  for (int32_t i = 0; i < count; ++i) values[i] = LoadId(reinterpret_cast<uint8_t*>(&values[i]), context->reversed);
  return kIffOk;
}

int32_t IffReadPString(IffContext* context, StringPtr text) {
  int32_t err = IffReadBytes(context, text, 1);
  // The length byte is at most 255, so length and text fit the 256-byte buffer.
  if (err == kIffOk) err = IffReadBytes(context, text + 1, text[0]);
  uint8_t pad;
  // A length byte and an even length make an odd whole: one pad byte.
  if (err == kIffOk && (text[0] & 1) == 0) err = IffReadBytes(context, &pad, 1);
  if (err != kIffOk) text[0] = 0;
  return err;
}

int32_t IffSkip(IffContext* context, int32_t n) {
  if (n < 0) return kIffBadCall;
  if (context->chunkId <= 0 || n > ChunkLeft(context)) return kIffMalformed;
  // Reads seek for themselves, so this seek only tests that the source can reach the target.
  if (context->stream->SourceSeek(context->position + n) != 0) return kIffMalformed;
  context->position += n;
  context->bytesDone += n;
  return kIffOk;
}

// The context lives on this function's stack, so a handler must not keep its pointer after
// returning.
int32_t IffReadFile(IffSource* stream, IffHandlers* handlers) {
  IffContext context;
  int32_t err = IffOpenReader(&context, stream, handlers);
  if (err != kIffOk) return err;
  int32_t id = IffNextChunk(&context);
  if (id < 0) return id == kIffEndOfGroup ? kIffNotChunkFile : id;
  if (uint32_t(id) == kIffProp) return kIffMalformed;
  int32_t result = CallHandler(&context, id);
  return result > 0 ? kIffNotChunkFile : result;
}

// Handlers receive the child context and can open further groups from it. In a LIST holding PROP,
// FORM, PROP, the second PROP ends the walk with kIffMalformed, after the FORM's handler has
// already run.
int32_t IffReadList(IffContext* context, IffHandlers* handlers) {
  IffContext child;
  int32_t err = IffOpenGroup(context, &child);
  if (err != kIffOk) return err;
  // Replaces the inherited handlers for this level and for levels opened from it.
  child.client = handlers;
  bool propAllowed = uint32_t(context->chunkId) == kIffList;
  int32_t result = kIffOk;
  for (;;) {
    int32_t id = IffNextChunk(&child);
    if (id == kIffEndOfGroup) break;
    if (id < 0 || !IffIsGroupId(id) || (uint32_t(id) == kIffProp && !propAllowed)) {
      result = id < 0 ? id : kIffMalformed;
      break;
    }
    if (uint32_t(id) != kIffProp) propAllowed = false;
    result = CallHandler(&child, id);
    if (result < 0) break;
    result = kIffOk;
  }
  // Closes after an error as well, so the parent knows how far the child got and its next
  // IffNextChunk skips the rest.
  IffCloseGroup(&child);
  return result;
}

int32_t IffOpenGroup(IffContext* parent, IffContext* child) {
  if (parent->chunkId <= 0 || !IffIsGroupId(parent->chunkId)) return kIffBadCall;
  int32_t bound = parent->bound;
  if (parent->chunkSize != kIffUnknownSize) {
    // For a group of size 20 at offset 0 with its subtype done, position is 12 and 16 bytes are
    // left, so the child ends at 28. An odd end is refused because chunks are padded to even
    // lengths. With a size still unknown, the child keeps the parent's bound.
    int64_t end = int64_t(parent->position) + ChunkLeft(parent);
    if ((parent->bound != kIffUnknownSize && end > parent->bound) || (end & 1) != 0) return kIffMalformed;
    bound = int32_t(end);
  }
  *child = IffContext{};
  child->parent = parent;
  child->client = parent->client;
  child->stream = parent->stream;
  child->position = parent->position;
  child->bound = bound;
  child->reversed = parent->reversed;
  child->writing = parent->writing;
  return kIffOk;
}

int32_t IffCloseGroup(IffContext* child) {
  // A reader may leave in the middle of a chunk; a writer may not, because IffPutChunkEnd still
  // has to settle the size and pad.
  if (child->writing && child->chunkId > 0) return kIffBadCall;
  IffContext* parent = child->parent;
  if (parent == nullptr) return kIffBadCall;
  // Must come before the parent's position is overwritten, as the difference is what the child
  // consumed.
  parent->bytesDone += child->position - parent->position;
  parent->position = child->position;
  return kIffOk;
}

int32_t IffOpenWriter(IffContext* context, IffSource* stream, int32_t bound) {
  *context = IffContext{};
  context->stream = stream;
  context->writing = 1;
  context->bound = bound;
  if (bound != kIffUnknownSize && (bound < 0 || (bound & 1) != 0)) return kIffBadCall;
  if (stream->SourceSeek(0) != 0) return kIffStreamError;
  return kIffOk;
}

int32_t IffPutChunkHeader(IffContext* context, int32_t id, int32_t size) {
  // A level holds one open chunk at a time. The outermost level takes a single group at position
  // 0, and a PROP may stand only directly in a LIST.
  if (context->chunkId != 0 || id <= 0) return kIffBadCall;
  if (context->parent == nullptr) {
    uint32_t code = uint32_t(id);
    if ((code != kIffForm && code != kIffList && code != kIffCat) || context->position != 0) return kIffBadCall;
  } else if (uint32_t(id) == kIffProp && uint32_t(context->parent->chunkId) != kIffList) {
    return kIffBadCall;
  }
  if (size < 0 && size != kIffUnknownSize) return kIffBadCall;
  // Reserves the pad in advance: size 5 needs 8 + 6 = 14 bytes. An unknown size reserves the
  // header alone, and later writes check the bound themselves.
  int64_t need = 8 + (size == kIffUnknownSize ? 0 : Even(size));
  if (!FitsBound(context, need)) return kIffBadCall;
  uint8_t header[8];
  StoreLE32(header, uint32_t(id));
  StoreLE32(header + 4, uint32_t(size));
  if (WriteAt(context, header, 8) != kIffOk) return kIffStreamError;
  context->chunkId = id;
  context->chunkSize = size;
  context->bytesDone = 0;
  return kIffOk;
}

int32_t IffWriteBytes(IffContext* context, const void* data, int32_t n) {
  if (context->chunkId <= 0 || n < 0 || !FitsBound(context, n)) return kIffBadCall;
  // The unknown size is a marker, not a count, so it must not reach ChunkLeft.
  if (context->chunkSize != kIffUnknownSize && n > ChunkLeft(context)) return kIffBadCall;
  if (n == 0) return kIffOk;
  if (WriteAt(context, data, n) != kIffOk) return kIffStreamError;
  context->bytesDone += n;
  return kIffOk;
}

int32_t IffPutChunkEnd(IffContext* context) {
  if (context->chunkId <= 0) return kIffBadCall;
  int32_t size = context->chunkSize;
  if (size == kIffUnknownSize) {
    size = context->bytesDone;
    if ((size & 1) != 0 && !FitsBound(context, 1)) return kIffBadCall;
    uint8_t field[4];
    StoreLE32(field, uint32_t(size));
    int32_t after = context->position;
    // Steps back over the data and the size field: with a header at 0 and 10 bytes written, 18 -
    // 14 = 4, where the size lies.
    context->position -= context->bytesDone + 4;
    int32_t err = WriteAt(context, field, 4);
    context->position = after;
    if (err != kIffOk) return err;
  } else if (context->bytesDone != size) {
    return kIffBadCall;
  }
  // The pad moves position but is not in this chunk's size; an enclosing group counts it when
  // IffCloseGroup takes the difference in positions.
  if ((size & 1) != 0) {
    uint8_t pad = 0;
    if (WriteAt(context, &pad, 1) != kIffOk) return kIffStreamError;
  }
  context->chunkId = context->chunkSize = context->bytesDone = 0;
  return kIffOk;
}

int32_t IffPutChunk(IffContext* context, int32_t id, int32_t size, const void* data) {
  // Here size is also the number of bytes to copy from data, so it must be known.
  if (size == kIffUnknownSize) return kIffBadCall;
  int32_t err = IffPutChunkHeader(context, id, size);
  if (err == kIffOk) err = IffWriteBytes(context, data, size);
  if (err == kIffOk) err = IffPutChunkEnd(context);
  return err;
}

int32_t IffStartGroup(IffContext* context, int32_t groupId, int32_t size, FourCharCode subtype,
                      IffContext* child) {
  // The size includes the subtype, hence at least 4. Writing the subtype through IffWriteBytes
  // leaves the context as a reader would have it, so IffOpenGroup serves both.
  if (!IffIsGroupId(groupId) || (size != kIffUnknownSize && size < 4)) return kIffBadCall;
  int32_t err = IffPutChunkHeader(context, groupId, size);
  if (err != kIffOk) return err;
  uint8_t bytes[4];
  StoreLE32(bytes, subtype);
  err = IffWriteBytes(context, bytes, 4);
  if (err != kIffOk) return err;
  context->subtype = subtype;
  return IffOpenGroup(context, child);
}

int32_t IffEndGroup(IffContext* child) {
  // Closing comes first because it gives the parent the byte count that IffPutChunkEnd stores or
  // checks against the declared size.
  int32_t err = IffCloseGroup(child);
  return err != kIffOk ? err : IffPutChunkEnd(child->parent);
}
