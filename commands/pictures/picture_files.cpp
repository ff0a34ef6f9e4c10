/*
 * Moves picture data between open files and memory, turning the leading words on the way.
 * ReadPictureFileData starts at the current file mark and skips nothing, so the mark must already
 * stand past the header. WritePictureFileData writes the header and hands over to
 * WritePictureBody, which leaves the caller's bytes unchanged.
 */
#include "commands/pictures/picture_files.h"

#include <vector>

#include "commands/commands.h"
#include "platform/base/endian.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"

// Swapping twice restores the bytes, so one routine serves both reading and writing; data shorter
// than the head stays as it is.
void TurnPictureHead(uint8_t* picture, int32_t size) {
  if (picture != nullptr && size >= kPictureHeadBytes) Swap16Run(picture, kPictureHeadBytes);
}

OSErr ReadPictureFileData(int16_t file, int32_t count, Handle* picture) {
  *picture = nullptr;
  // An empty picture is a success with a null handle, so a caller must test the handle as well as
  // the error.
  if (count <= 0) return 0;
  if (count < kPictureHeadBytes) return kPictureFileTooShort;
  // What the file still holds bounds the read before anything is allocated.
  int32_t mark = 0, length = 0;
  OSErr err = GetFilePosition(file, &mark);
  if (!err) err = GetEOF(file, &length);
  if (err) return err;
  // With length 1000 and mark 512, 488 bytes remain, and a count of 489 ends here with -39.
  if (count > length - mark) return -39;
  if (count > kPictureFileLongest) return -108;
  Handle h = AllocHandle(count);
  if (h == nullptr) return -108;
  int32_t read = count;
  err = FSRead(file, &read, *h);
  if (!err && read != count) err = -39;
  if (err) {
    FreeHandle(h);
    return err;
  }
  TurnPictureHead(reinterpret_cast<uint8_t*>(*h), count);
  *picture = h;
  return 0;
}

OSErr WritePictureBody(int16_t file, const uint8_t* picture, int32_t size) {
  if (size <= 0) return 0;
  const int32_t head = size < kPictureHeadBytes ? size : kPictureHeadBytes;
  uint8_t turned[kPictureHeadBytes];
  for (int32_t i = 0; i < head; ++i) turned[i] = picture[i];
  TurnPictureHead(turned, head);
  int32_t count = head;
  OSErr err = FSWrite(file, &count, turned);
  if (!err && count != head) err = -34;
  if (!err && size > head) {
    count = size - head;
    err = FSWrite(file, &count, picture + head);
    if (!err && count != size - head) err = -34;
  }
  return err;
}

OSErr WritePictureFileData(int16_t file, const uint8_t* picture, int32_t size) {
  const std::vector<uint8_t> zeros(kPictureFileHeaderBytes, 0);
  int32_t count = kPictureFileHeaderBytes;
  OSErr err = FSWrite(file, &count, zeros.data());
  if (!err && count != kPictureFileHeaderBytes) err = -34;
  if (!err) err = WritePictureBody(file, picture, size);
  return err;
}
