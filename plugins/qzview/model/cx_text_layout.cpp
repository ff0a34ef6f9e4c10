/*
 * Sets a port up for cell or header text, then works out where a cell's text starts and draws it.
 * The drawing function expects the font to be on the port already, because it measures the text
 * with it. From the measured width it derives the start point, the sides the text may run out to
 * and by how much. The document is asked to widen the clip rectangle only when the text is too
 * long for its cell.
 */
#include "plugins/qzview/model/cx_text_layout.h"

#include "framework/framework.h"
#include "plugins/qzview/model/cx_lists.h"
#include "plugins/qzview/model/cx_sheet_document.h"

namespace {

void SetFont(const CXSheetDocument* document, VPort* port, int16_t fontId, uint16_t size, uint16_t styleWord,
             bool zoomed) {
  VStr<255> name;
  // With no document or an unknown font id the port keeps the font name it had; size and face are
  // still set.
  if (document && document->Fonts() && document->Fonts()->TextOf(fontId, &name)) port->SetFontName(&name);
  const double points = zoomed && document ? size * document->ZoomFactor() : size;
  port->SetTextSize(points, 0);
  port->SetTextFace(CXStyleWordToMacStyle(styleWord));
}

}  // namespace

void CXApplyTextStyle(const CXTextStyle& style, const CXSheetDocument* document, VPort* port, bool parity,
                      int16_t sign, bool zoomed) {
  SetFont(document, port, style.fontId, style.size, style.styleWord, zoomed);
  const CXColourPair* pair = sign == 1 ? &style.textColour : sign == 0 ? &style.zeroColour
                                                         : sign == -1 ? &style.minusColour : nullptr;
  if (pair) port->SetTextRGB(uint32_t(pair->Pick(parity)));
}

void CXSimpleTextStyle::ApplyToPort(const CXSheetDocument* document, VPort* port, bool zoomed) const {
  SetFont(document, port, fontId, size, styleWord, zoomed);
  port->SetTextRGB(uint32_t(colour));
}

CXTextPlacement CXDrawCellText(uint8_t h, uint8_t v, uint8_t rotation, CXSheetDocument* document, int32_t column,
                               int32_t row, VPort* port, VString* text, int32_t valueKind, const CXPixelRect& cell) {
  CXTextPlacement at;
  // An alignment of 0 or 255 is resolved by the value's kind: 1 and 8 go to the start of the cell,
  // others to the end. After these lines h and v lie in 1 to 3, which the later h - 1 and v - 1
  // need.
  if (h == 0 || h == 255) h = (valueKind == 8 || valueKind == 1) ? 1 : 3;
  if (v == 0 || v == 255) v = 3;
  if (h > 3) h = 3;
  if (v > 3) v = 3;
  if (rotation > 3) rotation = 0;
  const int32_t w = int32_t(port->GetTextWidth(*text));
  const int32_t A = port->GetFontAscent();
  const int32_t D = port->GetFontDescent();
  const int32_t W = cell.width, H = cell.height;
  float angle = 0;
  switch (rotation) {
    case 0:
      // The margin is 2 pixels. A text 40 wide in a cell 100 wide starts at 2, 30 or 58.
      at.x = h == 1 ? 2 : h == 2 ? (W - w) >> 1 : W - w - 2;
      at.y = v == 1 ? A : v == 2 ? ((H - D - A - 1) >> 1) + A : H - D - 1;
      at.spillRight = h != 3;
      at.spillLeft = h != 1;
      // Counts the margin too: a text 110 wide in a cell 100 wide overflows by 12.
      at.overflow = w - W + 2;
      break;
    case 1:
      // Turned by a quarter, the text runs along the cell's height, so its width is held against
      // H, and ascent and descent place it across W.
      angle = -90;
      at.y = h == 1 ? 2 : h == 2 ? (H - w) >> 1 : H - w - 2;
      at.x = v == 1 ? W - A : v == 2 ? ((W - D - A) >> 1) + D : D;
      at.spillDown = h != 3;
      at.spillUp = h != 1;
      at.overflow = w - H + 2;
      break;
    case 2:
      angle = 180;
      at.x = h == 1 ? W - 2 : h == 2 ? (W + w) >> 1 : w + 2;
      at.y = v == 1 ? H - A : v == 2 ? ((H - D - A) >> 1) + D : D;
      at.spillLeft = h != 3;
      at.spillRight = h != 1;
      at.overflow = w - W + 2;
      break;
    default:
      angle = 90;
      at.y = h == 1 ? H - 2 : h == 2 ? (H + w) >> 1 : w + 2;
      at.x = v == 1 ? A : v == 2 ? ((D + A + W) >> 1) - D : W - D;
      at.spillUp = h != 3;
      at.spillDown = h != 1;
      at.overflow = w - H + 2;
      break;
  }
  // Centred text runs out on both sides, so each gets half.
  if (h == 2) at.overflow /= 2;
  port->SetTextAngle(angle);
  CXPixelRect rect = cell;
  bool clipped = false;
  if (at.overflow > 0 && column > 0 && row > 0 && document) {
    document->OverflowText(column, row, &rect, at.overflow, at.spillLeft, at.spillRight, at.spillUp, at.spillDown);
    port->SaveClip(false);
    port->ClipToRect(VRect(rect.left, rect.top, rect.width, rect.height), false);
    clipped = true;
  }
  if (angle == 0 && text->FindChar(u'\r', 1, false) > 0) {
    // Text with a carriage return is drawn as a box instead of one line. The centred box grows by
    // 1000 on either side, which leaves its middle where the unwidened box has it.
    at.boxed = true;
    at.box = h == 2 ? CXPixelRect{cell.left - 1000 + 1, cell.top, cell.width + 2000, cell.height}
                    : CXPixelRect{cell.left + 1, cell.top, cell.width, cell.height};
    port->DrawTextBox(*text, int16_t(h - 1), int16_t(v - 1),
                      VRect(at.box.left, at.box.top, at.box.width, at.box.height));
  } else {
    port->MoveTextTo(cell.left + at.x, cell.top + at.y, true);
    port->DrawString(*text);
  }
  if (clipped) port->RestoreClip();
  return at;
}
