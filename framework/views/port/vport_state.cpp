// VPort: coordinates, origin and scale stacks, clipping, text state, fonts,
// and the pens and brushes of the drawing set-up.
#include <cmath>
#include <cstring>

#include "framework/core/io/vsystem.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/port/port_internal.h"
#include "framework/views/port/vport.h"

namespace {

// Toward zero, held to 32 bits (a zero scale must not make it undefined).
int32_t Trunc(double v) {
  // Only NaN differs from itself. It must be caught first, as it would pass both range tests and
  // reach the cast.
  if (v != v) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

}  // namespace

// A scale counts only while its flag is set; otherwise it stands as 1. Device and user scales
// multiply, so 2 and 1.5 give 3.
double VPort::FactorH() const {
  return (deviceFlag_ ? deviceScaleH_ : 1.0) * (scaleFlag_ ? userScaleH_ : 1.0);
}
double VPort::FactorV() const {
  return (deviceFlag_ ? deviceScaleV_ : 1.0) * (scaleFlag_ ? userScaleV_ : 1.0);
}

// Unscaled, the offset alone is truncated before the origin is added; scaled, the sum is. With
// origin -5, an unscaled 2.5 gives -5 + 2 = -3, while at factor 1.5 it gives -5 + 3.75 = -1.25,
// cut to -1.
int32_t VPort::ToDeviceH(double x) const {
  if (!deviceFlag_ && !scaleFlag_) return originH_ + Trunc(x);
  return Trunc(originH_ + x * FactorH());
}
int32_t VPort::ToDeviceV(double y) const {
  if (!deviceFlag_ && !scaleFlag_) return originV_ + Trunc(y);
  return Trunc(originV_ + y * FactorV());
}

// ---- origin and scale

void VPort::PushOriginOffset(int32_t dh, int32_t dv) {
  // The offset is turned into device pixels before it is stacked, so PopOriginOffset takes off
  // exactly what was added, whatever the factor is by then.
  if (deviceFlag_ || scaleFlag_) {
    dh = Trunc(dh * FactorH());
    dv = Trunc(dv * FactorV());
  }
  originStack_.PushLong(dh);
  originStack_.PushLong(dv);
  originH_ += dh;
  originV_ += dv;
}

void VPort::PopOriginOffset() {
  // Values come off in the reverse order of the push, vertical first.
  const int32_t dv = originStack_.PopLong();
  const int32_t dh = originStack_.PopLong();
  originH_ -= dh;
  originV_ -= dv;
}

// The origin before the push goes on the stack too, so that popping puts it
// back exactly (scaling it back could not undo the truncation).
void VPort::PushScale(double sh, double sv) {
  scaleStack_.PushDouble(sh);
  scaleStack_.PushDouble(sv);
  scaleStack_.PushDouble(originH_);
  scaleStack_.PushDouble(originV_);
  userScaleH_ *= sh;
  userScaleV_ *= sv;
  // The origin scales along with the coordinates. An origin of 7 at scale 0.5 becomes 3, and
  // doubling that would give 6, which is why the 7 was stacked.
  originH_ = Trunc(originH_ * sh);
  originV_ = Trunc(originV_ * sv);
  scaleFlag_ = (userScaleH_ != 1.0 || userScaleV_ != 1.0) ? 1 : 0;
}

void VPort::PopScale() {
  // A pop without a matching push changes nothing.
  if (scaleStack_.IsEmpty()) return;
  const double ov = scaleStack_.PopDouble();
  const double oh = scaleStack_.PopDouble();
  const double sv = scaleStack_.PopDouble();
  const double sh = scaleStack_.PopDouble();
  if (sh != 0) userScaleH_ /= sh;
  if (sv != 0) userScaleV_ /= sv;
  originH_ = int32_t(oh);
  originV_ = int32_t(ov);
  scaleFlag_ = (userScaleH_ != 1.0 || userScaleV_ != 1.0) ? 1 : 0;
}

// Replaces the device scale outright; unlike the user scale it has no stack, and the origin is
// left as it is.
void VPort::SetDeviceScale(double sh, double sv) {
  deviceScaleH_ = sh;
  deviceScaleV_ = sv;
  deviceFlag_ = (sh != 1.0 || sv != 1.0) ? 1 : 0;
}

// Turns the origin from device pixels back into the port's own units. A zero factor yields an
// infinity or NaN, which Trunc turns into a limit or 0.
void VPort::GetDeviceOrigin(int32_t* x, int32_t* y) const {
  *x = Trunc(originH_ / FactorH());
  *y = Trunc(originV_ / FactorV());
}

// ---- clipping

void VPort::SaveClip(bool exclude) {
  win::HDC dc = currentDC_;
  if (!dc) return;
  win::HRGN saved = win::CreateRectRgn(0, 0, 0, 0);
  // Only a result of 1 means that a clip region is set. Otherwise null is stacked, and RestoreClip
  // passes it to SelectClipRgn, which removes clipping.
  if (saved && win::GetClipRgn(dc, saved) == 1) {
    clipStack_.Push(saved);
    if (exclude) {
      win::RECT box;
      // The bounding box is excluded, not the exact shape, so an irregular clip also loses the
      // gaps within its box.
      win::GetRgnBox(saved, &box);
      win::ExcludeClipRect(dc, box.left, box.top, box.right, box.bottom);
    }
  } else {
    if (saved) win::DeleteObject(saved);
    clipStack_.Push(nullptr);
  }
}

// The stack owns the saved region. SelectClipRgn copies it, so it can be deleted straight after.
void VPort::RestoreClip() {
  void* saved = clipStack_.Pop();
  if (currentDC_) win::SelectClipRgn(currentDC_, saved);
  if (saved) win::DeleteObject(saved);
}

// Intersects a copy of the clip with the region and asks whether anything is left, so the
// context's own clip is not changed. NULLREGION is 1 and a failure is 0, hence the test for
// greater. A context with no clip region gives false.
bool VPort::ClipIntersects(const VRegion& region) {
  if (!currentDC_) return false;
  win::HRGN clip = win::CreateRectRgn(0, 0, 0, 0);
  bool hit = false;
  if (win::GetClipRgn(currentDC_, clip) == 1)
    hit = win::CombineRgn(clip, clip, const_cast<VRegion&>(region).GetHandle(false), win::RGN_AND) >
          win::NULLREGION;
  win::DeleteObject(clip);
  return hit;
}

// The region is taken in device pixels, with neither scale nor origin applied, and replaces the
// clip.
void VPort::SetClipRegionDirect(VRegion& region) {
  if (currentDC_) win::SelectClipRgn(currentDC_, region.GetHandle(false));
}

void VPort::GetClipRegion(VRegion* region) {
  if (!region) return;
  win::HRGN handle = region->GetHandle(false);
  // With no clip to report, the region becomes the full 16-bit range, -32768 to 32767, which
  // stands for unlimited.
  if (!currentDC_ || win::GetClipRgn(currentDC_, handle) != 1)
    win::SetRectRgn(handle, -32768, -32768, -32768 + 65535, -32768 + 65535);
  // The handle was filled behind the object's back, so its stored bounds must be brought up to
  // date.
  region->UpdateBounds();
}

void VPort::SetClipRegion(VRegion& region, bool intersect) {
  if (!currentDC_) return;
  win::ExtSelectClipRgn(currentDC_, region.GetHandle(false), intersect ? win::RGN_AND : win::RGN_COPY);
}

namespace {

// Narrows the current clip or replaces it. The context keeps its own copy of the region, so the
// temporary one is deleted here.
void ClipDevice(win::HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, bool intersect) {
  if (!dc) return;
  if (intersect) {
    win::IntersectClipRect(dc, left, top, right, bottom);
    return;
  }
  win::HRGN r = win::CreateRectRgn(left, top, right, bottom);
  win::SelectClipRgn(dc, r);
  win::DeleteObject(r);
}

}  // namespace

// The far edges are measured from the truncated near ones. With factor 1.5 and origin 0, x = 3 and
// width 5 give left 4 and right 4 + 7.5, cut to 11. IsRectVisible computes its edges the same way,
// and the two must stay in step.
void VPort::ClipToRect(const VRect& rect, bool intersect) {
  const int32_t left = ToDeviceH(rect.x), top = ToDeviceV(rect.y);
  const int32_t right = Trunc(left + rect.width * FactorH());
  const int32_t bottom = Trunc(top + rect.height * FactorV());
  ClipDevice(currentDC_, left, top, right, bottom, intersect);
}

void VPort::ClipToDeviceRect(const VRect& rect, bool intersect) {
  ClipDevice(currentDC_, rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, intersect);
}

void VPort::ClipToRegion(const VRegion& region, bool intersect) {
  if (!currentDC_) return;
  // The region is moved as a copy, so the caller's stays where it was.
  VRegion copy(region);
  if (deviceFlag_ || scaleFlag_) copy.SetPosition(Trunc(region.x * FactorH()), Trunc(region.y * FactorV()));
  copy.SetPosition(copy.x + originH_, copy.y + originV_);
  win::ExtSelectClipRgn(currentDC_, copy.GetHandle(false), intersect ? win::RGN_AND : win::RGN_COPY);
}

bool VPort::IsRectVisible(const VRect& rect) {
  if (!currentDC_) return false;
  const int32_t left = ToDeviceH(rect.x), top = ToDeviceV(rect.y);
  const win::RECT r{left, top, Trunc(left + rect.width * FactorH()), Trunc(top + rect.height * FactorV())};
  return win::RectVisible(currentDC_, &r);
}

bool VPort::IsDeviceRectVisible(const VRect& rect) {
  if (!currentDC_) return false;
  const win::RECT r{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
  return win::RectVisible(currentDC_, &r);
}

// ---- text state

void VPort::SetFontName(const VString* name) {
  // An unchanged name returns early, which spares rebuilding the font. Setting fontBits_ to 7
  // marks three stages as stale, and UpdateFont redoes them when needed: 1 the font object, 2 the
  // GDI font, 4 the metrics.
  if (!name || faceName_.CompareTo(name, 0) == 0) return;
  faceName_.SetString(name);
  fontBits_ = 7;
}

void VPort::GetFontName(VString* name) const {
  if (name) name->SetString(&faceName_);
}

void VPort::SetTextSize(double size, uint8_t sizeIsPixels) {
  // The unit is compared as well, since 12 points and 12 pixels are different fonts.
  if (size == textSize_ && sizeIsPixels == sizeMode_) return;
  textSize_ = size;
  sizeMode_ = sizeIsPixels;
  fontBits_ = 7;
}

void VPort::SetTextFace(uint8_t style) {
  textStyle_ = style;
  fontBits_ = 7;
}

void VPort::ClearTextFace() {
  if (textStyle_ == 0) return;
  textStyle_ = 0;
  fontBits_ = 7;
}

uint8_t VPort::SetStyleBit(int32_t bit, bool on) {
  // Bit 0 is bold, bit 1 italic and bit 2 underline, as UpdateFont reads them. Switching bit 1 on
  // in style 1 gives 3. The style is returned whether or not it changed.
  const uint8_t mask = uint8_t(1 << bit);
  if (((textStyle_ & mask) != 0) == on) return textStyle_;
  textStyle_ = on ? uint8_t(textStyle_ | mask) : uint8_t(textStyle_ & ~mask);
  fontBits_ = 7;
  return textStyle_;
}

void VPort::SetTextAngle(float degrees) {
  textAngle_ = degrees;
  fontBits_ = 7;
}

void VPort::UseSystemFont(int16_t kind) {
  VStr<80> face;
  int16_t size = 8;
  uint8_t bold = 0, italic = 0;
  if (!look_ || !look_->GetSystemFont(currentDC_, kind, &face, &size, &bold, &italic)) {
    // All the values are set again here, since a failed lookup may have left some of them changed.
    face.SetCString("MS Sans Serif", 1);
    size = 8;
    bold = italic = 0;
  }
  SetFontName(&face);
  SetTextSize(size, 0);
  // Cleared first so that other style bits, such as underline, do not carry over from the previous
  // font.
  ClearTextFace();
  SetBold(bold != 0);
  SetItalic(italic != 0);
}

// The text position is held in scaled pixels without the origin; GetTextPosition divides the
// factor out again.
void VPort::MoveTextTo(double x, double y, bool resetFraction) {
  if (deviceFlag_ || scaleFlag_) {
    x *= FactorH();
    y *= FactorV();
  }
  textH_ = x;
  textV_ = y;
  if (resetFraction) fraction_ = 0;
}

void VPort::MoveTextBy(int32_t dh, int32_t dv) {
  if (deviceFlag_ || scaleFlag_) {
    textH_ += Trunc(dh * FactorH());
    textV_ += Trunc(dv * FactorV());
  } else {
    textH_ += dh;
    textV_ += dv;
  }
}

void VPort::AdvanceText(float dx) {
  if (deviceFlag_ || scaleFlag_) {
    textH_ += Trunc(dx * FactorH());
    return;
  }
  // The part of a pixel left over is carried to the next run.
  const double a = textH_ + dx + fraction_;
  textH_ = Trunc(a + 0.5);
  fraction_ = float(a - textH_);
}

void VPort::GetTextPosition(double* x, double* y) const {
  if (deviceFlag_ || scaleFlag_) {
    *x = textH_ / FactorH();
    *y = textV_ / FactorV();
  } else {
    *x = textH_;
    *y = textV_;
  }
}

void VPort::PushTextPosition() {
  // The carried fraction is stacked with the position, so text resumed after the pop spaces as if
  // nothing had come between.
  textStack_.PushDouble(fraction_);
  textStack_.PushDouble(textH_);
  textStack_.PushDouble(textV_);
}

void VPort::PopTextPosition() {
  textV_ = textStack_.PopDouble();
  textH_ = textStack_.PopDouble();
  fraction_ = float(textStack_.PopDouble());
}

// Stacks the old flag before setting the new one, so each call needs its PopCallerFlag.
void VPort::SetCallerFlag(uint8_t flag) {
  flagStack_.PushByte(callerFlag_);
  callerFlag_ = flag;
}

void VPort::PopCallerFlag() { callerFlag_ = flagStack_.PopByte(); }

// ---- fonts

int32_t VPort::LogPixelsY() const {
  // Without a context the usual screen value of 96 lets sizes still be worked out.
  return currentDC_ ? win::GetDeviceCaps(currentDC_, win::LOGPIXELSY) : 96;
}

void VPort::BuildFontObject() {
  char face[32];
  faceName_.GetCString(face, 32, 1);
  win::LOGFONTA* record = port_internal::FontRecordFor(face);
  // A size in points becomes pixels, rounded: 12 points at 96 per inch give 96 * 12 / 72 = 16.
  const int16_t height =
      int16_t(sizeMode_ ? Trunc(textSize_) : Trunc(LogPixelsY() * textSize_ / 72 + 0.5));
  // The old object goes here, so a pointer from an earlier UpdateFont must not be held across a
  // change of font.
  delete font_;
  font_ = new VPortFont(portNumber_, record, height, textStyle_);
}

void VPort::SelectOwn(win::HGDIOBJ made, win::HGDIOBJ* own, win::HGDIOBJ* kept) {
  win::HGDIOBJ replaced = win::SelectObject(currentDC_, made);
  // The object just replaced is deleted only if the port made it, and only now that it is no
  // longer selected. The first one replaced belongs to the context and is remembered in kept
  // instead.
  if (replaced && replaced == *own) win::DeleteObject(replaced);
  else if (!*kept) *kept = replaced;  // the context's own object, put back at detach
  *own = made;
}

// Brings up to date just the stages asked for, in order: font object, GDI font with its twin on
// the reference device, then metrics. Stages that are stale but not asked for keep their bit for a
// later call.
VPortFont* VPort::UpdateFont(int16_t needs) {
  // Each stage builds on the one before, so asking for metrics (4) becomes 7.
  if (needs & 4) needs |= 2;
  if (needs & 2) needs |= 1;
  if ((fontBits_ & 1) && (needs & 1)) {
    BuildFontObject();
    fontBits_ &= ~1;
  }
  // Without a context this stage is skipped and its bit stays set, so the font is made once there
  // is one.
  if (font_ && currentDC_ && (fontBits_ & 2) && (needs & 2)) {
    win::LOGFONTA* lf = font_->GetRecord();
    lf->lfEscapement = lf->lfOrientation = 0;
    lf->lfWeight = (textStyle_ & 1) ? win::FW_BOLD : win::FW_NORMAL;
    lf->lfItalic = (textStyle_ & 2) ? 1 : 0;
    lf->lfUnderline = (textStyle_ & 4) ? 1 : 0;
    lf->lfWidth = 0;
    lf->lfOutPrecision = lf->lfClipPrecision = lf->lfQuality = 0;
    // A negative height asks GDI for the height of the characters rather than of the cell: 12
    // points at 96 per inch give -16.
    lf->lfHeight = sizeMode_ ? -Trunc(textSize_) : -Trunc(LogPixelsY() * textSize_ / 72 + 0.5);
    if (win::HFONT made = win::CreateFontIndirectA(lf)) SelectOwn(made, &ownFont_, &keptFont_);
    fontBits_ &= ~2;
    // The reference device's font was made from the old settings and must follow.
    referenceDirty_ = 1;
  }
  if (font_ && referenceDC_ && referenceDirty_ && (needs & 2)) {
    // The same font at the device's resolution.
    win::LOGFONTA lf = *font_->GetRecord();
    const int32_t dpi = win::GetDeviceCaps(referenceDC_, win::LOGPIXELSY);
    lf.lfHeight = sizeMode_ ? -Trunc(textSize_ * refRatioV_) : -Trunc(dpi * textSize_ / 72 + 0.5);
    if (win::HFONT made = win::CreateFontIndirectA(&lf)) {
      // The same ownership rule as in SelectOwn, applied to the reference context.
      win::HGDIOBJ replaced = win::SelectObject(referenceDC_, made);
      if (replaced && replaced == referenceFont_) win::DeleteObject(replaced);
      else if (!referenceKept_) referenceKept_ = replaced;
      referenceFont_ = made;
    }
    referenceDirty_ = 0;
  }
  if (font_ && currentDC_ && (fontBits_ & 4) && (needs & 4)) {
    // An ascent of 1 or more means the font object already holds its metrics, so they are measured
    // only once for each object.
    if (font_->GetAscent() < 1) {
      win::TEXTMETRICA tm;
      if (referenceDC_ && win::GetTextMetricsA(referenceDC_, &tm)) {
        // Device measures are brought back to the port's resolution: at 600 per inch against 96
        // the ratio is 6.25, and an ascent of 100 becomes 16.
        const double f = refRatioV_;
        const int32_t ascent = Trunc((tm.tmAscent + tm.tmExternalLeading) / f), descent = Trunc(tm.tmDescent / f);
        const int32_t leading = Trunc((tm.tmHeight - tm.tmDescent - tm.tmAscent - tm.tmExternalLeading) / f);
        font_->SetMetrics(int16_t(ascent), int16_t(descent), int16_t(leading));
      } else if (win::GetTextMetricsA(currentDC_, &tm)) {
        int32_t ascent = tm.tmAscent + tm.tmExternalLeading, descent = tm.tmDescent;
        int32_t leading = tm.tmHeight - tm.tmDescent - tm.tmAscent - tm.tmExternalLeading;
        if (deviceFlag_ || scaleFlag_) {
          // The selected font is not scaled by the factor in lfHeight, yet the metrics are divided
          // by it to be in the port's units.
          const double f = FactorV();
          ascent = Trunc(ascent / f), descent = Trunc(descent / f), leading = Trunc(leading / f);
        }
        font_->SetMetrics(int16_t(ascent), int16_t(descent), int16_t(leading));
      }
    }
    fontBits_ &= ~4;
  }
  if (font_) font_->Touch(gSystem ? gSystem->GetTicks() : 0);
  return font_;
}

void VPort::SetReferenceDevice(win::HDC device) {
  // Passing null just releases the present device. The same device again keeps its fonts but has
  // its ratios measured anew.
  if (device != referenceDC_) ReleaseReferenceDevice();
  if (!device) return;
  referenceDC_ = device;
  const int32_t ownX = currentDC_ ? win::GetDeviceCaps(currentDC_, win::LOGPIXELSX) : 96;
  const int32_t ownY = LogPixelsY();
  const int32_t x = win::GetDeviceCaps(device, win::LOGPIXELSX), y = win::GetDeviceCaps(device, win::LOGPIXELSY);
  // A resolution of zero would make the ratio useless as a divisor, so 1 is used instead.
  refRatioH_ = ownX > 0 && x > 0 ? double(x) / ownX : 1.0;
  refRatioV_ = ownY > 0 && y > 0 ? double(y) / ownY : 1.0;
  // Widths and metrics are measured again, on the device.
  fontBits_ = 7;
  referenceDirty_ = 1;
}

void VPort::ReleaseReferenceDevice() {
  if (!referenceDC_) return;
  // The device's own font goes back first, so that the port's font is no longer selected when it
  // is deleted. The context itself is not deleted here and stays with whoever gave it.
  if (referenceKept_) win::SelectObject(referenceDC_, referenceKept_);
  if (referenceFont_) win::DeleteObject(referenceFont_);
  referenceDC_ = nullptr;
  referenceFont_ = referenceKept_ = nullptr;
  refRatioH_ = refRatioV_ = 1.0;
  fontBits_ = 7;
}

// ---- pens and brushes

win::HPEN VPort::CreatePen() {
  // Starts from a solid brush, which stays for a pattern of all ones. All zeros give a pen that
  // draws nothing, and any other pattern becomes a bitmap brush, except on system versions 3 and
  // 5, where the pen stays solid and pixelPen_ is set.
  win::LOGBRUSH brush{win::BS_SOLID, penColor_, 0};
  win::HBITMAP bitmap = nullptr;
  bool allOnes = true, allZeros = true;
  for (uint8_t row : penPattern_) allOnes &= row == 0xFF, allZeros &= row == 0;
  pixelPen_ = 0;
  if (allZeros) {
    brush.lbStyle = win::BS_NULL;
  } else if (!allOnes) {
    const int32_t version = GetSystemVersion();
    if (version == 3 || version == 5) {
      pixelPen_ = 1;  // drawn point by point
    } else {
      // Inverted as for brushes, so set pattern bits draw in the pen colour.
      bitmap = port_internal::InvertedPatternBitmap(penPattern_);
      brush.lbStyle = win::BS_PATTERN;
      brush.lbHatch = reinterpret_cast<uintptr_t>(bitmap);
    }
  }
  // A pen has one width for both directions, so it uses the mean of the two scales: width 4 with
  // device scales 2 and 1 gives 4 * 1.5 = 6.
  const double width =
      penWidth_ * ((deviceScaleV_ + deviceScaleH_) * 0.5) * ((userScaleV_ + userScaleH_) * 0.5);
  const uint32_t style = win::PS_GEOMETRIC | win::PS_SOLID | win::PS_JOIN_MITER |
                         (penWidth_ >= 2.0 ? win::PS_ENDCAP_FLAT : win::PS_ENDCAP_ROUND);
  win::HPEN pen = win::ExtCreatePen(style, uint32_t(Trunc(width) < 0 ? 0 : Trunc(width)), &brush, 0, nullptr);
  if (bitmap) win::DeleteObject(bitmap);
  // A one-bit pattern draws its 0 bits in the text colour, so that must be the pen colour while
  // mode 1 holds.
  if (drawMode_ == 1 && currentDC_) win::SetTextColor(currentDC_, penColor_);
  return pen;
}

// Tries the simplest brush first: solid, white, grey, hatched, and only then a bitmap of the
// pattern. Some results are stock objects; callers may delete them like the rest, since GDI takes
// no harm from that.
win::HBRUSH VPort::CreatePatternBrush(const uint8_t p[8], uint32_t color) {
  const uint32_t w0 = port_internal::Word(p), w1 = port_internal::Word(p + 4);
  if (w0 == 0xFFFFFFFF && w1 == 0xFFFFFFFF) return win::CreateSolidBrush(color);
  // An empty pattern gives white and takes no notice of the colour.
  if (w0 == 0 && w1 == 0) return win::GetStockObject(win::WHITE_BRUSH);
  struct Grey {
    uint8_t a, b;
    int32_t stock;
  };
  // These rows set 2, 4 and 6 of 8 pixels. Both row orders are tried, as the pattern may start on
  // either row. The stock grey serves only under a device scale; otherwise the exact pixels are
  // kept.
  for (const Grey& g : {Grey{0x22, 0x88, win::LTGRAY_BRUSH}, Grey{0x55, 0xAA, win::GRAY_BRUSH},
                        Grey{0xDD, 0x77, win::DKGRAY_BRUSH}}) {
    const uint8_t ab[4] = {g.a, g.b, g.a, g.b}, ba[4] = {g.b, g.a, g.b, g.a};
    if (port_internal::RepeatsRotated(p, ab) || port_internal::RepeatsRotated(p, ba)) {
      if (deviceFlag_) return win::GetStockObject(g.stock);
      return port_internal::BitmapBrush(p);
    }
  }
  // One pixel in every four, the same in each row, makes vertical lines; the four values are the
  // four places the line can stand.
  for (uint8_t v : {0x11, 0x22, 0x44, 0x88})
    if (port_internal::AllRows(p, v)) return win::CreateHatchBrush(win::HS_VERTICAL, color);
  const uint8_t horizontal[4] = {0xFF, 0, 0, 0};
  if (port_internal::RepeatsRotated(p, horizontal)) return win::CreateHatchBrush(win::HS_HORIZONTAL, color);
  if (port_internal::RowsAre(p, {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}))
    return win::CreateHatchBrush(win::HS_FDIAGONAL, color);
  if (port_internal::RowsAre(p, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}))
    return win::CreateHatchBrush(win::HS_BDIAGONAL, color);
  if (port_internal::RowsAre(p, {0x01, 0x82, 0x44, 0x28, 0x10, 0x28, 0x44, 0x82}))
    return win::CreateHatchBrush(win::HS_DIAGCROSS, color);
  const uint8_t cross[4] = {0xFF, 0x88, 0x88, 0x88};
  if (port_internal::RepeatsRotated(p, cross)) return win::CreateHatchBrush(win::HS_CROSS, color);
  return port_internal::BitmapBrush(p);
}

win::HBRUSH VPort::GetRegionFrameBrush() {
  // The brush is kept until the pen's pattern or colour changes. The port owns it, so callers must
  // not delete it, nor hold it across such a change.
  if (!frameBrush_ || std::memcmp(frameBrushPattern_, penPattern_, 8) != 0 || frameBrushColor_ != penColor_) {
    if (frameBrush_) win::DeleteObject(frameBrush_);
    frameBrush_ = CreatePatternBrush(penPattern_, penColor_);
    std::memcpy(frameBrushPattern_, penPattern_, 8);
    frameBrushColor_ = penColor_;
  }
  return frameBrush_;
}

// Makes the pen only when a setting has changed, then switches to drawing mode 1. With a null
// brush the replaced brush is stacked, so EndPen must be given the same choice or the stack goes
// out of step.
void VPort::BeginPen(bool withNullBrush) {
  if (!currentDC_) return;
  if (penDirty_) {
    if (win::HPEN pen = CreatePen()) SelectOwn(pen, &ownPen_, &keptPen_);
    penDirty_ = 0;
  }
  SetDrawMode(1);
  if (withNullBrush) objectStack_.Push(win::SelectObject(currentDC_, win::GetStockObject(win::NULL_BRUSH)));
}

void VPort::EndPen(bool popped) {
  if (popped && currentDC_) win::SelectObject(currentDC_, objectStack_.Pop());
}

void VPort::BeginFill(bool withNullPen) {
  if (!currentDC_) return;
  if (fillDirty_) {
    // When no brush can be made, the one already selected stays in use.
    if (win::HBRUSH brush = CreatePatternBrush(fillPattern_, fillColor_)) {
      SelectOwn(brush, &ownFill_, &keptBrush_);
      if (drawMode_ == 2) win::SetTextColor(currentDC_, fillColor_);
    }
    fillDirty_ = 0;
  }
  SetDrawMode(2);
  // The null pen keeps the fill from getting an outline; EndFill puts the old pen back and must be
  // given the same choice.
  if (withNullPen) objectStack_.Push(win::SelectObject(currentDC_, win::GetStockObject(win::NULL_PEN)));
}

void VPort::EndFill(bool popped) {
  if (popped && currentDC_) win::SelectObject(currentDC_, objectStack_.Pop());
}

void VPort::BeginErase() {
  if (!currentDC_) return;
  if (backDirty_) {
    // The old brush can be deleted here because EndErase has already taken it out of the context,
    // so calls must be paired and not nested.
    if (backBrush_) win::DeleteObject(backBrush_);
    backBrush_ = win::CreateSolidBrush(backColor_);
    backDirty_ = 0;
  }
  SetDrawMode(3);
  objectStack_.Push(win::SelectObject(currentDC_, win::GetStockObject(win::NULL_PEN)));
  objectStack_.Push(win::SelectObject(currentDC_, backBrush_));
}

void VPort::EndErase() {
  if (!currentDC_) return;
  // The brush comes off first and then the pen. SelectObject tells the kind from the handle, so
  // the same call restores both.
  win::SelectObject(currentDC_, objectStack_.Pop());
  win::SelectObject(currentDC_, objectStack_.Pop());
}
