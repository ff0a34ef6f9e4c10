// What the sheet model asks of the document that holds it: its lists and
// default records, the resolution of a cell's attributes, the grid's
// geometry, the overflow of text into neighbours, the change stamps and the
// link list, and the plug-in's texts. The area's document implements it;
// tests use a small double.
#pragma once

#include <cstdint>

#include "plugins/qzview/model/cx_attributes.h"

class CXStyleList;
class FontList;
class FormatList;
class CXLinkedCell;
class VString;

// The plug-in's string lists that the sheet model shows texts from.
constexpr int16_t kCXCellTexts = 12260;
constexpr int16_t kCXErrorTexts = 12275;

class CXSheetDocument {
 public:
  virtual ~CXSheetDocument() = default;

  virtual const CXStyleList* Styles() const = 0;
  virtual FontList* Fonts() const = 0;
  virtual FormatList* Formats() const = 0;
  // One of the document's two default records (0 or 1).
  virtual const CXCellAttributes& DefaultAttributes(int16_t which) const = 0;
  // The document's default font and size, when it has one.
  virtual bool DefaultFont(VString* name, int16_t* size) const = 0;
  // The cell's own record laid over its lines', ranges', style's and the
  // defaults.
  virtual void EffectiveAttributes(int32_t column, int32_t row, CXCellAttributes* out) const = 0;

  // Text that passes its cell by `overflow` pixels: the handler may widen
  // the rectangle over empty neighbours in the directions allowed.
  virtual void OverflowText(int32_t column, int32_t row, CXPixelRect* rect, int32_t overflow, bool left,
                            bool right, bool up, bool down) = 0;
  virtual double ZoomFactor() const = 0;

  // Grid geometry for drawing borders: the rectangle of a cell, the column
  // or row at a pixel (0 past the end), the last column and row.
  virtual CXPixelRect CellRect(int32_t column, int32_t row) const = 0;
  virtual int32_t ColumnAt(int32_t x) const = 0;
  virtual int32_t RowAt(int32_t y) const = 0;
  virtual int32_t LastColumn() const = 0;
  virtual int32_t LastRow() const = 0;

  // Called once for every block of a range by the range map's visit; true
  // stops the walk.
  virtual bool VisitRange(const CXRange& block, const CXCellAttributes& attributes, void* context,
                          void* data) = 0;

  // Linked cells and the host.
  virtual uint16_t NextChangeStamp() = 0;
  virtual void CellChanged(int32_t column, int32_t row, uint16_t stamp) = 0;
  virtual void InvalidateCell(int32_t column, int32_t row) = 0;
  virtual void AddLink(CXLinkedCell* cell) = 0;
  virtual void RemoveLink(CXLinkedCell* cell) = 0;
  // The host's reference of the area the document is shown in.
  virtual int32_t HostAreaReference() const = 0;
  // True while the document checks its links against the host.
  virtual bool CheckingLinks() const = 0;
  // The host's interprocess prefix (host string 39).
  virtual void InterprocessPrefix(VString* prefix) const = 0;

  // Item `index` of the plug-in's string list `list`.
  virtual void PluginString(int16_t list, int16_t index, VString* text) const = 0;
};
