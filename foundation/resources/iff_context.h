// Chunk files: reading and writing nested groups of chunks over an IffSource.
//
// A chunk is an 8-byte header (four-character id, 32-bit size) followed by
// its data and, when the size is odd, one zero pad byte. Groups (FORM, LIST,
// CAT, PROP) start their data with a 4-byte subtype and hold chunks. One
// IffContext is open per group level; a child's bound is where its group
// ends, so no level can read or write past its parent.
//
// Byte order: ids and sizes are written in the machine's order (little-endian:
// FORM lies as the bytes "MROF"). A reader learns the file's order from the
// id of the outermost group and reverses ids, sizes, subtypes and the values
// of the typed reads when the file has the other order.
//
// Every operation answers one of the codes below; a reader's last error is
// kept in the context's chunk id, so a failed level stays failed.
#pragma once

#include <cstdint>

#include "foundation/resources/iff_stream.h"
#include "platform/base/types.h"

constexpr int32_t kIffOk = 0;
constexpr int32_t kIffEndOfGroup = -1;
constexpr int32_t kIffStreamError = -3;
constexpr int32_t kIffNotChunkFile = -4;
constexpr int32_t kIffBadCall = -6;
constexpr int32_t kIffPastChunk = -8;
constexpr int32_t kIffMalformed = -9;

// A bound or size not known yet (writing only).
constexpr int32_t kIffUnknownSize = int32_t(0x80000001u);

constexpr FourCharCode kIffForm = FourCC("FORM");
constexpr FourCharCode kIffList = FourCC("LIST");
constexpr FourCharCode kIffCat = FourCC("CAT ");
constexpr FourCharCode kIffProp = FourCC("PROP");

struct IffContext;

// A group handler is called with the context whose current chunk is the
// group (its subtype already read); it answers a code of the table above.
using IffGroupHandler = int32_t (*)(IffContext* context);

// The client data of a reading pass. Null handlers accept the group and do
// nothing.
struct IffHandlers {
  IffGroupHandler form = nullptr;
  IffGroupHandler cat = nullptr;
  IffGroupHandler list = nullptr;
  IffGroupHandler prop = nullptr;
  void* user = nullptr;  // the reader's own state
};

struct IffContext {
  IffContext* parent = nullptr;
  IffHandlers* client = nullptr;
  IffSource* stream = nullptr;
  int32_t position = 0;  // bytes from the start of the stream
  int32_t bound = 0;     // this level never passes it
  int32_t chunkId = 0;   // 0: none open; reading: negative holds the last error
  int32_t chunkSize = 0;
  FourCharCode subtype = 0;
  int32_t bytesDone = 0;  // of the current chunk, a group's subtype included
  uint8_t reversed = 0;
  uint8_t writing = 0;  // closing a writer's level refuses an open chunk
};

bool IffIsGroupId(int32_t id);

// Reading.
int32_t IffOpenReader(IffContext* context, IffSource* stream, IffHandlers* client);
// The next chunk's id (positive), or a negative code.
int32_t IffNextChunk(IffContext* context);
// Like IffNextChunk; FORM, CAT and LIST go to their handler, whose negative
// result ends the level; a PROP here is malformed.
int32_t IffNextChunkDispatch(IffContext* context);
int32_t IffReadBytes(IffContext* context, void* buffer, int32_t n);
int32_t IffReadShorts(IffContext* context, int16_t* values, int32_t count);
int32_t IffReadLongs(IffContext* context, int32_t* values, int32_t count);
// A length byte, the text and a pad to an even whole; the buffer holds 256.
int32_t IffReadPString(IffContext* context, StringPtr text);
int32_t IffSkip(IffContext* context, int32_t n);
// Opens a reader and hands the outermost group to its handler.
int32_t IffReadFile(IffSource* stream, IffHandlers* handlers);
// Walks the groups of the current LIST or CAT, each to its handler; PROPs
// only at the start of a LIST.
int32_t IffReadList(IffContext* context, IffHandlers* handlers);

// Both directions: a child level for the current group chunk.
int32_t IffOpenGroup(IffContext* parent, IffContext* child);
int32_t IffCloseGroup(IffContext* child);

// Writing.
int32_t IffOpenWriter(IffContext* context, IffSource* stream, int32_t bound);
int32_t IffPutChunkHeader(IffContext* context, int32_t id, int32_t size);
int32_t IffWriteBytes(IffContext* context, const void* data, int32_t n);
int32_t IffPutChunkEnd(IffContext* context);
int32_t IffPutChunk(IffContext* context, int32_t id, int32_t size, const void* data);
int32_t IffStartGroup(IffContext* context, int32_t groupId, int32_t size, FourCharCode subtype,
                      IffContext* child);
int32_t IffEndGroup(IffContext* child);
