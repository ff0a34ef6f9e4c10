/*
 * Implements the language commands that build, read, edit, compress, load and save BLOBs, and
 * binds them to their command numbers. A command reads its BLOB parameter into a BlobParam, works
 * on the handle's bytes and puts the handle back through the same parameter. The number and text
 * writers share WriteBytesToBlob, and the number readers share ReadBytesFromBlob, so offsets are
 * checked and moved in one place for them. Failures show in shared state, LastRuntimeError and
 * EngineError, so the code tests that state after reading parameters and before going on. Except
 * for the two commands that only report on a BLOB, each clears OK on entry and sets it to 1 only
 * once its work has succeeded.
 */
#include "commands/blobs/blob_commands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "commands/blobs/compressed_blob.h"
#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/documents/document_commands.h"
#include "commands/files/database_folder.h"
#include "commands/lists/language_lists.h"
#include "engine/engine.h"
#include "foundation/memory/engine_error.h"
#include "foundation/memory/value_stream.h"
#include "foundation/resources/program_identity.h"
#include "foundation/text/error_reporting.h"
#include "foundation/text/extended80.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"

namespace {

constexpr int16_t kMsgBlobRead = 116;    // reading beyond the end of a BLOB
constexpr int16_t kMsgBlobMemory = 105;
constexpr int16_t kMsgBlobAssign = 61;
constexpr int16_t kMsgDocumentRead = 75;
constexpr int16_t kMsgDocumentWrite = 76;
// The same message number as kMsgBlobRead; the error code raised with it, -10600 here against -111
// there, tells the two cases apart.
constexpr int16_t kMsgBlobDamaged = 116;
constexpr OSErr kBlobOffsetError = -111;
constexpr OSErr kBlobFormatError = -10600;
// Heads a stored variable. It is written in the writer's byte order, so a reader that finds it
// reversed knows that the value after it must be swapped too.
constexpr OSType kVariableTag = FourCC("BLVR");
constexpr OSType kBlobFileType = FourCC("BLOB");
// The longest text BLOB TO TEXT returns in one call, whatever length the BLOB states.
constexpr int32_t kTextLimit = 32000;
constexpr int32_t kNewVariableBlob = 4096;
constexpr int8_t kReadPermission = 1;
constexpr int8_t kReadWritePermission = 3;

// Parameter readers report errors through this state and not always through their result, so it
// has to be asked before their values are used.
bool BlobCommandRaised() { return LastRuntimeError != 0; }

// The pointer holds only until the handle is resized, since the block may move; take it again
// after each ResizeHandle. A null handle must be ruled out first.
uint8_t* Bytes(Handle h) { return reinterpret_cast<uint8_t*>(*h); }

// The BLOB parameter n names: its handle (null for none) and whether a new
// handle must be stored rather than the one read.
struct BlobParam {
  // The parameter's value as it was read. StoreHandleInParamValue needs it again when the same
  // handle goes back.
  TaggedValue held;
  Handle handle = nullptr;
};

// True means only that no error was raised. The handle can still be null, which callers treat as a
// BLOB of size 0 and must test before using Bytes.
bool ReadBlobParam(CommandFrame* f, int16_t n, BlobParam* blob) {
  blob->handle = GetParamBlobHandle(f, n, &blob->held);
  return !BlobCommandRaised();
}

// Puts the handle back into what parameter n names: the same handle as read,
// or a new one (then the old one goes).
void StoreBlobBack(CommandFrame* f, int16_t n, BlobParam* blob, Handle handle) {
  // The null test matters: with no handle read there is no old value to put back into, so the new
  // handle takes the other branch.
  if (blob->handle && handle == blob->handle) {
    StoreHandleInParamValue(f, n, handle, kTagBlob, &blob->held);
  } else {
    StoreBlobInParam(f, n, handle);
  }
}

// --- Writing bytes -----------------------------------------------------------

// WriteBytesToBlob: the n bytes go into the BLOB of parameter 2 at the
// offset of parameter offsetParam (appended for "*" in parameter 3 or
// offsetParam; the whole BLOB without an offset). OK 1 when written.
void WriteBytesToBlob(CommandFrame* f, int16_t offsetParam, const void* bytes, int32_t n) {
  // Three modes come out of the parameters. With a BLOB of 10 bytes and 4 to write: "*" writes at
  // 10 and gives 14 bytes; offset 2 overwrites bytes 2 to 5 and keeps the size at 10; no offset at
  // all leaves a BLOB of exactly 4 bytes.
  BlobParam blob;
  if (!ReadBlobParam(f, 2, &blob)) return;
  const int32_t oldSize = blob.handle ? HandleByteSize(blob.handle) : 0;
  int32_t offset = 0;
  bool exact = false;
  bool hasOffset = false;
  // Appending leaves hasOffset false, as the keyword is no variable that could be moved
  // afterwards.
  if (CommandParamIsKeyword(f, 3) || CommandParamIsKeyword(f, offsetParam)) {
    offset = oldSize;
  } else if (offsetParam <= f->count) {
    if (!GetParamVariableLong(f, offsetParam, &offset)) {
      // A variable that yields no number without raising an error counts as offset 0; only a
      // raised error stops the command.
      if (BlobCommandRaised()) return;
      offset = 0;
    }
    if (offset < 0) {
      EngineError = kBlobOffsetError;  // nothing written, no run-time error
      return;
    }
    hasOffset = true;
  } else {
    exact = true;
  }
  // The sum is taken in 64 bits because an offset near INT32_MAX plus n would overflow 32 bits and
  // pass for a small size. The code -108 is the platform's out-of-memory error.
  if (int64_t(offset) + n > INT32_MAX) {
    RaiseError(kMsgBlobMemory, -108);
    return;
  }
  const int32_t end = offset + n;
  // Only the mode without an offset may shrink the BLOB; otherwise the bytes behind the written
  // range stay.
  const int32_t newSize = exact ? n : std::max(oldSize, end);
  Handle h = blob.handle;
  if (!h) {
    h = AllocZeroedHandle(newSize);
    if (!h) {
      RaiseError(kMsgBlobMemory, LastMemoryError());
      return;
    }
  } else if (newSize != oldSize) {
    ResizeHandle(h, newSize);
    if (LastMemoryError()) {
      RaiseError(kMsgBlobMemory, LastMemoryError());
      return;
    }
    // Clears the gap between the old end and the offset, which ResizeHandle is not relied on to
    // do. Old size 10, offset 12 and 4 bytes give a size of 16 with bytes 10 and 11 set to zero. A
    // newly allocated handle is zeroed already.
    if (offset > oldSize) std::memset(Bytes(h) + oldSize, 0, size_t(offset - oldSize));
  }
  if (n > 0) std::memcpy(Bytes(h) + offset, bytes, size_t(n));
  StoreBlobBack(f, 2, &blob, h);
  if (BlobCommandRaised()) return;
  // Moving the variable to the end of the written bytes lets consecutive calls pack values one
  // after another. It happens after the BLOB is stored, so a failed store leaves the offset where
  // it was.
  if (hasOffset) SetParamVariableLong(f, offsetParam, end);
  SetOKValue(1);
}

// ReadBytesFromBlob: n bytes of the BLOB of parameter 1 at the offset of
// parameter 3 (0 when absent). False, with error 116 (-111), beyond the end.
bool ReadBytesFromBlob(CommandFrame* f, void* bytes, int32_t n) {
  BlobParam blob;
  if (!ReadBlobParam(f, 1, &blob)) return false;
  const int32_t size = blob.handle ? HandleByteSize(blob.handle) : 0;
  int32_t offset = 0;
  const bool hasOffset = f->count >= 3;
  if (hasOffset && !GetParamVariableLong(f, 3, &offset) && BlobCommandRaised()) return false;
  // Comparing with size - n avoids the overflow that offset + n could have. It also covers short
  // and null BLOBs: with size 0 and n 2, offset 0 is greater than -2, so the copy below is never
  // reached with a null handle.
  if (offset < 0 || offset > size - n) {
    EngineError = kBlobOffsetError;
    RaiseError(kMsgBlobRead, kBlobOffsetError);
    return false;
  }
  std::memcpy(bytes, Bytes(blob.handle) + offset, size_t(n));
  // An error while storing the moved offset makes the whole read fail, and the callers then return
  // 0 although the bytes were copied.
  if (hasOffset) SetParamVariableLong(f, 3, offset + n);
  if (!BlobCommandRaised()) SetOKValue(1);
  return !BlobCommandRaised();
}

// Gives 0 when the parameter is absent. For integers 1 means big-endian and every other value
// little-endian; the real commands also tell 2 apart.
int32_t ByteOrder(CommandFrame* f, int16_t n) {
  int32_t order = 0;
  CommandParamLongIfGiven(f, n, &order);
  return order;
}

void CMD_INTEGER_TO_BLOB(CommandFrame* f) {
  SetOKValue(0);
  // Keeps the low 16 bits: 65537 is stored as 1, and -1 as FF FF.
  auto v = uint16_t(CommandParamLong(f, 1));
  if (BlobCommandRaised()) return;
  uint8_t b[2];
  if (ByteOrder(f, 3) == 1) StoreBE16(b, v); else StoreLE16(b, v);
  WriteBytesToBlob(f, 4, b, 2);
}

void CMD_LONGINT_TO_BLOB(CommandFrame* f) {
  SetOKValue(0);
  auto v = uint32_t(CommandParamLong(f, 1));
  if (BlobCommandRaised()) return;
  uint8_t b[4];
  if (ByteOrder(f, 3) == 1) StoreBE32(b, v); else StoreLE32(b, v);
  WriteBytesToBlob(f, 4, b, 4);
}

void CMD_REAL_TO_BLOB(CommandFrame* f) {
  SetOKValue(0);
  const double x = CommandParamReal(f, 1);
  if (BlobCommandRaised()) return;
  const int32_t order = ByteOrder(f, 3);
  uint64_t bits;
  std::memcpy(&bits, &x, 8);
  if (order == 1) {
    // Order 1 changes the format as well as the byte order: the real takes 10 bytes as an extended
    // real instead of 8, so the offset moves by 10. It must be read back with order 1.
    Extended80 e;
    DoubleToExtended80(&x, &e);
    WriteBytesToBlob(f, 4, e.bytes, 10);
    return;
  }
  uint8_t b[8];
  // Orders other than 1 store the 8 bytes of the double, big-endian for 2 and little-endian
  // otherwise.
  if (order == 2) StoreBE64(b, bits); else StoreLE64(b, bits);
  WriteBytesToBlob(f, 4, b, 8);
}

void CMD_BLOB_TO_INTEGER(CommandFrame* f) {
  SetOKValue(0);
  uint8_t b[2];
  const int32_t order = ByteOrder(f, 2);
  if (!ReadBytesFromBlob(f, b, 2)) return SetResultLong(f, 0);
  // The cast to int16_t restores the sign: FF FF comes back as -1 and not as 65535.
  SetResultLong(f, int16_t(order == 1 ? LoadBE16(b) : LoadLE16(b)));
}

void CMD_BLOB_TO_LONGINT(CommandFrame* f) {
  SetOKValue(0);
  uint8_t b[4];
  const int32_t order = ByteOrder(f, 2);
  if (!ReadBytesFromBlob(f, b, 4)) return SetResultLong(f, 0);
  SetResultLong(f, int32_t(order == 1 ? LoadBE32(b) : LoadLE32(b)));
}

void CMD_BLOB_TO_REAL(CommandFrame* f) {
  SetOKValue(0);
  const int32_t order = ByteOrder(f, 2);
  double x = 0;
  if (order == 1) {
    // The byte count depends on the order, so it has to be known before reading. A mismatch with
    // the order used for writing would take the wrong number of bytes and leave the offset wrong
    // for the next value.
    Extended80 e;
    if (!ReadBytesFromBlob(f, e.bytes, 10)) return SetResultReal(f, 0);
    Extended80ToDouble(&e, &x);
  } else {
    uint8_t b[8];
    if (!ReadBytesFromBlob(f, b, 8)) return SetResultReal(f, 0);
    const uint64_t bits = order == 2 ? LoadBE64(b) : LoadLE64(b);
    std::memcpy(&x, &bits, 8);
  }
  SetResultReal(f, x);
}

void CMD_TEXT_TO_BLOB(CommandFrame* f) {
  SetOKValue(0);
  Handle text = CommandParamTextHandle(f, 1);
  if (BlobCommandRaised()) {
    // The text may have been returned even though an error was raised, so it is freed on this path
    // too.
    if (text) FreeHandle(text);
    return;
  }
  const int32_t length = text ? HandleByteSize(text) : 0;
  const uint8_t* chars = text ? Bytes(text) : nullptr;
  int32_t form = 0;
  CommandParamLongIfGiven(f, 3, &form);
  std::string bytes;
  // The form decides how a reader can find the end: 0 adds a zero byte, 1 puts a length byte in
  // front, 2 a two-byte big-endian length, and any other value stores the bare characters. For 300
  // characters form 1 keeps 255 and writes 256 bytes, while form 2 writes 01 2C and all 300.
  switch (form) {
    case 0:
      bytes.assign(reinterpret_cast<const char*>(chars), size_t(length));
      bytes.push_back('\0');
      break;
    case 1: {
      const int32_t n = std::min(length, 255);
      bytes.push_back(char(n));
      bytes.append(reinterpret_cast<const char*>(chars), size_t(n));
      break;
    }
    case 2: {
      const int32_t n = std::min(length, 65535);
      bytes.push_back(char(n >> 8));
      bytes.push_back(char(n));
      bytes.append(reinterpret_cast<const char*>(chars), size_t(n));
      break;
    }
    default:
      bytes.assign(reinterpret_cast<const char*>(chars), size_t(length));
  }
  // The characters were copied into the string, so the handle can go before the write, which has
  // several early returns.
  if (text) FreeHandle(text);
  WriteBytesToBlob(f, 4, bytes.data(), int32_t(bytes.size()));
}

void CMD_BLOB_TO_TEXT(CommandFrame* f) {
  SetOKValue(0);
  BlobParam blob;
  if (!ReadBlobParam(f, 1, &blob)) return;
  const int32_t size = blob.handle ? HandleByteSize(blob.handle) : 0;
  int32_t form = 0;
  CommandParamLongIfGiven(f, 2, &form);
  int32_t offset = 0;
  const bool hasOffset = f->count >= 3;
  if (hasOffset && !GetParamVariableLong(f, 3, &offset) && BlobCommandRaised()) return;
  // An offset equal to the size is accepted and yields an empty text, unlike the number readers,
  // which need their bytes to be there.
  if (offset < 0 || offset > size) {
    EngineError = kBlobOffsetError;
    RaiseError(kMsgBlobRead, kBlobOffsetError);
    return;
  }
  const uint8_t* at = size ? Bytes(blob.handle) + offset : nullptr;
  int32_t rest = size - offset;
  int32_t start = 0, length = 0, after = 0;  // relative to offset
  switch (form) {
    case 0: {
      // Without a zero byte the text runs to the end of the BLOB. With one, the offset also passes
      // the zero: "ab" and a zero give length 2 and after 3.
      const auto* zero = rest ? static_cast<const uint8_t*>(std::memchr(at, 0, size_t(rest))) : nullptr;
      length = zero ? int32_t(zero - at) : rest;
      after = zero ? length + 1 : length;
      break;
    }
    case 1:
      if (rest >= 1) {
        start = 1;
        // The stated length is cut to what follows the length byte, so a byte of 200 with only 10
        // bytes behind it gives a text of 10. Form 2 does the same behind its two bytes. When the
        // length itself does not fit, start and length stay 0 and the text is empty.
        length = std::min<int32_t>(at[0], rest - 1);
      }
      break;
    case 2:
      if (rest >= 2) {
        start = 2;
        length = std::min<int32_t>(LoadBE16(at), rest - 2);
      }
      break;
    case 3: {
      int32_t wanted = rest;
      // Without parameter 4 the rest of the BLOB is taken; a given length is held between 0 and
      // the rest, so a negative one gives an empty text.
      if (CommandParamLongIfGiven(f, 4, &wanted)) wanted = std::clamp(wanted, 0, rest);
      length = wanted;
      break;
    }
    default:
      break;
  }
  length = std::min(length, kTextLimit);
  // Computed after the cut to kTextLimit, so long bare text can be read in pieces: 50000 bytes in
  // form 3 give 32000, then 18000 from the moved offset. Form 0 has already set its own value,
  // which counts the whole string and its zero byte.
  if (form != 0) after = start + length;
  Handle text = AllocHandle(length);
  if (!text) {
    RaiseError(kMsgBlobMemory, LastMemoryError());
    return;
  }
  if (length) std::memcpy(*text, at + start, size_t(length));
  SetResultTextHandle(f, text);
  FreeHandle(text);
  if (hasOffset) SetParamVariableLong(f, 3, offset + after);
  if (!BlobCommandRaised()) SetOKValue(1);
}

// --- Variables -----------------------------------------------------------------

void CMD_VARIABLE_TO_BLOB(CommandFrame* f) {
  SetOKValue(0);
  // The token is needed rather than the value, since the command has to reach the variable itself;
  // an expression is refused with kErrNotVariable.
  Token* token = CommandParamToken(f, 1);
  VariableRef ref;
  if (!token || !TokenVariableRef(token, &ref)) return RaiseCommandError(kErrNotVariable, f);
  BlobParam blob;
  if (!ReadBlobParam(f, 2, &blob)) return;
  const bool append = CommandParamIsKeyword(f, 3);
  const bool hasOffset = !append && f->count >= 3;
  int32_t offset = 0;
  if (hasOffset && !GetParamVariableLong(f, 3, &offset) && BlobCommandRaised()) return;
  const int32_t oldSize = blob.handle ? HandleByteSize(blob.handle) : 0;
  // "*" starts at the old end, an offset variable at its value, and with neither the value
  // replaces the BLOB from byte 0. A negative offset counts as 0 here, whereas WriteBytesToBlob
  // refuses it.
  int32_t start = append ? oldSize : hasOffset ? offset : 0;
  if (start < 0) start = 0;
  TaggedValue value;
  const bool copy = ReadParamVariable(&ref, &value);
  if (BlobCommandRaised()) return;
  // The value is written into a stream of its own, then laid into the BLOB:
  // a failure leaves the BLOB as it was.
  MemStream stream;
  MemStreamOpen(&stream, 0, 0);
  OSErr err = MemStreamWriteLong(&stream, int32_t(kVariableTag));
  if (!err) err = MemStreamWriteValue(&stream, &value);
  // Must follow the write, since the stream is filled from this value, and comes before the error
  // test so that it is dropped on failure as well.
  DropParamRead(&value, copy);
  const int32_t n = MemStreamLength(&stream);
  Handle h = blob.handle;
  if (!err) {
    const int32_t end = start + n;
    // Without a handle the new BLOB starts at 4096 zero bytes, cut to what was written.
    const int32_t newSize = !h ? end : hasOffset ? std::max(oldSize, end) : end;
    if (!h) {
      h = AllocZeroedHandle(std::max(newSize, kNewVariableBlob));
      if (!h) err = LastMemoryError();
      else ResizeHandle(h, newSize);
    } else {
      ResizeHandle(h, newSize);
      err = LastMemoryError();
      if (!err && start > oldSize) std::memset(Bytes(h) + oldSize, 0, size_t(start - oldSize));
    }
    // Bytes(h) is taken here, after the resize, because the block may have moved.
    if (!err) std::memcpy(Bytes(h) + start, MemStreamLock(&stream), size_t(n));
  }
  MemStreamDispose(&stream);
  if (err) {
    EngineError = err;
    RaiseError(kMsgBlobMemory, err);
    return;
  }
  StoreBlobBack(f, 2, &blob, h);
  if (BlobCommandRaised()) return;
  if (hasOffset) SetParamVariableLong(f, 3, start + n);
  if (!BlobCommandRaised()) SetOKValue(1);
}

void CMD_BLOB_TO_VARIABLE(CommandFrame* f) {
  SetOKValue(0);
  BlobParam blob;
  if (!ReadBlobParam(f, 1, &blob)) return;
  const int32_t size = blob.handle ? HandleByteSize(blob.handle) : 0;
  const bool hasOffset = f->count >= 3;
  int32_t offset = 0;
  if (hasOffset && !GetParamVariableLong(f, 3, &offset) && BlobCommandRaised()) return;
  // An offset out of range, or fewer than 4 bytes for the tag, ends the command with OK 0 and no
  // run-time error. This also keeps a null handle, whose size is 0, away from the load below.
  if (offset < 0 || offset > size || size - offset < 4) return;
  const uint32_t tag = LoadLE32(Bytes(blob.handle) + offset);
  uint8_t swap = 0;
  if (tag == ByteSwap32(kVariableTag)) swap = 1;
  else if (tag != kVariableTag) return;  // any other tag does nothing
  MemStream stream;
  // Reading starts behind the 4 tag bytes, with swap telling the stream to reverse the byte order
  // of what it reads.
  MemStreamOpenOnHandleAt(&stream, swap, blob.handle, offset + 4);
  TaggedValue value;
  MakeUndefinedValue(&value);
  const OSErr err = MemStreamReadValue(&stream, &value);
  // This position goes into the offset variable unadjusted, so it has to count from the start of
  // the BLOB, not from the tag.
  const int32_t after = MemStreamReadPos(&stream);
  if (err) {
    EngineError = err;
    RaiseError(kMsgBlobMemory, err);
    return;
  }
  // The offset moves only after the assignment succeeded, so a refused value can be read again
  // from the same place.
  if (!AssignReceivedValue(f, 2, &value)) return;
  if (hasOffset) SetParamVariableLong(f, 3, after);
  if (!BlobCommandRaised()) SetOKValue(1);
}

// --- Hierarchical lists ----------------------------------------------------------

// LIST TO BLOB: the list in its 'BLLS' form, the whole BLOB or appended for
// "*"; a reference that names no live list writes nothing.
void CMD_LIST_TO_BLOB(CommandFrame* f) {
  SetOKValue(0);
  int32_t reference = 0;
  // A parameter that is no whole number and a token without a list both end as null, and the
  // command stops with OK 0 and no error.
  HList* list = CommandParamWholeNumber(f, 1, &reference) ? HListFromToken(uint32_t(reference)) : nullptr;
  if (!list) return;
  OSErr err = 0;
  Handle bytes = ListBlobBytes(list, &err);
  if (!bytes) return RaiseError(kMsgBlobMemory, err);
  // No offset variable: parameter 3 is only ever "*".
  WriteBytesToBlob(f, 4, *bytes, HandleByteSize(bytes));
  FreeHandle(bytes);
}

// BLOB TO LIST: a new list read at the offset (0 when absent); the offset
// variable moves past it. 0, OK 0 and the variable untouched for bytes that
// hold no list there.
void CMD_BLOB_TO_LIST(CommandFrame* f) {
  SetOKValue(0);
  BlobParam blob;
  if (!ReadBlobParam(f, 1, &blob)) return SetResultLong(f, 0);
  int32_t offset = 0;
  const bool hasOffset = f->count >= 2;
  if (hasOffset && !GetParamVariableLong(f, 2, &offset) && BlobCommandRaised()) return SetResultLong(f, 0);
  int32_t end = 0;
  HList* list = ReadListBlob(blob.handle, offset, &end);
  if (!list) return SetResultLong(f, 0);
  // The offset is parameter 2 here, not 3, because the new list is returned as the result and
  // takes no parameter.
  if (hasOffset) SetParamVariableLong(f, 2, end);
  SetOKValue(1);
  // The result is the list's token, the same kind of reference LIST TO BLOB looks up.
  SetResultLong(f, int32_t(list->token));
}

// --- Editing -------------------------------------------------------------------

void CMD_COPY_BLOB(CommandFrame* f) {
  SetOKValue(0);
  BlobParam source, target;
  if (!ReadBlobParam(f, 1, &source) || !ReadBlobParam(f, 2, &target)) return;
  const int32_t from = CommandParamLong(f, 3);
  const int32_t to = CommandParamLong(f, 4);
  const int32_t length = CommandParamLong(f, 5);
  if (BlobCommandRaised()) return;
  const int32_t sourceSize = source.handle ? HandleByteSize(source.handle) : 0;
  // Ranges that do not fit do nothing and raise no error; the copy is never shortened. A source of
  // 10 bytes with from 8 and length 4 fails as 8 > 6. Since length is at least 1, a null source
  // always fails here, and the last test keeps to + length within 32 bits.
  if (length <= 0 || from < 0 || to < 0 || from > sourceSize - length || to > INT32_MAX - length) return;
  const int32_t oldSize = target.handle ? HandleByteSize(target.handle) : 0;
  const int32_t newSize = std::max(oldSize, to + length);
  // The bytes are copied aside first: source and destination may be one BLOB.
  std::string bytes(reinterpret_cast<const char*>(Bytes(source.handle)) + from, size_t(length));
  Handle h = target.handle;
  if (!h) {
    h = AllocZeroedHandle(newSize);
    if (!h) return RaiseError(kMsgBlobMemory, LastMemoryError());
  } else if (newSize != oldSize) {
    ResizeHandle(h, newSize);
    if (LastMemoryError()) return RaiseError(kMsgBlobMemory, LastMemoryError());
    if (to > oldSize) std::memset(Bytes(h) + oldSize, 0, size_t(to - oldSize));
  }
  std::memcpy(Bytes(h) + to, bytes.data(), size_t(length));
  StoreBlobBack(f, 2, &target, h);
  if (!BlobCommandRaised()) SetOKValue(1);
}

// Keeps the low byte of the parameter, so 256 fills with 0; absent means 0.
uint8_t Filler(CommandFrame* f, int16_t n) {
  int32_t v = 0;
  CommandParamLongIfGiven(f, n, &v);
  return uint8_t(v);
}

void CMD_INSERT_IN_BLOB(CommandFrame* f) {
  SetOKValue(0);
  BlobParam blob;
  if (!ReadBlobParam(f, 1, &blob)) return;
  const int32_t offset = CommandParamLong(f, 2);
  const int32_t length = CommandParamLong(f, 3);
  const uint8_t filler = Filler(f, 4);
  if (BlobCommandRaised() || length <= 0 || offset < 0) return;
  const int32_t oldSize = blob.handle ? HandleByteSize(blob.handle) : 0;
  // An offset beyond the end also grows the BLOB by the gap: size 10, offset 12 and length 3 give
  // 15.
  const int64_t grown = int64_t(std::max(oldSize, offset)) + length;
  if (grown > INT32_MAX) return RaiseError(kMsgBlobMemory, -108);
  Handle h = blob.handle ? blob.handle : AllocHandle(int32_t(grown));
  if (!h) return RaiseError(kMsgBlobMemory, LastMemoryError());
  if (blob.handle) {
    ResizeHandle(h, int32_t(grown));
    if (LastMemoryError()) return RaiseError(kMsgBlobMemory, LastMemoryError());
  }
  uint8_t* b = Bytes(h);
  if (offset < oldSize) {
    // The tail moves up before the filler goes in, or it would be overwritten; memmove is needed
    // because the ranges can overlap. Size 10, offset 4 and length 3 move bytes 4 to 9 to 7 and
    // fill 4 to 6.
    std::memmove(b + offset + length, b + offset, size_t(oldSize - offset));
    std::memset(b + offset, filler, size_t(length));
  } else {
    // At or beyond the end the gap gets the filler too, not zeros. For a new handle oldSize is 0,
    // so this sets every byte of a block that AllocHandle did not clear.
    std::memset(b + oldSize, filler, size_t(grown - oldSize));
  }
  StoreBlobBack(f, 1, &blob, h);
  if (!BlobCommandRaised()) SetOKValue(1);
}

void CMD_DELETE_FROM_BLOB(CommandFrame* f) {
  SetOKValue(0);
  BlobParam blob;
  if (!ReadBlobParam(f, 1, &blob)) return;
  const int32_t offset = CommandParamLong(f, 2);
  int32_t length = CommandParamLong(f, 3);
  const int32_t size = blob.handle ? HandleByteSize(blob.handle) : 0;
  if (BlobCommandRaised() || length <= 0 || offset < 0 || offset > size) return;
  // A length beyond the end is cut to what is there. At offset == size it becomes 0, so nothing is
  // deleted and OK is still 1.
  length = std::min(length, size - offset);
  uint8_t* b = blob.handle ? Bytes(blob.handle) : nullptr;
  if (length > 0) {
    // The tail must move down before the handle shrinks, as shrinking gives up the bytes at the
    // end. Size 10, offset 4 and length 3 move bytes 7 to 9 to 4 and leave 7.
    std::memmove(b + offset, b + offset + length, size_t(size - offset - length));
    ResizeHandle(blob.handle, size - length);
  }
  if (blob.handle) StoreBlobBack(f, 1, &blob, blob.handle);
  if (!BlobCommandRaised()) SetOKValue(1);
}

// Leaves OK as it was; a parameter without a handle has size 0.
void CMD_BLOB_SIZE(CommandFrame* f) {
  BlobParam blob;
  if (!ReadBlobParam(f, 1, &blob)) return;
  SetResultLong(f, blob.handle ? HandleByteSize(blob.handle) : 0);
}

void CMD_SET_BLOB_SIZE(CommandFrame* f) {
  SetOKValue(0);
  BlobParam blob;
  if (!ReadBlobParam(f, 1, &blob)) return;
  int32_t size = CommandParamLong(f, 2);
  uint8_t filler = 0;
  const bool fill = f->count >= 3;
  if (fill) filler = Filler(f, 3);
  if (BlobCommandRaised()) return;
  if (size < 0) size = 0;
  const int32_t oldSize = blob.handle ? HandleByteSize(blob.handle) : 0;
  Handle h = blob.handle ? blob.handle : AllocHandle(size);
  if (!h) return RaiseError(kMsgBlobMemory, LastMemoryError());
  if (blob.handle) {
    ResizeHandle(h, size);
    if (LastMemoryError()) return RaiseError(kMsgBlobMemory, LastMemoryError());
  }
  const int32_t from = blob.handle ? oldSize : 0;
  // Only added bytes are filled, with zeros when no filler is given; bytes already there keep
  // their values and shrinking fills nothing.
  if (size > from) std::memset(Bytes(h) + from, fill ? filler : 0, size_t(size - from));
  StoreBlobBack(f, 1, &blob, h);
  if (!BlobCommandRaised()) SetOKValue(1);
}

void CMD_BLOB_PROPERTIES(CommandFrame* f) {
  BlobParam blob;
  if (!ReadBlobParam(f, 1, &blob)) return;
  const int32_t size = blob.handle ? HandleByteSize(blob.handle) : 0;
  int16_t method = 0;
  // Starting values for a BLOB that is not compressed: method 0, and the expanded size equal to
  // the stored size.
  int32_t plain = size;
  if (!CompressedBlobInfo(blob.handle, &method, &plain)) method = 0;
  SetParamVariableLong(f, 2, method);
  SetParamVariableLong(f, 3, plain);
  SetParamVariableLong(f, 4, size);
}

// --- Compression -----------------------------------------------------------------

void CMD_COMPRESS_BLOB(CommandFrame* f) {
  SetOKValue(0);
  BlobParam blob;
  // An already compressed BLOB is left alone with OK 0, so it is never compressed twice.
  if (ReadBlobParam(f, 1, &blob) && blob.handle && !CompressedBlobInfo(blob.handle, nullptr, nullptr)) {
    int32_t method = 1;
    CommandParamLongIfGiven(f, 2, &method);
    // Any method other than 2 is taken as 1. The handle is compressed in place, and only a
    // positive result counts as success.
    if (!BlobCommandRaised() && CompressBlob(int16_t(method == 2 ? 2 : 1), blob.handle) > 0) {
      StoreHandleInParamValue(f, 1, blob.handle, kTagBlob, &blob.held);
      SetOKValue(1);
    }
  }
  SetOK();
}

void CMD_EXPAND_BLOB(CommandFrame* f) {
  SetOKValue(0);
  BlobParam blob;
  if (ReadBlobParam(f, 1, &blob) && blob.handle) {
    const int32_t result = ExpandBlob(blob.handle);
    if (result >= 0) {
      StoreHandleInParamValue(f, 1, blob.handle, kTagBlob, &blob.held);
      SetOKValue(1);
    } else if (result >= kBlobExpandedDamaged) {
      // Negative results split in two: those from kBlobExpandedDamaged upward raise an error,
      // while lower ones just leave OK at 0.
      RaiseError(kMsgBlobDamaged, kBlobFormatError);
    }
  }
  SetOK();
}

// --- Documents -------------------------------------------------------------------

// The document's path in the database folder; false (-43) for an empty name.
bool BlobDocument(CommandFrame* f, int16_t n, StringPtr name, FileSpec* spec, OSErr* err) {
  CommandParamText(f, n, name);
  if (BlobCommandRaised()) return false;
  // When a run-time error is already raised the function returns above without setting err, so
  // callers check BlobCommandRaised before raising one of their own.
  if (name[0] == 0) {
    *err = -43;
    return false;
  }
  int16_t volume = 0;
  int32_t folder = 0;
  DocumentFolder(name, &volume, &folder);
  *err = MakeFileSpec(volume, folder, name, spec);
  // -43, file not found, still counts as success: a document about to be written need not exist
  // yet, and for reading the open reports it.
  return *err == 0 || *err == -43;
}

void RaiseDocumentError(int16_t message, OSErr err, ConstStringPtr name) {
  Str255 shown;
  // Copies the length byte and the characters, so the cut to 80 below changes only the copy and
  // not the caller's name.
  std::memcpy(shown, name, size_t(name[0]) + 1);
  if (shown[0] > 80) shown[0] = 80;
  EngineError = err;
  RaiseErrorWithName(message, err, shown);
}

void CMD_DOCUMENT_TO_BLOB(CommandFrame* f) {
  SetOKValue(0);
  Str255 name;
  FileSpec spec;
  OSErr err = 0;
  if (!BlobDocument(f, 1, name, &spec, &err)) {
    if (!BlobCommandRaised()) RaiseDocumentError(kMsgDocumentRead, err, name);
    return;
  }
  int16_t file = 0;
  err = OpenDataForkFromSpec(&spec, kReadWritePermission, &file);
  // Access was denied for writing (-5000 or -54), so a locked or read-only document is opened for
  // reading alone. Other errors are not retried.
  if (err == -5000 || err == -54) err = OpenDataForkFromSpec(&spec, kReadPermission, &file);
  if (err) return RaiseDocumentError(kMsgDocumentRead, err, name);
  int32_t length = 0;
  err = GetEOF(file, &length);
  Handle h = nullptr;
  if (!err) {
    h = AllocHandle(length);
    if (!h) err = LastMemoryError();
  }
  if (!err && length > 0) {
    int32_t count = length;
    err = SetFPos(file, 1, 0);
    if (!err) err = FSRead(file, &count, *h);
    // A read that ends early without an error is turned into -39, end of file, so a partly filled
    // BLOB is never stored.
    if (!err && count != length) err = -39;
  }
  // The document was only read; a read failure is raised below.
  (void)FSClose(file);
  if (err) {
    // Until StoreBlobInParam is reached the handle belongs to this command and has to be freed
    // here.
    if (h) FreeHandle(h);
    return RaiseDocumentError(kMsgDocumentRead, err, name);
  }
  StoreBlobInParam(f, 2, h);
  if (!BlobCommandRaised()) SetOKValue(1);
}

void CMD_BLOB_TO_DOCUMENT(CommandFrame* f) {
  SetOKValue(0);
  Str255 name;
  FileSpec spec;
  OSErr err = 0;
  if (!BlobDocument(f, 1, name, &spec, &err)) {
    if (!BlobCommandRaised()) RaiseDocumentError(kMsgDocumentWrite, err, name);
    return;
  }
  BlobParam blob;
  if (!ReadBlobParam(f, 2, &blob)) return;
  // The bytes go into a file beside the document, which takes the
  // document's place only once complete: a failed write leaves the old
  // document whole (and makes no new one).
  FileSpec temporary = spec;
  // At most 60 characters of the name are kept, so with the suffix it has no more than 63.
  // "Report" becomes "Report.~b" with length 9.
  const uint8_t kept = std::min<uint8_t>(spec.name[0], 60);
  temporary.name[0] = uint8_t(kept + 3);
  std::memcpy(temporary.name + 1 + kept, ".~b", 3);
  // A temporary left by an earlier run may be absent; the create below answers.
  (void)DeleteFileFromSpec(&temporary);
  int16_t file = 0;
  err = CreateFileFromSpec(&temporary, kServerCreator, kBlobFileType, 0);
  if (!err) err = OpenDataForkFromSpec(&temporary, kReadWritePermission, &file);
  if (err) return RaiseDocumentError(kMsgDocumentWrite, err, name);
  const int32_t size = blob.handle ? HandleByteSize(blob.handle) : 0;
  // An empty or null BLOB skips the write but still goes through the replacement, giving an empty
  // document.
  if (size > 0) {
    int32_t count = size;
    err = FSWrite(file, &count, *blob.handle);
  }
  const OSErr closed = FSClose(file);
  // A failed close counts as a failed write, though the first error wins, and keeps the temporary
  // from replacing the document. The file has to be closed before it is moved into place.
  if (!err) err = closed;
  if (!err) err = ReplaceFileFromSpec(&temporary, &spec);
  if (err) {
    // Removing the partial temporary; the write's error is raised.
    (void)DeleteFileFromSpec(&temporary);
    return RaiseDocumentError(kMsgDocumentWrite, err, name);
  }
  SetOKValue(1);
}

}  // namespace

// The numbers are the keys of the command table: a changed number binds the code to another
// command, whose parameters need not match the positions read here.
void RegisterBlobCommands() {
  // The two commands that resolve a document name are the ones wrapped in InDatabaseFolder.
  SetCommandImplementation(525, InDatabaseFolder<CMD_DOCUMENT_TO_BLOB>);
  SetCommandImplementation(526, InDatabaseFolder<CMD_BLOB_TO_DOCUMENT>);
  SetCommandImplementation(532, CMD_VARIABLE_TO_BLOB);
  SetCommandImplementation(533, CMD_BLOB_TO_VARIABLE);
  SetCommandImplementation(534, CMD_COMPRESS_BLOB);
  SetCommandImplementation(535, CMD_EXPAND_BLOB);
  SetCommandImplementation(536, CMD_BLOB_PROPERTIES);
  SetCommandImplementation(548, CMD_INTEGER_TO_BLOB);
  SetCommandImplementation(549, CMD_BLOB_TO_INTEGER);
  SetCommandImplementation(550, CMD_LONGINT_TO_BLOB);
  SetCommandImplementation(551, CMD_BLOB_TO_LONGINT);
  SetCommandImplementation(552, CMD_REAL_TO_BLOB);
  SetCommandImplementation(553, CMD_BLOB_TO_REAL);
  SetCommandImplementation(554, CMD_TEXT_TO_BLOB);
  SetCommandImplementation(555, CMD_BLOB_TO_TEXT);
  SetCommandImplementation(556, CMD_LIST_TO_BLOB);
  SetCommandImplementation(557, CMD_BLOB_TO_LIST);
  SetCommandImplementation(558, CMD_COPY_BLOB);
  SetCommandImplementation(559, CMD_INSERT_IN_BLOB);
  SetCommandImplementation(560, CMD_DELETE_FROM_BLOB);
  SetCommandImplementation(605, CMD_BLOB_SIZE);
  SetCommandImplementation(606, CMD_SET_BLOB_SIZE);
}
