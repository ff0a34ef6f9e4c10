// The progress window: layout from the texts and settings, drawing, the
// fill as values arrive, the stripes of an unknown total, the remaining
// time, and the Stop button, Escape and Command-period.
#include <cstdio>
#include <iterator>
#include <cstring>

#include "framework/framework.h"
#include "platform/mem/handles.h"
#include "platform/qd/color_icons.h"
#include "platform/qd/palette_colors.h"
#include "platform/qd/port.h"
#include "platform/rsrc/resources.h"
#include "platform/qd/polygons.h"
#include "platform/qd/region_recording.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/display_devices.h"
#include "platform/tbx/screen_port.h"
#include "platform/tbx/window_tracking.h"
#include "platform/tbx/events.h"
#include "platform/time/clock.h"
#include "plugins/kelvo/kelvo.h"

namespace kelvo {
namespace {

// Lays out, draws and runs the progress window of a record. kelvo_init gathers texts and settings
// and makes the window on its first call; kelvo_update redraws it, and kelvo_idle turns a value
// and a total into a new fill edge. The fill lies between fixedSide and movingSide, horizontally
// for a bar and vertically for type 2, the page, so any redraw can be made from those two numbers.
// kelvo_handle_event turns clicks and keys into the record's cancelled flag, which the callers
// report. Drawing needs the window's port, set and restored by InWindow.
constexpr uint8_t kReturn = 13;
// Sizes the line arrays and caps both Lines and countLines, so measuring and drawing agree.
constexpr int16_t kMaxLines = 6;
constexpr int16_t kMainFont = 0, kMainSize = 12;
constexpr int16_t kSmallFont = 1, kSmallSize = 9;
// The smallest gap kept between the window and the edges of the screen.
constexpr int16_t kBorder = 11;
constexpr int16_t kWindowDefinition = 4;
constexpr int16_t kEscapeKey = 53;
constexpr int16_t kPeriodKey = 47;
// More than ten ticks, a sixth of a second, must pass between two stripe steps.
constexpr uint32_t kStripeTicks = 10;
constexpr uint32_t kTimeTextSeconds = 10;

const RGBColor kBlack = {0, 0, 0};
const RGBColor kWhite = {0xFFFF, 0xFFFF, 0xFFFF};

// `fill` paints the finished part and `empty` the rest.
struct ColorPair {
  RGBColor fill, empty;
};

// Any number outside 2 to 8, including the -1 of an unreadable variable, gets the default pair.
ColorPair ColorsOf(int16_t number) {
  switch (number) {
    case 2: return {{0x9CE7, 0x6318, 0x0000}, {0xFFFF, 0xCE73, 0x9CE7}};
    case 3: return {{0x0000, 0x318C, 0x0000}, {0x9CE7, 0xCE73, 0x9CE7}};
    case 4: return {{0x0000, 0x318C, 0x318C}, {0x9CE7, 0xFFFF, 0xFFFF}};
    case 5: return {{0x9CE7, 0x0000, 0x0000}, {0xFFFF, 0xCE73, 0xCE73}};
    case 6: return {{0x9CE7, 0x0000, 0x6318}, {0xFFFF, 0xCE73, 0xFFFF}};
    case 7: return {{0x0000, 0x318C, 0x6318}, {0x9CE7, 0xCE73, 0xFFFF}};
    case 8: return {{0x318C, 0x318C, 0x318C}, {0xDEF7, 0xDEF7, 0xDEF7}};
    default: return {{0x5294, 0x5294, 0x5294}, {0xC631, 0xCE73, 0xFFFF}};
  }
}

// Called when the window is made, so a colour number read later does not recolour an open window.
void set_colors(KSData* k) {
  const ColorPair c = ColorsOf(k->fillColor);
  k->foregroundColor = c.fill;
  k->backgroundColor = c.empty;
}

// The lengths are compared first, so the byte comparison stays inside both strings.
bool Same(ConstStringPtr a, ConstStringPtr b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }
// memmove allows both arguments to be the same string; `to` needs room for the length byte and the
// text.
void CopyString(StringPtr to, ConstStringPtr from) { std::memmove(to, from, size_t(from[0]) + 1); }
// A lone star asks for built-in behaviour: the standard title, the remaining time in the second
// text, or no button at all.
bool IsStar(ConstStringPtr s) { return s[0] == 1 && s[1] == '*'; }

uint32_t NowSeconds() {
  uint32_t s = 0;
  (void)ReadClockSeconds(&s);  // a clock that cannot be read stamps 0
  return s;
}

// Changes the current port, so the right port must be set before measuring or drawing.
void UseFont(int16_t font, int16_t size) {
  SetTextFont(font);
  SetTextSize(size);
  SetTextStyle(0);
}

// Leaves the given font selected in the current port.
int16_t LineHeight(int16_t font, int16_t size) {
  UseFont(font, size);
  FontInfo fi{};
  GetFontMetrics(&fi);
  return int16_t(fi.ascent + fi.descent + fi.leading);
}

// The lines of a text (at most six), split at returns.
int16_t Lines(ConstStringPtr text, Str255 lines[kMaxLines]) {
  // An empty text gives one empty line, and a return at the end adds an empty last line, the same
  // count as countLines makes.
  int16_t n = 0;
  int32_t at = 1;
  while (n < kMaxLines) {
    int32_t end = at;
    while (end <= text[0] && text[end] != kReturn) ++end;
    lines[n][0] = uint8_t(end - at);
    std::memcpy(lines[n] + 1, text + at, size_t(end - at));
    ++n;
    if (end > text[0]) break;
    at = end + 1;
  }
  return n;
}

// The standard 16 colours of a 4-bit image.
constexpr RGBColor kSixteenColours[16] = {
    {0xFFFF, 0xFFFF, 0xFFFF}, {0xFC00, 0xF37D, 0x052F}, {0xFFFF, 0x648A, 0x028C}, {0xDD6B, 0x08C2, 0x06A2},
    {0xF2D7, 0x0856, 0x84EC}, {0x46E3, 0x0000, 0xA53E}, {0x0000, 0x0000, 0xD400}, {0x0241, 0xAB54, 0xEAFF},
    {0x1F21, 0xB793, 0x1431}, {0x0000, 0x64AF, 0x11B0}, {0x5600, 0x2C9D, 0x0524}, {0x90D7, 0x7160, 0x3A34},
    {0xC000, 0xC000, 0xC000}, {0x8000, 0x8000, 0x8000}, {0x4000, 0x4000, 0x4000}, {0x0000, 0x0000, 0x0000}};

// The icon family's best image, top-left in the rectangle: with colour
// drawing its 'icl8' (the system's 256 colours), else its 'icl4', else the
// one-bit image of its 'ICN#' (32 by 32: the image rows, then the mask
// rows), whose mask cuts every image (none: the whole square). Nothing when
// the family has no image.
void DrawIconFamily(int16_t id, const Rect& rect) {
  constexpr int32_t kSide = 32, kPixels = kSide * kSide, kRowBytes = 4, kImageBytes = kSide * kRowBytes;
  ColorIconRecord icon;
  icon.width = icon.height = kSide;
  // Without an 'ICN#' mask all pixels count as part of the icon.
  icon.mask.assign(kPixels, 1);
  Handle bw = FetchResource(FourCC("ICN#"), id);
  // Both halves must be there, 128 bytes of image and 128 of mask, or the resource is not used.
  const bool hasBw = bw != nullptr && HandleByteSize(bw) >= 2 * kImageBytes;
  if (hasBw) {
    const uint8_t* bits = reinterpret_cast<const uint8_t*>(*bw);
    icon.oneBit.resize(kPixels);
    for (int32_t i = 0; i < kPixels; ++i) {
      // The highest bit of a byte is its leftmost pixel. Pixel 37 is row 1, column 5, so byte 4,
      // bit 2.
      const int32_t byte = (i / kSide) * kRowBytes + (i % kSide) / 8, bit = 7 - (i % 8);
      icon.oneBit[size_t(i)] = (bits[byte] >> bit) & 1;
      icon.mask[size_t(i)] = (bits[kImageBytes + byte] >> bit) & 1;
    }
  }
  Handle colour = nullptr;
  int32_t depth = 0;
  if (Package()->hasColorQD) {
    Handle eight = FetchResource(FourCC("icl8"), id);
    Handle four = FetchResource(FourCC("icl4"), id);
    // The size tests keep the loops below inside the data: 1024 bytes for 8-bit images, 512 for
    // 4-bit ones.
    if (eight != nullptr && HandleByteSize(eight) >= kPixels) {
      colour = eight;
      depth = 8;
    } else if (four != nullptr && HandleByteSize(four) >= kPixels / 2) {
      colour = four;
      depth = 4;
    }
  }
  if (colour == nullptr && !hasBw) return;
  EraseRectArea(&rect);
  if (colour == nullptr) {
    SetForeRGB(&kBlack);
    PlotIconBits(&rect, &icon, false);
    return;
  }
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*colour);
  icon.values.resize(kPixels);
  // In a 4-bit image the high half of a byte is the left pixel: 0xC3 gives 12, then 3.
  for (int32_t i = 0; i < kPixels; ++i)
    icon.values[size_t(i)] = depth == 8 ? bytes[i] : uint8_t((bytes[i / 2] >> (i % 2 ? 0 : 4)) & 0x0F);
  if (depth == 8) {
    icon.colours.resize(256);
    for (int16_t c = 0; c < 256; ++c) LayerPaletteColor(c, &icon.colours[size_t(c)]);
  } else {
    icon.colours.assign(std::begin(kSixteenColours), std::end(kSixteenColours));
  }
  PlotColorIcon(&rect, &icon);
}

bool HasWindow(const KSData* k) { return k != nullptr && k->theWindow != nullptr; }

// Without colour the finished part is painted black and the background erased. For type 2 the
// rectangle is first cut to the page outline, so the fill follows the folded corner.
void FillArea(KSData* k, const Rect& r, const RGBColor& color, bool background) {
  Package()->hasColorQD ? SetForeRGB(&color) : SetForeRGB(&kBlack);
  if (k->kelvoType == 2 && k->frameRgn) {
    // rectRgn and tempRgn are scratch regions kept in the record, which spares making new ones on
    // each fill.
    SetRectRegion(k->rectRgn, &r);
    SectRegion(k->rectRgn, k->frameRgn, k->tempRgn);
    if (background && !Package()->hasColorQD) EraseRegionArea(k->tempRgn);
    else PaintRegionArea(k->tempRgn);
  } else if (background && !Package()->hasColorQD) {
    EraseRectArea(&r);
  } else {
    PaintRectArea(&r);
  }
  // Black is put back because texts and frames drawn afterwards use the current colour.
  SetForeRGB(&kBlack);
}

// The part beyond `side`: below it for a page, to its right for a bar.
Rect EmptyPart(const KSData* k, int16_t side) {
  Rect r = k->barRect;
  if (k->kelvoType == 2) r.top = side;
  else r.left = side;
  return r;
}

// The counterpart of EmptyPart; for the same `side` the two cover the bar without overlap.
Rect FilledPart(const KSData* k, int16_t side) {
  Rect r = k->barRect;
  if (k->kelvoType == 2) r.bottom = side;
  else r.right = side;
  return r;
}

void draw_text2(KSData* k) {
  // A star is still waiting for its first time text and must not be shown as such.
  if (k->theText2[0] == 0 || IsStar(k->theText2)) return;
  RgnHandle saved = NewRegion();
  GetClipRegion(saved);
  RgnHandle clip = NewRegion();
  SetRectRegion(clip, &k->text2Rect);
  // The text area reaches to the window's right edge and can run under the button. Cutting the
  // button out of the clip keeps the erase from wiping it.
  if (k->theButton) {
    RgnHandle button = NewRegion();
    SetRectRegion(button, &k->theButton->rect);
    DiffRegion(clip, button, clip);
    FreeRegion(button);
  }
  SetClipRegion(clip);
  EraseRectArea(&k->text2Rect);
  SetForeRGB(&kBlack);
  UseFont(kSmallFont, kSmallSize);
  FontInfo fi{};
  GetFontMetrics(&fi);
  // Text is drawn from its baseline, so the ascent is added to the top.
  MovePenTo(k->text2Rect.left, int16_t(k->text2Rect.top + fi.ascent));
  DrawTextRun(k->theText2 + 1, 0, k->theText2[0]);
  SetClipRegion(saved);
  FreeRegion(clip);
  FreeRegion(saved);
}

void draw_barber_stripes(KSData* k, const Rect& area) {
  RgnHandle saved = NewRegion();
  GetClipRegion(saved);
  RgnHandle clip = NewRegion();
  SetRectRegion(clip, &k->barRect);
  // Stripes start and end outside the bar; the clip cuts them to it and still respects the clip
  // already set.
  SectRegion(clip, saved, clip);
  SetClipRegion(clip);
  const RGBColor fill = Package()->hasColorQD ? k->foregroundColor : kWhite;
  const RGBColor empty = Package()->hasColorQD ? k->backgroundColor : kBlack;
  const int16_t width = int16_t(area.right - area.left);
  // One round draws a fill stripe and an empty stripe, each 8 wide, so the pattern repeats every
  // 16 pixels. A width of 100 gives offsets 1, 17 and on to 81.
  for (int16_t offset = 1; offset <= width - 8; offset = int16_t(offset + 16)) {
    for (int pass = 0; pass < 2; ++pass) {
      const int16_t left = int16_t(area.left + offset + 8 * pass);
      // Each stripe leans 9 pixels to the right over the 9 rows of the bar.
      const Point corners[4] = {{area.top, left}, {area.top, int16_t(left + 8)}, {int16_t(area.top + 9), int16_t(left + 17)},
                                {int16_t(area.top + 9), int16_t(left + 9)}};
      PolyHandle poly = MakePolygon(corners, 4);
      SetForeRGB(pass == 0 ? &fill : &empty);
      PaintPolygonArea(poly);
      DisposePolygon(poly);
    }
  }
  SetForeRGB(&kBlack);
  SetClipRegion(saved);
  FreeRegion(clip);
  FreeRegion(saved);
}

void StripeStep(KSData* k) {
  Rect area = k->barRect;
  // As the offset falls from 16 to 14 the left edge goes from 24 to 22 pixels outside the bar, so
  // the pattern moves right by 2.
  area.left = int16_t(area.left - (k->barberOffset + 8));
  area.right = int16_t(area.right + k->barberOffset);
  draw_barber_stripes(k, area);
  k->barberOffset = int16_t(k->barberOffset - 2);
  // After offset 2 comes 16 again. The jump equals one full pattern, so the movement looks
  // unbroken.
  if (k->barberOffset < 1) k->barberOffset = 16;
  k->savedTicks = CurrentTicks();
}

// Runs `body` with the window as the port, the previous port put back.
template <typename F>
void InWindow(KSData* k, F body) {
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&k->theWindow->port);
  body();
  SetCurrentPort(saved);
}

}  // namespace

int16_t countLines(ConstStringPtr text) {
  int16_t n = 1;
  for (int32_t i = 1; i <= text[0]; ++i)
    if (text[i] == kReturn) ++n;
  return n > kMaxLines ? kMaxLines : n;
}

// Measures in the current port and leaves the given font selected there.
int16_t getTextWidth(ConstStringPtr text, int16_t font, int16_t size) {
  UseFont(font, size);
  Str255 lines[kMaxLines];
  const int16_t n = Lines(text, lines);
  int16_t widest = 0;
  for (int16_t i = 0; i < n; ++i) {
    const int16_t w = MeasureTextRun(lines[i] + 1, 0, lines[i][0]);
    if (w > widest) widest = w;
  }
  return widest;
}

// Allows 2 pixels more per line than the font's own height.
int16_t getTextHeight(ConstStringPtr text, int16_t font, int16_t size) {
  return int16_t(countLines(text) * (LineHeight(font, size) + 2));
}

// A text 290 wide with margin 20 and an icon gives 352; results are held between 300 and 400.
int16_t getWindowWidth(int16_t textWidth, int16_t margin, int16_t icon) {
  int32_t w = int32_t(textWidth) + margin + (icon ? 42 : 1);
  return int16_t(w < 300 ? 300 : (w > 400 ? 400 : w));
}

// Adds 38 pixels for the bar and button below the text, then holds the result between 20 and 200.
int16_t getWindowHeight(int16_t textHeight) {
  int32_t h = int32_t(textHeight) + 38;
  return int16_t(h < 20 ? 20 : (h > 200 ? 200 : h));
}

int16_t getButtonWidth(ConstStringPtr title) {
  UseFont(kMainFont, kMainSize);
  int32_t w = MeasureTextRun(title + 1, 0, title[0]) + 19;
  return int16_t(w < 60 ? 60 : (w > 200 ? 200 : w));
}

// Width 300, height 74 and a button of 60 give left 10, top 55, right 217 and bottom 64. Without a
// button the right side is 289.
Rect set_bar_rect(int16_t width, int16_t height, int16_t buttonWidth) {
  Rect r;
  r.left = 10;
  r.top = int16_t(height - 19);
  r.bottom = int16_t(r.top + 9);
  r.right = buttonWidth ? int16_t(width - buttonWidth - 23) : int16_t(width - 11);
  return r;
}

// Shortens the line in place until it fits with three dots. Its buffer must have room for the
// dots.
void truncateString(StringPtr line, int16_t width, int16_t font, int16_t size) {
  UseFont(font, size);
  if (MeasureTextRun(line + 1, 0, line[0]) <= width - 1) return;
  const int16_t dots = MeasureTextRun("...", 0, 3);
  while (line[0] > 0 && MeasureTextRun(line + 1, 0, line[0]) > width - dots - 4) --line[0];
  // Leaves room for the dots within the 255 characters a length byte can count.
  if (line[0] > 252) line[0] = 252;
  std::memcpy(line + 1 + line[0], "...", 3);
  line[0] = uint8_t(line[0] + 3);
}

// Replaces ^0 to ^3 by the given strings: "Page ^0" with "2" gives "Page 2". Other carets stay as
// text, a null string inserts nothing, and the result is cut at 255.
void parse_dialog_string(StringPtr out, ConstStringPtr tmpl, ConstStringPtr s0, ConstStringPtr s1,
                         ConstStringPtr s2, ConstStringPtr s3) {
  ConstStringPtr parts[4] = {s0, s1, s2, s3};
  // Built apart from `out`, which may therefore be the same memory as the template or one of the
  // parts.
  uint8_t result[256];
  int32_t n = 0;
  for (int32_t i = 1; i <= tmpl[0]; ++i) {
    if (tmpl[i] == '^' && i < tmpl[0] && tmpl[i + 1] >= '0' && tmpl[i + 1] <= '3') {
      ConstStringPtr p = parts[tmpl[i + 1] - '0'];
      for (int32_t j = 1; p && j <= p[0] && n < 255; ++j) result[1 + n++] = p[j];
      ++i;
    } else if (n < 255) {
      result[1 + n++] = tmpl[i];
    }
  }
  result[0] = uint8_t(n);
  std::memcpy(out, result, size_t(n) + 1);
}

// Leaves position, calling process and kelvoCode alone; callers set their type and canGetVars
// afterwards.
void InitDefaultValues(Handle record) {
  KSData* k = Record(record);
  PkgData* p = Package();
  if (k == nullptr || p == nullptr) return;
  k->kelvoType = 0;
  k->theWindow = nullptr;
  k->noStop = 0;
  k->cancelled = 0;
  k->crntPage = 0;
  k->barberOffset = 16;
  k->savedTicks = 0;
  k->canGetVars = p->inDesign ? 0 : 1;
  k->theTitle[0] = 0;
  k->theText1[0] = 0;
  std::memcpy(k->buttonString, "\x04Stop", 5);
  k->iconNum = k->oldIconNum = 0;
  k->fillColor = p->fillColor;
  k->showTime = 0;
  k->startTime = 0;
}

// Serves a new window and later calls for an open one. Settings and texts are read on both paths;
// layout, position and the button are settled just once, when the window is made.
void kelvo_init(Handle record, ConstStringPtr text1, ConstStringPtr text2, int16_t action) {
  PkgData* p = Package();
  KSData* k = Record(record);
  if (p == nullptr || k == nullptr) return;
  GrafPtr savedPort = CurrentPort();
  // Texts are measured in the screen's port until the window has its own.
  SetCurrentPort(k->theWindow ? &k->theWindow->port : GetScreenPort());
  // 1 to 10: settings from the variables.
  if (k->canGetVars) {
    k->fillColor = int16_t(GetQZLong(p->varColor));
    // Remembered for windows that may not read variables, which take the colour last used.
    p->lastColorUsed = k->fillColor;
  } else {
    k->fillColor = p->lastColorUsed;
  }
  const int16_t cancelVar = k->canGetVars ? GetQZshort(p->varCancel) : 0;
  // Stopping is off when the variable is 1 or for action 0. An unreadable variable gives -1 and
  // leaves stopping on.
  k->noStop = (cancelVar == 1 || action == 0) ? 1 : 0;
  if (k->kelvoType == 1) {
    k->iconNum = k->canGetVars ? GetQZshort(p->varIcon) : 0;
    // The -1 of an unreadable variable means no icon.
    if (k->iconNum == -1) k->iconNum = 0;
  }
  if (k->canGetVars) {
    Str255 button;
    GetQZStr(p->varButton, button);
    // An empty variable keeps the title already in the record, at first "Stop".
    if (button[0] != 0) CopyString(k->buttonString, button);
    GetQZStr(p->varTitle, k->theTitle);
  }
  if (IsStar(k->theTitle)) {
    // The titles are stored from index 1, so action 0 takes entry 1 and action 14 the last one,
    // 15.
    if (k->kelvoCode == 1 && action >= 0 && action < 15) CopyString(k->theTitle, p->processTitles[action + 1]);
    else if (k->kelvoType == 2) CopyString(k->theTitle, p->printTitleString);
    // A star no rule has replaced must not appear as the window's title.
    if (IsStar(k->theTitle)) k->theTitle[0] = 0;
  }
  if (p->inDesign) CopyString(k->theTitle, p->printTitleString);
  if (k->theText2[0] != 0 || k->theWindow == nullptr) {
    if (k->canGetVars) GetQZStr(p->varText2, k->theText2);
  }
  // Hook windows prefer the variable and fall back on the event's text; a command's own text wins
  // over whatever was there.
  if (action != kActionCommand) {
    if (k->canGetVars) GetQZStr(p->varText1, k->theText1);
    if (k->theText1[0] == 0) CopyString(k->theText1, text1);
    if (k->theText2[0] == 0) {
      CopyString(k->theText2, text2);
      if (k->theWindow) InWindow(k, [&] { InvalRect(&k->text2Rect); });
    }
  } else if (!Same(k->theText1, text1)) {
    CopyString(k->theText1, text1);
  }
  if (k->theText1[0] == 255) k->theText1[0] = 254;
  if (k->theText2[0] == 255) k->theText2[0] = 254;
  // Starts the clock once. Later calls keep the start time, even though the star has since been
  // replaced by a time text.
  if (!k->showTime && IsStar(k->theText2)) {
    k->showTime = 1;
    k->startTime = NowSeconds();
    // Zero makes the wait look long over, so the first time text comes with the first movement of
    // the fill.
    k->lastTimeUpdate = 0;
  }
  if (k->theWindow == nullptr) {
    // 12 to 20: a new window.
    if (k->canGetVars) WriteQZBool(p->varAbort, false);
    // Padding a page text to four lines affects just the measured height; the stored text is not
    // changed.
    Str255 padded;
    CopyString(padded, k->theText1);
    const bool page = k->kelvoType == 2;
    while (page && countLines(padded) < 4 && padded[0] < 255) padded[++padded[0]] = kReturn;
    const int16_t w = getTextWidth(padded, kMainFont, kMainSize);
    const int16_t h = getTextHeight(padded, kMainFont, kMainSize);
    int16_t W = getWindowWidth(w, page ? 102 : 20, k->iconNum);
    int16_t H = getWindowHeight(h);
    // The page picture reaches down to 97, so its window needs at least this height.
    if (page && H < 104) H = 104;
    k->text1Rect = Rect{7, int16_t(page ? 92 : 9), int16_t(h + 7), W};
    const int16_t f = LineHeight(kSmallFont, kSmallSize);
    if (k->iconNum) {
      // Moves the text clear of the icon, which occupies 9 to 41 on both axes.
      k->text1Rect.left = int16_t(k->text1Rect.left + 41);
      if (H < 71) H = 71;
    }
    // The second text takes 8 more pixels at the bottom; the button and bar are moved up by the
    // same amount further down.
    if (k->theText2[0] != 0) H = int16_t(H + 8);
    k->text2Rect = Rect{int16_t(H - 2 - f + 1), int16_t(page ? 92 : 9), int16_t(H - 2 + 1), W};
    // 16: position.
    Rect bounds;
    bool placed = false;
    if (k->canGetVars) {
      const int16_t center = GetQZshort(p->varCenterProcess);
      WindowPtr other = center > 0 ? GetProcessWindow(center, false) : nullptr;
      if (other != nullptr) {
        Rect o;
        RegionBounds(other->contRgn, &o);
        const int16_t left = int16_t((o.left + o.right) / 2 - W / 2);
        // A third of the spare height goes above: over a window 400 high, one of 100 starts 100
        // below its top. A window without spare height starts level with it.
        const int16_t free = int16_t((o.bottom - o.top) - H);
        const int16_t top = int16_t(o.top + (free > 0 ? free / 3 : 0));
        bounds = Rect{top, left, int16_t(top + H), int16_t(left + W)};
        placed = true;
      }
    }
    if (!placed) bounds = Rect{k->top, int16_t(k->center - W / 2), int16_t(k->top + H), int16_t(k->center - W / 2 + W)};
    if (action == 0 || action == 1) {
      bounds.bottom = int16_t(bounds.bottom + 9);
      bounds.left = int16_t(bounds.left - 15);
      bounds.right = int16_t(bounds.right + 15);
      // The button and bar are placed from W, so it must grow with the bounds. H stays, and the 9
      // added pixels lie below the content.
      W = int16_t(W + 30);
    }
    // 17: inside the desktop with a margin.
    if (GDevice* screen = MainDisplayDevice()) {
      const Rect desk = screen->pixels.bounds;
      auto shift = [&](int16_t dv, int16_t dh) {
        bounds.top = int16_t(bounds.top + dv), bounds.bottom = int16_t(bounds.bottom + dv);
        bounds.left = int16_t(bounds.left + dh), bounds.right = int16_t(bounds.right + dh);
      };
      // The checks run in order, so for a window too large for the screen the bottom and right
      // edges win over the top and left.
      if (bounds.top < desk.top + kBorder + kMenuBarHeight) shift(int16_t(desk.top + kBorder + kMenuBarHeight - bounds.top), 0);
      if (bounds.bottom > desk.bottom - kBorder) shift(int16_t(desk.bottom - kBorder - bounds.bottom), 0);
      if (bounds.left < desk.left + kBorder) shift(0, int16_t(desk.left + kBorder - bounds.left));
      if (bounds.right > desk.right - kBorder) shift(0, int16_t(desk.right - kBorder - bounds.right));
    }
    // 18: in front of the calling process's front-most window.
    const int16_t self = GetCurrentProcessID();
    WindowPtr own = GetProcessWindow(self, true);
    // Minus one asks for the front-most place and stays when the process has no window or its
    // window is already first.
    WindowPtr behind = reinterpret_cast<WindowPtr>(intptr_t(-1));
    if (own != nullptr && own != FirstWindowRecord()) {
      // Finds the window directly before the process's own; opening behind that one puts the new
      // window just in front of `own`.
      for (WindowPtr w2 = FirstWindowRecord(); w2 != nullptr; w2 = w2->nextWindow)
        if (w2->nextWindow == own) behind = w2;
    }
    EntryParamBlock raise{};
    // The flag makes the next window float; without it the window opens
    // as an ordinary one.
    (void)CallHost(EX_HOST_FLAG_RAISE, &raise);
    k->theWindow = NewWindowRecord(nullptr, &bounds, k->theTitle, true, kWindowDefinition, behind, false, 0);
    if (k->theWindow == nullptr) {
      SetCurrentPort(savedPort);
      return;
    }
    k->callingProcess = self;
    // A process started now keeps the port current at its start: never the
    // window's, which goes away with the window.
    SetCurrentPort(savedPort);
    start_external_process_ppc();
    // Starting the process goes through the host, so the record is followed again before use.
    k = Record(record);
    SetCurrentPort(&k->theWindow->port);
    set_colors(k);
    // 19: the button.
    int16_t b = 0;
    k->theButton = nullptr;
    if (!IsStar(k->buttonString)) {
      // Without a button b stays 0, and the bar then takes the full width.
      b = getButtonWidth(k->buttonString);
      // Width 300, height 74 and b 60 place the button at 230 to 290 across and 49 to 69 down, 13
      // pixels right of the bar's end at 217.
      Rect br{int16_t(H - 25), int16_t(W - 10 - b), int16_t(H - 5), int16_t(W - 10)};
      if (k->theText2[0] != 0) br.top = int16_t(br.top - 8), br.bottom = int16_t(br.bottom - 8);
      k->theButton = NewControlRecord(k->theWindow, &br, k->buttonString, true, 0, 0, 1, kPushButtonDefinition, 0);
    }
    // 20: the fill area.
    if (!page) {
      k->barRect = set_bar_rect(W, H, b);
      if (k->theText2[0] != 0) k->barRect.top = int16_t(k->barRect.top - 8), k->barRect.bottom = int16_t(k->barRect.bottom - 8);
      // The fill grows from this side; barLength is the distance it can travel.
      k->fixedSide = k->barRect.left;
      k->barLength = int16_t(k->barRect.right - k->barRect.left);
    } else {
      // The page outline, as (horizontal, vertical) pairs.
      const int16_t hv[6][2] = {{11, 8}, {11, 97}, {80, 97}, {80, 28}, {60, 28}, {60, 8}};
      Point corners[6];
      // The table lists horizontal first, while a Point takes vertical first.
      for (int i = 0; i < 6; ++i) corners[i] = Point{hv[i][1], hv[i][0]};
      PolyHandle poly = MakePolygon(corners, 6);
      k->frameRgn = NewRegion();
      // Painting between these two calls is gathered into frameRgn instead of appearing on the
      // screen.
      OpenRegionRecording();
      PaintPolygonArea(poly);
      CloseRegionRecording(k->frameRgn);
      DisposePolygon(poly);
      // The box around the page outline; FillArea cuts it to the true shape.
      k->barRect = Rect{7, 10, 97, 80};
      k->tempRgn = NewRegion();
      k->rectRgn = NewRegion();
      k->fixedSide = k->barRect.top;
      k->barLength = int16_t(k->barRect.bottom - k->barRect.top);
    }
    k->fillRect = k->barRect;
    if (page) k->fillRect.bottom = k->fillRect.top;
    else k->fillRect.right = k->fillRect.left;
    // Both sides equal means nothing is filled yet.
    k->movingSide = k->fixedSide;
  }
  // 21: the lines cut to the text area.
  Str255 lines[kMaxLines];
  const int16_t n = Lines(k->theText1, lines);
  uint8_t joined[256];
  int32_t len = 0;
  for (int16_t i = 0; i < n; ++i) {
    // A line too wide for the text area ends in dots, so the stored text may be shorter than the
    // one given.
    truncateString(lines[i], int16_t(k->text1Rect.right - k->text1Rect.left), kMainFont, kMainSize);
    // Characters stop at 254 so that one more byte is left for a closing return, 255 in all.
    for (int32_t j = 1; j <= lines[i][0] && len < 254; ++j) joined[1 + len++] = lines[i][j];
    // The last line gets a return as well, so Lines later finds an extra empty line, which
    // kelvo_update skips.
    if (len < 255) joined[1 + len++] = kReturn;
  }
  joined[0] = uint8_t(len);
  std::memcpy(k->theText1, joined, size_t(len) + 1);
  // 22: the title.
  Str255 current;
  GetWindowTitle(k->theWindow, current);
  // Setting the title just on a change avoids needless redrawing of the title bar.
  if (!Same(current, k->theTitle)) SetWindowTitle(k->theWindow, k->theTitle);
  SetCurrentPort(savedPort);
}

// Redraws everything from the record alone, so it can be called at any time and does nothing
// without a window.
void kelvo_update(Handle record) {
  KSData* k = Record(record);
  if (!HasWindow(k)) return;
  InWindow(k, [&] {
    BeginWindowUpdate(k->theWindow);
    ResetPen();
    SetForeRGB(&kBlack);
    UseFont(kMainFont, kMainSize);
    FontInfo fi{};
    GetFontMetrics(&fi);
    EraseRectArea(&k->text1Rect);
    Str255 lines[kMaxLines];
    const int16_t n = Lines(k->theText1, lines);
    const int16_t step = int16_t(fi.ascent + fi.descent + fi.leading);
    for (int16_t i = 0; i < n; ++i) {
      if (lines[i][0] == 0) continue;
      // The baseline of line i lies i full line heights below the first one.
      MovePenTo(k->text1Rect.left, int16_t(k->text1Rect.top + fi.ascent + i * step));
      DrawTextRun(lines[i] + 1, 0, lines[i][0]);
    }
    draw_text2(k);
    if (k->theButton) {
      Str255 title;
      GetControlTitleText(k->theButton, title);
      if (!Same(title, k->buttonString)) SetControlTitleText(k->theButton, k->buttonString);
      // With stopping off the button is shown inactive.
      HiliteControlRecord(k->theButton, k->noStop ? kControlInactive : 0);
      DrawControlRecord(k->theButton);
    }
    if (k->iconNum) {
      const Rect iconRect{9, 9, 41, 41};
      if (k->iconNum != k->oldIconNum) InvalRect(&iconRect);
      DrawIconFamily(k->iconNum, iconRect);
    }
    k->oldIconNum = k->iconNum;
    // Repaints both parts from movingSide, so kelvo_idle need not have run before.
    FillArea(k, EmptyPart(k, k->movingSide), k->backgroundColor, true);
    if (k->movingSide != k->fixedSide) FillArea(k, FilledPart(k, k->movingSide), k->foregroundColor, false);
    if (k->kelvoType == 2) {
      // The page outline and its fold, as (horizontal, vertical) pairs.
      const int16_t hv[7][2] = {{10, 7}, {10, 97}, {80, 97}, {80, 27}, {60, 27}, {60, 7}, {10, 7}};
      MovePenTo(hv[0][0], hv[0][1]);
      for (int i = 1; i < 7; ++i) DrawLineTo(hv[i][0], hv[i][1]);
      // The slanted line from (60, 7) to (80, 27) is the page's folded corner.
      MovePenTo(60, 7);
      DrawLineTo(80, 27);
    } else {
      // The frame lies one pixel outside the bar, where painting the fill does not touch it.
      Rect frame = k->barRect;
      frame.top = int16_t(frame.top - 1), frame.left = int16_t(frame.left - 1);
      frame.bottom = int16_t(frame.bottom + 1), frame.right = int16_t(frame.right + 1);
      OutlineRect(&frame);
    }
    if (Package()->hasColorQD) SetForeRGB(&k->foregroundColor);
    EndWindowUpdate(k->theWindow);
  });
}

void kelvo_idle(Handle record, int32_t value, int32_t total) {
  KSData* k = Record(record);
  if (!HasWindow(k)) return;
  GiveTimeToSystem();
  kelvo_update(record);
  // Followed again because the calls above give other code time, and the window may have gone
  // meanwhile.
  k = Record(record);
  if (!HasWindow(k)) return;
  // Minus one in either place means the amount is unknown: a bar moves its stripes instead of a
  // fill, and a page stays as it is.
  if (value == -1 || total == -1) {
    if (k->kelvoType == 1 && CurrentTicks() - k->savedTicks > kStripeTicks) InWindow(k, [&] { StripeStep(k); });
    return;
  }
  // With nothing to divide by, the call has served just to give time and redraw.
  if (total == 0) return;
  if (total > 100000) {
    value /= 1000;
    total /= 1000;
  }
  if (total == 0) return;
  // Counted in thousandths with 64-bit room: 30 of 120 gives 250, and on a bar 207 long from side
  // 10 the edge lands at 51 + 10 = 61.
  const int64_t perMille = int64_t(value) * 1000 / total;
  int64_t side = perMille * k->barLength / 1000 + k->fixedSide;
  // A value above the total or below zero stops at the ends of the bar.
  if (side > k->barLength + k->fixedSide) side = k->barLength + k->fixedSide;
  if (side < k->fixedSide) side = k->fixedSide;
  // Steps too small to move the edge by a pixel draw nothing more, and the time text waits for a
  // movement too.
  if (side != k->movingSide) {
    k->movingSide = int16_t(side);
    InWindow(k, [&] {
      if (k->movingSide != k->fixedSide) FillArea(k, FilledPart(k, k->movingSide), k->foregroundColor, false);
      FillArea(k, EmptyPart(k, k->movingSide), k->backgroundColor, true);
    });
    const uint32_t now = NowSeconds();
    // The text changes at most once in more than ten seconds, which keeps it from flickering.
    if (k->showTime && now - k->lastTimeUpdate > kTimeTextSeconds) {
      k->lastTimeUpdate = now;
      get_time_string(k->theText2, k->startTime, double(value) / double(total));
      InWindow(k, [&] { draw_text2(k); });
    }
  }
  for (int i = 0; i < 3; ++i) GiveTimeToSystem();
}

// The background process's way to move the stripes while the caller is silent. It shares
// savedTicks with kelvo_idle, so together they keep the same pace.
void update_barber_poles(Handle record) {
  KSData* k = Record(record);
  if (!HasWindow(k) || k->kelvoType != 1 || k->theTotal != kUnknownTotal) return;
  if (CurrentTicks() - k->savedTicks <= kStripeTicks) return;
  InWindow(k, [&] { StripeStep(k); });
}

// Assumes steady progress. After 60 seconds at 0.25 the estimate is 240 in all, so 180 are left
// and the text says 3 minutes.
void get_time_string(StringPtr text, uint32_t startSeconds, double fraction) {
  PkgData* p = Package();
  text[0] = 0;
  const uint32_t elapsed = NowSeconds() - startSeconds;
  // Early figures swing too much, so nothing is shown until a tenth is done or more than 15
  // seconds have passed.
  if (fraction <= 0.1 && elapsed <= 15) return;
  // Guards the division below.
  if (fraction <= 0) return;
  const uint32_t estimate = uint32_t(double(elapsed) * (1.0 / fraction));
  const int64_t left = int64_t(estimate) - int64_t(elapsed);
  // Up to 44 seconds count as less than a minute, 45 to 75 as one, and 76 already gives two.
  const int64_t minutes = left <= 44 ? 0 : (left + 44) / 60;
  if (minutes == 0) CopyString(text, p->timeLessThanString);
  else if (minutes == 1) CopyString(text, p->timeMinuteString);
  else {
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(minutes));
    uint8_t number[32];
    number[0] = uint8_t(n);
    std::memcpy(number + 1, digits, size_t(n));
    parse_dialog_string(text, p->timeMinutesString, number, nullptr, nullptr, nullptr);
  }
}

void kelvo_check_event(Handle record) {
  KSData* k = Record(record);
  if (k == nullptr) return;
  int16_t key = 0;
  // A record already cancelled needs no key, but still goes on so that its process is resumed.
  if (!k->cancelled) {
    KeyMap keys{};
    ReadKeyboardState(keys);
    // The map holds one bit per key: code 53 is bit 5 of byte 6.
    bool onlyEscape = (keys[kEscapeKey / 8] >> (kEscapeKey % 8)) & 1;
    // Any other key with a code from 32 to 63 spoils the Escape, including Command at 55.
    for (int code = 32; code <= 63 && onlyEscape; ++code)
      if (code != kEscapeKey && ((keys[code / 8] >> (code % 8)) & 1)) onlyEscape = false;
    if (onlyEscape) key = kEscapeKey;
  }
  // Called without a key too, since the mouse button is looked at there.
  kelvo_handle_event(record, key, 0);
}

void kelvo_handle_event(Handle record, int16_t keyCode, uint16_t modifiers) {
  KSData* k = Record(record);
  // An inactive window ignores clicks and keys.
  if (!HasWindow(k) || !k->theWindow->hilited) return;
  if (IsButtonDown()) {
    Point where;
    GrafPtr saved = CurrentPort();
    // With no port set the mouse position comes in screen coordinates, which the part search and
    // the drag need.
    SetCurrentPort(nullptr);
    GetMousePoint(&where);
    SetCurrentPort(saved);
    WindowPtr hit = nullptr;
    const int16_t part = FindWindowPart(where, &hit);
    if (hit == k->theWindow && part == kInDrag) {
      // The title bar drags the window within the desk.
      RgnHandle desk = DesktopRegion();
      const int32_t moved = DragRegionOutline(k->theWindow->strucRgn, where, desk);
      FreeRegion(desk);
      if (moved != kDragAbandoned) {
        Rect content;
        RegionBounds(k->theWindow->contRgn, &content);
        // The distance is packed as vertical in the high half and horizontal in the low:
        // 0x00140005 means 20 down and 5 right.
        MoveWindowRecord(k->theWindow, int16_t(content.left + int16_t(moved & 0xFFFF)),
                         int16_t(content.top + int16_t(moved >> 16)), false);
      }
    } else if (hit == k->theWindow && hit == FrontWindow() && part == kInContent && k->theButton) {
      InWindow(k, [&] {
        Point local = where;
        GlobalToLocalPoint(&local);
        ControlHandle control = nullptr;
        // Cancelling needs the press to start in the Stop button and the release to end there;
        // letting go outside leaves the window running.
        if (FindControlPart(local, k->theWindow, &control) == kInButtonPart && control == k->theButton &&
            TrackControlPart(control, local, nullptr) == kInButtonPart)
          k->cancelled = 1;
      });
    }
    // The press has been dealt with, so its event must not reach another handler.
    DiscardEvents(kEveryEvent);
  }
  if (!k->noStop) {
    // An exact match is required. Callers that pass 0 as modifiers can therefore cancel by Escape
    // but not by Command-period.
    const bool command = modifiers == 0x180 || modifiers == 0x580;
    if (keyCode == kEscapeKey || (keyCode == kPeriodKey && command)) {
      if (k->theButton) {
        // Shows the button pressed for eight ticks, so a key gives the same sign as a click.
        HiliteControlRecord(k->theButton, 10);
        DelayTicks(8);
        HiliteControlRecord(k->theButton, 0);
      }
      k->cancelled = 1;
    }
  }
  // Wakes the process that owns the window, which may be waiting and has to run to notice the
  // cancel.
  if (k->cancelled) ResumeProcess(k->callingProcess);
}

// The button goes before the window that contains it. Clearing each pointer makes a second call do
// nothing, and a window pointer cleared beforehand leaves just the button and regions to free.
void DisposeWindowParts(KSData* k) {
  if (k->theButton) DisposeControlRecord(k->theButton);
  k->theButton = nullptr;
  // The port of a window that goes must not stay the current one.
  if (k->theWindow && CurrentPort() == &k->theWindow->port) SetCurrentPort(GetScreenPort());
  if (k->theWindow) DisposeWindowRecord(k->theWindow);
  k->theWindow = nullptr;
  for (RgnHandle* r : {&k->frameRgn, &k->tempRgn, &k->rectRgn}) {
    if (*r) FreeRegion(*r);
    *r = nullptr;
  }
}

}  // namespace kelvo
