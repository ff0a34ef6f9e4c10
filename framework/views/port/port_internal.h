// Helpers shared by the files of the port: the font-record list, the
// pattern table and the pattern tests of the brush choice.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"

namespace port_internal {

// One record per face name, shared by every font object of that face.
inline std::vector<std::unique_ptr<win::LOGFONTA>>& FontRecords() {
  static std::vector<std::unique_ptr<win::LOGFONTA>> records;
  return records;
}

inline win::LOGFONTA* FontRecordFor(const char* face) {
  for (auto& r : FontRecords())
    if (std::strcmp(r->lfFaceName, face) == 0) return r.get();
  auto record = std::make_unique<win::LOGFONTA>();
  std::memset(record.get(), 0, sizeof *record);
  // The record is zeroed: the name stays terminated.
  std::memcpy(record->lfFaceName, face, strnlen(face, sizeof record->lfFaceName - 1));
  FontRecords().push_back(std::move(record));
  return FontRecords().back().get();
}

inline constexpr uint8_t kUnset[8] = {0x78, 0x56, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12};

inline constexpr uint8_t kPatterns[13][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88},
    {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA},
    {0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0, 0, 0, 0xFF, 0, 0, 0, 0xFF},
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},
    {0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88, 0xFF},
    {0x08, 0x04, 0x02, 0x01, 0x80, 0x40, 0x20, 0x10},
    {0x10, 0x20, 0x40, 0x80, 0x01, 0x02, 0x04, 0x08},
    {0x10, 0x28, 0x44, 0x82, 0x01, 0x82, 0x44, 0x28},
};

inline uint32_t Word(const uint8_t* rows) {
  return uint32_t(rows[0]) | uint32_t(rows[1]) << 8 | uint32_t(rows[2]) << 16 | uint32_t(rows[3]) << 24;
}

inline bool RowsAre(const uint8_t* rows, std::initializer_list<uint8_t> want) {
  int32_t i = 0;
  for (uint8_t w : want)
    if (rows[i++] != w) return false;
  return true;
}

inline bool AllRows(const uint8_t* rows, uint8_t value) {
  for (int32_t i = 0; i < 8; ++i)
    if (rows[i] != value) return false;
  return true;
}

// Four rows repeated, starting at any of the four.
inline bool RepeatsRotated(const uint8_t* rows, const uint8_t (&cycle)[4]) {
  for (int32_t start = 0; start < 4; ++start) {
    bool ok = true;
    for (int32_t i = 0; i < 8 && ok; ++i) ok = rows[i] == cycle[(start + i) % 4];
    if (ok) return true;
  }
  return false;
}

// An 8x8 one-bit bitmap whose rows are the inverted pattern bytes: a set
// pattern bit becomes a clear bitmap bit, which the context draws in its
// text colour (the pattern's foreground).
inline win::HBITMAP InvertedPatternBitmap(const uint8_t rows[8]) {
  uint8_t bits[16] = {};
  for (int32_t i = 0; i < 8; ++i) bits[2 * i] = uint8_t(~rows[i]);
  return win::CreateBitmap(8, 8, 1, 1, bits);
}

// A pattern brush on the inverted bitmap; the bitmap is deleted at once.
inline win::HBRUSH BitmapBrush(const uint8_t rows[8]) {
  win::HBITMAP bitmap = InvertedPatternBitmap(rows);
  if (!bitmap) return nullptr;
  win::HBRUSH brush = win::CreatePatternBrush(bitmap);
  win::DeleteObject(bitmap);
  return brush;
}

}  // namespace port_internal
