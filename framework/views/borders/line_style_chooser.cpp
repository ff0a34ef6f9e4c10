#include "framework/views/borders/line_style_chooser.h"

#include <algorithm>
#include <cstdint>

#include "framework/core/io/byte_reversal.h"
#include "framework/views/borders/border_line_record.h"
#include "framework/views/port/vport.h"

namespace {

// Cell sizes are 16-bit.
int16_t Cell16(int32_t pixels) { return int16_t(std::clamp<int32_t>(pixels, 0, INT16_MAX)); }

}  // namespace

LineStyleChooser::LineStyleChooser(VView* parent) : VCellGridView(parent, 0, 0, nullptr, 0, 0) {
  for (Item item : {Item(0x100), Item(1), Item(2), Item(3), Item(4), Item(5)}) items_.Push(item);
  SetCellSize(50, 20);
  SetListAndSelectFirst(&items_);
}

// The grid must not keep a list that goes before it.
LineStyleChooser::~LineStyleChooser() { list_ = nullptr; }

void LineStyleChooser::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  const int32_t rows = (items_.GetCount() + 1) / 2;
  if (rows > 0) SetCellSize(Cell16(newWidth / 2), Cell16(newHeight / rows));
  VCellGridView::SetSize(newWidth, newHeight, mode);
}

void LineStyleChooser::SetColor(int32_t color) {
  color_ = color;
  Invalidate(kInvalNative);
}

void LineStyleChooser::DrawCell(VPort* port, Item item, bool selected, bool highlightOnly) {
  if (!highlightOnly) {
    BorderLineRecord line;
    line.style = uint8_t((item & 0xFF) - 1);
    if (color_ == -1) line.red = 1, line.green = 2, line.blue = 3;
    else Split24(color_, &line.red, &line.green, &line.blue);
    line.DrawSample(port, 5, 0, cellWidth_ - 10, cellHeight_);
  }
  if (selected || highlightOnly) port->InvertRect(0, 0, cellWidth_, cellHeight_);
}
