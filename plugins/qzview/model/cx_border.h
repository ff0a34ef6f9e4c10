// Cell borders: lines kept on cell edges in two lists of ranges. A
// horizontal entry puts its line on the top edge of each of its rows, a
// vertical one on the left edge of each of its columns, so each edge is
// stored once: the line under a block lies on the row after it.
#pragma once

#include <cstdint>
#include <vector>

#include "plugins/qzview/model/cx_base.h"

class CXSheetDocument;
class VPort;
class VString;

constexpr uint8_t kCXLineNone = 0;
constexpr uint8_t kCXLineUndefined = 255;

struct CXBorderLine {
  uint8_t type = kCXLineUndefined;
  uint8_t red = 1;
  uint8_t green = 2;
  uint8_t blue = 3;

  bool operator==(const CXBorderLine&) const = default;
  // The low three bytes of the colour, red first; -1 gives "no colour".
  static CXBorderLine FromColour(uint8_t type, int32_t colour);
  // The pen colour, or -1 when no colour was chosen.
  int32_t GetColour() const;
  bool IsDefined() const { return type != kCXLineUndefined; }
  bool IsDouble() const { return type >= 7 && type <= 12; }
  // Turns the double lines 8 and 9 into each other.
  void Mirror();
  // The default line of a new set: no line, in the standard text colour.
  static CXBorderLine Default();
  // The dialog's and the palette's sample of the line type.
  void DrawSample(VPort* port, const CXSheetDocument* document, int32_t left, int32_t top, int32_t width,
                  int32_t height) const;
};

// The lines of a selection's edges.
struct CXBorderSet {
  enum Position { kLeft, kInnerVertical, kRight, kTop, kInnerHorizontal, kBottom };
  CXBorderLine lines[6];
  bool Differs(const CXBorderSet& other) const;
};

struct CXBorderEntry {
  CXBorderLine line;
  CXRange range;
};

class CXBorderMap {
 public:
  CXBorderMap() = default;
  CXBorderMap(const CXBorderMap&) = delete;
  CXBorderMap& operator=(const CXBorderMap&) = delete;

  CXBorderLine HorizontalLineAt(int32_t column, int32_t row) const;
  CXBorderLine VerticalLineAt(int32_t column, int32_t row) const;
  void SetHorizontal(const CXRange& range, const CXBorderLine& line);
  void SetVertical(const CXRange& range, const CXBorderLine& line);
  void ApplySet(const CXRange& range, const CXBorderSet& set);
  void QuerySet(const CXRange& range, CXBorderSet* set) const;
  void InsertColumns(int32_t at, int32_t count);
  void InsertRows(int32_t at, int32_t count);
  void DeleteColumns(int32_t first, int32_t count);
  void DeleteRows(int32_t first, int32_t count);
  void ClearRange(const CXRange& range);
  void MoveBorders(const CXSheetDocument* document, const CXRange& source, int32_t destinationColumn,
                   int32_t destinationRow, int16_t moveKind);
  void UsedExtent(const CXSheetDocument* document, const CXRange* range, int32_t* lastColumn,
                  int32_t* lastRow) const;
  void Clear();
  void CopyFrom(const CXBorderMap& other);
  // Draws the lines of the cells the pixel rectangle shows (clip: the
  // rectangle lines must meet, none for the port's clip).
  void DrawBorders(const CXSheetDocument* document, VPort* port, const CXPixelRect* clip, int32_t x, int32_t y,
                   int32_t width, int32_t height, double zoom) const;

  const std::vector<CXBorderEntry>& Horizontal() const { return horizontal_; }
  const std::vector<CXBorderEntry>& Vertical() const { return vertical_; }

  void Write(VStream* stream) const;
  void Read(VStream* stream);

 private:
  static void Set(std::vector<CXBorderEntry>* list, const CXRange& range, const CXBorderLine& line);
  std::vector<CXBorderEntry> horizontal_;
  std::vector<CXBorderEntry> vertical_;
  // Built on the next lookup, dropped when its list changes (CXRangeIndex).
  CXRangeIndex* horizontalIndex_ = nullptr;
  CXRangeIndex* verticalIndex_ = nullptr;
};
