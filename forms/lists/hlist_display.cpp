// Drawing and scrolling of hierarchical lists.
//
// The rows area is contentRect; row r lies rowHeight pixels below row r - 1,
// the first visible row at contentRect.top. pageRows counts a partly visible
// last row; the whole rows that fit decide how far a list scrolls.
#include "forms/lists/hlist_display.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "forms/lists/hlist_display_internal.h"
#include "foundation/resources/res_access.h"
#include "foundation/text/drawing_wrappers.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resources.h"
#include "platform/rsrc/string_lists.h"
#include "platform/text/script_system.h"
#include "toolkit/toolkit.h"

using namespace hlist_display;

// CallRowProc refills this before each row procedure call, so a procedure can read the id, badge,
// text and list of its row here. The values stay until the next such call and describe only the
// row handed out last.
HListRowGlobals gHListRowGlobals;

namespace {

constexpr ResType kPictType = FourCC("PICT");
constexpr int16_t kListObjectType = 23;

// Items hold their links as integers. These helpers turn a link back into a handle, and a zero
// link becomes a null handle, which is how the loops over parents and siblings end.
Handle ItemParent(Handle h) { return reinterpret_cast<Handle>(static_cast<uintptr_t>(HItem(h)->parent)); }
Handle ItemNext(Handle h) { return reinterpret_cast<Handle>(static_cast<uintptr_t>(HItem(h)->next)); }
bool HasChildren(Handle h) { return HItem(h)->firstChild != 0; }

// The picture of a 'PICT' reference; null for none.
PicHandle PictureOf(int32_t reference) {
  // The low 16 bits are the resource id and the part above them picks the source. 0x1008C gives id
  // 140 through FetchResource, 0x2008C the same id through RFGetResource. The cast makes ids
  // signed, so 0x1FF80 means id -128.
  const int16_t id = int16_t(reference & 0xFFFF);
  if (reference >= 0x10000 && reference < 0x20000) return FetchResource(kPictType, id);
  if (reference >= 0x20000 && reference < 0x30000) return RFGetResource(kPictType, id, false);
  return nullptr;
}

// The frame of a picture's header: size (2 bytes), then top, left, bottom,
// right, big-endian.
bool PictureFrame(PicHandle picture, Rect* frame) {
  // Ten bytes are the size word plus the four coordinates, so a shorter handle is refused before
  // anything is read. The frame is written only when the answer is true.
  if (picture == nullptr || *picture == nullptr || HandleByteSize(picture) < 10) return false;
  const auto* p = reinterpret_cast<const uint8_t*>(*picture);
  frame->top = int16_t(LoadBE16(p + 2));
  frame->left = int16_t(LoadBE16(p + 4));
  frame->bottom = int16_t(LoadBE16(p + 6));
  frame->right = int16_t(LoadBE16(p + 8));
  return true;
}

// Keeps the port's clip for a scope; Within narrows it to a rectangle inside
// what the caller allowed, never beyond.
class SavedClip {
 public:
  SavedClip() : region_(NewRegion()) { GetClipRegion(region_); }
  // Intersects with the clip saved at construction, not with the current one, so a second call
  // replaces the first narrowing instead of adding to it.
  void Within(const Rect* rect) { ClipToRectInRegion(region_, rect); }
  ~SavedClip() {
    SetClipRegion(region_);
    FreeRegion(region_);
  }
  // A copy would hold the same region handle, and both destructors would free it.
  SavedClip(const SavedClip&) = delete;
  SavedClip& operator=(const SavedClip&) = delete;

 private:
  RgnHandle region_;
};

// Keeps the port's text settings for a scope.
class SavedText {
 public:
  // With no current port nothing is recorded, and the null port_ makes the destructor skip the
  // restore. The destructor goes through the port setters without switching to port_, so the same
  // port must be current again when the scope ends.
  SavedText() : port_(CurrentPort()) {
    if (port_) {
      font_ = port_->textFont;
      face_ = port_->textFace;
      mode_ = port_->textMode;
      size_ = port_->textSize;
    }
  }
  ~SavedText() {
    if (!port_) return;
    SetTextFont(font_);
    SetTextStyle(face_);
    SetTextMode(mode_);
    SetTextSize(size_);
  }
  SavedText(const SavedText&) = delete;
  SavedText& operator=(const SavedText&) = delete;

 private:
  GrafPtr port_;
  int16_t font_ = 0;
  uint8_t face_ = 0;
  int16_t mode_ = 0;
  int16_t size_ = 0;
};

// A size of zero or less leaves the port's own text size in force. The caller must hold a
// SavedText, since nothing is put back here.
void UseListFont(const HList* list) {
  SetTextFont(list->fontNumber);
  if (list->fontSize > 0) SetTextSize(list->fontSize);
  SetTextStyle(0);
}

// The badge's text: a positive number in decimal, -1 message 27 of list 1083,
// another negative value the character of code minus the value.
void BadgeText(int16_t badge, Str255 text) {
  text[0] = 0;
  // The largest badge, 32767, has five digits, so the buffer also has room for the terminator.
  // Zero, and negative values from -256 down, leave the text empty, and DrawBadge then draws
  // nothing. A badge of -65 gives the single character with code 65.
  if (badge > 0) {
    char digits[8];
    const int n = std::snprintf(digits, sizeof digits, "%d", badge);
    text[0] = uint8_t(n);
    std::memcpy(text + 1, digits, size_t(n));
  } else if (badge == -1) {
    GetListString(text, 1083, 27);
  } else if (badge < 0 && -badge < 256) {
    text[0] = 1;
    text[1] = uint8_t(-badge);
  }
}

bool RightToLeft() { return SystemTextDirection() != 0; }

// The badge sits two pixels inside the edge where the text ends: the right edge of the row, or the
// left edge of the content in a right-to-left system. It is measured and drawn with the font
// already set in the port, so UseListFont must have run.
void DrawBadge(const HList* list, Handle item, const Rect& row, int16_t baseline) {
  Str255 text;
  BadgeText(HItem(item)->badge, text);
  if (text[0] == 0) return;
  const int16_t width = MeasureTextRun(text + 1, 0, text[0]);
  const int16_t h = RightToLeft() ? int16_t(list->contentRect.left + 2) : int16_t(row.right - 2 - width);
  MovePenTo(h, baseline);
  DrawTextRun(text + 1, 0, text[0]);
}

// Only the style goes back to plain here. The highlight colour and the OR mode stay set in the
// port, and DrawRowContents resets both before it draws the badge.
void DrawItemText(Handle item, Point pen, bool highlighted) {
  SetTextStyle(HItem(item)->style);
  if (highlighted) {
    LookTranslateColor(kHighlightTextColour, CurrentLookRoutine());
    SetTextMode(1);  // OR over the highlight
  }
  MovePenTo(pen.h, pen.v);
  DrawTextRun(HItem(item)->text + 1, 0, HItem(item)->text[0]);
  SetTextStyle(0);
}

void CallRowProc(HList* list, Handle item, int16_t row, bool highlighted) {
  HListRowBlock block{};
  block.list = list;
  block.item = item;
  block.highlighted = highlighted ? 1 : 0;
  // The geometry is asked for with the icon, but RowGeometry ignores the icon of an item that has
  // a row procedure. The procedure therefore gets the rectangle without any icon offset.
  RowGeometry(list, row, &block.rowRect, &block.textPen, true);
  gHListRowGlobals.id = HItem(item)->id;
  gHListRowGlobals.badge = HItem(item)->badge;
  // The text is cut to 80 characters, and the length byte is written from the cut length so that
  // it matches what is copied.
  const uint8_t n = std::min<uint8_t>(HItem(item)->text[0], 80);
  gHListRowGlobals.text[0] = n;
  std::memcpy(gHListRowGlobals.text + 1, HItem(item)->text + 1, n);
  gHListRowGlobals.list = list;
  reinterpret_cast<HListRowProc>(static_cast<uintptr_t>(HItem(item)->rowProc))(&block);
}

// The vertical line of the item's column from y0 to y1 (dotted pen).
void ColumnLine(int16_t x, int16_t y0, int16_t y1) {
  if (y1 < y0) return;
  MovePenTo(x, y0);
  DrawLineTo(x, y1);
}

// The dotted tree lines of the dotted appearance through one row.
void DrawTreeLines(HList* list, Handle item, const Rect& rowRect) {
  const int16_t unit = IndentUnit(list);
  const int16_t top = rowRect.top;
  const int16_t bottom = int16_t(top + list->rowHeight);
  const int16_t middle = int16_t(top + list->rowHeight / 2);
  // The dots alternate by pixel row, so scrolling by an odd number of pixels turns their phase
  // around. With rowHeight 15 and firstVisibleRow 1 the product is odd and the inverted pattern is
  // taken, so new lines join up with the dots of rows that were only shifted. With an even
  // rowHeight the phase stays the same at any scroll position.
  const bool odd = ((int32_t(list->rowHeight) * list->firstVisibleRow) & 1) != 0;
  const Pattern dots = odd ? Pattern{{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}}
                           : Pattern{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
  PenState pen;
  SavePenState(&pen);
  SetPenSize(1, 1);
  SetPenPattern(&dots);
  const int16_t depth = HItem(item)->depth;
  // The column of the item's own depth. The horizontal stub starts here at the middle of the row
  // and runs towards the text, and the vertical line below uses the same x so that the two meet.
  const int16_t line = int16_t(list->contentRect.left + depth * unit + 4 + 5);
  MovePenTo(line, middle);
  DrawLineTo(int16_t(line + list->expandPictureWidth - 6), middle);
  // Down to the next sibling's row (it follows this row's subtree), else to the middle.
  const Handle next = ItemNext(item);
  ColumnLine(line, top, next != nullptr ? int16_t(bottom - 1) : middle);
  // Every ancestor with a next sibling passes its line through this row.
  for (Handle a = ItemParent(item); a != nullptr; a = ItemParent(a)) {
    const Handle sibling = ItemNext(a);
    if (sibling == nullptr) continue;
    const int16_t x = int16_t(list->contentRect.left + HItem(a)->depth * unit + 4 + 5);
    // The sibling's row is after this one; when it is the last of its chain
    // the line ends at its middle there, which is never in this row.
    ColumnLine(x, top, int16_t(bottom - 1));
  }
  RestorePenState(&pen);
}

void DrawExpandPicture(HList* list, Handle item, int16_t left, int16_t top, bool pressed) {
  // The base picture shows a closed item and the one numbered after it an expanded item. The two
  // have to be consecutive references.
  const int32_t base = list->expandPictureBase;
  const int32_t reference = base + (HItem(item)->expanded ? 1 : 0);
  // DrawPictureRef uses only the top left corner of this rectangle and takes the size from the
  // picture. The top is what centres it: a picture 9 high in a row of 16 starts (16 - 9) / 2 = 3
  // pixels down.
  const Rect at{int16_t(top + (list->rowHeight - list->expandPictureHeight) / 2), left,
                int16_t(top + list->rowHeight), int16_t(left + list->expandPictureWidth)};
  DrawPictureRef(reference, &at, true, pressed);
}

int16_t PictureWidth(int32_t reference) {
  int16_t height = 0, width = 0;
  GetPictureRefSize(reference, &height, &width);
  return width;
}

// Draws the icon of a row at the pen position, vertically centred; answers how
// far the text moves right (0 without an icon).
int16_t DrawRowIcon(const HList* list, Handle item, Point pen, int16_t rowTop) {
  const int32_t reference = HItem(item)->pictureRef;
  int16_t height = 0, width = 0;
  GetPictureRefSize(reference, &height, &width);
  if (width <= 0) return 0;
  const Rect at{int16_t(rowTop + (list->rowHeight - height) / 2), pen.h, int16_t(rowTop + list->rowHeight),
                int16_t(pen.h + width)};
  DrawPictureRef(reference, &at, true, false);
  // The same width + 4 that RowGeometry adds to the text position when asked for the icon. The two
  // must agree, or HListDrawRowState would draw the text at another place than HListDrawRow did.
  return int16_t(width + 4);
}

// A row procedure is the owner's code: when it removed items or disposed the
// list, the row table names freed items and the drawing stops.
bool RowsStillValid(const HList* list) { return HListIsLive(list) && !list->needsRebuild; }

// The list's own scroll bar when it is still a control of the window.
ControlHandle OwnScrollBar(const HList* list, WindowPtr window) {
  // The stored handle is only compared with the window's controls and never followed, so a handle
  // that is no longer in this window's chain ends up as null.
  const ControlHandle mine = ScrollBarOf(list);
  for (ControlHandle c = FirstWindowControl(window); mine != nullptr && c != nullptr; c = NextWindowControl(c)) {
    if (c == mine) return c;
  }
  return nullptr;
}

}  // namespace

namespace hlist_display {

// A content height of 100 with rows of 16 gives 6 here, while pageRows rounds up to 7. The result
// is at least 1, so a list lower than one row can still scroll to each of its rows.
int16_t WholeRows(const HList* list) {
  const int16_t height = list->rowHeight > 0 ? list->rowHeight : kDefaultRowHeight;
  const int32_t rows = (list->contentRect.bottom - list->contentRect.top) / height;
  return int16_t(std::max<int32_t>(rows, 1));
}

// A window contains its port, so the current port is matched by address. Null means that drawing
// goes to a port that belongs to no window in the chain.
WindowPtr CurrentWindow() {
  const GrafPtr port = CurrentPort();
  for (WindowPtr w = FirstWindowRecord(); w != nullptr; w = w->nextWindow) {
    if (&w->port == port) return w;
  }
  return nullptr;
}

void SetListColours(const HList* list) {
  // In a dialog the port's colours are left as they are, so callers that erase then use whatever
  // background is already set.
  if (list->inDialog) return;
  if (list->foreColor >= 0 && list->backColor >= 0) {
    RGBColor fore, back;
    // The first and third bytes change places on the way into the packed form: 0x112233 becomes
    // 0x332211. This path needs both colours to be zero or more; if either is negative, the look
    // sets the colours from the part below.
    UnpackColorRef(PackedBGR(((list->foreColor & 0xFF) << 16) | (list->foreColor & 0xFF00) |
                             ((list->foreColor >> 16) & 0xFF)), &fore);
    UnpackColorRef(PackedBGR(((list->backColor & 0xFF) << 16) | (list->backColor & 0xFF00) |
                             ((list->backColor >> 16) & 0xFF)), &back);
    SetForeRGB(&fore);
    SetBackRGB(&back);
    return;
  }
  LookPart part{};
  part.kind = kLookPartColours;
  part.objectType = kListObjectType;
  part.foreColor = list->foreColor;
  part.backColor = list->backColor;
  LookDraw(&part);
}

// Must run after each change of firstVisibleRow and before the rows are drawn, because the
// position comes from RowGeometry. If the edited item has no row, the current row is used; a row
// without an item gives an empty rectangle and the editor stays where it is.
void PlaceEditor(HList* list) {
  TextEditRecord* te = list->editRecord;
  if (te == nullptr) return;
  int16_t row = RowOfItem(list, EditedItem(list));
  if (row == 0) row = list->currentRow;
  Rect rowRect;
  Point pen;
  RowGeometry(list, row, &rowRect, &pen, false);
  if (rowRect.bottom == rowRect.top || rowRect.top == te->viewRect.top) return;
  // Placed from the row, not moved by a distance: a distance beyond 16 bits
  // would wrap, and a row far away keeps its editor beyond the port.
  const auto at = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); };
  // The text may be scrolled inside its view, and this offset keeps it so. With the view at 50 to
  // 66, the text starting at 47 and the row now at 82, the view becomes 82 to 98 and the text
  // starts at 79.
  const int32_t destFromView = te->destRect.top - te->viewRect.top;
  const int32_t viewHeight = te->viewRect.bottom - te->viewRect.top;
  const int32_t destHeight = te->destRect.bottom - te->destRect.top;
  te->viewRect.top = rowRect.top;
  te->viewRect.bottom = at(rowRect.top + viewHeight);
  te->destRect.top = at(rowRect.top + destFromView);
  te->destRect.bottom = at(te->destRect.top + destHeight);
  TextEditRelayout(te);
}

int16_t RowOfItem(HList* list, Handle item) {
  // Rows count from 1, so 0 is free to mean that the item has no row. The 32-bit counter lets the
  // loop end even with 32767 rows. The search is linear over the whole list.
  for (int32_t row = 1; row <= list->rowCount; ++row) {
    if (HListRowItem(list, int16_t(row)) == item) return int16_t(row);
  }
  return 0;
}

// Answers an empty rectangle and a zero pen for a row without an item, which callers test for.
// Right-to-left text is measured with the port's current font, so the list font should be set
// before a call whose pen position matters.
void RowGeometry(HList* list, int16_t row, Rect* rowRect, Point* textPen, bool withIcon) {
  *rowRect = Rect{};
  *textPen = Point{};
  const Handle item = HListRowItem(list, row);
  if (item == nullptr) return;
  const int16_t depth = HItem(item)->depth;
  // Far rows stay at the ends of the 16-bit plane, beyond any port, rather
  // than wrapping onto the rows shown.
  const int32_t exactTop = list->contentRect.top + (int32_t(row) - list->firstVisibleRow - 1) * list->rowHeight;
  // Leaves room for the bottom edge as well: with rows of 16 the top ends at 32751, so top +
  // rowHeight is just 32767.
  const int32_t lowestTop = INT16_MAX - std::max<int16_t>(list->rowHeight, 0);
  const int16_t top = int16_t(std::clamp<int32_t>(exactTop, INT16_MIN, lowestTop));
  int16_t left;
  if (list->hasChildRows) {
    left = int16_t(list->contentRect.left + depth * IndentUnit(list) + list->expandPictureWidth +
                   (PictureLook(list) ? 0 : 4));
  } else {
    left = int16_t(list->contentRect.left + depth * 10);
  }
  int16_t text = int16_t(left + 2);
  if (RightToLeft()) {
    const int16_t width = MeasureTextRun(HItem(item)->text + 1, 0, HItem(item)->text[0]);
    left = list->contentRect.left;
    text = int16_t(list->contentRect.right - depth * 10 - width - 2);
  }
  // With the icon counted, the rectangle begins to the right of it, so a highlight or an erase
  // leaves the icon alone. HListDrawRow asks without it because DrawRowIcon moves the pen itself.
  if (withIcon && HItem(item)->pictureRef != 0 && HItem(item)->rowProc == 0) {
    const int16_t width = PictureWidth(HItem(item)->pictureRef);
    if (width > 0) {
      left = int16_t(left + width + 3);
      text = int16_t(text + width + 4);
    }
  }
  *rowRect = Rect{top, left, int16_t(top + list->rowHeight), list->contentRect.right};
  *textPen = Point{int16_t(top + list->fontLeading + list->fontAscent), text};
}

}  // namespace hlist_display

// Both sizes start at zero and stay so for reference 0, an unknown range, an icon that is not
// there or a picture without a readable header. Callers take a width of zero as no picture.
void GetPictureRefSize(int32_t reference, int16_t* height, int16_t* width) {
  *height = *width = 0;
  if (reference >= 1 && reference <= 0xFFFF) {
    PixmapRef icon(int16_t(reference), false);
    if (icon.HasIcon()) icon.GetSize(width, height);
    return;
  }
  Rect frame{};
  if (PictureFrame(PictureOf(reference), &frame)) {
    *height = int16_t(frame.bottom - frame.top);
    *width = int16_t(frame.right - frame.left);
  }
}

// The rectangle gives only the place; the size is the picture's own and nothing is scaled. The
// enabled and pressed states change icons only, while a 'PICT' is drawn the same in each state.
// Black on white replaces the list's colours during the drawing.
void DrawPictureRef(int32_t reference, const Rect* rect, bool enabled, bool pressed) {
  if (reference <= 0 || reference >= 0x30000) return;
  PortColorPair saved;
  SavePortColorPair(&saved);
  SetForeRGB(&StdBlackRGB);
  SetBackRGB(&StdWhiteRGB);
  if (reference <= 0xFFFF) {
    PixmapRef icon(int16_t(reference), false);
    int16_t width = 0, height = 0;
    icon.GetSize(&width, &height);
    const Rect at{rect->top, rect->left, int16_t(rect->top + height), int16_t(rect->left + width)};
    if (pressed) {
      icon.DrawDimmed(at, false, false);
    } else {
      icon.Draw(at, !enabled, false);
    }
  } else {
    const PicHandle picture = PictureOf(reference);
    Rect frame{};
    if (PictureFrame(picture, &frame)) {
      const Rect at{rect->top, rect->left, int16_t(rect->top + frame.bottom - frame.top),
                    int16_t(rect->left + frame.right - frame.left)};
      // A picture that cannot be drawn leaves its cell as erased.
      (void)DrawPictureGuarded(picture, &at);
    }
  }
  RestorePortColorPair(&saved);
}

void HListPrepareDisplay(HList* list, intptr_t reference, ControlHandle scrollBar, void* owner, int16_t filterMode,
                         const uint8_t* filterSet) {
  if (!HListIsLive(list)) return;
  const WindowPtr window = CurrentWindow();
  // Any other combination, such as mode 1 without a set, leaves the filter from the last call in
  // force.
  if (filterMode == 0) {
    list->filterOn = 0;
  } else if (filterMode == 1 && filterSet != nullptr) {
    list->filterOn = 1;
    std::memcpy(list->filterSet, filterSet, sizeof list->filterSet);
  }
  {
    SavedText text;
    UseListFont(list);
    FontInfo info{};
    GetFontMetrics(&info);
    list->fontAscent = info.ascent;
    list->fontDescent = info.descent;
    list->fontWidest = info.widMax;
    list->fontLeading = info.leading;
  }
  list->rowHeight = int16_t(list->fontAscent + list->fontDescent + list->fontLeading);
  // The extra height is split above and below the text while the three parts still add up to
  // rowHeight. A font height of 13 with a minimum of 18 leaves 5 over: 2 go to the descent and 3
  // to the leading, which moves the baseline down by 3.
  if (list->minRowHeight > 0 && list->minRowHeight > list->rowHeight) {
    const int16_t more = int16_t(list->minRowHeight - list->rowHeight);
    list->rowHeight = list->minRowHeight;
    list->fontDescent = int16_t(list->fontDescent + more / 2);
    list->fontLeading = int16_t(list->fontLeading + more - more / 2);
  }
  if (list->rowHeight <= 0) list->rowHeight = kDefaultRowHeight;
  if (list->expandPictureBase == 0) list->expandPictureBase = PictureLook(list) ? 140 : 138;
  int16_t h0 = 0, w0 = 0, h1 = 0, w1 = 0;
  GetPictureRefSize(list->expandPictureBase, &h0, &w0);
  GetPictureRefSize(list->expandPictureBase + 1, &h1, &w1);
  list->expandPictureWidth = int16_t(std::max(w0, w1) + 4);
  list->expandPictureHeight = std::max(h0, h1);
  // Both rectangles start again from objectRect on each call, so the strip taken off for the
  // scroll bar further down is not taken off twice when the list is shown again.
  list->frameRect = list->objectRect;
  list->contentRect = Grown(list->objectRect, -1);
  HListUpdateRows(list);
  // Rounded up so that a partly visible last row is drawn too. Needs the positive rowHeight
  // ensured above.
  list->pageRows = int16_t((list->contentRect.bottom - list->contentRect.top + list->rowHeight - 1) / list->rowHeight);
  const int16_t oldFirst = list->firstVisibleRow;
  const Handle current = HListCurrentItem(list);
  if (list->centreOnDisplay) {
    list->centreOnDisplay = 0;
    list->firstVisibleRow = 0;
    if (list->pageRows < list->currentRow) {
      // Puts the current row near the middle, then pulls back so that the page does not run past
      // the end. With 10 rows a page, 52 rows and current row 50, first is 45, and as 45 + 10 is
      // more than 52 it becomes 42.
      int32_t first = list->currentRow - list->pageRows / 2;
      if (first + list->pageRows > list->rowCount) first = list->rowCount - list->pageRows;
      list->firstVisibleRow = int16_t(std::max<int32_t>(first, 0));
    }
  } else if (current != nullptr) {
    if (!list->displayed) list->firstVisibleRow = 0;
    const int32_t request = int32_t(reinterpret_cast<uintptr_t>(current));
    const int32_t stored = list->lastScrollRequest;
    // On a list already shown, lastScrollRequest equals the request only while HListSelectItem
    // runs; the stored value comes back straight after it.
    if (list->displayed) list->lastScrollRequest = request;
    HListSelectItem(list, current, false, request);
    if (list->displayed) list->lastScrollRequest = stored;
    if (list->firstVisibleRow != oldFirst) InvalRect(&list->contentRect);
    if (window == nullptr) {
      list->scrollBar = reinterpret_cast<Handle>(scrollBar);
      list->ownerObject = owner;
      list->displayed = 1;
      return;
    }
  } else {
    list->firstVisibleRow = 0;
    list->currentRow = std::min<int16_t>(1, list->rowCount);
  }
  if (window != nullptr) {
    const int16_t width = ScrollBarWidth();
    // Shown again without a bar handed in: the one made the first time serves.
    if (scrollBar == nullptr) scrollBar = OwnScrollBar(list, window);
    // A bar made before that no longer serves (another window, or a bar
    // handed in now) is not left behind.
    if (scrollBar != ScrollBarOf(list)) HListFreeOwnScrollBar(list);
    if (scrollBar == nullptr) {
      const Rect bar{list->frameRect.top, int16_t(list->frameRect.right - width), list->frameRect.bottom,
                     list->frameRect.right};
      scrollBar = NewControlRecord(window, &bar, reinterpret_cast<ConstStringPtr>(""), true, 0, 0, 0,
                                   kScrollBarDefinition, reference);
      list->ownsScrollBar = scrollBar != nullptr ? 1 : 0;
    }
    // Stored first because HListSetScrollRange finds the bar through the list. The range is set
    // before the value, so that the value falls within the new limits.
    list->scrollBar = reinterpret_cast<Handle>(scrollBar);
    HListSetScrollRange(list);
    if (scrollBar != nullptr) {
      SetControlRecordValue(scrollBar, list->firstVisibleRow);
      if (!list->active) HiliteControlRecord(scrollBar, kControlInactive);
    }
    // One pixel less than the bar's width, so that the bar's left edge lies on the frame's right
    // edge. With the frame ending at 200 and a bar 16 wide, the bar covers 184 to 200 and the
    // frame now ends at 185.
    list->frameRect.right = int16_t(list->frameRect.right - (width - 1));
    list->contentRect.right = int16_t(list->contentRect.right - (width - 1));
    HListUpdateDialogButtons(list, window);
  } else {
    list->scrollBar = reinterpret_cast<Handle>(scrollBar);
  }
  list->ownerObject = owner;
  list->displayed = 1;
}

// Disposes only a bar that the list made itself. A bar handed in belongs to the caller, and its
// handle stays in the list.
void HListFreeOwnScrollBar(HList* list) {
  if (list->ownsScrollBar) {
    if (ControlHandle bar = ScrollBarOf(list)) DisposeControlRecord(bar);
    list->scrollBar = nullptr;
  }
  list->ownsScrollBar = 0;
}

void HListRowGeometry(HList* list, int16_t row, Rect* rowRect, Point* textPen) {
  RowGeometry(list, row, rowRect, textPen, true);
}

// The bar's value is firstVisibleRow, so its maximum is the number of rows that can be scrolled
// off. With 40 rows and 6 whole rows visible it is 34; a list that fits entirely gets 0.
void HListSetScrollRange(HList* list) {
  if (list->rowHeight == 0) list->rowHeight = kDefaultRowHeight;
  const int16_t visible = int16_t((list->contentRect.bottom - list->contentRect.top) / list->rowHeight);
  const ControlHandle bar = ScrollBarOf(list);
  if (bar == nullptr) return;
  SetControlRecordMinimum(bar, 0);
  SetControlRecordViewSize(bar, visible);
  SetControlRecordMaximum(bar, int16_t(std::max(0, list->rowCount - visible)));
}

void DrawHighlightRect(const Rect* rect, bool clip, bool dottedFrame) {
  PortColorPair saved;
  SavePortColorPair(&saved);
  RgnHandle clipBefore = nullptr;
  if (clip) {
    clipBefore = NewRegion();
    GetClipRegion(clipBefore);
    ClipToRectInRegion(clipBefore, rect);
  }
  // The fill is an erase, so the highlight colour has to go into the background colour. The dotted
  // frame then sets black and white for itself, and the saved pair comes back at the end.
  LookTranslateBackColor(kHighlightColour, CurrentLookRoutine());
  EraseRectArea(rect);
  if (dottedFrame) {
    PenState pen;
    SavePenState(&pen);
    SetForeRGB(&StdBlackRGB);
    SetBackRGB(&StdWhiteRGB);
    const Pattern dots{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
    SetPenPattern(&dots);
    SetPenSize(1, 1);
    OutlineRect(rect);
    RestorePenState(&pen);
  }
  if (clipBefore != nullptr) {
    SetClipRegion(clipBefore);
    FreeRegion(clipBefore);
  }
  RestorePortColorPair(&saved);
}

void HListDrawRowBackground(HList* list, int16_t row, bool highlighted) {
  // An inactive list gets neither highlight nor erase here. For an active one the erase uses the
  // port's background colour, so SetListColours must have run, as it does in RowDrawing.
  if (!list->active) return;
  Rect r;
  Point pen;
  RowGeometry(list, row, &r, &pen, true);
  if (highlighted) {
    DrawHighlightRect(&r, false, !PictureLook(list));
  } else {
    EraseRectArea(&r);
  }
}

namespace {
// What drawing a row changes in the port, given back when it ends: the
// colours, the clip (narrowed to the list's content) and the text settings
// (the list's font).
class RowDrawing {
 public:
  explicit RowDrawing(HList* list) {
    // The clip and text members are constructed before this body runs, so they hold the caller's
    // settings before anything here changes them.
    SavePortColors(&colours_);
    SetListColours(list);
    clip_.Within(&list->contentRect);
    UseListFont(list);
  }
  ~RowDrawing() { RestorePortColors(&colours_); }
  RowDrawing(const RowDrawing&) = delete;
  RowDrawing& operator=(const RowDrawing&) = delete;

 private:
  PortColorPair colours_;
  SavedClip clip_;
  SavedText text_;
};

// The row's background, its text at the pen and its badge, in the list's
// colours (the highlight text colour when highlighted).
void DrawRowContents(HList* list, Handle item, int16_t row, const Rect& rowRect, Point pen, bool highlighted) {
  HListDrawRowBackground(list, row, highlighted);
  DrawItemText(item, pen, highlighted);
  // DrawItemText may have left the OR mode and the highlight colour behind. Both are reset before
  // the badge, and a highlighted row then gets the highlight text colour once more.
  SetTextMode(0);
  SetListColours(list);
  if (highlighted) LookTranslateColor(kHighlightTextColour, CurrentLookRoutine());
  DrawBadge(list, item, rowRect, pen.v);
}
}  // namespace

void HListDrawRow(HList* list, int16_t row, bool highlighted) {
  const Handle item = HListRowItem(list, row);
  if (item == nullptr) return;
  RowDrawing scope(list);
  Rect rowRect;
  Point pen;
  RowGeometry(list, row, &rowRect, &pen, false);
  const int16_t depth = HItem(item)->depth;
  if (PictureLook(list) && list->hasChildRows) {
    if (HasChildren(item)) DrawExpandPicture(list, item, int16_t(list->contentRect.left + 2), rowRect.top, false);
    pen.h = int16_t(list->contentRect.left + 2 + depth * 10 + list->expandPictureWidth);
  } else if (list->hasChildRows) {
    DrawTreeLines(list, item, rowRect);
    // The picture goes on top of the tree lines, so the lines have to be drawn first.
    if (HasChildren(item) && HItem(item)->groupHasChildren) {
      DrawExpandPicture(list, item, int16_t(list->contentRect.left + depth * IndentUnit(list) + 4), rowRect.top,
                        false);
    }
  } else if (!RightToLeft()) {
    pen.h = int16_t(list->contentRect.left + depth * 10 + 2);
  }
  // The row being edited belongs to the editor: neither the row procedure nor the normal text is
  // drawn for it, only its icon and the editor's own update.
  const bool editingThis = row == list->currentRow && list->editRecord != nullptr;
  if (HItem(item)->rowProc != 0 && !editingThis) {
    CallRowProc(list, item, row, highlighted);
  } else {
    if (HItem(item)->pictureRef != 0) pen.h = int16_t(pen.h + DrawRowIcon(list, item, pen, rowRect.top));
    if (editingThis) {
      TextEditUpdate(&list->editRecord->viewRect, list->editRecord);
    } else {
      DrawRowContents(list, item, row, rowRect, pen, highlighted);
    }
  }
}

// Redraws only background, text and badge, for a change of highlight, and leaves tree lines,
// expand picture and icon as they are on screen. Rows with a procedure or an open editor cannot be
// split that way and go through HListDrawRow.
void HListDrawRowState(HList* list, int16_t row, bool highlighted) {
  const Handle item = HListRowItem(list, row);
  if (item == nullptr) return;
  if (HItem(item)->rowProc != 0 || (row == list->currentRow && list->editRecord != nullptr)) {
    HListDrawRow(list, row, highlighted);
    return;
  }
  RowDrawing scope(list);
  Rect rowRect;
  Point pen;
  RowGeometry(list, row, &rowRect, &pen, true);
  DrawRowContents(list, item, row, rowRect, pen, highlighted);
}

void HListDraw(HList* list) {
  if (!HListIsLive(list)) return;
  HListUpdateRows(list);
  {
    PortColorPair colours;
    SavePortColors(&colours);
    SetListColours(list);
    EraseRectArea(&list->contentRect);
    RestorePortColors(&colours);
  }
  // The range may run past the last row; HListDrawRow returns at once for a row without an item,
  // and the erase above has already blanked that space.
  for (int32_t row = list->firstVisibleRow + 1; row <= list->firstVisibleRow + list->pageRows; ++row) {
    if (!RowsStillValid(list)) return;
    HListDrawRow(list, int16_t(row), row == list->currentRow);
  }
  if (list->editRecord != nullptr) {
    // An editor scrolled away with its row leaves its frame outside the list.
    SavedClip clip;
    clip.Within(&list->frameRect);
    PenState pen;
    SavePenState(&pen);
    // Two nested outlines surround the editor: the outer one, 2 pixels out, in the pen and colours
    // in force, the inner one, 1 pixel out, after they are reset.
    const Rect outer = Grown(list->editRecord->viewRect, 2);
    OutlineRect(&outer);
    ResetPenAndColors();
    const Rect inner = Grown(list->editRecord->viewRect, 1);
    OutlineRect(&inner);
    RestorePenState(&pen);
  }
  if (!list->inDialog && !list->active) {
    const int32_t colours[2] = {list->foreColor, list->backColor};
    DrawAreaDisabled(list->frameRect, colours);
  }
}

void HListInvertCurrentRow(HList* list) {
  if (!list->active) return;
  Rect r;
  Point pen;
  RowGeometry(list, list->currentRow, &r, &pen, true);
  // The rectangle is empty when the current row has no item, as in an empty list. A current row
  // scrolled out of view is cut off by the clip instead.
  if (r.bottom <= r.top) return;
  PortColorPair saved;
  SavePortColorPair(&saved);
  SavedClip clip;
  clip.Within(&list->contentRect);
  LookTranslateBackColor(kHighlightColour, CurrentLookRoutine());
  InvertRectArea(&r);
  RestorePortColorPair(&saved);
}

namespace {

void SetScrollValue(HList* list) {
  if (ControlHandle bar = ScrollBarOf(list)) SetControlRecordValue(bar, list->firstVisibleRow);
}

// Moves the rows area's pixels by dv (the uncovered strip is drawn after).
void ShiftRows(HList* list, int16_t dv) {
  if (CurrentPort() == nullptr) return;
  PortColorPair colours;
  SavePortColors(&colours);
  // The strip uncovered by the scroll is filled with the background colour, so the list's colours
  // must be set first. The region that names the strip is dropped, because the callers know which
  // rows to draw again.
  SetListColours(list);
  RgnHandle uncovered = NewRegion();
  ScrollRectArea(&list->contentRect, 0, dv, uncovered);
  FreeRegion(uncovered);
  RestorePortColors(&colours);
}

}  // namespace

void HListScrollUp(HList* list) {
  if (list->firstVisibleRow < 1) return;
  // The pixels move first, then the row number, then the editor, whose place depends on the new
  // number. Only the row that appears at the top needs drawing.
  ShiftRows(list, list->rowHeight);
  --list->firstVisibleRow;
  PlaceEditor(list);
  HListDrawRow(list, int16_t(list->firstVisibleRow + 1), list->firstVisibleRow + 1 == list->currentRow);
  SetScrollValue(list);
}

void HListScrollDown(HList* list) {
  // Stops when the last row is wholly visible: with 40 rows and 6 whole rows, firstVisibleRow goes
  // no further than 34.
  if (list->firstVisibleRow >= list->rowCount - WholeRows(list)) return;
  ShiftRows(list, int16_t(-list->rowHeight));
  ++list->firstVisibleRow;
  PlaceEditor(list);
  // Two rows are drawn, since the last row on the page may have been cut off before the shift.
  // With 7 rows a page and firstVisibleRow now 1, row 7 was only partly on screen and row 8 is
  // new.
  for (int32_t row = list->firstVisibleRow + list->pageRows - 1; row <= list->firstVisibleRow + list->pageRows; ++row) {
    if (!RowsStillValid(list)) break;
    HListDrawRow(list, int16_t(row), row == list->currentRow);
  }
  SetScrollValue(list);
}

void HListScrollRows(HList* list, int16_t n) {
  // Counted in 32 bits (-32768 rows is a count too); ends at the list's end.
  for (int32_t i = 0; i < std::abs(int32_t(n)); ++i) {
    const int16_t was = list->firstVisibleRow;
    // A positive count moves towards the start of the list, a negative one towards its end.
    if (n > 0) {
      HListScrollUp(list);
    } else {
      HListScrollDown(list);
    }
    if (list->firstVisibleRow == was) break;
  }
}

// Answers true when nothing had to move and false after a scroll. With firstVisibleRow 3 and 6
// whole rows, rows 4 to 9 are in view: current row 2 gives first 1, current row 12 gives first 6.
bool HListScrollToCurrent(HList* list, bool redraw) {
  if (list->displayKind == 0 || list->currentRow < 1) return true;
  const int16_t whole = WholeRows(list);
  int32_t first = list->firstVisibleRow;
  if (list->currentRow <= first) {
    first = list->currentRow - 1;
  } else if (list->currentRow > first + whole) {
    first = list->currentRow - whole;
  }
  const int32_t move = first - list->firstVisibleRow;
  if (move == 0) return true;
  // A move of one row shifts the pixels on screen and draws just the rows that changed. Any longer
  // move sets the position directly and draws the whole list.
  if (redraw && move == -1) {
    HListScrollUp(list);
  } else if (redraw && move == 1) {
    HListScrollDown(list);
  } else {
    list->firstVisibleRow = int16_t(first);
    PlaceEditor(list);
    SetScrollValue(list);
    if (redraw) HListDraw(list);
  }
  return false;
}

namespace {

// The tracking callback gets only a control and a part, so the list it serves is kept here. It is
// set only while HListTrackScrollBar runs.
HList* gServedList = nullptr;
int16_t gThumbStart = 0;

void ApplyScrollPart(HList* list, ControlHandle control, int16_t part) {
  int32_t value = GetControlRecordValue(control);
  switch (part) {
    case kInUpArrowPart:
      HListScrollUp(list);
      return;
    case kInDownArrowPart:
      HListScrollDown(list);
      return;
    case kInPageUpPart:
      // A page is pageRows - 1 rows, so the last row of the page, which may be cut off, becomes
      // the first one after paging down. With 7 rows a page and value 12, page down gives 18 and
      // page up 6.
      value = value + 1 - list->pageRows;
      break;
    case kInPageDownPart:
      value = value + list->pageRows - 1;
      break;
    case kInThumbPart:
      break;
    default:
      return;
  }
  value = std::clamp<int32_t>(value, 0, std::max<int16_t>(0, GetControlRecordMaximum(control)));
  // For the thumb the control's value may already have changed during the drag, so it is compared
  // with the value from before. Nothing is drawn when both that value and the list's position are
  // unchanged.
  const int16_t was = part == kInThumbPart ? gThumbStart : list->firstVisibleRow;
  if (value == was && value == list->firstVisibleRow) return;
  SetControlRecordValue(control, int16_t(value));
  list->firstVisibleRow = int16_t(value);
  PlaceEditor(list);
  HListDraw(list);
}

void ScrollAction(ControlHandle control, int16_t part) {
  // The callback can run many times while the mouse is held, and the drawing it causes may call a
  // row procedure that disposes the list, so liveness is tested each time.
  if (gServedList != nullptr && HListIsLive(gServedList)) ApplyScrollPart(gServedList, control, part);
}

}  // namespace

void HListTrackScrollBar(HList* list, const EventRecord* event, ControlHandle control, int16_t part) {
  if (control == nullptr) return;
  gServedList = list;
  // The event's point is in screen coordinates, while the tracking works in those of the current
  // port, which must be the list's window.
  Point p = event->point;
  GlobalToLocalPoint(&p);
  if (part == kInThumbPart) {
    gThumbStart = GetControlRecordValue(control);
    // The thumb is tracked without a callback, so the list moves once, on release. A result of 0
    // means the mouse was let go outside the part, and the list stays where it was. Arrows and
    // page areas scroll during the tracking through ScrollAction.
    if (TrackControlWithCallback(control, p, nullptr) != 0) ApplyScrollPart(list, control, kInThumbPart);
  } else {
    TrackControlWithCallback(control, p, ScrollAction);
  }
  gServedList = nullptr;
}
