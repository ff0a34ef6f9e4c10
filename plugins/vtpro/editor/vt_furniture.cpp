/*
 * Draws the editor's controls from rectangles and one-pixel lines, and asks the host which field
 * stores an area. Segment, Paint, Outline and Bevel do the pixel work; the scroll bar functions
 * combine a track with two arrow buttons, and VTDrawAreaPicture assembles most of these parts into
 * a still picture of the editor. The code keeps no state between calls, so what passes from one
 * routine to the next is the port's own pen, colours and font. Order therefore matters: later
 * drawing covers earlier, and the drawing helpers leave the foreground black. A package pushed as
 * resource file has to be popped again before returning.
 */
#include "plugins/vtpro/editor/vt_furniture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resources.h"
#include "plugins/vtpro/editor/vt_draw.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/editor/vt_toolbar.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_run.h"
#include "plugins/vtpro/entry/vt_text.h"

namespace {

// Channels have 16 bits, so 0xCCCC is 0xCCCC / 0xFFFF = 80 percent of full intensity.
constexpr RGBColor kFace{0xCCCC, 0xCCCC, 0xCCCC};
constexpr RGBColor kThumb{0x9CE7, 0x9CE7, 0xFFFF}, kDark{0x777E, 0x777E, 0x777E};
constexpr RGBColor kEdge{0x9999, 0x9999, 0x9999}, kMiddle{0x6666, 0x6666, 0x6666};


// Both ends are drawn, so h to h + 4 covers five pixels. A Rect's right and bottom lie one past
// its last pixel, which is why callers use right - 1 for the edge itself and right - 2 for the
// line inside it.
void Segment(int h1, int v1, int h2, int v2) {
  MovePenTo(int16_t(h1), int16_t(v1));
  DrawLineTo(int16_t(h2), int16_t(v2));
}

// Leaves the foreground black rather than as it was; a caller that needs the earlier colour has to
// save it first, as VTDrawFrame does.
void Paint(Rect r, const RGBColor& c) {
  VTFore(c);
  PaintRectArea(&r);
  VTFore(kVTBlack);
}

void Outline(Rect r) {
  VTFore(kVTBlack);
  OutlineRect(&r);
}

// Light top and left, dark bottom and right, inside `r` (outline included).
void Bevel(Rect r) {
  // The dark lines come second and so own the two shared corners, bottom left and top right. For
  // an 11 x 11 box at 0 the lines run from 1 to 9, leaving the outline at 0 and 10 untouched.
  VTFore(kVTWhite);
  Segment(r.left + 1, r.bottom - 2, r.left + 1, r.top + 1);
  Segment(r.left + 1, r.top + 1, r.right - 2, r.top + 1);
  VTFore(kDark);
  Segment(r.left + 1, r.bottom - 2, r.right - 2, r.bottom - 2);
  Segment(r.right - 2, r.bottom - 2, r.right - 2, r.top + 1);
  VTFore(kVTBlack);
}

// `bar` includes the arrow buttons. They are 11 pixels long but the track starts after 10, so
// button and track share one border line: with bar.left 0 the button covers columns 0 to 10 and
// the track's outline starts at column 10.
void Track(VTRect bar, int32_t offset, bool colour, bool active, bool horizontal) {
  const Rect track = horizontal ? Rect{bar.top, int16_t(bar.left + 10), bar.bottom, int16_t(bar.right - 10)}
                                : Rect{int16_t(bar.top + 10), bar.left, int16_t(bar.bottom - 10), bar.right};
  Outline(track);
  const Rect inside{int16_t(track.top + 1), int16_t(track.left + 1), int16_t(track.bottom - 1),
                    int16_t(track.right - 1)};
  // An active track is grey even without colour; only an inactive one falls back to the background
  // colour.
  if (active) Paint(inside, kFace);
  else if (colour) Paint(inside, kVTLightGrey);
  else EraseRectArea(&inside);
  // An inactive bar has no thumb, so its offset is ignored.
  if (!active) return;
  // At offset 0 the thumb starts at 12, one pixel clear of the track's outline at 10. The offset
  // is used as given, so the caller keeps it in range: in a bar 100 pixels long, offset 67 puts
  // the thumb at 79 to 88, the last pixels inside the track.
  const int16_t at = int16_t(12 + offset);
  const Rect thumb = horizontal ? Rect{int16_t(bar.top + 1), int16_t(bar.left + at), int16_t(bar.top + 10),
                                       int16_t(bar.left + at + 10)}
                                : Rect{int16_t(bar.top + at), int16_t(bar.left + 1), int16_t(bar.top + at + 10),
                                       int16_t(bar.left + 10)};
  if (colour) Paint(thumb, kThumb);
  else EraseRectArea(&thumb);
  Outline(thumb);
  Bevel(thumb);
}

}  // namespace

void VTDrawArrowButton(int16_t h, int16_t v, bool active, bool pressed, VTArrowDirection direction) {
  // Rect's fields run top, left, bottom, right, so v comes before h here.
  const Rect box{v, h, int16_t(v + 11), int16_t(h + 11)};
  Outline(box);
  const Rect inside{int16_t(v + 1), int16_t(h + 1), int16_t(v + 10), int16_t(h + 10)};
  if (!active) {
    EraseRectArea(&inside);
  } else {
    Paint(inside, kFace);
    // A pressed button gets only the dark lines, at the top and left where a raised one is light,
    // which makes it look sunk.
    if (pressed) {
      VTFore(kDark);
      Segment(h + 1, v + 9, h + 1, v + 1);
      Segment(h + 1, v + 1, h + 9, v + 1);
      VTFore(kVTBlack);
    } else {
      Bevel(box);
    }
  }
  // Three rows of 1, 3 and 5 pixels, the point towards the direction.
  VTFore(kVTBlack);
  // Each row is 2 * row + 1 pixels wide around the centre at 5. Up starts with its tip at v + 4
  // and ends with h + 3 to h + 7 at v + 6; down and right count back from 6, so the tip lies on
  // the other side.
  for (int row = 0; row < 3; ++row) {
    const int half = row;
    switch (direction) {
      case kVTArrowUp: Segment(h + 5 - half, v + 4 + row, h + 5 + half, v + 4 + row); break;
      case kVTArrowDown: Segment(h + 5 - half, v + 6 - row, h + 5 + half, v + 6 - row); break;
      case kVTArrowLeft: Segment(h + 4 + row, v + 5 - half, h + 4 + row, v + 5 + half); break;
      case kVTArrowRight: Segment(h + 6 - row, v + 5 - half, h + 6 - row, v + 5 + half); break;
    }
  }
}

void VTDrawHTrack(VTRect bar, int32_t thumbOffset, bool colour, bool active) {
  Track(bar, thumbOffset, colour, active, true);
}

void VTDrawVTrack(VTRect bar, int32_t thumbOffset, bool colour, bool active) {
  Track(bar, thumbOffset, colour, active, false);
}

void VTDrawGrowBox(int16_t h, int16_t v, bool colour) {
  const Rect box{v, h, int16_t(v + 11), int16_t(h + 11)};
  Outline(box);
  const Rect inside{int16_t(v + 1), int16_t(h + 1), int16_t(v + 10), int16_t(h + 10)};
  if (colour) Paint(inside, kVTLightGrey);
  else EraseRectArea(&inside);
}

void VTDrawFrame(VTRect r, int16_t style) {
  // Outline and VTFore both change the foreground, so the caller's colour is kept here and put
  // back at the end for every style.
  RGBColor kept;
  GetForeRGB(&kept);
  if (style == 1) {
    Rect at{r.top, r.left, r.bottom, r.right};
    Outline(at);
    const RGBColor rings[3] = {kMiddle, kVTWhite, kVTBlack};
    // Each ring is one pixel further out than the last, so style 1 draws three pixels beyond `r`:
    // 10 to 20 becomes 7 to 23. The surroundings need that room.
    for (const RGBColor& c : rings) {
      at = Rect{int16_t(at.top - 1), int16_t(at.left - 1), int16_t(at.bottom + 1), int16_t(at.right + 1)};
      VTFore(c);
      OutlineRect(&at);
    }
  } else {
    VTFore(kEdge);
    Segment(r.left + 1, r.bottom - 1, r.right - 2, r.bottom - 1);
    // Styles 0 and 2 differ in where the right shadow begins. In style 0 the light and dark lines
    // stop short of each other, leaving the top left, top right and bottom left corner pixels as
    // they were.
    Segment(r.right - 1, r.top + (style == 2 ? 1 : 2), r.right - 1, r.bottom - 1);
    if (style == 0) {
      VTFore(kVTWhite);
      Segment(r.left, r.top + 1, r.left, r.bottom - 2);
      Segment(r.left + 1, r.top, r.right - 2, r.top);
    }
  }
  SetForeRGB(&kept);
}

namespace {

constexpr RGBColor kDisabledTitle{0x8888, 0x8888, 0x8888}, kHighlight{0xCCCC, 0xCCCC, 0xFFFF};
constexpr int16_t kPenModeBic = 11, kPenModeNotBic = 15;
// Items of string list 2: the picture's captions, the menu titles and the
// storage field's three answers.
constexpr int16_t kAreaCaption = 1, kSizeCaption = 2, kFirstMenuTitle = 3;
constexpr uint8_t kPictureFieldType = 3, kBlobFieldType = 30;


// Strings here carry their length in byte 0 and their text from byte 1; an empty one draws
// nothing.
void DrawPString(ConstStringPtr text) {
  if (text[0] > 0) DrawTextRun(text + 1, 0, text[0]);
}

void DefaultFont(int16_t size, uint8_t face) {
  SetTextFont(VTSystemFontNumber());
  SetTextSize(size);
  SetTextStyle(face);
}

// The enabled state of the strip's title n (1-4) from the area's command
// table: the title entries of menus 18000 to 18004 come first, each 80
// bytes with its enabled word at 72. Enabled when the table has no entry.
bool TitleEnabled(Handle context, int16_t n) {
  if (context == nullptr) return true;
  Handle table = VTContext(context)->commandTable;
  if (table == nullptr || HandleByteSize(table) < 4) return true;
  constexpr int32_t kEntryBytes = 80, kEnabledAt = 72;
  // Four bytes precede the entries, and entry 0 is passed over because titles count from 1. Title
  // 1 reads bytes 156 and 157 (4 + 80 + 72), so the table must hold at least 158 bytes for it.
  const int32_t at = 4 + kEntryBytes * n + kEnabledAt;
  if (at + 2 > HandleByteSize(table)) return true;
  int16_t enabled;
  std::memcpy(&enabled, *table + at, 2);
  return enabled != 0;
}

// A black triangle of rows 5, 3 and 1 pixels pointing down from (h, v).
void DownTriangle(int h, int v) {
  VTFore(kVTBlack);
  for (int row = 0; row < 3; ++row) Segment(h + row, v + row, h + 4 - row, v + row);
}

}  // namespace

void VTDrawEmblem(int16_t h, int16_t v, bool colour) {
  // Offsets from the emblem's origin, both ends included: {0, 3, 2, 4} is a block three pixels
  // wide and two high.
  struct Run {
    int8_t h1, v1, h2, v2;
  };
  static const Run kRed[] = {{4, 2, 5, 2}, {4, 3, 5, 3}, {0, 3, 2, 4}, {0, 4, 2, 5}};
  static const Run kGreen[] = {{7, 2, 8, 2}, {7, 3, 8, 3}, {0, 1, 2, 2}};
  static const Run kBlue[] = {{4, 5, 5, 5}, {4, 6, 5, 6}, {0, 6, 2, 7}};
  static const Run kYellow[] = {{7, 5, 8, 5}, {7, 6, 8, 6}};
  static const Run kLines[] = {{4, 1, 8, 1}, {3, 4, 9, 4}, {5, 6, 7, 6}, {3, 7, 4, 7},
                               {8, 7, 9, 7}, {3, 2, 3, 8}, {6, 1, 6, 6}, {9, 2, 9, 8}};
  struct Group {
    const Run* runs;
    int count;
    RGBColor colour;
  };
  // The black lines must stay last, since they cross coloured blocks, for example the blue one at
  // (5, 6) and the yellow one at (7, 6). The counts are written by hand and have to follow the
  // tables above.
  const Group groups[] = {{kRed, 4, {0xFFFF, 0, 0}},
                          {kGreen, 3, {0, 0xBBBB, 0}},
                          {kBlue, 3, {0, 0, 0xCCCC}},
                          {kYellow, 2, {0xFFFF, 0xFFFF, 0}},
                          {kLines, 8, kVTBlack}};
  for (const Group& g : groups) {
    VTFore(colour ? g.colour : kVTBlack);
    for (int i = 0; i < g.count; ++i) {
      const Run& r = g.runs[i];
      // A run across two rows or columns is a small block, drawn row by row.
      for (int row = r.v1; row <= r.v2; ++row)
        if (r.v1 == r.v2 || r.h1 != r.h2) Segment(h + r.h1, v + row, h + r.h2, v + row);
      // A run of one column over several rows, such as {3, 2, 3, 8}, is skipped by the loop and
      // drawn here in a single stroke.
      if (r.h1 == r.h2 && r.v1 != r.v2) Segment(h + r.h1, v + r.v1, h + r.h1, v + r.v2);
    }
  }
  VTFore(kVTBlack);
}

void VTDrawPreviewButton(int16_t h, int16_t v, bool highlighted, int16_t variant) {
  const VTRect box{v, h, int16_t(v + 7), int16_t(h + 7)};
  // Both variants touch a 9 x 9 area, one pixel beyond the button on each side: variant 0 clears
  // it, the other outlines it.
  const Rect grown = VTQDRect(VTGrownRect(box, 1));
  VTFore(kVTBlack);
  if (variant == 0) {
    EraseRectArea(&grown);
    const Rect b = VTQDRect(box);
    OutlineRect(&b);
    const Rect inside = VTQDRect(VTGrownRect(box, -1));
    if (highlighted) Paint(inside, kHighlight);
    else EraseRectArea(&inside);
    Segment(h, v + 4, h + 4, v + 4);
    Segment(h + 4, v + 4, h + 4, v);
    return;
  }
  OutlineRect(&grown);
  const Rect b = VTQDRect(box);
  if (highlighted) Paint(b, kHighlight);
  else EraseRectArea(&b);
  // Two-pixel ticks at the middle of each side (3 of 0 to 6), then a single pixel near each
  // corner, drawn as a segment whose ends coincide.
  Segment(h + 3, v, h + 3, v + 1);
  Segment(h + 3, v + 5, h + 3, v + 6);
  Segment(h, v + 3, h + 1, v + 3);
  Segment(h + 5, v + 3, h + 6, v + 3);
  for (int dv : {1, 5})
    for (int dh : {1, 5}) Segment(h + dh, v + dv, h + dh, v + dv);
}

void VTDrawMenuStrip(Handle package, VTRect strip, bool colour, Handle context) {
  const VTAreaContext* c = context ? VTContext(context) : nullptr;
  const bool emblem = c == nullptr || c->showAboutMenu;
  const int16_t titles = (c == nullptr || c->showFourthMenu) ? 4 : 3;
  VTFore(kVTBlack);
  Segment(strip.left, strip.top + 14, strip.right - 1, strip.top + 14);
  // The band is 15 rows high and the rule is its last row, 14. Shrinking it by one fills rows 1 to
  // 13 and leaves the rule standing.
  const VTRect band{strip.top, strip.left, int16_t(strip.top + 15), strip.right};
  const Rect inside = VTQDRect(VTGrownRect(band, -1));
  RGBColor back;
  GetBackRGB(&back);
  SetBackRGB(&kVTLightGrey);
  EraseRectArea(&inside);
  SetBackRGB(&back);
  Paint(inside, kVTLightGrey);
  if (c == nullptr || c->reliefValue != 0)
    VTDrawFrame({strip.top, strip.left, int16_t(strip.top + 14), strip.right}, 0);
  if (emblem) VTDrawEmblem(int16_t(strip.left + 4), int16_t(strip.top + 2), colour);

  // One box for the emblem and four for the titles. With the emblem shown, title n has box n;
  // without it the boxes move down and title n has box n - 1.
  VTRect boxes[5];
  DefaultFont(9, 0);
  VTMenuTitleBoxes(band, emblem, boxes);
  SetTextMode(1);
  int16_t at = int16_t(strip.left + (emblem ? 24 : 8));
  // The push and the pop below test the same handle; a return added between them would leave the
  // package pushed.
  if (package) VTPushResourceFile(package);
  for (int16_t n = 1; n <= titles; ++n) {
    Str255 title;
    VTPluginString(title, kVTPluginStrings, int16_t(kFirstMenuTitle + n - 1));
    const bool enabled = TitleEnabled(context, n);
    VTFore(enabled || !colour ? kVTBlack : kDisabledTitle);
    MovePenTo(at, int16_t(strip.top + 11));
    DrawPString(title);
    // Without colour the title has been drawn in black and is now thinned through the grey
    // pattern. ResetPen must follow, or later painting would use that pattern and mode too.
    if (!enabled && !colour) {
      const Pattern grey = VTSystemPattern(4);
      SetPenPattern(&grey);
      SetPenMode(kPenModeBic);
      const Rect box = VTQDRect(boxes[emblem ? n : n - 1]);
      PaintRectArea(&box);
      ResetPen();
    }
    // Relies on the font set above: a title 30 pixels wide starting at 24 puts the next at 66.
    at = int16_t(at + MeasureTextRun(title + 1, 0, title[0]) + 12);
  }
  if (package) VTPopResourceFile(package);
  SetTextMode(0);
  VTFore(kVTBlack);
}

void VTDrawHScrollBar(VTRect r, bool colour) {
  if (r.right - r.left <= 11) return;
  // The last 11 pixels on the right are left for the grow box. For `r` from 0 to 100 the bar ends
  // at 89 and its arrow buttons start at 0 and 78.
  const VTRect bar{int16_t(r.bottom - 11), r.left, r.bottom, int16_t(r.right - 11)};
  VTDrawHTrack(bar, 0, colour, false);
  VTDrawArrowButton(bar.left, bar.top, false, false, kVTArrowLeft);
  VTDrawArrowButton(int16_t(bar.right - 11), bar.top, false, false, kVTArrowRight);
}

void VTDrawVScrollBar(VTRect r, bool colour) {
  const VTRect bar{r.top, int16_t(r.right - 11), int16_t(r.bottom - 11), r.right};
  VTDrawVTrack(bar, 0, colour, false);
  VTDrawArrowButton(bar.left, bar.top, false, false, kVTArrowUp);
  VTDrawArrowButton(bar.left, int16_t(bar.bottom - 11), false, false, kVTArrowDown);
}

void VTDrawIconButton(VTRect icon, VTRect button, int16_t state, const ColorIconRecord* colourIcon) {
  const RGBColor white = kVTWhite;
  VTFore(kVTBlack);
  // The background stays white after the call; only the pen is reset.
  SetBackRGB(&white);
  const Rect iconRect = VTQDRect(icon);
  if (colourIcon != nullptr) PlotColorIcon(&iconRect, colourIcon);
  if (state == 1) {
    const Rect wash{int16_t(button.top + 1), int16_t(button.left + 1), int16_t(button.bottom - 2),
                    int16_t(button.right - 2)};
    const Pattern grey = VTSystemPattern(4);
    SetPenPattern(&grey);
    SetPenMode(kPenModeNotBic);
    PaintRectArea(&wash);
    ResetPen();
  } else if (state != 0) {
    const Rect ring = VTQDRect(VTGrownRect(button, -1));
    SetPenSize(2, 2);
    OutlineRect(&ring);
    ResetPen();
  }
}

void VTDrawDropDownButton(VTRect r) {
  RGBColor previous;
  GetForeRGB(&previous);
  const Rect box = VTQDRect(r);
  VTFore(kVTBlack);
  OutlineRect(&box);
  const Rect inside = VTQDRect(VTGrownRect(r, -1));
  EraseRectArea(&inside);
  Paint(inside, kVTLightGrey);
  SetForeRGB(&previous);
  Segment(r.right - 2, r.top + 1, r.right - 2, r.bottom - 2);
  Segment(r.left + 1, r.bottom - 2, r.right - 2, r.bottom - 2);
  // The triangle covers columns left + 2 to left + 6, so a button at least 9 pixels wide keeps it
  // clear of the line at right - 2.
  DownTriangle(r.left + 2, r.top + 3);
}

// Makes three host calls in turn: table number to table name, full field name to table and field
// numbers, and those numbers to the field's type. A failure at any step returns 50. The results 48
// to 50 are also items of the plug-in's string list, which VTDrawAreaPicture loads directly.
int16_t VTCheckStorageField(int16_t table, ConstStringPtr areaName, StringPtr fieldName) {
  const uint8_t underscore[] = {1, '_'};
  // Set first, so that each early return leaves the area name and "_" for the message.
  VTCopyText(fieldName, areaName);
  VTAppendText(fieldName, underscore);
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.first = table;
  if (VTSendHost(EX_TABLE_PROPERTIES, &b) != 0 || b.text[0] == 0) return 50;
  Str255 name;
  const uint8_t open[] = {1, '['}, close[] = {1, ']'};
  VTCopyText(name, open);
  // Limits the table name to 63 characters, so the bracketed part takes at most 65. Table "Orders"
  // and area "Plan" give "[Orders]Plan_".
  b.text[0] = std::min<uint8_t>(b.text[0], 63);
  VTAppendText(name, b.text);
  VTAppendText(name, close);
  VTAppendText(name, areaName);
  VTAppendText(name, underscore);
  VTClearParamBlock(&b);
  // The extra byte is the length byte in front of the text.
  std::memcpy(b.text, name, size_t(name[0]) + 1);
  if (VTSendHost(EX_FIELD_FROM_NAME, &b) != 0 || b.first == 0 || b.second == 0) return 50;
  // Taken out before the block is cleared for the next call, which would wipe them.
  const int16_t foundTable = b.first, foundField = b.second;
  VTClearParamBlock(&b);
  b.first = foundTable;
  b.second = foundField;
  if (VTSendHost(EX_FIELD_PROPERTIES, &b) != 0) return 50;
  VTCopyText(fieldName, name);
  return (b.long1 == kPictureFieldType || b.long1 == kBlobFieldType) ? 48 : 49;
}

void VTDrawAreaPicture(VTRect areaRect, ConstStringPtr areaName, int16_t table, Handle package) {
  // The mimic and the text sit three pixels inside the area, which leaves room for the two-pixel
  // border drawn at the end.
  const VTRect R = VTGrownRect(areaRect, -3);
  const Rect whole = VTQDRect(areaRect);
  const RGBColor white = kVTWhite;
  VTFore(kVTBlack);
  SetBackRGB(&white);
  EraseRectArea(&whole);
  if (package) VTPushResourceFile(package);

  // The product and its version.
  SetTextFont(0);
  SetTextSize(12);
  SetTextStyle(0);
  MovePenTo(int16_t(R.left + 4), int16_t(R.top + 58));
  // The leading 11 counts the characters after it and must change with them.
  static const uint8_t kProduct[] = {11, 'V', 'a', 'n', 't', 'o', 'r', ' ', 'P', 'r', 'o', 170};
  DrawPString(kProduct);
  Point pen;
  // The pen now stands where the product's text ended, so the version follows 10 pixels later
  // whatever the font's width.
  GetPenPoint(&pen);
  DefaultFont(9, 0);
  Str255 version;
  VTVersionText(version);
  MovePenTo(int16_t(pen.h + 10), int16_t(R.top + 58));
  DrawPString(version);

  // The area and its storage field.
  Str255 line;
  VTPluginString(line, kVTPluginStrings, kAreaCaption);
  VTAppendText(line, areaName);
  MovePenTo(int16_t(R.left + 4), int16_t(R.top + 70));
  DrawPString(line);
  // With an empty area name there is no field to look for, and the host is not asked.
  if (areaName[0] != 0) {
    Str255 field;
    const int16_t item = VTCheckStorageField(table, areaName, field);
    Str255 check;
    VTPluginString(check, kVTPluginStrings, item);
    // The loaded text marks the place of the field's name with "^0".
    const uint8_t marker[] = {2, '^', '0'};
    VTReplaceInText(check, marker, field);
    SetClassicForeColor(item == 48 ? 409 : 205);
    DrawPString(check);
    VTFore(kVTBlack);
  }

  // Its size.
  VTPluginString(line, kVTPluginStrings, kSizeCaption);
  char size[32];
  // This is the size of the inset rectangle: an area of 200 x 100 reads "194 x 94".
  std::snprintf(size, sizeof size, "%d x %d", R.right - R.left, R.bottom - R.top);
  VTAppendCText(line, size);
  MovePenTo(int16_t(R.left + 4), int16_t(R.top + 82));
  DrawPString(line);

  if (VTIsDeepColorPort(CurrentPort())) {
    // The bars go first because the vertical one starts at the very top, where the menu strip and
    // tool bar then cover its upper end. The preview button has to follow the strip it lies on.
    VTDrawHScrollBar(R, true);
    VTDrawVScrollBar(R, true);
    VTDrawGrowBox(int16_t(R.right - 11), int16_t(R.bottom - 11), true);
    VTDrawMenuStrip(package, R, true, nullptr);
    VTDrawPreviewButton(int16_t(R.right - 12), int16_t(R.top + 4), false, 0);
    VTDrawToolBar({int16_t(R.top + kVTMenuStripHeight), R.left, int16_t(R.top + kVTMenuStripHeight + 31), R.right},
                  package, nullptr, false);
    VTFore(kVTBlack);
    const Rect r = VTQDRect(R);
    OutlineRect(&r);
    SetPenSize(2, 2);
    OutlineRect(&whole);
    ResetPen();
  }
  if (package) VTPopResourceFile(package);
}
