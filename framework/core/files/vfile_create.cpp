// Creating files (with their Mac information and as empty resource files)
// and copying them.
#include <strings.h>

#include <cstring>

#include "framework/core/files/file_errors.h"
#include "framework/core/files/vfile.h"
#include "framework/core/files/vfile_stream.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "platform/base/endian.h"

namespace {

// The record is always read and written whole at this size. FillMacInfo and WriteMacInfo use fixed
// offsets inside it, the highest being 48, so the size cannot shrink without moving them.
constexpr int32_t kMacInfoSize = 60;
constexpr uint32_t kMacInfoSignature = 0x00504641;  // "AFP\0" read little-endian
constexpr uint32_t kMacInfoVersion = 0x00010000;
constexpr uint32_t kBackupTimeNotSet = 0x80000000u;
// The Windows error for an invalid name, which WriteMacInfo takes to mean that the volume cannot
// parse a path with a stream suffix.
constexpr uint32_t kNoNamedStreams = 123;
constexpr uint32_t kAlreadyThere = 183;
constexpr int32_t kCopyBlock = 32768;

constexpr int32_t kResourceDataOffset = 256;
// 16 bytes of header copy, 8 bytes of handle, reference and attributes, and three 2-byte values:
// 16 + 8 + 6 = 30.
constexpr int32_t kEmptyMapLength = 30;

// Type and creator are stored high byte first, unlike the little-endian fields around them, so
// 'TEXT' (0x54455854) lies in the record as the bytes 54 45 58 54.
void FillMacInfo(uint8_t* record, OSType type, OSType creator) {
  StoreBE32(record + 16, type);
  StoreBE32(record + 20, creator);
}

}  // namespace

// Writes type and creator to a named stream beside the file's data. A volume without such streams
// gives 0 with *written false, so a caller that must know whether the information was kept has to
// look at *written, not only at the result.
OSErr VFile::WriteMacInfo(bool* written) {
  *written = false;
  std::u16string name = GetWidePath() + u":AFP_AfpInfo";
  win::HANDLE h = win::CreateFileW(name.c_str(), win::GENERIC_READ | win::GENERIC_WRITE, 0,
                                   nullptr, win::OPEN_ALWAYS, 0, nullptr);
  if (h == win::INVALID_HANDLE_VALUE) {
    return win::GetLastError() == kNoNamedStreams ? 0 : verr::kSystemError;
  }
  // OPEN_ALWAYS succeeds whether or not the stream was there, and only the last error tells the
  // two apart. It must be read before another system call can overwrite it.
  bool existed = win::GetLastError() == kAlreadyThere;
  uint8_t record[kMacInfoSize] = {};
  OSType macType = gSystem != nullptr ? gSystem->MacTypeForType(type_) : type_;
  if (existed) {
    // A short record keeps zeros beyond its end.
    uint32_t read = 0;
    win::ReadFile(h, record, kMacInfoSize, &read, nullptr);
    // Only bytes 16 to 23 change here; the rest of a record that was already there is written back
    // as it was read.
    FillMacInfo(record, macType, creator_);
    int32_t high = 0;
    // Reading moved the file position. Going back to 0 and cutting the stream there makes the
    // write below leave exactly 60 bytes, even if the old stream was longer.
    win::SetFilePointer(h, 0, &high, win::FILE_BEGIN);
    win::SetEndOfFile(h);
  } else {
    StoreLE32(record + 0, kMacInfoSignature);
    StoreLE32(record + 4, kMacInfoVersion);
    StoreLE32(record + 12, kBackupTimeNotSet);
    FillMacInfo(record, macType, creator_);
    record[48] = 4;
  }
  uint32_t count = 0;
  bool ok = win::WriteFile(h, record, kMacInfoSize, &count, nullptr) && count == kMacInfoSize;
  win::CloseHandle(h);
  *written = ok;
  return ok ? 0 : verr::kSystemError;
}

// Makes the file on disk but does not open it. With replace, an existing file is deleted first, so
// its contents are gone even if creating the new one then fails.
OSErr VFile::Create(bool replace) {
  if (IsOpen()) return verr::kAlreadyExists;
  if (Exists()) {
    if (!replace) return verr::kAlreadyExists;
    if (Delete() != 0) return verr::kDeleteFailed;
  }
  int16_t err = ref_.Create();
  if (err != 0) {
    state_ = 0;
    return err;
  }
  // LinkFilePresent in the link code counts states from 3 up as a file that is there, so 6 marks
  // the new file as present without another look at the disk.
  state_ = 6;
  // Mac information is written only when both codes are set and the type map has a Mac type for
  // this one. Its failure does not make Create fail.
  if (type_ != 0 && creator_ != 0 && gSystem != nullptr && gSystem->MacTypeForType(type_) != 0) {
    // A volume without named streams keeps no Mac information; that is fine.
    bool written = false;
    (void)WriteMacInfo(&written);
  }
  return 0;
}

OSErr VFile::CreateResourceFile(bool keepOpen, bool replace) {
  if (IsOpen()) return verr::kAlreadyExists;
  if (Exists() && !replace) return verr::kAlreadyExists;
  int16_t err = Create(replace);
  if (err != 0) return err;
  VFileStream stream(this, 0);
  // The order must be set before the first WriteLongs, since the header and map numbers are stored
  // big-endian in a resource file.
  stream.SetByteOrder(kSetOrderLittle, kSetOrderBig);
  err = stream.OpenForWrite();
  if (err == 0) {
    // The first pass writes 16 header bytes and 240 zeros, which brings the position to 256, where
    // the header says both data and map start. The second pass writes the 16 bytes again as the
    // beginning of the map.
    for (int32_t copy = 0; copy < 2; ++copy) {
      // The header, then (after the data area) its copy at the map's start.
      const int32_t header[4] = {kResourceDataOffset, kResourceDataOffset, 0, kEmptyMapLength};
      stream.WriteLongs(header, 4);
      if (copy == 0) {
        uint8_t zeros[kResourceDataOffset - 16] = {};
        stream.WriteBytes(zeros, int32_t(sizeof zeros));
      }
    }
    const uint8_t handleReferenceAttributes[8] = {};
    stream.WriteBytes(handleReferenceAttributes, 8);
    // Offsets count from the map's start. These values begin at 16 + 8 = 24, so the -1 lands at
    // offset 28, where the type list is said to be; as types minus one, it means no types.
    const int16_t tail[4] = {28, kEmptyMapLength, -1, 0};  // type list, name list, types - 1
    stream.WriteShorts(tail, 4);
    err = stream.CloseWrite(true);
  }
  // After an error the file is closed even if keepOpen was asked for, and the earlier error is
  // kept over the one from closing.
  if (!keepOpen || err != 0) {
    int16_t closed = Close(false);
    if (err == 0) err = closed;
  }
  return err;
}

// Copies all bytes from the start of source to the start of destination. It does not shorten the
// destination, so callers must pass one that is new or already cut to size 0.
OSErr VFile::CopyBetween(VFile* source, VFile* destination) {
  VFileStream reader(source, 0);
  VFileStream writer(destination, 0);
  int16_t result = reader.OpenForRead();
  if (result == 0) result = writer.OpenForWrite();
  if (result == 0) {
    // The streams hold the files open and mark the destination busy; the
    // bytes go straight between the files, whose sizes and positions are
    // 64-bit where the streams' stop at 2 GiB.
    result = source->SetPositionFromStart(0);
    if (result == 0) result = destination->SetPosition(0);
    int64_t remaining = result == 0 ? source->GetSize64() : 0;
    // A small file gets a block of just its own size, and an empty file gets none and skips the
    // loop. A 70000-byte file goes in pieces of 32768, 32768 and 4464.
    int32_t blockSize = remaining < kCopyBlock ? int32_t(remaining) : kCopyBlock;
    void* block = blockSize > 0 && gMemoryMgr != nullptr ? gMemoryMgr->NewBlock(blockSize) : nullptr;
    if (blockSize > 0 && block == nullptr) result = verr::kNoMemory;
    // Results from 0 up to kEndOfData let the copy go on, because the read that reaches the end
    // may still have delivered bytes to write.
    while (result <= verr::kEndOfData && remaining > 0 && block != nullptr) {
      int32_t count = remaining < blockSize ? int32_t(remaining) : blockSize;
      result = source->Read(block, &count);
      if (result > verr::kEndOfData || result < 0 || count == 0) break;
      int16_t written = destination->Write(block, count);
      if (written != 0) result = written;
      remaining -= count;
    }
    if (block != nullptr) gMemoryMgr->DisposeBlock(block);
  }
  if (result < 0 || result > verr::kEndOfData) {
    writer.CloseWrite(false);
    reader.CloseRead();
  } else {
    // Here the copy went well, so a kEndOfData left by the last read is replaced by the results of
    // closing and does not reach the caller as an error.
    result = writer.CloseWrite(false);
    int16_t closed = reader.CloseRead();
    if (result == 0) result = closed;
  }
  return result;
}

bool VFile::SamePath(VFile* other) const {
  std::string mine = GetAnsiPath();
  std::string theirs = other->GetAnsiPath();
  // The sizes are compared first because strncasecmp looks only at the length of this path:
  // "C:\a.tx" would otherwise match "c:\A.txt".
  return mine.size() == theirs.size() && strncasecmp(mine.c_str(), theirs.c_str(), mine.size()) == 0;
}

// With intoExisting the destination must exist, is emptied in place and replace is ignored;
// otherwise Create makes it anew under the rule of replace.
OSErr VFile::CopyTo(VFile* destination, bool replace, bool intoExisting) {
  if (destination == nullptr) return verr::kFileNotFound;
  if (!Exists()) return verr::kFileNotFound;
  // Replacing a file by itself would delete the only copy first.
  if (destination == this || SamePath(destination)) return verr::kAlreadyExists;
  int16_t err = 0;
  if (intoExisting) {
    if (!destination->Exists()) return verr::kFileNotFound;
    err = destination->Open(2);
    if (err != 0) return err;
    // Without this cut, a shorter source would leave the end of the old contents behind the copied
    // bytes.
    err = destination->SetSize(0);
    if (err != 0) {
      (void)destination->Close(false);  // the size's error is the answer
      return err;
    }
  } else {
    err = destination->Create(replace);
    if (err != 0) return err;
  }
  err = CopyBetween(this, destination);
  int16_t closed = destination->Close(false);
  return err != 0 ? err : closed;
}

OSErr VFile::CopyToPath(const VString* path, bool replace, bool intoExisting) {
  // The temporary destination takes this file's type and creator, so Create writes the same Mac
  // information for the copy.
  VFile* destination = new VFile(path, type_, creator_, keepExtension_);
  if (destination == nullptr) return verr::kNoMemory;
  int16_t err = CopyTo(destination, replace, intoExisting);
  delete destination;
  return err;
}

// Unlike CopyToPath, the new file gets the type and creator already held by this object, not those
// of the source.
OSErr VFile::CopyFrom(VFile* source, bool replace) {
  if (source == nullptr || !source->Exists()) return verr::kFileNotFound;
  if (source == this || SamePath(source)) return verr::kAlreadyExists;
  // Copying over a file that could not be made anew would leave its old
  // tail behind the copied bytes.
  int16_t err = Create(replace);
  if (err != 0) return err;
  err = CopyBetween(source, this);
  int16_t closed = Close(false);
  return err != 0 ? err : closed;
}
