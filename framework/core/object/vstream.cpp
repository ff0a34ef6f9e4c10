/*
 * Turns numbers, arrays, handles and objects into bytes and back on top of Read and Write. A
 * typical call tests error_, asks the guard through Refused, and moves its bytes through Transfer
 * or Send, which record the outcome in error_. That state lasts between calls: number reads and
 * writes do nothing after a positive error, so a caller can make a series of them and check once.
 * The source order describes the data when reading and the memory when writing; the target order
 * describes the other side.
 */
#include "framework/core/object/vstream.h"

#include <bit>
#include <cstring>

#include "framework/core/io/byte_reversal.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/values/value_kinds.h"
#include "platform/base/endian.h"

namespace {

constexpr int32_t kExtendedBytes = 10;
constexpr int32_t kRealBytes = 8;

// Byte count of count elements of width bytes, or -1 past what a stream can
// hold (the stream's sizes are 32-bit).
int32_t RunBytes(int32_t count, int32_t width) {
  // The product is taken in 64 bits: 600 million elements of 4 bytes make 2.4 billion, past
  // INT32_MAX, and answer -1.
  int64_t bytes = int64_t(count) * width;
  return bytes > INT32_MAX ? -1 : int32_t(bytes);
}

// A temporary block of the memory manager, freed at the end of the scope.
class ScratchBlock {
 public:
  // The block is null without a memory manager or when none can be had, so Get must be checked
  // before use.
  explicit ScratchBlock(int32_t byteCount)
      : block_(gMemoryMgr ? static_cast<uint8_t*>(gMemoryMgr->NewBlock(byteCount)) : nullptr) {}
  ~ScratchBlock() {
    if (block_) gMemoryMgr->DisposeBlock(block_);
  }
  // A copy would free the same block a second time.
  ScratchBlock(const ScratchBlock&) = delete;
  ScratchBlock& operator=(const ScratchBlock&) = delete;
  uint8_t* Get() const { return block_; }

 private:
  uint8_t* block_;
};

}  // namespace

// Each side is set on its own: kKeepOrder leaves it alone, the two set arguments are translated to
// their order constants, and other values are stored as given.
void VStream::SetByteOrder(int16_t source, int16_t target) {
  auto apply = [](int16_t argument, int16_t* order) {
    if (argument == kSetOrderLittle) *order = kOrderLittle;
    else if (argument == kSetOrderBig) *order = kOrderBig;
    else if (argument != kKeepOrder) *order = argument;
  };
  apply(source, &sourceOrder_);
  apply(target, &targetOrder_);
}

void VStream::GetByteOrders(int16_t* source, int16_t* target) const {
  if (source) *source = sourceOrder_;
  if (target) *target = targetOrder_;
}

void VStream::SetCharWidths(int16_t source, int16_t target) {
  if (source != kKeepCharWidth) sourceWidth_ = source;
  if (target != kKeepCharWidth) targetWidth_ = target;
}

void VStream::GetCharWidths(int16_t* source, int16_t* target) const {
  if (source) *source = sourceWidth_;
  if (target) *target = targetWidth_;
}

bool VStream::NeedsSwap() const {
  // Only little against not little counts. kOrderBig and kOrderBigExtended therefore need no swap
  // between them; they differ only in how reals are stored.
  return (sourceOrder_ == kOrderLittle) != (targetOrder_ == kOrderLittle);
}

// ---- shared steps ----

int16_t VStream::ReadFromData(const uint8_t* data, int32_t size, int32_t* position, void* buffer,
                              int32_t* count) {
  // A negative count is taken as a request for nothing.
  int32_t wanted = *count < 0 ? 0 : *count;
  int32_t at = *position;
  // A position equal to the size is valid and simply has nothing left. Reading 0 bytes there
  // succeeds, while a position outside the data is an error even for 0 bytes.
  if (at < 0 || at > size || !data) {
    *count = 0;
    error_ = wanted > 0 || at < 0 || at > size ? verr::kEndOfData : 0;
    return error_;
  }
  // What is there is delivered even when it falls short: with size 10, position 8 and 5 bytes
  // wanted, 2 are copied, the position becomes 10, the count 2 and the error kEndOfData.
  int32_t delivered = wanted <= size - at ? wanted : size - at;
  if (delivered > 0) std::memcpy(buffer, data + at, size_t(delivered));
  *position = at + delivered;
  *count = delivered;
  error_ = delivered < wanted ? verr::kEndOfData : 0;
  return error_;
}

// Answers the offset plus one, so a match at offset 0 gives 1 and 0 is left for not found. The
// width may be at most 4, the size of the pattern.
int32_t VStream::FindInData(const uint8_t* data, int32_t size, int32_t position, uint32_t value,
                            int32_t width) const {
  if (error_ != 0 || !data || position < 0) return 0;
  uint8_t pattern[4];
  // The pattern is laid out low byte first whatever orders are set: value 0x1234 with width 2
  // looks for the bytes 34 12.
  StoreLE32(pattern, value);
  for (int32_t at = position; at <= size - width; ++at) {
    if (std::memcmp(data + at, pattern, size_t(width)) == 0) return at + 1;
  }
  return 0;
}

// Without a guard nothing is refused. Callers ask before moving any bytes of the run, and a
// refusal is kept in error_ so that they can just return it.
bool VStream::Refused(int32_t byteCount) {
  if (!guard_ || !guard_->RefuseTransfer(byteCount)) return false;
  error_ = verr::kRefusedBySize;
  return true;
}

int16_t VStream::Transfer(void* buffer, int32_t count) {
  int32_t delivered = count;
  int16_t result = Read(buffer, &delivered);
  // Read may deliver less and still report success. Callers here need the whole value, so a short
  // read becomes an error.
  if (result == 0 && delivered != count) result = verr::kEndOfData;
  error_ = result;
  return result;
}

// Unlike Transfer, this relies on the result of Write alone to report an incomplete write.
int16_t VStream::Send(const void* data, int32_t count) {
  error_ = Write(data, count);
  return error_;
}

int32_t VStream::RealWidth(int16_t dataOrder) const {
  return dataOrder == kOrderBigExtended ? kExtendedBytes : kRealBytes;
}

// Reals: the machine side is the target when reading and the source when
// writing; only the data side may use 10-byte extended numbers.
namespace {

// For 8-byte data only the swap matters. The extended form is converted from a native double, so a
// value held in big order is first turned back.
void EncodeReal(double value, int16_t machineOrder, int16_t dataOrder, bool swap, uint8_t* out) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  if (dataOrder == kOrderBigExtended) {
    if (machineOrder == kOrderBig) bits = ByteSwap64(bits);
    double native = std::bit_cast<double>(bits);
    RealToExtendedBE(&native, out);
    return;
  }
  StoreLE64(out, swap ? ByteSwap64(bits) : bits);
}

// The reverse of EncodeReal: the extended form is converted to a native double first and only then
// put into the machine's order.
double DecodeReal(const uint8_t* in, int16_t machineOrder, int16_t dataOrder, bool swap) {
  if (dataOrder == kOrderBigExtended) {
    double native = 0.0;
    ExtendedBEToReal(in, &native);
    if (machineOrder != kOrderBig) return native;
    return std::bit_cast<double>(ByteSwap64(std::bit_cast<uint64_t>(native)));
  }
  uint64_t bits = LoadLE64(in);
  return std::bit_cast<double>(swap ? ByteSwap64(bits) : bits);
}

}  // namespace

int16_t VStream::ReadRealAt(double* value) {
  // Sized for the wider form, so it holds either width.
  uint8_t bytes[kExtendedBytes];
  int32_t width = RealWidth(sourceOrder_);
  if (Refused(width) || Transfer(bytes, width) != 0) return error_;
  *value = DecodeReal(bytes, targetOrder_, sourceOrder_, NeedsSwap());
  return 0;
}

int16_t VStream::ReadRun(void* values, int32_t count, int32_t width) {
  if (error_ != 0 || count <= 0) return error_;
  int32_t bytes = RunBytes(count, width);
  if (bytes < 0) return error_ = verr::kEndOfData;
  // On failure the buffer may be partly filled and is left unswapped; the swap below runs only on
  // a complete run.
  if (Refused(bytes) || Transfer(values, bytes) != 0) return error_;
  if (!NeedsSwap()) return 0;
  if (width == 2) SwapRun16(values, count);
  else if (width == 4) SwapRun32(values, count);
  return 0;
}

int16_t VStream::WriteRun(const void* values, int32_t count, int32_t width) {
  if (error_ != 0 || count <= 0) return error_;
  int32_t bytes = RunBytes(count, width);
  // A run too long to count is an error of growth when writing, but of missing data when reading.
  if (bytes < 0) return error_ = verr::kCannotGrow;
  if (Refused(bytes)) return error_;
  if (!NeedsSwap()) return Send(values, bytes);
  // The caller's values are const, so swapping needs a copy. Without a swap they are sent straight
  // from the caller's memory.
  ScratchBlock copy(bytes);
  if (!copy.Get()) return error_ = verr::kNoMemory;
  std::memcpy(copy.Get(), values, size_t(bytes));
  if (width == 2) SwapRun16(copy.Get(), count);
  else if (width == 4) SwapRun32(copy.Get(), count);
  return Send(copy.Get(), bytes);
}

// ---- typed reads ----

uint8_t VStream::ReadByte() {
  uint8_t value = 0;
  // A failure also answers 0, so only error_ tells it from a real zero. The test lets negative
  // errors through.
  if (error_ > 0 || Refused(1) || Transfer(&value, 1) != 0) return 0;
  return value;
}

int16_t VStream::ReadShortValue() {
  uint8_t bytes[2];
  if (error_ > 0 || Refused(2) || Transfer(bytes, 2) != 0) return 0;
  // The bytes are assembled one way or the other instead of being loaded and then swapped.
  return int16_t(NeedsSwap() ? LoadBE16(bytes) : LoadLE16(bytes));
}

int32_t VStream::ReadLong() {
  uint8_t bytes[4];
  if (error_ > 0 || Refused(4) || Transfer(bytes, 4) != 0) return 0;
  return int32_t(NeedsSwap() ? LoadBE32(bytes) : LoadLE32(bytes));
}

int64_t VStream::ReadLong8() {
  uint8_t bytes[8];
  if (error_ > 0 || Refused(8) || Transfer(bytes, 8) != 0) return 0;
  return int64_t(NeedsSwap() ? LoadBE64(bytes) : LoadLE64(bytes));
}

double VStream::ReadReal() {
  double value = 0.0;
  if (error_ > 0 || ReadRealAt(&value) != 0) return 0.0;
  return value;
}

// Reads what WriteHandle writes: a 32-bit length in the stream's byte order, then that many bytes.
// The new handle belongs to the caller.
Handle VStream::ReadHandle() {
  if (error_ != 0) return nullptr;
  int32_t length = ReadLong();
  if (error_ != 0) return nullptr;
  // The length is data: never believe more than the stream still holds.
  int32_t position = GetPosition();
  // An unknown position counts as nothing left, so any length above 0 is then turned down before
  // memory is asked for.
  int32_t left = position < 0 ? 0 : GetSize() - position;
  if (length < 0 || length > left) {
    error_ = verr::kEndOfData;
    return nullptr;
  }
  Handle handle = gMemoryMgr ? gMemoryMgr->NewHandle(length, 0) : nullptr;
  if (!handle) {
    error_ = verr::kNoMemory;
    return nullptr;
  }
  // A length of 0 gives an empty handle without locking or reading.
  if (length > 0) {
    void* data = gMemoryMgr->LockHandle(handle);
    // The guard is asked again for the contents; ReadLong asked it only for the 4 bytes of the
    // length.
    bool failed = !data || Refused(length) || Transfer(data, length) != 0;
    gMemoryMgr->UnlockHandle(handle);
    if (failed) {
      // Refused and Transfer set error_ themselves, but a failed lock does not.
      if (!data) error_ = verr::kNoMemory;
      gMemoryMgr->DisposeHandle(handle);
      return nullptr;
    }
  }
  return handle;
}

int16_t VStream::ReadShorts(int16_t* values, int32_t count) { return ReadRun(values, count, 2); }

int16_t VStream::ReadLongs(int32_t* values, int32_t count) { return ReadRun(values, count, 4); }

int16_t VStream::ReadReals(double* values, int32_t count) {
  if (error_ > 0 || count <= 0) return error_;
  int32_t width = RealWidth(sourceOrder_);
  int32_t bytes = RunBytes(count, width);
  if (bytes < 0) return error_ = verr::kEndOfData;
  if (Refused(bytes)) return error_;
  // Data of the same width can go straight into the caller's array and be reversed in place.
  if (width == kRealBytes) {
    if (Transfer(values, bytes) != 0) return error_;
    if (NeedsSwap()) ReverseRun8(values, count);
    return 0;
  }
  // Extended numbers are wider than the caller's reals: read them aside.
  ScratchBlock data(bytes);
  if (!data.Get()) return error_ = verr::kNoMemory;
  if (Transfer(data.Get(), bytes) != 0) return error_;
  for (int32_t i = 0; i < count; ++i) {
    // Three extended numbers take 30 bytes here and 24 in the caller's array. The index product
    // cannot overflow because RunBytes has already accepted the total.
    values[i] = DecodeReal(data.Get() + i * width, targetOrder_, sourceOrder_, NeedsSwap());
  }
  return 0;
}

int16_t VStream::ReadBytes(void* buffer, int32_t count) {
  if (error_ != 0 || count <= 0) return error_;
  if (Refused(count)) return error_;
  return Transfer(buffer, count);
}

// ---- typed writes ----

int16_t VStream::WriteByte(uint8_t value) {
  if (error_ != 0 || Refused(1)) return error_;
  return Send(&value, 1);
}

int16_t VStream::WriteShort(int16_t value) {
  uint8_t bytes[2];
  // Negative errors do not stop this write, while PutWord stops at any error.
  if (error_ > 0 || Refused(2)) return error_;
  if (NeedsSwap()) StoreBE16(bytes, uint16_t(value));
  else StoreLE16(bytes, uint16_t(value));
  return Send(bytes, 2);
}

int16_t VStream::WriteLong(int32_t value) {
  uint8_t bytes[4];
  if (error_ > 0 || Refused(4)) return error_;
  if (NeedsSwap()) StoreBE32(bytes, uint32_t(value));
  else StoreLE32(bytes, uint32_t(value));
  return Send(bytes, 4);
}

int16_t VStream::WriteLong8(int64_t value) {
  uint8_t bytes[8];
  if (error_ > 0 || Refused(8)) return error_;
  if (NeedsSwap()) StoreBE64(bytes, uint64_t(value));
  else StoreLE64(bytes, uint64_t(value));
  return Send(bytes, 8);
}

int16_t VStream::WriteReal(double value) {
  uint8_t bytes[kExtendedBytes];
  // When writing, the data side is the target, so its order decides between 8 and 10 bytes.
  int32_t width = RealWidth(targetOrder_);
  if (error_ > 0 || Refused(width)) return error_;
  EncodeReal(value, sourceOrder_, targetOrder_, NeedsSwap(), bytes);
  return Send(bytes, width);
}

int16_t VStream::WriteShorts(const int16_t* values, int32_t count) { return WriteRun(values, count, 2); }

int16_t VStream::WriteLongs(const int32_t* values, int32_t count) { return WriteRun(values, count, 4); }

int16_t VStream::WriteReals(const double* values, int32_t count) {
  if (error_ != 0 || count <= 0) return error_;
  int32_t width = RealWidth(targetOrder_);
  int32_t bytes = RunBytes(count, width);
  if (bytes < 0) return error_ = verr::kCannotGrow;
  if (Refused(bytes)) return error_;
  // Only 8-byte reals in matching orders can be sent as they stand. The other cases are encoded
  // one by one into a copy.
  if (width == kRealBytes && !NeedsSwap()) return Send(values, bytes);
  ScratchBlock copy(bytes);
  if (!copy.Get()) return error_ = verr::kNoMemory;
  for (int32_t i = 0; i < count; ++i) {
    EncodeReal(values[i], sourceOrder_, targetOrder_, NeedsSwap(), copy.Get() + i * width);
  }
  return Send(copy.Get(), bytes);
}

int16_t VStream::WriteBytes(const void* data, int32_t count) {
  if (error_ != 0 || count <= 0 || Refused(count)) return error_;
  return Send(data, count);
}

int16_t VStream::WriteHandle(Handle handle) {
  if (error_ > 0) return error_;
  if (!gMemoryMgr) return error_ = verr::kNoMemory;
  int32_t size = gMemoryMgr->GetHandleSize(handle);
  // The size goes out even when it is 0, so that ReadHandle finds a length to read; there are then
  // no contents to follow.
  if (WriteLong(size) != 0 || size <= 0 || Refused(size)) return error_;
  // Put the caller's lock state back afterwards.
  bool wasLocked = gMemoryMgr->IsHandleLocked(handle);
  const void* data = gMemoryMgr->LockHandle(handle);
  int16_t result = data ? Send(data, size) : (error_ = verr::kNoMemory);
  if (!wasLocked) gMemoryMgr->UnlockHandle(handle);
  return result;
}

// Neither a length nor the closing zero is written, so a reader must know by other means where the
// text ends. Empty text writes nothing.
int16_t VStream::WriteCString(const char* text) {
  if (!text || !*text) return error_;
  return Send(text, int32_t(std::strlen(text)));
}

int16_t VStream::WriteHex(const void* data, int32_t count) {
  static const char kDigits[] = "0123456789ABCDEF";
  if (error_ != 0 || count <= 0) return error_;
  // Tested before 2 * count is computed, which could otherwise overflow.
  if (RunBytes(count, 2) < 0) return error_ = verr::kCannotGrow;
  // The guard judges the whole text once, not each piece.
  if (Refused(2 * count)) return error_;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  // Holds the digits of 128 bytes: 300 bytes go out as pieces of 128, 128 and 44, that is 256, 256
  // and 88 characters.
  char text[256];
  for (int32_t done = 0; done < count;) {
    int32_t chunk = count - done < 128 ? count - done : 128;
    for (int32_t i = 0; i < chunk; ++i) {
      // The high half comes first, so 0x3F is written as 3F.
      text[2 * i] = kDigits[bytes[done + i] >> 4];
      text[2 * i + 1] = kDigits[bytes[done + i] & 0x0F];
    }
    if (Send(text, 2 * chunk) != 0) return error_;
    done += chunk;
  }
  return 0;
}

// Both widths must agree; with mixed widths nothing is read and the character stays as it was.
int16_t VStream::GetChar(char16_t* character) {
  if (error_ > 0) return error_;
  if (sourceWidth_ == 2 && targetWidth_ == 2) {
    int16_t value = ReadShortValue();
    if (error_ == 0) *character = char16_t(uint16_t(value));
  } else if (sourceWidth_ == 1 && targetWidth_ == 1) {
    uint8_t value = ReadByte();
    // Only the low byte is replaced: 0x1234 becomes 0x1241 when 0x41 is read. The caller's
    // character must therefore hold a value beforehand.
    if (error_ == 0) *character = char16_t((*character & 0xFF00) | value);
  }
  return error_;
}

int16_t VStream::PutChar(const char16_t* character) {
  if (error_ > 0) return error_;
  // The 16 bits go through WriteShort and so follow the byte order like any other short.
  if (sourceWidth_ == 2 && targetWidth_ == 2) return WriteShort(int16_t(*character));
  if (sourceWidth_ == 1 && targetWidth_ == 1) {
    // Through the byte path but with this operation's own skip rule.
    uint8_t value = uint8_t(*character & 0xFF);
    if (Refused(1)) return error_;
    return Send(&value, 1);
  }
  return error_;
}

// ---- wrappers ----

int16_t VStream::GetLong(int32_t* value) {
  int32_t read = ReadLong();
  if (error_ == 0 && value) *value = read;
  return error_;
}

int16_t VStream::ReadShort(int16_t* value) {
  int16_t read = ReadShortValue();
  if (error_ == 0 && value) *value = read;
  return error_;
}

int16_t VStream::GetWord(int16_t* value) { return ReadShort(value); }

int16_t VStream::GetLong8(int64_t* value) {
  int64_t read = ReadLong8();
  if (error_ == 0 && value) *value = read;
  return error_;
}

int16_t VStream::GetReal(double* value) {
  double read = ReadReal();
  if (error_ == 0 && value) *value = read;
  return error_;
}

int16_t VStream::GetHandle(Handle* handle) {
  Handle read = ReadHandle();
  // On success the caller takes over the handle. With nowhere to put it, it is disposed of here so
  // that it does not leak.
  if (error_ == 0 && handle) *handle = read;
  else if (read) gMemoryMgr->DisposeHandle(read);
  return error_;
}

// The count goes in as the number wanted and comes out as the number read. After a failure the
// handles before it are complete and belong to the caller.
int16_t VStream::ReadHandles(Handle* handles, int32_t* count) {
  if (!count) return error_;
  int32_t wanted = *count;
  int32_t read = 0;
  while (read < wanted) {
    Handle handle = ReadHandle();
    if (error_ != 0) break;
    handles[read++] = handle;
  }
  *count = read;
  return error_;
}

int16_t VStream::ReadChecked(uint8_t* value) {
  uint8_t read = ReadByte();
  if (error_ == 0 && value) *value = read;
  return error_;
}

// The Put forms stop at any error, negative ones included, where several of the Write forms behind
// them stop only at positive ones.
int16_t VStream::PutByte(uint8_t value) { return error_ != 0 ? error_ : WriteByte(value); }
int16_t VStream::PutWord(int16_t value) { return error_ != 0 ? error_ : WriteShort(value); }
int16_t VStream::PutLong8(int64_t value) { return error_ != 0 ? error_ : WriteLong8(value); }
int16_t VStream::PutReal(double value) { return error_ != 0 ? error_ : WriteReal(value); }
int16_t VStream::PutHandle(Handle handle) { return error_ != 0 ? error_ : WriteHandle(handle); }

int16_t VStream::PutShorts(const int16_t* values, int32_t count) {
  return error_ != 0 ? error_ : WriteShorts(values, count);
}

int16_t VStream::PutLongs(const int32_t* values, int32_t count) {
  return error_ != 0 ? error_ : WriteLongs(values, count);
}

// ---- objects ----

int16_t VStream::ReadObject(VObject* object) {
  if (error_ <= 0 && object) object->ReadFromStream(this, 0);
  return error_;
}

int16_t VStream::WriteObject(VObject* object, bool tagged) {
  // The tag argument is passed on to the object, which does the writing itself.
  if (error_ == 0 && object) object->WriteToStream(this, tagged ? kValueTag : 0);
  return error_;
}

// Answers the stream so that calls can be chained; errors have to be looked up separately. It goes
// on after a negative error, unlike WriteObject.
VStream* VStream::WriteObjectUntagged(VObject* object) {
  if (error_ <= 0 && object) object->WriteToStream(this, 0);
  return this;
}
