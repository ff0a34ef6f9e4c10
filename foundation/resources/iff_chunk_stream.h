// IffChunkStream: chunk files read and written through a framework stream.
//
// The same chunk rules as iff_context.h, with the file starting at the
// stream's position when the reader or writer is opened. The class keeps the
// current level: OpenGroup pushes a level for the current group chunk and
// CloseGroup pops it. A reader is a subclass that overrides the group
// handlers it needs; the defaults accept a group and do nothing.
//
// Values are written in the machine's order; typed reads reverse them when
// the file has the other order. A string chunk is a 32-bit byte count, a
// 32-bit character set (0 Mac, 1 ANSI, 2 UTF-16) and the text, UTF-16 as
// 16-bit values. Closing the writer's outermost group cuts the stream there.
//
// Only the stream's virtual transfers are used. The string operations are
// templates over the framework's string class so that this file needs none
// of its code.
#pragma once

#include <cstdint>

#include "foundation/resources/iff_context.h"
#include "framework/root/vbyte_channel.h"
#include "platform/mem/handles.h"

// Adapts a framework stream, from a start offset on, to the chunk routines.
class IffVStreamSource : public IffSource {
 public:
  VByteChannel* stream = nullptr;
  int32_t start = 0;
  int32_t SourceSize() override;
  OSErr SourceSeek(int32_t position) override;
  OSErr SourceRead(void* buffer, int32_t count, int32_t* got) override;
  OSErr SourceWrite(const void* data, int32_t count) override;
};

class IffChunkStream {
 public:
  explicit IffChunkStream(VByteChannel* stream);
  virtual ~IffChunkStream();
  IffChunkStream(const IffChunkStream&) = delete;
  IffChunkStream& operator=(const IffChunkStream&) = delete;

  virtual int32_t HandleForm(IffContext* context);
  virtual int32_t HandleCat(IffContext* context);
  virtual int32_t HandleList(IffContext* context);
  virtual int32_t HandleProp(IffContext* context);

  IffContext* Context() const { return context_; }

  // Reading. OpenReader answers -3 when the stream's size is not positive.
  int32_t OpenReader();
  // Opens a reader and hands the outermost group to its handler; a positive
  // handler result becomes -4.
  int32_t ReadFile();
  int32_t NextChunk();
  int32_t NextChunkDispatch();
  int32_t ReadBytes(void* buffer, int32_t n);
  int32_t ReadShorts(int16_t* values, int32_t count);
  int32_t ReadLongs(int32_t* values, int32_t count);
  int32_t Skip(int32_t n);

  // Both: -3 when no memory is left for a level.
  int32_t OpenGroup();
  int32_t CloseGroup();

  // Writing.
  int32_t OpenWriter(int32_t bound);
  int32_t PutChunkHeader(int32_t id, int32_t size);
  int32_t WriteBytes(const void* data, int32_t n);
  int32_t PutChunkEnd();
  int32_t PutChunk(int32_t id, int32_t size, const void* data);
  int32_t StartGroup(int32_t groupId, int32_t size, FourCharCode subtype);
  int32_t EndGroup();
  int32_t WriteByte(uint8_t value);
  int32_t WriteShort(int16_t value);
  int32_t WriteLong(int32_t value);

  template <class String>
  int32_t WriteString(String* text);
  // A count of 0 empties the string; a negative count, an unknown set or an
  // odd UTF-16 count is malformed (-9).
  template <class String>
  int32_t ReadString(String* text);

 private:
  // The text of a string chunk in a new block (UTF-16 as machine-order
  // units); the caller frees it.
  int32_t ReadText(int32_t byteCount, int32_t charSet, Ptr* text);
  int32_t WriteText(const void* text, int32_t byteCount, int32_t charSet);
  void DropLevels();

  VByteChannel* stream_;
  bool open_ = false;
  IffContext root_;
  IffContext* context_ = &root_;
  int32_t start_ = 0;
  IffVStreamSource source_;
  IffHandlers handlers_;
};

template <class String>
int32_t IffChunkStream::WriteString(String* text) {
  int32_t charSet = text->GetCharSet();
  int32_t byteCount = text->GetLength() * text->GetCharSize();
  int32_t err = WriteLong(byteCount);
  if (err == kIffOk) err = WriteLong(charSet);
  if (err == kIffOk && byteCount > 0) {
    err = WriteText(text->LockText(), byteCount, charSet);
    text->UnlockText();
  }
  return err;
}

template <class String>
int32_t IffChunkStream::ReadString(String* text) {
  int32_t head[2];
  int32_t err = ReadLongs(head, 2);
  if (err != kIffOk) return err;
  if (head[0] == 0) {
    text->Empty(true);
    return kIffOk;
  }
  Ptr chars = nullptr;
  err = ReadText(head[0], head[1], &chars);
  if (err != kIffOk) return err;
  if (head[1] == 2)
    text->SetUniAt(reinterpret_cast<const char16_t*>(chars), 0, head[0] / 2);
  else
    text->SetFromBytes(chars, 0, head[0], head[1]);
  FreeBlock(chars);
  return kIffOk;
}
