// The list control's geometry and drawing: the rows area, where each part of
// a row lies, tree lines, expand pictures, icons, texts cut to their column,
// the selection and the open editor.
#include <algorithm>
#include <cstring>

#include "platform/gfx/pattern.h"
#include "platform/gfx/raster_ops.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/ui/system_settings.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/lists/list_control.h"
#include "toolkit/looks/look_parts.h"
#include "toolkit/ports/port_geometry.h"

namespace {

// Draw repaints the whole list and RedrawRow a single row, and both end in DrawRow, which takes
// its geometry from Place. The input code calls Place as well, so a change there moves what is
// drawn and what is clicked together. Draw refreshes the row height first, then walks the visible
// order from scrollOffset and copies the finished picture to the window, with the open editor
// added last because DrawRow leaves the edited cell empty. Measuring and drawing fetch texts
// through ColumnText, which may ask the owner.
constexpr int16_t kPictureSize = 16;
constexpr int16_t kTextMeasureLimit = 128;  // characters measured of a text
constexpr int32_t kDepthLimit = 1000;       // deeper rows are placed at this depth

// Saves the port and makes the window's port current with the list's font.
class ListPort {
 public:
  // The font, size and style stay set in the window's port afterwards; the destructor puts back
  // just which port is current.
  ListPort(WindowPtr window, int16_t font, int16_t size) {
    saved_ = CurrentPort();
    SetCurrentPort(reinterpret_cast<GrafPtr>(window));
    SetTextFont(font);
    SetTextSize(size);
    SetTextStyle(0);
  }
  ~ListPort() { SetCurrentPort(saved_); }

 private:
  GrafPtr saved_;
};

int16_t TextWidth(const char* text, int16_t length) {
  return MeasureTextRun(text, 0, std::min(length, kTextMeasureLimit));
}

// A dotted line of single pixels on the even squares, so that lines meeting
// at a corner stay in step.
void DotLine(int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
  // The parity test uses absolute coordinates, not the distance from the line's start. A vertical
  // line at 10 from 5 to 8 puts dots at 6 and 8, and a horizontal one at height 8 starting from 10
  // puts them at 10, 12 and so on, so both share the corner dot. The ends may come in either
  // order.
  if (h1 == h2) {
    for (int16_t v = std::min(v1, v2); v <= std::max(v1, v2); ++v)
      if (((h1 + v) & 1) == 0) {
        MovePenTo(h1, v);
        DrawLineTo(h1, v);
      }
    return;
  }
  for (int16_t h = std::min(h1, h2); h <= std::max(h1, h2); ++h)
    if (((h + v1) & 1) == 0) {
      MovePenTo(h, v1);
      DrawLineTo(h, v1);
    }
}

}  // namespace

int16_t ListFitText(const char* text, int16_t length, int16_t room, char* out) {
  // A negative length counts as empty, and a longer text is cut to what both buffers hold.
  length = std::clamp<int16_t>(length, 0, kListOwnerTextRoom);
  std::memcpy(out, text, size_t(length));
  if (TextWidth(text, length) <= room) return length;
  int16_t measured = std::min(length, kTextMeasureLimit);
  int16_t positions[kTextMeasureLimit + 1];
  MeasureCharPositions(measured, text, positions);
  // With a room of 50 and periods 9 wide the limit is 41: characters ending at 10, 20, 30, 40 and
  // 50 leave four kept. A room narrower than the periods makes the limit negative, and then no
  // character is kept.
  int16_t limit = int16_t(room - MeasureTextRun("...", 0, 3));
  int16_t kept = 0;
  while (kept < measured && positions[kept + 1] <= limit) ++kept;
  // The periods replace characters rather than add to them: a text of 4 keeps at most 1. A text of
  // 2 gets three periods written but answers 2, so `out` must hold at least three bytes even for a
  // shorter text.
  kept = std::min<int16_t>(kept, int16_t(std::max(0, length - 3)));
  std::memcpy(out + kept, "...", 3);
  return std::min<int16_t>(int16_t(kept + 3), length);
}

ListClipScope::ListClipScope(const Rect& rect) : saved_(NewRegion()) {
  // Without a region the caller's clip stays as it is, and the destructor then has nothing to put
  // back.
  if (!saved_) return;
  GetClipRegion(saved_);
  ClipToRectInRegion(saved_, &rect);
}

ListClipScope::~ListClipScope() {
  if (!saved_) return;
  SetClipRegion(saved_);
  FreeRegion(saved_);
}

Rect ListControl::RowsArea() const {
  Rect area{int16_t(bounds.top + 2), int16_t(bounds.left + 2), int16_t(bounds.bottom - 2),
            int16_t(bounds.right - 2)};
  // Adding 1 and clearing the lowest bit rounds up: bounds.top 11 gives 13 and then 14, while 10
  // gives 12 and stays there.
  area.top = int16_t((area.top + 1) & ~1);
  area.left = int16_t((area.left + 1) & ~1);
  if (scrollBar && scrollBar->visible) area.right = int16_t(area.right - ScrollBarWidth());
  return area;
}

bool ListControl::RowTop(int32_t row, int16_t* top) const {
  int32_t index = VisibleIndex(row);
  if (index < 0) return false;
  // Computed in 64 bits because index times height can pass the 16-bit range in a long list. With
  // area top 2, index 10, height 16 and offset 32 the top is 130. A row scrolled off above or
  // below still gets a top while it fits 16 bits, so true does not mean that the row is in view.
  int64_t y = int64_t(RowsArea().top) + int64_t(index) * rowHeight - scrollOffset;
  if (y < INT16_MIN || y + rowHeight > INT16_MAX) return false;
  *top = int16_t(y);
  return true;
}

// Widths are measured in the window's port with the list's font, even while the rows are drawn
// into another port, so the layout is the same everywhere.
ListRowPlace ListControl::Place(int32_t row, int16_t top) {
  ListRowPlace place{};
  Rect area = RowsArea();
  ListControlRow record = At(row);
  // The cap keeps the products with the indent inside 16 bits: at the default indent of 16 the
  // deepest offset is 16000.
  int16_t depth = int16_t(std::min<int32_t>(Depth(row), kDepthLimit));
  bool flat = styleFlags & kListFlat;
  bool twoColumns = styleFlags & kListTwoColumns;
  place.row = Rect{top, area.left, int16_t(top + rowHeight), area.right};
  // With tree lines the picture moves right with the depth and the text follows it; without them
  // the pictures stay in one column and the text alone is indented. At area left 2, depth 2 and
  // indent 16 the text starts at 57 either way: 37 + 20, or 25 + 32.
  int16_t pictureLeft = int16_t(area.left + 3 + (treeLines && !flat ? depth * indent : 0));
  place.picture = Rect{top, pictureLeft, int16_t(top + kPictureSize), int16_t(pictureLeft + kPictureSize)};
  int16_t left = flat ? int16_t(area.left + 3) : int16_t(pictureLeft + kPictureSize + 4);
  if (!treeLines) left = int16_t(left + depth * indent);
  bool hasIcon = (styleFlags & kListIconColumn) && record.value1 > 0;
  if (hasIcon) left = int16_t(left + 20);
  int16_t columnRight = twoColumns ? dividerRect.left : area.right;
  place.textLeft = left;
  place.textRoom = twoColumns ? int16_t(dividerRect.left - 1) : int16_t(area.right - 2);
  // Half of an editable row's 4 extra pixels goes above the text, which leaves room for the
  // editor's frame one pixel outside its view.
  int16_t lift = (styleFlags & kListEditable) ? 2 : 0;
  int16_t textTop = int16_t(top + lift);
  int16_t textBottom = int16_t(top + rowHeight - topMargin + lift);
  place.baseline = int16_t(textBottom - descent);
  char buffer[kListOwnerTextRoom];
  ListPort port(window, fontNumber, fontSize);
  int16_t width = TextWidth(buffer, ColumnText(row, false, buffer));
  // An empty or very narrow text gets 5 extra pixels instead of 2, so that its selection still has
  // a visible width: 0 becomes 5, 30 becomes 32.
  width = int16_t(width <= 2 ? width + 5 : width + 2);
  place.text = Rect{textTop, left, textBottom, std::min<int16_t>(int16_t(left + width), place.textRoom)};
  if (hasIcon)
    place.icon = Rect{top, int16_t(columnRight - 20), int16_t(top + kPictureSize), int16_t(columnRight - 4)};
  if (twoColumns) {
    place.secondLeft = int16_t(dividerRect.left + 5);
    place.secondRoom = int16_t(area.right - 2);
    int16_t second = TextWidth(buffer, ColumnText(row, true, buffer));
    second = int16_t(second <= 2 ? second + 5 : second + 2);
    place.secondText = Rect{textTop, place.secondLeft, textBottom,
                            std::min<int16_t>(int16_t(place.secondLeft + second), place.secondRoom)};
  }
  return place;
}

// The buffer is kept between drawings as long as its port rectangle equals the area. Showing the
// scroll bar narrows the area and so makes a new one.
GrafPtr ListControl::Buffer(const Rect& area) {
  if (offscreen && std::memcmp(&offscreen->portRect, &area, sizeof area) == 0) return offscreen;
  ReleaseBuffer();
  // Resetting the pointer on failure sends this drawing to the window and lets the next one try
  // again.
  if (NewOffscreenWorld(&offscreen, 32, &area, nullptr, nullptr, 0) != 0) offscreen = nullptr;
  return offscreen;
}

void ListControl::ReleaseBuffer() {
  if (offscreen) DisposeOffscreenWorld(offscreen);
  offscreen = nullptr;
}

void ListControl::Draw(bool contentsOnly) {
  if (updateLevel > 0 || !window) return;
  GrafPtr windowPort = reinterpret_cast<GrafPtr>(window);
  GrafPtr saved = CurrentPort();
  // Must come before the rows are placed, as Place and DrawRows both work from rowHeight.
  ComputeRowHeight();
  Rect area = RowsArea();
  // Drawn in one copy when it goes to the window; into another port (a
  // picture, a print page) directly.
  bool toWindow = !saved || saved == windowPort;
  GrafPtr buffer = toWindow && area.right > area.left && area.bottom > area.top ? Buffer(area) : nullptr;
  GrafPtr target = buffer ? buffer : toWindow ? windowPort : saved;
  SetCurrentPort(target);
  // The buffer is a port of its own, so the font has to be set in whichever target was chosen.
  SetTextFont(fontNumber);
  SetTextSize(fontSize);
  SetTextStyle(0);
  {
    ListClipScope clip(area);
    EraseRectArea(&area);
    DrawRows();
  }
  if (buffer) {
    SetCurrentPort(windowPort);
    // The buffer uses the window's coordinates, so source and destination are the same rectangle
    // and nothing is scaled.
    CopyBitmapArea(OffscreenPixels(buffer), &windowPort->portBits, &area, &area, gfx::kSrcCopy, nullptr);
  }
  if (toWindow) {
    SetCurrentPort(windowPort);
    {
      ListClipScope clip(area);
      // Drawn after the copy, which would otherwise cover it.
      DrawEditor();
    }
    if (scrollBar && (!contentsOnly || redrawScrollBar)) DrawControlRecord(scrollBar);
  }
  SetCurrentPort(saved);
}

void ListControl::DrawRows() {
  Rect area = RowsArea();
  // An offset of 48 with rows of 16 skips three rows. The visible order has no index, so reaching
  // the first row in view means walking there from the top.
  int32_t skip = rowHeight > 0 ? scrollOffset / rowHeight : 0;
  int32_t row = NextVisible(-1);
  for (; row != -1 && skip > 0; --skip) row = NextVisible(row);
  int16_t top = area.top;
  for (; row != -1 && top < area.bottom; row = NextVisible(row)) {
    DrawRow(row, top);
    top = int16_t(top + rowHeight);
  }
}

void ListControl::RedrawRow(int32_t row) {
  if (updateLevel > 0 || !window) return;
  int16_t top = 0;
  if (!RowTop(row, &top)) return;
  ListPort port(window, fontNumber, fontSize);
  Rect area = RowsArea();
  // The band is the part of the row in view: an area top of 14 and a row of 16 at 6 give 14 to 22.
  // DrawRow still gets the true top, 6, so that the text is cut rather than shifted.
  Rect band{std::max(top, area.top), area.left, std::min<int16_t>(int16_t(top + rowHeight), area.bottom),
            area.right};
  if (band.bottom <= band.top) return;
  ListClipScope clip(band);
  EraseRectArea(&band);
  DrawRow(row, top);
  // The erase above wiped the editor too.
  if (editRow == row) DrawEditor();
}

void ListControl::DrawTreeLines(int32_t row, int16_t top, const Rect& picture) {
  ListControlRow record = At(row);
  RGBColor savedFore;
  GetForeRGB(&savedFore);
  RGBColor grey{0x4000, 0x4000, 0x4000};
  SetForeRGB(&grey);
  int16_t x = int16_t(picture.left + 7);
  int16_t middle = int16_t(picture.top + kPictureSize / 2);
  int16_t bottom = int16_t(top + rowHeight - 1);
  // The first top-level row has nothing above it to connect to, so its line starts at the middle.
  int16_t from = (record.parent < 0 && row == firstRow) ? middle : top;
  // A last sibling's line stops at the middle; otherwise it runs on to meet the next row's line.
  // For a 16-pixel row at 32 those ends are 40 and 47.
  DotLine(x, from, x, record.nextSibling == -1 ? middle : bottom);
  bool children = record.firstChild != -1 || (record.flags & kRowHasChildren);
  if (!children) DotLine(x, middle, int16_t(x + 9), middle);
  Rect area = RowsArea();
  // Each ancestor's depth is one less than its child's: one climb, not one
  // per ancestor.
  int32_t level = Depth(row);
  for (int32_t up = record.parent; up >= 0 && level > 0; up = At(up).parent) {
    --level;
    // This ancestor was the last of its siblings and its line ended in its own row, so the column
    // stays blank here.
    if (At(up).nextSibling == -1) continue;
    // Matches the x that Place and the code above give the ancestor itself, with the same depth
    // cap, so the pieces drawn in successive rows join up.
    int16_t column = int16_t(area.left + 3 + std::min<int32_t>(level, kDepthLimit) * indent + 7);
    DotLine(column, top, column, bottom);
  }
  SetForeRGB(&savedFore);
}

void ListControl::DrawRow(int32_t row, int16_t top) {
  ListControlRow record = At(row);
  ListRowPlace place = Place(row, top);
  bool flat = styleFlags & kListFlat;
  // Lines go first because the expand picture is drawn over them.
  if (treeLines && !flat) DrawTreeLines(row, top, place.picture);
  bool children = record.firstChild != -1 || (record.flags & kRowHasChildren);
  if (!flat && children) {
    PixmapRef* picture = expandPictures[(record.flags & kRowExpanded) ? 1 : 0];
    if (picture) picture->Draw(place.picture, false, false);
  }
  if (place.icon.right > place.icon.left) {
    PixmapRef icon(int16_t(std::min<int32_t>(record.value1, INT16_MAX)), false);
    int16_t width = 0, height = 0;
    icon.GetSize(&width, &height);
    icon.Draw(place.icon, false, width <= kPictureSize && height <= kPictureSize);
  }
  bool selected = record.flags & kRowSelected;
  bool selectedSecond = record.flags & kRowSecondColumn;
  bool editingHere = editRecord && editRow == row;
  char buffer[kListOwnerTextRoom];
  char shown[kListOwnerTextRoom];
  for (int column = 0; column < ((styleFlags & kListTwoColumns) ? 2 : 1); ++column) {
    bool second = column == 1;
    if (editingHere && (editingSecondColumn != 0) == second) continue;
    const Rect& area = second ? place.secondText : place.text;
    int16_t left = second ? place.secondLeft : place.textLeft;
    // The text starts one pixel inside its left edge; taking 2 off the room keeps a pixel free on
    // the right as well.
    int16_t room = int16_t((second ? place.secondRoom : place.textRoom) - left - 2);
    int16_t length = ListFitText(buffer, ColumnText(row, second, buffer), room, shown);
    bool highlight = selected && selectedSecond == second;
    RGBColor savedFore, savedBack;
    GetForeRGB(&savedFore);
    GetBackRGB(&savedBack);
    // With tree lines the fill has to precede the text, whereas the plain look inverts the
    // finished text afterwards.
    if (highlight && treeLines) {
      RGBColor fill, ink;
      UnpackColorRef(PackedBGR(win::GetSysColor(win::COLOR_HIGHLIGHT)), &fill);
      UnpackColorRef(PackedBGR(win::GetSysColor(win::COLOR_HIGHLIGHTTEXT)), &ink);
      SetForeRGB(&fill);
      PaintRectArea(&area);
      SetForeRGB(&ink);
    }
    MovePenTo(int16_t(left + 1), place.baseline);
    // Puts down just the ink, leaving the selection's fill visible between the letters.
    SetTextMode(gfx::kSrcOr);
    DrawTextRun(shown, 0, length);
    SetForeRGB(&savedFore);
    if (highlight && treeLines) {
      PenState pen;
      SavePenState(&pen);
      SetPenPattern(&gfx::kGrayPattern);
      OutlineRect(&area);
      RestorePenState(&pen);
    } else if (highlight) {
      InvertRectArea(&area);
    }
    SetBackRGB(&savedBack);
  }
  if (styleFlags & kListTwoColumns) {
    PenState pen;
    SavePenState(&pen);
    RGBColor savedFore;
    GetForeRGB(&savedFore);
    if (treeLines) {
      SetPenPattern(&gfx::kGrayPattern);
    } else {
      RGBColor line;
      LookRoleColor(-3, &line, int16_t(LookIndexForRoutine(nullptr) - 1));
      SetForeRGB(&line);
    }
    // The middle of the three-pixel divider, the same x at which the divider's drag line is drawn.
    int16_t x = int16_t(dividerRect.left + 1);
    MovePenTo(x, top);
    DrawLineTo(x, int16_t(top + rowHeight - 1));
    SetForeRGB(&savedFore);
    RestorePenState(&pen);
  }
}

void ListControl::DrawEditor() {
  if (!editRecord) return;
  // The whole column is cleared so that a frame that shrank leaves nothing.
  Rect column = editRecord->viewRect;
  // The frame lies one pixel outside the view, so the erased area has to include it.
  column.top = int16_t(column.top - 1);
  column.left = int16_t(column.left - 1);
  column.bottom = int16_t(column.bottom + 1);
  column.right = int16_t(column.right + 1);
  EraseRectArea(&column);
  Rect frame = column;
  if (!editingSecondColumn) {
    // The first column's frame follows the text up to the column's end.
    Handle characters = TextEditTextHandle(editRecord);
    int16_t width = characters && *characters ? TextWidth(*characters, editRecord->teLength) : 0;
    // A text 30 wide at column left 20 gets its frame's right edge at 55, unless the column ends
    // sooner.
    frame.right = std::min<int16_t>(column.right, int16_t(column.left + width + 5));
  }
  TextEditUpdate(&editRecord->viewRect, editRecord);
  OutlineRect(&frame);
}
