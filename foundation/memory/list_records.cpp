#include "foundation/memory/list_records.h"

#include <algorithm>
#include <cstring>

#include "platform/base/endian.h"

void EncodeListFileHeader(const ListFileHeader& header, uint8_t bytes[kListFileHeaderBytes]) {
  std::memset(bytes, 0, kListFileHeaderBytes);
  StoreBE32(bytes + 32, uint32_t(header.expandPictureBase));
  bytes[36] = header.flag;
  bytes[37] = header.editAllowed;
  StoreBE16(bytes + 38, uint16_t(header.minRowHeight));
}

ListFileHeader DecodeListFileHeader(const uint8_t bytes[kListFileHeaderBytes]) {
  return ListFileHeader{int32_t(LoadBE32(bytes + 32)), bytes[37], int16_t(LoadBE16(bytes + 38)), bytes[36]};
}

void EncodeListItemRecord(const ListItemRecord& record, uint8_t bytes[kListItemRecordBytes]) {
  std::memset(bytes, 0, kListItemRecordBytes);
  StoreBE32(bytes, uint32_t(record.pictureRef));
  StoreBE32(bytes + 4, uint32_t(record.reference));
  bytes[8] = record.style;
  bytes[9] = record.enterable;
  const uint8_t length = uint8_t(std::min<int>(record.text[0], kListRecordTextMax));
  bytes[10] = length;
  std::memcpy(bytes + 11, record.text + 1, length);
  bytes[46] = record.hasSubList;
  bytes[47] = record.hasLongText;
}

bool DecodeListItemRecord(const uint8_t bytes[kListItemRecordBytes], ListItemRecord* record) {
  // The text field is 36 bytes: a length byte and at most 35 characters.
  if (bytes[10] > 35) return false;
  record->pictureRef = int32_t(LoadBE32(bytes));
  record->reference = int32_t(LoadBE32(bytes + 4));
  record->style = bytes[8];
  record->enterable = bytes[9];
  std::memcpy(record->text, bytes + 10, size_t(bytes[10]) + 1);
  record->hasSubList = bytes[46] != 0 ? 1 : 0;
  record->hasLongText = bytes[47] != 0 ? 1 : 0;
  return true;
}
