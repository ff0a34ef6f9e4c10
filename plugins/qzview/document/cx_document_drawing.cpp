// The sheet on screen: the drawing passes of a pane, cells with their grid
// lines, backgrounds and overflowing texts, the header strips, and the marks
// drawn by inverting pixels (selection, current-cell frame, dragged ranges),
// so that drawing a mark twice gives the pixels back.
#include <algorithm>

#include "framework/framework.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/model/cx_text_layout.h"
#include "plugins/qzview/view/cx_sheet_overlays.h"

namespace {

// The plug-in-wide counter that numbers the drawing passes of the panes:
// every drawing of an area takes the next number, so a cell drawn through
// two neighbours in one drawing is drawn once.
int32_t gDrawingPass = 0;

// After INT32_MAX the count restarts at 1, so it yields neither 0 nor a negative number.
// DrawCellContent reads 0 as no drawing under way, and RangePicture and DrawRows take negative
// numbers for their own passes.
int32_t NextDrawingPass() {
  gDrawingPass = gDrawingPass == INT32_MAX ? 1 : gDrawingPass + 1;
  return gDrawingPass;
}

constexpr uint32_t kWhite = 0xFFFFFF;

// A background colour that is painted: neither none nor white.
bool IsPainted(int32_t colour) {
  // An undefined colour is left out as well. White can be skipped because DrawLayers, RangePicture
  // and DrawRows erase their port to white before they call FillBackgrounds.
  return colour != kCXNoBackground && colour != kCXColourUndefined && uint32_t(colour) != kWhite;
}

// Even rows take the first colour, odd rows the second.
bool EvenRow(int32_t row) { return row % 2 == 0; }

}  // namespace

// --- passes -----------------------------------------------------------------------

void CXDocument::BeginCellsPass(VGridAreaView* area, VPort* port, VRegion* update, int32_t h, int32_t v,
                                int32_t width, int32_t height, int16_t pass, int16_t tag) {
  CXSheetGrid::BeginCellsPass(area, port, update, h, v, width, height, pass, tag);
  if (pass == 1) {
    // A cell keeps the number it was last drawn under, so a new one has to be taken before the
    // cells come; under the old one DrawCellContent would skip the cells drawn last time. The
    // background pictures follow DrawLayers because that call erases the rectangle first.
    drawingPass_ = NextDrawingPass();
    (void)DrawLayers(port, area ? area->GetPane() : nullptr, h, v, width, height, 1);
    store_.pictures.Draw(*this, port, update, h, v, width, height, true, CXPictureList::kBackgroundLayer, true);
  } else if (pass == 2) {
    // The cells start with a fresh pen.
    port->SetPenPattern(5);
    port->SetPenWidth(1.0);
    port->SetPenMode(0);
  }
}

void CXDocument::EndCellsPass(VGridAreaView* area, VPort* port, VRegion* update, int32_t h, int32_t v, int32_t width,
                              int32_t height, int16_t pass, int16_t) {
  // The order stacks what lies over the cells: page-break and border lines, the selection, the
  // foreground pictures, then the current-cell frame. The frame comes last and inverts what is
  // there, so it stays visible on top of a picture.
  if (pass != 3) return;
  VSplitPane* pane = area ? area->GetPane() : nullptr;
  (void)DrawLayers(port, pane, h, v, width, height, 3);
  if (IsSelectionShown() && selection_.GetCount() > 0) {
    VRegion region;
    AddRangesRegion(area, selection_, &region);
    DrawSelection(area, selection_, port, &region);
  }
  store_.pictures.Draw(*this, port, update, h, v, width, height, true, CXPictureList::kForegroundLayer, true);
  // The frame goes to the active pane alone and gives way while a picture is selected. With
  // keepFrame set it stays when the view is inactive. A current column or row of 0 leaves no cell
  // to frame.
  const bool frameShown = IsViewActive() || store_.display.keepFrame != 0;
  if (pane && IsActivePane(pane) && IsCurrentCellFrameShown() && frameShown && CountSelectedPictures() == 0 &&
      currentColumn_ > 0 && currentRow_ > 0) {
    VRect rect;
    GetCellRect(currentColumn_, currentRow_, &rect, true);
    DrawCurrentCellFrame(port, currentColumn_, currentRow_, rect);
  }
}

bool CXDocument::DrawLayers(VPort* port, VSplitPane*, int32_t left, int32_t top, int32_t width, int32_t height,
                            int16_t part) {
  // Part 1 lies under the cells and part 3 over them; another part draws nothing and gives false.
  // Part 1 has to erase first: FillBackgrounds leaves white and undefined backgrounds unpainted,
  // and old pixels would show through there.
  if (!port) return false;
  if (part == 1) {
    if (!ranges_.HasIndex()) ranges_.BuildIndex();
    port->SetPenPattern(5);
    port->SetPenMode(0);
    port->SetBackRGB(kWhite);
    port->EraseRect(left, top, width, height);
    return FillBackgrounds(port, VRect(left, top, width, height));
  }
  if (part != 3) return false;
  // Over the cells: page-break lines, by the printed page's size and the
  // manual breaks, and the border table's lines.
  const CXPageLengths pages = store_.display.pageBreaksShown ? ScreenPageLengths() : CXPageLengths{};
  return CXDrawOverCells(this, port, left, top, width, height, pages);
}

// --- cells --------------------------------------------------------------------------

bool CXDocument::IsEditingCell(int32_t column, int32_t row) const {
  // The editor's own position is not asked: an open editor is taken to stand on the current cell.
  if (!cellEditor_) return false;
  int32_t currentColumn = 0, currentRow = 0;
  GetCurrentCell(&currentColumn, &currentRow);
  return column == currentColumn && row == currentRow;
}

bool CXDocument::IsViewActive() { return IsActive() || (area_ && area_->IsActive()); }

void CXDocument::DrawCell(VPort* port, VRegion*, VSplitPane*, int32_t column, int32_t row, int32_t x, int32_t y,
                          int32_t width, int32_t height, int16_t, int16_t, bool) {
  // No background is filled here for a row inside the sheet; that is done earlier by
  // FillBackgrounds. The lines come first, then one kind of content: a linked value, the cell's
  // own, or texts from neighbours. The arguments place the lines, while content is placed by sheet
  // offsets, so the port's origin must make the two agree.
  if (!port || width < 1 || height < 1) return;
  CXCellAttributes attributes;
  ResolveAttributes(&attributes, column, row, true);
  // FillBackgrounds stops at the last row, so rows past it get their fill here. They take the
  // column's second colour whatever their parity. The fill covers the whole rectangle and so has
  // to precede the grid lines.
  if (store_.display.rowsBeyondEnd && row > GetRowCount())
    if (CXSharedAttributes* line = columnAttributes_.Find(column))
      if (IsPainted(line->Attributes().background.second)) {
        port->SetFillRGB(uint32_t(line->Attributes().background.second));
        port->PaintRect(x, y, width, height);
      }
  if (store_.display.gridShown) {
    // Two neighbours that both have flagA at 1 lose the line between them. It is enough to ask the
    // cells below and to the right, since a cell draws just its bottom and right line; its top and
    // left ones belong to the cells before it.
    auto joined = [&](int32_t c, int32_t r) {
      if (attributes.flagA != 1) return false;
      CXCellAttributes next;
      ResolveAttributes(&next, c, r, true);
      return next.flagA == 1;
    };
    port->SetPenWidth(1.0);
    port->SetPenMode(0);
    // The line takes the cell's last pixel row: with y 40 and height 20 it runs at 59, and the
    // next row starts at 60. Fills of backgrounds leave that pixel out for the same reason.
    if (store_.display.horizontalLines && !joined(column, row + 1)) {
      port->SetPenRGB(uint32_t(store_.display.horizontalColour));
      port->SetPenPattern(store_.display.horizontalPattern);
      port->DrawLine(x, y + height - 1, x + width - 1, y + height - 1);
    }
    if (store_.display.verticalLines && !joined(column + 1, row)) {
      port->SetPenRGB(uint32_t(store_.display.verticalColour));
      port->SetPenPattern(store_.display.verticalPattern);
      port->DrawLine(x + width - 1, y, x + width - 1, y + height - 1);
    }
    port->SetPenPattern(5);
  }
  // Such a cell keeps its lines but shows no text at all, not even one flowing in from a
  // neighbour, because the walk further down is not reached.
  if (attributes.hidden == 1 || IsEditingCell(column, row)) return;
  // Linked rows are asked before the stored cells, so inside them the linked value is what shows,
  // or nothing if there is none.
  if (IsInLinkedRows(column, row)) {
    DrawLinkedCell(port, column, row, attributes);
    return;
  }
  CXCell* cell = CellAt(column, row);
  if (cell && !cell->IsEmpty()) {
    DrawCellContent(port, cell, column, row);
    return;
  }
  // An empty cell shows the texts that flow in from its nearest filled
  // neighbours; the walk passes over empty cells with attributes and stops
  // at one without.
  struct Step {
    int32_t dc, dr;
  };
  // With a text in column 1 and empty cells with attributes in columns 2 to 5, each of the four
  // walks left to column 1 and asks for its drawing; the pass number lets one request through.
  // Because the request is made from the empty cell, redrawing column 5 alone still brings the
  // text back.
  for (const Step step : {Step{-1, 0}, Step{1, 0}, Step{0, -1}, Step{0, 1}}) {
    int32_t c = column + step.dc, r = row + step.dr;
    while (c >= 1 && r >= 1 && c <= GetColumnCount() && r <= GetRowCount()) {
      CXCell* next = CellAt(c, r);
      if (!next) break;
      if (!next->IsEmpty()) {
        DrawCellContent(port, next, c, r);
        break;
      }
      if (!next->Attributes()) break;
      c += step.dc, r += step.dr;
    }
  }
}

void CXDocument::DrawCellContent(VPort* port, CXCell* cell, int32_t column, int32_t row) {
  // While drawingPass_ is 0 the test is off and the cell is drawn at each call. The mark is set
  // before the hidden test, so a hidden cell too is finished after one visit per pass.
  if (cell->DrawnPass() == drawingPass_ && drawingPass_ != 0) return;
  cell->SetDrawnPass(drawingPass_);
  CXCellAttributes attributes;
  ResolveAttributes(&attributes, column, row, true);
  if (attributes.hidden == 1) return;
  // The rectangle is the cell's own, worked out from sheet offsets, since the caller may be
  // drawing another, empty cell that this text flows into.
  const CXPixelRect rect{GetColumnOffset(column, true), GetRowOffset(row, true), GetColumnWidth(column, true),
                         GetRowHeight(row, true)};
  cell->DrawValue(this, port, attributes, column, row, rect, EvenRow(row), false);
}

void CXDocument::DrawLinkedCell(VPort* port, int32_t column, int32_t row, const CXCellAttributes& attributes) {
  // The caller has checked IsInLinkedRows, so the linked rows are used without a null test. For
  // row 100 the request covers rows 100 to 163, or 100 to 120 if the last linked row is 120. The
  // sum is taken in 64 bits so that a row near INT32_MAX does not overflow.
  CXLinkedRows* rows = store_.linkedRows.get();
  // One request serves the rows a redraw walks through next.
  constexpr int32_t kLinkedDrawRows = 64;
  (void)rows->GetBlock(1, row, row, int32_t(std::min<int64_t>(int64_t(row) + kLinkedDrawRows - 1, rows->LastRow())));
  VValue* value = rows->ValueAt(column, row);
  if (!value) return;
  CXValueCell shown(value);
  const CXPixelRect rect{GetColumnOffset(column, true), GetRowOffset(row, true), GetColumnWidth(column, true),
                         GetRowHeight(row, true)};
  shown.DrawValue(this, port, attributes, column, row, rect, EvenRow(row), false);
}

bool CXDocument::HoldsContent(int32_t column, int32_t row) const {
  // A linked row counts as filled without a look at its value, so an overflowing text stops there
  // even if the linked value is empty.
  if (IsInLinkedRows(column, row)) return true;
  CXCell* cell = CellAt(column, row);
  return cell && !cell->IsEmpty();
}

void CXDocument::OverflowText(int32_t column, int32_t row, CXPixelRect* rect, int32_t needed, bool left, bool right,
                              bool up, bool down) {
  // The rectangle grows by whole cells until the need is met, a filled cell comes or the sheet
  // ends. With 50 pixels needed and two empty neighbours of 30 on the right, the need goes 50, 20,
  // -10 and the width grows by 60. To the left and up the origin moves as well, so the opposite
  // edge stays in place.
  if (!rect || needed <= 0) return;
  // Each direction gets the whole need: a centred text passes its cell by
  // the same amount on both sides.
  if (left)
    for (int32_t c = column - 1, extra = needed; extra > 0 && c >= 1 && !HoldsContent(c, row); --c) {
      const int32_t w = GetColumnWidth(c, true);
      rect->left -= w, rect->width += w, extra -= w;
    }
  if (right)
    for (int32_t c = column + 1, extra = needed; extra > 0 && c <= GetColumnCount() && !HoldsContent(c, row); ++c) {
      const int32_t w = GetColumnWidth(c, true);
      rect->width += w, extra -= w;
    }
  if (up)
    for (int32_t r = row - 1, extra = needed; extra > 0 && r >= 1 && !HoldsContent(column, r); --r) {
      const int32_t h = GetRowHeight(r, true);
      rect->top -= h, rect->height += h, extra -= h;
    }
  if (down)
    for (int32_t r = row + 1, extra = needed; extra > 0 && r <= GetRowCount() && !HoldsContent(column, r); ++r) {
      const int32_t h = GetRowHeight(r, true);
      rect->height += h, extra -= h;
    }
}

// --- backgrounds ----------------------------------------------------------------------

void CXDocument::FillCellBackground(VPort* port, int32_t column, int32_t row, int32_t left, int32_t top,
                                    int32_t width, int32_t height) {
  CXCellAttributes attributes;
  ResolveAttributes(&attributes, column, row, true);
  // One cell's resolved attributes decide here, unlike in FillBackgrounds, which paints the
  // defaults, ranges and cells as separate layers.
  const int32_t colour = attributes.background.Pick(EvenRow(row));
  if (!IsPainted(colour)) return;
  port->SetFillRGB(uint32_t(colour));
  // The grid lines stay: the fill leaves the cell's right and bottom pixel.
  const int32_t less = store_.display.gridShown ? 1 : 0;
  port->PaintRect(left, top, width - less, height - less);
}

bool CXDocument::FillBackgrounds(VPort* port, const VRect& pixels) {
  // Three layers are painted, each over the one before: the sheet's defaults, the range entries in
  // index order, then the cells' own backgrounds. A cell with its own blue inside a yellow range
  // is thus filled twice and ends blue. False means that there was no cell to paint for.
  if (!port || GetColumnCount() < 1 || GetRowCount() < 1) return false;
  // ColumnAt gives 0 for a pixel past the last column. Such a pixel counts as the last column
  // here, so a port wider than the sheet still gets its full set of columns; clampRow does the
  // same for rows.
  auto clampColumn = [&](int32_t x) {
    const int32_t c = VGrid::ColumnAt(x, true);
    return c == 0 ? GetColumnCount() : c;
  };
  auto clampRow = [&](int32_t y) {
    const int32_t r = VGrid::RowAt(y, true);
    return r == 0 ? GetRowCount() : r;
  };
  // The last pixel is taken inclusively: x 0 and width 100 cover pixels 0 to 99. Without the -1 a
  // column starting at 100 would be drawn in as well.
  const int32_t first = std::max(1, clampColumn(pixels.x)), last = clampColumn(pixels.x + pixels.width - 1);
  const int32_t top = std::max(1, clampRow(pixels.y)), bottom = clampRow(pixels.y + pixels.height - 1);
  if (last < first || bottom < top) return false;
  const int32_t less = store_.display.gridShown ? 1 : 0;
  // Paints rows a..b of columns l..r in the pair's colours, runs of rows in
  // one fill; a row whose own cell asks for no background ends a run.
  auto paintRows = [&](int32_t l, int32_t r, int32_t a, int32_t b, const CXColourPair& pair, bool cellsEndRuns) {
    // With the grid shown, a fill spares the right and bottom pixel of its whole block alone. Grid
    // lines inside the block are painted over, which is why DrawCell has to draw its lines after
    // the backgrounds.
    const int32_t x = GetColumnOffset(l, true), w = GetColumnEnd(r, true) - x;
    auto paint = [&](int32_t from, int32_t to, int32_t colour) {
      if (from > to || !IsPainted(colour)) return;
      const int32_t y = GetRowOffset(from, true);
      port->SetFillRGB(uint32_t(colour));
      port->PaintRect(x, y, w - less, GetRowEnd(to, true) - y - less);
    };
    // One colour for both parities, with no cells to ask, allows a single fill of the whole block.
    // Two colours need the row-by-row loop: rows 4, 5 and 6 take the first, second and first
    // colour.
    if (pair.first == pair.second && !cellsEndRuns) {
      paint(a, b, pair.first);
      return;
    }
    for (int32_t row = a; row <= b; ++row) {
      if (cellsEndRuns) {
        bool refused = false;
        for (int32_t c = l; c <= r && !refused; ++c)
          if (CXCell* cell = CellAt(c, row); cell && cell->Attributes())
            refused = cell->Attributes()->Attributes().background.Pick(EvenRow(row)) == kCXNoBackground;
        if (refused) continue;
      }
      paint(row, row, pair.Pick(EvenRow(row)));
    }
  };
  const CXColourPair defaults = defaults_[0].background;
  // The defaults are painted one column at a time, so each column keeps its right pixel free for a
  // vertical line.
  if (IsPainted(defaults.first) || IsPainted(defaults.second))
    for (int32_t c = first; c <= last; ++c) paintRows(c, c, top, bottom, defaults, false);
  const CXRange view{first, top, last, bottom};
  for (int32_t i = 1; i <= ranges_.Count(); ++i) {
    const CXRangeAttributes& entry = ranges_.At(i);
    if (!entry.range.Overlaps(view)) continue;
    CXColourPair pair = entry.attributes.background;
    // An undefined colour is looked up in the entry's style, each of the pair on its own.
    // kCXNoBackground is a defined value and is not replaced by the style's colour.
    if (pair.first == kCXColourUndefined || pair.second == kCXColourUndefined) {
      CXCellAttributes style;
      if (entry.attributes.styleId != kCXIdUndefined && styles_.GetAttributes(uint16_t(entry.attributes.styleId), &style)) {
        if (pair.first == kCXColourUndefined) pair.first = style.background.first;
        if (pair.second == kCXColourUndefined) pair.second = style.background.second;
      }
    }
    if (!IsPainted(pair.first) && !IsPainted(pair.second)) continue;
    paintRows(std::max(first, entry.range.left), std::min(last, entry.range.right), std::max(top, entry.range.top),
              std::min(bottom, entry.range.bottom), pair, true);
  }
  // The cells come last because their fill has to cover that of a range. One whose colour stays
  // undefined after the style is skipped, so the layer below keeps showing.
  CXCellIterator cells(this, &view);
  int32_t column = 0, row = 0;
  while (VGridCell* grid = cells.Next(&column, &row)) {
    auto* cell = static_cast<CXCell*>(grid);
    if (!cell->Attributes()) continue;
    CXColourPair pair = cell->Attributes()->Attributes().background;
    const int16_t styleId = cell->Attributes()->Attributes().styleId;
    if ((pair.first == kCXColourUndefined || pair.second == kCXColourUndefined) && styleId != kCXIdUndefined) {
      CXCellAttributes style;
      if (styles_.GetAttributes(uint16_t(styleId), &style)) {
        if (pair.first == kCXColourUndefined) pair.first = style.background.first;
        if (pair.second == kCXColourUndefined) pair.second = style.background.second;
      }
    }
    const int32_t colour = pair.Pick(EvenRow(row));
    if (!IsPainted(colour)) continue;
    port->SetFillRGB(uint32_t(colour));
    port->PaintRect(GetColumnOffset(column, true), GetRowOffset(row, true), GetColumnWidth(column, true) - less,
                    GetRowHeight(row, true) - less);
  }
  return true;
}

// --- headers ------------------------------------------------------------------------------

namespace {

// A header's label in its resolved attributes over the themed header part;
// an automatic alignment centres it.
void DrawHeaderText(CXDocument* document, VPort* port, const CXCellAttributes& attributes, VString* label, int32_t x,
                    int32_t y, int32_t width, int32_t height) {
  CXApplyTextStyle(attributes.text, document, port, true, 1, true);
  // The value 2 stands for centred; 0 and undefined both become it. The clip is saved before it is
  // narrowed, so a label longer than its header does not run into the next one.
  uint8_t horizontal = attributes.horizontal;
  if (horizontal == 0 || horizontal == kCXByteUndefined) horizontal = 2;
  port->SaveClip(false);
  port->ClipToRect(VRect(x, y, width, height), true);
  (void)CXDrawCellText(horizontal, attributes.vertical == 0 ? 2 : attributes.vertical, 0, document, 0, 0, port,
                       label, 8, CXPixelRect{x, y, width, height});
  // The text angle is put back to 0 so that a rotated label does not turn the texts drawn after
  // it.
  port->SetTextAngle(0);
  port->RestoreClip();
}

}  // namespace

void CXDocument::DrawColumnHeaderCell(VPort* port, VRegion*, VSplitPane*, int32_t column, int32_t, int32_t x,
                                      int32_t y, int32_t width, int32_t height, int16_t, int16_t) {
  if (!port || width < 1 || height < 1) return;
  port->DrawBoxedText(9, 0, x, y, width, height, nullptr, 0);
  VUniString label;
  HeaderLabel(true, column, &label);
  CXCellAttributes attributes;
  // A row of -1 asks for the attributes of the column's header; DrawRowHeaderCell asks with a
  // column of -1 in the same way. The box is drawn before the label, which would otherwise be
  // covered.
  ResolveAttributes(&attributes, column, -1, true);
  DrawHeaderText(this, port, attributes, &label, x, y, width, height);
}

void CXDocument::DrawRowHeaderCell(VPort* port, VRegion*, VSplitPane*, int32_t, int32_t row, int32_t x, int32_t y,
                                   int32_t width, int32_t height, int16_t, int16_t) {
  if (!port || width < 1 || height < 1) return;
  VUniString label;
  HeaderLabel(false, row, &label);
  // Plain numbers are drawn by the boxed-text call itself, and the header's own attributes are not
  // resolved at all.
  if (store_.display.plainRowNumbers) {
    port->DrawBoxedText(9, 0, x, y, width, height, &label, 0);
    return;
  }
  port->DrawBoxedText(9, 0, x, y, width, height, nullptr, 0);
  CXCellAttributes attributes;
  ResolveAttributes(&attributes, -1, row, true);
  DrawHeaderText(this, port, attributes, &label, x, y, width, height);
}

// --- marks ----------------------------------------------------------------------------------

void CXDocument::InvertSelectionRegion(VGridAreaView*, const VGridRangeList&, VPort* port, VRegion* region) {
  if (!port || !region || region->IsEmpty()) return;
  // A mark goes away by being inverted a second time, so these conditions have to give the same
  // answer for both calls; a change in between would leave the region inverted.
  if (!IsViewActive() && !store_.display.keepSelection && !store_.display.selectionWhileInactive) return;
  if (CountSelectedPictures() > 0) return;
  port->InvertRegion(*region);
}

void CXDocument::DrawCurrentCellFrame(VPort* port, int32_t column, int32_t row, const VRect& cellRect) {
  if (!port) return;
  // Without an editor the frame covers the cell's own grid lines; with one
  // it stays inside them.
  VRect outer = cellRect;
  // The frame is 2 pixels thick: an 80 by 20 rectangle loses an inner 76 by 16. At 4 pixels or
  // less in either direction the two sides would meet, so the whole rectangle is inverted instead.
  if (IsEditingCell(column, row)) outer = VRect(cellRect.x, cellRect.y, cellRect.width - 1, cellRect.height - 1);
  if (outer.width < 1 || outer.height < 1) return;
  VRegion frame;
  frame.SetToShape(outer);
  if (outer.width > 4 && outer.height > 4)
    frame.SubtractFrom(VRect(outer.x + 2, outer.y + 2, outer.width - 4, outer.height - 4));
  port->InvertRegion(frame);
}

// The port at each cells area's content origin, clipped to the area.
template <typename F>
void CXDocument::ForEachCellsArea(VPort* port, F draw) {
  // The pushed origin lets the callback draw in sheet offsets. With the pane at 100, the area at 0
  // and a scroll of 250, the origin is -150 and sheet pixel 250 lands at 100. The callback must
  // leave the clip and origin stacks as it found them; a return inside it ends that one area, not
  // the loop.
  for (int32_t i = 1; i <= panes_.GetCount(); ++i) {
    VSplitPane* pane = panes_.GetAt(i);
    VGridAreaView* area = AreaOf(pane, kGridCellsArea);
    if (!area || !area->IsVisible()) continue;
    port->PushOriginOffset(pane->GetX() + area->GetX() - area->GetScrollX(),
                           pane->GetY() + area->GetY() - area->GetScrollY());
    port->SaveClip(false);
    port->ClipToFrame(area, nullptr, true);
    draw(pane, area);
    port->RestoreClip();
    port->PopOriginOffset();
  }
}

void CXDocument::HighlightRange(const VGridRange& range) {
  if (range.IsEmpty()) return;
  VPort* port = AcquirePort();
  if (!port) return;
  ForEachCellsArea(port, [&](VSplitPane*, VGridAreaView* area) {
    VGridRange visible;
    GetVisibleRange(area, &visible);
    // An open end is closed at what this area shows: with rows 5 to 30 visible, an open bottom
    // becomes 30. The second call that removes such a mark therefore has to come before the area
    // scrolls.
    const int32_t right = range.right == kGridOpenEnd ? visible.right : range.right;
    const int32_t bottom = range.bottom == kGridOpenEnd ? visible.bottom : range.bottom;
    const VGridRange shown = VGridRange(range.left, range.top, right, bottom).Intersection(visible);
    if (shown.IsEmpty()) return;
    const int32_t x = GetColumnOffset(range.left, true), y = GetRowOffset(range.top, true);
    port->InvertRect(x, y, GetColumnEnd(right, true) - x, GetRowEnd(bottom, true) - y);
  });
  ReleasePort();
}

void CXDocument::RedrawCurrentCell(const VValue* value) {
  const int32_t column = currentColumn_, row = currentRow_;
  if (column < 1 || row < 1) return;
  VPort* port = AcquirePort();
  if (!port) return;
  CXCellAttributes attributes;
  ResolveAttributes(&attributes, column, row, true);
  const int32_t background = attributes.background.Pick(EvenRow(row));
  VRect rect;
  GetCellRect(column, row, &rect, true);
  ForEachCellsArea(port, [&](VSplitPane* pane, VGridAreaView* area) {
    VGridRange visible;
    GetVisibleRange(area, &visible);
    if (!visible.ContainsCell(column, row) || rect.width < 1 || rect.height < 1) return;
    port->SaveClip(false);
    port->ClipToRect(rect, true);
    // DrawCell fills no background for a row of the sheet, so the old text has to be painted over
    // here, with white if there is no colour to paint.
    port->SetFillRGB(IsPainted(background) ? uint32_t(background) : kWhite);
    port->PaintRect(rect.x, rect.y, rect.width, rect.height);
    // A new number per area is needed because the cell may already carry the current one and may
    // show in several panes; otherwise DrawCellContent would skip it. The old number is put back
    // afterwards.
    const int32_t pass = drawingPass_;
    drawingPass_ = NextDrawingPass();
    if (value) {
      // The value shown in place of the cell's own, lines drawn as a cell's.
      CXValueCell shown(value->Clone());
      // DrawCell is called for its grid lines here. The fill after it removes the cell's own text
      // but spares the lines, 79 by 19 pixels of an 80 by 20 cell, and the given value is drawn
      // into the cleared space.
      DrawCell(port, nullptr, pane, column, row, rect.x, rect.y, rect.width, rect.height, 2, 1, true);
      port->SetFillRGB(IsPainted(background) ? uint32_t(background) : kWhite);
      const int32_t less = store_.display.gridShown ? 1 : 0;
      port->PaintRect(rect.x, rect.y, rect.width - less, rect.height - less);
      const CXPixelRect box{rect.x, rect.y, rect.width, rect.height};
      shown.DrawValue(this, port, attributes, column, row, box, EvenRow(row), false);
    } else {
      DrawCell(port, nullptr, pane, column, row, rect.x, rect.y, rect.width, rect.height, 2, 1, true);
    }
    drawingPass_ = pass;
    // The fill wiped out the old frame, so inverting once draws it anew.
    if (IsActivePane(pane) && IsCurrentCellFrameShown()) DrawCurrentCellFrame(port, column, row, rect);
    port->RestoreClip();
    (void)area;
  });
  ReleasePort();
}

// --- range pictures -----------------------------------------------------------------------------

VGridRange CXDocument::PictureRange(const VGridRange& range) const {
  const int32_t columns = GetColumnCount(), rows = GetRowCount();
  VGridRange cut(std::max(1, range.left), std::max(1, range.top), std::min(range.right, columns),
                 std::min(range.bottom, rows));
  if (cut.IsEmpty()) return VGridRange();
  constexpr int64_t kLimit = 12000;
  // The column that passes the limit is still kept: with columns of 100 pixels, 120 of them make
  // exactly 12000, and the 121st becomes the last. Rows are cut in the same way. The sums are
  // 64-bit, so wide ranges do not overflow them.
  int64_t width = 0, height = 0;
  for (int32_t c = cut.left; c <= cut.right; ++c) {
    width += GetColumnWidth(c, true);
    if (width > kLimit) {
      cut.right = c;
      break;
    }
  }
  for (int32_t r = cut.top; r <= cut.bottom; ++r) {
    height += GetRowHeight(r, true);
    if (height > kLimit) {
      cut.bottom = r;
      break;
    }
  }
  return cut;
}

VEMFPicture* CXDocument::RangePicture(const VGridRange& range) {
  const VGridRange cut = PictureRange(range);
  if (cut.IsEmpty()) return nullptr;
  const int32_t x0 = GetColumnOffset(cut.left, true), y0 = GetRowOffset(cut.top, true);
  const int32_t width = GetColumnEnd(cut.right, true) - x0, height = GetRowEnd(cut.bottom, true) - y0;
  // The picture has a margin of 3 pixels on each side, so a range 200 wide makes a port 206 wide,
  // and the first pushed origin moves past that margin.
  VMetafilePort port(nullptr, 0, 0, width + 6, height + 6, true);
  port.SetBackRGB(kWhite);
  port.EraseRect(0, 0, width + 6, height + 6);
  port.PushOriginOffset(3, 3);
  if (store_.display.gridShown) {
    port.SetPenWidth(1.0);
    port.SetPenPattern(5);
    // Cells draw their bottom and right lines only, so the range's top and left edges are drawn
    // here, at -1, just outside the first cell.
    if (store_.display.horizontalLines) {
      port.SetPenRGB(uint32_t(store_.display.horizontalColour));
      port.DrawLine(-1, -1, width - 1, -1);
    }
    if (store_.display.verticalLines) {
      port.SetPenRGB(uint32_t(store_.display.verticalColour));
      port.DrawLine(-1, -1, -1, height - 1);
    }
  }
  // The cells at their sheet offsets, the range's first cell at (0, 0).
  port.PushOriginOffset(-x0, -y0);
  port.SaveClip(false);
  // The clip cuts texts that overflow the range's edge, while a text from outside can still flow
  // in through an empty cell at the border.
  port.ClipToRect(VRect(x0, y0, width, height), true);
  (void)FillBackgrounds(&port, VRect(x0, y0, width, height));
  const int32_t pass = drawingPass_;
  picturePasses_ = picturePasses_ == INT32_MAX ? 1 : picturePasses_ + 1;
  // The document's passes run below the panes' (negative), so that neither
  // counter ever takes the other's number.
  drawingPass_ = -picturePasses_;
  for (int32_t r = cut.top, y = y0; r <= cut.bottom; y += GetRowHeight(r, true), ++r)
    for (int32_t c = cut.left, x = x0; c <= cut.right; x += GetColumnWidth(c, true), ++c)
      DrawCell(&port, nullptr, nullptr, c, r, x, y, GetColumnWidth(c, true), GetRowHeight(r, true), 1, 1, false);
  drawingPass_ = pass;
  port.RestoreClip();
  port.PopOriginOffset();
  port.PopOriginOffset();
  return port.MakePicture();
}

// --- panes ----------------------------------------------------------------------------------------

bool CXDocument::SplitPane(bool rows, int16_t index, int32_t position, bool adjust, bool fixed) {
  if (!CXSheetGrid::SplitPane(rows, index, position, adjust, fixed)) return false;
  // The current setting is applied again once the new panes exist, so that it reaches them as
  // well. A refused split has returned before this and changes nothing.
  ShowColumnHeaders(AreColumnHeadersShown(), true);
  ShowRowHeaders(AreRowHeadersShown(), true);
  SetChanged();
  SetModified();
  return true;
}

void CXDocument::RemoveSeparator(bool rows, int16_t index) { CXSheetGrid::RemoveSeparator(rows, index); }

// --- printing ---------------------------------------------------------------------------------------

void CXDocument::DrawRows(VPort* port, int32_t first, int32_t last) {
  if (!port || first < 1 || last < first) return;
  last = std::min(last, GetRowCount());
  if (last < first) return;
  // The grid as printed, for the length of the call.
  const uint8_t gridShown = store_.display.gridShown;
  store_.display.gridShown = printGrid_;
  const int32_t H = printHeaders_ ? GetRowHeaderWidth(true) : 0;
  const int32_t V = printHeaders_ ? GetColumnHeaderHeight(true) : 0;
  int32_t C = 0, R = 0;
  // A sheet without content still prints one column. W and T then include the headers: rows 11 to
  // 20 at 20 pixels each, under a header of 20, give T = 400 - 200 + 20 = 220.
  if (!GetContentExtent(&C, &R, nullptr) || C < 1) C = 1;
  C = std::min(C, GetColumnCount());
  const int32_t W = GetColumnEnd(C, true) + H;
  const int32_t T = GetRowEnd(last, true) - GetRowOffset(first, true) + V;
  port->PushOriginOffset(3, 3);
  port->SetBackRGB(kWhite);
  port->EraseRect(-3, -3, W + 6, T + 6);
  if (printHeaders_) {
    VUniString label;
    for (int32_t c = 1; c <= C; ++c) {
      const int32_t x = H + GetColumnOffset(c, true), w = GetColumnWidth(c, true);
      HeaderLabel(true, c, &label);
      CXCellAttributes attributes;
      ResolveAttributes(&attributes, c, -1, true);
      DrawHeaderText(this, port, attributes, &label, x, 0, w, V);
    }
    for (int32_t r = first; r <= last; ++r) {
      const int32_t y = V + GetRowOffset(r, true) - GetRowOffset(first, true), h = GetRowHeight(r, true);
      HeaderLabel(false, r, &label);
      CXCellAttributes attributes;
      ResolveAttributes(&attributes, -1, r, true);
      DrawHeaderText(this, port, attributes, &label, 0, y, H, h);
    }
    // The printed headers have no themed box behind them, so their borders are drawn line by line,
    // each on the last pixel of its column or row.
    port->SetPenColor(10);
    port->SetPenWidth(1.0);
    port->SetPenPattern(5);
    port->DrawLine(H - 1, 0, H - 1, V - 1);
    for (int32_t c = 1; c <= C; ++c) {
      const int32_t right = H + GetColumnEnd(c, true) - 1;
      port->DrawLine(right, 0, right, V - 1);
    }
    port->DrawLine(0, 0, W - 1, 0);
    port->DrawLine(0, V - 1, W - 1, V - 1);
    for (int32_t r = first; r <= last; ++r) {
      const int32_t bottom = V + GetRowEnd(r, true) - GetRowOffset(first, true) - 1;
      port->DrawLine(0, bottom, H - 1, bottom);
    }
    port->DrawLine(0, V, 0, T - 1);
    port->DrawLine(H - 1, V, H - 1, T - 1);
    // The cells start right of and below the headers. This push is undone near the end under the
    // same printHeaders_ test, so the two must stay paired.
    port->PushOriginOffset(H, V);
  } else if (store_.display.gridShown && (store_.display.horizontalLines || store_.display.verticalLines)) {
    port->SetPenWidth(1.0);
    if (store_.display.horizontalLines) {
      port->SetPenRGB(uint32_t(store_.display.horizontalColour));
      port->SetPenPattern(store_.display.horizontalPattern);
      port->DrawLine(-1, -1, W - 1, -1);
    }
    if (store_.display.verticalLines) {
      port->SetPenRGB(uint32_t(store_.display.verticalColour));
      port->SetPenPattern(store_.display.verticalPattern);
      port->DrawLine(-1, -1, -1, T - 1);
    }
    port->SetPenPattern(5);
  }
  // Column 1 and row a at (0, 0); the cells at their sheet offsets.
  const int32_t top = GetRowOffset(first, true);
  port->PushOriginOffset(0, -top);
  port->SaveClip(false);
  port->ClipToRect(VRect(0, top, W - H, T - V), true);
  (void)FillBackgrounds(port, VRect(0, top, W - H, T - V));
  // As in RangePicture, a negative number separates this drawing from those of the panes; the
  // panes' number returns after the loop.
  const int32_t pass = drawingPass_;
  picturePasses_ = picturePasses_ == INT32_MAX ? 1 : picturePasses_ + 1;
  drawingPass_ = -picturePasses_;
  for (int32_t r = first, y = top; r <= last; y += GetRowHeight(r, true), ++r)
    for (int32_t c = 1, x = 0; c <= C; x += GetColumnWidth(c, true), ++c)
      DrawCell(port, nullptr, nullptr, c, r, x, y, GetColumnWidth(c, true), GetRowHeight(r, true), 1, 1, false);
  drawingPass_ = pass;
  port->RestoreClip();
  port->PopOriginOffset();
  if (printHeaders_) port->PopOriginOffset();
  port->PopOriginOffset();
  store_.display.gridShown = gridShown;
}
