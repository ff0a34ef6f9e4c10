#include "foundation/resources/data_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "foundation/resources/data_segments.h"
#include "foundation/resources/file_location_paths.h"
#include "foundation/resources/os_error.h"
#include "foundation/resources/swap_templates.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/volumes.h"
#include "platform/text/charsets.h"
#include "platform/time/clock.h"

int32_t RetryCount = 0;

namespace {

constexpr uint32_t kRetryDelayTicks = 10;
constexpr int32_t kExtendBlock = 512;
constexpr int32_t kZeroChunk = 65536;

OSErr Transfer(bool write, void* buffer, int32_t count, int16_t file) {
  int32_t n = count;
  return write ? FSWrite(file, &n, buffer) : FSRead(file, &n, buffer);
}

OSErr TransferWithRetry(bool write, void* buffer, int32_t count, int16_t file) {
  int32_t start = 0;
  OSErr err = GetFilePosition(file, &start);
  if (!err) err = Transfer(write, buffer, count, file);
  if (err == qzerr::kIO) {
    DelayTicks(kRetryDelayTicks);
    err = SetFPos(file, 1, start);
    if (!err) err = Transfer(write, buffer, count, file);
    if (!err) ++RetryCount;
  }
  LastOSError = err;
  return err;
}

OSErr WriteZeros(int16_t file, int32_t count) {
  std::vector<char> zeros(size_t(count < kZeroChunk ? count : kZeroChunk), 0);
  while (count > 0) {
    int32_t n = count < kZeroChunk ? count : kZeroChunk;
    OSErr err = FileWrite(zeros.data(), n, file);
    if (err) return err;
    count -= n;
  }
  return 0;
}

void SetPString(StringPtr destination, const std::string& text) {
  if (text.size() > 255) {
    destination[0] = 0;
    return;
  }
  destination[0] = uint8_t(text.size());
  std::memcpy(destination + 1, text.data(), text.size());
}

}  // namespace

void CompanionName(const FileSpec* spec, FileSpec* companion) {
  *companion = *spec;
  int32_t len = spec->name[0];
  int32_t dot = len;
  while (dot > 0 && spec->name[dot] != '.') --dot;
  int32_t stem = dot > 0 ? dot - 1 : len;
  if (stem > 59) stem = 59;  // room for ".RSR" within 63
  std::memcpy(companion->name + stem + 1, ".RSR", 4);
  companion->name[0] = uint8_t(stem + 4);
}

OSErr FileReadRaw(void* buffer, int32_t count, int16_t file) {
  LastOSError = Transfer(false, buffer, count, file);
  return LastOSError;
}

OSErr FileRead(void* buffer, int32_t count, int16_t file) {
  return TransferWithRetry(false, buffer, count, file);
}

OSErr FileWrite(const void* buffer, int32_t count, int16_t file) {
  if (count == 0) return LastOSError = 0;
  return TransferWithRetry(true, const_cast<void*>(buffer), count, file);
}

OSErr FileWriteLong(int32_t value, int16_t file, bool native) {
  uint8_t bytes[4];
  if (native) StoreLE32(bytes, uint32_t(value));
  else StoreBE32(bytes, uint32_t(value));
  return FileWrite(bytes, 4, file);
}

OSErr FileWriteShort(int16_t value, int16_t file, bool native) {
  uint8_t bytes[2];
  if (native) StoreLE16(bytes, uint16_t(value));
  else StoreBE16(bytes, uint16_t(value));
  return FileWrite(bytes, 2, file);
}

OSErr FileWriteDataHeader(const void* header, int16_t file, bool native) {
  if (native) return FileWrite(header, kDataHeaderSize, file);
  uint8_t copy[kDataHeaderSize];
  std::memcpy(copy, header, sizeof copy);
  if (OSErr err = SwapByTemplateToFile(44, copy, 0, nullptr, kDataHeaderSize)) return err;
  return FileWrite(copy, kDataHeaderSize, file);
}

OSErr FileClose(int16_t file) { return LastOSError = FSClose(file); }

OSErr FileSetPos(int32_t position, int16_t file) {
  OSErr err = SetFPos(file, 1, position);
  if (err == qzerr::kEndOfFile && CurrentSegmentFile != 0 && file == CurrentSegmentFile) {
    int32_t end = SegmentEndPosition(CurrentSegment);
    if (int64_t(position) < int64_t(end) + kExtendBlock) {
      err = FileExtendTo(file, end + kExtendBlock);
      if (!err) err = SetFPos(file, 1, position);
    }
  }
  return LastOSError = err;
}

OSErr FileExtendTo(int16_t file, int32_t size) {
  int32_t length = 0;
  OSErr err = GetEOF(file, &length);
  if (!err && length < size) {
    err = SetFPos(file, 2, 0);
    int32_t blocks = int32_t((int64_t(size) - length + kExtendBlock - 1) / kExtendBlock);
    if (!err) err = WriteZeros(file, int32_t(int64_t(blocks) * kExtendBlock));
    if (!err) err = SetFileLength(file, size);
  }
  return LastOSError = err;
}

int16_t FileOpenPB(ConstStringPtr name, int16_t volume) { return FileOpenPBMode(name, volume, 3); }

int16_t FileOpenPBMode(ConstStringPtr name, int16_t volume, int8_t permission) {
  int16_t file = 0;
  LastOSError = OpenFileByName(name, volume, permission == 0 ? 3 : permission, &file);
  return LastOSError ? 0 : file;
}

bool ProbeFileWrite(const FileSpec* spec, bool companion) {
  FileSpec target = *spec;
  if (companion) CompanionName(spec, &target);
  int16_t file = 0;
  OSErr err = OpenDataForkFromSpec(&target, 3, &file);
  if (!err) {
    int32_t length = 0;
    err = GetEOF(file, &length);
    if (!err && length > 0) {
      uint8_t first = 0;
      int32_t n = 1;
      err = FSRead(file, &n, &first);
      if (!err) err = SetFPos(file, 1, 0);
      if (!err) err = FSWrite(file, &n, &first);
    }
    OSErr closeErr = FSClose(file);
    if (!err) err = closeErr;
  }
  LastOSError = err;
  return err != 0;
}

bool ProbeFileWriteByName(ConstStringPtr name, int16_t volume, bool companion) {
  FileSpec spec;
  OSErr err = MakeFileSpec(volume, 0, name, &spec);
  if (err && err != qzerr::kFileNotFound) {
    LastOSError = err;
    return true;
  }
  return ProbeFileWrite(&spec, companion);
}

OSErr VolumePathText(int16_t volume, StringPtr destination) {
  destination[0] = 0;
  char letter = DriveOfVolume(volume);
  if (letter) {
    SetPString(destination, std::string(1, letter) + ":\\");
    return LastOSError = 0;
  }
  FileSpec spec;
  Str63 empty = {0};
  std::string path;
  OSErr err = MakeFileSpec(volume, 0, empty, &spec);
  if (!err) err = FullPathFromSpec(spec.volume, spec.folderId, empty, &path);
  if (err) return LastOSError = err;
  TextFromNative(path.data(), path.data(), int32_t(path.size()));
  SetPString(destination, path);
  return LastOSError = 0;
}

OSErr FullPathOfName(StringPtr destination, ConstStringPtr name, int16_t volume) {
  OSErr err = VolumePathText(volume, destination);
  if (err) return err;
  if (destination[0] + name[0] > 255) {
    destination[0] = 0;
    return LastOSError = qzerr::kBadName;
  }
  std::memcpy(destination + 1 + destination[0], name + 1, name[0]);
  destination[0] = uint8_t(destination[0] + name[0]);
  return 0;
}

OSErr GetFullPathPStr(StringPtr destination, const FileSpec* spec) {
  char path[kPathTextLimit];
  destination[0] = 0;
  OSErr err = PathFromFileSpec(spec, path, kPathTextLimit);
  if (err) return LastOSError = err;
  std::string text(path);
  if (text.size() >= 255) return LastOSError = qzerr::kBadName;
  SetPString(destination, text);
  return LastOSError = 0;
}

OSErr VolumeFreeBytes(int16_t volume, int32_t* freeBytes) {
  uint32_t blockBytes = 0, total = 0, free = 0;
  *freeBytes = 0;
  OSErr err = GetVolumeBlocks(volume, &blockBytes, &total, &free);
  if (err) return LastOSError = err;
  uint64_t bytes = uint64_t(blockBytes) * free;
  *freeBytes = bytes > 2147483646u ? 2147483646 : int32_t(bytes);
  return LastOSError = 0;
}
