#include "engine/sets/set_document.h"

#include <cstring>

#include "engine/records/table_state.h"
#include "engine/records/record_errors.h"
#include "engine/sets/named_sets.h"
#include "foundation/memory/private_heap.h"
#include "platform/base/endian.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"

namespace {

constexpr OSType kProgramCreator = 0x515A3036;  // 'QZ06'
constexpr int16_t kDocumentSelectionTag = 3;            // the private heap's tag of selections
constexpr int8_t kReadPermission = 1;
constexpr int8_t kWritePermission = 2;
constexpr OSErr kNameExists = -48;

// Reads exactly count bytes; a short file is a damaged document.
OSErr ReadExactly(int16_t file, int32_t count, void* buffer) {
  int32_t got = count;
  OSErr err = FSRead(file, &got, buffer);
  if (err == -39 || (!err && got != count)) return kBadSetBlock;
  return err;
}

// The document's block in a new handle, checked; null with *err otherwise.
Handle ReadSetBlock(int16_t file, OSErr* err) {
  int32_t length = 0;
  if ((*err = GetEOF(file, &length))) return nullptr;
  uint8_t head[kNamedSetHeadSize];
  if (length < kNamedSetHeadSize) {
    *err = kBadSetBlock;
    return nullptr;
  }
  if ((*err = ReadExactly(file, kNamedSetHeadSize, head))) return nullptr;
  // The head fixes the length before anything is allocated for the bitmap.
  int64_t slots = int32_t(LoadLE32(head + kSetSlotsOffset));
  if (slots < 0 || kNamedSetHeadSize + (slots + 7) / 8 != length) {
    *err = kBadSetBlock;
    return nullptr;
  }
  Handle block = HeapNewHandle(length, kDocumentSelectionTag);
  if (!block) {
    *err = -108;
    return nullptr;
  }
  std::memcpy(*block, head, sizeof head);
  *err = ReadExactly(file, length - kNamedSetHeadSize, *block + kNamedSetHeadSize);
  if (!*err) *err = CheckSetBlock(reinterpret_cast<uint8_t*>(*block), length);
  if (*err) {
    HeapDisposeHandle(block);
    return nullptr;
  }
  return block;
}

}  // namespace

OSErr SaveSetToDocument(ConstStringPtr setName, const FileSpec* document) {
  Handle set = FindNamedSet(setName);
  if (!set) return kNoSuchSet;
  OSErr err = CreateFileFromSpec(document, kProgramCreator, kSetDocumentType, 0);
  if (err && err != kNameExists) return err;
  int16_t file = 0;
  if ((err = OpenDataForkFromSpec(document, kWritePermission, &file))) return err;
  int32_t count = HeapGetHandleSize(set);
  err = SetFileLength(file, 0);
  if (!err) err = FSWrite(file, &count, *set);
  OSErr closed = FSClose(file);
  return err ? err : closed;
}

OSErr LoadSetFromDocument(const FileSpec* document, ConstStringPtr setName, int16_t table) {
  if (!CurrentTableState(table)) return kTableNotValid;
  int16_t file = 0;
  if (OSErr err = OpenDataForkFromSpec(document, kReadPermission, &file)) return err;
  OSErr err = 0;
  Handle block = ReadSetBlock(file, &err);
  (void)FSClose(file);  // read only: a failed close loses nothing
  if (!block) return err;
  // The set takes the caller's name and table; the saved ones only describe
  // where the document came from.
  uint8_t* p = reinterpret_cast<uint8_t*>(*block);
  StoreLE16(p + kSetTableOffset, uint16_t(table));
  uint8_t length = setName[0] > kSetNameMax ? uint8_t(kSetNameMax) : setName[0];
  std::memset(p + kSetNameOffset, 0, size_t(kSetNameMax + 1));
  p[kSetNameOffset] = length;
  std::memcpy(p + kSetNameOffset + 1, setName + 1, length);
  if ((err = InstallSet(block))) HeapDisposeHandle(block);
  return err;
}
