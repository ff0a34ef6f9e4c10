// The byte form of a hierarchical list as stored in 'List' resources, in
// BLOBs ('BLLS' tag first) and in the lists plug-ins hand to the language.
// Every number is big-endian.
// - Header (44 bytes): a 32-byte name field written empty,
//   expandPictureBase u32, a flag byte (255 in stored lists), editAllowed
//   u8, minRowHeight u16, 0 u32.
// - Item: marker 1 (u16), a 50-byte record (pictureRef u32, reference u32,
//   style, enterable, a 36-byte text field holding texts of up to 31
//   characters, sub-list flag, long-text flag, 0 u16), then the text as a
//   PString when the long-text flag is set, then its sub-list's items and
//   their own end marker 0 (u16) when the sub-list flag is set. Each level
//   ends with a 0 marker.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kListFileHeaderBytes = 44;
constexpr int32_t kListItemRecordBytes = 50;
// Texts longer than this travel after their record.
constexpr int32_t kListRecordTextMax = 31;
constexpr uint16_t kListItemMarker = 1;
constexpr uint16_t kListEndMarker = 0;

// The 44-byte header (name field empty, `flag` at 36, zeros at 40).
struct ListFileHeader {
  int32_t expandPictureBase;
  uint8_t editAllowed;
  int16_t minRowHeight;
  uint8_t flag = 255;
};
void EncodeListFileHeader(const ListFileHeader& header, uint8_t bytes[kListFileHeaderBytes]);
ListFileHeader DecodeListFileHeader(const uint8_t bytes[kListFileHeaderBytes]);

// The 50-byte record of one item. `text` is the record's own text field (up
// to 31 characters; empty when the text follows the record).
struct ListItemRecord {
  int32_t pictureRef;
  int32_t reference;
  uint8_t style;
  uint8_t enterable;
  Str255 text;
  uint8_t hasSubList;
  uint8_t hasLongText;
};
void EncodeListItemRecord(const ListItemRecord& record, uint8_t bytes[kListItemRecordBytes]);
// False when the text field claims more than its 36 bytes hold.
bool DecodeListItemRecord(const uint8_t bytes[kListItemRecordBytes], ListItemRecord* record);
