// ItemStream: the interface toolkit's byte stream, as the foundation uses it.
//
// A subclass supplies Read and Write over its medium (and keeps the error,
// last count and position up to date); the typed transfers here convert
// values explicitly: little-endian (machine order) normally, big-endian when
// the swap flag is set. Errors are the medium's 16-bit codes.
//
// Encodings after the 4-byte header: 16-bit and 32-bit values; a rectangle
// as four 16-bit values top, left, bottom, right; a short text as a 16-bit
// length and that many bytes; a handle as a 32-bit length and its bytes (a
// missing handle is length 0). Lengths read are checked against the bytes
// the stream has left (BytesLeft) before anything is read or allocated: a
// length past the end answers -39 and leaves the stream after the length.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "platform/base/types.h"

class ItemStream : public VObject {
 public:
  ItemStream() = default;
  ~ItemStream() override;

  virtual OSErr Read(void* destination, int32_t count) = 0;
  virtual OSErr Write(const void* data, int32_t count) = 0;

  // The stream header: the swap flag, a 0 byte and the format version
  // (16-bit, big-endian when the flag is set). Reading takes the flag and
  // the version from the stream.
  virtual OSErr BeginReading();
  virtual OSErr BeginWriting();
  virtual OSErr EndReading() { return 0; }
  virtual OSErr EndWriting() { return 0; }

  // The names the toolkit's users call them by.
  OSErr ReadBytes(void* destination, int32_t count) { return Read(destination, count); }
  OSErr WriteBytes(const void* data, int32_t count) { return Write(data, count); }
  // Writing always produces a little-endian stream (flag 0, version 5).
  OSErr ReadHeader() { return BeginReading(); }
  OSErr WriteHeader() { return BeginWriting(); }

  // Bytes the stream can still read; -1 when the medium cannot tell.
  virtual int32_t BytesLeft() const { return -1; }

  OSErr WriteShort(const int16_t* value);
  // *value is stored only when the read succeeded (also for ReadLong).
  OSErr ReadShort(int16_t* value);
  OSErr WriteLong(const int32_t* value);
  OSErr ReadLong(int32_t* value);
  // Both stop at the first field that fails and answer its error.
  OSErr WriteRect(const Rect* rect);
  OSErr ReadRect(Rect* rect);
  OSErr WritePString(ConstStringPtr text);
  // destination holds maximum + 1 bytes (maximum at most 255). A longer text
  // keeps its first maximum characters; the stream moves past all of it.
  OSErr ReadPString(StringPtr destination, int16_t maximum);
  // *handle may be null (written as length 0).
  OSErr WriteHandle(const Handle* handle);
  // *handle receives a new handle the caller owns: empty for length 0,
  // null on any error (-39 for a negative length or one past the end,
  // -108 without memory).
  OSErr ReadHandle(Handle* handle);

  uint8_t SwapFlag() const { return swapBytes; }
  void SetSwapFlag(uint8_t swap) { swapBytes = swap; }
  int16_t Version() const { return version; }

 protected:
  int32_t error = 0;
  int32_t lastCount = 0;  // bytes moved by the last transfer
  int32_t position = 0;
  int16_t version = 5;    // format version written by a stream's header
  uint8_t swapBytes = 0;

 private:
  OSErr ReadHandleInSteps(int32_t length, Handle* handle);
};
