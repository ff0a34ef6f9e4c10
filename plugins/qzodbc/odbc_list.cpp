#include "plugins/qzodbc/odbc_list.h"

#include <algorithm>
#include <cstring>

#include "platform/mem/handles.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resources.h"
#include "plugins/qzodbc/odbc_codes.h"
#include "plugins/qzodbc/odbc_text.h"

namespace qzodbc {

namespace {

constexpr int32_t kWhiteBackground = 30;
constexpr int16_t kNameIndent = 4;
constexpr int16_t kPictureStrip = 55;  // the three picture areas at the right end
constexpr uint8_t kEllipsis = 201;     // in the Mac character set
constexpr uint8_t kTab = '\t';

// The visible part of a PString lying in [from, end): at most up to its tab
// and never past end. first points at its text; the whole string's length
// (with its length byte) is what the next string follows.
struct Piece {
  const uint8_t* first = nullptr;
  int16_t visible = 0;
  int16_t length = 0;
  int32_t whole = 0;
};

Piece PieceAt(const uint8_t* from, const uint8_t* end) {
  Piece p;
  if (from >= end) return p;
  p.first = from + 1;
  p.length = int16_t(std::min<ptrdiff_t>(from[0], end - p.first));
  p.whole = 1 + p.length;
  p.visible = p.length;
  if (const void* tab = std::memchr(p.first, kTab, size_t(p.length)))
    p.visible = int16_t(static_cast<const uint8_t*>(tab) - p.first);
  return p;
}

// Draws the text at (h, v) cut to fit the width: whole when it and 2 pixels
// are narrower than the width, else shortened (never below one character)
// until it, the ellipsis and 2 pixels are, and the ellipsis appended.
void DrawFitted(const uint8_t* text, int16_t count, int16_t width, int16_t h, int16_t v) {
  MovePenTo(h, v);
  if (count <= 0) return;
  if (MeasureTextRun(text, 0, count) + 2 < width) {
    DrawTextRun(text, 0, count);
    return;
  }
  const int16_t ellipsis = MeasureTextRun(&kEllipsis, 0, 1);
  int16_t kept = count;
  while (kept > 1 && MeasureTextRun(text, 0, kept) + ellipsis + 2 >= width) --kept;
  DrawTextRun(text, 0, kept);
  DrawTextRun(&kEllipsis, 0, 1);
}

void UseColumn(int16_t font, uint8_t style, int16_t size) {
  SetTextFont(font);
  SetTextStyle(style);
  SetTextSize(size);
}

int16_t FirstLine(const Rect& cell) {
  FontInfo info{};
  GetFontMetrics(&info);
  return int16_t(cell.top + info.ascent);
}

// One area erased, then its picture drawn at its own size, centred in the
// row's height; an area without a picture stays erased.
void PictureArea(const Rect& cell, int16_t fromRight, int16_t pictureId) {
  Rect area{cell.top, int16_t(cell.right - fromRight), cell.bottom, int16_t(cell.right - fromRight + 17)};
  EraseRectArea(&area);
  if (pictureId == 0) return;
  PicHandle picture = FetchResource(FourCC("PICT"), pictureId);
  Rect frame{};
  if (picture == nullptr || !PictureFrameRect(picture, &frame)) return;
  const int16_t height = int16_t(frame.bottom - frame.top);
  const int16_t top = int16_t(area.top + (area.bottom - area.top - height) / 2);
  Rect at{top, area.left, int16_t(top + height), int16_t(area.left + frame.right - frame.left)};
  (void)DrawPictureInRect(picture, &at);  // a picture that cannot be played leaves the cell empty
}

// The three areas for a picture code; a code outside 1 to 12 leaves all
// three erased.
void DrawPictures(const Rect& cell, int32_t code) {
  const bool known = code >= 1 && code <= 12;
  const int32_t inSix = (code - 1) % 6 + 1;  // 1 to 6 in both halves
  int16_t second = 0;
  if (known && (inSix == 3 || inSix == 4)) second = kFirstListPicture + 1;
  if (known && (inSix == 5 || inSix == 6)) second = kFirstListPicture + 2;
  PictureArea(cell, 54, known && code >= 7 ? kFirstListPicture : 0);
  PictureArea(cell, 35, second);
  PictureArea(cell, 17, known && code % 2 == 0 ? int16_t(kFirstListPicture + 3) : 0);
}

void Initialise(ListHandle list) {
  Handle h = AllocZeroedHandle(int32_t(sizeof(ListSettings)));
  if (h == nullptr) return;
  auto* s = reinterpret_cast<ListSettings*>(*h);
  s->tab = 150;
  s->firstSize = 11;
  s->secondSize = 11;
  s->firstFont = s->secondFont = DoubleByteMode() ? 1 : 3;
  s->firstStyle = 0;
  s->secondStyle = 1;  // bold
  (*list)->userHandle = h;
}

void DrawCell(bool selected, const Rect& cell, int16_t dataOffset, int16_t dataLength, ListHandle list) {
  GrafPtr port = CurrentPort();
  Handle settings = (*list)->userHandle;
  if (port == nullptr || settings == nullptr || HandleByteSize(settings) < int32_t(sizeof(ListSettings))) return;
  auto* s = reinterpret_cast<ListSettings*>(*settings);
  RGBColor background{};
  GetBackRGB(&background);
  SetClassicBackColor(kWhiteBackground);
  const int16_t font = port->textFont;
  const uint8_t face = port->textFace;
  const int16_t size = port->textSize;
  s->offsetRect = cell;
  const bool pictures = s->drawingMode == kListWithPictures;
  Rect erase = cell;
  if (pictures) erase.right = int16_t(erase.right - kPictureStrip);
  EraseRectArea(&erase);

  Handle cells = (*list)->cells;
  if (dataLength > 0 && dataOffset >= 0 && cells != nullptr &&
      int32_t(dataOffset) + dataLength <= HandleByteSize(cells)) {
    const auto* data = reinterpret_cast<const uint8_t*>(*cells) + dataOffset;
    const uint8_t* end = data + dataLength;
    const Piece name = PieceAt(data, end);
    UseColumn(s->firstFont, s->firstStyle, s->firstSize);
    DrawFitted(name.first, name.visible, int16_t(s->tab - kNameIndent), int16_t(cell.left + kNameIndent),
               FirstLine(cell));
    const Piece description = PieceAt(data + name.whole, end);
    if (pictures) {
      int32_t code = 0;
      if (description.visible + 1 < description.length) code = description.first[description.visible + 1];
      DrawPictures(cell, code);
    }
    UseColumn(s->secondFont, s->secondStyle, s->secondSize);
    const int16_t secondLeft = int16_t(cell.left + s->tab);
    DrawFitted(description.first, description.visible, int16_t(erase.right - secondLeft), secondLeft,
               FirstLine(cell));
  }
  UseColumn(font, face, size);
  if (selected) InvertRectArea(&cell);
  SetBackRGB(&background);
}

}  // namespace

void TwoColumnListDef(int16_t message, bool selected, const Rect* cellRect, Point, int16_t dataOffset,
                      int16_t dataLength, ListHandle list) {
  if (list == nullptr || *list == nullptr) return;
  switch (message) {
    case kListInitialise:
      Initialise(list);
      return;
    case kListDraw:
      if (cellRect) DrawCell(selected, *cellRect, dataOffset, dataLength, list);
      return;
    case kListHighlight:
      if (cellRect) InvertRectArea(cellRect);
      return;
    default:
      return;
  }
}

}  // namespace qzodbc
