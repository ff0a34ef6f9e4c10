// QZWriteTabs: a paragraph's tab stops, at most 256, sorted by position with
// no two at one position.
//
// A stop is one 32-bit value: position in pixels (signed) in the low 16 bits,
// leader character in bits 16-23 (0 none, '-' hatched, '.' dotted, '_'
// continuous), kind in bits 24-31 (0 none: removes the stop, 1 left,
// 2 centred, 3 right, 4 decimal, 5 bar).
//
// Stored as a 'wTAB' record in the stream's byte order: tag, version '0102',
// a 32-bit count, then per stop its position in twips (32-bit), its leader
// and its kind (a byte each). Versions '0100' (16-bit pixels) and '0101'
// (16-bit points) are read too.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"

class VStream;

constexpr int32_t kQZWriteMaxTabs = 256;

constexpr int16_t TabPosition(uint32_t stop) { return int16_t(stop & 0xFFFF); }
constexpr uint8_t TabLeader(uint32_t stop) { return uint8_t(stop >> 16); }
constexpr uint8_t TabKind(uint32_t stop) { return uint8_t(stop >> 24); }
constexpr uint32_t MakeTab(int16_t position, uint8_t kind, uint8_t leader = 0) {
  return (uint32_t(kind) << 24) | (uint32_t(leader) << 16) | uint16_t(position);
}

// What the next-stop search needs of the document: the width of the text,
// its default tab interval in pixels, and its unit conversions.
class QZWriteTabContext {
 public:
  virtual ~QZWriteTabContext() = default;
  virtual int32_t TextWidth(int32_t text) const = 0;
  virtual int32_t DefaultTabInterval() const = 0;
  virtual double PixelsToUnits(int32_t pixels) const = 0;
  virtual int32_t UnitsToPixels(double units) const = 0;
};

class QZWriteDocument;
class VString;

class QZWriteTabs : public VObject {
 public:
  QZWriteTabs() = default;
  ~QZWriteTabs() override = default;

  void Clear() { count_ = 0; }
  void CopyFrom(const QZWriteTabs& other);
  bool Differs(const QZWriteTabs& other) const;

  int32_t GetCount() const { return count_; }
  uint32_t GetAt(int32_t index) const { return stops_[index]; }
  // A heading and each stop's position (in the document's unit), kind and
  // leader; empty for no stops.
  void Describe(const QZWriteDocument* document, VString* text) const;
  // The first stop at that position.
  bool FindTab(int16_t position, uint32_t* stop) const;
  bool ContainsValue(uint32_t stop) const;

  // Places a stop in order: one at the same position is removed (kind 0) or
  // replaced; a new position is inserted while fewer than 256 stops exist.
  void SetTab(uint32_t stop);
  void RemoveAt(int32_t index);
  void RemoveTabAt(int16_t position);

  // The next stop after x (pixels from the text's left) in `text` of the
  // document: the nearest explicit stop within the text width, else the
  // implicit stop when it comes first, else the next default stop. Answers
  // true when the stop is not an explicit one.
  bool FindNextStop(int32_t x, uint32_t* stop, const QZWriteTabContext& document, int32_t text,
                    int32_t implicitStop) const;

  int16_t WriteChunk(VStream* stream) const;
  // False for another tag or version (the list unchanged); a count outside
  // 0-256 leaves the list unchanged too.
  bool ReadChunk(VStream* stream);

 private:
  int32_t count_ = 0;
  uint32_t stops_[kQZWriteMaxTabs] = {};
};
