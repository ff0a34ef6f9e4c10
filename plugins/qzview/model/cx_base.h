// The sheet model's shared types: the language error that its stream readers
// and commands throw, the cell range, and the checks every stream reader makes
// (the version it knows, counts against the bytes left, the stream's error).
#pragma once

#include <cstdint>

#include "framework/core/object/vstream.h"

// A language error code thrown by the readers and commands of the sheet.
struct CXLanguageErrorKind {
  int16_t code;
};

// Error codes of the sheet's stream forms.
constexpr int16_t kCXErrorNewerVersion = 24;
constexpr int16_t kCXErrorUnknownControl = 25;
// A stream that ends before its counts say, or that failed while reading.
constexpr int16_t kCXErrorDamagedStream = 26;

// Reads the 16-bit version that starts a stream form; a version above
// `newest` throws kCXErrorNewerVersion, a failed read kCXErrorDamagedStream.
int16_t CXReadVersion(VStream* stream, int16_t newest);
// Throws kCXErrorDamagedStream unless `count` entries of at least
// `bytesEach` bytes can still be in the stream (a negative count never can).
void CXCheckCount(VStream* stream, int32_t count, int32_t bytesEach);
// Throws kCXErrorDamagedStream when the stream is in error.
void CXCheckStream(VStream* stream);

// The last possible column or row.
constexpr int32_t kCXLastLine = 0x7FFFFFFF;

// A block of cells: left column, top row, right column, bottom row.
struct CXRange {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  bool operator==(const CXRange&) const = default;
  bool IsEmpty() const { return right == 0 || bottom == 0 || right < left || bottom < top; }
  bool Contains(int32_t column, int32_t row) const {
    return column >= left && column <= right && row >= top && row <= bottom;
  }
  bool Overlaps(const CXRange& other) const {
    return !IsEmpty() && !other.IsEmpty() && other.left <= right && other.right >= left &&
           other.top <= bottom && other.bottom >= top;
  }
  // The common part (empty when they do not overlap).
  CXRange Intersection(const CXRange& other) const;
  // Lines inserted at `at`: a range at or after it moves by count, one that
  // holds it grows; the last line stays the last.
  void InsertColumns(int32_t at, int32_t count);
  void InsertRows(int32_t at, int32_t count);
  // Lines first..first + count - 1 deleted: the range shrinks by the lines it
  // loses and moves back by those before it; it may become empty.
  void DeleteColumns(int32_t first, int32_t count);
  void DeleteRows(int32_t first, int32_t count);

  void Write(VStream* stream) const;
  void Read(VStream* stream);
};

// A rectangle in pixels: left, top, width, height.
struct CXPixelRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const CXPixelRect&) const = default;
  bool IsEmpty() const { return width <= 0 || height <= 0; }
  bool Meets(const CXPixelRect& other) const {
    return !IsEmpty() && !other.IsEmpty() && left < other.left + other.width && other.left < left + width &&
           top < other.top + other.height && other.top < top + height;
  }
};

// Adds one to a bound unless it is the last line.
inline int32_t CXNextLine(int32_t line) { return line == kCXLastLine ? line : line + 1; }

// The parts of `outer` outside `inner`, in the order of splitting: left of
// it (outer's full height), right of it, then within inner's columns above
// and below it. Empty parts are left out; answers how many were written.
int32_t CXSplitAround(const CXRange& outer, const CXRange& inner, CXRange parts[4]);

// The index of a list of ranges that finds the first range holding a cell.
// The lists keep a slot for it; until it is built the lists answer by
// walking their entries in order, which gives the same entry.
class CXRangeIndex;
