/*
 * Keeps the installed style list and answers which font, size and face a style id stands for. An
 * older list passes through ConvertStyleList, then ResolveStyleFonts writes font numbers into the
 * records, and SetStyleSheets installs the result. StyleById reads those stored numbers, so fonts
 * must be resolved before a list is used. The port calls at the end go through StyleById.
 */
#include "toolkit/sheets/style_sheets.h"

#include <cstring>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "toolkit/sheets/counted_array.h"

namespace {

// The installed list and the one-entry lookup cache (id -1: empty).
struct StyleSheetState {
  // Not freed here: SetStyleSheets hands the previous list back to its caller.
  Handle list = nullptr;
  int16_t lastId = -1;
  int32_t lastIndex = -1;
  int32_t cacheHits = 0;
};

StyleSheetState& Sheets() {
  static StyleSheetState state;
  return state;
}

int32_t RecordAreaBytes(Handle list) {
  int32_t bytes = HandleByteSize(list) - kCountedArrayHead;
  return bytes < 0 ? -1 : bytes;
}

uint8_t* BlockOf(uint8_t* record, int16_t block) {
  // Blocks are numbered from 1, so block 1 lies at kStyleBlockOffset itself.
  return record + kStyleBlockOffset + (block - 1) * kFontBlockSize;
}

void ClearStyleCache() {
  Sheets().lastId = -1;
  Sheets().lastIndex = -1;
}

}  // namespace

bool IsEmulationNative() { return true; }

int16_t CurrentFontBlock() { return IsEmulationNative() ? 5 : 3; }

bool IsCurrentStyleList(Handle list) {
  int32_t bytes = RecordAreaBytes(list);
  if (!list || bytes < 0 || bytes % kStyleSheetRecordSize != 0) return false;
  if (bytes % kOldStyleSheetRecordSize != 0) return true;
  // Both sizes fit (e.g. 238 x 376 bytes): the versions decide.
  const uint8_t* records = reinterpret_cast<uint8_t*>(*list) + kCountedArrayHead;
  // One record with another version makes the whole list count as old. An empty list skips the
  // loop and counts as current.
  for (int32_t at = 0; at < bytes; at += kStyleSheetRecordSize) {
    if (int16_t(LoadLE16(records + at + kStyleVersionOffset)) != kStyleSheetVersion) return false;
  }
  return true;
}

Handle ConvertStyleList(Handle list) {
  if (!list) return nullptr;
  // The same handle comes back, not a copy, so a caller must compare the two before freeing
  // either.
  if (IsCurrentStyleList(list)) return list;
  int32_t bytes = RecordAreaBytes(list);
  if (bytes < 0 || bytes % kOldStyleSheetRecordSize != 0) return nullptr;
  int32_t count = bytes / kOldStyleSheetRecordSize;
  Handle fresh = NewCountedArray(kStyleSheetRecordSize);
  if (!fresh) return nullptr;
  GrowCountedArray(fresh, int16_t(count));
  if (LastMemoryError() != 0) {
    FreeHandle(fresh);
    return nullptr;
  }
  for (int32_t i = 0; i < count; ++i) {
    // Taken after the growth above, which may move blocks in memory.
    const uint8_t* old =
        reinterpret_cast<uint8_t*>(*list) + kCountedArrayHead + i * kOldStyleSheetRecordSize;
    uint8_t* rec = CountedItem(fresh, i);
    std::memset(rec, 0, kStyleSheetRecordSize);
    std::memcpy(rec + kStyleNameOffset, old, 32);
    std::memcpy(rec + kStyleIdOffset, old + 32, 2);
    StoreLE16(rec + kStyleVersionOffset, uint16_t(kStyleSheetVersion));
    std::memcpy(BlockOf(rec, 1), old + kOldStyleBlockOffset, 3 * kFontBlockSize);
    // The old record has three blocks. The fourth is filled from the first and the fifth from the
    // third, so block 5, which CurrentFontBlock picks, starts with what block 3 held.
    std::memcpy(BlockOf(rec, 4), BlockOf(rec, 1), kFontBlockSize);
    std::memcpy(BlockOf(rec, 5), BlockOf(rec, 3), kFontBlockSize);
  }
  return fresh;
}

void ResolveStyleFonts(Handle list) {
  int32_t count = CountedItemCount(list);
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* rec = CountedItem(list, i);
    if (!rec) return;
    uint8_t* block = BlockOf(rec, CurrentFontBlock());
    int16_t number = 1;
    // From 128 up the byte is no name length but the font number itself, signed: 254 gives -2.
    if (block[0] >= 128) {
      number = int16_t(int8_t(block[0]));
    } else {
      // At most 63 characters fit the 64-byte field.
      unsigned char name[64];
      name[0] = block[0] > 63 ? 63 : block[0];
      std::memcpy(name + 1, block + 1, name[0]);
      FontNumberByName(name, &number);
    }
    StoreLE16(block + kFontBlockNumberOffset, uint16_t(number));
  }
}

Handle SetStyleSheets(Handle list) {
  Handle previous = Sheets().list;
  Sheets().list = list;
  // The cached index belongs to the old list and could point at a different style in the new one.
  ClearStyleCache();
  return previous;
}

Handle CurrentStyleSheets() { return Sheets().list; }

int32_t StyleCacheHits() { return Sheets().cacheHits; }

uint8_t* StyleById(int16_t id, int16_t* fontNumber, int16_t* size, uint8_t* face) {
  StyleSheetState& st = Sheets();
  *fontNumber = 1;
  *size = 0;
  *face = 0;
  // -1 marks the empty cache, so it cannot be looked up as a style; asking for it empties the
  // cache and leaves the defaults above.
  if (id == -1) {
    ClearStyleCache();
    return nullptr;
  }
  Handle list = st.list;
  int32_t index = -1;
  if (id == st.lastId && st.lastIndex >= 0) {
    index = st.lastIndex;
    ++st.cacheHits;
  } else {
    // With no list installed the count is 0 and nothing is found. Where two records share an id,
    // the first wins.
    int32_t count = CountedItemCount(list);
    for (int32_t i = 0; i < count; ++i) {
      uint8_t* rec = CountedItem(list, i);
      if (rec && int16_t(LoadLE16(rec + kStyleIdOffset)) == id) {
        index = i;
        break;
      }
    }
  }
  // A cached index is range-checked again here, like a fresh one.
  uint8_t* rec = index >= 0 ? CountedItem(list, index) : nullptr;
  if (!rec) return nullptr;
  // Only a hit is remembered; a failed search leaves the earlier entry in place.
  st.lastId = id;
  st.lastIndex = index;
  uint8_t* block = BlockOf(rec, CurrentFontBlock());
  *fontNumber = int16_t(LoadLE16(block + kFontBlockNumberOffset));
  *size = block[kFontBlockSizeOffset];
  *face = block[kFontBlockFaceOffset];
  return block;
}

void SetPortFontForStyle(int16_t id, uint8_t extraFace) {
  int16_t font, size;
  uint8_t face;
  // An unknown id still sets the port: font 1, size 0 and extraFace alone.
  StyleById(id, &font, &size, &face);
  SetTextFont(font);
  SetTextSize(size);
  SetTextStyle(uint8_t(face | extraFace));
}

void StyleLineHeight(int16_t id, int16_t* lineHeight, int16_t* belowBaseline) {
  // The metrics are those of the port's font, so the style is set first, and it stays set
  // afterwards. Ascent 12, descent 3 and leading 2 give a line height of 18, with 5 below the
  // baseline.
  SetPortFontForStyle(id, 0);
  FontInfo info{};
  GetFontMetrics(&info);
  *lineHeight = int16_t(info.ascent + info.descent + info.leading + 1);
  *belowBaseline = int16_t(info.descent + info.leading);
}
