// VStream: the framework's sequential byte channel.
//
// Concrete streams (handle, block, file, field) implement the transfer
// operations; this base keeps the state every stream shares (two byte orders,
// two character widths, the error, an optional size guard) and builds the
// typed reads and writes on Read and Write.
//
// Byte orders: 0 big-endian with 10-byte extended reals, 1 big-endian with
// 8-byte reals, 2 little-endian (the machine's). Reading converts from the
// source order (the data's) to the target order (memory's); writing from the
// source (memory's) to the target (the data's). Integers are reversed exactly
// when one order is 2 and the other is not. A new stream is closed (error
// 201) with orders 2/2 and widths 1/1.
//
// Errors: 0 good; 100 no memory; 103 locking failed; 200 end of data (soft:
// repositioning clears it); 201 not open; 202 already open; 203 growing
// failed; 204 handle locked elsewhere; 205 not supported by this stream; 206
// reading a writing stream; 207 writing a reading stream; 208 no handle; 218
// refused by the size guard. Negative codes come from subclasses (system
// errors). Once set, the error makes later typed operations do nothing, so a
// caller may run a whole sequence and test the error once.
//
// Beyond opening and closing, the transfer operations of this base answer
// verr::kNotSupported (-2), so that small test streams need implement only
// what they use; every real stream overrides all of them.
//
// The transfer operations and the error are the channel's (vbyte_channel.h),
// which the object root and the foundation use; the typed operations here
// are the framework core's.
#pragma once

#include <cstdint>

#include "framework/root/stream_makers.h"
#include "framework/root/vbyte_channel.h"
#include "framework/root/verrors.h"
#include "framework/root/vobject.h"
#include "platform/base/types.h"

class VValue;

namespace verr {
constexpr int16_t kStreamLockFailed = 103;
constexpr int16_t kAlreadyOpen = 202;
constexpr int16_t kCannotGrow = 203;
constexpr int16_t kLockedElsewhere = 204;
constexpr int16_t kStreamNotSupported = 205;
constexpr int16_t kOpenForWriting = 206;
constexpr int16_t kOpenForReading = 207;
constexpr int16_t kNoHandle = 208;
constexpr int16_t kRefusedBySize = 218;
}  // namespace verr

// Byte-order codes and the SetByteOrder arguments that stand for them.
constexpr int16_t kOrderBigExtended = 0;
constexpr int16_t kOrderBig = 1;
constexpr int16_t kOrderLittle = 2;
constexpr int16_t kSetOrderLittle = -1;
constexpr int16_t kSetOrderBig = -2;
constexpr int16_t kKeepOrder = -3;
constexpr int16_t kKeepCharWidth = -2;

// An object attached to a stream that may refuse transfers by size.
class VStreamSizeGuard : public VObject {
 public:
  ~VStreamSizeGuard() override = default;
  // True refuses moving byteCount bytes (the stream's error becomes 218).
  virtual bool RefuseTransfer(int32_t byteCount) = 0;
};

class VStream : public VByteChannel {
 public:
  VStream() = default;
  ~VStream() override = default;
  VStream* AsStream() override { return this; }

  // Settings. SetByteOrder: -1 means 2, -2 means 1, -3 keeps; other values
  // are stored as given. SetCharWidths: -2 keeps.
  void SetByteOrder(int16_t source, int16_t target);
  void GetByteOrders(int16_t* source, int16_t* target) const;
  void SetCharWidths(int16_t source, int16_t target);
  void GetCharWidths(int16_t* source, int16_t* target) const;
  // The stream does not own the guard.
  void SetSizeGuard(VStreamSizeGuard* guard) { guard_ = guard; }
  bool NeedsSwap() const;

  // Typed reads answer 0 (0.0, null) when skipped or failed.
  uint8_t ReadByte();
  int16_t ReadShortValue();
  int32_t ReadLong();
  int64_t ReadLong8();
  double ReadReal();
  // A 32-bit length, then that many bytes; the caller owns the new handle.
  Handle ReadHandle();
  int16_t ReadShorts(int16_t* values, int32_t count);
  int16_t ReadLongs(int32_t* values, int32_t count);
  int16_t ReadReals(double* values, int32_t count);
  int16_t ReadBytes(void* buffer, int32_t count);
  int16_t GetBytes(void* buffer, int32_t count) { return ReadBytes(buffer, count); }

  // Typed writes answer the error.
  int16_t WriteByte(uint8_t value);
  int16_t WriteShort(int16_t value);
  int16_t WriteLong(int32_t value);
  int16_t WriteLong8(int64_t value);
  int16_t WriteReal(double value);
  // The caller's array is never changed: converted copies are written.
  int16_t WriteShorts(const int16_t* values, int32_t count);
  int16_t WriteLongs(const int32_t* values, int32_t count);
  int16_t WriteReals(const double* values, int32_t count);
  int16_t WriteBytes(const void* data, int32_t count);
  int16_t PutBytes(const void* data, int32_t count) { return WriteBytes(data, count); }
  // The handle's size as a 32-bit number, then its bytes.
  int16_t WriteHandle(Handle handle);
  // The bytes without the terminator, straight through Write (no error check
  // and no guard).
  int16_t WriteCString(const char* text);
  // Upper-case hexadecimal, high half first: two characters per byte.
  int16_t WriteHex(const void* data, int32_t count);

  // Characters: widths both 2 move a 16-bit number; both 1 move one byte
  // (the character's low byte; the high byte is left as it was when reading);
  // different widths move nothing.
  int16_t GetChar(char16_t* character);
  int16_t PutChar(const char16_t* character);

  // Readers that store the value only when the stream has no error; each
  // answers the error.
  int16_t GetLong(int32_t* value);
  int16_t ReadShort(int16_t* value);
  int16_t GetWord(int16_t* value);
  int16_t GetLong8(int64_t* value);
  int16_t GetReal(double* value);
  int16_t GetHandle(Handle* handle);
  // Reads up to *count handles; *count becomes the number read.
  int16_t ReadHandles(Handle* handles, int32_t* count);
  int16_t GetNewValue(VValue** value);
  int16_t ReadChecked(uint8_t* value);

  // Writers that write only when the error is 0; each answers the error.
  int16_t PutByte(uint8_t value);
  int16_t PutWord(int16_t value);
  // Virtual so that test streams can record what values write.
  virtual int16_t PutLong(int32_t value) { return error_ != 0 ? error_ : WriteLong(value); }
  int16_t PutLong8(int64_t value);
  int16_t PutReal(double value);
  int16_t PutHandle(Handle handle);
  int16_t PutShorts(const int16_t* values, int32_t count);
  int16_t PutLongs(const int32_t* values, int32_t count);

  // Objects: ReadObject runs ReadFromStream with tag 0 unless the error is
  // positive; WriteObject runs WriteToStream (tag kValueTag with the flag,
  // else 0) when the error is 0; both answer the error.
  int16_t ReadObject(VObject* object);
  int16_t WriteObject(VObject* object, bool tagged);
  // Unless the error is positive, WriteToStream with tag 0; answers this.
  VStream* WriteObjectUntagged(VObject* object);

  // Reads a value written with kValueTag (its kind, the string's storage
  // kind or the picture's kind, then its data). Null when the stream is in
  // error, the kind has no class here, or memory is out. The caller owns it.
  VValue* ReadNewValue();

 protected:
  // Reading from memory for the streams that hold their data in memory:
  // copies up to *count bytes from data[*position] within size, advances the
  // position and sets the error (200 when fewer bytes were left).
  int16_t ReadFromData(const uint8_t* data, int32_t size, int32_t* position, void* buffer,
                       int32_t* count);
  // The searches over memory: 1-based offset of the first place at or after
  // position where the width (1, 2 or 4) bytes of value as it lies in memory
  // are found within size; 0 when none or when the stream is in error.
  int32_t FindInData(const uint8_t* data, int32_t size, int32_t position, uint32_t value, int32_t width) const;


 private:
  // Shared steps of the typed operations.
  bool Refused(int32_t byteCount);
  int16_t Transfer(void* buffer, int32_t count);
  int16_t Send(const void* data, int32_t count);
  int16_t ReadRealAt(double* value);
  int16_t WriteRun(const void* values, int32_t count, int32_t width);
  int16_t ReadRun(void* values, int32_t count, int32_t width);
  // The data side's bytes for one real: 10 for order 0, else 8.
  int32_t RealWidth(int16_t dataOrder) const;

  int16_t sourceOrder_ = kOrderLittle;
  int16_t targetOrder_ = kOrderLittle;
  int16_t sourceWidth_ = 1;
  int16_t targetWidth_ = 1;
  VStreamSizeGuard* guard_ = nullptr;
};
