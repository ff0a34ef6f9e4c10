// The looks' drawing of the framework's standard items: faces, edges, edit
// frames, list rows, labels, buttons, check boxes and radio buttons, grips,
// scroll-bar parts, split boxes, arrows, pop-up boxes and progress fills,
// each by item kind and state. Every look answers true for every kind, so
// the port's plain fallback never runs while it has a look; a kind a look
// does not know draws a white box framed in black.
//
// Colours are the look's own indexes, resolved by the port. The pictures of
// check boxes, radio buttons and arrows come from the framework's resource
// file by name, each loaded the first time an item needs it and kept by the
// look until it goes; a missing one stays cached as an empty icon.
#include <cstdint>

#include "framework/core/strings/vstring.h"
#include "framework/views/geometry/vicon.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/port/vport.h"

namespace {

// Halves round down, also below zero.
constexpr int32_t ItemHalf(int32_t value) { return value >> 1; }

// The port operations the items are described with.
struct ItemPainter {
  VPort* port;
  VLook* look;
  // Colours are the drawing look's own; an index it lacks is set through
  // the port, which stores it as the port does any colour it lacks.
  void Fill(int16_t c) const {
    const int32_t rgb = look->GetColor(c);
    if (rgb == -1) port->SetFillColor(c);
    else port->SetFillRGB(uint32_t(rgb));
  }
  void Pen(int16_t c) const {
    const int32_t rgb = look->GetColor(c);
    if (rgb == -1) port->SetPenColor(c);
    else port->SetPenRGB(uint32_t(rgb));
  }
  void Back(int16_t c) const {
    const int32_t rgb = look->GetColor(c);
    if (rgb == -1) port->SetBackColor(c);
    else port->SetBackRGB(uint32_t(rgb));
  }
  void Ink(int16_t c) const {
    const int32_t rgb = look->GetColor(c);
    if (rgb == -1) port->SetTextColor(c);
    else port->SetTextRGB(uint32_t(rgb));
  }
  void Paint(int16_t c, int32_t x, int32_t y, int32_t w, int32_t h) const {
    Fill(c);
    port->PaintRect(x, y, w, h);
  }
  void Frame(int16_t c, int32_t x, int32_t y, int32_t w, int32_t h) const {
    Pen(c);
    port->FrameRectValues(x, y, w, h);
  }
  void Box(int16_t fill, int16_t pen, int32_t x, int32_t y, int32_t w, int32_t h) const {
    Fill(fill);
    Pen(pen);
    port->FillFrameRectValues(x, y, w, h);
  }
  void Line(int16_t c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    Pen(c);
    port->DrawLine(x1, y1, x2, y2);
  }
  void Dot(int16_t c, int32_t x, int32_t y) const { Line(c, x, y, x, y); }
  // Up the left column from the bottom row, then along the top row.
  void Upper(int16_t c, int32_t x, int32_t y, int32_t w, int32_t h) const {
    Pen(c);
    port->DrawLinesBy(x, y + h - 1, 0, 1 - h, w - 1, 0);
  }
  // Along the bottom row, then up the right column.
  void Lower(int16_t c, int32_t x, int32_t y, int32_t w, int32_t h) const {
    Pen(c);
    port->DrawLinesBy(x, y + h - 1, w - 1, 0, 0, 1 - h);
  }
  void Bevel(int16_t a, int16_t b, int32_t x, int32_t y, int32_t w, int32_t h) const {
    Upper(a, x, y, w, h);
    Lower(b, x, y, w, h);
  }
  // Text in the rectangle, wrapped over several lines or on one line.
  void Text(const VString* text, int16_t c, int16_t hAlign, int16_t vAlign, int32_t x, int32_t y,
            int32_t w, int32_t h, bool oneLine = false) const {
    if (!text) return;
    Ink(c);
    // The port's text drawing only reads the string.
    port->DrawTextInRect(*const_cast<VString*>(text), hAlign, vAlign, x, y, w, h, oneLine);
  }
};

// The picture-name suffix of a state, as an index into the nine pictures of
// a control: Normal, Checked, Mixed, PushedNormal, PushedChecked,
// PushedMixed, DisabledNormal, DisabledChecked, DisabledMixed.
int32_t ItemSuffixIndex(int16_t state) {
  switch (state) {
    case 1: return 1;
    case 2: return 2;
    case -100: return 3;
    case -99: return 4;
    case -97: return 5;
    case -96: return 6;
    case -95: return 7;
    case -94: return 8;
    default: return 0;
  }
}

const char* const kWinCheckNames[9] = {
    "WinCheckNormal",         "WinCheckChecked",         "WinCheckMixed",
    "WinCheckPushedNormal",   "WinCheckPushedChecked",   "WinCheckPushedMixed",
    "WinCheckDisabledNormal", "WinCheckDisabledChecked", "WinCheckDisabledMixed"};
const char* const kWinRadioNames[9] = {
    "WinRadioNormal",         "WinRadioChecked",         "WinRadioMixed",
    "WinRadioPushedNormal",   "WinRadioPushedChecked",   "WinRadioPushedMixed",
    "WinRadioDisabledNormal", "WinRadioDisabledChecked", "WinRadioDisabledMixed"};
const char* const kCopCheckNames[9] = {
    "CopCheckNormal",         "CopCheckChecked",         "CopCheckMixed",
    "CopCheckPushedNormal",   "CopCheckPushedChecked",   "CopCheckPushedMixed",
    "CopCheckDisabledNormal", "CopCheckDisabledChecked", "CopCheckDisabledMixed"};
const char* const kCopRadioNames[9] = {
    "CopRadioNormal",         "CopRadioChecked",         "CopRadioMixed",
    "CopRadioPushedNormal",   "CopRadioPushedChecked",   "CopRadioPushedMixed",
    "CopRadioDisabledNormal", "CopRadioDisabledChecked", "CopRadioDisabledMixed"};
const char* const kMacArrowNames[4] = {"ArrowLeftMac", "ArrowRightMac", "ArrowTopMac", "ArrowBottomMac"};
const char* const kWinArrowNames[4] = {"ArrowLeft", "ArrowRight", "ArrowTop", "ArrowBottom"};

// The cached picture of a slot, loaded from the framework's resource file
// on first use. Null only when the icon object could not be made.
VIcon* ItemPicture(VIcon** slot, VPort* port, const char* name) {
  if (!*slot) *slot = new VIcon(port, nullptr, name);
  return *slot;
}

// Arrow slot of kinds 26 to 30: left, right, up, and down for 29 and 30.
int32_t ItemArrowSlot(int16_t kind) { return kind >= 29 ? 3 : kind - 26; }

void ItemBegin(VPort* port) {
  port->SetFillPattern(6);
  port->SetPenPattern(6);
  port->SetPenWidth(1.0);
  port->SetPenMode(0);
}

bool ItemRaisedButton(int16_t kind, int16_t state) {
  return state == 2 || state == 3 || state == 5 || state == -97 ||
         (kind == 9 && (state == 0 || state == -96));
}
bool ItemPressedButton(int16_t state) { return state == 1 || state == 4 || state == -100 || state == -99; }

// Kind 11 on the title rectangle; the plain look selects its font first.
void ItemButtonTitle(const ItemPainter& d, bool plain, int16_t state, const VString* text, int32_t x, int32_t y,
                     int32_t w, int32_t h) {
  if (!text) return;
  if (plain) d.port->UseSystemFont(2);
  switch (state) {
    case 1: case -100: d.Text(text, 25, 1, 1, x + 1, y + 1, w, h); break;
    case 2: d.Text(text, 29, 1, 1, x, y, w, h); break;
    case -96:
      d.Text(text, 20, 1, 1, x + 1, y + 1, w, h);
      d.Text(text, 29, 1, 1, x, y, w, h);
      break;
    default: d.Text(text, 25, 1, 1, x, y, w, h); break;
  }
}

// Kinds 9 and 10 of the plain and system looks.
void ItemLineButton(const ItemPainter& d, bool plain, int16_t kind, int16_t state, int32_t x, int32_t y, int32_t w,
                    int32_t h, const VString* text) {
  switch (state) {
    case 0: case 3: case 4: case 5: case -100: case -99: case -96: d.Paint(17, x, y, w, h); break;
    case 1: case 2: case -97:
      d.Fill(17);
      d.port->SetFillPattern(3);
      d.Back(0);
      if (state == 2) d.port->PaintRect(x + 1, y + 1, w - 2, h - 2);
      else d.port->PaintRect(x, y, w, h);
      d.port->SetFillPattern(6);
      break;
    default: break;
  }
  int32_t tx = x, ty = y, tw = w, th = h;
  const bool raised = ItemRaisedButton(kind, state), pressed = ItemPressedButton(state);
  if (kind == 10 && !plain) {
    if (raised || pressed) {
      d.Upper(raised ? 20 : 21, x, y, w, h);
      d.Lower(raised ? 21 : 20, x, y, w, h);
      tw = w - 1, th = h - 1;
    }
  } else if (raised) {
    d.Upper(20, x, y, w, h);
    d.Lower(10, x, y, w, h);
    d.Lower(21, x + 1, y + 1, w - 2, h - 2);
    tx = x + 1, ty = y + 1, tw = w - 3, th = h - 3;
  } else if (pressed) {
    d.Upper(10, x, y, w, h);
    d.Lower(20, x, y, w, h);
    if (plain) d.Upper(21, x + 1, y + 1, w - 2, h - 2);
    else d.Lower(20, x + 1, y + 1, w - 2, h - 2);
    tx = x + 1, ty = y + 1, tw = w - 3, th = h - 3;
  }
  ItemButtonTitle(d, plain, state, text, tx, ty, tw, th);
}

// Kind 4 of the plain and system looks.
void ItemLineEditFrame(const ItemPainter& d, bool plain, int16_t state, int32_t x, int32_t y, int32_t w, int32_t h,
                       const VString* text) {
  d.Paint(27, x, y, w, h);
  d.Bevel(21, 20, x, y, w, h);
  d.Bevel(10, 19, x + 1, y + 1, w - 2, h - 2);
  int16_t fill = plain ? 0 : 27, ink = state == -96 ? 29 : 25;
  if (state == -100) fill = 30, ink = 28;
  d.Paint(fill, x + 4, y + 4, w - 9, h - 9);
  d.Text(text, ink, 0, 1, x + 4, y + 4, w - 9, h - 9, true);
}

// Kind 3, every look.
void ItemListRow(const ItemPainter& d, bool picture, int16_t state, int32_t x, int32_t y, int32_t w, int32_t h,
                 const VString* text) {
  int16_t fill = picture ? 0 : 27, ink = state == -96 ? 29 : 25;
  if (state == -100) fill = 30, ink = 28;
  d.Paint(fill, x, y, w, h);
  d.Text(text, ink, 0, 1, x, y, w, h, true);
}

// Kinds 5, 6 and 8, every look (0 plain, 1 system, 2 picture).
void ItemLabel(const ItemPainter& d, int32_t look, int16_t kind, int16_t state, int32_t x, int32_t y, int32_t w,
               int32_t h, const VString* text) {
  int16_t fill = 33, ink = state == -96 ? 29 : 31;
  if (state == -100) fill = 34, ink = look == 0 ? 28 : 32;
  d.Paint(fill, x, y, w, h);
  if (!text) return;
  d.port->UseSystemFont(kind == 5 ? 0 : 1);
  const int16_t hAlign = look != 2 || kind == 8 ? 1 : 0;
  if (state == -96) d.Text(text, 20, hAlign, 1, x + 1, y + 1, w + 1, h + 1);
  d.Text(text, ink, hAlign, 1, x, y, w, h);
}

// Kind 1, every look.
void ItemSeparator(const ItemPainter& d, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (w != 0) {
    d.Line(21, x, y, x + w, y);
    d.Line(20, x, y + 1, x + w, y + 1);
  } else {
    d.Line(21, x, y, x, y + h);
    d.Line(20, x + 1, y, x + 1, y + h);
  }
}

// Kind 15, every look.
void ItemEtchedMiddle(const ItemPainter& d, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (w < h) {
    const int32_t m = x + ItemHalf(w);
    d.Line(21, m - 1, y, m - 1, y + h);
    d.Line(20, m, y, m, y + h);
  } else {
    const int32_t m = y + ItemHalf(h);
    d.Line(21, x, m - 1, x + w, m - 1);
    d.Line(20, x, m, x + w, m);
  }
}

// Kind 18, every look.
void ItemEtchedFrame(const ItemPainter& d, int32_t x, int32_t y, int32_t w, int32_t h) {
  d.Frame(20, x + 1, y + 1, w - 1, h - 1);
  d.Frame(21, x, y, w - 1, h - 1);
}

// Kinds 21, 22, 24 and 25 of the plain and system looks, and the box of
// their arrows.
void ItemRaisedBlock(const ItemPainter& d, int32_t x, int32_t y, int32_t w, int32_t h) {
  d.Paint(17, x, y, w, h);
  d.Lower(10, x, y, w, h);
  d.Upper(20, x + 1, y + 1, w - 2, h - 2);
  d.Lower(21, x + 1, y + 1, w - 2, h - 2);
}

// Kinds 19 and 20 of the plain and system looks.
void ItemDottedTrack(const ItemPainter& d, int16_t back, int16_t state, int32_t x, int32_t y, int32_t w, int32_t h) {
  d.Back(back);
  d.Fill(state == -100 ? 22 : 23);
  d.port->SetFillPattern(3);
  d.port->PaintRect(x, y, w, h);
  d.port->SetFillPattern(6);
}

// Kinds 26 to 30 of the plain and system looks.
void ItemArrowBox(const ItemPainter& d, VIcon* picture, bool plain, int16_t state, int32_t x, int32_t y, int32_t w,
                  int32_t h) {
  int32_t ax = x, ay = y, aw = w, ah = h;
  if (state == -100) {
    d.Box(17, 21, x, y, w, h);
  } else {
    ItemRaisedBlock(d, x, y, w, h);
    ax = x + 1, ay = y + 1, aw = w - 3, ah = h - 3;
  }
  if (!picture) return;
  if (plain) picture->SetPosition(x + 1, y + 1);
  else
    picture->SetPosition(ax + ItemHalf(aw) - ItemHalf(picture->width),
                         ay + ItemHalf(ah) - ItemHalf(picture->height));
  if (state == 0 || state == -100) d.port->DrawIcon(*picture, 0);
  else if (state == -96) d.port->DrawIconShadowed(*picture);
}

// Kinds 12 and 13 of the system and picture looks.
void ItemPictureToggle(const ItemPainter& d, VIcon* picture, int16_t state, int32_t x, int32_t y, int32_t w,
                       int32_t h, const VString* text) {
  if (picture) {
    picture->SetPosition(x + 4, y + ItemHalf(h - picture->height));
    d.port->DrawIcon(*picture, 0);
  }
  if (!text) return;
  d.port->UseSystemFont(2);
  if (state == -96) {
    d.Text(text, 20, 0, 1, x + 21, y + 1, w - 20, h);
    d.Text(text, 29, 0, 1, x + 20, y, w - 20, h);
  } else {
    d.Text(text, 25, 0, 1, x + 20, y, w - 20, h);
  }
}

void ItemDefaultBox(const ItemPainter& d, int32_t x, int32_t y, int32_t w, int32_t h) {
  d.Box(0, 10, x, y, w, h);
}

void ItemDeletePictures(VIcon** slots, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    delete slots[i];
    slots[i] = nullptr;
  }
}


// Kinds 12 and 13 of the plain look: radio buttons are squares too.
void ItemPlainToggle(const ItemPainter& d, int16_t state, int32_t x, int32_t y, int32_t w, int32_t h,
                     const VString* text) {
  const int32_t e = y + ItemHalf(h - 12);
  const bool mixed = state == 2 || state == -97 || state == -94;
  const bool disabled = state == -96 || state == -95 || state == -94;
  d.Box(mixed ? 3 : 0, disabled ? 29 : 10, x + 4, e, 12, 12);
  if (state == 1 || state == -99 || state == -95) {
    d.port->DrawLine(x + 4, e, x + 16, e + 12);
    d.port->DrawLine(x + 4, e + 12, x + 16, e);
  }
  if (!text) return;
  d.Ink(disabled ? 29 : 25);
  d.port->UseSystemFont(2);
  d.port->DrawTextInRect(*const_cast<VString*>(text), 0, 1, x + 20, y, w - 20, h, false);
}

// Kind 14 of the plain look: diagonals 5 apart that run past both ends.
void ItemPlainGrip(const ItemPainter& d, int32_t x, int32_t y, int32_t w, int32_t h) {
  const int32_t R = x + w, B = y + h;
  d.Pen(21);
  for (int32_t hx = x - 2; hx < R + h; hx += 5) d.port->DrawLine(hx, y, hx - h, B);
  d.Pen(20);
  for (int32_t hx = x - 1; hx < R + h; hx += 5) d.port->DrawLine(hx, y, hx - h, B);
}

// Kind 32 of the plain look: a white box with a one-pixel shadow.
void ItemPlainPopUp(const ItemPainter& d, int32_t x, int32_t y, int32_t w, int32_t h) {
  const int32_t R = x + w, B = y + h;
  d.Box(0, 10, x, y, w - 1, h - 1);
  d.Line(10, x + 2, B - 1, R, B - 1);
  d.Line(10, R - 1, y + 2, R - 1, B);
}

// Kind 14 of the system look: a short ridge, upright when narrow.
void ItemSystemGrip(const ItemPainter& d, int32_t x, int32_t y, int32_t w, int32_t h) {
  const int32_t R = x + w, B = y + h;
  if (w < h) {
    d.Line(0, x + 1, y + 1, x + 2, y + 1);
    d.Line(0, x + 1, y + 1, x + 1, B - 3);
    d.Line(21, x + 1, B - 2, x + 3, B - 2);
    d.Line(21, x + 3, y + 1, x + 3, B - 3);
  } else {
    d.Line(0, x + 1, y + 1, x + 1, y + 2);
    d.Line(0, x + 1, y + 1, R - 3, y + 1);
    d.Line(21, x + 1, y + 3, R - 2, y + 3);
  }
}

// Kinds 16 and 17 of the system look: the lower edge stops a pixel short at
// both ends.
void ItemSystemEdge(const ItemPainter& d, int16_t kind, int16_t state, int32_t x, int32_t y, int32_t w, int32_t h) {
  int16_t upper = kind == 16 ? 20 : 21, lower = kind == 16 ? 21 : 20;
  if (state == -100) upper = kind == 16 ? 0 : 10, lower = kind == 16 ? 10 : 0;
  d.Upper(upper, x, y, w, h);
  d.Pen(lower);
  d.port->DrawLinesBy(x + 1, y + h - 1, w - 2, 0, 0, 2 - h);
}

// Kind 4 of the picture look: a thinner border up to a height of 17.
void ItemPictureEditFrame(const ItemPainter& d, int16_t state, int32_t x, int32_t y, int32_t w, int32_t h,
                          const VString* text) {
  const int32_t R = x + w, B = y + h;
  d.Paint(38, x, y, w, h);
  if (state != -96) {
    d.Line(41, x, y, R - 2, y);
    d.Line(41, x, y, x, B - 2);
    d.Line(0, R - 1, y + 1, R - 1, B);
    d.Line(0, x + 1, B - 1, R, B - 1);
    d.Frame(10, x + 1, y + 1, w - 2, h - 2);
  } else {
    d.Frame(46, x + 1, y + 1, w - 2, h - 2);
  }
  const int32_t inset = h > 17 ? 3 : 2;
  int16_t fill = 0, ink = state == -96 ? 29 : 25;
  if (state == -100) fill = 30, ink = 28;
  d.Paint(fill, x + inset, y + inset, w - 2 * inset, h - 2 * inset);
  d.Text(text, ink, 0, 1, x + inset, y + inset, w - 2 * inset, h - 2 * inset, true);
}

// Kinds 9 and 10 of the picture look: an outer edge (push buttons only)
// and an inner edge, by state.
void ItemPictureButton(const ItemPainter& d, int16_t kind, int16_t state, int32_t x, int32_t y, int32_t w,
                       int32_t h, const VString* text) {
  const int32_t R = x + w, B = y + h;
  if (state == 1 || state == -97) d.Paint(43, x, y, w, h);
  else if (state == 0 || (state >= 2 && state <= 5) || state == -100 || state == -99 || state == -96)
    d.Paint(38, x, y, w, h);
  const bool raised = state == 2 || state == 3 || state == 5 || state == -97 || (kind == 9 && state == 0);
  const bool pressed = ItemPressedButton(state);
  int32_t tx = x, ty = y, tw = w, th = h;
  int16_t a = 0, b = 0, c = 0, e = 0;
  if (raised) a = 45, b = 10, c = 0, e = 42;
  else if (pressed) a = 48, b = 47, c = 46, e = 41;
  if (kind == 9 && (raised || pressed || state == -96)) {
    if (state == -96) a = 41, b = 42, tw = w - 1, th = h - 1;
    d.Line(a, x, y, R - 1, y);
    d.Line(a, x, y, x, B - 1);
    d.Line(b, R - 1, y + 1, R - 1, B - 1);
    d.Line(b, x + 1, B - 1, R - 1, B - 1);
  }
  if (raised || pressed) {
    const int32_t X = kind == 9 ? x + 1 : x, Y = kind == 9 ? y + 1 : y;
    const int32_t W = kind == 9 ? w - 3 : w - 1, H = kind == 9 ? h - 3 : h - 1;
    d.Line(c, X, Y, X + W, Y);
    d.Line(c, X, Y, X, Y + H);
    d.Line(e, X + 1, Y + H, X + W, Y + H);
    d.Line(e, X + W, Y + 1, X + W, Y + H);
    tx = X, ty = Y, tw = W, th = H;
  }
  ItemButtonTitle(d, false, state, text, tx, ty, tw, th);
}

// Kind 14 of the picture look: two passes of alternating dots, the second
// masked over the first.
void ItemPictureGrip(const ItemPainter& d, int32_t x, int32_t y, int32_t w, int32_t h) {
  static const uint8_t kGripA[8] = {0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00};
  static const uint8_t kGripB[8] = {0x00, 0x55, 0x00, 0x55, 0x00, 0x55, 0x00, 0x55};
  const int32_t sw = w > h ? w : 6, sh = w > h ? 6 : h;
  const bool odd = (y & 1) != 0;
  d.port->SetFillPatternBytes(odd ? kGripB : kGripA);
  d.Fill(0);
  d.Back(40);
  d.port->PaintRect(x, y, sw, sh);
  d.port->SetPenMode(1);
  d.port->SetFillPatternBytes(odd ? kGripA : kGripB);
  d.Fill(46);
  d.port->PaintRect(x, y, sw, sh);
  d.port->SetFillPattern(5);
  d.port->SetPenMode(0);
}

// Kinds 19 and 20 of the picture look: a grooved track.
void ItemPictureTrack(const ItemPainter& d, int16_t kind, int16_t state, int32_t x, int32_t y, int32_t w,
                      int32_t h) {
  const int32_t R = x + w, B = y + h;
  if (state == -96 || state == -93) {
    d.Paint(37, x, y, w, h);
    return;
  }
  d.Paint(41, x, y, w, h);
  if (kind == 19) {
    d.Line(44, x, y + 1, R - 1, y + 1);
    d.Line(44, x, y + 1, x, B - 3);
    d.Line(43, x + 1, y + 2, R - 1, y + 2);
    d.Line(43, x + 1, y + 2, x + 1, B - 4);
    d.Line(39, x + 1, B - 2, R - 1, B - 2);
    d.Line(40, x + 2, B - 3, R - 1, B - 3);
  } else {
    d.Line(44, x + 1, y, R - 3, y);
    d.Line(44, x + 1, y, x + 1, B - 1);
    d.Line(43, x + 2, y + 1, R - 4, y + 1);
    d.Line(43, x + 2, y + 1, x + 2, B - 1);
    d.Line(39, R - 2, y + 1, R - 2, B - 1);
    d.Line(40, R - 3, y + 2, R - 3, B - 1);
  }
}

// Kinds 21 and 22 of the picture look: a bevelled thumb, with a grip of
// four ridges when it is at least 10 wide.
void ItemPictureThumb(const ItemPainter& d, int16_t kind, int16_t state, int32_t x, int32_t y, int32_t w,
                      int32_t h) {
  const int32_t R = x + w, B = y + h;
  const int16_t p = state == -100 ? 1 : 0;
  d.Paint(int16_t(51 + p), x, y, w, h);
  d.Frame(56, x, y, w, h);
  d.Line(int16_t(50 + p), x + 1, y + 1, R - 3, y + 1);
  d.Line(int16_t(50 + p), x + 1, y + 1, x + 1, B - 3);
  d.Line(int16_t(52 + p), x + 2, B - 2, R - 2, B - 2);
  d.Line(int16_t(52 + p), R - 2, y + 2, R - 2, B - 2);
  if (w <= 9) return;
  const int32_t cx = x + ItemHalf(w), cy = y + ItemHalf(h);
  for (int32_t i = 0; i < 4; ++i) {
    if (kind == 22) {
      d.Line(int16_t(50 + p), cx - 3, cy - 4 + 2 * i, cx + 2, cy - 4 + 2 * i);
      d.Line(int16_t(53 + p), cx - 3, cy - 3 + 2 * i, cx + 3, cy - 3 + 2 * i);
      d.Dot(int16_t(49 + p), cx - 4, cy - 4 + 2 * i);
    } else {
      d.Line(int16_t(50 + p), cx - 4 + 2 * i, cy - 3, cx - 4 + 2 * i, cy + 2);
      d.Line(int16_t(53 + p), cx - 3 + 2 * i, cy - 3, cx - 3 + 2 * i, cy + 3);
      d.Dot(int16_t(49 + p), cx - 4 + 2 * i, cy - 4);
    }
  }
}

// Kinds 24 and 25 of the picture look.
void ItemPictureSplitBox(const ItemPainter& d, int16_t kind, int16_t state, int32_t x, int32_t y, int32_t w,
                         int32_t h) {
  const int32_t R = x + w, B = y + h;
  d.Paint(state == -93 ? 38 : 46, x, y, w, h);
  if (state != 0) return;
  if (kind == 24) {
    d.Line(10, x, y, x, B);
    d.Line(10, R, y, R, B);
  } else {
    d.Line(10, x, y, R, y);
    d.Line(10, x, B, R, B);
  }
}

// Kinds 26 to 29 of the picture look: arrow boxes drawn with lines.
void ItemPictureArrow(const ItemPainter& d, int16_t kind, int16_t state, int32_t x, int32_t y, int32_t w,
                      int32_t h) {
  const int32_t R = x + w, B = y + h;
  if (state == -93) return;
  d.Paint(state == -100 ? 44 : 38, x, y, w, h);
  if (state != -96) {
    const int16_t e = state == -100 ? 46 : 0, f = state == -100 ? 42 : 41;
    d.Line(e, x + 1, y + 1, R - 3, y + 1);
    d.Line(e, x + 1, y + 1, x + 1, B - 3);
    d.Line(f, x + 2, B - 2, R - 2, B - 2);
    d.Line(f, R - 2, y + 2, R - 2, B - 2);
  }
  const int16_t g = state == -96 ? 44 : 10;
  const int32_t cx = x + ItemHalf(w), cy = y + ItemHalf(h);
  if (kind <= 27) {
    d.Line(g, R - 1, y, R - 1, B);
    d.Line(g, x, y, x, B);
  } else {
    d.Line(g, x, B - 1, R, B - 1);
    d.Line(g, x, y, R, y);
  }
  // Four strokes, each a pixel shorter at both ends than the last.
  for (int32_t i = 0; i < 4; ++i) {
    switch (kind) {
      case 26: d.Line(g, cx + 1 - i, cy - 4 + i, cx + 1 - i, cy + 3 - i); break;
      case 27: d.Line(g, cx - 2 + i, cy - 4 + i, cx - 2 + i, cy + 3 - i); break;
      case 28: d.Line(g, cx - 4 + i, cy + 1 - i, cx + 3 - i, cy + 1 - i); break;
      default: d.Line(g, cx - 4 + i, cy - 2 + i, cx + 3 - i, cy - 2 + i); break;
    }
  }
}

// The picture of the picture look's drop-down arrow (kind 30), centred by
// its own size; one pixel right and down while pushed.
void ItemPictureDropArrow(const ItemPainter& d, VIcon* picture, int16_t state, int32_t x, int32_t y, int32_t w,
                          int32_t h) {
  if (!picture) return;
  const int32_t px = x + ItemHalf(w - picture->width), py = y + ItemHalf(h - picture->height);
  if (state == 0 || state == -96) {
    picture->SetPosition(px, py);
    if (state == 0) d.port->DrawIcon(*picture, 0);
    else d.port->DrawIconShadowed(*picture);
  } else if (state == -100) {
    picture->SetPosition(px + 1, py + 1);
    d.port->DrawIcon(*picture, 0);
  }
}

// Kind 32 of the picture look: a rounded box with an up-and-down mark.
void ItemPicturePopUp(const ItemPainter& d, int16_t state, int32_t x, int32_t y, int32_t w, int32_t h) {
  const int32_t R = x + w, B = y + h;
  const int16_t k = state == -96 ? 43 : 10;
  d.Paint(38, x + 1, y + 1, w - 2, h - 2);
  d.Line(k, x + 2, y, R - 3, y);
  d.Line(k, R - 1, y + 2, R - 1, B - 3);
  d.Line(k, x + 2, B - 1, R - 3, B - 1);
  d.Line(k, x, y + 2, x, B - 3);
  d.Dot(k, x + 1, y + 1);
  d.Dot(k, R - 2, y + 1);
  d.Dot(k, R - 2, B - 2);
  d.Dot(k, x + 1, B - 2);
  for (int32_t i = 0; i < 4; ++i) {
    d.Line(k, R - 15 + i, y + 7 - i, R - 9 - i, y + 7 - i);
    d.Line(k, R - 15 + i, y + 10 + i, R - 9 - i, y + 10 + i);
  }
  if (state == -96) {
    d.Line(41, R - 22, y + 1, R - 22, B - 2);
    return;
  }
  d.Line(42, x + 2, B - 2, R - 3, B - 2);
  d.Dot(42, R - 3, B - 3);
  d.Line(42, R - 2, y + 3, R - 2, B - 3);
  if (w > 25) {
    d.Line(0, x + 2, y + 1, x + 2, B - 3);
    d.Line(0, x + 2, y + 1, R - 23, y + 1);
  }
  d.Line(41, R - 3, y + 3, R - 3, B - 4);
  d.Line(41, R - 21, B - 3, R - 4, B - 3);
  if (w > 25) d.Line(41, R - 22, y + 2, R - 22, B - 2);
  d.Line(0, R - 20, y + 2, R - 20, B - 4);
  d.Line(0, R - 20, y + 2, R - 4, y + 2);
  if (w > 25) d.Dot(37, R - 22, y + 1);
}

// Kind 2, every look: a face with a sunken edge, and a centred caption.
void ItemIndicator(VLook* look, const ItemPainter& d, int16_t state, int32_t x, int32_t y, int32_t w, int32_t h,
                   const VString* text) {
  look->DrawStandardItem(d.port, 0, state, x, y, w, h, nullptr, 0);
  look->DrawStandardItem(d.port, 17, state, x, y, w, h, nullptr, 0);
  if (!text) return;
  d.port->UseSystemFont(1);
  d.Text(text, state == 0 ? 25 : 29, 1, 1, x, y, w, h);
}

// Kind 7, every look; the picture look adds a white line below.
void ItemLineOverBox(const ItemPainter& d, bool picture, int32_t x, int32_t y, int32_t w, int32_t h) {
  d.Paint(33, x, y, w, h);
  d.Pen(29);
  d.port->DrawLineBy(x, y, w, h);
  if (!picture) return;
  d.Pen(0);
  d.port->DrawLineBy(x, y + 1, w, h);
}

}  // namespace

VPlainLook::~VPlainLook() { ItemDeletePictures(icons_, 4); }
VSystemLook::~VSystemLook() { ItemDeletePictures(icons_, 22); }
VPictureLook::~VPictureLook() { ItemDeletePictures(icons_, 19); }

bool VPlainLook::DrawStandardItem(VPort* port, int16_t kind, int16_t state, int32_t x, int32_t y,
                                  int32_t w, int32_t h, const VString* text, int32_t) {
  if (!port) return true;
  ItemBegin(port);
  const ItemPainter d{port, this};
  switch (kind) {
    case 0: d.Paint(17, x, y, w, h); break;
    case 1: ItemSeparator(d, x, y, w, h); break;
    case 2: ItemIndicator(this, d, state, x, y, w, h, text); break;
    case 3: ItemListRow(d, false, state, x, y, w, h, text); break;
    case 4: ItemLineEditFrame(d, true, state, x, y, w, h, text); break;
    case 5: case 6: case 8: ItemLabel(d, 0, kind, state, x, y, w, h, text); break;
    case 7: ItemLineOverBox(d, false, x, y, w, h); break;
    case 9: case 10: ItemLineButton(d, true, kind, state, x, y, w, h, text); break;
    case 11: ItemButtonTitle(d, true, state, text, x, y, w, h); break;
    case 12: case 13: ItemPlainToggle(d, state, x, y, w, h, text); break;
    case 14: ItemPlainGrip(d, x, y, w, h); break;
    case 15: ItemEtchedMiddle(d, x, y, w, h); break;
    case 16: d.Bevel(20, 21, x, y, w, h); break;
    case 17: d.Bevel(21, 20, x, y, w, h); break;
    case 18: ItemEtchedFrame(d, x, y, w, h); break;
    case 19: case 20: ItemDottedTrack(d, 27, state, x, y, w, h); break;
    case 21: case 22: case 24: case 25: ItemRaisedBlock(d, x, y, w, h); break;
    case 23: break;
    case 26: case 27: case 28: case 29: case 30: {
      const int32_t slot = ItemArrowSlot(kind);
      ItemArrowBox(d, ItemPicture(&icons_[slot], port, kMacArrowNames[slot]), true, state, x, y, w, h);
      break;
    }
    case 31: d.Paint(7, x, y, w, h); break;
    case 32: ItemPlainPopUp(d, x, y, w, h); break;
    case 33: DrawStandardItem(port, 6, state, x, y, w - h, h, text, 0); break;
    case 34:
      DrawStandardItem(port, 4, state, x, y, w - h - 6, h, text, 0);
      DrawStandardItem(port, 32, state, x + w - h - 6, y, h, h, text, 0);
      break;
    case 35: DrawStandardItem(port, 6, state, x, y, w - h - 6, h, text, 0); break;
    default: ItemDefaultBox(d, x, y, w, h); break;
  }
  return true;
}

bool VSystemLook::DrawStandardItem(VPort* port, int16_t kind, int16_t state, int32_t x, int32_t y,
                                   int32_t w, int32_t h, const VString* text, int32_t) {
  if (!port) return true;
  ItemBegin(port);
  const ItemPainter d{port, this};
  switch (kind) {
    case 0: d.Paint(17, x, y, w, h); break;
    case 1: ItemSeparator(d, x, y, w, h); break;
    case 2: ItemIndicator(this, d, state, x, y, w, h, text); break;
    case 3: ItemListRow(d, false, state, x, y, w, h, text); break;
    case 4: ItemLineEditFrame(d, false, state, x, y, w, h, text); break;
    case 5: case 6: case 8: ItemLabel(d, 1, kind, state, x, y, w, h, text); break;
    case 7: ItemLineOverBox(d, false, x, y, w, h); break;
    case 9: case 10: ItemLineButton(d, false, kind, state, x, y, w, h, text); break;
    case 11: ItemButtonTitle(d, false, state, text, x, y, w, h); break;
    case 12: case 13: {
      const int32_t suffix = ItemSuffixIndex(state);
      VIcon* picture = kind == 13 ? ItemPicture(&icons_[4 + suffix], port, kWinCheckNames[suffix])
                                  : ItemPicture(&icons_[13 + suffix], port, kWinRadioNames[suffix]);
      ItemPictureToggle(d, picture, state, x, y, w, h, text);
      break;
    }
    case 14: ItemSystemGrip(d, x, y, w, h); break;
    case 15: ItemEtchedMiddle(d, x, y, w, h); break;
    case 16: case 17: ItemSystemEdge(d, kind, state, x, y, w, h); break;
    case 18: ItemEtchedFrame(d, x, y, w, h); break;
    case 19: case 20: ItemDottedTrack(d, 0, state, x, y, w, h); break;
    case 21: case 22: case 24: case 25: ItemRaisedBlock(d, x, y, w, h); break;
    case 23: break;
    case 26: case 27: case 28: case 29: case 30: {
      const int32_t slot = ItemArrowSlot(kind);
      ItemArrowBox(d, ItemPicture(&icons_[slot], port, kWinArrowNames[slot]), false, state, x, y, w, h);
      break;
    }
    case 31: d.Paint(34, x, y, w, h); break;
    case 32: case 34:
      DrawStandardItem(port, 4, state, x, y, w, h, text, 0);
      DrawStandardItem(port, 30, state, x + w - h + 2, y + 2, h - 4, h - 4, text, 0);
      break;
    case 33: case 35: DrawStandardItem(port, 3, state, x, y, w, h, text, 0); break;
    default: ItemDefaultBox(d, x, y, w, h); break;
  }
  return true;
}

bool VPictureLook::DrawStandardItem(VPort* port, int16_t kind, int16_t state, int32_t x, int32_t y,
                                    int32_t w, int32_t h, const VString* text, int32_t) {
  if (!port) return true;
  ItemBegin(port);
  const ItemPainter d{port, this};
  switch (kind) {
    case 0: d.Paint(38, x, y, w, h); break;
    case 1: ItemSeparator(d, x, y, w, h); break;
    case 2: ItemIndicator(this, d, state, x, y, w, h, text); break;
    case 3: ItemListRow(d, true, state, x, y, w, h, text); break;
    case 4: ItemPictureEditFrame(d, state, x, y, w, h, text); break;
    case 5: case 6: case 8: ItemLabel(d, 2, kind, state, x, y, w, h, text); break;
    case 7: ItemLineOverBox(d, true, x, y, w, h); break;
    case 9: case 10: ItemPictureButton(d, kind, state, x, y, w, h, text); break;
    case 11: ItemButtonTitle(d, false, state, text, x, y, w, h); break;
    case 12: case 13: {
      const int32_t suffix = ItemSuffixIndex(state);
      VIcon* picture = kind == 13 ? ItemPicture(&icons_[suffix], port, kCopCheckNames[suffix])
                                  : ItemPicture(&icons_[9 + suffix], port, kCopRadioNames[suffix]);
      ItemPictureToggle(d, picture, state, x, y, w, h, text);
      break;
    }
    case 14: ItemPictureGrip(d, x, y, w, h); break;
    case 15: ItemEtchedMiddle(d, x, y, w, h); break;
    case 16: d.Bevel(0, 41, x, y, w, h); break;
    case 17: d.Bevel(21, 20, x, y, w, h); break;
    case 18: ItemEtchedFrame(d, x, y, w, h); break;
    case 19: case 20: ItemPictureTrack(d, kind, state, x, y, w, h); break;
    case 21: case 22: ItemPictureThumb(d, kind, state, x, y, w, h); break;
    case 23: d.Frame(state == -96 || state == -93 ? 46 : 10, x, y, w, h); break;
    case 24: case 25: ItemPictureSplitBox(d, kind, state, x, y, w, h); break;
    case 26: case 27: case 28: case 29: ItemPictureArrow(d, kind, state, x, y, w, h); break;
    case 30:
      DrawStandardItem(port, 9, state, x, y - 1, w + 1, h + 2, nullptr, 0);
      ItemPictureDropArrow(d, ItemPicture(&icons_[18], port, "ArrowBottom"), state, x, y, w, h);
      break;
    case 31: d.Paint(47, x, y, w, h); break;
    case 32: ItemPicturePopUp(d, state, x, y, w, h); break;
    case 33: DrawStandardItem(port, 6, state, x, y, w - 22, h, text, 0); break;
    case 34:
      DrawStandardItem(port, 4, state, x, y, w - 24, h, text, 0);
      DrawStandardItem(port, 32, state, x + w - 22, y, 22, h, text, 0);
      break;
    case 35: DrawStandardItem(port, 3, state, x, y, w, h, text, 0); break;
    case 37:
      DrawStandardItem(port, 0, state, x, y, w, h, nullptr, 0);
      DrawStandardItem(port, 16, state, x, y, w, h, nullptr, 0);
      break;
    default: ItemDefaultBox(d, x, y, w, h); break;
  }
  return true;
}
