/*
 * Draws the report's objects into the current port and inverts the handles of the selected ones.
 * VTDrawObjects walks the object list through its index links with the list locked and gives each
 * record to VTDrawObject, which picks the steps by kind: fill first, then text, label or grid,
 * then frame, and last the script mark or order number. The helpers share the port's pen, colour,
 * font and clip, so the fill, frame, label and text routines end with a black, reset pen. A
 * routine that narrows the clip keeps the old one in a region and puts it back.
 */
#include "plugins/vtpro/editor/vt_draw.h"
#include "plugins/vtpro/editor/vt_objects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/polygons.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/text_edit.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/editor/vt_toolbar.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_run.h"
#include "plugins/vtpro/entry/vt_text.h"
#include "plugins/vtpro/model/vt_text_block.h"

namespace {

// A stored name of 31 characters may be the cut form of a longer one, so LabelText tests for
// exactly this length.
constexpr int16_t kHairlineComment = 182, kPenModeCopy = 8;
constexpr int32_t kFullNameLength = 31;

int16_t Width(const VTObjectRecord& o) { return VTLineWidthPixels(o.lineWidth); }

void Black() { SetForeRGB(&kVTBlack); }

// The two values go out high byte first whatever the machine's byte order: (1, 4) becomes the
// bytes 0, 1, 0, 4. If the handle can't be allocated the comment is left out and drawing goes on.
void Comment(int16_t a, int16_t b) {
  Handle data = AllocHandle(4);
  if (data == nullptr) return;
  const uint8_t bytes[4] = {uint8_t(a >> 8), uint8_t(a), uint8_t(b >> 8), uint8_t(b)};
  std::memcpy(*data, bytes, 4);
  AddPictureComment(kHairlineComment, 4, data);
  FreeHandle(data);
}

// The clip becomes its intersection with r; the old clip goes to `saved`.
void ClipTo(VTRect r, RgnHandle saved) {
  // `saved` must be an existing region; the caller restores the clip from it and frees it. Because
  // the new clip is an intersection, an object can't draw outside the clip that was already in
  // force.
  GetClipRegion(saved);
  RgnHandle within = NewRegion();
  const Rect box = VTQDRect(r);
  SetRectRegion(within, &box);
  SectRegion(saved, within, within);
  SetClipRegion(within);
  FreeRegion(within);
}

// Changes the port's font, style and size and doesn't put them back, so code that draws text
// afterwards has to set its own.
void UseObjectFont(const VTObjectRecord& o) {
  int16_t font = 0;
  FontNumberByName(o.fontName, &font);
  SetTextFont(font);
  SetTextStyle(uint8_t(o.fontStyle));
  SetTextSize(o.fontSize);
}

void AppendNumber(StringPtr text, int32_t n) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", n);
  VTAppendCText(text, digits);
}

// The label of a field or variable object.
void LabelText(const VTAreaContext& c, const VTObjectRecord& o, StringPtr text) {
  text[0] = 0;
  if (c.showObjectNumbers) {
    AppendNumber(text, o.order);
    return;
  }
  // A field with a full-length stored name is looked up by its table and field numbers; shorter
  // names are used as stored.
  if (o.kind == kVTField && o.objectName[0] == kFullNameLength) {
    (void)VTFieldNameText(o.tableNumber, o.fieldNumber, text);
  } else {
    VTCopyText(text, o.objectName);
  }
  if (o.kind == kVTVariable && o.variableType == 2) {
    VTAppendCText(text, "{}");
  } else if (o.kind == kVTVariable && o.variableType == 3) {
    VTAppendCText(text, "{");
    if (o.variableElement < 0) VTAppendCText(text, "??");
    else AppendNumber(text, o.variableElement);
    VTAppendCText(text, "}");
  }
}

// The bounds in the current port: the layout's in the world, the window's
// anywhere else.
VTRect InPort(const VTAreaContext& c, VTRect r) {
  return CurrentPort() == c.offscreen ? r : VTLayoutToWindowRect(c, r);
}

}  // namespace

// Bottom and right are exclusive, so the square is 4 by 4 pixels: for h = 10 it covers columns 8
// to 11.
VTRect VTHandleRect(int16_t h, int16_t v) {
  return {int16_t(v - 2), int16_t(h - 2), int16_t(v + 2), int16_t(h + 2)};
}

// A block shorter than the head, or without the marker, counts as plain text and holds something
// when it isn't empty. Otherwise the three lengths that follow the marker decide. The marker is
// copied out only when 4 bytes exist, and the lengths only after the head size has been checked.
bool VTHasScriptTexts(Handle block) {
  if (block == nullptr) return false;
  const int32_t size = HandleByteSize(block);
  uint32_t marker = 0;
  if (size >= 4) std::memcpy(&marker, *block, 4);
  if (size < kVTTextBlockHead || marker != kVTTextBlockMarker) return size > 0;
  int32_t parts[4];
  std::memcpy(parts, *block + 4, sizeof parts);
  return parts[0] > 0 || parts[1] > 0 || parts[2] > 0;
}

// Leaves colour, pattern and width set in the port; the caller draws and then resets them. The
// test for the thinnest width looks at the stored lineWidth, not at the pixel width it is
// converted to.
void VTSetObjectPen(const VTObjectRecord& o, bool hairline) {
  const RGBColor fore{o.foreColor.red, o.foreColor.green, o.foreColor.blue};
  SetForeRGB(&fore);
  const Pattern p = VTSystemPattern(o.framePattern);
  SetPenPattern(&p);
  const int16_t w = Width(o);
  SetPenSize(w, w);
  if (hairline && o.lineWidth == 1) {
    SetPenSize(1, 1);
    Comment(1, 4);
  }
}

// Pass the same `hairline` value as to VTSetObjectPen, or the width comment is left without its
// counterpart. Only the pen size is put back here; the object's colour and pattern stay in force.
void VTEndObjectPen(const VTObjectRecord& o, bool hairline) {
  if (hairline && o.lineWidth == 1) Comment(1, 1);
  // A short stroke far outside the page ends the thin line's run for
  // printers that read the comments.
  SetPenSize(2, 2);
  MovePenTo(-500, -500);
  DrawLineTo(-495, -495);
  SetPenSize(1, 1);
}

// Pattern painting uses the port's foreground, so the object's back colour is set as the
// foreground. For printing without colour the foreground isn't touched: the caller must already
// have made it black.
void VTSetObjectFill(const VTObjectRecord& o, bool print, bool colourOutput) {
  const Pattern p = VTSystemPattern(o.fillPattern);
  SetPenPattern(&p);
  if (!(print && !colourOutput)) {
    const RGBColor back{o.backColor.red, o.backColor.green, o.backColor.blue};
    SetForeRGB(&back);
  }
  SetPenMode(kPenModeCopy);
}

// Pattern 0 means no fill. The area is inset by the line width on all sides so that it doesn't run
// under the frame: bounds from 10 to 50 with a 2-pixel line are filled from 12 to 48.
void VTDrawObjectFill(Handle, const VTObjectRecord& o) {
  if (o.fillPattern < 1) return;
  const int16_t w = Width(o);
  const Rect r{int16_t(o.bounds.top + w), int16_t(o.bounds.left + w), int16_t(o.bounds.bottom - w),
               int16_t(o.bounds.right - w)};
  VTSetObjectFill(o, false, true);
  if (o.kind == kVTOval) PaintOvalArea(&r);
  else PaintRectArea(&r);
  Black();
  ResetPen();
}

// Frame pattern 0 draws nothing, for text kinds too. Text kinds don't take the object's pen: their
// outline uses the pen already in the port, and VTDrawObject asks for it when object frames are
// shown or there is no text or name to draw.
void VTDrawObjectFrame(Handle, const VTObjectRecord& o) {
  if (o.framePattern < 1) return;
  const bool textKind = o.kind == kVTText || o.kind == kVTField || o.kind == kVTVariable || o.kind == kVTFramedText;
  if (!textKind) VTSetObjectPen(o, false);
  const VTRect b = o.bounds;
  const Rect r = VTQDRect(b);
  const int16_t w = Width(o);
  auto line = [](int h1, int v1, int h2, int v2) {
    MovePenTo(int16_t(h1), int16_t(v1));
    DrawLineTo(int16_t(h2), int16_t(v2));
  };
  if (o.kind == kVTRectangle) {
    // Each bit stands for one side: 1 left, 2 top, 4 right, 8 bottom. The pen hangs below and to
    // the right of its point, so the right and bottom lines start one line width inside: with
    // right = 100 and a width of 2 the line at 98 covers columns 98 and 99.
    const int32_t sides = o.objectFlags & kVTRectangleSides;
    if (sides == kVTRectangleSides) {
      OutlineRect(&r);
    } else {
      if (sides & 1) line(b.left, b.bottom - w, b.left, b.top);
      if (sides & 2) line(b.left, b.top, b.right - w, b.top);
      if (sides & 4) line(b.right - w, b.bottom - w, b.right - w, b.top);
      if (sides & 8) line(b.left, b.bottom - w, b.right - w, b.bottom - w);
    }
  } else if (o.kind == kVTOval) {
    OutlineOval(&r);
  } else if (textKind) {
    OutlineRect(&r);
  }
  Black();
  ResetPen();
}

void VTDrawObjectLabel(Handle context, const VTObjectRecord& o) {
  UseObjectFont(o);
  FontInfo metrics{};
  GetFontMetrics(&metrics);
  Str255 text;
  LabelText(*VTContext(context), o, text);
  const int16_t width = int16_t(o.bounds.right - o.bounds.left);
  const int16_t textWidth = MeasureTextRun(text + 1, 0, text[0]);
  int16_t offset = 2;
  // 2 centres, 3 aligns right, other values align left. In a box 100 wide, text 40 wide starts at
  // 30 when centred and at 59 when right-aligned. Text 120 wide starts at 2 or 1, so its beginning
  // stays visible and the clip cuts its end.
  if (o.textAlign == 2) {
    offset = int16_t((width - textWidth) / 2);
    if (offset <= 1) offset = 2;
  } else if (o.textAlign == 3) {
    offset = int16_t(std::max(width - textWidth, 2) - 1);
  }
  MovePenTo(int16_t(o.bounds.left + offset), int16_t(o.bounds.top + metrics.ascent));
  RgnHandle saved = NewRegion();
  ClipTo(o.bounds, saved);
  VTSetObjectPen(o, false);
  if (text[0] > 0) DrawTextRun(text + 1, 0, text[0]);
  Black();
  ResetPen();
  SetClipRegion(saved);
  FreeRegion(saved);
}

// Uses a TextEdit record to break the text into lines, then draws each line itself to control
// alignment and trimming. If the record can't be made, the fill is still drawn, without text.
void VTDrawTextBlock(Handle context, const VTObjectRecord& o) {
  if (o.contentHandle == nullptr) return;
  const VTAreaContext& c = *VTContext(context);
  RgnHandle saved = NewRegion();
  GetClipRegion(saved);
  const Rect none{0, 0, 0, 0};
  // An empty clip keeps TextEdit from showing anything while the record is set up.
  ClipToRect(&none);
  const Rect box = VTQDRect(o.bounds);
  UseObjectFont(o);
  FontInfo metrics{};
  GetFontMetrics(&metrics);
  const int16_t lineHeight = int16_t(metrics.ascent + metrics.descent + metrics.leading);
  TextEditRecord* te = TextEditNewStyled(&box, &box);
  Str255 number;
  if (te != nullptr) {
    TextEditStyle style{};
    FontNumberByName(o.fontName, &style.font);
    style.face = uint8_t(o.fontStyle);
    style.size = o.fontSize;
    if (c.showObjectNumbers) {
      number[0] = 0;
      AppendNumber(number, o.order);
      TextEditSetText(number + 1, number[0], te);
    } else {
      // Line starts are 16-bit offsets, so the text is limited to 32000 bytes to keep them in
      // range.
      TextEditSetText(*o.contentHandle, std::min<int32_t>(HandleByteSize(o.contentHandle), 32000), te);
    }
    TextEditSetStyle(kTextEditFont | kTextEditFace | kTextEditSize, &style, false, te);
    // The drawing loop reads the line count and line starts, so the layout must be brought up to
    // date after the text and style are set.
    TextEditRelayout(te);
  }
  // The old clip has to return before ClipTo: an intersection with the empty clip would stay empty
  // and hide the text. `inner` is only needed to satisfy ClipTo, since `saved` already holds the
  // clip to restore.
  SetClipRegion(saved);
  RgnHandle inner = NewRegion();
  ClipTo(o.bounds, inner);
  FreeRegion(inner);
  VTDrawObjectFill(context, o);
  // Must follow the fill, which ends by resetting the pen and the colour.
  VTSetObjectPen(o, false);
  UseObjectFont(o);
  if (te != nullptr) {
    const uint8_t* text = reinterpret_cast<const uint8_t*>(*te->hText);
    const int16_t width = int16_t(o.bounds.right - o.bounds.left);
    for (int16_t k = 0; k < te->nLines; ++k) {
      int16_t first = te->lineStarts[size_t(k)];
      // TextEdit keeps one start more than there are lines, so k + 1 is valid for the last line
      // and gives the end of the text.
      int16_t end = te->lineStarts[size_t(k) + 1];
      // Spaces at the start of later lines are dropped so that a wrapped line begins at the
      // margin; the first line keeps its indent. Returns and line feeds at the end are cut so they
      // are neither measured nor drawn.
      if (k > 0)
        while (first < end && text[first] == ' ') ++first;
      while (end > first && (text[end - 1] == 13 || text[end - 1] == 10)) --end;
      const int16_t count = int16_t(std::min(end - first, 255));
      const int16_t textWidth = MeasureTextRun(text, first, count);
      int16_t offset = 2;
      // These offsets differ from the label's. In a box 100 wide, text 40 wide starts at 30 when
      // centred and at 58 when right-aligned, ending 2 pixels before the edge. Text as wide as the
      // box starts at 0 or at -2.
      if (o.textAlign == 2) {
        offset = int16_t((width - textWidth) / 2);
        if (offset < 2) offset = 0;
      } else if (o.textAlign == 3) {
        offset = int16_t(width - textWidth);
        if (offset < 2) offset = 0;
        offset = int16_t(offset - 2);
      }
      MovePenTo(int16_t(o.bounds.left + offset), int16_t(o.bounds.top + metrics.ascent + k * lineHeight));
      if (count > 0) DrawTextRun(text, first, count);
    }
    TextEditDispose(te);
  }
  Black();
  ResetPen();
  SetClipRegion(saved);
  FreeRegion(saved);
}

// Draws in the port's current colour and sets no clip, so the number can run outside a small or
// thin object.
void VTDrawOrderNumber(Handle, const VTObjectRecord& o) {
  SetTextFont(VTSystemFontNumber());
  SetTextSize(9);
  SetTextStyle(0);
  Str255 text;
  text[0] = 0;
  AppendNumber(text, o.order);
  MovePenTo(int16_t(o.bounds.left + 3), int16_t(o.bounds.top + 12));
  DrawTextRun(text + 1, 0, text[0]);
}

void VTDrawObjectScriptMark(Handle context, const VTObjectRecord& o) {
  VTRect b = o.bounds;
  // With frames shown the mark moves in by a pixel so that it doesn't cover the frame.
  if (VTDoc(VTContext(context)->document)->showObjectFrames) {
    b = {int16_t(b.top + 1), int16_t(b.left + 1), int16_t(b.bottom - 1), int16_t(b.right - 1)};
  }
  // The triangle sits in the top left corner, 20 by 10 pixels at most, and shrinks with the
  // object: bounds 12 by 6 give legs of 12 and 6.
  const int16_t across = int16_t(std::min(b.right - b.left, 20)), down = int16_t(std::min(b.bottom - b.top, 10));
  const Point corners[4] = {{b.top, b.left}, {b.top, int16_t(b.left + across)}, {int16_t(b.top + down), b.left},
                            {b.top, b.left}};
  PolyHandle triangle = MakePolygon(corners, 4);
  if (triangle != nullptr) {
    PenState pen;
    SavePenState(&pen);
    FillPolygonPattern(triangle, &pen.penPattern);
    OutlinePolygon(triangle);
    DisposePolygon(triangle);
  }
}

void VTDrawObject(Handle context, const VTObjectRecord& o) {
  const VTAreaContext& c = *VTContext(context);
  const bool frames = VTDoc(c.document)->showObjectFrames != 0;
  const bool marked = VTHasScriptTexts(o.extrasHandle);
  const int16_t w = Width(o);
  // With order numbers on, fields, variables and text objects show the number in place of their
  // label or text, so VTDrawOrderNumber is called only for the other kinds. A field without a name
  // or a text object without content gets a frame and no number.
  switch (o.kind) {
    case kVTText:
    case kVTFramedText:
      VTDrawObjectFill(context, o);
      if (o.contentHandle) VTDrawTextBlock(context, o);
      if (o.contentHandle == nullptr || frames) VTDrawObjectFrame(context, o);
      if (marked) VTDrawObjectScriptMark(context, o);
      break;
    case kVTField:
    case kVTVariable:
      VTDrawObjectFill(context, o);
      if (o.objectName[0] != 0) VTDrawObjectLabel(context, o);
      if (o.objectName[0] == 0 || frames) VTDrawObjectFrame(context, o);
      if (marked) VTDrawObjectScriptMark(context, o);
      break;
    case kVTLine: {
      VTSetObjectPen(o, false);
      const VTRect b = o.bounds;
      MovePenTo(b.left, b.top);
      // A line is drawn upright or level, by the larger side of its bounds; equal sides give a
      // level one. VTInvertHandles uses the same rule for the second handle, so the two must
      // change together.
      if (b.bottom - b.top > b.right - b.left) DrawLineTo(b.left, int16_t(b.bottom - w + 1));
      else DrawLineTo(int16_t(b.right - w + 1), b.top);
      Black();
      ResetPen();
      if (c.showObjectNumbers) VTDrawOrderNumber(context, o);
      break;
    }
    case kVTRectangle: {
      VTDrawObjectFill(context, o);
      const VTRect b = o.bounds;
      // The inner lines come before the frame so that the frame covers their ends. The step is a
      // whole number: 100 pixels in 3 columns with a 1-pixel line gives lines at 33 and 66. With
      // more columns than pixels the step is 0, and the test in the loop keeps it from running
      // forever.
      if (o.framePattern > 0 && (o.columnCount > 1 || o.rowCount > 1)) {
        VTSetObjectPen(o, false);
        if (o.columnCount > 1) {
          const int32_t step = (b.right - b.left) / o.columnCount;
          for (int32_t x = b.left + step; step > 0 && x < b.right - w; x += step) {
            MovePenTo(int16_t(x), b.top);
            DrawLineTo(int16_t(x), int16_t(b.bottom - w));
          }
        }
        if (o.rowCount > 1) {
          const int32_t step = (b.bottom - b.top) / o.rowCount;
          for (int32_t y = b.top + step; step > 0 && y < b.bottom - w; y += step) {
            MovePenTo(b.left, int16_t(y));
            DrawLineTo(int16_t(b.right - w), int16_t(y));
          }
        }
        Black();
        ResetPen();
      }
      VTDrawObjectFrame(context, o);
      if (c.showObjectNumbers) VTDrawOrderNumber(context, o);
      break;
    }
    case kVTOval:
      VTDrawObjectFill(context, o);
      VTDrawObjectFrame(context, o);
      if (c.showObjectNumbers) VTDrawOrderNumber(context, o);
      break;
    case kVTPicture:
      VTDrawItemPicture(context, o.modeIndex, o.bounds, o.contentHandle);
      if (c.showObjectNumbers) VTDrawOrderNumber(context, o);
      break;
    default: break;
  }
}

void VTDrawObjects(Handle context) {
  // The record passed on is a reference into this handle's block, so the block must not move while
  // the object is drawn. A negative index ends the list, and later objects cover earlier ones.
  Handle list = VTDoc(VTContext(context)->document)->objectList;
  if (list == nullptr) return;
  uint8_t state;
  (void)VTLockHandleSaved(list, &state);
  for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next) {
    ResetPen();
    // A black and then a white point where nothing shows: each object
    // starts from the same colour state, recorded or not.
    Black();
    MovePenTo(0, 0);
    DrawLineTo(1, 1);
    SetForeRGB(&kVTWhite);
    MovePenTo(0, 0);
    DrawLineTo(1, 1);
    Black();
    VTDrawObject(context, *VTObjectAt(list, at));
  }
  VTRestoreHandleState(list, state);
}

// Inverting twice restores the pixels, so a second call at the same place removes the handles.
// Calls must therefore stay paired unless the picture below is redrawn. Lines have two handles,
// other kinds four.
void VTInvertHandles(Handle context, const VTObjectRecord& o) {
  const VTAreaContext& c = *VTContext(context);
  const VTRect b = InPort(c, o.bounds);
  Point corners[4];
  int n = 0;
  if (o.kind == kVTLine) {
    corners[n++] = {b.top, b.left};
    if (b.bottom - b.top > b.right - b.left) corners[n++] = {b.bottom, b.left};
    else corners[n++] = {b.top, b.right};
  } else {
    corners[n++] = {b.top, b.left};
    corners[n++] = {b.top, b.right};
    corners[n++] = {b.bottom, b.right};
    corners[n++] = {b.bottom, b.left};
  }
  for (int i = 0; i < n; ++i) {
    const Rect r = VTQDRect(VTHandleRect(corners[i].h, corners[i].v));
    InvertRectArea(&r);
  }
}

void VTDrawSelectionHandles(Handle context) {
  Handle list = VTDoc(VTContext(context)->document)->objectList;
  if (list == nullptr) return;
  for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next) {
    if (VTObjectAt(list, at)->selected) VTInvertHandles(context, *VTObjectAt(list, at));
  }
}
