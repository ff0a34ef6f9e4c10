/*
 * Keeps a port's drawing state and ties it to a device context. AttachDC resets the state and, for
 * a port that manages its context, keeps what the context held and applies the defaults; DetachDC
 * puts those things back and deletes the port's own objects. The setters in between mostly store a
 * value and either raise a dirty mark or zero the draw mode, and SetDrawMode later carries modes
 * and colours into the context. Colours pass through one function that adds the palette flag,
 * which depends on a palette count shared by the whole process.
 */
#include "framework/views/port/vport.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/core/io/vsystem.h"
#include "framework/views/geometry/vicon.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/port/port_internal.h"

namespace {

// Both constructors take the next number and nothing gives one back, so a destroyed port's number
// is not handed out again.
int32_t gPortCounter = 0;
int32_t gPaletteCount = 0;
std::vector<win::PALETTEENTRY>* gPaletteEntries = nullptr;

}  // namespace

int32_t PortPaletteCount() { return gPaletteCount; }
// Null does not prove that there is no palette: one with more than 256 entries has a positive
// count but keeps no entries.
const win::PALETTEENTRY* PortPaletteEntries() { return gPaletteEntries ? gPaletteEntries->data() : nullptr; }

// A count of 0 means undecided, so the next context attached decides the palette mode afresh.
void ForgetPortPalette() {
  delete gPaletteEntries;
  gPaletteEntries = nullptr;
  gPaletteCount = 0;
}

// ---- VPortFont

VPortFont::VPortFont(int32_t portNumber, win::LOGFONTA* record, int16_t height, uint8_t style)
    : record_(record), height_(height), style_(style), portNumber_(portNumber) {}

VPortFont::~VPortFont() {
  for (int16_t*& page : pages_) {
    delete[] page;
    page = nullptr;
  }
  for (float*& page : referencePages_) {
    delete[] page;
    page = nullptr;
  }
}

float* VPortFont::ReferenceWidthPage(uint8_t page, bool create) {
  if (!referencePages_[page] && create) {
    referencePages_[page] = new (std::nothrow) float[256];
    // -1 marks a width not yet measured, since 0 can be a real width. If the allocation fails the
    // page stays null, and a later call with create set tries again.
    if (referencePages_[page])
      for (int32_t i = 0; i < 256; ++i) referencePages_[page][i] = -1;
  }
  return referencePages_[page];
}

void VPortFont::SetMetrics(int16_t ascent, int16_t descent, int16_t leading) {
  ascent_ = ascent, descent_ = descent, leading_ = leading;
}

int16_t* VPortFont::WidthPage(uint8_t page, bool create) {
  if (!pages_[page] && create) {
    pages_[page] = new (std::nothrow) int16_t[256];
    if (pages_[page])
      for (int32_t i = 0; i < 256; ++i) pages_[page][i] = -1;
  }
  return pages_[page];
}

// ---- construction and the context

VPort::VPort(win::HDC dc, bool managesState) : portNumber_(gPortCounter++) {
  std::memcpy(frameBrushPattern_, port_internal::kUnset, 8);
  // The look and managesState_ must be set before AttachDC, which tests the flag and, through
  // ResetDrawingState, asks the look for its colours.
  SetLook(-1);
  managesState_ = managesState ? 1 : 0;
  AttachDC(dc);
}

VPort::VPort() : portNumber_(gPortCounter++) {
  std::memcpy(frameBrushPattern_, port_internal::kUnset, 8);
  SetLook(-1);
  managesState_ = 1;
  AttachDC(nullptr);
}

VPort::~VPort() {
  ReleaseReferenceDevice();
  delete sizeBoxIcon_;
  delete font_;
  font_ = nullptr;
  // Detaching comes before the remaining clips and brushes are deleted, so the context gets its
  // former objects back while the port's fields are still valid.
  DetachDC();
  ReleaseClips();
  if (frameBrush_) win::DeleteObject(frameBrush_);
  if (backBrush_) win::DeleteObject(backBrush_);
}

void VPort::ReleaseClips() {
  // Saved clips can be null entries; these are popped but not deleted.
  while (!clipStack_.IsEmpty())
    if (void* region = clipStack_.Pop()) win::DeleteObject(region);
}

void VPort::DecidePaletteMode(win::HDC dc) {
  if (gPaletteCount != 0) return;
  // GDI reports -1 colours for devices deeper than 8 bits per pixel, which need no palette.
  if (win::GetDeviceCaps(dc, win::NUMCOLORS) == -1) {
    gPaletteCount = -1;
    return;
  }
  win::HPALETTE palette = gdi::GetEmulationPalette();
  uint16_t count = 0;
  // For a palette GetObject writes just a 16-bit entry count, hence the size of 2 both asked for
  // and expected back.
  if (!palette || win::GetObjectA(palette, 2, &count) != 2 || count == 0) {
    gPaletteCount = -1;
    return;
  }
  gPaletteCount = count;
  // A larger palette still turns palette mode on, because Stored tests only for a positive count.
  if (count <= 256) {
    gPaletteEntries = new std::vector<win::PALETTEENTRY>(count);
    win::GetPaletteEntries(palette, 0, count, gPaletteEntries->data());
  }
}

void VPort::AttachDC(win::HDC dc) {
  DetachDC();
  attachedDC_ = currentDC_ = dc;
  if (!dc) return;
  penDirty_ = fillDirty_ = backDirty_ = 1;
  std::memcpy(penPattern_, port_internal::kUnset, 8);
  std::memcpy(fillPattern_, port_internal::kUnset, 8);
  textH_ = textV_ = 0;
  textAngle_ = 0;
  fontBits_ = 7;
  callerFlag_ = penStyle_ = scaleFlag_ = 0;
  userScaleH_ = userScaleV_ = 1.0;
  originH_ = originV_ = 0;
  penMode_ = textMode_ = 0;
  // All bits set stands for "no colour"; a stored RGB value never looks like this, as its top byte
  // is 0 or 2.
  fillColor_ = backColor_ = penColor_ = textColor_ = 0xFFFFFFFF;
  copyBack_ = 0xFFFFFF;
  copyFore_ = 0;
  textStyle_ = 0;
  textSize_ = -1.0;
  refRatioH_ = refRatioV_ = 1.0;
  if (referenceDC_) SetReferenceDevice(referenceDC_);
  pixelPen_ = sizeMode_ = deviceFlag_ = 0;
  deviceScaleH_ = deviceScaleV_ = 1.0;
  // SetDrawMode skips a mode that is already current, so 0 makes the next request write its
  // settings into the new context.
  drawMode_ = 0;
  fraction_ = 0;
  DecidePaletteMode(dc);
  if (managesState_) {
    // With TA_UPDATECP, GDI draws text at the context's current position and moves that position
    // on, ignoring the coordinates passed to the text call.
    savedAlign_ = win::SetTextAlign(dc, win::TA_BASELINE | win::TA_UPDATECP);
    // Selecting stock objects is how the port learns which brush, pen and font the context held;
    // DetachDC selects those back.
    keptBrush_ = win::SelectObject(dc, win::GetStockObject(win::BLACK_BRUSH));
    keptPen_ = win::SelectObject(dc, win::GetStockObject(win::BLACK_PEN));
    keptFont_ = win::SelectObject(dc, win::GetStockObject(win::SYSTEM_FONT));
    keptText_ = win::GetTextColor(dc);
    keptBack_ = win::GetBkColor(dc);
    ResetDrawingState();
  }
}

void VPort::DetachDC() {
  ReleaseIconContext();
  // Restoring works on the attached context, not the current one, because the two differ while
  // buffering.
  win::HDC dc = attachedDC_;
  if (dc) {
    if (managesState_) {
      win::GdiFlush();
      win::SetTextAlign(dc, savedAlign_);
      win::SetTextColor(dc, keptText_);
      win::SetBkColor(dc, keptBack_);
    }
    // Put back what the port's own objects replaced, then delete its own
    // (a port that does not manage the context only undoes its own).
    if (keptBrush_) win::SelectObject(dc, keptBrush_);
    if (keptPen_) win::SelectObject(dc, keptPen_);
    if (keptFont_) win::SelectObject(dc, keptFont_);
  }
  // This must follow the selections above: GDI does not delete a pen or brush that is still
  // selected into a context.
  for (win::HGDIOBJ* own : {&ownPen_, &ownFill_, &ownFont_}) {
    if (*own) win::DeleteObject(*own);
    *own = nullptr;
  }
  keptPen_ = keptBrush_ = keptFont_ = nullptr;
  attachedDC_ = currentDC_ = nullptr;
}

void VPort::MarkDrawingObjects() {
  penDirty_ = fillDirty_ = backDirty_ = 1;
  fontBits_ = 7;
}

void VPort::DropOwnObjects() {
  if (currentDC_) {
    for (int32_t stock : {win::WHITE_BRUSH, win::BLACK_PEN, win::DEFAULT_GUI_FONT}) {
      // Each stock object pushes out the current one of its kind, and the result is compared with
      // all three own objects. A match is no longer selected, so it can be deleted at once and its
      // field cleared.
      win::HGDIOBJ replaced = win::SelectObject(currentDC_, win::GetStockObject(stock));
      for (win::HGDIOBJ* own : {&ownPen_, &ownFill_, &ownFont_})
        if (replaced && replaced == *own) {
          win::DeleteObject(replaced);
          *own = nullptr;
        }
    }
  }
  // What is left was not selected in the drawing context, or there was no context to check.
  for (win::HGDIOBJ* own : {&ownPen_, &ownFill_, &ownFont_}) {
    if (*own) win::DeleteObject(*own);
    *own = nullptr;
  }
  MarkDrawingObjects();
}

// Needs a context; without one the fields keep their values. Colours come from the current look,
// so a later SetLook does not change them until they are set again.
void VPort::ResetDrawingState() {
  if (!currentDC_) return;
  SetBackColor(0);
  SetFillColor(10);
  SetPenColor(10);
  SetTextColor(10);
  SetFillPattern(6);
  SetPenPattern(6);
  SetPenWidth(1.0);
  SetPenMode(0);
  UseSystemFont(5);
  SetTextMode(1);
}

// Brings the port back to an unscaled, unshifted state but leaves the context attached and the
// colours, patterns and modes as they are. Saved clips are GDI regions and must be deleted, not
// just dropped from their stack.
void VPort::Close() {
  objectStack_.Clear();
  flagStack_.Clear();
  originStack_.Clear();
  ReleaseClips();
  textStack_.Clear();
  scaleStack_.Clear();
  originH_ = originV_ = 0;
  userScaleH_ = userScaleV_ = deviceScaleH_ = deviceScaleV_ = refRatioH_ = refRatioV_ = 1.0;
  // The ratios have just become 1, so a reference device still in use has to be set again after
  // that line, not before.
  if (referenceDC_) SetReferenceDevice(referenceDC_);
  scaleFlag_ = deviceFlag_ = 0;
  fraction_ = 0;
  textAngle_ = 0;
  callerFlag_ = 0;
  fontBits_ = 7;
  penDirty_ = fillDirty_ = backDirty_ = 1;
}

// ---- look and colours

int16_t VPort::SetLook(int16_t index) {
  // The answer is the stored index, so a caller can hand it back to restore the look: 4 is stored
  // as 3, and 3 maps to 3 again; 1 is stored as 2, and 2 stays 2. An index below -1, such as the
  // initial -3, changes nothing.
  const int16_t previous = lookIndex_;
  if (index < -1) return previous;
  lookIndex_ = (index == 0 || index == 3 || index == 4) ? 3 : 2;
  look_ = ::GetLook(lookIndex_);
  return previous;
}

// Masking first keeps the flag from being added twice. In palette mode 0x123456 and 0x2123456 both
// become 0x2123456; otherwise both become 0x123456.
uint32_t VPort::Stored(uint32_t rgb) const {
  rgb &= 0xFFFFFF;
  return gPaletteCount > 0 ? rgb + 0x2000000 : rgb;
}

// -1 (all bits) when the look has no colour or there is no look.
int32_t VPort::LookColor(int16_t index) const { return look_ ? look_->GetColor(index) : -1; }

namespace {
// The test needs the look's raw answer: once through Stored, -1 would be 0xFFFFFF and pass for
// white.
uint32_t FromLook(int32_t color, uint32_t stored) { return color == -1 ? 0xFFFFFFFF : stored; }
}  // namespace

void VPort::SetPenColor(int16_t index) {
  const int32_t c = LookColor(index);
  penColor_ = FromLook(c, Stored(uint32_t(c)));
  penDirty_ = 1;
}
void VPort::SetFillColor(int16_t index) {
  const int32_t c = LookColor(index);
  fillColor_ = FromLook(c, Stored(uint32_t(c)));
  fillDirty_ = 1;
}
void VPort::SetBackColor(int16_t index) {
  const int32_t c = LookColor(index);
  backColor_ = FromLook(c, Stored(uint32_t(c)));
  // The back colour marks the pen and fill as well, so all three are made again after a change.
  penDirty_ = fillDirty_ = backDirty_ = 1;
}
void VPort::SetTextColor(int16_t index) {
  const int32_t c = LookColor(index);
  textColor_ = FromLook(c, Stored(uint32_t(c)));
  // Text has no dirty mark; zeroing the draw mode makes the next SetDrawMode(4) send the new
  // colour to the context.
  drawMode_ = 0;
}
void VPort::SetCopyForeColor(int16_t index) {
  const int32_t c = LookColor(index);
  copyFore_ = FromLook(c, Stored(uint32_t(c)));
}
void VPort::SetCopyBackColor(int16_t index) {
  const int32_t c = LookColor(index);
  copyBack_ = FromLook(c, Stored(uint32_t(c)));
}
void VPort::SetPenRGB(uint32_t rgb) {
  penColor_ = Stored(rgb);
  penDirty_ = 1;
}
void VPort::SetFillRGB(uint32_t rgb) {
  fillColor_ = Stored(rgb);
  fillDirty_ = 1;
}
void VPort::SetBackRGB(uint32_t rgb) {
  backColor_ = Stored(rgb);
  penDirty_ = fillDirty_ = backDirty_ = 1;
}
void VPort::SetTextRGB(uint32_t rgb) {
  textColor_ = Stored(rgb);
  drawMode_ = 0;
}
void VPort::SetCopyForeRGB(uint32_t rgb) { copyFore_ = Stored(rgb); }
void VPort::SetCopyBackRGB(uint32_t rgb) { copyBack_ = Stored(rgb); }

namespace {
// Red is the lowest byte, as in a COLORREF, and the palette flag is dropped: 0x2123456 gives r
// 0x56, g 0x34, b 0x12. An unset colour reads as 255, 255, 255.
void Split(uint32_t c, uint8_t* r, uint8_t* g, uint8_t* b) {
  *r = uint8_t(c & 0xFF);
  *g = uint8_t((c >> 8) & 0xFF);
  *b = uint8_t((c >> 16) & 0xFF);
}
}  // namespace

void VPort::GetPenRGBComponents(uint8_t* r, uint8_t* g, uint8_t* b) const { Split(penColor_, r, g, b); }
void VPort::GetFillRGBComponents(uint8_t* r, uint8_t* g, uint8_t* b) const { Split(fillColor_, r, g, b); }
void VPort::GetBackRGBComponents(uint8_t* r, uint8_t* g, uint8_t* b) const { Split(backColor_, r, g, b); }
void VPort::GetTextRGBComponents(uint8_t* r, uint8_t* g, uint8_t* b) const { Split(textColor_, r, g, b); }

// ---- pen, fill and modes

void VPort::SetPenWidth(double width) {
  penWidth_ = width;
  penDirty_ = 1;
}
void VPort::SetPenPattern(int16_t index) {
  // An index outside 0 to 12 keeps the old pattern and marks nothing.
  if (index < 0 || index > 12) return;
  std::memcpy(penPattern_, port_internal::kPatterns[index], 8);
  penDirty_ = 1;
}
void VPort::SetPenPatternBytes(const uint8_t rows[8]) {
  std::memcpy(penPattern_, rows, 8);
  penDirty_ = 1;
}
void VPort::GetPenPattern(uint8_t rows[8]) const { std::memcpy(rows, penPattern_, 8); }
void VPort::SetPenStyle(uint8_t style) {
  penStyle_ = style;
  penDirty_ = 1;
}
void VPort::SetFillPattern(int16_t index) {
  if (index < 0 || index > 12) return;
  std::memcpy(fillPattern_, port_internal::kPatterns[index], 8);
  fillDirty_ = 1;
}
void VPort::SetFillPatternBytes(const uint8_t rows[8]) {
  std::memcpy(fillPattern_, rows, 8);
  fillDirty_ = 1;
}
void VPort::GetFillPattern(uint8_t rows[8]) const { std::memcpy(rows, fillPattern_, 8); }

int16_t VPort::SetPenMode(int16_t mode) {
  const int16_t previous = penMode_;
  penMode_ = mode;
  // The raster operation depends on the pen mode, so modes 1 and 2 must be applied again even if
  // one of them is current.
  drawMode_ = 0;
  return previous;
}

int16_t VPort::SetTextMode(int16_t mode) {
  const int16_t previous = textMode_;
  textMode_ = mode;
  return previous;
}

void VPort::SetDrawMode(int16_t mode) {
  if (mode == drawMode_) return;
  // The mode is recorded even without a context; AttachDC zeroes it, so the settings are not
  // missed later.
  drawMode_ = mode;
  win::HDC dc = currentDC_;
  if (!dc) return;
  switch (mode) {
    case 3:
      win::SetBkMode(dc, win::OPAQUE);
      win::SetROP2(dc, win::R2_COPYPEN);
      break;
    case 4:
      win::SetROP2(dc, win::R2_COPYPEN);
      // Other text modes leave the background mode as the context has it.
      if (textMode_ == 0) win::SetBkMode(dc, win::OPAQUE);
      else if (textMode_ == 1 || textMode_ == 8) win::SetBkMode(dc, win::TRANSPARENT);
      win::SetBkColor(dc, backColor_);
      win::SetTextColor(dc, textColor_);
      break;
    case 1:
    case 2:
      // MASKPEN ANDs the pen with the destination. NOTXORPEN with a black pen inverts it, so
      // drawing the same thing twice restores it: 0xF0 becomes 0x0F, then 0xF0. Other pen modes
      // keep the raster operation already set.
      if (penMode_ == 0) win::SetROP2(dc, win::R2_COPYPEN);
      else if (penMode_ == 1 || penMode_ == 8) win::SetROP2(dc, win::R2_MASKPEN);
      else if (penMode_ == 2) win::SetROP2(dc, win::R2_NOTXORPEN);
      win::SetBkMode(dc, win::OPAQUE);
      win::SetBkColor(dc, backColor_);
      // GDI paints a monochrome pattern brush in the context's text and back colours, so the pen
      // or fill colour goes in as the text colour. Text drawing has to ask for mode 4 to get its
      // own colour back.
      win::SetTextColor(dc, mode == 1 ? penColor_ : fillColor_);
      break;
    default: break;
  }
}
