/*
 * Measures, draws and edits the cells of the report editor's two kinds of grid, list reports and
 * cross tables. The painters turn the line and column they are given, or for cross tables their
 * own stored position, into report rows and ask the QRDocument for text, style and totals. Measure
 * works on one shared measuring port and stores width and height, which Draw then relies on, so a
 * cell has to be measured before it is drawn. Draw sets the style first, fills the background,
 * puts text or total icons on top and marks the hidden and selected states last. The text,
 * placement and band helpers draw on whatever port the caller passes.
 */
#include "quickreport/editor/qr_painters.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/text/message_strings.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/strings/vmac_string.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/views/geometry/vpicture_shape.h"
#include "framework/views/geometry/vshape.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "quickreport/model/qr_document.h"

namespace {

constexpr int16_t kTotalLabelList = 135;
constexpr int16_t kLineLabelList = 137;
constexpr int16_t kLabelSystemFont = 6;
constexpr int16_t kLineTitleBox = 9;
constexpr uint32_t kLightGrey = 12632256;
constexpr uint32_t kGrey = 8421504;
constexpr uint8_t kHatch[8] = {0x08, 0x14, 0x22, 0x41, 0x80, 0x41, 0x22, 0x14};

// One port shared by all the Measure methods that need text widths. It keeps the font of its last
// user, so a method must set its own style or system font before it measures anything.
VMeasuringPort* gMeasuringPort = nullptr;
// The pictures of the total operations 0..4 ('PICT' 659..663), made on
// first use and kept with the measuring port.
constexpr int16_t kFirstTotalPicture = 659;
VPictureShape* gTotalIcons[5] = {};

// Items count from 1; a lower number gives an empty string without touching the resource. The
// result is a Pascal string: the length sits in byte 0 and the characters start at byte 1.
std::string PainterString(int16_t list, int16_t item) {
  if (item < 1) return std::string();
  Str255 text;
  GetIndexedString(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

float Width(VPort* port, const std::string& text, size_t start, size_t count) {
  if (count == 0) return 0;
  return port->MeasureText(text.data() + start, int32_t(count), 0);
}

int32_t Ceil(float f) { return int32_t(f) + (f > float(int32_t(f)) ? 1 : 0); }

bool IsBreakCharacter(char c) { return c == ' ' || c == '\t' || c == '-' || c == ',' || c == ';' || c == '/'; }

// Draws one line that has already been cut to size. h is 0 left, 1 centred, 2 right, and the
// baseline lies at top + ascent. A right-aligned line wider than its box falls back to the left
// edge so that its beginning stays visible; a centred one runs over on both sides.
void DrawLine(VPort* port, const std::string& text, size_t start, size_t end, int16_t h, int32_t left,
              int32_t width, int32_t top, int32_t ascent) {
  const int32_t w = Ceil(Width(port, text, start, end - start));
  int32_t x = left;
  if (h == 1) x = left + (width - w) / 2;
  else if (h == 2 && w < width) x = left + width - w;
  port->MoveTextTo(x, top + ascent, true);
  if (end > start) port->DrawChars(text.data() + start, int32_t(end - start), 0);
}

// Style of the cell's row set on the port; answers the drawing side.
int16_t ApplyStyle(QRDocument* report, VPort* port, int16_t column, int16_t row, int32_t* background,
                   int32_t* alternate) {
  *background = 0xFFFFFF;
  *alternate = -1;
  // Both outputs are preset to white and to no alternate colour, so they hold usable values even
  // where the style leaves them alone. The call also puts the cell's font on the port, so it has
  // to come before any text is measured or drawn.
  return JustificationSide(report->ApplyCellStyle(port, column, row, background, alternate));
}

// Title, detail and total cells of the list grid: hidden when the column or
// a real report line is hidden.
bool CellHidden(QRDocument* report, int32_t gridLine, int32_t column) {
  // column is a report column here, while gridLine still counts grid lines. A hidden column hides
  // its cells on all lines, so the line is looked at only afterwards. The grand total comes back
  // as -3 and has to be exchanged for kLineLastBreak, and 0 stands for the source strip, which has
  // no report line to ask about.
  if (report->GetColumnHidden(int16_t(column))) return true;
  const int16_t line = GridLineToReportLine(gridLine, report->breakLineCount);
  if (line == -3) return report->GetLineHidden(kLineLastBreak);
  return line != 0 && report->GetLineHidden(line);
}

// The text box is 4 pixels narrower than the cell whatever the inset is, so a larger inset shifts
// both edges of the text to the right. With a width of 100, inset 2 covers x + 2 to x + 98 and
// inset 4 covers x + 4 to x + 100. The background must be filled before the text, or it would
// paint over it.
void DrawTextCell(QRDocument* report, VPort* port, QRCellPainter* p, int32_t x, int32_t y, int16_t column,
                  int16_t row, const std::string& text, int32_t inset, int32_t bottomCut) {
  int32_t background = 0, alternate = -1;
  const int16_t side = ApplyStyle(report, port, column, row, &background, &alternate);
  FillCellBackground(port, x, y, p->width, p->height, background, alternate);
  DrawTextInRect(port, text, side, 0, x + inset, y + 2, p->width - 4, p->height - bottomCut);
}

// Comes after everything else in a cell: the hidden pattern goes over the finished content, and
// the inversion then covers content and pattern together, so a cell that is both hidden and
// selected shows both states.
void Finish(VPort* port, QRCellPainter* p, int32_t x, int32_t y, bool hidden) {
  if (hidden) MarkHiddenCell(port, x, y, p->width, p->height);
  if (p->selected) port->InvertRect(x, y, p->width, p->height);
}

}  // namespace

VPort* EditorMeasuringPort() {
  if (gMeasuringPort == nullptr) gMeasuringPort = new VMeasuringPort();
  return gMeasuringPort;
}

// The pointers are set back to null, so a second call does nothing and the next use creates port
// and icons again. Pointers got earlier from EditorMeasuringPort are invalid after this.
void ReleaseEditorMeasuringPort() {
  for (VPictureShape*& icon : gTotalIcons) {
    delete icon;
    icon = nullptr;
  }
  delete gMeasuringPort;
  gMeasuringPort = nullptr;
}

// Reduces the style's justification codes to the three sides used for drawing: 2 right, 1 centred,
// 0 left. A code not listed here is drawn left-aligned.
int16_t JustificationSide(int16_t code) {
  switch (code) {
    case -1: case 9: return 2;
    case 1: case 11: return 1;
    default: return 0;
  }
}

// Converts at a fixed 96 pixels per inch and 72 points per inch and drops the fraction: 10 points
// are 960 / 72 = 13.33, which gives 13.
int32_t PointsToPixels(int32_t points) {
  const int32_t perInch = 96;
  return int32_t(perInch * points * 0.013888888888888888);
}

// Returns a flat list of start and end offsets, two entries per line, so the number of lines is
// size() / 2. The end is exclusive and the '\r' between paragraphs belongs to no line. Empty text
// still gives one empty line.
std::vector<int32_t> WrapTextLines(VPort* port, const std::string& text, int32_t width) {
  std::vector<int32_t> out;
  size_t paragraph = 0;
  // The comparison includes text.size() so that a '\r' at the very end opens one more, empty line:
  // "ab\r" gives the pairs 0, 2 and 3, 3.
  while (paragraph <= text.size()) {
    size_t end = text.find('\r', paragraph);
    if (end == std::string::npos) end = text.size();
    if (end == paragraph) {
      out.push_back(int32_t(paragraph));
      out.push_back(int32_t(paragraph));
    }
    size_t s = paragraph;
    while (s < end) {
      // A last remaining character is accepted even when it is wider than the box. Together with
      // fits starting at 1 below, this makes each pass consume at least one character, so the loop
      // ends for any width, zero included.
      if (Width(port, text, s, end - s) <= float(width) || end - s == 1) {
        out.push_back(int32_t(s));
        out.push_back(int32_t(end));
        break;
      }
      size_t fits = 1;
      while (s + fits < end && Width(port, text, s, fits + 1) <= float(width)) ++fits;
      // Without a break character among those that fit, the word is cut where the box ends.
      // Otherwise the line ends just after the last break character, which stays on this line. If
      // six characters of "red, blue" fit, the search goes back from the b to the space, cut
      // becomes 5, and the lines are "red, " and "blue".
      size_t cut = fits;
      for (size_t i = fits; i > 0; --i) {
        if (IsBreakCharacter(text[s + i - 1])) {
          cut = i;
          break;
        }
      }
      out.push_back(int32_t(s));
      out.push_back(int32_t(s + cut));
      s += cut;
    }
    if (end == text.size()) break;
    paragraph = end + 1;
  }
  return out;
}

// With a width of 0 or less nothing is wrapped: the result is the widest paragraph and one line
// height for each paragraph. With a positive width the text is wrapped and that width is returned
// unchanged, even if the lines are shorter. The port must already carry the font in which the text
// will be drawn.
void TextExtent(VPort* port, const std::string& text, int32_t width, int32_t* outWidth, int32_t* outHeight) {
  const int32_t unit = port->GetLineHeight();
  if (width <= 0) {
    int32_t widest = 0, lines = 0;
    size_t start = 0;
    while (true) {
      size_t end = text.find('\r', start);
      if (end == std::string::npos) end = text.size();
      widest = std::max(widest, Ceil(Width(port, text, start, end - start)));
      ++lines;
      if (end == text.size()) break;
      start = end + 1;
    }
    *outWidth = widest;
    *outHeight = unit * lines;
    return;
  }
  const std::vector<int32_t> offsets = WrapTextLines(port, text, width);
  *outWidth = width;
  *outHeight = unit * int32_t(offsets.size() / 2);
}

void DrawTextInRect(VPort* port, const std::string& text, int16_t h, int16_t v, int32_t x, int32_t y,
                    int32_t width, int32_t height) {
  // Leaves before the clip is saved; any exit added after SaveClip would have to call RestoreClip
  // as well.
  if (width < 2) return;
  port->SaveClip(false);
  port->ClipToRect(VRect(x, y, width, height), true);
  const int32_t lineHeight = port->GetLineHeight();
  const int32_t ascent = port->GetFontAscent();
  const bool oneLine = text.find('\r') == std::string::npos;
  // Text without '\r' that fits is drawn directly. The wrapping branch also takes text that is too
  // wide by a single pixel, which is why the Measure methods have to leave room for the margins
  // their Draw takes off.
  if (oneLine && Ceil(Width(port, text, 0, text.size())) <= width) {
    int32_t top = y;
    if (v == 1) top = y + (height - lineHeight) / 2;
    else if (v == 2) top = y + height - lineHeight;
    DrawLine(port, text, 0, text.size(), h, x, width, top, ascent);
  } else {
    const std::vector<int32_t> offsets = WrapTextLines(port, text, width);
    // The lines are placed as one block: three lines of 12 in a height of 50 give a block of 36,
    // so centring starts 7 pixels down. A block taller than the box gets a negative offset when
    // centred or set at the bottom, and the clip then cuts its first lines; set at the top, it
    // loses its last ones.
    const int32_t block = lineHeight * int32_t(offsets.size() / 2);
    int32_t top = y;
    if (v == 1) top += (height - block) / 2;
    else if (v == 2) top += height - block;
    for (size_t i = 0; i + 1 < offsets.size(); i += 2) {
      DrawLine(port, text, size_t(offsets[i]), size_t(offsets[i + 1]), h, x, width, top, ascent);
      top += lineHeight;
    }
  }
  port->RestoreClip();
}

// Horizontally 0 is left, 1 centred and any other value right. Vertically only 2 has an effect,
// placing the box at the bottom; unlike in DrawTextInRect, 1 does not centre but stays at the top.
void PlaceInRect(int32_t w, int32_t h, int16_t horizontal, int16_t vertical, int32_t left, int32_t top,
                 int32_t width, int32_t height, int32_t* outX, int32_t* outY) {
  *outX = horizontal == 0 ? left : horizontal == 1 ? left + (width - w) / 2 : left + width - w;
  *outY = vertical == 2 ? top + height - h : top;
}

// Bit numbers count from 0 and list items from 1, so bit 0 takes item 1.
std::string TotalLabel(int16_t bit) { return PainterString(kTotalLabelList, int16_t(bit + 1)); }

static VPictureShape* TotalIcon(int16_t operation) {
  if (operation < 0 || operation > 4) return nullptr;
  if (gTotalIcons[operation] == nullptr) {
    (void)EditorMeasuringPort();
    Handle data = FetchResource(FourCC("PICT"), int16_t(kFirstTotalPicture + operation));
    // A missing resource is not remembered: the slot stays null, the icon is left out of this
    // drawing, and the next call tries to load it again.
    if (data == nullptr) return nullptr;
    auto* shape = new VPictureShape(new VPICTPicture(*data, HandleByteSize(data)));
    // White is the picture's background: the cell's colours show through.
    shape->SetTransferMode(8);
    gTotalIcons[operation] = shape;
  }
  return gTotalIcons[operation];
}

void DrawTotalIcon(VPort* port, int16_t operation, int32_t x, int32_t y) {
  VPictureShape* icon = TotalIcon(operation);
  if (icon == nullptr) return;
  icon->SetPositionAndSize(x, y, kTotalIconSize, kTotalIconSize);
  port->DrawPicture(*icon);
}

// The style's font name is stored as bytes in the Mac character set and has to be converted with
// that set. Face bits other than bold, italic and underline are masked out.
void SetBandTextStyle(VPort* port, const QRStyle& style) {
  VMacString name;
  name.SetFromBytes(style.fontName.data(), 0, int32_t(style.fontName.size()), kCharSetMac);
  port->SetFontName(&name);
  port->SetTextSize(style.size, 0);
  port->SetTextFace(style.face & (kFaceBold | kFaceItalic | kFaceUnderline));
  port->SetTextRGB(uint32_t(style.color) & 0xFFFFFF);
}

// The size and position are worked out in unscaled page units, and the device scale is applied
// only to the target rectangle. The picture is first drawn at w x h into a port of its own and
// then stretched onto the page. Header pictures sit at the top of the band, the others at the
// bottom.
void DrawBandPicture(VPort* port, const QRPicture& picture, int32_t alignment, bool header, int32_t left,
                     int32_t top, int32_t width, int32_t height, double scale, double deviceScaleX,
                     double deviceScaleY) {
  if (picture.data.empty()) return;
  VPictureShape shape(new VPICTPicture(picture.data.data(), int32_t(picture.data.size())));
  // Adding 0.5 rounds to the nearest pixel: 101 wide at a scale of 0.5 is 50.5, which becomes 51.
  // A size that rounds to 0 is not drawn, since there would be nothing to allocate a port for.
  const int32_t w = int32_t(shape.GetPicture()->GetWidth() * scale + 0.5);
  const int32_t h = int32_t(shape.GetPicture()->GetHeight() * scale + 0.5);
  if (w <= 0 || h <= 0) return;
  int32_t px = 0, py = 0;
  PlaceInRect(w, h, int16_t(alignment), header ? 0 : 2, left, top, width, height, &px, &py);
  VOffscreenPort picturePort(w, h, 32);
  picturePort.SetFillPattern(6);
  picturePort.SetFillRGB(0xFFFFFF);
  // Parts of the frame that the picture does not draw on come out white, because the whole
  // rectangle is copied to the page below.
  picturePort.PaintRect(0, 0, w, h);
  shape.SetPositionAndSize(0, 0, w, h);
  shape.SetDrawMode(5);
  picturePort.DrawPicture(shape);
  const VRect target(int32_t(px * deviceScaleX), int32_t(py * deviceScaleY), int32_t(w * deviceScaleX),
                     int32_t(h * deviceScaleY));
  picturePort.CopyBitsToPort(VRect(0, 0, w, h), port, target, 0);
}

// The pixel row at the top and the pixel column at the left are left unpainted. A negative
// alternate means a single colour; otherwise the upper part shows the background and the lower
// part the alternate colour. For a height of 18, 17 rows are painted: 8 above and, with the odd
// one, 9 below.
void FillCellBackground(VPort* port, int32_t x, int32_t y, int32_t width, int32_t height, int32_t background,
                        int32_t alternate) {
  port->SetFillPattern(6);
  port->SetFillRGB(uint32_t(background) & 0xFFFFFF);
  if (alternate < 0) {
    port->PaintRect(x + 1, y + 1, width - 1, height - 1);
    return;
  }
  const int32_t upper = (height - 1) / 2;
  port->PaintRect(x + 1, y + 1, width - 1, upper);
  port->SetFillRGB(uint32_t(alternate) & 0xFFFFFF);
  port->PaintRect(x + 1, y + 1 + upper, width - 1, height - 1 - upper);
}

// Lays two patterns over the finished cell, first light grey and then the hatch in grey, both with
// pen mode 8. Pen mode 0 and fill pattern 6 are set again at the end, so that later drawing on the
// port does not inherit the hatching.
void MarkHiddenCell(VPort* port, int32_t x, int32_t y, int32_t width, int32_t height) {
  const int16_t mode = port->SetPenMode(8);
  port->SetFillPattern(12);
  port->SetFillRGB(kLightGrey);
  port->PaintRect(x, y, width, height);
  port->SetFillPatternBytes(kHatch);
  port->SetFillRGB(kGrey);
  port->PaintRect(x, y, width, height);
  port->SetPenMode(0);
  (void)mode;
  port->SetFillPattern(6);
}

// Stacks one row of icon and label for each set bit among bits 0 to 4, in bit order; higher bits
// are ignored. It leaves the small system font on the port, so a caller that needs the line height
// of the cell's own font has to read it beforehand.
void DrawTotalSlots(VPort* port, uint8_t bits, int16_t side, int32_t x, int32_t y, int32_t width, int32_t height) {
  int32_t m = 0;
  for (int16_t j = 0; j < 5; ++j) m += (bits >> j) & 1;
  if (m == 0) return;
  // The division drops the remainder, which stays free at the bottom: three totals in a height of
  // 50 get 16 pixels each and leave 2. A single total gets the full height and is centred in it.
  const int32_t slot = m < 2 ? height : height / m;
  // The labels in the small label font, so that they fit their slots.
  port->UseSystemFont(kLabelSystemFont);
  int32_t top = y;
  for (int16_t j = 0; j < 5; ++j) {
    if (((bits >> j) & 1) == 0) continue;
    DrawTotalIcon(port, j, x + 2, top + (slot - kTotalIconSize) / 2);
    const int32_t left = x + 2 + kTotalIconSize;
    // The label ends 4 pixels before the cell's right edge. In a column too narrow for this the
    // width falls below 2 and DrawTextInRect draws nothing, so only the icon shows.
    DrawTextInRect(port, TotalLabel(j), side, 1, left, top, x + width - 4 - left, slot);
    top += slot;
  }
}

int16_t GridLineToReportLine(int32_t gridLine, int32_t breakLines) {
  if (gridLine <= 0) return 0;
  if (gridLine == 1) return -1;
  if (gridLine == 2) return -2;
  if (gridLine == breakLines + 2) return -3;
  return int16_t(gridLine - 2);
}

// ---- list painters ----------------------------------------------------------

void QRSourcePainter::Measure(QRDocument* report, int32_t, int32_t column) {
  VPort* port = EditorMeasuringPort();
  port->UseSystemFont(kLabelSystemFont);
  // The 3 extra pixels are the ones Draw takes off again, so the text box is exactly one line
  // high.
  height = int16_t(port->GetLineHeight() + 3);
  width = report->GetColumnWidth(int16_t(column));
}

void QRSourcePainter::Draw(QRDocument* report, VPort* port, int32_t x, int32_t y, int32_t line, int32_t column) {
  port->UseSystemFont(kLabelSystemFont);
  port->SetTextColor(10);
  port->DrawBoxedText(9, selected ? 1 : 0, x, y, width, height, nullptr, 0);
  std::string text;
  GetText(report, line, column, &text);
  DrawTextInRect(port, text, 0, 0, x + 2, y + 2, width - 4, height - 3);
}

// Shows where the column's data comes from. column is handed to the report as it is, here and in
// the other list painters, so the caller has to pass the report column and not the grid column.
void QRSourcePainter::GetText(QRDocument* report, int32_t, int32_t column, std::string* text) {
  report->GetSourceText(int16_t(column), text, true);
}

void QRTitlePainter::Measure(QRDocument* report, int32_t, int32_t column) {
  height = report->GetTitleHeight(int16_t(column));
  width = report->GetColumnWidth(int16_t(column));
}

void QRTitlePainter::Draw(QRDocument* report, VPort* port, int32_t x, int32_t y, int32_t line, int32_t column) {
  std::string text;
  GetText(report, line, column, &text);
  DrawTextCell(report, port, this, x, y, int16_t(column), kStyleRowTitle, text, 2, 2);
  Finish(port, this, x, y, CellHidden(report, line, column));
}

void QRTitlePainter::GetText(QRDocument* report, int32_t, int32_t column, std::string* text) {
  *text = report->GetColumnTitle(int16_t(column));
}

void QRTitlePainter::SetText(QRDocument* report, int32_t, int32_t column, const std::string& text) {
  report->SetColumnTitle(int16_t(column), text);
}

bool QRTitlePainter::GetFormat(QRDocument* report, int32_t, int32_t column, QRStyle* style) {
  return report->GetColumnStyle(style, int16_t(column), kStyleRowTitle);
}

void QRTitlePainter::SetFormat(QRDocument* report, int32_t, int32_t column, const QRStyle& style) {
  report->SetColumnStyle(int16_t(column), kStyleRowTitle, style);
}

void QRDetailPainter::Measure(QRDocument* report, int32_t, int32_t column) {
  height = report->GetDataRowHeight(int16_t(column));
  width = report->GetColumnWidth(int16_t(column));
}

void QRDetailPainter::Draw(QRDocument* report, VPort* port, int32_t x, int32_t y, int32_t line, int32_t column) {
  std::string text;
  GetText(report, line, column, &text);
  DrawTextCell(report, port, this, x, y, int16_t(column), kStyleRowDetail, text, 4, 3);
  Finish(port, this, x, y, CellHidden(report, line, column));
}

// The cell shows the column's format instead of data, and SetText writes the same format back.
void QRDetailPainter::GetText(QRDocument* report, int32_t, int32_t column, std::string* text) {
  report->GetColumnFormat(int16_t(column), kLineDetail, text, true);
}

void QRDetailPainter::SetText(QRDocument* report, int32_t, int32_t column, const std::string& text) {
  report->SetColumnFormat(int16_t(column), text);
}

bool QRDetailPainter::GetFormat(QRDocument* report, int32_t, int32_t column, QRStyle* style) {
  return report->GetColumnStyle(style, int16_t(column), kStyleRowDetail);
}

void QRDetailPainter::SetFormat(QRDocument* report, int32_t, int32_t column, const QRStyle& style) {
  report->SetColumnStyle(int16_t(column), kStyleRowDetail, style);
}

void QRTotalPainter::Measure(QRDocument* report, int32_t line, int32_t column) {
  height = report->GetBreakLineHeight(int16_t(column), int16_t(line - 3));
  width = report->GetColumnWidth(int16_t(column));
}

void QRTotalPainter::Draw(QRDocument* report, VPort* port, int32_t x, int32_t y, int32_t line, int32_t column) {
  std::string text;
  GetText(report, line, column, &text);
  int32_t background = 0, alternate = -1;
  const int16_t row = int16_t(line - 1);
  const int16_t side = ApplyStyle(report, port, int16_t(column), row, &background, &alternate);
  FillCellBackground(port, x, y, width, height, background, alternate);
  // A text entered for the cell takes the place of the icons; the total bits are drawn only while
  // the text is empty.
  if (!text.empty()) DrawTextInRect(port, text, side, 0, x + 2, y + 2, width - 4, height - 2);
  else DrawTotalSlots(port, report->GetBreakTotals(int16_t(column), int16_t(line - 3)), side, x, y, width, height);
  Finish(port, this, x, y, CellHidden(report, line, column));
}

void QRTotalPainter::GetText(QRDocument* report, int32_t line, int32_t column, std::string* text) {
  *text = report->GetBreakText(int16_t(column), int16_t(line - 3));
}

void QRTotalPainter::SetText(QRDocument* report, int32_t line, int32_t column, const std::string& text) {
  report->SetBreakText(int16_t(column), int16_t(line - 3), text);
}

bool QRTotalPainter::GetFormat(QRDocument* report, int32_t line, int32_t column, QRStyle* style) {
  return report->GetColumnStyle(style, int16_t(column), int16_t(line - 1));
}

void QRTotalPainter::SetFormat(QRDocument* report, int32_t line, int32_t column, const QRStyle& style) {
  report->SetColumnStyle(int16_t(column), int16_t(line - 1), style);
}

std::string GridLineLabel(QRDocument* report, int32_t gridLine) {
  const int32_t b = report->breakLineCount;
  if (gridLine <= 0) return std::string();
  if (gridLine == 1 || gridLine == 2) return PainterString(kLineLabelList, int16_t(gridLine));
  if (gridLine == b + 2) return PainterString(kLineLabelList, 4);
  std::string label = PainterString(kLineLabelList, 5);
  // Line 3 breaks on the last sort level, the line above the grand total
  // on the first.
  const int16_t entry = report->GetSortEntry(int16_t(b - gridLine + 1));
  std::string source;
  // An entry holds the column number plus 1 with a sign; abs drops the sign, so that -3 and 3 both
  // mean column 2. An entry of 0 names no column, and %1 is then replaced by nothing.
  if (entry != 0) report->GetSourceText(int16_t(std::abs(entry) - 1), &source, true);
  const size_t at = label.find("%1");
  if (at != std::string::npos) label.replace(at, 2, source);
  return label;
}

void QRLabelPainter::Measure(QRDocument* report, int32_t line, int32_t) {
  VPort* port = EditorMeasuringPort();
  port->UseSystemFont(kLabelSystemFont);
  const std::string text = GridLineLabel(report, line);
  height = int16_t(port->GetLineHeight() + 3);
  // The 4 extra pixels match the width - 4 in Draw. With fewer, the label would no longer fit on
  // one line and would be wrapped in a box one line high.
  width = int16_t(Ceil(Width(port, text, 0, text.size())) + 4);
}

void QRLabelPainter::Draw(QRDocument* report, VPort* port, int32_t x, int32_t y, int32_t line, int32_t) {
  port->UseSystemFont(kLabelSystemFont);
  // The look's box of a line title, pressed when selected.
  port->DrawBoxedText(kLineTitleBox, selected ? 1 : 0, x, y, width, height, nullptr, 0);
  DrawTextInRect(port, GridLineLabel(report, line), 0, 0, x + 2, y + 2, width - 4, height - 3);
}

void QRLabelPainter::GetText(QRDocument* report, int32_t line, int32_t, std::string* text) {
  *text = GridLineLabel(report, line);
}

// ---- cross-table painters -----------------------------------------------------

void QRCrossCellPainter::Measure(QRDocument* report, int32_t, int32_t) {
  VPort* port = EditorMeasuringPort();
  int32_t background = 0, alternate = -1;
  ApplyStyle(report, port, column_, int16_t(line_ + 2), &background, &alternate);
  std::string text;
  GetText(report, 0, 0, &text);
  int32_t w = 0, h = 0;
  TextExtent(port, text, 0, &w, &h);
  width = int16_t(w + 6);
  height = int16_t(std::max(h, int32_t(port->GetLineHeight())) + 4);
}

void QRCrossCellPainter::Draw(QRDocument* report, VPort* port, int32_t x, int32_t y, int32_t, int32_t) {
  std::string text;
  GetText(report, 0, 0, &text);
  int32_t background = 0, alternate = -1;
  const int16_t side = ApplyStyle(report, port, column_, int16_t(line_ + 2), &background, &alternate);
  FillCellBackground(port, x, y, width, height, background, alternate);
  DrawTextInRect(port, text, side, 0, x + 2, y + 2, width - 4, height - 3);
  Finish(port, this, x, y, false);
}

void QRCrossCellPainter::GetText(QRDocument* report, int32_t, int32_t, std::string* text) {
  *text = report->GetBreakText(column_, line_);
}

void QRCrossCellPainter::SetText(QRDocument* report, int32_t, int32_t, const std::string& text) {
  report->SetBreakText(column_, line_, text);
}

bool QRCrossCellPainter::GetFormat(QRDocument* report, int32_t, int32_t, QRStyle* style) {
  return report->GetColumnStyle(style, column_, int16_t(line_ + 2));
}

void QRCrossCellPainter::SetFormat(QRDocument* report, int32_t, int32_t, const QRStyle& style) {
  report->SetColumnStyle(column_, int16_t(line_ + 2), style);
}

bool QRCrossTotalPainter::Shown(QRDocument* report) const {
  return line_ != 3 || report->GetBreakTotals(2, 1) != 0;
}

void QRCrossTotalPainter::Measure(QRDocument* report, int32_t, int32_t) {
  if (!Shown(report)) {
    width = height = 0;
    return;
  }
  VPort* port = EditorMeasuringPort();
  int32_t background = 0, alternate = -1;
  ApplyStyle(report, port, column_, FormatRow(), &background, &alternate);
  std::string text;
  if (column_ == 1 && line_ == 1) report->GetSourceText(2, &text, true);
  int32_t w = 0, h = 0;
  TextExtent(port, text, 0, &w, &h);
  int32_t m = 0;
  const uint8_t bits = report->GetBreakTotals(BitsColumn(), BitsLine());
  for (int16_t j = 0; j < 5; ++j) m += (bits >> j) & 1;
  int32_t labels = 0;
  for (int16_t j = 0; j < 5; ++j)
    if ((bits >> j) & 1) labels = std::max(labels, Ceil(Width(port, TotalLabel(j), 0, TotalLabel(j).size())));
  // Taken before the switch to the system font, because it belongs to the cell's own style; the
  // slot height below belongs to the small font of the labels.
  const int32_t lineHeight = port->GetLineHeight();
  port->UseSystemFont(kLabelSystemFont);
  const int32_t slot = std::max(int32_t(port->GetLineHeight()), kTotalIconSize + 2);
  width = int16_t(std::max(w, labels + kTotalIconSize + 4) + 6);
  // Name and total rows add up. Without a name the cell is at least one line high, so it stays
  // visible and can be clicked even when no total is set.
  height = int16_t((text.empty() ? std::max(slot * m, lineHeight) : h + slot * m) + 4);
}

void QRCrossTotalPainter::Draw(QRDocument* report, VPort* port, int32_t x, int32_t y, int32_t, int32_t) {
  if (width <= 0 || height <= 0) return;
  int32_t background = 0, alternate = -1;
  const int16_t side = ApplyStyle(report, port, column_, FormatRow(), &background, &alternate);
  FillCellBackground(port, x, y, width, height, background, alternate);
  std::string text;
  if (column_ == 1 && line_ == 1) report->GetSourceText(2, &text, true);
  const uint8_t bits = report->GetBreakTotals(BitsColumn(), BitsLine());
  // The rows of the totals share what the cell leaves below its 2-pixel
  // top and 1-pixel bottom margins (and below the data's name, when shown).
  int32_t rowY = y + 2, available = height - 3;
  // The name gets the whole cell when there are no totals, otherwise just one line, and the totals
  // share the rest. The line height has to be read here, before DrawTotalSlots changes the font.
  if (!text.empty() && bits == 0) DrawTextInRect(port, text, side, 0, x + 2, y + 2, width - 4, height - 3);
  else if (!text.empty()) {
    const int32_t lineHeight = port->GetLineHeight();
    DrawTextInRect(port, text, side, 0, x + 2, y + 2, width - 4, lineHeight);
    rowY += lineHeight;
    available -= lineHeight;
  }
  if (bits != 0) DrawTotalSlots(port, bits, side, x, rowY, width, available);
  Finish(port, this, x, y, false);
}

void QRCrossTotalPainter::GetText(QRDocument* report, int32_t, int32_t, std::string* text) {
  text->clear();
  // Editing works on the format of report column 2, not on the source name that Draw shows. The
  // other total cells have no text: they return an empty string, and SetText ignores what it is
  // given.
  if (column_ == 1 && line_ == 1) report->GetColumnFormat(2, kLineDetail, text, true);
}

void QRCrossTotalPainter::SetText(QRDocument* report, int32_t, int32_t, const std::string& text) {
  if (column_ == 1 && line_ == 1) report->SetColumnFormat(2, text);
}

bool QRCrossTotalPainter::GetFormat(QRDocument* report, int32_t, int32_t, QRStyle* style) {
  return report->GetColumnStyle(style, column_, FormatRow());
}

void QRCrossTotalPainter::SetFormat(QRDocument* report, int32_t, int32_t, const QRStyle& style) {
  report->SetColumnStyle(column_, FormatRow(), style);
  // The style of this cell is stored for columns 1 and 2 alike, so that both keep the same look;
  // GetFormat reads only the painter's own column.
  if (column_ == 1 && line_ == 2) report->SetColumnStyle(2, FormatRow(), style);
}

QRCrossHeaderPainter::QRCrossHeaderPainter(int16_t kind) : kind_(kind) {
  if (kind == 0) formatColumn_ = 1, formatLine_ = 0;
  else if (kind == 1) formatColumn_ = 0, formatLine_ = 1;
  else if (kind == 2) formatColumn_ = 1, formatLine_ = 1;
}

void QRCrossHeaderPainter::Measure(QRDocument* report, int32_t, int32_t) {
  if (kind_ < 0) {
    width = height = 0;
    return;
  }
  VPort* port = EditorMeasuringPort();
  int32_t background = 0, alternate = -1;
  ApplyStyle(report, port, formatColumn_, int16_t(formatLine_ + 2), &background, &alternate);
  std::string text;
  report->GetSourceText(kind_, &text, true);
  int32_t w = 0, h = 0;
  TextExtent(port, text, 0, &w, &h);
  width = int16_t(w + 6);
  height = int16_t(std::max(h, int32_t(port->GetLineHeight())) + 4);
}

void QRCrossHeaderPainter::Draw(QRDocument* report, VPort* port, int32_t x, int32_t y, int32_t, int32_t) {
  if (kind_ < 0) {
    // Measure gives the blank cell no size, so this has an effect only if width and height were
    // set afterwards. The cell then shows nothing but its selection.
    if (selected && width > 0 && height > 0) port->InvertRect(x, y, width, height);
    return;
  }
  int32_t background = 0, alternate = -1;
  const int16_t side = ApplyStyle(report, port, formatColumn_, int16_t(formatLine_ + 2), &background, &alternate);
  FillCellBackground(port, x, y, width, height, background, alternate);
  std::string text;
  report->GetSourceText(kind_, &text, true);
  DrawTextInRect(port, text, side, 0, x + 2, y + 2, width - 4, height - 3);
  Finish(port, this, x, y, false);
}

// As in the total cell that names its data, the text for editing is the column's format, while
// Draw shows the source name. The blank cell returns an empty string, and SetText leaves the
// report alone for it.
void QRCrossHeaderPainter::GetText(QRDocument* report, int32_t, int32_t, std::string* text) {
  text->clear();
  if (kind_ >= 0) report->GetColumnFormat(kind_, kLineDetail, text, true);
}

void QRCrossHeaderPainter::SetText(QRDocument* report, int32_t, int32_t, const std::string& text) {
  if (kind_ >= 0) report->SetColumnFormat(kind_, text);
}

bool QRCrossHeaderPainter::GetFormat(QRDocument* report, int32_t, int32_t, QRStyle* style) {
  // False tells the caller that there is no style to read here; style is left untouched.
  if (kind_ < 0) return false;
  return report->GetColumnStyle(style, formatColumn_, int16_t(formatLine_ + 2));
}

void QRCrossHeaderPainter::SetFormat(QRDocument* report, int32_t, int32_t, const QRStyle& style) {
  if (kind_ >= 0) report->SetColumnStyle(formatColumn_, int16_t(formatLine_ + 2), style);
}
