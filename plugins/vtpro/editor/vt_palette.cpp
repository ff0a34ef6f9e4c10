/*
 * Handles clicks in the editor's palette and in the preview's tool bar. VTPaletteClick finds the
 * control under the point and runs its pop-up, chooser or button. For text, line, pattern and
 * colour controls the answer becomes an attribute block whose flags name what was chosen, and
 * PaletteApply passes it to the selection or the defaults. The pattern, colour and alignment
 * choosers draw over the window, keep the covered pixels in a PaletteSavedUnder and read the cell
 * with PaletteTrackGrid. Most redrawing isn't done here: paletteDirty is set for it.
 */
#include "plugins/vtpro/editor/vt_palette.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/menus.h"
#include "plugins/vtpro/editor/vt_preview.h"
#include "plugins/vtpro/editor/vt_arrange.h"
#include "plugins/vtpro/editor/vt_draw.h"
#include "plugins/vtpro/editor/vt_editor_dialogs.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/editor/vt_selection.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_run.h"
#include "plugins/vtpro/entry/vt_text.h"

namespace {

// Indexes into the package's `menus` array.
constexpr int16_t kPaletteFontSlot = 9, kPaletteSizeSlot = 10, kPaletteLineWidthSlot = 13;
// The same number in two roles: cells 0 to 6 are the tools, and the next cell, index 7, opens the
// alignment chooser.
constexpr int16_t kPaletteClickTools = 7, kPaletteAlignCell = 7;
constexpr uint8_t kPaletteOptionKey = 58;
constexpr uint16_t kPaletteOptionMask = 0x4800;
constexpr int16_t kPaletteXorMode = 10;
// Item numbers in the size menu that are commands; other items are read as sizes from their text.
// The menu's item order must match these.
constexpr int16_t kPaletteSmaller = 13, kPaletteLarger = 14, kPaletteOtherSize = 16;
// Indexed by style cell. The bits aren't in rising order (cell 2 is 4, cell 3 is 2), so they can't
// be computed from the cell number.
constexpr uint8_t kPaletteStyleBits[6] = {0, 1, 4, 2, 8, 0x10};
constexpr int16_t kPaletteMouseUpMask = 1 << 2;

// Top and left belong to the rectangle, bottom and right don't, so a point on an edge shared by
// two controls hits just one.
bool PaletteHolds(VTRect r, Point p) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

// The slot may be empty; the callers test for null before using the menu.
MenuHandle PaletteMenu(Handle context, int16_t slot) {
  return reinterpret_cast<MenuHandle>(VTPackage(VTContext(context)->package)->menus[slot]);
}

// A choice to the selection (as one attribute block) or to the defaults,
// and into the shown set; the palette is drawn again.
void PaletteApply(Handle context, const VTAttributeBlock& block) {
  // Fields without their flag are left alone, so a block need fill in only what it flags: 0x1 |
  // 0x8 | 0x10 changes font, size and style and nothing else.
  if (VTFirstSelected(context) >= 0) {
    VTApplyAttributes(context, -1, true, block);
  } else {
    VTAreaContext* c = VTContext(context);
    if (block.flags & 0x1) VTCopyText(c->defaultFont, block.fontName);
    if (block.flags & 0x2) c->defaultForeColor = block.foreColor;
    if (block.flags & 0x4) c->defaultBackColor = block.backColor;
    if (block.flags & 0x8) c->defaultFontSize = block.fontSize;
    if (block.flags & 0x10) c->defaultFontStyle = block.fontStyle;
    if (block.flags & 0x20) c->defaultFramePattern = block.framePattern;
    if (block.flags & 0x40) c->defaultFillPattern = block.fillPattern;
    if (block.flags & 0x80) c->defaultTextAlign = block.textAlign;
    if (block.flags & 0x100) c->defaultLineWidth = block.lineWidth;
  }
  // The shown set changes in both cases, so the palette displays the new choice whether it went to
  // objects or to the defaults.
  VTAreaContext* c = VTContext(context);
  if (block.flags & 0x1) VTCopyText(c->lastFont, block.fontName);
  if (block.flags & 0x2) c->lastForeColor = block.foreColor;
  if (block.flags & 0x4) c->lastBackColor = block.backColor;
  if (block.flags & 0x8) c->lastFontSize = block.fontSize;
  if (block.flags & 0x10) c->lastFontStyle = block.fontStyle;
  if (block.flags & 0x20) c->lastFramePattern = block.framePattern;
  if (block.flags & 0x40) c->lastFillPattern = block.fillPattern;
  if (block.flags & 0x80) c->lastTextAlign = block.textAlign;
  if (block.flags & 0x100) c->lastLineWidth = block.lineWidth;
  c->paletteDirty = 1;
}

VTAttributeBlock PaletteBlock(int32_t flags) {
  VTAttributeBlock b{};
  b.flags = flags;
  return b;
}

// Works from the current port's coordinates, so the window must be the current port. Note the
// order of the offsets: vertical, then horizontal.
Point PaletteGlobal(VTRect box, int16_t dv, int16_t dh) {
  Point p{int16_t(box.top + dv), int16_t(box.left + dh)};
  LocalToGlobalPoint(&p);
  return p;
}

// The item of a pop-up's menu whose text is `text`; the last such, 0 none.
int16_t PaletteItemOfText(MenuHandle menu, ConstStringPtr text) {
  // The comparison is byte by byte, so case counts.
  int16_t found = 0;
  for (int16_t i = 1; i <= MenuItemCount(menu); ++i) {
    Str255 item;
    ReadMenuItemText(menu, i, item);
    if (item[0] == text[0] && std::memcmp(item + 1, text + 1, text[0]) == 0) found = i;
  }
  return found;
}

// Pops the menu up with `marked` checked; the chosen item, 0 for none.
int16_t PalettePopUp(MenuHandle menu, VTRect box, int16_t marked) {
  // Sets the check of each item, which also clears the one left by an earlier pop-up. With
  // `marked` at 0 nothing is checked and the menu opens at item 1.
  for (int16_t i = 1; i <= MenuItemCount(menu); ++i) SetMenuItemCheck(menu, i, i == marked);
  const Point where = PaletteGlobal(box, 1, 1);
  const int32_t choice = PopUpMenuChoice(menu, where, marked > 0 ? marked : 1, VTSystemFontNumber(), 9, false);
  // The low half holds the item number and the upper half is dropped: 0x00090005 gives 5.
  return int16_t(choice & 0xFFFF);
}

// The window's pixels under a chooser's box, kept from before it is drawn
// and put back when it goes. Without a world to keep them in, the area is
// drawn again instead.
class PaletteSavedUnder {
 public:
  PaletteSavedUnder(Handle context, VTRect box) : context_(context), box_(VTQDRect(box)), port_(CurrentPort()) {
    const Rect bounds{0, 0, int16_t(box_.bottom - box_.top), int16_t(box_.right - box_.left)};
    // A null world_ is how the destructor knows that nothing was saved. The window's port is made
    // current again afterwards, since both the copy and the chooser's drawing need it.
    if (port_ == nullptr || NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0) != 0) world_ = nullptr;
    SetCurrentPort(port_);
    if (world_ != nullptr) CopyBitmapArea(&port_->portBits, &world_->portBits, &box_, &bounds, 0, nullptr);
  }
  ~PaletteSavedUnder() {
    if (world_ == nullptr) {
      VTAreaContext* c = VTContext(context_);
      // With no pixels to put back, these flags ask for the content and the palette to be drawn
      // again later.
      c->redrawAll = c->contentDirty = c->contentChanged = c->paletteDirty = 1;
      return;
    }
    const Rect bounds{0, 0, int16_t(box_.bottom - box_.top), int16_t(box_.right - box_.left)};
    // The copy must come before the world is disposed.
    CopyBitmapArea(&world_->portBits, &port_->portBits, &bounds, &box_, 0, nullptr);
    DisposeOffscreenWorld(world_);
    SetCurrentPort(port_);
  }
  PaletteSavedUnder(const PaletteSavedUnder&) = delete;
  PaletteSavedUnder& operator=(const PaletteSavedUnder&) = delete;

 private:
  Handle context_;
  Rect box_;
  GrafPtr port_;
  GrafPtr world_ = nullptr;
};

// The chooser's box tracked while the button is down, the cell under the
// pointer outlined in XOR; the cell's number (row-major from 1) or 0.
int16_t PaletteTrackGrid(VTRect box, int16_t rows, int16_t columns, int16_t pitchV,
                         int16_t pitchH) {
  // The 1 allows for the box's border. With a pitch of 17 and 9 columns, a point 20 right and 5
  // down is column 1, row 0, so cell 2. Offset 0 also falls in the first cell, because -1 / 17 is
  // 0. In a box 155 wide offset 154 gives column 9, which is no cell.
  auto cellAt = [&](Point p) -> int16_t {
    if (!PaletteHolds(box, p)) return 0;
    const int16_t row = int16_t((p.v - box.top - 1) / pitchV), column = int16_t((p.h - box.left - 1) / pitchH);
    if (row < 0 || column < 0 || row >= rows || column >= columns) return 0;
    return int16_t(row * columns + column + 1);
  };
  // Drawing the same cell twice in XOR removes its outline, so each outline drawn must be drawn
  // once more. Cell 0 draws nothing, which lets the caller pass it freely.
  auto outline = [&](int16_t cell) {
    if (cell == 0) return;
    const int16_t row = int16_t((cell - 1) / columns), column = int16_t((cell - 1) % columns);
    const Rect r{int16_t(box.top + row * pitchV), int16_t(box.left + column * pitchH),
                 int16_t(box.top + row * pitchV + pitchV + 1), int16_t(box.left + column * pitchH + pitchH + 1)};
    SetPenMode(kPaletteXorMode);
    OutlineRect(&r);
    ResetPen();
  };
  int16_t shown = 0, under = 0;
  Point mouse;
  GetMousePoint(&mouse);
  while (MouseStillDown()) {
    GetMousePoint(&mouse);
    under = cellAt(mouse);
    // Without this test an unmoved pointer would toggle the outline on each pass.
    if (under == shown) continue;
    outline(shown);
    outline(under);
    shown = under;
  }
  outline(shown);
  // The release has been dealt with here; its event must not reach the event loop as well. The
  // answer uses the last point read while the button was down, or the first reading if it was
  // already up.
  DiscardEvents(kPaletteMouseUpMask);
  return cellAt(mouse);
}

}  // namespace

int16_t VTChooseFontDialog(Handle, StringPtr, int16_t*, int16_t*) {
  // The system's font dialog is not among the layer's dialogs: cancelled.
  return 0;
}

void VTFontPopUp(Handle context) {
  MenuHandle menu = PaletteMenu(context, kPaletteFontSlot);
  if (menu == nullptr) return;
  VTAreaContext* c = VTContext(context);
  VTAttributeBlock block = PaletteBlock(0x1);
  // A menu of more than 255 items isn't popped up. The dialog takes its place and also returns
  // size and style, so three flags are set; an answer other than 1 changes nothing.
  if (MenuItemCount(menu) > 255) {
    Str255 name;
    VTCopyText(name, c->lastFont);
    int16_t size = c->lastFontSize, style = c->lastFontStyle;
    if (VTChooseFontDialog(context, name, &size, &style) != 1) return;
    block.flags = 0x1 | 0x8 | 0x10;
    block.fontName[0] = std::min<uint8_t>(name[0], 31);
    std::memcpy(block.fontName + 1, name + 1, block.fontName[0]);
    block.fontSize = size;
    block.fontStyle = style;
    PaletteApply(context, block);
    return;
  }
  const int16_t marked = PaletteItemOfText(menu, c->lastFont);
  const int16_t item = PalettePopUp(menu, VTPaletteControlRect(*c, kVTFontPopUp), marked);
  if (item <= 0) return;
  Str255 name;
  ReadMenuItemText(menu, item, name);
  // Names are cut to 31 characters after the length byte.
  block.fontName[0] = std::min<uint8_t>(name[0], 31);
  std::memcpy(block.fontName + 1, name + 1, block.fontName[0]);
  PaletteApply(context, block);
}

void VTSizePopUp(Handle context) {
  MenuHandle menu = PaletteMenu(context, kPaletteSizeSlot);
  if (menu == nullptr) return;
  VTAreaContext* c = VTContext(context);
  char digits[8];
  std::snprintf(digits, sizeof digits, "%d", c->lastFontSize);
  Str255 shown;
  VTFromCText(shown, digits);
  // The check goes to the item whose text is exactly the shown size in digits; a size not in the
  // menu leaves it unchecked.
  const int16_t item = PalettePopUp(menu, VTPaletteControlRect(*c, kVTSizePopUp), PaletteItemOfText(menu, shown));
  if (item <= 0) return;
  // The context's pointer is taken again after the menu has been tracked, not carried over from
  // before.
  c = VTContext(context);
  int16_t size = c->lastFontSize;
  // Stepping down stops at 1 and stepping up at 144. A size from the menu's text isn't held to
  // that upper limit.
  if (item == kPaletteSmaller) {
    if (size < 2) return;
    --size;
  } else if (item == kPaletteLarger) {
    if (size > 143) return;
    ++size;
  } else if (item == kPaletteOtherSize) {
    if (VTFontSizeDialog(context, &size) != 1) return;
  } else {
    Str255 text;
    ReadMenuItemText(menu, item, text);
    char c2[256];
    VTToCText(c2, text);
    int value = 0;
    // Reads the number at the start of the text, so "12 pt" would give 12, and an item without one
    // does nothing. The range is checked before the value is narrowed to 16 bits.
    if (std::sscanf(c2, "%d", &value) != 1 || value <= 0 || value > 32767) return;
    size = int16_t(value);
  }
  VTAttributeBlock block = PaletteBlock(0x8);
  block.fontSize = size;
  PaletteApply(context, block);
}

void VTStyleClick(Handle context, Point where) {
  const VTRect segment = VTPaletteControlRect(*VTContext(context), kVTStyleButtons);
  int16_t cell = -1;
  for (int16_t n = 0; n < 6; ++n)
    if (PaletteHolds(VTStyleButtonRect(segment, n), where)) cell = n;
  if (cell < 0) return;
  const int16_t shown = VTContext(context)->lastFontStyle;
  // A mixed style (-1) takes the click as plain bits of its own: the cell's
  // bit alone, or plain for cell 0.
  const int16_t base = shown < 0 ? 0 : shown;
  // XOR switches one style and keeps the others: from 1, a click on cell 3 (bit 2) gives 3, and a
  // second click returns to 1. Cell 0 clears them all.
  VTAttributeBlock block = PaletteBlock(0x10);
  block.fontStyle = cell == 0 ? int16_t(0) : int16_t(base ^ kPaletteStyleBits[cell]);
  PaletteApply(context, block);
}

// The values are those the label and text drawing use: 1 left, 2 centred, 3 right. Others are
// ignored.
void VTSetAlignment(Handle context, int16_t alignment) {
  if (alignment < 1 || alignment > 3) return;
  VTAttributeBlock block = PaletteBlock(0x80);
  block.textAlign = alignment;
  PaletteApply(context, block);
}

void VTLineWidthPopUp(Handle context) {
  MenuHandle menu = PaletteMenu(context, kPaletteLineWidthSlot);
  if (menu == nullptr) return;
  VTAreaContext* c = VTContext(context);
  const int16_t item = PalettePopUp(menu, VTPaletteControlRect(*c, kVTLineWidth), c->lastLineWidth);
  if (item <= 0) return;
  VTAttributeBlock block = PaletteBlock(0x100);
  // The item number itself is stored as the line width code, so the menu's order must follow the
  // codes. It isn't a pixel count; VTLineWidthPixels converts it when drawing.
  block.lineWidth = item;
  PaletteApply(context, block);
}

int16_t VTPatternChooser(Handle context, int16_t top, int16_t left) {
  // Room for 4 rows and 9 columns at a pitch of 17, plus the border: 4 * 17 + 1 = 69 and 9 * 17 +
  // 2 = 155. The pitch passed to PaletteTrackGrid must match the one used for the cells.
  const VTRect box{top, left, int16_t(top + 69), int16_t(left + 155)};
  PaletteSavedUnder under(context, box);
  const Rect r = VTQDRect(box);
  EraseRectArea(&r);
  OutlineRect(&r);
  for (int16_t k = 0; k < 36; ++k) {
    const int16_t row = int16_t(k / 9), column = int16_t(k % 9);
    const Rect cell{int16_t(top + row * 17 + 1), int16_t(left + column * 17 + 1), int16_t(top + row * 17 + 17),
                    int16_t(left + column * 17 + 17)};
    // The first cell stands for no pattern and shows an N instead of a sample.
    if (k == 0) {
      SetTextFont(VTSystemFontNumber());
      SetTextSize(12);
      SetTextStyle(0);
      MovePenTo(int16_t(cell.left + 4), int16_t(cell.bottom - 3));
      DrawTextRun("N", 0, 1);
    } else {
      const Pattern p = VTSystemPattern(k);
      FillRectPattern(&cell, &p);
    }
  }
  return PaletteTrackGrid(box, 4, 9, 17, 17);
}

void VTPatternPopUp(Handle context, int16_t frame) {
  const VTAreaContext& c = *VTContext(context);
  const VTRect at = VTPaletteControlRect(c, frame ? kVTFramePattern : kVTFillPattern);
  const int16_t answer = VTPatternChooser(context, at.top, at.left);
  // Answers count from 1 and patterns from 0, so the cell in row 1, column 2 answers 12 and stores
  // pattern 11. Answer 1 stores 0, which the fill and frame routines take as nothing to draw.
  // Cells past the pattern count are refused.
  if (answer < 1 || answer > VTPatternCount()) return;
  VTAttributeBlock block = PaletteBlock(frame ? 0x20 : 0x40);
  (frame ? block.framePattern : block.fillPattern) = int16_t(answer - 1);
  PaletteApply(context, block);
}

int16_t VTColorChooser(Handle context, int16_t top, int16_t left) {
  // 16 cells of 9 pixels plus the border make 145.
  const VTRect box{top, left, int16_t(top + 145), int16_t(left + 145)};
  PaletteSavedUnder under(context, box);
  const Rect r = VTQDRect(box);
  EraseRectArea(&r);
  OutlineRect(&r);
  for (int16_t k = 0; k < 256; ++k) {
    VTRGB colour{};
    // Table entries count from 1, so the cell number that tracking returns is already the entry
    // number. The cells stay blank from the first missing entry on; tracking can still return
    // them, and VTColorPopUp then finds no colour and changes nothing.
    if (!VTColourTableEntry(int16_t(k + 1), &colour)) break;
    const RGBColor rgb{colour.red, colour.green, colour.blue};
    SetForeRGB(&rgb);
    const int16_t row = int16_t(k / 16), column = int16_t(k % 16);
    const Rect cell{int16_t(top + row * 9 + 1), int16_t(left + column * 9 + 1), int16_t(top + row * 9 + 9),
                    int16_t(left + column * 9 + 9)};
    PaintRectArea(&cell);
  }
  // The last cell's colour must not stay in the port: the tracking outline and later drawing use
  // the foreground too.
  const RGBColor black{0, 0, 0};
  SetForeRGB(&black);
  return PaletteTrackGrid(box, 16, 16, 9, 9);
}

void VTColorPopUp(Handle context, int16_t fore) {
  VTRGB probe{};
  // Looks up the first entry before opening the box, so that a missing colour table gives a beep
  // instead of an empty chooser.
  if (VTPackage(VTContext(context)->package)->pictures[0] == nullptr || !VTColourTableEntry(1, &probe)) {
    SysBeep(10);
    return;
  }
  const VTAreaContext& c = *VTContext(context);
  const VTRect at = VTPaletteControlRect(c, fore ? kVTForeColor : kVTBackColor);
  const int16_t answer = VTColorChooser(context, at.top, at.left);
  VTRGB colour{};
  if (answer < 1 || !VTColourTableEntry(answer, &colour)) return;
  VTAttributeBlock block = PaletteBlock(fore ? 0x2 : 0x4);
  (fore ? block.foreColor : block.backColor) = colour;
  PaletteApply(context, block);
}

void VTAlignPopUp(Handle context) {
  Handle picture = VTPackage(VTContext(context)->package)->pictures[0];
  if (picture == nullptr) return;
  Rect frame{};
  // The box takes its size from the picture's own frame, so without a readable frame there is no
  // chooser.
  if (!PictureFrameRect(reinterpret_cast<PicHandle>(picture), &frame)) return;
  const VTRect band = VTPaletteBandRect(*VTContext(context));
  const VTRect cell = VTToolRectAt(band.top, band.left, kPaletteAlignCell);
  const int16_t width = int16_t(frame.right - frame.left), height = int16_t(frame.bottom - frame.top);
  const VTRect box{cell.top, cell.left, int16_t(cell.top + height), int16_t(cell.left + width)};
  // Two rows of three cells, each a third of the width less 1 and half the
  // height less 1, two pixels apart.
  const int16_t cellW = int16_t(width / 3 - 1), cellH = int16_t(height / 2 - 1);
  int16_t answer = 0;
  {
    // The inner scope puts the covered pixels back before VTAlignSelected runs. Left until the
    // function's end, the old pixels would be copied back after the objects had been aligned.
    PaletteSavedUnder under(context, box);
    const Rect at = VTQDRect(box);
    (void)DrawPictureInRect(reinterpret_cast<PicHandle>(picture), &at);
    answer = PaletteTrackGrid(box, 2, 3, int16_t(cellH + 2), int16_t(cellW + 2));
  }
  // The cell number is passed on as the alignment code: 1 to 3 in the upper row, 4 to 6 in the
  // lower.
  if (answer >= 1 && answer <= 6) VTAlignSelected(context, answer);
}

void VTPaletteClick(const EventRecord& e, Handle context) {
  VTAreaContext* c = VTContext(context);
  const VTRect band = VTPaletteBandRect(*c);
  // Compared with the palette's rectangles directly, so the point must be in the window's
  // coordinates. The first control that holds it takes the click.
  const Point p = e.point;
  for (int16_t n = 0; n < kPaletteClickTools; ++n) {
    if (!PaletteHolds(VTToolRectAt(band.top, band.left, n), p)) continue;
    // A click on the current tool changes nothing, including whether it is sticky. For another
    // tool stickyTool is set before VTSetTool is called; the modifier in the event or the key held
    // down now is enough.
    if (n != VTContext(context)->currentTool) {
      VTContext(context)->stickyTool = (e.modifiers & kPaletteOptionMask) || VTIsKeyDown(kPaletteOptionKey) ? 1 : 0;
      VTSetTool(context, n);
    }
    return;
  }
  if (PaletteHolds(VTToolRectAt(band.top, band.left, kPaletteAlignCell), p)) return VTAlignPopUp(context);
  if (PaletteHolds(VTPaletteControlRect(*c, kVTFontPopUp), p)) return VTFontPopUp(context);
  if (PaletteHolds(VTPaletteControlRect(*c, kVTSizePopUp), p)) return VTSizePopUp(context);
  if (PaletteHolds(VTPaletteControlRect(*c, kVTStyleButtons), p)) return VTStyleClick(context, p);
  for (int16_t n = 1; n <= 3; ++n)
    if (PaletteHolds(VTAlignmentButtonRect(*c, n), p)) return VTSetAlignment(context, n);
  if (PaletteHolds(VTPaletteControlRect(*c, kVTFramePattern), p)) return VTPatternPopUp(context, 1);
  if (PaletteHolds(VTPaletteControlRect(*c, kVTForeColor), p)) return VTColorPopUp(context, 1);
  if (PaletteHolds(VTPaletteControlRect(*c, kVTLineWidth), p)) return VTLineWidthPopUp(context);
  if (PaletteHolds(VTPaletteControlRect(*c, kVTFillPattern), p)) return VTPatternPopUp(context, 0);
  if (PaletteHolds(VTPaletteControlRect(*c, kVTBackColor), p)) return VTColorPopUp(context, 0);
}

// Draws nothing itself: it sets paletteDirty at the start and whenever the pointer enters or
// leaves the button. The result depends on where the pointer is after the release, so sliding off
// the button cancels the click.
int16_t VTTrackPreviewToolButton(Handle context, int16_t button) {
  const VTRect r = VTPreviewToolButtonRect(*VTContext(context), button);
  bool inside = true;
  VTContext(context)->paletteDirty = 1;
  while (MouseStillDown()) {
    Point mouse;
    GetMousePoint(&mouse);
    const bool now = PaletteHolds(r, mouse);
    if (now != inside) VTContext(context)->paletteDirty = 1;
    inside = now;
  }
  DiscardEvents(kPaletteMouseUpMask);
  Point mouse;
  GetMousePoint(&mouse);
  return PaletteHolds(r, mouse) ? 1 : 0;
}

void VTPreviewToolBarClick(const EventRecord& e, Handle context) {
  for (int16_t n = 0; n < 6; ++n) {
    const VTAreaContext& c = *VTContext(context);
    // Buttons whose previewButtons entry is 0 can't be clicked.
    if (!c.previewButtons[n] || !PaletteHolds(VTPreviewToolButtonRect(c, n), e.point)) continue;
    if (VTTrackPreviewToolButton(context, n) != 1) return;
    switch (n) {
      case 0: VTPreviewFirstPage(context); break;
      case 1: VTPreviewPreviousPage(context); break;
      case 2: VTPreviewNextPage(context); break;
      case 3: VTPreviewLastPage(context); break;
      case 4: (void)VTPrintPreviewPage(context); break;
      // Here n can only be 5. After any action the function returns at once, so the reference
      // taken before the call isn't used again.
      default: VTLeavePreview(context); break;
    }
    return;
  }
}
