// OleFieldValue: how the OLE tools store an object in a picture or BLOB
// field. All numbers little-endian:
//
//   placeholder  picture resource 14951's bytes (so the field shows it)
//   storage      the compound-file bytes of the object
//   icon block   16 bytes when the object shows as an icon: mapping mode,
//                x extent, y extent, metafile handle (always 0 here: it
//                means nothing once read back), 32-bit each; else absent
//   icon bits    the icon metafile's bits (may be absent)
//   trailer      30 bytes, always last: the four sizes above, the object
//                kind (1 embedded, 2 static), the magic 0x4F4C457E, three
//                16-bit zeros (they double as a picture value's 6 bytes)
//
// The unpacking trusts nothing: a value of 30 bytes or less, or without the
// magic, holds no object; with the magic, the four sizes must add up to
// exactly the bytes before the trailer, the icon block must be 0 or 16
// bytes (no bits without a block) and the kind 1 or 2, else the value is
// damaged and holds no object either.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kOleTrailerSize = 30;
constexpr int32_t kOleIconBlockSize = 16;
constexpr uint32_t kOleFieldMagic = 0x4F4C457Eu;  // "~ELO" in memory
constexpr int32_t kOleEmbeddedObject = 1;
constexpr int32_t kOleStaticObject = 2;

// Answers of OleUnpackFieldValue.
constexpr int16_t kOleValueHoldsObject = 0;
constexpr int16_t kOleValueEmpty = 1;    // too short, no magic, or no storage
constexpr int16_t kOleValueDamaged = 2;  // the magic, but sizes or kind do not hold
constexpr int16_t kOleValueNoMemory = -108;

// The icon's metafile picture block without its handle.
struct OleIconBlock {
  int32_t mappingMode;
  int32_t xExtent;
  int32_t yExtent;
};

// What a value carries besides its placeholder. Handles are the holder's.
struct OleFieldContents {
  Handle storage;    // the storage's bytes; null or empty: no object
  uint8_t hasIcon;   // 1: the icon block (and the bits, when any) is recorded
  OleIconBlock icon;
  Handle iconBits;   // null: none
  int32_t objectKind;
};

// A new handle with the packed value; null when memory is short or the
// parts do not fit 2^31 bytes. `placeholder` may be null (0 bytes).
Handle OlePackFieldValue(Handle placeholder, const OleFieldContents& contents);
// Reads a value. With kOleValueHoldsObject, *contents holds new handles
// that the caller frees; with any other answer it is cleared.
int16_t OleUnpackFieldValue(const uint8_t* bytes, int32_t length, OleFieldContents* contents);
// Frees the handles of contents and clears it.
void OleFreeFieldContents(OleFieldContents* contents);
