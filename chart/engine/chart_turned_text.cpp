/*
 * Draws text turned by a quarter by rendering it upright into a one-bit map, rotating the bits and
 * laying them on the port centred on a point. When printing, the map is made at the printer's
 * resolution and scaled back to 96 dpi units on copying. With picture comments on, the text is
 * also recorded as a clipped plain run between a begin and an end comment, in that order. Stacked
 * text takes a separate path and draws upright characters straight on the port.
 */
#include "chart/engine/chart_turned_text.h"

#include <cstdlib>
#include <string>

#include "chart/chart_memory.h"
#include "chart/document/chart_bitmaps.h"
#include "chart/engine/chart_drawing.h"
#include "platform/base/endian.h"
#include "platform/config/profiles.h"
#include "platform/config/virtual_printers.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/text/script_system.h"

namespace {

// 1.0 in 16.16 fixed point.
constexpr Fixed kFixedOne = 0x10000;
constexpr Fixed kScreenDpi = 96 * kFixedOne;
constexpr int16_t kNoPrinter = -43;
constexpr int16_t kSourceOr = 1;

PrinterResolutionQuery gResolutionQuery = nullptr;

// Drops the fraction: 96.75 becomes 96.
int32_t Whole(Fixed f) { return f >> 16; }

// The leftmost pixel is the high bit of its byte: column 10 is mask 0x20 of byte 1. Rows and
// columns count from the map's corner, not in bounds coordinates.
bool BitAt(const BitMap* b, int32_t row, int32_t column) {
  const uint8_t* base = reinterpret_cast<const uint8_t*>(b->baseAddr);
  return (base[row * b->rowBytes + (column >> 3)] & (0x80 >> (column & 7))) != 0;
}
// Sets bits and never clears them, so the target map has to start out blank.
void SetBit(BitMap* b, int32_t row, int32_t column) {
  uint8_t* base = reinterpret_cast<uint8_t*>(b->baseAddr);
  base[row * b->rowBytes + (column >> 3)] |= uint8_t(0x80 >> (column & 7));
}
int32_t Rows(const BitMap* b) { return b->bounds.bottom - b->bounds.top; }
int32_t Columns(const BitMap* b) { return b->bounds.right - b->bounds.left; }

// Starts one pixel in from the left edge; DrawRotatedText widens the map by 2 to leave this
// margin. The ascent is already scaled when RenderTextAtResolution calls this.
void DrawTextAtAscent(ChartDocument*, TextBitmapRun* run) {
  MovePenTo(1, run->ascent);
  DrawTextRun(run->text, 0, run->byteCount);
}

}  // namespace

// Halves go away from zero on both sides: 1.5 gives 2 and -1.5 gives -2.
int16_t RoundFixedAway(Fixed x) {
  const int32_t whole = (std::abs(x) + 0x8000) >> 16;
  return int16_t(x < 0 ? -whole : whole);
}

int16_t DrawStackedText(ChartDocument*, int16_t top, Fixed centreH, int16_t ascent, int16_t lineHeight,
                        int16_t byteCount, const void* text) {
  int16_t characters = 0;
  for (int16_t offset = 0; offset < byteCount;) {
    // A negative kind marks the first byte of a two-byte character, which must be measured and
    // drawn whole. If the text ends after that byte, it is taken alone.
    const int16_t length = ByteKindInScript(text, offset, kSystemScript) < 0 && offset + 1 < byteCount ? 2 : 1;
    const int16_t width = MeasureTextRun(text, offset, length);
    // Each character is centred by its own width: 7 wide about 100 starts at 96.5, rounded to 97.
    MovePenTo(RoundFixedAway(centreH - width * kFixedOne / 2), int16_t(top + ascent + characters * lineHeight));
    DrawTextRun(text, offset, length);
    offset = int16_t(offset + length);
    ++characters;
  }
  return int16_t(characters * lineHeight);
}

bool EmitTextBeginComment(ChartDocument*, int16_t direction) {
  // 0 and 1 are the two quarter turns; other values are taken as the angle in degrees.
  const int16_t angle = direction == 0 ? 90 : direction == 1 ? 270 : direction;
  Handle data = NewChartHandle(12);
  if (data == nullptr) return false;
  uint8_t* p = reinterpret_cast<uint8_t*>(*data);
  p[0] = 1;  // justification
  p[1] = 0;  // flip
  StoreBE16(p + 2, uint16_t(angle));
  p[4] = 1;  // line
  p[5] = 0;
  // The same angle again, as a fixed-point number.
  StoreBE32(p + 6, uint32_t(int32_t(angle) * kFixedOne));
  p[10] = p[11] = 0;
  AddPictureComment(kTextBeginComment, 12, data);
  // The block is still owned here after the comment has been added. A false answer means no
  // comment was written, and the caller then leaves out the matching ones.
  DisposeChartHandle(data);
  return true;
}

void EmitRotateCenterComment(ChartDocument*, int16_t h, int16_t v, Fixed centreH, Fixed centreV) {
  Handle data = NewChartHandle(8);
  if (data == nullptr) return;
  // An empty pen and a line of no length put the point (h, v) into the recording without marking a
  // pixel. The offsets below are relative to that point.
  SetPenSize(0, 0);
  MovePenTo(h, v);
  DrawLineBy(0, 0);
  // Leaves the pen at 1 by 1, whatever size it had before.
  SetPenSize(1, 1);
  uint8_t* p = reinterpret_cast<uint8_t*>(*data);
  // Vertical comes first. A centre at 50.5 with v at 40 is stored as 10.5.
  StoreBE32(p, uint32_t(centreV - int32_t(v) * kFixedOne));
  StoreBE32(p + 4, uint32_t(centreH - int32_t(h) * kFixedOne));
  AddPictureComment(kRotateCenterComment, 8, data);
  DisposeChartHandle(data);
}

int16_t QueryPrinterResolutions(int16_t operation, PrinterResolutions* out) {
  // A query that has been set replaces the system lookup for every operation.
  if (gResolutionQuery != nullptr) return gResolutionQuery(operation, out);
  if (operation != 4) return kNoPrinter;
  char device[256] = {};
  if (win::GetProfileStringA("windows", "device", "", device, sizeof device) == 0) return kNoPrinter;
  std::string name(device);
  // The entry lists the device name, driver and port separated by commas; the name alone is looked
  // up.
  name = name.substr(0, name.find(','));
  print::VirtualPrinter printer;
  if (!print::FindVirtualPrinter(name.c_str(), &printer)) return kNoPrinter;
  const int16_t dpi = int16_t(printer.dpi);
  *out = PrinterResolutions{};
  out->rangeH[0] = out->rangeH[1] = dpi;
  out->rangeV[0] = out->rangeV[1] = dpi;
  out->count = 1;
  out->pairs[0][0] = out->pairs[0][1] = dpi;
  return 0;
}

// Stays in force for later queries until null is set.
void SetPrinterResolutionQueryForTests(PrinterResolutionQuery query) { gResolutionQuery = query; }

void GetPrinterResolution(Resolution* out) {
  // Remains the answer when the query fails.
  out->h = out->v = 360 * kFixedOne;
  PrinterResolutions list;
  if (QueryPrinterResolutions(4, &list) != 0) return;
  if (list.count > 0) {
    int16_t h = 0, v = 0;
    for (int16_t i = 0; i < list.count && i < 27; ++i) {
      // A pair replaces the best so far if it is lower on neither axis: of 300 x 300, 600 x 300
      // and 300 x 600 in that order, 600 x 300 is kept.
      if (list.pairs[i][0] >= h && list.pairs[i][1] >= v) {
        h = list.pairs[i][0];
        v = list.pairs[i][1];
      }
    }
    out->h = int32_t(h) * kFixedOne;
    out->v = int32_t(v) * kFixedOne;
  } else {
    // With no pairs listed, the second value of each range is used.
    out->h = int32_t(list.rangeH[1]) * kFixedOne;
    out->v = int32_t(list.rangeV[1]) * kFixedOne;
  }
}

void ScaleRectByResolution(const Resolution& target, const Resolution& base, const Rect* in, Rect* out) {
  // Fractions of a dpi are dropped first. A base of 0 leaves its axis unscaled instead of dividing
  // by it.
  const int32_t th = Whole(target.h), tv = Whole(target.v), bh = Whole(base.h), bv = Whole(base.v);
  Rect r = *in;
  if (bv != 0) {
    // Multiplies before dividing to keep precision, then truncates: 100 from 96 to 300 dpi is 312.
    r.top = int16_t(int32_t(in->top) * tv / bv);
    r.bottom = int16_t(int32_t(in->bottom) * tv / bv);
  }
  if (bh != 0) {
    r.left = int16_t(int32_t(in->left) * th / bh);
    r.right = int16_t(int32_t(in->right) * th / bh);
  }
  *out = r;
}

bool RenderTextAtResolution(const Resolution& resolution, TextBitmapRun* run, ChartDocument* document,
                            BitMap* bitmap, TextBitmapDraw draw) {
  GrafPtr saved = nullptr;
  DeviceHandle savedDevice = nullptr;
  GetCurrentWorld(&saved, &savedDevice);
  if (saved == nullptr) return false;
  // Read from the caller's port before the switch, because the new world starts with settings of
  // its own.
  const int16_t font = saved->textFont, mode = saved->textMode, size = saved->textSize;
  const uint8_t face = saved->textFace;
  PenState pen;
  SavePenState(&pen);
  // A one-bit world: its glyphs are the layer's one-bit masks, hinted so
  // that no stroke drops out. Smooth glyphs would be cut at middle grey on
  // the way into the bit map, and a stroke thinner than a pixel (the "l" of
  // a small face) would be lost. The text is drawn in black: the colour is
  // given when the bits are laid on the port, and a light colour would not
  // pass the cut either.
  GrafPtr world = nullptr;
  if (NewOffscreenWorld(&world, 1, &bitmap->bounds, nullptr, nullptr, 0) != 0) return false;
  SetCurrentWorld(world, nullptr);
  ClipToRect(&bitmap->bounds);
  EraseRectArea(&bitmap->bounds);
  SetTextFont(font);
  SetTextStyle(face);
  SetTextMode(mode);
  RestorePenState(&pen);
  const int32_t dpi = Whole(resolution.v);
  // Both size and ascent follow the vertical resolution: size 12 at 300 dpi becomes 37.
  SetTextSize(int16_t(int32_t(size) * dpi / 96));
  const int16_t ascent = run->ascent;
  // Changed for the draw call alone and put back below, so the caller's run is as it was.
  run->ascent = int16_t(int32_t(ascent) * dpi / 96);
  draw(document, run);
  CopyBitmapArea(OffscreenPixels(world), bitmap, &bitmap->bounds, &bitmap->bounds, 0, nullptr);
  run->ascent = ascent;
  // The caller's port becomes current again before the world is disposed of, so the current port
  // never refers to freed memory.
  SetCurrentWorld(saved, savedDevice);
  DisposeOffscreenWorld(world);
  return true;
}

bool RenderTextBitmap(ChartDocument* document, int16_t ascent, int16_t width, int16_t height, int16_t byteCount,
                      const void* text, const Resolution& resolution, BitMap* out) {
  const Rect base{0, 0, height, width};
  Rect bounds;
  ScaleRectByResolution(resolution, Resolution{kScreenDpi, kScreenDpi}, &base, &bounds);
  // On true the caller owns the map and must dispose of it; on false there is nothing to free.
  if (!NewBitmapBlock(out, &bounds)) return false;
  // At 96 dpi the world draws at the port's own size, as the port would.
  TextBitmapRun run{ascent, byteCount, text};
  if (!RenderTextAtResolution(resolution, &run, document, out, DrawTextAtAscent)) {
    DisposeBitmapBlock(out);
    return false;
  }
  return true;
}

// A clockwise turn: in a map of 2 rows and 3 columns the top left bit goes to row 0, column 1, the
// top right. The target must have the two sizes exchanged.
void RotateBitmap90(const BitMap* source, BitMap* rotated) {
  const int32_t rows = Rows(source), columns = Columns(source);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c)
      if (BitAt(source, r, c)) SetBit(rotated, c, rows - 1 - r);
}

// Counterclockwise: in the same 2 by 3 map the top left bit goes to row 2, column 0, the bottom
// left.
void RotateBitmap270(const BitMap* source, BitMap* rotated) {
  const int32_t rows = Rows(source), columns = Columns(source);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c)
      if (BitAt(source, r, c)) SetBit(rotated, columns - 1 - c, r);
}

bool RotateBitmap(ChartDocument*, int16_t direction, const BitMap* source, BitMap* rotated) {
  // Width and height change places.
  const Rect bounds{0, 0, int16_t(Columns(source)), int16_t(Rows(source))};
  if (!NewBitmapBlock(rotated, &bounds)) return false;
  // A direction other than 0 or 1 copies no bits but still answers true with a map to dispose of.
  if (direction == 0) RotateBitmap90(source, rotated);
  if (direction == 1) RotateBitmap270(source, rotated);
  return true;
}

int16_t DrawRotatedText(ChartDocument* document, int16_t direction, Fixed centreH, Fixed centreV, int16_t ascent,
                        int16_t textWidth, int16_t lineHeight, int16_t byteCount, const void* text) {
  RGBColor fore, back;
  GetForeRGB(&fore);
  GetBackRGB(&back);
  const ChartDrawingState& state = DrawingStateOf(document);
  const bool printing = state.outputDestination == 3;
  // Comments are written when they are enabled and the output goes to a file or the printer.
  const bool commentMode = state.pictureComments != 0 && (state.outputFile != 0 || printing);
  const bool begun = commentMode && EmitTextBeginComment(document, direction);
  Resolution resolution{kScreenDpi, kScreenDpi};
  if (printing) {
    GetPrinterResolution(&resolution);
    // One value for both axes, since the glyph size follows the vertical one and the turn
    // exchanges the axes.
    resolution.h = resolution.v = resolution.h > resolution.v ? resolution.h : resolution.v;
  }
  int16_t extent = 0;
  BitMap plain{};
  if (RenderTextBitmap(document, ascent, int16_t(textWidth + 2), lineHeight, byteCount, text, resolution, &plain)) {
    BitMap turned{};
    const bool made = RotateBitmap(document, direction, &plain, &turned);
    DisposeBitmapBlock(&plain);
    if (made) {
      Rect back96;
      // Truncation can cost a unit: 50 wide at 600 dpi is 312 dots and comes back as 49.
      ScaleRectByResolution(Resolution{kScreenDpi, kScreenDpi}, resolution, &turned.bounds, &back96);
      const int16_t w = int16_t(back96.right - back96.left), h = int16_t(back96.bottom - back96.top);
      Rect destination;
      destination.left = RoundFixedAway(centreH - int32_t(w) * kFixedOne / 2);
      destination.top = RoundFixedAway(centreV - int32_t(h) * kFixedOne / 2);
      destination.right = int16_t(destination.left + w);
      destination.bottom = int16_t(destination.top + h);
      // The height covered on the port, returned to the caller; it stays 0 when either map could
      // not be made.
      extent = h;
      const RGBColor white{65535, 65535, 65535};
      SetForeRGB(&fore);
      // With the or mode, set bits take the text colour and clear bits leave the port as it is.
      // The caller's background returns after the copy.
      SetBackRGB(&white);
      GrafPtr port = CurrentPort();
      if (port != nullptr)
        CopyBitmapArea(&turned, &port->portBits, &turned.bounds, &destination, kSourceOr, nullptr);
      DisposeBitmapBlock(&turned);
      SetBackRGB(&back);
    }
  }
  // The plain text for renderers that honour the comments, clipped away for
  // the others. Without a region to keep the clip in it is not drawn.
  RgnHandle clip = commentMode ? NewRegion() : nullptr;
  if (clip != nullptr) {
    GetClipRegion(clip);
    const Rect none{0, 0, 0, 0};
    ClipToRect(&none);
    const int16_t left = RoundFixedAway(centreH - int32_t(textWidth) * kFixedOne / 2);
    const int16_t top = RoundFixedAway(centreV - int32_t(lineHeight) * kFixedOne / 2);
    // Gives the same pen point as the text drawn next, so the offsets to the centre apply to that
    // run.
    if (begun) EmitRotateCenterComment(document, left, int16_t(top + ascent), centreH, centreV);
    MovePenTo(left, int16_t(top + ascent));
    DrawTextRun(text, 0, byteCount);
    SetClipRegion(clip);
    FreeRegion(clip);
  }
  // Written just when the begin comment was, so the two stay paired even if the region could not
  // be made.
  if (begun) AddPictureComment(kTextEndComment, 0, nullptr);
  return extent;
}
