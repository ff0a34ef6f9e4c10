/*
 * Shows a colour grid and a pattern grid as menus in which the whole grid is one owner-drawn
 * native item. BuildNative makes that item and loads the resource the cells are read from;
 * DestroyNative releases it, and without it the grids neither draw nor track. Measuring, cell
 * drawing and hit testing take their sizes from each class's Geometry and must stay in step. Track
 * answers the 1-based cell under the mouse and redraws when that cell changes, while SetValue
 * stores a choice in the command and notifies the owner if the value is new.
 */
#include "framework/controls/menus/vgrid_menus.h"

#include "framework/controls/menus/vmenu_registration.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vlong.h"
#include "framework/core/values/vvalue_multiple.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/frames/vframe.h"
#include "framework/views/geometry/vicon.h"
#include "framework/views/port/vport.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/palette_colors.h"
#include "platform/ui/native_menus.h"

namespace {

constexpr int16_t kGridResourceId = 9000;
constexpr int16_t kCellIconId = 9016;
constexpr int16_t kSmallCellIconId = 9017;
constexpr int32_t kPaletteCells = 256;
constexpr int32_t kPatternCells = 36;

Handle LoadFrameworkResource(ResType type) {
  return gHostResFile ? gHostResFile->GetResource(type, kGridResourceId, nullptr) : nullptr;
}

// Clears the handle as well, so a destructor can follow DestroyNative without a second release,
// and so the Load methods see that nothing is held.
void ReleaseFrameworkResource(Handle* resource) {
  if (*resource && gHostResFile) gHostResFile->ReleaseResourceHandle(*resource);
  *resource = nullptr;
}

void FillBox(VPort* port, int32_t x, int32_t y, int32_t w, int32_t h) {
  port->FillFrameRectValues(x, y, w, h);
}

}  // namespace

// --- VGridMenu ---------------------------------------------------------------------

VGridMenu::~VGridMenu() { delete itemData_; }

// Choosing the value already held neither sets the command nor notifies the owner. The kind is
// tested before the number, so a value of another kind is always replaced by a long.
void VGridMenu::SetValue(int32_t value) {
  if (!command_) return;
  VValue* current = command_->GetValue();
  if (current && current->GetValueKind() == kValueKindLong && current->GetLong() == value) return;
  command_->SetValue(nullptr, new VLong(value), true, kInvalNative);
  NotifyOwner(command_->GetNumber(), 0);
}

// --- VColorMenu --------------------------------------------------------------------

VColorMenu::VColorMenu(VMenuBase* owner, int32_t commandNumber) : VGridMenu(owner, commandNumber) {}
VColorMenu::VColorMenu(VFrame* owner, int32_t commandNumber) : VGridMenu(owner, commandNumber) {}
// Released here because a virtual call made from the base destructor would no longer reach this
// class.
VColorMenu::~VColorMenu() { ReleaseResource(); }

void VColorMenu::LoadResource() {
  if (!palette_) palette_ = LoadFrameworkResource(FourCC("pltt"));
}

void VColorMenu::ReleaseResource() { ReleaseFrameworkResource(&palette_); }

bool VColorMenu::GetEntryColour(int16_t index, uint32_t* colour) const {
  if (!palette_ || index < 1 || index > kPaletteCells) return false;
  // The handle must cover the head and the entries up to and including this one, so a short
  // palette fails here instead of being read past its end.
  if (HandleByteSize(palette_) < kPaletteHeadBytes + index * kPaletteEntryBytes) return false;
  RGBColor rgb;
  // GetEntryColor counts from 0. The high byte of each 16-bit channel is kept, with red lowest:
  // red 0xFFFF, green 0x8000 and blue 0 give 0x0080FF.
  GetEntryColor(palette_, int16_t(index - 1), &rgb);
  *colour = uint32_t(rgb.red >> 8) | uint32_t(rgb.green >> 8) << 8 | uint32_t(rgb.blue >> 8) << 16;
  return true;
}

// The command's choices serve as named colours when they are a VValueMultiple; anything else gives
// a null here and so no named rows.
VValueMultiple* VColorMenu::NamedColours() const {
  return command_ ? dynamic_cast<VValueMultiple*>(command_->GetChoices()) : nullptr;
}

int32_t VColorMenu::NamedCount() const {
  VValueMultiple* names = NamedColours();
  return names ? names->GetCount() : 0;
}

void VColorMenu::Geometry(int32_t* cell, int32_t* gap, int32_t* preview) const {
  *cell = small_ ? 6 : 8;
  *gap = small_ ? 1 : 2;
  *preview = small_ ? 18 : 32;
}

// One gap below the preview strips: at normal size 16 * 8 + 18 * 2 + 32 = 196, where a menu
// without named rows is 194 high.
int32_t VColorMenu::NamedTop() const {
  int32_t c, g, p;
  Geometry(&c, &g, &p);
  return 16 * c + 18 * g + p;
}

void VColorMenu::Measure(VPort* port, int32_t* width, int32_t* height) {
  int32_t c, g, p;
  Geometry(&c, &g, &p);
  const int32_t w = 16 * c + 17 * g;
  int32_t h = w + p;
  // The count and row height kept here are what drawing and tracking go by, so a changed list of
  // names needs another Measure first.
  namedRows_ = int16_t(NamedCount());
  if (namedRows_ > 0) {
    port->UseSystemFont(small_ ? 1 : 0);
    namedRowHeight_ = int16_t(port->GetLineHeight() + 2);
    h += g + namedRows_ * namedRowHeight_;
  }
  if (width) *width = w;
  if (height) *height = h;
}

// Indices 1 to 256 are palette cells, 16 to a row, and higher ones are named rows. At normal size
// cell 18 lies at 10, 10, and index 258 is the second named row.
void VColorMenu::GetItemRect(int16_t index, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
  int32_t c, g, p;
  Geometry(&c, &g, &p);
  if (index > kPaletteCells) {
    *x = g;
    *y = NamedTop() + (index - kPaletteCells - 1) * namedRowHeight_;
    *width = 16 * c + 15 * g;
    *height = namedRowHeight_;
    return;
  }
  *x = (c + g) * ((index - 1) % 16);
  *y = (c + g) * ((index - 1) / 16);
  *width = *height = c;
}

void VColorMenu::DrawCell(VPort* port, int16_t index, bool framed, int16_t frameColour) {
  uint32_t colour;
  if (!GetEntryColour(index, &colour)) return;
  int32_t x, y, w, h, c, g, p;
  Geometry(&c, &g, &p);
  GetItemRect(index, &x, &y, &w, &h);
  // The frame lies in the gap around the cell.
  port->SetPenColor(framed ? frameColour : 33);
  // At normal size a cell at 10 with side 8 gets a frame that starts at 8 and is 12 wide, ending
  // where the next cell begins at 20. An unframed cell has its frame drawn too, in colour 33,
  // which covers an earlier one.
  port->FrameRectValues(x - g / 2 - 1 + (g == 1), y - g / 2 - 1 + (g == 1), w + g + 2 - 2 * (g == 1),
                        h + g + 2 - 2 * (g == 1));
  port->SetFillRGB(colour);
  port->SetPenRGB(colour);
  FillBox(port, x, y, w, h);
}

void VColorMenu::DrawNamedRow(VPort* port, int16_t index, bool hot) {
  VValueMultiple* names = NamedColours();
  if (!names) return;
  int32_t x, y, w, h;
  GetItemRect(index, &x, &y, &w, &h);
  VStr<255> name;
  names->GetString(&name, nullptr, index - kPaletteCells);
  port->UseSystemFont(small_ ? 1 : 0);
  port->DrawBoxedText(small_ ? 6 : 5, hot ? 1 : 0, x, y, w, h, &name, 0);
}

// Two strips share the band under the grid. At normal size each is 78 wide, the command's value
// from x 2 and the hovered colour from x 82, which leaves a gap of 2 at the right edge of 162.
void VColorMenu::FillStrip(VPort* port, int32_t x, uint32_t colour) {
  int32_t c, g, p;
  Geometry(&c, &g, &p);
  port->SetFillRGB(colour & 0xFFFFFF);
  port->SetPenColor(10);
  FillBox(port, x, 16 * c + 17 * g, 8 * c + 7 * g, p);
}

void VColorMenu::DrawContent(VPort* port, int32_t width, int32_t height) {
  (void)width, (void)height;
  if (!palette_) return;
  const int32_t value = command_ ? command_->GetLongValue() : 0;
  bool framed = false;
  for (int16_t i = 1; i <= kPaletteCells; ++i) {
    uint32_t colour = 0;
    GetEntryColour(i, &colour);
    // A palette can hold one colour several times; the first match alone takes the frame.
    const bool current = !framed && int32_t(colour) == value;
    framed = framed || current;
    DrawCell(port, i, current, 10);
  }
  int32_t c, g, p;
  Geometry(&c, &g, &p);
  FillStrip(port, g, uint32_t(value));
  for (int16_t j = 1; j <= namedRows_; ++j) DrawNamedRow(port, int16_t(kPaletteCells + j), false);
}

int16_t VColorMenu::Track(VPort* port, int32_t width, int32_t height, int32_t x, int32_t y, int16_t previous) {
  (void)width, (void)height;
  if (!palette_ || !command_) return 0;
  int32_t c, g, p;
  Geometry(&c, &g, &p);
  int16_t hot = 0;
  const int32_t grid = 16 * (c + g);
  if (x >= 0 && y >= 0 && x < grid && y < grid) {
    // The gap to the right of and below a cell counts as part of it. At normal size the pitch is
    // 10, so x 25, y 13 gives 1 * 16 + 2 + 1 = 19.
    hot = int16_t((y / (c + g)) * 16 + x / (c + g) + 1);
  } else if (namedRows_ > 0 && x >= 0 && x < 16 * c + 17 * g && y >= NamedTop() &&
             y < NamedTop() + namedRows_ * namedRowHeight_) {
    hot = int16_t(kPaletteCells + 1 + (y - NamedTop()) / namedRowHeight_);
  }
  if (hot == previous) return hot;
  if (previous > kPaletteCells) DrawNamedRow(port, previous, false);
  else if (previous > 0) DrawCell(port, previous, false, 33);
  if (hot > kPaletteCells) DrawNamedRow(port, hot, true);
  else if (hot > 0) DrawCell(port, hot, true, 10);
  uint32_t colour = 0;
  if (hot > kPaletteCells) colour = kNamedColourFlag | uint32_t(hot - kPaletteCells);
  else if (hot > 0) GetEntryColour(hot, &colour);
  // With no cell or name under the mouse the right strip goes back to white.
  FillStrip(port, 8 * c + 9 * g, hot > 0 ? colour : 0xFFFFFF);
  return hot;
}

void VColorMenu::Choose(int16_t index) {
  if (!command_ || !palette_ || index < 1) return;
  uint32_t colour;
  if (index <= kPaletteCells) {
    if (!GetEntryColour(index, &colour)) return;
  } else {
    // A named row is stored as the flag with its 1-based number, not as colour channels: index 259
    // stores the flag with 3.
    colour = kNamedColourFlag | uint32_t(index - kPaletteCells);
  }
  SetValue(int32_t(colour));
}

// --- VPatternMenu ------------------------------------------------------------------

VPatternMenu::VPatternMenu(VMenuBase* owner, int32_t commandNumber) : VGridMenu(owner, commandNumber) {}
VPatternMenu::VPatternMenu(VFrame* owner, int32_t commandNumber) : VGridMenu(owner, commandNumber) {}

VPatternMenu::~VPatternMenu() {
  ReleaseResource();
  delete cellIcon_;
}

void VPatternMenu::LoadResource() {
  if (!patterns_) patterns_ = LoadFrameworkResource(FourCC("PAT#"));
}

void VPatternMenu::ReleaseResource() { ReleaseFrameworkResource(&patterns_); }

bool VPatternMenu::GetPattern(int16_t index, uint8_t rows[8]) const {
  if (!patterns_ || !*patterns_ || index < 1) return false;
  const int32_t size = HandleByteSize(patterns_);
  if (size < 2) return false;
  const auto* data = reinterpret_cast<const uint8_t*>(*patterns_);
  const int32_t count = LoadBE16(data);
  const int32_t at = 2 + (index - 1) * 8;
  // The count in the first two bytes is not relied on alone; the pattern's 8 bytes must also lie
  // inside the handle. Pattern 3 takes bytes 18 to 25.
  if (index > count || at + 8 > size) return false;
  for (int32_t i = 0; i < 8; ++i) rows[i] = data[at + i];
  return true;
}

void VPatternMenu::Geometry(int32_t* cellWidth, int32_t* cellHeight, int32_t* gap) const {
  *cellWidth = small_ ? 16 : 24;
  *cellHeight = small_ ? 12 : 16;
  *gap = small_ ? 1 : 2;
}

// Six by six cells with a gap on every side: 158 by 110 at normal size, 103 by 79 when small.
void VPatternMenu::Measure(VPort* port, int32_t* width, int32_t* height) {
  (void)port;
  int32_t cw, ch, g;
  Geometry(&cw, &ch, &g);
  if (width) *width = 6 * cw + 7 * g;
  if (height) *height = 6 * ch + 7 * g;
}

void VPatternMenu::GetItemRect(int16_t index, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
  *x = ((index - 1) % 6) * 26 + 1;
  *y = ((index - 1) / 6) * 18 + 1;
  *width = 26;
  *height = 18;
}

void VPatternMenu::DrawCell(VPort* port, int16_t index, int16_t frameColour) {
  int32_t cw, ch, g;
  Geometry(&cw, &ch, &g);
  const int32_t x = g + ((index - 1) % 6) * (cw + g), y = g + ((index - 1) / 6) * (ch + g);
  port->SetPenColor(frameColour);
  port->FrameRectValues(x - 1, y - 1, cw + 2, ch + 2);
  // Cell 1 holds an icon on white in place of a pattern, which shifts the rest by one: cell 2
  // shows pattern 1 and cell 36 shows pattern 35.
  if (index == 1) {
    port->SetFillRGB(uint32_t(0xFFFFFF));
    port->SetPenRGB(uint32_t(0xFFFFFF));
    FillBox(port, x, y, cw, ch);
    // Made at the first drawing, when there is a port to make it with, and kept until the
    // destructor.
    if (!cellIcon_) cellIcon_ = new VIcon(port, gHostResFile, small_ ? kSmallCellIconId : kCellIconId);
    cellIcon_->SetPosition(x + (cw - cellIcon_->width) / 2, y + (ch - cellIcon_->height) / 2);
    port->DrawIcon(*cellIcon_, 0);
    return;
  }
  uint8_t rows[8];
  if (!GetPattern(int16_t(index - 1), rows)) return;
  port->SetPenRGB(uint32_t(0));
  port->SetFillRGB(uint32_t(0));
  port->SetBackRGB(uint32_t(0xFFFFFF));
  port->SetFillPatternBytes(rows);
  port->PaintRect(x, y, cw, ch);
  // All bits set makes the fill solid again; otherwise this cell's pattern would stay set on the
  // port for later fills.
  const uint8_t solid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  port->SetFillPatternBytes(solid);
}

void VPatternMenu::DrawContent(VPort* port, int32_t width, int32_t height) {
  (void)width, (void)height;
  if (!patterns_) return;
  const int32_t value = command_ ? command_->GetLongValue() : 0;
  // The value is compared with the cell number, not the pattern number, so a value of 1 frames the
  // icon cell and 0 frames none.
  for (int16_t i = 1; i <= kPatternCells; ++i) DrawCell(port, i, i == value ? 11 : 33);
}

int16_t VPatternMenu::Track(VPort* port, int32_t width, int32_t height, int32_t x, int32_t y, int16_t previous) {
  if (!patterns_ || !command_) return 0;
  int32_t cw, ch, g;
  Geometry(&cw, &ch, &g);
  int16_t hot = 0;
  if (x >= 1 && y >= 1 && x < width && y < height) {
    const int32_t column = (x - 1) / (cw + g), row = (y - 1) / (ch + g);
    // Being inside the menu is not enough: at normal size the width is 158, and x 157 gives 156 /
    // 26 = 6, a seventh column that does not exist.
    if (column < 6 && row < 6) hot = int16_t(row * 6 + column + 1);
  }
  if (hot == previous) return hot;
  const int32_t value = command_->GetLongValue();
  // Leaving the cell of the current value gives it back its frame in colour 11 instead of wiping
  // it.
  if (previous > 0) DrawCell(port, previous, previous == value ? 11 : 33);
  if (hot > 0) DrawCell(port, hot, 13);
  return hot;
}

// --- native ------------------------------------------------------------------------

void VGridMenu::BuildNative(VPort* port, bool popup, bool nested) {
  (void)port, (void)nested;
  if (!nativeMenu_) {
    nativeMenu_ = popup ? win::CreatePopupMenu() : win::CreateMenu();
    if (!nativeMenu_) return;
    // A bar's menu hears of its command's changes.
    if (!popup && command_) command_->AddMenuBridge(this);
    itemData_ = new VMenuItemData(this);
    win::MENUITEMINFOA info{};
    info.cbSize = 48;
    info.fMask = win::MIIM_STATE | win::MIIM_TYPE | win::MIIM_DATA;
    // Owner-drawn, so Windows asks the window for the item's size and drawing; the item data leads
    // from those messages back to this menu.
    info.fType = win::MFT_OWNERDRAW;
    info.dwItemData = reinterpret_cast<uintptr_t>(itemData_);
    win::InsertMenuItemA(nativeMenu_, 1, true, &info);
    // Made after the item, so the item keeps identifier 0: the choice comes
    // from the hovered menu's hot cell.
    VMenuRegistration::Register(this, 0);
  }
  // Runs for a native menu that already exists too; the Load methods do nothing while the handle
  // is held.
  LoadResource();
}

void VGridMenu::DestroyNative(bool flag) {
  ReleaseResource();
  VMenuRegistration::RemoveRegistrations(this);
  delete itemData_;
  // Nulled because the destructor deletes it as well, and BuildNative makes a new one with the
  // next native menu.
  itemData_ = nullptr;
  VMenuBase::DestroyNative(flag);
}
