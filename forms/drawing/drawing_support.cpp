/*
 * Gives form drawing its scoped clipping, object colours, highlight recolouring, picture placement
 * and checked reads of object records and array values. The format and look readers test the
 * handle, its kind and its size before touching a member, so a short record gives an empty answer.
 * A picture goes from the mode in its format, through the frame in its head, to a guarded draw
 * inside a DrawingClipScope. Painting and clipping act on the current port, which must be set
 * beforehand. The printing method is the only value kept here between calls.
 */
#include "forms/drawing/drawing_support.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "foundation/text/drawing_wrappers.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/native_contexts.h"
#include "platform/gfx/pattern.h"
#include "platform/gfx/raster_ops.h"
#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/text/script_system.h"
#include "platform/ui/system_settings.h"
#include "toolkit/toolkit.h"

namespace {

// Stays 0 until SetPrintingMethodSetting is called.
int16_t gPrintingMethod = 0;

// A 16-bit colour from the high bytes of a system colour (0x00BBGGRR), each
// byte repeated.
RGBColor FromColorRef(win::COLORREF c) {
  // Repeating the byte keeps full intensity full: 0xFF becomes 0xFFFF and 0x80 becomes 0x8080,
  // where a plain shift would stop at 0xFF00.
  auto widen = [](uint32_t byte) { return uint16_t(byte << 8 | byte); };
  return RGBColor{widen(c & 0xFF), widen((c >> 8) & 0xFF), widen((c >> 16) & 0xFF)};
}

// The port's colour as a palette-relative system colour.
win::COLORREF ToColorRef(const RGBColor& c) {
  // Only the high byte of each component is kept, so a colour that came from FromColorRef gets its
  // bytes back unchanged. The palette flag asks GDI to match the colour against the palette on
  // palette devices.
  return win::kPaletteRelative | win::RGB(uint8_t(c.red >> 8), uint8_t(c.green >> 8), uint8_t(c.blue >> 8));
}

}  // namespace

// The scope owns this region until its destructor. Scopes have to end in the reverse order of
// their making, or an outer clip is replaced by an inner one.
DrawingClipScope::DrawingClipScope() : saved_(NewRegion()) { GetClipRegion(saved_); }

// The clip is put back before the region that holds it is freed.
DrawingClipScope::~DrawingClipScope() {
  SetClipRegion(saved_);
  FreeRegion(saved_);
}

// Starts from the saved clip and not from the current one, so calls do not accumulate. With a
// saved clip of 0 to 100, intersecting 0 to 50 and then 40 to 80 leaves 40 to 80, not 40 to 50.
void DrawingClipScope::Intersect(const Rect& rect) {
  RgnHandle region = NewRegion();
  SetRectRegion(region, &rect);
  SectRegion(region, saved_, region);
  SetClipRegion(region);
  FreeRegion(region);
}

// Ignores the saved clip and may therefore reach outside it; the destructor still brings the saved
// one back.
void DrawingClipScope::Set(const Rect& rect) { ClipToRect(&rect); }

void DrawingClipScope::IntersectRegionIfNeeded(RgnHandle region) {
  // The meeting goes into a region of its own, because saved_ must stay untouched for the
  // destructor.
  RgnHandle met = NewRegion();
  SectRegion(region, saved_, met);
  ClipToObjectIfNeeded(met);
  FreeRegion(met);
}

// The pen state is saved around the painting, so the caller's pattern and mode survive.
void DimRect(const Rect& rect) {
  PenState pen;
  SavePenState(&pen);
  SetPenPattern(&gfx::kGrayPattern);
  SetPenMode(gfx::kPatBic);
  PaintRectArea(&rect);
  RestorePenState(&pen);
}

bool FormWindowIsActive() {
  const FormWindow* form = CurrentFormRunState()->currentFormWindow;
  return form && form->window && form->window->hilited != 0;
}

// The result may point into the object's block. Lock the handle, or copy the text, before anything
// that can move memory.
ConstStringPtr ObjectFormat(Handle object) {
  static const uint8_t kNone[1] = {0};
  if (!object || !*object) return kNone;
  const uint8_t kind = ObjectHead(object)->kind;
  int32_t at = 0;
  if (kind == kObjField) at = int32_t(offsetof(FieldObject, displayFormat));
  else if (kind == kObjVariable) at = int32_t(offsetof(VariableObject, displayFormat));
  else return kNone;
  const int32_t size = HandleByteSize(object);
  // Here not even the length byte lies within the record.
  if (size <= at) return kNone;
  const uint8_t* format = reinterpret_cast<const uint8_t*>(*object) + at;
  // The length byte and its characters must both fit. With 5 bytes left from the format's start, a
  // length of 4 is accepted and 5 gives the empty format.
  return format[0] < size - at ? format : kNone;
}

bool IsBangFormat(Handle object) {
  ConstStringPtr format = ObjectFormat(object);
  // The length is tested first, since the empty format is a single byte and has no format[1].
  return format[0] == 1 && format[1] == '!';
}

uint8_t FormatParameterSeparator() {
  return SyntaxStrings[kSymSeparator][0] ? SyntaxStrings[kSymSeparator][1] : uint8_t(';');
}

// The routine is stored in the record as a 64-bit integer. The whole record must be present before
// it is read; other kinds and short records leave the bits at 0, which becomes null.
LookRoutine ObjectLookRoutine(Handle object) {
  if (!object || !*object) return nullptr;
  const uint8_t kind = ObjectHead(object)->kind;
  uint64_t bits = 0;
  if (kind == kObjVariable && HandleByteSize(object) >= int32_t(sizeof(VariableObject)))
    bits = ObjectAs<VariableObject>(object)->lookProc;
  else if (kind == kObjField && HandleByteSize(object) >= int32_t(sizeof(FieldObject)))
    bits = ObjectAs<FieldObject>(object)->lookProc;
  return reinterpret_cast<LookRoutine>(static_cast<uintptr_t>(bits));
}

void ApplyObjectColorsFor(Handle object, int32_t foreground, int32_t background) {
  ColorObject color{};
  if (object && *object) {
    color.kind = ObjectHead(object)->kind;
    // The display type is read only after IsActiveObject has accepted the record. Without an
    // object the colour record stays zeroed and has no look.
    if (color.kind == kObjVariable && IsActiveObject(object)) color.type = ActiveData(object)->displayType;
    color.look = ObjectLookRoutine(object);
  }
  SetObjectColors(foreground, background, &color, nullptr);
}

void SetSystemHighlightColors() {
  const RGBColor text = FromColorRef(win::GetSysColor(win::COLOR_HIGHLIGHTTEXT));
  const RGBColor back = FromColorRef(win::GetSysColor(win::COLOR_HIGHLIGHT));
  SetForeRGB(&text);
  SetBackRGB(&back);
}

// Works in two stages: a one-bit copy of the area marks the pixels of the key colour, then that
// mask steers one blit for each of two brushes. With select the key is the port's background
// colour and its brush the highlight; without it the two change places, and the other brush is the
// port's foreground.
void RecolorThroughMask(const Rect& wanted, bool select) {
  // The port's context knows its visible region only: the port's clip is
  // kept by recolouring no more than the clip's bounds.
  GrafPtr port = CurrentPort();
  if (!port) return;
  RgnHandle clipRegion = NewRegion();
  GetClipRegion(clipRegion);
  Rect clipBounds{};
  RegionBounds(clipRegion, &clipBounds);
  FreeRegion(clipRegion);
  const Rect rect = IntersectRects(wanted, clipBounds);
  const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  // An area wholly outside the clip ends here, before any GDI object exists that would need
  // deleting.
  if (width <= 0 || height <= 0) return;
  win::HDC dc = NativeDeviceContext(port);
  if (!dc) return;
  win::HDC memory = win::CreateCompatibleDC(dc);
  if (!memory) return;
  win::HBITMAP mask = win::CreateBitmap(width, height, 1, 1, nullptr);
  if (!mask) {
    win::DeleteDC(memory);
    return;
  }
  RGBColor fore, back;
  GetForeRGB(&fore);
  GetBackRGB(&back);
  const win::COLORREF highlight = win::GetSysColor(win::COLOR_HIGHLIGHT);
  const win::COLORREF highlightText = win::GetSysColor(win::COLOR_HIGHLIGHTTEXT);
  win::HGDIOBJ oldMask = win::SelectObject(memory, mask);
  // Copying colour to a one-bit bitmap sets a bit where the pixel equals the source context's
  // background colour. The key colour therefore has to be in place before the first blit.
  const win::COLORREF oldBack = win::SetBkColor(dc, select ? ToColorRef(back) : highlight);
  const win::COLORREF oldText = win::SetTextColor(dc, win::RGB(0, 0, 0));
  // The mask: 1 where the key colour is.
  win::BitBlt(memory, 0, 0, width, height, dc, rect.left, rect.top, win::SRCCOPY);
  // Copying the mask back turns set bits into the background colour and clear bits into the text
  // colour. White here and black text make them all ones and all zeros for the raster operations.
  // This can only follow the mask's blit, which needed the key colour.
  win::SetBkColor(dc, win::RGB(255, 255, 255));
  win::HBRUSH keyBrush = win::CreateSolidBrush(select ? highlight : ToColorRef(back));
  win::HBRUSH otherBrush = win::CreateSolidBrush(select ? highlightText : ToColorRef(fore));
  win::HGDIOBJ oldBrush = win::SelectObject(dc, keyBrush);
  win::BitBlt(dc, rect.left, rect.top, width, height, memory, 0, 0, 0x00E20746);
  win::SelectObject(dc, otherBrush);
  win::BitBlt(dc, rect.left, rect.top, width, height, memory, 0, 0, 0x00B8074A);
  // The old objects are selected back first, because GDI objects should not be deleted while a
  // context still holds them.
  win::SelectObject(dc, oldBrush);
  win::SetBkColor(dc, oldBack);
  win::SetTextColor(dc, oldText);
  win::SelectObject(memory, oldMask);
  win::DeleteObject(keyBrush);
  win::DeleteObject(otherBrush);
  win::DeleteObject(mask);
  win::DeleteDC(memory);
}

bool SystemTextRightToLeft() { return SystemTextDirection() == -1; }

// The entry area's scroll bar is the object's text scroll bar control. The
// object records keep no entry-area record outside entry, so the look
// always paints the area's background.
bool EntryAreaShowsScrollBar(Handle object) {
  if (!object || !*object) return false;
  const uint8_t kind = ObjectHead(object)->kind;
  if (kind == kObjField && HandleByteSize(object) >= int32_t(sizeof(FieldObject)))
    return ObjectAs<FieldObject>(object)->scrollBar != 0;
  // An active object has a scroll bar to report only when its display type is the entered one.
  if (IsActiveObject(object) && ActiveData(object)->displayType == kActiveEntered)
    return ActiveData(object)->scrollBar != 0;
  return false;
}
bool EntryAreaLetsLookPaint(Handle) { return true; }

void SetPrintingMethodSetting(int16_t method) { gPrintingMethod = method; }
int16_t PrintingMethodSetting() { return gPrintingMethod; }

int32_t RoundedPositive(double value) {
  // The range is tested before the conversion, as converting a double that does not fit an int32_t
  // is undefined.
  if (!std::isfinite(value) || std::fabs(value) > 2147483647.0) return 0;
  // Halves round away from zero before the sign is dropped: -2.5 becomes -3 and then 3.
  return int32_t(std::fabs(std::round(value)));
}

// Element 0 has a slot of its own, so element n lies at n times the element size and the count
// does not include element 0. Each case checks its bytes before setting the tag, so a false result
// leaves the value undefined.
bool ArrayElementValue(const TaggedValue* array, int32_t n, TaggedValue* out) {
  std::memset(out, 0, sizeof *out);
  out->tag = kTagUndefined;
  const int32_t count = ValueArrayCount(array);
  Handle elements = ValueArrayElements(array);
  if (n < 0 || n > count || !elements || !*elements) return false;
  const int32_t size = HandleByteSize(elements);
  const uint8_t* base = reinterpret_cast<const uint8_t*>(*elements);
  // Guards against a block smaller than the count claims. Element 3 of a longint array starts at
  // 12 and needs a block of at least 16 bytes.
  auto has = [&](int32_t offset, int32_t bytes) { return offset >= 0 && offset + bytes <= size; };
  switch (array->tag) {
    case kTagRealArray:
      if (!has(n * 8, 8)) return false;
      out->tag = kTagReal;
      std::memcpy(out->payload, base + n * 8, 8);
      return true;
    // The 16-bit element is widened with its sign and handed out as a longint.
    case kTagIntegerArray: {
      if (!has(n * 2, 2)) return false;
      int16_t v;
      std::memcpy(&v, base + n * 2, 2);
      out->tag = kTagLongint;
      SetValueLongint(out, v);
      return true;
    }
    case kTagLongintArray:
      if (!has(n * 4, 4)) return false;
      out->tag = kTagLongint;
      std::memcpy(out->payload, base + n * 4, 4);
      return true;
    case kTagDateArray:
      if (!has(n * kDateElementSize, kDateElementSize)) return false;
      out->tag = kTagDate;
      std::memcpy(out->payload, base + n * kDateElementSize, kDateElementSize);
      return true;
    case kTagTextArray:
      if (!has(n * kTextElementSize, kTextElementSize)) return false;
      out->tag = kTagText;
      std::memcpy(out->payload, base + n * kTextElementSize, kTextElementSize);
      return true;
    case kTagPictureArray: {
      if (!has(n * kPictureElementSize, kPictureElementSize)) return false;
      Handle picture;
      std::memcpy(&picture, base + n * kPictureElementSize, sizeof picture);
      out->tag = kTagPicture;
      // An empty picture element is still a picture value, with size 0, and the call succeeds.
      SetValueDataSize(out, picture && *picture ? uint32_t(HandleByteSize(picture)) : 0);
      SetValueDataHandle(out, picture);
      return true;
    }
    // The block starts with a 16-bit element size shared by all elements. With a size of 21,
    // element 3 starts at 2 + 63 = 65, with one length byte and room for 20 characters.
    case kTagFixedStringArray: {
      if (!has(0, 2)) return false;
      uint16_t elementSize;
      std::memcpy(&elementSize, base, 2);
      if (elementSize == 0 || !has(2 + n * elementSize, elementSize)) return false;
      const uint8_t* element = base + 2 + n * elementSize;
      uint8_t length = element[0];
      // A length byte too large for its element is cut, so the copy does not run into the next
      // one. The next limit keeps the copy inside the tagged value.
      if (length >= elementSize) length = uint8_t(elementSize - 1);
      if (length > kTaggedValueSize - 5) length = uint8_t(kTaggedValueSize - 5);
      out->tag = kTagFixedString;
      // This is the element's capacity; the length actually in use goes into payload[2].
      SetValueStringLength(out, uint16_t(elementSize - 1));
      out->payload[2] = length;
      std::memcpy(out->payload + 3, element + 1, length);
      return true;
    }
    // Booleans are packed eight to a byte, lowest bit first: element 10 is bit 2 of byte 1.
    case kTagBooleanArray:
      if (!has(n / 8, 1)) return false;
      out->tag = kTagBoolean;
      SetValueBoolean(out, uint8_t((base[n / 8] >> (n % 8)) & 1));
      return true;
    default:
      return false;
  }
}

void NumberedVariableValue(ConstStringPtr name, int32_t n, bool interprocess, TaggedValue* out) {
  std::memset(out, 0, sizeof *out);
  out->tag = kTagUndefined;
  char digits[16];
  const int count = std::snprintf(digits, sizeof digits, "%d", n);
  // Only the first 31 bytes of the name are used, and the digits follow them: "Item" with 12 looks
  // up "Item12".
  uint8_t length = name[0] > 31 ? 31 : name[0];
  if (count <= 0 || length + count > 255) return;
  Str255 full;
  std::memcpy(full + 1, name + 1, length);
  std::memcpy(full + 1 + length, digits, size_t(count));
  full[0] = uint8_t(length + count);
  if (interprocess) GetInterprocessVariable(full, out);
  else GetProcessVariable(full, out);
}

bool PictureFrameOf(Handle picture, Rect* frame) {
  // Two bytes of size word and eight of frame make the 10 that must be there.
  if (!picture || !*picture || HandleByteSize(picture) < 10) return false;
  // The head words are in machine order in memory (the stream after them
  // is big-endian).
  int16_t words[4];
  std::memcpy(words, *picture + 2, sizeof words);
  *frame = Rect{words[0], words[1], words[2], words[3]};
  return true;
}

void DrawPictureAtOwnSize(Handle picture, const Rect& frame, Point at, bool transparent) {
  // Only the frame's extent counts, not its origin. A frame from (10, 20) to (60, 120) drawn at v
  // 5, h 7 covers (5, 7) to (55, 107).
  const Rect to{at.v, at.h, int16_t(at.v + frame.bottom - frame.top), int16_t(at.h + frame.right - frame.left)};
  if (!RectHasArea(to)) return;
  // A picture that cannot be drawn leaves its area as erased; drawing has no caller to answer.
  if (transparent) (void)DrawPictureTransparent(picture, to, true);
  else (void)DrawPictureGuarded(picture, &to);
}

void DrawPictureByMode(Handle object, ConstStringPtr format, const Rect& rect, Handle picture, int32_t size,
                       int32_t backColor) {
  // A first character below 32 gives the mode in its low four bits; otherwise the length byte
  // itself is the mode, so "###" means mode 3. A null or empty format gives 0, which stretches the
  // picture.
  const int16_t mode = format && format[0] > 0 && format[1] < 32 ? int16_t(format[1] & 0x0F)
                                                                  : int16_t(format ? format[0] : 0);
  Rect frame{0, 0, 0, 0};
  const bool hasPicture = (size > 0 || size == -1) && PictureFrameOf(picture, &frame);
  if (!hasPicture) {
    // In mode 3 a missing picture leaves what is already in the rectangle; the other modes whiten
    // it.
    if (mode != 3) FillRectPattern(&rect, &gfx::kWhitePattern);
    return;
  }
  // Holds to the end of the routine, so a picture larger than the rectangle is cut at its edges.
  DrawingClipScope clip;
  clip.Intersect(rect);
  const int16_t w = int16_t(frame.right - frame.left), h = int16_t(frame.bottom - frame.top);
  const int16_t rw = int16_t(rect.right - rect.left), rh = int16_t(rect.bottom - rect.top);
  if (mode == 3) {
    // The drawing information stored at the picture's end: origin, then the
    // transfer mode, big-endian.
    const int32_t bytes = HandleByteSize(picture);
    // The frame check needs the first 10 bytes and the drawing information the last 6; below 16
    // they would overlap.
    if (bytes < 16) return;
    const uint8_t* end = reinterpret_cast<const uint8_t*>(*picture) + bytes - 6;
    const Point origin{int16_t(LoadBE16(end)), int16_t(LoadBE16(end + 2))};
    int16_t transfer = int16_t(LoadBE16(end + 4));
    const Point at{int16_t(rect.top + origin.v), int16_t(rect.left + origin.h)};
    // These two transfer modes draw straight into the port. Mode 4 then inverts the whole
    // rectangle, erased background included.
    if (transfer == 0 || transfer == 4) {
      EraseRectArea(&rect);
      DrawPictureAtOwnSize(picture, frame, at, false);
      if (transfer == 4) InvertRectArea(&rect);
      return;
    }
    if (transfer == 1) transfer = 2;
    // The remaining transfer modes draw the picture off screen first, since the mode is applied by
    // the bitmap copy.
    GrafPtr world = nullptr;
    const Rect bounds{0, 0, rh, rw};
    if (NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0) != 0 || !world) return;
    GrafPtr port;
    DeviceHandle device;
    GetCurrentWorld(&port, &device);
    SetCurrentWorld(world, nullptr);
    // The world's bounds start at 0, 0, so the origin is used without the rectangle's position.
    DrawPictureAtOwnSize(picture, frame, Point{origin.v, origin.h}, false);
    // The caller's world returns before the copy and also when the pixels cannot be locked.
    SetCurrentWorld(port, device);
    BitMap* pixels = OffscreenPixels(world);
    if (pixels && LockOffscreenPixels(pixels)) {
      CopyBitmapArea(pixels, &port->portBits, &bounds, &rect, transfer, nullptr);
      UnlockOffscreenPixels(pixels);
    }
    DisposeOffscreenWorld(world);
    return;
  }
  Rect to = rect;
  switch (mode) {
    case 1:
      // Centring also works for a larger picture: in a rectangle from 0 to 100 a width of 140 runs
      // from -20 to 120, and the clip cuts both ends.
      to.left = int16_t((rect.left + rect.right - w) >> 1);
      to.top = int16_t((rect.top + rect.bottom - h) >> 1);
      to.right = int16_t(to.left + w);
      to.bottom = int16_t(to.top + h);
      break;
    case 4:
      to = Rect{rect.top, rect.left, int16_t(rect.top + h), int16_t(rect.left + w)};
      break;
    case 5:
    case 6: {
      int32_t nw = w, nh = h;
      // Pictures are only scaled down; one that fits keeps its own size.
      if (w > rw || h > rh) {
        // The smaller of the two ratios, in integers.
        const bool byWidth = int32_t(rw) * h <= int32_t(rh) * w;
        // One ratio serves both sides, which keeps the proportions. A 200 by 100 picture in a 100
        // by 80 rectangle compares 100 * 100 with 80 * 200, goes by width and becomes 100 by 50;
        // mode 6 then puts it 15 below the top.
        const int32_t numerator = byWidth ? rw : rh, denominator = byWidth ? w : h;
        if (denominator > 0) {
          nw = w * numerator / denominator;
          nh = h * numerator / denominator;
        }
      }
      int32_t left = rect.left, top = rect.top;
      if (mode == 6) {
        left = (rect.left + rect.right - nw) >> 1;
        top = (rect.top + rect.bottom - nh) >> 1;
      }
      to = Rect{int16_t(top), int16_t(left), int16_t(top + nh), int16_t(left + nw)};
      break;
    }
    default:
      break;  // stretched to the rectangle
  }
  // The area is painted before the picture, because the modes that keep proportions can leave part
  // of it uncovered. Background code -2 leaves that painting to the object's look.
  if (backColor == -2 && EntryAreaLetsLookPaint(object)) LookFrameRect(rect, ObjectLookRoutine(object));
  else FillRectPattern(&rect, &gfx::kWhitePattern);
  // A picture that cannot be drawn leaves its area as erased.
  if (RectHasArea(to)) (void)DrawPictureGuarded(picture, &to);
}
